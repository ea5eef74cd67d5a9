// Aspect patterns from hand-built charts: each pattern, and near misses just outside the orb.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/patterns.h"

namespace zd {
namespace {

// A chart of the bodies in catalogue order at the given longitudes (Sun, Moon, Mercury, ...).
tPlanetList Chart(std::vector<double> pos) {
    static const int kBodies[] = {body::Sun,     body::Moon,   body::Mercury, body::Venus,   body::Mars,
                                  body::Jupiter, body::Saturn, body::Uranus,  body::Neptune, body::Pluto};
    tPlanetList list;
    for (size_t i = 0; i < pos.size(); ++i) {
        tPlanet p;
        p.PlanetNo = kBodies[i];
        p.PlanetPos = pos[i];
        list.push_back(p);
    }
    return list;
}

// The patterns as "kind:entries" strings, sorted.
std::vector<std::string> Patterns(const tPlanetList& list, tOrbs orbs = {}) {
    tAspectRequest req;
    req.First = req.Own = &list;
    req.Switches.Aspects = {true, true, true, true};
    req.Orbs = orbs;
    const tAspectSet set = EvaluateAspects(req);
    std::vector<std::string> out;
    for (const tAspectPattern& p : FindPatterns(list, set, false, false, {})) {
        std::string s = PatternKey(p.Kind);
        s += ":";
        for (size_t i = 0; i < p.Entries.size(); ++i) s += (i ? "," : "") + std::to_string(p.Entries[i]);
        out.push_back(s);
    }
    std::sort(out.begin(), out.end());
    return out;
}

using V = std::vector<std::string>;

TEST(FindPatterns, HandBuiltCharts) {
    struct Case {
        const char* what;
        std::vector<double> pos;
        V expected;
    } cases[] = {
        {"grand trine", {0, 121, 238}, {"grandTrine:0,1,2"}},
        {"grand trine, one trine 11 off: none", {0, 131, 240}, {}},
        {"T-square with apex 2", {10, 188, 97}, {"tSquare:0,1,2"}},
        {"T-square, the opposition 11 off: none", {10, 201, 100}, {}},
        {"grand cross: no T-squares named besides", {5, 95, 185, 275}, {"grandCross:0,1,2,3"}},
        {"yod with apex 2", {0, 60, 210}, {"yod:0,1,2"}},
        {"yod, a quincunx 5 off: none (orb Q is 4)", {0, 60, 215}, {}},
        {"kite: its grand trine not named again", {0, 120, 240, 180}, {"kite:0,1,2,3"}},
        {"mystic rectangle", {0, 60, 180, 240}, {"mysticRectangle:0,1,2,3"}},
        {"grand sextile: nothing inside named again",
         {0, 60, 120, 180, 240, 300},
         {"grandSextile:0,1,2,3,4,5"}},
        {"stellium of four in a sign", {31, 38, 52, 59, 200}, {"stellium:0,1,2,3"}},
        {"three in a sign: none", {31, 38, 52, 200, 280}, {}},
        {"stellium within 10 degrees across a sign and 0 Aries", {355, 358, 1, 4, 150}, {"stellium:0,1,2,3"}},
        {"four spread over 11 degrees in two signs: none", {25, 28, 33, 36, 150}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Patterns(Chart(c.pos)), c.expected) << c.what;

    // Orbs apply: the T-square's square 8 degrees off is one only with the orb of 10.
    tOrbs tight;
    tight.se4 = 6;
    EXPECT_EQ(Patterns(Chart({10, 190, 108})), V{"tSquare:0,1,2"});
    EXPECT_EQ(Patterns(Chart({10, 190, 108}), tight), V{});
}

TEST(FindPatterns, GroupsAndOrbsApply) {
    // The grand trine needs the trine group ticked; its pattern orb is the widest trine's.
    const tPlanetList list = Chart({0, 121, 237});
    tAspectRequest req;
    req.First = req.Own = &list;
    req.Switches.Aspects = {true, true, false, true};
    EXPECT_TRUE(FindPatterns(list, EvaluateAspects(req), false, false, {}).empty());
    req.Switches.Aspects[2] = true;
    const auto found = FindPatterns(list, EvaluateAspects(req), false, false, {});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].Orb, 4, 1e-9);  // 116 degrees between Moon and Mercury
    EXPECT_EQ(found[0].Bodies, (std::vector<int>{body::Sun, body::Moon, body::Mercury}));
}

}  // namespace
}  // namespace zd
