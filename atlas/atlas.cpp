/*
 * Makes search keys from place names, looks places up in per-country SQLite atlas files, and turns
 * a chosen record into coordinates and time-zone data. LoadCountryList and AtlasMissingWarning
 * scan the atlas folder for places_XX.db3 files. tAtlasSession::CountryLeft opens one country's
 * database and region list; Search converts the typed text with SearchKey, runs a prefix query
 * through tPlaceDB and keeps the full records in placesList_; Select indexes into that list, reads
 * the rule file named by RuleFileCode and passes it to EvaluateTZ. The order matters: Search
 * returns nothing until CountryLeft has opened a database, and Select picks from the last Search.
 */
#include "atlas/atlas.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

#include <sqlite3.h>

#include "atlas/searchkey_table.h"
#include "core/format.h"
#include "core/lang.h"

namespace zd {

namespace fs = std::filesystem;

namespace {

// Decodes UTF-8 into code points; a byte that is not part of a character stands for itself
// (as Windows-1252 would read it is not needed here: keys are made from UTF-8 texts).
std::u32string DecodeUtf8(const std::string& s) {
    std::u32string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length; a lead byte that fits no pattern gives 0, which
        // is treated as broken.
        const int len = c < 0x80             ? 1
                        : (c & 0xE0) == 0xC0 ? 2
                        : (c & 0xF0) == 0xE0 ? 3
                        : (c & 0xF8) == 0xF0 ? 4
                                             : 0;
        // Example: "é" is C3 A9; len is 2, cp starts at 0x03, and (0x03 << 6) | 0x29 gives 0xE9.
        char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = len > 0 && i + len <= s.size();
        for (int k = 1; ok && k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // A broken or truncated sequence yields U+FFFD and advances only one byte, so decoding
        // resumes at the next byte.
        if (!ok) {
            out += char32_t(0xFFFD);  // as a UTF-8 decoder reads a broken sequence
            ++i;
            continue;
        }
        out += cp;
        i += len;
    }
    return out;
}

// Cyrillic letters (capital and small) spelled in Latin letters.
const std::map<char32_t, std::string>& CyrillicTable() {
    static const std::map<char32_t, std::string> table = [] {
        const std::pair<const char*, const char*> pairs[] = {
            {"А", "A"}, {"Б", "B"},  {"В", "V"},  {"Г", "G"},  {"Д", "D"},    {"Е", "E"},  {"Ж", "ZH"},
            {"З", "Z"}, {"И", "I"},  {"Й", "Y"},  {"К", "K"},  {"Ц", "TS"},   {"Л", "L"},  {"М", "M"},
            {"Н", "N"}, {"О", "O"},  {"П", "P"},  {"Р", "R"},  {"С", "S"},    {"Т", "T"},  {"У", "U"},
            {"Ф", "F"}, {"Х", "KH"}, {"Ч", "CH"}, {"Ш", "SH"}, {"Щ", "SHCH"}, {"Ъ", ""},   {"Ы", "Y"},
            {"Ь", ""},  {"Э", "E"},  {"Ю", "YU"}, {"Я", "YA"}, {"Ё", "E"},    {"Ѓ", "GJ"}, {"Є", "YE"},
            {"І", "I"}, {"Ї", "YI"}, {"Ј", "J"},  {"Љ", "LJ"}, {"Њ", "NJ"},   {"Ќ", "KJ"}, {"Џ", "DJ"},
        };
        std::map<char32_t, std::string> t;
        for (const auto& [cyr, lat] : pairs) {
            const char32_t c = DecodeUtf8(cyr)[0];
            // Capitals from А on have their small letters 0x20 higher (А 0x410 to а 0x430); those
            // below have them 0x50 higher (Ё 0x401 to ё 0x451).
            const char32_t small = c >= 0x410 ? c + 0x20 : c + 0x50;  // А..Я and Ѐ..Џ
            t[c] = lat;
            t[small] = lat;
        }
        return t;
    }();
    return table;
}

// The search-key form of one character: capital, decomposed, without non-spacing marks.
void AppendKeyForm(std::string& out, char32_t c) {
    if (c < 0x80) {
        // ASCII letters are upper-cased directly; other ASCII, such as digits, is kept.
        out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 0x20 : c);
        return;
    }
    if (c >= 0xAC00 && c <= 0xD7A3) {  // Hangul syllable: its jamo
        // Hangul syllables are split by arithmetic into leading, vowel and trailing jamo: 0xAC00
        // gives si 0, which yields 0x1100 and 0x1161 and no trailing jamo.
        const char32_t si = c - 0xAC00;
        AppendUtf8(out, 0x1100 + si / 588);
        AppendUtf8(out, 0x1161 + (si % 588) / 28);
        if (si % 28) AppendUtf8(out, 0x11A7 + si % 28);
        return;
    }
    using namespace searchkey;
    const tEntry* end = kSearchKeyTable + sizeof kSearchKeyTable / sizeof kSearchKeyTable[0];
    // The search relies on kSearchKeyTable being sorted by Code; a character not found there is
    // kept as it is.
    const tEntry* e =
        std::lower_bound(kSearchKeyTable, end, c, [](const tEntry& a, char32_t v) { return a.Code < v; });
    if (e != end && e->Code == c) out.append(kSearchKeyText + e->Offset, e->Length);
    else AppendUtf8(out, c);
}

std::string Lower(std::string s) {
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Upper(std::string s) {
    for (auto& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Always returns at least one field: "a,,b" gives "a", "" and "b", and an empty string gives one
// empty field.
std::vector<std::string> SplitComma(const std::string& s) {
    std::vector<std::string> out(1);
    for (char c : s) {
        if (c == ',') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// Separates two message texts with a blank line.
const char* kCrLf2 = "\r\n\r\n";

}  // namespace

std::string SearchKey(const std::string& placeUtf8) {
    const auto& cyr = CyrillicTable();
    std::u32string s;
    // Cyrillic is transliterated before anything else, so its Latin output goes through the same
    // key steps as Latin input.
    for (char32_t c : DecodeUtf8(placeUtf8)) {
        auto it = cyr.find(c);
        if (it != cyr.end())
            for (char l : it->second) s += char32_t(static_cast<unsigned char>(l));
        else s += c;
    }
    // Everything from the first "(" on is dropped, so "New York (NY)" becomes "NewYork" before
    // upper-casing, and then "NEWYORK".
    const size_t paren = s.find(U'(');
    if (paren != std::u32string::npos) s.resize(paren);
    std::u32string t;
    for (char32_t c : s) {
        // These letters expand to two Latin letters, so ß becomes "SS" in the key.
        switch (c) {
            case 0x00DF:
                t += U"ss";
                break;
            case 0x00C6:
                t += U"Ae";
                break;
            case 0x00E6:
                t += U"ae";
                break;
            case 0x00D0:
                t += U"Dh";
                break;
            case 0x00F0:
                t += U"dh";
                break;
            default:
                t += c;
        }
    }
    std::string out;
    out.reserve(t.size());
    for (char32_t c : t) {
        // Spaces, hyphens, periods and apostrophes are left out of the key entirely.
        if (c == U' ' || c == U'-' || c == U'.' || c == U'\'') continue;
        AppendKeyForm(out, c);
    }
    return out;
}

std::string NormaliseCountryCode(const std::string& text) {
    // Upper-cased and trimmed of spaces, so "uk " becomes "UK", and then "GB".
    std::string code = Upper(text);
    while (!code.empty() && code.back() == ' ') code.pop_back();
    while (!code.empty() && code.front() == ' ') code.erase(0, 1);
    if (code == "UK") return "GB";
    if (code == "USA") return "US";
    return code;
}

tCountryList LoadCountryList(const std::string& atlasDir, bool german) {
    tCountryList list;
    std::error_code ec;
    std::vector<std::string> codes;
    for (const auto& entry : fs::directory_iterator(atlasDir, ec)) {
        const std::string name = entry.path().filename().string();
        // A name of length 11 would leave an empty code, so only names longer than that count:
        // "places_de.db3" gives "DE".
        if (name.size() > 11 && Lower(name.substr(0, 7)) == "places_" &&
            Lower(name.substr(name.size() - 4)) == ".db3")
            codes.push_back(Upper(name.substr(7, name.size() - 11)));
    }
    std::vector<std::string> lines;
    std::string idx;
    // The index lines are joined with newlines into one string so that each code can be found as
    // "|CODE|".
    if (ReadTextLines((fs::path(atlasDir) / "countries.idx").string(), lines))
        for (const auto& l : lines) idx += l + "\n";
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& code : codes) {
        std::string display = code;
        const size_t p = idx.find("|" + code + "|");
        if (p != std::string::npos) {
            // The English name runs from after "|CODE|" up to "~"; the German name runs from after
            // "~" up to the next "<", or to the end when there is none. Without "~" the code
            // itself is shown.
            const size_t a = p + code.size() + 2;
            const size_t t = idx.find('~', a);
            if (t != std::string::npos) {
                if (!german) {
                    display = idx.substr(a, t - a);
                } else {
                    const size_t e = idx.find('<', t + 1);
                    display = idx.substr(t + 1, e == std::string::npos ? std::string::npos : e - t - 1);
                }
            }
        }
        rows.emplace_back(display, code);
    }
    // Sorts by case-folded display name, with the code breaking ties between equal names.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        const std::string fa = FoldCaseUtf8(a.first), fb = FoldCaseUtf8(b.first);
        return fa != fb ? fa < fb : a.second < b.second;
    });
    for (const auto& [display, code] : rows) {
        list.CountryListShort.push_back(code);
        list.CountryListLong.push_back(display);
    }
    return list;
}

// With an empty lowerCode any places_*.idx file counts; otherwise only the one for that code does.
static bool HasOldIndex(const std::string& atlasDir, const std::string& lowerCode) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(atlasDir, ec)) {
        const std::string name = Lower(entry.path().filename().string());
        if (name.size() > 11 && name.substr(0, 7) == "places_" && name.substr(name.size() - 4) == ".idx" &&
            (lowerCode.empty() || name == "places_" + lowerCode + ".idx"))
            return true;
    }
    return false;
}

