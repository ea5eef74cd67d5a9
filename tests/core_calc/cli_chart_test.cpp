// The chart subcommand of the command-line program, run as a separate process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/chartcalc.h"
#include "core/minorbodies.h"
#include "tests/support/cli_run.h"

namespace {

// Counts occurrences, overlapping ones too because the search resumes one past each match: "aaa"
// holds "aa" twice. With "\n" it counts lines.
size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

// Without the built program, each test is skipped instead of failing.
class CliChart : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli"))
            GTEST_SKIP() << "zodiarch-cli is not built";
    }
};

// Each case spoils one field or leaves it out. The run must print nothing, end with status 2 and
// give exactly one stderr line that names that field, so a missing --lat is reported as "lat".
TEST_F(CliChart, BadInputGivesOneLineNamingTheFieldAndStatus2) {
    const struct {
        const char* args;
        const char* field;
    } cases[] = {
        {"--date 1.13.2000 --time 12:00 --zone +1 --lon 8e33 --lat 47n22", "date"},
        {"--date 1.1.2000 --time 12:00 --zone +1 --lon 181e00 --lat 47n22", "lon"},
        {"--date 1.1.2000 --time 12:00 --zone +1 --lon 8e33 --lat 47n22 --hsys G", "hsys"},
        {"--date 1.1.2000 --time 12:61 --zone +1 --lon 8e33 --lat 47n22", "time"},
        {"--date 1.1.2000 --time 12:00 --zone abc --lon 8e33 --lat 47n22", "zone"},
        {"--date 1.1.2000 --time 12:00 --zone +1 --lon 8e33", "lat"},
        // The input field's zone range holds here too.
        {"--date 1.1.2000 --time 12:00 --zone 24 --lon 8e33 --lat 47n22", "zone"},
        // Years a date field cannot hold.
        {"--date 1.1.99999 --time 12:00 --zone +1 --lon 8e33 --lat 47n22", "date"},
        {"--date 1.1.-10000 --time 12:00 --zone +1 --lon 8e33 --lat 47n22", "date"},
    };
    for (const auto& c : cases) {
        const zd::tCliRun r = zd::RunZodiarchCli(std::string("chart ") + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args;
        EXPECT_EQ(Count(r.err, "\n"), 1u) << r.err;
        EXPECT_NE(r.err.find(c.field), std::string::npos) << r.err;
    }
}

TEST_F(CliChart, ListAndJsonOutput) {
    const std::string base = "chart --date 1.1.2000 --time 12:30 --zone +1 --lon 8e33 --lat 47n22";
    const zd::tCliRun list = zd::RunZodiarchCli(base);
    ASSERT_EQ(list.status, 0) << list.err;
    // Without --json the chart is a list of 28 lines. The first-line prefix pins the default
    // format, and --extended changes the same line's figures.
    EXPECT_EQ(Count(list.out, "\n"), 28u);
    EXPECT_EQ(list.out.rfind(" 10 cp 21     (  9+)\n", 0), 0u) << list.out;

    const zd::tCliRun ext = zd::RunZodiarchCli(base + " --extended");
    ASSERT_EQ(ext.status, 0);
    EXPECT_EQ(ext.out.rfind(" 10 cp 20:51 23", 0), 0u) << ext.out;

    const zd::tCliRun json = zd::RunZodiarchCli(base + " --json --hsys K --lilith osc");
    ASSERT_EQ(json.status, 0) << json.err;
    // Both keys appear 31 times, once in each line object of the JSON.
    EXPECT_EQ(Count(json.out, "\"PlanetNo\":"), 31u);
    EXPECT_EQ(Count(json.out, "\"ExtdLine\":"), 31u);
    EXPECT_NE(json.out.find("\"PlanetNo\":21,\"OrderNo\":18"), std::string::npos);
    for (const char* key : {"\"jd\":", "\"zoneHours\":1", "\"sidTime\":", "\"obliquity\":",
                            "\"timeUnknown\":false", "\"gregFlag\":1", "\"lines\":["})
        EXPECT_NE(json.out.find(key), std::string::npos) << key;
}

// The numbers after every occurrence of "key": in a JSON text, in order.
std::vector<double> JsonNumbers(const std::string& json, const std::string& key) {
    std::vector<double> out;
    const std::string k = "\"" + key + "\":";
    // The search resumes one past the last match so that every occurrence is found in text order.
    for (size_t p = json.find(k); p != std::string::npos; p = json.find(k, p + 1))
        out.push_back(std::strtod(json.c_str() + p + k.size(), nullptr));
    return out;
}

// The same chart is computed inside the test with the library and by the program. Doubles are
// compared with exact equality, so the JSON must print enough digits to read back to the identical
// value.
TEST_F(CliChart, JsonNumbersReadBackToTheComputedValues) {
    zd::SetMinorBodyDataDir(std::string(ZD_BIN_DIR) + "/ephe");
    const zd::tChartResult r = zd::ComputeChart(
        [] {
            zd::tChartInput in;
            in.CodeForm = true;
            in.Date = "5.4.1970";
            in.Time = "14:30:17";
            in.Zone = "+1";
            in.Lon = "8e33";
            in.Lat = "47n22";
            return in;
        }(),
        [] {
            zd::tCalcSettings st;
            st.HouseSys = 1;  // Koch
            return st;
        }());
    const zd::tCliRun json = zd::RunZodiarchCli(
        "chart --date 5.4.1970 --time 14:30:17 --zone +1 --lon 8e33 --lat 47n22 --hsys K --json");
    ASSERT_EQ(json.status, 0) << json.err;
    // Exactly one "jd" key, so index 0 is the chart's own and no other number was picked up.
    ASSERT_EQ(JsonNumbers(json.out, "jd").size(), 1u);
    EXPECT_EQ(JsonNumbers(json.out, "jd")[0], r.ChartData.JD);
    EXPECT_EQ(JsonNumbers(json.out, "sidTime")[0], r.ChartData.SidTime);
    EXPECT_EQ(JsonNumbers(json.out, "obliquity")[0], r.ChartData.Obliquity);
    const std::vector<double> pos = JsonNumbers(json.out, "PlanetPos"),
                              decl = JsonNumbers(json.out, "PlanetDecl"),
                              speed = JsonNumbers(json.out, "RelSpeed");
    // The same count first makes the element-by-element loop line up body for body with r.Planets.
    ASSERT_EQ(pos.size(), r.Planets.size());
    for (size_t i = 0; i < pos.size(); ++i) {
        EXPECT_EQ(pos[i], r.Planets[i].PlanetPos) << i;  // exactly: no digits are cut
        EXPECT_EQ(decl[i], r.Planets[i].PlanetDecl) << i;
        EXPECT_EQ(speed[i], r.Planets[i].RelSpeed) << i;
    }
}

// At 47n22 every requested system is used. At 70n00, K and P report "O" in the JSON, while R is
// kept. A fallback adds one line to the list, 29 instead of 28, and that line mentions Porphyry.
TEST_F(CliChart, HouseSystemUsedInJsonAndNoteInTheList) {
    const struct {
        const char* lat;
        const char* hsys;
        const char* used;
    } cases[] = {{"47n22", "K", "K"},
                 {"47n22", "P", "P"},
                 {"70n00", "K", "O"},
                 {"70n00", "P", "O"},
                 {"70n00", "R", "R"}};
    for (const auto& c : cases) {
        const std::string base =
            std::string("chart --date 1.1.2000 --time 12:30 --zone +1 --lon 8e33 --lat ") + c.lat +
            " --hsys " + c.hsys;
        const zd::tCliRun json = zd::RunZodiarchCli(base + " --json");
        ASSERT_EQ(json.status, 0) << json.err;
        EXPECT_NE(json.out.find(std::string("\"houseSystemUsed\":\"") + c.used + "\""), std::string::npos)
            << base;
        const zd::tCliRun list = zd::RunZodiarchCli(base);
        const bool fellBack = std::string(c.hsys) != c.used;
        EXPECT_EQ(Count(list.out, "\n"), fellBack ? 29u : 28u) << base;
        EXPECT_EQ(list.out.find("Porphyry") != std::string::npos, fellBack) << list.out;
    }
}

TEST_F(CliChart, UnmarkedDatesBeforeTheReformAreJulianAndSurviveSaving) {
    // A missing "jd" gives 0.0 instead of indexing an empty vector, so a failure shows as a wrong
    // value.
    auto jd = [](const std::string& args) {
        const zd::tCliRun r = zd::RunZodiarchCli("chart " + args + " --json");
        EXPECT_EQ(r.status, 0) << args << ": " << r.err;
        const std::vector<double> v = JsonNumbers(r.out, "jd");
        return v.empty() ? 0.0 : v[0];
    };
    const std::string place = " --time 12:00 --zone 0 --lon 8e33 --lat 47n22";
    // An unmarked date before the reform reads as Julian. 4.10.1582 at noon UT is JD 2299160.0 and
    // 15.10.1582 is the next day, 2299161.0.
    EXPECT_EQ(jd("--date 4.10.1582" + place), jd("--date 4.10.1582j" + place));
    EXPECT_EQ(jd("--date 4.10.1582" + place), 2299160.0);
    EXPECT_EQ(jd("--date 15.10.1582" + place), 2299161.0);

    // Saved and read back: the same moment, and the file says which calendar.
    const std::string file = testing::TempDir() + "/zd_calendar_" + std::to_string(getpid()) + ".aaf";
    const zd::tCliRun save = zd::RunZodiarchCli("save --aaf " + file + " --date 1.1.1500" + place);
    ASSERT_EQ(save.status, 0) << save.err;
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    // The saved date carries the 'j' mark, so reading the file back cannot mistake it for a
    // Gregorian date.
    EXPECT_NE(text.str().find(",1.1.1500j,"), std::string::npos) << text.str();
    EXPECT_EQ(jd("--aaf " + file), jd("--date 1.1.1500j" + place));
    // The stored Sun is the Sun of the Julian date.
    const zd::tCliRun fromFile = zd::RunZodiarchCli("chart --aaf " + file);
    const zd::tCliRun direct = zd::RunZodiarchCli("chart --date 1.1.1500j" + place);
    // The whole list printed from the file must match the one printed for the Julian date, body
    // positions included.
    EXPECT_EQ(fromFile.out, direct.out);
    std::remove(file.c_str());
}

// A normal run writes nothing to stderr. A folder that does not exist and an empty folder each
// give one line starting "warning: " that names the folder, and the run still succeeds with the
// usual 28-line chart.
TEST_F(CliChart, MissingEphemerisFolderGivesOneWarningThenTheChart) {
    const std::string args = "chart --date 1.1.2000 --time 12:30 --zone +1 --lon 8e33 --lat 47n22";
    const zd::tCliRun normal = zd::RunZodiarchCli(args);
    ASSERT_EQ(normal.status, 0);
    EXPECT_EQ(normal.err, "");
    const std::string empty = testing::TempDir() + "/zd_empty_ephe_" + std::to_string(getpid());
    std::filesystem::create_directories(empty);
    for (const std::string& dir : {std::string("/nonexistent/ephe"), empty}) {
        const zd::tCliRun r = zd::RunZodiarchCli(args + " --ephe " + dir);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Count(r.err, "\n"), 1u) << r.err;
        EXPECT_EQ(r.err.rfind("warning: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(dir), std::string::npos) << r.err;
        EXPECT_EQ(Count(r.out, "\n"), 28u);  // the chart as before
    }
    std::filesystem::remove_all(empty);
}

}  // namespace

namespace {

// A chart file of one chart written by the program itself.
std::string SavedChart(const std::string& file, const std::string& name = "One") {
    // The parent folders are made first because callers pass paths inside folders that do not
    // exist yet.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    // The path is quoted for the shell that runs the command, which the < and > redirections in
    // these tests rely on. The name is passed unquoted.
    const zd::tCliRun r =
        zd::RunZodiarchCli("save --aaf '" + file +
                           "' --date 1.1.2000 --time 12:00 --zone +1 --lon 8e33 --lat 47n22 "
                           "--name " +
                           name);
    EXPECT_EQ(r.status, 0) << r.err;
    // The path is returned even when saving failed. That failure shows through the EXPECT above.
    return file;
}

}  // namespace

// Input that is unclear or could only be guessed at is refused by every command with one line
// naming the option and exit 2: an option given twice, a date in both calendars, a number in
// another notation, a body counted twice, an empty or non-UTF-8 text; library messages stay one
// line and say what the command line means.
TEST_F(CliChart, UnclearInputIsRefusedWithOneLineNamingTheOption) {
    const std::string dir = testing::TempDir() + "/zd_cli_unclear_" + std::to_string(getpid());
    // two.aaf repeats one.aaf's text, so it holds two charts. It is given as --partner-aaf in a
    // case that must be refused.
    const std::string one = SavedChart(dir + "/one.aaf");
    {
        std::ifstream in(one, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::ofstream(dir + "/two.aaf", std::ios::binary) << text.str() << text.str();
    }
    const std::string place = "--zone +1 --lon 8e33 --lat 47n22";
    const std::string chart = "--date 1.1.2000 --time 12:00 " + place;
    // A shell command substitution that yields the single byte octal 377, which is 255 and never
    // occurs in UTF-8 text.
    const std::string ff = "\"$(printf '\\377')\"";
    const struct {
        std::string args;
        std::string says;
    } cases[] = {
        {"chart --date 1.1.2000 --date 2.1.2000 " + place, "--date: given twice"},
        {"chart " + chart + " --zone +2", "--zone: given twice"},
        {"chart --aaf " + one + " --aaf " + one, "--aaf: given twice"},
        {"chart --date=1.1.2000 --date=2.1.2000 " + place, "--date: given twice"},
        {"chart --date 1.1.2000jg " + place, "--date"},
        {"when " + chart + " --body 0 --lon 0x10", "--lon"},
        {"when " + chart + " --body 0 --lon 10 --lon 20", "--lon: given twice"},
        {"transits " + chart + " --birth 0 --current-year 99999", "--current-year"},
        {"transits " + chart + " --birth 0 --current-year abc", "--current-year"},
        {"analyze --dir " + dir + " --stat sign --bodies So,So,So", "--bodies"},
        {"search --dir " + dir + " --name " + ff, "--name"},
        {"wheel " + chart + " --png " + dir + "/w.png --name " + ff, "--name"},
        {"atlas --country CH --place ''", "place"},
        {"atlas --country CH --place " + ff, "place"},
        {"chart --aaf " + one + " --partner-aaf " + dir + "/two.aaf --combine composite", "--partner-aaf"},
        {"chart --aaf " + one + " --partner-aaf /dev/null --combine composite", "--partner-aaf: /dev/null: "},
    };
    // Apart from naming the option, a refusal must not show the library's own wording ("body
    // code", "dialog") and must name /dev/null at most once.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const zd::tCliRun r = zd::RunZodiarchCli(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 200);
        EXPECT_EQ(Count(r.err, "\n"), 1u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("body code"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("dialog"), std::string::npos) << r.err;
        EXPECT_LE(Count(r.err, "/dev/null"), 1u) << r.err;
    }

    // The GNU form --opt=value is the same as --opt value; a file is a chart list by its own
    // extension only; the wheel takes its chart from a file as every chart command does.
    const zd::tCliRun plain = zd::RunZodiarchCli("chart --json " + chart);
    ASSERT_EQ(plain.status, 0) << plain.err;
    const zd::tCliRun gnu =
        zd::RunZodiarchCli("chart --json --date=1.1.2000 --time=12:00 --zone=+1 --lon=8e33 --lat=47n22");
    EXPECT_EQ(gnu.status, 0) << gnu.err;
    EXPECT_EQ(gnu.out, plain.out);
    const zd::tCliRun fromFile = zd::RunZodiarchCli("chart --json --aaf " + one);
    ASSERT_EQ(fromFile.status, 0) << fromFile.err;
    // A ".qck" in a folder name or in the middle of a file name does not change how the file is
    // read. Both must give exactly the same output as one.aaf, since they hold the same saved
    // chart under the same name.
    for (const std::string& file : {SavedChart(dir + "/my.qck.d/one.aaf"), SavedChart(dir + "/x.qck.aaf")}) {
        const zd::tCliRun r = zd::RunZodiarchCli("chart --json --aaf " + file);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, fromFile.out);
    }
    // The wheel command reads its chart from --aaf and must write the PNG file.
    const zd::tCliRun wheel = zd::RunZodiarchCli("wheel --aaf " + one + " --png " + dir + "/w.png");
    EXPECT_EQ(wheel.status, 0) << wheel.err;
    EXPECT_TRUE(std::filesystem::exists(dir + "/w.png"));
    std::filesystem::remove_all(dir);
}
