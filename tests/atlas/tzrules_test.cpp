// Rule files: reading, rule dates and the evaluation of the legal time at a local moment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "atlas/tzrules.h"
#include "core/lang.h"

using namespace zd;

namespace {

// The rule files below are read from the atlas data folder beside the test data folder.
const std::string kData = std::string(ZD_TEST_DATA_DIR) + "/../atlas/data/";

// A file that cannot be read fails the current test but still returns whatever ReadTextLines left
// in the vector.
std::vector<std::string> Lines(const std::string& name) {
    std::vector<std::string> lines;
    EXPECT_TRUE(ReadTextLines(kData + name, lines)) << name;
    return lines;
}

// The evaluation result together with each question put to the user, in the order asked.
struct tRun {
    tTZResult r;
    std::vector<std::string> questions;
};

// Runs EvaluateTZ on a rule file with a hook that records each question and gives the same fixed
// answer every time. A test can then check both how many questions came and how the answer changed
// the result.
tRun Eval(const std::string& file, const std::string& date, const std::string& time, bool answer = false,
          bool german = false) {
    tRun run;
    tTZQuestions ui;
    ui.Ask = [&](const std::string& q) {
        run.questions.push_back(q);
        return answer;
    };
    run.r = EvaluateTZ(Lines(file), date, time, german, ui);
    return run;
}

class Rules : public ::testing::Test {
protected:
    // Loaded once for the suite, because questions and messages are compared with Text() values.
    static void SetUpTestSuite() {
        ASSERT_TRUE(CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng"));
    }
};

}  // namespace

// Each pair is a negative day code and the day of March 2024 it must give. The codes -12 and -101
// give 0.
TEST_F(Rules, DayCodesOfMarch2024) {
    // 1 March 2024 was a Friday.
    const std::vector<std::pair<int, int>> cases = {
        {-1, 3},   {-2, 2},   {-3, 4},   {-4, 1},    {-5, 31},  {-6, 25},  {-7, 3},   {-8, 10},  {-9, 10},
        {-10, 11}, {-11, 17}, {-13, 16}, {-14, 18},  {-15, 17}, {-16, 17}, {-17, 15}, {-18, 24}, {-19, 24},
        {-20, 24}, {-21, 23}, {-22, 24}, {-23, 24},  {-24, 30}, {-25, 30}, {-26, 29}, {-32, 29}, {-33, 24},
        {-39, 4},  {-40, 10}, {-48, 28}, {-49, 29},  {-50, 30}, {-70, 10}, {-71, 4},  {-76, 16}, {-77, 17},
        {-80, 9},  {-90, 11}, {-91, 25}, {-100, 10}, {-12, 0},  {-101, 0}};
    for (const auto& [code, day] : cases) EXPECT_EQ(RuleCodeDay(code, 2024, 3), day) << "code " << code;
    // "last": the fifth weekday when the month has one, else the fourth (February 2024: 29 days)
    EXPECT_EQ(RuleCodeDay(-48, 2024, 2), 29);
    EXPECT_EQ(RuleCodeDay(-5, 2024, 2), 25);
}

TEST_F(Rules, RuleInForceAndHour24) {
    // Each rule is year, month, day or day code, hour and invert flag. RuleDate takes the last
    // rule whose year is not after the asked year: 1995 uses the 1990 rule and 2024 uses the 2010
    // rule.
    const std::vector<tTZRule> rules = {{1980, 5, 10, 24.0, false},
                                        {1990, 5, -5, 24.0, true},
                                        {2000, 5, 0, 0, false},
                                        {2010, 4, -1, 2.5, false}};
    // a year before the first rule uses the first rule; a fixed day at 24 is 23:59:59
    auto r = RuleDate(1950, rules);
    EXPECT_TRUE(r.Active);
    EXPECT_FALSE(r.Invert);
    EXPECT_EQ(r.When, LocalSeconds(1950, 5, 10, 23, 59, 59));
    // a weekday code at 24 is 00:00 of the next day (last Sunday of May 1995: the 28th)
    r = RuleDate(1995, rules);
    EXPECT_TRUE(r.Invert);
    EXPECT_EQ(r.When, LocalSeconds(1995, 5, 29));
    // Day 0 switches the rule off from 2000 until the next rule begins.
    r = RuleDate(2005, rules);
    EXPECT_FALSE(r.Active);
    // 2:30 -> 2 hours 30 minutes after midnight of the first Sunday of April 2024 (the 7th)
    r = RuleDate(2024, rules);
    EXPECT_EQ(r.When, LocalSeconds(2024, 4, 7, 2, 30));
    // An empty rule list is never active.
    EXPECT_FALSE(RuleDate(2024, {}).Active);
}

TEST_F(Rules, CalendarConversions) {
    // Julian and Gregorian day numbers are ten days apart at the 1582 reform and twelve days apart
    // by 1900.
    EXPECT_EQ(JulianCalendarDayNumber(1582, 10, 5), GregorianDayNumber(1582, 10, 15));
    EXPECT_EQ(JulianCalendarDayNumber(1900, 1, 1), GregorianDayNumber(1900, 1, 13));
    int y, m, d, h, mi, s;
    // SplitLocalSeconds reverses LocalSeconds; this is checked on a leap day two seconds before
    // midnight.
    SplitLocalSeconds(LocalSeconds(2024, 2, 29, 23, 59, 58), y, m, d, h, mi, s);
    EXPECT_EQ(std::vector<int>({y, m, d, h, mi, s}), std::vector<int>({2024, 2, 29, 23, 59, 58}));
}

TEST_F(Rules, ReadsSectionsAndDescription) {
    tResult<tTZFile> read = ReadTZFile(Lines("tz_north.idx"), false);
    ASSERT_TRUE(read.IsOk()) << read.Message();
    tTZFile f = read.Value();
    EXPECT_EQ(f.Description, "Test zone, central European rules");
    EXPECT_FALSE(f.South);
    ASSERT_EQ(f.Zones.size(), 2u);
    // The start of the second zone is held as local seconds of its start moment.
    EXPECT_EQ(f.Zones[1].ZoneStart, LocalSeconds(1920, 6, 1, 12));
    EXPECT_EQ(f.Zones[0].TZDelta, 100);
    EXPECT_EQ(f.Dst2Start.size(), 3u);
    ASSERT_EQ(f.Messages.size(), 3u);
    EXPECT_EQ(f.Messages[0].MsgText, "Double summer time in 1945.");
    // The German flag changes the message texts that are read, so the first message comes out in
    // German.
    read = ReadTZFile(Lines("tz_north.idx"), true);
    ASSERT_TRUE(read.IsOk());
    f = read.Value();
    EXPECT_EQ(f.Messages[0].MsgText, "Doppelte Sommerzeit 1945.");
    read = ReadTZFile(Lines("tz_south.idx"), false);
    ASSERT_TRUE(read.IsOk());
    f = read.Value();
    EXPECT_TRUE(f.South);
    EXPECT_EQ(f.Description, "Southern test zone (no description tag: first line shown)");
    // no zone line, an unreadable number: the file cannot be used
    EXPECT_FALSE(ReadTZFile({"<zone.start>", "</zone.start>"}, false).IsOk());
    EXPECT_FALSE(ReadTZFile({"<zone.start>", "1900,1,1,+x,A,B", "</zone.start>"}, false).IsOk());
    EXPECT_FALSE(ReadTZFile({"<zone.start>", "1900,1,1,+1,A,B", "</zone.start>", "<dst1.start>", "1900,4,a,2",
                             "</dst1.start>"},
                            false)
                     .IsOk());
}

// Each case gives a local date and time with the expected zone, summer-time amount and number of
// questions.
TEST_F(Rules, SummerStartAndEndInstants) {
    struct tCase {
        const char *date, *time;
        const char *zone, *dst;
        size_t questions;
    };
    // 2024: summer from 31 March 2:00 to 27 October 3:00 (local)
    const tCase cases[] = {
        {"31.3.2024", "1:59", "+1", "0", 0},  {"31.3.2024", "2:00", "+2", "1", 0},
        {"31.3.2024", "2:30", "+2", "1", 0},  // a skipped clock time counts as summer time
        {"27.10.2024", "2:59", "+2", "1", 0}, {"27.10.2024", "3:00", "+1", "0", 1},
        {"27.10.2024", "3:30", "+1", "0", 1}, {"27.10.2024", "4:00", "+1", "0", 0},
        {"15.1.2024", "12:00", "+1", "0", 0}, {"15.7.2024", "12:00", "+2", "1", 0},
    };
    for (const auto& c : cases) {
        const auto run = Eval("tz_north.idx", c.date, c.time);
        ASSERT_TRUE(run.r.Ok) << run.r.Error;
        EXPECT_EQ(run.r.Zone, c.zone) << c.date << " " << c.time;
        EXPECT_EQ(run.r.Dst, c.dst) << c.date << " " << c.time;
        // Only 3:00 to 3:59 on 27 October raise a question, because those clock times happen
        // twice. With the answer No they count as standard time.
        EXPECT_EQ(run.questions.size(), c.questions) << c.date << " " << c.time;
    }
}

TEST_F(Rules, RepeatedHourAnswers) {
    // Yes puts 3:30 in summer time: zone +1 plus one hour gives +2.
    auto yes = Eval("tz_north.idx", "27.10.2024", "3:30", true);
    EXPECT_EQ(yes.r.Dst, "1");
    EXPECT_EQ(yes.r.Zone, "+2");
    ASSERT_EQ(yes.questions.size(), 1u);
    // The question is the overlap message and its question text, joined by an empty line.
    EXPECT_EQ(yes.questions[0], Text("aMsgOverlap") + "\r\n\r\n" + Text("aMsgOverlapQ"));
    auto no = Eval("tz_north.idx", "27.10.2024", "3:30", false);
    EXPECT_EQ(no.r.Dst, "0");
    // end of double summer time: its own question, Yes keeps "2"
    auto d2 = Eval("tz_north.idx", "24.9.1945", "3:30", true);
    ASSERT_EQ(d2.questions.size(), 1u);
    EXPECT_EQ(d2.questions[0], Text("aMsgOverlap2") + "\r\n\r\n" + Text("aMsgOverlapQ2"));
    EXPECT_EQ(d2.r.Dst, "2");
    EXPECT_EQ(d2.r.Zone, "+3");
    EXPECT_EQ(Eval("tz_north.idx", "24.9.1945", "3:30", false).r.Dst, "1");
    // The repeated hour ends at 4:00: its last minute asks, 4:00 itself does not.
    EXPECT_EQ(Eval("tz_north.idx", "24.9.1945", "3:59", true).questions.size(), 1u);
    const auto after = Eval("tz_north.idx", "24.9.1945", "4:00", true);
    EXPECT_TRUE(after.questions.empty());
    EXPECT_EQ(after.r.Dst, "1");
    // half-hour summer time: the repeated half hour
    auto h = Eval("tz_half.idx", "1.10.1950", "2:15", true);
    EXPECT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.r.Dst, "0:30");
    EXPECT_TRUE(Eval("tz_half.idx", "1.10.1950", "2:30", true).questions.empty());
}

