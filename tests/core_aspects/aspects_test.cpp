// The aspect tests: circular orb test, pair filter, selection filter and the twelve tests.
#include <gtest/gtest.h>

#include "core/aspects.h"

namespace zd {
namespace {

tPlanet Body(int no, double pos) {
    tPlanet p;
    p.PlanetNo = no;
    p.PlanetPos = pos;
    if (no == body::MC) p.MCPos = pos;
    return p;
}

tAspectSwitches All() {
    tAspectSwitches s;
    s.Aspects = {true, true, true, true};
    s.Harmonics = {true, true, true};
    return s;
}
tAspectSwitches Only(int aspect, int harmonic = -1) {
    tAspectSwitches s;
    if (aspect >= 0) s.Aspects[aspect] = true;
    if (harmonic >= 0) s.Harmonics[harmonic] = true;
    return s;
}

std::vector<tAspectLine> Pair(int a, double pa, int b, double pb, const tAspectSwitches& sw,
                              const tSelection& sel = {}, bool timeUnknown = false,
                              tMinorDisplay minors = {}) {
    tPlanetList list{Body(a, pa), Body(b, pb)};
    return FindAspects(list, list, false, timeUnknown, sw, sel, tOrbs{}, minors);
}

TEST(AspectWithin, ClosesTheCircleAtN) {
    struct Case {
        double orb, n, a, b;
        bool within;
    } cases[] = {
        {2, 72, 71.5, 0.5, true},                             // across the end of the circle
        {2, 72, 0.5, 71.5, true},    {2, 144, 0, 144, true},  // the circle of 144 is closed: 0 and 144 meet
        {10, 90, 1, 89, true},       {10, 90, 1, 45, false}, {1, 90, 10, 11, true},  // the bound is inclusive
        {1, 90, 10, 11.0001, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AspectWithin(c.orb, c.n, c.a, c.b), c.within) << c.n << " " << c.a << " " << c.b;
}

// The edge cases of the aspect model as one table: positions, switches, and what is drawn.
TEST(FindAspects, EdgeCaseTable) {
    struct Case {
        const char* what;
        double p1, p2;
        tAspectSwitches sw;
        int lines;           // number of chords
        uint32_t color;      // colour of every chord (when lines > 0)
        tAspectWidth width;  // width of the last chord
    } cases[] = {
        {"91 deg square is exact within 1", 10, 101, Only(0), 1, kAspectRed, tAspectWidth::Black},
        {"94 deg square within 4", 10, 104, Only(0), 1, kAspectRed, tAspectWidth::Bold},
        {"97 deg square within 7", 10, 107, Only(0), 1, kAspectRed, tAspectWidth::Thick},
        {"99 deg square wide", 10, 109, Only(0), 1, kAspectRed, tAspectWidth::Middle},
        // Just past each width's limit: the next width.
        {"91.01 deg square past 1", 10, 101.01, Only(0), 1, kAspectRed, tAspectWidth::Bold},
        {"94.01 deg square past 4", 10, 104.01, Only(0), 1, kAspectRed, tAspectWidth::Thick},
        {"97.01 deg square past 7", 10, 107.01, Only(0), 1, kAspectRed, tAspectWidth::Middle},
        {"101 deg is no square", 10, 111, Only(0), 0, 0, tAspectWidth::Middle},
        {"101 deg is a septile with 7 ticked", 10, 111, Only(0, 1), 1, kAspectGrey, tAspectWidth::Bold},
        {"2 and 272 form a square", 2, 272, Only(0), 1, kAspectRed, tAspectWidth::Black},
        {"0.5 deg apart: nothing", 100, 100.5, All(), 0, 0, tAspectWidth::Middle},
        {"across 0 Aries: three harmonic lines", 359.5, 0.5, All(), 3, kAspectGrey, tAspectWidth::Black},
        {"across 0 Aries: no aspect family", 359.5, 0.5, Only(0), 0, 0, tAspectWidth::Middle},
        {"144 apart at 100: quintile series", 100, 244, Only(-1, 0), 1, kAspectGrey, tAspectWidth::Black},
        {"0 and 144: closed circle at 144", 0, 144, Only(-1, 0), 0, 0, tAspectWidth::Middle},
        {"opposition", 10, 190, Only(0), 1, kAspectRed, tAspectWidth::Black},
        {"trine", 10, 130, Only(2), 1, kAspectGreen, tAspectWidth::Black},
        {"trine is not a sextile", 10, 130, Only(3), 0, 0, tAspectWidth::Middle},
        {"sextile", 10, 70, Only(3), 1, kAspectBlue, tAspectWidth::Black},
        {"quincunx", 10, 160, Only(3), 1, kAspectBlue, tAspectWidth::Black},
        {"semi-square", 10, 55, Only(1), 1, kAspectOrange, tAspectWidth::Black},
        {"square is not a semi-square", 10, 100, Only(1), 0, 0, tAspectWidth::Middle},
        {"sesquiquadrate", 10, 145, Only(1), 1, kAspectOrange, tAspectWidth::Black},
    };
    for (const Case& c : cases) {
        const auto lines = Pair(body::Sun, c.p1, body::Moon, c.p2, c.sw);
        ASSERT_EQ(static_cast<int>(lines.size()), c.lines) << c.what;
        for (const auto& l : lines) {
            EXPECT_EQ(l.Color, c.color) << c.what;
        }
        if (c.lines > 0) {
            EXPECT_EQ(lines.back().Width, c.width) << c.what;
        }
    }
}

TEST(FindAspects, MinorsSelectionAndAngles) {
    // Chiron needs "M" -- or a selection on the wheel.
    EXPECT_TRUE(Pair(body::Sun, 10, body::Chiron, 100, Only(0)).empty());
    tAspectSwitches m = Only(0);
    m.ShowMinors = true;
    EXPECT_EQ(Pair(body::Sun, 10, body::Chiron, 100, m).size(), 1u);
    tSelection sun;
    sun.SelPlanet = 1;
    EXPECT_EQ(Pair(body::Sun, 10, body::Chiron, 100, tAspectSwitches{}, sun).size(), 1u);
    // A selection runs the aspect families but not the harmonic series.
    EXPECT_TRUE(Pair(body::Sun, 10, body::Moon, 82, tAspectSwitches{}, sun).empty());

    // A minor body whose display item is off never takes part, even with "M".
    tMinorDisplay noPholus;
    noPholus.Pholus = false;
    EXPECT_TRUE(Pair(body::Sun, 10, body::Pholus, 100, m, {}, false, noPholus).empty());
    EXPECT_EQ(Pair(body::Sun, 10, body::Pholus, 100, m).size(), 1u);

    // Unknown time: no aspects to AC or MC. House cusps other than the MC never aspect.
    EXPECT_EQ(Pair(body::Sun, 10, body::AC, 100, Only(0)).size(), 1u);
    EXPECT_TRUE(Pair(body::Sun, 10, body::AC, 100, Only(0), {}, true).empty());
    EXPECT_TRUE(Pair(body::Sun, 10, body::MC, 100, Only(0), {}, true).empty());
    EXPECT_TRUE(Pair(body::Sun, 10, 102, 100, All()).empty());
}

TEST(FindAspects, MultipleSelectionAndSynastry) {
    tPlanetList list{Body(body::Sun, 10), Body(body::Moon, 100), Body(body::Mars, 190)};
    tSelection multi;
    multi.SelPlanet = kSelMultiple;
    multi.SelPlanetSet.set(1);  // the Sun alone: no chord
    EXPECT_TRUE(FindAspects(list, list, false, false, Only(0), multi, {}, {}).empty());
    multi.SelPlanetSet.set(2);  // Sun and Moon: their square only
    auto lines = FindAspects(list, list, false, false, Only(0), multi, {}, {});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Second, 1);

    // Synastry: chords run from partner bodies to own bodies; own-chart pairs are not drawn.
    tPlanetList partner{Body(body::Venus, 280)};
    lines = FindAspects(partner, list, true, false, Only(0), {}, {}, {});
    // Venus square Sun (found as 270 and as 90), opposite Moon, square Mars.
    ASSERT_EQ(lines.size(), 4u);
    for (const auto& l : lines) EXPECT_EQ(l.First, 0);
    // A selected own body with the overlay: only chords ending at it.
    tSelection moon;
    moon.SelPlanet = 2;
    lines = FindAspects(partner, list, true, false, tAspectSwitches{}, moon, {}, {});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].Second, 1);
}

TEST(IsAspectPair, Rules) {
    const tMinorDisplay all;
    EXPECT_FALSE(IsAspectPair(body::TrueNode, body::Sun, false, false, all));
    EXPECT_TRUE(IsAspectPair(body::TrueNode, body::Sun, false, true, all));
    tMinorDisplay noLilith;
    noLilith.Lilith = false;
    EXPECT_FALSE(IsAspectPair(body::OscuLilith, body::Sun, false, true, noLilith));
    EXPECT_FALSE(IsAspectPair(body::Sun, body::MeanLilith, false, false, all));
    EXPECT_TRUE(IsAspectPair(body::Sun, body::MC, false, false, all));
    EXPECT_FALSE(IsAspectPair(body::Sun, 112, false, true, all));
}

}  // namespace
}  // namespace zd