std::string AtlasMissingWarning(const std::string& atlasDir) {
    // An empty result means at least one country database is present.
    if (!LoadCountryList(atlasDir, false).CountryListShort.empty()) return {};
    if (HasOldIndex(atlasDir, "")) return Text("aMsgOldAtlas") + kCrLf2 + Text("aMsgDLNew");
    return Text("aMsgNoAtlas") + kCrLf2 + Text("aMsgDL");
}

// ---------------------------------------------------------------------------------------------

tPlaceDB::~tPlaceDB() { Close(); }

bool tPlaceDB::Open(const std::string& path, std::string* error) {
    Close();
    // Opened read-only. SQLite can return a handle even when opening fails, so Close runs on the
    // failure path as well.
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        if (error) *error = db_ ? sqlite3_errmsg(db_) : "cannot open " + path;
        Close();
        return false;
    }
    return true;
}

void tPlaceDB::Close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

std::vector<std::string> tPlaceDB::Search(const std::string& key, std::string* error) const {
    std::vector<std::string> out;
    if (!db_) return out;
    // A prefix match as a range of the indexed key: every text that begins with key sorts at or
    // after key and before key + U+10FFFF's successor bytes. Binding keeps any character literal.
    static const char* sql = "SELECT fullname FROM placesdata WHERE searchname >= ?1 AND searchname < ?2";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
        if (error) *error = sqlite3_errmsg(db_);
        return out;
    }
    // The bound upper end makes the range cover every key that begins with key; both texts are
    // bound as copies.
    const std::string upper = key + "\xF4\x90";
    sqlite3_bind_text(st, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, upper.data(), int(upper.size()), SQLITE_TRANSIENT);
    // Repeated full names are dropped, and the first occurrence keeps its place in the order.
    std::set<std::string> seen;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* txt = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        std::string full = txt ? std::string(txt, size_t(sqlite3_column_bytes(st, 0))) : std::string();
        if (seen.insert(full).second) out.push_back(std::move(full));
    }
    // On a step error, the rows read so far are still returned along with the error text.
    if (rc != SQLITE_DONE && error) *error = sqlite3_errmsg(db_);
    sqlite3_finalize(st);
    return out;
}

