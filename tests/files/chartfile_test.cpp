// Chart files on disk: loading, saving, reference files of other programs, relocation places
// and stored events.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/chartcalc.h"
#include "files/aaf.h"
#include "files/chartfile.h"
#include "files_fixture.h"

namespace {

// Builds the folder of the reference chart files from the build-time macro ZD_SHARED_REFERENCE;
// the tests that read from it skip themselves when a file they need is absent.
std::string RefDir() { return std::string(ZD_SHARED_REFERENCE) + "/aaf"; }

// The charts of a group file, each as the bytes from its "#A93:" line to the next.
std::vector<std::string> SplitCharts(const std::string& bytes) {
    std::vector<std::string> charts;
    // The next search starts at at + 5, past the five characters of the marker just found, so each
    // pass finds the start of the following record. Bytes before the first marker, such as a "#:"
    // header line, belong to no chart, and text without any marker gives an empty vector. Example:
    // "#:x\r\n#A93:a\r\n#A93:b" gives "#A93:a\r\n" and "#A93:b".
    size_t at = bytes.find("#A93:");
    while (at != std::string::npos) {
        size_t next = bytes.find("#A93:", at + 5);
        // When no further marker exists, npos as the length takes everything up to the end of the
        // file for the last chart.
        charts.push_back(bytes.substr(at, next == std::string::npos ? std::string::npos : next - at));
        at = next;
    }
    return charts;
}

}  // namespace

// A one-chart reference file is not reported as a group, loads without messages, and keeps each
// field as stored: the zone with minutes, an empty country, and comment lines including an empty
// one.
TEST_F(FilesTest, ReferenceSingleChartFile) {
    const std::string path = RefDir() + "/single-001.aaf";
    // A missing reference file skips the test instead of failing it, so the suite runs without the
    // shared files.
    if (!QFile::exists(QString::fromStdString(path))) GTEST_SKIP() << "reference files absent: " << path;
    EXPECT_FALSE(zd::IsMultiChartAAF(path));
    zd::tSlotInput s;
    zd::tLoadResult r = zd::LoadHoroscope(path, s);
    ASSERT_TRUE(r.Loaded);
    EXPECT_EQ(r.ReadCode, zd::kAafOk);
    EXPECT_TRUE(r.Errors.empty());
    EXPECT_EQ(s.Person, "Amundsen, Roald");
    EXPECT_EQ(s.Kind, zd::tChartKind::male);
    EXPECT_EQ(s.Date, "16.07.1872g");
    EXPECT_EQ(s.Time, "05:00");
    EXPECT_EQ(s.Place, "Sarpsborg");
    EXPECT_EQ(s.Country, "");
    EXPECT_EQ(s.Lat, Geo("59", "17 N"));
    EXPECT_EQ(s.Lon, Geo("11", "07 E"));
    EXPECT_EQ(s.TZ, "+0:44");
    EXPECT_EQ(s.DST, 0);
    // Asserting the size first stops the test before the indexed reads below can go past the end
    // of a short comment list.
    ASSERT_GE(s.Comment.size(), 3u);
    EXPECT_EQ(s.Comment[0], "Category: Rodden Rating C, norwegischer Polarforscher");
    EXPECT_EQ(s.Comment[1], "");
    EXPECT_EQ(s.Comment[2], "Pr\xC3\xA4zision der Zeitangabe:   1h00m00s");  // 8-bit umlaut
}

