/*
 * Tests for the formatting and parsing layer: zodiac positions and their file codes, geographic
 * coordinates, time zones, dates with BC and calendar marks, times, bounded integers, angle
 * arithmetic and date and time stepping. Each test runs under FormatTest, which loads the English
 * language file and resets the current date format before the test and resets the date format
 * again afterwards, so a test that changes either leaves nothing behind for the next. Most tests
 * are tables of input and expected output run in a loop, with the input streamed into the failure
 * message. Round-trip checks pair each writer with its reader.
 */
#include "format_fixture.h"

#include "core/format.h"
#include "core/lang.h"

#include <cmath>
#include <string>
#include <vector>

using namespace zd;

namespace {
// One arc minute and one arc second in degrees, so a position reads as degrees + minutes * kMin +
// seconds * kSec.
constexpr double kMin = 1.0 / 60.0;
constexpr double kSec = 1.0 / 3600.0;
}  // namespace

// ---------------------------------------------------------------------------------------------
// Zodiac positions
// ---------------------------------------------------------------------------------------------

TEST_F(FormatTest, ZodiacFormsOfOnePosition) {
    // 5 + 7/60 + 9/3600 = 5.1192 degrees, below 30, so it lies in Aries. The expected strings show
    // the flags in order: quotes around the sign, degrees padded to width three, seconds, and the
    // compact file code with two-digit degrees.
    const double x = 5 + 7 * kMin + 9 * kSec;  // 5°07'09" Aries
    EXPECT_EQ(FormatZodiac(x, false, true), "  5 ar 07");
    EXPECT_EQ(FormatZodiac(x, false, true, true), "  5 ar 07:09");
    EXPECT_EQ(FormatZodiac(x), "5 ar 07");
    EXPECT_EQ(FormatZodiac(x, false, false, true, true), "05ar07:09");
    EXPECT_EQ(FormatZodiac(x, true, true), "  5'ar'07");
    // Sagittarius: display "sa", file code "sg".
    EXPECT_EQ(FormatZodiac(240 + x), "5 sa 07");
    // 240 + x = 245.12 degrees is sign index 8. The display form and the file code spell that sign
    // differently, so both spellings are checked.
    EXPECT_EQ(FormatZodiac(240 + x, false, false, true, true), "05sg07:09");
    EXPECT_EQ(FormatZodiac(240 + x, true), "5'sa'07");
    // Without seconds the minute is rounded: 5°07'33" shows as 5°08'.
    const double y = 5 + 7 * kMin + 33 * kSec;
    // 33 seconds is more than half a minute, so without seconds 07 rounds up to 08. With seconds
    // shown, the 33 stays as it is.
    EXPECT_EQ(FormatZodiac(y, false, true), "  5 ar 08");
    EXPECT_EQ(FormatZodiac(y, false, true, true), "  5 ar 07:33");
}

// 29 degrees 59'45" is 59.75', which would round to 60' and cross into the next sign; the expected
// text holds it at 59. 10 degrees 59'30" plus a hair is just over 59.5', so it carries into degree
// 11 within the same sign. 29.99 degrees gives 0.99 * 60 = 59.4', which rounds down.
TEST_F(FormatTest, ZodiacRoundingToTheMinute) {
    struct Case {
        double x;
        const char* text;
    } cases[] = {
        {29 + 59 * kMin + 45 * kSec, "29 ar 59"},  // last half minute stays in the sign
        {29.99, "29 ar 59"},                       // 59.4' rounds down
        {10 + 59 * kMin + 30 * kSec + 1e-7, "11 ar 00"},
        {10 + 59 * kMin + 29 * kSec, "10 ar 59"},
        {3 + 14 * kMin + 31 * kSec, "3 ar 15"},  // rounds up within the degree
        {359.9999, "29 pi 59"},                  // never 360 / 0 ar
        {0.0, "0 ar 00"},
        {90.0, "0 cn 00"},
    };
    // The input value is streamed so a failure names its case.
    for (const auto& c : cases) EXPECT_EQ(FormatZodiac(c.x), c.text) << c.x;
    // With seconds there is no rounding.
    EXPECT_EQ(FormatZodiac(29 + 59 * kMin + 59.9 * kSec, false, false, true), "29 ar 59:59");
    // 359.99999999 degrees is 29 degrees 59'59.99996" of Pisces. With seconds the fraction is
    // dropped, so it never wraps to 0 Aries.
    EXPECT_EQ(FormatZodiac(359.99999999, false, false, true, true), "29pi59:59");
}