// ---------------------------------------------------------------------------------------------

tPlaceFields SplitFullname(const std::string& fullname) {
    tPlaceFields f;
    const auto parts = SplitComma(fullname);
    // Fewer than four comma fields leave f as default-constructed. The third field is longitude
    // and the fourth latitude.
    if (parts.size() < 4) return f;
    f.Name = parts[0];
    f.Region = parts[1];
    try {
        size_t n1 = 0, n2 = 0;
        f.Lon = std::stod(parts[2], &n1);
        f.Lat = std::stod(parts[3], &n2);
        f.Ok = n1 > 0 && n2 > 0;
    } catch (const std::logic_error&) {  // not a number, or out of range
        f.Ok = false;
    }
    return f;
}

std::string PlaceListEntry(const std::string& fullname, const std::string& countryCode,
                           const std::vector<std::string>& regionList) {
    const size_t c1 = fullname.find(',');
    const std::string name = fullname.substr(0, c1);
    std::string region;
    if (c1 != std::string::npos) {
        const size_t c2 = fullname.find(',', c1 + 1);
        // The region is the second comma field, cut at any "*".
        region = fullname.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
    }
    const size_t star = region.find('*');
    if (star != std::string::npos) region.erase(star);
    // US entries show the first two characters of the region.
    if (Lower(countryCode) == "us") return name + " (" + region.substr(0, 2) + ")";
    if (!regionList.empty() && !region.empty()) {
        int number = 0;
        try {
            // A numeric region from 1 to the list size names a region: "3" gives the third line.
            // std::stoi also accepts a leading number, so "3x" counts as 3, and anything else
            // shows only the name.
            number = std::stoi(region);
        } catch (const std::logic_error&) {  // not a number, or out of range
            number = 0;
        }
        if (number != 0) {
            if (number >= 1 && size_t(number) <= regionList.size())
                return name + " (" + regionList[size_t(number) - 1] + ")";
        }
    }
    return name;
}

