// zodiarch-cli transits and chart --derived, end to end through the executable.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/cli_run.h"

namespace {

// Standard error comes with the output: messages are read where the program wrote them.
zd::tCliRun Cli(const std::string& args) { return zd::RunZodiarchCli(args, true); }

// Birth data shared by every case, written as the command line takes it; the first test also saves
// it to a chart file, so that both ways of giving a chart can be compared.
const std::string kChart = "--date 14.3.1979 --time 11:30 --zone +1 --lon 8e33 --lat 47n22";

// Each search restarts one character after the last hit, so overlapping hits count too: "aa" in
// "aaa" gives 2.
int Count(const std::string& s, const std::string& part) {
    int n = 0;
    for (size_t i = s.find(part); i != std::string::npos; i = s.find(part, i + 1)) ++n;
    return n;
}

}  // namespace

TEST(TransitsCli, PlainJsonAndChartFile) {
    // Birth point 0 and transit point 6 choose the list; the expected line shows the plain layout:
    // glyph, tab, date and time, then the zodiac position.
    const zd::tCliRun plain = Cli("transits " + kChart + " --birth 0 --transit 6");
    ASSERT_EQ(plain.status, 0) << plain.out;
    EXPECT_NE(plain.out.find("w\tWed 31.10.1979 14:47  23 vi 15\n"), std::string::npos)
        << plain.out.substr(0, 400);
    const zd::tCliRun json = Cli("transits " + kChart + " --birth 0 --transit 6 --json");
    ASSERT_EQ(json.status, 0);
    // One record beside each line.
    EXPECT_EQ(Count(json.out, "\"text\":"), Count(plain.out, "\n"));
    // Each plain line ends in a newline, so the newline count must equal the number of JSON
    // records, counted once by their text field and once by their Pos field.
    EXPECT_EQ(Count(json.out, "\"Pos\":"), Count(plain.out, "\n"));
    EXPECT_NE(
        json.out.find("\"style\":\"CourierAspect\",\"text\":\"w\\tWed 31.10.1979 14:47  23 vi 15\",\"Pos\":"),
        std::string::npos);

    // A name of this process: other test runs on the machine use the same temporary folder.
    const std::string file =
        (std::filesystem::temp_directory_path() / ("zd_transits_cli_" + std::to_string(getpid()) + ".aaf"))
            .string();
    // The name holds a comma and is quoted on the command line; the list read back from the saved
    // file must match the one built from the command line byte for byte.
    ASSERT_EQ(Cli("save " + kChart + " --name \"Test, Anna\" --aaf " + file).status, 0);
    const zd::tCliRun fromFile = Cli("transits --aaf " + file + " --birth 0 --transit 6");
    EXPECT_EQ(fromFile.status, 0);
    EXPECT_EQ(fromFile.out, plain.out);

    // A derived chart of 2020 against the saved natal file must come out as JSON with a derived
    // object.
    const zd::tCliRun dir = Cli(
        "chart --date 14.3.2020 --time 12:00 --zone +1 --lon 8e33 --lat 47n22 --derived dir --natal-aaf " +
        file + " --json");
    EXPECT_EQ(dir.status, 0) << dir.out;
    EXPECT_NE(dir.out.find("\"derived\":{"), std::string::npos);
    std::filesystem::remove(file);
}

TEST(TransitsCli, BadInputNamesTheField) {
    struct Case {
        std::string args, field;
    };
    // Each case leaves out or spoils one argument and expects exit status 2 and that argument's
    // name in the output; equal birth and transit points in cycle mode name both options together.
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

// A list over the progressed Moon through the executable: no line twice, the semi-square at
// Jupiter's station of January 2016 and the two squares of July 2077 each listed once, exact.
TEST(TransitsCli, ProgressedBirthPointListHasEachLineOnce) {
    const zd::tCliRun o =
        Cli("transits --date 15.6.1980 --time 14:30 --zone +1 --lon 8e33 --lat 47n22"
            " --birth 201 --transit 5 --current-year 2026");
    ASSERT_EQ(o.status, 0) << o.out.substr(0, 400);
    std::vector<std::string> lines;
    // Splits at each newline; a last piece without a trailing newline is not taken as a line.
    for (size_t a = 0, b; (b = o.out.find('\n', a)) != std::string::npos; a = b + 1)
        lines.push_back(o.out.substr(a, b - a));
    EXPECT_GT(lines.size(), 300u);
    std::vector<std::string> sorted = lines;
    std::sort(sorted.begin(), sorted.end());
    // After sorting, equal lines stand side by side, so comparing neighbours finds any line listed
    // twice; empty lines may repeat.
    for (size_t i = 1; i < sorted.size(); ++i)
        if (!sorted[i].empty()) {
            EXPECT_NE(sorted[i], sorted[i - 1]);
        }
    // The newline appended to each expected text means it must end a line, so a longer line merely
    // starting with the same text is not counted.
    for (const char* line : {"y\tFri 18.12.2015 12:18  22 vi 34", "y\tFri 08.01.2016  1:41  23 vi 14",
                             "   Fri 08.01.2016  5:40  23 vi 14 R S", "r\tSat 03.07.2077  4:01   4 sc 41",
                             "r\tSat 24.07.2077 21:03   5 sc 30"})
        EXPECT_EQ(Count(o.out, std::string(line) + "\n"), 1) << line;
}