// Twelve signs, degrees 0 to 27 in steps of 3 (10 values), minutes 0 to 56 in steps of 7 (9
// values) and every second make 64,800 codes.
TEST_F(FormatTest, PositionCodesRoundTrip) {
    // Every code read back and written again must give the same code (binary fractions of
    // minutes and seconds must not lose a second).
    const char* const kCodes[12] = {"ar", "ta", "ge", "cn", "le", "vi", "li", "sc", "sg", "cp", "aq", "pi"};
    for (int sign = 0; sign < 12; ++sign)
        for (int d = 0; d < 30; d += 3)
            for (int m = 0; m < 60; m += 7)
                for (int s = 0; s < 60; ++s) {
                    // Sign 8 with d = 3, m = 7, s = 9 builds "03sg07:09".
                    std::string code = Pad2(d) + kCodes[sign] + Pad2(m) + ":" + Pad2(s);
                    // ASSERT stops at the first failure, so one broken rounding rule gives one
                    // message instead of thousands.
                    ASSERT_EQ(FormatZodiac(ParsePosCode(code), false, false, true, true), code);
                }
}

TEST_F(FormatTest, ParsePosCodes) {
    EXPECT_NEAR(ParsePosCode("05ar07:33"), 5 + 7 * kMin + 33 * kSec, 1e-12);
    // An unknown sign code falls to sign index 11: 11 * 30 + 5 + 7/60 = 335.1167 degrees.
    EXPECT_NEAR(ParsePosCode("05sa07"), 11 * 30 + 5 + 7 * kMin, 1e-12);  // unknown code = Pisces
    EXPECT_NEAR(ParsePosCode("05sg07"), 8 * 30 + 5 + 7 * kMin, 1e-12);
    // Upper-case sign codes are accepted.
    EXPECT_NEAR(ParsePosCode("29PI59:59"), 359 + 59 * kMin + 59 * kSec, 1e-12);
    // Without a colon the text after the minutes is ignored: sign index 4 gives 120 + 12 + 30/60 =
    // 132.5.
    EXPECT_NEAR(ParsePosCode("12le30 12"), 4 * 30 + 12.5, 1e-12);  // no ":" -> no seconds

    // A body code is a two-letter body prefix followed by a position code. The prefix gives Index
    // and the rest gives Lon.
    tBodyPos bp = ParseBodyPosCode("So05ar07:09");
    EXPECT_EQ(bp.Index, 0);
    EXPECT_NEAR(bp.Lon, 5 + 7 * kMin + 9 * kSec, 1e-12);
    bp = ParseBodyPosCode("MC17cp44");
    EXPECT_EQ(bp.Index, 20);
    EXPECT_NEAR(bp.Lon, 9 * 30 + 17 + 44 * kMin, 1e-12);
    // The test expects Index 255 when the prefix is not recognised.
    EXPECT_EQ(ParseBodyPosCode("xx01ar00").Index, 255);

    // ParsePosCodeOrNone returns -1 for text that is not a position code, including a
    // five-character text. Otherwise it reads the code like ParsePosCode, with the sign code in
    // any case.
    EXPECT_EQ(ParsePosCodeOrNone("*"), -1);
    EXPECT_EQ(ParsePosCodeOrNone("05ar0"), -1);  // five characters: a house-system code or so
    EXPECT_NEAR(ParsePosCodeOrNone("05AR07"), 5 + 7 * kMin, 1e-12);
    // Short or broken texts never read outside the text.
    EXPECT_NO_THROW(ParsePosCode(""));
    EXPECT_NO_THROW(ParsePosCode("0"));
}

// ---------------------------------------------------------------------------------------------
// Geographic coordinates
// ---------------------------------------------------------------------------------------------

TEST_F(FormatTest, FormatGeoRoundsMinutesAndCarries) {
    // 14 degrees minus half a second is 13 degrees 59.99'. This rounds to 60' and carries into 14
    // degrees 00'. 13.4 degrees gives 0.4 * 60 = 24'. A negative longitude takes W instead of E.
    EXPECT_EQ(FormatGeo(14 - 0.5 * kSec, true, kDeg), Deg("14", "00 E"));  // 59.99' -> next degree
    EXPECT_EQ(FormatGeo(13.4, true, kDeg), Deg("13", "24 E"));
    EXPECT_EQ(FormatGeo(-13.4, true, kDeg), Deg("13", "24 W"));
    EXPECT_EQ(FormatGeo(0.0, true, "^"), "0^00 E");  // 0 counts as east
    EXPECT_EQ(FormatGeo(0.0, false, "^"), "0^00 N");
    // 0.375 * 60 = 22.5' goes down to 22, and 0.625 * 60 = 37.5' goes up to 38. Both halves go to
    // the even minute.
    EXPECT_EQ(FormatGeo(-33.375, false, kDeg), Deg("33", "22 S"));  // 22.5' -> 22 (even)
    EXPECT_EQ(FormatGeo(10.625, false, kDeg), Deg("10", "38 N"));   // 37.5' -> 38 (even)
    // Compact latitude form of declinations.
    EXPECT_EQ(FormatGeo(23 + 26 * kMin, false, kDeg, true), Deg("23", "26N"));
    EXPECT_EQ(FormatGeo(-(9 + 5 * kMin), false, kDeg, true), Deg(" 9", "05S"));
}

