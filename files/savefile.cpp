#include "files/savefile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <random>

#include "core/lang.h"

namespace zd {

namespace {

std::string SystemError(int err) { return std::strerror(err); }

// Closes a descriptor once, on every path out.
class tFd {
public:
    explicit tFd(int fd = -1) : fd_(fd) {}
    ~tFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    tFd(const tFd&) = delete;
    tFd& operator=(const tFd&) = delete;
    tFd(tFd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
    tFd& operator=(tFd&& o) noexcept {
        if (this != &o) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = o.fd_;
            o.fd_ = -1;
        }
        return *this;
    }
    int get() const { return fd_; }
    // Closes now and reports the result (a failed close can be a failed write).
    int Close() {
        int r = ::close(fd_);
        fd_ = -1;
        return r;
    }

private:
    int fd_;
};

bool IsTempChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

std::string RandomSuffix() {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937 gen{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, 61);
    std::string s(6, 'x');
    for (char& c : s) c = kChars[pick(gen)];
    return s;
}

// Splits a path into its folder ("." when it has none) and its last component.
void SplitPath(const std::string& path, std::string& dir, std::string& base) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        dir = ".";
        base = path;
    } else {
        dir = slash == 0 ? std::string("/") : path.substr(0, slash);
        base = path.substr(slash + 1);
    }
}

// A temporary file younger than this is never taken for a leftover: a save may have made it a
// moment ago and not yet locked it.
constexpr time_t kLeftoverAge = 60;

tSaveStepHook& StepHook() {
    static tSaveStepHook hook;
    return hook;
}

// The save's system calls, each behind the hook of the tests.
int Step(tSaveStep step, const std::string& what) {
    if (const tSaveStepHook& hook = StepHook()) {
        if (const int err = hook(step, what)) {
            errno = err;
            return -1;
        }
    }
    return 0;
}

// Removes dir/name when it is a leftover of a killed save: a regular file of this user, older
// than kLeftoverAge, whose lock no running save holds.
void RemoveIfLeftover(const std::string& dir, const std::string& name, time_t now) {
    const std::string path = dir + "/" + name;
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) return;
    if (now - st.st_mtime < kLeftoverAge) return;
    tFd fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return;  // a save in progress
    ::unlink(path.c_str());
}

// Removes what killed saves of dir/base left behind (see RemoveIfLeftover).
void RemoveLeftovers(const std::string& dir, const std::string& base) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    const time_t now = ::time(nullptr);
    while (dirent* e = ::readdir(d))
        if (IsSaveTempOf(base, e->d_name)) RemoveIfLeftover(dir, e->d_name, now);
    ::closedir(d);
}

// Whether this user may write the existing file in place (the rights of the effective user,
// access control lists included).
bool MayWriteInPlace(const std::string& file) {
    return ::faccessat(AT_FDCWD, file.c_str(), W_OK, AT_EACCESS) == 0 || errno == ENOENT;
}

// Creates a temporary file for dir/base exclusively and locks it; lock is a second descriptor
// of the same open file, which keeps the lock after fd is closed. Returns 0 or an errno value.
int OpenLockedTemp(const std::string& dir, const std::string& base, mode_t mode, std::string& temp, tFd& fd,
                   tFd& lock) {
    int rawFd = -1;
    for (int attempt = 0; attempt < 100 && rawFd < 0; ++attempt) {
        temp = dir + "/" + base + kSaveTempMark + RandomSuffix();
        rawFd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (rawFd < 0 && errno != EEXIST) return errno;
    }
    if (rawFd < 0) return EEXIST;
    fd = tFd(rawFd);
    ::flock(fd.get(), LOCK_EX | LOCK_NB);
    lock = tFd(::dup(fd.get()));
    return 0;
}

// Writes all of bytes, every write checked: a short write is continued, an error ends it.
// Returns 0 or an errno value.
int WriteAll(int fd, const std::string& temp, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = Step(tSaveStep::write, temp);
        if (n == 0) n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return 0;
}

// Gives the finished temp its name only when the name is free: an atomic rename that refuses
// to replace, or where the file system has none, a hard link (which never replaces either).
// The temp is gone afterwards either way. Returns 0, EEXIST when the name was taken, or errno.
int RenameIfFree(const std::string& temp, const std::string& target) {
    if (Step(tSaveStep::rename, temp) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return err;
    }
    int r = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
    if (r != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        r = ::link(temp.c_str(), target.c_str());
        if (r == 0) ::unlink(temp.c_str());
    }
    if (r == 0) return 0;
    const int err = errno;
    ::unlink(temp.c_str());
    return err;
}

enum class tFinish { replace, createOnly };

