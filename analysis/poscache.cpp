/*
 * Keeps computed position records in an SQLite table keyed by file path and settings text. Each
 * row also holds the file's size and modification time, so a stale row is ignored. Open checks the
 * raw file header and then the database's identity; when either is wrong it deletes the file and
 * its side files and makes them anew. Each worker thread then gets its own connection and prepared
 * statements, opened on first use. Find reads through that connection directly, while Put queues
 * rows that FlushWorker writes, one transaction per batch, under a shared write mutex. Damage
 * found later stops all use, and the destructor recreates the file.
 */
#include "analysis/poscache.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "core/dirs.h"

namespace zd {

namespace fs = std::filesystem;

namespace {

constexpr int kApplicationId = 0x5A445043;  // marks the file as a position cache of this program
// Stored as user_version; a cache with our application id but another user_version is thrown away
// as an older layout.
constexpr int kLayout = 1;                  // the table layout below
constexpr size_t kBatch = 256;              // entries written in one transaction

// The (file, settings) primary key keeps at most one row per file and settings, which lets the
// INSERT OR REPLACE in OpenWorker overwrite a stale entry.
const char* const kCreate =
    "CREATE TABLE IF NOT EXISTS positions(file TEXT NOT NULL, settings TEXT NOT NULL, size INTEGER NOT NULL, "
    "mtime INTEGER NOT NULL, records TEXT NOT NULL, PRIMARY KEY(file, settings)) WITHOUT ROWID";

// Extended result codes keep the primary code in their low byte, so the mask catches every corrupt
// and not-a-database variant.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Reads n bytes as an unsigned big-endian number, the byte order of the SQLite header; the bytes
// 0x10 0x00 give 4096.
std::uint32_t BigEndian(const unsigned char* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
}

// What is wrong with the file by its header: "" when it is missing, empty or looks sound.
std::string HeaderProblem(const std::string& file) {
    // A missing or empty file reports no problem and is left for SQLite to create; the checks
    // below read the 100-byte SQLite file header.
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    if (ec || size == 0) return {};
    unsigned char h[100];
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return "too short";
    if (std::memcmp(h, "SQLite format 3", 16) != 0) return "not a database";
    std::uint32_t pageSize = BigEndian(h + 16, 2);
    // A stored page size of 1 stands for 65536, which does not fit in the two-byte field.
    if (pageSize == 1) pageSize = 65536;
    // These are the change counter, the page count and the change counter that the page count was
    // written with. With 4096-byte pages and a valid count of 10, a file under 40960 bytes is
    // reported as cut short; when the counters differ, the page count is not used.
    const std::uint32_t changes = BigEndian(h + 24, 4), pages = BigEndian(h + 28, 4),
                        validFor = BigEndian(h + 92, 4);
    // The page count in the header is reliable when written by the same change as the counter.
    if (validFor == changes && pages > 0 && static_cast<std::uint64_t>(pages) * pageSize > size)
        return "cut short";
    return {};
}

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Stores the first column of a one-row query; rc receives the failing SQLite code for the caller's
// damage check. A query with no row returns SQLITE_DONE, which callers treat as a failure.
int IntOf(sqlite3* db, const char* sql, int& value, int& rc) {
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int(st, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(st);
    return rc;
}

void RemoveCacheFiles(const std::string& file) {
    std::error_code ec;
    // WAL mode leaves -wal and -shm files beside the database, and other journal modes leave a
    // -journal file; all are removed so that a new file does not pick up an old log. Missing files
    // are ignored through ec.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file + suffix, ec);
}

// Opens the file and makes sure it is a position cache of ours: "" when it is (or was made so),
// the problem otherwise; failed is set when the file cannot be opened or written at all.
std::string Prepare(const std::string& file, tStatus& failed) {
    sqlite3* db = nullptr;
    // CREATE turns a missing file into an empty database, which passes as ours below because it
    // has no tables.
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::string problem;
    if (rc != SQLITE_OK) {
        if (IsDamage(rc)) problem = "not a database";
        else failed = tStatus::Error(tStatusCode::writeFailed, file + ": " + sqlite3_errstr(rc));
        sqlite3_close(db);
        return problem;
    }
    sqlite3_busy_timeout(db, 5000);
    int app = 0, layout = 0, tables = 0;
    if (IntOf(db, "PRAGMA application_id", app, rc) != SQLITE_OK ||
        IntOf(db, "PRAGMA user_version", layout, rc) != SQLITE_OK ||
        IntOf(db, "SELECT count(*) FROM sqlite_master", tables, rc) != SQLITE_OK) {
        if (IsDamage(rc)) problem = "damaged";
        else failed = tStatus::Error(tStatusCode::readFailed, file + ": " + sqlite3_errmsg(db));
    } else if (app != kApplicationId && tables > 0) {
        problem = "not a position cache";
    } else if (app == kApplicationId && layout != kLayout) {
        problem = "an older layout";
    } else if (app != kApplicationId) {
        // WAL mode is recorded in the file itself, so worker connections opened later use it too;
        // the id and layout are written together with the table.
        const std::string setup =
            "PRAGMA journal_mode=WAL; PRAGMA application_id=" + std::to_string(kApplicationId) +
            "; PRAGMA user_version=" + std::to_string(kLayout) + "; " + kCreate;
        rc = Exec(db, setup.c_str());
        if (rc != SQLITE_OK) {
            if (IsDamage(rc)) problem = "damaged";
            else failed = tStatus::Error(tStatusCode::writeFailed, file + ": " + sqlite3_errmsg(db));
        }
    }
    sqlite3_close(db);
    return problem;
}

}  // namespace

std::string DefaultPositionCacheFile() {
    const std::string dir = UserCacheDir();
    return dir.empty() ? std::string() : dir + "positions.sqlite";
}

// HeaderProblem runs before SQLite opens the file. A problem from either check leads to a single
// rebuild; a problem after that rebuild is an error.
tResult<std::unique_ptr<tPositionCache>> tPositionCache::Open(const std::string& file, unsigned workers) {
    if (file.empty()) return tStatus::Error(tStatusCode::notFound, "no cache folder");
    std::error_code ec;
    const fs::path folder = fs::path(file).parent_path();
    // Folder errors are ignored here; when the folder is missing, Prepare cannot open the file and
    // reports that.
    if (!folder.empty()) fs::create_directories(folder, ec);
    std::unique_ptr<tPositionCache> cache(new tPositionCache(file));
    tStatus failed = tStatus::Ok();
    std::string problem = HeaderProblem(file);
    if (problem.empty()) problem = Prepare(file, failed);
    // failed is set only when the file cannot be opened, read or written at all; Open then ends
    // without deleting anything.
    if (!failed) return failed;
    if (!problem.empty()) {
        cache->warning_ = file + ": the position cache was " + problem + "; it has been started afresh";
        RemoveCacheFiles(file);
        problem = Prepare(file, failed);
        if (!failed) return failed;
        if (!problem.empty()) return tStatus::Error(tStatusCode::writeFailed, file + ": cannot be made anew");
    }
    // Zero workers become one, so worker 0 always exists; connections open lazily in OpenWorker.
    cache->workers_.resize(workers == 0 ? 1 : workers);
    return cache;
}

tPositionCache::~tPositionCache() {
    // Pending entries are written first, because FlushWorker needs the connections that
    // CloseWorkers then closes.
    Flush();
    CloseWorkers();
    if (damaged_) {
        // Started afresh for the next run.
        RemoveCacheFiles(file_);
        tStatus failed = tStatus::Ok();
        // Errors of this rebuild are ignored; the next Open checks the file again.
        Prepare(file_, failed);
    }
}

void tPositionCache::CloseWorkers() {
    for (tWorker& w : workers_) {
        // sqlite3_close refuses a connection that still has statements, so they are finalized
        // first; clearing w lets OpenWorker open it again.
        sqlite3_finalize(w.Find);
        sqlite3_finalize(w.Put);
        sqlite3_close(w.Db);
        w = tWorker{};
    }
}

tStatus tPositionCache::OpenWorker(tWorker& w) {
    if (w.Db) return tStatus::Ok();
    // There is no CREATE flag, so the file must already exist, as Open made it. NOMUTEX suffices
    // because only its own worker thread uses each connection.
    int rc = sqlite3_open_v2(file_.c_str(), &w.Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(w.Db, 5000);
        Exec(w.Db, "PRAGMA synchronous=NORMAL");
        rc = sqlite3_prepare_v2(w.Db,
                                "SELECT size, mtime, records FROM positions WHERE file=?1 AND settings=?2",
                                -1, &w.Find, nullptr);
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(w.Db,
                                "INSERT OR REPLACE INTO positions(file, settings, size, mtime, records) "
                                "VALUES(?1, ?2, ?3, ?4, ?5)",
                                -1, &w.Put, nullptr);
    // The error text is read before closing. Put is still null here, because its prepare either
    // failed or never ran.
    if (rc != SQLITE_OK) {
        if (IsDamage(rc)) MarkDamaged();
        const std::string why = w.Db ? sqlite3_errmsg(w.Db) : sqlite3_errstr(rc);
        sqlite3_finalize(w.Find);
        sqlite3_close(w.Db);
        w = tWorker{};
        return tStatus::Error(tStatusCode::readFailed, file_ + ": " + why);
    }
    return tStatus::Ok();
}

void tPositionCache::MarkDamaged() {
    // exchange lets only the first caller go on; a warning already set by Open is kept.
    if (damaged_.exchange(true)) return;
    std::lock_guard<std::mutex> lock(warnMutex_);
    if (warning_.empty()) warning_ = file_ + ": the position cache is damaged; it will be started afresh";
}

bool tPositionCache::Find(unsigned worker, const std::string& absFile, const tFileStamp& stamp,
                          const std::string& settingsKey, std::string& records) {
    // Once the file is damaged, every lookup misses, so every chart is computed instead.
    if (damaged_ || worker >= workers_.size()) return false;
    tWorker& w = workers_[worker];
    if (!OpenWorker(w)) return false;
    // SQLITE_STATIC binds without copying, so the strings must stay alive until the reset and
    // clear below, before this returns.
    sqlite3_bind_text(w.Find, 1, absFile.data(), static_cast<int>(absFile.size()), SQLITE_STATIC);
    sqlite3_bind_text(w.Find, 2, settingsKey.data(), static_cast<int>(settingsKey.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(w.Find);
    bool found = false;
    // A row whose size or time differs from the current stamp is stale and counts as a miss; a
    // later Put overwrites it.
    if (rc == SQLITE_ROW && sqlite3_column_int64(w.Find, 0) == stamp.Size &&
        sqlite3_column_int64(w.Find, 1) == stamp.MTimeNs) {
        // The text is fetched before its byte count, so the count matches that text; a null value
        // becomes an empty string.
        const unsigned char* text = sqlite3_column_text(w.Find, 2);
        records.assign(text ? reinterpret_cast<const char*>(text) : "",
                       static_cast<size_t>(sqlite3_column_bytes(w.Find, 2)));
        found = true;
    } else if (IsDamage(rc)) {
        MarkDamaged();
    }
    sqlite3_reset(w.Find);
    sqlite3_clear_bindings(w.Find);
    return found;
}

void tPositionCache::Put(unsigned worker, const std::string& absFile, const tFileStamp& stamp,
                         const std::string& settingsKey, const std::string& records) {
    if (damaged_ || worker >= workers_.size()) return;
    tWorker& w = workers_[worker];
    // Each worker touches only its own queue, so no lock is needed.
    w.Pending.push_back({absFile, settingsKey, records, stamp});
    if (w.Pending.size() >= kBatch) FlushWorker(w);
}

void tPositionCache::FlushWorker(tWorker& w) {
    if (w.Pending.empty()) return;
    // When the file is damaged or the connection fails, the queue is simply cleared; those entries
    // are computed again next time.
    if (!damaged_ && OpenWorker(w)) {
        // One writer at a time within the program; other programs wait on the file's lock.
        std::lock_guard<std::mutex> lock(writeMutex_);
        // IMMEDIATE takes the write lock at the start, so a busy file is waited for through the
        // busy timeout before any row is written.
        int rc = Exec(w.Db, "BEGIN IMMEDIATE");
        // The loop stops at the first failed step; the ROLLBACK below then drops the whole batch.
        for (size_t i = 0; rc == SQLITE_OK && i < w.Pending.size(); ++i) {
            const tEntry& e = w.Pending[i];
            sqlite3_bind_text(w.Put, 1, e.File.data(), static_cast<int>(e.File.size()), SQLITE_STATIC);
            sqlite3_bind_text(w.Put, 2, e.Key.data(), static_cast<int>(e.Key.size()), SQLITE_STATIC);
            sqlite3_bind_int64(w.Put, 3, e.Stamp.Size);
            sqlite3_bind_int64(w.Put, 4, e.Stamp.MTimeNs);
            // All five parameters are bound again for each row, so clearing them is not needed;
            // the entries stay in Pending until after their step.
            sqlite3_bind_text(w.Put, 5, e.Records.data(), static_cast<int>(e.Records.size()), SQLITE_STATIC);
            rc = sqlite3_step(w.Put);
            if (rc == SQLITE_DONE) rc = SQLITE_OK;
            sqlite3_reset(w.Put);
        }
        if (rc == SQLITE_OK) rc = Exec(w.Db, "COMMIT");
        if (rc != SQLITE_OK) {
            if (IsDamage(rc)) MarkDamaged();
            Exec(w.Db, "ROLLBACK");
        }
    }
    w.Pending.clear();
}

void tPositionCache::Flush() {
    // Reads every worker's queue without a lock, so it must run while no worker is in Put.
    for (tWorker& w : workers_) FlushWorker(w);
}

std::string tPositionCache::Warning() const {
    // Locked because MarkDamaged can set the warning from a worker thread.
    std::lock_guard<std::mutex> lock(warnMutex_);
    return warning_;
}

}  // namespace zd