TEST_F(Rules, DoubleSummerFirstRuleAndMessages) {
    // Double summer time adds two hours to the zone's +1, giving +3.
    auto r = Eval("tz_north.idx", "1.7.1945", "12:00");
    EXPECT_EQ(r.r.Dst, "2");
    EXPECT_EQ(r.r.Zone, "+3");
    EXPECT_EQ(r.r.Messages, std::vector<std::string>({"Double summer time in 1945."}));
    // 1975 lies before the first summer rule (1980): the first rule is used
    EXPECT_EQ(Eval("tz_north.idx", "1.7.1975", "12:00").r.Dst, "1");
    EXPECT_EQ(Eval("tz_north.idx", "1.7.1945", "12:00", false, true).r.Messages,
              std::vector<std::string>({"Doppelte Sommerzeit 1945."}));
    // Messages are chosen by date: 1895 and 2031 each get the message for their range, and 2000
    // gets none.
    EXPECT_EQ(Eval("tz_north.idx", "1.7.1895", "12:00").r.Messages,
              std::vector<std::string>({"Before 1901."}));
    EXPECT_EQ(Eval("tz_north.idx", "1.7.2031", "12:00").r.Messages,
              std::vector<std::string>({"From 2030 on."}));
    EXPECT_TRUE(Eval("tz_north.idx", "1.7.2000", "12:00").r.Messages.empty());
}

