// Own ephemeris of Nessus, Asbolus, Quaoar and Sedna.
#include <gtest/gtest.h>
#include <swephexp.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "core/minorbodies.h"
#include "core/minorbodies_apparent.h"

namespace fs = std::filesystem;

namespace {

// Folder holding the own data file minorbodies.bin; ZD_BIN_DIR is a string-literal macro joined to
// the suffix at compile time.
const std::string kDataDir = ZD_BIN_DIR "/ephe";
// Folder of the library's asteroid files, which only AgreesWithAsteroidFiles uses; that test is
// skipped when the Nessus file is missing there.
const std::string kReferenceDir = ZD_SHARED_REFERENCE "/ephe";

// ipl is the library's body number; the distance bounds are checked in
// CoversEighteenHundredToTwentyFourHundred.
struct BodyInfo {
    int ipl;
    const char* name;
    double minDist, maxDist;  // geocentric distance bounds over 1800-2400, AU
};
// The four bodies the own ephemeris covers, each with the distance range it must stay within.
const BodyInfo kBodies[] = {
    {17066, "Nessus", 10.0, 40.0},
    {18405, "Asbolus", 5.5, 31.0},
    {60000, "Quaoar", 40.0, 46.0},
    {100377, "Sedna", 75.0, 220.0},
};

// Separation of two angles in degrees, returned in arcseconds and folded into 0..180 degrees so
// that wrap-around counts as small: 359.9 and 0.1 give 359.8, which folds to 0.2 degrees, or 720".
double AngleDiffArcsec(double a, double b) {
    double d = std::fmod(std::fabs(a - b), 360.0);
    if (d > 180) d = 360 - d;
    return d * 3600.0;
}

// The ephemeris path and the data folder are global state that other tests change, so each test
// that relies on the defaults calls this first.
void UseDebianEphemeris() {
    swe_set_ephe_path(ZD_SWE_EPHE_DIR);
    zd::SetMinorBodyDataDir(kDataDir);
}

// Chiron's barycentric state from the library: feeds the apparent-place computation with
// a body the library can also finish by itself.
bool ChironState(const void*, double tjd_tt, double* x6, char* serr) {
    // Requests the geometric barycentric J2000 equatorial position and velocity, in cartesian
    // form, with no light time and no nutation; ApparentFromBarycentric applies the corrections
    // itself.
    const int32_t f = SEFLG_SWIEPH | SEFLG_BARYCTR | SEFLG_J2000 | SEFLG_XYZ | SEFLG_TRUEPOS | SEFLG_NONUT |
                      SEFLG_EQUATORIAL | SEFLG_SPEED;
    // Fails only when swe_calc reports a negative result; serr then holds its message.
    return swe_calc(tjd_tt, SE_CHIRON, f, x6, serr) >= 0;
}

}  // namespace

