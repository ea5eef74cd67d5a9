// The globe's geometry without OpenGL: places and scene points, the tile window and its reuse
// of tiles, and the relocation texts of a Shift-click.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "core/format.h"
#include "globe/globemath.h"

namespace zd {
namespace {

TEST(GlobeMath, PlacesAndScenePointsMatch) {
    struct Case {
        double Lon, Lat;
        tVec3 Expected;  // on the unit sphere
    };
    const Case cases[] = {
        {0, 0, {0, 0, -1}}, {90, 0, {-1, 0, 0}}, {-90, 0, {1, 0, 0}}, {180, 0, {0, 0, 1}},
        {0, 90, {0, 1, 0}}, {13.4, 52.5, {}},    {-179.9, -33.9, {}}, {151.2, -33.9, {}},
    };
    for (const Case& c : cases) {
        const tVec3 v = PlaceToScene({c.Lon, c.Lat});
        if (c.Expected.X != 0 || c.Expected.Y != 0 || c.Expected.Z != 0) {
            EXPECT_NEAR(v.X, c.Expected.X, 1e-12) << c.Lon << " " << c.Lat;
            EXPECT_NEAR(v.Y, c.Expected.Y, 1e-12) << c.Lon << " " << c.Lat;
            EXPECT_NEAR(v.Z, c.Expected.Z, 1e-12) << c.Lon << " " << c.Lat;
        }
        // Back from any radius, the longitude in (−180, 180].
        const tGeoPoint p = SceneToPlace({v.X * 5.5, v.Y * 5.5, v.Z * 5.5});
        EXPECT_NEAR(p.Lat, c.Lat, 1e-9);
        if (std::abs(c.Lat) < 90) {
            EXPECT_NEAR(p.Lon, c.Lon, 1e-9) << c.Lon;
        }
        EXPECT_GT(p.Lon, -180);
        EXPECT_LE(p.Lon, 180);
    }
}

TEST(GlobeMath, SmoothCurvePassesThroughItsNodesOnTheSphere) {
    const std::vector<tGeoPoint> nodes{{10, -60}, {12, -30}, {15, 0}, {12, 30}, {10, 60}};
    const int steps = 8;
    const std::vector<tVec3> curve = SmoothPiece(nodes, steps);
    ASSERT_EQ(curve.size(), (nodes.size() - 1) * steps + 1);
    for (size_t k = 0; k < nodes.size(); ++k) {
        const tGeoPoint p = SceneToPlace(curve[k * steps]);
        EXPECT_NEAR(p.Lon, nodes[k].Lon, 1e-9);
        EXPECT_NEAR(p.Lat, nodes[k].Lat, 1e-9);
    }
    for (const tVec3& v : curve) EXPECT_NEAR(std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z), 1, 1e-9);
    // Between the nodes the curve stays near them (no overshoot beyond the neighbours' range).
    for (const tVec3& v : curve) {
        const tGeoPoint p = SceneToPlace(v);
        EXPECT_GT(p.Lon, 9);
        EXPECT_LT(p.Lon, 16);
    }
}

// The tile window with a loader that records what it was asked for; `present` says which
// tile files exist (all 1..216 by default).
struct Recorder {
    std::vector<std::pair<int, int>> Loads;  // slot, tile
    tTileWindow Window{[this](int slot, int n) {
        Loads.emplace_back(slot, n);
        return n >= 1 && n <= 216;
    }};
};

TEST(GlobeTiles, CentreTileAndNeighboursForTheEdgeCases) {
    struct Case {
        const char* What;
        tGeoPoint At;
        int Column, Row;
        std::array<std::array<int, 3>, 3> Tiles;  // [i][j], i west→east, j north→south; 0 hidden
    };
    const Case cases[] = {
        {"13E 52N", {13, 52}, 10, 2, {{{27, 45, 63}, {28, 46, 64}, {29, 47, 65}}}},
        // Column 19 is taken as 1; its western neighbour is 18, the column of 179.8° E.
        {"179.8E", {179.8, 0}, 1, 6, {{{108, 126, 144}, {91, 109, 127}, {92, 110, 128}}}},
        {"179.8W", {-179.8, 0}, 1, 6, {{{108, 126, 144}, {91, 109, 127}, {92, 110, 128}}}},
        // At the pole the row above does not exist: its three slices stay hidden.
        {"north pole", {0, 90}, 10, 0, {{{0, 9, 27}, {0, 10, 28}, {0, 11, 29}}}},
        // 212.5 rounds to the even 212: still column 10.
        {"12.5E", {12.5, 45}, 10, 3, {{{45, 63, 81}, {46, 64, 82}, {47, 65, 83}}}},
    };
    for (const Case& c : cases) {
        Recorder r;
        r.Window.Open(c.At);
        EXPECT_EQ(r.Window.CentreColumn(), c.Column) << c.What;
        EXPECT_EQ(r.Window.CentreRow(), c.Row) << c.What;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                EXPECT_EQ(r.Window.No(i, j), c.Tiles[i][j]) << c.What << " slice " << i << j;
                EXPECT_EQ(r.Window.Shown(i, j), c.Tiles[i][j] > 0) << c.What;
            }
        // Rows beyond the poles are not even asked for.
        for (const auto& [slot, n] : r.Loads) EXPECT_GE(n, 1) << c.What;
    }
    EXPECT_EQ(TileMapName(46), "geo8192_46.jpg");
    EXPECT_EQ(TileMapName(7), "geo8192_07.jpg");
    EXPECT_EQ(TileOverlayName(216), "pol8192_216.png");
}

