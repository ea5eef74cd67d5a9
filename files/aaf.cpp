#include "files/aaf.h"

#include <algorithm>
#include <cstdint>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <sstream>
#include <string_view>
#include <type_traits>

#include "core/format.h"
#include "core/lang.h"
#include "files/savefile.h"

namespace zd {

namespace {

// ---- small text helpers -----------------------------------------------------------------------

bool IsBlankOrControl(unsigned char c) { return c <= 32; }

std::string TrimControl(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlankOrControl(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && IsBlankOrControl(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string Lower(const std::string& s) {
    std::string r = s;
    for (char& c : r) c = LowerChar(c);
    return r;
}

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

bool HasMultiByte(const std::string& s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; });
}

// Drops an incomplete UTF-8 sequence at the end (a lead byte followed by fewer continuation
// bytes than it announces).
std::string DropIncompleteTail(const std::string& s) {
    size_t n = s.size();
    size_t i = n;
    int cont = 0;
    while (i > 0 && cont < 4) {
        unsigned char c = static_cast<unsigned char>(s[i - 1]);
        if ((c & 0xC0) == 0x80) {
            --i;
            ++cont;
            continue;
        }
        int len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        if (len > 1 && cont + 1 < len) return s.substr(0, i - 1);
        break;
    }
    return s;
}

// A field is "not a number": reading stops with a message.
struct tConvertError {
    std::string text;
};
// A field holds a number the writer would refuse (latitude 91n00, longitude 181e00, the date
// 30.2.2001): reading stops with a message.
struct tValueError {
    std::string text;
};

int StrToInt(const std::string& text) {
    const std::string t = TrimControl(text);
    size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        neg = t[i] == '-';
        ++i;
    }
    if (i >= t.size()) throw tConvertError{text};
    long long v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') throw tConvertError{text};
        v = v * 10 + (t[i] - '0');
        if (v > INT_MAX) throw tConvertError{text};
    }
    return static_cast<int>(neg ? -v : v);
}

// Zone code (hours * 100 +- minutes) <-> signed minutes.
int ZoneCodeToMinutes(int code) {
    int a = std::abs(code);
    int m = (a / 100) * 60 + a % 100;
    return code < 0 ? -m : m;
}
int MinutesToZoneCode(int minutes) {
    int a = std::abs(minutes);
    int c = (a / 60) * 100 + a % 60;
    return minutes < 0 ? -c : c;
}

// ---- the reader's token stream --------------------------------------------------------------

// Calls line(view) for each line of the bytes as SplitAafLines splits them: at CR LF, LF or CR;
// a line end after the last line adds no empty line; empty lines in a row count once (they
// carry nothing a single one does not, and kept one by one a file of line ends would take many
// times its size in memory).
template <class F>
void ForEachAafLine(std::string_view bytes, F&& line) {
    size_t b = 0;
    const size_t n = bytes.size();
    bool any = false, lastEmpty = false;
    while (b < n) {
        size_t e = b;
        while (e < n && bytes[e] != '\n' && bytes[e] != '\r') ++e;
        if (e == n) {
            line(bytes.substr(b));
            break;
        }
        if (e > b || !any || !lastEmpty) {
            line(bytes.substr(b, e - b));
            any = true;
            lastEmpty = e == b;
        }
        b = (bytes[e] == '\r' && e + 1 < n && bytes[e + 1] == '\n') ? e + 2 : e + 1;
    }
}

// The lines joined into one text, each separated from the next by ",", lines holding ",", "{"
// or a blank or control character wrapped in "{" on both sides. Tokens run up to a character
// of a separator set; "#:" comments are skipped up to the next "#"; empty fields are skipped.
class tTokenStream {
public:
    static constexpr const char* kGeneral = ",.:{";
    static constexpr const char* kText = ",";
    static constexpr const char* kHours = ",.:h{";
    static constexpr const char* kLine = "{";
    static constexpr const char* kField = ",{";  // a whole field up to "," or the line end

    explicit tTokenStream(const std::vector<std::string>& lines)
        : tTokenStream([&](auto&& line) {
              for (const std::string& l : lines) line(std::string_view(l));
          }) {}

    // The lines given one by one as string views by each(line); each is called twice.
    template <class Each>
    explicit tTokenStream(
        Each&& each, std::enable_if_t<!std::is_same_v<std::decay_t<Each>, std::vector<std::string>>, int> = 0) {
        size_t total = 0, seen = 0;
        bool onlyEmpty = true;
        each([&](std::string_view l) {
            total += l.size() + 3;
            ++seen;
            onlyEmpty = onlyEmpty && l.empty();
        });
        if (seen == 1 && onlyEmpty) {
            s_ = "{{";
            lines_.push_back(1);
            return;
        }
        // Allocated once: a file of many short lines must not take twice its size for growing.
        s_.reserve(total);
        lines_.reserve(seen);
        bool first = true;
        each([&](std::string_view l) {
            if (!first) s_ += ',';
            first = false;
            bool wrap = std::any_of(l.begin(), l.end(), [](char ch) {
                unsigned char c = static_cast<unsigned char>(ch);
                return c == ',' || c == '{' || (c >= 1 && c <= 32);
            });
            if (wrap) s_ += '{';
            lines_.push_back(static_cast<std::uint32_t>(s_.size()));
            s_ += l;
            if (wrap) s_ += '{';
        });
    }

