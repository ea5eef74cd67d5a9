// The generated atlas (bin/atlas): names people type find their places, zones and summer time
// come out right for well-known cases, and every place has a usable rule file.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <set>

#include "atlas/atlas.h"
#include "core/lang.h"

using namespace zd;
namespace fs = std::filesystem;

namespace {

// Directory of the generated atlas next to the binaries.
const std::string kAtlas = std::string(ZD_BIN_DIR) + "/atlas";

class GeneratedAtlas : public ::testing::Test {
protected:
    // Skips every test when the atlas was not generated, and loads res.lng as the current language
    // before each test.
    void SetUp() override {
        if (!fs::exists(kAtlas + "/countries.idx"))
            GTEST_SKIP() << "no generated atlas in " << kAtlas << " (built with ZD_BUILD_ATLAS=OFF?)";
        ASSERT_TRUE(CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng"));
    }
};

// Index of the first list entry that starts with the given text, -1 when none.
int Find(const std::vector<std::string>& entries, const std::string& start) {
    // Prefix match, so case entries such as "Düsseldorf (" accept any region in brackets.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].rfind(start, 0) == 0) return int(i);
    return -1;
}

}  // namespace

// Each case types a local, transliterated or plain-ASCII spelling and expects some result entry to
// start with the stored name.
TEST_F(GeneratedAtlas, LocalNamesFindPlaces) {
    const struct {
        const char *country, *typed, *entry;
    } cases[] = {
        {"DE", "München", "Munich (Bavaria)"},
        {"AT", "Wien", "Vienna (Vienna)"},
        {"CH", "Genf", "Genève (Geneva)"},
        {"PT", "Lisboa", "Lisbon (Lisbon)"},
        {"DE", "Duesseldorf", "Düsseldorf ("},
        {"DE", "Dusseldorf", "Düsseldorf ("},
        {"DE", "Düsseldorf", "Düsseldorf ("},
        {"CH", "St. Gallen", "Sankt Gallen ("},
        {"CH", "Zürich (ZH)", "Zürich ("},
        {"RU", "Москва", "Moscow ("},
        {"PL", "Lodz", "Łódź ("},
        {"DK", "Koge", "Køge ("},
        {"DE", "Muenster", "Münster ("},
        {"UK", "London", "London (England)"},
        {"USA", "New York City", "New York City (NY)"},
    };
    for (const auto& c : cases) {
        // A new session for each case, so the previous case's country and search do not carry
        // over.
        tAtlasSession s(kAtlas);
        // CountryLeft must succeed before Search.
        ASSERT_TRUE(s.CountryLeft(c.country)) << c.country;
        const auto entries = s.Search(c.typed);
        EXPECT_GE(Find(entries, c.entry), 0) << c.typed << " in " << c.country;
    }
}

TEST_F(GeneratedAtlas, EqualNamesInOneRegionAreToldApart) {
    tAtlasSession s(kAtlas);
    ASSERT_TRUE(s.CountryLeft("DE"));
    const auto entries = s.Search("Neustadt");
    std::set<std::string> unique(entries.begin(), entries.end());
    // More than five Neustadt entries, and the set as large as the list, so no two entries read
    // the same.
    EXPECT_GT(entries.size(), 5u);
    EXPECT_EQ(unique.size(), entries.size());
}

// Each case picks the first search result. "L" with LMT is the 1850 case, and Dublin's winter must
// come out as zone +0 with dst 0.
TEST_F(GeneratedAtlas, ZonesAndSummerTime) {
    const struct {
        const char *country, *place, *date, *time;
        const char *tz, *dst, *name;
    } cases[] = {
        {"DE", "München", "15.1.1990", "12:00", "+1", "0", "CET"},
        {"DE", "München", "1.7.1990", "12:00", "+2", "1", "CEST"},
        {"DE", "München", "1.7.1945", "12:00", "+3", "2", "CEMT"},  // double summer time
        {"DE", "München", "1.7.1850", "12:00", "L", "0", "LMT"},
        {"GB", "London", "1.7.1944", "12:00", "+2", "2", "BDST"},
        {"GB", "London", "1.7.2000", "12:00", "+1", "1", "BST"},
        {"GB", "London", "1.1.2000", "12:00", "+0", "0", "GMT"},
        {"AU", "Sydney", "15.1.2020", "12:00", "+11", "1", "AEDT"},
        {"AU", "Sydney", "15.6.2020", "12:00", "+10", "0", "AEST"},
        {"NP", "Kathmandu", "1.1.2000", "12:00", "+5:45", "0", "+0545"},
        {"IN", "Mumbai", "1.1.2000", "12:00", "+5:30", "0", "IST"},
        {"IE", "Dublin", "15.1.2000", "12:00", "+0", "0", "GMT"},  // tzdata: negative summer time
        {"IE", "Dublin", "15.7.2000", "12:00", "+1", "1", "IST"},
        {"US", "Phoenix", "1.7.2000", "12:00", "-7", "0", "MST"},
        {"US", "Chicago", "1.7.2000", "12:00", "-5", "1", "CDT"},
        {"US", "Chicago", "1.7.1943", "12:00", "-5", "1", "CWT"},
        {"US", "Chicago", "1.1.2000", "12:00", "-6", "0", "CST"},
        {"BR", "Sao Paulo", "15.1.2015", "12:00", "-2", "1", "-02"},
        {"BR", "Sao Paulo", "15.1.2020", "12:00", "-3", "0", "-03"},
        {"US", "Honolulu", "1.7.2000", "12:00", "-10", "0", "HST"},
    };
    for (const auto& c : cases) {
        tAtlasSession s(kAtlas);
        ASSERT_TRUE(s.CountryLeft(c.country));
        const auto entries = s.Search(c.place);
        // Select uses index 0, so at least one entry is needed.
        ASSERT_FALSE(entries.empty()) << c.place;
        // false here and true in GermanNames choose the zone names; with true Berlin gets MEZ.
        const auto r = s.Select(0, c.date, c.time, false);
        ASSERT_TRUE(r.Ok) << c.place << ": " << r.Error;
        EXPECT_EQ(r.atlas_tz, c.tz) << c.place << " " << c.date;
        EXPECT_EQ(r.atlas_dst, c.dst) << c.place << " " << c.date;
        EXPECT_EQ(r.atlas_tzname, c.name) << c.place << " " << c.date;
    }
}

TEST_F(GeneratedAtlas, GermanNames) {
    // true asks for German country names. The DE entry of the short list must pair with
    // "Deutschland" at the same index.
    auto list = LoadCountryList(kAtlas, true);
    ASSERT_FALSE(list.CountryListShort.empty());
    bool found = false;
    for (size_t i = 0; i < list.CountryListShort.size(); ++i)
        if (list.CountryListShort[i] == "DE") found = list.CountryListLong[i] == "Deutschland";
    EXPECT_TRUE(found);
    tAtlasSession s(kAtlas);
    ASSERT_TRUE(s.CountryLeft("DE"));
    // Select chooses from the last search's list, so the search must come first; its return is not
    // needed.
    s.Search("Berlin");
    EXPECT_EQ(s.Select(0, "1.1.2000", "12:00", true).atlas_tzname, "MEZ");
    EXPECT_EQ(s.Select(0, "1.7.2000", "12:00", true).atlas_tzname, "MESZ");
}

// Places whose source zone disagrees with their region take the zone of the location they are
// (Vincennes is the principal location of its own zone, not Chicago's), but not the zone that is
// merely nearest (Evansville keeps Chicago's time with its county, Kayenta the Navajo Nation's
// summer time inside an Arizona county). Zones that no place of the source had are reached
// through their principal locations.
TEST_F(GeneratedAtlas, ZonesOfCheckedAndAddedPlaces) {
    // These entries need not come first: Find gives the index that Select then uses.
    const struct {
        const char *country, *place, *entry, *date, *tz, *dst;
    } cases[] = {
        {"US", "Vincennes", "Vincennes (IN)", "15.1.2024", "-5", "0"},
        {"US", "Vincennes", "Vincennes (IN)", "15.1.2005", "-5", "0"},
        {"US", "Vincennes", "Vincennes (IN)", "15.1.1975", "-5", "0"},
        {"US", "Rockport", "Rockport (39.88N", "15.1.2024", "-5", "0"},  // as its whole county
        {"US", "Evansville", "Evansville (IN)", "15.1.2024", "-6", "0"},
        {"US", "Kayenta", "Kayenta (AZ)", "15.7.2024", "-6", "1"},   // Navajo Nation: summer time
        {"CA", "Cranbrook", "Cranbrook (", "15.7.2024", "-6", "1"},  // not Creston's -7
        {"MX", "Nuevo Laredo", "Nuevo Laredo (", "15.7.2024", "-5", "1"},
        {"US", "Adak", "Adak (AK)", "15.1.2024", "-10", "0"},
        {"US", "Adak", "Adak (AK)", "15.7.2024", "-9", "1"},
        {"AU", "Lord Howe", "Lord Howe (", "15.1.2024", "+11", "0:30"},
        {"AU", "Lord Howe Island", "Lord Howe (", "15.7.2024", "+10:30", "0"},
        {"GL", "Ittoqqortoormiit", "Scoresbysund", "15.7.2025", "-1", "1"},
        {"AU", "Eucla", "Eucla (", "15.1.2024", "+8:45", "0"},
        {"AQ", "Troll", "Troll", "15.7.2024", "+2", "2"},
        {"CL", "Coyhaique", "Coyhaique (", "15.7.2025", "-3", "0"},
        {"RU", "Khandyga", "Khandyga (", "15.1.2024", "+9", "0"},
    };
    for (const auto& c : cases) {
        tAtlasSession s(kAtlas);
        ASSERT_TRUE(s.CountryLeft(c.country)) << c.country;
        const int i = Find(s.Search(c.place), c.entry);
        ASSERT_GE(i, 0) << c.place << " in " << c.country;
        const auto r = s.Select(i, c.date, "12:00", false);
        ASSERT_TRUE(r.Ok) << c.place << ": " << r.Error;
        EXPECT_EQ(r.atlas_tz, c.tz) << c.place << " " << c.date;
        EXPECT_EQ(r.atlas_dst, c.dst) << c.place << " " << c.date;
    }
}

namespace {

// Rule-file code -> an example place, over all places of all countries.
void RuleCodesOfAllPlaces(std::map<std::string, std::string>& codes) {
    // Walks every places_<cc>.db3 of the atlas and checks that each distinct fullname parses with
    // coordinates in range. It maps each rule-file code to the first fullname that gave it.
    for (const auto& e : fs::directory_iterator(kAtlas)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("places_", 0) != 0 || e.path().extension() != ".db3") continue;
        // Strips "places_" (7 chars) and ".db3" (4), so places_DE.db3 gives DE.
        const std::string cc = name.substr(7, name.size() - 11);
        sqlite3* db = nullptr;
        // ASSERTs in this void helper only return from it; callers wrap it in
        // ASSERT_NO_FATAL_FAILURE so the test stops too.
        ASSERT_EQ(sqlite3_open_v2(e.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT DISTINCT fullname FROM placesdata", -1, &st, nullptr),
                  SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string full = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const auto f = SplitFullname(full);
            ASSERT_TRUE(f.Ok) << full;
            ASSERT_TRUE(f.Lon >= -180 && f.Lon <= 180 && f.Lat >= -90 && f.Lat <= 90) << full;
            // emplace keeps the first example for each code.
            codes.emplace(RuleFileCode(full, cc), full);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
}

}  // namespace

// Every zone of tzdata's table of zones is the zone of some place (the rule file's description
// names the zone it was built from).
TEST_F(GeneratedAtlas, EveryZoneIsReachable) {
    std::vector<std::string> table;
    // Zone table of the system's tzdata; the test skips when it is missing.
    if (!ReadTextLines("/usr/share/zoneinfo/zone1970.tab", table)) GTEST_SKIP() << "no zone1970.tab";
    std::map<std::string, std::string> codes;
    ASSERT_NO_FATAL_FAILURE(RuleCodesOfAllPlaces(codes));
    std::set<std::string> reached;
    for (const auto& [code, example] : codes) {
        std::vector<std::string> lines;
        ASSERT_TRUE(ReadTextLines(RuleFilePath(kAtlas, code), lines)) << code;
        const tResult<tTZFile> f = ReadTZFile(lines, false);
        ASSERT_TRUE(f.IsOk()) << code;
        // The zone name is the first word of the rule file's description.
        reached.insert(f->Description.substr(0, f->Description.find(' ')));
    }
    size_t zones = 0;
    for (const auto& line : table) {
        if (line.empty() || line[0] == '#') continue;
        // Lines are tab-separated: country codes, coordinates, then the zone name in the third
        // column.
        const size_t t1 = line.find('\t'), t2 = line.find('\t', t1 + 1);
        const std::string zone = line.substr(t2 + 1, line.find('\t', t2 + 1) - t2 - 1);
        ++zones;
        EXPECT_TRUE(reached.count(zone)) << zone << " has no place";
    }
    // Guards against a table read that yields almost no zones and so passes with nothing checked.
    EXPECT_GT(zones, 300u);
}

// Every region field of every place names a rule file that evaluates.
TEST_F(GeneratedAtlas, EveryPlaceHasAUsableRuleFile) {
    std::map<std::string, std::string> codes;
    ASSERT_NO_FATAL_FAILURE(RuleCodesOfAllPlaces(codes));
    // Over 300 distinct codes, so a nearly empty atlas fails.
    EXPECT_GT(codes.size(), 300u);
    for (const auto& [code, example] : codes) {
        std::vector<std::string> lines;
        ASSERT_TRUE(ReadTextLines(RuleFilePath(kAtlas, code), lines)) << code << " for " << example;
        // Dates from before standard time, wartime, the present and the future.
        for (const char* date : {"1.1.1880", "1.7.1944", "1.1.2000", "1.7.2030"}) {
            // Evaluates the rule lines directly, without a session.
            const auto r = EvaluateTZ(lines, date, "12:00", false);
            EXPECT_TRUE(r.Ok) << code << " " << date << ": " << r.Error;
        }
    }
}

// Summer-time changes of the generated rules happen at the legal clock times: Munich 2024 from
// 31 March 2:00 to 27 October 3:00 summer time (2:00 standard time, then the hour repeats).
TEST_F(GeneratedAtlas, ChangeInstantsAndRepeatedHour) {
    tAtlasSession s(kAtlas);
    ASSERT_TRUE(s.CountryLeft("DE"));
    // Munich must be the first entry because every Select below uses index 0.
    ASSERT_EQ(Find(s.Search("Munich"), "Munich (Bavaria)"), 0);
    // answer is what Ask returns, and questions is how often it must be called.
    const struct {
        const char *date, *time;
        bool answer;
        const char *tz, *dst;
        size_t questions;
    } cases[] = {
        {"31.3.2024", "1:59", false, "+1", "0", 0},  {"31.3.2024", "2:00", false, "+2", "1", 0},
        {"27.10.2024", "1:59", false, "+2", "1", 0}, {"27.10.2024", "2:30", false, "+1", "0", 1},
        {"27.10.2024", "2:30", true, "+2", "1", 1},  {"27.10.2024", "3:00", true, "+1", "0", 0},
    };
    for (const auto& c : cases) {
        size_t asked = 0;
        tTZQuestions ui;
        // Counts the questions and replies with the case's answer. For 2:30 on 27 October, true
        // gives summer time (+2, dst 1) and false gives standard time (+1, dst 0); the other times
        // ask nothing.
        ui.Ask = [&](const std::string&) {
            ++asked;
            return c.answer;
        };
        const auto r = s.Select(0, c.date, c.time, false, ui);
        ASSERT_TRUE(r.Ok);
        EXPECT_EQ(r.atlas_tz, c.tz) << c.date << " " << c.time;
        EXPECT_EQ(r.atlas_dst, c.dst) << c.date << " " << c.time;
        EXPECT_EQ(asked, c.questions) << c.date << " " << c.time;
    }
}
