// Whole files read and written safely. Every file the program writes (chart files, group files,
// the settings file, pictures) goes through WriteFileAtomic: the new content is written to a
// temporary file beside the target, each write and the flush to the disk are checked, and only
// then is the temporary file renamed over the target. Any failure leaves the old file
// byte-identical and gives a message naming the file and the system's reason.
//
// Files are read only when they are regular files of a sensible size: a folder, a device, a pipe
// or a file of gigabytes is refused before anything is read.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/status.h"

namespace zd {

// The largest file read as a chart, group or settings file: far above any real one.
constexpr std::int64_t kMaxReadBytes = 64LL * 1024 * 1024;

// Reads a whole file into bytes. On failure the status message names the file and the reason
// ("File not found", the system's error text ...), and the code tells which it was:
//   notFound    no such file
//   badInput    not a regular file (a folder, a device, a pipe ...)
//   refused     larger than maxBytes
//   readFailed  the system refused to open or read it (permissions, an I/O error)
// stamp, when given, receives the size and modification time of the file that was read.
struct tFileStamp {
    std::int64_t Size = 0;
    std::int64_t MTimeNs = 0;  // nanoseconds since 1970
};
tResult<std::string> ReadWholeFile(const std::string& fileName, std::int64_t maxBytes = kMaxReadBytes,
                                   tFileStamp* stamp = nullptr);
// The stamp of a regular file without reading it; false for anything else or when it cannot be
// looked at.
bool FileStampOf(const std::string& fileName, tFileStamp& stamp);

// Writes bytes as the whole new content of fileName, all or nothing. A symbolic link is
// followed (the file it names is replaced, the link stays). The steps: the bytes into a locked
// temporary file beside the target, its flush to the disk, its close, the rename over the target,
// the flush of the folder. The temporary file stays locked until it is renamed, so that no other
// save takes it for a leftover; leftovers of earlier saves of the same file that were killed
// half-way (unlocked and older than a minute) are removed first.
// Refused, with nothing written:
//   - a folder or another file that is not a regular file (refused);
//   - an existing file this user could not write in place (writeFailed, "Permission denied"):
//     the rename would otherwise get round its write protection;
//   - an existing file whose owner, group or permissions the new file cannot keep (writeFailed).
// A failure has a message naming the file, the system's reason and that nothing was changed.
tStatus WriteFileAtomic(const std::string& fileName, const std::string& bytes);

// Writes bytes as a new file fileName, the same way, but never replaces anything: the finished
// file gets its name only when that name is free at that moment (two writers racing for one
// name: one gets it). False when a file of that name exists (nothing written). No leftovers are
// looked for (see RemoveSaveLeftovers). Without syncFolder the caller flushes the folder itself
// (SyncFolder) once after writing many files into it.
tResult<bool> WriteNewFile(const std::string& fileName, const std::string& bytes, bool syncFolder = true);
// Writes many new files as WriteNewFile does, with one flush of the file system for all of
// them instead of one per file: each is written completely to its locked temporary file, all
// are flushed, then each takes its name only when it is free. Per file, in order: true when
// written, false when its name was taken (nothing written), or the error. The caller flushes
// the folders (SyncFolder). Holds a descriptor per file: callers pass a few hundred at a time.
struct tNewFile {
    std::string Name, Bytes;
};
std::vector<tResult<bool>> WriteNewFiles(const std::vector<tNewFile>& files);
// Flushes a folder's entries (new names, renames) to the disk; best effort.
void SyncFolder(const std::string& dir);

// Removes the leftovers of killed saves of any file in folder dir (see IsSaveTempOf): regular
// files of this user, unlocked, older than a minute. One pass over the folder.
void RemoveSaveLeftovers(const std::string& dir);

// The temporary files of a save of the file named baseName (no folder): baseName + ".zdtmp-" +
// six letters or digits. Only names of exactly this form are ever removed as leftovers.
constexpr const char* kSaveTempMark = ".zdtmp-";
bool IsSaveTempOf(const std::string& baseName, const std::string& candidate);

// The system calls of a save, in their order, for tests that watch or break them: the hook is
// called before each step with the file it concerns (the temporary file; the folder for
// syncFolder) and returns 0 to let it run or an errno value to make it fail with that error.
enum class tSaveStep { write, fsync, close, rename, syncFolder };
using tSaveStepHook = std::function<int(tSaveStep, const std::string&)>;
// Sets the hook (an empty one removes it); returns the previous one.
tSaveStepHook SetSaveStepHook(tSaveStepHook hook);

}  // namespace zd
