// Chart groups: group entries and group files, the names of imported chart files, the
// Quick*Chart columns both ways, the import that never replaces a chart file, and the round trip
// of a real collection through a multi-chart file and a Quick*Chart list.
#include <QTemporaryDir>

#include <filesystem>
#include <map>

#include "files/aaf.h"
#include "files/chartfile.h"
#include "files/group.h"
#include "files/savefile.h"
#include "files_fixture.h"

namespace {

namespace fs = std::filesystem;

// Fixture for the group tests: each test gets its own temporary folder, `dir`, plus helpers that
// write a chart file with the program's writer, read one back, and build a Quick*Chart line at
// fixed columns.
class Groups : public FilesTest {
public:
    // The base set-up runs first so that the language texts and the default date format are in
    // place before any chart is written or read. `dir` is made absolute and ends in "/", so every
    // `dir + name` path is absolute and can be compared with what AbsoluteFileName returns.
    void SetUp() override {
        FilesTest::SetUp();
        ASSERT_TRUE(tmp.isValid());
        dir = zd::AbsoluteFileName(tmp.path().toStdString()) + "/";
    }
    // A chart file written by the program's own writer.
    std::string Chart(const std::string& file, const zd::tSlotInput& s) {
        std::vector<std::string> lines{"#: Created by Zodiarch 3.7"};
        // The fixture's synthetic positions are used, so no computation runs. The status is only
        // EXPECTed, so the file is still written and its path is returned.
        const zd::tStatus st = zd::WriteAAF(lines, false, s, SyntheticList(), 0);
        EXPECT_TRUE(st.IsOk()) << st.Message;
        // Spit replaces any earlier file of this name. Callers that reuse a name must read the
        // file before the next call.
        Spit(dir + file, zd::JoinAafLines(lines));
        return dir + file;
    }
    static zd::tSlotInput Read(const std::string& file) {
        std::vector<std::string> lines = zd::SplitAafLines(Slurp(file));
        zd::tSlotInput s;
        // This is EXPECT, not ASSERT: a chart that fails to read marks the test as failed but
        // still returns the partly filled slot, so the caller goes on.
        EXPECT_EQ(zd::ReadAAF(lines, s), zd::kAafOk) << file;
        return s;
    }
    // A Quick*Chart line from its fields, each placed at its columns.
    static std::string QckLine(const std::string& name, const std::string& date, const std::string& time,
                               const std::string& zname, const std::string& zone, const std::string& lon,
                               const std::string& lat, const std::string& place) {
        auto pad = [](std::string s, size_t n) {
            // The string is cut or blank-filled to exactly n characters. For example, "Doe" with n
            // 23 becomes "Doe" plus 20 blanks, and a 28-character name keeps its first 23.
            s.resize(n, ' ');
            return s;
        };
        // Only name, zone name and place are padded; the caller must give date (12), time (11),
        // zone (6), longitude (9) and latitude (8) at their full widths. The columns then add up
        // to 23+12+11+1+3+6+9+1+8+1+25+1 = 101 characters, the length the writer's lines are
        // checked against.
        return pad(name, 23) + date + time + " " + pad(zname, 3) + zone + lon + "\"" + lat + "\"" +
               pad(place, 25) + " ";
    }
    // The folder and all files the test made in it are removed when the fixture is destroyed.
    QTemporaryDir tmp;
    std::string dir;
};

TEST_F(Groups, EntriesInsideTheDataFolderAreRelativeAndAGroupHoldsEachOnce) {
    const std::string data = dir + "data";
    // The last case shows that membership is by folder: "database" starts with "data" but is not
    // inside it, so its entry stays absolute. "/./sub/../carl.aaf" is normalised to "carl.aaf".
    const struct {
        std::string file, entry;
    } cases[] = {
        {data + "/anna.aaf", "anna.aaf"},
        {data + "/sub/bert.aaf", "sub/bert.aaf"},
        {data + "/./sub/../carl.aaf", "carl.aaf"},
        {dir + "elsewhere/dora.aaf", dir + "elsewhere/dora.aaf"},
        {dir + "database/emil.aaf", dir + "database/emil.aaf"},  // shares the folder name's start only
    };
    std::vector<std::string> group;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(zd::GroupEntryOf(c.file, data), c.entry);
        // The folder is given with a trailing slash here and without one in the next call. The
        // second call still finds the entry, so the slash does not change it.
        EXPECT_TRUE(zd::AddToGroup(group, c.file, data + "/"));
        EXPECT_FALSE(zd::AddToGroup(group, c.file, data)) << "added twice";
        // GroupEntryFile undoes GroupEntryOf. None of these files exist, so both work on names
        // only.
        EXPECT_EQ(zd::GroupEntryFile(c.entry, data), zd::AbsoluteFileName(c.file));
    }
    ASSERT_EQ(group.size(), 5u);

