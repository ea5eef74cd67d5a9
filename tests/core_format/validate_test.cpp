/*
 * Exercises the checks that validate typed geographic coordinates, dates, times, time zones,
 * names, place text, comments and orb values. Each check returns a tValidation, and the tests
 * compare its Accepted, Kind, Message, FieldText, Changed and Keys members. Refused input is
 * replaced in FieldText by a fallback, and several tests feed that fallback back in to show it
 * passes. The date and time checks take the fixed kNow so that their fallbacks are predictable.
 * The zone test ties the field check to CheckChartInput and IsValidZoneText so that all three
 * accept the same texts.
 */
#include "format_fixture.h"

#include "core/chartcalc.h"
#include "core/lang.h"
#include "core/validate.h"

using namespace zd;

namespace {
// Fixed moment passed to the date and time checks, whose fallback texts "05.06.2026" and
// "10:20:30" below are built from these fields.
const tLocalMoment kNow{2026, 6, 5, 10, 20, 30};
}

TEST_F(FormatTest, GeoFieldCheck) {
    // Deg builds the field text with kDeg as the separator between degrees and minutes; an E
    // longitude passes unchanged, so Kind stays none and Changed stays false.
    tValidation v = CheckIfValidGeo(Deg("13", "24 E"), "Longitude", true, kDeg);
    EXPECT_TRUE(v.Accepted);
    EXPECT_EQ(v.Kind, tMsgKind::none);
    EXPECT_FALSE(v.Changed);
    EXPECT_TRUE(CheckIfValidGeo("", "Longitude", true, kDeg).Accepted);  // empty passes

    // An N suffix in the Longitude field is refused with a warning rather than an error, and the
    // text is reset to zero degrees with an E suffix, which sets Changed.
    v = CheckIfValidGeo(Deg("13", "24 N"), "Longitude", true, kDeg);
    EXPECT_FALSE(v.Accepted);
    EXPECT_EQ(v.Kind, tMsgKind::warning);
    EXPECT_EQ(v.Message, "Invalid input in field Longitude\r\n\r\n" + Text("Err08"));
    EXPECT_EQ(v.FieldText, Deg("0", "00 E"));
    EXPECT_TRUE(v.Changed);

    // The separator can be any string, here "^"; the refused value is reset using that same
    // separator.
    v = CheckIfValidGeo("95^00 N", "Latitude", false, "^");
    EXPECT_FALSE(v.Accepted);
    EXPECT_EQ(v.FieldText, "0^00 N");
    // The reset text is itself valid.
    EXPECT_TRUE(CheckIfValidGeo(v.FieldText, "Latitude", false, "^").Accepted);
}

TEST_F(FormatTest, DateFieldCheck) {
    // Each case holds the typed text, whether it is accepted, and the FieldText expected
    // afterwards, including any j or g calendar mark the check appends.
    struct Case {
        const char* text;
        bool accepted;
        const char* after;
    } cases[] = {
        {"12.3.1960", true, "12.3.1960"},    {"1.1.1500", true, "1.1.1500j"},  // before the Gregorian reform
        {"14.10.1582", true, "14.10.1582j"}, {"15.10.1582", true, "15.10.1582"},
        {"1.1.1500g", true, "1.1.1500g"},                                       // marked Gregorian on purpose
        {"1.1.1500j", true, "1.1.1500j"},    {"15.3.44B ", true, "15.3.44Bj"},  // BC dates are Julian
        {"31.2.2020", false, "05.06.2026"},  {"", false, "05.06.2026"},
    };
    // Changed must hold exactly when the text differs from the expected result, so an appended 'j'
    // counts as a change, and so does a refused date that is replaced by kNow's date.
    for (const auto& c : cases) {
        tValidation v = CheckIfValidDate(c.text, "Date", kNow);
        EXPECT_EQ(v.Accepted, c.accepted) << c.text;
        EXPECT_EQ(v.FieldText, c.after) << c.text;
        EXPECT_EQ(v.Changed, std::string(c.text) != c.after) << c.text;
        EXPECT_EQ(v.Kind, c.accepted ? tMsgKind::none : tMsgKind::error) << c.text;
    }
    // The message for a refused date lists Err06 and Err06a, then kNow's date as an example, then
    // Err06b with a BC example.
    tValidation v = CheckIfValidDate("31.2.2020", "Date", kNow);
    // The same header as the other fields' messages: the field named by its hint.
    EXPECT_EQ(v.Message, "Invalid input in field Date\r\n\r\n" + Text("Err06") + "\r\n" + Text("Err06a") +
                             "\r\n\r\n05.06.2026\r\n\r\n" + Text("Err06b") + "\r\n05.04.0040B");
    // The suggested forms are accepted themselves.
    EXPECT_TRUE(CheckIfValidDate("05.04.0040B", "Date", kNow).Accepted);
    // The FieldText of a refused date is kNow's date, and that date passes the check itself.
    EXPECT_TRUE(CheckIfValidDate(v.FieldText, "Date", kNow).Accepted);
}

