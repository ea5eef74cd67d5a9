// Widget-free parts of the desktop program: settings, system clock, mode menus, pane captions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "app/gui/window/messages.h"
#include "core/catalogue.h"
#include "core/format.h"
#include "core/lang.h"
#include "model/modemenus.h"
#include "model/panelogic.h"
#include "model/settings.h"

namespace zd {
namespace {

// Relative names are placed below the program directory and absolute ones kept, and each result
// ends in exactly one slash. For example, "help\\de" with "/opt/zd/" becomes "/opt/zd/help/de/",
// and an empty name gives the program directory itself.
TEST(Settings, DirectoriesResolveBelowTheProgramOrStayAbsolute) {
    EXPECT_EQ(ResolveDir("charts", "/opt/zd/"), "/opt/zd/charts/");
    EXPECT_EQ(ResolveDir("", "/opt/zd/"), "/opt/zd/");
    EXPECT_EQ(ResolveDir("/data/atlas", "/opt/zd/"), "/data/atlas/");
    EXPECT_EQ(ResolveDir("/data/atlas/", "/opt/zd/"), "/data/atlas/");
    EXPECT_EQ(ResolveDir("help\\de", "/opt/zd/"), "/opt/zd/help/de/");
}

TEST(Settings, StartSettingsFromFileAndDefaults) {
    tIniDocument ini;
    // The document has every key the reader uses except the ephemeris directory and Lon EW, so
    // those two show what a missing key reads as.
    ini.Parse(
        "\xEF\xBB\xBF[Directories]\nDataDir=mycharts\nHelpDir=/usr/share/zd/help\n"
        "[Default Location]\nLon Deg=13\nLon Min=24\nLon Sec=30\n"
        "Lat Deg=52\nLat Min=31\nLat Sec=0\nLat NS=0\nPlace=Berlin\nCountry=Germany\n"
        "[House Settings]\nHouse System=3\n[OpenGL]\nEnabled=0\n");
    tStartSettings s = ReadStartSettings(ini, "/opt/zd/");
    EXPECT_EQ(s.DataDir, "/opt/zd/mycharts/");
    EXPECT_EQ(s.HelpDir, "/usr/share/zd/help/");
    // The image directory is derived from the help directory. The atlas directory is not set, so
    // it defaults to "atlas/" below the program.
    EXPECT_EQ(s.ImgDir, "/usr/share/zd/help/img/");
    EXPECT_EQ(s.AtlasDir, "/opt/zd/atlas/");
    EXPECT_EQ(s.EphDir, "");  // no setting: the library's own directory
    EXPECT_EQ(s.LonDeg, 13);
    EXPECT_EQ(s.LonSec, 30);
    EXPECT_TRUE(s.LonWest) << "a missing \"Lon EW\" reads as west";
    EXPECT_FALSE(s.LatSouth);
    EXPECT_EQ(s.Place, "Berlin");
    EXPECT_EQ(s.HouseSystem, 3);
    EXPECT_FALSE(s.OpenGL);

    tIniDocument old;
    // This second document has Lon EW=0, which reads as east, and a place name that is not UTF-8.
    old.Parse("[Default Location]\nLon Deg=8\nLon EW=0\nPlace=Z\xFCrich\nCountry=Schweiz\n");
    tStartSettings o = ReadStartSettings(old, "/opt/zd/");
    EXPECT_EQ(o.Place, "Z\xC3\xBCrich") << "a Windows code-page text is read as such";
    EXPECT_FALSE(o.LonWest);

    // An empty document yields the defaults: charts below the program, help in the program
    // directory itself, OpenGL on, house system 0 and east. A missing Lon EW therefore reads as
    // west only when the location section is there without it, as in the first document.
    tStartSettings d = ReadStartSettings(tIniDocument(), "/opt/zd/");
    EXPECT_EQ(d.DataDir, "/opt/zd/charts/");
    EXPECT_EQ(d.HelpDir, "/opt/zd/");
    EXPECT_TRUE(d.OpenGL);
    EXPECT_EQ(d.HouseSystem, 0);
    EXPECT_FALSE(d.LonWest);
}

TEST(SystemClock, ZoneCodeAndDaylightSavingFromTheTimeZone) {
    // TZ is saved here and restored at the end, so the process zone is unchanged for later tests.
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    struct Case {
        const char* tz;
        std::time_t t;
        // TimeDiff packs the offset as hours times 100 plus minutes: two hours ahead gives 200,
        // five and a half ahead gives 530, and three and a half behind gives -330.
        int code;
        bool dst;
    };
    // 2024-07-01 12:00 UT and 2024-01-15 12:00 UT.
    const std::time_t july = 1719835200, january = 1705320000;
    const Case cases[] = {
        {"Europe/Berlin", july, 200, true},     {"Europe/Berlin", january, 100, false},
        {"Asia/Kolkata", january, 530, false},  {"America/St_Johns", january, -330, false},
        {"America/St_Johns", july, -230, true}, {"UTC", july, 0, false},
    };
    for (const Case& c : cases) {
        setenv("TZ", c.tz, 1);
        // tzset makes the C library reread TZ; without it, the local time could still follow the
        // previous zone.
        tzset();
        tLocalMoment m = LocalMoment(c.t);
        EXPECT_EQ(m.TimeDiff, c.code) << c.tz;
        EXPECT_EQ(m.DSTisActive, c.dst) << c.tz;
    }
    // In summer this zone is two hours ahead, so the moment at noon UT reads 14 h local on the
    // same day.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    tLocalMoment m = LocalMoment(july);
    EXPECT_EQ(m.Year, 2024);
    EXPECT_EQ(m.Month, 7);
    EXPECT_EQ(m.Day, 1);
    EXPECT_EQ(m.Hour, 14);
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

// Menu indices map to body codes or plain item codes, and -1 (no choice) passes through. The bool
// picks the osculating over the mean Lilith, at index 18 of the birth menu and index 19 of the
// midpoint menu; midpoint index 0 maps to -1.
TEST(ModeMenus, ItemCodesFollowTheMenuTables) {
    EXPECT_EQ(BirthMenuCount(), 42);
    EXPECT_EQ(TransitMenuCount(), 52);
    EXPECT_EQ(MidpointMenuCount(), 22);
    EXPECT_EQ(BirthMenuCode(-1, false), -1);
    EXPECT_EQ(BirthMenuCode(5, false), body::Ceres);
    EXPECT_EQ(BirthMenuCode(18, false), body::MeanLilith);
    EXPECT_EQ(BirthMenuCode(18, true), body::OscuLilith);
    EXPECT_EQ(BirthMenuCode(19, false), 200);
    EXPECT_EQ(BirthMenuCode(24, false), 101);
    EXPECT_EQ(BirthMenuCode(36, false), 220);
    EXPECT_EQ(BirthMenuCode(41, false), 181);
    EXPECT_EQ(TransitMenuCode(17), body::MeanNode);
    EXPECT_EQ(TransitMenuCode(18), body::MeanLilith);
    EXPECT_EQ(TransitMenuCode(36), 301);
    EXPECT_EQ(TransitMenuCode(51), 321);
    EXPECT_EQ(MidpointMenuCode(0, false), -1);
    EXPECT_EQ(MidpointMenuCode(1, false), body::Sun);
    EXPECT_EQ(MidpointMenuCode(19, true), body::OscuLilith);
    EXPECT_EQ(MidpointMenuCode(21, false), body::MC);
}

// A case holds Birth, Transit, Midpoint and CycleMode in that order. CheckModeMenus may rewrite
// the menus in place and returns an error key, which is empty when the choice is accepted. In the
// accepted cycle-mode cases the midpoint comes back as 0.
TEST(ModeMenus, ChecksBeforeAComputation) {
    struct Case {
        tModeMenus in;
        bool natalOnly;
        std::string error;
        tModeMenus out;
    };
    const Case cases[] = {
        // Cycle mode: the same body twice, a body without a rank, the faster body moved below.
        {{1, 1, 0, true}, false, "Err01", {1, 1, 0, true}},
        {{17, 6, 3, true}, false, "Err02", {17, 6, 3, true}},
        {{1, 6, 3, true}, false, "", {6, 1, 0, true}},  // Moon (fast) against Jupiter: exchanged
        {{6, 1, 3, true}, false, "", {6, 1, 0, true}},
        // Birth-chart mode: two progressed points are ordered; equal ones are an error.
        {{20, 19, 5, false}, false, "", {19, 20, 0, false}},
        {{19, 19, 5, false}, false, "Err03", {19, 19, 0, false}},
        {{19, 34, 0, false}, false, "Err031", {19, 34, 0, false}},
        // A house cusp other than AC/MC clears the midpoint partner; AC keeps it.
        {{25, 0, 3, false}, false, "", {25, 0, 0, false}},
        {{24, 0, 3, false}, false, "", {24, 0, 3, false}},
        // A midpoint partner equal to the birth planet is cleared.
        {{0, 3, 1, false}, false, "", {0, 3, 0, false}},
    };
    for (const Case& c : cases) {
        tModeMenus m = c.in;
        // The natal-only flag and the third argument are false in every case, so only the menus
        // decide the outcome.
        tModeCheck r = CheckModeMenus(m, c.natalOnly, false);
        SCOPED_TRACE(testing::Message() << c.in.Birth << "/" << c.in.Transit << "/" << c.in.Midpoint
                                        << (c.in.CycleMode ? " cycle" : ""));
        EXPECT_EQ(r.ErrorKey, c.error);
        EXPECT_EQ(m.Birth, c.out.Birth);
        EXPECT_EQ(m.Transit, c.out.Transit);
        EXPECT_EQ(m.Midpoint, c.out.Midpoint);
    }
}

// The caption's marker follows the flags: locking shows "o", a call with the second flag shows
// "-", and with both flags false the pane's own character comes back. A caption that does not
// start with "(" is returned unchanged. CopiedMessage quotes the caption without its marker, and
// the quotes are empty when nothing follows it.
TEST(PaneCaptions, LockMarkerAndCopyMessage) {
    EXPECT_EQ(LockMarkCaption("(1) Midpoints", true, false, '1'), "(o) Midpoints");
    EXPECT_EQ(LockMarkCaption("(o) Midpoints", false, true, '1'), "(-) Midpoints");
    EXPECT_EQ(LockMarkCaption("(-) Midpoints", false, false, '1'), "(1) Midpoints");
    EXPECT_EQ(LockMarkCaption("(C)", true, false, 'C'), "(o)");
    EXPECT_EQ(LockMarkCaption("About", true, false, '2'), "About");
    EXPECT_EQ(CopiedMessage("(2) Midpoints"), "\"Midpoints\" " + Text("copied"));
    EXPECT_EQ(CopiedMessage("(2)"), "\"\" " + Text("copied"));
}

// Answers are used in order, so the first question gets No. Once they run out, a YesNoCancel
// question is answered Cancel and a YesNo question No, and each is counted in Unanswered. The
// error and the three questions are all recorded, so Shown holds four entries, three of them
// confirmations.
TEST(Messages, ScriptedAnswersAndUnexpectedQuestions) {
    tScriptedMessages m;
    m.Answers = {tMsgAnswer::No};
    m.Error("e");
    EXPECT_EQ(m.Ask("q1", tMsgButtons::YesNoCancel), tMsgAnswer::No);
    EXPECT_EQ(m.Ask("q2", tMsgButtons::YesNoCancel), tMsgAnswer::Cancel);
    EXPECT_EQ(m.Ask("q3", tMsgButtons::YesNo), tMsgAnswer::No);
    EXPECT_EQ(m.Unanswered, 2);
    ASSERT_EQ(m.Shown.size(), 4u);
    EXPECT_EQ(m.Count(tMsgType::Confirmation), 3);
    EXPECT_EQ(m.Shown[0].Kind, tMsgType::Error);
}

}  // namespace
}  // namespace zd