    std::string Next(const char* seps) {
        const size_t n = s_.size();
        for (;;) {
            if (end_) {
                fieldEnd_ = true;
                return {};
            }
            size_t start = p_;
            for (;;) {
                while (p_ < n && s_[p_] == '#') {
                    ++p_;
                    if (p_ < n && s_[p_] == ':') {
                        size_t q = s_.find('#', p_);
                        p_ = q == std::string::npos ? n : q;
                        start = p_;
                    }
                }
                ++p_;
                if (p_ >= n) {
                    end_ = true;
                    break;
                }
                if (std::strchr(seps, s_[p_]) != nullptr) break;
            }
            size_t b = std::min(start + 1, n), e = std::min(p_, n);
            std::string tok = e > b ? TrimControl(s_.substr(b, e - b)) : std::string();
            fieldEnd_ = end_ || s_[p_] == ',' || s_[p_] == '{';
            if (!end_ && tok.empty()) continue;
            if (std::strcmp(seps, kLine) == 0 && !tok.empty() && tok.back() == ',') tok.pop_back();
            return tok;
        }
    }

    bool AtEnd() const { return end_; }
    bool EndedAtField() const { return fieldEnd_; }
    // The character that ended the last token ('\0' at the end of the text).
    char Stop() const { return (!end_ && p_ < s_.size()) ? s_[p_] : '\0'; }

    // Reads the comment lines that start right after the current position (just after the
    // "COM" tag): the rest of the current line, then every following line up to a line that
    // begins with "#". Each line is cut at a "#". The position moves behind the last line.
    static constexpr size_t kMaxCommentLines = 10000;
    std::vector<std::string> ReadCommentLines() {
        std::vector<std::string> out;
        if (end_ || lines_.empty()) return out;
        // The line holding the current position.
        auto it = std::upper_bound(lines_.begin(), lines_.end(), p_);
        size_t li = it == lines_.begin() ? 0 : static_cast<size_t>(it - lines_.begin()) - 1;
        std::string text;
        if (p_ + 1 < End(li)) text = s_.substr(p_ + 1, End(li) - p_ - 1);
        out.push_back(CutAtHash(text));
        size_t j = li + 1;
        for (; j < lines_.size(); ++j) {
            const size_t b = lines_[j], e = End(j);
            if (e > b && s_[b] == '#') break;
            // A comment is kept up to a limit far above any written by hand; the rest is passed over.
            if (out.size() < kMaxCommentLines) out.push_back(CutAtHash(s_.substr(b, e - b)));
        }
        p_ = Wrapped(j - 1) ? End(j - 1) + 1 : End(j - 1);
        if (p_ >= s_.size()) p_ = s_.size();
        return out;
    }

private:
    // Where each line's content begins in s_ (four bytes a line: the text is far shorter than
    // 4 GB, files being read up to 64 MB). A wrapped line stands right after its "{"; a line ends
    // before the next one's separator (and the braces around either).
    bool Wrapped(size_t i) const { return lines_[i] > 0 && s_[lines_[i] - 1] == '{'; }
    size_t End(size_t i) const {
        if (i + 1 == lines_.size()) return s_.size() - (Wrapped(i) ? 1 : 0);
        return lines_[i + 1] - 1 - (Wrapped(i + 1) ? 1 : 0) - (Wrapped(i) ? 1 : 0);
    }
    static std::string CutAtHash(const std::string& s) {
        size_t h = s.find('#');
        return h == std::string::npos ? s : s.substr(0, h);
    }

    std::string s_;
    std::vector<std::uint32_t> lines_;
    size_t p_ = 0;
    bool end_ = false;
    bool fieldEnd_ = false;
};

// ---- reader steps ---------------------------------------------------------------------------

struct tReader {
    tTokenStream& ts;
    std::vector<std::string>* messages;
    const std::string& degSep;

    void Message(const std::string& m) {
        if (messages) messages->push_back(m);
    }

    // Skips the Julian day of a "B93" record (and its fraction after ".").
    void SkipJulianDay() {
        ts.Next(tTokenStream::kGeneral);
        if (ts.Stop() == '.') ts.Next(tTokenStream::kGeneral);
    }

