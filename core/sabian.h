// Sabian symbols: one text per degree of the zodiac from a language's symbol file, the list of
// a chart's symbols, and the block shown under a clicked list line.
#pragma once

#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/status.h"
#include "core/transits.h"

namespace zd {

class tSabians {
public:
    // Reads the symbol file (one line per degree, UTF-8 with or without byte-order mark, or
    // Windows-1252). A failure (and disabled) when it cannot be read (readFailed) or holds fewer
    // than 360 lines (badInput).
    tStatus Load(const std::string& path);
    bool Enabled() const { return enabled_; }
    // Symbol of degree d (0..359); "" when disabled or out of range.
    std::string Symbol(int d) const;
    // Symbol of a longitude (its whole degree).
    std::string OfLongitude(double lon) const;

private:
    std::vector<std::string> lines_;
    bool enabled_ = false;
};

// "sabians" + suffix + ".lng" (suffix empty for English, "_de" ...).
std::string SabianFileName(const std::string& suffix);

// The Sabian list of a slot: the 19 bodies, AC and MC (without AC and MC when the time is
// unknown), each name (ArialBold), symbol (Arial) and an empty line; the True Node is named
// "North Node" and followed by the South Node with the symbol 180 degrees away.
std::vector<tPaneLine> WriteSabianList(const tPlanetList& list, bool timeUnknown, const tSabians& sab,
                                       bool composite = false);

}  // namespace zd
