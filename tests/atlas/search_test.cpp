// Search key, country list and the place-search steps of the atlas on a small atlas built here.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QString>

#include <filesystem>
#include <fstream>

#include "atlas/atlas.h"
#include "core/lang.h"

using namespace zd;
namespace fs = std::filesystem;

// Each pair is an input name and the key it must give. Letters come out in capitals and accents
// are removed. Spaces, dots, apostrophes and hyphens are dropped, and a trailing part in brackets
// is cut off. Cyrillic is spelled in Latin letters, ß becomes SS, Æ becomes AE and Ð becomes DH.
// Ø, "%" and "_" stay as they are.
TEST(AtlasSearchKey, Cases) {
    const std::pair<const char*, const char*> cases[] = {
        {"St. Gallen", "STGALLEN"},    {"st gallen", "STGALLEN"},
        {"Zürich (ZH)", "ZURICH"},     {"Zürich", "ZURICH"},
        {"Москва", "MOSKVA"},          {"Щёлково", "SHCHELKOVO"},
        {"Объячево", "OBYACHEVO"},     {"Київ", "KIYIV"},
        {"Љубљана", "LJUBLJANA"},      {"Großenhain", "GROSSENHAIN"},
        {"Ærøskøbing", "AERØSKØBING"}, {"Ðakovo", "DHAKOVO"},
        {"L'Aquila", "LAQUILA"},       {"Saint-Étienne", "SAINTETIENNE"},
        {"São Paulo", "SAOPAULO"},     {"Zu\xCC\x88rich", "ZURICH"},  // typed with a combining diaeresis
        {"100%_x", "100%_X"},
    };
    // The input is streamed after a failed check so that the report names the case.
    for (const auto& [in, key] : cases) EXPECT_EQ(SearchKey(in), key) << in;
}

// Every character of the Basic Multilingual Plane makes the key that Qt's capitals and
// canonical decomposition make (the place keys of the atlas are made so). Beyond it the key
// drops non-spacing marks as the atlas builder does (Qt's per-unit test kept them).
TEST(AtlasSearchKey, EveryCharacterAsTheUnicodeRulesMakeIt) {
    // Builds the expected key for one code point with Qt alone: capitals first, then canonical
    // decomposition, then every non-spacing mark is dropped. For example, é becomes É, which
    // decomposes into E plus a combining acute, and leaves E.
    auto reference = [](char32_t c) {
        QString s = QString::fromUcs4(&c, 1).toUpper().normalized(QString::NormalizationForm_D);
        QString out;
        for (QChar q : s)
            if (q.category() != QChar::Mark_NonSpacing) out += q;
        return out.toStdString();
    };
    int differ = 0;
    // Starting at 0x80 leaves ASCII out; the loop runs up to 0xFFFF.
    for (char32_t c = 0x80; c < 0x10000; ++c) {
        // Values 0xD800 to 0xDFFF are surrogates, not characters, so they cannot be made into a
        // one-character string.
        if (c >= 0xD800 && c < 0xE000) continue;
        // The characters the key treats on its own (Cyrillic letters, ß, Æ, æ, Ð, ð, "(").
        if ((c >= 0x400 && c <= 0x45F) || c == 0xDF || c == 0xC6 || c == 0xE6 || c == 0xD0 || c == 0xF0)
            continue;
        // Unassigned code points have no Unicode rules to compare against and are skipped.
        if (QChar::category(c) == QChar::Other_NotAssigned) continue;
        // The character is passed in UTF-8, the same form as the literal cases above.
        const std::string in = QString::fromUcs4(&c, 1).toStdString();
        // Only the first ten differences are reported so that a broad mismatch does not flood the
        // log. differ still counts every one, and the check below fails on any.
        if (SearchKey(in) != reference(c) && ++differ <= 10)
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c) << ": " << SearchKey(in) << " / "
                          << reference(c);
    }
    EXPECT_EQ(differ, 0);
}

// Codes are matched regardless of case and returned in capitals. uk maps to GB and usa to US;
// other two-letter codes are only capitalised.
TEST(AtlasCountry, Normalise) {
    EXPECT_EQ(NormaliseCountryCode("uk"), "GB");
    EXPECT_EQ(NormaliseCountryCode("usa"), "US");
    EXPECT_EQ(NormaliseCountryCode("Usa"), "US");
    EXPECT_EQ(NormaliseCountryCode("de"), "DE");
    EXPECT_EQ(NormaliseCountryCode("us"), "US");
}

