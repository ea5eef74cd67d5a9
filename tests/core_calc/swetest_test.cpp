// Positions, houses and angles of the chart computation against the values of the reference
// program swetest (tests/data/swetest, written by tools/swetest_fixture/make_fixture.sh).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "calc_test_util.h"

namespace {

using namespace zd;
using zd::test::AngleDiff;

// One reference body. fail marks a body the reference program could not compute; its numbers then
// stay 0.
struct tBody {
    bool fail = false;
    double lon = 0, lat = 0, speed = 0, decl = 0;
};

// keys holds the name=value lines. bodies is keyed by list order. lilithOsc replaces order 18 when
// Lilith is osculating. cusps uses indices 1..12.
struct tFixture {
    std::map<std::string, std::string> keys;
    std::map<int, tBody> bodies;
    tBody lilithOsc;
    double cusps[13] = {0};
    double mc = 0;
};

// If the first token is "fail", the body is marked failed. Otherwise it is the longitude, followed
// by latitude, speed and declination.
tBody ReadBody(std::istringstream& ls) {
    tBody b;
    std::string first;
    ls >> first;
    if (first == "fail") {
        b.fail = true;
        return b;
    }
    b.lon = std::stod(first);
    ls >> b.lat >> b.speed >> b.decl;
    return b;
}

// Dispatches on the line prefix. Lines matching no prefix and holding no '=' are ignored. A
// repeated key or order overwrites the earlier one.
tFixture ReadFixture(const std::filesystem::path& file) {
    tFixture f;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::istringstream ls(line);
        if (line.rfind("body ", 0) == 0) {
            std::string tag;
            int order;
            ls >> tag >> order;
            f.bodies[order] = ReadBody(ls);
        } else if (line.rfind("lilith_osc ", 0) == 0) {
            std::string tag;
            ls >> tag;
            f.lilithOsc = ReadBody(ls);
        } else if (line.rfind("cusp ", 0) == 0) {
            std::string tag;
            int n;
            ls >> tag >> n;
            ls >> f.cusps[n];
        } else if (line.rfind("mc ", 0) == 0) {
            std::string tag;
            ls >> tag >> f.mc;
        } else {
            // The line is split at its first '=', so a value may itself contain '='.
            size_t eq = line.find('=');
            if (eq != std::string::npos) f.keys[line.substr(0, eq)] = line.substr(eq + 1);
        }
    }
    return f;
}

constexpr double kArcsec = 1.0 / 3600.0;

TEST(SwetestReference, PositionsHousesAndAnglesAgreeWithinOneArcsecond) {
    zd::test::LoadEnglish();
    const std::filesystem::path dir = std::filesystem::path(ZD_TEST_DATA_DIR) / "swetest";
    ASSERT_TRUE(std::filesystem::is_directory(dir));
    int charts = 0, failedBodies = 0;
    double worst = 0;  // degrees (speeds in degrees per day)
    std::string worstWhat;
    // Records the largest deviation and its label for the summary line. Every value must lie
    // within one arc second. Angles use the wrap-around difference.
    auto check = [&](const std::string& what, double ours, double ref, bool angle) {
        const double d = std::fabs(angle ? AngleDiff(ours, ref) : ours - ref);
        if (d > worst) {
            worst = d;
            worstWhat = what;
        }
        EXPECT_LE(d, kArcsec) << what << ": ours " << ours << ", swetest " << ref;
    };

    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".txt") continue;
        const tFixture f = ReadFixture(entry.path());
        const std::string id = entry.path().stem().string();
        ++charts;
        tChartInput in = zd::test::CodeInput(f.keys.at("date"), f.keys.at("time"), f.keys.at("zone"),
                                             f.keys.at("lon"), f.keys.at("lat"));
        tCalcSettings st;
        // The letter's position in "PKRCOE" is the menu index, so 'K' gives 1.
        st.HouseSys = static_cast<int>(std::string("PKRCOE").find(f.keys.at("hsys")[0]));
        st.Sidereal = f.keys.at("sidereal") == "1";

        // Each fixture chart is computed twice, once with mean Lilith and once with osculating
        // Lilith.
        for (bool osc : {false, true}) {
            st.LilithOsculating = osc;
            const tChartResult r = ComputeChart(in, st);
            ASSERT_EQ(r.BadField, tInputField::none) << id;
            ASSERT_EQ(r.Planets.size(), 31u) << id;
            EXPECT_NEAR(r.ChartData.JD, std::stod(f.keys.at("jd")), 1e-8) << id;
            EXPECT_EQ(r.ChartData.TimeUnknown, f.keys.at("time").empty()) << id;
            check(id + " obliquity", r.ChartData.Obliquity, std::stod(f.keys.at("obliquity")), false);
            check(id + " ARMC", r.ARMC, std::stod(f.keys.at("armc")), true);
            // Sidereal time in hours: one arc second of rotation is 1/54000 h.
            check(id + " sidereal time", r.ChartData.SidTime * 15.0, std::stod(f.keys.at("sidtime")) * 15.0,
                  true);
            for (int c = 1; c <= 12; ++c) {
                check(id + " cusp " + std::to_string(c), r.hcusps[c], f.cusps[c], true);
                // The cusps are also listed in Planets, at indices 19 to 30.
                check(id + " list cusp " + std::to_string(c), r.Planets[18 + c].PlanetPos, f.cusps[c], true);
            }
            check(id + " MC", r.Planets[kIdxMC].MCPos, f.mc, true);

            for (const auto& [order, b0] : f.bodies) {
                // When Lilith is osculating, order 18 is checked against the lilith_osc line
                // instead.
                const tBody& b = (order == 18 && osc) ? f.lilithOsc : b0;
                const tPlanet& p = r.Planets[order];
                const std::string what = id + " body " + std::to_string(p.PlanetNo);
                EXPECT_EQ(p.PlanetNo, CatalogueBody(order, osc)) << what;
                if (b.fail) {
                    EXPECT_FALSE(p.Valid) << what;
                    EXPECT_EQ(p.StdLine.rfind("    ./.   ", 0), 0u) << what;
                    ++failedBodies;
                    continue;
                }
                ASSERT_TRUE(p.Valid) << what;
                check(what + " longitude", p.PlanetPos, b.lon, true);
                check(what + " latitude", p.PlanetLat, b.lat, false);
                check(what + " declination", p.PlanetDecl, b.decl, false);
                EXPECT_EQ(p.Retrograde, b.speed < 0) << what;
                const double mean = MeanDailySpeed(p.PlanetNo);
                // RelSpeed times the mean daily speed gives degrees per day, which is compared
                // with |speed|. The check is skipped when the mean is not positive.
                if (mean > 0) check(what + " speed", p.RelSpeed * mean, std::fabs(b.speed), false);
                // The extended line ends in the daily speed with four decimals.
                ASSERT_GE(p.ExtdLine.size(), 8u) << what;
                // Parses the last 8 characters. The tolerance is half a unit in the fourth decimal
                // plus one arc second.
                EXPECT_NEAR(std::stod(p.ExtdLine.substr(p.ExtdLine.size() - 8)), b.speed, 0.00005 + kArcsec)
                    << what;
            }
        }
    }
    EXPECT_GE(charts, 30);
    // At least one body must have failed, so the invalid-body branch is exercised.
    EXPECT_GT(failedBodies, 0);  // the fixture covers dates outside the asteroid files
    std::printf("[ swetest ] %d charts, worst deviation %.6f arcsec (%s)\n", charts, worst * 3600.0,
                worstWhat.c_str());
}

}  // namespace
