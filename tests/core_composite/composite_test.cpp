// The composite list of two charts and the Davison data: midpoints on the shorter arc, cusps
// kept in order by the opposite-point rule, the mean place on the shorter arc, the mean moment
// in UT.
#include <gtest/gtest.h>

#include <cmath>

#include "core/composite.h"
#include "core/format.h"
#include "tests/core_calc/calc_test_util.h"

namespace zd {
namespace {

using test::CodeInput;

// A 31-entry list: the 19 bodies at bodyPos + 10 * i, cusps from ac in steps of 30 degrees
// (cusp 2 at cusp2 when given), MC point at the tenth cusp.
tPlanetList MakeList(double bodyPos, double ac, double cusp2 = -1) {
    tPlanetList l;
    for (int i = 0; i < kBodyCount; ++i) {
        tPlanet p;
        p.PlanetNo = CatalogueBody(i);
        p.OrderNo = i;
        p.PlanetPos = std::fmod(bodyPos + 10 * i, 360.0);
        p.PlanetLat = 1.5;
        p.PlanetDecl = -7;
        p.RelSpeed = 0.8;
        p.Retrograde = true;
        p.OutOfBounds = true;
        p.MoonPhase = i == 1 ? 5 : -1;
        l.push_back(p);
    }
    for (int k = 1; k <= 12; ++k) {
        tPlanet p;
        p.PlanetNo = 100 + k;
        p.OrderNo = 18 + k;
        p.PlanetPos = std::fmod(ac + 30 * (k - 1), 360.0);
        if (k == 2 && cusp2 >= 0) p.PlanetPos = cusp2;
        if (k == 10) p.MCPos = p.PlanetPos;
        l.push_back(p);
    }
    return l;
}

class Composite : public ::testing::Test {
protected:
    void SetUp() override { test::LoadEnglish(); }
};

TEST_F(Composite, BodiesAreMidpointsOnTheShorterArc) {
    const struct {
        double a, b, expect;
    } cases[] = {
        {350, 20, 5},                   // not 185
        {20, 350, 5},    {10, 350, 0},  // exactly opposite the long-arc midpoint: 0, never 360
        {100, 140, 120}, {0, 180, 90},
    };
    for (const auto& c : cases) {
        const tComposite comp = CompositeList(MakeList(c.a, 0), MakeList(c.b, 0));
        ASSERT_EQ(comp.Planets.size(), 31u);
        const tPlanet& sun = comp.Planets[0];
        EXPECT_NEAR(sun.PlanetPos, c.expect, 1e-9) << c.a << " / " << c.b;
        EXPECT_GE(sun.PlanetPos, 0);
        EXPECT_LT(sun.PlanetPos, 360);
        EXPECT_NEAR(sun.H12, std::fmod(c.expect, 30.0), 1e-9);
    }
}

TEST_F(Composite, CuspsFollowThePreviousCusp) {
    const struct {
        double ac1, ac2, c21, c22;
        double ac, cusp2;
    } cases[] = {
        {10, 50, 40, 80, 30, 60},      // plain midpoints
        {10, 50, 110, 150, 30, 310},   // raw 130 is 100 degrees past the AC: its opposite point
        {290, 310, 170, 190, 300, 0},  // raw 180 is 120 degrees behind: its opposite, 360 -> 0
        {350, 30, 20, 60, 10, 40},     // the AC midpoint across 0 Aries
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.ac1 << "/" << c.ac2 << " " << c.c21 << "/" << c.c22);
        const tComposite comp = CompositeList(MakeList(0, c.ac1, c.c21), MakeList(0, c.ac2, c.c22));
        ASSERT_EQ(comp.Planets.size(), 31u);
        EXPECT_NEAR(comp.Planets[kIdxAC].PlanetPos, c.ac, 1e-9);
        EXPECT_NEAR(comp.Planets[kIdxAC + 1].PlanetPos, c.cusp2, 1e-9);
        EXPECT_NEAR(comp.hcusps[1], c.ac, 1e-9);
        EXPECT_NEAR(comp.hcusps[2], c.cusp2, 1e-9);
        for (int k = 1; k <= 12; ++k) {
            EXPECT_EQ(comp.Planets[18 + k].PlanetNo, 100 + k);
            EXPECT_DOUBLE_EQ(comp.hcusps[k], comp.Planets[18 + k].PlanetPos);
            EXPECT_GE(comp.hcusps[k], 0);
            EXPECT_LT(comp.hcusps[k], 360);
        }
    }
    // Whole circles of cusps: each composite cusp within 90 degrees of the one before.
    const tComposite comp = CompositeList(MakeList(0, 10), MakeList(0, 200));
    for (int k = 2; k <= 12; ++k) {
        const double d = test::AngleDiff(comp.hcusps[k], comp.hcusps[k - 1]);
        EXPECT_LE(std::fabs(d), 90.0) << k;
    }
    // A frozen composite gives back the same cusps.
    double again[13] = {0};
    CompositeCusps(comp.Planets, again);
    for (int k = 1; k <= 12; ++k) EXPECT_DOUBLE_EQ(again[k], comp.hcusps[k]);
}

TEST_F(Composite, EntryFieldsAreThoseOfAComposite) {
    tPlanetList one = MakeList(12.5, 10), two = MakeList(40.25, 50);
    two[3].Valid = false;
    // MC points on opposite sides of the tenth cusps' midpoint: the MC keeps to the cusp's side.
    one[kIdxMC].MCPos = 280;
    two[kIdxMC].MCPos = 300;
    const tComposite comp = CompositeList(one, two);
    ASSERT_EQ(comp.Planets.size(), 31u);
    for (int i = 0; i < 31; ++i) {
        const tPlanet& p = comp.Planets[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(p.PlanetNo, one[i].PlanetNo);
        EXPECT_EQ(p.OrderNo, i);
        EXPECT_EQ(p.PlanetLat, 0);
        EXPECT_EQ(p.PlanetDecl, 0);
        EXPECT_EQ(p.RelSpeed, -1);
        EXPECT_EQ(p.MoonPhase, -1);
        EXPECT_FALSE(p.Retrograde || p.OutOfBounds || p.Progressed || p.Directed);
        EXPECT_EQ(p.Valid, i != 3);
        if (i < kBodyCount) {
            EXPECT_EQ(p.StdLine, FormatZodiac(p.PlanetPos, false, true));
            EXPECT_EQ(p.ExtdLine, FormatZodiac(p.PlanetPos, false, true, true));
        } else {
            EXPECT_TRUE(p.StdLine.empty());
            EXPECT_TRUE(p.ExtdLine.empty());
        }
        if (i != kIdxMC) {
            EXPECT_EQ(p.MCPos, 0);
        }
    }
    // Tenth cusps 280 and 320 -> 300; MC points 280 and 300 -> 290.
    EXPECT_NEAR(comp.Planets[kIdxMC].PlanetPos, 300, 1e-9);
    EXPECT_NEAR(comp.Planets[kIdxMC].MCPos, 290, 1e-9);
    // Lists of different lengths make no composite.
    two.pop_back();
    EXPECT_TRUE(CompositeList(one, two).Planets.empty());
}

TEST_F(Composite, PositionsPaneShowsUnknownTimeInsteadOfCusps) {
    const tComposite comp = CompositeList(MakeList(5, 10), MakeList(25, 50));
    const auto known = CompositeListLines(comp.Planets, comp.hcusps, false);
    const auto unknown = CompositeListLines(comp.Planets, comp.hcusps, true);
    ASSERT_EQ(known.size(), 28u);
    ASSERT_EQ(unknown.size(), 28u);
    EXPECT_EQ(known[0], comp.Planets[0].StdLine);
    EXPECT_EQ(known[20], FormatZodiac(30, false, true));  // the composite AC
    EXPECT_EQ(unknown[20], " " + Text("Unknown1"));
}

TEST_F(Composite, MeanLongitudeTakesTheShorterArc) {
    const struct {
        double a, b, expect;
    } cases[] = {
        {170, -170, 180},  {-170, 170, 180}, {10, -30, -10}, {100, -170, 145},
        {-100, 170, -145}, {8.5, 13.5, 11},  {0, 0, 0},
    };
    for (const auto& c : cases) EXPECT_NEAR(MeanGeoLongitude(c.a, c.b), c.expect, 1e-9) << c.a << " " << c.b;
}

TEST_F(Composite, DavisonMomentAndPlace) {
    const std::string& deg = GlyphSet(false).glDeg;
    const struct {
        tChartInput one, two;
        bool unknown;
        std::string date, time;
        double lon, lat;
    } cases[] = {
        // Noon UT on two consecutive days: midnight between them, zone "0".
        {CodeInput("1.1.2000", "12:00", "0", "170e00", "10n00"),
         CodeInput("2.1.2000", "12:00", "0", "170w00", "20s00"), false, FormatDate(2000, 1, 2),
         FormatTime(0, 0, 0), 180, -5},
        // Local zones are taken off first: 13:00 +1 and 11:00 -1 are both 12:00 UT.
        {CodeInput("1.6.2010", "13:00", "+1", "10e00", "40n00"),
         CodeInput("1.6.2010", "11:00", "-1", "30w00", "50n00"), false, FormatDate(2010, 6, 1),
         FormatTime(12, 0, 0), -10, 45},
        // A mean moment on the full minute stays on it.
        {CodeInput("1.1.2000", "6:59", "0", "8e30", "47n00"),
         CodeInput("1.1.2000", "7:01", "0", "9e30", "48n00"), false, FormatDate(2000, 1, 1),
         FormatTime(7, 0, 0), 9, 47.5},
        // Half a minute is cut off.
        {CodeInput("3.3.1990", "10:31", "0", "0e00", "0n00"),
         CodeInput("3.3.1990", "10:32", "0", "0e00", "0n00"), false, FormatDate(1990, 3, 3),
         FormatTime(10, 31, 0), 0, 0},
        // Unknown time of either chart: no time text.
        {CodeInput("1.1.2000", "", "0", "8e30", "47n00"),
         CodeInput("3.1.2000", "12:00", "0", "8e30", "47n00"), true, FormatDate(2000, 1, 2), "", 8.5, 47},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date + " " + c.time);
        const tDavison d = CalcDavison(c.one, c.two, c.unknown, deg);
        ASSERT_EQ(d.BadField, tInputField::none);
        EXPECT_EQ(d.Date, c.date);
        EXPECT_EQ(d.Time, c.time);
        EXPECT_EQ(d.Zone, "0");
        EXPECT_NEAR(d.Lon, c.lon, 1e-9);
        EXPECT_NEAR(d.Lat, c.lat, 1e-9);
        EXPECT_EQ(d.LonText, FormatGeo(c.lon, true, deg));
        EXPECT_EQ(d.LatText, FormatGeo(c.lat, false, deg));
    }
    EXPECT_EQ(CalcDavison(cases[0].one, cases[0].two, false, deg).LonText,
              "180" + deg + "00 " + Text("East"));
    EXPECT_EQ(CalcDavison(cases[1].one, cases[1].two, false, deg).LonText, "10" + deg + "00 " + Text("West"));
}

TEST_F(Composite, DavisonTextsReadBackAsTheSameMoment) {
    // Mean moments before the calendar reform are written as marked Gregorian dates, so that the
    // date loaded into a slot is not read as a Julian one.
    const std::string& deg = GlyphSet(false).glDeg;
    for (auto [d1, d2] : {std::pair<const char*, const char*>{"10.5.1500j", "20.7.1502j"},
                          {"1.1.1980", "1.1.1990"},
                          {"1.1.-100j", "1.1.100j"}}) {
        SCOPED_TRACE(d1);
        const tChartInput a = CodeInput(d1, "8:00", "0", "5e00", "45n00");
        const tChartInput b = CodeInput(d2, "20:30", "0", "15e00", "55n00");
        const tDavison d = CalcDavison(a, b, false, deg);
        ASSERT_EQ(d.BadField, tInputField::none);
        tInputField bad = tInputField::none;
        const tParsedMoment m = CalcJulianDay(d.Date, d.Time, d.Zone, d.Lon, &bad);
        ASSERT_EQ(bad, tInputField::none) << d.Date;
        EXPECT_NEAR(m.JD, d.JD, 1.0 / 1440) << d.Date << " " << d.Time;
    }
}

TEST_F(Composite, DavisonNamesTheChartThatCannotBeRead) {
    const tChartInput good = CodeInput("1.1.2000", "12:00", "0", "8e30", "47n00");
    const tDavison d = CalcDavison(good, CodeInput("1.1.2000", "12:00", "0", "200e00", "47n00"), false,
                                   GlyphSet(false).glDeg);
    EXPECT_EQ(d.BadField, tInputField::lon);
    EXPECT_EQ(d.BadChart, 2);
    const tDavison d1 = CalcDavison(CodeInput("31.2.2000", "12:00", "0", "8e30", "47n00"), good, false,
                                    GlyphSet(false).glDeg);
    EXPECT_EQ(d1.BadField, tInputField::date);
    EXPECT_EQ(d1.BadChart, 1);
}

}  // namespace
}  // namespace zd