TEST_F(FormatTest, FormatGeoDmsAndCodes) {
    // FormatGeoDMS writes seconds after an apostrophe only when they are not zero, as the 52
    // degrees 05' case shows.
    EXPECT_EQ(FormatGeoDMS(13, 24, 30, kDeg, dirEast), Deg("13", "24'30 E"));
    EXPECT_EQ(FormatGeoDMS(52, 5, 0, "^", dirNorth), "52^05 N");
    // A geographic code is degrees, a lower-case direction letter, two-digit minutes, and ":ss"
    // only when the seconds are not zero.
    EXPECT_EQ(FormatGeoCode(47, 22, 0, dirNorth), "47n22");
    EXPECT_EQ(FormatGeoCode(33, 55, 30, dirSouth), "33s55:30");
    EXPECT_EQ(FormatGeoCode(0, 0, 0, dirEmpty), "000");
    // ParseGeoToCode reads the display form and writes the same value in code form.
    EXPECT_EQ(ParseGeoToCode(Deg("11", "07 E"), true, kDeg), "11e07");
    EXPECT_EQ(ParseGeoToCode(Deg("72", "40'05 W"), true, kDeg), "72w40:05");
}

// The direction letter must match the axis. A longitude may go up to 180 degrees 00' and a
// latitude up to 90 degrees 00'. Minutes and seconds must stay below 60. A negative degree is
// rejected because the letter carries the sign. On any rejection every part is zero and the
// direction is dirInvalid. Blank or empty text gives dirEmpty instead.
TEST_F(FormatTest, ParseGeoTable) {
    struct Case {
        std::string text;
        bool lon;
        int deg, min, sec, dir;
    } cases[] = {
        {Deg("13", "24'30 E"), true, 13, 24, 30, dirEast},
        {Deg("13", "24'30 E"), false, 0, 0, 0, dirInvalid},  // east letter in a latitude
        {Deg("52", "31 N"), false, 52, 31, 0, dirNorth},
        {Deg("52", "31 N"), true, 0, 0, 0, dirInvalid},  // north letter in a longitude
        {Deg("33", "55 S"), false, 33, 55, 0, dirSouth},
        {Deg("180", "00 W"), true, 180, 0, 0, dirWest},
        {Deg("181", "00 W"), true, 0, 0, 0, dirInvalid},
        {Deg("180", "01 W"), true, 0, 0, 0, dirInvalid},  // beyond the date line
        {Deg("90", "00 N"), false, 90, 0, 0, dirNorth},
        {Deg("91", "00 N"), false, 0, 0, 0, dirInvalid},  // beyond the pole
        {Deg("10", "60 E"), true, 0, 0, 0, dirInvalid},
        {Deg("10", "59'60 E"), true, 0, 0, 0, dirInvalid},
        {Deg("-10", "00 E"), true, 0, 0, 0, dirInvalid},  // the letter carries the sign
        {"1324 E", true, 0, 0, 0, dirInvalid},            // no degree sign
        {Deg("13", "24 X"), true, 0, 0, 0, dirInvalid},
        {Deg("13", "24"), true, 0, 0, 0, dirInvalid},
        {Deg("1x", "24 E"), true, 0, 0, 0, dirInvalid},
        {"  ", true, 0, 0, 0, dirEmpty},
        {"", false, 0, 0, 0, dirEmpty},
        {Deg("13", "24e"), true, 13, 24, 0, dirEast},  // letters in any case
        {"13^24 E", true, 13, 24, 0, dirEast},         // the other degree glyph
        {" 8 " + std::string(kDeg) + " 5 ' 7  E ", true, 8, 5, 7, dirEast},
    };
    // Each part is compared on its own, so a failure shows which field differs.
    for (const auto& c : cases) {
        tGeoParts g = ParseGeo(c.text, kDeg, c.lon);
        EXPECT_EQ(g.Direction, c.dir) << c.text;
        EXPECT_EQ(g.Degrees, c.deg) << c.text;
        EXPECT_EQ(g.Minutes, c.min) << c.text;
        EXPECT_EQ(g.Seconds, c.sec) << c.text;
    }
}