// Each group file is cut into charts by SplitCharts, and each chart is read on its own. It must
// give no messages, a non-empty name, valid UTF-8 text, and it must write again through WriteAAF.
TEST_F(FilesTest, ReferenceGroupFilesReadChartByChart) {
    struct {
        const char* file;
        size_t charts;
    } files[] = {{"multi-001.aaf", 50}, {"multi-002.aaf", 2}};
    for (const auto& f : files) {
        const std::string path = RefDir() + "/" + f.file;
        // GTEST_SKIP returns from the whole test, so one missing file also skips the spot checks
        // below.
        if (!QFile::exists(QString::fromStdString(path))) GTEST_SKIP() << "reference files absent: " << path;
        EXPECT_TRUE(zd::IsMultiChartAAF(path));
        EXPECT_TRUE(zd::IsGroupChartFile(path));
        std::vector<std::string> charts = SplitCharts(Slurp(path));
        // An assert on the count ends the test at once; streaming f.file names the file that
        // failed.
        ASSERT_EQ(charts.size(), f.charts) << f.file;
        for (const std::string& chart : charts) {
            std::vector<std::string> lines = zd::SplitAafLines(chart);
            zd::tSlotInput s;
            std::vector<std::string> messages;
            // Streaming the chart's first line labels each failure with the record it came from.
            EXPECT_EQ(zd::ReadAAF(lines, s, &messages), zd::kAafOk) << lines.front();
            EXPECT_TRUE(messages.empty()) << lines.front();
            EXPECT_FALSE(s.Person.empty());
            EXPECT_TRUE(zd::IsValidUtf8(s.Person + s.Place));
            for (const std::string& c : s.Comment) EXPECT_TRUE(zd::IsValidUtf8(c));
            // What was read can be written again.
            std::vector<std::string> out;
            // The write is given an empty position list and 0, so it can succeed without computed
            // positions; only its status is checked.
            const zd::tStatus st = zd::WriteAAF(out, false, s, {}, 0);
            EXPECT_TRUE(st.IsOk()) << lines.front() << ": " << st.Message;
        }
    }
    // Spot checks of individual charts.
    const std::string path = RefDir() + "/multi-002.aaf";
    // Taking charts[0] is in range because the loop above asserted two charts for this file.
    std::vector<std::string> charts = SplitCharts(Slurp(path));
    std::vector<std::string> lines = zd::SplitAafLines(charts[0]);
    zd::tSlotInput s;
    ASSERT_EQ(zd::ReadAAF(lines, s), zd::kAafOk);
    EXPECT_EQ(s.Person, "Louie, Kate");
    EXPECT_EQ(s.Kind, zd::tChartKind::female);
    EXPECT_EQ(s.Place, "Mountain View (Santa Clara County)");
    EXPECT_EQ(s.Country, "CA (US)");
    EXPECT_EQ(s.Lon, Geo("122", "05 W"));
    EXPECT_EQ(s.TZ, "-8");
    EXPECT_EQ(s.Time, "11:47");

    // Only the chart whose bytes contain the searched text is checked; the variables from the
    // previous check are reused and overwritten.
    charts = SplitCharts(Slurp(RefDir() + "/multi-001.aaf"));
    for (const std::string& chart : charts) {
        if (chart.find("Bell.") == std::string::npos) continue;
        lines = zd::SplitAafLines(chart);
        ASSERT_EQ(zd::ReadAAF(lines, s), zd::kAafOk);
        EXPECT_EQ(s.Person, "Bell. Alexander Graham");
        EXPECT_EQ(s.Lon, Geo("3", "12 W"));
        EXPECT_EQ(s.TZ, "-0:13");  // local mean time of Edinburgh, west of Greenwich
    }
}