    // A coordinate in file form ("47n22", "8e33" + optional seconds token) -> display text.
    std::string Coordinate(bool latitude) {
        std::string tok = ts.Next(tTokenStream::kGeneral);
        bool fieldEnd = ts.EndedAtField();
        if (tok == "*") {
            tok = latitude ? "0n00" : "0e00";
            Message(Text("Err04") + " " + Text("Err04a"));
        }
        const std::string low = Lower(tok);
        size_t pos = low.find(latitude ? 'n' : 'e');
        int dir = latitude ? dirNorth : dirEast;
        if (pos == std::string::npos) {
            pos = low.find(latitude ? 's' : 'w');
            dir = latitude ? dirSouth : dirWest;
        }
        if (pos == std::string::npos) throw tConvertError{""};
        int deg = StrToInt(tok.substr(0, pos));
        int min = StrToInt(tok.substr(pos + 1));
        const std::string secTok = fieldEnd ? std::string("0") : ts.Next(tTokenStream::kGeneral);
        int sec = StrToInt(secTok);
        // Only what the input panel (and so the writer) accepts: nothing beyond the poles or
        // the date line, minutes and seconds below 60.
        const std::string text = FormatGeoDMS(deg, min, sec, degSep, dir);
        if (deg < 0 || min < 0 || sec < 0 || ParseGeo(text, degSep, !latitude).Direction == dirInvalid)
            throw tValueError{fieldEnd ? tok : tok + ":" + secTok};
        return text;
    }

