#include "analysis/chartsearch.h"

#include <sys/stat.h>
#include <algorithm>
#include <mutex>

#include "core/catalogue.h"
#include "core/format.h"

namespace zd {

namespace {

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool AllDigits(const std::string& s) {
    return !s.empty() && s.size() <= 7 &&
           std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

int SearchBodyOfCode(const std::string& code) {
    if (AllDigits(code)) {
        const std::vector<int> list = SearchList(false);
        const int no = std::stoi(code);
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == no) return BodyCodeIndex(BodyAbbrev(no));
        if (no == body::OscuLilith) return 18;
        return -1;
    }
    if (code.size() != 2) return -1;
    const int i = BodyCodeIndex(Lower(code));
    return i == kNoBodyIndex ? -1 : i;
}

int SearchSignOfCode(const std::string& code) {
    const std::string c = Lower(code);
    if (c == "sa") return 8;
    for (int i = 0; i < 12; ++i)
        if (c == SignCodes[static_cast<size_t>(i)]) return i;
    return -1;
}

std::string SearchBodyCode(int bodyIndex) {
    for (int no : SearchList(false))
        if (BodyCodeIndex(Lower(BodyAbbrev(no))) == bodyIndex) return BodyAbbrev(no);
    return {};
}

bool MatchesTarget(const tStoredChart& chart, const tPositionTarget& target, const tStoredPos** item) {
    const tStoredPos* p = FindStoredBody(chart, target.Body);
    if (item) *item = p;
    if (!p || p->Lon < 0) return false;
    if (target.Sign >= 0) return SignOf(p->Lon) == target.Sign;
    if (!chart.HasCusps) return false;
    return HouseOfPosition(p->Lon, chart.Cusps) == target.House;
}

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
                             const std::string& baseDir, unsigned threads, tScanControl* control) {
    tSearchResult r;
    std::mutex m;
    r.Charts = ScanStoredCharts(
        files,
        [&](size_t i, const tStoredChart& chart, unsigned) {
            const tStoredPos* item = nullptr;
            if (!MatchesTarget(chart, target, &item)) return;
            tSearchMatch hit{files[i], ChartNameOfFile(files[i]), RelativeDir(files[i], baseDir),
                             SearchPositionText(*item), item->Lon};
            std::lock_guard<std::mutex> lock(m);
            r.Matches.push_back(std::move(hit));
        },
        r.Skipped, threads, control);
    std::sort(r.Matches.begin(), r.Matches.end(), [](const tSearchMatch& a, const tSearchMatch& b) {
        return a.Position != b.Position ? a.Position < b.Position : a.File < b.File;
    });
    return r;
}

void tNameIndex::Load(const std::vector<std::string>& files, const std::string& baseDir, bool checkExists) {
    entries_.clear();
    haveLast_ = false;
    entries_.reserve(files.size());
    for (const std::string& f : files) {
        if (checkExists) {
            struct stat st;
            if (::stat(f.c_str(), &st) != 0) continue;
        }
        tEntry e{f, ChartNameOfFile(f), RelativeDir(f, baseDir), {}};
        e.Lower = Lower(e.Name);
        entries_.push_back(std::move(e));
    }
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const tEntry& a, const tEntry& b) { return a.Name < b.Name; });
}

std::vector<size_t> tNameIndex::Find(const std::string& text) const {
    std::vector<size_t> out;
    const std::string t = Lower(text);
    if (haveLast_ && t.size() >= lastText_.size() && t.compare(0, lastText_.size(), lastText_) == 0) {
        // Whatever contains the longer text contains the shorter one: only the last result can match.
        for (size_t i : lastFound_)
            if (entries_[i].Lower.find(t) != std::string::npos) out.push_back(i);
    } else {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (t.empty() || entries_[i].Lower.find(t) != std::string::npos) out.push_back(i);
    }
    lastText_ = t;
    lastFound_ = out;
    haveLast_ = true;
    return out;
}

}  // namespace zd
