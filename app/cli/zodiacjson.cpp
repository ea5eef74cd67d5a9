#include "app/cli/zodiacjson.h"

#include "app/cli/chartopts.h"
#include "core/ephemeris.h"

namespace zd::cli {

std::string ZodiacReturnLotsJson(const tChartResult& r) {
    std::string o = ",\"zodiac\":{\"sidereal\":";
    o += r.Sidereal ? "true" : "false";
    o += ",\"ayanamsa\":";
    if (r.Sidereal)
        o += "{\"id\":" + std::to_string(r.Ayanamsa) + ",\"name\":" + JsonString(AyanamsaName(r.Ayanamsa)) +
             ",\"value\":" + JsonNumber(r.AyanamsaValue) + "}";
    else o += "null";
    o += "}";
    const bool known = !r.Moment.TimeUnknown && r.Planets.size() >= static_cast<size_t>(kPlanetListSize);
    o += ",\"angles\":{\"ac\":" + (known ? JsonNumber(AscendantOf(r.Planets[kIdxAC])) : std::string("null"));
    o += ",\"mc\":" + (known ? JsonNumber(r.Planets[kIdxMC].MCPos) : std::string("null"));
    o += ",\"houseSystemName\":" + JsonString(HouseSysLibraryName(r.HouseSysUsed)) + "}";
    if (r.Derived.Return != tReturnKind::none && r.Derived.Computed)
        o += ",\"return\":{\"kind\":" + JsonString(ReturnKindName(r.Derived.Return)) +
             ",\"jd\":" + JsonNumber(r.Derived.EventJD) +
             ",\"natalLongitude\":" + JsonNumber(r.Derived.NatalLongitude) + "}";
    o += ",\"lots\":[";
    bool first = true;
    for (const tLotPosition& l : r.Lots) {
        if (!first) o += ",";
        first = false;
        o += "{\"name\":" + JsonString(LotName(l.Lot)) + ",\"lon\":" + JsonNumber(l.Lon) +
             ",\"sign\":" + JsonString(SignNameKeys[l.Sign]) + ",\"house\":" + std::to_string(l.House) +
             ",\"formula\":" + JsonString(LotFormula(l.Lot, l.Night)) + "}";
    }
    return o + "]";
}

}  // namespace zd::cli
