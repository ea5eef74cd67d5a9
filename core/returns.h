// Solar and lunar returns: the moment the Sun (Moon) comes back to its natal longitude.
#pragma once

#include <cstdint>
#include <string>

#include "core/status.h"

namespace zd {

enum class tReturnKind { none = 0, solar = 1, lunar = 2 };

// The body that returns: the Sun or the Moon.
int ReturnBody(tReturnKind kind);
// English name of a kind ("solar", "lunar"; "" for none).
const char* ReturnKindName(tReturnKind kind);

// The name of a return chart: "Solar return 2027 - " and the natal chart's name, in the current
// language ("Solarhoroskop 2027 - ...").
std::string ReturnChartName(tReturnKind kind, int year, const std::string& natalName);

// The first moment (Julian day, UT) at or after startJD when the return body stands at natalLon
// in the zodiac of flags (the sidereal one with the current ayanamsa when flags ask for it).
// Found by a root search on the ephemeris: the body's longitude then equals natalLon to within
// 1e-7 degrees. Fails only where the ephemeris cannot compute the body.
tResult<double> FindReturn(tReturnKind kind, double natalLon, double startJD, int32_t flags);

}  // namespace zd
