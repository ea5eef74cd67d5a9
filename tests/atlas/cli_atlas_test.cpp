// zodiarch-cli atlas: list, result and bad input, run as a separate process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/cli_run.h"

namespace {

// The atlas subcommand; standard error comes with the output.
zd::tCliRun RunCli(const std::string& args) { return zd::RunZodiarchCli("atlas " + args, true); }

// Tests that look up real places skip when the generated atlas index is absent.
bool HaveAtlas() { return std::filesystem::exists(std::string(ZD_BIN_DIR) + "/atlas/countries.idx"); }

}  // namespace

// Bad input exits with 2, and the output starts with the field at fault and a colon; rfind at 0 is
// a prefix test.
TEST(CliAtlas, BadInputNamesTheField) {
    auto r = RunCli("--place x");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.rfind("country:", 0), 0u) << r.out;
    r = RunCli("--country de --place x --pick -3");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.rfind("pick:", 0), 0u) << r.out;
    r = RunCli("--country de --place x --date 31.2.2000");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.rfind("date:", 0), 0u) << r.out;
    r = RunCli("--country de --place x --atlas /nonexistent/atlas");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.rfind("atlas:", 0), 0u) << r.out;
}

// 2:30 on 27 October 2024 falls in the repeated hour. --repeated-hour yes gives the summer
// reading, +2, with MESZ as the German name.
TEST(CliAtlas, JsonResultAndRepeatedHour) {
    if (!HaveAtlas()) GTEST_SKIP() << "no generated atlas";
    auto r = RunCli(
        "--country de --place 'München' --pick 0 --date 27.10.2024 --time 2:30 "
        "--repeated-hour yes --lang de --json");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("{\"entry\": \"Munich (Bavaria)\", \"fullname\": \"Munich,"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("\"tz\": \"+2\", \"dst\": \"1\", \"tzname\": \"MESZ\", \"ruleFile\": \"tz_de.idx\""),
              std::string::npos)
        << r.out;
    r = RunCli("--country uk --place 'St. Albans' --date 1.7.1944");
    ASSERT_EQ(r.status, 0) << r.out;
    // Plain-text output: double summer time in 1944, zone +2 and dst 2.
    EXPECT_NE(r.out.find("zone:      +2\ndst:       2\n"), std::string::npos) << r.out;
    r = RunCli("--country de --place 'Qqqqxyz'");
    // A search with no match exits 1, unlike bad input's 2.
    EXPECT_EQ(r.status, 1);
    r = RunCli("--country zz --place x");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.rfind("country:", 0), 0u) << r.out;
}