TEST_F(FormatTest, ParseGeoPairSignsAndRoundTrip) {
    double lon = 1, lat = 1;
    // W and S make the values negative: -(72 + 40/60 + 30/3600) and -(41 + 46/60).
    EXPECT_TRUE(ParseGeoPair(Deg("72", "40'30 W"), Deg("41", "46 S"), kDeg, lon, lat));
    EXPECT_NEAR(lon, -(72 + 40 * kMin + 30 * kSec), 1e-12);
    EXPECT_NEAR(lat, -(41 + 46 * kMin), 1e-12);
    // When the longitude fails, the call returns false and lon becomes 0. The latitude is still
    // read and stored, positive here because of N.
    EXPECT_FALSE(ParseGeoPair("junk", Deg("41", "46 N"), kDeg, lon, lat));
    EXPECT_EQ(lon, 0);
    EXPECT_NEAR(lat, 41 + 46 * kMin, 1e-12);

    // Whatever FormatGeo writes, ParseGeo reads back to the same minute.
    for (double v = -180; v <= 180; v += 0.37) {
        // The sweep covers -180 to 180 in steps of 0.37, about 974 values. FormatGeo rounds to the
        // minute, so a value read back may differ by up to half a minute. The 1e-9 allows for
        // floating error.
        tGeoParts g = ParseGeo(FormatGeo(v, true, kDeg), kDeg, true);
        ASSERT_NE(g.Direction, dirInvalid) << v;
        EXPECT_NEAR(g.Value(), v, 0.5 * kMin + 1e-9) << v;
    }
}

// DirectionTexts is indexed by direction. Loading "East=O" and then calling ReloadDirectionTexts
// makes O the east letter for both writing and reading, so E is then rejected. The next test's
// SetUp loads the English file again.
TEST_F(FormatTest, DirectionTextsFollowTheLanguage) {
    EXPECT_EQ(DirectionTexts()[dirEast], "E");
    zd::CurrentLanguage().LoadBytes("East=O\nWest=W\n");
    ReloadDirectionTexts();
    EXPECT_EQ(FormatGeo(7.5, true, "^"), "7^30 O");
    EXPECT_EQ(ParseGeo("7^30 O", "^", true).Direction, dirEast);
    EXPECT_EQ(ParseGeo("7^30 E", "^", true).Direction, dirInvalid);
    // The text for dirEmpty is not among the loaded keys and stays "-".
    EXPECT_EQ(DirectionTexts()[dirEmpty], "-");
}

// ---------------------------------------------------------------------------------------------
// Zones
// ---------------------------------------------------------------------------------------------

TEST_F(FormatTest, ZoneTexts) {
    // A zone code is sign, then hours * 100 + minutes: 545 is +5:45 and -30 is -0:30. FormatZone
    // drops zero minutes, writes minutes without padding (1005 gives "+10:5") and writes zero as
    // "0". FormatZoneAtlas pads the minutes and writes "+0". Code 9900 maps to "L" in both forms.
    struct Case {
        int code;
        const char* zone;
        const char* atlas;
    } cases[] = {
        {-30, "-0:30", "-0:30"},   {545, "+5:45", "+5:45"}, {-530, "-5:30", "-5:30"}, {0, "0", "+0"},
        {1005, "+10:5", "+10:05"}, {100, "+1", "+1"},       {-1000, "-10", "-10"},    {9900, "L", "L"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatZone(c.code), c.zone) << c.code;
        EXPECT_EQ(FormatZoneAtlas(c.code), c.atlas) << c.code;
        // Both text forms must parse back to the same code.
        EXPECT_EQ(ParseZone(c.zone), c.code) << c.zone;
        EXPECT_EQ(ParseZone(c.atlas), c.code) << c.atlas;
    }
    // ParseZone ignores surrounding spaces and accepts "l" in lower case. "-3:30" gives -(3 * 100
    // + 30) = -330.
    EXPECT_EQ(ParseZone(" -0:30 "), -30);
    EXPECT_EQ(ParseZone("l"), 9900);
    EXPECT_EQ(ParseZone("+1"), 100);
    EXPECT_EQ(ParseZone("-3:30"), -330);
}

// ---------------------------------------------------------------------------------------------
// Dates
// ---------------------------------------------------------------------------------------------

TEST_F(FormatTest, DateFormatFromLocalePatterns) {
    // A locale pattern with a two-digit year is widened to yyyy. A weekday part is removed
    // together with its comma. Month-name parts MMM and MMMM become "mm". The separator is taken
    // from the pattern.
    struct Case {
        const char* locale;
        const char* pattern;
        const char* separator;
    } cases[] = {
        {"M/d/yy", "M/d/yyyy", "/"},        // en_US
        {"dd.MM.yy", "dd.MM.yyyy", "."},    // de_DE
        {"dd/MM/yyyy", "dd/MM/yyyy", "/"},  // en_GB: already four digits
        {"yyyy-MM-dd", "yyyy-MM-dd", "-"},
        {"yy. M. d.", "yyyy. M. d.", "."},
        {"ddd, M/d/yyyy", "M/d/yyyy", "/"},  // weekday part removed with its comma
        {"dddd, d. MMMM yyyy", "d. mm yyyy", "."},
        {"d MMM yy", "d mm yyyy", " "},
    };
    for (const auto& c : cases) {
        tDateFormat fs = MakeDateFormat(c.locale);
        EXPECT_EQ(fs.ShortDate, c.pattern) << c.locale;
        EXPECT_EQ(fs.DateSeparator, c.separator) << c.locale;
        // Every built format reads back what it writes, BC and calendar marks included.
        for (tDate d : {tDate{1960, 3, 12, false, false}, tDate{-43, 3, 15, true, false},
                        tDate{5, 11, 30, false, false}, tDate{2024, 2, 29, false, true}}) {
            // The arguments are year, month, day, padding, weekday, Julian mark, Gregorian mark
            // and the format under test.
            std::string text = FormatDate(d.Year, d.Month, d.Day, false, false, d.Julian, d.Gregorian, fs);
            tDate back;
            ASSERT_TRUE(ParseDate(text, back, tLocalMoment{}, fs)) << c.locale << ": " << text;
            EXPECT_EQ(back.Year, d.Year) << text;
            EXPECT_EQ(back.Month, d.Month) << text;
            EXPECT_EQ(back.Day, d.Day) << text;
            EXPECT_EQ(back.Julian, d.Julian) << text;
            EXPECT_EQ(back.Gregorian, d.Gregorian) << text;
        }
    }
    // A trailing " t" part of the time pattern is dropped, and ":" is taken as the time separator.
    tDateFormat us = MakeDateFormat("M/d/yy", "h:mm:ss AP t");
    EXPECT_EQ(us.TimeFormat, "h:mm:ss AP");
    EXPECT_EQ(us.TimeSeparator, ":");
}