// Light time, deflection, aberration, precession, nutation, sidereal zodiac and the
// returned flags, checked on Chiron against the library's own result.
TEST(MinorBodiesApparent, MatchesLibraryOnChiron) {
    UseDebianEphemeris();
    // Each entry switches one correction or output form; the final 0 omits SEFLG_SPEED, so the
    // speed outputs must come back as zero.
    const int32_t flagsTable[] = {
        SEFLG_SPEED,
        SEFLG_SPEED | SEFLG_EQUATORIAL,
        SEFLG_SPEED | SEFLG_SIDEREAL,
        SEFLG_SPEED | SEFLG_SIDEREAL | SEFLG_EQUATORIAL,
        SEFLG_SPEED | SEFLG_J2000,
        SEFLG_SPEED | SEFLG_J2000 | SEFLG_EQUATORIAL,
        SEFLG_SPEED | SEFLG_NONUT,
        SEFLG_SPEED | SEFLG_TRUEPOS,
        SEFLG_SPEED | SEFLG_NOABERR | SEFLG_NOGDEFL,
        SEFLG_SPEED | SEFLG_RADIANS,
        0,
    };
    for (int32_t flags : flagsTable) {
        // Steps of 2741.7 days give about 80 dates between JD 2378500.3 and 2597600, at changing
        // fractions of a day.
        for (double tjd = 2378500.3; tjd < 2597600.0; tjd += 2741.7) {
            double want[6], got[6];
            char e1[256] = "", e2[256] = "";
            const int32_t r1 = swe_calc_ut(tjd, SE_CHIRON, flags, want, e1);
            // The opaque context pointer is passed to the state callback; ChironState ignores it,
            // so nullptr is passed.
            const int32_t r2 =
                zd::minorbodies::ApparentFromBarycentric(tjd, flags, ChironState, nullptr, got, e2);
            ASSERT_GE(r1, 0) << e1;
            // The returned flags must equal the library's exactly, so the own code reports the
            // same corrections as applied.
            ASSERT_EQ(r2, r1) << "flags " << flags << " jd " << tjd << ": " << e2;
            // With SEFLG_RADIANS set, values are converted to degrees (about 57.3 per radian)
            // before the arcsecond tolerances apply.
            const double unit = (flags & SEFLG_RADIANS) ? 180.0 / M_PI : 1.0;
            EXPECT_LT(AngleDiffArcsec(got[0] * unit, want[0] * unit), 0.05)
                << "flags " << flags << " jd " << tjd;
            // Latitude does not wrap, so a plain difference suffices here.
            EXPECT_LT(std::fabs(got[1] - want[1]) * unit * 3600, 0.05) << "flags " << flags << " jd " << tjd;
            EXPECT_NEAR(got[2], want[2], 1e-8);
            if (flags & SEFLG_SPEED) {
                EXPECT_NEAR(got[3] * unit * 3600, want[3] * unit * 3600, 0.02)
                    << "flags " << flags << " jd " << tjd;
                EXPECT_NEAR(got[4] * unit * 3600, want[4] * unit * 3600, 0.02)
                    << "flags " << flags << " jd " << tjd;
                EXPECT_NEAR(got[5], want[5], 1e-4);
            } else {
                // Without SEFLG_SPEED the speed slots must be zeroed, not left as they were.
                EXPECT_EQ(got[3], 0.0);
            }
        }
    }
}

// Positions published for these bodies (geocentric apparent, tropical, 0h UT), which a
// machine without the asteroid files must reproduce from the own ephemeris.
TEST(MinorBodies, ReproducesPublishedPositionsWithoutAsteroidFiles) {
    UseDebianEphemeris();
    struct Row {
        int ipl;
        double jd, lon, lat, speed;
    };
    // Each row gives a body number, a Julian day at 0h UT, and the expected longitude, latitude
    // and longitude speed in degrees and degrees per day.
    const Row rows[] = {
        {17066, 2415020.5, 340.3114, -11.5652, 0.021386},  {17066, 2451544.5, 272.8742, -12.9636, 0.079274},
        {17066, 2488069.5, 102.5382, 15.5146, -0.043589},  {18405, 2415020.5, 134.6815, 14.4553, -0.027808},
        {18405, 2451544.5, 241.8100, -12.8053, 0.134866},  {18405, 2488069.5, 90.3488, 18.2579, -0.037977},
        {60000, 2415020.5, 127.4547, -7.1259, -0.017082},  {60000, 2460676.5, 279.7050, 7.8085, 0.026776},
        {60000, 2488069.5, 20.1518, -1.5581, -0.000370},   {100377, 2415020.5, 7.5371, -8.4916, 0.000997},
        {100377, 2460676.5, 60.2685, -11.9697, -0.007670}, {100377, 2488069.5, 115.1759, -6.2414, -0.010697},
    };
    for (const Row& r : rows) {
        double xx[6];
        char serr[256] = "";
        // The result must be exactly SWIEPH|SPEED, with no fallback ephemeris reported.
        ASSERT_EQ(zd::MinorBodyCalcUt(r.jd, r.ipl, SEFLG_SWIEPH | SEFLG_SPEED, xx, serr),
                  SEFLG_SWIEPH | SEFLG_SPEED)
            << r.ipl << " " << serr;
        // The table is rounded to 0.0001 deg (0.36"); the own ephemeris is good to well under 1'.
        EXPECT_LT(AngleDiffArcsec(xx[0], r.lon), 60.0) << r.ipl << " jd " << r.jd;
        EXPECT_LT(std::fabs(xx[1] - r.lat) * 3600, 60.0) << r.ipl << " jd " << r.jd;
        // The tolerance is 1 % of the speed with a floor of 2e-6 degrees a day: the row with
        // -0.000370 gets 3.7e-6, and the floor only applies below 0.0002 degrees a day.
        EXPECT_NEAR(xx[3], r.speed, std::max(0.01 * std::fabs(r.speed), 2e-6)) << r.ipl << " jd " << r.jd;
    }
}

