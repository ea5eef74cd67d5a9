// Positions computed from the birth data of chart files that store none, the position cache, and
// the aspect search.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "analysis/chartsearch.h"
#include "analysis/computedpos.h"
#include "analysis/poscache.h"
#include "analysis/statistics.h"
#include "files/chartfile.h"
#include "tests/analysis/analysis_fixture.h"
#include "tests/support/cli_run.h"

namespace {

using zd::test::AnalysisTest;
namespace fs = std::filesystem;

// A chart file with birth data and no positions.
std::string Birth(const std::string& name, const std::string& date, const std::string& time,
                  const std::string& lat, const std::string& lon, const std::string& zone) {
    // Only the A93 and B93 lines are written, with no header, #LPOS or #HPOS, so any position must
    // be computed from the date, time, latitude, longitude and zone.
    return "#A93:" + name + ",*,m," + date + "," + time + ",Place,XX\r\n#B93:*," + lat + "," + lon + "," +
           zone + ",0\r\n";
}

// The fields are written into the file as text: "*" as the time marks an unknown time, and a
// trailing "j" on the date marks a Julian date.
struct tBirthRow {
    const char *Date, *Time, *Lat, *Lon, *Zone;
};
// Both hemispheres, a polar place (Placidus falls back), an unknown time, a Julian date.
const tBirthRow kBirths[] = {
    {"12.3.1960", "14:30", "47n22", "8e33", "1e00"},     {"1.1.2000", "0:00", "33s52", "151e12", "10w00"},
    {"29.2.1984", "23:59:30", "40n43", "74w00", "5w00"}, {"7.7.1907", "*", "51n30", "0w07", "0e00"},
    {"21.6.1975", "12:00", "69n39", "18e57", "1e00"},    {"3.9.1752j", "6:15", "52n31", "13e24", "0e54"},
    {"15.8.1947", "0:00", "28n36", "77e12", "5e30"},     {"24.12.2020", "18:45", "1s17", "36e49", "3e00"},
};

// Compares charts whose positions are computed from birth data with the same charts saved with
// their positions, and tests the cache and the aspect search.
class ComputedTest : public AnalysisTest {
public:
    // Fills what the computation needs: the ephemeris folder, the house system (0 unless given)
    // and an optional cache. StoredOnly keeps its default, so charts that store no positions are
    // computed.
    zd::tScanOptions Options(zd::tPositionCache* cache = nullptr, int houseSys = 0) const {
        zd::tScanOptions o;
        o.Settings.EphDir = ZD_SWE_EPHE_DIR;
        o.Settings.HouseSys = houseSys;
        o.Cache = cache;
        return o;
    }
    // The charts without positions in "bare", and the same charts as a save writes them in "saved".
    void WriteBareAndSaved() {
        // n names the charts C0, C1, … in the order of kBirths; the cache test relies on C0 and C2
        // having the Sun in Pisces.
        int n = 0;
        for (const tBirthRow& b : kBirths) {
            const std::string name = "C" + std::to_string(n++);
            const std::string bare =
                Write("bare/" + name + ".aaf", Birth(name, b.Date, b.Time, b.Lat, b.Lon, b.Zone));
            zd::tSlotInput slot;
            // Each bare file is loaded back, computed and saved with its planets. The saved folder
            // therefore holds what a user's save would store, and the two folders can be compared
            // chart by chart.
            const zd::tLoadResult load = zd::LoadHoroscope(bare, slot);
            ASSERT_EQ(load.ReadCode, 0) << name;
            const zd::tChartResult r = zd::ComputeChart(zd::ChartInputOf(slot), Options().Settings);
            ASSERT_EQ(r.BadField, zd::tInputField::none) << name;
            fs::create_directories(Root() + "/saved");
            ASSERT_TRUE(zd::SaveHoroscope(Root() + "/saved/" + name + ".aaf", slot, r.Planets, 0));
        }
    }
    // Lists the chart files under a folder of the tree and discards the skipped list.
    std::vector<std::string> Files(const std::string& dir) const {
        std::vector<zd::tSkippedFile> skipped;
        return zd::ListChartFiles(Root() + "/" + dir, skipped);
    }
};

// Stored-only analysis of the saved charts must equal analysis computed from the bare charts, done
// with three threads, for every statistic, body and cell, in both count and weight.
TEST_F(ComputedTest, ComputedPositionsGiveTheResultsOfTheSameChartsSaved) {
    WriteBareAndSaved();
    const std::vector<std::string> bare = Files("bare"), saved = Files("saved");
    std::vector<zd::tSkippedFile> s1, s2;
    zd::tScanOptions stored = Options();
    stored.StoredOnly = true;
    const zd::tAnalyzeResult a = zd::AnalyzeCollection(saved, zd::DefaultPlanetWeights(), s1, stored);
    const zd::tAnalyzeResult b = zd::AnalyzeCollection(bare, zd::DefaultPlanetWeights(), s2, Options(), 3);
    EXPECT_TRUE(s1.empty() && s2.empty());
    EXPECT_EQ(a.Charts, std::size(kBirths));
    EXPECT_EQ(b.Charts, a.Charts);
    // Every bare chart is computed, and none is read from stored positions.
    EXPECT_EQ(b.Computed, a.Charts);
    for (zd::tStatistic st : {zd::tStatistic::Elements, zd::tStatistic::Qualities, zd::tStatistic::Signs,
                              zd::tStatistic::Houses, zd::tStatistic::Decanates, zd::tStatistic::Degrees})
        for (int body = 0; body < zd::kSearchBodies; ++body)
            for (int c = 0; c < zd::StatisticCells(st); ++c) {
                EXPECT_EQ(a.Cell(st, body, c).Count, b.Cell(st, body, c).Count) << body << " " << c;
                EXPECT_EQ(a.Cell(st, body, c).Weight, b.Cell(st, body, c).Weight);
            }

    // Every body in every sign and house, and an aspect: the same rows (computed once, then
    // read from a cache).
    auto cache = zd::tPositionCache::Open(Root() + "/cache.sqlite", 1);
    ASSERT_TRUE(cache);
    const zd::tScanOptions computed = Options(cache->get());
    auto rows = [](const zd::tSearchResult& r) {
        std::vector<std::string> out;
        for (const auto& m : r.Matches) out.push_back(m.Name + " " + m.Position + " " + m.Position2);
        return out;
    };
    // k from 0 to 11 sets the sign k; k from 12 to 23 sets house k - 11, so 1 to 12. The other
    // field keeps its default.
    for (int body = 0; body < zd::kSearchBodies; ++body)
        for (int k = 0; k < 24; ++k) {
            zd::tPositionTarget t;
            t.Body = body;
            if (k < 12) t.Sign = k;
            else t.House = k - 11;
            EXPECT_EQ(rows(zd::PositionSearch(saved, t, "", stored)),
                      rows(zd::PositionSearch(bare, t, "", computed)));
        }
    zd::tPositionTarget sq;
    // The Sun square the Moon within 30 degrees.
    sq.Body = 0, sq.Other = 1, sq.Aspect = zd::tSearchAspect::Square, sq.Orb = 30;
    EXPECT_EQ(rows(zd::PositionSearch(saved, sq, "", stored)),
              rows(zd::PositionSearch(bare, sq, "", computed)));
}

// Three files that cannot be computed in full: one without a B93 line, one dated 30 February, and
// one with an unknown time.
TEST_F(ComputedTest, FilesThatCannotBeComputedAreListedWithTheReason) {
    Write("NoPlace.aaf", "#A93:NoPlace,*,m,12.3.1960,14:30,Zurich,CH\r\n");
    Write("BadDate.aaf", Birth("BadDate", "30.2.1960", "14:30", "47n22", "8e33", "1e00"));
    Write("NoTime.aaf", Birth("NoTime", "12.3.1960", "*", "47n22", "8e33", "1e00"));
    const std::vector<std::string> files = Files("");
    std::map<std::string, zd::tSkipReason> reasons;
    zd::tPositionTarget house;
    // A house needs a time, so NoTime is skipped with TimeUnknown, while NoPlace and BadDate
    // cannot be computed at all.
    house.Body = 0, house.House = 9;
    zd::tSearchResult r = zd::PositionSearch(files, house, Root(), Options());
    for (const auto& s : r.Skipped) reasons[fs::path(s.File).filename().string()] = s.Reason;
    EXPECT_EQ(reasons,
              (std::map<std::string, zd::tSkipReason>{{"BadDate.aaf", zd::tSkipReason::NoBirthData},
                                                      {"NoPlace.aaf", zd::tSkipReason::NoBirthData},
                                                      {"NoTime.aaf", zd::tSkipReason::TimeUnknown}}));
    // Without a time the signs are still known.
    zd::tPositionTarget pisces;
    // The Sun in Pisces needs no time. The 12 March birth is found, and only the two uncomputable
    // files remain skipped.
    pisces.Body = 0, pisces.Sign = 11;
    r = zd::PositionSearch(files, pisces, Root(), Options());
    ASSERT_EQ(r.Matches.size(), 1u);
    EXPECT_EQ(r.Matches[0].Name, "NoTime");
    EXPECT_EQ(r.Skipped.size(), 2u);
}

TEST_F(ComputedTest, CacheAnswersUntilAFileChangesAndIsNeverTrustedWhenDamaged) {
    WriteBareAndSaved();
    const std::vector<std::string> files = Files("bare");
    const std::string db = Root() + "/cache/positions.sqlite";
    zd::tPositionTarget sun;
    sun.Body = 0, sun.Sign = 11;  // the Sun in Pisces: C0 and C2
    // Each run opens the cache anew and searches with two threads. It returns the result and the
    // cache's warning, so each run sees only what earlier runs left in the file.
    auto run = [&](int houseSys = 0) {
        auto cache = zd::tPositionCache::Open(db, 2);
        EXPECT_TRUE(cache) << cache.Message();
        zd::tSearchResult r = zd::PositionSearch(files, sun, "", Options(cache->get(), houseSys), 2);
        return std::make_pair(r, cache.Value()->Warning());
    };
    // The first run finds an empty cache and computes every chart. The second reads every chart
    // from the cache with the same matches.
    auto [first, w1] = run();
    EXPECT_EQ(first.Computed, std::size(kBirths));
    EXPECT_EQ(first.Cached, 0u);
    EXPECT_EQ(w1, "");
    auto [second, w2] = run();
    EXPECT_EQ(second.Computed, 0u);
    EXPECT_EQ(second.Cached, std::size(kBirths));
    ASSERT_EQ(second.Matches.size(), 2u);
    EXPECT_EQ(second.Matches[0].Position, first.Matches[0].Position);

    // One birth a month earlier: only that file is computed again, and the result follows it.
    Write("bare/C0.aaf", Birth("C0", "12.2.1960", "14:30", "47n22", "8e33", "1e00"));
    auto [changed, w3] = run();
    EXPECT_EQ(changed.Computed, 1u);
    EXPECT_EQ(changed.Cached, std::size(kBirths) - 1);
    ASSERT_EQ(changed.Matches.size(), 1u);
    EXPECT_EQ(changed.Matches[0].Name, "C2");
    // Other settings: other entries.
    EXPECT_EQ(run(1).first.Computed, std::size(kBirths));

    // An entry that does not read as positions is computed again.
    {
        // Every stored record is overwritten with text that does not read as positions.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, "UPDATE positions SET records='garbage'", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(h);
    }
    EXPECT_EQ(run().first.Computed, std::size(kBirths));

    // A cache file cut short, or one that is no cache of ours: started afresh with one warning.
    for (const char* damage : {"cut", "foreign", "text"}) {
        run();
        const std::string d = damage;
        if (d == "cut") {
            sqlite3* h = nullptr;
            sqlite3_open(db.c_str(), &h);
            // The checkpoint moves the write-ahead log into the main file, so halving the main
            // file cuts real data instead of leaving it in the log.
            sqlite3_exec(h, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
            sqlite3_close(h);
            fs::resize_file(db, fs::file_size(db) / 2);
        } else if (d == "foreign") {
            // The file is emptied and its log files removed, so the new table makes a valid SQLite
            // database without the positions table.
            zd::test::AnalysisTest::Write("cache/positions.sqlite", "");
            fs::remove(db + "-wal");
            fs::remove(db + "-shm");
            sqlite3* h = nullptr;
            sqlite3_open(db.c_str(), &h);
            sqlite3_exec(h, "CREATE TABLE notes(x)", nullptr, nullptr, nullptr);
            sqlite3_close(h);
        } else {
            std::ofstream(db, std::ios::binary | std::ios::trunc) << std::string(5000, 'x');
        }
        auto [again, warning] = run();
        EXPECT_NE(warning, "") << damage;
        EXPECT_EQ(again.Computed + again.Cached, std::size(kBirths)) << damage;
        EXPECT_EQ(again.Matches.size(), 1u) << damage;
        auto [after, none] = run();
        EXPECT_EQ(none, "") << damage;
        EXPECT_EQ(after.Cached, std::size(kBirths)) << damage;
    }
}

// MatchesTarget is checked on charts parsed straight from #LPOS text; off receives the distance in
// degrees from the exact aspect.
TEST_F(ComputedTest, AspectsAreFoundWithinTheirOrbAcrossZeroDegrees) {
    auto chart = [](const std::string& lpos) {
        zd::tStoredChart c;
        EXPECT_TRUE(zd::ReadStoredPositions("#LPOS:" + lpos, c));
        return c;
    };
    // An orb of -1 takes the orb from the aspect settings.
    struct {
        const char* lpos;
        zd::tSearchAspect aspect;
        double orb;  // -1: the aspect settings
        bool match;
        double off;
    } cases[] = {
        {"So28pi00:00,Mo03ar00:00", zd::tSearchAspect::Conjunction, -1, true, 5},
        {"So28pi00:00,Mo03ar00:00", zd::tSearchAspect::Conjunction, 4.5, false, 5},
        {"So10ar00:00,Mo10li30:00", zd::tSearchAspect::Opposition, -1, true, 0.5},
        {"So10ar00:00,Mo20cp00:00", zd::tSearchAspect::Square, -1, true, 10},
        {"So10ar00:00,Mo20cp00:01", zd::tSearchAspect::Square, -1, false, 10 + 1 / 3600.0},
        {"So01ar00:00,Mo29cp00:00", zd::tSearchAspect::Sextile, -1, true, 2},
        {"So01ar00:00,Mo24cp00:00", zd::tSearchAspect::Sextile, -1, false, 7},
        {"So00ar00:00,Mo12ge00:00", zd::tSearchAspect::Quintile, -1, true, 0},
        {"So00ar00:00,Mo15ta00:00", zd::tSearchAspect::SemiSquare, -1, true, 0},
        {"So05ar00:00", zd::tSearchAspect::Conjunction, 30, false, 0},
    };
    // Sun 28 Pisces and Moon 3 Aries are 5 degrees apart across 0 Aries. Sun 10 Aries and Moon 20
    // Capricorn are 80 degrees apart, so they miss a square by 10, and one second more fails.
    // Sextile cases lie 62 and 67 degrees apart, the quintile 72 and the semi-square 45.
    for (const auto& c : cases) {
        zd::tPositionTarget t;
        t.Body = 0, t.Other = 1, t.Aspect = c.aspect, t.Orb = c.orb;
        double off = 0;
        EXPECT_EQ(zd::MatchesTarget(chart(c.lpos), t, nullptr, nullptr, &off), c.match) << c.lpos;
        // The last case has no Moon and never matches, so its offset is not checked.
        if (std::string(c.lpos).find("Mo") != std::string::npos) {
            EXPECT_NEAR(off, c.off, 1e-9) << c.lpos;
        }
    }
}

TEST_F(ComputedTest, CommandLineSearchesAspectsAndCountsComputedCharts) {
    WriteBareAndSaved();
    zd::tCliRun r =
        zd::RunZodiarchCli("search --dir " + Root() + "/bare --aspect So,Mo,square --orb 30 --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"orb\":"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"computed\":" + std::to_string(std::size(kBirths)) + ",\"cached\":0}"),
              std::string::npos)
        << r.out;
    // The same rows from the saved charts; the second run reads the cache.
    zd::tCliRun s =
        zd::RunZodiarchCli("search --dir " + Root() + "/saved --aspect So,Mo,square --orb 30 --json");
    // Drops everything from "skipped" onward and strips the folder names, so the rows of the two
    // folders compare as equal text.
    auto body = [&](const std::string& out, const std::string& dir) {
        std::string b = out.substr(0, out.find("\"skipped\""));
        for (size_t at; (at = b.find(dir)) != std::string::npos;) b.erase(at, dir.size());
        return b;
    };
    EXPECT_EQ(body(r.out, "/bare/"), body(s.out, "/saved/"));
    // The same bare search again now reads every chart from the cache left by the first run.
    r = zd::RunZodiarchCli("search --dir " + Root() + "/bare --aspect So,Mo,square --orb 30 --json");
    EXPECT_NE(r.out.find("\"computed\":0,\"cached\":" + std::to_string(std::size(kBirths)) + "}"),
              std::string::npos)
        << r.out;
    // Only stored positions: every bare chart is left out.
    r = zd::RunZodiarchCli("search --dir " + Root() + "/bare --body So --sign pi --stored-only");
    EXPECT_NE(r.out.find("0 charts found"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("C0.aaf: no stored positions"), std::string::npos) << r.out;

    // In order: no aspect name, an unknown body, the same body twice, an unknown aspect, an orb
    // that is no number, an orb of 40, an aspect combined with --body, an orb without an aspect,
    // and an unknown house system.
    const char* bad[] = {"--aspect So,Mo",
                         "--aspect So,Xx,trine",
                         "--aspect So,So,trine",
                         "--aspect So,Mo,wedge",
                         "--aspect So,Mo,trine --orb x",
                         "--aspect So,Mo,trine --orb 40",
                         "--aspect So,Mo,trine --body Ve",
                         "--body So --sign ar --orb 3",
                         "--body So --sign ar --hsys Z"};
    for (const char* b : bad) {
        r = zd::RunZodiarchCli("search --dir " + Root() + " " + b);
        EXPECT_EQ(r.status, 2) << b;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << b << ": " << r.err;
    }
}

}  // namespace
