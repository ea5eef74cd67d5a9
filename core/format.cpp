/*
 * Converts between the program's values and text: dates, times, time zones, geographic coordinates
 * and zodiac positions, both in the locale's display form and in a fixed code form, together with
 * the calendar arithmetic these need. Display reading and writing go through a tDateFormat that
 * MakeDateFormat builds from locale patterns; one copy is kept for the whole process behind
 * CurrentDateFormat and SetCurrentDateFormat, while parsers take the format as an argument.
 * ParseDate and ParseTime fall back to a supplied current moment and return false when the text
 * cannot be read. The Step functions read a field, change it by one unit and write it back in the
 * same format. The direction texts and the clock are also module-wide and are replaced through
 * ReloadDirectionTexts and SetClock.
 */
#include "core/format.h"

#include "core/catalogue.h"
#include "core/lang.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <ctime>
#include <vector>

namespace zd {

// ---------------------------------------------------------------------------------------------
// Small text helpers
// ---------------------------------------------------------------------------------------------

namespace {

// ASCII whitespace only, so other Unicode spaces survive trimming and count as text in the date
// readers.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Byte length of the UTF-8 sequence that starts with c (1 for stray bytes).
size_t Utf8SeqLen(unsigned char c) {
    // Lead bytes 0xxxxxxx, 110xxxxx, 1110xxxx and 11110xxx give 1 to 4 bytes; continuation and
    // invalid bytes count as one, so callers always advance.
    if (c < 0x80) return 1;
    if ((c & 0xE0) == 0xC0) return 2;
    if ((c & 0xF0) == 0xE0) return 3;
    if ((c & 0xF8) == 0xF0) return 4;
    return 1;
}

// The code points of a UTF-8 text, each as its own string.
std::vector<std::string> Utf8Chars(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        // min cuts a sequence that is truncated at the end of the text, so substr never runs past
        // it.
        size_t n = std::min(Utf8SeqLen(static_cast<unsigned char>(s[i])), s.size() - i);
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

std::string PadLeft(const std::string& s, size_t width) {
    // Width counts code points, not bytes, so multi-byte day names pad like single characters.
    size_t len = Utf8Length(s);
    return len >= width ? s : std::string(width - len, ' ') + s;
}

std::string ZeroPad(long long n, size_t width) {
    // Zeros go between the sign and the digits: ZeroPad(-5, 2) gives "-05".
    std::string s = std::to_string(n < 0 ? -n : n);
    if (s.size() < width) s = std::string(width - s.size(), '0') + s;
    return n < 0 ? "-" + s : s;
}

// A plain unsigned decimal (digits only, at most 9 of them); false otherwise.
bool ReadDigits(const std::string& s, int& value) {
    // At most nine digits keeps v below 1,000,000,000, within int without overflow checks.
    if (s.empty() || s.size() > 9) return false;
    int v = 0;
    for (char c : s) {
        if (!IsDigit(c)) return false;
        v = v * 10 + (c - '0');
    }
    value = v;
    return true;
}

// A whole-sign-aware lenient integer: the decimal value of s, or 0 when s is not one.
int LenientInt(const std::string& s) {
    // ok is discarded; text that fails to parse comes back as 0.
    bool ok = true;
    return ParseBoundedInt(s, INT_MAX, ok);
}

}  // namespace

std::string TrimBlanks(const std::string& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

// Only A to Z change, so UTF-8 bytes are untouched and the length stays the same, which
// RemoveLower relies on.
std::string AsciiLower(const std::string& s) {
    std::string r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return r;
}

size_t Utf8Length(const std::string& s) {
    // Counts every byte that is not a continuation byte (10xxxxxx), that is, one per code point.
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Calendar
// ---------------------------------------------------------------------------------------------

bool IsLeapYear(int year, bool julian) {
    if (julian) return year % 4 == 0;  // also right for year 0 and negative years
    // Gregorian rule: 1900 is not a leap year, 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month, bool julian) {
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An out-of-range month gives 0, which makes IsValidDate reject every day.
    if (month < 1 || month > 12) return 0;
    return month == 2 && IsLeapYear(year, julian) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day, bool julian) {
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month, julian);
}

long DayNumber(int year, int month, int day, bool julian) {
    // Counting from March keeps February at the end of the year.
    long a = (14 - month) / 12;
    // a is 1 for January and February and 0 otherwise, so m runs 0 for March to 11 for February,
    // and y counts those two months with the previous year.
    long y = static_cast<long>(year) + 4800 - a;
    long m = month + 12 * a - 3;
    // Floor division, so negative years round downwards; C++ / truncates toward zero.
    auto fdiv = [](long n, long d) { return n >= 0 ? n / d : -((-n + d - 1) / d); };
    long base = day + fdiv(153 * m + 2, 5) + 365 * y + fdiv(y, 4);
    if (julian) return base - 32083;
    // Worked example, 1 January 2000 Gregorian: a = 1, y = 6799, m = 10, base = 1 + 306 + 2481635
    // + 1699 = 2483641, then 2483641 - 67 + 16 - 32045 = 2451545.
    return base - fdiv(y, 100) + fdiv(y, 400) - 32045;
}

int DayOfWeek(int year, int month, int day, bool julian) {
    // For 1 January 2000, a Saturday, (2451545 + 1) % 7 = 6, so 0 is Sunday and 6 is Saturday.
    long w = (DayNumber(year, month, day, julian) + 1) % 7;
    // Negative remainders from very early day numbers are lifted into 0..6.
    return static_cast<int>(w < 0 ? w + 7 : w);
}

bool IsBeforeGregorianReform(int year, int month, int day) {
    // 15 October 1582 is the first Gregorian day; every earlier date counts as Julian.
    if (year != 1582) return year < 1582;
    if (month != 10) return month < 10;
    return day < 15;
}

bool IsJulianCalendarDate(int year, int month, int day, bool julianMark, bool gregorianMark) {
    // An explicit j or g mark on the date overrides the reform date.
    if (julianMark) return true;
    if (gregorianMark) return false;
    return IsBeforeGregorianReform(year, month, day);
}

bool IsJulianCalendarDate(const tDate& date) {
    return IsJulianCalendarDate(date.Year, date.Month, date.Day, date.Julian, date.Gregorian);
}

bool IsYearInRange(int year) { return year >= kMinYear && year <= kMaxYear; }

// ---------------------------------------------------------------------------------------------
// Date format
// ---------------------------------------------------------------------------------------------

std::string NormaliseShortDatePattern(const std::string& localePattern) {
    std::string p = localePattern;
    // Four-digit years: widen any shorter run of y.
    if (p.find("yyyy") == std::string::npos) {
        // Each run of one character is copied whole, and a run of y is widened to at least four:
        // "d/M/yy" becomes "d/M/yyyy".
        std::string widened;
        for (size_t i = 0; i < p.size();) {
            size_t j = i;
            while (j < p.size() && p[j] == p[i]) ++j;
            widened.append(p[i] == 'y' ? std::max<size_t>(4, j - i) : j - i, p[i]);
            i = j;
        }
        p = widened;
    }
    // Weekday names are not part of a date field: "ddd" (and "dddd"), a following ",".
    size_t w = p.find("ddd");
    if (w != std::string::npos) {
        p.erase(w, 3);
        if (w < p.size() && p[w] == 'd') p.erase(w, 1);
        if (w < p.size() && p[w] == ',') p.erase(w, 1);
        p = TrimBlanks(p);
    }
    // Month names become numbers.
    for (size_t i = 0; i < p.size();) {
        if (p[i] != 'M') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < p.size() && p[j] == 'M') ++j;
        // Runs of three or more M (month names) become "mm", which FormatWithDatePattern writes as
        // a number; i then skips the two letters just written. So "dd MMM yyyy" becomes "dd mm
        // yyyy".
        if (j - i >= 3) {
            p.replace(i, j - i, "mm");
            i += 2;
        } else {
            i = j;
        }
    }
    return TrimBlanks(p);
}

std::string PatternSeparator(const std::string& pattern) {
    // Works on code points so a multi-byte separator comes back whole. The first character that
    // differs from the pattern's first character counts: "dd.MM.yyyy" gives "." and "yyyy-MM-dd"
    // gives "-". An empty pattern, or one made of a single repeated character, gives ".".
    std::vector<std::string> chars = Utf8Chars(pattern);
    for (size_t i = 1; i < chars.size(); ++i)
        if (chars[i] != chars[0]) return chars[i];
    return ".";
}

std::string NormaliseTimePattern(const std::string& localePattern) {
    std::string p;
    for (size_t i = 0; i < localePattern.size(); ++i) {
        if (localePattern[i] == 't') continue;  // zone name or offset
        p += localePattern[i];
    }
    p = TrimBlanks(p);
    // A pattern without any hour letter cannot show a time, so the fixed pattern is used instead.
    if (p.find_first_of("hH") == std::string::npos) return "hh:mm:ss";
    return p;
}

tDateFormat MakeDateFormat(const std::string& localeShortDate, const std::string& localeTime,
                           const std::array<std::string, 7>& shortDayNames, const std::string& am,
                           const std::string& pm) {
    tDateFormat fs;
    fs.ShortDate = NormaliseShortDatePattern(localeShortDate);
    // An empty result after normalising falls back to day.month.year.
    if (fs.ShortDate.empty()) fs.ShortDate = "dd.MM.yyyy";
    fs.DateSeparator = PatternSeparator(fs.ShortDate);
    fs.TimeFormat = NormaliseTimePattern(localeTime);
    fs.TimeSeparator = ":";
    // NormaliseTimePattern guarantees an h or H, so h is found. The first character after the hour
    // run becomes the time separator unless it is a letter: "HH.mm" gives ".", while "HHmm" keeps
    // ":".
    size_t h = fs.TimeFormat.find_first_of("hH");
    size_t sep = fs.TimeFormat.find_first_not_of("hH", h);
    if (sep != std::string::npos && !std::isalpha(static_cast<unsigned char>(fs.TimeFormat[sep])))
        fs.TimeSeparator = Utf8Chars(fs.TimeFormat.substr(sep))[0];
    fs.ShortDayNames = shortDayNames;
    fs.TimeAM = am;
    fs.TimePM = pm;
    return fs;
}

namespace {
tDateFormat& MutableDateFormat() {
    // One instance for the whole process: CurrentDateFormat reads it, and SetCurrentDateFormat
    // overwrites it by assignment. Until then it holds the defaults of tDateFormat.
    static tDateFormat fs;
    return fs;
}
}  // namespace

const tDateFormat& CurrentDateFormat() { return MutableDateFormat(); }
void SetCurrentDateFormat(const tDateFormat& fs) { MutableDateFormat() = fs; }

namespace {

std::time_t SystemClock() { return std::time(nullptr); }
// Source of ClockNow and so of LocalNow.
tClock gClock = SystemClock;

}  // namespace

// A null clock restores the system clock, so gClock is never null.
void SetClock(tClock clock) { gClock = clock ? clock : SystemClock; }

std::time_t ClockNow() { return gClock(); }

int ZoneCodeFromOffset(long secondsEast) {
    // Integer division truncates toward zero, so hours and minutes share the sign: 19800 s gives
    // 530, and -12600 s gives -330.
    long minutes = secondsEast / 60;
    return static_cast<int>((minutes / 60) * 100 + minutes % 60);
}

tLocalMoment LocalMoment(std::time_t t) {
    std::tm tm{};
    // localtime_r and tm_gmtoff are POSIX/BSD extensions, not standard C++.
    localtime_r(&t, &tm);
    tLocalMoment m;
    m.Year = tm.tm_year + 1900;
    m.Month = tm.tm_mon + 1;
    m.Day = tm.tm_mday;
    m.Hour = tm.tm_hour;
    m.Minute = tm.tm_min;
    // tm_sec may be 60 during a leap second; it is clamped to 59.
    m.Second = std::min(tm.tm_sec, 59);
    m.TimeDiff = ZoneCodeFromOffset(tm.tm_gmtoff);
    // A negative tm_isdst (unknown) counts as no DST.
    m.DSTisActive = tm.tm_isdst > 0;
    return m;
}

tLocalMoment LocalNow() { return LocalMoment(ClockNow()); }

namespace {

// Writes a date with a date pattern (year as given, > 0).
std::string FormatWithDatePattern(const std::string& pattern, int year, int month, int day) {
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        if (c == '\'') {  // quoted literal, '' for a quote
            size_t j = i + 1;
            // Two quotes in a row write one quote. Otherwise text up to the next quote is copied
            // literally and the closing quote is skipped; an unclosed quote copies the rest of the
            // pattern.
            if (j < pattern.size() && pattern[j] == '\'') {
                out += '\'';
                i = j + 1;
                continue;
            }
            while (j < pattern.size() && pattern[j] != '\'') out += pattern[j++];
            i = j + 1;
            continue;
        }
        size_t j = i;
        while (j < pattern.size() && pattern[j] == c) ++j;
        // The run length picks the width: "d" writes 5 and "dd" writes 05. "yy" writes year % 100
        // in two digits (1990 gives 90), while three or more y write at least four digits (year 44
        // gives 0044).
        size_t run = j - i;
        // Lower-case m also means month here, because NormaliseShortDatePattern turns month-name
        // runs into "mm".
        if (c == 'd') out += run == 1 ? std::to_string(day) : ZeroPad(day, 2);
        else if (c == 'M' || c == 'm') out += run == 1 ? std::to_string(month) : ZeroPad(month, 2);
        else if (c == 'y') out += run <= 2 ? ZeroPad(year % 100, 2) : ZeroPad(year, std::max<size_t>(run, 4));
        else out.append(pattern, i, run);
        i = j;
    }
    return out;
}

// Order of day (0), month (1) and year (2) in a date pattern.
std::array<int, 3> DateFieldOrder(const std::string& pattern) {
    std::array<int, 3> order{};
    int n = 0;
    bool seen[3] = {false, false, false};
    bool quoted = false;
    for (char c : pattern) {
        if (c == '\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted) continue;
        // Only the first letter of each field counts, and quoted text is skipped: "MM/dd/yyyy"
        // gives {1, 0, 2} and "yyyy-MM-dd" gives {2, 1, 0}.
        int f = c == 'd' ? 0 : (c == 'M' || c == 'm') ? 1 : c == 'y' ? 2 : -1;
        if (f >= 0 && !seen[f]) {
            seen[f] = true;
            order[n++] = f;
        }
    }
    // A pattern lacking any of the three fields falls back to day, month, year.
    if (n != 3) return {0, 1, 2};
    return order;
}

// Day, month, year of a date text without marks: three numbers in the pattern's order,
// separated by the date separator, ".", "/", "-" or blanks. No calendar check.
bool ReadDateNumbers(const std::string& text, const tDateFormat& fs, int& year, int& month, int& day) {
    std::string t = TrimBlanks(text);
    std::vector<std::string> nums;
    size_t i = 0;
    while (i < t.size()) {
        if (IsDigit(t[i])) {
            size_t j = i;
            while (j < t.size() && IsDigit(t[j])) ++j;
            nums.push_back(t.substr(i, j - i));
            i = j;
            continue;
        }
        // A leading separator, or any non-digit before the first number, rejects the text.
        if (nums.empty()) return false;  // text must start with a number
        size_t j = i;
        while (j < t.size() && !IsDigit(t[j])) ++j;
        std::string gap = t.substr(i, j - i);
        // The gap may hold the separator, the usual date punctuation and blanks only.
        std::string rest = gap;
        // Every copy of the format's separator is removed first, so multi-character or non-ASCII
        // separators are accepted. What remains must be ASCII blanks, ".", "/" or "-", and this
        // check covers trailing text as well.
        for (size_t p; !fs.DateSeparator.empty() && (p = rest.find(fs.DateSeparator)) != std::string::npos;)
            rest.erase(p, fs.DateSeparator.size());
        for (char c : rest)
            if (!(IsBlank(c) || c == '.' || c == '/' || c == '-')) return false;
        i = j;
    }
    // Exactly three numbers are needed: "5.3" and "5.3.1990.1" both fail.
    if (nums.size() != 3) return false;
    std::array<int, 3> order = DateFieldOrder(fs.ShortDate);
    int v[3] = {0, 0, 0};
    // nums[k] goes to the field the pattern puts at position k: with "MM/dd/yyyy", "03/15/1990"
    // gives month 3, day 15, year 1990.
    for (int k = 0; k < 3; ++k) {
        int field = order[k];
        // Years may have up to six digits; day and month may have two.
        size_t maxDigits = field == 2 ? 6 : 2;
        if (nums[k].size() > maxDigits || !ReadDigits(nums[k], v[field])) return false;
    }
    day = v[0];
    month = v[1];
    year = v[2];
    // Only rough bounds here; ReadDate checks whether the day exists in that month.
    return year >= 1 && month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

// Removes the first occurrence of needle (matched in lower case) from text; true when found.
bool RemoveLower(std::string& text, const std::string& lowerNeedle) {
    // An empty needle would match at position 0 without removing anything, so it is refused.
    if (lowerNeedle.empty()) return false;
    // A position found in the lower-cased copy is also valid in text, because AsciiLower keeps the
    // length.
    size_t p = AsciiLower(text).find(lowerNeedle);
    if (p == std::string::npos) return false;
    text.erase(p, lowerNeedle.size());
    return true;
}

// ParseDate without fallback.
bool ReadDate(const std::string& text, tDate& date, const tDateFormat& fs) {
    std::string t = text;
    tDate d;
    // Only the first "j" and the first "g" are removed, in either case. The era text is removed
    // the same way, and its presence flips the year.
    d.Julian = RemoveLower(t, "j");
    d.Gregorian = RemoveLower(t, "g");
    bool bc = RemoveLower(t, AsciiLower(Text("BCStr")));
    // One calendar or the other, not both.
    if (d.Julian && d.Gregorian) return false;
    int y = 0, m = 0, day = 0;
    if (!ReadDateNumbers(t, fs, y, m, day)) return false;
    // Astronomical numbering: year 1 of the era becomes year 0, and year 44 becomes -43.
    // FormatDate reverses this with 1 - year.
    d.Year = bc ? 1 - y : y;
    d.Month = m;
    d.Day = day;
    if (!IsYearInRange(d.Year)) return false;
    // The date is checked in the calendar chosen by its marks or the reform date: 29.2.1500 passes
    // as a Julian leap year, and 29.2.1700 fails unless it is marked j.
    if (!IsValidDate(d.Year, d.Month, d.Day, IsJulianCalendarDate(d))) return false;
    date = d;
    return true;
}

bool TimePatternIs12Hour(const std::string& p) {
    // A quote toggles literal mode; only an unquoted a or A makes the pattern 12-hour.
    bool quoted = false;
    for (char c : p) {
        if (c == '\'') quoted = !quoted;
        else if (!quoted && (c == 'a' || c == 'A')) return true;
    }
    return false;
}

// ParseTime without fallback.
bool ReadTime(const std::string& text, tTime& time, const tDateFormat& fs) {
    std::string t = TrimBlanks(text);
    // Empty text reads as noon.
    if (t.empty()) {
        time = tTime{12, 0, 0};
        return true;
    }
    // AM/PM marker before or after the numbers.
    int half = 0;  // 1 = AM, 2 = PM
    // The locale's markers are tried before the English ones, each as a suffix or a prefix. A
    // marker at least as long as the text is skipped, so "pm" alone is not a time.
    const std::string markers[4][2] = {
        {AsciiLower(fs.TimeAM), "a"}, {AsciiLower(fs.TimePM), "p"}, {"am", "a"}, {"pm", "p"}};
    std::string lower = AsciiLower(t);
    for (const auto& mk : markers) {
        const std::string& s = mk[0];
        if (s.empty() || s.size() >= lower.size()) continue;
        if (lower.compare(lower.size() - s.size(), s.size(), s) == 0) {
            // The suffix is checked before the prefix, and the first marker that matches ends the
            // search.
            t = TrimBlanks(t.substr(0, t.size() - s.size()));
        } else if (lower.compare(0, s.size(), s) == 0) {
            t = TrimBlanks(t.substr(s.size()));
        } else {
            continue;
        }
        half = mk[1] == "a" ? 1 : 2;
        break;
    }
    // Numbers separated by the time separator, ":" or ".".
    std::vector<std::string> parts;
    std::string cur;
    // The format's separator is matched as a whole string first, and ":" and "." always split as
    // well, so both "7.30.15" and "7:30" are read.
    for (size_t i = 0; i < t.size();) {
        if (!fs.TimeSeparator.empty() && t.compare(i, fs.TimeSeparator.size(), fs.TimeSeparator) == 0) {
            parts.push_back(TrimBlanks(cur));
            cur.clear();
            i += fs.TimeSeparator.size();
        } else if (t[i] == ':' || t[i] == '.') {
            parts.push_back(TrimBlanks(cur));
            cur.clear();
            ++i;
        } else {
            cur += t[i++];
        }
    }
    parts.push_back(TrimBlanks(cur));
    // One to three parts: hours, minutes, seconds; minutes and seconds that are absent stay 0.
    if (parts.size() > 3) return false;
    int v[3] = {0, 0, 0};
    for (size_t k = 0; k < parts.size(); ++k)
        if (parts[k].size() > 2 || !ReadDigits(parts[k], v[k])) return false;
    int h = v[0];
    if (half != 0) {
        if (h < 1 || h > 12) return false;
        // With a marker the hour must be 1 to 12: 12 am gives 0, 12 pm gives 12, and 7 pm gives
        // 19.
        h = h % 12 + (half == 2 ? 12 : 0);
    }
    if (h > 23 || v[1] > 59 || v[2] > 59) return false;
    time = tTime{h, v[1], v[2]};
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Direction texts
// ---------------------------------------------------------------------------------------------

namespace {
std::array<std::string, 6>& MutableDirections() {
    // Defaults until ReloadDirectionTexts runs, which replaces only the east and west texts. North
    // and south keep N and S, and ParseGeo matches n and s literally.
    static std::array<std::string, 6> dirs = {"-", "-", "N", "S", "E", "W"};
    return dirs;
}
}  // namespace

const std::array<std::string, 6>& DirectionTexts() { return MutableDirections(); }

void ReloadDirectionTexts() {
    MutableDirections()[dirEast] = Text("East");
    MutableDirections()[dirWest] = Text("West");
}

// ---------------------------------------------------------------------------------------------
// Number -> text
// ---------------------------------------------------------------------------------------------

std::string Pad2(int n) { return n >= 0 && n <= 9 ? "0" + std::to_string(n) : std::to_string(n); }

namespace {
// Three spellings of each sign: padded with blanks for display, quoted to mark a position out of
// bounds, and bare codes.
const char* const kSignDisplay[12] = {" ar ", " ta ", " ge ", " cn ", " le ", " vi ",
                                      " li ", " sc ", " sa ", " cp ", " aq ", " pi "};
const char* const kSignQuoted[12] = {"'ar'", "'ta'", "'ge'", "'cn'", "'le'", "'vi'",
                                     "'li'", "'sc'", "'sa'", "'cp'", "'aq'", "'pi'"};
const char* const kSignCode[12] = {"ar", "ta", "ge", "cn", "le", "vi", "li", "sc", "sg", "cp", "aq", "pi"};
}  // namespace

std::string FormatZodiac(double x, bool outOfBounds, bool wide, bool seconds, bool code) {
    x = ReduceMod(x, 360.0);
    int sign, deg, min, sec;
    if (seconds) {
        // Truncated to the arc second; the tiny allowance keeps values read back from a code
        // such as 05ar07:33 (not exact in binary) on their own second.
        long long total = static_cast<long long>(std::floor(x * 3600.0 + 1e-6)) % 1296000;
        // 1296000 is 360·3600 and 108000 is 30·3600, so dividing by 108000 gives the sign. For
        // example 35.12 gives 126432 s, that is sign 1, 5 degrees, 7 minutes, 12 seconds.
        sign = static_cast<int>(total / 108000);
        deg = static_cast<int>(total / 3600 % 30);
        min = static_cast<int>(total / 60 % 60);
        sec = static_cast<int>(total % 60);
    } else {
        // Nearest minute, but the last half minute of a sign stays in it (29°59', not 0°00').
        double d = x + 1.0 / 120.0;
        // Adding half a minute rounds to the nearest minute. If that carries into a new sign by no
        // more than half a minute, the unrounded x is kept: 59.995 stays 29°59' of sign 1, and
        // 35.5 gives 5°30' of sign 1.
        double v = ReduceMod(d, 30.0) <= 1.0 / 120.0 ? x : d;
        int whole = static_cast<int>(v);
        sign = whole / 30;
        deg = whole - 30 * sign;
        min = static_cast<int>((v - whole) * 60.0);
        // Both clamps keep truncation noise inside the ranges the sign tables and Pad2 expect.
        if (min > 59) min = 59;
        sec = 0;
        if (sign > 11) sign = 11;
    }
    // wide pads degrees to three columns, the seconds form pads them to two digits, and the plain
    // form leaves them unpadded.
    std::string degText = wide ? PadLeft(std::to_string(deg), 3) : seconds ? Pad2(deg) : std::to_string(deg);
    // The code spelling ignores outOfBounds.
    std::string signText = code ? kSignCode[sign] : outOfBounds ? kSignQuoted[sign] : kSignDisplay[sign];
    std::string out = degText + signText + Pad2(min);
    if (seconds) out += ":" + Pad2(sec);
    return out;
}

std::string FormatGeo(double x, bool longitude, const std::string& separator, bool compact) {
    // The sign of x picks the direction: a negative longitude is west and a negative latitude is
    // south.
    int dir = longitude ? (x < 0 ? dirWest : dirEast) : (x < 0 ? dirSouth : dirNorth);
    double a = std::fabs(x);
    double whole = std::trunc(a);
    // Exactly half a minute rounds to the even minute: 12.5/60 of a degree in the fraction gives
    // 12.
    int m = static_cast<int>(std::nearbyint((a - whole) * 60.0));  // half to even
    long deg = static_cast<long>(whole);
    // If the seconds round up to a full 60 minutes, the degree is carried: 12.9999 gives 13 and
    // 00.
    if (m >= 60) {
        deg = static_cast<long>(std::trunc(a + 1));
        m = 0;
    }
    std::string out = std::to_string(deg) + separator + Pad2(m);
    // The compact form pads one-digit degrees with a blank and attaches the direction text without
    // a space.
    if (compact) {
        if (deg < 10) out = " " + out;
        return out + DirectionTexts()[dir];
    }
    return out + " " + DirectionTexts()[dir];
}

std::string FormatGeoDMS(int degrees, int minutes, int seconds, const std::string& separator, int direction) {
    std::string out = std::to_string(degrees) + separator + Pad2(minutes);
    // Seconds are written only when positive, after a "'".
    if (seconds > 0) out += "'" + Pad2(seconds);
    // A direction outside the table uses entry 0.
    int d = direction >= 0 && direction < 6 ? direction : 0;
    return out + " " + DirectionTexts()[d];
}

std::string FormatGeoCode(int degrees, int minutes, int seconds, int direction) {
    // Code form: degrees, a lower-case direction letter, two-digit minutes and an optional ":ss",
    // for example "13e24:30".
    static const char* const kLetters[6] = {"", "", "n", "s", "e", "w"};
    std::string out = std::to_string(degrees);
    if (direction >= 0 && direction < 6) out += kLetters[direction];
    out += Pad2(minutes);
    if (seconds > 0) out += ":" + Pad2(seconds);
    return out;
}

std::string FormatDate(int year, int month, int day, bool pad, bool weekday, bool julian, bool gregorian,
                       const tDateFormat& fs) {
    std::string wd;
    // The weekday is computed only for years above 0, and with the given julian flag rather than
    // the reform date.
    if (year > 0) wd = fs.ShortDayNames[DayOfWeek(year, month, day, julian)];
    // Years of 0 or less are written as 1 - year followed by the era text, so -43 shows as 44.
    std::string date = FormatWithDatePattern(fs.ShortDate, year > 0 ? year : 1 - year, month, day);
    if (pad) {
        wd = PadLeft(wd, 3);
        date = PadLeft(date, 10);
    }
    // With pad, dates of year 0 or less still get the blank weekday column so columns line up;
    // without pad they have no weekday.
    std::string out = weekday && (year > 0 || pad) ? wd + " " + date : date;
    if (year <= 0) out += Text("BCStr");
    if (gregorian) out += "g";
    if (julian) out += "j";
    return out;
}

std::string FormatDateCode(int year, int month, int day, bool julian, bool gregorian) {
    // A fixed day.month.year form without padding, whatever the locale; the year is written as
    // stored, so era years show as 0 or negative.
    std::string out = std::to_string(day) + "." + std::to_string(month) + "." + std::to_string(year);
    if (gregorian) out += "g";
    if (julian) out += "j";
    return out;
}

std::string FormatTime(int hour, int minute, int second, const tDateFormat& fs) {
    std::string p = fs.TimeFormat;
    if (second == 0) {
        // Drop the seconds and the separator in front of them.
        size_t s = p.find('s');
        if (s != std::string::npos) {
            size_t e = s;
            while (e < p.size() && p[e] == 's') ++e;
            // When the seconds are 0, the walk back also removes the non-letters in front of the
            // seconds, up to a letter or a quote: "hh:mm:ss" becomes "hh:mm".
            size_t b = s;
            while (b > 0 && !std::isalpha(static_cast<unsigned char>(p[b - 1])) && p[b - 1] != '\'') --b;
            p.erase(b, e - b);
        }
    }
    // Decided after the seconds have been dropped, from an unquoted a or A.
    bool twelve = TimePatternIs12Hour(p);
    std::string out;
    for (size_t i = 0; i < p.size();) {
        char c = p[i];
        if (c == '\'') {
            size_t j = i + 1;
            if (j < p.size() && p[j] == '\'') {
                out += '\'';
                i = j + 1;
                continue;
            }
            while (j < p.size() && p[j] != '\'') out += p[j++];
            i = j + 1;
            continue;
        }
        size_t j = i;
        if (c == 'a' || c == 'A') {
            j = i + 1;
            // "a" or "A", optionally followed by "p" or "P", is one marker token. Lower-case a
            // writes the marker in lower case; A writes it as given.
            if (j < p.size() && (p[j] == 'p' || p[j] == 'P')) ++j;
            std::string mark = hour < 12 ? fs.TimeAM : fs.TimePM;
            out += c == 'a' ? AsciiLower(mark) : mark;
            i = j;
            continue;
        }
        while (j < p.size() && p[j] == c) ++j;
        size_t run = j - i;
        if (c == 'h' || c == 'H') {
            int h = hour;
            // In a 12-hour pattern, h maps 0 to 12 and 13 to 1. H, or h without a marker, writes 0
            // to 23.
            if (c == 'h' && twelve) h = hour % 12 == 0 ? 12 : hour % 12;
            out += run == 1 ? std::to_string(h) : ZeroPad(h, 2);
        } else if (c == 'm') {
            out += run == 1 ? std::to_string(minute) : ZeroPad(minute, 2);
        } else if (c == 's') {
            out += run == 1 ? std::to_string(second) : ZeroPad(second, 2);
        } else if (c == 'z') {
            // milliseconds are always 0 here; leave them out
        } else {
            out.append(p, i, run);
        }
        i = j;
    }
    // Trimming removes blanks left at either end, for example around an empty marker or a dropped
    // z field.
    return TrimBlanks(out);
}

std::string FormatTimeCode(int hour, int minute, int second) {
    // Unpadded hour, two-digit minutes, and seconds only when positive: 7:05 or 7:05:09.
    std::string out = std::to_string(hour) + ":" + Pad2(minute);
    if (second > 0) out += ":" + Pad2(second);
    return out;
}

std::string FormatZone(int code) {
    if (code == kZoneLMT) return "L";
    // The code is signed hhmm, as from ZoneCodeFromOffset: 530 gives "+5:30". For codes -1 to -99,
    // code / 100 is 0 and loses the sign, so the sign is added back: -30 gives "-0:30", and -330
    // gives "-3:30" from the hours.
    int hours = code / 100;
    int minutes = std::abs(code % 100);
    std::string out = std::to_string(hours);
    if (minutes != 0) out += ":" + std::to_string(minutes);
    if (code > 0) out = "+" + out;
    else if (code >= -99 && code <= -1) out = "-" + out;
    return out;
}

std::string FormatZoneAtlas(int code) {
    // Any code with 99 in the hundreds means local mean time here. Minutes are padded: 505 gives
    // "+5:05", and -30 gives "-0:30" because the sign comes from the code, not from the hours.
    if (code / 100 == 99) return "L";
    int hours = code / 100;
    int minutes = std::abs(code % 100);
    std::string out = code < 0 ? "-" + std::to_string(std::abs(hours)) : "+" + std::to_string(hours);
    if (minutes != 0) out += ":" + Pad2(minutes);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Text -> number
// ---------------------------------------------------------------------------------------------

int ParseBoundedInt(const std::string& text, int limit, bool& ok) {
    std::string t = TrimBlanks(text);
    size_t i = 0;
    bool neg = false;
    // At most one leading sign; a sign with nothing after it fails.
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    if (i >= t.size()) {
        ok = false;
        return 0;
    }
    long long v = 0;
    for (; i < t.size(); ++i) {
        // Stopping once v is above 10^9, before the next digit, keeps v far from long long
        // overflow; such text fails.
        if (!IsDigit(t[i]) || v > 1000000000LL) {
            ok = false;
            return 0;
        }
        v = v * 10 + (t[i] - '0');
    }
    if (neg) v = -v;
    if (v > INT_MAX || v < INT_MIN) {
        ok = false;
        return 0;
    }
    // Reaching limit clears ok but still returns the value. ok is only ever cleared, so callers
    // set it true first and may share one flag across several calls, as ParseGeo does.
    if (v >= limit) ok = false;
    return static_cast<int>(v);
}

double tGeoParts::Value() const {
    // Degrees, minutes and seconds as decimal degrees; west and south come out negative.
    double v = Degrees + Minutes / 60.0 + Seconds / 3600.0;
    return Direction == dirWest || Direction == dirSouth ? -v : v;
}

tGeoParts ParseGeo(const std::string& text, const std::string& separator, bool longitude) {
    tGeoParts r;
    std::string t = TrimBlanks(text);
    // Blank text gets its own direction so callers can tell empty from invalid.
    if (t.empty()) {
        r.Direction = dirEmpty;
        return r;
    }
    std::vector<std::string> chars = Utf8Chars(t);
    // The direction is the last code point: n or s in either case, or the lower-cased west or east
    // text from DirectionTexts.
    const std::string last = AsciiLower(chars.back());
    const auto& dirs = DirectionTexts();
    int dir = dirInvalid;
    if (last == "n") dir = dirNorth;
    else if (last == "s") dir = dirSouth;
    else if (last == AsciiLower(dirs[dirWest])) dir = dirWest;
    else if (last == AsciiLower(dirs[dirEast])) dir = dirEast;
    // Each failure returns r with its default members.
    if (dir == dirInvalid) return r;
    // A latitude letter in a longitude field, or the reverse, is rejected.
    if (longitude != (dir == dirEast || dir == dirWest)) return r;

    std::string body = t.substr(0, t.size() - chars.back().size());
    // The degree glyph in use; the other glyph of the program is read as well.
    size_t sepPos = std::string::npos, sepLen = 0;
    // The earliest match among the given separator and the two other glyphs splits degrees from
    // the rest: "52^31n" gives 52 and "31".
    for (const std::string& s : {separator, std::string("\xC2\xB0"), std::string("^")}) {
        if (s.empty()) continue;
        size_t p = body.find(s);
        if (p != std::string::npos && p < sepPos) {
            sepPos = p;
            sepLen = s.size();
        }
    }
    if (sepPos == std::string::npos) return r;

    bool ok = true;
    std::string degText = body.substr(0, sepPos);
    std::string rest = body.substr(sepPos + sepLen);
    int deg = ParseBoundedInt(degText, longitude ? 181 : 91, ok);
    int min = 0, sec = 0;
    // A "'" splits minutes from seconds: "13^24'30" gives 24 and 30.
    size_t q = rest.find('\'');
    if (q != std::string::npos) {
        min = ParseBoundedInt(rest.substr(0, q), 60, ok);
        sec = ParseBoundedInt(rest.substr(q + 1), 60, ok);
    } else {
        min = ParseBoundedInt(rest, 60, ok);
    }
    // Only non-negative parts (the letter gives the sign), and nothing beyond the pole or the
    // date line.
    if (!ok || deg < 0 || min < 0 || sec < 0) return r;
    // The total in arc seconds caps longitude at 180°00'00" and latitude at 90°, so "180^01"
    // fails.
    if (deg * 3600 + min * 60 + sec > (longitude ? 180 : 90) * 3600) return r;
    r.Degrees = deg;
    r.Minutes = min;
    r.Seconds = sec;
    r.Direction = dir;
    return r;
}

bool ParseGeoPair(const std::string& lonText, const std::string& latText, const std::string& separator,
                  double& lon, double& lat) {
    tGeoParts a = ParseGeo(lonText, separator, true);
    tGeoParts b = ParseGeo(latText, separator, false);
    // Both values are assigned even when a part failed; only the return value tells.
    lon = a.Value();
    lat = b.Value();
    return a.Direction != dirInvalid && b.Direction != dirInvalid;
}

std::string ParseGeoToCode(const std::string& text, bool longitude, const std::string& separator) {
    tGeoParts g = ParseGeo(text, separator, longitude);
    // A direction outside the letter table writes no letter.
    return FormatGeoCode(g.Degrees, g.Minutes, g.Seconds, g.Direction);
}

bool ParseDate(const std::string& text, tDate& date, const tLocalMoment& now, const tDateFormat& fs) {
    if (ReadDate(text, date, fs)) return true;
    // On failure the date becomes today's date from now, with the marks cleared, and false is
    // returned.
    date = tDate{};
    date.Year = now.Year;
    date.Month = now.Month;
    date.Day = now.Day;
    return false;
}

bool IsJulianEra(const std::string& text, const tDateFormat& fs) {
    std::string t = text;
    const std::string bc = AsciiLower(Text("BCStr"));
    // Any occurrence of the era text counts as Julian era, without reading the numbers.
    if (!bc.empty() && AsciiLower(t).find(bc) != std::string::npos) return true;
    RemoveLower(t, "j");
    RemoveLower(t, "g");
    int y = 0, m = 0, d = 0;
    // The marks are removed and ignored, so only the reform date decides: 1.1.1500g still counts
    // as Julian era.
    return ReadDateNumbers(t, fs, y, m, d) && IsJulianCalendarDate(y, m, d, false, false);
}

bool ParseTime(const std::string& text, tTime& time, const tLocalMoment& now, const tDateFormat& fs) {
    if (ReadTime(text, time, fs)) return true;
    time = tTime{now.Hour, now.Minute, now.Second};
    return false;
}

bool IsValidZoneText(const std::string& text) {
    const std::string t = TrimBlanks(text);
    if (t == "L" || t == "l") return true;
    const size_t colon = t.find(':');
    const std::string hs = t.substr(0, colon);
    bool ok = true;
    // The limit just keeps ok true for ordinary numbers; the real range check is -23 to 23.
    const int h = ParseBoundedInt(hs, 1000, ok);
    if (!ok || TrimBlanks(hs).empty() || h < -23 || h > 23) return false;
    if (colon == std::string::npos) return true;
    // Minutes are written without a sign; the sign of the hours covers them ("-0:30").
    const std::string ms = TrimBlanks(t.substr(colon + 1));
    // Minutes are 0 to 59 with no sign, so "-0:30" is valid and "0:-30" is not.
    if (ms.empty() || ms[0] == '-' || ms[0] == '+') return false;
    ParseBoundedInt(ms, 60, ok);
    return ok;
}

int ParseZone(const std::string& text) {
    std::string t = TrimBlanks(text);
    // An L anywhere in the text means local mean time.
    if (t.find_first_of("Ll") != std::string::npos) return kZoneLMT;
    size_t colon = t.find(':');
    // Unreadable parts count as 0 through LenientInt.
    if (colon == std::string::npos) return LenientInt(t) * 100;
    int h = LenientInt(t.substr(0, colon));
    int m = LenientInt(t.substr(colon + 1));
    // A leading minus applies to the minutes too: "-3:30" gives -330 and "-0:30" gives -30,
    // matching ZoneCodeFromOffset.
    return !t.empty() && t[0] == '-' ? h * 100 - m : h * 100 + m;
}

double ParsePosCode(const std::string& code) {
    // Fixed columns: two degree digits, a two-letter sign code, two minute digits and an optional
    // ":ss". A part beyond the end reads as empty and so as 0.
    auto part = [&](size_t pos, size_t len) {
        return pos < code.size() ? code.substr(pos, len) : std::string();
    };
    int deg = LenientInt(part(0, 2));
    int sign = SignCodeIndex(AsciiLower(part(2, 2)));
    int min = LenientInt(part(4, 2));
    int sec = code.size() > 6 && code[6] == ':' ? LenientInt(part(7, 2)) : 0;
    // "05ar07:33" gives index·30 + 5 + 7/60 + 33/3600, with the index from SignCodeIndex.
    return sign * 30.0 + deg + min / 60.0 + sec / 3600.0;
}

tBodyPos ParseBodyPosCode(const std::string& text) {
    std::string t = AsciiLower(text);
    tBodyPos r;
    // The first two characters name the body; up to nine following characters are the position
    // code.
    r.Index = BodyCodeIndex(t.substr(0, std::min<size_t>(2, t.size())));
    r.Lon = ParsePosCode(t.size() > 2 ? t.substr(2, 9) : std::string());
    return r;
}

double ParsePosCodeOrNone(const std::string& text) {
    // Text of five characters or fewer cannot hold the six DDssMM characters, so -1 marks no
    // position.
    if (text.size() <= 5) return -1;
    return ParsePosCode(AsciiLower(text));
}

// ---------------------------------------------------------------------------------------------
// Angle helpers
// ---------------------------------------------------------------------------------------------

// fmod is x - Trunc(x / N) * N computed exactly (keeps the sign of x).
double LongitudeDiff(double a, double b) {
    // The result lies in (-180, 180]: LongitudeDiff(10, 350) has fmod -340, plus 360 gives 20.
    double d = std::fmod(a - b, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

double ReduceMod(double x, double n) {
    // Non-finite input gives 0.
    if (!std::isfinite(x)) return 0;
    double r = std::fmod(x, n);
    if (r < 0) r += n;
    return r >= n ? 0.0 : r;  // a tiny negative remainder rounds up to n
}

double MidLongitude(double a, double b) {
    // The plain mean is used unless it lies more than 90° from a; then the opposite point is
    // taken: 300 and 40 give 170, corrected to 350.
    double m = (a + b) / 2.0;
    if (std::fabs(m - a) > 90.0) m = m > 180.0 ? m - 180.0 : m + 180.0;
    return m;
}

// The two maps are linear and fixed at base, and each undoes the other.
double YearsToDays(double t, double base) { return base + (t - base) / kTropicalYear; }
double DaysToYears(double p, double base) { return base + (p - base) * kTropicalYear; }

// ---------------------------------------------------------------------------------------------
// Stepping
// ---------------------------------------------------------------------------------------------

tStepResult StepMonth(const std::string& dateText, int delta, const tDateFormat& fs) {
    tDate d;
    // Unreadable text comes back unchanged, with false and no carry.
    if (!ReadDate(dateText, d, fs)) return {dateText, false, 0};
    // Only the sign of delta counts: each call moves exactly one month.
    d.Month += delta < 0 ? -1 : 1;
    if (d.Month < 1) {
        d.Month = 12;
        --d.Year;
    }
    if (d.Month > 12) {
        d.Month = 1;
        ++d.Year;
    }
    int len =
        DaysInMonth(d.Year, d.Month, IsJulianCalendarDate(tDate{d.Year, d.Month, 1, d.Julian, d.Gregorian}));
    // The day is clamped to the length of the new month, judged in the calendar of that month's
    // first day: 31 January 2001 becomes 28 February.
    if (d.Day > len) d.Day = len;
    // Written back in the current pattern, without weekday or padding, keeping the marks.
    return {FormatDate(d.Year, d.Month, d.Day, false, false, d.Julian, d.Gregorian, fs), true, 0};
}

tStepResult StepDay(const std::string& dateText, int delta, const tDateFormat& fs) {
    tDate d;
    if (!ReadDate(dateText, d, fs)) return {dateText, false, 0};
    auto monthLen = [&](int y, int m) {
        return DaysInMonth(y, m, IsJulianCalendarDate(tDate{y, m, 1, d.Julian, d.Gregorian}));
    };
    if (delta < 0) {
        if (--d.Day < 1) {
            if (--d.Month < 1) {
                d.Month = 12;
                --d.Year;
            }
            // Stepping back from day 1 lands on the last day of the previous month: 1 March 2000
            // becomes 29 February.
            d.Day = monthLen(d.Year, d.Month);
        }
    } else if (++d.Day > monthLen(d.Year, d.Month)) {
        d.Day = 1;
        if (++d.Month > 12) {
            d.Month = 1;
            ++d.Year;
        }
    }
    return {FormatDate(d.Year, d.Month, d.Day, false, false, d.Julian, d.Gregorian, fs), true, 0};
}

tStepResult StepHour(const std::string& timeText, int delta, const tDateFormat& fs) {
    tTime t;
    if (!ReadTime(timeText, t, fs)) return {timeText, false, 0};
    int change = 0;
    t.Hour += delta < 0 ? -1 : 1;
    if (t.Hour < 0) {
        t.Hour = 23;
        // Crossing midnight sets the third member to -1 or +1 so the caller can move the date as
        // well.
        change = -1;
    }
    if (t.Hour > 23) {
        t.Hour = 0;
        change = 1;
    }
    return {FormatTime(t.Hour, t.Minute, t.Second, fs), true, change};
}

tStepResult StepMinute(const std::string& timeText, int delta, const tDateFormat& fs) {
    tTime t;
    if (!ReadTime(timeText, t, fs)) return {timeText, false, 0};
    int change = 0;
    t.Minute += delta < 0 ? -1 : 1;
    if (t.Minute < 0) {
        t.Minute = 59;
        // Minutes carry into the hour, and only a wrap of the hour reports a day change: 23:59
        // forward gives 0:00 and +1.
        if (--t.Hour < 0) {
            t.Hour = 23;
            change = -1;
        }
    } else if (t.Minute > 59) {
        t.Minute = 0;
        if (++t.Hour > 23) {
            t.Hour = 0;
            change = 1;
        }
    }
    return {FormatTime(t.Hour, t.Minute, t.Second, fs), true, change};
}

}  // namespace zd
