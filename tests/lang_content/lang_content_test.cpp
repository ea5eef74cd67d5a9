// The language files delivered with the program: both load through the real loader, carry the
// same keys, cover every key the program looks up, and their lists have the item counts the
// menus and labels expect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/lang.h"
#include "core/sabian.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBin = ZD_BIN_DIR;
const fs::path kRepo = fs::path(ZD_TEST_DATA_DIR) / ".." / "..";

std::string ReadBytes(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Lines of a text file decoded like a language file (byte-order mark, CR LF).
std::vector<std::string> DecodedLines(const fs::path& p) {
    std::istringstream in(zd::DecodeTextBytes(ReadBytes(p)));
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// key=value pairs of a language file, in file order.
std::vector<std::pair<std::string, std::string>> Entries(const fs::path& p) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const std::string& line : DecodedLines(p)) {
        size_t eq = line.find('=');
        if (eq != std::string::npos) out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return out;
}

std::vector<std::string> KeyList() {
    std::vector<std::string> keys;
    std::ifstream f(fs::path(ZD_TEST_DATA_DIR) / "lang_keys.txt");
    std::string line;
    while (std::getline(f, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) keys.push_back(line);
    }
    return keys;
}

struct LangFile {
    const char* name;
};
const LangFile kFiles[] = {{"res.lng"}, {"res_de.lng"}};

zd::tLanguage Load(const char* name) {
    zd::tLanguage lang;
    const zd::tStatus st = lang.LoadFile((kBin / name).string());
    EXPECT_TRUE(st) << st.Message;
    return lang;
}

TEST(LanguageFiles, LoadThroughTheLoaderWithByteOrderMark) {
    for (const LangFile& f : kFiles) {
        SCOPED_TRACE(f.name);
        std::string bytes = ReadBytes(kBin / f.name);
        ASSERT_GE(bytes.size(), 3u);
        EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF") << "UTF-8 byte-order mark expected";
        EXPECT_TRUE(zd::IsValidUtf8(bytes.substr(3)));
        zd::tLanguage lang = Load(f.name);
        // The first line's key must not carry the mark.
        EXPECT_TRUE(lang.Has(Entries(kBin / f.name).front().first));
        EXPECT_GT(lang.Size(), 400u);
    }
    // Non-ASCII text survives decoding.
    EXPECT_EQ(Load("res_de.lng").Text("Leo"), "L\xC3\xB6we");
    EXPECT_EQ(Load("res_de.lng").Text("Sagittarius"), "Sch\xC3\xBCtze");
}

TEST(LanguageFiles, EveryListedKeyIsPresent) {
    std::vector<std::string> keys = KeyList();
    ASSERT_GT(keys.size(), 500u);
    for (const LangFile& f : kFiles) {
        zd::tLanguage lang = Load(f.name);
        for (const std::string& k : keys) EXPECT_TRUE(lang.Has(k)) << f.name << ": no key " << k;
    }
}

TEST(LanguageFiles, EveryLineIsOneKeyAndNoKeyIsRepeated) {
    // A repeated key hides its later value (the first line wins); a line without "=" is lost.
    for (const LangFile& f : kFiles) {
        std::set<std::string> seen;
        for (const std::string& line : DecodedLines(kBin / f.name)) {
            if (line.empty()) continue;
            size_t eq = line.find('=');
            ASSERT_NE(eq, std::string::npos) << f.name << ": line without key: " << line;
            EXPECT_TRUE(seen.insert(Lower(line.substr(0, eq))).second)
                << f.name << ": key given twice: " << line.substr(0, eq);
        }
    }
}

TEST(LanguageFiles, EnglishAndGermanHaveTheSameKeysAndNoStrayPlaceholders) {
    std::map<std::string, std::set<std::string>> keys;
    for (const LangFile& f : kFiles) {
        for (const auto& [k, v] : Entries(kBin / f.name)) {
            keys[f.name].insert(Lower(k));
            EXPECT_EQ(v.find("N/A"), std::string::npos) << f.name << ": " << k << "=" << v;
            EXPECT_FALSE(k.empty()) << f.name;
            EXPECT_NE(k.front(), ' ') << f.name << ": key with a leading blank: " << k;
        }
    }
    for (const std::string& k : keys["res.lng"])
        EXPECT_TRUE(keys["res_de.lng"].count(k)) << "res_de.lng lacks " << k;
    for (const std::string& k : keys["res_de.lng"])
        EXPECT_TRUE(keys["res.lng"].count(k)) << "res.lng lacks " << k;
}

TEST(LanguageFiles, ListsHaveTheCountsOfTheirMenus) {
    // key -> number of items the control expects.
    const std::pair<const char*, size_t> kCounts[] = {
        {"combo_BirthPlanet.Items",
         41},  // bodies, progressed points, cusps, modes (Sabian item added by the program)
        {"combo_Transits.Items", 52},
        {"combo_midpoint.Items", 22},  // empty first item
        {"list_search_planets.Items", 21},
        {"list_analyze_planets.Items", 21},
        {"list_search_signs.Items", 24},  // 12 signs, 12 houses
        {"list_analyze.Items", 5},
        {"list_analyze_weighed.Items", 2},
        {"combo_geoPlanet.Items", 19},
        {"combo_GeoMidpoint.Items", 20},  // empty first item
        {"combo_GeoAxis.Items", 16},
        {"def_combo_hsys.Items", 6},
        {"rgZodiacMode.Items", 2},
        {"rgColor.Items", 2},
        {"rgTablet.Items", 2},
        {"rgLilith.Items", 2},
        {"rgRulership.Items", 2},
        {"RulerSwitch.Items", 2},
        {"cgShowMinors.Items", 7},
        {"cgShowAspectsToMinors.Items", 1},
        {"LookForUpdates.Items", 1},
        {"LowGlyphs.Items", 1},
        {"LabelPlanets.Lines", 28},  // one label per line of the positions list
        {"LabelPlanetsComp.Lines", 28},
        {"PlanetPhaseShort", 31},  // no phase, 24 phase indices, 6 eclipse kinds
    };
    for (const LangFile& f : kFiles) {
        zd::tLanguage lang = Load(f.name);
        for (const auto& [key, count] : kCounts) {
            std::vector<std::string> items = zd::CommaTextToList(lang.Text(key));
            EXPECT_EQ(items.size(), count) << f.name << ": " << key;
        }
        // The blank first items of the midpoint menus stay empty; the others hold text.
        EXPECT_EQ(zd::CommaTextToList(lang.Text("combo_midpoint.Items")).front(), "") << f.name;
        EXPECT_EQ(zd::CommaTextToList(lang.Text("combo_GeoMidpoint.Items")).front(), "") << f.name;
        for (const char* key : {"combo_BirthPlanet.Items", "combo_Transits.Items", "list_search_signs.Items",
                                "combo_GeoAxis.Items", "def_combo_hsys.Items"})
            for (const std::string& item : zd::CommaTextToList(lang.Text(key)))
                EXPECT_FALSE(item.empty()) << f.name << ": empty item in " << key;
        // Phase marks share one width so the midpoint list stays in columns.
        for (const std::string& mark : zd::CommaTextToList(lang.Text("PlanetPhaseShort")))
            EXPECT_EQ(mark.size(), 3u) << f.name << ": phase mark '" << mark << "'";
    }
}

TEST(LanguageFiles, TextsTheParsersDependOn) {
    for (const LangFile& f : kFiles) {
        SCOPED_TRACE(f.name);
        zd::tLanguage lang = Load(f.name);
        // Direction letters: one character each, distinct from N and S and from each other.
        std::string east = lang.Text("East"), west = lang.Text("West");
        EXPECT_EQ(east.size(), 1u);
        EXPECT_EQ(west.size(), 1u);
        for (const std::string& d : {east, west}) EXPECT_TRUE(d != "N" && d != "S") << d;
        EXPECT_NE(Lower(east), Lower(west));
        // The BC mark is one letter that is neither a calendar suffix nor a digit.
        std::string bc = Lower(lang.Text("BCStr"));
        ASSERT_EQ(bc.size(), 1u);
        EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(bc[0])));
        EXPECT_TRUE(bc != "j" && bc != "g");
        // Source ratings must read back as the codes of the chart-file reader.
        const char* codes[] = {"1*", "1F", "1", "2M", "2F", "2P", "2B", "2R", "3", "4"};
        for (int n = 1; n <= 10; ++n) {
            EXPECT_EQ(lang.Text("SSrc" + std::to_string(n)), codes[n - 1]) << n;
            if (n < 10) {
                EXPECT_EQ(lang.Text("SSrc0" + std::to_string(n)), codes[n - 1]) << n;
            }
        }
    }
    // A renamed default slot is recognised by these names after a language switch.
    EXPECT_EQ(Load("res.lng").Text("One"), "One");
    EXPECT_EQ(Load("res.lng").Text("Two"), "Two");
    EXPECT_EQ(Load("res_de.lng").Text("One"), "Eins");
    EXPECT_EQ(Load("res_de.lng").Text("Two"), "Zwei");
}