// A fullname is name, region field, longitude and latitude, separated by commas. A two-letter
// region field is shown in brackets, and a field with an underscore shows its part before the
// underscore. A number n picks the n-th region, counting from one, so 5 gives "Five". A 0, an
// empty field, or a number with no region list adds nothing.
TEST(AtlasList, EntriesAndRuleCodes) {
    const std::vector<std::string> regions = {"One", "Two", "Three", "Four", "Five"};
    EXPECT_EQ(PlaceListEntry("Springfield,IL,-89.6,39.8", "us", regions), "Springfield (IL)");
    EXPECT_EQ(PlaceListEntry("Knox,IN_indiana_knox,-86.6,41.3", "US", {}), "Knox (IN)");
    EXPECT_EQ(PlaceListEntry("Place,5*zz_east,10,50", "ZZ", regions), "Place (Five)");
    EXPECT_EQ(PlaceListEntry("Place,0,10,50", "ZZ", regions), "Place");
    EXPECT_EQ(PlaceListEntry("Place,,10,50", "ZZ", regions), "Place");
    EXPECT_EQ(PlaceListEntry("Place,2,10,50", "ZZ", {}), "Place");
    // The rule code is the text after "*" when there is one, else the lower-case country code. A
    // field with an underscore is appended to the lower-case country code and "_", giving
    // us_IN_indiana_knox.
    EXPECT_EQ(RuleFileCode("Place,5*zz_east,10,50", "ZZ"), "zz_east");
    EXPECT_EQ(RuleFileCode("Place,5,10,50", "ZZ"), "zz");
    EXPECT_EQ(RuleFileCode("Knox,IN_indiana_knox,-86.6,41.3", "US"), "us_IN_indiana_knox");
    // The third field is read as longitude and the fourth as latitude; signs are kept.
    const auto f = SplitFullname("Place,5*zz_east,10.5,-50.25");
    EXPECT_TRUE(f.Ok);
    EXPECT_DOUBLE_EQ(f.Lon, 10.5);
    EXPECT_DOUBLE_EQ(f.Lat, -50.25);
}