// The common part of WriteFileAtomic and WriteNewFile. old: the stat of the file replaced (null
// for a new file). For createOnly, taken is set when the name was not free.
tStatus WriteViaTemp(const std::string& fileName, const std::string& target, const struct stat* old,
                     const std::string& bytes, tFinish finish, bool syncFolder, bool& taken) {
    auto fail = [&](const std::string& why) {
        return tStatus::Error(tStatusCode::writeFailed, fileName + ": " + why + ". " + Text("ErrNotSaved"));
    };
    std::string dir, base;
    SplitPath(target, dir, base);
    if (base.empty()) return fail(SystemError(EISDIR));

    // The temporary file beside the target (the rename must not cross file systems), locked
    // until it has its final name.
    const mode_t mode = old ? (old->st_mode & 0777) : 0666;
    std::string temp;
    tFd fd, lock;
    if (const int err = OpenLockedTemp(dir, base, mode, temp, fd, lock)) return fail(SystemError(err));
    auto failTemp = [&](int err) {
        ::unlink(temp.c_str());
        return fail(SystemError(err));
    };
    if (old) {
        // The new file keeps the owner, group and permissions of the one it replaces (the umask
        // applied at creation may have taken some away); a file another user owns cannot be.
        if (::fchown(fd.get(), old->st_uid, old->st_gid) != 0) {
            const int err = errno;
            ::unlink(temp.c_str());
            return fail(Text("ErrOwnerNotKept") + " (" + SystemError(err) + ")");
        }
        if (::fchmod(fd.get(), old->st_mode & 07777) != 0) return failTemp(errno);
    }

    if (const int err = WriteAll(fd.get(), temp, bytes)) return failTemp(err);
    // On the disk before the rename; a file system that cannot sync reports it here too.
    if (Step(tSaveStep::fsync, temp) != 0 || ::fsync(fd.get()) != 0) return failTemp(errno);
    // A failed close can be a failed write (network file systems report there).
    if (Step(tSaveStep::close, temp) != 0) return failTemp(errno);
    if (fd.Close() != 0) return failTemp(errno);
    if (finish == tFinish::replace) {
        if (Step(tSaveStep::rename, temp) != 0) return failTemp(errno);
        if (::rename(temp.c_str(), target.c_str()) != 0) return failTemp(errno);
    } else {
        if (const int err = RenameIfFree(temp, target)) {
            if (err != EEXIST) return fail(SystemError(err));
            taken = true;
            return tStatus::Ok();
        }
    }
    lock.Close();  // the file has its name: no save takes it for a leftover now
    if (syncFolder) SyncFolder(dir);
    return tStatus::Ok();
}

}  // namespace

bool IsSaveTempOf(const std::string& baseName, const std::string& candidate) {
    const std::string prefix = baseName + kSaveTempMark;
    if (baseName.empty() || candidate.size() != prefix.size() + 6) return false;
    if (candidate.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < candidate.size(); ++i)
        if (!IsTempChar(candidate[i])) return false;
    return true;
}

