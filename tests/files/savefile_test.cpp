// Whole files written atomically and read with care: failed writes (a real file-size limit, a
// read-only folder, a folder as the target) leave the old file byte-identical and say why;
// leftovers of killed saves go, and nothing else does; folders, devices, pipes and huge files
// are refused before anything is read.
#include <fcntl.h>
#include <grp.h>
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

#include "files/aaf.h"
#include "files/chartfile.h"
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
    std::string notSetUp;  // cases this machine cannot set up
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
            notSetUp += std::string(notSetUp.empty() ? "" : ", ") + c.what;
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
    if (!notSetUp.empty()) GTEST_SKIP() << "cannot be set up here: " << notSetUp;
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
    for (const Name& n : names) {
        Spit(dir + "/" + n.name, "kept");
        AgeFile(dir + "/" + n.name);
    }
    Spit(dir + "/elsewhere", "not ours to delete");
    // A moment old: a save may just have made it and not yet locked it.
    Spit(dir + "/chart.aaf.zdtmp-New001", "just made");
    // A link of our pattern and a temporary file that a running save holds locked stay.
    ASSERT_EQ(symlink((dir + "/elsewhere").c_str(), (dir + "/chart.aaf.zdtmp-Link01").c_str()), 0);
    Spit(dir + "/chart.aaf.zdtmp-Busy01", "being written");
    AgeFile(dir + "/chart.aaf.zdtmp-Busy01");
    const int busy = open((dir + "/chart.aaf.zdtmp-Busy01").c_str(), O_RDONLY);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(flock(busy, LOCK_EX), 0);

    ASSERT_TRUE(zd::WriteFileAtomic(dir + "/chart.aaf", "saved").IsOk());
    close(busy);
    QStringList expected{"chart.aaf.zdtmp-Busy01", "chart.aaf.zdtmp-Link01", "chart.aaf.zdtmp-New001",
                         "elsewhere"};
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

// The steps of a save in their order, each one's failure, and the lock on the temporary file up
// to its rename (a second save of the same file must not take it for a leftover).
TEST_F(FilesTest, ASaveWritesSyncsClosesRenamesAndSyncsTheFolderInThisOrder) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = tmp.path().toStdString();
    const std::string file = dir + "/chart.aaf";
    Spit(file, "old");

    using zd::tSaveStep;
    std::vector<tSaveStep> steps;
    bool lockedAtRename = false, secondSaveOk = false;
    bool inSecond = false;
    zd::SetSaveStepHook([&](tSaveStep step, const std::string& what) {
        if (inSecond) return 0;
        steps.push_back(step);
        if (step == tSaveStep::rename) {
            const int fd = open(what.c_str(), O_RDONLY);
            lockedAtRename = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0;
            if (fd >= 0) close(fd);
            // Another save of the same file now, with its clean-up of leftovers.
            inSecond = true;
            secondSaveOk = zd::WriteFileAtomic(file, "second").IsOk();
            inSecond = false;
        }
        return 0;
    });
    const zd::tStatus st = zd::WriteFileAtomic(file, "new");
    zd::SetSaveStepHook({});
    EXPECT_TRUE(st.IsOk()) << st.Message;
    EXPECT_TRUE(secondSaveOk);
    EXPECT_TRUE(lockedAtRename) << "the temporary file was not locked up to its rename";
    EXPECT_EQ(steps, (std::vector<tSaveStep>{tSaveStep::write, tSaveStep::fsync, tSaveStep::close,
                                             tSaveStep::rename, tSaveStep::syncFolder}));
    EXPECT_EQ(Slurp(file), "new");
    EXPECT_EQ(Entries(dir), QStringList{"chart.aaf"});

    // Each step before the rename failing: the old file stays, the temporary file goes, the
    // message names the file and the reason. A folder that cannot be synced is no failure.
    for (const tSaveStep failing :
         {tSaveStep::write, tSaveStep::fsync, tSaveStep::close, tSaveStep::rename, tSaveStep::syncFolder}) {
        SCOPED_TRACE(static_cast<int>(failing));
        Spit(file, "old");
        zd::SetSaveStepHook([&](tSaveStep step, const std::string&) { return step == failing ? EIO : 0; });
        const zd::tStatus r = zd::WriteFileAtomic(file, "new");
        zd::SetSaveStepHook({});
        if (failing == tSaveStep::syncFolder) {
            EXPECT_TRUE(r.IsOk()) << r.Message;
            EXPECT_EQ(Slurp(file), "new");
        } else {
            EXPECT_EQ(r.Code, zd::tStatusCode::writeFailed);
            EXPECT_EQ(r.Message.rfind(file + ": " + std::strerror(EIO), 0), 0u) << r.Message;
            EXPECT_EQ(Slurp(file), "old");
        }
        EXPECT_EQ(Entries(dir), QStringList{"chart.aaf"});
    }
}