// In the southern file summer runs across the new year. Its start in October and its end in March
// are each checked one minute either side.
TEST_F(Rules, SouthernHemisphereAndInvertFlag) {
    struct tCase {
        const char *file, *date, *time, *zone, *dst;
    };
    const tCase cases[] = {
        {"tz_south.idx", "15.1.2020", "12:00", "+11", "1"},
        {"tz_south.idx", "15.6.2020", "12:00", "+10", "0"},
        {"tz_south.idx", "4.10.2020", "2:00", "+11", "1"},
        {"tz_south.idx", "4.10.2020", "1:59", "+10", "0"},
        {"tz_south.idx", "1.3.2020", "3:00", "+10", "0"},
        {"tz_south.idx", "1.3.2020", "2:59", "+11", "1"},
        {"tz_south.idx", "15.1.1950", "12:00", "+10", "0"},  // before the first active rule
        {"tz_invert.idx", "15.1.2020", "12:00", "+1", "1"},
        {"tz_invert.idx", "15.6.2020", "12:00", "+0", "0"},
        {"tz_invert.idx", "15.11.2020", "12:00", "+1", "1"},
    };
    // tz_invert gives summer time in January and November and standard time in June, the reverse
    // of the northern file.
    for (const auto& c : cases) {
        const auto run = Eval(c.file, c.date, c.time);
        ASSERT_TRUE(run.r.Ok) << run.r.Error;
        EXPECT_EQ(run.r.Zone, c.zone) << c.file << " " << c.date << " " << c.time;
        EXPECT_EQ(run.r.Dst, c.dst) << c.file << " " << c.date << " " << c.time;
    }
    // Even with an empty time the result carries the rule description. Here that is the first line
    // of a file with no description tag.
    EXPECT_EQ(Eval("tz_south.idx", "15.1.2020", "").r.RuleDesc,
              "Southern test zone (no description tag: first line shown)");
}