    // Standard zone and daylight-saving code -> zone code of the effective offset, state.
    void Zone(int& zoneCode, int& state) {
        std::string t = ts.Next(tTokenStream::kGeneral);
        bool lmt = false;
        int zoneMin = 0;  // effective offset in signed minutes
        if (t == "*") {
            lmt = true;
        } else {
            if (Lower(t) == "0h") t = "0e";
            size_t h = Lower(t).find('h');
            if (h != std::string::npos) t.erase(h, 1);
            const std::string low = Lower(t);
            size_t pos = low.find('e');
            bool west = false;
            if (pos == std::string::npos) {
                pos = low.find('w');
                west = true;
            }
            if (pos == std::string::npos) throw tConvertError{""};
            int hours = StrToInt(t.substr(0, pos));
            if (hours > 99 || hours < -99) throw tConvertError{t};
            if (!IsValidZoneText(std::to_string(std::abs(hours)))) throw tValueError{t};
            int code = west ? -hours * 100 : hours * 100;
            std::string rest = t.substr(pos + 1);
            if (!rest.empty()) {
                if (rest.back() == 'm' || rest.back() == 'M') rest.pop_back();
                int minutes = StrToInt(rest);
                if (minutes > 999 || minutes < -999) throw tConvertError{rest};
                // The zone the options and the input panel accept, no other: "1e99" is no zone.
                if (!IsValidZoneText(std::to_string(std::abs(hours)) + ":" + std::to_string(minutes)))
                    throw tValueError{t};
                // The sign lives in the letter: "0w30" is half an hour west.
                if (code < 0 || (code == 0 && west)) code -= minutes;
                else code += minutes;
            }
            zoneMin = ZoneCodeToMinutes(code);
            if (!ts.EndedAtField()) ts.Next(tTokenStream::kGeneral);
        }
        const std::string c = Lower(ts.Next(tTokenStream::kGeneral));
        state = 0;
        if (c == "1" || c == "w") {
            state = 1;
            zoneMin += 60;
        } else if (c == "2") {
            state = 2;
            zoneMin += 120;
        } else if (c == "h") {
            state = 3;
            zoneMin += 30;
        } else if (c == "l") {
            lmt = true;
        }
        zoneCode = lmt ? kZoneLMT : MinutesToZoneCode(zoneMin);
    }
};

// The event blocks of a file: from the first line starting with "#SUB1_EV" (after the first
// line) each block runs up to the next line starting with "#SUB" or the end. (Only line starts
// count, so that a comment or place text naming a tag cannot split the chart.)
bool StartsWith(std::string_view s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// The stored events of a chart: the "#SUB1_EV" records that follow one another after the
// chart's own records, each up to the next "#SUB" line. Fed the lines one by one; Begin and End
// give the lines they took ([Begin, End), Begin == End when there are none).
class tEventScan {
public:
    explicit tEventScan(tSlotInput& slot) : slot_(slot) {
        slot.Events.clear();
        slot.EventIndex = -1;
    }
    void Line(std::string_view l) {
        const size_t at = index_++;
        if (done_) return;
        const bool event = StartsWith(l, "#SUB1_EV");
        if (!inside_) {
            if (!event) return;
            // Events before the chart's own records are no events of it.
            if (at == 0) {
                done_ = true;
                return;
            }
            Begin = at;
            inside_ = true;
        } else if (event || StartsWith(l, "#SUB")) {
            Finish();
            if (!event) {
                End = at;
                inside_ = false;
                done_ = true;
                return;
            }
        }
        if (event) slot_.Events.emplace_back();
        slot_.Events.back().Lines.emplace_back(l);
    }
    // After the last line.
    void Close() {
        if (!inside_) return;
        Finish();
        End = index_;
        inside_ = false;
        done_ = true;
    }
    size_t Begin = 0, End = 0;

private:
    void Finish() {
        tStoredEvent& ev = slot_.Events.back();
        // The name: between the first ":" and the second "," (a trailing ",*" dropped).
        const std::string& l = ev.Lines.front();
        size_t colon = l.find(':');
        std::string name;
        if (colon != std::string::npos) {
            size_t c1 = l.find(',', colon + 1);
            size_t c2 = c1 == std::string::npos ? std::string::npos : l.find(',', c1 + 1);
            name = l.substr(colon + 1, c2 == std::string::npos ? std::string::npos : c2 - colon - 1);
            if (!name.empty() && name.back() == '*') name.erase(name.size() >= 2 ? name.size() - 2 : 0);
        }
        ev.Name = DecodeAafField(name);
    }
    tSlotInput& slot_;
    size_t index_ = 0;
    bool inside_ = false, done_ = false;
};

void ExtractEvents(std::vector<std::string>& lines, tSlotInput& slot) {
    tEventScan scan(slot);
    for (const std::string& l : lines) scan.Line(l);
    scan.Close();
    // The events leave the list together (one by one from the middle of a long list would take
    // time growing with the square of their number).
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(scan.Begin),
                lines.begin() + static_cast<std::ptrdiff_t>(scan.End));
}

tChartKind KindOfCode(const std::string& code) {
    const std::string c = Lower(code);
    if (c == "m") return tChartKind::male;
    if (c == "f") return tChartKind::female;
    if (c == "o" || c == "l") return tChartKind::orga;
    if (c == "ko") return tChartKind::komb;
    return tChartKind::event;
}

const char* CodeOfKind(tChartKind k) {
    switch (k) {
        case tChartKind::male:
            return "m";
        case tChartKind::female:
            return "f";
        case tChartKind::orga:
            return "o";
        case tChartKind::event:
            return "e";
        case tChartKind::komb:
            return "ko";
    }
    return "ko";
}

// ---- writer helpers -------------------------------------------------------------------------

struct tWriteError {
    std::string message;
};

void Refuse(const std::string& field, const std::string& why) {
    throw tWriteError{"The chart cannot be written: " + field + " " + why};
}

bool HasAny(const std::string& s, const char* chars) { return s.find_first_of(chars) != std::string::npos; }

// A single-line free-text field: UTF-8 cut to 255 bytes, "*" when empty.
std::string TextField(const std::string& value, const std::string& field, bool commaAllowed) {
    if (HasAny(value, "#{\r\n")) Refuse(field, "holds \"#\", \"{\" or a line break.");
    if (!IsValidUtf8(value)) Refuse(field, "is not valid UTF-8 text.");
    if (!commaAllowed && HasAny(value, ",")) Refuse(field, "holds \",\".");
    std::string v = CutUtf8(TrimBlanks(value));
    return v.empty() ? std::string("*") : v;
}

std::string GeoField(const std::string& text, bool longitude, const std::string& field,
                     const std::string& degSep) {
    if (TrimBlanks(text).empty()) return longitude ? "0e00" : "0n00";
    tGeoParts g = ParseGeo(text, degSep, longitude);
    if (g.Direction == dirEmpty) return longitude ? "0e00" : "0n00";
    if (g.Direction == dirInvalid) Refuse(field, "\"" + text + "\" cannot be read.");
    return FormatGeoCode(g.Degrees, g.Minutes, g.Seconds, g.Direction);
}

// Comment lines as written: line breaks inside an entry split it, lines longer than 255 bytes
// continue on further lines (broken after a blank where possible), so that no text is lost.
std::vector<std::string> CommentFileLines(const std::vector<std::string>& comment) {
    std::vector<std::string> raw;
    for (const std::string& entry : comment) {
        size_t b = 0;
        for (;;) {
            size_t e = entry.find_first_of("\r\n", b);
            raw.push_back(entry.substr(b, e == std::string::npos ? std::string::npos : e - b));
            if (e == std::string::npos) break;
            b = (entry[e] == '\r' && e + 1 < entry.size() && entry[e + 1] == '\n') ? e + 2 : e + 1;
        }
    }
    std::vector<std::string> out;
    for (const std::string& line : raw) {
        if (line.find('#') != std::string::npos) Refuse("the comment", "holds \"#\".");
        if (!IsValidUtf8(line)) Refuse("the comment", "is not valid UTF-8 text.");
        std::string rest = line;
        while (rest.size() > kAafFieldBytes) {
            size_t cut = CutUtf8(rest).size();
            size_t blank = rest.rfind(' ', cut - 1);
            if (blank != std::string::npos && blank > 0 && blank + 1 < cut) cut = blank + 1;
            if (cut == 0) cut = kAafFieldBytes;  // not UTF-8 at all: cut by bytes
            out.push_back(rest.substr(0, cut));
            rest = rest.substr(cut);
        }
        out.push_back(rest);
    }
    return out;
}

std::string PosCode(double lon) { return FormatZodiac(lon, false, false, true, true); }

const char* const kHouseSysCodes[6] = {"PL", "GO", "RE", "CA", "PO", "EA"};

}  // namespace

