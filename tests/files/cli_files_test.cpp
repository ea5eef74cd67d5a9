// zodiarch-cli and files, as a user runs it: a save that cannot be written keeps the old file and
// exits 1; a save never drops the other charts of a file, never lands beside a folder and never
// stores text that is not UTF-8; every subcommand refuses the same unusable chart files with one
// line; usage texts only when asked for.
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/aaf.h"
#include "files/savefile.h"
#include "files_fixture.h"
#include "tests/support/cli_run.h"

namespace {

const std::string kChart = "--date 5.4.1970 --time 14:30 --zone +1 --lon 8e33 --lat 47n22";

size_t LineCount(const std::string& s) { return static_cast<size_t>(std::count(s.begin(), s.end(), '\n')); }

class CliFiles : public FilesTest {
public:
    void SetUp() override {
        FilesTest::SetUp();
        if (!QFile::exists(ZD_BIN_DIR "/zodiarch-cli")) GTEST_SKIP() << "zodiarch-cli not built";
        ASSERT_TRUE(tmp.isValid());
        dir = tmp.path().toStdString() + "/";
    }
    // A file of three charts, as the window's group export writes them.
    std::string ThreeCharts(const std::string& name) {
        std::string all;
        for (const char* who : {"Anna", "Bert", "Carl"}) {
            const std::string one = dir + who + ".aaf";
            const zd::tCliRun r = zd::RunZodiarchCli("save --aaf " + one + " " + kChart + " --name " + who);
            EXPECT_EQ(r.status, 0) << r.err;
            all += Slurp(one);
            QFile::remove(QString::fromStdString(one));
        }
        Spit(dir + name, all);
        return dir + name;
    }
    QTemporaryDir tmp;
    std::string dir;
};

}  // namespace

// The file system refuses the write (a file-size limit of 0 for the program, as a full disk
// would; the limit's signal does not kill the program): exit 1, a message naming the file and
// the system's reason, the old file unchanged, no temporary file left.
TEST_F(CliFiles, ASaveThatCannotBeWrittenKeepsTheFileAndExits1) {
    const std::string file = ThreeCharts("m.aaf");
    const std::string before = Slurp(file);
    const QStringList entries = Entries(dir);
    const std::string cmd = "ulimit -f 0 || exit 99; exec " ZD_BIN_DIR "/zodiarch-cli save --aaf " + file +
                            " " + kChart + " --force 2>&1";
    const zd::tCliRun run = zd::RunShell(cmd);
    const std::string& out = run.out;
    const int status = run.status;
    if (status == 99) GTEST_SKIP() << "no file-size limit can be set here";
    EXPECT_EQ(status, 1) << out;
    EXPECT_EQ(LineCount(out), 1u) << out;
    EXPECT_NE(out.find(file + ": " + std::strerror(EFBIG)), std::string::npos) << out;
    EXPECT_NE(out.find(zd::Text("ErrNotSaved")), std::string::npos) << out;
    EXPECT_EQ(out.find("saved."), std::string::npos) << out;
    EXPECT_EQ(Slurp(file), before);
    EXPECT_EQ(Entries(dir), entries);
}