TEST(LanguageIndex, EveryLanguageFileHasAnEntryAndItsFilesExist) {
    std::string joined;
    for (const std::string& line : DecodedLines(kBin / "languages.idx")) joined += line + ",";
    int languages = 0;
    for (const auto& entry : fs::directory_iterator(kBin)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("res", 0) != 0 || entry.path().extension() != ".lng") continue;
        ++languages;
        size_t us = name.find('_');
        std::string code = us == std::string::npos ? "_en" : name.substr(us, 3);
        size_t at = joined.find("|" + code + "|");
        ASSERT_NE(at, std::string::npos) << "no index entry for " << code;
        size_t tilde = joined.find('~', at), sab = joined.find('@', at), end = joined.find('<', at);
        ASSERT_TRUE(tilde < sab && sab < end && end != std::string::npos) << code;
        std::string display = joined.substr(at + code.size() + 2, tilde - at - code.size() - 2);
        EXPECT_FALSE(display.empty()) << code;
        std::string sabSuffix = joined.substr(sab + 1, end - sab - 1);
        if (sabSuffix == "_en") sabSuffix.clear();
        EXPECT_TRUE(fs::exists(kBin / ("sabians" + sabSuffix + ".lng"))) << code;
        std::string tutSuffix = joined.substr(tilde + 1, sab - tilde - 1);
        if (tutSuffix == "_en") tutSuffix.clear();
        // The English tutorial page comes with the desktop program; the other languages' here.
        if (code != "_en") {
            EXPECT_TRUE(fs::exists(kBin / ("tutorial" + tutSuffix + ".html"))) << code;
        }
        // About texts exist for German, Dutch, Italian and Russian; every other language shows
        // the English one.
        bool ownAbout = code == "_de" || code == "_nl" || code == "_it" || code == "_ru";
        EXPECT_TRUE(fs::exists(kBin / ("copyright" + (ownAbout ? code : std::string()) + ".html"))) << code;
    }
    EXPECT_GE(languages, 2);
}