// ---- public helpers ---------------------------------------------------------------------------

std::string CutUtf8(const std::string& utf8, size_t maxBytes) {
    if (utf8.size() <= maxBytes) return utf8;
    size_t i = maxBytes;
    // Back up to the first byte of the character that the cut would split.
    while (i > 0 && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) --i;
    return utf8.substr(0, i);
}

std::string DecodeAafField(const std::string& bytes) {
    if (IsValidUtf8(bytes)) return bytes;
    // Cut inside a character by another writer: drop the incomplete end.
    std::string whole = DropIncompleteTail(bytes);
    if (whole.size() != bytes.size() && IsValidUtf8(whole) && HasMultiByte(whole)) return whole;
    // UTF-8 in the first 255 bytes and something else behind them: keep the UTF-8 part.
    if (bytes.size() > kAafFieldBytes) {
        std::string head = DropIncompleteTail(bytes.substr(0, kAafFieldBytes));
        if (IsValidUtf8(head) && HasMultiByte(head)) return head;
    }
    return Cp1252ToUtf8(bytes);
}

std::vector<std::string> SplitAafLines(const std::string& bytes) {
    std::vector<std::string> lines;
    // Counted first, so that the list is allocated once and not grown past twice its need.
    size_t count = 0;
    ForEachAafLine(bytes, [&](std::string_view) { ++count; });
    lines.reserve(count);
    ForEachAafLine(bytes, [&](std::string_view l) { lines.emplace_back(l); });
    return lines;
}

std::string JoinAafLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::string SourceShortText(int rating) {
    if (rating < 1 || rating > 10) return {};
    return Text(rating == 10 ? "SSrc10" : "SSrc0" + std::to_string(rating));
}

std::string SourceLongText(int rating) {
    if (rating < 0 || rating > 10) return {};
    return Text(rating == 10 ? "LSrc10" : "LSrc0" + std::to_string(rating));
}

int SourceRatingOfCode(const std::string& code) {
    if (code == "1*") return 1;
    if (code == "1") return 3;
    if (code == "3") return 9;
    if (code == "4") return 10;
    const std::string c = Lower(code);
    if (c == "1f") return 2;
    if (c == "2m") return 4;
    if (c == "2f") return 5;
    if (c == "2p") return 6;
    if (c == "2b") return 7;
    if (c == "2r") return 8;
    return 0;
}

std::string FormatAafZone(const std::string& zoneText, int dstState) {
    if (!IsValidZoneText(zoneText)) return {};
    int code = ParseZone(TrimBlanks(zoneText));
    if (code == kZoneLMT) return "*,L";
    int k = (dstState >= 0 && dstState <= 3) ? dstState : 0;
    // The file holds the standard zone: the effective offset less the daylight saving.
    int standard = ZoneCodeToMinutes(code) - (k == 3 ? 30 : 60 * k);
    int a = std::abs(standard);
    std::string out = std::to_string(a / 60);
    out += standard < 0 ? 'w' : 'e';
    out += Pad2(a % 60);
    out += ',';
    out += k == 3 ? 'h' : static_cast<char>('0' + k);
    return out;
}

// ---- reader -----------------------------------------------------------------------------------

namespace {
int ReadChartTokens(tTokenStream& ts, tSlotInput& slot, std::vector<std::string>* messages,
                    const std::string& degSep);
}  // namespace

int ReadAAFBytes(const std::string& bytes, tSlotInput& slot, std::vector<std::string>* messages,
                 const std::string& degSep, const std::string& lineAfterChart) {
    // The file's lines, with the added line after the first that holds "A93".
    auto each = [&](auto&& line) {
        bool added = lineAfterChart.empty();
        ForEachAafLine(bytes, [&](std::string_view l) {
            line(l);
            if (!added && l.find("A93") != std::string_view::npos) {
                added = true;
                line(std::string_view(lineAfterChart));
            }
        });
    };
    tEventScan scan(slot);
    each([&](std::string_view l) { scan.Line(l); });
    scan.Close();
    // The token stream holds the rest: the chart's records without its events.
    auto rest = [&](auto&& line) {
        size_t i = 0;
        each([&](std::string_view l) {
            if (i < scan.Begin || i >= scan.End) line(l);
            ++i;
        });
    };
    tTokenStream ts(rest);
    return ReadChartTokens(ts, slot, messages, degSep);
}

