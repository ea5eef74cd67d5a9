// zodiarch-cli search and analyze as a user runs them.
#include <sys/stat.h>

#include <algorithm>

#include "analysis/statistics.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/support/cli_run.h"

namespace {

using zd::test::AnalysisTest;

// Adds four files to the shared temporary tree: a chart with stored bodies, angles and house cusps
// at the top, a chart without cusps one folder down, a file holding two charts, and a file holding
// no chart. Every test here runs the command line against this tree.
class CliCollectionTest : public AnalysisTest {
public:
    void SetUp() override {
        AnalysisTest::SetUp();
        // Top stores the Sun at 5 Aries, Saturn at 15 Sagittarius 30:40 and the Moon at 12 Taurus,
        // plus AC, MC and cusps, so it answers sign, house and element queries alike.
        Write("Top.aaf",
              Chart("Top", {"#LPOS:So05ar07:09,Sa15sg30:40,Mo12ta00:00", "#LPOS:AC20ar00:00,MC10cp00:00"},
                    {"#HPOS:PL,", "*,20ta00:00,20ge00:00,", "*,10aq00:00,10pi00:00"}));
        // Deep stores Saturn at 29 sg 59:59, which must show as "29 sa 59" and not be rounded into
        // Capricorn.
        Write("sub/Deep.aaf", Chart("Deep", {"#LPOS:So01sg00:00,Sa29sg59:59"}));
        // Two charts joined in one file: the position search must list it as skipped with "holds
        // several charts" and read neither.
        Write("sub/Pair.aaf", Chart("P1", {"#LPOS:Sa01sg00:00"}) + Chart("P2", {"#LPOS:Sa01sg00:00"}));
        // Bytes that do not start a chart, expected among the skipped as "not a chart file".
        Write("sub/broken.aaf", "\x01\x02 no chart here");
    }
};

TEST_F(CliCollectionTest, SearchListsMatchesAndSkippedFilesAsJson) {
    // Matches come first, then skipped files in path order, then counts. "charts" is 2 because
    // only Top and Deep are read, and "computed" and "cached" stay 0 since both files store their
    // positions. Top's 15 sg 30:40 prints as "15 sa 31" because the seconds round the minute up.
    zd::tCliRun r = zd::RunZodiarchCli("search --dir " + Root() + " --body sa --sign SG --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"matches\":[{\"file\":\"" + Root() +
                         "/Top.aaf\",\"name\":\"Top\",\"position\":\"15 sa 31\"},"
                         "{\"file\":\"" +
                         Root() +
                         "/sub/Deep.aaf\",\"name\":\"Deep\",\"position\":\"29 sa 59\"}],"
                         "\"skipped\":[{\"file\":\"" +
                         Root() +
                         "/sub/Pair.aaf\",\"reason\":\"holds several charts\"},"
                         "{\"file\":\"" +
                         Root() +
                         "/sub/broken.aaf\",\"reason\":\"not a chart file\"}],"
                         "\"charts\":2,\"computed\":0,\"cached\":0}\n");

    // A body number, a house, readable text.
    r = zd::RunZodiarchCli("search --dir " + Root() + " --body 1 --house 1");
    // Body 1 is the Moon. At 12 Taurus it lies between cusp 1 and cusp 2 at 20 Taurus, so it is in
    // house 1. Readable rows are position, name and path joined by two spaces, then a count line,
    // and each skipped file is printed as "path: reason".
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("12 ta 00  Top  " + Root() + "/Top.aaf\n1 chart found\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("sub/broken.aaf: not a chart file"), std::string::npos) << r.out;

    // The name search lists every chart file, also those the position search leaves out.
    r = zd::RunZodiarchCli("search --dir " + Root() + " --name E --json");
    // "E" matches regardless of case, so Deep and broken come back while Top and Pair do not. Name
    // matches carry no position, and nothing is skipped even for the broken file.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"matches\":[{\"file\":\"" + Root() +
                         "/sub/Deep.aaf\",\"name\":\"Deep\"},"
                         "{\"file\":\"" +
                         Root() + "/sub/broken.aaf\",\"name\":\"broken\"}],\"skipped\":[]}\n");
}

TEST_F(CliCollectionTest, GroupFileEntriesAreSearchedAndMissingOnesListed) {
    // Two entries are relative paths, and the third is absolute and names no file; that one must
    // appear among the skipped as "file not found".
    const std::string zgp = Write("list.zgp", "Top.aaf\r\nsub/Deep.aaf\r\n" + Root() + "/gone.aaf\r\n");
    zd::tCliRun r = zd::RunZodiarchCli("search --zgp " + zgp + " --body So --sign sg --json");
    ASSERT_EQ(r.status, 0) << r.err;
    // Only Deep has its Sun in Sagittarius. Its 1 sg 00:00 is padded to width two, giving " 1 sa
    // 00", and "charts" counts both files read.
    EXPECT_EQ(r.out, "{\"matches\":[{\"file\":\"" + Root() +
                         "/sub/Deep.aaf\",\"name\":\"Deep\",\"position\":\" 1 sa 00\"}],"
                         "\"skipped\":[{\"file\":\"" +
                         Root() +
                         "/gone.aaf\",\"reason\":\"file not found\"}],"
                         "\"charts\":2,\"computed\":0,\"cached\":0}\n");
}

TEST_F(CliCollectionTest, AnalyzeCountsCellsAndDrawsThePicture) {
    zd::tCliRun r = zd::RunZodiarchCli("analyze --dir " + Root() + " --stat element --bodies So,sa --json");
    ASSERT_EQ(r.status, 0) << r.err;
    // Sun: Aries (fire), Sagittarius (fire); Saturn: Sagittarius twice (fire).
    EXPECT_EQ(r.out.substr(0, 13), "{\"charts\":2,\"");
    // Cells come in the order fire, earth, air, water, each with a count and a weight, and empty
    // cells still appear with zeros.
    EXPECT_NE(
        r.out.find(
            "\"cells\":[{\"label\":\"fire\",\"count\":4,\"weight\":30},{\"label\":\"earth\",\"count\":0,"
            "\"weight\":0},{\"label\":\"air\",\"count\":0,\"weight\":0},{\"label\":\"water\",\"count\":0,"
            "\"weight\":0}]}"),
        std::string::npos)
        << r.out;
    // Top is the only file with a Moon, placed in house 1, so that cell counts 1.
    r = zd::RunZodiarchCli("analyze --dir " + Root() + " --stat house --bodies mo --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("{\"label\":\"1\",\"count\":1,\"weight\":10}"), std::string::npos) << r.out;

    // --png: drawn by the drawing program, written whole.
    const std::string png = Root() + "/bars.png";
    // --lang de changes the language of the picture. The test checks only that a file over 1000
    // bytes exists, not what it shows.
    r = zd::RunZodiarchCli("analyze --dir " + Root() + " --stat sign --bodies So --png " + png +
                           " --lang de");
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat st;
    ASSERT_EQ(::stat(png.c_str(), &st), 0);
    EXPECT_GT(st.st_size, 1000);
}

// Each bad command must end with exit status 2, exactly one line on stderr and nothing on stdout.
TEST_F(CliCollectionTest, BadInputIsOneLineAndExitTwo) {
    const std::string dir = " --dir " + Root();
    // "%s" marks where the test tree's --dir option is spliced in, so those cases fail for the
    // reason they name and not for lacking a source.
    const char* cases[] = {
        "search --body So --sign ar",                     // no source
        "search --dir /no/such/dir --body So --sign ar",  // missing directory
        "search%s --body Xy --sign ar",                   // unknown body
        "search%s --body So --sign xx",                   // unknown sign
        "search%s --body So --house 13",                  // house out of range
        "search%s --body So --house 1x",
        "search%s --body So",                      // no target
        "search%s --body So --sign ar --house 2",  // two targets
        "search%s --name a --body So",
        "search --zgp /no/such.zgp --name a",
        "analyze%s --stat colour --bodies So",
        "analyze%s --stat sign",
        "analyze%s --stat sign --bodies So,,Mo",
        "analyze%s --stat sign --bodies So --frobnicate",
    };
    for (const char* c : cases) {
        std::string args = c;
        const size_t at = args.find("%s");
        // Only the first "%s" is replaced; each case holds at most one.
        if (at != std::string::npos) args.replace(at, 2, dir);
        const zd::tCliRun r = zd::RunZodiarchCli(args);
        EXPECT_EQ(r.status, 2) << args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        EXPECT_TRUE(r.out.empty()) << args;
    }
}

}  // namespace