std::string RuleFileCode(const std::string& fullname, const std::string& countryCode) {
    const tPlaceFields f = SplitFullname(fullname);
    // For the US the whole region field follows "us_"; otherwise a region "2*ab" gives "ab", and a
    // region without "*" falls back to the lower-case country code.
    if (Lower(countryCode) == "us") return "us_" + f.Region;
    const size_t star = f.Region.find('*');
    if (star != std::string::npos) return f.Region.substr(star + 1);
    return Lower(countryCode);
}

std::string RuleFilePath(const std::string& atlasDir, const std::string& code) {
    const fs::path exact = fs::path(atlasDir) / ("tz_" + code + ".idx");
    std::error_code ec;
    // The exact spelling is tried first, and the lower-case file name is the fallback.
    if (fs::exists(exact, ec)) return exact.string();
    return (fs::path(atlasDir) / ("tz_" + Lower(code) + ".idx")).string();
}

// ---------------------------------------------------------------------------------------------

bool tAtlasSession::CountryLeft(const std::string& countryText, std::string* warning) {
    placesList_.clear();
    // Empty text keeps the open database and only clears the result list, reporting whether
    // searching is still possible.
    if (countryText.empty()) return searchCleared_;
    code_ = NormaliseCountryCode(countryText);
    db_.Close();
    searchCleared_ = false;
    regionList_.clear();
    noRegions_ = true;
    const std::string lower = Lower(code_);
    const fs::path dbPath = fs::path(dir_) / ("places_" + lower + ".db3");
    std::error_code ec;
    std::string err;
    if (fs::exists(dbPath, ec) && db_.Open(dbPath.string(), &err)) {
        searchCleared_ = true;
        std::vector<std::string> lines;
        if (ReadTextLines((fs::path(dir_) / ("regions_" + lower + ".idx")).string(), lines)) {
            while (!lines.empty() && lines.back().empty()) lines.pop_back();
            regionList_ = lines;
        }
        noRegions_ = regionList_.empty();
        return true;
    }
    if (warning) {
        // The warning says whether an old-style index exists for this country, so the user is told
        // to get the new atlas rather than told it is missing.
        if (HasOldIndex(dir_, lower))
            *warning =
                Text("aMsgIndex") + " " + code_ + " " + Text("aMsgOldIndex") + kCrLf2 + Text("aMsgDLNew");
        else *warning = Text("aMsgIndex") + " " + code_ + " " + Text("aNotFound") + kCrLf2 + Text("aMsgDL");
    }
    return false;
}