// A new file under a name that is taken is not written, whoever took the name in between.
TEST_F(FilesTest, ANewFileNeverReplacesOne) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = tmp.path().toStdString();
    zd::tResult<bool> r = zd::WriteNewFile(dir + "/a.aaf", "first");
    ASSERT_TRUE(r.IsOk()) << r.Message();
    EXPECT_TRUE(r.Value());
    // Taken between the look and the rename: the other writer's file stays.
    zd::SetSaveStepHook([&](zd::tSaveStep step, const std::string&) {
        if (step == zd::tSaveStep::rename) Spit(dir + "/b.aaf", "the other one");
        return 0;
    });
    for (const char* name : {"/a.aaf", "/b.aaf"}) {
        r = zd::WriteNewFile(dir + name, "second");
        ASSERT_TRUE(r.IsOk()) << r.Message();
        EXPECT_FALSE(r.Value()) << name;
    }
    zd::SetSaveStepHook({});
    EXPECT_EQ(Slurp(dir + "/a.aaf"), "first");
    EXPECT_EQ(Slurp(dir + "/b.aaf"), "the other one");
    EXPECT_EQ(Entries(dir), (QStringList{"a.aaf", "b.aaf"}));
}

// Many new files: all written and closed, one flush, then the names; a taken name is left alone
// and a failed flush names none of them.
TEST_F(FilesTest, NewFilesInOneBatchAreFlushedOnceBeforeAnyTakesItsName) {
    using zd::tSaveStep;
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = tmp.path().toStdString();
    Spit(dir + "/b.aaf", "there already");
    const std::vector<zd::tNewFile> files = {{dir + "/a.aaf", "A"}, {dir + "/b.aaf", "B"}, {dir + "/c.aaf", "C"}};
    std::vector<tSaveStep> steps;
    zd::SetSaveStepHook([&](tSaveStep step, const std::string&) {
        if (steps.empty() || steps.back() != step) steps.push_back(step);
        return 0;
    });
    std::vector<zd::tResult<bool>> r = zd::WriteNewFiles(files);
    zd::SetSaveStepHook({});
    ASSERT_EQ(r.size(), 3u);
    for (const auto& one : r) ASSERT_TRUE(one.IsOk()) << one.Message();
    EXPECT_EQ(std::vector<bool>({r[0].Value(), r[1].Value(), r[2].Value()}), std::vector<bool>({true, false, true}));
    EXPECT_EQ(steps, (std::vector<tSaveStep>{tSaveStep::write, tSaveStep::close, tSaveStep::write, tSaveStep::close,
                                             tSaveStep::write, tSaveStep::close, tSaveStep::fsync, tSaveStep::rename}));
    EXPECT_EQ(Slurp(dir + "/a.aaf"), "A");
    EXPECT_EQ(Slurp(dir + "/b.aaf"), "there already");
    EXPECT_EQ(Slurp(dir + "/c.aaf"), "C");
    EXPECT_EQ(Entries(dir), (QStringList{"a.aaf", "b.aaf", "c.aaf"}));

    zd::SetSaveStepHook([&](tSaveStep step, const std::string&) { return step == tSaveStep::fsync ? EIO : 0; });
    r = zd::WriteNewFiles({{dir + "/d.aaf", "D"}, {dir + "/e.aaf", "E"}});
    zd::SetSaveStepHook({});
    for (const auto& one : r) {
        ASSERT_FALSE(one.IsOk());
        EXPECT_NE(one.Message().find(std::strerror(EIO)), std::string::npos) << one.Message();
    }
    EXPECT_EQ(Entries(dir), (QStringList{"a.aaf", "b.aaf", "c.aaf"}));
}

