// zodiarch-cli atlas: list, result and bad input, run as a separate process.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace {

struct tOut {
    int status = -1;
    std::string text;
};

tOut RunCli(const std::string& args) {
    const std::string cmd = std::string(ZD_BIN_DIR) + "/zodiarch-cli atlas " + args + " 2>&1";
    tOut out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.text.append(buf.data(), n);
    const int st = pclose(p);
    out.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

bool HaveAtlas() { return std::filesystem::exists(std::string(ZD_BIN_DIR) + "/atlas/countries.idx"); }

}  // namespace

TEST(CliAtlas, BadInputNamesTheField) {
    auto r = RunCli("--place x");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.text.rfind("country:", 0), 0u) << r.text;
    r = RunCli("--country de --place x --pick -3");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.text.rfind("pick:", 0), 0u) << r.text;
    r = RunCli("--country de --place x --date 31.2.2000");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.text.rfind("date:", 0), 0u) << r.text;
    r = RunCli("--country de --place x --atlas /nonexistent/atlas");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.text.rfind("atlas:", 0), 0u) << r.text;
}

TEST(CliAtlas, JsonResultAndRepeatedHour) {
    if (!HaveAtlas()) GTEST_SKIP() << "no generated atlas";
    auto r = RunCli("--country de --place 'München' --pick 0 --date 27.10.2024 --time 2:30 "
                 "--repeated-hour yes --lang de --json");
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_NE(r.text.find("{\"entry\": \"Munich (Bavaria)\", \"fullname\": \"Munich,"), std::string::npos) << r.text;
    EXPECT_NE(r.text.find("\"tz\": \"+2\", \"dst\": \"1\", \"tzname\": \"MEZ\", \"ruleFile\": \"tz_de.idx\""),
              std::string::npos)
        << r.text;
    r = RunCli("--country uk --place 'St. Albans' --date 1.7.1944");
    ASSERT_EQ(r.status, 0) << r.text;
    EXPECT_NE(r.text.find("zone:      +2\ndst:       2\n"), std::string::npos) << r.text;
    r = RunCli("--country de --place 'Qqqqxyz'");
    EXPECT_EQ(r.status, 1);
    r = RunCli("--country zz --place x");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.text.rfind("country:", 0), 0u) << r.text;
}
