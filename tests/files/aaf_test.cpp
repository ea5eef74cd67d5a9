// Chart-file records: writer, reader and their round trips.
#include <functional>

#include "files/aaf.h"
#include "files_fixture.h"

namespace {

using zd::tSlotInput;

// Fills every field with something the reader must replace or clear.
tSlotInput JunkSlot() {
    // Reading into a slot that starts with these values means any field the reader neither sets
    // nor clears keeps a visible junk value, and the comparisons that follow catch it.
    tSlotInput s;
    s.Person = "junk";
    s.Date = "01.01.2001";
    s.Time = "01:01";
    s.TZ = "+7";
    s.Lat = "junk";
    s.Lon = "junk";
    s.Place = "junk";
    s.Country = "junk";
    s.TZName = "JNK";
    s.DST = 2;
    s.Source = 5;
    s.Via = "junk";
    s.Comment = {"junk"};
    s.Kind = zd::tChartKind::komb;
    s.PlaceReloc = "junk";
    s.LatReloc = "junk";
    s.LonReloc = "junk";
    s.CountryReloc = "junk";
    s.RelocOn = true;
    s.RelocPlaces = {"junk"};
    s.CountryList = {"junk"};
    s.LonList = {"junk"};
    s.LatList = {"junk"};
    s.RelocIndex = 0;
    // The junk event lets a reader that appends to Events, rather than replacing them, show up as
    // a wrong count in ExpectSameInput.
    s.Events = {{"junk", {"#SUB1_EV:junk,*,m,1.1.2000g,*,*,*"}}};
    s.EventIndex = 0;
    return s;
}

// Compares the fields a write followed by a read must keep. RelocOn, the Reloc texts and both
// indices are not compared here, because reading resets them and RoundTrip checks that apart.
void ExpectSameInput(const tSlotInput& a, const tSlotInput& b) {
    EXPECT_EQ(a.Person, b.Person);
    EXPECT_EQ(a.Date, b.Date);
    EXPECT_EQ(a.Time, b.Time);
    EXPECT_EQ(a.TZ, b.TZ);
    EXPECT_EQ(a.DST, b.DST);
    EXPECT_EQ(a.Lat, b.Lat);
    EXPECT_EQ(a.Lon, b.Lon);
    EXPECT_EQ(a.Place, b.Place);
    EXPECT_EQ(a.Country, b.Country);
    EXPECT_EQ(a.TZName, b.TZName);
    EXPECT_EQ(a.Source, b.Source);
    EXPECT_EQ(a.Via, b.Via);
    EXPECT_EQ(a.Comment, b.Comment);
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_EQ(a.RelocPlaces, b.RelocPlaces);
    EXPECT_EQ(a.CountryList, b.CountryList);
    EXPECT_EQ(a.LonList, b.LonList);
    EXPECT_EQ(a.LatList, b.LatList);
    // ASSERT_EQ returns from this helper on a size mismatch, so the loop below never indexes past
    // the shorter Events vector.
    ASSERT_EQ(a.Events.size(), b.Events.size());
    for (size_t i = 0; i < a.Events.size(); ++i) {
        EXPECT_EQ(a.Events[i].Name, b.Events[i].Name);
        EXPECT_EQ(a.Events[i].Lines, b.Events[i].Lines);
    }
}

// Writes a main chart (with the created-by line and positions) and reads it back.
tSlotInput RoundTrip(const tSlotInput& in, std::vector<std::string>* written = nullptr) {
    // The writer appends after this created-by line rather than replacing it, which is why the
    // zone test finds the B93 record at index 2.
    std::vector<std::string> lines{"#: Created by Zodiarch 3.7"};
    // false writes a main chart. The layout test passes true and gets a SUB1_EV record without
    // position lines.
    const zd::tStatus st = zd::WriteAAF(lines, false, in, FilesTest::SyntheticList(), 0);
    EXPECT_TRUE(st.IsOk()) << st.Message;
    if (written) *written = lines;
    // Through the file's byte form, as a saved file is read.
    std::vector<std::string> fileLines = zd::SplitAafLines(zd::JoinAafLines(lines));
    tSlotInput out = JunkSlot();
    std::vector<std::string> messages;
    // Because the read starts from JunkSlot, each field compared afterwards must have come from
    // the file.
    EXPECT_EQ(zd::ReadAAF(fileLines, out, &messages), zd::kAafOk);
    // gtest evaluates the streamed text only when the expectation fails, that is when messages is
    // non-empty, so front() never reads an empty vector.
    EXPECT_TRUE(messages.empty()) << messages.front();
    // A main chart read back has relocation off and nothing selected: the junk RelocOn true and
    // indices 0 must become false and -1.
    EXPECT_FALSE(out.RelocOn);
    EXPECT_EQ(out.PlaceReloc, "");
    EXPECT_EQ(out.LatReloc, "");
    EXPECT_EQ(out.RelocIndex, -1);
    EXPECT_EQ(out.EventIndex, -1);
    return out;
}

// Reads the given lines into a fresh slot. The same lines as the bytes of a file (with either
// line end) read alike through the reader of bytes, which never holds the lines apart.
tSlotInput Read(std::vector<std::string> lines, int expect = zd::kAafOk,
                std::vector<std::string>* messages = nullptr) {
    // bytes ends every line with LF only; the CR LF form is derived from it below.
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\n";
    tSlotInput s = JunkSlot();
    std::vector<std::string> said;
    // The vector form is read first, and its slot and messages are the reference both byte forms
    // must match.
    EXPECT_EQ(zd::ReadAAF(lines, s, &said), expect);
    // end only picks the branch. For LF the bytes are read as they are; for CR LF they are rebuilt
    // by SplitAafLines and JoinAafLines rather than by appending end.
    for (const char* end : {"\n", "\r\n"}) {
        SCOPED_TRACE(end[0] == '\r' ? "bytes with CR LF" : "bytes with LF");
        tSlotInput b = JunkSlot();
        std::vector<std::string> saidB;
        const std::string withEnds = end[0] == '\r' ? zd::JoinAafLines(zd::SplitAafLines(bytes)) : bytes;
        EXPECT_EQ(zd::ReadAAFBytes(withEnds, b, &saidB), expect);
        // Each byte form must give the same fields and the same messages, in the same order, as
        // the vector form.
        ExpectSameInput(b, s);
        EXPECT_EQ(saidB, said);
    }
    // Only the vector form's messages are passed out, since the byte forms were just checked equal
    // to them.
    if (messages) messages->insert(messages->end(), said.begin(), said.end());
    return s;
}

}  // namespace