int ReadAAF(std::vector<std::string>& lines, tSlotInput& slot, std::vector<std::string>* messages,
            const std::string& degSep) {
    ExtractEvents(lines, slot);
    tTokenStream ts(lines);
    return ReadChartTokens(ts, slot, messages, degSep);
}

namespace {
int ReadChartTokens(tTokenStream& ts, tSlotInput& slot, std::vector<std::string>* messages,
                    const std::string& degSep) {
    tReader rd{ts, messages, degSep};

    std::string tok = ts.Next(tTokenStream::kGeneral);
    if (!Contains(tok, "A93") && !Contains(tok, "SUB1_EV")) return kAafNoChart;

    slot.Via.clear();
    slot.Comment.clear();
    slot.PlaceReloc.clear();
    slot.LatReloc.clear();
    slot.LonReloc.clear();
    slot.CountryReloc.clear();
    slot.RelocPlaces.clear();
    slot.CountryList.clear();
    slot.LonList.clear();
    slot.LatList.clear();
    slot.RelocIndex = -1;
    slot.RelocOn = false;

    try {
        // Name and first name.
        std::string name = DecodeAafField(ts.Next(tTokenStream::kText));
        if (name == "*") name.clear();
        slot.Person = name;
        std::string first = ts.Next(tTokenStream::kText);
        if (first != "*") slot.Person = name + ", " + DecodeAafField(first);

        slot.Kind = KindOfCode(ts.Next(tTokenStream::kGeneral));

        // Date: day, month, year with optional calendar marks.
        std::string dayTok = ts.Next(tTokenStream::kGeneral);
        std::string monthTok = ts.Next(tTokenStream::kGeneral);
        std::string yearTok = ts.Next(tTokenStream::kGeneral);
        const std::string dateField = dayTok + "." + monthTok + "." + yearTok;
        bool julian = false, gregorian = false;
        for (int k = 0; k < 2 && !yearTok.empty(); ++k) {
            char c = LowerChar(yearTok.back());
            if (c == 'g') gregorian = true;
            else if (c == 'j') julian = true;
            else break;
            yearTok.pop_back();
        }
        int day = StrToInt(dayTok), month = StrToInt(monthTok), year = StrToInt(yearTok);
        if (month < 1 || month > 12) throw tConvertError{monthTok};
        if (day < 1 || day > 31) throw tConvertError{dayTok};
        if (!IsYearInRange(year)) throw tConvertError{yearTok};
        slot.Date = FormatDate(year, month, day, false, false, julian, gregorian);
        if (!julian && !gregorian && IsJulianCalendarDate(year, month, day, false, false)) slot.Date += "j";
        // A day that does not exist in its calendar (30.2.2001) is refused as the writer does.
        tDate checked;
        if (!ParseDate(slot.Date, checked)) throw tValueError{dateField};

        // Time ("*" = unknown).
        std::string hourTok = ts.Next(tTokenStream::kHours);
        if (hourTok == "*") {
            slot.Time.clear();
        } else {
            std::string minTok = ts.Next(tTokenStream::kGeneral);
            std::string secTok = ts.EndedAtField() ? std::string("00") : ts.Next(tTokenStream::kGeneral);
            int h = StrToInt(hourTok), m = StrToInt(minTok), s = StrToInt(secTok);
            if (h < 0 || h > 23) throw tConvertError{hourTok};
            if (m < 0 || m > 59) throw tConvertError{minTok};
            if (s < 0 || s > 59) throw tConvertError{secTok};
            slot.Time = FormatTime(h, m, s);
        }

        // Place and country (the country runs to the end of its field: "U.S.A." stays whole).
        std::string place = ts.Next(tTokenStream::kText);
        slot.Place = place == "*" ? std::string() : DecodeAafField(place);
        std::string country = ts.Next(tTokenStream::kField);
        slot.Country = country == "*" ? std::string() : DecodeAafField(country);

        if (!Contains(ts.Next(tTokenStream::kGeneral), "B93")) return kAafNoPlace;
        rd.SkipJulianDay();
        slot.Lat = rd.Coordinate(true);
        slot.Lon = rd.Coordinate(false);
        int zone = 0, state = 0;
        rd.Zone(zone, state);
        slot.DST = state;
        slot.TZName.clear();
        slot.Source = 0;

        while (!ts.AtEnd()) {
            tok = ts.Next(tTokenStream::kGeneral);
            if (tok.empty()) continue;
            if (Contains(tok, "ZNAM")) {
                slot.TZName = DecodeAafField(ts.Next(tTokenStream::kField));
            } else if (Contains(tok, "CWORD")) {
                slot.Comment.push_back(Text("Category") + ": " +
                                       DecodeAafField(ts.Next(tTokenStream::kLine)));
            } else if (Contains(tok, "COM")) {
                // Many comment records hold no more than the limit of one either.
                for (std::string& l : ts.ReadCommentLines())
                    if (slot.Comment.size() < tTokenStream::kMaxCommentLines)
                        slot.Comment.push_back(DecodeAafField(std::move(l)));
            } else if (Contains(tok, "VIA")) {
                slot.Via = DecodeAafField(ts.Next(tTokenStream::kLine));
            } else if (Contains(tok, "SRC")) {
                std::string src = ts.Next(tTokenStream::kLine);
                slot.Source = SourceRatingOfCode(src.substr(0, src.find(',')));
                if (slot.Source == 0 && !src.empty())
                    slot.Comment.push_back(Text("Source") + ": " + DecodeAafField(src));
            } else if (Contains(tok, "SUB1_OH")) {
                for (int k = 0; k < 5; ++k) ts.Next(tTokenStream::kText);
                std::string rp = DecodeAafField(ts.Next(tTokenStream::kText));
                std::string rc = ts.Next(tTokenStream::kField);
                rc = rc == "*" ? std::string() : DecodeAafField(rc);
                if (!Contains(ts.Next(tTokenStream::kGeneral), "B93")) return kAafNoChart;
                rd.SkipJulianDay();
                std::string lat = rd.Coordinate(true);
                std::string lon = rd.Coordinate(false);
                slot.RelocPlaces.push_back(rp);
                slot.CountryList.push_back(rc);
                slot.LonList.push_back(lon);
                slot.LatList.push_back(lat);
                ts.Next(tTokenStream::kText);
                ts.Next(tTokenStream::kGeneral);
            }
            // Everything else (the positions of "#LPOS" and "#HPOS") is for information only.
        }

        if (Lower(slot.TZName) == "lmt") zone = kZoneLMT;
        slot.TZ = FormatZone(zone);
    } catch (const tConvertError& e) {
        if (messages) messages->push_back("\"" + DecodeAafField(e.text) + "\" " + Text("ErrNotInteger"));
        return kAafBadNumber;
    } catch (const tValueError& e) {
        if (messages) messages->push_back("\"" + DecodeAafField(e.text) + "\" " + Text("ErrNotValid"));
        return kAafBadNumber;
    }
    return kAafOk;
}
}  // namespace