TEST(GlobeTiles, MovingKeepsTheTilesThatStayAndLoadsOnlyTheNewOnes) {
    Recorder r;
    r.Window.Open({13, 52});
    std::map<int, int> slotOf;  // tile -> texture slot
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) slotOf[r.Window.No(i, j)] = r.Window.Slot(i, j);
    r.Loads.clear();

    r.Window.Move(+1, 0);  // one column east
    EXPECT_EQ(r.Window.CentreColumn(), 11);
    EXPECT_EQ(r.Window.No(1, 1), 47);
    ASSERT_EQ(r.Loads.size(), 3u);  // only the entering column
    for (const auto& [slot, n] : r.Loads) EXPECT_EQ((n - 1) % 18 + 1, 12);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_EQ(r.Window.Slot(i, j), slotOf[r.Window.No(i, j)]) << i << j;
    // The texture slots stay a permutation of the nine.
    std::vector<bool> seen(9, false);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) seen[r.Window.Slot(i, j)] = true;
    for (bool s : seen) EXPECT_TRUE(s);

    // Diagonal step south-west: five tiles enter.
    r.Loads.clear();
    r.Window.Move(-1, +1);
    EXPECT_EQ(r.Window.No(1, 1), 46 + 18);
    EXPECT_EQ(r.Loads.size(), 5u);

    // Across the date line the columns wrap.
    Recorder w;
    w.Window.Open({170, 0});  // column 18
    EXPECT_EQ(w.Window.CentreColumn(), 18);
    w.Window.Move(+1, 0);
    EXPECT_EQ(w.Window.CentreColumn(), 1);
    EXPECT_EQ(w.Window.No(2, 1), 2 + 18 * 6);
}

TEST(GlobeTiles, FollowMovesOnlyWhenTheViewReachesTheOuterRing) {
    Recorder r;
    r.Window.Open({13, 52});
    r.Window.Follow({19, 52});  // still the centre tile
    EXPECT_EQ(r.Window.No(1, 1), 46);
    r.Window.Follow({21, 52});  // the tile east of it
    EXPECT_EQ(r.Window.No(1, 1), 47);
    EXPECT_TRUE(r.Window.Follow({21, 44}));  // one row south
    EXPECT_EQ(r.Window.No(1, 1), 65);
    // Far away: the window cannot follow and stays where it was.
    EXPECT_FALSE(r.Window.Follow({-100, -10}));
    EXPECT_EQ(r.Window.No(1, 1), 65);
}

TEST(GlobeRelocation, LocalMeanTimeZoneTexts) {
    struct Case {
        double Lon;
        const char* Zone;
    };
    const Case cases[] = {{-7.5, "-0:30"}, {-75, "-5:00"}, {15, "1:00"},      {-7.25, "-0:29"},
                          {0, "0:00"},     {8.55, "0:34"}, {179.99, "11:59"}, {-120.5, "-8:02"}};
    for (const Case& c : cases) EXPECT_EQ(LocalMeanZoneText(c.Lon), c.Zone) << c.Lon;
}

TEST(GlobeRelocation, ClickedPlaceTexts) {
    const std::string deg = "\xC2\xB0";
    const tRelocTexts a = RelocationTexts({13.41, 52.52}, deg);
    EXPECT_EQ(a.Lon, "13" + deg + "24 " + DirectionTexts()[dirEast]);
    EXPECT_EQ(a.Lat, "52" + deg + "31 " + DirectionTexts()[dirNorth]);
    const tRelocTexts b = RelocationTexts({-74.01, -0.5}, deg);
    EXPECT_EQ(b.Lon, "74" + deg + "00 " + DirectionTexts()[dirWest]);
    EXPECT_EQ(b.Lat, "0" + deg + "30 " + DirectionTexts()[dirSouth]);
}

}  // namespace
}  // namespace zd