TEST_F(FilesTest, ZoneIsWrittenAsStandardZoneAndDaylightSavingCode) {
    // Each case gives the slot's zone text and daylight-saving state, and the zone and state
    // fields expected in B93. The state's shift is taken off the zone: 1 is an hour, 2 is two
    // hours, 3 is half an hour written as h.
    struct {
        const char* tz;
        int dst;
        const char* fields;
    } cases[] = {
        {"+1", 0, "1e00,0"},
        {"+2", 1, "1e00,1"},
        {"-4", 1, "5w00,1"},
        {"+5:30", 0, "5e30,0"},
        {"-3:30", 0, "3w30,0"},
        {"+1", 3, "0e30,h"},
        {"L", 0, "*,L"},
        {"+2", 2, "0e00,2"},
        {"0", 0, "0e00,0"},
        {"+5:45", 3, "5e15,h"},
        {"-9:30", 1, "10w30,1"},
        // Offsets under one hour west keep their sign in the letter.
        {"-0:30", 0, "0w30,0"},
        {"+0:35", 1, "0w25,1"},
        {"-0:30", 3, "1w00,h"},
    };
    // Each case checks the formatter alone, then the whole writer, then that the reader turns the
    // fields back into the same zone text and state.
    for (const auto& c : cases) {
        // Worked cases: +5:45 with state 3 is 5:45 minus 0:30, giving 5e15,h. +0:35 with state 1
        // is -0:25, giving 0w25,1. -9:30 with state 1 is -10:30, giving 10w30,1.
        EXPECT_EQ(zd::FormatAafZone(c.tz, c.dst), c.fields) << c.tz << " state " << c.dst;
        tSlotInput s = BaseSlot();
        s.TZ = c.tz;
        s.DST = c.dst;
        std::vector<std::string> written;
        tSlotInput r = RoundTrip(s, &written);
        // written[0] is the created-by line and written[1] the A93 record. Only TZ and DST differ
        // from BaseSlot, so the B93 fields before the zone stay fixed.
        EXPECT_EQ(written[2], std::string("#B93:*,47n22,8e33,") + c.fields);
        EXPECT_EQ(r.TZ, c.tz) << c.fields;
        EXPECT_EQ(r.DST, c.dst) << c.fields;
    }
    // A zone text the formatter cannot parse yields an empty string, not a partial field.
    EXPECT_EQ(zd::FormatAafZone("+1x", 0), "");
}

