// The chart subcommand of the command-line program, run as a separate process.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct tRun {
    int status = -1;
    std::string out, err;
};

tRun RunCli(const std::string& args) {
    const std::string exe = std::string(ZD_BIN_DIR) + "/zodiarch-cli";
    const std::string errFile = testing::TempDir() + "/calc_cli_err.txt";
    tRun r;
    FILE* p = popen((exe + " " + args + " 2>" + errFile).c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    std::ifstream e(errFile);
    std::stringstream ss;
    ss << e.rdbuf();
    r.err = ss.str();
    return r;
}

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
        const tRun r = RunCli(std::string("chart ") + c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args;
        EXPECT_EQ(Count(r.err, "\n"), 1u) << r.err;
        EXPECT_NE(r.err.find(c.field), std::string::npos) << r.err;
    }
}

TEST_F(CliChart, ListAndJsonOutput) {
    const std::string base = "chart --date 1.1.2000 --time 12:30 --zone +1 --lon 8e33 --lat 47n22";
    const tRun list = RunCli(base);
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(Count(list.out, "\n"), 28u);
    EXPECT_EQ(list.out.rfind(" 10 cp 21     (  9+)\n", 0), 0u) << list.out;

    const tRun ext = RunCli(base + " --extended");
    ASSERT_EQ(ext.status, 0);
    EXPECT_EQ(ext.out.rfind(" 10 cp 20:51 23", 0), 0u) << ext.out;

    const tRun json = RunCli(base + " --json --hsys K --lilith osc");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(Count(json.out, "\"PlanetNo\":"), 31u);
    EXPECT_EQ(Count(json.out, "\"ExtdLine\":"), 31u);
    EXPECT_NE(json.out.find("\"PlanetNo\":21,\"OrderNo\":18"), std::string::npos);
    for (const char* key : {"\"jd\":", "\"zoneHours\":1", "\"sidTime\":", "\"obliquity\":", "\"timeUnknown\":false",
                            "\"gregFlag\":1", "\"lines\":["})
        EXPECT_NE(json.out.find(key), std::string::npos) << key;
}

}  // namespace
