// zodiarch-cli when, run as a user runs it: the moment in the slot's form and as JSON, checked on
// the bare ephemeris; bad input and a target that is never reached.
#include <gtest/gtest.h>

#include <swephexp.h>

#include <cmath>
#include <regex>

#include "tests/support/angles.h"
#include "tests/support/cli_run.h"

namespace zd {
namespace {

const std::string kChart = "--date 14.3.1979 --time 11:30 --zone +1 --lon 8e33 --lat 47n22";

double Lon(int body, double jd) {
    double xx[6];
    char err[256];
    swe_set_ephe_path(const_cast<char*>(ZD_SWE_EPHE_DIR));
    swe_calc_ut(jd, body, 0, xx, err);
    return xx[0];
}
double JdOf(const std::string& json) {
    std::smatch m;
    EXPECT_TRUE(std::regex_search(json, m, std::regex("\"jd\":([0-9.]+)"))) << json;
    return m.size() > 1 ? std::stod(m[1]) : 0;
}

TEST(CliWhen, MomentOfALongitudeAndOfAnotherBody) {
    // The Moon (29 Virgo) to 100 degrees, behind it: found in the past, within a lunar month (a
    // body of the chart, but the Moon gets no ascendant correction).
    const tCliRun moon = RunZodiarchCli("when " + kChart + " --body 1 --lon 100 --json");
    ASSERT_EQ(moon.status, 0) << moon.err;
    EXPECT_TRUE(std::regex_match(moon.out,
                                 std::regex(R"(\{"jd":[0-9.]+,"date":"[^"]+","time":"[0-9]+:[0-9]{2}"\}\n)")))
        << moon.out;
    const double jd = JdOf(moon.out);
    EXPECT_NEAR(Wrap(Lon(1, jd) - 100), 0, 0.01);
    EXPECT_LT(jd, 2443946.9);
    EXPECT_GT(jd, 2443946.9 - 28);
    // The same moment as the slot's fields show it.
    const tCliRun plain = RunZodiarchCli("when " + kChart + " --body mo --lon 100");
    ASSERT_EQ(plain.status, 0) << plain.err;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(moon.out, m, std::regex("\"date\":\"([^\"]+)\",\"time\":\"([^\"]+)\"")));
    EXPECT_EQ(plain.out, m[1].str() + " " + m[2].str() + "\n");

    // Mars of the second ring onto the chart's Sun.
    const tCliRun onto = RunZodiarchCli("when " + kChart + " --body 4 --onto 0 --ring 1 --json");
    ASSERT_EQ(onto.status, 0) << onto.err;
    EXPECT_NEAR(Wrap(Lon(4, JdOf(onto.out)) - Lon(0, 2443946.9375)), 0, 0.01);
}

TEST(CliWhen, BadInputAndNoMoment) {
    for (const std::string& args :
         {std::string(" --body 1"),   // no target
          std::string(" --lon 100"),  // no body
          std::string(" --body 1 --lon 400"),
          std::string(" --body 1 --lon 10 --onto 0"),  // both targets
          std::string(" --body 1 --onto xx"), std::string(" --body 1 --lon 10 --ring 2"),
          std::string(" --body 150 --lon 10")}) {
        const tCliRun r = RunZodiarchCli("when " + kChart + args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << args;
    }
    // Sedna (5 Taurus) half a circle on: millennia beyond the search's bound.
    const tCliRun far = RunZodiarchCli("when " + kChart + " --body 100377 --lon 215 --ring 1");
    EXPECT_EQ(far.status, 1) << far.out << far.err;
    EXPECT_TRUE(far.out.empty());
}

}  // namespace
}  // namespace zd
