// The typed aspect list: kinds, signed orbs, applying/separating, parallels, and the chords that
// draw exactly the entries marked drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "core/aspects.h"

namespace zd {
namespace {

tPlanet Body(int no, double pos, double speed = 0, double decl = 0) {
    tPlanet p;
    p.PlanetNo = no;
    p.PlanetPos = pos;
    p.Speed = speed;
    p.PlanetDecl = decl;
    if (no == body::MC) p.MCPos = pos;
    return p;
}

tAspectSwitches Switches(std::array<bool, 4> aspects, std::array<bool, 3> harmonics = {}) {
    tAspectSwitches s;
    s.Aspects = aspects;
    s.Harmonics = harmonics;
    return s;
}

// Parallels only where a test asks for them (the bodies here all stand on the equator).
tAspectSet Evaluate(const tPlanetList& list, const tAspectSwitches& sw, const tSelection& sel = {},
                    double parallelOrb = -1) {
    tAspectRequest req;
    req.ParallelOrb = parallelOrb;
    req.First = req.Own = &list;
    req.Switches = sw;
    req.Selection = sel;
    return EvaluateAspects(req);
}

// Every chord names a drawn entry of the same pair, and every drawn entry has a chord.
void ExpectChordsMatch(const tAspectSet& set) {
    std::vector<bool> hasChord(set.Aspects.size());
    for (const auto& c : set.Chords) {
        ASSERT_GE(c.Aspect, 0);
        const tAspect& a = set.Aspects[c.Aspect];
        EXPECT_TRUE(a.Drawn);
        EXPECT_EQ(a.A, c.Line.First);
        EXPECT_EQ(a.B, c.Line.Second);
        hasChord[c.Aspect] = true;
    }
    for (size_t k = 0; k < set.Aspects.size(); ++k) EXPECT_EQ(set.Aspects[k].Drawn, hasChord[k]) << k;
}

TEST(EvaluateAspects, KindsOrbsAndDrawn) {
    using K = tAspectKind;
    const std::array<bool, 4> all{true, true, true, true}, none{};
    struct Case {
        const char* what;
        double p1, p2;
        tAspectSwitches sw;
        K kind;
        double orb;
        bool drawn;
    } cases[] = {
        {"square, wider than exact", 10, 101.5, Switches(all), K::Square, 1.5, true},
        {"opposition across 0 Aries", 350, 172, Switches(all), K::Opposition, -2, true},
        {"trine short of exact", 10, 127, Switches(all), K::Trine, -3, true},
        {"sextile as found by the quincunx test", 300, 2, Switches(all), K::Sextile, 2, true},
        {"quincunx", 300, 89, Switches(all), K::Quincunx, -1, true},
        {"sesquiquadrate", 10, 146, Switches(all), K::Sesquiquadrate, 1, true},
        {"conjunction: listed, never a chord", 100, 104, Switches(all), K::Conjunction, 4, false},
        {"biquintile", 100, 245, Switches(none, {true, false, false}), K::BiQuintile, 1, true},
        {"triseptile", 10, 165, Switches(none, {false, true, false}), K::TriSeptile, 155 - 1080.0 / 7, true},
        {"a trine found by the nine series alone", 20, 141, Switches(none, {false, false, true}), K::Trine, 1,
         true},
        {"a conjunction straddling 0 Aries passes the harmonic tests", 359.5, 0.5,
         Switches(none, {true, true, true}), K::Conjunction, 1, true},
    };
    for (const Case& c : cases) {
        const tPlanetList list{Body(body::Sun, c.p1), Body(body::Moon, c.p2)};
        const tAspectSet set = Evaluate(list, c.sw);
        ExpectChordsMatch(set);
        ASSERT_EQ(set.Aspects.size(), 1u) << c.what;
        const tAspect& a = set.Aspects[0];
        EXPECT_EQ(a.Kind, c.kind) << c.what;
        EXPECT_NEAR(a.Orb, c.orb, 1e-9) << c.what;
        EXPECT_EQ(a.Drawn, c.drawn) << c.what;
        EXPECT_EQ(a.BodyA, body::Sun);
        EXPECT_EQ(a.BodyB, body::Moon);
    }
    // Nothing ticked: no list at all.
    const tPlanetList list{Body(body::Sun, 10), Body(body::Moon, 100)};
    EXPECT_TRUE(Evaluate(list, Switches(none)).Aspects.empty());
}

TEST(EvaluateAspects, SelectionListsWhatItHides) {
    // Sun square Moon, Moon square Mars: with the Sun selected only the Sun's chord is drawn,
    // the Moon-Mars square stays in the list; Chiron (no "M") is drawn to the selected Sun only.
    const tPlanetList list{Body(body::Sun, 10), Body(body::Moon, 100), Body(body::Mars, 190),
                           Body(body::Chiron, 280)};
    tSelection sun;
    sun.SelPlanet = 1;
    const tAspectSet set = Evaluate(list, Switches({true, false, false, false}), sun);
    ExpectChordsMatch(set);
    int drawn = 0, listedHidden = 0;
    for (const tAspect& a : set.Aspects) {
        if (a.Drawn) {
            ++drawn;
            EXPECT_TRUE(a.BodyA == body::Sun || a.BodyB == body::Sun);
        } else {
            ++listedHidden;
            EXPECT_NE(a.BodyB, body::Chiron);
        }
    }
    EXPECT_EQ(drawn, 3);         // square Moon, opposition Mars, square Chiron
    EXPECT_EQ(listedHidden, 1);  // Moon square Mars; Chiron's other aspects are neither
}

TEST(EvaluateAspects, ApplyingSeparatingAndExact) {
    struct Case {
        double p1, v1, p2, v2;
        tAspectMotion motion;
    } cases[] = {
        {10, 1, 98, 13, tAspectMotion::Applying},        // Moon closing on the square from inside
        {10, 1, 102, 13, tAspectMotion::Separating},     // past it
        {10, 1, 102, -0.5, tAspectMotion::Applying},     // retrograde back towards it
        {350, 1, 172, 0.1, tAspectMotion::Applying},     // the Sun draws away to the full 180
        {350, -1, 172, 0.1, tAspectMotion::Separating},  // away from the opposition
        {10, 1, 100.01, 13, tAspectMotion::Exact},       // within a minute of arc
        {10, 0, 104, 0, tAspectMotion::Unknown},         // no speeds (directed charts)
    };
    for (const Case& c : cases) {
        const tPlanetList list{Body(body::Sun, c.p1, c.v1), Body(body::Moon, c.p2, c.v2)};
        const tAspectSet set = Evaluate(list, Switches({true, false, false, false}));
        ASSERT_EQ(set.Aspects.size(), 1u);
        EXPECT_EQ(set.Aspects[0].Motion, c.motion) << c.p1 << " " << c.p2;
    }
}

TEST(EvaluateAspects, ParallelsByDeclination) {
    tPlanetList list{Body(body::Sun, 10, 1, 20.0), Body(body::Moon, 200, 13, 20.6),
                     Body(body::Mars, 40, 0.5, -19.3), Body(body::Venus, 300, 1, 18.7), Body(body::AC, 10)};
    const tAspectSet set = Evaluate(list, Switches({false, false, true, false}), {}, 1.0);
    std::vector<std::tuple<int, int, tAspectKind, double>> got;
    for (const tAspect& a : set.Aspects)
        if (IsDeclinationAspect(a.Kind)) got.emplace_back(a.BodyA, a.BodyB, a.Kind, a.Orb);
    // Sun-Moon parallel, Sun-Mars contra-parallel (0.7), Moon-Mars too far (1.3), Mars-Venus
    // contra-parallel; the AC has no declination of its own.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(std::get<2>(got[0]), tAspectKind::Parallel);
    EXPECT_NEAR(std::get<3>(got[0]), -0.6, 1e-9);
    EXPECT_EQ(std::get<2>(got[1]), tAspectKind::ContraParallel);
    EXPECT_NEAR(std::get<3>(got[1]), 0.7, 1e-9);
    EXPECT_EQ(std::get<0>(got[2]), body::Mars);
    EXPECT_EQ(std::get<2>(got[2]), tAspectKind::ContraParallel);
    for (const tAspect& a : set.Aspects)
        if (IsDeclinationAspect(a.Kind)) EXPECT_FALSE(a.Drawn);
}

// Random lists under random switches and selections: the chords are exactly the old chord
// search, and each drawn entry's orb is its separation less its angle, within the test's orb.
TEST(EvaluateAspects, ChordsAreTheDrawnEntries) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, 360);
    const int bodies[] = {body::Sun,    body::Moon,   body::Mercury, body::Venus, body::Mars, body::Jupiter,
                          body::Saturn, body::Chiron, body::Ceres,   body::AC,    body::MC};
    for (int round = 0; round < 300; ++round) {
        tPlanetList list;
        for (int no : bodies) list.push_back(Body(no, pos(rng)));
        tAspectSwitches sw;
        for (auto& b : sw.Aspects) b = rng() % 2;
        for (auto& b : sw.Harmonics) b = rng() % 3 == 0;
        sw.ShowMinors = rng() % 2;
        tSelection sel;
        if (rng() % 4 == 0) sel.SelPlanet = 1 + static_cast<int>(rng() % 5);
        const tAspectSet set = Evaluate(list, sw, sel);
        ExpectChordsMatch(set);
        for (const tAspect& a : set.Aspects) {
            const double sep =
                std::fabs(ReduceMod(AspectPos(list[a.B]) - AspectPos(list[a.A]) + 180, 360) - 180);
            if (!IsDeclinationAspect(a.Kind)) {
                EXPECT_NEAR(a.Orb, sep - AspectKindInfo(a.Kind).Angle, 1e-9);
                EXPECT_LE(std::fabs(a.Orb), 10 + 1e-9);
            }
        }
    }
}

}  // namespace
}  // namespace zd