TEST_F(FormatTest, FormatDateForms) {
    EXPECT_EQ(FormatDate(1960, 3, 12), "12.03.1960");
    EXPECT_EQ(FormatDate(1960, 3, 12, false, true), "Sat 12.03.1960");
    // Astronomical years at or below zero are written as 1 - y with a B suffix and four digits:
    // -43 becomes 0044B.
    EXPECT_EQ(FormatDate(-43, 3, 15), "15.03.0044B");            // 44 BC
    // For year 0 the weekday is left out even when it is asked for. The padded form still reserves
    // the same width with four spaces.
    EXPECT_EQ(FormatDate(0, 1, 1, false, true), "01.01.0001B");  // 1 BC, no weekday
    EXPECT_EQ(FormatDate(0, 1, 1, true, true), "    01.01.0001B");
    EXPECT_EQ(FormatDate(40, 4, 5), "05.04.0040");
    // The j and g marks follow the date. The weekday is worked out in the marked calendar:
    // Thursday 4 October 1582 Julian, Friday 15 October Gregorian.
    EXPECT_EQ(FormatDate(1582, 10, 4, false, true, true), "Thu 04.10.1582j");  // Julian weekday
    EXPECT_EQ(FormatDate(1582, 10, 15, false, true, false, true), "Fri 15.10.1582g");
    EXPECT_EQ(FormatDate(12345, 1, 2), "02.01.12345");

    // This changes the default format for the rest of this test only, because TearDown restores
    // it. In the padded form, spaces between the weekday and the shorter M/d date keep the width
    // fixed.
    SetCurrentDateFormat(MakeDateFormat("M/d/yy"));
    EXPECT_EQ(FormatDate(2024, 3, 5, true, true), "Tue   3/5/2024");
    EXPECT_EQ(FormatDate(2024, 12, 25, true, false), "12/25/2024");

    // Date codes have no zero padding and keep negative astronomical years as they are. When both
    // marks are set, g comes before j.
    EXPECT_EQ(FormatDateCode(1960, 3, 12, false, false), "12.3.1960");
    EXPECT_EQ(FormatDateCode(-43, 1, 1, true, false), "1.1.-43j");
    EXPECT_EQ(FormatDateCode(1872, 7, 16, true, true), "16.7.1872gj");
}

