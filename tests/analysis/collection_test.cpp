#include "analysis/collection.h"
#include "analysis/chartsearch.h"

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include "tests/analysis/analysis_fixture.h"

namespace {

using zd::test::AnalysisTest;

const std::vector<std::string> kLpos = {"#LPOS:So05ar07:09,Mo12ta00:00,Me29ar59:59,Ve00pi00:00,",
                                        "Sa15sg30:40,Ma01le02:00", "#LPOS:AC20ar00:00,MC10cp00:00"};
const std::vector<std::string> kHpos = {"#HPOS:PL,", "*,20ta00:00,20ge00:00,", "*,10aq00:00,10pi00:00"};

// A tree with good charts in three levels and every kind of file that cannot be used.
class CollectionTest : public AnalysisTest {
public:
    void SetUp() override {
        AnalysisTest::SetUp();
        Write("Top.aaf", Chart("Top", kLpos, kHpos));
        Write("sub/Deep.AAF", Chart("Deep", {"#LPOS:So01sg00:00,Sa29sg59:59"}));  // no time: no houses
        Write("sub/deeper/Low.aaf", Chart("Low", {"#LPOS:Sa00cp00:00,So20ar00:00"}, {}));
        Write("sub/Pair.aaf", Chart("P1", kLpos) + Chart("P2", kLpos));
        Write("sub/notes.aaf", "shopping list\r\nmilk\r\n");
        Write("sub/garbage.aaf", std::string("\x00\xff\x13#A9", 7) + std::string(300, '\x01'));
        Write("NoPos.aaf", Chart("NoPos", {}));
        Write("ignored.txt", Chart("Txt", kLpos));
        ASSERT_EQ(::symlink((Root() + "/nowhere.aaf").c_str(), (Root() + "/sub/gone.aaf").c_str()), 0);
        ASSERT_EQ(::mkfifo((Root() + "/sub/pipe.aaf").c_str(), 0600), 0);
    }
    std::map<std::string, zd::tSkipReason> Reasons(const std::vector<zd::tSkippedFile>& s) const {
        std::map<std::string, zd::tSkipReason> m;
        for (const auto& f : s) m[f.File.substr(Root().size() + 1)] = f.Reason;
        return m;
    }
};

TEST_F(CollectionTest, TreeIsListedFilesFirstAndDamagedFilesAreListedWithTheirReason) {
    std::vector<zd::tSkippedFile> skipped;
    const std::vector<std::string> files = zd::ListChartFiles(Root() + "/", skipped);
    EXPECT_TRUE(skipped.empty());
    std::vector<std::string> rel;
    for (const auto& f : files) rel.push_back(f.substr(Root().size() + 1));
    EXPECT_EQ(rel, (std::vector<std::string>{"NoPos.aaf", "Top.aaf", "sub/Deep.AAF", "sub/Pair.aaf",
                                             "sub/garbage.aaf", "sub/gone.aaf", "sub/notes.aaf",
                                             "sub/pipe.aaf", "sub/deeper/Low.aaf"}));

    // Every file is read; the bad ones are listed with their reason, in the order of the list. A
    // chart without stored positions is computed from its birth data unless only stored ones count.
    for (bool storedOnly : {true, false})
        for (unsigned threads : {1u, 4u}) {
            std::vector<zd::tSkippedFile> left;
            std::vector<std::string> seen(files.size());
            zd::tScanOptions options;
            options.StoredOnly = storedOnly;
            const zd::tScanCounts n = zd::ScanCharts(
                files,
                [&](size_t i, const zd::tStoredChart& c, unsigned) {
                    seen[i] = c.Items.front().Text;
                    return true;
                },
                left, options, threads);
            EXPECT_EQ(n.Charts, storedOnly ? 3u : 4u);
            EXPECT_EQ(n.Computed, storedOnly ? 0u : 1u);
            EXPECT_EQ(seen[1], "So05ar07:09");
            EXPECT_EQ(seen[8], "Sa00cp00:00");
            // 12.3.1960 14:30 CET: the Sun at 21 Pisces 59.
            if (!storedOnly) {
                EXPECT_EQ(seen[0].substr(0, 8), "So21pi59") << seen[0];
            }
            std::map<std::string, zd::tSkipReason> expect = {{"sub/Pair.aaf", zd::tSkipReason::MultiChart},
                                                             {"sub/garbage.aaf", zd::tSkipReason::NotChart},
                                                             {"sub/gone.aaf", zd::tSkipReason::NotFound},
                                                             {"sub/notes.aaf", zd::tSkipReason::NotChart},
                                                             {"sub/pipe.aaf", zd::tSkipReason::Unreadable}};
            if (storedOnly) expect["NoPos.aaf"] = zd::tSkipReason::NoPositions;
            EXPECT_EQ(Reasons(left), expect);
            ASSERT_EQ(left.size(), expect.size());
            for (size_t i = 1; i < left.size(); ++i) EXPECT_LT(left[i - 1].File, left[i].File);
        }
}

TEST_F(CollectionTest, PositionSearchFindsTheRestAndShowsSagittariusAsSa) {
    std::vector<zd::tSkippedFile> skipped;
    const std::vector<std::string> files = zd::ListChartFiles(Root(), skipped);
    // The positions the files store (the chart without them is left out).
    zd::tScanOptions stored;
    stored.StoredOnly = true;

    // Saturn in Sagittarius: compared as "sg", shown as "sa"; rows sorted by the position text.
    zd::tSearchResult r = zd::PositionSearch(
        files, {zd::SearchBodyOfCode("sa"), zd::SearchSignOfCode("sg"), 0}, Root(), stored);
    ASSERT_EQ(r.Matches.size(), 2u);
    EXPECT_EQ(r.Matches[0].Position, "15 sa 31");  // 15 sg 30:40 rounds to the next minute
    EXPECT_EQ(r.Matches[0].Name, "Top");
    EXPECT_EQ(r.Matches[0].Dir, "");
    EXPECT_EQ(r.Matches[1].Position, "29 sa 59");  // never rounded into the next sign
    EXPECT_EQ(r.Matches[1].Name, "Deep");
    EXPECT_EQ(r.Matches[1].Dir, "sub");
    EXPECT_EQ(r.Skipped.size(), 6u);
    EXPECT_EQ(r.Charts, 3u);

    // Saturn at 0 Capricorn is found in the deepest folder; the directory is relative.
    r = zd::PositionSearch(files, {7, 9, 0}, Root(), stored);
    ASSERT_EQ(r.Matches.size(), 1u);
    EXPECT_EQ(r.Matches[0].Dir, "sub/deeper");
    EXPECT_EQ(r.Matches[0].Position, " 0 cp 00");

    // Houses: only the chart with cusps; the Moon at 12 Taurus is in house 1 (cusp 2 at 20 Taurus),
    // Mercury at 29 Aries too, Venus at 0 Pisces in house 11 (cusp 12 at 10 Pisces).
    EXPECT_EQ(zd::PositionSearch(files, {1, -1, 1}, Root(), stored).Matches.size(), 1u);
    EXPECT_EQ(zd::PositionSearch(files, {3, -1, 11}, Root(), stored).Matches.size(), 1u);
    EXPECT_EQ(zd::PositionSearch(files, {3, -1, 12}, Root(), stored).Matches.size(), 0u);
    // The Sun of the chart without a time is in no house.
    for (int h = 1; h <= 12; ++h)
        for (const auto& m : zd::PositionSearch(files, {0, -1, h}, Root(), stored).Matches)
            EXPECT_EQ(m.Name, "Top");
}

TEST_F(CollectionTest, CodesOfTheCommandLine) {
    struct {
        const char* code;
        int body;
    } bodies[] = {{"So", 0},   {"so", 0},  {"SO", 0},  {"0", 0},    {"Mo", 1},      {"ce", 5},   {"17", 5},
                  {"Sa", 7},   {"6", 7},   {"Qu", 11}, {"Sd", 12},  {"100377", 12}, {"Ch", 13},  {"15", 13},
                  {"TN", 17},  {"11", 17}, {"Ll", 18}, {"12", 18},  {"AC", 19},     {"101", 19}, {"mc", 20},
                  {"110", 20}, {"xx", -1}, {"", -1},   {"999", -1}, {"S", -1},      {"Sun", -1}, {"-1", -1}};
    for (const auto& b : bodies) EXPECT_EQ(zd::SearchBodyOfCode(b.code), b.body) << b.code;
    for (int i = 0; i < zd::kSearchBodies; ++i)
        EXPECT_EQ(zd::SearchBodyOfCode(zd::SearchBodyCode(i)), i) << i;
    EXPECT_EQ(zd::SearchSignOfCode("ar"), 0);
    EXPECT_EQ(zd::SearchSignOfCode("SG"), 8);
    EXPECT_EQ(zd::SearchSignOfCode("sa"), 8);
    EXPECT_EQ(zd::SearchSignOfCode("pi"), 11);
    EXPECT_EQ(zd::SearchSignOfCode("xx"), -1);
}

TEST_F(CollectionTest, NameSearchKeepsTheListingAndAnswersFromMemory) {
    std::vector<zd::tSkippedFile> skipped;
    zd::tNameIndex index;
    index.Load(zd::ListChartFiles(Root(), skipped), Root());
    auto names = [&](const std::string& text) {
        std::vector<std::string> out;
        for (size_t i : index.Find(text)) out.push_back(index.Entry(i).Name);
        return out;
    };
    // Every chart file, also the group file, the damaged ones and the missing link's name.
    EXPECT_EQ(names("").size(), 9u);
    EXPECT_EQ(names("P"), (std::vector<std::string>{"Deep", "NoPos", "Pair", "Top", "pipe"}));
    EXPECT_EQ(names("DEEP"), (std::vector<std::string>{"Deep"}));
    EXPECT_EQ(index.Entry(index.Find("low").front()).Dir, "sub/deeper");
    EXPECT_EQ(index.Entry(index.Find("low").front()).File, Root() + "/sub/deeper/Low.aaf");
    // Listed straight from the tree: the same entries.
    zd::tNameIndex direct;
    direct.LoadDir(Root(), skipped);
    ASSERT_EQ(direct.Size(), index.Size());
    for (size_t i = 0; i < index.Size(); ++i) {
        EXPECT_EQ(direct.Entry(i).File, index.Entry(i).File);
        EXPECT_EQ(direct.Entry(i).Dir, index.Entry(i).Dir);
    }
    EXPECT_TRUE(names("zz").empty());
    // Typing on, deleting, typing again: every answer is that of a fresh listing.
    for (const char* typed : {"", "d", "de", "dee", "deep", "dee", "d", "", "o", "ot", "o", "l", "lo"}) {
        zd::tNameIndex fresh;
        fresh.Load(zd::ListChartFiles(Root(), skipped), Root());
        EXPECT_EQ(index.Find(typed), fresh.Find(typed)) << typed;
    }
    // The listing is kept: files removed later still answer until the next listing.
    std::filesystem::remove(Root() + "/Top.aaf");
    EXPECT_EQ(names("top"), (std::vector<std::string>{"Top"}));
    // A group list with a missing entry: left out when asked to check.
    index.Load({Root() + "/Top.aaf", Root() + "/NoPos.aaf"}, "", true);
    EXPECT_EQ(names(""), (std::vector<std::string>{"NoPos"}));
}

}  // namespace
