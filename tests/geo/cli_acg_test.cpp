// zodiarch-cli acg: the GeoJSON file of a line, checked against the bare ephemeris, and the
// refusals of bad input.
#include <gtest/gtest.h>

#include <swephexp.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/angles.h"
#include "tests/support/cli_run.h"

namespace zd {
namespace {

const std::string kChart = "--date 1.1.2000 --time 12:00 --zone 0 --lon 8e33 --lat 47n22";

// Returns one scratch folder per test process, named with the pid so parallel runs never share
// output files. The statics build it only on the first call, and the mkdir result is not checked.
std::string Dir() {
    static const std::string d = testing::TempDir() + "/acg_cli_" + std::to_string(getpid()) + "/";
    static const bool made = (std::system(("mkdir -p " + d).c_str()) == 0);
    (void)made;
    return d;
}

// Reads the whole file. A missing file gives an empty string, so Features finds nothing and the
// size assertions fail instead of crashing.
std::string ReadAll(const std::string& f) {
    std::ifstream in(f);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// One parsed feature: props keeps the raw text inside the properties braces, and coords holds the
// longitude and latitude pairs in file order.
struct tFeature {
    std::string props;
    std::vector<std::pair<double, double>> coords;
};

std::vector<tFeature> Features(const std::string& json) {
    std::vector<tFeature> out;
    // The pattern depends on the compact layout the CLI writes: no whitespace, properties before
    // geometry, and no nested braces in properties. The lazy match ends each coordinate list at
    // the first closing bracket, so every feature is matched on its own.
    static const std::regex feature(
        R"(\"properties\":\{([^}]*)\},\"geometry\":\{\"type\":\"LineString\",\"coordinates\":\[(.*?)\]\}\})");
    // Only digits, minus, dot and e are accepted, so a number written with a plus sign in its
    // exponent would be silently skipped.
    static const std::regex pair(R"(\[([-0-9.e]+),([-0-9.e]+)\])");
    for (auto it = std::sregex_iterator(json.begin(), json.end(), feature); it != std::sregex_iterator();
         ++it) {
        tFeature f;
        f.props = (*it)[1];
        const std::string c = (*it)[2];
        for (auto p = std::sregex_iterator(c.begin(), c.end(), pair); p != std::sregex_iterator(); ++p)
            f.coords.emplace_back(std::stod((*p)[1]), std::stod((*p)[2]));
        out.push_back(f);
    }
    return out;
}

// The Sun's culmination at 1.1.2000 12:00 UT from the library alone.
double SunMeridian() {
    // The ephemeris path is set first, so the position below comes from the ephemeris files in
    // ZD_SWE_EPHE_DIR.
    swe_set_ephe_path(const_cast<char*>(ZD_SWE_EPHE_DIR));
    const double jd = swe_julday(2000, 1, 1, 12.0, SE_GREG_CAL);
    double x[6], e[6];
    char serr[AS_MAXCH];
    // With SE_ECL_NUT, e[0] holds the true obliquity used for the rotation below.
    swe_calc_ut(jd, SE_ECL_NUT, 0, e, serr);
    swe_calc_ut(jd, SE_SUN, SEFLG_SWIEPH, x, serr);
    // The Sun's ecliptic longitude is rotated with its latitude taken as zero and unit distance.
    double in[3] = {x[0], 0, 1}, out[3];
    // Rotating by the negative obliquity turns ecliptic into equatorial coordinates, so out[0] is
    // the right ascension.
    swe_cotrans(in, out, -e[0]);
    // The MC line lies where local sidereal time equals the right ascension. Sidereal time in
    // hours times 15 gives degrees; for example, a right ascension of 100° and 6 h (90°) put the
    // line at 10° east.
    return Wrap(out[0] - 15 * swe_sidtime(jd));
}

TEST(CliAcg, WritesTheMeridianAsGeoJson) {
    const double expected = SunMeridian();
    for (auto [dense, tol, nodes] :
         {std::tuple{false, 0.02, size_t{10}}, std::tuple{true, 0.001, size_t{0}}}) {
        const std::string file = Dir() + (dense ? "dense.geojson" : "mc.geojson");
        const tCliRun r = RunZodiarchCli("acg " + kChart + " --body 0 --axis 9 --geojson " + file +
                                         (dense ? " --dense" : ""));
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string json = ReadAll(file);
        // rfind at position 0 works as a starts-with check on the collection header.
        EXPECT_EQ(json.rfind("{\"type\":\"FeatureCollection\",\"features\":[", 0), 0u) << json.substr(0, 80);
        const auto f = Features(json);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_NE(f[0].props.find("\"body\":0,\"bodyName\":\"Sun\",\"midpoint\":null"), std::string::npos)
            << f[0].props;
        EXPECT_NE(f[0].props.find("\"axis\":9,\"axisName\":\"MC (10. House)\""), std::string::npos)
            << f[0].props;
        EXPECT_NE(f[0].props.find("\"chart\":\"1.1.2000 12:00\""), std::string::npos) << f[0].props;
        if (nodes) EXPECT_EQ(f[0].coords.size(), nodes);
        else EXPECT_GT(f[0].coords.size(), 200u);
        // The difference is wrapped so that a point at 179.99 still matches an expected -179.99.
        for (auto [lon, lat] : f[0].coords) EXPECT_NEAR(Wrap(lon - expected), 0, tol) << lat;
        // The first point's latitude is compared exactly: 66 for the sparse line and 80 for the
        // dense one.
        EXPECT_EQ(f[0].coords.front().second, dense ? 80 : 66);
    }
}

// A chart file as the source, a midpoint partner, and a line cut at the antimeridian.
TEST(CliAcg, ChartFileMidpointAndAntimeridian) {
    const std::string aaf = Dir() + "anna.aaf";
    // The chart is saved under a name first, so the acg run below must take its data from the
    // file, and its chart property then shows that name.
    ASSERT_EQ(RunZodiarchCli("save --aaf " + aaf + " " + kChart + " --name Anna").status, 0);
    const std::string file = Dir() + "mid.geojson";
    const tCliRun r =
        RunZodiarchCli("acg --aaf " + aaf + " --body so --midpoint 1 --axis 0 --geojson " + file);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto f = Features(ReadAll(file));
    ASSERT_GE(f.size(), 1u);
    EXPECT_NE(f[0].props.find("\"midpoint\":1,\"midpointName\":\"Moon\""), std::string::npos) << f[0].props;
    EXPECT_NE(f[0].props.find("\"chart\":\"Anna\""), std::string::npos) << f[0].props;
    size_t total = 0;
    for (const tFeature& x : f) {
        total += x.coords.size();
        // No segment jumps across the map.
        for (size_t i = 1; i < x.coords.size(); ++i)
            EXPECT_LT(std::fabs(x.coords[i].first - x.coords[i - 1].first), 180);
    }
    // Counted over all features, because this line may be split into more than one.
    EXPECT_GE(total, 10u);

    // At this moment the Sun rises near 180 degrees: the line is cut there into two features
    // that meet at the same latitude on both edges of the map.
    const std::string cut = Dir() + "cut.geojson";
    const tCliRun d = RunZodiarchCli(
        "acg --date 1.1.2000 --time 19:30 --zone 0 --lon 0e00 --lat 0n00 --body 0 --axis 0 --geojson " + cut);
    ASSERT_EQ(d.status, 0) << d.err;
    const auto parts = Features(ReadAll(cut));
    ASSERT_EQ(parts.size(), 2u);
    // The first piece must end exactly on an edge (±180), and the second must start on the
    // opposite edge at the same latitude.
    EXPECT_EQ(std::fabs(parts[0].coords.back().first), 180);
    EXPECT_EQ(parts[1].coords.front().first, -parts[0].coords.back().first);
    EXPECT_EQ(parts[1].coords.front().second, parts[0].coords.back().second);
    EXPECT_EQ(parts[0].coords.size() + parts[1].coords.size(), 12u);  // ten nodes and the cut twice
    for (const tFeature& x : parts)
        for (size_t i = 1; i < x.coords.size(); ++i)
            EXPECT_LT(std::fabs(x.coords[i].first - x.coords[i - 1].first), 180);
}

// Every body's angle lines (and with --cusps its cusp lines) in one collection: each feature says
// its body, axis and kind, and carries the same line as that line asked for alone.
TEST(CliAcg, AllLinesInOneCall) {
    const std::string all = Dir() + "all.geojson";
    ASSERT_EQ(RunZodiarchCli("acg " + kChart + " --all --cusps --geojson " + all).status, 0);
    const auto features = Features(ReadAll(all));
    std::set<std::pair<int, int>> seen;  // body, axis
    std::map<std::pair<int, int>, std::vector<tFeature>> byLine;
    // Requires body, axis and kind in that order within the properties text.
    static const std::regex props(R"(\"body\":(\d+),.*\"axis\":(\d+),.*\"kind\":\"(\w+)\")");
    for (const tFeature& f : features) {
        std::smatch m;
        ASSERT_TRUE(std::regex_search(f.props, m, props)) << f.props;
        const int body = std::stoi(m[1]), axis = std::stoi(m[2]);
        // Axes 12 and above are expected as angle lines, and axes below 12 as cusp lines.
        EXPECT_EQ(m[3], axis >= 12 ? "angle" : "cusp") << f.props;
        seen.insert({body, axis});
        byLine[{body, axis}].push_back(f);
    }
    for (int body : {0, 1, 9})
        for (int axis = 0; axis < 16; ++axis) EXPECT_TRUE(seen.count({body, axis})) << body << " " << axis;
    for (int axis : {9, 15}) {
        // Each pass overwrites the same file. The Moon's lines for axes 9 and 15 must match the
        // collection's pieces in number and order, and their coordinates must be equal exactly.
        const std::string one = Dir() + "one.geojson";
        ASSERT_EQ(
            RunZodiarchCli("acg " + kChart + " --body 1 --axis " + std::to_string(axis) + " --geojson " + one)
                .status,
            0);
        const auto alone = Features(ReadAll(one));
        const auto& together = byLine[{1, axis}];
        ASSERT_EQ(alone.size(), together.size()) << axis;
        for (size_t i = 0; i < alone.size(); ++i) EXPECT_EQ(alone[i].coords, together[i].coords) << axis;
    }
    // Without --cusps: the angle lines only.
    ASSERT_EQ(RunZodiarchCli("acg " + kChart + " --all --geojson " + all).status, 0);
    // The same file is rewritten without --cusps, so only angle features may remain.
    for (const tFeature& f : Features(ReadAll(all)))
        EXPECT_NE(f.props.find("\"kind\":\"angle\""), std::string::npos) << f.props;
}

TEST(CliAcg, BadInputIsOneLineAndExitTwo) {
    const std::string file = Dir() + "bad.geojson";
    struct tCase {
        // args are the options after "acg", and mentions is a text the error line must contain.
        std::string args, mentions;
    } cases[] = {
        {kChart + " --body 99 --axis 9", "--body"},
        {kChart + " --body xx --axis 9", "--body"},
        {kChart + " --body ac --axis 9", "--body"},
        {kChart + " --body 0 --midpoint 777 --axis 9", "--midpoint"},
        {kChart + " --body 0 --axis 16", "--axis"},
        {kChart + " --body 0 --axis -1", "--axis"},
        {kChart + " --body 0 --axis x", "--axis"},
        {"--date 1.1.2000 --zone 0 --lon 8e33 --lat 47n22 --body 0 --axis 9", "no birth time"},
        {kChart + " --axis 9", "--body"},
        {kChart + " --body 0", "--axis"},
        {kChart + " --all --body 0", "--all"},
        {kChart + " --body 0 --axis 9 --cusps", "--cusps"},
    };
    for (const tCase& c : cases) {
        // The target is deleted before every case, so a file from an earlier case cannot make the
        // final check pass or fail.
        std::remove(file.c_str());
        const tCliRun r = RunZodiarchCli("acg " + c.args + " --geojson " + file);
        EXPECT_EQ(r.status, 2) << c.args;
        // Each refusal must be a single line on stderr, exit with status 2, and leave no output
        // file behind.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args << ": " << r.err;
        EXPECT_FALSE(std::ifstream(file).good()) << c.args;
    }
    // A target that cannot be written: work not done, nothing left behind.
    const tCliRun r =
        RunZodiarchCli("acg " + kChart + " --body 0 --axis 9 --geojson " + Dir() + "nofolder/x.geojson");
    // A failed write exits with 1, not 2, which keeps it apart from a refusal of bad arguments.
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(std::ifstream(Dir() + "nofolder/x.geojson").good());
}

}  // namespace
}  // namespace zd