TEST_F(FormatTest, TimeFieldCheck) {
    EXPECT_TRUE(CheckIfValidTime("14:30", "Time", kNow).Accepted);
    EXPECT_TRUE(CheckIfValidTime("", "Time", kNow).Accepted);
    // An hour of 25 is refused with the error kind; both the message and the reset field use
    // kNow's time rather than zero.
    tValidation v = CheckIfValidTime("25:00", "Time", kNow);
    EXPECT_FALSE(v.Accepted);
    EXPECT_EQ(v.Kind, tMsgKind::error);
    EXPECT_EQ(v.Message, "Invalid input in field Time\r\n\r\n" + Text("Err07") + "\r\n" + Text("Err07a") +
                             "\r\n\r\n10:20:30");
    EXPECT_EQ(v.FieldText, "10:20:30");
}

TEST_F(FormatTest, ZoneFieldCheck) {
    // Accepted forms: L in either case, with surrounding spaces allowed; whole hours with or
    // without a sign, up to 23; and hours:minutes with minutes up to 59.
    const std::vector<const char*> good = {"L",    " l ",    "0",   "+1", "-5:30", "-0:30",
                                           "5:45", "+10:05", "-12", "14", "23",    "-23:59"};
    // Refused forms: empty text, letters, minutes of 60 or more, hours of 24 or more, digits with
    // no colon, decimals, signed minutes, a trailing colon, and L followed by more characters.
    const std::vector<const char*> refused = {"",   "abc", "5:75", "99",  "530",    "1.5",  "+5:-30",
                                              "5:", "L1",  "24",   "-24", "+24:00", "23:60"};
    for (const char* ok : good) EXPECT_TRUE(CheckIfValidTimezone(ok, "Zone").Accepted) << ok;
    for (const char* bad : refused) {
        tValidation v = CheckIfValidTimezone(bad, "Zone");
        EXPECT_FALSE(v.Accepted) << bad;
        // Every refused zone resets the field to "0" and gives the same Err09 message.
        EXPECT_EQ(v.FieldText, "0") << bad;
        EXPECT_EQ(v.Message, "Invalid input in field Zone\r\n\r\n" + Text("Err09")) << bad;
    }
    // The field check and the computation (and so the command line) accept the same zones.
    for (const std::vector<const char*>* list : {&good, &refused})
        for (const char* z : *list) {
            // Every other field is given a value, so the zone decides whether CheckChartInput
            // names the zone field.
            tChartInput in;
            in.CodeForm = true;
            in.Date = "1.1.2000";
            in.Time = "12:00";
            in.Zone = z;
            in.Lon = "8e33";
            in.Lat = "47n22";
            // CheckChartInput must name the zone field exactly when the field check refuses z.
            EXPECT_EQ(CheckChartInput(in) != tInputField::zone, CheckIfValidTimezone(z, "Zone").Accepted)
                << z;
            EXPECT_EQ(IsValidZoneText(z), CheckIfValidTimezone(z, "Zone").Accepted) << z;
        }
    // Whatever the check accepts, ParseZone and FormatZone agree on.
    for (const char* z : {"+1", "-5:30", "-0:30", "5:45", "0"})
        EXPECT_EQ(ParseZone(FormatZone(ParseZone(z))), ParseZone(z)) << z;
}

TEST_F(FormatTest, TextFieldChecks) {
    EXPECT_TRUE(CheckIfValidName("Doe, John", "Name").Accepted);  // one comma
    EXPECT_TRUE(CheckIfValidName("John Doe", "Name").Accepted);
    // A second comma gives a warning with Err10 as the last key, but FieldText keeps the typed
    // text instead of resetting it.
    tValidation v = CheckIfValidName("Doe, John, Jr.", "Name");  // two commas
    EXPECT_FALSE(v.Accepted);
    EXPECT_EQ(v.Kind, tMsgKind::warning);
    EXPECT_EQ(v.Keys.back(), "Err10");
    EXPECT_EQ(v.FieldText, "Doe, John, Jr.");
    // A '#' is refused, and the message names the character rather than quoting a key.
    v = CheckIfValidName("Doe #2", "Name");
    EXPECT_FALSE(v.Accepted);
    EXPECT_EQ(v.Message, "Invalid input in field Name\r\n\r\n# not allowed here.");

    EXPECT_TRUE(CheckIfValidText("Frankfurt am Main", "Place").Accepted);
    // Unlike a name, place text refuses even a single comma.
    EXPECT_FALSE(CheckIfValidText("Paris, France", "Place").Accepted);
    EXPECT_EQ(CheckIfValidText("No#1", "Place").Keys.back(), "Err17");

    // Comments allow commas and CRLF line breaks, but a '#' on any line is refused with Err18.
    EXPECT_TRUE(CheckIfValidComment("first line, with comma\r\nsecond line", "Comment").Accepted);
    v = CheckIfValidComment("first\r\nsecond #", "Comment");
    EXPECT_FALSE(v.Accepted);
    EXPECT_EQ(v.Keys.back(), "Err18");
}

TEST_F(FormatTest, OrbFieldCheck) {
    // Orbs from 1 to 15 pass, with surrounding spaces allowed; zero, 16, negatives, empty text,
    // decimals and letters give the Err20 warning, and the field is reset to "5".
    for (const char* ok : {"1", "15", " 7 "}) EXPECT_TRUE(CheckIfValidOrb(ok).Accepted) << ok;
    for (const char* bad : {"0", "16", "-3", "", "4.5", "x"}) {
        tValidation v = CheckIfValidOrb(bad);
        EXPECT_FALSE(v.Accepted) << bad;
        EXPECT_EQ(v.Kind, tMsgKind::warning);
        EXPECT_EQ(v.Message, Text("Err20"));
        EXPECT_EQ(v.FieldText, "5");
    }
}
