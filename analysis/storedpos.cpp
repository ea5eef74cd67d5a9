/*
 * Reads the body positions and house cusps a chart file stores, without computing anything.
 * StoredPositionItems gathers the comma-separated items of one record tag from the raw bytes.
 * ReadStoredPositions turns the "#LPOS" items into body indexes and longitudes, and builds all
 * twelve cusps from the "#HPOS" items by mirroring the given cusps to the opposite side.
 * HouseOfPosition then places a longitude among those cusps.
 */
#include "analysis/storedpos.h"

#include "core/catalogue.h"
#include "files/aaf.h"

namespace zd {

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The size check makes sure the colon is there, so "#LPOS" alone or "#LPOSX:" does not match.
bool StartsWithTag(std::string_view line, std::string_view tag) {
    return line.size() >= tag.size() + 2 && line[0] == '#' && line.substr(1, tag.size()) == tag &&
           line[tag.size() + 1] == ':';
}

// Calls fn for each line of the bytes (CR LF, LF or CR ends a line).
template <class Fn>
void ForEachLine(std::string_view bytes, Fn&& fn) {
    // A CR LF pair ends one line, not two, because a CR and the LF after it are skipped together;
    // fn returning false stops the walk.
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = bytes.size();
        if (!fn(bytes.substr(at, end - at))) return;
        at = end;
        if (at < bytes.size() && bytes[at] == '\r') ++at;
        if (at < bytes.size() && bytes[at] == '\n') ++at;
    }
}

void AppendItems(std::string_view text, std::vector<std::string>& items) {
    size_t at = 0;
    // Using <= also takes the text after the last comma. The input "ab",,"cd" gives ab and cd,
    // with the empty middle item dropped.
    while (at <= text.size()) {
        size_t comma = text.find(',', at);
        if (comma == std::string_view::npos) comma = text.size();
        std::string item;
        for (char c : text.substr(at, comma - at))
            if (c != '"') item += c;
        if (!item.empty()) items.push_back(std::move(item));
        at = comma + 1;
    }
}

int TwoDigits(std::string_view s, size_t at) {
    // Gives -1 unless both characters exist and are digits, so a short text reads as no value.
    if (at + 2 > s.size() || s[at] < '0' || s[at] > '9' || s[at + 1] < '0' || s[at + 1] > '9') return -1;
    return (s[at] - '0') * 10 + (s[at + 1] - '0');
}

int SignOfCode(char a, char b) {
    // The file's letters are lower-cased before being compared with SignCodes; no match gives -1.
    const char code[3] = {Lower(a), Lower(b), 0};
    for (int i = 0; i < 12; ++i)
        if (code[0] == SignCodes[static_cast<size_t>(i)][0] &&
            code[1] == SignCodes[static_cast<size_t>(i)][1])
            return i;
    return -1;
}

// The value of a position text "ddSSmm" or "ddSSmm:ss" in degrees; -1 for anything else (a
// house-system code, "*", a damaged item: an unknown sign code is no position, not Pisces).
double PositionValue(std::string_view s) {
    // Example: dd 05, mm 07 and ss 09 with a sign code of index 1 give 30 + 5 + 7/60 + 9/3600 =
    // 35.1192 degrees. Seconds are read only after a ':' at position 6.
    if (s.size() < 6) return -1;
    const int d = TwoDigits(s, 0), m = TwoDigits(s, 4);
    const int sign = SignOfCode(s[2], s[3]);
    if (d < 0 || d > 29 || m < 0 || m > 59 || sign < 0) return -1;
    int sec = 0;
    if (s.size() > 6 && s[6] == ':') {
        sec = TwoDigits(s, 7);
        if (sec < 0 || sec > 59) return -1;
    }
    return sign * 30.0 + d + m / 60.0 + sec / 3600.0;
}

// Body index of a two-letter code (case ignored), from a table the catalogue fills once: the
// reader looks up every item of every file.
int BodyIndexOfCode(char a, char b) {
    // Built once, on the first call, through static initialisation; each index is stored as a
    // byte, which holds 0..20 and kNoBodyIndex (255).
    static const std::array<unsigned char, 26 * 26> table = [] {
        std::array<unsigned char, 26 * 26> t{};
        for (int i = 0; i < 26; ++i)
            for (int j = 0; j < 26; ++j)
                t[static_cast<size_t>(i * 26 + j)] = static_cast<unsigned char>(
                    BodyCodeIndex(std::string{static_cast<char>('a' + i), static_cast<char>('a' + j)}));
        return t;
    }();
    a = Lower(a), b = Lower(b);
    // A non-letter gives no body, which also keeps the table index below 26 * 26.
    if (a < 'a' || a > 'z' || b < 'a' || b > 'z') return kNoBodyIndex;
    return table[static_cast<size_t>((a - 'a') * 26 + (b - 'a'))];
}

// Example: 200 gives 20, and 100 gives 280.
double Opposite(double x) { return x > 180 ? x - 180 : x + 180; }

}  // namespace

