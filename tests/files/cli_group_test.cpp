// zodiarch-cli group as a user runs it: a group made, extended and listed with its bad entries
// named; a collection imported, exported to both formats and imported again; an export never
// replaces a file unasked, and one that cannot be written leaves the old file byte-identical.
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <sys/wait.h>
#include <cstdio>

#include "files/aaf.h"
#include "files/group.h"
#include "files_fixture.h"
#include "tests/support/cli_run.h"

namespace {

const std::string kChart = "--date 5.4.1970 --time 14:30 --zone +1 --lon 8e33 --lat 47n22";

class CliGroup : public FilesTest {
public:
    void SetUp() override {
        FilesTest::SetUp();
        if (!QFile::exists(ZD_BIN_DIR "/zodiarch-cli")) GTEST_SKIP() << "zodiarch-cli not built";
        ASSERT_TRUE(tmp.isValid());
        dir = zd::AbsoluteFileName(tmp.path().toStdString()) + "/";
    }
    std::string Save(const std::string& name) {
        const std::string file = dir + name + ".aaf";
        const zd::tCliRun r = zd::RunZodiarchCli("save --aaf '" + file + "' " + kChart + " --name " + name);
        EXPECT_EQ(r.status, 0) << r.err;
        return file;
    }
    QTemporaryDir tmp;
    std::string dir;
};

TEST_F(CliGroup, AGroupIsMadeExtendedAndListedWithItsBadEntries) {
    const std::string anna = Save("Anna"), bert = Save("Bert"), carl = Save("Carl");
    const std::string zgp = dir + "g.zgp";
    zd::tCliRun r = zd::RunZodiarchCli("group create --zgp " + zgp + " " + anna + " " + bert + " " + anna);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Slurp(zgp), "Anna.aaf\r\nBert.aaf\r\n");
    // A second create would lose the group: only with --force.
    r = zd::RunZodiarchCli("group create --zgp " + zgp + " " + carl);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(Slurp(zgp), "Anna.aaf\r\nBert.aaf\r\n");
    // A file that is no chart is not taken in: one line, exit 2.
    Spit(dir + "notes.aaf", "just text\r\n");
    r = zd::RunZodiarchCli("group add --zgp " + zgp + " " + dir + "notes.aaf");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    r = zd::RunZodiarchCli("group add --zgp " + zgp + " " + carl + " " + bert + " --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"added\":1"), std::string::npos) << r.out;

    // Later a file goes missing and another one is damaged: the listing names both and goes on.
    Spit(zgp, Slurp(zgp) + "gone.aaf\r\nnotes.aaf\r\n");
    std::remove(bert.c_str());
    r = zd::RunZodiarchCli("group list --zgp " + zgp + " --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "{\"zgp\":\"" + zgp + "\",\"charts\":[{\"file\":\"" + anna +
                         "\",\"name\":\"Anna\"},{\"file\":\"" + carl +
                         "\",\"name\":\"Carl\"}],\"skipped\":[{\"file\":\"" + bert +
                         "\",\"reason\":\"File not found\"},{\"file\":\"" + dir +
                         "gone.aaf\",\"reason\":\"File not found\"},{\"file\":\"" + dir +
                         "notes.aaf\",\"reason\":\"" + zd::Text("gNoChart") + "\"}]}\n");
    r = zd::RunZodiarchCli("group list --zgp " + zgp);
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Anna\t" + anna + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("3 " + zd::Text("gSkipped")), std::string::npos) << r.out;
    // Bad input: one line, exit 2.
    for (const char* bad :
         {"group list --zgp /nonexistent/x.zgp", "group frobnicate --zgp x.zgp", "group list",
          "group export --zgp x.zgp --to out.txt", "group import --from /nonexistent.qck --into d"}) {
        SCOPED_TRACE(bad);
        r = zd::RunZodiarchCli(bad);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

TEST_F(CliGroup, ImportExportAndImportAgain) {
    std::string multi;
    for (const char* who : {"Anna", "Bert", "Carl"}) multi += Slurp(Save(who));
    Spit(dir + "three.aaf", multi);
    zd::tCliRun r = zd::RunZodiarchCli("group import --from " + dir + "three.aaf --into " + dir +
                                       "charts --zgp " + dir + "charts/g.zgp --json");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"written\":3"), std::string::npos) << r.out;
    EXPECT_EQ(Slurp(dir + "charts/g.zgp"), "Anna.aaf\r\nBert.aaf\r\nCarl.aaf\r\n");

    for (const char* to : {"out.aaf", "out.qck"}) {
        SCOPED_TRACE(to);
        r = zd::RunZodiarchCli("group export --zgp " + dir + "charts/g.zgp --to " + dir + to);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string first = Slurp(dir + to);
        // Not again over it unasked.
        r = zd::RunZodiarchCli("group export --zgp " + dir + "charts/g.zgp --to " + dir + to);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(Slurp(dir + to), first);
        r = zd::RunZodiarchCli("group import --from " + dir + to + " --into " + dir + to + ".d");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, 2), "3 ") << r.out;
        for (const char* who : {"Anna", "Bert", "Carl"}) {
            std::vector<std::string> lines = zd::SplitAafLines(Slurp(dir + to + ".d/" + who + ".aaf"));
            zd::tSlotInput s;
            ASSERT_EQ(zd::ReadAAF(lines, s), zd::kAafOk) << who;
            EXPECT_EQ(s.Person, who);
            EXPECT_EQ(s.Time, "14:30");
            EXPECT_EQ(s.TZ, "+1");
        }
    }
}