TEST_F(FormatTest, ParseDateTable) {
    // now is the fallback. On a failed parse the date holds now's year, month and day with both
    // marks cleared.
    const tLocalMoment now{2026, 6, 5, 10, 20, 30};
    struct Case {
        const char* text;
        bool ok;
        int y, m, d;
        bool j, g;
    } cases[] = {
        {"12.3.1960", true, 1960, 3, 12, false, false},
        {" 12.03.1960 ", true, 1960, 3, 12, false, false},
        {"12.3.1960g", true, 1960, 3, 12, false, true},
        {"1.1.1500J", true, 1500, 1, 1, true, false},
        {"15.3.44B", true, -43, 3, 15, false, false},  // 44 BC -> -43
        {"15.03.0044 b j", true, -43, 3, 15, true, false},
        {"1.1.1B", true, 0, 1, 1, false, false},  // 1 BC is year 0
        {"29.2.2024", true, 2024, 2, 29, false, false},
        {"29.2.1500", true, 1500, 2, 29, false, false},  // Julian era: leap year
        {"29.2.1900j", true, 1900, 2, 29, true, false},
        {"29.2.1900", false, 2026, 6, 5, false, false},  // not a Gregorian leap year
        {"29.2.1500g", false, 2026, 6, 5, false, false},
        {"29.2.2023", false, 2026, 6, 5, false, false},
        {"31.4.2020", false, 2026, 6, 5, false, false},
        {"1.13.2020", false, 2026, 6, 5, false, false},
        {"0.1.2020", false, 2026, 6, 5, false, false},
        {"1.1.0", false, 2026, 6, 5, false, false},
        {"12.3", false, 2026, 6, 5, false, false},
        {"12.3.1960x", false, 2026, 6, 5, false, false},
        {"", false, 2026, 6, 5, false, false},
        {"Sat 12.3.1960", false, 2026, 6, 5, false, false},
    };
    for (const auto& c : cases) {
        tDate d;
        EXPECT_EQ(ParseDate(c.text, d, now), c.ok) << c.text;
        EXPECT_EQ(d.Year, c.y) << c.text;
        EXPECT_EQ(d.Month, c.m) << c.text;
        EXPECT_EQ(d.Day, c.d) << c.text;
        EXPECT_EQ(d.Julian, c.j) << c.text;
        EXPECT_EQ(d.Gregorian, c.g) << c.text;
    }
    // Month-first order.
    tDate d;
    // A month-first format reads "3/12/1960" as 12 March.
    EXPECT_TRUE(ParseDate("3/12/1960", d, now, MakeDateFormat("M/d/yy")));
    EXPECT_EQ(d.Month, 3);
    EXPECT_EQ(d.Day, 12);
}

// Without marks, dates up to 14 October 1582 count as Julian and dates from 15 October as
// Gregorian. A g mark forces Gregorian and a j mark forces Julian. Both overloads must agree.
TEST_F(FormatTest, OneCalendarRule) {
    const struct {
        int y, m, d;
        bool j, g, julian;
    } cases[] = {
        {1582, 10, 4, false, false, true},   {1582, 10, 14, false, false, true},
        {1582, 10, 15, false, false, false}, {1500, 1, 1, false, false, true},
        {-43, 3, 15, false, false, true},    {2000, 1, 1, false, false, false},
        {1500, 1, 1, false, true, false},    {2000, 1, 1, true, false, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsJulianCalendarDate(c.y, c.m, c.d, c.j, c.g), c.julian) << c.y << "-" << c.m << "-" << c.d;
        EXPECT_EQ(IsJulianCalendarDate(tDate{c.y, c.m, c.d, c.j, c.g}), c.julian);
    }
    // The dates the rule makes Julian exist in the Julian calendar only (29 February 1500).
    tDate d;
    const tLocalMoment now{2026, 6, 5, 10, 20, 30};
    // 29 February 1500 exists only under Julian leap rules, so it is accepted unmarked and
    // rejected with g.
    EXPECT_TRUE(ParseDate("29.2.1500", d, now, MakeDateFormat("dd.MM.yyyy")));
    EXPECT_FALSE(ParseDate("29.2.1500g", d, now, MakeDateFormat("dd.MM.yyyy")));
    // Years a date field holds: 9999 BC to 9999 AD.
    EXPECT_TRUE(ParseDate("31.12.9999", d, now, MakeDateFormat("dd.MM.yyyy")));
    EXPECT_FALSE(ParseDate("1.1.10000", d, now, MakeDateFormat("dd.MM.yyyy")));
    EXPECT_FALSE(ParseDate("1.1.99999", d, now, MakeDateFormat("dd.MM.yyyy")));
    // A failed parse overwrites the date with the fallback, even though the previous call had
    // succeeded.
    EXPECT_EQ(d.Year, 2026);  // the fallback is today
}

TEST_F(FormatTest, JulianEra) {
    EXPECT_TRUE(IsJulianEra("1.1.1500"));
    EXPECT_TRUE(IsJulianEra("14.10.1582"));
    EXPECT_FALSE(IsJulianEra("15.10.1582"));
    // A BC marker makes any date Julian-era.
    EXPECT_TRUE(IsJulianEra("1.1.2000B"));  // BC marker
    EXPECT_FALSE(IsJulianEra("12.3.1960"));
    EXPECT_FALSE(IsJulianEra("junk"));
    // 4 is Thursday and 5 is Friday, so the count starts at Sunday = 0.
    EXPECT_EQ(DayOfWeek(1582, 10, 4, true), 4);    // Thursday, last Julian day
    EXPECT_EQ(DayOfWeek(1582, 10, 15, false), 5);  // Friday, first Gregorian day
    // The last Julian day and the first Gregorian day are consecutive day numbers.
    EXPECT_EQ(DayNumber(1582, 10, 15, false) - DayNumber(1582, 10, 4, true), 1);
    // Day numbers are Julian day numbers: 1 January 2000 Gregorian is 2451545 and 1 January 4713
    // BC (year -4712) Julian is 0.
    EXPECT_EQ(DayNumber(2000, 1, 1, false), 2451545);
    EXPECT_EQ(DayNumber(-4712, 1, 1, true), 0);
}