namespace {

// Binary mode writes the line ends exactly as given.
void WriteFile(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A small atlas: country ZZ with regions and two rule files, country YY without regions.
class SmallAtlas : public ::testing::Test {
protected:
    // A fresh folder for each test, deleted again in TearDown.
    fs::path dir;
    void SetUp() override {
        // The language file must load first, because the tests compare results with message texts
        // from Text().
        ASSERT_TRUE(CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng"));
        // The random seed and the test name give each test its own folder. remove_all clears
        // anything left by an earlier run with the same name.
        dir = fs::temp_directory_path() /
              ("zd_atlas_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Each line holds the code between bars, then the English name, "~", the German name and
        // "<". The German flag of LoadCountryList chooses between the two names.
        WriteFile(dir / "countries.idx", "|ZZ|Zeta Land~Zetaland<\n|YY|alpha country~Alphaland<\n");
        // Each row is a search key and a fullname. SANKTGALLEN and STGALLEN point to the same
        // fullname. The rows 100%A, 100XA, A_B and AXB show whether "%" and "_" act as SQL
        // wildcards.
        MakeDb("zz", {{"SANKTGALLEN", "Sankt Gallen,2,9.37,47.42"},
                      {"STGALLEN", "Sankt Gallen,2,9.37,47.42"},
                      {"STGALLENKIRCH", "St. Gallenkirch,5*zz_east,9.98,47.02"},
                      {"OBRIEN", "O'Brien,1,1.5,2.5"},
                      {"100%A", "Percent,1,1,1"},
                      {"100XA", "Hundred,1,1,1"},
                      {"A_B", "Underscore,1,1,1"},
                      {"AXB", "Axb,1,1,1"}});
        // The only YY place has an empty region field and negative coordinates, which come out as
        // west and south.
        MakeDb("yy", {{"ONLY", "Only Place,,-10.5,-20.25"}});
        // Line n of the region file is region n, as the numeric region fields use it.
        WriteFile(dir / "regions_zz.idx", "Region One\nRegion Two\nRegion Three\nRegion Four\nRegion Five\n");
        // One zone from 1900 at +1, named CET or MEZ in German, and one summer period: from the
        // last Sunday of March at 2:00 to the last Sunday of October at 3:00.
        WriteFile(dir / "tz_zz.idx",
                  "<zone.desc>\nmain\n<zone.start>\n1900,1,1,+1,CET,MEZ\n</zone.start>\n"
                  "<dst1.start>\n1980,3,-5,2\n</dst1.start>\n<dst1.end>\n1980,10,-5,3\n</dst1.end>\n");
        // A zone at +2 with no summer rules.
        WriteFile(dir / "tz_zz_east.idx",
                  "<zone.desc>\neast\n<zone.start>\n1900,1,1,+2,EET,OEZ\n</zone.start>\n");
    }
    void TearDown() override { fs::remove_all(dir); }
    // Creates places_<code>.db3 with a placesdata table of key and fullname, plus an index on the
    // key. The statement is reset after each row so it can be bound again.
    void MakeDb(const std::string& code, const std::vector<std::pair<std::string, std::string>>& rows) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir / ("places_" + code + ".db3")).string().c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE placesdata (searchname TEXT, fullname TEXT)", nullptr, nullptr,
                     nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO placesdata VALUES (?, ?)", -1, &st, nullptr);
        for (const auto& [k, f] : rows) {
            sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, f.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "CREATE INDEX ix ON placesdata (searchname)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

}  // namespace

// The names sort regardless of case: "alpha country" comes before "Zeta Land". The codes follow
// the order of their names.
TEST_F(SmallAtlas, CountryListSortedByDisplayName) {
    auto en = LoadCountryList(dir.string(), false);
    EXPECT_EQ(en.CountryListShort, std::vector<std::string>({"YY", "ZZ"}));
    EXPECT_EQ(en.CountryListLong, std::vector<std::string>({"alpha country", "Zeta Land"}));
    auto de = LoadCountryList(dir.string(), true);
    EXPECT_EQ(de.CountryListLong, std::vector<std::string>({"Alphaland", "Zetaland"}));
    // a database without an entry in countries.idx is listed by its code
    MakeDb("xa", {});
    // XA has no name, so its code is its display name, and it sorts between the other two.
    EXPECT_EQ(LoadCountryList(dir.string(), false).CountryListLong,
              std::vector<std::string>({"alpha country", "XA", "Zeta Land"}));
    // Once any database is present, there is no warning.
    EXPECT_EQ(AtlasMissingWarning(dir.string()), "");
}

// An empty folder gives the no-atlas pair of messages. A places_*.idx file with no .db3 beside it
// gives the other pair.
TEST_F(SmallAtlas, MissingAtlasAndCountry) {
    const fs::path empty = dir / "empty";
    fs::create_directories(empty);
    EXPECT_EQ(AtlasMissingWarning(empty.string()), Text("aMsgNoAtlas") + "\r\n\r\n" + Text("aMsgDL"));
    WriteFile(empty / "places_de.idx", "");
    EXPECT_EQ(AtlasMissingWarning(empty.string()), Text("aMsgOldAtlas") + "\r\n\r\n" + Text("aMsgDLNew"));
    tAtlasSession s(dir.string());
    std::string w;
    // An unknown country fails and is named in capitals in the warning. Search stays off and
    // returns nothing.
    EXPECT_FALSE(s.CountryLeft("qq", &w));
    EXPECT_EQ(w, Text("aMsgIndex") + " QQ " + Text("aNotFound") + "\r\n\r\n" + Text("aMsgDL"));
    EXPECT_FALSE(s.SearchEnabled());
    EXPECT_TRUE(s.Search("x").empty());
    // An idx file for the code, without a database, switches the warning to the old-index text.
    WriteFile(dir / "places_qq.idx", "");
    EXPECT_FALSE(s.CountryLeft("qq", &w));
    EXPECT_EQ(w, Text("aMsgIndex") + " QQ " + Text("aMsgOldIndex") + "\r\n\r\n" + Text("aMsgDLNew"));
}

TEST_F(SmallAtlas, SearchIsAPrefixMatchOfTheKey) {
    tAtlasSession s(dir.string());
    // The code is given in lower case and stored in capitals.
    ASSERT_TRUE(s.CountryLeft("zz"));
    EXPECT_EQ(s.CountryCode(), "ZZ");
    // both spellings give the key STGALLEN; the place found by two keys is listed once
    EXPECT_EQ(s.Search("St. Gallen"),
              std::vector<std::string>({"Sankt Gallen (Region Two)", "St. Gallenkirch (Region Five)"}));
    // The key STGALLEN is a prefix of STGALLEN and STGALLENKIRCH but not of SANKTGALLEN.
    EXPECT_EQ(s.Search("st gallen"), s.Search("St. Gallen"));
    // The key SANKT is found only at the start of SANKTGALLEN.
    EXPECT_EQ(s.Search("Sankt"), std::vector<std::string>({"Sankt Gallen (Region Two)"}));
    // apostrophes, "%" and "_" are plain characters of the key, not SQL
    EXPECT_EQ(s.Search("O'Brien"), std::vector<std::string>({"O'Brien (Region One)"}));
    // 100% matches 100%A but not 100XA, and A_ matches A_B but not AXB, so neither sign works as a
    // pattern.
    EXPECT_EQ(s.Search("100%"), std::vector<std::string>({"Percent (Region One)"}));
    EXPECT_EQ(s.Search("A_"), std::vector<std::string>({"Underscore (Region One)"}));
    // The text is turned into a key and matched as a prefix like any other, so it finds nothing
    // here.
    EXPECT_TRUE(s.Search("x' OR '1'='1").empty());
    EXPECT_EQ(s.PlacesList().size(), 0u);
}

TEST_F(SmallAtlas, SelectAndEvaluate) {
    tAtlasSession s(dir.string());
    ASSERT_TRUE(s.CountryLeft("ZZ"));
    // This search fills the list that Select indexes: 0 is Sankt Gallen and 1 is St. Gallenkirch.
    s.Search("st gallen");
    // two entries and none chosen
    auto none = s.Select(-1, "1.7.2000", "12:00", false);
    EXPECT_FALSE(none.Ok);
    EXPECT_EQ(none.Error, Text("aMsgSelect"));
    // region field 5*zz_east: fifth region line, rule file tz_zz_east.idx
    auto east = s.Select(1, "1.7.2000", "12:00", false);
    ASSERT_TRUE(east.Ok) << east.Error;
    EXPECT_EQ(east.atlas_place, "St. Gallenkirch");
    EXPECT_EQ(east.RuleCode, "zz_east");
    EXPECT_EQ(east.atlas_tz, "+2");
    EXPECT_EQ(east.atlas_tzname, "EET");
    EXPECT_EQ(east.RuleDesc, "east");
    // 1 July 2000 lies in the summer period of tz_zz.idx, so zone +1 plus one hour gives +2 and
    // dst "1". With the German flag the name is MEZ.
    auto main = s.Select(0, "1.7.2000", "12:00", true);
    ASSERT_TRUE(main.Ok);
    EXPECT_EQ(main.atlas_tz, "+2");
    EXPECT_EQ(main.atlas_dst, "1");
    EXPECT_EQ(main.atlas_tzname, "MEZ");
    // Degrees and whole minutes: 9.37 is 9 degrees plus 0.37 × 60 = 22.2 minutes, shown as 22, and
    // east because it is positive. 47.42 gives 25.2 minutes, shown as 25, north.
    EXPECT_EQ(main.atlas_lon,
              "9\xC2\xB0"
              "22 E");
    EXPECT_EQ(main.atlas_lat,
              "47\xC2\xB0"
              "25 N");
    // a single entry needs no selection; a missing rule file leaves the coordinates but fails
    ASSERT_TRUE(s.CountryLeft("yy"));
    EXPECT_TRUE(s.NoRegions());
    EXPECT_EQ(s.Search("only"), std::vector<std::string>({"Only Place"}));
    // With one entry, -1 selects it. No tz_yy.idx exists, so the result fails with an error naming
    // YY.
    auto only = s.Select(-1, "1.7.2000", "", false);
    EXPECT_FALSE(only.Ok);
    EXPECT_EQ(only.Error, Text("aMsgTZ") + " YY " + Text("aNotFound"));
    // The coordinates are filled even so: -10.5 is 10 degrees 30 minutes west, and -20.25 is 20
    // degrees 15 minutes south.
    EXPECT_EQ(only.atlas_lon,
              "10\xC2\xB0"
              "30 W");
    EXPECT_EQ(only.atlas_lat,
              "20\xC2\xB0"
              "15 S");
}
