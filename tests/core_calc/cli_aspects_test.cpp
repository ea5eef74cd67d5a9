// The aspect members of chart --json: aspects, patterns, fixed stars, aspects between two charts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/cli_run.h"

namespace {

class CliAspects : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli"))
            GTEST_SKIP() << "zodiarch-cli is not built";
    }
    const std::string base_ = "chart --json --date 1.1.2000 --time 12:00 --zone 0 --lon 8e33 --lat 47n22";
};

TEST_F(CliAspects, ChartJsonCarriesTheAspectsPatternsAndStars) {
    const zd::tCliRun r = zd::RunZodiarchCli(base_ + " --aspects \"w r,y u,e,t o\" --stars");
    ASSERT_EQ(r.status, 0) << r.err;
    // The Sun trine Saturn of J2000, 1.6' wide and applying, drawn as a chord.
    EXPECT_NE(r.out.find("{\"a\":0,\"b\":6,\"angle\":\"trine\",\"orb\":0.0267"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"applying\":true,\"exact\":false,\"drawn\":true}"), std::string::npos);
    // The Moon, Saturn and Uranus in a T-square.
    EXPECT_NE(r.out.find("{\"kind\":\"tSquare\",\"bodies\":[1,6,7]"), std::string::npos);
    EXPECT_NE(r.out.find("\"fixedStars\":[{\"name\":\"Aldebaran\",\"nomenclature\":\"alTau\""),
              std::string::npos);
    // Without --aspects the window's starting groups; "none" ticks nothing; no stars without --stars.
    const zd::tCliRun plain = zd::RunZodiarchCli(base_);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(plain.out.find("{\"a\":0,\"b\":6,\"angle\":\"trine\""), std::string::npos);
    EXPECT_EQ(plain.out.find("fixedStars"), std::string::npos);
    const zd::tCliRun none = zd::RunZodiarchCli(base_ + " --aspects none");
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_NE(none.out.find("\"aspects\":[],\"patterns\":[]"), std::string::npos);
}

TEST_F(CliAspects, PartnerWithoutCombineGivesTheAspectsBetweenTheCharts) {
    const std::string partner =
        " --partner-date 1.7.1990 --partner-time 6:00 --partner-zone 2 --partner-lon 13e24 --partner-lat "
        "52n31";
    const zd::tCliRun r = zd::RunZodiarchCli(base_ + partner);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"partner\":{\"jd\":2448073.66"), std::string::npos) << r.out.substr(0, 200);
    EXPECT_NE(r.out.find("\"aspects\":[{\"a\":0,"), std::string::npos);
    // Without --json there is nothing to show for the pair.
    const std::string list = "chart --date 1.1.2000 --time 12:00 --zone 0 --lon 8e33 --lat 47n22" + partner;
    EXPECT_EQ(zd::RunZodiarchCli(list).status, 2);
}

TEST_F(CliAspects, BadAspectOptionsAreOneLine) {
    for (const char* bad : {" --aspects \"w x\"", " --harmonics 6", " --harmonics", " --stars --star-orb 1x",
                            " --parallel-orb -1", " --star-names Vega"}) {
        const zd::tCliRun r = zd::RunZodiarchCli(base_ + bad);
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_TRUE(r.out.empty()) << bad;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    }
}

}  // namespace