// Accuracy against the asteroid files themselves at 250 dates per body, 1800-2102.
TEST(MinorBodies, AgreesWithAsteroidFiles) {
    if (!fs::exists(kReferenceDir + "/ast7/se07066s.se1")) {
        GTEST_SKIP() << "asteroid reference files not found in " << kReferenceDir;
    }
    zd::SetMinorBodyDataDir(kDataDir);
    // Colon-separated search path: the asteroid reference folder first, then the planetary folder,
    // so the library finds both kinds of file.
    const std::string path = kReferenceDir + ":" + ZD_SWE_EPHE_DIR;
    swe_set_ephe_path(path.c_str());
    const double first = 2378498.0, last = 2488930.0;  // 1800-01-02 .. 2102-05-12
    const int dates = 250;
    for (const BodyInfo& b : kBodies) {
        double worstLon = 0, worstLat = 0, worstDecl = 0, worstRa = 0, worstSpeed = 0, worstSpeedRel = 0;
        double maxSpeed = 0;
        // Fastest motion of the body, the scale of the speed tolerance near its stations.
        for (int i = 0; i < dates; ++i) {
            double ref[6];
            char serr[256] = "";
            // First pass, made only to find the body's top speed, which the speed tolerance in the
            // second pass needs; dates are spread evenly, with an extra 0, 0.37 or 0.74 day
            // cycling by i % 3 so the hour of day varies.
            const double tjd = first + (last - first) * i / (dates - 1) + 0.37 * (i % 3);
            ASSERT_GE(swe_calc_ut(std::min(tjd, last), b.ipl, SEFLG_SWIEPH | SEFLG_SPEED, ref, serr), 0)
                << serr;
            maxSpeed = std::max(maxSpeed, std::fabs(ref[3]));
        }
        for (int i = 0; i < dates; ++i) {
            // Same dates as the first pass, capped at last.
            const double tjd = std::min(first + (last - first) * i / (dates - 1) + 0.37 * (i % 3), last);
            for (int32_t flags :
                 {SEFLG_SWIEPH | SEFLG_SPEED, SEFLG_SWIEPH | SEFLG_SPEED | SEFLG_EQUATORIAL}) {
                double ref[6], own[6];
                char e1[256] = "", e2[256] = "";
                const int32_t r1 = swe_calc_ut(tjd, b.ipl, flags, ref, e1);
                // The reference must report exactly the requested flags, which shows it really
                // used the asteroid files.
                ASSERT_EQ(r1, flags) << b.name << " jd " << tjd << ": " << e1;
                const int32_t r2 = zd::MinorBodyCalcUt(tjd, b.ipl, flags, own, e2);
                ASSERT_EQ(r2, r1) << b.name << " jd " << tjd << ": " << e2;
                const double speedErr = std::fabs(own[3] - ref[3]);
                // 1 % of the speed, but near a station (speed -> 0) 1 % of the body's top speed.
                const double speedTol = 0.01 * std::max(std::fabs(ref[3]), maxSpeed);
                if (flags & SEFLG_EQUATORIAL) {
                    const double dDecl = std::fabs(own[1] - ref[1]) * 3600;
                    // The RA difference is scaled by the cosine of the declination to give
                    // great-circle arcseconds: at 60 degrees declination a 100" RA gap counts as
                    // 50".
                    const double dRa = AngleDiffArcsec(own[0], ref[0]) * std::cos(ref[1] * M_PI / 180);
                    worstDecl = std::max(worstDecl, dDecl);
                    worstRa = std::max(worstRa, dRa);
                    EXPECT_LT(dDecl, 60.0) << b.name << " jd " << tjd;
                    EXPECT_LT(dRa, 60.0) << b.name << " jd " << tjd;
                    EXPECT_LE(speedErr, speedTol)
                        << b.name << " jd " << tjd << " RA speed " << own[3] << " vs " << ref[3];
                } else {
                    const double dLon = AngleDiffArcsec(own[0], ref[0]);
                    const double dLat = std::fabs(own[1] - ref[1]) * 3600;
                    worstLon = std::max(worstLon, dLon);
                    worstLat = std::max(worstLat, dLat);
                    worstSpeed = std::max(worstSpeed, speedErr);
                    // The relative speed error is recorded only where the speed exceeds 10 % of
                    // the top speed, which avoids dividing by near-zero values at stations.
                    if (std::fabs(ref[3]) > 0.1 * maxSpeed)
                        worstSpeedRel = std::max(worstSpeedRel, speedErr / std::fabs(ref[3]));
                    EXPECT_LT(dLon, 60.0) << b.name << " jd " << tjd;
                    EXPECT_LT(dLat, 60.0) << b.name << " jd " << tjd;
                    EXPECT_LE(speedErr, speedTol)
                        << b.name << " jd " << tjd << " speed " << own[3] << " vs " << ref[3];
                    EXPECT_LE(std::fabs(own[4] - ref[4]), 0.01 * std::max(std::fabs(ref[4]), maxSpeed))
                        << b.name << " jd " << tjd << " latitude speed " << own[4] << " vs " << ref[4];
                    // Distance must agree to one part in 10,000.
                    EXPECT_LT(std::fabs(own[2] - ref[2]) / ref[2], 1e-4) << b.name << " jd " << tjd;
                }
            }
        }
        // A summary only; the printed worst values do not affect whether the test passes.
        std::printf(
            "%-8s worst: longitude %.3f\", latitude %.3f\", declination %.3f\", RA %.3f\" (great circle), "
            "longitude speed %.2e deg/day (%.3f %% where |speed| > 10 %% of top %.4f deg/day)\n",
            b.name, worstLon, worstLat, worstDecl, worstRa, worstSpeed, 100 * worstSpeedRel, maxSpeed);
    }
    // Restores the default path so that later tests do not pick up the asteroid files.
    swe_set_ephe_path(ZD_SWE_EPHE_DIR);
}

