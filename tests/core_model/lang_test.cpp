#include <gtest/gtest.h>

#include <fstream>

#include "core/lang.h"

using namespace zd;

TEST(Language, KeysAreCaseInsensitiveAndTheFirstLineWins) {
    tLanguage lang;
    lang.LoadBytes("Err06=Bad date\r\nerr06=second\nEmpty=\nA=b=c\nno equals sign\n");
    EXPECT_EQ(lang.Text("ERR06"), "Bad date");
    EXPECT_EQ(lang.Text("Empty"), "");
    EXPECT_EQ(lang.Text("A"), "b=c");
    EXPECT_EQ(lang.Text("Missing"), "N/A");
}

TEST(Language, EncodingsByByteOrderMark) {
    // "Zürich" in UTF-8 with BOM, UTF-16 LE/BE with BOM, and Windows-1252 without BOM.
    const std::string expect = "Z\xC3\xBCrich";
    tLanguage lang;
    lang.LoadBytes("\xEF\xBB\xBFk=Z\xC3\xBCrich\n");
    EXPECT_EQ(lang.Text("k"), expect);
    lang.LoadBytes(std::string("\xFF\xFEk\0=\0Z\0\xFC\0r\0i\0c\0h\0", 18));
    EXPECT_EQ(lang.Text("k"), expect);
    lang.LoadBytes(std::string("\xFE\xFF\0k\0=\0Z\0\xFC\0r\0i\0c\0h", 18));
    EXPECT_EQ(lang.Text("k"), expect);
    lang.LoadBytes("k=Z\xFCrich\nq=\x80\n");
    EXPECT_EQ(lang.Text("k"), expect);
    EXPECT_EQ(lang.Text("q"), "\xE2\x82\xAC");  // euro sign
    // Marked as UTF-8 but holding bytes that are not: those are shown as U+FFFD.
    lang.LoadBytes("\xEF\xBB\xBFk=Z\xFFrich\n");
    EXPECT_EQ(lang.Text("k"), "Z\xEF\xBF\xBDrich");
}

TEST(Language, FailedLoadKeepsTheOldTexts) {
    tLanguage lang;
    lang.LoadBytes("One=One\n");
    const tStatus st = lang.LoadFile("/nonexistent/res_xx.lng");
    EXPECT_FALSE(st);
    EXPECT_EQ(st.Code, tStatusCode::readFailed);
    EXPECT_NE(st.Message.find("res_xx.lng"), std::string::npos) << st.Message;
    EXPECT_EQ(lang.Text("One"), "One");
}

TEST(Language, MissingKeysComeFromTheFallbackKeyByKey) {
    tLanguage lang;
    lang.SetFallbackBytes("One=One\nTwo=Two\nEast=E\n");
    struct Case {
        const char* file;  // the loaded language file's bytes
        const char* two;   // Text("Two") afterwards
        const char* east;  // Text("East") afterwards
        size_t missing;    // keys of the fallback the file lacks
    } cases[] = {
        {"One=Eins\nTwo=Zwei\nEast=O\n", "Zwei", "O", 0},
        {"One=Eins\nTwo=Zw", "Zw", "E", 1},              // cut off in the middle
        {"", "Two", "E", 3},                             // empty
        {"\x01\x02garbage\xff\n\n", "Two", "E", 3},      // no line with a key
        {"one=Eins\nEAST=O\nExtra=x\n", "Two", "O", 1},  // keys in any case
    };
    for (const Case& c : cases) {
        lang.LoadBytes(c.file);
        EXPECT_EQ(lang.Text("Two"), c.two) << c.file;
        EXPECT_EQ(lang.Text("east"), c.east) << c.file;
        EXPECT_EQ(lang.MissingKeys(), c.missing) << c.file;
        EXPECT_TRUE(lang.Has("Two")) << c.file;
    }
    // Neither has it.
    EXPECT_EQ(lang.Text("Nowhere"), "N/A");
    EXPECT_FALSE(lang.Has("Nowhere"));
}

TEST(Language, CommaText) {
    const auto items = CommaTextToList("Sun,Moon,\"North Node\"");
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[2], "North Node");
    const auto quoted = CommaTextToList(",\"a,b\",\"say \"\"hi\"\"\", x ");
    ASSERT_EQ(quoted.size(), 4u);
    EXPECT_EQ(quoted[0], "");
    EXPECT_EQ(quoted[1], "a,b");
    EXPECT_EQ(quoted[2], "say \"hi\"");
    EXPECT_EQ(quoted[3], "x");
    const std::vector<std::string> round = {"", "a b", "c,d", "e\"f", "g"};
    EXPECT_EQ(CommaTextToList(ListToCommaText(round)), round);
    EXPECT_TRUE(CommaTextToList("").empty());
}

TEST(Language, Windows1252RoundTrip) {
    const std::string utf8 = "\xC3\xA4\xE2\x82\xAC\xC5\x92 \xC3\x9F";  // ä € Œ ß
    EXPECT_TRUE(IsValidUtf8(utf8));
    const std::string cp = Utf8ToCp1252(utf8);
    EXPECT_EQ(cp, "\xE4\x80\x8C \xDF");
    EXPECT_EQ(Cp1252ToUtf8(cp), utf8);
    EXPECT_EQ(Utf8ToCp1252("\xE2\x98\x89"), "?");  // not in the code page
    EXPECT_FALSE(IsValidUtf8("\xE4rger"));
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF"));  // overlong
}

TEST(Language, NamesCompareWithoutRegardToCase) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"Zurich", "zURICH", true},
        {"Z\xC3\xBCrich", "Z\xC3\x9CRICH", true},          // ü Ü
        {"\xC3\x89tats-Unis", "\xC3\xA9tats-unis", true},  // É é
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "\xC5\x82\xC3\x93"
         "D\xC5\xB9",
         true},                          // Łódź łÓDŹ
        {"\xC3\x85", "\xC3\xA5", true},  // Å å
        {"\xC4\xB0", "i", false},        // dotted capital I is no i
        {"\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0",
         "\xD0\xBC\xD0\x9E\xD0\xA1\xD0\x9A\xD0\x92\xD0\x90", true},  // Москва
        {"\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1", "\xCE\xB1\xCE\x98\xCE\x89\xCE\x9D\xCE\x91",
         true},                     // Αθήνα
        {"\xC3\x9F", "ss", false},  // ß stays one letter
        {"Zurich", "Zurich ", false},
        {"\xE4rger", "\xC4rger", false},  // Windows-1252 bytes stay bytes
        {"\xE4rger", "\xE4RGER", true},
    };
    for (const auto& c : cases) EXPECT_EQ(SameTextIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(Language, ShippedEnglishFileLoads) {
    tLanguage lang;
    const tStatus st = lang.LoadFile(std::string(ZD_BIN_DIR) + "/res.lng");
    ASSERT_TRUE(st) << st.Message;
    EXPECT_EQ(lang.Text("Sun"), "Sun");
    EXPECT_EQ(lang.Text("Now"), "Now");
}
