// Astro-cartography lines checked against independent computations on the bare ephemeris:
// meridian lines where the body's right ascension equals the local sidereal time, cusp nodes
// where the library's own house cusps fall on the body, A*C*G rising lines where the body's
// true altitude is zero, and the edge cases of the scan.
#include <gtest/gtest.h>

#include <swephexp.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/chartcalc.h"
#include "core/format.h"
#include "core/lang.h"
#include "geo/acg.h"
#include "tests/support/angles.h"

namespace zd {
namespace {

constexpr double kSampleTol = 0.02;
constexpr double kDenseTol = 0.001;

// A moment and the bodies at it, straight from the library.
struct tSky {
    double jd = 0;
    tAcgChart chart;
    explicit tSky(double jdUt, char hsys = 'P') : jd(jdUt) {
        swe_set_ephe_path(const_cast<char*>(ZD_SWE_EPHE_DIR));
        chart.SidTime = swe_sidtime(jd);
        double x[6];
        char serr[AS_MAXCH];
        swe_calc_ut(jd, SE_ECL_NUT, 0, x, serr);
        chart.Obliquity = x[0];
        chart.HouseSys = hsys;
    }
    tAcgPoint Body(int ipl, bool withLatitude) const {
        double x[6];
        char serr[AS_MAXCH];
        swe_calc_ut(jd, ipl, SEFLG_SWIEPH, x, serr);
        return {x[0], withLatitude ? x[1] : 0.0};
    }
    // Right ascension of an ecliptic point of date.
    double RightAscension(const tAcgPoint& p) const {
        double in[3] = {p.Lon, p.Lat, 1}, out[3];
        swe_cotrans(in, out, -chart.Obliquity);
        return out[0];
    }
    // Cusp (1..12) minus the body's longitude at a place, with the library's houses; false where
    // the system has no cusps there.
    bool CuspOffset(double lon, double lat, int cusp, double bodyLon, double* d) const {
        double c[13], a[10];
        if (swe_houses(jd, lat, lon, chart.HouseSys, c, a) < 0) return false;
        *d = Wrap(c[cusp] - bodyLon);
        return true;
    }
    // True altitude (no refraction) of an ecliptic point.
    double Altitude(double lon, double lat, const tAcgPoint& p) const {
        double geo[3] = {lon, lat, 0}, in[3] = {p.Lon, p.Lat, 1}, az[3];
        swe_azalt(jd, SE_ECL2HOR, geo, 0, 10, in, az);
        return az[1];
    }
};

const double kMoments[] = {2447999.1234,  // 1990
                           2451545.0,     // 2000
                           2460310.77};   // 2024

struct tBodyCase {
    int ipl;
    const char* name;
};
const tBodyCase kBodies[] = {{SE_SUN, "Sun"}, {SE_MOON, "Moon"}, {SE_MARS, "Mars"}, {SE_PLUTO, "Pluto"}};

std::vector<tGeoPoint> Nodes(const tAcgLine& l) {
    std::vector<tGeoPoint> v;
    for (const auto& piece : l.Line.Pieces) v.insert(v.end(), piece.begin(), piece.end());
    return v;
}

TEST(AcgLines, MeridianLinesLieWhereRightAscensionEqualsLocalSiderealTime) {
    for (double jd : kMoments) {
        const tSky sky(jd);
        for (const tBodyCase& b : kBodies) {
            for (int axis : {3, 9, 13, 15}) {
                const tAcgPoint p = sky.Body(b.ipl, AcgUsesBodyLatitude(axis));
                const bool ic = AcgCusp(axis) == 3;
                const double expected = Wrap(sky.RightAscension(p) + (ic ? 180 : 0) - 15 * sky.chart.SidTime);
                for (auto [density, tol, count] :
                     {std::tuple{tAcgDensity::samples, kSampleTol, size_t{10}},
                      std::tuple{tAcgDensity::dense, kDenseTol, AcgDenseLatitudes().size()}}) {
                    const tAcgLine l = ComputeAcgLine(sky.chart, p, axis, density);
                    ASSERT_EQ(l.Status, tAcgStatus::ok);
                    ASSERT_EQ(l.Line.Pieces.size(), 1u) << b.name << " axis " << axis;
                    const auto& nodes = l.Line.Pieces[0];
                    ASSERT_EQ(nodes.size(), count);
                    for (const tGeoPoint& n : nodes) {
                        EXPECT_NEAR(Wrap(n.Lon - expected), 0.0, tol)
                            << b.name << " axis " << axis << " jd " << jd;
                        EXPECT_EQ(n.Lon, nodes[0].Lon);
                    }
                    EXPECT_EQ(nodes.front().Lat, density == tAcgDensity::samples ? 66 : 80);
                    EXPECT_EQ(nodes.back().Lat, density == tAcgDensity::samples ? -66 : -80);
                    ASSERT_TRUE(density == tAcgDensity::dense || l.TurnLon.has_value());
                }
            }
        }
    }
}

// The cusp passes the body's longitude between just west and just east of every node: the
// library's houses at that place put the cusp on the body within the tolerance.
TEST(AcgLines, CuspNodesLieWhereTheHousesPutTheCuspOnTheBody) {
    for (char hsys : {'P', 'K', 'R', 'C', 'O', 'E'}) {
        for (double jd : kMoments) {
            const tSky sky(jd, hsys);
            for (const tBodyCase& b : kBodies) {
                const tAcgPoint p = sky.Body(b.ipl, false);
                for (int axis = 0; axis < 12; ++axis) {
                    for (auto [density, tol] : {std::pair{tAcgDensity::samples, kSampleTol},
                                                std::pair{tAcgDensity::dense, kDenseTol}}) {
                        if (density == tAcgDensity::dense && jd != kMoments[0]) continue;  // time
                        const tAcgLine l = ComputeAcgLine(sky.chart, p, axis, density);
                        int checked = 0;
                        for (const tGeoPoint& n : Nodes(l)) {
                            // Inside the polar circles: beyond them the library's houses follow
                            // polar conventions of their own (angles swapped or missing).
                            if (std::fabs(n.Lat) > 66.3) continue;
                            double west = 0, east = 0;
                            if (!sky.CuspOffset(n.Lon - tol, n.Lat, axis + 1, p.Lon, &west) ||
                                !sky.CuspOffset(n.Lon + tol, n.Lat, axis + 1, p.Lon, &east))
                                continue;  // no cusps of this system at that latitude
                            ++checked;
                            // Beyond the polar circle the angles may run backwards: the cusp
                            // passes the body either way.
                            EXPECT_TRUE(west * east <= 0 && std::fabs(east - west) < 30)
                                << hsys << " " << b.name << " cusp " << axis + 1 << " at " << n.Lon << ", "
                                << n.Lat << ": " << west << " .. " << east;
                        }
                        // Every sample latitude has its node; dense lines reach beyond the sample band.
                        if (density == tAcgDensity::samples) EXPECT_EQ(checked, 10) << hsys << b.name << axis;
                        else EXPECT_GE(checked, 150) << hsys << b.name << axis;
                    }
                }
            }
        }
    }
}

TEST(AcgLines, AcgRisingAndSettingLinesLieWhereTheTrueAltitudeIsZero) {
    for (double jd : kMoments) {
        const tSky sky(jd, 'E');  // the real angles do not depend on the house system
        for (const tBodyCase& b : kBodies) {
            const tAcgPoint p = sky.Body(b.ipl, true);
            for (int axis : {12, 14}) {
                for (auto [density, tol] : {std::pair{tAcgDensity::samples, kSampleTol},
                                            std::pair{tAcgDensity::dense, kDenseTol}}) {
                    const tAcgLine l = ComputeAcgLine(sky.chart, p, axis, density);
                    const auto nodes = Nodes(l);
                    EXPECT_GE(nodes.size(), density == tAcgDensity::samples ? 6u : 150u);
                    for (const tGeoPoint& n : nodes) {
                        const double w = sky.Altitude(n.Lon - tol, n.Lat, p);
                        const double e = sky.Altitude(n.Lon + tol, n.Lat, p);
                        // Rising: below the horizon west of the line, above it east; setting the reverse.
                        if (axis == 12)
                            EXPECT_TRUE(w <= 0 && e >= 0)
                                << b.name << " " << n.Lon << ", " << n.Lat << ": " << w << " " << e;
                        else
                            EXPECT_TRUE(w >= 0 && e <= 0)
                                << b.name << " " << n.Lon << ", " << n.Lat << ": " << w << " " << e;
                    }
                }
            }
        }
    }
}

// Longitude of the node at a latitude, or NaN.
double NodeAt(const tAcgLine& l, double lat) {
    for (const tGeoPoint& n : Nodes(l))
        if (n.Lat == lat) return n.Lon;
    return NAN;
}

TEST(AcgLines, EdgeCases) {
    const tSky sky(2451545.0);
    struct tCase {
        const char* what;
        std::function<void()> check;
    };
    const tAcgPoint cancer{90, 0}, aries{0, 0};
    const tCase cases[] = {
        {"MC (10. House) is a meridian where the house position turns from 9 to 10",
         [&] {
             const tAcgLine l = ComputeAcgLine(sky.chart, cancer, 9);
             ASSERT_EQ(Nodes(l).size(), 10u);
             const double lon = Nodes(l)[0].Lon;
             for (const tGeoPoint& n : Nodes(l)) EXPECT_EQ(n.Lon, lon);
             EXPECT_EQ(static_cast<int>(AcgHousePos(sky.chart, 'P', lon, 0, cancer)), 10);
             EXPECT_EQ(static_cast<int>(AcgHousePos(sky.chart, 'P', lon + 0.011, 0, cancer)), 9);
             EXPECT_EQ(*l.TurnLon, lon);
         }},
        {"AC of a body on the celestial equator: the same longitude at every latitude",
         [&] {
             const tAcgLine l = ComputeAcgLine(sky.chart, aries, 0);
             ASSERT_EQ(Nodes(l).size(), 10u);
             for (const tGeoPoint& n : Nodes(l)) EXPECT_NEAR(Wrap(n.Lon - NodeAt(l, 10)), 0, 0.02) << n.Lat;
             EXPECT_EQ(*l.TurnLon, NodeAt(l, 10));
         }},
        {"AC of a body at the solstice: close at +-10, spread at +-66",
         [&] {
             const tAcgLine l = ComputeAcgLine(sky.chart, cancer, 0);
             EXPECT_LT(std::fabs(Wrap(NodeAt(l, 10) - NodeAt(l, -10))), 10);
             EXPECT_GT(std::fabs(Wrap(NodeAt(l, 66) - NodeAt(l, -66))), 60);
         }},
        {"AC (A*C*G) differs from AC (1. House) by the body's latitude",
         [&] {
             const tAcgPoint moon = sky.Body(SE_MOON, true);
             ASSERT_GT(std::fabs(moon.Lat), 1);
             const tAcgLine acg = ComputeAcgLine(sky.chart, moon, 12);
             const tAcgLine house = ComputeAcgLine(sky.chart, {moon.Lon, 0}, 0);
             EXPECT_GT(std::fabs(Wrap(NodeAt(acg, 50) - NodeAt(house, 50))), 1);
             const tAcgLine flat = ComputeAcgLine(sky.chart, {moon.Lon, 0}, 12);
             for (double lat : kAcgSampleLatitudes)
                 EXPECT_NEAR(Wrap(NodeAt(flat, lat) - NodeAt(house, lat)), 0, 0.02);
         }},
        {"A body that never rises or sets at a latitude leaves a gap there",
         [&] {
             // Declination about 28 degrees: circumpolar at 63 and 66 north, never up at 63 and 66 south.
             const tAcgLine l = ComputeAcgLine(sky.chart, {90, 5}, 12);
             ASSERT_EQ(l.Line.Pieces.size(), 1u);
             EXPECT_EQ(l.Line.Pieces[0].front().Lat, 50);
             EXPECT_EQ(l.Line.Pieces[0].back().Lat, -50);
             // The culmination exists at every latitude.
             EXPECT_EQ(Nodes(ComputeAcgLine(sky.chart, {90, 5}, 15)).size(), 10u);
         }},
        {"a meridian just east of -180 and just west of +180 is found",
         [&] {
             for (double want : {-179.995, 179.8, 179.99, 0.0}) {
                 tAcgChart c = sky.chart;
                 c.SidTime = std::fmod(-want / 15.0 + 48.0, 24.0);  // Aries culminates at want
                 const tAcgLine l = ComputeAcgLine(c, aries, 9);
                 ASSERT_EQ(Nodes(l).size(), 10u) << want;
                 EXPECT_NEAR(Wrap(Nodes(l)[0].Lon - want), 0, 0.02) << want;
                 EXPECT_GE(Nodes(l)[0].Lon, -180);
                 EXPECT_LT(Nodes(l)[0].Lon, 180);
                 const tAcgLine d = ComputeAcgLine(c, aries, 9, tAcgDensity::dense);
                 EXPECT_NEAR(Wrap(Nodes(d)[0].Lon - want), 0, 0.001) << want;
             }
         }},
        {"equal houses: cusp 10 is no meridian",
         [&] {
             tAcgChart c = sky.chart;
             c.HouseSys = 'E';
             const tAcgLine l = ComputeAcgLine(c, {60, 0}, 9);
             EXPECT_GT(std::fabs(Wrap(NodeAt(l, 50) - NodeAt(l, -50))), 1);
         }},
        {"unknown time draws nothing",
         [&] {
             tAcgChart c = sky.chart;
             c.TimeUnknown = true;
             const tAcgLine l = ComputeAcgLine(c, cancer, 9);
             EXPECT_EQ(l.Status, tAcgStatus::timeUnknown);
             EXPECT_TRUE(l.Line.Pieces.empty());
             EXPECT_FALSE(l.TurnLon);
         }},
        {"axis beyond the menu",
         [&] {
             EXPECT_EQ(ComputeAcgLine(sky.chart, cancer, 16).Status, tAcgStatus::badAxis);
             EXPECT_EQ(ComputeAcgLine(sky.chart, cancer, -1).Status, tAcgStatus::badAxis);
         }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST(AcgLines, BodyPointOfTheMenus) {
    tPlanetList list(kPlanetListSize);
    list[0].PlanetPos = 350;  // Sun
    list[0].PlanetLat = 0;
    list[1].PlanetPos = 10;  // Moon
    list[1].PlanetLat = -5;
    list[4].PlanetPos = 200;  // Mars
    list[4].PlanetLat = 1;
    struct tCase {
        int body, partner, axis;
        double ayanamsa;
        double lon, lat;
    } cases[] = {
        {1, -1, 0, 0, 10, 0},    // cusp items: latitude 0
        {1, -1, 12, 0, 10, -5},  // A*C*G items: the body's own latitude
        {1, 0, 9, 0, 0, 0},      // midpoint on the short arc: 0, not 180
        {1, 0, 15, 0, 0, -2.5},  // with the midpoint of the latitudes
        {4, 1, 12, 0, 285, -2},  // 200 and 10: short arc through 285
        {0, -1, 3, 24, 14, 0},   // a sidereal chart's longitude back on the tropical ecliptic
    };
    for (const auto& c : cases) {
        const auto p = AcgBodyPoint(list, c.body, c.partner, c.axis, c.ayanamsa);
        ASSERT_TRUE(p) << c.body << "/" << c.partner;
        EXPECT_NEAR(p->Lon, c.lon, 1e-9) << c.body << "/" << c.partner;
        EXPECT_NEAR(p->Lat, c.lat, 1e-9) << c.body << "/" << c.partner;
    }
    EXPECT_FALSE(AcgBodyPoint(list, 19, -1, 0));
    EXPECT_FALSE(AcgBodyPoint(list, -1, -1, 0));
    EXPECT_FALSE(AcgBodyPoint(list, 0, 19, 0));
    EXPECT_FALSE(AcgBodyPoint(list, 0, -1, 16));
    EXPECT_FALSE(AcgBodyPoint(tPlanetList(5), 6, -1, 0));
}

// A sidereal chart draws the same lines as the tropical chart of the same moment.
TEST(AcgLines, SiderealChartsDrawTheTropicalLines) {
    const tStatus loaded = CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng");
    ASSERT_TRUE(loaded) << loaded.Message;
    tChartInput in;
    in.CodeForm = true;
    in.Date = "17.5.1990";
    in.Time = "14:30";
    in.Zone = "2";
    in.Lon = "8e33";
    in.Lat = "47n22";
    tCalcSettings trop, sid;
    sid.Sidereal = true;
    const tChartResult a = ComputeChart(in, trop), b = ComputeChart(in, sid);
    ASSERT_EQ(a.BadField, tInputField::none);
    ASSERT_GT(std::fabs(Wrap(a.Planets[4].PlanetPos - b.Planets[4].PlanetPos)), 20);
    const tAcgChart ca = AcgChartOf(a, 'P'), cb = AcgChartOf(b, 'P');
    EXPECT_EQ(ca.Ayanamsa, 0);
    for (int axis : {0, 9}) {
        const auto la = ComputeAcgLine(ca, *AcgBodyPoint(a.Planets, 4, -1, axis, ca.Ayanamsa), axis);
        const auto lb = ComputeAcgLine(cb, *AcgBodyPoint(b.Planets, 4, -1, axis, cb.Ayanamsa), axis);
        ASSERT_EQ(Nodes(la).size(), Nodes(lb).size());
        for (size_t i = 0; i < Nodes(la).size(); ++i)
            EXPECT_NEAR(Wrap(Nodes(la)[i].Lon - Nodes(lb)[i].Lon), 0, 0.02);
    }
}

}  // namespace
}  // namespace zd
