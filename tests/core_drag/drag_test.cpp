// The moment a dragged body reaches its target, against an independent search on the bare
// ephemeris (swe_calc_ut and swe_houses_ex): scan in the search's direction for the first
// crossing of the target, then bisect.
#include <gtest/gtest.h>

#include <swephexp.h>

#include <cmath>
#include <functional>

#include "core/chartcalc.h"
#include "core/dragsearch.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"
#include "tests/core_transits/transit_chart.h"
#include "tests/support/angles.h"

namespace zd {
namespace {

constexpr double kMinute = 1.0 / 1440.0;

class Drag : public ::testing::Test {
protected:
    static void SetUpTestSuite() { PrepareTransitTests(); }
    // 14 March 1979, 11:30, zone +1, Zurich.
    static tChartResult Natal(const std::string& date = "14.3.1979", const std::string& time = "11:30") {
        return TransitTestChart(date, time);
    }
    static double Pos(const tChartResult& c, int code) {
        for (const tPlanet& p : c.Planets)
            if (p.PlanetNo == code) return p.PlanetPos;
        ADD_FAILURE() << "no body " << code;
        return 0;
    }
    static tDragRequest Request(const tChartResult& c, int code, double target) {
        tDragRequest rq;
        rq.Code = code;
        rq.Target = target;
        rq.X0 = Pos(c, code == body::SouthNode ? body::TrueNode : code);
        rq.S0 = Pos(c, body::Sun);
        rq.Ascendant = c.Planets[kIdxAC].PlanetPos;
        rq.Chart = c.ChartData;
        rq.Settings.EphDir = ZD_SWE_EPHE_DIR;
        return rq;
    }
};

double BareLongitude(int body, double jd) {
    double xx[6];
    char err[256];
    EXPECT_GE(swe_calc_ut(jd, body, SEFLG_SPEED, xx, err), 0) << err;
    return xx[0];
}

double BareAscendant(double jd, double lat, double lon) {
    double cusps[13], ascmc[10];
    swe_houses_ex(jd, 0, lat, lon, 'P', cusps, ascmc);
    return ascmc[0];
}

// First moment from t0 in direction dir (step days) at which f(t) crosses g, bisected.
double FirstCrossing(const std::function<double(double)>& f, double g, double t0, double step, double dir,
                     double limitDays) {
    double a = t0, da = Wrap(f(a) - g);
    for (double s = step; s <= limitDays; s += step) {
        const double b = t0 + dir * s, db = Wrap(f(b) - g);
        if ((da < 0) != (db < 0) && std::fabs(da - db) < 90) {
            double lo = a, hi = b, dlo = da;
            for (int i = 0; i < 80; ++i) {
                const double m = 0.5 * (lo + hi), dm = Wrap(f(m) - g);
                if ((dm < 0) == (dlo < 0)) {
                    lo = m;
                    dlo = dm;
                } else {
                    hi = m;
                }
            }
            return 0.5 * (lo + hi);
        }
        a = b;
        da = db;
    }
    ADD_FAILURE() << "no crossing";
    return t0;
}

// Bodies whose search keeps no ascendant: the Moon of the chart, and bodies of the second ring
// (a transit or a partner chart), fast and slow, forwards and backwards, and one dropped onto
// another body.
TEST_F(Drag, BodiesReachTheirTargetWithinAMinute) {
    const tChartResult c = Natal();
    struct tCase {
        const char* What;
        int Code;
        double Offset;  // target = own place + offset, unless onto >= 0
        int Onto;       // body whose place is the target
        bool SecondRing;
        double Dir, Scan;  // direction of the independent scan, its step in days
    };
    const tCase cases[] = {
        {"Moon 40 deg ahead", body::Moon, 40, -1, false, 1, 0.05},
        {"Moon 100 deg behind", body::Moon, -100, -1, false, -1, 0.05},
        {"Mercury (ring 1) 25 deg ahead", body::Mercury, 25, -1, true, 1, 0.1},
        {"Mars (ring 1) 30 deg behind", body::Mars, -30, -1, true, -1, 0.2},
        {"Saturn (ring 1) 5 deg ahead", body::Saturn, 5, -1, true, 1, 1},
        {"Pluto (ring 1) 2 deg ahead", body::Pluto, 2, -1, true, 1, 2},
        {"Venus (ring 1) onto Jupiter", body::Venus, 0, body::Jupiter, true, 0, 0.1},
    };
    for (const tCase& k : cases) {
        SCOPED_TRACE(k.What);
        const double x0 = Pos(c, k.Code);
        const double g = k.Onto >= 0 ? Pos(c, k.Onto) : ReduceMod(x0 + k.Offset, 360.0);
        tDragRequest rq = Request(c, k.Code, g);
        rq.SecondRing = k.SecondRing;
        const tDragResult r = SearchDragMoment(rq);
        ASSERT_TRUE(r.Found);
        // The direction: towards the target on the shorter arc.
        double dir = k.Dir;
        if (dir == 0) dir = Wrap(g - x0) > 0 ? 1 : -1;
        const double expected = FirstCrossing([&](double t) { return BareLongitude(k.Code, t); }, g,
                                              c.ChartData.JD, k.Scan, dir, 400 * 365.0);
        EXPECT_NEAR(r.JD, expected, kMinute) << (r.JD - expected) * 1440 << " minutes";
        EXPECT_NEAR(Wrap(BareLongitude(k.Code, r.JD) - g), 0, 0.01);
        // Date and time fields: the local moment in zone +1, minutes truncated.
        int y, m, d;
        double hour;
        swe_revjul(r.JD + 1.0 / 24, SE_GREG_CAL, &y, &m, &d, &hour);
        EXPECT_EQ(r.Date, FormatDate(y, m, d));
        EXPECT_EQ(r.Time,
                  FormatTime(static_cast<int>(hour), static_cast<int>((hour - std::floor(hour)) * 60), 0));
    }
}

// A body of the chart itself: the found moment then moves within the day until the ascendant is
// back where it was, the body staying near its target (the Sun onto the former AC's degree).
TEST_F(Drag, OwnBodyKeepsTheAscendant) {
    const tChartResult c = Natal();
    const double ac = c.Planets[kIdxAC].PlanetPos;
    const double g = std::nearbyint(ac);
    const tDragResult r = SearchDragMoment(Request(c, body::Sun, g));
    ASSERT_TRUE(r.Found);
    const double lat = c.ChartData.Lat, lon = c.ChartData.Lon;
    EXPECT_NEAR(Wrap(BareAscendant(r.JD, lat, lon) - ac), 0, 0.01);
    EXPECT_NEAR(Wrap(BareLongitude(body::Sun, r.JD) - g), 0, 1.0);
    // The ascendant returns once a day: the moment lies within a day of the Sun's arrival.
    const double sunThere = FirstCrossing([](double t) { return BareLongitude(body::Sun, t); }, g,
                                          c.ChartData.JD, 1, Wrap(g - Pos(c, body::Sun)) > 0 ? 1 : -1, 400);
    EXPECT_LT(std::fabs(r.JD - sunThere), 1.0);
    // The same moment as the ascendant's own crossing, found independently from the Sun's arrival.
    const double independent =
        FirstCrossing([&](double t) { return BareAscendant(t, lat, lon); }, ac, sunThere - 1.0 / 3600,
                      1.0 / 3600, Wrap(ac - BareAscendant(sunThere, lat, lon)) > 0 ? 1 : -1, 1.2);
    EXPECT_NEAR(r.JD, independent, kMinute);
}

// The angles: the AC dragged 30 degrees on, the MC 45 degrees back.
TEST_F(Drag, AnglesOfTheChart) {
    const tChartResult c = Natal();
    const double lat = c.ChartData.Lat, lon = c.ChartData.Lon;
    for (auto [code, offset] : {std::pair{body::AC, 30.0}, std::pair{body::MC, -45.0}}) {
        const double x0 = code == body::AC ? c.Planets[kIdxAC].PlanetPos : c.Planets[kIdxMC].PlanetPos;
        const double g = ReduceMod(x0 + offset, 360.0);
        tDragRequest rq = Request(c, code, g);
        rq.X0 = x0;
        const tDragResult r = SearchDragMoment(rq);
        ASSERT_TRUE(r.Found) << code;
        const auto angle = [&](double t) {
            double cusps[13], ascmc[10];
            swe_houses_ex(t, 0, lat, lon, 'P', cusps, ascmc);
            return ascmc[code == body::AC ? 0 : 1];
        };
        const double expected = FirstCrossing(angle, g, c.ChartData.JD, 1.0 / 1440, offset > 0 ? 1 : -1, 2);
        EXPECT_NEAR(r.JD, expected, kMinute) << code;
    }
}

// A progressed chart 30 years on and a directed one: the progressed Sun 2 degrees on (its place
// at YearsToDays of the moment), the directed Moon 3 degrees on (the solar arc grows).
TEST_F(Drag, ProgressedAndDirectedPoints) {
    const tChartResult natal = Natal();
    const double base = natal.ChartData.JD;
    const double event = base + 30 * kTropicalYear;
    {
        const double sunNow = BareLongitude(body::Sun, YearsToDays(event, base));
        tDragRequest rq = Request(natal, body::Sun, ReduceMod(sunNow + 2, 360.0));
        rq.X0 = sunNow;
        rq.Progressed = true;
        rq.BaseJD = base;
        rq.Chart.JD = event;
        const tDragResult r = SearchDragMoment(rq);
        ASSERT_TRUE(r.Found);
        const double expected =
            FirstCrossing([&](double t) { return BareLongitude(body::Sun, YearsToDays(t, base)); }, rq.Target,
                          event, 5, 1, 5 * 365.0);
        EXPECT_NEAR(r.JD, expected, kMinute) << (r.JD - expected) * 1440 << " minutes";
    }
    {
        // The directed chart: every point moved by the arc, its Sun the progressed one.
        const double s0 = Pos(natal, body::Sun);
        const double sunNow = BareLongitude(body::Sun, YearsToDays(event, base));
        const double arcNow = ReduceMod(sunNow - s0, 360.0);
        const double moonNow = ReduceMod(Pos(natal, body::Moon) + arcNow, 360.0);
        tDragRequest rq = Request(natal, body::Moon, ReduceMod(moonNow + 3, 360.0));
        rq.X0 = moonNow;
        rq.S0 = sunNow;
        rq.Directed = true;
        rq.BaseJD = base;
        rq.Chart.JD = event;
        const tDragResult r = SearchDragMoment(rq);
        ASSERT_TRUE(r.Found);
        // The directed Moon is the natal one moved by the arc: it reaches the target when the
        // arc has grown by three degrees.
        const double expected = FirstCrossing(
            [&](double t) {
                return ReduceMod(moonNow + BareLongitude(body::Sun, YearsToDays(t, base)) - s0 - arcNow,
                                 360.0);
            },
            rq.Target, event, 30, 1, 10 * 365.0);
        EXPECT_NEAR(r.JD, expected, kMinute) << (r.JD - expected) * 1440 << " minutes";
    }
}

// The South Node dragged: the True Node goes to the opposite point, the search running
// backwards in time when the target lies ahead.
TEST_F(Drag, SouthNodeMovesTheNodeOpposite) {
    const tChartResult c = Natal();
    const double south = ReduceMod(Pos(c, body::TrueNode) + 180, 360.0);
    tDragRequest rq = Request(c, body::SouthNode, ReduceMod(south + 10, 360.0));
    rq.SecondRing = true;
    const tDragResult r = SearchDragMoment(rq);
    ASSERT_TRUE(r.Found);
    EXPECT_NEAR(Wrap(BareLongitude(body::TrueNode, r.JD) - ReduceMod(south + 10 + 180, 360.0)), 0, 0.01);
    EXPECT_LT(r.JD, c.ChartData.JD);  // the node moves backwards: ten degrees on lies in the past
    EXPECT_GT(r.JD, c.ChartData.JD - 365);
}

// A target the body does not reach within the search's bound leaves the chart as it is.
TEST_F(Drag, UnreachableTargetIsNotFound) {
    const tChartResult natal = Natal();
    tDragRequest rq = Request(natal, body::Pluto, ReduceMod(Pos(natal, body::Pluto) + 90, 360.0));
    rq.Progressed = true;  // the progressed Pluto hardly moves
    rq.BaseJD = natal.ChartData.JD;
    EXPECT_FALSE(SearchDragMoment(rq).Found);
}

TEST_F(Drag, DropPointAndBodyTable) {
    // Centre (RO + 14, RO): the left point is the AC, the bottom 90 degrees on, ties to even.
    EXPECT_EQ(DropLongitude(14, 250, 250, 123.4), 123);
    EXPECT_EQ(DropLongitude(264, 500, 250, 100), 190);
    EXPECT_EQ(DropLongitude(264, 0, 250, 100), 10);
    EXPECT_EQ(DropLongitude(14, 250, 250, 0.5), 0);
    EXPECT_EQ(DropLongitude(14, 250, 250, 359.6), 0);
    int code, entry;
    EXPECT_TRUE(DragBodyOfIndex(6, false, &code, &entry));
    EXPECT_EQ(code, body::Ceres);
    EXPECT_EQ(entry, 5);
    EXPECT_TRUE(DragBodyOfIndex(19, false, &code, &entry));
    EXPECT_EQ(code, body::SouthNode);
    EXPECT_EQ(entry, 17);
    EXPECT_TRUE(DragBodyOfIndex(20, true, &code, &entry));
    EXPECT_EQ(code, body::OscuLilith);
    EXPECT_TRUE(DragBodyOfIndex(22, false, &code, &entry));
    EXPECT_EQ(entry, kIdxMC);
    EXPECT_FALSE(DragBodyOfIndex(23, false, &code, &entry));
    EXPECT_EQ(DragPeriod(body::Moon), 27);
    EXPECT_EQ(DragPeriod(body::Sedna), 1260);
}

}  // namespace
}  // namespace zd
