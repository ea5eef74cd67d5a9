// zodiarch-cli transits and chart --derived, end to end through the executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/cli_run.h"

namespace {

// Standard error comes with the output: messages are read where the program wrote them.
zd::tCliRun Cli(const std::string& args) { return zd::RunZodiarchCli(args, true); }

// The birth chart's flags, shared by every command below so that the plain, JSON and file runs
// describe the same chart.
const std::string kChart = "--date 14.3.1979 --time 11:30 --zone +1 --lon 8e33 --lat 47n22";

// Counts occurrences of part in s, searching again one character past each hit, so overlapping
// occurrences count: "aa" in "aaa" gives 2.
int Count(const std::string& s, const std::string& part) {
    int n = 0;
    for (size_t i = s.find(part); i != std::string::npos; i = s.find(part, i + 1)) ++n;
    return n;
}

}  // namespace

// The same list three ways: plain text, JSON and read back from a saved chart file; all must agree
// line for line.
TEST(TransitsCli, PlainJsonAndChartFile) {
    const zd::tCliRun plain = Cli("transits " + kChart + " --birth 0 --transit 6");
    ASSERT_EQ(plain.status, 0) << plain.out;
    // One known line checked by its exact text, tab after the glyph included; on failure the first
    // 400 characters are shown.
    EXPECT_NE(plain.out.find("w\tWed 31.10.1979 14:47  23 vi 15\n"), std::string::npos) << plain.out.substr(0, 400);
    const zd::tCliRun json = Cli("transits " + kChart + " --birth 0 --transit 6 --json");
    ASSERT_EQ(json.status, 0);
    // One record beside each line.
    EXPECT_EQ(Count(json.out, "\"text\":"), Count(plain.out, "\n"));
    // Each JSON record carries a position as well as its text, one per plain line.
    EXPECT_EQ(Count(json.out, "\"Pos\":"), Count(plain.out, "\n"));
    EXPECT_NE(json.out.find("\"style\":\"CourierAspect\",\"text\":\"w\\tWed 31.10.1979 14:47  23 vi 15\",\"Pos\":"),
              std::string::npos);

    // A name of this process: other test runs on the machine use the same temporary folder.
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("zd_transits_cli_" + std::to_string(getpid()) + ".aaf")).string();
    ASSERT_EQ(Cli("save " + kChart + " --name \"Test, Anna\" --aaf " + file).status, 0);
    const zd::tCliRun fromFile = Cli("transits --aaf " + file + " --birth 0 --transit 6");
    EXPECT_EQ(fromFile.status, 0);
    // Saving and reading back must keep everything the list depends on, so the whole output
    // matches the direct run byte for byte.
    EXPECT_EQ(fromFile.out, plain.out);

    // The saved chart serves as the natal chart for a derived chart; only the presence of the
    // "derived" object is checked.
    const zd::tCliRun dir = Cli("chart --date 14.3.2020 --time 12:00 --zone +1 --lon 8e33 --lat 47n22 --derived dir --natal-aaf " + file + " --json");
    EXPECT_EQ(dir.status, 0) << dir.out;
    EXPECT_NE(dir.out.find("\"derived\":{"), std::string::npos);
    std::filesystem::remove(file);
}

// Every bad input ends with status 2 and a message naming the offending flag, read from the
// combined output.
TEST(TransitsCli, BadInputNamesTheField) {
    struct Case { std::string args, field; };
    const Case cases[] = {
        {"transits " + kChart + " --transit 6", "--birth"},
        {"transits " + kChart + " --birth 999 --transit 6", "--birth"},
        {"transits " + kChart + " --birth 0 --transit x", "--transit"},
        {"transits " + kChart + " --birth 0 --transit 6 --midpoint 555", "--midpoint"},
        {"transits " + kChart + " --birth 6 --transit 6 --cycle", "--birth/--transit"},
        {"transits --aaf /nonexistent/x.aaf --birth 0 --transit 6", "--aaf"},
        {"chart " + kChart + " --derived pr", "--natal-aaf"},
        {"chart " + kChart + " --derived xx --natal-aaf y.aaf", "--derived"},
    };
    for (const Case& c : cases) {
        const zd::tCliRun o = Cli(c.args);
        EXPECT_EQ(o.status, 2) << c.args;
        EXPECT_NE(o.out.find(c.field), std::string::npos) << c.args << " -> " << o.out;
    }
}
