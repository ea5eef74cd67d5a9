// Whole files written atomically and read with care: failed writes (a real file-size limit, a
// read-only folder, a folder as the target) leave the old file byte-identical and say why;
// leftovers of killed saves go, and nothing else does; folders, devices, pipes and huge files
// are refused before anything is read.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <iostream>

#include "files/aaf.h"
#include "files/savefile.h"
#include "files_fixture.h"

namespace {

// Runs fn in a child process (limits and a changed user stay there) and hands back what it
// returned and its message. Status -1 when the child did not report.
struct tChildResult {
    int status = -1;
    std::string message;
};
tChildResult InChild(const std::function<bool(std::string&)>& fn) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) return {};
    if (pid == 0) {
        close(fds[0]);
        std::string message;
        const bool ok = fn(message);
        if (write(fds[1], message.data(), message.size()) < 0) _exit(9);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    tChildResult r;
    char buf[4096];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.message.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A file-size limit of `bytes` for this process, with the signal that would kill it ignored, so
// that a write beyond the limit fails with EFBIG as on a full disk.
bool LimitFileSize(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl {
        bytes, bytes
    };
    return setrlimit(RLIMIT_FSIZE, &rl) == 0;
}

}  // namespace

TEST_F(FilesTest, AFailedWriteLeavesTheOldFileByteIdentical) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = tmp.path().toStdString();
    // The old file: far larger than what the failing writes may put down.
    std::string old;
    for (int i = 0; i < 50; ++i) old += "#A93:Chart " + std::to_string(i) + ",*,m,1.1.2000,12:00,*,*\r\n";
    const std::string fresh(3000, 'x');

    struct Case {
        const char* what;
        std::string file;
        bool withOld;                   // the file exists before the save
        std::function<bool()> prepare;  // in the child, before writing; false: cannot run here
        std::string reason;             // the system's error text expected in the message
    };
    ASSERT_EQ(mkdir((dir + "/ro").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/folder.aaf").c_str(), 0755), 0);
    const std::vector<Case> cases = {
        {"file-size limit: the write fails half-way", dir + "/charts.aaf", true,
         [] { return LimitFileSize(1000); }, std::strerror(EFBIG)},
        {"read-only folder", dir + "/ro/charts.aaf", true,
         [&] {
             chmod((dir + "/ro").c_str(), 0555);
             // The super-user may write anywhere: run as nobody.
             return geteuid() != 0 || setuid(65534) == 0;
         },
         std::strerror(EACCES)},
        {"a folder as the target", dir + "/folder.aaf", false, [] { return true; }, zd::Text("ErrNoFile")},
        {"no such folder", dir + "/none/charts.aaf", false, [] { return true; }, std::strerror(ENOENT)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.withOld) Spit(c.file, old);
        const std::string folder = QFileInfo(QString::fromStdString(c.file)).path().toStdString();
        const QStringList before = Entries(folder);
        const tChildResult r = InChild([&](std::string& message) {
            if (!c.prepare()) {
                message = "skip";
                return false;
            }
            const zd::tStatus st = zd::WriteFileAtomic(c.file, fresh);
            message = st.Message;
            return st.IsOk();
        });
        chmod((dir + "/ro").c_str(), 0755);
        if (r.message == "skip") {
            std::cout << "[ SKIPPED  ] " << c.what << ": cannot be set up here\n";
            continue;
        }
        EXPECT_EQ(r.status, 1) << "0: reported success";
        EXPECT_NE(r.message.find(c.file), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(c.reason), std::string::npos) << r.message;
        EXPECT_NE(r.message.find(zd::Text("ErrNotSaved")), std::string::npos) << r.message;
        if (c.withOld) {
            EXPECT_EQ(Slurp(c.file), old);
        }
        // No temporary file left behind either.
        EXPECT_EQ(Entries(folder), before);
    }
}

TEST_F(FilesTest, AtomicWriteReplacesTheFileItNamesAndKeepsItsPermissions) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = tmp.path().toStdString();
    const std::string file = dir + "/chart.aaf";
    Spit(file, "old");
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    ASSERT_TRUE(zd::WriteFileAtomic(file, "new content\r\n").IsOk());
    EXPECT_EQ(Slurp(file), "new content\r\n");
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);

    // Through a symbolic link: the file it names gets the content, the link stays a link.
    ASSERT_EQ(symlink(file.c_str(), (dir + "/link.aaf").c_str()), 0);
    ASSERT_TRUE(zd::WriteFileAtomic(dir + "/link.aaf", "via the link").IsOk());
    EXPECT_EQ(Slurp(file), "via the link");
    ASSERT_EQ(lstat((dir + "/link.aaf").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));

    // A new file, and an empty content.
    ASSERT_TRUE(zd::WriteFileAtomic(dir + "/empty.aaf", "").IsOk());
    EXPECT_EQ(Slurp(dir + "/empty.aaf"), "");
    EXPECT_EQ(Entries(dir), (QStringList{"chart.aaf", "empty.aaf", "link.aaf"}));
}