// Saving over a file this user could not write in place is refused, although the folder is
// writable and a rename would get round it; so is a save that could not keep the file's owner.
// The super-user may write any file: the saves run as "nobody" then.
TEST_F(FilesTest, ASaveRespectsWriteProtectionAndOwnership) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = tmp.path().toStdString();
    ASSERT_EQ(chmod(dir.c_str(), 0777), 0);
    const bool root = geteuid() == 0;
    const uid_t nobody = 65534;
    struct Case {
        const char* what;
        mode_t mode;
        bool othersFile;  // owned by another user than the one saving (needs the super-user)
        bool saved;
        std::string says;
    };
    const Case cases[] = {
        {"write-protected", 0444, false, false, std::strerror(EACCES)},
        {"writable", 0640, false, true, ""},
        {"another user's, writable for all", 0666, true, false, zd::Text("ErrOwnerNotKept")},
        {"another user's, protected", 0644, true, false, std::strerror(EACCES)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.othersFile && !root) continue;
        const std::string file = dir + "/" + std::to_string(&c - cases) + ".aaf";
        Spit(file, "old");
        ASSERT_EQ(chmod(file.c_str(), c.mode), 0);
        if (root && !c.othersFile) ASSERT_EQ(chown(file.c_str(), nobody, nobody), 0);
        const tChildResult r = InChild([&](std::string& message) {
            if (root && (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0))
                return false;
            const zd::tStatus st = zd::WriteFileAtomic(file, "new");
            message = st.Message;
            return st.IsOk();
        });
        struct stat st;
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        if (c.saved) {
            EXPECT_EQ(r.status, 0) << r.message;
            EXPECT_EQ(Slurp(file), "new");
            if (root) EXPECT_EQ(st.st_uid, nobody);
        } else {
            EXPECT_EQ(r.status, 1) << r.message;
            EXPECT_EQ(r.message.rfind(file + ": ", 0), 0u) << r.message;
            EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
            EXPECT_EQ(Slurp(file), "old");
            if (c.othersFile) EXPECT_EQ(st.st_uid, 0u);
        }
    }
    EXPECT_EQ(Entries(dir).filter(".zdtmp-").size(), 0);
    if (!root) GTEST_SKIP() << "the cases of another user's file need the super-user";
}

// A file whose charts cannot be counted (too large, no read permission) is not taken for an
// empty one, which a save could replace without asking.
TEST_F(FilesTest, ChartsOfAFileThatCannotBeReadAreNotCountedAsNone) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const std::string dir = tmp.path().toStdString();
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    Spit(dir + "/two.aaf", "#A93:A,*,m,1.1.2000,12:00,*,*\r\n#A93:B,*,m,1.1.2000,12:00,*,*\r\n");
    Spit(dir + "/secret.aaf", Slurp(dir + "/two.aaf"));
    ASSERT_EQ(chmod((dir + "/secret.aaf").c_str(), 0200), 0);
    {
        QFile f(QString::fromStdString(dir + "/huge.aaf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(zd::kMaxReadBytes + 1));
    }
    EXPECT_EQ(zd::ChartsInFile(dir + "/missing.aaf").Value(), 0);
    EXPECT_EQ(zd::ChartsInFile(dir + "/two.aaf").Value(), 2);
    const zd::tResult<int> huge = zd::ChartsInFile(dir + "/huge.aaf");
    EXPECT_FALSE(huge.IsOk());
    EXPECT_EQ(huge.Message(), dir + "/huge.aaf: " + zd::Text("ErrFileTooLarge"));
    // Write-only for its owner: counted as that owner (the super-user reads it, nobody does not).
    if (geteuid() == 0) ASSERT_EQ(chown((dir + "/secret.aaf").c_str(), 65534, 65534), 0);
    const tChildResult r = InChild([&](std::string& message) {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0))
            return false;
        const zd::tResult<int> n = zd::ChartsInFile(dir + "/secret.aaf");
        message = n.Message();
        return n.IsOk();
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.message, dir + "/secret.aaf: " + std::strerror(EACCES));
}