TEST_F(CliGroup, AnExportThatCannotBeWrittenLeavesTheOldFile) {
    std::string multi;
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back(Save("Chart" + std::to_string(i)));
    std::string list;
    for (const std::string& n : names) list += " " + n;
    ASSERT_EQ(zd::RunZodiarchCli("group create --zgp " + dir + "g.zgp" + list).status, 0);
    const std::string old = "an older file, byte for byte\r\n";
    for (const char* to : {"out.aaf", "out.qck"}) {
        SCOPED_TRACE(to);
        Spit(dir + to, old);
        // A file-size limit of 1 KB: the write fails half-way.
        const std::string cmd = "trap '' XFSZ; ulimit -f 1; " + std::string(ZD_BIN_DIR) +
                                "/zodiarch-cli group export --zgp " + dir + "g.zgp --to " + dir + to +
                                " --force 2>&1";
        const zd::tCliRun run = zd::RunShell("sh -c \"" + cmd + "\"");
        const std::string& out = run.out;
        EXPECT_EQ(run.status, 1) << out;
        EXPECT_NE(out.find(zd::Text("ErrNotSaved")), std::string::npos) << out;
        EXPECT_EQ(Slurp(dir + to), old);
        EXPECT_EQ(Entries(dir).filter(".zdtmp-").size(), 0) << "a temporary file was left";
    }
}

}  // namespace

namespace {

// A chart record as the window writes it, with its own moment (day of 1990) and name.
std::string Record(const std::string& name, int day, const std::string& comment = {}) {
    return "#A93:" + name + ",*,m," + std::to_string(day % 28 + 1) + "." + std::to_string(day / 28 % 12 + 1) +
           ".1990,12:00,*,*\r\n#B93:*,47n22,8e33,1e00,0\r\n" +
           (comment.empty() ? "" : "#COM:" + comment + "\r\n");
}

}  // namespace

// A group file to be written must be a group file: a chart file named by mistake keeps its
// charts, whether it is named for a group to make, to extend or to import into.
TEST_F(CliGroup, AChartFileIsNeverRewrittenAsAGroupFile) {
    const std::string single = Save("Anna");
    Spit(dir + "multi.aaf", Record("Bert", 1) + Record("Carl", 2));
    const std::string multi = dir + "multi.aaf";
    Spit(dir + "victim.aaf", "#: my notes\r\n" + Record("Dora", 3) + Record("Emil", 4));
    Spit(dir + "list.txt", "Anna.aaf\r\n");
    struct Case {
        std::string args;
        std::string target;
    };
    const Case cases[] = {
        {"import --from " + multi + " --into " + dir + "y --zgp " + dir + "victim.aaf", dir + "victim.aaf"},
        {"add --zgp " + single + " " + single, single},
        {"create --force --zgp " + dir + "victim.aaf " + single, dir + "victim.aaf"},
        {"add --zgp " + dir + "list.txt " + single, dir + "list.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const std::string before = Slurp(c.target);
        const zd::tCliRun r = zd::RunZodiarchCli("group " + c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(c.target), std::string::npos) << r.err;
        EXPECT_EQ(Slurp(c.target), before);
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir + "y"))) << "charts imported anyway";
    }
}

// Two imports into one folder at the same time never replace each other's charts: every chart
// of both files lands in a file of its own, byte for byte.
TEST_F(CliGroup, ImportsRunningTogetherKeepEveryChart) {
    std::vector<std::string> expected;
    std::string a, b;
    for (int i = 0; i < 50; ++i) {
        expected.push_back(Record("Same", i));
        a += expected.back();
        expected.push_back(Record("Same", 100 + i));
        b += expected.back();
    }
    std::sort(expected.begin(), expected.end());
    Spit(dir + "a.aaf", a);
    Spit(dir + "b.aaf", b);
    const std::string cli = std::string(ZD_BIN_DIR) + "/zodiarch-cli group import --no-positions --into ";
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        const std::string into = dir + "r" + std::to_string(round);
        const zd::tCliRun run = zd::RunShell("(" + cli + into + " --from " + dir + "a.aaf >/dev/null & " +
                                             cli + into + " --from " + dir + "b.aaf >/dev/null & wait) 2>&1");
        EXPECT_EQ(run.out, "");
        std::vector<std::string> got;
        for (const QString& f : Entries(into)) got.push_back(Slurp(into + "/" + f.toStdString()));
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got.size(), 100u);
        EXPECT_TRUE(got == expected);
        if (got != expected) break;
    }
}

// An import that cannot write some charts says so: exit 1, the counts and the first reason, and
// the group file lists the charts written, no others.
TEST_F(CliGroup, AnImportThatCouldNotWriteEveryChartFails) {
    // One chart too large for a file-size limit of 1 KB (the shell's units may be 512 bytes).
    Spit(dir + "three.aaf",
         Record("Anna", 1) + Record("Bert", 2, std::string(1500, 'x')) + Record("Carl", 3));
    const zd::tCliRun r = zd::RunShell("ulimit -f 1 || exit 99; " + std::string(ZD_BIN_DIR) +
                                       "/zodiarch-cli group import --from " + dir + "three.aaf --into " +
                                       dir + "d --zgp " + dir + "d/g.zgp 2>&1 >/dev/null");
    if (r.status == 99) GTEST_SKIP() << "no file-size limit can be set here";
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(r.out, dir + "d: 2 charts written, 1 not written: " + dir +
                         "d/Bert.aaf: " + std::strerror(EFBIG) + ". " + zd::Text("ErrNotSaved") + "\n");
    EXPECT_EQ(Slurp(dir + "d/g.zgp"), "Anna.aaf\r\nCarl.aaf\r\n");
    EXPECT_EQ(Entries(dir + "d"), (QStringList{"Anna.aaf", "Carl.aaf", "g.zgp"}));
}