TEST_F(FilesTest, InputFieldsRoundTrip) {
    struct {
        const char* what;
        // Each case edits one aspect of BaseSlot, and all compared fields must survive a write and
        // read. The first case leaves BaseSlot unchanged.
        std::function<void(tSlotInput&)> edit;
    } cases[] = {
        {"name with comma", [](tSlotInput&) {}},
        {"single name", [](tSlotInput& s) { s.Person = "Einstein"; }},
        {"time-stepped name", [](tSlotInput& s) { s.Person = "Muster, Hans *"; }},
        {"female", [](tSlotInput& s) { s.Kind = zd::tChartKind::female; }},
        {"event", [](tSlotInput& s) { s.Kind = zd::tChartKind::event; }},
        {"organisation", [](tSlotInput& s) { s.Kind = zd::tChartKind::orga; }},
        {"combination", [](tSlotInput& s) { s.Kind = zd::tChartKind::komb; }},
        {"Gregorian mark", [](tSlotInput& s) { s.Date = "16.07.1872g"; }},
        {"Julian mark", [](tSlotInput& s) { s.Date = "04.10.1582j"; }},
        {"BC date", [](tSlotInput& s) { s.Date = zd::FormatDate(-43, 3, 15, false, false, true, false); }},
        {"unknown time", [](tSlotInput& s) { s.Time = ""; }},
        {"time with seconds", [](tSlotInput& s) { s.Time = "09:05:12"; }},
        {"coordinates with seconds",
         [](tSlotInput& s) {
             s.Lat = Geo("33", "55'30 S");
             s.Lon = Geo("118", "15'05 W");
         }},
        {"local mean time", [](tSlotInput& s) { s.TZ = "L"; }},
        {"zone name", [](tSlotInput& s) { s.TZName = "CET"; }},
        {"comment with empty lines",
         [](tSlotInput& s) {
             // Empty comment lines inside and at the end must come back as empty entries, not be
             // dropped or merged into their neighbours.
             s.Comment = {"first line", "", "third, with a comma", ""};
         }},
        {"comment starting empty",
         [](tSlotInput& s) {
             s.Comment = {"", "second"};
         }},
        {"one empty comment line", [](tSlotInput& s) { s.Comment = {""}; }},
        {"comment with {",
         [](tSlotInput& s) {
             s.Comment = {"a {brace}", "b"};
         }},
        {"non-ASCII texts",
         [](tSlotInput& s) {
             // The literal is split in two so the hex escape does not swallow the hex letter d
             // that follows it.
             s.Person =
                 "M\xC3\xBCller-L\xC3\xBC"
                 "denscheidt, Hans-J\xC3\xBCrgen";
             s.Place = "Z\xC3\xBCrich";
             s.Country = "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0";
             s.Comment = {"\xE2\x82\xAC 5 \xE2\x80\x93 ok"};
             s.Via = "Standesamt Z\xC3\xBCrich";
         }},
        {"via with stops and colons", [](tSlotInput& s) { s.Via = "Birth cert. no. 12: copy"; }},
        {"country with stops", [](tSlotInput& s) { s.Country = "U.S.A."; }},
        // Texts that name record tags do not split the chart into events.
        {"texts naming tags",
         [](tSlotInput& s) {
             // The writer refuses comment lines that start with #, so tag names appear here only
             // mid-text or as a bare line, and must still read as plain text.
             s.Place = "SUB1_EV-Halle";
             s.Comment = {"Category: SUB1_EV:*, text", "SUB1_OH"};
         }},
        {"empty place and country",
         [](tSlotInput& s) {
             s.Place = "";
             s.Country = "";
         }},
        {"relocation places",
         [](tSlotInput& s) {
             // The four relocation lists line up by index; the second place has an empty country.
             s.RelocPlaces = {"Bern", "Gen\xC3\xA8ve"};
             s.CountryList = {"CH", ""};
             s.LatList = {Geo("46", "57 N"), Geo("46", "12'15 N")};
             s.LonList = {Geo("7", "27 E"), Geo("6", "09 E")};
         }},
        {"events",
         [](tSlotInput& s) {
             // Each event keeps its name and its raw lines, including its comment and trailing
             // empty line, and both must come back unchanged and in order.
             s.Events = {{"Wedding",
                          {"#SUB1_EV:Wedding,*,e,1.6.1985g,11:00,Bern,CH", "#B93:*,46n57,7e27,1e00,1",
                           "#COM:church", ""}},
                         {"Doe, Jane", {"#SUB1_EV:Doe, Jane,f,2.2.1990g,*,*,*", "#B93:*,47n22,8e33,1e00,0"}}};
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tSlotInput s = BaseSlot();
        c.edit(s);
        ExpectSameInput(RoundTrip(s), s);
    }
    // Every source rating from 0 through 10 is written and read back on its own.
    for (int rating = 0; rating <= 10; ++rating) {
        tSlotInput s = BaseSlot();
        s.Source = rating;
        EXPECT_EQ(RoundTrip(s).Source, rating);
    }
}

TEST_F(FilesTest, WrittenRecordsHaveTheFileLayout) {
    tSlotInput s = BaseSlot();
    s.Person = "Einstein";
    // The one-digit hour is written as typed into the A93 record below.
    s.Time = "9:05:12";
    s.Lat = Geo("47", "22'30 N");
    s.Comment = {"one", "", "three"};
    s.Source = 1;
    s.Via = "register";
    s.TZName = "CET";
    s.RelocPlaces = {"Bern"};
    s.CountryList = {""};
    s.LatList = {Geo("46", "57 N")};
    s.LonList = {Geo("7", "27 E")};
    std::vector<std::string> lines;
    // Starting from an empty vector puts the A93 record at index 0.
    ASSERT_TRUE(zd::WriteAAF(lines, false, s, SyntheticList(), 5).IsOk());
    ASSERT_GE(lines.size(), 18u);
    EXPECT_EQ(lines[0], "#A93:Einstein,*,m,12.3.1960,9:05:12,Zurich,CH");
    EXPECT_EQ(lines[1], "#B93:*,47n22:30,8e33,1e00,0");
    EXPECT_EQ(lines[2], "#ZNAM:CET");
    // The comment is one #COM record whose further lines follow without a tag; the empty line
    // stays empty.
    EXPECT_EQ(lines[3], "#COM:one");
    EXPECT_EQ(lines[4], "");
    EXPECT_EQ(lines[5], "three");
    // Rating 1 is written as its number, a star, and the text looked up under LSrc01.
    EXPECT_EQ(lines[6], "#SRC:1*," + zd::Text("LSrc01"));
    EXPECT_EQ(lines[7], "#VIA:register");
    // Only the start of the first position line is fixed here; the layout of positions has its own
    // test.
    EXPECT_EQ(lines[8].rfind("#LPOS:So05ar07:09,Mo", 0), 0u) << lines[8];
    // Five body lines take indices 8 to 12, so the angles line is at 13.
    EXPECT_EQ(lines[13], "#LPOS:AC12ar30:00,MC12cp15:00");
    // The cusp record opens with its own line and continues three values per line, every line but
    // the last ending in a comma.
    EXPECT_EQ(lines[14], "#HPOS:EA,");
    EXPECT_EQ(lines[15], "12ar30:00,12ta30:00,12ge30:00,");
    EXPECT_EQ(lines[16], "12cp30:00,12aq30:00,12pi30:00");
    // Each relocation place writes a SUB1_OH record with only place and country filled (the empty
    // country as *), then a B93 record with only coordinates; the other fields are ^.
    EXPECT_EQ(lines[17], "#SUB1_OH:^,^,^,^,^,Bern,*");
    EXPECT_EQ(lines[18], "#B93:^,46n57,7e27,^,^");

    // An event record: no positions, no relocation places; a name with comma stays as typed.
    s.Person = "Doe, Jane";
    s.Time = "";
    std::vector<std::string> ev;
    // With true the writer emits SUB1_EV instead of A93, with no positions and no relocation
    // records, and the comma inside the name is kept.
    ASSERT_TRUE(zd::WriteAAF(ev, true, s, SyntheticList(), 0).IsOk());
    EXPECT_EQ(ev[0], "#SUB1_EV:Doe, Jane,m,12.3.1960,*,Zurich,CH");
    for (const std::string& l : ev) {
        EXPECT_EQ(l.find("LPOS"), std::string::npos);
        EXPECT_EQ(l.find("SUB1_OH"), std::string::npos);
    }
}

TEST_F(FilesTest, PositionsAreFourToALineAndSkipInvalidBodies) {
    zd::tPlanetList list = SyntheticList();
    tSlotInput s = BaseSlot();
    std::vector<std::string> lines;
    ASSERT_TRUE(zd::WriteAAF(lines, false, s, list, 0).IsOk());
    // Rows: A93, B93, then five body lines.
    ASSERT_GE(lines.size(), 7u);
    // Counts comma-separated entries without letting a trailing comma open one more: "a,b," gives
    // 2, "a,b" gives 2, and an empty line gives 0.
    auto entries = [](const std::string& l) {
        size_t n = l.empty() ? 0 : 1;
        for (char c : l) n += c == ',';
        return (!l.empty() && l.back() == ',') ? n - 1 : n;
    };
    EXPECT_EQ(lines[2].rfind("#LPOS:", 0), 0u);
    // The first four body lines carry four entries each and end with a comma to show the record
    // continues.
    for (int i = 2; i <= 5; ++i) {
        EXPECT_EQ(entries(lines[i]), 4u) << lines[i];
        EXPECT_EQ(lines[i].back(), ',') << lines[i];
    }
    // The fifth line carries three, so the bodies fill four lines of four and one of three:
    // nineteen entries.
    EXPECT_EQ(entries(lines[6]), 3u) << lines[6];
    EXPECT_NE(lines[6].back(), ',');
    EXPECT_EQ(lines[7].rfind("#LPOS:AC", 0), 0u);

    // Marking one body invalid drops it from the output. The first line then holds seven entries,
    // and the body at index 8 begins the next line.
    list[3].Valid = false;
    lines.clear();
    ASSERT_TRUE(zd::WriteAAF(lines, false, s, list, 0).IsOk());
    EXPECT_EQ(entries(lines[2]), 7u) << lines[2];
    EXPECT_EQ(lines[2].find("Ve"), std::string::npos);
    EXPECT_EQ(lines[3].rfind("Ur", 0), 0u) << lines[3];  // index 8 starts the next line

    // Without a time: no angles and no cusps.
    s.Time = "";
    lines.clear();
    ASSERT_TRUE(zd::WriteAAF(lines, false, s, SyntheticList(), 0).IsOk());
    for (const std::string& l : lines) EXPECT_EQ(l.find("HPOS"), std::string::npos);
    EXPECT_EQ(lines.size(), 7u);
}

TEST_F(FilesTest, WriterRefusesFieldsItCannotStore) {
    struct {
        const char* what;
        std::function<void(tSlotInput&)> edit;
    } cases[] = {
        {"date", [](tSlotInput& s) { s.Date = "31.02.1960"; }},
        {"time", [](tSlotInput& s) { s.Time = "25:61"; }},
        {"zone", [](tSlotInput& s) { s.TZ = "+1h"; }},
        {"latitude", [](tSlotInput& s) { s.Lat = "47 N"; }},
        {"place comma", [](tSlotInput& s) { s.Place = "Zurich, Altstadt"; }},
        {"hash in comment", [](tSlotInput& s) { s.Comment = {"#tag"}; }},
        {"two commas in name", [](tSlotInput& s) { s.Person = "a, b, c"; }},
        {"name not UTF-8",
         [](tSlotInput& s) {
             s.Person =
                 "D\xf6"
                 "e";
         }},
        {"place not UTF-8", [](tSlotInput& s) { s.Place = "K\xf6ln"; }},
        {"comment not UTF-8",
         [](tSlotInput& s) {
             s.Comment = {"ok",
                          "gr\xfc"
                          "\xdf"};
         }},
        {"relocation latitude",
         [](tSlotInput& s) {
             // The four relocation lists have equal length, so only the latitude text is at fault.
             s.RelocPlaces = {"X"};
             s.CountryList = {""};
             s.LatList = {"nonsense"};
             s.LonList = {""};
         }},
    };
    // Each case breaks exactly one field. The writer must fail with a message and leave the vector
    // as it was, appending nothing.
    for (const auto& c : cases) {
        tSlotInput s = BaseSlot();
        c.edit(s);
        // The vector starts with one line so the check below can see that a refused write appends
        // nothing.
        std::vector<std::string> lines{"keep"};
        const zd::tStatus st = zd::WriteAAF(lines, false, s, SyntheticList(), 0);
        EXPECT_FALSE(st.IsOk()) << c.what;
        EXPECT_EQ(lines, std::vector<std::string>{"keep"}) << c.what;
        EXPECT_FALSE(st.Message.empty()) << c.what;
    }
}

TEST_F(FilesTest, TextFieldsAreCutAtCharacterBoundaries) {
    std::string umlauts;
    // 200 two-byte characters make 400 bytes. The cut keeps 127 whole characters (254 bytes),
    // because 255 would split one. With a leading a, 1 + 127 × 2 = 255 fits exactly.
    for (int i = 0; i < 200; ++i) umlauts += "\xC3\xBC";  // 400 bytes
    std::string cut = zd::CutUtf8(umlauts);
    EXPECT_EQ(cut.size(), 254u);
    EXPECT_TRUE(zd::IsValidUtf8(cut));
    EXPECT_EQ(zd::CutUtf8("a" + umlauts).size(), 255u);

    tSlotInput s = BaseSlot();
    s.Place = umlauts;
    // A place over the limit is cut on writing, so the round trip returns the cut text, not the
    // input.
    EXPECT_EQ(RoundTrip(s).Place, cut);

    // A long comment line continues on further lines: no text is lost.
    std::string longLine;
    // 60 pieces of 9 bytes make 540 bytes, more than two pieces of 255, so the line must continue
    // onto at least three lines.
    for (int i = 0; i < 60; ++i) longLine += "W\xC3\xB6rter ";  // 9 bytes each
    s = BaseSlot();
    s.Comment = {"start", longLine, "end"};
    tSlotInput r = RoundTrip(s);
    ASSERT_GE(r.Comment.size(), 4u);
    std::string joined;
    // The entries between the first and last are pieces of the long line. Each must fit the limit
    // and end on a character boundary, and together they must rebuild it.
    for (size_t i = 1; i + 1 < r.Comment.size(); ++i) {
        EXPECT_LE(r.Comment[i].size(), 255u);
        EXPECT_TRUE(zd::IsValidUtf8(r.Comment[i]));
        joined += r.Comment[i];
    }
    EXPECT_EQ(joined, longLine);
    EXPECT_EQ(r.Comment.front(), "start");
    EXPECT_EQ(r.Comment.back(), "end");
}

TEST_F(FilesTest, EightBitFieldsReadAsWindows1252) {
    // The bytes here are not valid UTF-8, so each field is converted as Windows-1252. The two name
    // fields are joined with a comma and a space.
    tSlotInput s =
        Read({"#A93:M\xFCller,J\xF6rg,m,1.1.2000g,12:00,Z\xFCrich,\xC9tats-Unis", "#B93:*,47n22,8e33,1e00,0",
              "#COM:Gr\xFC\xDF"
              "e \x80 5"});
    EXPECT_EQ(s.Person, "M\xC3\xBCller, J\xC3\xB6rg");
    EXPECT_EQ(s.Place, "Z\xC3\xBCrich");
    EXPECT_EQ(s.Country, "\xC3\x89tats-Unis");
    EXPECT_EQ(s.Comment, std::vector<std::string>{"Gr\xC3\xBC\xC3\x9F"
                                                  "e \xE2\x82\xAC 5"});

    // A UTF-8 field cut inside a character by another writer loses only the broken character.
    EXPECT_EQ(zd::DecodeAafField("Z\xC3\xBCrich \xC3"), "Z\xC3\xBCrich ");
    EXPECT_EQ(zd::DecodeAafField("caf\xE9"), "caf\xC3\xA9");
    EXPECT_EQ(zd::DecodeAafField("plain"), "plain");
}

TEST_F(FilesTest, ReaderTokenRules) {
    // Only the B93 record varies; the A93 record is a fixed, valid chart.
    auto chart = [](const std::string& b93) {
        return std::vector<std::string>{"#A93:X,*,m,1.1.2000g,12:00,P,C", b93};
    };
    // Zone notations of other programs.
    EXPECT_EQ(Read(chart("#B93:*,47n22,8e33,1hw00,0")).TZ, "-1");
    EXPECT_EQ(Read(chart("#B93:*,47n22,8e33,0h,0")).TZ, "0");
    EXPECT_EQ(Read(chart("#B93:*,47n22,8e33,5e30m,0")).TZ, "+5:30");
    EXPECT_EQ(Read(chart("#B93:*,47n22,8e33,0E44:0,*")).TZ, "+0:44");
    EXPECT_EQ(Read(chart("#B93:*,47n22,8e33,0W13:0,*")).TZ, "-0:13");
    // State w reads as 1, and the standard zone 5 west becomes -4 by adding the hour back.
    tSlotInput w = Read(chart("#B93:*,47n22,8e33,5w00,w"));
    EXPECT_EQ(w.TZ, "-4");
    EXPECT_EQ(w.DST, 1);
    // L in the state field makes the zone local mean time and leaves the state 0, ignoring the
    // 1e00 zone.
    w = Read(chart("#B93:*,47n22,8e33,1e00,L"));
    EXPECT_EQ(w.TZ, "L");
    EXPECT_EQ(w.DST, 0);
    // A zone name "LMT" makes any zone local mean time.
    std::vector<std::string> lmt = chart("#B93:*,47n22,8e33,1e00,0");
    lmt.push_back("#ZNAM:LMT");
    EXPECT_EQ(Read(lmt).TZ, "L");
    // Seconds of a coordinate follow its ":"; a Julian day with a fraction is skipped.
    tSlotInput c = Read(chart("#B93:2449359.32431,47n22:30,122W05,8hw00,0"));
    EXPECT_EQ(c.Lat, Geo("47", "22'30 N"));
    EXPECT_EQ(c.Lon, Geo("122", "05 W"));
    EXPECT_EQ(c.TZ, "-8");
    // Calendar marks: an unmarked date before the reform is Julian.
    EXPECT_EQ(Read({"#A93:X,*,m,1.1.1500,12:00,P,C", "#B93:*,47n22,8e33,1e00,0"}).Date, "01.01.1500j");
    EXPECT_EQ(Read({"#A93:X,*,m,1.1.1500g,12:00,P,C", "#B93:*,47n22,8e33,1e00,0"}).Date, "01.01.1500g");
    // Times written as 5:0:0, 14h30 and 14.30.
    EXPECT_EQ(Read({"#A93:X,*,m,1.1.2000g,5:0:0,P,C", "#B93:*,47n22,8e33,1e00,0"}).Time, "05:00");
    EXPECT_EQ(Read({"#A93:X,*,m,1.1.2000g,14h30,P,C", "#B93:*,47n22,8e33,1e00,0"}).Time, "14:30");
    EXPECT_EQ(Read({"#A93:X,*,m,1.1.2000g,14.30,P,C", "#B93:*,47n22,8e33,1e00,0"}).Time, "14:30");
    // Kinds, case ignored; "l" is an organisation, anything unknown an event.
    EXPECT_EQ(Read({"#A93:X,*,F,1.1.2000g,*,P,C", "#B93:*,47n22,8e33,1e00,0"}).Kind, zd::tChartKind::female);
    EXPECT_EQ(Read({"#A93:X,*,l,1.1.2000g,*,P,C", "#B93:*,47n22,8e33,1e00,0"}).Kind, zd::tChartKind::orga);
    EXPECT_EQ(Read({"#A93:X,*,KO,1.1.2000g,*,P,C", "#B93:*,47n22,8e33,1e00,0"}).Kind, zd::tChartKind::komb);
    EXPECT_EQ(Read({"#A93:X,*,q,1.1.2000g,*,P,C", "#B93:*,47n22,8e33,1e00,0"}).Kind, zd::tChartKind::event);
}

TEST_F(FilesTest, ReaderRecordsAndComments) {
    // Only the two records: everything else is cleared.
    tSlotInput s = Read({"#A93:X,*,m,1.1.2000g,12:00,P,C", "#B93:*,47n22,8e33,1e00,0"});
    EXPECT_TRUE(s.Comment.empty());
    EXPECT_EQ(s.Via, "");
    EXPECT_EQ(s.TZName, "");
    EXPECT_EQ(s.Source, 0);
    EXPECT_TRUE(s.RelocPlaces.empty());
    EXPECT_TRUE(s.LatList.empty());
    EXPECT_TRUE(s.Events.empty());

    // Comment lines anywhere; category and unknown source codes become comment lines; the
    // comment of an event record may end the text.
    s = Read({"#: written elsewhere", "#A93:X,*,m,1.1.2000g,12:00,P,C", "#: between",
              "#B93:*,47n22,8e33,1e00,0", "#CWORD:inventor, engineer", "#SRC:AA,Rodden AA", "#COM:line one",
              "line, two", "", "last"});
    EXPECT_EQ(s.Comment, (std::vector<std::string>{"Category: inventor, engineer", "Source: AA,Rodden AA",
                                                   "line one", "line, two", "", "last"}));
    EXPECT_EQ(s.Source, 0);
    // A code such as 2r maps to a rating, here 8, instead of a comment line.
    EXPECT_EQ(Read({"#A93:X,*,m,1.1.2000g,12:00,P,C", "#B93:*,47n22,8e33,1e00,0", "#SRC:2r,x"}).Source, 8);

    // A comment is kept up to 10,000 lines, in one record or in many.
    for (bool records : {false, true}) {
        std::vector<std::string> lines = {"#A93:X,*,m,1.1.2000g,12:00,P,C", "#B93:*,47n22,8e33,1e00,0"};
        for (int i = 0; i < 10005; ++i) lines.push_back((records || i == 0 ? "#COM:" : "") + std::to_string(i));
        s = Read(lines);
        ASSERT_EQ(s.Comment.size(), 10000u) << records;
        EXPECT_EQ(s.Comment.back(), "9999");
    }

    // A missing coordinate reads as 0 with a message.
    std::vector<std::string> msg;
    // A * latitude reads as 0 degrees north with a single message made of two texts joined by a
    // space, and the result stays kAafOk.
    s = Read({"#A93:X,*,m,1.1.2000g,12:00,P,C", "#B93:*,*,8e33,1e00,0"}, zd::kAafOk, &msg);
    EXPECT_EQ(s.Lat, Geo("0", "00 N"));
    ASSERT_EQ(msg.size(), 1u);
    EXPECT_EQ(msg[0], zd::Text("Err04") + " " + zd::Text("Err04a"));
}

TEST_F(FilesTest, ReaderResultCodes) {
    std::vector<std::string> msg;
    // A B93 alone, an empty line, or no lines at all give kAafNoChart.
    Read({"#B93:*,47n22,8e33,1e00,0"}, zd::kAafNoChart);
    Read({""}, zd::kAafNoChart);
    Read({}, zd::kAafNoChart);
    // An A93 with no B93 gives kAafNoPlace, and the fields already read stay in the slot.
    tSlotInput s = Read({"#A93:Name,*,m,1.1.2000g,12:00,P,C"}, zd::kAafNoPlace);
    EXPECT_EQ(s.Person, "Name");  // what was read stays
    // A SUB1_OH record after a complete chart makes the whole read report kAafNoChart.
    Read({"#A93:X,*,m,1.1.2000g,12:00,P,C", "#B93:*,47n22,8e33,1e00,0", "#SUB1_OH:^,^,^,^,^,Bern,CH"},
         zd::kAafNoChart);
    // A non-numeric date part stops reading with kAafBadNumber and one message quoting the
    // offending token.
    s = Read({"#A93:X,*,m,1.x.2000g,12:00,P,C", "#B93:*,47n22,8e33,1e00,0"}, zd::kAafBadNumber, &msg);
    ASSERT_EQ(msg.size(), 1u);
    EXPECT_NE(msg[0].find("\"x\""), std::string::npos) << msg[0];
    // A coordinate without its hemisphere letter stops reading the same way.
    Read({"#A93:X,*,m,1.1.2000g,12:00,P,C", "#B93:*,4722,8e33,1e00,0"}, zd::kAafBadNumber);
    // A file whose first line is an event record is read as the chart itself.
    s = Read({"#SUB1_EV:Wedding,*,e,1.6.1985g,11:00,Bern,CH", "#B93:*,46n57,7e27,1e00,1"});
    EXPECT_EQ(s.Person, "Wedding");
    EXPECT_EQ(s.TZ, "+2");
}

// What the writer refuses is refused on reading too, with the reader's message naming the
// field; the edges that are valid still read.
TEST_F(FilesTest, ReaderRefusesValuesTheWriterRefuses) {
    struct Case {
        const char* date;
        const char* coords;  // latitude, longitude
        const char* bad;     // the field the message quotes; nullptr: reads
    };
    // 90n00:01 is one second past the limit, and 180w00:30 half a minute past it. 29.2.1900g fails
    // because 1900 is not a Gregorian leap year, while an unmarked 29.2.1500 reads as a Julian
    // date.
    const Case cases[] = {
        {"1.1.2000g", "91n00,8e33", "91n00"},
        {"1.1.2000g", "90n00:01,8e33", "90n00:01"},
        {"1.1.2000g", "47n60,8e33", "47n60"},
        {"1.1.2000g", "47n22:60,8e33", "47n22:60"},
        {"1.1.2000g", "47n22,181e00", "181e00"},
        {"1.1.2000g", "47n22,180w00:30", "180w00:30"},
        {"30.2.2001", "47n22,8e33", "30.2.2001"},
        {"29.2.1900g", "47n22,8e33", "29.2.1900g"},
        {"31.4.1980", "47n22,8e33", "31.4.1980"},
        // Edges that exist.
        {"29.2.2000", "90n00,180e00", nullptr},
        {"29.2.1500", "90s00,180w00", nullptr},  // Julian before the reform: a leap year
        {"1.1.2000g", "0n00,0e00", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.date) + " " + c.coords);
        // The trailing ZNAM record shows whether reading went past B93: a refused value stops
        // reading before it, so TZName keeps its junk value.
        std::vector<std::string> lines{std::string("#A93:X,*,m,") + c.date + ",12:00,P,C",
                                       std::string("#B93:*,") + c.coords + ",1e00,0", "#ZNAM:CET"};
        tSlotInput s = JunkSlot();
        std::vector<std::string> msg;
        const int code = zd::ReadAAF(lines, s, &msg);
        if (!c.bad) {
            EXPECT_EQ(code, zd::kAafOk);
            EXPECT_TRUE(msg.empty());
            EXPECT_EQ(s.TZName, "CET");
            continue;
        }
        EXPECT_EQ(code, zd::kAafBadNumber);
        ASSERT_EQ(msg.size(), 1u);
        // The message is the refused token in quotes, then a space, then the ErrNotValid text.
        EXPECT_EQ(msg[0], "\"" + std::string(c.bad) + "\" " + zd::Text("ErrNotValid"));
        EXPECT_NE(s.TZName, "CET");  // reading stopped at the field
    }
    // The zone: what the options and the input panel take, no other.
    const std::pair<const char*, bool> zones[] = {{"1e99", false}, {"23e60", false}, {"24e00", false},
                                                  {"23e59", true}, {"5w30", true},   {"0e00", true}};
    for (const auto& [zone, ok] : zones) {
        SCOPED_TRACE(zone);
        std::vector<std::string> lines{"#A93:X,*,m,1.1.2000g,12:00,P,C",
                                       std::string("#B93:*,47n22,8e33,") + zone + ",0"};
        tSlotInput s = JunkSlot();
        std::vector<std::string> msg;
        const int code = zd::ReadAAF(lines, s, &msg);
        EXPECT_EQ(code, ok ? zd::kAafOk : zd::kAafBadNumber);
        if (!ok)
            EXPECT_EQ(msg,
                      std::vector<std::string>{"\"" + std::string(zone) + "\" " + zd::Text("ErrNotValid")});
    }
}

TEST_F(FilesTest, EventBlocksAreTakenOutOfTheLines) {
    std::vector<std::string> lines{"#: Created by Zodiarch 3.7",
                                   "#A93:X,*,m,1.1.2000g,12:00,P,C",
                                   "#B93:*,47n22,8e33,1e00,0",
                                   "#SUB1_EV:Wedding,*,e,1.6.1985g,11:00,Bern,CH",
                                   "#B93:*,46n57,7e27,1e00,1",
                                   "#COM:church",
                                   "#SUB1_EV:Doe, Jane,f,2.2.1990g,*,*,*",
                                   "#B93:*,47n22,8e33,1e00,0"};
    const std::string bytes = zd::JoinAafLines(lines);
    tSlotInput s = JunkSlot();
    // ReadAAF edits its vector, taking out each event block and leaving the created-by line, A93
    // and B93: three lines.
    ASSERT_EQ(zd::ReadAAF(lines, s), zd::kAafOk);
    EXPECT_EQ(lines.size(), 3u);
    tSlotInput fromBytes = JunkSlot();
    // bytes was joined before the read shortened lines, so the byte form still holds the event
    // blocks and must give the same slot.
    ASSERT_EQ(zd::ReadAAFBytes(bytes, fromBytes), zd::kAafOk);
    ExpectSameInput(fromBytes, s);
    ASSERT_EQ(s.Events.size(), 2u);
    EXPECT_EQ(s.Events[0].Name, "Wedding");
    // The Wedding block holds its SUB1_EV, B93 and COM lines. Its #COM belongs to the event, so
    // the chart's own comment stays empty.
    EXPECT_EQ(s.Events[0].Lines.size(), 3u);
    EXPECT_EQ(s.Events[1].Name, "Doe, Jane");
    EXPECT_EQ(s.Comment, std::vector<std::string>{});
}
