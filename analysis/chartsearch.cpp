/*
 * Answers two kinds of query over chart files. The position search passes MatchesTarget to
 * ScanCharts as a per-chart callback, collects hits from concurrent workers under a mutex, and
 * sorts them afterwards so the result does not depend on thread timing. The name search packs
 * every listed file name into 64 KiB chunks and keeps an index array sorted by name. It answers
 * each query by a substring scan, narrowing the previous result when the new text extends the old
 * one. Body, sign and aspect codes are translated here between text and indices.
 */
#include "analysis/chartsearch.h"

#include <sys/stat.h>
#include <algorithm>
#include <cmath>
#include <mutex>

#include "core/catalogue.h"
#include "core/format.h"

namespace zd {

namespace {

// Only ASCII letters are lowered; other bytes pass through unchanged.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// The seven-digit cap keeps std::stoi in SearchBodyOfCode well inside int range.
bool AllDigits(const std::string& s) {
    return !s.empty() && s.size() <= 7 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// A numeric code counts only if it is in the search list; a two-letter code is looked up
// case-insensitively; anything else, such as a three-letter code, yields -1.
int SearchBodyOfCode(const std::string& code) {
    if (AllDigits(code)) {
        const std::vector<int> list = SearchList(false);
        const int no = std::stoi(code);
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == no) return BodyCodeIndex(BodyAbbrev(no));
        // The osculating-Lilith number is accepted even when it is not in the search list, and it
        // maps to body index 18.
        if (no == body::OscuLilith) return 18;
        return -1;
    }
    if (code.size() != 2) return -1;
    const int i = BodyCodeIndex(Lower(code));
    return i == kNoBodyIndex ? -1 : i;
}

int SearchSignOfCode(const std::string& code) {
    const std::string c = Lower(code);
    // "sa" is accepted beside the code SignCodes holds for index 8.
    if (c == "sa") return 8;
    for (int i = 0; i < 12; ++i)
        if (c == SignCodes[static_cast<size_t>(i)]) return i;
    return -1;
}

// Reverses SearchBodyOfCode over the search list; an index that no listed body maps to gives an
// empty string.
std::string SearchBodyCode(int bodyIndex) {
    for (int no : SearchList(false))
        if (BodyCodeIndex(Lower(BodyAbbrev(no))) == bodyIndex) return BodyAbbrev(no);
    return {};
}

namespace {

// RowOf indexes this table by the enum's numeric value, so the rows must stay in the enum's order.
struct tAspectRow {
    tSearchAspect Aspect;
    const char* Name;
    double Angle;
    char OrbClass;  // the orb setting: '4', '8', '3', 'Q', 'H'
};
// The septile's angle is 360/7, about 51.43 degrees; OrbClass picks which orb setting OrbOf reads.
const tAspectRow kAspectRows[kSearchAspects] = {
    {tSearchAspect::Conjunction, "conjunction", 0, '4'},
    {tSearchAspect::Opposition, "opposition", 180, '4'},
    {tSearchAspect::Square, "square", 90, '4'},
    {tSearchAspect::Trine, "trine", 120, '3'},
    {tSearchAspect::Sextile, "sextile", 60, 'Q'},
    {tSearchAspect::Quincunx, "quincunx", 150, 'Q'},
    {tSearchAspect::SemiSquare, "semisquare", 45, '8'},
    {tSearchAspect::Sesquiquadrate, "sesquiquadrate", 135, '8'},
    {tSearchAspect::Quintile, "quintile", 72, 'H'},
    {tSearchAspect::BiQuintile, "biquintile", 144, 'H'},
    {tSearchAspect::Septile, "septile", 360.0 / 7, 'H'},
    {tSearchAspect::Novile, "novile", 40, 'H'},
};

const tAspectRow& RowOf(tSearchAspect a) { return kAspectRows[static_cast<int>(a)]; }

}  // namespace

double SearchAspectAngle(tSearchAspect a) { return RowOf(a).Angle; }

double SearchAspectOrb(tSearchAspect a, const tOrbs& orbs) { return OrbOf(orbs, RowOf(a).OrbClass); }

const char* SearchAspectName(tSearchAspect a) { return RowOf(a).Name; }

bool SearchAspectOfName(const std::string& name, tSearchAspect& out) {
    const std::string n = Lower(name);
    for (const tAspectRow& r : kAspectRows)
        if (n == r.Name) {
            out = r.Aspect;
            return true;
        }
    return false;
}

// The out pointers are filled before the decision, so callers see the items even when false is
// returned. A negative longitude counts as no usable position. An aspect target is checked first,
// then a sign, then a house.
bool MatchesTarget(const tStoredChart& chart, const tPositionTarget& target, const tStoredPos** item,
                   const tStoredPos** other, double* orb) {
    const tStoredPos* p = FindStoredBody(chart, target.Body);
    if (item) *item = p;
    if (!p || p->Lon < 0) return false;
    if (target.IsAspect()) {
        const tStoredPos* q = FindStoredBody(chart, target.Other);
        if (other) *other = q;
        if (!q || q->Lon < 0) return false;
        // The separation is folded into 0..180: positions 350 and 10 give 340, which folds to 20.
        double d = std::fabs(p->Lon - q->Lon);
        if (d > 180) d = 360 - d;
        // Example: for a trine (120), positions 10 and 250 give 240, which folds to 120, so off is
        // 0.
        const double off = std::fabs(d - SearchAspectAngle(target.Aspect));
        if (orb) *orb = off;
        // A non-negative Orb on the target overrides the settings; the 1e-9 slack stops an exact
        // boundary value failing to rounding.
        const double allowed = target.Orb >= 0 ? target.Orb : SearchAspectOrb(target.Aspect, target.Orbs);
        return off <= allowed + 1e-9;
    }
    if (target.Sign >= 0) return SignOf(p->Lon) == target.Sign;
    // Without cusps no house can be found, so a house target never matches.
    if (!chart.HasCusps) return false;
    return HouseOfPosition(p->Lon, chart.Cusps) == target.House;
}

// Traced for 5°07' Aries: "  5 ar 07" loses its first character to " 5 ar 07"; the space after the
// degrees is at index 2, so deg is " 5", and the minutes start four characters later at "07".
std::string SearchPositionText(const tStoredPos& item) {
    const int sign = SignOf(item.Lon);
    // The wide form without seconds: "  5 ar 07"; its first character dropped.
    std::string t = FormatZodiac(item.Lon, false, true);
    if (!t.empty()) t.erase(0, 1);
    const size_t sp = t.find(' ', 2);
    std::string deg = t.substr(0, 2);
    std::string min = sp == std::string::npos ? std::string() : t.substr(sp + 4);
    const std::string code = sign == 8 ? "sa" : SignCodes[static_cast<size_t>(sign)];
    return deg + " " + code + " " + min;
}

tSearchResult PositionSearch(const std::vector<std::string>& files, const tPositionTarget& target,
                             const std::string& baseDir, const tScanOptions& options, unsigned threads,
                             tScanControl* control) {
    tSearchResult r;
    std::mutex m;
    // Only house targets need cusps; for them a chart without cusps returns false, so ScanCharts
    // lists it as TimeUnknown.
    const bool houses = !target.IsAspect() && target.Sign < 0;
    const tScanCounts counts = ScanCharts(
        files,
        [&](size_t i, const tStoredChart& chart, unsigned) {
            if (houses && !chart.HasCusps) return false;
            const tStoredPos *item = nullptr, *other = nullptr;
            double orb = 0;
            // A chart that does not match still returns true, so it counts as read and is not
            // skipped.
            if (!MatchesTarget(chart, target, &item, &other, &orb)) return true;
            tSearchMatch hit{files[i], ChartNameOfFile(files[i]), RelativeDir(files[i], baseDir),
                             SearchPositionText(*item), item->Lon};
            if (other) {
                hit.Position2 = SearchPositionText(*other);
                hit.Orb = orb;
            }
            // Callbacks run on several workers at once; only the push onto the shared vector is
            // locked.
            std::lock_guard<std::mutex> lock(m);
            r.Matches.push_back(std::move(hit));
            return true;
        },
        r.Skipped, options, threads, control);
    r.Charts = counts.Charts;
    r.Computed = counts.Computed;
    r.Cached = counts.Cached;
    // Aspect hits sort by orb first; ties, and all other targets, fall back to the position text
    // and then the file.
    std::sort(r.Matches.begin(), r.Matches.end(), [&](const tSearchMatch& a, const tSearchMatch& b) {
        if (target.IsAspect() && a.Orb != b.Orb) return a.Orb < b.Orb;
        return a.Position != b.Position ? a.Position < b.Position : a.File < b.File;
    });
    return r;
}

namespace {

// The chunk size also bounds the 16-bit offset packed into tItem::Name.
constexpr size_t kChunk = 65536;

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether name contains the lower-case text, ASCII case ignored.
bool ContainsLower(std::string_view name, const std::string& text) {
    // The text must already be lower case, because only the name's characters are lowered; empty
    // text matches any name.
    if (text.empty()) return true;
    if (text.size() > name.size()) return false;
    // Tries each start offset: "mar" in "Amaro" fails at 0 and matches at 1.
    for (size_t at = 0; at + text.size() <= name.size(); ++at) {
        size_t k = 0;
        while (k < text.size() && LowerChar(name[at + k]) == text[k]) ++k;
        if (k == text.size()) return true;
    }
    return false;
}

}  // namespace

// used_ is set to a full chunk, so the next non-empty name opens a fresh chunk; clearing haveLast_
// stops Find narrowing a result from the old listing.
void tNameIndex::Clear(const std::string& baseDir) {
    base_ = baseDir;
    folders_.clear();
    names_.clear();
    used_ = kChunk;
    items_.clear();
    order_.clear();
    lastFound_.clear();
    haveLast_ = false;
}

void tNameIndex::Add(const std::string& folder, std::string_view fileName) {
    // A file name never passes the system's limit of 255 bytes; anything longer is cut short.
    if (fileName.size() > 4095) fileName = fileName.substr(0, 4095);
    // A folder is stored once per run of adjacent entries; ListInto hands files over folder by
    // folder, so a directory listing stores each folder once.
    if (folders_.empty() || folders_.back() != folder) folders_.push_back(folder);
    // Names never straddle chunks, and a 4095-byte name always fits in an empty 65536-byte chunk.
    if (used_ + fileName.size() > kChunk) {
        names_.push_back(std::make_unique<char[]>(kChunk));
        used_ = 0;
    }
    std::copy(fileName.begin(), fileName.end(), names_.back().get() + used_);
    // Example: the third chunk at offset 100 packs to (2 << 16) | 100 = 131172.
    items_.push_back({static_cast<std::uint32_t>(folders_.size() - 1),
                      static_cast<std::uint32_t>(((names_.size() - 1) << 16) | used_),
                      static_cast<std::uint16_t>(fileName.size())});
    used_ += fileName.size();
}

std::string_view tNameIndex::FileName(const tItem& item) const {
    return {names_[item.Name >> 16].get() + (item.Name & 0xffff), item.Length};
}

std::string_view tNameIndex::NameOf(const tItem& item) const {
    const std::string_view f = FileName(item);
    return f.size() > 4 ? f.substr(0, f.size() - 4) : f;
}

// order_ holds indices into items_, so the sort moves four-byte numbers rather than names.
void tNameIndex::Sort() {
    order_.resize(items_.size());
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<std::uint32_t>(i);
    // By name, files of the same name in listing order.
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::string_view na = NameOf(items_[a]), nb = NameOf(items_[b]);
        return na != nb ? na < nb : a < b;
    });
}