    // The group file: one entry a line, CR LF, no header; read back in order, relative entries
    // below the group file's folder when no data folder is named.
    const std::string zgp = data + "/g.zgp";
    // The data folder is only made now: the group file needs it, the entries above did not.
    fs::create_directories(data);
    const zd::tStatus written = zd::WriteGroupFile(zgp, group);
    ASSERT_TRUE(written.IsOk()) << written.Message;
    // The entries are in the order they were added, each followed by CR LF, including the last.
    EXPECT_EQ(Slurp(zgp), "anna.aaf\r\nsub/bert.aaf\r\ncarl.aaf\r\n" + dir + "elsewhere/dora.aaf\r\n" + dir +
                              "database/emil.aaf\r\n");
    zd::tResult<std::vector<std::string>> read = zd::ReadGroupFile(zgp);
    ASSERT_TRUE(read.IsOk()) << read.Message();
    std::vector<std::string> files = read.Value();
    ASSERT_EQ(files.size(), 5u);
    // With no data folder given, relative entries are resolved against the group file's folder,
    // which is `data` here. They therefore come back as the original absolute paths.
    for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i], zd::AbsoluteFileName(cases[i].file));
    // Another data folder moves the relative entries only.
    read = zd::ReadGroupFile(zgp, dir + "other");
    ASSERT_TRUE(read.IsOk());
    files = read.Value();
    // "anna.aaf" was relative and moves into "other"; "dora.aaf" was stored absolute and does not.
    EXPECT_EQ(files[0], dir + "other/anna.aaf");
    EXPECT_EQ(files[3], dir + "elsewhere/dora.aaf");
    // Blank lines, blanks around entries and repeated entries of a hand-made file are dropped.
    EXPECT_EQ(zd::GroupEntriesOfBytes(" a.aaf \n\nb.aaf\r\na.aaf\r"),
              (std::vector<std::string>{"a.aaf", "b.aaf"}));
    // A file name with a line break would split into two entries: refused, the file unchanged.
    const std::string stored = Slurp(zgp);
    // "b\r\nc.aaf" would read back as two entries, so the whole write is refused and the file on
    // disk is not touched.
    EXPECT_FALSE(zd::WriteGroupFile(zgp, {"a.aaf", "b\r\nc.aaf"}).IsOk());
    EXPECT_EQ(Slurp(zgp), stored);
    read = zd::ReadGroupFile(dir + "none.zgp");
    EXPECT_FALSE(read.IsOk());
    // The message contains the translated text, so this check holds in any loaded language.
    EXPECT_NE(read.Message().find(zd::Text("File not found")), std::string::npos) << read.Message();
}

