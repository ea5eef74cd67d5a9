/*
 * Finds the aspects between the bodies of two planet lists, or within one list, subject to
 * per-body filters, the current selection and the orb settings. EvaluateAspects runs the tests of
 * AspectTests over the valid pairs. Each test reduces both positions modulo its angle N and checks
 * them within the orb through AspectWithin, after two exclusion checks reject positions closer to
 * a larger aspect. The kind is then the nearest angle of the test's family. A slot table keeps one
 * entry per pair and kind; conjunctions and declination parallels are added in a second pass. The
 * entries are then sorted and the drawn chords re-pointed to them. FindAspects returns only the
 * chord lines.
 */
#include "core/aspects.h"

#include <algorithm>
#include <cmath>

namespace zd {

namespace {

// x modulo n, or x itself for n = 0.
double Reduce(double x, double n) { return n > 0 ? ReduceMod(x, n) : x; }

}  // namespace

// True if any aspect group or harmonic switch is checked.
bool tAspectSwitches::AnyChecked() const {
    for (bool b : Aspects)
        if (b) return true;
    for (bool b : Harmonics)
        if (b) return true;
    return false;
}

tAspectSwitches DefaultAspectSwitches() {
    tAspectSwitches sw;
    // Groups 0 (squares and oppositions), 2 (trines) and 3 (sextiles and quincunxes) are on, and
    // group 1 (semi-squares) is off. Everything else keeps the tAspectSwitches defaults.
    sw.Aspects = {true, false, true, true};
    return sw;
}

// The position in this array is the test index t that KindsOfTest maps to a family, so reordering
// the entries changes the kinds found. Harmonic entries are switched by Harmonics[Switch], the
// others by Aspects[Switch]. A zero exclusion modulus leaves the positions unreduced, because
// Reduce passes x through for n = 0.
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

// Both values are residues in [0, N). If one lies within the orb above 0 and the other within the
// orb below N, the low one is lifted by N so that the gap is measured across the wrap. For N = 60
// and orb 5, a = 58 and b = 1 become 58 and 61, a gap of 3, so the check passes.
bool AspectWithin(double orb, double N, double a, double b) {
    if (b < orb && N - orb < a) b += N;
    else if (a < orb && N - orb < b) a += N;
    return std::fabs(b - a) <= orb;
}

bool IsAspectPair(int first, int second, bool timeUnknown, bool showMinors, const tMinorDisplay& minors) {
    auto either = [&](auto pred) { return pred(first) || pred(second); };
    // True node and Chiron pair only when minor bodies are shown. Each listed minor body also
    // needs its own display flag.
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
    // Body numbers 102 through 112 other than MC are never paired. AC and MC are dropped when the
    // birth time is unknown.
    if (either([](int p) { return p >= 102 && p <= 112 && p != body::MC; })) return false;
    if (timeUnknown && either([](int p) { return p == body::AC || p == body::MC; })) return false;
    return true;
}

bool AspectSelected(int first, int second, const tSelection& sel, bool isSyn) {
    // With no selection every pair passes.
    if (sel.SelPlanet == 0) return true;
    if (sel.SelPlanet == kSelMultiple) {
        // With several bodies selected, both wheel indices must be in the set. In synastry the
        // first body's index is shifted by 100.
        const int i1 = WheelIndex(first) + (isSyn ? 100 : 0);
        const int i2 = WheelIndex(second);
        return WheelIndex(first) > 0 && i2 > 0 && sel.SelPlanetSet.test(i1) && sel.SelPlanetSet.test(i2);
    }
    // The selected body by its wheel index; both Lilith numbers share one index.
    const int d = sel.SelPlanet % 100;
    const bool firstIsD = WheelIndex(first) == d;
    const bool secondIsD = WheelIndex(second) == d;
    // SelPlanet above 100 matches only the first body: 103 checks whether the first body has wheel
    // index 3. In synastry without that, only the second body is matched; otherwise either body
    // may match.
    if (sel.SelPlanet > 100) return firstIsD;
    if (isSyn) return secondIsD;
    return firstIsD || secondIsD;
}

double AspectPos(const tPlanet& p) {
    // The angles take their positions from MCPos or AscendantOf, all other bodies from PlanetPos.
    if (p.PlanetNo == body::MC) return p.MCPos;
    if (p.PlanetNo == body::AC) return AscendantOf(p);
    return p.PlanetPos;
}

const tAspectKindInfo& AspectKindInfo(tAspectKind kind) {
    // Indexed by the enum value, so the order must follow tAspectKind. The parallels have angle 0
    // because they are found by declination, not by the kind search.
    static const tAspectKindInfo kInfo[kAspectKindCount] = {
        {0, "conjunction", "q", "", kAspectRed},
        {180, "opposition", "w", "", kAspectRed},
        {90, "square", "r", "", kAspectRed},
        {120, "trine", "e", "", kAspectGreen},
        {60, "sextile", "t", "", kAspectBlue},
        {45, "semisquare", "y", "", kAspectOrange},
        {135, "sesquiquadrate", "u", "", kAspectOrange},
        {150, "quincunx", "o", "", kAspectBlue},
        {72, "quintile", "", "Q", kAspectGrey},
        {144, "biquintile", "", "bQ", kAspectGrey},
        {360.0 / 7.0, "septile", "", "S", kAspectGrey},
        {720.0 / 7.0, "biseptile", "", "S2", kAspectGrey},
        {1080.0 / 7.0, "triseptile", "", "S3", kAspectGrey},
        {40, "novile", "", "N", kAspectGrey},
        {80, "binovile", "", "N2", kAspectGrey},
        {160, "quadnovile", "", "N4", kAspectGrey},
        {0, "parallel", "", "\xE2\x88\xA5", kAspectGrey},
        {0, "contraparallel", "", "#", kAspectGrey},
    };
    return kInfo[static_cast<int>(kind)];
}

bool IsAspectBody(int no, bool timeUnknown, bool showMinors, const tMinorDisplay& minors) {
    // A single body passes if it would pass when paired with itself.
    return IsAspectPair(no, no, timeUnknown, showMinors, minors);
}

int OrbOf(const tOrbs& orbs, char c) {
    // Maps a test's orb letter to its orb setting. Any other letter, 'H' included, gives the
    // harmonic orb.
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
}

namespace {

// The kinds a test can find, by the family of the test.
std::vector<tAspectKind> KindsOfTest(int t) {
    using K = tAspectKind;
    // t is the index into AspectTests. The default branch covers the three red tests, 9 to 11.
    switch (t) {
        case 0:
            return {K::Quintile, K::BiQuintile};
        case 1:
            return {K::Septile, K::BiSeptile, K::TriSeptile};
        case 2:
            return {K::Novile, K::BiNovile, K::Trine, K::QuadNovile};
        case 3:
        case 4:
        case 5:
            return {K::Sextile, K::Quincunx};
        case 6:
        case 7:
            return {K::Trine};
        case 8:
            return {K::SemiSquare, K::Sesquiquadrate};
        default:
            return {K::Square, K::Opposition};
    }
}

// Signed difference b - a in [-180, 180).
double SignedSeparation(double a, double b) { return ReduceMod(b - a + 180.0, 360.0) - 180.0; }

// Whether |orb| shrinks: the separation's rate is the difference of the speeds, with the sign of
// the separation; the orb's the same with the sign of the orb.
tAspectMotion MotionOf(double orb, double rate) {
    // Under one arc-minute counts as exact. Example: orb +2 (separation 2 degrees past the angle)
    // with rate -0.5 shrinks, so it is Applying.
    if (std::fabs(orb) < 1.0 / 60.0) return tAspectMotion::Exact;
    if (rate == 0) return tAspectMotion::Unknown;
    return (orb > 0 ? rate : -rate) < 0 ? tAspectMotion::Applying : tAspectMotion::Separating;
}

}  // namespace

tAspectSet EvaluateAspects(const tAspectRequest& req) {
    tAspectSet set;
    // A missing list yields an empty set.
    if (!req.First || !req.Own) return set;
    const tPlanetList& firstList = *req.First;
    const tPlanetList& ownList = *req.Own;
    const bool isSyn = req.IsSyn;
    const tAspectSwitches& sw = req.Switches;
    const tSelection& sel = req.Selection;
    const auto& tests = AspectTests();
    bool anyAspectBox = false;
    // Only the aspect groups count here, not the harmonics. This gates the conjunction and
    // parallel pass.
    for (bool b : sw.Aspects) anyAspectBox = anyAspectBox || b;
    // A selection shows the selected body's aspects to minor bodies as well.
    const bool drawMinors = sw.ShowMinors || sel.SelPlanet > 0;

    // Entries by pair and kind while they are collected.
    std::vector<int> slot;
    const int nFirst = static_cast<int>(firstList.size()), nOwn = static_cast<int>(ownList.size());
    // One cell per (first index, own index, kind) holds the entry's index, or -1. Each pair gets
    // one entry per kind even when several tests find it, such as a trine found by the novile and
    // trine tests.
    slot.assign(static_cast<size_t>(nFirst) * nOwn * kAspectKindCount, -1);
    // The first call creates the entry with its orb and motion; later calls return it unchanged.
    // The returned reference is used before the next call, since push_back may move the vector.
    auto entry = [&](int i, int j, tAspectKind kind, double orb, double rate) -> tAspect& {
        int& k = slot[(static_cast<size_t>(i) * nOwn + j) * kAspectKindCount + static_cast<int>(kind)];
        if (k < 0) {
            k = static_cast<int>(set.Aspects.size());
            tAspect a;
            a.A = i;
            a.B = j;
            a.BodyA = firstList[i].PlanetNo;
            a.BodyB = ownList[j].PlanetNo;
            a.Kind = kind;
            a.Orb = orb;
            a.Motion = MotionOf(orb, rate);
            a.Color = AspectKindInfo(kind).Color;
            set.Aspects.push_back(a);
        }
        return set.Aspects[k];
    };
    auto speedOf = [](const tPlanet& p) { return p.Speed; };

    for (int i = 0; i < nFirst; ++i) {
        const tPlanet& a = firstList[i];
        if (!a.Valid) continue;
        const double p1 = AspectPos(a);
        for (int t = 0; t < static_cast<int>(tests.size()); ++t) {
            const tAspectTest& test = tests[t];
            const bool boxed = test.Harmonic ? sw.Harmonics[test.Switch] : sw.Aspects[test.Switch];
            // The non-harmonic tests also run whenever a single body is selected. The pair is then
            // drawn but listed only if its group is checked.
            const bool run = boxed || (!test.Harmonic && sel.SelPlanet > 0);
            if (!run) continue;
            const double orb = OrbOf(req.Orbs, test.Orb);
            const double m = test.N;
            // In synastry every pair across the two lists is tested. Otherwise each pair is tested
            // once, with j after i.
            for (int j = isSyn ? 0 : i + 1; j < nOwn; ++j) {
                const tPlanet& b = ownList[j];
                if (!b.Valid) continue;
                // Drawing uses drawMinors, which a selection widens. Listing needs the group's box
                // and uses only ShowMinors.
                const bool pairDrawn =
                    IsAspectPair(a.PlanetNo, b.PlanetNo, req.TimeUnknown, drawMinors, req.Minors);
                const bool pairListed =
                    boxed && IsAspectPair(a.PlanetNo, b.PlanetNo, req.TimeUnknown, sw.ShowMinors, req.Minors);
                if (!pairDrawn && !pairListed) continue;
                const double p2 = AspectPos(b);
                // For the sextile test (N 60, first modulus 120), positions 0 and 120 both reduce
                // to 0. That lies within the orb on the 120 circle, so the pair is skipped and
                // left to the trine test.
                if (AspectWithin(orb, 2 * m, Reduce(p1, test.Not1), Reduce(p2, test.Not1))) continue;
                if (AspectWithin(orb, 3 * m, Reduce(p1, test.Not2), Reduce(p2, test.Not2))) continue;
                const double r1 = ReduceMod(p1, m), r2 = ReduceMod(p2, m);
                // The main check: the residues modulo N must lie within the orb.
                if (!AspectWithin(orb, m, r1, r2)) continue;
                const bool drawn = pairDrawn && AspectSelected(a.PlanetNo, b.PlanetNo, sel, isSyn);
                if (!drawn && !pairListed) continue;
                // The kind: the family's angle nearest to the separation; a conjunction that
                // straddles 0 Aries passes the harmonic tests and is named as what it is.
                const double d = SignedSeparation(p1, p2), sep = std::fabs(d);
                // Starts from Conjunction with the whole separation as its orb. For a septile test
                // with separation 103.2, the biseptile at 102.86 leaves 0.34 and wins.
                tAspectKind kind = tAspectKind::Conjunction;
                double best = sep;
                for (tAspectKind k : KindsOfTest(t)) {
                    const double o = sep - AspectKindInfo(k).Angle;
                    if (std::fabs(o) < std::fabs(best)) {
                        best = o;
                        kind = k;
                    }
                }
                // The rate takes the sign of the separation, as MotionOf expects.
                const double rate = (d >= 0 ? 1.0 : -1.0) * (speedOf(b) - speedOf(a));
                tAspect& asp = entry(i, j, kind, best, rate);
                // When several tests find the same entry, the later test in table order sets its
                // color.
                asp.Color = test.Color;
                // Listed-only entries stop here, without a chord or width.
                if (!drawn) continue;
                tAspectWidth w = tAspectWidth::Middle;
                // Width by the distance of the residues: within 1 degree Black, 4 Bold, 7 Thick,
                // else Middle.
                if (AspectWithin(1, m, r1, r2)) w = tAspectWidth::Black;
                else if (AspectWithin(4, m, r1, r2)) w = tAspectWidth::Bold;
                else if (AspectWithin(7, m, r1, r2)) w = tAspectWidth::Thick;
                asp.Drawn = true;
                asp.Width = w;
                // The chord keeps its entry's index, computed before the next entry call can grow
                // the vector.
                set.Chords.push_back(
                    {{i, j, p1, p2, t, w, test.Color}, static_cast<int>(&asp - set.Aspects.data())});
            }
        }
    }

    // Conjunctions and parallels: listed with any aspect group, never drawn.
    if (anyAspectBox) {
        // Conjunctions use the square group's orb. An entry already created by a harmonic test for
        // the same pair is kept as found.
        const double conjOrb = req.Orbs.se4;
        for (int i = 0; i < nFirst; ++i) {
            const tPlanet& a = firstList[i];
            if (!a.Valid) continue;
            for (int j = isSyn ? 0 : i + 1; j < nOwn; ++j) {
                const tPlanet& b = ownList[j];
                if (!b.Valid ||
                    !IsAspectPair(a.PlanetNo, b.PlanetNo, req.TimeUnknown, sw.ShowMinors, req.Minors))
                    continue;
                const double d = SignedSeparation(AspectPos(a), AspectPos(b));
                if (std::fabs(d) <= conjOrb)
                    entry(i, j, tAspectKind::Conjunction, std::fabs(d),
                          (d >= 0 ? 1.0 : -1.0) * (b.Speed - a.Speed));
                // Declinations: the bodies only (the angles and cusps carry none).
                if (IsHouseCode(a.PlanetNo) || IsHouseCode(b.PlanetNo)) continue;
                const double da = a.PlanetDecl, db = b.PlanetDecl;
                // The orb is the signed difference of the absolute declinations. Equal hemispheres
                // give a parallel, opposite ones a contraparallel.
                const double orb = std::fabs(da) - std::fabs(db);
                if (std::fabs(orb) > req.ParallelOrb) continue;
                // The rate of | |da| - |db| |.
                const double rate =
                    (da >= 0 ? a.DeclSpeed : -a.DeclSpeed) - (db >= 0 ? b.DeclSpeed : -b.DeclSpeed);
                const bool same = (da >= 0) == (db >= 0);
                entry(i, j, same ? tAspectKind::Parallel : tAspectKind::ContraParallel, orb, rate);
            }
        }
    }

    // Ordered by pair and kind; the chords follow their entries.
    std::vector<int> order(set.Aspects.size());
    for (size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
    // The slot table makes (A, B, Kind) unique, so the unstable sort still gives one fixed order.
    std::sort(order.begin(), order.end(), [&](int x, int y) {
        const tAspect &a = set.Aspects[x], &b = set.Aspects[y];
        if (a.A != b.A) return a.A < b.A;
        if (a.B != b.B) return a.B < b.B;
        return a.Kind < b.Kind;
    });
    std::vector<int> where(order.size());
    std::vector<tAspect> sorted;
    sorted.reserve(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        where[order[k]] = static_cast<int>(k);
        sorted.push_back(set.Aspects[order[k]]);
    }
    set.Aspects = std::move(sorted);
    // where maps each old entry index to its sorted position. The chords themselves stay in the
    // order they were found.
    for (auto& c : set.Chords) c.Aspect = where[c.Aspect];
    return set;
}

std::vector<tAspectLine> FindAspects(const tPlanetList& firstList, const tPlanetList& ownList, bool isSyn,
                                     bool timeUnknown, const tAspectSwitches& sw, const tSelection& sel,
                                     const tOrbs& orbs, const tMinorDisplay& minors) {
    tAspectRequest req;
    req.First = &firstList;
    req.Own = &ownList;
    req.IsSyn = isSyn;
    req.TimeUnknown = timeUnknown;
    req.Switches = sw;
    req.Selection = sel;
    req.Orbs = orbs;
    req.Minors = minors;
    std::vector<tAspectLine> lines;
    // Only the chord lines are returned, in the order found. ParallelOrb keeps its default in req.
    for (const auto& c : EvaluateAspects(req).Chords) lines.push_back(c.Line);
    return lines;
}

}  // namespace zd
