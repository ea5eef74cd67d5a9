// Time-zone rule files: zones, summer-time rules and messages of one zone region, and the
// evaluation of the legal time at a local date and clock time.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/status.h"

namespace zd {

// A local date-time as seconds since 0001-01-01 00:00 of the proleptic Gregorian calendar.
using tLocalSeconds = int64_t;

// Days from 0001-01-01 (Gregorian) to the given Gregorian date.
int64_t GregorianDayNumber(int year, int month, int day);
// Same for a date of the Julian calendar (the same physical day in the Gregorian count).
int64_t JulianCalendarDayNumber(int year, int month, int day);
tLocalSeconds LocalSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
// Back to a Gregorian calendar date and time of day.
void SplitLocalSeconds(tLocalSeconds t, int& year, int& month, int& day, int& hour, int& minute, int& second);

struct tTZZone {
    int TZDelta = 0;  // standard offset, hours * 100 + minutes (100, -530)
    tLocalSeconds ZoneStart = 0;
    std::string TZName_en;
    std::string TZName_de;
};

// The abbreviation of summer time from a local date-time on, for one daylight-saving state
// ("1", "2" or "0:30"): the zone line names standard time only ("CET"), these lines name
// its summer times ("CEST" from 1916, "CEMT" for double summer time from 1945).
struct tTZDstName {
    std::string Dst;
    tLocalSeconds Start = 0;
    std::string Name_en;
    std::string Name_de;
};

struct tTZRule {
    int rStartYear = 0;
    int rMonth = 1;
    int rDay = 0;      // 0 inactive, > 0 day of month, < 0 weekday code
    double rHour = 0;  // 2:30 is 2.5
    bool rInvert = false;
};

struct tTZMessage {
    int StartYear = -1;
    int EndYear = -1;
    std::string MsgText;
};

struct tTZFile {
    std::string Description;
    bool South = false;
    std::vector<tTZZone> Zones;
    std::vector<tTZDstName> DstNames;  // optional section "<dst.names>"
    std::vector<tTZRule> Dst1Start, Dst1End, Dst2Start, Dst2End, DsthStart, DsthEnd;
    std::vector<tTZMessage> Messages;
};

// Reads the lines of a rule file. German selects the German message texts. Fails (badInput) with
// a message when a line cannot be read or the file has no zone line.
tResult<tTZFile> ReadTZFile(const std::vector<std::string>& lines, bool german);

struct tRuleDate {
    bool Active = false;
    tLocalSeconds When = 0;
    bool Invert = false;
    bool UnknownCode = false;  // a negative day code outside the table: 1st of the month used
    bool Invalid = false;      // the date cannot be formed (day 31 in a 30-day month, ...)
};

// The date of the rule in force in the given year: the last rule starting in or before it,
// or the first rule when all start later.
tRuleDate RuleDate(int year, const std::vector<tTZRule>& rules);

// The day a negative weekday code gives in a month; 0 for an unknown code.
int RuleCodeDay(int code, int year, int month);

// Questions and information messages of an evaluation. Ask returns true for "Yes"; when it is
// not set the answer is "No". Inform may be left unset (the texts are kept in the result).
struct tTZQuestions {
    std::function<bool(const std::string& text)> Ask;
    std::function<void(const std::string& text)> Inform;
};

struct tTZResult {
    bool Ok = false;
    std::string Dst;                    // "0", "1", "2" or "0:30"
    std::string Zone;                   // zone text: "L", "+1", "-5:30", ...
    std::string ZoneName;               // in force: "CEST" in summer where the file names it, else the
                                        // zone's standard name; "LMT"/"LZ" before the first zone
    std::string RuleDesc;               // the description of the rule set
    std::vector<std::string> Messages;  // information messages shown, in order
    std::string Error;                  // why the evaluation stopped (Ok false)
};

// The legal time at a local date and clock time of the atlas dialog.
tTZResult EvaluateTZ(const std::vector<std::string>& lines, const std::string& dateText,
                     const std::string& timeText, bool german, const tTZQuestions& ui = {});

// The lines of a text file (UTF-8; a byte-order mark and CR are removed). False when unreadable.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines);

}  // namespace zd