TEST_F(Groups, ImportedChartFilesAreNamedAfterTheChart) {
    const struct {
        const char* fields;  // the "#A93" record after its tag
        const char* file;
    } cases[] = {
        {"Doe,*,m,1.1.2000,12:00,*,*", "Doe.aaf"},
        {"Amundsen, Roald,M,16.7.1872G,5:0:0,Sarpsborg,*", "Amundsen, Roald.aaf"},
        {" Bell. Alexander Graham,*,M,3.3.1847G,7:0:0,Edinburgh,*", "Bell. Alexander Graham.aaf"},
        {"*,Jane,f,1.1.2000,12:00,*,*", "Jane.aaf"},
        {"What: now?,*,e,1.1.2000,12:00,*,*", "What now.aaf"},
        {"a<b>c/d\\e|f\"g;h,*,e,1.1.2000,*,*,*", "abcdefgh.aaf"},
        {"*,*,e,1.1.2000,*,*,*", "unnamed.aaf"},
        {"..,*,e,1.1.2000,*,*,*", "unnamed.aaf"},
        {"..e, Jane,f,1.1.2000,*,*,*", "e, Jane.aaf"},          // no hidden file
        {"M\xFCller,*,m,1.1.2000,*,*,*", "M\xC3\xBCller.aaf"},  // 8-bit text of an older file
    };
    // Traced from the cases: fields are split at commas and rejoined, so "Amundsen, Roald" stays
    // whole; "*" fields drop out ("*,Jane" gives "Jane"); the characters :?<>/\|"; go; leading
    // blanks and dots go, so ".." and "*,*" give "unnamed". The 8-bit byte of "Müller" comes out
    // as its two-byte UTF-8 form.
    for (const auto& c : cases) EXPECT_EQ(zd::ImportChartFileName(c.fields), c.file) << c.fields;
    // A new folder in the data folder, beside the file only without one.
    EXPECT_EQ(zd::DefaultImportFolder("/x/y/list.qck", "/data/"), "/data/list");
    EXPECT_EQ(zd::DefaultImportFolder("/x/y/list.qck", ""), "/x/y/list");
}

