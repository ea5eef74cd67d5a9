// Positions of a chart file that stores none, computed from its birth data (date, time, zone and
// place) the way a save computes and writes them, so that a computed chart reads exactly like the
// same chart saved with its positions.
#pragma once

#include <string>

#include "core/chartcalc.h"

namespace zd {

// The position records ("#LPOS", "#HPOS" lines joined with "\n") of the single chart in bytes,
// computed with settings (house system, zodiac, Lilith, ephemeris folder). False when the birth
// data cannot be read or computed; why then names what is wrong. Thread-safe: each thread keeps
// its own ephemeris state.
bool ComputePositionRecords(const std::string& bytes, const tCalcSettings& settings, std::string& records,
                            std::string& why);

// The text that identifies the settings positions depend on (cache entries are kept per text).
std::string PositionSettingsKey(const tCalcSettings& settings);

}  // namespace zd