// The whole span 1800-2400 works from the data file alone (including the hours at either
// end where the planetary file no longer gives barycentric places), and not beyond.
TEST(MinorBodies, CoversEighteenHundredToTwentyFourHundred) {
    UseDebianEphemeris();
    const double start = swe_julday(1800, 1, 1, 0.0, SE_GREG_CAL);
    const double end = swe_julday(2400, 1, 1, 0.0, SE_GREG_CAL);
    for (const BodyInfo& b : kBodies) {
        // Both ends of the span, including 0.001 day (about 86 s) before the end, plus an epoch in
        // the middle.
        for (double tjd : {start, start + 0.5, 2451545.0, end - 1.0, end - 0.02, end - 0.001}) {
            double xx[6];
            char serr[256] = "";
            // SEFLG_SWIEPH is not requested, yet the result must report it.
            ASSERT_EQ(zd::MinorBodyCalcUt(tjd, b.ipl, SEFLG_SPEED, xx, serr), SEFLG_SWIEPH | SEFLG_SPEED)
                << b.name << " jd " << tjd << ": " << serr;
            EXPECT_GE(xx[0], 0.0);
            EXPECT_LT(xx[0], 360.0);
            EXPECT_LT(std::fabs(xx[1]), 90.0);
            EXPECT_GT(xx[2], b.minDist) << b.name;
            EXPECT_LT(xx[2], b.maxDist) << b.name;
            EXPECT_LT(std::fabs(xx[3]), 0.2) << b.name;
        }
        // Smooth across the end of the planetary file: ten-minute steps move the body by its
        // speed, with no jump where the Sun's barycentric place is carried over.
        double prev[6];
        char serr[256];
        // Starts 0.1 day before the end and steps 1/144 day, which is ten minutes, up to the end.
        ASSERT_GT(zd::MinorBodyCalcUt(end - 0.1, b.ipl, SEFLG_SPEED, prev, serr), 0) << serr;
        for (double tjd = end - 0.1 + 1.0 / 144; tjd < end; tjd += 1.0 / 144) {
            double xx[6];
            ASSERT_GT(zd::MinorBodyCalcUt(tjd, b.ipl, SEFLG_SPEED, xx, serr), 0) << serr;
            // Trapezoid prediction: the previous longitude plus the mean of the two speeds times
            // the step; any jump larger than 0.01" fails. AngleDiffArcsec absorbs a prediction
            // that passes 360.
            const double predicted = prev[0] + 0.5 * (prev[3] + xx[3]) / 144;
            EXPECT_LT(AngleDiffArcsec(xx[0], predicted), 0.01) << b.name << " jd " << tjd;
            std::copy(xx, xx + 6, prev);
        }
        // Three days past either end, JD 0 and 5e6 must each fail with an "outside" message, and
        // the output must be cleared from its preset 1s.
        for (double tjd : {start - 3.0, end + 3.0, 0.0, 5e6}) {
            double xx[6] = {1, 1, 1, 1, 1, 1};
            char serr[256] = "";
            EXPECT_EQ(zd::MinorBodyCalcUt(tjd, b.ipl, SEFLG_SPEED, xx, serr), -1) << b.name << " jd " << tjd;
            EXPECT_NE(std::string(serr).find("outside"), std::string::npos) << serr;
            EXPECT_EQ(xx[0], 0.0);
        }
    }
}