TEST_F(Groups, QuickChartColumnsBecomeChartRecords) {
    // Traced from the first case: zone "-01:00" becomes "01e00", because a negative Quick*Chart
    // offset is east; "01:05:00 PM" becomes "13:05" with zero seconds dropped; "Zurich,CH" splits
    // into place and country; the name "Doe, Jane" splits at its comma. A zone name of blanks
    // gives no ZNAM record, and an empty place gives "*,*".
    const struct {
        const char* what;
        std::string line;
        const char* a93;
        const char* b93;
        const char* znam;  // "" for no zone-name record
    } cases[] = {
        {"afternoon, east, seconds dropped",
         QckLine("Doe, Jane", "MAR 12, 1960", "01:05:00 PM", "CET", "-01:00", "008E33:00", "47N22:00",
                 "Zurich,CH"),
         "#A93:Doe, Jane,e,12.3.1960,13:05,Zurich,CH", "#B93:*,47n22,008e33,01e00,0", "#ZNAM:CET"},
        {"noon stays 12; west and south with seconds",
         QckLine("Roe", "DEC 01, 1999", "12:30:15 PM", "EST", "+05:00", "074W00:30", "12S03:07", "Lima"),
         "#A93:Roe,*,e,1.12.1999,12:30:15,Lima,*", "#B93:*,12s03:07,074w00:30,05w00,0", "#ZNAM:EST"},
        {"12 AM is midnight; empty place and zone name",
         QckLine("Nobody", "JAN 05, 2001", "12:10:00 AM", "", "+00:00", "000E00:00", "00N00:00", ""),
         "#A93:Nobody,*,e,5.1.2001,0:10,*,*", "#B93:*,00n00,000e00,00w00,0", ""},
        {"morning; artefacts of the other program's export removed",
         QckLine("Ann", "JUL 04, 1776", "09:00:00 AM", "LMT", "+04:56", "075W10:00", "39N57:00",
                 "Philadelphia,US")
             .insert(101, "%02d:%02d:%02d")
             .insert(5, "=\"'"),
         "#A93:Ann,*,e,4.7.1776,9:00,Philadelphia,US", "#B93:*,39n57,075w10,04w56,0", "#ZNAM:LMT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const zd::tResult<zd::tQuickChartFile> chart = zd::QuickChartToAaf(c.line);
        ASSERT_TRUE(chart.IsOk()) << chart.Message() << "\n" << c.line;
        // Only the A93, B93 and ZNAM records come from the line; the last element of the expected
        // Lines is an empty string.
        std::vector<std::string> want{"#: Converted from Quick*Chart by Zodiarch 3.7", c.a93, c.b93};
        if (*c.znam) want.push_back(c.znam);
        want.push_back("");
        EXPECT_EQ(chart->Lines, want);
    }
    // The file name is the whole trimmed name.
    const zd::tResult<zd::tQuickChartFile> chart = zd::QuickChartToAaf(cases[0].line);
    ASSERT_TRUE(chart.IsOk());
    // The comma of the name stays in the file name, unlike the split into two fields in the A93
    // record.
    EXPECT_EQ(chart->FileName, "Doe, Jane.aaf");

    const struct {
        const char* what;
        std::string line;
    } bad[] = {
        {"too short", "Doe                    MAR 12, 196001:05:00 PM"},
        {"day not a number",
         QckLine("Doe", "MAR xx, 1960", "01:05:00 PM", "CET", "-01:00", "008E33:00", "47N22:00", "Zurich")},
        {"zone not readable",
         QckLine("Doe", "MAR 12, 1960", "01:05:00 PM", "CET", "*     ", "008E33:00", "47N22:00", "Zurich")},
        {"latitude beyond the pole",
         QckLine("Doe", "MAR 12, 1960", "01:05:00 PM", "CET", "-01:00", "008E33:00", "97N22:00", "Zurich")},
        {"no month",
         QckLine("Doe", "ZZZ 12, 1960", "01:05:00 PM", "CET", "-01:00", "008E33:00", "47N22:00", "Zurich")},
        {"a NUL byte in the name", QckLine(std::string("Do\0e", 4), "MAR 12, 1960", "01:05:00 PM", "CET",
                                           "-01:00", "008E33:00", "47N22:00", "Zurich")},
    };
    // Each bad line must fail and give a non-empty reason.
    for (const auto& b : bad) {
        SCOPED_TRACE(b.what);
        const zd::tResult<zd::tQuickChartFile> r = zd::QuickChartToAaf(b.line);
        EXPECT_FALSE(r.IsOk());
        EXPECT_FALSE(r.Message().empty());
    }
}

TEST_F(Groups, ChartsBecomeQuickChartColumns) {
    const struct {
        const char* what;
        std::string person, time, tz;
        int dst;
        std::string lon, lat, tzname, place, country;
        std::string want;
    } cases[] = {
        {"just after midnight", "Muster, Hans", "0:30", "+1", 0, Geo("8", "33 E"), Geo("47", "22 N"), "CET",
         "Zurich", "CH",
         "Muster, Hans           MAR 12, 196000:30:00 AM CET-01:00008E33:00\"47N22:00\"Zurich,CH             "
         "    "},
        {"afternoon; summer time is part of the offset", "Roe", "13:05", "+2", 1, Geo("8", "33 E"),
         Geo("47", "22 N"), "CEST", "Zurich", "",
         "Roe                    MAR 12, 196001:05:00 PM CES-02:00008E33:00\"47N22:00\"Zurich                "
         "    "},
        {"noon, west and south, seconds", "A very long name that is cut", "12:00", "-5", 0,
         Geo("74", "00'30 W"), Geo("12", "03'07 S"), "", "Lima", "PE",
         "A very long name that iMAR 12, 196012:00:00 PM    +05:00074W00:30\"12S03:07\"Lima,PE               "
         "    "},
        {"local mean time: the longitude's offset, zone name LMT", "Lmt", "", "L", 0, Geo("8", "33 E"),
         Geo("47", "22 N"), "", "Zurich", "CH",
         "Lmt                    MAR 12, 196012:00:00 PM LMT-00:34008E33:00\"47N22:00\"Zurich,CH             "
         "    "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        zd::tSlotInput s = BaseSlot();
        s.Person = c.person;
        s.Time = c.time;
        s.TZ = c.tz;
        s.DST = c.dst;
        s.Lon = c.lon;
        s.Lat = c.lat;
        s.TZName = c.tzname;
        s.Place = c.place;
        s.Country = c.country;
        const zd::tResult<std::string> line = zd::QuickChartLine(s);
        ASSERT_TRUE(line.IsOk()) << line.Message();
        EXPECT_EQ(line->size(), 101u);
        EXPECT_EQ(line.Value(), c.want);
        // Read back: the same moment and place.
        zd::tResult<zd::tQuickChartFile> chart = zd::QuickChartToAaf(line.Value());
        ASSERT_TRUE(chart.IsOk()) << chart.Message();
        zd::tSlotInput back;
        ASSERT_EQ(zd::ReadAAF(chart->Lines, back), zd::kAafOk);
        // Zones are compared after ParseZone because the text differs ("+1" against "01e00"). The
        // "L" chart must read back as the LMT zone, not as a fixed offset.
        EXPECT_EQ(zd::ParseZone(back.TZ), c.tz == "L" ? zd::kZoneLMT : zd::ParseZone(c.tz));
        EXPECT_EQ(back.Lon, c.lon);
        EXPECT_EQ(back.Lat, c.lat);
    }
    // Names outside Windows-1252 are written as "?"; letters of it as one byte each.
    zd::tSlotInput s = BaseSlot();
    // In UTF-8, "ü" is in Windows-1252 and becomes the single byte 0xFC; the Cyrillic letter is
    // not and becomes "?". Each character takes one byte, so the line stays 101 bytes.
    s.Person = "M\xC3\xBCller \xD0\x96";
    const zd::tResult<std::string> line = zd::QuickChartLine(s);
    ASSERT_TRUE(line.IsOk());
    EXPECT_EQ(line->size(), 101u);
    EXPECT_EQ(line->substr(0, 8), "M\xFCller ?");
}

TEST_F(Groups, ImportSplitsChartsAndNeverReplacesAChartFile) {
    zd::tSlotInput doe = BaseSlot();
    doe.Person = "Doe";
    zd::tSlotInput what = BaseSlot();
    what.Person = "What: now?";
    zd::tSlotInput jane = BaseSlot();
    jane.Person = "Roe, Jane";
    std::string multi;
    // Chart writes "one.aaf" each time, and Slurp reads it before the next call, so `multi` holds
    // the three charts in the order Doe, What, Jane.
    for (const zd::tSlotInput& s : {doe, what, jane}) multi += Slurp(Chart("one.aaf", s));
    // A damaged record in the middle: no place record.
    multi += "#A93:Broken,*,m,1.1.2000,12:00,*,*\r\n";
    Spit(dir + "three.aaf", multi);

    // No data folder is given, so the charts go to a "three" folder beside the file.
    const std::string into = zd::DefaultImportFolder(dir + "three.aaf", "");
    // A different chart under one of the names is there already.
    fs::create_directories(into);
    // This Doe chart differs (another kind and date), so the imported Doe must take "Doe (2).aaf".
    Spit(into + "/Doe.aaf", "#A93:Doe,*,f,2.2.1922,*,*,*\r\n#B93:*,1n00,1e00,0e00,0\r\n");
    const std::string before = Slurp(into + "/Doe.aaf");

    zd::tImportResult r;
    zd::tStatus st = zd::ImportCharts(dir + "three.aaf", into, r);
    ASSERT_TRUE(st.IsOk()) << st.Message;
    EXPECT_EQ(r.Written, 3);
    ASSERT_EQ(r.Files.size(), 3u);
    EXPECT_EQ(r.Files[0], into + "/Doe (2).aaf");
    EXPECT_EQ(r.Files[1], into + "/What now.aaf");
    EXPECT_EQ(r.Files[2], into + "/Roe, Jane.aaf");
    ASSERT_EQ(r.Renamed.size(), 1u);
    EXPECT_EQ(r.Renamed[0].first, "Doe.aaf");
    ASSERT_EQ(r.Skipped.size(), 1u);
    // A skipped chart is named by its file and its 1-based position in it.
    EXPECT_EQ(r.Skipped[0].File, dir + "three.aaf chart 4");
    EXPECT_EQ(r.Skipped[0].Reason, zd::Text("gNoPlace"));
    EXPECT_EQ(Slurp(into + "/Doe.aaf"), before) << "an existing chart file was replaced";
    // Each file holds its chart's lines unchanged.
    EXPECT_EQ(Read(r.Files[1]).Person, "What: now?");
    EXPECT_EQ(Read(r.Files[2]).Person, "Roe, Jane");

    // Importing again writes nothing: the same charts are there; the group is the same.
    zd::tImportResult again;
    ASSERT_TRUE(zd::ImportCharts(dir + "three.aaf", into, again).IsOk());
    EXPECT_EQ(again.Written, 0);
    EXPECT_EQ(again.Files, r.Files);
    // Nothing was added on the second import: Doe.aaf, "Doe (2).aaf", "What now.aaf" and "Roe,
    // Jane.aaf". The imported Doe is matched with its own earlier file rather than getting a third
    // name.
    EXPECT_EQ(Entries(into).size(), 4u);

    // Written as a save writes them: with their positions, the same bytes every time.
    zd::tCalcSettings settings;
    zd::tImportResult saved;
    // With settings given, each chart is written the way a save writes it: created-by line first,
    // and an LPOS record whose text begins "So".
    ASSERT_TRUE(zd::ImportCharts(dir + "three.aaf", dir + "saved", saved, &settings).IsOk());
    ASSERT_EQ(saved.Files.size(), 3u);
    for (const std::string& f : saved.Files) {
        const std::string bytes = Slurp(f);
        EXPECT_EQ(bytes.rfind(zd::kCreatedByLine, 0), 0u) << f;
        EXPECT_NE(bytes.find("\r\n#LPOS:So"), std::string::npos) << bytes;
    }
    EXPECT_EQ(Read(saved.Files[2]).Person, "Roe, Jane");
    ASSERT_TRUE(zd::ImportCharts(dir + "three.aaf", dir + "saved", again, &settings).IsOk());
    // The second import recomputes the same bytes, finds the files equal, and writes nothing.
    EXPECT_EQ(again.Written, 0);

    // A missing file is reported, nothing made.
    st = zd::ImportCharts(dir + "none.qck", dir + "none", r);
    EXPECT_FALSE(st.IsOk());
    EXPECT_NE(st.Message.find(zd::Text("File not found")), std::string::npos);
    // The folder is only created after the source has been read, so a missing source leaves no
    // empty folder behind.
    EXPECT_FALSE(fs::exists(dir + "none"));
}

// The charts of a real collection through both export formats and back: the same moment, place
// and name as far as each format holds them.
TEST_F(Groups, RealCollectionRoundTripsThroughBothFormats) {
    const std::string ref = std::string(ZD_SHARED_REFERENCE) + "/aaf/multi-001.aaf";
    // The collection lies outside the test tree; without it the test is skipped, not failed.
    if (!fs::exists(ref)) GTEST_SKIP() << ref << " is not here";
    const int charts = zd::ChartRecordCount(Slurp(ref));
    ASSERT_GE(charts, 50);

    zd::tImportResult first;
    zd::tStatus st = zd::ImportCharts(ref, dir + "first", first);
    ASSERT_TRUE(st.IsOk()) << st.Message;
    // The text after << is only evaluated when the check fails, that is when Skipped has an
    // element, so front() always has one to read.
    EXPECT_TRUE(first.Skipped.empty()) << first.Skipped.front().File << ": " << first.Skipped.front().Reason;
    ASSERT_EQ(static_cast<int>(first.Files.size()), charts);
    EXPECT_EQ(first.Written, charts);
    std::vector<std::string> group;
    // Entries become relative to `dir`. Reading the group file back without a data folder resolves
    // them against the group file's folder, which is also `dir`, so the same paths come back in
    // the same order.
    for (const std::string& f : first.Files) zd::AddToGroup(group, f, dir);
    ASSERT_TRUE(zd::WriteGroupFile(dir + "all.zgp", group).IsOk());
    const zd::tResult<std::vector<std::string>> read = zd::ReadGroupFile(dir + "all.zgp");
    ASSERT_TRUE(read.IsOk());
    const std::vector<std::string>& files = read.Value();
    ASSERT_EQ(files, first.Files);

    for (const char* to : {"all.aaf", "all.qck"}) {
        SCOPED_TRACE(to);
        const bool qck = std::string(to) == "all.qck";
        zd::tExportResult ex;
        // Only the target's file name differs between the two rounds.
        st = zd::ExportGroup(files, dir + to, ex);
        ASSERT_TRUE(st.IsOk()) << st.Message;
        EXPECT_EQ(ex.Charts, charts);
        EXPECT_TRUE(ex.Skipped.empty());
        zd::tImportResult back;
        // Each format is imported into its own folder, so files of the two rounds cannot meet
        // under one name.
        st = zd::ImportCharts(dir + to, dir + (qck ? "fromqck" : "fromaaf"), back);
        ASSERT_TRUE(st.IsOk()) << st.Message;
        EXPECT_TRUE(back.Skipped.empty()) << back.Skipped.front().File << ": " << back.Skipped.front().Reason;
        ASSERT_EQ(back.Files.size(), files.size());
        for (size_t i = 0; i < files.size(); ++i) {
            const zd::tSlotInput a = Read(files[i]), b = Read(back.Files[i]);
            SCOPED_TRACE(a.Person);
            zd::tDate da, db;
            ASSERT_TRUE(zd::ParseDate(a.Date, da));
            ASSERT_TRUE(zd::ParseDate(b.Date, db));
            // Dates are compared by year, month and day after parsing, since the two texts need
            // not match. Latitude and longitude must come back as the same text.
            EXPECT_EQ(std::tie(da.Year, da.Month, da.Day), std::tie(db.Year, db.Month, db.Day));
            EXPECT_EQ(a.Time, b.Time);
            EXPECT_EQ(zd::ParseZone(a.TZ), zd::ParseZone(b.TZ)) << a.TZ << " " << b.TZ;
            EXPECT_EQ(a.Lat, b.Lat);
            EXPECT_EQ(a.Lon, b.Lon);
            if (!qck) {
                // An AAF round trip must give back each chart file byte for byte.
                EXPECT_EQ(Slurp(files[i]), Slurp(back.Files[i])) << "the chart's lines changed";
                continue;
            }
            // Quick*Chart holds 23 characters of the name and 25 of place and country.
            auto cut = [](const std::string& s, size_t n) {
                std::string out;
                for (size_t k = 0; k < s.size() && n > 0; --n) {
                    const unsigned char c = static_cast<unsigned char>(s[k]);
                    // The length of a UTF-8 character comes from its lead byte: below 0x80 one
                    // byte, 110xxxxx two, 1110xxxx three, anything else four. n counts characters,
                    // not bytes; for example, "Müller" cut to 2 gives "Mü", three bytes.
                    const size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
                    out += s.substr(k, len);
                    k += len;
                }
                // Blanks are trimmed because a cut may end on a blank, which the padded column
                // would not keep.
                return zd::TrimBlanks(out);
            };
            EXPECT_EQ(b.Person, cut(a.Person, 23));
            // Place and country are compared joined by a comma, as they share one 25-character
            // column: "Zurich" and "CH" give "Zurich,CH".
            const std::string wherePlace = a.Place + (a.Country.empty() ? "" : "," + a.Country);
            const std::string backPlace = b.Place + (b.Country.empty() ? "" : "," + b.Country);
            EXPECT_EQ(backPlace, cut(wherePlace, 25));
        }
    }
}

}  // namespace