// Folders keep their trailing separator so that Entry can rebuild the path by concatenation; a
// path with no separator gets an empty folder.
void tNameIndex::Load(const std::vector<std::string>& files, const std::string& baseDir, bool checkExists) {
    Clear(baseDir);
    for (const std::string& f : files) {
        if (checkExists) {
            struct stat st;
            if (::stat(f.c_str(), &st) != 0) continue;
        }
        const size_t slash = f.find_last_of("/\\");
        if (slash == std::string::npos) Add(std::string(), f);
        else Add(f.substr(0, slash + 1), std::string_view(f).substr(slash + 1));
    }
    Sort();
}

void tNameIndex::LoadDir(const std::string& dir, std::vector<tSkippedFile>& skipped) {
    Clear(dir);
    ForEachChartFile(
        dir, [&](const std::string& folder, const std::string& name) { Add(folder, name); }, skipped);
    Sort();
}

tNameIndex::tEntry tNameIndex::Entry(size_t i) const {
    const tItem& item = items_[order_[i]];
    std::string file = folders_[item.Folder];
    file += FileName(item);
    std::string dir = RelativeDir(file, base_);
    return {std::move(file), std::string(NameOf(item)), std::move(dir)};
}

// Results are positions in order_, so they come out in name order. Example: after "ma", typing
// "mar" scans only the hits of "ma", while going back to "m" rescans everything.
std::vector<size_t> tNameIndex::Find(const std::string& text) const {
    std::vector<size_t> out;
    const std::string t = Lower(text);
    if (haveLast_ && t.size() >= lastText_.size() && t.compare(0, lastText_.size(), lastText_) == 0) {
        // Whatever contains the longer text contains the shorter one: only the last result can match.
        for (size_t i : lastFound_)
            if (ContainsLower(NameOf(items_[order_[i]]), t)) out.push_back(i);
    } else {
        for (size_t i = 0; i < order_.size(); ++i)
            if (ContainsLower(NameOf(items_[order_[i]]), t)) out.push_back(i);
    }
    // The cache is also set after a full scan, so the next keystroke can narrow it.
    lastText_ = t;
    lastFound_ = out;
    haveLast_ = true;
    return out;
}

}  // namespace zd
