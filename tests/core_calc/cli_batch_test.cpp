// Batches of charts on the command line: every chart of a file (--aaf FILE --each) and charts
// read from standard input (--stdin), one JSON object per chart and line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/cli_run.h"

namespace {

// Splits a text at '\n' into lines without their newline, so "a\n\nb\n" gives "a", "", "b": a
// closing newline adds no empty last line, an empty text gives no lines, and a '\r' before the
// '\n' stays in its line.
std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> out;
    size_t a = 0;
    while (a < s.size()) {
        size_t e = s.find('\n', a);
        // No newline is left, so the last piece runs to the end of the text and still counts as a
        // line.
        if (e == std::string::npos) e = s.size();
        out.push_back(s.substr(a, e - a));
        // When e was set to s.size(), a moves one past the end and the loop stops.
        a = e + 1;
    }
    return out;
}

// Each test gets its own folder under the test temp dir, named with the process id so parallel
// runs do not share files, and TearDown removes it.
class CliBatch : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli"))
            GTEST_SKIP() << "zodiarch-cli is not built";
        dir_ = testing::TempDir() + "/zd_cli_batch_" + std::to_string(getpid());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing and failing a test that
        // already passed.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    // Binary mode keeps "\r\n" and "\n" exactly as the test wrote them. The temporary stream is
    // closed at the end of the statement, so the file is complete before the program reads it.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // The JSON object of one chart computed alone, with the batch's chart number added.
    static std::string Single(const std::string& options, int n) {
        // The expected batch line: the chart's own JSON with trailing newlines stripped and its
        // closing brace replaced, so "{...}\n" for chart 2 becomes "{...,\"chart\":2}".
        const zd::tCliRun r = zd::RunZodiarchCli("chart --json " + options);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string s = r.out;
        while (!s.empty() && s.back() == '\n') s.pop_back();
        return s.substr(0, s.size() - 1) + ",\"chart\":" + std::to_string(n) + "}";
    }
    std::string dir_;
};

// These option strings serve both as command-line arguments for Single and as lines of standard
// input.
const char* const kChartA = "--date 14.3.1979 --time 11:30 --zone +1 --lon 8e33 --lat 47n22";
const char* const kChartB = "--date 20.7.1969 --time 20:17 --zone 0 --lon 23e28 --lat 0n41";

TEST_F(CliBatch, EveryChartOfAFileIsTheChartComputedAlone) {
    const std::string file = Write("three.aaf",
                                   "#: created by a test\r\n"
                                   "#A93:A,*,m,14.3.1979g,11:30,Z,CH\r\n#B93:*,47n22,8e33,1e00,0\r\n"
                                   "#A93:B,*,m,20.7.1969g,20:17,T,X\r\n#B93:*,0n41,23e28,0e00,0\r\n"
                                   "#A93:C,*,m,1.1.2000g,12:00,P,C\r\n#B93:*,47n22,8e33,1e00,0\r\n");
    // --hsys K is given once for the whole file, so each expected chart gets it too. The third
    // record is compared with the options --zone +1 and the same place as chart A, which its place
    // line repeats.
    const zd::tCliRun r = zd::RunZodiarchCli("chart --hsys K --aaf " + file + " --each");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], Single(std::string(kChartA) + " --hsys K", 1));
    EXPECT_EQ(lines[1], Single(std::string(kChartB) + " --hsys K", 2));
    EXPECT_EQ(lines[2], Single("--date 1.1.2000 --time 12:00 --zone +1 --lon 8e33 --lat 47n22 --hsys K", 3));
}

// Chart 2 has an impossible date. The blank line counts as no chart, so the A93/B93 pair is chart
// 3. The A93 record "no place" has no B93 line and is chart 4's error. The last option line is
// chart 5. Line ends are mixed "\r\n" and "\n".
TEST_F(CliBatch, StandardInputTakesOptionLinesAndChartRecordsAndGoesOnAfterABadChart) {
    const std::string input =
        Write("in.txt", std::string(kChartA) + "\n" +
                            "--date 31.2.1990 --time 10:00 --zone 0 --lon 8e33 --lat 47n22\n"
                            "\n"
                            "#A93:B,*,m,20.7.1969g,20:17,T,X\r\n#B93:*,0n41,23e28,0e00,0\r\n" +
                            "#A93:no place,*,m,1.1.2000g,12:00,P,C\n" + kChartB + "\n");
    const zd::tCliRun r = zd::RunZodiarchCli("chart --stdin --rulership modern < " + input);
    // One refused chart makes the exit status 2, yet every other chart is still printed in its
    // place.
    EXPECT_EQ(r.status, 2);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines[0], Single(std::string(kChartA) + " --rulership modern", 1));
    // rfind(x, 0) == 0 tests that the line starts with x: a refused chart is an object with its
    // number and an error, and this one names the date.
    EXPECT_EQ(lines[1].rfind("{\"chart\":2,\"error\":", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find("date"), std::string::npos) << lines[1];
    EXPECT_EQ(lines[2], Single(std::string(kChartB) + " --rulership modern", 3));
    EXPECT_EQ(lines[3].rfind("{\"chart\":4,\"error\":", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4], Single(std::string(kChartB) + " --rulership modern", 5));
    // One line on standard error per refused chart, naming it.
    const std::vector<std::string> err = Lines(r.err);
    ASSERT_EQ(err.size(), 2u) << r.err;
    EXPECT_EQ(err[0].rfind("chart 2: ", 0), 0u) << err[0];
    EXPECT_EQ(err[1].rfind("chart 4: ", 0), 0u) << err[1];
}