TEST_F(FilesTest, LeftoversOfKilledSavesGoAndNothingElse) {
    struct Name {
        const char* name;
        bool ours;
    };
    const Name names[] = {
        {"chart.aaf.zdtmp-Ab12Cd", true},
        {"chart.aaf.zdtmp-000000", true},
        {"chart.aaf.zdtmp-Ab12C", false},
        {"chart.aaf.zdtmp-Ab12Cde", false},
        {"chart.aaf.zdtmp-Ab_2Cd", false},
        {"chart.aaf.backup", false},
        {"chart.aaf.Ab12Cd", false},
        {"other.aaf.zdtmp-Ab12Cd", false},
        {"chart.aaf", false},
        {"xchart.aaf.zdtmp-Ab12Cd", false},
    };
    for (const Name& n : names) EXPECT_EQ(zd::IsSaveTempOf("chart.aaf", n.name), n.ours) << n.name;

    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = tmp.path().toStdString();
    for (const Name& n : names) Spit(dir + "/" + n.name, "kept");
    Spit(dir + "/elsewhere", "not ours to delete");
    // A link of our pattern and a temporary file that a running save holds locked stay.
    ASSERT_EQ(symlink((dir + "/elsewhere").c_str(), (dir + "/chart.aaf.zdtmp-Link01").c_str()), 0);
    Spit(dir + "/chart.aaf.zdtmp-Busy01", "being written");
    const int busy = open((dir + "/chart.aaf.zdtmp-Busy01").c_str(), O_RDONLY);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(flock(busy, LOCK_EX), 0);

    ASSERT_TRUE(zd::WriteFileAtomic(dir + "/chart.aaf", "saved").IsOk());
    close(busy);
    QStringList expected{"chart.aaf.zdtmp-Busy01", "chart.aaf.zdtmp-Link01", "elsewhere"};
    for (const Name& n : names)
        if (!n.ours) expected << n.name;
    expected.sort();
    EXPECT_EQ(Entries(dir), expected);
    EXPECT_EQ(Slurp(dir + "/chart.aaf"), "saved");
    EXPECT_EQ(Slurp(dir + "/elsewhere"), "not ours to delete");
}

TEST_F(FilesTest, ReadingRefusesFoldersDevicesPipesAndHugeFiles) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = tmp.path().toStdString();
    Spit(dir + "/ten.aaf", "0123456789");
    ASSERT_EQ(mkfifo((dir + "/pipe.aaf").c_str(), 0600), 0);
    // Sparse: above the real limit without using the disk.
    {
        QFile f(QString::fromStdString(dir + "/huge.aaf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(zd::kMaxReadBytes + 1));
    }
    struct Case {
        std::string file;
        std::int64_t limit;
        zd::tStatusCode status;
        std::string says;
    };
    const Case cases[] = {
        {dir + "/ten.aaf", 10, zd::tStatusCode::ok, ""},
        {dir + "/ten.aaf", 9, zd::tStatusCode::refused, zd::Text("ErrFileTooLarge")},
        {dir + "/huge.aaf", zd::kMaxReadBytes, zd::tStatusCode::refused, zd::Text("ErrFileTooLarge")},
        {dir, zd::kMaxReadBytes, zd::tStatusCode::badInput, zd::Text("ErrNoFile")},
        {dir + "/pipe.aaf", zd::kMaxReadBytes, zd::tStatusCode::badInput, zd::Text("ErrNoFile")},
        {"/dev/zero", zd::kMaxReadBytes, zd::tStatusCode::badInput, zd::Text("ErrNoFile")},
        {dir + "/missing.aaf", zd::kMaxReadBytes, zd::tStatusCode::notFound, zd::Text("File not found")},
        {dir + "/ten.aaf/x", zd::kMaxReadBytes, zd::tStatusCode::notFound, zd::Text("File not found")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " limit " + std::to_string(c.limit));
        const zd::tResult<std::string> bytes = zd::ReadWholeFile(c.file, c.limit);
        EXPECT_EQ(bytes.Status().Code, c.status);
        if (c.status == zd::tStatusCode::ok) {
            ASSERT_TRUE(bytes.IsOk());
            EXPECT_EQ(bytes.Value(), "0123456789");
        } else {
            EXPECT_FALSE(bytes.IsOk());
            EXPECT_EQ(bytes.Message(), c.file + ": " + c.says);
        }
    }
    // A group check on such files answers "no group" instead of failing.
    for (const std::string& f : {dir, dir + "/pipe.aaf", std::string("/dev/zero"), dir + "/huge.aaf"})
        EXPECT_FALSE(zd::IsMultiChartAAF(f)) << f;
}
