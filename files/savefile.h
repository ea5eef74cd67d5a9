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
#include <string>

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

// Writes bytes as the whole new content of fileName, all or nothing. A symbolic link is
// followed (the file it names is replaced, the link stays); the old file's permissions are kept.
// A folder or another file that is not a regular file is refused. Leftover temporary files of
// an earlier save of the same file that was killed half-way are removed first. A failure
// (writeFailed; refused for a target that is not a regular file) has a message naming the file,
// the system's reason and that nothing was changed.
tStatus WriteFileAtomic(const std::string& fileName, const std::string& bytes);

// The temporary files of a save of the file named baseName (no folder): baseName + ".zdtmp-" +
// six letters or digits. Only names of exactly this form are ever removed as leftovers.
constexpr const char* kSaveTempMark = ".zdtmp-";
bool IsSaveTempOf(const std::string& baseName, const std::string& candidate);

}  // namespace zd