// Round trip: a chart with comments, one relocation place and computed positions is saved to disk,
// read back, and computed again with the same result.
TEST_F(FilesTest, SaveAndLoadThroughAFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    zd::tSlotInput s = BaseSlot();
    s.Comment = {"first", "", "last"};
    // The four relocation lists run in parallel: entry i of each belongs to the same place.
    s.RelocPlaces = {"Bern"};
    s.CountryList = {"CH"};
    s.LatList = {Geo("46", "57 N")};
    s.LonList = {Geo("7", "27 E")};
    // Computed positions, end to end.
    zd::tChartResult calc = zd::ComputeChart(zd::ChartInputOf(s), zd::tCalcSettings{});
    ASSERT_EQ(calc.BadField, zd::tInputField::none);
    // The computed positions hold 31 entries; the first is the one written after "So" in the #LPOS
    // record checked below.
    ASSERT_EQ(calc.Planets.size(), 31u);

    // WithAafExtension adds ".aaf" to a name that lacks it.
    const std::string file = zd::WithAafExtension(dir.path().toStdString() + "/Muster");
    EXPECT_EQ(file, dir.path().toStdString() + "/Muster.aaf");
    const zd::tStatus saved = zd::SaveHoroscope(file, s, calc.Planets, 0);
    ASSERT_TRUE(saved.IsOk()) << saved.Message;
    const std::string bytes = Slurp(file);
    // rfind(x, 0) == 0 is a prefix test: the file must start with the header line and then the A93
    // record, each ended by CR LF.
    EXPECT_EQ(
        bytes.rfind("#: Created by Zodiarch 3.7\r\n#A93:Muster, Hans,m,12.3.1960,14:30,Zurich,CH\r\n", 0), 0u)
        << bytes.substr(0, 80);
    EXPECT_NE(
        bytes.find("#LPOS:So" + zd::FormatZodiac(calc.Planets[0].PlanetPos, false, false, true, true) + ","),
        std::string::npos);
    EXPECT_EQ(bytes.find("\n\n"), std::string::npos);  // CR LF only
    EXPECT_EQ(zd::SavedMessage(file), "Muster.aaf " + zd::Text("saved"));

    zd::tSlotInput r;
    // RelocOn is set before loading so the check below shows that loading turns it off even though
    // the file holds a relocation place.
    r.RelocOn = true;
    zd::tLoadResult lr = zd::LoadHoroscope(file, r);
    EXPECT_EQ(lr.ReadCode, zd::kAafOk);
    EXPECT_TRUE(lr.Errors.empty());
    EXPECT_EQ(r.Person, s.Person);
    EXPECT_EQ(r.Comment, s.Comment);
    EXPECT_EQ(r.RelocPlaces, s.RelocPlaces);
    EXPECT_FALSE(r.RelocOn);

    // The computation input of a loaded file gives the same chart.
    zd::tSlotInput s2;
    // LoadChartInput fills s2 and returns the computation input. An equal JD shows that date, time
    // and zone survived the trip through the file.
    const zd::tResult<zd::tChartInput> in = zd::LoadChartInput(file, s2);
    ASSERT_TRUE(in.IsOk()) << in.Message();
    zd::tChartResult again = zd::ComputeChart(in.Value(), zd::tCalcSettings{});
    EXPECT_DOUBLE_EQ(again.ChartData.JD, calc.ChartData.JD);
}