// ---- writer -----------------------------------------------------------------------------------

tStatus WriteAAF(std::vector<std::string>& lines, bool eventRecord, const tSlotInput& slot,
                 const tPlanetList& planets, int houseSys, const std::string& degSep) {
    std::vector<std::string> out;
    try {
        // Name and first name: "name,first name," or "name,*,".
        std::string person = TrimBlanks(slot.Person);
        if (HasAny(person, "#{\r\n")) Refuse("the name", "holds \"#\", \"{\" or a line break.");
        if (!IsValidUtf8(person)) Refuse("the name", "is not valid UTF-8 text.");
        size_t comma = person.find(',');
        std::string name = person.substr(0, comma), first;
        if (comma != std::string::npos) {
            first = person.substr(comma + 1);
            if (first.find(',') != std::string::npos) Refuse("the name", "holds more than one \",\".");
        }
        name = CutUtf8(name);
        if (TrimBlanks(name).empty()) name = "*";
        first = CutUtf8(first);
        if (TrimBlanks(first).empty()) first = "*";

        tDate d;
        if (!ParseDate(slot.Date, d)) Refuse("the date", "\"" + slot.Date + "\" cannot be read.");
        std::string timeCode = "*";
        if (!TrimBlanks(slot.Time).empty()) {
            tTime t;
            if (!ParseTime(slot.Time, t)) Refuse("the time", "\"" + slot.Time + "\" cannot be read.");
            timeCode = FormatTimeCode(t.Hour, t.Minute, t.Second);
        }
        std::string zone = FormatAafZone(slot.TZ, slot.DST);
        if (zone.empty()) Refuse("the zone", "\"" + slot.TZ + "\" cannot be read.");

        out.push_back(std::string(eventRecord ? "#SUB1_EV:" : "#A93:") + name + "," + first + "," +
                      CodeOfKind(slot.Kind) + "," +
                      FormatDateCode(d.Year, d.Month, d.Day, d.Julian, d.Gregorian) + "," + timeCode + "," +
                      TextField(slot.Place, "the place", false) + "," +
                      TextField(slot.Country, "the country", false));
        out.push_back("#B93:*," + GeoField(slot.Lat, false, "the latitude", degSep) + "," +
                      GeoField(slot.Lon, true, "the longitude", degSep) + "," + zone);

        if (!TrimBlanks(slot.TZName).empty())
            out.push_back("#ZNAM:" + TextField(slot.TZName, "the zone name", false));

        if (!slot.Comment.empty()) {
            std::vector<std::string> com = CommentFileLines(slot.Comment);
            out.push_back("#COM:" + com.front());
            out.insert(out.end(), com.begin() + 1, com.end());
        }
        if (slot.Source >= 1 && slot.Source <= 10)
            out.push_back("#SRC:" + CutUtf8(SourceShortText(slot.Source)) + "," +
                          CutUtf8(SourceLongText(slot.Source)));
        if (!TrimBlanks(slot.Via).empty()) {
            if (HasAny(slot.Via, "#{\r\n"))
                Refuse("the source details", "hold \"#\", \"{\" or a line break.");
            if (!IsValidUtf8(slot.Via)) Refuse("the source details", "are not valid UTF-8 text.");
            out.push_back("#VIA:" + CutUtf8(TrimBlanks(slot.Via)));
        }

        if (!eventRecord) {
            const std::vector<std::string> pos =
                PositionRecordLines(planets, houseSys, !TrimBlanks(slot.Time).empty());
            out.insert(out.end(), pos.begin(), pos.end());
            // Stored relocation places.
            for (size_t i = 0; i < slot.RelocPlaces.size(); ++i) {
                auto at = [&](const std::vector<std::string>& v) {
                    return i < v.size() ? v[i] : std::string();
                };
                std::string place = TextField(slot.RelocPlaces[i], "a stored relocation place", false);
                std::string country = TextField(at(slot.CountryList), "a stored relocation country", false);
                out.push_back("#SUB1_OH:^,^,^,^,^," + place + "," + country);
                out.push_back(
                    "#B93:^," + GeoField(at(slot.LatList), false, "a stored relocation latitude", degSep) +
                    "," + GeoField(at(slot.LonList), true, "a stored relocation longitude", degSep) + ",^,^");
            }
            // Stored events, unchanged.
            for (const tStoredEvent& ev : slot.Events)
                out.insert(out.end(), ev.Lines.begin(), ev.Lines.end());
        }
    } catch (const tWriteError& e) {
        return tStatus::Error(tStatusCode::badInput, e.message);
    }
    lines.insert(lines.end(), out.begin(), out.end());
    return tStatus::Ok();
}

