/*
 * Converts calendar dates to a day and second count from 0001-01-01, reads the tagged sections of
 * a time-zone rule text into a tTZFile, and evaluates that file at a local date and clock time.
 * EvaluateTZ reads the lines through ReadTZFileInto and turns the date and time into a
 * local-second value T. It forms the year's date for each of the six rule lists with RuleDate,
 * which resolves negative day codes through RuleCodeDay, and settles the summer-time state, asking
 * the caller's callbacks about repeated clock hours. It then takes the last zone begun by T to
 * build the offset text and name, and collects the messages whose year range covers the year.
 */
#include "atlas/tzrules.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/format.h"
#include "core/lang.h"

namespace zd {

namespace {

// Division rounding toward negative infinity. C++ division truncates toward zero, so the quotient
// is lowered by one when the remainder is nonzero and the signs differ: FloorDiv(-1, 4) gives -1,
// not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Days since 1970-01-01 of a proleptic Gregorian date (valid for negative years too).
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Years are counted from March, so that the leap day ends the year. January and February move
    // to the previous year: 2000-02-10 is handled as year 1999.
    y -= m <= 2;
    // An era is 400 Gregorian years of 146097 days. FloorDiv keeps yoe in 0..399 for negative
    // years too.
    const int64_t era = FloorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    // Day of the year counted from 1 March. March maps to 0 and January to 10, and (153 * mp + 2)
    // / 5 sums the 31/30-day pattern, so 1 January gives (1530 + 2) / 5 = 306.
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The offset 719468 makes 1970-01-01 day 0, as this function's comment states.
    return era * 146097 + doe - 719468;
}

// The 1970-based count of 0001-01-01. It is subtracted in GregorianDayNumber and added back in
// SplitLocalSeconds, so that 0001-01-01 becomes day 0.
const int64_t kDay1 = DaysFromCivil(1, 1, 1);

bool IsGregorianLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int GregorianMonthLength(int y, int m) {
    // Indexed by m - 1, so m must be 1..12. The callers in this file check the month before
    // calling.
    static const int len[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && IsGregorianLeap(y)) return 29;
    return len[m - 1];
}

// Empty fields are kept, and there is always at least one element: "a,,b" gives {"a", "", "b"} and
// "" gives {""}. This lets the callers read parts[0] without a size check.
std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// Accepts blanks around an optional sign followed only by digits. At most nine digits are allowed,
// so atoi cannot overflow an int. On failure value is left unchanged, so "+", "1.5" and "" all
// fail.
bool ReadInt(const std::string& text, int& value) {
    const std::string t = TrimBlanks(text);
    if (t.empty()) return false;
    size_t i = 0;
    if (t[0] == '-' || t[0] == '+') i = 1;
    if (i >= t.size()) return false;
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
    if (t.size() - i > 9) return false;
    value = std::atoi(t.c_str());
    return true;
}

// "2" or "2:30" -> 2.5
bool ReadHour(const std::string& text, double& hours) {
    const auto parts = Split(TrimBlanks(text), ':');
    int h = 0, m = 0;
    // Hours must be non-negative and have no upper bound here. Minutes, when given, must be 0..59.
    if (parts.size() > 2 || !ReadInt(parts[0], h) || h < 0) return false;
    if (parts.size() == 2 && (!ReadInt(parts[1], m) || m < 0 || m > 59)) return false;
    hours = h + m / 60.0;
    return true;
}

// A zone offset: optional sign, hours, optional ":" minutes.
bool ReadOffset(const std::string& text, int& code) {
    const std::string t = TrimBlanks(text);
    // The sign is stripped before splitting, so the hour and minute fields themselves must be
    // unsigned. Hours are limited to 0..15 and minutes to 0..59.
    size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    const auto parts = Split(t.substr(i), ':');
    int h = 0, m = 0;
    if (parts.size() > 2 || parts[0].empty() || !ReadInt(parts[0], h) || parts[0][0] == '-' ||
        parts[0][0] == '+' || h > 15)
        return false;
    if (parts.size() == 2 &&
        (parts[1].empty() || !ReadInt(parts[1], m) || parts[1][0] == '-' || parts[1][0] == '+' || m > 59))
        return false;
    // The stored code comes from ParseZone on the whole trimmed text, sign included. A result
    // equal to kZoneLMT counts as unreadable.
    code = ParseZone(t);
    return code != kZoneLMT;
}

// Payload lines strictly between the opening and the closing tag (empty when one is missing).
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& open,
                                 const std::string& close) {
    // Only the first opening tag and the first closing tag after it count. Payload lines are
    // trimmed and blank ones dropped. A missing section yields an empty list, which the optional
    // sections treat as absent.
    std::vector<std::string> out;
    size_t i = 0;
    while (i < lines.size() && TrimBlanks(lines[i]) != open) ++i;
    if (i == lines.size()) return out;
    size_t j = i + 1;
    while (j < lines.size() && TrimBlanks(lines[j]) != close) ++j;
    if (j == lines.size()) return out;
    for (size_t k = i + 1; k < j; ++k)
        if (!TrimBlanks(lines[k]).empty()) out.push_back(TrimBlanks(lines[k]));
    return out;
}