std::vector<std::string> tAtlasSession::Search(const std::string& placeText, std::string* error) {
    std::vector<std::string> entries;
    if (!searchCleared_) return entries;
    // placesList_ keeps the full records in the same order as the returned entries, so an index
    // into the shown list also indexes placesList_.
    placesList_ = db_.Search(SearchKey(placeText), error);
    const std::vector<std::string> none;
    for (const auto& full : placesList_)
        entries.push_back(PlaceListEntry(full, code_, noRegions_ ? none : regionList_));
    return entries;
}

tAtlasSession::tResult tAtlasSession::Select(int index, const std::string& dateText,
                                             const std::string& timeText, bool german, const tTZQuestions& ui,
                                             const std::string& degreeChar) {
    tResult r;
    // With a single result and nothing selected (index below zero), that result is taken.
    if (placesList_.size() == 1 && index < 0) index = 0;
    if (index < 0 || size_t(index) >= placesList_.size()) {
        r.Error = Text("aMsgSelect");
        return r;
    }
    const std::string& full = placesList_[size_t(index)];
    const tPlaceFields f = SplitFullname(full);
    r.Lon = f.Lon;
    r.Lat = f.Lat;
    r.atlas_lon = FormatGeo(f.Lon, true, degreeChar);
    r.atlas_lat = FormatGeo(f.Lat, false, degreeChar);
    r.atlas_place = Lower(code_) == "us" ? f.Name + " (" + f.Region.substr(0, 2) + ")" : f.Name;
    r.RuleCode = RuleFileCode(full, code_);
    const std::string notFound = Text("aMsgTZ") + " " + Upper(r.RuleCode) + " " + Text("aNotFound");
    std::vector<std::string> lines;
    // An unreadable rule file and a failed evaluation both give the same "not found" text; on
    // failure the evaluation's messages and rule description are still returned.
    if (!ReadTextLines(RuleFilePath(dir_, r.RuleCode), lines)) {
        r.Error = notFound;
        return r;
    }
    const tTZResult tz = EvaluateTZ(lines, dateText, timeText, german, ui);
    r.Messages = tz.Messages;
    r.RuleDesc = tz.RuleDesc;
    if (!tz.Ok) {
        r.Error = notFound;
        return r;
    }
    r.atlas_tz = tz.Zone;
    r.atlas_dst = tz.Dst;
    r.atlas_tzname = tz.ZoneName;
    r.Ok = true;
    return r;
}

void tAtlasSession::Close() {
    // Closing returns the session to its state before any CountryLeft, so Search returns nothing
    // until a country is opened again.
    db_.Close();
    placesList_.clear();
    regionList_.clear();
    noRegions_ = true;
    searchCleared_ = false;
}

}  // namespace zd
