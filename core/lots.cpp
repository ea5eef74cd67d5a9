#include "core/lots.h"

#include <cmath>

#include "core/dignities.h"

namespace zd {

namespace {

// The lots as the Hellenistic authors give them (Paulus Alexandrinus, Introductory Matters,
// ch. 23, after the Panaretos attributed to Hermes): by day the arc from the first point to the
// second is cast from the ascendant, by night the arc from the second to the first.
//   Fortune    Sun -> Moon          Spirit   Moon -> Sun
//   Eros       Spirit -> Venus      Necessity  Mercury -> Fortune
//   Courage    Mars -> Fortune      Victory  Spirit -> Jupiter
//   Nemesis    Saturn -> Fortune
// Points are body numbers, or -1 for Fortune and -2 for Spirit.
constexpr int kFortune = -1, kSpirit = -2;
struct tLotRule {
    tLot Lot;
    const char* Name;
    int From, To;  // by day
};
constexpr tLotRule kRules[kLotCount] = {
    {tLot::Fortune, "Fortune", body::Sun, body::Moon},
    {tLot::Spirit, "Spirit", body::Moon, body::Sun},
    {tLot::Eros, "Eros", kSpirit, body::Venus},
    {tLot::Necessity, "Necessity", body::Mercury, kFortune},
    {tLot::Courage, "Courage", body::Mars, kFortune},
    {tLot::Victory, "Victory", kSpirit, body::Jupiter},
    {tLot::Nemesis, "Nemesis", body::Saturn, kFortune},
};

const char* PointName(int p) {
    switch (p) {
        case kFortune:
            return "Fortune";
        case kSpirit:
            return "Spirit";
        case body::Sun:
            return "Sun";
        case body::Moon:
            return "Moon";
        case body::Mercury:
            return "Mercury";
        case body::Venus:
            return "Venus";
        case body::Mars:
            return "Mars";
        case body::Jupiter:
            return "Jupiter";
        default:
            return "Saturn";
    }
}

double Norm(double x) {
    double v = std::fmod(x, 360.0);
    if (v < 0) v += 360.0;
    return v >= 360.0 ? 0.0 : v;
}

}  // namespace

const char* LotName(tLot lot) { return kRules[static_cast<int>(lot)].Name; }

std::string LotFormula(tLot lot, bool night) {
    const tLotRule& r = kRules[static_cast<int>(lot)];
    const int plus = night ? r.From : r.To, minus = night ? r.To : r.From;
    return std::string("AC + ") + PointName(plus) + " - " + PointName(minus);
}

int HouseOfLongitude(const double* hcusps, double lon) {
    for (int h = 1; h <= 12; ++h) {
        const double start = hcusps[h], end = hcusps[h == 12 ? 1 : h + 1];
        const double width = Norm(end - start);
        if (Norm(lon - start) < width) return h;
    }
    return 1;
}

std::vector<tLotPosition> ComputeLots(const tPlanetList& list, const double* hcusps, bool timeUnknown) {
    std::vector<tLotPosition> out;
    if (timeUnknown || list.size() < static_cast<size_t>(kPlanetListSize)) return out;
    for (int i = 0; i <= 6; ++i)
        if (!list[i].Valid) return out;
    const double ac = AscendantOf(list[kIdxAC]);
    const bool night = IsNightChart(list[0].PlanetPos, ac, false);
    double fortune = 0, spirit = 0;
    auto pos = [&](int p) {
        if (p == kFortune) return fortune;
        if (p == kSpirit) return spirit;
        return list[CatalogueOrder(p)].PlanetPos;
    };
    for (const tLotRule& r : kRules) {
        const int plus = night ? r.From : r.To, minus = night ? r.To : r.From;
        tLotPosition l;
        l.Lot = r.Lot;
        l.Lon = Norm(ac + pos(plus) - pos(minus));
        l.Sign = SignOf(l.Lon);
        l.House = HouseOfLongitude(hcusps, l.Lon);
        l.Night = night;
        if (r.Lot == tLot::Fortune) fortune = l.Lon;
        if (r.Lot == tLot::Spirit) spirit = l.Lon;
        out.push_back(l);
    }
    return out;
}

}  // namespace zd
