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

const std::string kAtlas = std::string(ZD_BIN_DIR) + "/atlas";

class GeneratedAtlas : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kAtlas + "/countries.idx"))
            GTEST_SKIP() << "no generated atlas in " << kAtlas << " (built with ZD_BUILD_ATLAS=OFF?)";
        CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng");
    }
};

// Index of the first list entry that starts with the given text, -1 when none.
int Find(const std::vector<std::string>& entries, const std::string& start) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].rfind(start, 0) == 0) return int(i);
    return -1;
}

}  // namespace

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
        tAtlasSession s(kAtlas);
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
    EXPECT_GT(entries.size(), 5u);
    EXPECT_EQ(unique.size(), entries.size());
}

TEST_F(GeneratedAtlas, ZonesAndSummerTime) {
    const struct {
        const char *country, *place, *date, *time;
        const char *tz, *dst, *name;
    } cases[] = {
        {"DE", "München", "15.1.1990", "12:00", "+1", "0", "CET"},
        {"DE", "München", "1.7.1990", "12:00", "+2", "1", "CET"},
        {"DE", "München", "1.7.1945", "12:00", "+3", "2", "CET"},   // double summer time
        {"DE", "München", "1.7.1850", "12:00", "L", "0", "LMT"},
        {"GB", "London", "1.7.1944", "12:00", "+2", "2", "GMT"},
        {"AU", "Sydney", "15.1.2020", "12:00", "+11", "1", "AEST"},
        {"AU", "Sydney", "15.6.2020", "12:00", "+10", "0", "AEST"},
        {"NP", "Kathmandu", "1.1.2000", "12:00", "+5:45", "0", "+0545"},
        {"IN", "Mumbai", "1.1.2000", "12:00", "+5:30", "0", "IST"},
        {"IE", "Dublin", "15.1.2000", "12:00", "+0", "0", "GMT"},   // tzdata: negative summer time
        {"IE", "Dublin", "15.7.2000", "12:00", "+1", "1", "GMT"},
        {"US", "Phoenix", "1.7.2000", "12:00", "-7", "0", "MST"},
        {"US", "Chicago", "1.7.2000", "12:00", "-5", "1", "CST"},
        {"BR", "Sao Paulo", "15.1.2015", "12:00", "-2", "1", "-03"},
        {"BR", "Sao Paulo", "15.1.2020", "12:00", "-3", "0", "-03"},
        {"US", "Honolulu", "1.7.2000", "12:00", "-10", "0", "HST"},
    };
    for (const auto& c : cases) {
        tAtlasSession s(kAtlas);
        ASSERT_TRUE(s.CountryLeft(c.country));
        const auto entries = s.Search(c.place);
        ASSERT_FALSE(entries.empty()) << c.place;
        const auto r = s.Select(0, c.date, c.time, false);
        ASSERT_TRUE(r.Ok) << c.place << ": " << r.Error;
        EXPECT_EQ(r.atlas_tz, c.tz) << c.place << " " << c.date;
        EXPECT_EQ(r.atlas_dst, c.dst) << c.place << " " << c.date;
        EXPECT_EQ(r.atlas_tzname, c.name) << c.place << " " << c.date;
    }
}

TEST_F(GeneratedAtlas, GermanNames) {
    auto list = LoadCountryList(kAtlas, true);
    ASSERT_FALSE(list.CountryListShort.empty());
    bool found = false;
    for (size_t i = 0; i < list.CountryListShort.size(); ++i)
        if (list.CountryListShort[i] == "DE") found = list.CountryListLong[i] == "Deutschland";
    EXPECT_TRUE(found);
    tAtlasSession s(kAtlas);
    ASSERT_TRUE(s.CountryLeft("DE"));
    s.Search("Berlin");
    const auto r = s.Select(0, "1.7.2000", "12:00", true);
    EXPECT_EQ(r.atlas_tzname, "MEZ");
}

// Every region field of every place names a rule file that evaluates.
TEST_F(GeneratedAtlas, EveryPlaceHasAUsableRuleFile) {
    std::map<std::string, std::string> codes;  // rule code -> an example place
    for (const auto& e : fs::directory_iterator(kAtlas)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("places_", 0) != 0 || e.path().extension() != ".db3") continue;
        const std::string cc = name.substr(7, name.size() - 11);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(e.path().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT DISTINCT fullname FROM placesdata", -1, &st, nullptr), SQLITE_OK);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const std::string full = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            const auto f = SplitFullname(full);
            ASSERT_TRUE(f.Ok) << full;
            ASSERT_TRUE(f.Lon >= -180 && f.Lon <= 180 && f.Lat >= -90 && f.Lat <= 90) << full;
            codes.emplace(RuleFileCode(full, cc), full);
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    EXPECT_GT(codes.size(), 300u);
    for (const auto& [code, example] : codes) {
        std::vector<std::string> lines;
        ASSERT_TRUE(ReadTextLines(RuleFilePath(kAtlas, code), lines)) << code << " for " << example;
        for (const char* date : {"1.1.1880", "1.7.1944", "1.1.2000", "1.7.2030"}) {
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
    ASSERT_EQ(Find(s.Search("Munich"), "Munich (Bavaria)"), 0);
    const struct {
        const char *date, *time;
        bool answer;
        const char *tz, *dst;
        size_t questions;
    } cases[] = {
        {"31.3.2024", "1:59", false, "+1", "0", 0}, {"31.3.2024", "2:00", false, "+2", "1", 0},
        {"27.10.2024", "1:59", false, "+2", "1", 0}, {"27.10.2024", "2:30", false, "+1", "0", 1},
        {"27.10.2024", "2:30", true, "+2", "1", 1},  {"27.10.2024", "3:00", true, "+1", "0", 0},
    };
    for (const auto& c : cases) {
        size_t asked = 0;
        tTZQuestions ui;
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