bool ReadRules(const std::vector<std::string>& lines, const std::string& tag, std::vector<tTZRule>& rules,
               std::string* error) {
    // Each line gives one rule: a leading "!" sets rInvert, then exactly four comma fields for
    // year, month, day and hour. The month must be 1..12, but the day is left to RuleDate to
    // check. The first bad line stops the read, with the tag and the line in *error.
    for (const auto& line : Section(lines, "<" + tag + ">", "</" + tag + ">")) {
        std::string t = line;
        tTZRule r;
        if (!t.empty() && t[0] == '!') {
            r.rInvert = true;
            t = t.substr(1);
        }
        const auto f = Split(t, ',');
        if (f.size() != 4 || !ReadInt(f[0], r.rStartYear) || !ReadInt(f[1], r.rMonth) ||
            !ReadInt(f[2], r.rDay) || !ReadHour(f[3], r.rHour) || r.rMonth < 1 || r.rMonth > 12) {
            if (error) *error = "unreadable rule line in <" + tag + ">: " + line;
            return false;
        }
        rules.push_back(r);
    }
    return true;
}

// Joins the localized texts stored under key + "*1" and key + "*2", with a blank line between
// them.
std::string Text2(const std::string& key) { return Text(key + "*1") + "\r\n\r\n" + Text(key + "*2"); }

}  // namespace

// Rebased so that 0001-01-01 is day 0 and earlier dates are negative.
int64_t GregorianDayNumber(int year, int month, int day) { return DaysFromCivil(year, month, day) - kDay1; }

