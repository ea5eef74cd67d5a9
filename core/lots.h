// The seven Hermetic lots: Fortune, Spirit, Eros, Necessity, Courage, Victory and Nemesis.
#pragma once

#include <string>
#include <vector>

#include "core/catalogue.h"

namespace zd {

enum class tLot { Fortune = 0, Spirit, Eros, Necessity, Courage, Victory, Nemesis };
constexpr int kLotCount = 7;

// One lot of a chart.
struct tLotPosition {
    tLot Lot = tLot::Fortune;
    double Lon = 0;      // ecliptic longitude, 0 <= x < 360, in the chart's zodiac
    int Sign = 0;        // 0 Aries .. 11 Pisces
    int House = 0;       // 1..12 between the chart's cusps
    bool Night = false;  // the night formula was used
};

// English name of a lot ("Fortune", ...); "Lot" + the name is its language key.
const char* LotName(tLot lot);
// The formula of a lot by day or by night, as "AC + Moon - Sun": the ascendant, plus the point
// the arc runs to, less the point it starts from.
std::string LotFormula(tLot lot, bool night);

// The lots of a chart from its planet list (31 entries, the AC entry holding the ascendant)
// and cusps 1..12. The night formulas are used where the Sun is below the horizon. None when
// the birth time is unknown or a body they need could not be computed.
std::vector<tLotPosition> ComputeLots(const tPlanetList& list, const double* hcusps, bool timeUnknown);

// House 1..12 of an ecliptic longitude between cusps 1..12 (hcusps[1..12]).
int HouseOfLongitude(const double* hcusps, double lon);

}  // namespace zd