namespace {
tFileStamp StampOfStat(const struct stat& st) {
    return {static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}
}  // namespace

bool FileStampOf(const std::string& fileName, tFileStamp& stamp) {
    struct stat st;
    if (::stat(fileName.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp = StampOfStat(st);
    return true;
}

tResult<std::string> ReadWholeFile(const std::string& fileName, std::int64_t maxBytes, tFileStamp* stamp) {
    auto fail = [&](tStatusCode code, const std::string& why) {
        return tStatus::Error(code, fileName + ": " + why);
    };
    // Non-blocking, so that opening a pipe does not wait for a writer.
    tFd fd(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        const int err = errno;
        if (err == ENOENT || err == ENOTDIR) return fail(tStatusCode::notFound, Text("File not found"));
        if (err == EISDIR) return fail(tStatusCode::badInput, Text("ErrNoFile"));
        return fail(tStatusCode::readFailed, SystemError(err));
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) return fail(tStatusCode::readFailed, SystemError(errno));
    if (!S_ISREG(st.st_mode)) return fail(tStatusCode::badInput, Text("ErrNoFile"));
    if (st.st_size > maxBytes) return fail(tStatusCode::refused, Text("ErrFileTooLarge"));
    if (stamp) *stamp = StampOfStat(st);
    // A file may grow while it is read: never take in more than the limit.
    std::string bytes;
    bytes.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(tStatusCode::readFailed, SystemError(errno));
        }
        if (n == 0) break;
        if (static_cast<std::int64_t>(bytes.size()) + n > maxBytes)
            return fail(tStatusCode::refused, Text("ErrFileTooLarge"));
        bytes.append(buf, static_cast<size_t>(n));
    }
    return bytes;
}

tStatus WriteFileAtomic(const std::string& fileName, const std::string& bytes) {
    auto fail = [&](const std::string& why) {
        return tStatus::Error(tStatusCode::writeFailed, fileName + ": " + why + ". " + Text("ErrNotSaved"));
    };
    if (fileName.empty()) return fail(SystemError(ENOENT));

    // The file to replace: a symbolic link stands for the file it names.
    std::string target = fileName;
    struct stat st;
    if (::lstat(fileName.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(fileName.c_str(), resolved)) return fail(SystemError(errno));
        target = resolved;
    }
    bool exists = false;
    if (::stat(target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            return tStatus::Error(tStatusCode::refused,
                                  fileName + ": " + Text("ErrNoFile") + " " + Text("ErrNotSaved"));
        // A write-protected file, or one of another user that this one may not change: the
        // rename in a writable folder must not get round that.
        if (!MayWriteInPlace(target)) return fail(SystemError(EACCES));
        exists = true;
    } else if (errno != ENOENT) {
        return fail(SystemError(errno));
    }

    std::string dir, base;
    SplitPath(target, dir, base);
    if (!base.empty()) RemoveLeftovers(dir, base);
    bool taken = false;
    return WriteViaTemp(fileName, target, exists ? &st : nullptr, bytes, tFinish::replace, true, taken);
}

tResult<bool> WriteNewFile(const std::string& fileName, const std::string& bytes, bool syncFolder) {
    if (fileName.empty())
        return tStatus::Error(tStatusCode::writeFailed,
                              ": " + SystemError(ENOENT) + ". " + Text("ErrNotSaved"));
    bool taken = false;
    if (tStatus st = WriteViaTemp(fileName, fileName, nullptr, bytes, tFinish::createOnly, syncFolder, taken);
        !st)
        return st;
    return !taken;
}

std::vector<tResult<bool>> WriteNewFiles(const std::vector<tNewFile>& files) {
    std::vector<tResult<bool>> out(files.size(), tResult<bool>(false));
    struct tStaged {
        size_t Index;
        std::string Temp;
        tFd Lock;
    };
    std::vector<tStaged> staged;
    staged.reserve(files.size());
    auto fail = [&](size_t i, int err) {
        out[i] = tStatus::Error(tStatusCode::writeFailed,
                                files[i].Name + ": " + SystemError(err) + ". " + Text("ErrNotSaved"));
    };
    // Each file complete in its locked temporary file, closed and checked.
    std::vector<std::string> folders;
    for (size_t i = 0; i < files.size(); ++i) {
        std::string dir, base;
        SplitPath(files[i].Name, dir, base);
        if (base.empty()) {
            fail(i, EISDIR);
            continue;
        }
        tStaged st{i, {}, tFd()};
        tFd fd;
        if (const int err = OpenLockedTemp(dir, base, 0666, st.Temp, fd, st.Lock)) {
            fail(i, err);
            continue;
        }
        int err = WriteAll(fd.get(), st.Temp, files[i].Bytes);
        if (!err && (Step(tSaveStep::close, st.Temp) != 0 || fd.Close() != 0)) err = errno;
        if (err) {
            ::unlink(st.Temp.c_str());
            fail(i, err);
            continue;
        }
        if (std::find(folders.begin(), folders.end(), dir) == folders.end()) folders.push_back(dir);
        staged.push_back(std::move(st));
    }
    // All of them on the disk with one flush of each file system, before any takes its name.
    int syncErr = 0;
    for (const std::string& dir : folders) {
        tFd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (Step(tSaveStep::fsync, dir) != 0 || dirFd.get() < 0 || ::syncfs(dirFd.get()) != 0) syncErr = errno;
    }
    for (tStaged& st : staged) {
        if (syncErr) {
            ::unlink(st.Temp.c_str());
            fail(st.Index, syncErr);
            continue;
        }
        const int err = RenameIfFree(st.Temp, files[st.Index].Name);
        if (err == 0) out[st.Index] = true;
        else if (err != EEXIST) fail(st.Index, err);
        st.Lock.Close();
    }
    return out;
}

void SyncFolder(const std::string& dir) {
    // Best effort: some file systems cannot sync a folder; the new names are in place either way.
    tFd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dirFd.get() >= 0 && Step(tSaveStep::syncFolder, dir) == 0) ::fsync(dirFd.get());
}

void RemoveSaveLeftovers(const std::string& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d) return;
    const time_t now = ::time(nullptr);
    while (dirent* e = ::readdir(d)) {
        const std::string name = e->d_name;
        const size_t mark = name.rfind(kSaveTempMark);
        if (mark == std::string::npos || mark == 0) continue;
        if (IsSaveTempOf(name.substr(0, mark), name)) RemoveIfLeftover(dir, name, now);
    }
    ::closedir(d);
}

tSaveStepHook SetSaveStepHook(tSaveStepHook hook) {
    tSaveStepHook old = std::move(StepHook());
    StepHook() = std::move(hook);
    return old;
}

}  // namespace zd