TEST_F(Rules, ZonesLocalMeanTimeAndNoon) {
    // Before the first zone, which begins at 0:00 on 1 April 1893, the zone is "L" and the name is
    // LMT, or LZ in German.
    auto lmt = Eval("tz_north.idx", "31.3.1893", "23:59");
    EXPECT_EQ(lmt.r.Zone, "L");
    EXPECT_EQ(lmt.r.ZoneName, "LMT");
    EXPECT_EQ(Eval("tz_north.idx", "31.3.1893", "23:59", false, true).r.ZoneName, "LZ");
    EXPECT_EQ(Eval("tz_north.idx", "1.4.1893", "0:00").r.ZoneName, "CET");
    EXPECT_EQ(Eval("tz_north.idx", "1.4.1893", "0:00", false, true).r.ZoneName, "MEZ");
    // the second zone starts at 12:00 of 1 June 1920; an empty time is 12:00
    EXPECT_EQ(Eval("tz_north.idx", "1.6.1920", "11:59").r.ZoneName, "CET");
    EXPECT_EQ(Eval("tz_north.idx", "1.6.1920", "12:00").r.ZoneName, "MET");
    EXPECT_EQ(Eval("tz_north.idx", "1.6.1920", "").r.ZoneName, "MET");
    // a Julian-calendar date is the same day 12 days later in the Gregorian calendar (1900)
    EXPECT_EQ(Eval("tz_south.idx", "25.12.1899", "12:00").r.Zone, "L");
    EXPECT_EQ(Eval("tz_south.idx", "25.12.1899j", "12:00").r.Zone, "+10");
}