// A chart file fed to standard input reads as the file itself: records running on over lines
// (positions, a comment of several lines) belong to their chart.
TEST_F(CliBatch, AChartFileOnStandardInputReadsAsTheFile) {
    std::string text;
    for (const char* opts : {kChartA, kChartB}) {
        const std::string one = dir_ + "/one.aaf";
        // Each pass saves over the same one.aaf and appends its whole text, followed by a comment
        // record that runs over two lines and a blank line.
        ASSERT_EQ(zd::RunZodiarchCli("save --aaf " + one + " " + opts).status, 0);
        std::ifstream in(one, std::ios::binary);
        text += std::string(std::istreambuf_iterator<char>(in), {});
        text += "#COM:a comment\r\nover two lines\r\n\r\n";
    }
    // Guards the premise of the test: the saved text must contain a record continued on a
    // following line, as the message says, or the test would not cover it.
    ASSERT_NE(text.find("\r\nMa"), std::string::npos) << "no position line running on";
    const std::string file = Write("two.aaf", text);
    const zd::tCliRun each = zd::RunZodiarchCli("chart --aaf " + file + " --each");
    ASSERT_EQ(each.status, 0) << each.err;
    const zd::tCliRun piped = zd::RunZodiarchCli("chart --stdin < " + file);
    EXPECT_EQ(piped.status, 0) << piped.err;
    // Standard input must give byte for byte what --each gives for the same file, two lines for
    // two charts.
    EXPECT_EQ(piped.out, each.out);
    EXPECT_EQ(Lines(piped.out).size(), 2u);
}

// A line without end is not kept whole: it is refused as too long and the next line is read.
TEST_F(CliBatch, AnEndlessLineIsRefusedAndTheNextOneRead) {
    // 3 << 20 is 3145728 bytes, three times the 1048576-byte limit in the expected message. The
    // long line still counts as chart 1, so chart A is chart 2.
    const std::string in = Write("long.txt", std::string(3 << 20, 'x') + "\n" + kChartA + "\n");
    const zd::tCliRun r = zd::RunZodiarchCli("chart --stdin < " + in);
    EXPECT_EQ(r.status, 2);
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out.substr(0, 300);
    EXPECT_EQ(lines[0], "{\"chart\":1,\"error\":\"the line is longer than 1048576 bytes\"}");
    EXPECT_EQ(lines[1], Single(kChartA, 2));
}

// Each command line is refused as a whole before any chart is computed: status 2, nothing on
// standard output and exactly one line on standard error.
TEST_F(CliBatch, RefusedCombinationsGiveOneLineAndStatus2) {
    const std::string file =
        Write("one.aaf", "#A93:A,*,m,14.3.1979g,11:30,Z,CH\r\n#B93:*,47n22,8e33,1e00,0\r\n");
    const std::string empty = Write("empty.aaf", "#: nothing\r\n");
    const std::string cases[] = {
        "chart --each " + std::string(kChartA),       "chart --stdin " + std::string(kChartA) + " < " + file,
        "chart --stdin --aaf " + file + " < " + file, "chart --aaf " + file + " --each --combine composite",
        "chart --aaf " + empty + " --each",           "chart --aaf " + dir_ + "/missing.aaf --each",
        "chart --stdin --hsys Z < " + file,
    };
    for (const std::string& c : cases) {
        const zd::tCliRun r = zd::RunZodiarchCli(c);
        EXPECT_EQ(r.status, 2) << c;
        EXPECT_TRUE(r.out.empty()) << c << "\n" << r.out;
        EXPECT_EQ(Lines(r.err).size(), 1u) << c << "\n" << r.err;
    }
    // A line with an option that belongs on the command line is that chart's error.
    const std::string in = Write("opt.txt", std::string(kChartA) + " --hsys K\n");
    const zd::tCliRun r = zd::RunZodiarchCli("chart --stdin < " + in);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out.rfind("{\"chart\":1,\"error\":", 0), 0u) << r.out;
}

// The output goes out in large blocks: a batch larger than one block comes whole and in order,
// and output that cannot be written is an error, not a silent success.
TEST_F(CliBatch, ALongBatchComesWholeAndAnOutputThatCannotBeWrittenIsReported) {
    std::string text;
    // Even i gives chart B and odd i gives chart A, so lines[0] is B and lines[11] is A.
    for (int i = 0; i < 12; ++i) text += std::string(i % 2 ? kChartA : kChartB) + "\n";
    const std::string in = Write("twelve.txt", text);
    const zd::tCliRun r = zd::RunZodiarchCli("chart --stdin < " + in);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 12u);
    // 1 << 16 is 65536 bytes. The output must pass that size and still match every line in order.
    EXPECT_GT(r.out.size(), size_t(1) << 16);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(lines[i], Single(i % 2 ? kChartA : kChartB, i + 1)) << i;

    // /dev/full accepts opening but fails every write, so writing output to it can never succeed.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    for (const std::string& c : {"chart --stdin < " + in + " > /dev/full",
                                 "chart --json " + std::string(kChartA) + " > /dev/full"}) {
        const zd::tCliRun full = zd::RunZodiarchCli(c);
        // A failed write ends with status 1, which is kept apart from status 2 for refused input.
        // Both the batch path and the single --json chart report it.
        EXPECT_EQ(full.status, 1) << c;
        EXPECT_NE(full.err.find("cannot write the output"), std::string::npos) << c << "\n" << full.err;
    }
}

}  // namespace