TEST(MinorBodies, RejectsWhatItCannotCompute) {
    UseDebianEphemeris();
    // Only the covered bodies count as own; Chiron and the first numbered asteroid offset by
    // SE_AST_OFFSET do not.
    EXPECT_TRUE(zd::IsOwnMinorBody(17066));
    EXPECT_TRUE(zd::IsOwnMinorBody(100377));
    EXPECT_FALSE(zd::IsOwnMinorBody(SE_CHIRON));
    EXPECT_FALSE(zd::IsOwnMinorBody(SE_AST_OFFSET + 1));
    double xx[6];
    char serr[256] = "";
    // Chiron is refused here even though the library computes it, and the refusal fills serr.
    EXPECT_EQ(zd::MinorBodyCalcUt(2451545.0, SE_CHIRON, SEFLG_SPEED, xx, serr), -1);
    EXPECT_STRNE(serr, "");
    serr[0] = '\0';
    // Topocentric and heliocentric requests are refused; the second call also shows that a null
    // error buffer is accepted.
    EXPECT_EQ(zd::MinorBodyCalcUt(2451545.0, 17066, SEFLG_SPEED | SEFLG_TOPOCTR, xx, serr), -1);
    EXPECT_STRNE(serr, "");
    EXPECT_EQ(zd::MinorBodyCalcUt(2451545.0, 17066, SEFLG_SPEED | SEFLG_HELCTR, xx, nullptr), -1);
}

// A missing or damaged data file gives a clear error, never garbage; a good one found
// afterwards is picked up.
TEST(MinorBodies, MissingOrDamagedDataFile) {
    swe_set_ephe_path(ZD_SWE_EPHE_DIR);
    // A per-process folder name keeps concurrent runs of the test from sharing files.
    const fs::path dir = fs::temp_directory_path() / ("zd_minor_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    double xx[6];
    char serr[256] = "";
    zd::SetMinorBodyDataDir(dir.string());
    // An empty folder gives a "not found" error.
    EXPECT_EQ(zd::MinorBodyCalcUt(2451545.0, 17066, SEFLG_SPEED, xx, serr), -1);
    EXPECT_NE(std::string(serr).find("not found"), std::string::npos) << serr;

    std::ifstream in(kDataDir + "/minorbodies.bin", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 1000u);
    // The four damaged variants are: the real file less its last 8 bytes, the bare text
    // "ZDMINOR1", 64 'x' bytes, and the real file with bytes 12 to 39 overwritten with 0xff.
    const std::string damaged[] = {bytes.substr(0, bytes.size() - 8), "ZDMINOR1", std::string(64, 'x'),
                                   bytes.substr(0, 12) + std::string(28, '\xff') + bytes.substr(40)};
    for (const std::string& content : damaged) {
        {
            // The inner scope closes the stream, so the file is complete before it is loaded.
            std::ofstream out(dir / "minorbodies.bin", std::ios::binary | std::ios::trunc);
            out << content;
        }
        zd::SetMinorBodyDataDir("");  // forget the loaded file
        zd::SetMinorBodyDataDir(dir.string());
        serr[0] = '\0';
        EXPECT_EQ(zd::MinorBodyCalcUt(2451545.0, 17066, SEFLG_SPEED, xx, serr), -1);
        EXPECT_STRNE(serr, "");
    }
    // With no folder set, computation must fail.
    zd::SetMinorBodyDataDir("");
    EXPECT_EQ(zd::MinorBodyCalcUt(2451545.0, 17066, SEFLG_SPEED, xx, serr), -1);
    zd::SetMinorBodyDataDir(kDataDir);
    // Setting the good folder again works, so an earlier failed load is not kept.
    EXPECT_GT(zd::MinorBodyCalcUt(2451545.0, 17066, SEFLG_SPEED, xx, serr), 0) << serr;
    // Removes the per-process folder with everything written into it.
    fs::remove_all(dir);
}
