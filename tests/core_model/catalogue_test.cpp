/*
 * Checks the body catalogue: two-letter body and sign codes, the choice between mean and
 * osculating Lilith, the layouts of the menu and computation lists, mean daily speeds, glyphs, and
 * names taken from the loaded language. The lists are vectors of body numbers, some beginning with
 * -1 entries, and WheelIndex maps a body back to its position in the wheel list.
 */
#include <gtest/gtest.h>

#include "core/catalogue.h"
#include "core/lang.h"

using namespace zd;

TEST(Catalogue, CodesMapToCatalogueOrder) {
    struct Case {
        const char* code;
        int index;
    };
    // Unknown codes, the empty code, and the sign code "sg" all give 255.
    const Case cases[] = {{"so", 0},  {"Mo", 1},  {"CE", 5},   {"sa", 7},  {"qu", 11},
                          {"sd", 12}, {"ns", 15}, {"as", 16},  {"tn", 17}, {"ll", 18},
                          {"ac", 19}, {"MC", 20}, {"sg", 255}, {"", 255},  {"xx", 255}};
    for (const auto& c : cases) EXPECT_EQ(BodyCodeIndex(c.code), c.index) << c.code;
}

TEST(Catalogue, SignCodesSagittariusIsSgAndUnknownIsPisces) {
    // Sign codes are matched in either case.
    EXPECT_EQ(SignCodeIndex("sg"), 8);
    EXPECT_EQ(SignCodeIndex("SG"), 8);
    EXPECT_EQ(SignCodeIndex("sa"), 11);  // Saturn's body code is not a sign
    EXPECT_EQ(SignCodeIndex("ar"), 0);
    // An unknown sign code yields 11 rather than an error value.
    EXPECT_EQ(SignCodeIndex("zz"), 11);
}

TEST(Catalogue, LilithFollowsThePreferenceExceptInTheTransitMenu) {
    // The boolean picks osculating over mean Lilith at catalogue index 18; the transit list
    // ignores this preference and keeps the mean one.
    EXPECT_EQ(CatalogueBody(18, false), body::MeanLilith);
    EXPECT_EQ(CatalogueBody(18, true), body::OscuLilith);
    EXPECT_EQ(ComputationList(true)[19], body::OscuLilith);
    EXPECT_EQ(WheelSelectionList(true)[19], body::OscuLilith);
    EXPECT_EQ(MidpointMenuList(true)[20], body::OscuLilith);
    const auto tr = TransitMenuList();
    EXPECT_EQ(tr[19], body::MeanLilith);
    EXPECT_EQ(tr[18], body::MeanNode);
    EXPECT_EQ(BodyAbbrev(body::OscuLilith), "Ll");
    EXPECT_EQ(BodyAbbrev(body::MeanLilith), "Ll");
}

TEST(Catalogue, ListLayouts) {
    const auto comp = ComputationList(false);
    // 1 + 19 + 5 + 12 + 6 gives 43 entries.
    ASSERT_EQ(comp.size(), 1u + 19 + 5 + 12 + 6);
    EXPECT_EQ(comp[0], -1);
    EXPECT_EQ(comp[1], body::Sun);
    EXPECT_EQ(comp[20], 200);
    EXPECT_EQ(comp[25], 101);
    EXPECT_EQ(comp.back(), 181);
    const auto tr = TransitMenuList();
    // 1 + 17 + 2 + 15 + 2 + 14 + 2 gives 53 entries.
    ASSERT_EQ(tr.size(), 1u + 17 + 2 + 15 + 2 + 14 + 2);
    EXPECT_EQ(tr[20], 200);
    EXPECT_EQ(tr[36], 221);
    EXPECT_EQ(tr[37], 301);
    EXPECT_EQ(tr.back(), 321);
    const auto mp = MidpointMenuList(false);
    ASSERT_EQ(mp.size(), 2u + 19 + 2);
    EXPECT_EQ(mp[0], -1);
    EXPECT_EQ(mp[1], -1);
    EXPECT_EQ(mp[2], body::Sun);
    EXPECT_EQ(SearchList(false).size(), 21u);
    const auto wheel = WheelSelectionList(false);
    ASSERT_EQ(wheel.size(), 22u);
    // WheelIndex is the 1-based position in the wheel list, and 0 for a body the list lacks, such
    // as MeanNode.
    for (size_t i = 0; i < wheel.size(); ++i) EXPECT_EQ(WheelIndex(wheel[i]), int(i) + 1);
    EXPECT_EQ(WheelIndex(body::MeanNode), 0);
}

TEST(Catalogue, MeanSpeedsAndGlyphs) {
    EXPECT_DOUBLE_EQ(MeanDailySpeed(body::Moon), 13.17716);
    EXPECT_DOUBLE_EQ(MeanDailySpeed(body::Sedna), 0.000089);
    // -1 marks bodies with no mean daily speed.
    EXPECT_EQ(MeanDailySpeed(body::TrueNode), -1);
    EXPECT_EQ(MeanDailySpeed(body::OscuLilith), -1);
    EXPECT_EQ(MeanDailySpeed(body::AC), -1);
    EXPECT_EQ(BodyGlyph(body::Uranus, GlyphSet(false)), "\xE2\x80\x9A");
    EXPECT_EQ(BodyGlyph(body::Uranus, GlyphSet(true)), "I");
    EXPECT_EQ(BodyGlyph(body::Quaoar, GlyphSet(true)), "Qu");
    EXPECT_EQ(BodyGlyph(body::MeanLilith, GlyphSet(false)), "`");
    EXPECT_EQ(BodyGlyph(body::MeanNode, GlyphSet(false)), "");
}

TEST(Catalogue, BodyNamesComeFromTheLanguageFile) {
    tLanguage& lang = CurrentLanguage();
    // Loads key=value lines; the MC name comes from the MCString key.
    lang.LoadBytes("Sun=Sonne\nmLilith=Lilith\nProgr. Moon=Progr. Mond\nMCString=MC\n5. House=5. Haus\n");
    EXPECT_EQ(BodyName(body::Sun), "Sonne");
    EXPECT_EQ(BodyName(body::MeanLilith), "Lilith");
    EXPECT_EQ(BodyName(201), "Progr. Mond");
    EXPECT_EQ(BodyName(105), "5. Haus");
    EXPECT_EQ(BodyName(body::MC), "MC");
    // Angle labels, when set, override the MC name from the language file; empty labels switch the
    // override off.
    SetAngleLabels("10. Haus", "4. Haus");
    EXPECT_EQ(BodyName(body::MC), "10. Haus");
    SetAngleLabels("", "");
    // The Moon has no entry in the loaded text, so its name is "N/A".
    EXPECT_EQ(BodyName(body::Moon), "N/A");
    // Numbers outside the catalogue still get a non-empty name.
    EXPECT_FALSE(BodyName(body::Sun + 14).empty());  // the library's own name for other numbers
}
