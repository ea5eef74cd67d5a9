// The chart subcommand of the command-line program, run as a separate process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/cli_run.h"

namespace {

// Each search restarts one character after the last match, so overlapping matches also count.
size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

class CliChart : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli"))
            GTEST_SKIP() << "zodiarch-cli is not built";
    }
};

// Each case spoils exactly one field, or leaves out --lat. The message must name that field.
TEST_F(CliChart, BadInputGivesOneLineNamingTheFieldAndStatus2) {
    const struct {
        const char* args;
        const char* field;
    } cases[] = {
        {"--date 1.13.2000 --time 12:00 --zone +1 --lon 8e33 --lat 47n22", "date"},
        {"--date 1.1.2000 --time 12:00 --zone +1 --lon 181e00 --lat 47n22", "lon"},
        {"--date 1.1.2000 --time 12:00 --zone +1 --lon 8e33 --lat 47n22 --hsys X", "hsys"},
        {"--date 1.1.2000 --time 12:61 --zone +1 --lon 8e33 --lat 47n22", "time"},
        {"--date 1.1.2000 --time 12:00 --zone abc --lon 8e33 --lat 47n22", "zone"},
        {"--date 1.1.2000 --time 12:00 --zone +1 --lon 8e33", "lat"},
    };
    for (const auto& c : cases) {
        const zd::tCliRun r = zd::RunZodiarchCli(std::string("chart ") + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        // Refused input writes nothing to standard output.
        EXPECT_TRUE(r.out.empty()) << c.args;
        EXPECT_EQ(Count(r.err, "\n"), 1u) << r.err;
        EXPECT_NE(r.err.find(c.field), std::string::npos) << r.err;
    }
}

TEST_F(CliChart, ListAndJsonOutput) {
    const std::string base = "chart --date 1.1.2000 --time 12:30 --zone +1 --lon 8e33 --lat 47n22";
    const zd::tCliRun list = zd::RunZodiarchCli(base);
    ASSERT_EQ(list.status, 0) << list.err;
    // The plain list has 28 lines, and its first line has a fixed text for this chart.
    EXPECT_EQ(Count(list.out, "\n"), 28u);
    EXPECT_EQ(list.out.rfind(" 10 cp 21     (  9+)\n", 0), 0u) << list.out;

    const zd::tCliRun ext = zd::RunZodiarchCli(base + " --extended");
    ASSERT_EQ(ext.status, 0);
    EXPECT_EQ(ext.out.rfind(" 10 cp 20:51 23", 0), 0u) << ext.out;

    // Output with the K house system and osculating Lilith.
    const zd::tCliRun json = zd::RunZodiarchCli(base + " --json --hsys K --lilith osc");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(Count(json.out, "\"PlanetNo\":"), 31u);
    EXPECT_EQ(Count(json.out, "\"ExtdLine\":"), 31u);
    // With osculating Lilith, body 21 appears at order 18.
    EXPECT_NE(json.out.find("\"PlanetNo\":21,\"OrderNo\":18"), std::string::npos);
    // Chart-level fields that the JSON must contain besides the body list.
    for (const char* key : {"\"jd\":", "\"zoneHours\":1", "\"sidTime\":", "\"obliquity\":", "\"timeUnknown\":false",
                            "\"gregFlag\":1", "\"lines\":["})
        EXPECT_NE(json.out.find(key), std::string::npos) << key;
}

}  // namespace