TEST_F(Rules, DatesBeforeTheReformInTheChartsCalendar) {
    // A zone from 15 October 1582 (Gregorian): the unmarked 5 October 1582 is Julian, the same
    // day as 15 October in the Gregorian count, as the chart is computed.
    const std::vector<std::string> lines = {"<zone.start>", "1582,10,15,+1,ZT,ZT", "</zone.start>"};
    // Unmarked dates before the reform are Julian. 5 October becomes the Gregorian 15th and lies
    // in the zone; 4 October becomes the 14th and does not. The g suffix keeps the Gregorian 5th,
    // which lies before the zone.
    const struct {
        const char* date;
        const char* zone;
    } cases[] = {{"5.10.1582", "+1"},
                 {"5.10.1582j", "+1"},
                 {"5.10.1582g", "L"},
                 {"4.10.1582", "L"},
                 {"15.10.1582", "+1"}};
    // This overload takes no question hook.
    for (const auto& c : cases) EXPECT_EQ(EvaluateTZ(lines, c.date, "12:00", false).Zone, c.zone) << c.date;
}

TEST_F(Rules, HalfHourSummerTime) {
    // The 1950 zone is +1:45, and half an hour of summer time makes +2:15.
    auto a = Eval("tz_half.idx", "1.7.1950", "12:00");
    EXPECT_EQ(a.r.Dst, "0:30");
    EXPECT_EQ(a.r.Zone, "+2:15");
    EXPECT_EQ(Eval("tz_half.idx", "1.1.1950", "12:00").r.Zone, "+1:45");
    // By 2000 the file has a zone at -0:30 named NEG.
    auto b = Eval("tz_half.idx", "1.7.2000", "12:00");
    EXPECT_EQ(b.r.Zone, "-0:30");
    EXPECT_EQ(b.r.ZoneName, "NEG");
}

TEST_F(Rules, SummerTimeOnANegativeZoneWithMinutes) {
    // -0:25 with one hour of summer time is +0:35; with half an hour +0:05
    const std::vector<std::string> lines = {"<zone.start>",  "1900,1,1,-0:25,DMT,DMT",
                                            "</zone.start>", "<dst1.start>",
                                            "1900,4,1,2",    "</dst1.start>",
                                            "<dst1.end>",    "1900,10,1,2",
                                            "</dst1.end>",   "<dsth.start>",
                                            "1900,7,1,2",    "</dsth.start>",
                                            "<dsth.end>",    "1900,8,1,2",
                                            "</dsth.end>"};
    // 1 June lies only in the dst1 period: -0:25 + 1:00 = +0:35.
    EXPECT_EQ(EvaluateTZ(lines, "1.6.1910", "12:00", false).Zone, "+0:35");
    // 15 July lies in both the dst1 and the dsth period, yet the offset is -0:25 + 0:30 = +0:05.
    // The half-hour rule therefore sets the amount in place of the hour instead of adding to it.
    EXPECT_EQ(EvaluateTZ(lines, "15.7.1910", "12:00", false).Zone, "+0:05");
    EXPECT_EQ(EvaluateTZ(lines, "1.1.1910", "12:00", false).Zone, "-0:25");
}

TEST_F(Rules, FaultyRules) {
    // an unknown weekday code: a message, and the 1st of the month at the whole hour
    auto r = Eval("tz_badcode.idx", "1.4.1950", "2:00");
    ASSERT_TRUE(r.r.Ok);
    EXPECT_EQ(r.r.Dst, "1");
    // The 1:59 result shows that the fallback switch comes at 2:00 on 1 April, the rule's whole
    // hour.
    EXPECT_EQ(Eval("tz_badcode.idx", "1.4.1950", "1:59").r.Dst, "0");
    ASSERT_FALSE(r.r.Messages.empty());
    EXPECT_EQ(r.r.Messages[0], Text("aMsgRuleErr*1") + "\r\n\r\n" + Text("aMsgRuleErr*2"));
    // a day that does not exist stops the evaluation
    EXPECT_FALSE(Eval("tz_badday.idx", "1.7.1950", "12:00").r.Ok);
    // An empty file has no zone and cannot be evaluated.
    EXPECT_FALSE(EvaluateTZ({}, "1.1.2000", "", false).Ok);
}