std::vector<std::string> StoredPositionItems(std::string_view bytes, std::string_view tag) {
    std::vector<std::string> items;
    bool in = false, done = false;
    // Only '#' lines start or end the run. Plain lines after the tag continue it, a repeated tag
    // line joins in, and the first other tag line ends the walk; plain lines before the tag are
    // ignored.
    ForEachLine(bytes, [&](std::string_view line) {
        if (!line.empty() && line[0] == '#') {
            if (StartsWithTag(line, tag)) {
                if (done) return false;
                in = true;
                AppendItems(line.substr(tag.size() + 2), items);
            } else if (in) {
                in = false;
                done = true;
                return false;
            }
        } else if (in) {
            AppendItems(line, items);
        }
        return true;
    });
    return items;
}

tStoredStatus ReadStoredChart(const std::string& bytes, tStoredChart& chart) {
    // chart is cleared first, so it is empty on every result but Ok.
    chart = tStoredChart{};
    const int records = ChartRecordCount(bytes);
    if (records == 0) return tStoredStatus::NotChart;
    if (records > 1) return tStoredStatus::MultiChart;
    return ReadStoredPositions(bytes, chart) ? tStoredStatus::Ok : tStoredStatus::NoPositions;
}

bool ReadStoredPositions(std::string_view bytes, tStoredChart& chart) {
    chart = tStoredChart{};
    std::vector<std::string> lpos = StoredPositionItems(bytes, "LPOS");
    if (lpos.empty()) return false;
    chart.Items.reserve(lpos.size());
    for (std::string& text : lpos) {
        tStoredPos p;
        if (text.size() >= 2) {
            // The first two characters name the body, and up to nine more ("ddSSmm:ss") give its
            // value; an item with an unknown body keeps Lon -1 but is still kept.
            p.Index = BodyIndexOfCode(text[0], text[1]);
            if (p.Index != kNoBodyIndex) p.Lon = PositionValue(std::string_view(text).substr(2, 9));
        }
        p.Text = std::move(text);
        chart.Items.push_back(std::move(p));
    }

    std::vector<double> values;
    for (const std::string& text : StoredPositionItems(bytes, "HPOS")) {
        const double v = PositionValue(text);
        // Items that are not positions, such as a house-system code, are dropped, so only cusp
        // values are counted.
        if (v >= 0) values.push_back(v);
    }
    auto& c = chart.Cusps;
    // Six values are cusps 1, 2, 3, 10, 11 and 12. Four values are cusps 2, 3, 11 and 12, with the
    // AC and MC items supplying cusps 1 and 10. Any other count leaves HasCusps false.
    if (values.size() == 6) {
        c[0] = values[0], c[1] = values[1], c[2] = values[2];
        c[9] = values[3], c[10] = values[4], c[11] = values[5];
        chart.HasCusps = true;
    } else if (values.size() == 4) {
        const tStoredPos* ac = FindStoredBody(chart, 19);
        const tStoredPos* mc = FindStoredBody(chart, 20);
        if (ac && mc && ac->Lon >= 0 && mc->Lon >= 0) {
            c[0] = ac->Lon, c[1] = values[0], c[2] = values[1];
            c[9] = mc->Lon, c[10] = values[2], c[11] = values[3];
            chart.HasCusps = true;
        }
    }
    // (i + 6) % 12 maps cusps 1, 2 and 3 to 7, 8 and 9, and cusps 10, 11 and 12 to 4, 5 and 6.
    if (chart.HasCusps)
        for (int i : {0, 1, 2, 9, 10, 11})
            c[static_cast<size_t>((i + 6) % 12)] = Opposite(c[static_cast<size_t>(i)]);
    return true;
}

const tStoredPos* FindStoredBody(const tStoredChart& chart, int bodyIndex) {
    // The first matching item wins when a body appears twice.
    for (const tStoredPos& p : chart.Items)
        if (p.Index == bodyIndex) return &p;
    return nullptr;
}

int HouseOfPosition(double lon, const std::array<double, 12>& cusps) {
    // Moving the position 2 degrees forward applies the rule: with cusp 2 at 40, a body at 38.5
    // becomes 40.5.
    double x = lon + 2;
    if (x >= 360) x -= 360;
    auto cusp = [&](int k) { return cusps[static_cast<size_t>(k - 1)]; };
    int k = 1;
    // Example: cusp 1 at 10, cusp 2 at 40, cusp 3 at 70 and x at 40.5. x is not below 40 but is
    // below 70, so the house is 2. A cusp smaller than the one before means the cusps passed 0
    // degrees.
    if (x >= cusp(1)) {
        // Forward from house 1 until the next cusp lies beyond x or the cusps pass 0 degrees.
        for (int step = 0; step < 12; ++step) {
            const double prev = cusp(k);
            k = k == 12 ? 1 : k + 1;
            if (x < cusp(k) || cusp(k) < prev) return k == 1 ? 12 : k - 1;
        }
        return 12;
    }
    // Backward from house 1 until a cusp lies before x or the cusps pass 0 degrees.
    for (int step = 0; step < 12; ++step) {
        // Example: cusp 1 at 100, cusp 12 at 70 and x at 82. x lies beyond cusp 12, so the house
        // is 12.
        const double next = cusp(k);
        k = k == 1 ? 12 : k - 1;
        if (x > cusp(k) || cusp(k) > next) return k;
    }
    return 1;
}

}  // namespace zd