// ---------------------------------------------------------------------------------------------
// Times
// ---------------------------------------------------------------------------------------------

TEST_F(FormatTest, TimesTable) {
    const tLocalMoment now{2026, 6, 5, 10, 20, 30};
    struct Case {
        const char* text;
        bool ok;
        int h, m, s;
    } cases[] = {
        {"14:30", true, 14, 30, 0},   {"9:05:12", true, 9, 5, 12},     {"", true, 12, 0, 0},
        {"7", true, 7, 0, 0},         {"23:59:59", true, 23, 59, 59},  {"14.30", true, 14, 30, 0},
        {"2:30 PM", true, 14, 30, 0}, {"12:15 am", true, 0, 15, 0},    {"24:00", false, 10, 20, 30},
        {"12:60", false, 10, 20, 30}, {"12:30:60", false, 10, 20, 30}, {"1:2:3:4", false, 10, 20, 30},
        {"noon", false, 10, 20, 30},  {"-1:00", false, 10, 20, 30},    {"13:00 PM", false, 10, 20, 30},
    };
    for (const auto& c : cases) {
        tTime t;
        EXPECT_EQ(ParseTime(c.text, t, now), c.ok) << c.text;
        EXPECT_EQ(t.Hour, c.h) << c.text;
        EXPECT_EQ(t.Minute, c.m) << c.text;
        EXPECT_EQ(t.Second, c.s) << c.text;
    }

    // FormatTime pads the hour to two digits and leaves out zero seconds. FormatTimeCode does not
    // pad the hour.
    EXPECT_EQ(FormatTime(14, 30, 0), "14:30");
    EXPECT_EQ(FormatTime(9, 5, 12), "09:05:12");
    EXPECT_EQ(FormatTimeCode(9, 5, 12), "9:05:12");
    EXPECT_EQ(FormatTimeCode(14, 30, 0), "14:30");

    tDateFormat us = MakeDateFormat("M/d/yy", "h:mm:ss AP");
    // In the 12-hour format hour 0 is 12 AM and hour 13 is 1 PM. Parsing "12:05 AM" back must give
    // hour 0, not 12.
    EXPECT_EQ(FormatTime(0, 5, 0, us), "12:05 AM");
    EXPECT_EQ(FormatTime(13, 5, 9, us), "1:05:09 PM");
    tTime t;
    ASSERT_TRUE(ParseTime(FormatTime(0, 5, 0, us), t, now, us));
    EXPECT_EQ(t.Hour, 0);
}

// ---------------------------------------------------------------------------------------------
// Numbers and angles
// ---------------------------------------------------------------------------------------------

