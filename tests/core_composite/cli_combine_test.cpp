// zodiarch-cli chart --combine and wheel --overlay, run as separate processes: the composite
// list, the Davison chart with its texts, the partner given inline or as a chart file, and the
// one-line refusals of bad partner input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <QImage>

#include "tests/support/cli_run.h"

namespace {

namespace fs = std::filesystem;

// Each search restarts one character after the last match, so overlapping matches also count.
size_t Count(const std::string& s, const std::string& what) {
    size_t n = 0;
    for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p + 1)) ++n;
    return n;
}

// The value after "key": in a JSON text, from position from on.
std::string After(const std::string& json, const std::string& key, size_t from = 0) {
    // Returns the raw text after the colon, up to the next ',' or '}', quotes included for
    // strings. It returns "" when the key is absent. Adding key.size() + 3 skips both quotes and
    // the colon. A nested value is cut at its first comma.
    const size_t p = json.find("\"" + key + "\":", from);
    if (p == std::string::npos) return "";
    const size_t b = p + key.size() + 3;
    const size_t e = json.find_first_of(",}", b);
    return json.substr(b, e - b);
}

class CliCombine : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(std::string(ZD_BIN_DIR) + "/zodiarch-cli"))
            GTEST_SKIP() << "zodiarch-cli is not built";
        // The directory name includes the process id, so concurrent runs stay apart.
        dir = fs::path(testing::TempDir()) / ("zd_combine_" + std::to_string(getpid()));
        fs::create_directories(dir);
        // Two charts one day apart, on either side of 180 degrees longitude, at 10N and 20S.
        a = Save("a.aaf", "--date 1.1.2000 --time 12:00 --zone 0 --lon 170e00 --lat 10n00");
        b = Save("b.aaf", "--date 2.1.2000 --time 12:00 --zone 0 --lon 170w00 --lat 20s00");
    }
    void TearDown() override {
        std::error_code ec;
        // remove_all with an error_code does not throw if cleanup fails.
        fs::remove_all(dir, ec);
    }
    std::string Save(const std::string& name, const std::string& fields) {
        const std::string f = (dir / name).string();
        const zd::tCliRun r = zd::RunZodiarchCli("save --aaf " + f + " " + fields);
        EXPECT_EQ(r.status, 0) << r.err;
        return f;
    }
    fs::path dir;
    std::string a, b;
};

TEST_F(CliCombine, CompositeGivesTheMidpointList) {
    const zd::tCliRun r =
        zd::RunZodiarchCli("chart --aaf " + a + " --partner-aaf " + b + " --combine composite --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Count(r.out, "\"PlanetNo\":"), 31u);
    // Each of the 31 entries has latitude and declination 0 and RelSpeed -1.
    EXPECT_EQ(Count(r.out, "\"PlanetLat\":0,"), 31u);
    EXPECT_EQ(Count(r.out, "\"PlanetDecl\":0,"), 31u);
    EXPECT_EQ(Count(r.out, "\"RelSpeed\":-1,"), 31u);
    // The composite Sun is the midpoint of both Suns, whichever way the partner is given.
    auto sunOf = [](const std::string& json) { return std::stod(After(json, "PlanetPos")); };
    const zd::tCliRun one = zd::RunZodiarchCli("chart --aaf " + a + " --json");
    const zd::tCliRun two = zd::RunZodiarchCli("chart --aaf " + b + " --json");
    ASSERT_EQ(one.status, 0);
    ASSERT_EQ(two.status, 0);
    // The plain average holds only because neither Sun lies across 0/360 from the other.
    EXPECT_NEAR(sunOf(r.out), (sunOf(one.out) + sunOf(two.out)) / 2, 1e-9);
    const zd::tCliRun inl =
        zd::RunZodiarchCli("chart --aaf " + a +
                           " --combine composite --json --partner-date 2.1.2000 --partner-time 12:00 "
                           "--partner-zone 0 --partner-lon 170w00 --partner-lat 20s00");
    ASSERT_EQ(inl.status, 0) << inl.err;
    // The inline partner fields give output identical to the partner's file.
    EXPECT_EQ(inl.out, r.out);
    // Without --json: the 28 lines of the positions list.
    const zd::tCliRun list =
        zd::RunZodiarchCli("chart --aaf " + a + " --partner-aaf " + b + " --combine composite");
    ASSERT_EQ(list.status, 0) << list.err;
    EXPECT_EQ(Count(list.out, "\n"), 28u);
}