// The cum table holds the days before each month of a common year. The Julian count adds a leap
// day every fourth year without exceptions. The final -2 aligns the count with the Gregorian one:
// Julian 0001-01-01 gives 0 - 2 = -2, which is Gregorian 0000-12-30.
int64_t JulianCalendarDayNumber(int year, int month, int day) {
    // Julian calendar count from 0001-01-01 (Julian), which is 0000-12-30 in the Gregorian count.
    static const int cum[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const int64_t y = year - 1;
    int64_t days = 365 * y + FloorDiv(y, 4) + cum[month - 1] + day - 1;
    // The leap day only counts for dates after February.
    if (month > 2 && year % 4 == 0) ++days;
    return days - 2;
}

tLocalSeconds LocalSeconds(int year, int month, int day, int hour, int minute, int second) {
    // The fields are not normalised: hour 24 gives the next day's midnight, and dates before year
    // 1 give negative values.
    return GregorianDayNumber(year, month, day) * 86400 + hour * 3600 + minute * 60 + second;
}

void SplitLocalSeconds(tLocalSeconds t, int& year, int& month, int& day, int& hour, int& minute,
                       int& second) {
    // Floor division keeps secs in 0..86399 even for negative t. For example, t = 31 * 86400 +
    // 3661 splits into 0001-02-01 01:01:01.
    int64_t days = FloorDiv(t, 86400);
    int64_t secs = t - days * 86400;
    // civil_from_days
    int64_t z = days + kDay1 + 719468;
    const int64_t era = FloorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    // Removes the leap days of the 4-, 100- and 400-year cycles to find the year within the era.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    day = int(doy - (153 * mp + 2) / 5 + 1);
    month = int(mp < 10 ? mp + 3 : mp - 9);
    // Months 1 and 2 belong to the following calendar year, because the internal year begins in
    // March.
    year = int(yoe + era * 400 + (month <= 2));
    hour = int(secs / 3600);
    minute = int(secs % 3600 / 60);
    second = int(secs % 60);
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
    // The whole file is read in binary mode. On failure lines is left untouched, because it is
    // only cleared after a successful read.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    std::string data = ss.str();
    // A leading UTF-8 byte-order mark is dropped, so the first line compares equal to tags and
    // texts.
    if (data.compare(0, 3, "\xEF\xBB\xBF") == 0) data.erase(0, 3);
    lines.clear();
    std::string cur;
    for (char c : data) {
        if (c == '\n') {
            if (!cur.empty() && cur.back() == '\r') cur.pop_back();
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    // A last line without a newline is kept only if it is non-empty, so text ending in "\n" gives
    // no trailing empty line. Empty lines in the middle are kept.
    if (!cur.empty()) {
        if (cur.back() == '\r') cur.pop_back();
        lines.push_back(cur);
    }
    return true;
}

// Reads the rule file into file; false with the reason in *error.
static bool ReadTZFileInto(const std::vector<std::string>& lines, bool german, tTZFile& file,
                           std::string* error) {
    // Reset first, so that no data from an earlier read stays in file after a failure.
    file = tTZFile{};
    // description: the line after the tag, else the first line
    bool haveDesc = false;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (TrimBlanks(lines[i]) == "<zone.desc>") {
            file.Description = TrimBlanks(lines[i + 1]);
            haveDesc = true;
            break;
        }
    if (!haveDesc && !lines.empty()) file.Description = TrimBlanks(lines[0]);
    // Only the exact text "south" after the tag sets South. A missing tag or any other word leaves
    // the northern reading.
    for (size_t i = 1; i + 1 < lines.size(); ++i)
        if (TrimBlanks(lines[i]) == "<dst.hemisphere>") {
            file.South = TrimBlanks(lines[i + 1]) == "south";
            break;
        }

    // Fields: year, month, day, zone offset, English name, German name and an optional hour 0..24.
    // The start is the local midnight plus that hour. EvaluateTZ takes the last zone in file order
    // that has begun, so the lines are expected in ascending start order.
    for (const auto& line : Section(lines, "<zone.start>", "</zone.start>")) {
        const auto f = Split(line, ',');
        tTZZone z;
        int y = 0, m = 0, d = 0, h = 0;
        // The month is checked before GregorianMonthLength is called; the && chain stops at the
        // first false test.
        bool ok = f.size() >= 6 && f.size() <= 7 && ReadInt(f[0], y) && ReadInt(f[1], m) &&
                  ReadInt(f[2], d) && ReadOffset(f[3], z.TZDelta) && m >= 1 && m <= 12 && d >= 1 &&
                  d <= GregorianMonthLength(y, m);
        if (ok && f.size() == 7) ok = ReadInt(f[6], h) && h >= 0 && h <= 24;
        if (!ok) {
            if (error) *error = "unreadable zone line: " + line;
            return false;
        }
        z.ZoneStart = LocalSeconds(y, m, d) + int64_t(h) * 3600;
        z.TZName_en = TrimBlanks(f[4]);
        z.TZName_de = TrimBlanks(f[5]);
        file.Zones.push_back(z);
    }
    // A file must name at least one zone. Without one there is no standard offset to evaluate.
    if (file.Zones.empty()) {
        if (error) *error = "the rule file has no zone line";
        return false;
    }
    for (const auto& line : Section(lines, "<dst.names>", "</dst.names>")) {
        const auto f = Split(line, ',');
        tTZDstName n;
        int y = 0, m = 0, d = 0, h = 0;
        bool ok = f.size() >= 6 && f.size() <= 7 && ReadInt(f[0], y) && ReadInt(f[1], m) &&
                  ReadInt(f[2], d) && m >= 1 && m <= 12 && d >= 1 && d <= GregorianMonthLength(y, m);
        if (ok) {
            n.Dst = TrimBlanks(f[3]);
            // The state must be exactly "1", "2" or "0:30". These are the only values EvaluateTZ
            // compares against.
            ok = n.Dst == "1" || n.Dst == "2" || n.Dst == "0:30";
        }
        if (ok && f.size() == 7) ok = ReadInt(f[6], h) && h >= 0 && h <= 24;
        if (!ok) {
            if (error) *error = "unreadable summer-time name line: " + line;
            return false;
        }
        n.Start = LocalSeconds(y, m, d) + int64_t(h) * 3600;
        n.Name_en = TrimBlanks(f[4]);
        n.Name_de = TrimBlanks(f[5]);
        file.DstNames.push_back(n);
    }
    // The six lists are read in this order, and the first failure stops the read with its message.
    // A missing section leaves its list empty, which RuleDate reports as inactive.
    if (!ReadRules(lines, "dst1.start", file.Dst1Start, error) ||
        !ReadRules(lines, "dst1.end", file.Dst1End, error) ||
        !ReadRules(lines, "dst2.start", file.Dst2Start, error) ||
        !ReadRules(lines, "dst2.end", file.Dst2End, error) ||
        !ReadRules(lines, "dsth.start", file.DsthStart, error) ||
        !ReadRules(lines, "dsth.end", file.DsthEnd, error))
        return false;
    for (const auto& line : Section(lines, "<messages>", "</messages>")) {
        // Layout "start,end|English|German". The text before the first "|" must be exactly two
        // integers.
        const size_t p1 = line.find('|');
        const size_t p2 = p1 == std::string::npos ? std::string::npos : line.find('|', p1 + 1);
        tTZMessage msg;
        const auto years = Split(line.substr(0, p1), ',');
        if (p1 == std::string::npos || years.size() != 2 || !ReadInt(years[0], msg.StartYear) ||
            !ReadInt(years[1], msg.EndYear)) {
            if (error) *error = "unreadable message line: " + line;
            return false;
        }
        // Without a second "|", the German text is empty and the English text is the rest of the
        // line.
        if (german) msg.MsgText = p2 == std::string::npos ? "" : line.substr(p2 + 1);
        else msg.MsgText = line.substr(p1 + 1, p2 == std::string::npos ? std::string::npos : p2 - p1 - 1);
        file.Messages.push_back(msg);
    }
    return true;
}

// Each table entry pairs a code with a weekday (1 Monday .. 7 Sunday) and the earliest day of the
// month the result may fall on. The value 0 asks for the last such weekday of the month.
int RuleCodeDay(int code, int year, int month) {
    struct tCode {
        int code, weekday, first;  // first = 0: the last such weekday
    };
    static const tCode table[] = {
        {-1, 7, 1},   {-2, 6, 1},   {-3, 1, 1},   {-4, 5, 1},   {-5, 7, 0},    {-6, 1, 0},   {-7, 7, 2},
        {-8, 7, 8},   {-9, 7, 9},   {-10, 1, 11}, {-11, 7, 11}, {-13, 6, 13},  {-14, 1, 15}, {-15, 7, 15},
        {-16, 7, 16}, {-17, 5, 15}, {-18, 7, 18}, {-19, 7, 19}, {-20, 7, 21},  {-21, 6, 21}, {-22, 7, 22},
        {-23, 7, 24}, {-24, 6, 24}, {-25, 6, 25}, {-26, 5, 26}, {-32, 5, 23},  {-33, 7, 23}, {-39, 1, 3},
        {-40, 7, 4},  {-48, 4, 0},  {-49, 5, 0},  {-50, 6, 0},  {-70, 7, 7},   {-71, 1, 2},  {-76, 6, 14},
        {-77, 7, 14}, {-80, 6, 8},  {-90, 1, 9},  {-91, 1, 24}, {-100, 7, 10},
    };
    for (const auto& c : table) {
        if (c.code != code) continue;
        // weekday of the 1st: 1 Monday .. 7 Sunday (0001-01-01 was a Monday)
        const int64_t dn = GregorianDayNumber(year, month, 1);
        // Day 0 of GregorianDayNumber is a Monday, so the day number modulo 7, kept non-negative
        // for negative day numbers, gives the weekday of the 1st.
        const int first = int(((dn % 7) + 7) % 7) + 1;
        // The first occurrence of the weekday, 1..7. If the 1st is a Wednesday (3) and Sunday (7)
        // is wanted, 1 + (7 - 3) % 7 = 5.
        int day = 1 + ((c.weekday - first) % 7 + 7) % 7;
        // The first occurrence plus 28 falls on 29..35. That is used when it fits the month,
        // otherwise plus 21: 5 + 28 = 33 in a 31-day month falls back to 26.
        if (c.first == 0) return day + 28 <= GregorianMonthLength(year, month) ? day + 28 : day + 21;
        while (day < c.first) day += 7;
        return day;
    }
    return 0;
}

tRuleDate RuleDate(int year, const std::vector<tTZRule>& rules) {
    tRuleDate out;
    if (rules.empty()) return out;
    const tTZRule* rule = &rules.front();
    // The last rule with rStartYear at or before the year wins, so rules are expected in ascending
    // year. If none qualifies, the front rule stays chosen.
    for (const auto& r : rules)
        if (r.rStartYear <= year) rule = &r;
    // Invert is passed on even when the rule is inactive, because inPeriod in EvaluateTZ reads it
    // from the start dates.
    out.Invert = rule->rInvert;
    if (rule->rDay == 0) return out;
    out.Active = true;
    const int wholeHours = int(std::floor(rule->rHour));
    // The fractional hour is rounded to whole minutes: 2.5 gives 2 hours and 30 minutes.
    const int minutes = int(std::lround((rule->rHour - wholeHours) * 60));
    if (rule->rDay > 0) {
        // A fixed day beyond the month, such as 31 in April or 29 in February of a common year,
        // cannot be formed. The caller then stops the whole evaluation.
        if (rule->rDay > GregorianMonthLength(year, rule->rMonth)) {
            out.Invalid = true;
            out.Active = false;
            return out;
        }
        // Hour 24 is taken as 23:59:59 of the same day rather than the next midnight, so the
        // moment stays on the stated date.
        if (rule->rHour == 24) out.When = LocalSeconds(year, rule->rMonth, rule->rDay, 23, 59, 59);
        else
            out.When =
                LocalSeconds(year, rule->rMonth, rule->rDay) + int64_t(wholeHours) * 3600 + minutes * 60;
        return out;
    }
    const int day = RuleCodeDay(rule->rDay, year, rule->rMonth);
    // An unknown code stays active and falls back to the 1st of the month at the whole hour,
    // without minutes. The caller only reports it.
    if (day == 0) {
        out.UnknownCode = true;
        out.When = LocalSeconds(year, rule->rMonth, 1) + int64_t(wholeHours) * 3600;
        return out;
    }
    out.When = LocalSeconds(year, rule->rMonth, day) + int64_t(wholeHours) * 3600 + minutes * 60;
    return out;
}

tResult<tTZFile> ReadTZFile(const std::vector<std::string>& lines, bool german) {
    tTZFile file;
    std::string error;
    // The reader's reason is returned as a badInput status.
    if (!ReadTZFileInto(lines, german, file, &error)) return tStatus::Error(tStatusCode::badInput, error);
    return file;
}

tTZResult EvaluateTZ(const std::vector<std::string>& lines, const std::string& dateText,
                     const std::string& timeText, bool german, const tTZQuestions& ui) {
    tTZResult res;
    tTZFile file;
    // If reading fails, the result returns with Ok false and Error set by the reader.
    if (!ReadTZFileInto(lines, german, file, &res.Error)) return res;
    res.RuleDesc = file.Description;
    // Each message is kept in the result in order and also passed to Inform when that is set.
    auto inform = [&](const std::string& text) {
        res.Messages.push_back(text);
        if (ui.Inform) ui.Inform(text);
    };
    // Without an Ask callback every question is answered "No", so the computed state stands.
    auto ask = [&](const std::string& text) { return ui.Ask ? ui.Ask(text) : false; };

    // The local moment T
    tDate date;
    ParseDate(dateText, date);
    tTime tm;
    ParseTime(timeText, tm);
    const int Y = date.Year;
    tLocalSeconds T;
    const int64_t tod = int64_t(tm.Hour) * 3600 + tm.Minute * 60 + tm.Second;
    // Years before 1 are evaluated at noon of 0001-01-01, whatever the date and time. Y still
    // selects the rules and messages.
    if (Y < 1) {
        T = LocalSeconds(1, 1, 1, 12);
    } else if (IsJulianCalendarDate(date)) {
        // The chart's own calendar: an unmarked date before the Gregorian reform is Julian, so
        // the zone is found for the same day the chart is computed for.
        T = JulianCalendarDayNumber(date.Year, date.Month, date.Day) * 86400 + tod;
    } else {
        // A date not taken as Julian is counted in the Gregorian calendar.
        T = GregorianDayNumber(date.Year, date.Month, date.Day) * 86400 + tod;
    }

    // Rule dates of the year
    const std::vector<tTZRule>* lists[6] = {&file.Dst1Start, &file.Dst1End,   &file.Dst2Start,
                                            &file.Dst2End,   &file.DsthStart, &file.DsthEnd};
    tRuleDate rd[6];
    for (int i = 0; i < 6; ++i) {
        // An unformable date stops the evaluation with the year in Error. An unknown code only
        // informs, once for each list that has one.
        rd[i] = RuleDate(Y, *lists[i]);
        if (rd[i].Invalid) {
            res.Error = "a rule date cannot be formed in " + std::to_string(Y);
            return res;
        }
        if (rd[i].UnknownCode) inform(Text2("aMsgRuleErr"));
    }
    // A northern, uninverted period is [start, end) within the year, and both dates must be
    // active. If South differs from Invert, the period wraps the year end: T after the start or
    // before the end counts. A start in October and an end in March then cover January.
    auto inPeriod = [&](const tRuleDate& s, const tRuleDate& e) {
        const bool crossing = file.South != s.Invert;
        if (!crossing) return s.Active && s.When <= T && T < e.When && e.Active;
        return (s.Active && T >= s.When) || (e.Active && T < e.When);
    };
    // Later states override earlier ones: "2" wins over "1", and "0:30" wins over both.
    std::string dst = inPeriod(rd[0], rd[1]) ? "1" : "0";
    if (inPeriod(rd[2], rd[3])) dst = "2";
    if (inPeriod(rd[4], rd[5])) dst = "0:30";
    // The clock repeats the hour after a summer time ends. For T in [end, end + 1 hour), the user
    // is asked whether the earlier summer reading is meant, and "Yes" restores that state. The
    // question is only put when T lies in that window.
    if (rd[1].Active && rd[1].When <= T && T < rd[1].When + 3600 &&
        ask(Text("aMsgOverlap") + "\r\n\r\n" + Text("aMsgOverlapQ")))
        dst = "1";
    if (rd[3].Active && rd[3].When <= T && T < rd[3].When + 3600 &&
        ask(Text("aMsgOverlap2") + "\r\n\r\n" + Text("aMsgOverlapQ2")))
        dst = "2";
    // The half-hour state repeats only 30 minutes, so its window is 1800 seconds long.
    if (rd[5].Active && rd[5].When <= T && T < rd[5].When + 1800 &&
        ask(Text("aMsgOverlap") + "\r\n\r\n" + Text("aMsgOverlapQ")))
        dst = "0:30";
    res.Dst = dst;

    for (const auto& m : file.Messages) {
        const int s = m.StartYear, e = m.EndYear;
        // -1 marks an open bound. The message applies when the year lies between the bounds, so
        // "-1,1970" covers every year up to 1970.
        if ((s == -1 && e == -1) || (s == -1 && Y <= e) || (Y >= s && e == -1) || (s <= Y && Y <= e))
            inform(m.MsgText);
    }

    // The last zone begun by T, in file order. If none has begun, local mean time "L" is used with
    // the name "LZ" or "LMT".
    const tTZZone* zone = nullptr;
    for (const auto& z : file.Zones)
        if (z.ZoneStart <= T) zone = &z;
    if (!zone) {
        res.Zone = "L";
        res.ZoneName = german ? "LZ" : "LMT";
    } else {
        // Summer time is added in minutes and the sum written back as hours * 100 + minutes:
        // 130 + 0:30 gives 200, -100 + 0:30 gives -30, and -25 + 1:00 gives 35 (not 75).
        const int delta = zone->TZDelta;
        const int sign = delta < 0 ? -1 : 1;
        // The offset is converted to signed minutes: -530 becomes -(5 * 60 + 30) = -330.
        int minutes = sign * (std::abs(delta) / 100 * 60 + std::abs(delta) % 100);
        // atoi gives 1 or 2 hours for "1" and "2" and 0 for "0"; "0:30" is matched separately as
        // 30 minutes.
        minutes += dst == "0:30" ? 30 : 60 * std::atoi(dst.c_str());
        const int m = std::abs(minutes);
        // Back to hours * 100 + minutes with the sign kept outside: -330 + 60 = -270 becomes -(4 *
        // 100 + 30) = -430.
        const int offset = (minutes < 0 ? -1 : 1) * (m / 60 * 100 + m % 60);
        res.Zone = FormatZoneAtlas(offset);
        // the name in force: the latest summer-time name of this state that has begun, else the
        // zone's own (standard) name
        const tTZDstName* summer = nullptr;
        // Only names of the same state that have begun by T count. The latest start wins, and a
        // tie goes to the later line.
        if (dst != "0")
            for (const auto& n : file.DstNames)
                if (n.Dst == dst && n.Start <= T && (!summer || n.Start >= summer->Start)) summer = &n;
        if (summer) res.ZoneName = german ? summer->Name_de : summer->Name_en;
        else res.ZoneName = german ? zone->TZName_de : zone->TZName_en;
    }
    // Ok is set only once every step has succeeded.
    res.Ok = true;
    return res;
}

}  // namespace zd
