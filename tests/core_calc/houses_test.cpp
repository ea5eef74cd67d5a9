// House systems, ayanamsas, return charts and lots, checked against the bare ephemeris library.
#include <gtest/gtest.h>
#include <swephexp.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "core/lots.h"
#include "tests/core_calc/calc_test_util.h"
#include "tests/support/cli_run.h"

namespace {

using zd::test::AngleDiff;
using zd::test::CodeInput;

// A chart input at a random moment of 1900..2099 (UT) and place with |latitude| <= 66.
struct tRandomChart {
    // In holds the coded text fields that are handed to the chart computation. Lon and Lat hold
    // the same place as signed decimal degrees, with east and north positive, for the direct calls
    // into the ephemeris library.
    zd::tChartInput In;
    double Lon = 0, Lat = 0;
};

// Draws every field from rng in a fixed order, so a given seed always yields the same series of
// charts. The day is capped at 28, so every month and year give a valid date. Zone "0" makes the
// clock time UT.
tRandomChart RandomChart(std::mt19937& rng) {
    std::uniform_int_distribution<int> year(1900, 2099), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59),
        lonDeg(0, 179), latDeg(0, 65), sixty(0, 59), side(0, 1);
    tRandomChart c;
    // Degrees and minutes are drawn separately because the coded form writes them apart. Latitude
    // degrees of at most 65 plus at most 59 minutes keep |latitude| below 66.
    const int ld = lonDeg(rng), lm = sixty(rng), bd = latDeg(rng), bm = sixty(rng);
    const bool west = side(rng), south = side(rng);
    char lon[32], lat[32], time[16], date[32];
    // The coded form puts the hemisphere letter between degrees and minutes. For example, 8
    // degrees 5 minutes west is written "8w05".
    std::snprintf(lon, sizeof lon, "%d%c%02d", ld, west ? 'w' : 'e', lm);
    std::snprintf(lat, sizeof lat, "%d%c%02d", bd, south ? 's' : 'n', bm);
    std::snprintf(time, sizeof time, "%d:%02d:%02d", hour(rng), minute(rng), sixty(rng));
    std::snprintf(date, sizeof date, "%d.%d.%d", day(rng), month(rng), year(rng));
    c.In = CodeInput(date, time, "0", lon, lat);
    // The same place in decimal degrees: "8w05" becomes -(8 + 5/60) = -8.0833.
    c.Lon = (west ? -1 : 1) * (ld + lm / 60.0);
    c.Lat = (south ? -1 : 1) * (bd + bm / 60.0);
    return c;
}

// Only the house system index, the sidereal flag and the ayanamsa mode are set. Every other
// setting keeps its tCalcSettings default.
zd::tCalcSettings Settings(int houseSys = 0, bool sidereal = false, int ayanamsa = 0) {
    zd::tCalcSettings s;
    s.HouseSys = houseSys;
    s.Sidereal = sidereal;
    s.Ayanamsa = ayanamsa;
    return s;
}

// One second of arc in degrees. The tolerances below are multiples of it.
constexpr double kArcsec = 1.0 / 3600.0;

}  // namespace