TEST_F(Rules, NameInForceDuringSummerTime) {
    // Standard time CET; summer time called CEST from 1916 and CEMT (double) from 1945; the same
    // summer rules before 1916 have no name of their own and keep the zone's name.
    const std::vector<std::string> lines = {"<zone.start>",
                                            "1893,4,1,+1,CET,MEZ",
                                            "</zone.start>",
                                            "<dst1.start>",
                                            "1900,3,-5,2",
                                            "</dst1.start>",
                                            "<dst1.end>",
                                            "1900,10,-5,3",
                                            "</dst1.end>",
                                            "<dst2.start>",
                                            "1800,1,0,0",
                                            "1945,5,24,2",
                                            "1946,1,0,0",
                                            "</dst2.start>",
                                            "<dst2.end>",
                                            "1800,1,0,0",
                                            "1945,9,24,3",
                                            "1946,1,0,0",
                                            "</dst2.end>",
                                            "<dst.names>",
                                            "1916,4,30,1,CEST,MESZ,23",
                                            "1945,5,24,2,CEMT,MEHSZ,2",
                                            "</dst.names>"};
    // Each case gives date, time, language, the answer to any question, and the expected amount
    // and name. The dst2 rows with day 0 in 1800 and 1946 leave double summer time off outside
    // 1945.
    const struct {
        const char *date, *time;
        bool german, answer;
        const char *dst, *name;
    } cases[] = {
        {"15.1.2024", "12:00", false, false, "0", "CET"},
        {"15.7.2024", "12:00", false, false, "1", "CEST"},
        {"15.7.2024", "12:00", true, false, "1", "MESZ"},
        {"15.1.2024", "12:00", true, false, "0", "MEZ"},
        {"31.3.2024", "1:59", false, false, "0", "CET"},
        {"31.3.2024", "2:00", false, false, "1", "CEST"},
        {"27.10.2024", "3:30", false, true, "1", "CEST"},  // repeated hour, answered summer time
        {"27.10.2024", "3:30", false, false, "0", "CET"},
        {"1.7.1945", "12:00", false, false, "2", "CEMT"},
        {"1.7.1945", "12:00", true, false, "2", "MEHSZ"},
        {"1.7.1910", "12:00", false, false, "1", "CET"},  // summer time before its name
        {"1.7.1892", "12:00", false, false, "1", "LMT"},  // before the first zone
    };
    for (const auto& c : cases) {
        tTZQuestions ui;
        ui.Ask = [&](const std::string&) { return c.answer; };
        // For 1892 the 1900 dst1 rules apply, because the first rule serves earlier years. Summer
        // time is therefore 1, while the name stays LMT from before the first zone.
        const auto r = EvaluateTZ(lines, c.date, c.time, c.german, ui);
        ASSERT_TRUE(r.Ok) << r.Error;
        EXPECT_EQ(r.Dst, c.dst) << c.date << " " << c.time;
        EXPECT_EQ(r.ZoneName, c.name) << c.date << " " << c.time << (c.german ? " de" : "");
    }
    // a summer-time name line that cannot be read makes the file unusable like any other line
    for (const char* bad : {"1916,4,30,3,X,Y", "1916,4,31,1,X,Y", "1916,4,30,1,X", "1916,4,30,1,X,Y,25"}) {
        std::vector<std::string> broken = lines;
        // The second-last line, just before the closing tag, is the CEMT line, so each bad line
        // replaces it.
        broken[broken.size() - 2] = bad;
        const tResult<tTZFile> r = ReadTZFile(broken, false);
        EXPECT_FALSE(r.IsOk()) << bad;
        EXPECT_NE(r.Message().find("summer-time name"), std::string::npos) << r.Message();
    }
    const tResult<tTZFile> read = ReadTZFile(lines, false);
    ASSERT_TRUE(read.IsOk());
    const tTZFile& f = read.Value();
    ASSERT_EQ(f.DstNames.size(), 2u);
    // The start combines the date fields with the last field as the hour: 30 April 1916 at 23:00.
    EXPECT_EQ(f.DstNames[0].Start, LocalSeconds(1916, 4, 30, 23));
    // The fourth field is kept as text, "2" for the double summer time name.
    EXPECT_EQ(f.DstNames[1].Dst, "2");
}