TEST_F(CliFiles, SaveNeverDropsChartsMisplacesTheFileOrStoresBrokenText) {
    const std::string multi = ThreeCharts("m.aaf");
    const std::string before = Slurp(multi);
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir + "somedir")));
    ASSERT_EQ(mkfifo((dir + "pipe").c_str(), 0600), 0);
    // Too large to be read, so its charts cannot be counted (sparse: no disk used).
    {
        QFile huge(QString::fromStdString(dir + "huge.aaf"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(zd::kMaxReadBytes + 1));
    }
    struct Case {
        std::string args;
        int status;
        std::string says;
    };
    const Case cases[] = {
        {"--aaf " + multi, 1, multi + ": holds 3 charts"},
        {"--aaf " + dir + "somedir", 2, "--aaf"},
        {"--aaf " + dir + "pipe", 2, dir + "pipe: " + zd::Text("ErrNoFile")},
        {"--aaf " + dir + "huge.aaf", 1, dir + "huge.aaf: " + zd::Text("ErrFileTooLarge")},
        {"--aaf " + dir +
             "new.aaf --name 'D\xf6"
             "e'",
         2, "--name"},
        {"--aaf " + dir + "new.aaf --place 'K\xf6ln'", 2, "--place"},
        {"--aaf " + dir + "new.aaf --country '\xff'", 2, "--country"},
        {"--aaf " + dir + "new.aaf --dst 9", 2, "--dst"},
        {"--aaf " + dir + "new.aaf --colour red", 2, "--colour"},
        {"--aaf " + dir + "new.aaf --date 30.2.2001", 2, "date"},
    };
    const QStringList entries = Entries(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const zd::tCliRun r = zd::RunZodiarchCli("save " + kChart + " " + c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.out.empty()) << r.out;
        // One line, no usage text after it.
        EXPECT_EQ(LineCount(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(Entries(dir), entries);  // no "somedir.aaf", no "new.aaf"
    }
    EXPECT_EQ(Slurp(multi), before);
    EXPECT_EQ(QFileInfo(QString::fromStdString(dir + "huge.aaf")).size(), zd::kMaxReadBytes + 1);

    // Asked for with --force, the file of three becomes the one chart.
    const zd::tCliRun forced =
        zd::RunZodiarchCli("save " + kChart + " --aaf " + multi + " --force --name Solo");
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(zd::ChartRecordCount(Slurp(multi)), 1);
    EXPECT_NE(Slurp(multi).find("#A93:Solo,*,"), std::string::npos);
}

// A save killed during its rename leaves its temporary file; the next save of that file removes
// it, and only it.
TEST_F(CliFiles, TheNextSaveRemovesLeftoversOfAKilledOne) {
    for (const char* name :
         {"x.aaf.zdtmp-Ab3xQ9", "x.aaf.backup", "x.aaf.zdtmp-Ab3xQ", "y.aaf.zdtmp-Ab3xQ9"}) {
        Spit(dir + name, "#A93:half a chart");
        AgeFile(dir + name);
    }
    const zd::tCliRun r = zd::RunZodiarchCli("save " + kChart + " --aaf " + dir + "x.aaf");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Entries(dir),
              (QStringList{"x.aaf", "x.aaf.backup", "x.aaf.zdtmp-Ab3xQ", "y.aaf.zdtmp-Ab3xQ9"}));
}

// chart --aaf, transits --aaf and chart --natal-aaf read chart files through one resolver: what
// one refuses, all refuse, with exit 2 and one line naming the option and the file.
TEST_F(CliFiles, EverySubcommandRefusesTheSameChartFiles) {
    const std::string good = dir + "good.aaf";
    ASSERT_EQ(zd::RunZodiarchCli("save " + kChart + " --aaf " + good).status, 0);
    const std::string text = Slurp(good);
    auto variant = [&](const std::string& name, const std::string& from, const std::string& to) {
        std::string t = text;
        const size_t at = t.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) t.replace(at, from.size(), to);
        Spit(dir + name, t);
        return dir + name;
    };
    Spit(dir + "noplace.aaf", "#A93:X,*,m,1.1.2000,12:00,*,*\r\n");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir + "folder.aaf")));
    {
        QFile huge(QString::fromStdString(dir + "huge.aaf"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(zd::kMaxReadBytes + 1));
    }
    struct Case {
        std::string file;
        std::string says;
    };
    const Case cases[] = {
        {dir + "folder.aaf", zd::Text("ErrNoFile")},
        {"/dev/zero", zd::Text("ErrNoFile")},
        {dir + "huge.aaf", zd::Text("ErrFileTooLarge")},
        {dir + "missing.aaf", zd::Text("File not found")},
        {dir + "noplace.aaf", zd::Text("Err04")},
        {ThreeCharts("three.aaf"), "holds 3 charts"},
        {variant("lat91.aaf", ",47n22,", ",91n00,"), "\"91n00\" " + zd::Text("ErrNotValid")},
        {variant("lon181.aaf", ",8e33,", ",181e00,"), "\"181e00\" " + zd::Text("ErrNotValid")},
        {variant("feb30.aaf", ",5.4.1970,", ",30.2.2001,"), "\"30.2.2001\" " + zd::Text("ErrNotValid")},
        {variant("latstar.aaf", ",47n22,", ",*,"), zd::Text("Err04")},
        {"/proc/self/mem", "/proc/self/mem"},
    };
    struct Form {
        std::string option;
        std::string args;  // "FILE" stands for the file
    };
    const Form forms[] = {
        {"--aaf", "chart --aaf FILE"},
        {"--aaf", "transits --aaf FILE --birth 0 --transit 6"},
        {"--natal-aaf", "chart " + kChart + " --derived pr --natal-aaf FILE"},
    };
    for (const Form& f : forms) {
        auto run = [&](const std::string& file) {
            std::string args = f.args;
            args.replace(args.find("FILE"), 4, file);
            return zd::RunZodiarchCli(args);
        };
        const zd::tCliRun ok = run(good);
        EXPECT_EQ(ok.status, 0) << f.args << ": " << ok.err;
        for (const Case& c : cases) {
            SCOPED_TRACE(f.args + " with " + c.file);
            const zd::tCliRun r = run(c.file);
            EXPECT_EQ(r.status, 2);
            EXPECT_TRUE(r.out.empty()) << r.out.substr(0, 200);
            EXPECT_EQ(LineCount(r.err), 1u) << r.err;
            EXPECT_EQ(r.err.rfind(f.option + ": ", 0), 0u) << r.err;
            EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        }
    }
}

TEST_F(CliFiles, UsageOnlyWhenAskedFor) {
    zd::tCliRun r = zd::RunZodiarchCli("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("  save  "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("exit status"), std::string::npos) << r.out;
    r = zd::RunZodiarchCli("save --help");
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--force"), std::string::npos) << r.out;
    r = zd::RunZodiarchCli("nonsense");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(LineCount(r.err), 1u) << r.err;
    r = zd::RunZodiarchCli("");
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("usage:"), std::string::npos) << r.err;
}