TEST_F(CliCombine, DavisonIsTheChartOfTheMeanMomentAndPlace) {
    const zd::tCliRun r =
        zd::RunZodiarchCli("chart --aaf " + a + " --partner-aaf " + b + " --combine davison --json");
    ASSERT_EQ(r.status, 0) << r.err;
    const size_t dav = r.out.find("\"davison\":{");
    ASSERT_NE(dav, std::string::npos) << r.out;
    // The mean of 1.1.2000 12:00 and 2.1.2000 12:00 UT is 2.1.2000 00:00. 170E and 170W meet at
    // 180. The latitude is (10 - 20) / 2 = -5, that is, 5S.
    EXPECT_EQ(After(r.out, "date", dav), "\"02.01.2000\"");
    EXPECT_EQ(After(r.out, "time", dav), "\"00:00\"");
    EXPECT_EQ(After(r.out, "zone", dav), "\"0\"");
    EXPECT_NE(After(r.out, "lon", dav).find("180"), std::string::npos);
    EXPECT_NE(After(r.out, "lat", dav).find("5"), std::string::npos);
    // The chart itself is that of midnight UT at 180 degrees, 5 degrees south.
    const zd::tCliRun same =
        zd::RunZodiarchCli("chart --date 2.1.2000 --time 0:00 --zone 0 --lon 180e00 --lat 5s00 --json");
    ASSERT_EQ(same.status, 0) << same.err;
    // Compares everything before the davison object. dav - 1 leaves out the character just before
    // it.
    EXPECT_EQ(r.out.substr(0, dav - 1), same.out.substr(0, dav - 1)) << r.out;
}

TEST_F(CliCombine, BadPartnerInputIsOneLineAndStatus2) {
    // Writes a file that is no chart, and a file holding both saved charts, one after the other.
    // Both must be refused as partner files.
    std::ofstream(dir / "broken.aaf") << "this is no chart file\n";
    {
        std::ifstream fa(a), fb(b);
        std::stringstream both;
        both << fa.rdbuf() << fb.rdbuf();
        std::ofstream(dir / "two.aaf") << both.str();
    }
    const std::string base = "chart --aaf " + a + " ";
    const struct {
        std::string args, says;
    } cases[] = {
        {base + "--combine composite", "partner"},
        {base + "--combine davison --json", "partner"},
        {base + "--partner-aaf " + b, "--combine"},
        {base + "--partner-aaf " + b + " --combine midpoint", "midpoint"},
        {base + "--partner-aaf " + (dir / "missing.aaf").string() + " --combine composite", "missing.aaf"},
        {base + "--partner-aaf " + (dir / "broken.aaf").string() + " --combine composite", "broken.aaf"},
        {base + "--partner-aaf " + (dir / "two.aaf").string() + " --combine composite", "two.aaf"},
        {base + "--combine composite --partner-date 1.1.2000 --partner-zone 0 --partner-lon 8e00",
         "--partner-lat"},
        {base + "--combine composite --partner-date 1.13.2000 --partner-zone 0 --partner-lon 8e00 "
                "--partner-lat 1n00",
         "date"},
        {base + "--combine composite --partner-aaf " + b + " --partner-date 1.1.2000", "both"},
        {"wheel --date 1.1.2000 --zone 0 --lon 8e00 --lat 47n00 --png " + (dir / "x.png").string() +
             " --overlay",
         "partner"},
        {"wheel --date 1.1.2000 --zone 0 --lon 8e00 --lat 47n00 --png " + (dir / "x.png").string() +
             " --overlay --partner-aaf " + (dir / "two.aaf").string(),
         "two.aaf"},
    };
    // Every case must give status 2, an empty standard output and a one-line error containing the
    // expected text.
    for (const auto& c : cases) {
        const zd::tCliRun r = zd::RunZodiarchCli(c.args);
        EXPECT_EQ(r.status, 2) << c.args;
        EXPECT_TRUE(r.out.empty()) << c.args;
        EXPECT_EQ(Count(r.err, "\n"), 1u) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << "\n" << r.err;
    }
    // No image is written when the wheel is refused.
    EXPECT_FALSE(fs::exists(dir / "x.png"));
}

TEST_F(CliCombine, OverlayDrawsThePartnerAsARedSecondRing) {
    const std::string base = "wheel --date 1.1.2000 --time 12:00 --zone 0 --lon 170e00 --lat 10n00 --png ";
    const std::string plain = (dir / "plain.png").string(), syn = (dir / "syn.png").string();
    ASSERT_EQ(zd::RunZodiarchCli(base + plain).status, 0);
    const zd::tCliRun r = zd::RunZodiarchCli(base + syn + " --overlay --partner-aaf " + b);
    ASSERT_EQ(r.status, 0) << r.err;
    const QImage p(QString::fromStdString(plain)), s(QString::fromStdString(syn));
    ASSERT_FALSE(p.isNull());
    ASSERT_EQ(p.size(), s.size());
    // The partner's name under the chart's name at the top left, in the second ring's teal (a
    // colour no aspect family uses).
    auto redName = [](const QImage& img) {
        // Counts pixels in the strip y 16..31, x 0..119 whose green and blue are above 90 and each
        // exceed red by more than 60.
        int n = 0;
        for (int y = 16; y < 32; ++y)
            for (int x = 0; x < 120; ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.green() > 90 && c.blue() > 90 && c.green() - c.red() > 60 && c.blue() - c.red() > 60)
                    ++n;
            }
        return n;
    };
    EXPECT_EQ(redName(p), 0);
    EXPECT_GT(redName(s), 10);
    // The wheel itself changes too: glyphs of the second ring and the synastry chords.
    int differ = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < 534; ++x) differ += p.pixel(x, y) != s.pixel(x, y);
    EXPECT_GT(differ, 5000);
}

}  // namespace
