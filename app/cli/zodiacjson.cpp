/*
 * Writes the zodiac, angles, return and lots members into an object the caller has already opened,
 * so it must run between that object's BeginObject and EndObject. Each member starts with Key and
 * is closed before the next begins.
 */
#include "app/cli/zodiacjson.h"

#include "core/ephemeris.h"

namespace zd::cli {

void WriteZodiacReturnLots(tJsonWriter& o, const tChartResult& r) {
    o.Key("zodiac").BeginObject().Field("sidereal", r.Sidereal).Key("ayanamsa");
    if (r.Sidereal)
        o.BeginObject()
            .Field("id", r.Ayanamsa)
            .Field("name", AyanamsaName(r.Ayanamsa))
            .Field("value", r.AyanamsaValue)
            .EndObject();
    else o.Null();
    o.EndObject();

    // Angles need a known time and a full planet list. Otherwise "ac" and "mc" are still written,
    // both as null, so the keys are always present.
    const bool known = !r.Moment.TimeUnknown && r.Planets.size() >= static_cast<size_t>(kPlanetListSize);
    o.Key("angles").BeginObject().Key("ac");
    if (known) o.Num(AscendantOf(r.Planets[kIdxAC])).Key("mc").Num(r.Planets[kIdxMC].MCPos);
    else o.Null().Key("mc").Null();
    o.Field("houseSystemName", HouseSysLibraryName(r.HouseSysUsed)).EndObject();

    // The "return" member is written only for a return chart whose event was computed; otherwise
    // it is left out entirely.
    if (r.Derived.Return != tReturnKind::none && r.Derived.Computed)
        o.Key("return")
            .BeginObject()
            .Field("kind", ReturnKindName(r.Derived.Return))
            .Field("jd", r.Derived.EventJD)
            .Field("natalLongitude", r.Derived.NatalLongitude)
            .EndObject();

    o.Key("lots").BeginArray();
    for (const tLotPosition& l : r.Lots)
        o.BeginObject()
            .Field("name", LotName(l.Lot))
            .Field("lon", l.Lon)
            .Field("sign", SignNameKeys[l.Sign])
            .Field("house", l.House)
            .Field("formula", LotFormula(l.Lot, l.Night))
            .EndObject();
    o.EndArray();
}

}  // namespace zd::cli
