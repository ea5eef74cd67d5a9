#include "core/aspects.h"

#include <cmath>

namespace zd {

namespace {

// x modulo n, or x itself for n = 0.
double Reduce(double x, double n) { return n > 0 ? ReduceMod(x, n) : x; }

}  // namespace

bool tAspectSwitches::AnyChecked() const {
    for (bool b : Aspects)
        if (b) return true;
    for (bool b : Harmonics)
        if (b) return true;
    return false;
}

const std::array<tAspectTest, 12>& AspectTests() {
    // The sextile test excludes trines (mod 120 at 240) and oppositions (mod 180 at 540);
    // the 120 trine test excludes the 240 residues; the semi-square test squares and
    // oppositions; the square test oppositions. Every identity exclusion removes the
    // conjunction by closing its circle at 2N or 3N.
    static const std::array<tAspectTest, 12> tests = {{
        {72.0, 0, 0, 'H', kAspectGrey, true, 0},
        {360.0 / 7.0, 0, 0, 'H', kAspectGrey, true, 1},
        {40.0, 0, 0, 'H', kAspectGrey, true, 2},
        {150.0, 0, 0, 'Q', kAspectBlue, false, 3},
        {210.0, 0, 0, 'Q', kAspectBlue, false, 3},
        {60.0, 120.0, 180.0, 'Q', kAspectBlue, false, 3},
        {240.0, 0, 0, '3', kAspectGreen, false, 2},
        {120.0, 240.0, 0, '3', kAspectGreen, false, 2},
        {45.0, 90.0, 0, '8', kAspectOrange, false, 1},
        {270.0, 0, 0, '4', kAspectRed, false, 0},
        {180.0, 0, 0, '4', kAspectRed, false, 0},
        {90.0, 180.0, 0, '4', kAspectRed, false, 0},
    }};
    return tests;
}

bool AspectWithin(double orb, double N, double a, double b) {
    if (b < orb && N - orb < a) b += N;
    else if (a < orb && N - orb < b) a += N;
    return std::fabs(b - a) <= orb;
}

bool IsAspectPair(int first, int second, bool timeUnknown, bool showMinors, const tMinorDisplay& minors) {
    auto either = [&](auto pred) { return pred(first) || pred(second); };
    if (either([](int p) { return p == body::TrueNode || p == body::Chiron; }) && !showMinors) return false;
    auto minorOff = [&](int no, bool item) {
        return either([no](int p) { return p == no; }) && (!item || !showMinors);
    };
    if (minorOff(body::Ceres, minors.Ceres)) return false;
    if (minorOff(body::Pholus, minors.Pholus)) return false;
    if (minorOff(body::Nessus, minors.NessAs) || minorOff(body::Asbolus, minors.NessAs)) return false;
    if (minorOff(body::MeanLilith, minors.Lilith) || minorOff(body::OscuLilith, minors.Lilith)) return false;
    if (minorOff(body::Quaoar, minors.Quaoar)) return false;
    if (minorOff(body::Sedna, minors.Sedna)) return false;
    if (either([](int p) { return p >= 102 && p <= 112 && p != body::MC; })) return false;
    if (timeUnknown && either([](int p) { return p == body::AC || p == body::MC; })) return false;
    return true;
}

bool AspectSelected(int first, int second, const tSelection& sel, bool isSyn) {
    if (sel.SelPlanet == 0) return true;
    if (sel.SelPlanet == kSelMultiple) {
        const int i1 = WheelIndex(first) + (isSyn ? 100 : 0);
        const int i2 = WheelIndex(second);
        return WheelIndex(first) > 0 && i2 > 0 && sel.SelPlanetSet.test(i1) && sel.SelPlanetSet.test(i2);
    }
    // The selected body by its wheel index; both Lilith numbers share one index.
    const int d = sel.SelPlanet % 100;
    const bool firstIsD = WheelIndex(first) == d;
    const bool secondIsD = WheelIndex(second) == d;
    if (sel.SelPlanet > 100) return firstIsD;
    if (isSyn) return secondIsD;
    return firstIsD || secondIsD;
}

double AspectPos(const tPlanet& p) {
    if (p.PlanetNo == body::MC) return p.MCPos;
    if (p.PlanetNo == body::AC) return AscendantOf(p);
    return p.PlanetPos;
}

std::vector<tAspectLine> FindAspects(const tPlanetList& firstList, const tPlanetList& ownList, bool isSyn,
                                     bool timeUnknown, const tAspectSwitches& sw, const tSelection& sel,
                                     const tOrbs& orbs, const tMinorDisplay& minors) {
    std::vector<tAspectLine> lines;
    const auto& tests = AspectTests();
    // A selection shows the selected body's aspects to minor bodies as well.
    const bool showMinors = sw.ShowMinors || sel.SelPlanet > 0;
    auto orbOf = [&](char c) {
        switch (c) {
            case '4':
                return orbs.se4;
            case '8':
                return orbs.se8;
            case '3':
                return orbs.se3;
            case 'Q':
                return orbs.seQ;
            default:
                return orbs.seH;
        }
    };
    for (int i = 0; i < static_cast<int>(firstList.size()); ++i) {
        const tPlanet& a = firstList[i];
        if (!a.Valid) continue;
        const double p1 = AspectPos(a);
        for (int t = 0; t < static_cast<int>(tests.size()); ++t) {
            const tAspectTest& test = tests[t];
            const bool run =
                test.Harmonic ? sw.Harmonics[test.Switch] : (sw.Aspects[test.Switch] || sel.SelPlanet > 0);
            if (!run) continue;
            const double orb = orbOf(test.Orb);
            const double m = test.N;
            for (int j = isSyn ? 0 : i + 1; j < static_cast<int>(ownList.size()); ++j) {
                const tPlanet& b = ownList[j];
                if (!b.Valid) continue;
                if (!IsAspectPair(a.PlanetNo, b.PlanetNo, timeUnknown, showMinors, minors)) continue;
                const double p2 = AspectPos(b);
                if (AspectWithin(orb, 2 * m, Reduce(p1, test.Not1), Reduce(p2, test.Not1))) continue;
                if (AspectWithin(orb, 3 * m, Reduce(p1, test.Not2), Reduce(p2, test.Not2))) continue;
                const double r1 = ReduceMod(p1, m), r2 = ReduceMod(p2, m);
                if (!AspectWithin(orb, m, r1, r2)) continue;
                if (!AspectSelected(a.PlanetNo, b.PlanetNo, sel, isSyn)) continue;
                tAspectWidth w = tAspectWidth::Middle;
                if (AspectWithin(1, m, r1, r2)) w = tAspectWidth::Black;
                else if (AspectWithin(4, m, r1, r2)) w = tAspectWidth::Bold;
                else if (AspectWithin(7, m, r1, r2)) w = tAspectWidth::Thick;
                lines.push_back({i, j, p1, p2, t, w, test.Color});
            }
        }
    }
    return lines;
}

}  // namespace zd