TEST_F(FormatTest, BoundedIntAndPad) {
    // ParseBoundedInt accepts only values below the limit and ignores surrounding spaces. The test
    // sets ok to true before each call because a rejected value clears it.
    bool ok = true;
    EXPECT_EQ(ParseBoundedInt(" 42 ", 60, ok), 42);
    EXPECT_TRUE(ok);
    // A value at the limit is still returned while ok is cleared.
    EXPECT_EQ(ParseBoundedInt("60", 60, ok), 60);  // value kept, ok cleared
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(ParseBoundedInt("4x", 60, ok), 0);
    EXPECT_FALSE(ok);
    ok = true;
    EXPECT_EQ(ParseBoundedInt("", 60, ok), 0);
    EXPECT_FALSE(ok);
    ok = true;
    // Non-numeric, empty and overflowing texts return 0.
    EXPECT_EQ(ParseBoundedInt("99999999999", 60, ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Pad2(0), "00");
    EXPECT_EQ(Pad2(7), "07");
    EXPECT_EQ(Pad2(42), "42");
}

TEST_F(FormatTest, ReduceModGivesAValueFromZeroUpToN) {
    const struct {
        double x, n, want;
    } cases[] = {
        {0, 360, 0},          {13.25, 360, 13.25},     {400.5, 360, 40.5},  {-30, 360, 330},
        {-400.5, 360, 319.5}, {-360, 360, 0},          {720, 360, 0},       {45, 30, 15},
        {-45, 30, 15},        {1000, 270, 190},        {-13.25, 72, 58.75}, {100, 360.0 / 7, 100 - 360.0 / 7},
        {-1e-15, 360, 0},     {359.999, 360, 359.999},
    };
    for (const auto& c : cases) EXPECT_NEAR(ReduceMod(c.x, c.n), c.want, 1e-9) << c.x << " mod " << c.n;
    // Never n itself, also where a tiny negative remainder would round up to it.
    for (double n : {360.0, 270.0, 360.0 / 7, 45.0, 30.0})
        for (double x : {-1e-17, -1e-300, -7 * n - 1e-14, 1e6 + 0.5, -1e6 - 0.5}) {
            const double r = ReduceMod(x, n);
            EXPECT_GE(r, 0) << x << " mod " << n;
            EXPECT_LT(r, n) << x << " mod " << n;
        }
    // NaN and infinity reduce to 0.
    EXPECT_EQ(ReduceMod(std::nan(""), 360), 0);
    EXPECT_EQ(ReduceMod(INFINITY, 360), 0);
}

TEST_F(FormatTest, MidLongitudeAndYears) {
    // The midpoint lies on the shorter arc. 350 and 20 are 30 degrees apart across 0, so the
    // midpoint is 5. 300 and 100 span 160 degrees through 0, so it is 20. For the exactly opposite
    // 100 and 280 the test expects 190.
    EXPECT_DOUBLE_EQ(MidLongitude(350, 20), 5);
    EXPECT_DOUBLE_EQ(MidLongitude(20, 350), 5);
    EXPECT_DOUBLE_EQ(MidLongitude(10, 50), 30);
    EXPECT_DOUBLE_EQ(MidLongitude(100, 280), 190);
    EXPECT_DOUBLE_EQ(MidLongitude(300, 100), 20);
    const double b = 2440000.5;
    // One tropical year after the base maps to one day after the base.
    EXPECT_NEAR(YearsToDays(b + 365.2422454, b), b + 1, 1e-9);
    // DaysToYears inverts YearsToDays to within 1e-6 day.
    EXPECT_NEAR(DaysToYears(YearsToDays(b + 12345.6, b), b), b + 12345.6, 1e-6);
}

// ---------------------------------------------------------------------------------------------
// Stepping
// ---------------------------------------------------------------------------------------------

TEST_F(FormatTest, StepDates) {
    // StepMonth keeps the day but clamps it to the length of the new month. 31 January plus a
    // month gives 29 February in 2024, and also in 1500 by the Julian rule. 1900 gives 28 unless
    // the j mark makes it Julian. Calendar marks are kept in the result.
    struct Case {
        const char* from;
        bool month;
        int delta;
        const char* to;
    } cases[] = {
        {"31.01.2024", true, 1, "29.02.2024"},    {"31.01.2023", true, 1, "28.02.2023"},
        {"31.01.1500", true, 1, "29.02.1500"},  // Julian era
        {"31.01.1900", true, 1, "28.02.1900"},    {"31.01.1900j", true, 1, "29.02.1900j"},
        {"15.12.2023g", true, 1, "15.01.2024g"},  {"15.01.2024", true, -1, "15.12.2023"},
        {"31.03.2024", true, -1, "29.02.2024"},   {"01.01.2024", false, -1, "31.12.2023"},
        {"31.12.2023", false, 1, "01.01.2024"},   {"28.02.1900", false, 1, "01.03.1900"},
        {"28.02.1900j", false, 1, "29.02.1900j"}, {"01.03.2024", false, -1, "29.02.2024"},
        {"01.01.0001", false, -1, "31.12.0001B"},  // 1 AD -> 1 BC
        {"31.12.0001B", false, 1, "01.01.0001"},  {"15.01.0001B", true, -1, "15.12.0002B"},
    };
    // Date steps never report a day change.
    for (const auto& c : cases) {
        tStepResult r = c.month ? StepMonth(c.from, c.delta) : StepDay(c.from, c.delta);
        EXPECT_TRUE(r.Ok) << c.from;
        EXPECT_EQ(r.Text, c.to) << c.from << (c.month ? " month " : " day ") << c.delta;
        EXPECT_EQ(r.DayChange, 0);
    }
    // An invalid starting date fails and returns its text unchanged.
    tStepResult bad = StepDay("31.02.2024", 1);
    EXPECT_FALSE(bad.Ok);
    EXPECT_EQ(bad.Text, "31.02.2024");
}

// Hour and minute steps wrap at midnight and report the wrap as DayChange +1 or -1. Seconds are
// carried through unchanged, and an empty time starts from noon.
TEST_F(FormatTest, StepTimes) {
    struct Case {
        const char* from;
        bool hour;
        int delta;
        const char* to;
        int dayChange;
    } cases[] = {
        {"23:30", true, 1, "00:30", 1},        {"00:30", true, -1, "23:30", -1},
        {"12:00", true, 1, "13:00", 0},        {"", true, 1, "13:00", 0},  // unknown time reads as noon
        {"23:59", false, 1, "00:00", 1},       {"00:00", false, -1, "23:59", -1},
        {"10:59:30", false, 1, "11:00:30", 0}, {"11:00:30", false, -1, "10:59:30", 0},
    };
    for (const auto& c : cases) {
        tStepResult r = c.hour ? StepHour(c.from, c.delta) : StepMinute(c.from, c.delta);
        EXPECT_TRUE(r.Ok) << c.from;
        EXPECT_EQ(r.Text, c.to) << c.from;
        EXPECT_EQ(r.DayChange, c.dayChange) << c.from;
    }
    // An hour of 25 makes the step fail.
    EXPECT_FALSE(StepMinute("25:00", 1).Ok);
}