// Every system of the menu beyond the first six: cusps, angles and the bodies' houses are the
// library's own, for charts all over the inhabited latitudes.
TEST(HouseSystems, CuspsAnglesAndHousePositionsAreTheLibrarys) {
    zd::test::LoadEnglish();
    // A fixed seed makes any failing chart reproducible from run to run.
    std::mt19937 rng(30);
    for (int n = 0; n < 200; ++n) {
        const tRandomChart c = RandomChart(rng);
        // Menu indices from 6 up to kHouseSysCount - 1 are covered. Each index is turned into the
        // library's one-letter system code for the reference calls.
        for (int h = 6; h < zd::kHouseSysCount; ++h) {
            const char letter = zd::HouseSysLetter(h);
            const zd::tChartResult r = zd::ComputeChart(c.In, Settings(h));
            ASSERT_EQ(r.BadField, zd::tInputField::none);
            // The system actually used must match the request. A substituted system therefore
            // fails here, under its own message, instead of showing up as cusp mismatches.
            ASSERT_EQ(r.HouseSysUsed, letter) << "no fall-back for " << letter;
            double cusps[13], ascmc[10];
            // The reference values come from the library at the chart's own JD and the drawn
            // place. cusps[1..12] are the cusps, ascmc[0] is the ascendant and ascmc[1] the MC.
            swe_houses_ex(r.ChartData.JD, SEFLG_SPEED, c.Lat, c.Lon, letter, cusps, ascmc);
            for (int i = 1; i <= 12; ++i)
                ASSERT_NEAR(AngleDiff(r.hcusps[i], cusps[i]), 0, 1e-9) << letter << " cusp " << i;
            // AngleDiff lets values on either side of 0/360 compare as close.
            ASSERT_NEAR(AngleDiff(zd::AscendantOf(r.Planets[zd::kIdxAC]), ascmc[0]), 0, 1e-9) << letter;
            ASSERT_NEAR(AngleDiff(r.Planets[zd::kIdxMC].MCPos, ascmc[1]), 0, 1e-9) << letter;
            // The AC entry's PlanetPos is cusp 1 of the chosen system. The ascendant itself is
            // read separately through AscendantOf.
            ASSERT_NEAR(AngleDiff(r.Planets[zd::kIdxAC].PlanetPos, cusps[1]), 0, 1e-9) << letter;
            for (int b = 0; b < zd::kBodyCount; ++b) {
                const zd::tPlanet& p = r.Planets[b];
                // Invalid bodies have no longitude, so they cannot be placed in a house.
                if (!p.Valid) continue;
                char serr[256];
                // The house position is asked for the body's longitude with latitude 0, that is,
                // for its point on the ecliptic.
                double xp[2] = {p.PlanetPos, 0};
                const double hp = swe_house_pos(r.ARMC, c.Lat, r.ChartData.Obliquity, letter, xp, serr);
                // The house is compared only through the text. The body's StdLine must contain the
                // house text formatted from the library's fractional house position, for example
                // 4.73 lying in house 4.
                ASSERT_NE(p.StdLine.find(zd::HouseText(hp, true)), std::string::npos)
                    << letter << " body " << b << ": " << p.StdLine << " vs " << hp;
            }
        }
    }
}

// Sidereal whole-sign houses begin at the sidereal signs: the bodies' houses count the signs
// from the ascendant's, and the sect follows the Sun's side of the horizon, not its house.
TEST(HouseSystems, SiderealWholeSignHousesAndSect) {
    zd::test::LoadEnglish();
    std::mt19937 rng(31);
    // The menu index of whole-sign houses. The charts below are sidereal with ayanamsa mode 1.
    const int w = zd::HouseSysIndex('W');
    int nights = 0, days = 0;
    for (int n = 0; n < 40; ++n) {
        const tRandomChart c = RandomChart(rng);
        const zd::tChartResult r = zd::ComputeChart(c.In, Settings(w, true, 1));
        const double ac = zd::AscendantOf(r.Planets[zd::kIdxAC]);
        // In whole-sign houses cusp 1 is the start of a sign, so it is a multiple of 30 degrees.
        EXPECT_NEAR(std::fmod(r.hcusps[1], 30.0), 0, 1e-9);
        EXPECT_EQ(zd::SignOf(r.hcusps[1]), zd::SignOf(ac));
        for (int b = 0; b < 10; ++b) {
            const double lon = r.Planets[b].PlanetPos;
            // The house counts signs forward from the ascendant's sign. For example, an ascendant
            // in sign 10 and a body in sign 2 give (2 - 10 + 12) % 12 + 1 = 5.
            const int house = (zd::SignOf(lon) - zd::SignOf(ac) + 12) % 12 + 1;
            // The house text takes a fractional house: the house number plus the fraction already
            // run through the sign. A body 15 degrees into its sign is house + 0.5.
            EXPECT_NE(r.Planets[b].StdLine.find(zd::HouseText(house + std::fmod(lon, 30.0) / 30.0, true)),
                      std::string::npos)
                << r.Planets[b].StdLine << " expected house " << house;
        }
        // Planets[0] is taken as the Sun. It is below the horizon when it lies less than 180
        // degrees after the ascendant. Adding 720 keeps the fmod argument positive. For example,
        // ac 100 and Sun 250 give 150, which means night.
        const bool below = std::fmod(r.Planets[0].PlanetPos - ac + 720.0, 360.0) < 180.0;
        EXPECT_EQ(r.Night, below);
        (below ? nights : days)++;
    }
    // Both sects must turn up among the 40 charts, so the comparison is exercised both ways.
    EXPECT_GT(nights, 0);
    EXPECT_GT(days, 0);
}

