// Chart computation: the list layout, house texts, unknown time, local mean time, Moon phase
// and eclipse marks, out-of-bounds, derived charts.
#include <gtest/gtest.h>

#include <cmath>

#include <swephexp.h>

#include "calc_test_util.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/minorbodies.h"

namespace {

using namespace zd;
using zd::test::AngleDiff;
using zd::test::CodeInput;

// Holds the same fields as CodeInput, but with CodeForm false, so the texts are read in the input
// panel's display forms.
tChartInput Display(const std::string& date, const std::string& time, const std::string& zone,
                    const std::string& lon, const std::string& lat) {
    tChartInput in = CodeInput(date, time, zone, lon, lat);
    in.CodeForm = false;
    return in;
}

// The reference chart shared by several tests: 1 January 2000, 12:30 in zone +1, at 8°33' E and
// 47°22' N.
tChartInput Zurich() { return CodeInput("1.1.2000", "12:30", "+1", "8e33", "47n22"); }

// Uses the chart's own flags, so the result can be compared with a computed chart's longitudes.
double BodyAt(double jd, int body, bool sidereal = false) {
    double x[6] = {0};
    CalcUt(jd, body, ChartFlags(sidereal), x);
    return x[0];
}

// The house number written into a body line, or -1 for "..".
int LineHouse(const std::string& line) {
    // A line without the "( " marker gives −2, which is kept apart from −1 for "..". The two
    // characters after the marker hold the right-aligned number: "(  4+)" yields " 4", and stoi
    // skips the space and returns 4.
    size_t p = line.find("( ");
    if (p == std::string::npos) return -2;
    std::string n = line.substr(p + 2, 2);
    return n == ".." ? -1 : std::stoi(n);
}

// Default settings with only the house system index changed.
tCalcSettings HouseSystem(int index) {
    tCalcSettings st;
    st.HouseSys = index;
    return st;
}

class ChartCalc : public ::testing::Test {
protected:
    // Text() lookups in the tests need the English language file loaded.
    void SetUp() override { zd::test::LoadEnglish(); }
};

TEST_F(ChartCalc, ListLayoutForEveryHouseSystemAndLilithChoice) {
    for (int hs = 0; hs < 6; ++hs) {
        for (bool osc : {false, true}) {
            tCalcSettings st;
            st.HouseSys = hs;
            st.LilithOsculating = osc;
            const tChartResult r = ComputeChart(Zurich(), st);
            // The list has 31 entries: 19 bodies at indices 0 to 18, then the 12 cusps at 19 to
            // 30.
            ASSERT_EQ(r.Planets.size(), 31u);
            for (int i = 0; i < 19; ++i) {
                EXPECT_EQ(r.Planets[i].OrderNo, i);
                EXPECT_EQ(r.Planets[i].PlanetNo, CatalogueBody(i, osc));
            }
            // Index 18 holds Lilith; its body number depends on the osculating choice.
            EXPECT_EQ(r.Planets[18].PlanetNo, osc ? 21 : 12);
            for (int c = 1; c <= 12; ++c) {
                // Cusp c sits at index 18 + c, with body and order number 100 + c. For example,
                // cusp 5 is at index 23 with number 105.
                const tPlanet& p = r.Planets[18 + c];
                EXPECT_EQ(p.PlanetNo, 100 + c);
                EXPECT_EQ(p.OrderNo, 100 + c);
                EXPECT_DOUBLE_EQ(p.PlanetPos, r.hcusps[c]);
                EXPECT_EQ(p.RelSpeed, -1);
                EXPECT_EQ(p.MoonPhase, -1);
                EXPECT_TRUE(p.StdLine.empty());
                // H12 holds the position within its sign: a cusp at 47.5 gives 17.5.
                EXPECT_NEAR(p.H12, std::fmod(p.PlanetPos, 30.0), 1e-12);
            }
            EXPECT_EQ(r.Planets[kIdxAC].PlanetNo, 101);
            EXPECT_EQ(r.Planets[kIdxMC].PlanetNo, 110);
            EXPECT_DOUBLE_EQ(r.Planets[kIdxMC].MCPos, r.ascmc[1]);
            EXPECT_EQ(r.Planets[17].RelSpeed, -1);  // True Node: no mean speed
            EXPECT_EQ(r.Planets[18].RelSpeed, -1);  // Lilith
            // The text block has 28 rows: rows 0 to 18 are the body lines, row 19 is blank, rows
            // 20 to 25 hold cusp texts (20 is cusp 1, 23 is cusp 10, 25 is cusp 12), and row 26 is
            // blank.
            ASSERT_EQ(r.Lines.size(), 28u);
            EXPECT_EQ(r.Lines[19], "");
            EXPECT_EQ(r.Lines[20], FormatZodiac(r.hcusps[1], false, true));
            EXPECT_EQ(r.Lines[23], FormatZodiac(r.hcusps[10], false, true));
            EXPECT_EQ(r.Lines[25], FormatZodiac(r.hcusps[12], false, true));
            EXPECT_EQ(r.Lines[26], "");
            // The wheel is turned so that cusp 1 is at its reference point.
            EXPECT_DOUBLE_EQ(r.WheelOffset, r.hcusps[1]);
        }
    }
}

TEST_F(ChartCalc, BodyLinesHaveAlignedColumns) {
    const tChartResult r = ComputeChart(Zurich(), tCalcSettings());
    for (int i = 0; i < 19; ++i) {
        const tPlanet& p = r.Planets[i];
        if (!p.Valid) continue;
        const std::string pos = FormatZodiac(p.PlanetPos, p.OutOfBounds, true);
        // rfind(x, 0) == 0 is a starts-with test: each line opens with the formatted position
        // followed by a space.
        ASSERT_EQ(p.StdLine.rfind(pos + " ", 0), 0u) << p.StdLine;
        // Columns 10 to 12 hold the motion mark, and the house column begins at column 14.
        EXPECT_EQ(p.StdLine.substr(14, 2), "( ") << "motion column of " << p.PlanetNo << ": " << p.StdLine;
        EXPECT_EQ(r.Lines[i], p.StdLine);
        EXPECT_EQ(p.ExtdLine.rfind(FormatZodiac(p.PlanetPos, p.OutOfBounds, true, true) + " ", 0), 0u);
    }
    // Moon: the phase mark in the motion column; Saturn of 1.1.2000 is retrograde.
    EXPECT_EQ(r.Planets[1].StdLine.substr(10, 3),
              CommaTextToList(Text("PlanetPhaseShort"))[r.Planets[1].MoonPhase + 1]);
    EXPECT_TRUE(r.Planets[7].Retrograde);
    EXPECT_EQ(r.Planets[7].StdLine.substr(10, 3), "R  ");
}

TEST_F(ChartCalc, HouseTextEndings) {
    struct Case {
        double pos;
        bool known;
        const char* text;
    } cases[] = {{4.95, true, "(  4+)"}, {4.89, true, "(  4 )"}, {5.95, true, "(  5+)"},
                 {12.3, true, "( 12 )"}, {12.9, true, "( 12+)"}, {0, false, "( .. )"}};
    for (const Case& c : cases) EXPECT_EQ(HouseText(c.pos, c.known), c.text) << c.pos;
}

TEST_F(ChartCalc, BodiesFallBetweenTheirCuspsInTropicalAndSiderealZodiac) {
    // Tromsø and Longyearbyen lie where Placidus and Koch houses do not exist (Porphyry instead).
    const tChartInput charts[] = {Zurich(), CodeInput("26.1.1988", "11:00", "+11", "151e12", "33s52"),
                                  CodeInput("20.7.1969", "22:56", "-4", "73w59", "40n45"),
                                  CodeInput("5.12.1972", "9:00", "+1", "18e57", "69n39"),
                                  CodeInput("20.3.2015", "10:45", "+1", "15e38", "78n13")};
    for (const tChartInput& in : charts) {
        for (bool sid : {false, true}) {
            for (int hs : {0, 1, 2, 3, 4, 5}) {
                tCalcSettings st;
                st.Sidereal = sid;
                st.HouseSys = hs;
                const tChartResult r = ComputeChart(in, st);
                for (int i = 0; i < 19; ++i) {
                    const tPlanet& p = r.Planets[i];
                    if (!p.Valid) continue;
                    const int h = LineHouse(p.StdLine);
                    ASSERT_GE(h, 1) << p.StdLine;
                    // h % 12 + 1 wraps house 12 round to cusp 1.
                    const double from = r.hcusps[h], to = r.hcusps[h % 12 + 1];
                    // Adding 720 before fmod keeps the argument positive, because fmod takes the
                    // dividend's sign. From 350 to 20 this gives a span of 30, and a body at 5
                    // gives an offset of 15.
                    const double span = std::fmod(to - from + 720.0, 360.0);
                    const double off = std::fmod(p.PlanetPos - from + 720.0, 360.0);
                    // The small tolerance lets a body standing exactly on the next cusp pass.
                    EXPECT_LT(off, span + 1e-6)
                        << "body " << p.PlanetNo << " house " << h << " sidereal " << sid << " system " << hs;
                }
            }
        }
    }
}

TEST_F(ChartCalc, UnknownTimeComputesNoonWithoutHouses) {
    const tChartResult known =
        ComputeChart(CodeInput("10.10.1980", "12:00", "+1", "13e24", "52n31"), tCalcSettings());
    const tChartResult r = ComputeChart(CodeInput("10.10.1980", "", "+1", "13e24", "52n31"), tCalcSettings());
    EXPECT_TRUE(r.ChartData.TimeUnknown);
    // An empty time gives the same moment as 12:00.
    EXPECT_DOUBLE_EQ(r.ChartData.JD, known.ChartData.JD);
    EXPECT_EQ(r.WheelOffset, 0);
    EXPECT_TRUE(r.Night);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(LineHouse(r.Planets[i].StdLine), -1) << r.Planets[i].StdLine;
    ASSERT_EQ(r.Lines.size(), 28u);
    // Rows 20 to 23 hold the texts Unknown1 to Unknown4 in place of cusps, and rows 24 and 25 are
    // blank.
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(r.Lines[19 + k], " " + Text("Unknown" + std::to_string(k)));
    EXPECT_EQ(r.Lines[24], "");
    EXPECT_EQ(r.Lines[25], "");
    EXPECT_EQ(r.Planets.size(), 31u);  // cusps are still listed
}

TEST_F(ChartCalc, ZonesAndLocalMeanTime) {
    auto jd = [](const char* zone, const char* lon) {
        // The result is the chart moment for local midnight on 1 June 1990 in the given zone at
        // the given longitude.
        return ComputeChart(CodeInput("1.6.1990", "0:00", zone, lon, "50n00"), tCalcSettings()).ChartData.JD;
    };
    const double ut = JulDay(1990, 6, 1, 0.0, 1);
    // "L" is local mean time from the longitude at four minutes a degree: 15° E is one hour ahead,
    // so UT is 1/24 day earlier.
    EXPECT_NEAR(jd("L", "15e00"), ut - 1.0 / 24, 1e-9);  // 15 degrees east: one hour ahead of UT
    EXPECT_NEAR(jd("L", "15w00"), ut + 1.0 / 24, 1e-9);
    // A zone of −5:30 lies behind UT, so the UT moment is 5.5 hours later; +5:45 lies ahead, so it
    // is 5.75 hours earlier.
    EXPECT_NEAR(jd("-5:30", "15e00"), ut + 5.5 / 24, 1e-9);
    EXPECT_NEAR(jd("+5:45", "15e00"), ut - 5.75 / 24, 1e-9);
    // The minus sign counts even with zero hours.
    EXPECT_NEAR(jd("-0:30", "15e00"), ut + 0.5 / 24, 1e-9);
    EXPECT_EQ(
        ComputeChart(CodeInput("1.6.1990", "", "L", "15e00", "50n00"), tCalcSettings()).ChartData.ZoneHours,
        99);
    // Julian marker: the Julian calendar date, Gregorian flag 0.
    const tChartResult j =
        ComputeChart(CodeInput("15.3.-43j", "12:00", "0", "12e29", "41n54"), tCalcSettings());
    EXPECT_EQ(j.ChartData.GregFlag, 0);
    // Zone 0 at 12:00 makes the moment a whole Julian day number.
    EXPECT_NEAR(j.ChartData.JD, 1705426.0, 1e-9);
}

TEST_F(ChartCalc, DisplayTextsAndCodeFormsGiveTheSameChart) {
    // The input panel's texts: date in the short date format, coordinates with the degree glyph.
    tDateFormat fs;
    // The display date "01.01.2000" is read with this short date format.
    fs.ShortDate = "dd.MM.yyyy";
    SetCurrentDateFormat(fs);
    const std::string deg = GlyphSet(false).glDeg;
    struct Case {
        tChartInput display, code;
    } cases[] = {
        {Display("01.01.2000", "12:30", "+1", FormatGeoDMS(8, 33, 0, deg, dirEast),
                 FormatGeoDMS(47, 22, 0, deg, dirNorth)),
         Zurich()},
        {Display("06.03.1500j", "1:45:30", "L", FormatGeoDMS(73, 59, 15, deg, dirWest),
                 FormatGeoDMS(33, 52, 0, deg, dirSouth)),
         CodeInput("6.3.1500j", "1:45:30", "L", "73w59:15", "33s52")},
    };
    for (const Case& c : cases) {
        const tChartResult a = ComputeChart(c.display, tCalcSettings());
        const tChartResult b = ComputeChart(c.code, tCalcSettings());
        // The display texts must be accepted before the two charts are compared.
        ASSERT_EQ(a.BadField, tInputField::none) << c.display.Date << " " << c.display.Lon;
        EXPECT_DOUBLE_EQ(a.ChartData.JD, b.ChartData.JD);
        EXPECT_DOUBLE_EQ(a.Lon, b.Lon);
        EXPECT_DOUBLE_EQ(a.Lat, b.Lat);
        EXPECT_EQ(a.ChartData.GregFlag, b.ChartData.GregFlag);
        EXPECT_EQ(a.Lines, b.Lines);
    }
    // Relocation: houses at the new place, the moment from the birth place's local mean time.
    tChartInput reloc = CodeInput("1.1.2000", "12:30", "L", "8e33", "47n22");
    reloc.RelocOn = true;
    reloc.RelocLon = "73w59";
    reloc.RelocLat = "40n45";
    const tChartResult r = ComputeChart(reloc, tCalcSettings());
    const tChartResult birth =
        ComputeChart(CodeInput("1.1.2000", "12:30", "L", "8e33", "47n22"), tCalcSettings());
    // The moment still comes from the birth place's local mean time, not from the new longitude.
    EXPECT_DOUBLE_EQ(r.ChartData.JD, birth.ChartData.JD);
    // West longitudes are negative: 73°59' W is −(73 + 59/60) = −73.98333.
    EXPECT_NEAR(r.Lon, -73.98333333, 1e-6);
    EXPECT_NEAR(r.ChartData.Lat, 40.75, 1e-9);
    // The ascendant moves by more than ten degrees, so the houses were computed at the new place.
    EXPECT_GT(std::fabs(AngleDiff(r.hcusps[1], birth.hcusps[1])), 10);
}

TEST_F(ChartCalc, BadFieldsAreNamed) {
    struct Case {
        tChartInput in;
        tInputField field;
    } cases[] = {
        {CodeInput("32.1.2000", "12:00", "+1", "8e33", "47n22"), tInputField::date},
        {CodeInput("29.2.1900", "12:00", "+1", "8e33", "47n22"),
         tInputField::date},  // Gregorian 1900 has no 29 Feb
        {CodeInput("1.1.2000", "24:00", "+1", "8e33", "47n22"), tInputField::time},
        {CodeInput("1.1.2000", "12:00", "x", "8e33", "47n22"), tInputField::zone},
        {CodeInput("1.1.2000", "12:00", "+1", "181e00", "47n22"), tInputField::lon},
        {CodeInput("1.1.2000", "12:00", "+1", "8n33", "47n22"), tInputField::lon},
        {CodeInput("1.1.2000", "12:00", "+1", "8e60", "47n22"), tInputField::lon},
        {CodeInput("1.1.2000", "12:00", "+1", "8e33", "91n00"), tInputField::lat},
        // Years beyond what a date field holds (9999 BC to 9999 AD).
        {CodeInput("1.1.99999", "12:00", "+1", "8e33", "47n22"), tInputField::date},
        {CodeInput("1.1.10000", "12:00", "+1", "8e33", "47n22"), tInputField::date},
        {CodeInput("1.1.-9999", "12:00", "+1", "8e33", "47n22"), tInputField::date},
        {Display("01.01.10000", "12:00", "+1", FormatGeoDMS(8, 33, 0, GlyphSet(false).glDeg, dirEast),
                 FormatGeoDMS(47, 22, 0, GlyphSet(false).glDeg, dirNorth)),
         tInputField::date},
        // Zones beyond 23 hours, as the input field refuses them.
        {CodeInput("1.1.2000", "12:00", "24", "8e33", "47n22"), tInputField::zone},
        {CodeInput("1.1.2000", "12:00", "-24:00", "8e33", "47n22"), tInputField::zone},
    };
    for (const Case& c : cases) {
        // The check and the computation must name the same field, and a bad field leaves the body
        // list empty.
        EXPECT_EQ(CheckChartInput(c.in), c.field) << c.in.Date << " " << c.in.Time << " " << c.in.Lon;
        const tChartResult r = ComputeChart(c.in, tCalcSettings());
        EXPECT_EQ(r.BadField, c.field);
        EXPECT_TRUE(r.Planets.empty());
    }
    // These are the accepted extremes: Julian 29 February 1500, 180° W and 90° S; 31.12.9999 and
    // +23:59; year −9998 (−9999 is refused above) and −23.
    EXPECT_EQ(CheckChartInput(CodeInput("29.2.1500j", "", "L", "180w00", "90s00")), tInputField::none);
    EXPECT_EQ(CheckChartInput(CodeInput("31.12.9999", "", "+23:59", "8e33", "47n22")), tInputField::none);
    EXPECT_EQ(CheckChartInput(CodeInput("1.1.-9998", "", "-23", "8e33", "47n22")), tInputField::none);
}

TEST_F(ChartCalc, UnmarkedDatesBeforeTheReformAreJulian) {
    tDateFormat fs;
    fs.ShortDate = "dd.MM.yyyy";
    SetCurrentDateFormat(fs);
    struct Case {
        tChartInput unmarked;
        const char* julian;  // the same date marked "j" (code form)
        int gregFlag;
    } cases[] = {
        {CodeInput("4.10.1582", "12:00", "0", "8e33", "47n22"), "4.10.1582j", 0},
        {Display("04.10.1582", "12:00", "0", FormatGeoDMS(8, 33, 0, GlyphSet(false).glDeg, dirEast),
                 FormatGeoDMS(47, 22, 0, GlyphSet(false).glDeg, dirNorth)),
         "4.10.1582j", 0},
        {CodeInput("1.1.1500", "12:00", "0", "8e33", "47n22"), "1.1.1500j", 0},
        {CodeInput("15.3.-43", "12:00", "0", "8e33", "47n22"), "15.3.-43j", 0},
        // From the reform on, an unmarked date is Gregorian.
        {CodeInput("15.10.1582", "12:00", "0", "8e33", "47n22"), "5.10.1582j", 1},
    };
    for (const Case& c : cases) {
        const tChartResult a = ComputeChart(c.unmarked, tCalcSettings());
        const tChartResult b =
            ComputeChart(CodeInput(c.julian, "12:00", "0", "8e33", "47n22"), tCalcSettings());
        ASSERT_EQ(a.BadField, tInputField::none) << c.unmarked.Date;
        EXPECT_DOUBLE_EQ(a.ChartData.JD, b.ChartData.JD) << c.unmarked.Date;
        EXPECT_EQ(a.ChartData.GregFlag, c.gregFlag) << c.unmarked.Date;
        EXPECT_EQ(a.Lines, b.Lines) << c.unmarked.Date;
    }
    // 4 October 1582 (Julian) was the day before 15 October 1582 (Gregorian).
    EXPECT_DOUBLE_EQ(
        ComputeChart(CodeInput("4.10.1582", "12:00", "0", "8e33", "47n22"), tCalcSettings()).ChartData.JD,
        2299160.0);
    // A "g" mark keeps the proleptic Gregorian calendar: ten days apart.
    EXPECT_DOUBLE_EQ(
        ComputeChart(CodeInput("4.10.1582g", "12:00", "0", "8e33", "47n22"), tCalcSettings()).ChartData.JD,
        2299150.0);
}

// The house number an arrow points to ("  -> 7"), 0 without an arrow.
int ArrowHouse(const std::string& line) {
    // The house number follows "-> "; a line without an arrow gives 0.
    const size_t p = line.find("-> ");
    return p == std::string::npos ? 0 : std::stoi(line.substr(p + 3));
}

// The program's own Placidus house positions are the library's: over places from the equator
// to beyond the polar circles, points on and off the ecliptic, rising, setting and circumpolar.
TEST(HousePositions, PlacidusAgreesWithTheLibrary) {
    char serr[AS_MAXCH];
    int compared = 0;
    // The latitudes reach beyond both polar circles, where points can be circumpolar.
    for (double geolat : {0.0, 23.5, -33.87, 47.37, 59.65, -64.0, 66.0, 70.0, -78.0})
        for (double armc = 3.7; armc < 360; armc += 29.3)
            for (double lon = 0.5; lon < 360; lon += 7.9)
                for (double lat : {0.0, 5.1, -8.0}) {
                    double xp[2] = {lon, lat};
                    // The library's house position runs from 1 up to 13 as a fraction, with a
                    // fixed obliquity of 23.44.
                    const double lib = swe_house_pos(armc, geolat, 23.44, 'P', xp, serr);
                    const double own = zd::HousePos(armc, geolat, 23.44, 'P', lon, lat);
                    double d = std::fabs(lib - own);
                    // Values on either side of cusp 1 differ by nearly 12, so the distance is
                    // folded: 12.9999999 against 1.0000001 gives about 2e-7.
                    if (d > 6) d = 12 - d;  // 12.999.. against 1.000..
                    ASSERT_LT(d, 1e-7)
                        << "armc " << armc << " geolat " << geolat << " lon " << lon << " lat " << lat;
                    ++compared;
                }
    // There are 9 latitudes × 13 ARMC values × 46 longitudes × 3 latitudes, which makes 16146
    // comparisons.
    EXPECT_GT(compared, 10000);
}

TEST_F(ChartCalc, ArrowsPointToAHouseOneToTwelve) {
    // Bodies beyond the main planets, such as Nessus, need their data folder set.
    SetMinorBodyDataDir(std::string(ZD_BIN_DIR) + "/ephe");
    // Koch cannot place Nessus with its latitude in the first chart (circumpolar there); the
    // scan over latitudes and days meets more such bodies for Koch and Placidus.
    std::vector<std::pair<tChartInput, int>> charts = {
        {CodeInput("5.4.1970", "14:30", "+1", "8e33", "47n22"), 1}};
    // Two systems × six latitudes × ten days (1, 4, …, 28) add 120 charts to the first one.
    for (int hs : {0, 1})
        for (const char* lat : {"47n22", "60n00", "64n30", "66n00", "50s00", "65s00"})
            for (int day = 1; day <= 28; day += 3)
                charts.push_back(
                    {CodeInput(std::to_string(day) + ".4.1970", "14:30", "+1", "8e33", lat), hs});
    int arrows = 0;
    for (const auto& [in, hs] : charts) {
        const tChartResult r = ComputeChart(in, HouseSystem(hs));
        ASSERT_EQ(r.BadField, tInputField::none);
        for (int i = 0; i < 19; ++i) {
            const std::string& line = r.Planets[i].StdLine;
            if (line.find("->") == std::string::npos) continue;
            ++arrows;
            const int h = ArrowHouse(line);
            // Any arrow must name a real house, even for a body the system could not place.
            EXPECT_TRUE(h >= 1 && h <= 12) << in.Date << " " << in.Lat << " system " << hs << ": " << line;
        }
    }
    EXPECT_GT(arrows, 20);  // bodies off the ecliptic still get their arrows
}

TEST_F(ChartCalc, PolarHousesSayTheyFellBackToPorphyry) {
    struct Case {
        const char* lat;
        int hs;
        char used;
    } cases[] = {
        {"47n22", 0, 'P'}, {"47n22", 1, 'K'}, {"70n00", 0, 'O'}, {"70n00", 1, 'O'},
        {"75s00", 0, 'O'}, {"70n00", 2, 'R'}, {"70n00", 4, 'O'}, {"70n00", 5, 'E'},
    };
    for (const Case& c : cases) {
        const tChartResult r =
            ComputeChart(CodeInput("1.1.2000", "12:30", "+1", "8e33", c.lat), HouseSystem(c.hs));
        ASSERT_EQ(r.BadField, tInputField::none);
        EXPECT_EQ(r.HouseSysUsed, c.used) << c.lat << " " << c.hs;
        // A fallback is any result letter other than the requested system's. Only the Placidus and
        // Koch cases at 70° N and Placidus at 75° S fall back, while index 4 gives 'O' without
        // one.
        const bool fellBack = c.used != HouseSysLetter(c.hs);
        EXPECT_EQ(r.HouseFallback, fellBack) << c.lat << " " << c.hs;
        // A fallback appends one note row, so there are 29 rows.
        ASSERT_EQ(r.Lines.size(), fellBack ? 29u : 28u) << c.lat << " " << c.hs;
        if (fellBack) {
            EXPECT_EQ(r.Lines.back(), " " + Text("HouseFallback"));
            // The cusps and house positions are Porphyry's.
            const tChartResult o =
                ComputeChart(CodeInput("1.1.2000", "12:30", "+1", "8e33", c.lat), HouseSystem(4));
            // All 31 lines and the cusps must equal those of a chart computed directly with system
            // index 4.
            for (int i = 0; i < 31; ++i) EXPECT_EQ(r.Planets[i].StdLine, o.Planets[i].StdLine) << i;
            for (int k = 1; k <= 12; ++k) EXPECT_DOUBLE_EQ(r.hcusps[k], o.hcusps[k]);
        }
    }
    // Without a birth time the houses are not shown, so there is nothing to note.
    const tChartResult u = ComputeChart(CodeInput("1.1.2000", "", "+1", "8e33", "70n00"), HouseSystem(0));
    // With no birth time there is no note row, even at 70° N.
    EXPECT_EQ(u.Lines.size(), 28u);
}

TEST_F(ChartCalc, NoMoonPhaseWhenTheSunOrMoonFailed) {
    // Far outside the ephemeris' range the Sun and the Moon cannot be computed.
    const tChartResult r =
        ComputeChart(CodeInput("1.1.5000", "12:00", "0", "8e33", "47n22"), tCalcSettings());
    ASSERT_EQ(r.BadField, tInputField::none);
    ASSERT_FALSE(r.Planets[0].Valid);
    ASSERT_FALSE(r.Planets[1].Valid);
    EXPECT_EQ(r.Planets[1].MoonPhase, -1);
    ASSERT_EQ(r.Lines.size(), 28u);
    // Row 27 stays blank when the phase is −1.
    EXPECT_EQ(r.Lines[27], "");
    // Within the range the phase line is there.
    const tChartResult ok = ComputeChart(Zurich(), tCalcSettings());
    ASSERT_GE(ok.Planets[1].MoonPhase, 0);
    // The phase row uses phase / 3, so the 24 indices map onto eight texts: phase 13 gives Moon4.
    EXPECT_EQ(ok.Lines[27], " " + Text("Moon" + std::to_string(ok.Planets[1].MoonPhase / 3)));
}

TEST_F(ChartCalc, MoonPhaseIndexOctants) {
    struct Case {
        double d;
        int phase;
    } cases[] = {{0, 0},    {2.99, 0}, {3, 1},      {41.9, 1}, {42, 2},     {44.9, 2}, {45, 3},     {180, 12},
                 {183, 13}, {315, 21}, {317.5, 21}, {318, 22}, {356.9, 22}, {357, 23}, {359.99, 23}};
    for (const Case& c : cases) {
        EXPECT_EQ(MoonPhaseOf(100.0, 100.0 + c.d), c.phase) << c.d;
        // The phase depends only on the Moon's distance ahead of the Sun, even across 0 Aries.
        EXPECT_EQ(MoonPhaseOf(300.0, std::fmod(300.0 + c.d, 360.0)), c.phase) << c.d << " across 0 Aries";
    }
}

TEST_F(ChartCalc, EclipseMarksOfTheMoon) {
    // Total solar eclipse of 21 August 2017, greatest near 36°58' N, 87°40' W at 18:26 UT.
    const tChartResult solar =
        ComputeChart(CodeInput("21.8.2017", "18:26", "0", "8e33", "47n22"), tCalcSettings());
    // Index 24 lies past the 24 phases and marks a solar eclipse; it reads Moon8 and short entry
    // 25.
    EXPECT_EQ(solar.Planets[1].MoonPhase, 24);
    EXPECT_EQ(solar.Lines[27], " " + Text("Moon8"));
    ASSERT_TRUE(solar.Eclipse.Found);
    // West longitudes are negative here too.
    EXPECT_NEAR(solar.Eclipse.Lon, -87.67, 0.5);
    EXPECT_NEAR(solar.Eclipse.Lat, 36.97, 0.5);
    EXPECT_EQ(solar.Planets[1].StdLine.substr(10, 3), CommaTextToList(Text("PlanetPhaseShort"))[25]);

    // Partial lunar eclipse of 16 August 2008, seen from Zurich.
    const tChartResult lunar =
        ComputeChart(CodeInput("16.8.2008", "21:10", "0", "8e33", "47n22"), tCalcSettings());
    // Index 28 marks this lunar eclipse and reads Moon9 (28 / 3). The Eclipse record holds only
    // solar eclipse data, so it stays unfound.
    EXPECT_EQ(lunar.Planets[1].MoonPhase, 28);
    EXPECT_EQ(lunar.Lines[27], " " + Text("Moon9"));
    EXPECT_FALSE(lunar.Eclipse.Found);

    // Full moon of 28 March 2021, far from any eclipse: the phase index stays.
    const tChartResult full =
        ComputeChart(CodeInput("28.3.2021", "18:48", "0", "8e33", "47n22"), tCalcSettings());
    const int ph = full.Planets[1].MoonPhase;
    EXPECT_TRUE(ph >= 11 && ph <= 13) << ph;
    EXPECT_EQ(full.Lines[27], " " + Text("Moon" + std::to_string(ph / 3)));

    // Moon 16 degrees from the Sun at the eclipse moment: no eclipse test, the phase index.
    const double jd = solar.ChartData.JD;
    // At the eclipse moment a Moon 16° from the Sun gives only the phase index, while one 14° away
    // gives 24.
    EXPECT_EQ(MoonEclipseMark(jd, 150.0, 166.0, ChartFlags(false), 0, 0), MoonPhaseOf(150.0, 166.0));
    EXPECT_EQ(MoonEclipseMark(jd, 150.0, 164.0, ChartFlags(false), 0, 0), 24);
    // Kinds of solar eclipse: annular 14 Oct 2023, partial 25 Oct 2022.
    EXPECT_EQ(SolarEclipseAt(JulDay(2023, 10, 14, 18.0, 1), ChartFlags(false)), 25);
    EXPECT_EQ(SolarEclipseAt(JulDay(2022, 10, 25, 11.0, 1), ChartFlags(false)), 26);
    EXPECT_EQ(SolarEclipseAt(JulDay(2021, 3, 28, 18.8, 1), ChartFlags(false)), -1);
}

TEST_F(ChartCalc, OutOfBoundsToleranceFactor) {
    const double eps = 23.4392911;
    EXPECT_FALSE(IsOutOfBounds(eps, eps));
    // The tolerance factor lies between 1.00006 and 1.00008 of the obliquity, on either side of
    // the equator.
    EXPECT_FALSE(IsOutOfBounds(eps * 1.00006, eps));
    EXPECT_FALSE(IsOutOfBounds(-eps * 1.00006, eps));
    EXPECT_TRUE(IsOutOfBounds(eps * 1.00008, eps));
    EXPECT_TRUE(IsOutOfBounds(-eps * 1.00008, eps));
    // Mercury on 1 January 2000 stood at 24°25' S: out of bounds and quoted in its line.
    const tChartResult r = ComputeChart(Zurich(), tCalcSettings());
    EXPECT_TRUE(r.Planets[2].OutOfBounds);
    // An out-of-bounds body's line carries the quoted 'cp' mark.
    EXPECT_NE(r.Planets[2].StdLine.find("'cp'"), std::string::npos);
    EXPECT_FALSE(r.Planets[0].OutOfBounds);
}

// The natal chart is computed in SetUp. Derived(mode) computes the event chart against it, passing
// a pointer to natal.Planets, which lives as long as the fixture.
class DerivedChart : public ChartCalc {
protected:
    tChartInput natalIn = CodeInput("1.1.1980", "12:00", "+1", "8e33", "47n22");
    tChartInput eventIn = CodeInput("15.6.2020", "9:30", "+2", "13e24", "52n31");
    tCalcSettings st;
    tChartResult natal;
    void SetUp() override {
        ChartCalc::SetUp();
        natal = ComputeChart(natalIn, st);
    }
    tChartResult Derived(int mode) {
        tDerivedInput d;
        d.CalcWhat = mode;
        d.Natal = natalIn;
        d.NatalList = &natal.Planets;
        return ComputeChart(eventIn, st, d);
    }
};

TEST_F(DerivedChart, TransitsWithProgressedPersonalPoints) {
    const tChartResult r = Derived(cwTrPr);
    const tChartResult event = ComputeChart(eventIn, st);
    ASSERT_TRUE(r.Derived.Computed);
    EXPECT_TRUE(r.Derived.TrPr);
    // Age is in years of 365.2422454 days, and the progressed moment is one day after birth per
    // year of age.
    const double age = (event.ChartData.JD - natal.ChartData.JD) / 365.2422454;
    EXPECT_NEAR(r.Derived.Age, age, 1e-12);
    EXPECT_NEAR(r.Derived.ComputationJD, natal.ChartData.JD + age, 1e-9);
    EXPECT_TRUE(r.Planets[1].Progressed);   // Moon progressed
    EXPECT_FALSE(r.Planets[6].Progressed);  // Jupiter at the event date
    EXPECT_NEAR(r.Planets[1].PlanetPos, BodyAt(r.Derived.ComputationJD, 1), 1e-9);
    EXPECT_NEAR(r.Planets[6].PlanetPos, event.Planets[6].PlanetPos, 1e-9);
    EXPECT_EQ(r.Lat, natal.Lat);
    EXPECT_EQ(r.Lon, natal.Lon);
    for (int i = 0; i < 19; ++i) EXPECT_EQ(LineHouse(r.Planets[i].StdLine), -1);
}

TEST_F(DerivedChart, ProgressedHousesInterpolateBetweenBirthdays) {
    const tChartResult r = Derived(cwProgressed);
    ASSERT_TRUE(r.Derived.Progressed);
    // Age is split into whole years n and a fraction f. Each cusp is interpolated between days n
    // and n + 1 along the shorter arc: cusps at 359 and 1 with f = 0.5 give 0.
    const double n = std::trunc(r.Derived.Age), f = r.Derived.Age - n;
    double c1[13], a1[10], c2[13], a2[10];
    const char hs = HouseSysLetter(st.HouseSys);
    Houses(natal.ChartData.JD + n, ChartFlags(false), natal.Lat, natal.Lon, hs, c1, a1);
    Houses(natal.ChartData.JD + n + 1, ChartFlags(false), natal.Lat, natal.Lon, hs, c2, a2);
    for (int c = 1; c <= 12; ++c)
        EXPECT_NEAR(AngleDiff(r.hcusps[c], c1[c] + f * AngleDiff(c2[c], c1[c])), 0, 1e-9) << c;
    EXPECT_NEAR(AngleDiff(r.Planets[kIdxMC].MCPos, a1[1] + f * AngleDiff(a2[1], a1[1])), 0, 1e-9);
    EXPECT_TRUE(r.Planets[6].Progressed);
    EXPECT_TRUE(r.Planets[kIdxAC].Progressed);
    // At an age of exactly k years the houses are those of the k-th progressed day.
    double hc[13], am[10];
    // At exactly 40 years f is 0, so the houses are day 40's alone.
    ProgressedHouses(natal.ChartData.JD, 40.0, ChartFlags(false), natal.Lat, natal.Lon, hs, hc, am);
    Houses(natal.ChartData.JD + 40, ChartFlags(false), natal.Lat, natal.Lon, hs, c1, a1);
    for (int c = 1; c <= 12; ++c) EXPECT_NEAR(hc[c], c1[c], 1e-9);
    EXPECT_NEAR(am[1], a1[1], 1e-9);
    // ProgressedAngle before the base moment splits towards the past.
    const double t = natal.ChartData.JD - 0.5 * 365.2422454;
    Houses(natal.ChartData.JD - 1, ChartFlags(false), natal.Lat, natal.Lon, hs, c1, a1);
    Houses(natal.ChartData.JD, ChartFlags(false), natal.Lat, natal.Lon, hs, c2, a2);
    EXPECT_NEAR(AngleDiff(ProgressedAngle(1, t, natal.ChartData.JD, natal.Lat, natal.Lon, st),
                          a1[1] + 0.5 * AngleDiff(a2[1], a1[1])),
                0, 1e-9);
    // ... also years before it, between the progressed days of the two birthdays around t.
    const double t3 = natal.ChartData.JD - 2.25 * 365.2422454;
    Houses(natal.ChartData.JD - 3, ChartFlags(false), natal.Lat, natal.Lon, hs, c1, a1);
    Houses(natal.ChartData.JD - 2, ChartFlags(false), natal.Lat, natal.Lon, hs, c2, a2);
    EXPECT_NEAR(AngleDiff(ProgressedAngle(0, t3, natal.ChartData.JD, natal.Lat, natal.Lon, st),
                          c1[1] + 0.75 * AngleDiff(c2[1], c1[1])),
                0, 1e-9);
}

TEST_F(DerivedChart, DirectedChartAddsTheSolarArcToEveryEntry) {
    const tChartResult r = Derived(cwDirected);
    ASSERT_TRUE(r.Derived.Directed);
    // The arc is the progressed Sun minus the natal Sun, folded into 0 to 360.
    double arc = BodyAt(r.Derived.ComputationJD, 0) - natal.Planets[0].PlanetPos;
    if (arc < 0) arc += 360;
    EXPECT_NEAR(r.Derived.Arc, arc, 1e-12);
    EXPECT_GT(arc, 35);  // about one degree per year of life
    EXPECT_LT(arc, 45);
    // Every one of the 31 entries, cusps included, moves by the arc, stays within 0 to 360, and
    // has no relative speed.
    for (int i = 0; i < 31; ++i) {
        const tPlanet& p = r.Planets[i];
        EXPECT_NEAR(AngleDiff(p.PlanetPos, natal.Planets[i].PlanetPos + arc), 0, 1e-9) << i;
        EXPECT_GE(p.PlanetPos, 0);
        EXPECT_LT(p.PlanetPos, 360);
        EXPECT_TRUE(p.Directed);
        EXPECT_FALSE(p.Progressed);
        EXPECT_EQ(p.RelSpeed, -1);
    }
    EXPECT_NEAR(AngleDiff(r.Planets[kIdxMC].MCPos, natal.Planets[kIdxMC].MCPos + arc), 0, 1e-9);
    // A directed entry's extended line holds only its position and a space.
    EXPECT_EQ(r.Planets[3].ExtdLine, FormatZodiac(r.Planets[3].PlanetPos, false, true, true) + " ");
}

TEST_F(DerivedChart, MissingNatalListFallsBackToRadix) {
    tDerivedInput d;
    d.CalcWhat = cwProgressed;
    d.Natal = natalIn;
    // Without NatalList the derived computation is refused with Err13, and a plain chart of the
    // event is returned instead.
    const tChartResult r = ComputeChart(eventIn, st, d);
    EXPECT_TRUE(r.Derived.Err13);
    EXPECT_FALSE(r.Derived.Computed);
    EXPECT_NE(LineHouse(r.Planets[0].StdLine), -1);  // a radix chart with houses
}

TEST(DerivedPersonTextTest, KindLabelAndDate) {
    // The kind's label is put before the date. For a radix chart, a previous "Tr/Pr" or "Dir"
    // label is replaced by "Tr" with the new date, and any other name is kept unchanged.
    EXPECT_EQ(DerivedPersonText(cwProgressed, "Event", "15.06.2020"), "Pr 15.06.2020");
    EXPECT_EQ(DerivedPersonText(cwTrPr, "Event", "15.06.2020"), "Tr/Pr 15.06.2020");
    EXPECT_EQ(DerivedPersonText(cwDirected, "Event", "15.06.2020"), "Dir 15.06.2020");
    EXPECT_EQ(DerivedPersonText(cwRadix, "Tr/Pr 01.01.2019", "15.06.2020"), "Tr 15.06.2020");
    EXPECT_EQ(DerivedPersonText(cwRadix, "Dir 01.01.2019", "15.06.2020"), "Tr 15.06.2020");
    EXPECT_EQ(DerivedPersonText(cwRadix, "Prince", "15.06.2020"), "Prince");
}

}  // namespace