// A save that cannot finish leaves the previous file byte for byte and no stray entries, whether
// the directory refuses the write or a field cannot be written.
TEST_F(FilesTest, SavingNeverLeavesAHalfWrittenFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = dir.path().toStdString() + "/chart.aaf";
    zd::tSlotInput s = BaseSlot();
    std::string error;
    const zd::tStatus saved = zd::SaveHoroscope(file, s, SyntheticList(), 0);
    ASSERT_TRUE(saved.IsOk()) << saved.Message;
    const std::string before = Slurp(file);

    // A read-only directory: saving fails with a message and the old file stays as it was.
    // (Run as an unprivileged user in a child process: the super-user may write anywhere.)
    ASSERT_EQ(chmod(dir.path().toLocal8Bit().constData(), 0555), 0);
    s.Person = "Changed";
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A child running as root switches to uid 65534 before saving; if that switch fails it
        // exits with 3, so the parent can report it.
        if (geteuid() == 0 && setuid(65534) != 0) _exit(3);
        const zd::tStatus st = zd::SaveHoroscope(file, s, SyntheticList(), 0);
        // _exit ends the forked copy without running the test framework's or other static cleanup;
        // the exit codes mean what the parent's message lists.
        _exit(st.IsOk() ? 1 : (st.Message.find("chart.aaf") != std::string::npos ? 0 : 2));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Write permission is restored before any assert can return, so the temporary directory can
    // still be removed.
    chmod(dir.path().toLocal8Bit().constData(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: saved anyway, 2: no message naming the file, 3: setuid failed";
    EXPECT_EQ(Slurp(file), before);
    // Exactly one entry, hidden files counted, shows that no temporary file was left beside the
    // chart.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    // A field that cannot be written leaves the old file untouched too.
    s.Date = "no date";
    // The directory is writable again here, so this failure comes only from the unwritable date
    // field; its message must mention "date".
    zd::tStatus st = zd::SaveHoroscope(file, s, SyntheticList(), 0);
    error = st.Message;
    EXPECT_FALSE(st.IsOk());
    EXPECT_NE(error.find("date"), std::string::npos) << error;
    EXPECT_EQ(Slurp(file), before);

    // A directory that does not exist.
    st = zd::SaveHoroscope(dir.path().toStdString() + "/none/x.aaf", BaseSlot(), {}, 0);
    EXPECT_FALSE(st.IsOk());
    EXPECT_FALSE(st.Message.empty());
}

TEST_F(FilesTest, LoadingRules) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string d = dir.path().toStdString();
    zd::tSlotInput s;

    zd::tLoadResult r = zd::LoadHoroscope(d + "/missing.aaf", s);
    EXPECT_FALSE(r.Loaded);
    // A missing file loads nothing and yields exactly one message.
    EXPECT_EQ(r.Errors, std::vector<std::string>{zd::Text("File not found")});

    // No place record: 0 N, 0 E, zone 0 and only the one message.
    Spit(d + "/noplace.aaf", "#A93:Nobody,*,m,1.1.2000g,12:00,P,C\r\n#COM:kept\r\n");
    r = zd::LoadHoroscope(d + "/noplace.aaf", s);
    EXPECT_EQ(r.ReadCode, zd::kAafOk);
    EXPECT_EQ(r.Errors, std::vector<std::string>{zd::Text("Err04") + " " + zd::Text("Err04c")});
    EXPECT_EQ(s.Lat, Geo("0", "00 N"));
    EXPECT_EQ(s.Lon, Geo("0", "00 E"));
    EXPECT_EQ(s.TZ, "0");
    EXPECT_EQ(s.DST, 0);
    EXPECT_EQ(s.Comment, std::vector<std::string>{"kept"});

    // Not a chart: "Err05".
    Spit(d + "/bad.aaf", "hello\r\n");
    r = zd::LoadHoroscope(d + "/bad.aaf", s);
    EXPECT_EQ(r.ReadCode, zd::kAafNoChart);
    // Only the last message is checked; earlier ones may also be present.
    EXPECT_EQ(r.Errors.back(), zd::Text("Err05"));

    // Groups are refused.
    Spit(d + "/two.aaf",
         "#A93:A,*,m,1.1.2000g,12:00,P,C\r\n#B93:*,0n00,0e00,0e00,0\r\n"
         "#A93:B,*,m,1.1.2000g,12:00,P,C\r\n#B93:*,0n00,0e00,0e00,0\r\n");
    // Two A93 records make the file a multi-chart one.
    EXPECT_TRUE(zd::IsMultiChartAAF(d + "/two.aaf"));
    EXPECT_TRUE(zd::IsGroupChartFile(d + "/two.aaf"));
    // The ".qck" path does not exist in the directory, yet it counts as a group file; a missing
    // ".aaf" is not multi-chart.
    EXPECT_TRUE(zd::IsGroupChartFile(d + "/list.qck"));
    EXPECT_FALSE(zd::IsGroupChartFile(d + "/noplace.aaf"));
    EXPECT_FALSE(zd::IsMultiChartAAF(d + "/missing.aaf"));
    // The two parts of the message are separated by an empty line made of CR LF pairs.
    EXPECT_EQ(zd::GroupFileMessage(), zd::Text("Err21*1") + "\r\n\r\n" + zd::Text("Err21*2"));
    const zd::tResult<zd::tChartInput> in = zd::LoadChartInput(d + "/two.aaf", s);
    EXPECT_FALSE(in.IsOk());
    EXPECT_FALSE(in.Message().empty());
}

TEST_F(FilesTest, SaveDialogNames) {
    // The name loses surrounding spaces and a trailing "*". A "/" is added only when the folder
    // lacks one, and ".aaf" is appended.
    EXPECT_EQ(zd::ProposedChartFileName("/data/", " Muster, Hans *"), "/data/Muster, Hans.aaf");
    EXPECT_EQ(zd::ProposedChartFileName("/data", "Einstein"), "/data/Einstein.aaf");
    EXPECT_EQ(zd::WithAafExtension("/data/x"), "/data/x.aaf");
    // An existing extension in upper case is kept, and no second one is added.
    EXPECT_EQ(zd::WithAafExtension("/data/x.AAF"), "/data/x.AAF");
    // Stepping past the last value of either setting wraps back to 0.
    EXPECT_EQ(zd::NextDSTState(3), 0);
    EXPECT_EQ(zd::NextSourceRating(10), 0);
    EXPECT_EQ(zd::DSTCaption(1), zd::Text("cDST1"));
    EXPECT_EQ(zd::SourceCaption(10), zd::Text("LSrc10"));
    // The caption key of rating 0 is padded to two digits, like that of rating 10.
    EXPECT_EQ(zd::SourceCaption(0), zd::Text("LSrc00"));
    // Every rating's short text is a code the reader maps back to it.
    for (int rating = 1; rating <= 10; ++rating)
        EXPECT_EQ(zd::SourceRatingOfCode(zd::SourceShortText(rating)), rating) << rating;
}

TEST_F(FilesTest, RelocationPlaces) {
    zd::tSlotInput s = BaseSlot();
    s.PlaceReloc = "  ";
    // A name of blanks only is refused as empty, and nothing is stored.
    EXPECT_EQ(zd::StoreRelocPlace(s, false), zd::tStoreResult::EmptyName);

    s.PlaceReloc = "Bern";
    s.CountryReloc = "CH";
    s.LatReloc = Geo("46", "57 N");
    s.LonReloc = Geo("7", "27 E");
    EXPECT_EQ(zd::StoreRelocPlace(s, false), zd::tStoreResult::Stored);
    EXPECT_TRUE(s.RelocOn);
    s.PlaceReloc = "Paris";
    s.CountryReloc = "";
    s.LatReloc = Geo("48", "52 N");
    s.LonReloc = Geo("2", "20 E");
    EXPECT_EQ(zd::StoreRelocPlace(s, false), zd::tStoreResult::Stored);
    // The new entry is appended, so after two stores it sits at index 1 and is selected.
    EXPECT_EQ(s.RelocIndex, 1);
    // The same name (case ignored) needs a yes first.
    s.PlaceReloc = "BERN";
    s.LatReloc = Geo("46", "58 N");
    // Without a yes, nothing changes: the list still holds the old spelling in the old order.
    EXPECT_EQ(zd::StoreRelocPlace(s, false), zd::tStoreResult::NameExists);
    EXPECT_EQ(s.RelocPlaces, (std::vector<std::string>{"Bern", "Paris"}));
    // With a yes, the old entry is removed and the new one appended. The order becomes Paris,
    // BERN, with the new spelling and latitude.
    EXPECT_EQ(zd::StoreRelocPlace(s, true), zd::tStoreResult::Stored);
    EXPECT_EQ(s.RelocPlaces, (std::vector<std::string>{"Paris", "BERN"}));
    EXPECT_EQ(s.LatList, (std::vector<std::string>{Geo("48", "52 N"), Geo("46", "58 N")}));

    // Use: the selected one, or the only one.
    s.RelocIndex = 0;
    zd::RelocationOff(s);
    EXPECT_TRUE(zd::UseRelocPlace(s));
    EXPECT_EQ(s.PlaceReloc, "Paris");
    EXPECT_EQ(s.CountryReloc, "");
    EXPECT_EQ(s.LonReloc, Geo("2", "20 E"));
    EXPECT_TRUE(s.RelocOn);

    // Delete: the next entry moves up and is selected; after the last nothing is selected.
    EXPECT_TRUE(zd::DeleteRelocPlace(s));
    EXPECT_EQ(s.RelocPlaces, std::vector<std::string>{"BERN"});
    EXPECT_EQ(s.RelocIndex, 0);
    EXPECT_TRUE(zd::DeleteRelocPlace(s));
    EXPECT_TRUE(s.RelocPlaces.empty());
    EXPECT_TRUE(s.CountryList.empty() && s.LonList.empty() && s.LatList.empty());
    EXPECT_EQ(s.RelocIndex, -1);
    EXPECT_FALSE(zd::DeleteRelocPlace(s));
    EXPECT_FALSE(zd::UseRelocPlace(s));

    // Relocation needs both coordinates.
    s.LonReloc = "";
    // With a coordinate empty, RelocationOn refuses and leaves RelocOn false.
    EXPECT_FALSE(zd::RelocationOn(s));
    EXPECT_FALSE(s.RelocOn);
}

TEST_F(FilesTest, EventsBetweenTheTwoSlots) {
    zd::tSlotInput one = BaseSlot();
    zd::tSlotInput two = BaseSlot();
    two.Person = "Partner, Pia";
    two.Date = "05.05.1965";
    two.Kind = zd::tChartKind::female;
    two.Comment = {"note"};

    // Store chart One as an event of chart Two, and Two as an event of One.
    EXPECT_EQ(zd::StoreEvent(one, two, false).Value(), zd::tStoreResult::Stored);
    EXPECT_EQ(zd::StoreEvent(two, one, false).Value(), zd::tStoreResult::Stored);
    ASSERT_EQ(two.Events.size(), 1u);
    EXPECT_EQ(two.Events[0].Name, "Muster, Hans");
    // The event's first line is a #SUB1_EV record with the same fields as the source chart's A93
    // record.
    EXPECT_EQ(two.Events[0].Lines[0].rfind("#SUB1_EV:Muster, Hans,m,12.3.1960,14:30,", 0), 0u);
    EXPECT_EQ(two.EventIndex, 0);

    // The same name again: a no leaves both lists unchanged.
    zd::tSlotInput one2 = one;
    one2.Time = "15:00";
    const auto before = two.Events;
    // Same name, new time: without a yes, the result is NameExists and the stored lines stay as
    // they were.
    EXPECT_EQ(zd::StoreEvent(one2, two, false).Value(), zd::tStoreResult::NameExists);
    ASSERT_EQ(two.Events.size(), before.size());
    EXPECT_EQ(two.Events[0].Lines, before[0].Lines);
    // With a yes, the entry is replaced in place, so the count stays 1 and its lines now carry the
    // later time.
    EXPECT_EQ(zd::StoreEvent(one2, two, true).Value(), zd::tStoreResult::Stored);
    ASSERT_EQ(two.Events.size(), 1u);
    EXPECT_NE(two.Events[0].Lines, before[0].Lines);

    // Saving Two carries the event; loading it back gives the event list again.
    std::vector<std::string> lines;
    // Written and read in memory only; the event list must survive the record format.
    ASSERT_TRUE(zd::WriteAAF(lines, false, two, SyntheticList(), 0).IsOk());
    zd::tSlotInput back;
    ASSERT_EQ(zd::ReadAAF(lines, back), zd::kAafOk);
    ASSERT_EQ(back.Events.size(), 1u);
    EXPECT_EQ(back.Events[0].Name, "Muster, Hans");
    EXPECT_EQ(back.Events[0].Lines, two.Events[0].Lines);

    // Load the event of Two into One: One becomes the stored chart.
    zd::tSlotInput target;
    // The slot holds a single event, so it loads without a selection; the time 15:00 shows that
    // the replaced version is used.
    zd::tEventLoad ld = zd::LoadEvent(two, target);
    EXPECT_TRUE(ld.Loaded);
    EXPECT_EQ(ld.ReadCode, zd::kAafOk);
    EXPECT_EQ(target.Person, "Muster, Hans");
    EXPECT_EQ(target.Time, "15:00");
    EXPECT_EQ(target.Date, one.Date);

    // An event without place record takes place and zone of the slot it comes from.
    zd::tSlotInput src = BaseSlot();
    src.TZ = "+3";
    // The event records hold "*" for time, place and country.
    src.Events = {{"Bare", {"#SUB1_EV:Bare,*,e,1.1.2001g,*,*,*"}},
                  {"Other", {"#SUB1_EV:Other,*,e,1.1.2002g,*,*,*"}}};
    // Several events and none selected: nothing is loaded.
    EXPECT_FALSE(zd::LoadEvent(src, target).Loaded);
    src.EventIndex = 0;
    ld = zd::LoadEvent(src, target);
    // The read reports the missing place, yet the name is taken from the record, and the zone and
    // latitude from the source slot.
    EXPECT_EQ(ld.ReadCode, zd::kAafNoPlace);
    EXPECT_EQ(target.Person, "Bare");
    EXPECT_EQ(target.TZ, "+3");
    EXPECT_EQ(target.Lat, src.Lat);

    // Delete.
    EXPECT_TRUE(zd::DeleteEvent(src));
    EXPECT_EQ(src.Events.size(), 1u);
    EXPECT_EQ(src.Events[0].Name, "Other");
    EXPECT_EQ(src.EventIndex, 0);
    EXPECT_TRUE(zd::DeleteEvent(src));
    EXPECT_EQ(src.EventIndex, -1);
    EXPECT_FALSE(zd::DeleteEvent(src));
    // With no events left, nothing loads.
    EXPECT_FALSE(zd::LoadEvent(src, target).Loaded);
}

#include <QProcess>

TEST_F(FilesTest, CommandLineSaveWritesAReadableChart) {
    // ZD_BIN_DIR is a build-time macro; the test skips when the command-line program was not
    // built.
    const QString cli = QStringLiteral(ZD_BIN_DIR "/zodiarch-cli");
    if (!QFile::exists(cli)) GTEST_SKIP() << "zodiarch-cli not built";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The path has no extension; the load below adds ".aaf", so the save must have added it too.
    const QString file = dir.path() + "/muster";
    QProcess p;
    // Coordinates are given in compact form. The latitude carries seconds, "47n22:30", and reads
    // back as Geo("47", "22'30 N").
    p.start(cli, {"save",
                  "--aaf",
                  file,
                  "--date",
                  "12.3.1960",
                  "--time",
                  "14:30",
                  "--zone",
                  "+2",
                  "--dst",
                  "1",
                  "--lon",
                  "8e33",
                  "--lat",
                  "47n22:30",
                  "--name",
                  "Muster, Hans",
                  "--place",
                  QString::fromUtf8("Z\xC3\xBCrich"),
                  "--kind",
                  "f",
                  "--hsys",
                  "E"});
    // A run that takes longer than 60 seconds fails the test.
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    zd::tSlotInput s;
    zd::tLoadResult r = zd::LoadHoroscope(file.toStdString() + ".aaf", s);
    ASSERT_EQ(r.ReadCode, zd::kAafOk);
    EXPECT_EQ(s.Person, "Muster, Hans");
    EXPECT_EQ(s.Place, "Z\xC3\xBCrich");
    EXPECT_EQ(s.Kind, zd::tChartKind::female);
    EXPECT_EQ(s.TZ, "+2");
    EXPECT_EQ(s.DST, 1);
    EXPECT_EQ(s.Lat, Geo("47", "22'30 N"));
    const std::string bytes = Slurp(file.toStdString() + ".aaf");
    // The saved file also carries an #HPOS record starting with "EA,".
    EXPECT_NE(bytes.find("#HPOS:EA,"), std::string::npos);

    // Bad input: exit status 2 and a message naming the field; no file.
    p.start(cli, {"save", "--aaf", dir.path() + "/bad.aaf", "--date", "1.1.2000", "--zone", "+1", "--lon",
                  "8e33", "--lat", "47n22", "--dst", "7"});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 2);
    EXPECT_NE(p.readAllStandardError().indexOf("--dst"), -1);
    EXPECT_FALSE(QFile::exists(dir.path() + "/bad.aaf"));
}