// The chosen ayanamsa is the library's with that mode; the default (0) is Fagan/Bradley, as
// the sidereal charts were before there was a choice.
TEST(Ayanamsas, SiderealPositionsAreTheLibrarysWithThatMode) {
    zd::test::LoadEnglish();
    std::mt19937 rng(32);
    // Five charts are computed for each mode, the default 0 included.
    for (int mode : {0, 1, 3, 5, 27}) {
        for (int n = 0; n < 5; ++n) {
            const tRandomChart c = RandomChart(rng);
            const zd::tChartResult r = zd::ComputeChart(c.In, Settings(0, true, mode));
            EXPECT_TRUE(r.Sidereal);
            EXPECT_EQ(r.Ayanamsa, mode);
            // Sets the library's global sidereal mode before the reference calls, so that they use
            // the same mode as the chart.
            swe_set_sid_mode(mode, 0, 0);
            double daya = 0;
            char serr[256];
            swe_get_ayanamsa_ex_ut(r.ChartData.JD, SEFLG_SIDEREAL, &daya, serr);
            EXPECT_NEAR(r.AyanamsaValue, daya, 1e-9) << mode;
            for (const zd::tPlanet& p : r.Planets) {
                // Entries numbered above Pluto are skipped. Only the bodies up to Pluto are
                // compared, to 0.001 arc second.
                if (p.PlanetNo > zd::body::Pluto) continue;
                double xx[6];
                swe_calc_ut(r.ChartData.JD, p.PlanetNo, SEFLG_SPEED | SEFLG_SIDEREAL, xx, serr);
                EXPECT_NEAR(AngleDiff(p.PlanetPos, xx[0]), 0, 0.001 * kArcsec)
                    << "mode " << mode << " body " << p.PlanetNo;
            }
        }
    }
    EXPECT_EQ(zd::AyanamsaName(1), "Lahiri");
}

// Returns of random natal charts: the light stands at its natal longitude to 0.05", the
// return is on or after the date asked for, and the one before it lies before that date.
TEST(Returns, ExactAndTheFirstOnOrAfterTheDate) {
    zd::test::LoadEnglish();
    std::mt19937 rng(33);
    std::uniform_int_distribution<int> days(0, 20000);
    for (int n = 0; n < 100; ++n) {
        const tRandomChart natalIn = RandomChart(rng);
        // Every fourth natal chart is sidereal with mode 1. The others are tropical.
        const bool sidereal = n % 4 == 3;
        const zd::tCalcSettings st = Settings(0, sidereal, sidereal ? 1 : 0);
        const zd::tChartResult natal = zd::ComputeChart(natalIn.In, st);
        ASSERT_EQ(natal.BadField, zd::tInputField::none);
        // The date asked for: some day in the 55 years after birth, in a zone of its own.
        int y, m, d;
        double hour;
        // Adds 0 to 20000 days to the birth JD and converts the result to a calendar date with
        // flag 1. The hour is dropped, because only the date is passed on.
        zd::RevJul(natal.ChartData.JD + days(rng), 1, &y, &m, &d, &hour);
        const std::string date = std::to_string(d) + "." + std::to_string(m) + "." + std::to_string(y);
        for (int kind : {zd::cwSolarReturn, zd::cwLunarReturn}) {
            zd::tDerivedInput din;
            din.CalcWhat = kind;
            din.Natal = natalIn.In;
            // NatalList points at natal.Planets. natal lives through the whole loop body, so the
            // pointer stays valid during ComputeChart.
            din.NatalList = &natal.Planets;
            // Empty time field and zone +2, at a place of its own, unrelated to the natal place.
            const zd::tChartResult r = zd::ComputeChart(CodeInput(date, "", "+2", "13e24", "52n31"), st, din);
            ASSERT_EQ(r.BadField, zd::tInputField::none);
            ASSERT_TRUE(r.Derived.Computed);
            const bool lunar = kind == zd::cwLunarReturn;
            // In this test, index 0 is the Sun and index 1 is the Moon.
            const int idx = lunar ? 1 : 0;
            EXPECT_NEAR(AngleDiff(r.Planets[idx].PlanetPos, natal.Planets[idx].PlanetPos), 0, 0.05 * kArcsec)
                << date << (lunar ? " lunar" : " solar");
            // The date from 0:00 in the zone +2.
            const double start = zd::JulDay(y, m, d, 0, 1) - 2.0 / 24.0;
            EXPECT_GE(r.ChartData.JD, start);
            const double cycle = lunar ? 27.32 : 365.2422;
            // The return must come within one cycle plus 2%. For a solar return that is 365.2422 *
            // 1.02, about 372.5 days after start.
            EXPECT_LT(r.ChartData.JD, start + cycle * 1.02);
            // Searches again from 1.05 cycles before the return that was found. The first hit must
            // be the previous return and lie before start, which shows that no earlier return on
            // or after the date was skipped.
            const zd::tResult<double> before = zd::FindReturn(
                lunar ? zd::tReturnKind::lunar : zd::tReturnKind::solar, natal.Planets[idx].PlanetPos,
                r.ChartData.JD - cycle * 1.05, zd::CalcFlags(st));
            ASSERT_TRUE(before);
            EXPECT_LT(before.Value(), start);
            EXPECT_GT(before.Value(), r.ChartData.JD - cycle * 1.05);
            // The clock time shown is the return's, to the second.
            EXPECT_FALSE(r.Moment.TimeUnknown);
            // Turns the displayed local date and time back into a JD and takes away the two zone
            // hours.
            const double shown =
                zd::JulDay(r.Moment.iyear, r.Moment.imonth, r.Moment.iday,
                           r.Moment.ihour + r.Moment.imin / 60.0 + r.Moment.isec / 3600.0, 1) -
                2.0 / 24.0;
            // The 0.6 s tolerance allows for rounding to the displayed second.
            EXPECT_NEAR(shown, r.ChartData.JD, 0.6 / 86400.0);
        }
    }
}