std::vector<std::string> PositionRecordLines(const tPlanetList& planets, int houseSys, bool timeKnown) {
    std::vector<std::string> out;
    const size_t count = planets.size();
    const size_t bodies = count >= 12 ? count - 12 : 0;
    // Bodies, four to a line; invalid bodies are left out.
    std::string line = "#LPOS:";
    for (size_t i = 0; i < bodies; ++i) {
        const tPlanet& p = planets[i];
        if (!p.Valid) continue;
        line += BodyAbbrev(p.PlanetNo) + PosCode(p.PlanetPos);
        if (i + 1 != bodies) line += ",";
        if ((i + 1) % 4 == 0) {
            out.push_back(line);
            line.clear();
        }
    }
    out.push_back(line);
    // The file format names six house systems: charts of the others leave the houses out
    // (the positions are for information only; a reader computes its own).
    if (timeKnown && count >= 12 && houseSys >= 0 && houseSys <= 5) {
        const size_t c0 = count - 12;  // cusp 1
        auto cusp = [&](int n) { return PosCode(planets[c0 + static_cast<size_t>(n) - 1].PlanetPos); };
        const tPlanet& ac = planets[c0];
        const tPlanet& mc = planets[c0 + 9];
        out.push_back("#LPOS:" + BodyAbbrev(ac.PlanetNo) + PosCode(ac.PlanetPos) + "," +
                      BodyAbbrev(mc.PlanetNo) + PosCode(mc.MCPos));
        const int hs = houseSys;
        out.push_back(std::string("#HPOS:") + kHouseSysCodes[hs] + ",");
        out.push_back((hs == 5 ? cusp(1) : std::string("*")) + "," + cusp(2) + "," + cusp(3) + ",");
        out.push_back((hs == 5 ? cusp(10) : std::string("*")) + "," + cusp(11) + "," + cusp(12));
    }
    return out;
}

int ChartRecordCount(const std::string& bytes) {
    int n = 0;
    for (size_t at = bytes.find("#A93"); at != std::string::npos; at = bytes.find("#A93", at + 4)) ++n;
    return n;
}

bool IsMultiChartAAF(const std::string& fileName) {
    // Read with the same care as a chart: a folder, a device or a huge file is no group.
    const tResult<std::string> bytes = ReadWholeFile(fileName);
    return bytes && ChartRecordCount(bytes.Value()) >= 2;
}

}  // namespace zd