TEST(SabianSymbols, OneNonEmptyLinePerDegree) {
    for (const char* name : {"sabians.lng", "sabians_de.lng"}) {
        if (!fs::exists(kBin / name)) continue;
        SCOPED_TRACE(name);
        std::vector<std::string> lines = DecodedLines(kBin / name);
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        ASSERT_EQ(lines.size(), 360u);
        std::set<std::string> distinct;
        for (size_t d = 0; d < lines.size(); ++d) {
            EXPECT_FALSE(lines[d].find_first_not_of(" \t") == std::string::npos) << "degree " << d;
            EXPECT_TRUE(zd::IsValidUtf8(lines[d])) << "degree " << d;
            distinct.insert(lines[d]);
        }
        EXPECT_EQ(distinct.size(), 360u) << "every degree has its own symbol";
        // The program's reader sees the same texts degree by degree, without the byte-order mark.
        zd::tSabians sab;
        const zd::tStatus st = sab.Load((kBin / name).string());
        ASSERT_TRUE(st) << st.Message;
        EXPECT_EQ(sab.Symbol(0), lines[0]);
        EXPECT_EQ(sab.Symbol(0).rfind("\xEF\xBB\xBF", 0), std::string::npos);
        EXPECT_EQ(sab.OfLongitude(359.99), lines[359]);
        EXPECT_EQ(sab.OfLongitude(180.5), lines[180]);
    }
    EXPECT_TRUE(fs::exists(kBin / "sabians.lng"));
}

// Keys passed to the text look-up as string literals anywhere in the program's sources.
std::set<std::string> KeysUsedInSources() {
    std::set<std::string> keys;
    const std::regex call(
        R"re(\b(?:Text|Tx)\(\s*(?:QStringLiteral\(|QString\(|u8)?"((?:[^"\\]|\\.)*)"\s*\)?\s*\))re");
    for (const char* dir : {"core", "model", "render", "files", "atlas", "analysis", "geo", "globe", "app"}) {
        fs::path root = kRepo / dir;
        if (!fs::exists(root)) continue;
        for (const auto& e : fs::recursive_directory_iterator(root)) {
            std::string ext = e.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            std::string src = ReadBytes(e.path());
            for (auto it = std::sregex_iterator(src.begin(), src.end(), call); it != std::sregex_iterator();
                 ++it)
                keys.insert((*it)[1].str());
        }
    }
    return keys;
}

// Every key the code looks up must be delivered in both languages; set to false to only list the
// missing keys while a larger change is under way.
constexpr bool kMissingCodeKeysFail = true;

TEST(LanguageFiles, KeysUsedByTheCodeArePresent) {
    std::set<std::string> used = KeysUsedInSources();
    std::vector<std::string> missing;
    for (const LangFile& f : kFiles) {
        zd::tLanguage lang = Load(f.name);
        for (const std::string& k : used) {
            // Escapes and format patterns ("LSrc%1") are built at run time, not looked up as written.
            if (k.find_first_of("\\%") != std::string::npos) continue;
            if (!lang.Has(k)) missing.push_back(std::string(f.name) + ": " + k);
        }
    }
    for (const std::string& m : missing) {
        if (kMissingCodeKeysFail) ADD_FAILURE() << "key used in the code but missing in " << m;
        else std::cout << "key used in the code but missing in " << m << "\n";
    }
}

}  // namespace
