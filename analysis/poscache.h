// The position cache: the position records computed for chart files that store none, kept in an
// SQLite file so that the next search over the same collection reads them back instead of
// computing them again. An entry belongs to a file's absolute path and to the settings the
// positions depend on; it is used only while the file has the size and modification time it had
// when the entry was made. The cache is never trusted blindly: a damaged file, or a file that is
// not one of ours, is thrown away and started afresh, and an entry that does not read as
// position records is computed again.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/status.h"
#include "files/savefile.h"

struct sqlite3;
struct sqlite3_stmt;

namespace zd {

// The cache file in the user's cache folder ("" when there is none).
std::string DefaultPositionCacheFile();

class tPositionCache {
public:
    // Opens or creates the cache file (its folder made when missing) for lookups and entries by
    // up to `workers` threads (numbered 0 .. workers-1). A damaged or foreign file is replaced by
    // a new one and Warning() says so. A failure (the folder or the file cannot be made): the
    // caller goes on without a cache.
    static tResult<std::unique_ptr<tPositionCache>> Open(const std::string& file, unsigned workers);
    ~tPositionCache();
    tPositionCache(const tPositionCache&) = delete;
    tPositionCache& operator=(const tPositionCache&) = delete;

    // The entry of a file for settingsKey when the file still has that stamp.
    bool Find(unsigned worker, const std::string& absFile, const tFileStamp& stamp,
              const std::string& settingsKey, std::string& records);
    // Keeps an entry (replacing the file's entry for these settings). Entries are written in
    // batches; Flush writes what is left.
    void Put(unsigned worker, const std::string& absFile, const tFileStamp& stamp,
             const std::string& settingsKey, const std::string& records);
    void Flush();

    // One line for the user when the cache file had to be started afresh (empty otherwise).
    std::string Warning() const;
    const std::string& File() const { return file_; }

private:
    struct tEntry {
        std::string File, Key, Records;
        tFileStamp Stamp;
    };
    struct tWorker {
        sqlite3* Db = nullptr;
        sqlite3_stmt* Find = nullptr;
        sqlite3_stmt* Put = nullptr;
        std::vector<tEntry> Pending;
    };
    explicit tPositionCache(std::string file) : file_(std::move(file)) {}
    tStatus OpenWorker(tWorker& w);
    void CloseWorkers();
    void FlushWorker(tWorker& w);
    // A query failed because the file is damaged: stop using it; it is made anew on closing.
    void MarkDamaged();

    std::string file_;
    std::vector<tWorker> workers_;
    std::mutex writeMutex_;
    mutable std::mutex warnMutex_;
    std::string warning_;
    std::atomic<bool> damaged_{false};
};

}  // namespace zd