namespace {

// The numbers after every occurrence of "key": in a JSON text, in order.
std::vector<double> JsonNumbers(const std::string& json, const std::string& key) {
    // Finds each "key": and reads a number with strtod straight after the colon. The JSON is not
    // parsed, so a non-numeric value yields 0.
    std::vector<double> out;
    const std::string k = "\"" + key + "\":";
    // Searching again from p + 1 moves on past each match. Matches are collected in document
    // order.
    for (size_t p = json.find(k); p != std::string::npos; p = json.find(k, p + 1))
        out.push_back(std::strtod(json.c_str() + p + k.size(), nullptr));
    return out;
}

class HousesCli : public ::testing::Test {
protected:
    // The fixture skips every test when the command-line binary has not been built.
    void SetUp() override {
        if (!std::filesystem::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli"))
            GTEST_SKIP() << "zodiarch-cli is not built";
    }
};

// fmod keeps the sign of x, so the result is moved into [0, 360) by adding 360 and taking fmod
// again. For example, -30 becomes 330.
double Norm(double x) { return std::fmod(std::fmod(x, 360.0) + 360.0, 360.0); }

}  // namespace

// The lots of the JSON, recomputed from its bodies and ascendant by the day and night formulas
// (whole-sign houses: the ascendant is not cusp 1).
TEST_F(HousesCli, LotsRecomputedFromTheJsonByDayAndByNight) {
    // Noon and 23:30 on this date and at this place give a day chart and a night chart.
    for (const char* time : {"12:00", "23:30"}) {
        const zd::tCliRun r = zd::RunZodiarchCli(std::string("chart --date 14.3.1990 --time ") + time +
                                                 " --zone +1 --lon 8e33 --lat 47n22 --hsys W --json");
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<double> pos = JsonNumbers(r.out, "PlanetPos"), lots = JsonNumbers(r.out, "lon"),
                                  no = JsonNumbers(r.out, "PlanetNo");
        ASSERT_EQ(no.size(), pos.size());
        // Looks up PlanetPos by PlanetNo. This relies on both keys appearing once per body, in the
        // same order. A missing body records a failure and returns 0.
        auto at = [&](int body) {
            for (size_t i = 0; i < no.size(); ++i)
                if (no[i] == body) return pos[i];
            ADD_FAILURE() << "no body " << body;
            return 0.0;
        };
        const std::vector<double> ac = JsonNumbers(r.out, "ac");
        ASSERT_EQ(ac.size(), 1u);
        ASSERT_EQ(lots.size(), 8u);  // the chart's "lon" first, then the seven lots
        // With whole-sign houses cusp 1 is the start of a sign, so the ascendant must differ from
        // the AC entry's position.
        EXPECT_GT(std::fabs(AngleDiff(ac[0], pos[zd::kIdxAC])), 1e-6);
        using namespace zd::body;
        const double sun = at(Sun), moon = at(Moon), mer = at(Mercury), ven = at(Venus), mar = at(Mars),
                     jup = at(Jupiter), sat = at(Saturn);
        // The same rule for night as in the sidereal test: the Sun lies within 180 degrees after
        // the ascendant.
        const bool night = Norm(sun - ac[0]) < 180.0;
        EXPECT_EQ(night, std::string(time) == "23:30");
        const double A = ac[0];
        // By day Fortune is AC + Moon - Sun and Spirit the reverse; by night the two are swapped.
        // For example, A=100, Sun=250, Moon=40 at night give 100 + 250 - 40 = 310.
        const double fortune = night ? A + sun - moon : A + moon - sun;
        const double spirit = night ? A + moon - sun : A + sun - moon;
        const double want[7] = {fortune,
                                spirit,
                                night ? A + spirit - ven : A + ven - spirit,
                                night ? A + mer - fortune : A + fortune - mer,
                                night ? A + mar - fortune : A + fortune - mar,
                                night ? A + spirit - jup : A + jup - spirit,
                                night ? A + sat - fortune : A + fortune - sat};
        // lots[i + 1] skips the chart's own "lon", which comes first.
        for (int i = 0; i < 7; ++i) EXPECT_NEAR(AngleDiff(lots[i + 1], Norm(want[i])), 0, 1e-9) << i;
        EXPECT_NE(r.out.find(night ? "\"formula\":\"AC + Sun - Moon\"" : "\"formula\":\"AC + Moon - Sun\""),
                  std::string::npos);
    }
    // No lots without a birth time.
    const zd::tCliRun unknown =
        zd::RunZodiarchCli("chart --date 14.3.1990 --zone +1 --lon 8e33 --lat 47n22 --json");
    // Without --time the lots array is empty.
    EXPECT_NE(unknown.out.find("\"lots\":[]"), std::string::npos);
}

TEST_F(HousesCli, HouseSystemAyanamsaAndReturnOptions) {
    const std::string chart = "chart --date 14.3.1990 --time 12:00 --zone +1 --lon 8e33 --lat 47n22 ";
    const zd::tCliRun w = zd::RunZodiarchCli(chart + "--hsys T --sidereal --ayanamsa lahiri --json");
    ASSERT_EQ(w.status, 0) << w.err;
    EXPECT_NE(w.out.find("\"houseSystemUsed\":\"T\""), std::string::npos);
    // Only the leading "23." of the ayanamsa value is checked, that is, its whole degrees.
    EXPECT_NE(
        w.out.find("\"zodiac\":{\"sidereal\":true,\"ayanamsa\":{\"id\":1,\"name\":\"Lahiri\",\"value\":23."),
        std::string::npos);
    const zd::tCliRun byNumber = zd::RunZodiarchCli(chart + "--hsys T --sidereal --ayanamsa 1 --json");
    // The ayanamsa given by name and given by number must produce byte-identical output.
    EXPECT_EQ(byNumber.out, w.out);
    EXPECT_NE(
        zd::RunZodiarchCli(chart + "--json").out.find("\"zodiac\":{\"sidereal\":false,\"ayanamsa\":null}"),
        std::string::npos);

    struct tBad {
        std::string args, says;
    };
    // Each bad option must end with status 2 and a one-line message containing the expected text.
    for (const tBad& b :
         {tBad{"--hsys G", "bad --hsys: 'G' (expected one of P K R C O E W"},
          tBad{"--sidereal --ayanamsa nonesuch", "1 Lahiri"},
          tBad{"--sidereal --ayanamsa 47", "46 Lahiri ICRC"}, tBad{"--ayanamsa 1", "needs --sidereal"},
          tBad{"--return yearly --natal-aaf x.aaf", "bad --return"},
          tBad{"--return solar", "missing --natal-aaf"}}) {
        const zd::tCliRun r = zd::RunZodiarchCli(chart + b.args);
        EXPECT_EQ(r.status, 2) << b.args;
        EXPECT_NE(r.err.find(b.says), std::string::npos) << b.args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }

    // The process id in the file name keeps concurrent test runs from sharing the file.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("zd_houses_natal_" + std::to_string(getpid()) + ".aaf"))
            .string();
    // substr(6) drops "chart ", so the same field options are passed to save.
    ASSERT_EQ(zd::RunZodiarchCli("save " + chart.substr(6) + "--name \"Test, Anna\" --aaf " + file).status,
              0);
    const zd::tCliRun ret = zd::RunZodiarchCli("chart --return lunar --natal-aaf " + file +
                                               " --date 1.6.2027 --zone +2 --lon 13e24 --lat 52n31 --json");
    ASSERT_EQ(ret.status, 0) << ret.err;
    const std::vector<double> natal = JsonNumbers(ret.out, "natalLongitude"),
                              pos = JsonNumbers(ret.out, "PlanetPos"), jd = JsonNumbers(ret.out, "jd");
    ASSERT_EQ(natal.size(), 1u);
    // pos[1] is taken as the Moon. It must stand at the saved natal longitude to within 0.05".
    EXPECT_NEAR(AngleDiff(pos[1], natal[0]), 0, 0.05 * kArcsec);
    EXPECT_NE(ret.out.find("\"return\":{\"kind\":\"lunar\""), std::string::npos);
    // The last "jd" of the output is taken as the return's.
    EXPECT_GE(jd.back(), zd::JulDay(2027, 6, 1, 0, 1) - 2.0 / 24);
    // The file is removed only when every assertion before this point has passed.
    std::filesystem::remove(file);
}
