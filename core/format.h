// Angles, dates, clock times, zone offsets and coordinates: conversions between numbers and
// the texts that the user types, the screen shows and the chart files store.
//
// Everything here is a pure function of its arguments, the current language texts
// (core/lang.h), the direction-text table and the current date format.
#pragma once

#include <array>
#include <ctime>
#include <string>

namespace zd {

// ---------------------------------------------------------------------------------------------
// Date and time format
// ---------------------------------------------------------------------------------------------

// How dates and clock times are written and read. Date patterns use d/dd (day), M/MM or m/mm
// (numeric month) and yyyy (year, at least four digits; yy writes the last two digits only);
// time patterns use h/hh (12-hour when the pattern has AP/ap/A/a, else 24-hour), H/HH
// (24-hour), m/mm, s/ss and AP/ap/A/a. Any other character is written as it stands.
struct tDateFormat {
    std::string ShortDate = "dd.MM.yyyy";
    std::string DateSeparator = ".";  // one character (UTF-8)
    std::string TimeFormat = "hh:mm:ss";
    std::string TimeSeparator = ":";  // one character (UTF-8)
    std::string TimeAM = "AM";
    std::string TimePM = "PM";
    // Short weekday names, index 0 = Sunday ... 6 = Saturday.
    std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
};

// The program's date pattern from a locale's short date pattern: a four-digit year ("yy" is
// widened to "yyyy" when there is no "yyyy"), a "ddd"/"dddd" weekday part removed together
// with a following "," and the rest trimmed, a month name ("MMM", "MMMM") made numeric ("mm").
std::string NormaliseShortDatePattern(const std::string& localePattern);
// The first character of a pattern that differs from its first character ("." for
// "dd.MM.yyyy", "/" for "M/d/yyyy"); "." when there is none.
std::string PatternSeparator(const std::string& pattern);
// A time pattern without zone parts ("t"), trimmed; "hh:mm:ss" when nothing usable is left.
std::string NormaliseTimePattern(const std::string& localePattern);

// Builds the full format from a locale's short date pattern, long time pattern, short weekday
// names (index 0 = Sunday) and AM/PM texts.
tDateFormat MakeDateFormat(const std::string& localeShortDate, const std::string& localeTime = "hh:mm:ss",
                           const std::array<std::string, 7>& shortDayNames = tDateFormat().ShortDayNames,
                           const std::string& am = "AM", const std::string& pm = "PM");

// The process-wide date format (set once at start-up from the user's locale).
const tDateFormat& CurrentDateFormat();
void SetCurrentDateFormat(const tDateFormat& fs);

// A local date, clock time and zone, injected where a fallback "today"/"now" is needed.
struct tLocalMoment {
    int Year = 2000, Month = 1, Day = 1;
    int Hour = 0, Minute = 0, Second = 0;  // a leap second reads as 59
    int TimeDiff = 0;                      // offset from UT as a zone code: hours * 100 + minutes
    bool DSTisActive = false;              // the clock is on daylight-saving time
};
// Local date, time and zone of the moment t in the process's time zone (TZ).
tLocalMoment LocalMoment(std::time_t t);
// The clock the program works with ("Now"): the computer's unless replaced.
using tClock = std::time_t (*)();
// Replaces the clock (a test's own); null restores the computer's clock.
void SetClock(tClock clock);
std::time_t ClockNow();
// The present local moment of that clock.
tLocalMoment LocalNow();
// Zone code of an offset east of Greenwich in seconds: whole hours * 100 plus the remaining
// minutes, both with the sign of the offset (+5:30 -> 530, -3:30 -> -330).
int ZoneCodeFromOffset(long secondsEast);

// ---------------------------------------------------------------------------------------------
// Calendar helpers (years in astronomical numbering: 1 BC is year 0)
// ---------------------------------------------------------------------------------------------

bool IsLeapYear(int year, bool julian);
int DaysInMonth(int year, int month, bool julian);
bool IsValidDate(int year, int month, int day, bool julian);
// Day number (Julian day number at noon) of a calendar date, Gregorian or Julian calendar.
long DayNumber(int year, int month, int day, bool julian);
// Weekday 0 = Sunday ... 6 = Saturday.
int DayOfWeek(int year, int month, int day, bool julian);
// True for dates before 15 October 1582, the first day of the Gregorian calendar.
bool IsBeforeGregorianReform(int year, int month, int day);
// The one calendar rule of the program (input fields, command line, chart files, time zones):
// a date marked "j" is Julian, one marked "g" Gregorian; an unmarked date is Julian before
// 15 October 1582 (every BC date included) and Gregorian from that day on.
bool IsJulianCalendarDate(int year, int month, int day, bool julianMark, bool gregorianMark);

// Years a date field can hold: 9999 BC (year -9998) to 9999 AD.
constexpr int kMinYear = -9998;
constexpr int kMaxYear = 9999;
bool IsYearInRange(int year);

// ---------------------------------------------------------------------------------------------
// Direction texts
// ---------------------------------------------------------------------------------------------

// Direction codes of geographic coordinates.
enum tDirection : int { dirInvalid = 0, dirEmpty = 1, dirNorth = 2, dirSouth = 3, dirEast = 4, dirWest = 5 };

// The six direction texts by code: "-", "-", "N", "S", text("East"), text("West").
const std::array<std::string, 6>& DirectionTexts();
// Re-reads text("East") and text("West") after a language change.
void ReloadDirectionTexts();

// ---------------------------------------------------------------------------------------------
// Number -> text
// ---------------------------------------------------------------------------------------------

// Decimal n with a leading "0" when n is 0..9.
std::string Pad2(int n);

// Zodiac position of longitude x (0 <= x < 360; other values are brought into that range).
// Without seconds the value is rounded to the nearest minute, except that the last half minute
// of a sign stays in that sign (29 ar 59, not 0 ta 00).
//   FormatZodiac(x)                          "5 ar 07"        compact
//   FormatZodiac(x, false, true)             "  5 ar 07"      positions list
//   FormatZodiac(x, true, true)              "  5'ar'07"      out of bounds
//   FormatZodiac(x, false, true, true)       "  5 ar 07:33"   extended list
//   FormatZodiac(x, false, false, true, true) "05ar07:33"      chart-file code
std::string FormatZodiac(double x, bool outOfBounds = false, bool wide = false, bool seconds = false,
                         bool code = false);

// Geographic coordinate or declination: whole degrees, separator, minutes rounded to two digits
// (60 carries into the degrees), a blank and the direction text ("13°24 E"). The compact form
// has no blank before the direction and one leading blank below 10 degrees (" 9°05N").
std::string FormatGeo(double x, bool longitude, const std::string& separator, bool compact = false);
// degrees + separator + Pad2(minutes) + ("'" + Pad2(seconds) when seconds > 0) + " " + direction.
std::string FormatGeoDMS(int degrees, int minutes, int seconds, const std::string& separator, int direction);
// File form: "47n22", "33s55:30", "11e07" (no letter for codes 0 and 1).
std::string FormatGeoCode(int degrees, int minutes, int seconds, int direction);

// Display date. Years in astronomical numbering; a year <= 0 is written as |year| + 1 followed
// by text("BCStr") and without weekday. pad: weekday to 3 and date to 10 characters (blanks on
// the left). Then "g" when gregorian, "j" when julian.
std::string FormatDate(int year, int month, int day, bool pad = false, bool weekday = false,
                       bool julian = false, bool gregorian = false,
                       const tDateFormat& fs = CurrentDateFormat());
// File date: day "." month "." year in plain decimals, then "g" and/or "j" ("1.1.-43j").
std::string FormatDateCode(int year, int month, int day, bool julian, bool gregorian);
// Clock time in the format's time pattern; without the seconds part when second = 0.
std::string FormatTime(int hour, int minute, int second, const tDateFormat& fs = CurrentDateFormat());
// File time: "14:30", "9:05:12".
std::string FormatTimeCode(int hour, int minute, int second);
// Zone code -> "L", "0", "+1", "+5:45", "-5:30", "-0:30", "+10:5".
std::string FormatZone(int code);
// Zone code for the atlas: "L", "+0", "+1", "+5:30", "-0:30", "+10:05".
std::string FormatZoneAtlas(int code);

// ---------------------------------------------------------------------------------------------
// Text -> number
// ---------------------------------------------------------------------------------------------

// Trimmed decimal integer (optional sign). A conversion error gives 0 and clears ok; a value
// >= limit clears ok but is still returned. ok is never set to true here.
int ParseBoundedInt(const std::string& text, int limit, bool& ok);

struct tGeoParts {
    int Degrees = 0, Minutes = 0, Seconds = 0;
    int Direction = dirInvalid;  // tDirection; on dirInvalid all numbers are 0
    double Value() const;        // signed decimal degrees (west and south negative)
};
// Reads "13°24'30 E", "47°22 N", "" (code 1). The separator is the degree glyph in use; the
// other degree glyph ("°" or "^") is read too. The direction letters are matched without
// regard to case. Longitudes up to 180°, latitudes up to 90°, minutes and seconds below 60.
tGeoParts ParseGeo(const std::string& text, const std::string& separator, bool longitude);
// Both coordinates in decimal degrees, west and south negative. False when either is invalid
// (that one is then 0).
bool ParseGeoPair(const std::string& lonText, const std::string& latText, const std::string& separator,
                  double& lon, double& lat);
// FormatGeoCode of ParseGeo.
std::string ParseGeoToCode(const std::string& text, bool longitude, const std::string& separator);

struct tDate {
    int Year = 2000, Month = 1, Day = 1;  // astronomical year numbering
    bool Julian = false, Gregorian = false;
};
// IsJulianCalendarDate of a parsed date.
bool IsJulianCalendarDate(const tDate& date);
// Reads a date field: optional marks "j" (Julian) and "g" (Gregorian), optional BC marker
// text("BCStr"), day/month/year in the order of the format's pattern. The date must exist in
// its calendar (IsJulianCalendarDate) and its year lie between kMinYear and kMaxYear. On
// failure the date is today's and the result false.
bool ParseDate(const std::string& text, tDate& date, const tLocalMoment& now = LocalNow(),
               const tDateFormat& fs = CurrentDateFormat());
// True when the text carries the BC marker or names a date before 15 October 1582.
bool IsJulianEra(const std::string& text, const tDateFormat& fs = CurrentDateFormat());

struct tTime {
    int Hour = 12, Minute = 0, Second = 0;
};
// Reads a clock time "h", "h:m" or "h:m:s" (separator of the format, ":" or "."), with AM/PM
// when given. Empty text gives 12:00:00 and success; an error gives now's time and false.
bool ParseTime(const std::string& text, tTime& time, const tLocalMoment& now = LocalNow(),
               const tDateFormat& fs = CurrentDateFormat());

// The zone texts the program accepts, in the input fields, on the command line and in chart
// files alike: "L" (local mean time), or whole hours from -23 to +23 with an optional ":" and
// unsigned minutes below 60 ("+1", "-5:30", "-0:30", "5:45").
bool IsValidZoneText(const std::string& text);
// Zone text -> hours * 100 +- minutes; 9900 for local mean time ("L").
constexpr int kZoneLMT = 9900;
int ParseZone(const std::string& text);

// "05ar07:33" -> 5 + 7/60 + 33/3600; unknown sign codes read as Pisces.
double ParsePosCode(const std::string& code);
struct tBodyPos {
    int Index = 255;  // BodyCodeIndex of the first two characters (255 = none)
    double Lon = 0;
};
// "so05ar07:33" -> body index and longitude (case ignored).
tBodyPos ParseBodyPosCode(const std::string& text);
// -1 for texts of 5 characters or fewer ("*", a house-system code), else ParsePosCode.
double ParsePosCodeOrNone(const std::string& text);

// ---------------------------------------------------------------------------------------------
// Angle helpers
// ---------------------------------------------------------------------------------------------

// x reduced modulo n (n > 0) into [0, n), also for negative x; a non-finite x gives 0.
double ReduceMod(double x, double n);

// The signed difference a - b of two longitudes on the shorter arc, in (-180, 180].
double LongitudeDiff(double a, double b);

// Midpoint of two longitudes on the shorter arc.
double MidLongitude(double a, double b);
// Tropical year in days: one progressed day per year of life.
constexpr double kTropicalYear = 365.2422454;
// base + (t - base) / 365.2422454
double YearsToDays(double t, double base);
// base + (p - base) * 365.2422454
double DaysToYears(double p, double base);

// ---------------------------------------------------------------------------------------------
// Stepping a date or time field by one unit
// ---------------------------------------------------------------------------------------------

struct tStepResult {
    std::string Text;   // the new field text (unchanged when the field could not be read)
    bool Ok = true;     // false when the field could not be read
    int DayChange = 0;  // time steps: -1 / +1 when the clock wrapped past midnight
};
// Month -1/+1 with year carry; the day is clamped to the new month's length. The "j"/"g" marks
// are kept. delta is -1 or +1.
tStepResult StepMonth(const std::string& dateText, int delta, const tDateFormat& fs = CurrentDateFormat());
// Day -1/+1 with month and year carry.
tStepResult StepDay(const std::string& dateText, int delta, const tDateFormat& fs = CurrentDateFormat());
// Hour -1/+1 wrapping 0 <-> 23; DayChange reports the wrap.
tStepResult StepHour(const std::string& timeText, int delta, const tDateFormat& fs = CurrentDateFormat());
// Minute -1/+1 wrapping 0 <-> 59 with hour carry (which may wrap the day).
tStepResult StepMinute(const std::string& timeText, int delta, const tDateFormat& fs = CurrentDateFormat());

// ---------------------------------------------------------------------------------------------
// Small text helpers
// ---------------------------------------------------------------------------------------------

std::string TrimBlanks(const std::string& s);
std::string AsciiLower(const std::string& s);
// Number of UTF-8 code points.
size_t Utf8Length(const std::string& s);

}  // namespace zd
