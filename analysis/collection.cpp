/*
 * Finds chart files in a directory tree and reads lists of them in parallel, turning each into a
 * tStoredChart for a caller's callback. The tree walk recurses folder by folder and sorts files
 * and subfolders, so the listing order does not depend on the file system. ScanCharts hands
 * batches of file indices to workers through an atomic counter. Each worker takes stored
 * positions, or computed ones from the position cache or a fresh computation, and gathers its own
 * skipped files; these are merged and put back in file order at the end. Path helpers derive the
 * Dir and Name columns.
 */
#include "analysis/collection.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "analysis/computedpos.h"
#include "analysis/poscache.h"
#include "core/workers.h"
#include "files/group.h"
#include "files/savefile.h"

namespace zd {

namespace fs = std::filesystem;

namespace {

bool HasAafExtension(const std::string& name) {
    if (name.size() < 4) return false;
    const std::string ext = name.substr(name.size() - 4);
    // OR-ing with 0x20 lowers ASCII letters, so ".AAF" and ".aAf" both pass.
    return ext[0] == '.' && (ext[1] | 0x20) == 'a' && (ext[2] | 0x20) == 'a' && (ext[3] | 0x20) == 'f';
}

using tVisit = std::function<void(const std::string&, const std::string&)>;

// A folder whose listing fails partway still hands on the files gathered before the error.
void ListInto(const fs::path& dir, const tVisit& fn, std::vector<tSkippedFile>& skipped) {
    std::error_code ec;
    fs::directory_iterator it(dir, fs::directory_options::none, ec);
    if (ec) {
        skipped.push_back({dir.string(), tSkipReason::NotListed, ec.message()});
        return;
    }
    std::vector<std::string> here;
    std::vector<fs::path> subdirs;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            skipped.push_back({dir.string(), tSkipReason::NotListed, ec.message()});
            break;
        }
        const fs::directory_entry& e = *it;
        std::error_code tec;
        std::string name = e.path().filename().string();
        // is_directory follows the link, so a link to a folder is recognised here and skipped.
        if (e.is_symlink(tec)) {
            // A link to a folder is not followed; a link to anything else is read as a file.
            if (!e.is_directory(tec) && HasAafExtension(name)) here.push_back(std::move(name));
            continue;
        }
        if (e.is_directory(tec)) subdirs.push_back(e.path());
        else if (HasAafExtension(name)) here.push_back(std::move(name));
    }
    // Sorting makes the order independent of the order the file system lists entries in.
    std::sort(here.begin(), here.end());
    std::sort(subdirs.begin(), subdirs.end());
    std::string folder = dir.string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    for (const std::string& name : here) fn(folder, name);
    // Releases this folder's names before descending, so held memory does not grow with the size
    // of each folder along a deep path.
    here = {};
    for (const fs::path& sub : subdirs) ListInto(sub, fn, skipped);
}

}  // namespace

void ForEachChartFile(const std::string& dir, const tVisit& fn, std::vector<tSkippedFile>& skipped) {
    std::string d = dir;
    while (d.size() > 1 && (d.back() == '/' || d.back() == '\\')) d.pop_back();
    ListInto(fs::path(d.empty() ? "." : d), fn, skipped);
}

std::vector<std::string> ListChartFiles(const std::string& dir, std::vector<tSkippedFile>& skipped) {
    std::vector<std::string> files;
    ForEachChartFile(
        dir, [&](const std::string& folder, const std::string& name) { files.push_back(folder + name); },
        skipped);
    return files;
}

unsigned ScanThreads() { return HardwareThreads(); }

tScanCounts ScanCharts(const std::vector<std::string>& files, const tChartFn& fn,
                       std::vector<tSkippedFile>& skipped, const tScanOptions& options, unsigned threads,
                       tScanControl* control) {
    // The thread count is capped by the file count, with at least one: 8 cores and 3 files give 3
    // workers, and no files give 1.
    if (threads == 0) threads = ScanThreads();
    threads = static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(files.size(), 1)));
    std::atomic<size_t> next{0}, charts{0}, computed{0}, cached{0};
    std::mutex skipMutex;
    std::vector<std::pair<size_t, tSkippedFile>> left;
    // Stored-only scans never consult the cache, so no key is built.
    const std::string settingsKey =
        options.StoredOnly ? std::string() : PositionSettingsKey(options.Settings);
    // Files are handed out in small batches: few atomic operations, an even spread.
    constexpr size_t kBatch = 16;
    auto work = [&](unsigned worker) {
        tStoredChart chart;
        std::string records, problem;
        std::vector<std::pair<size_t, tSkippedFile>> mine;
        size_t cacheTries = 0, cacheHits = 0;
        for (;;) {
            if (control && control->Cancelled()) break;
            // The counter may run past the end; a worker whose batch starts beyond the last file
            // stops.
            const size_t from = next.fetch_add(kBatch);
            if (from >= files.size()) break;
            const size_t to = std::min(files.size(), from + kBatch);
            // Progress counts a batch as soon as it is taken, before its files are read.
            if (control) control->Done.fetch_add(to - from, std::memory_order_relaxed);
            for (size_t i = from; i < to; ++i) {
                tFileStamp stamp;
                const bool useCache = options.Cache && !options.StoredOnly;
                std::string abs;  // the cache's key, made when the cache is asked
                // The absolute name is built at most once per file, and only when the cache is
                // used.
                auto absName = [&]() -> const std::string& {
                    if (abs.empty()) abs = AbsoluteFileName(files[i]);
                    return abs;
                };
                auto fromCache = [&] {
                    return options.Cache->Find(worker, absName(), stamp, settingsKey, records) &&
                           ReadStoredPositions(records, chart);
                };
                // The chart from the file: its stored positions, or those of its birth data (from
                // the cache while the file is unchanged, else computed and kept for the next
                // scan). False when the file is left out (recorded in mine).
                auto fromFile = [&](bool cacheAsked) {
                    tResult<std::string> read = ReadWholeFile(files[i], kMaxReadBytes, &stamp);
                    if (!read) {
                        // The message names the file; keep only the reason.
                        std::string why = read.Message();
                        // A message of the form "file: reason" is cut down to "reason".
                        if (why.rfind(files[i] + ": ", 0) == 0) why = why.substr(files[i].size() + 2);
                        mine.push_back({i,
                                        {files[i],
                                         read.Status().Code == tStatusCode::notFound ? tSkipReason::NotFound
                                                                                     : tSkipReason::Unreadable,
                                         why}});
                        return false;
                    }
                    const tStoredStatus st = ReadStoredChart(read.Value(), chart);
                    if (st == tStoredStatus::NoPositions && !options.StoredOnly) {
                        // If the cache was already asked before reading and missed, it is not
                        // asked again.
                        if (useCache && !cacheAsked && fromCache()) {
                            cached.fetch_add(1, std::memory_order_relaxed);
                        } else if (ComputePositionRecords(read.Value(), options.Settings, records, problem) &&
                                   ReadStoredPositions(records, chart)) {
                            computed.fetch_add(1, std::memory_order_relaxed);
                            // The entry is stored with the stamp taken when ReadWholeFile read the
                            // file.
                            if (options.Cache) options.Cache->Put(worker, absName(), stamp, settingsKey, records);
                        } else {
                            mine.push_back({i, {files[i], tSkipReason::NoBirthData, problem}});
                            return false;
                        }
                    } else if (st != tStoredStatus::Ok) {
                        // A Chart without positions reaches this mapping only when StoredOnly is
                        // set.
                        const tSkipReason r = st == tStoredStatus::NotChart     ? tSkipReason::NotChart
                                              : st == tStoredStatus::MultiChart ? tSkipReason::MultiChart
                                                                                : tSkipReason::NoPositions;
                        mine.push_back({i, {files[i], r, {}}});
                        return false;
                    }
                    return true;
                };
                // A file whose computed positions are cached for its present size and time is
                // not read again (the cache holds only files that store no positions). Looked
                // up before reading while that pays: a tree of files with stored positions soon
                // stops asking the cache first.
                const bool cacheFirst = useCache && (cacheTries < 64 || cacheHits * 4 >= cacheTries);
                if (cacheFirst) ++cacheTries;
                // FileStampOf supplies the size and time for the lookup without reading the file.
                if (cacheFirst && FileStampOf(files[i], stamp) && fromCache()) {
                    ++cacheHits;
                    cached.fetch_add(1, std::memory_order_relaxed);
                } else if (!fromFile(cacheFirst)) {
                    continue;
                }
                // A house question the chart cannot answer: the houses of a chart are computed
                // and stored only when its birth time is known, so stored and computed positions
                // leave out the same charts.
                if (!fn(i, chart, worker)) {
                    mine.push_back({i, {files[i], tSkipReason::TimeUnknown, {}}});
                    continue;
                }
                charts.fetch_add(1, std::memory_order_relaxed);
            }
        }
        // Each worker merges its skipped files once, at the end, so the lock is taken once per
        // worker.
        std::lock_guard<std::mutex> lock(skipMutex);
        left.insert(left.end(), std::make_move_iterator(mine.begin()), std::make_move_iterator(mine.end()));
    };
    RunWorkers(threads, work);
    // Flushed only after every worker has finished.
    if (options.Cache) options.Cache->Flush();
    // Sorting by file index restores the order of files, whichever worker recorded each one.
    std::sort(left.begin(), left.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [i, s] : left) skipped.push_back(std::move(s));
    return {charts.load(), computed.load(), cached.load()};
}

// Example: "/d/x/a.aaf" with base "/d/" gives "x", and "/d/a.aaf" gives ""; "/dx/a.aaf" is not
// below "/d" because a separator must follow the prefix, so it gives "/dx".
std::string RelativeDir(const std::string& file, const std::string& base) {
    const size_t slash = file.find_last_of("/\\");
    std::string dir = slash == std::string::npos ? std::string() : file.substr(0, slash);
    std::string b = base;
    while (b.size() > 1 && (b.back() == '/' || b.back() == '\\')) b.pop_back();
    if (b.empty()) return dir;
    if (dir == b) return {};
    if (dir.size() > b.size() && dir.compare(0, b.size(), b) == 0 &&
        (dir[b.size()] == '/' || dir[b.size()] == '\\'))
        return dir.substr(b.size() + 1);
    return dir;
}

// "/d/Mars.aaf" gives "Mars"; the last four characters are dropped whatever they are.
std::string ChartNameOfFile(const std::string& file) {
    const size_t slash = file.find_last_of("/\\");
    std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    return name.size() > 4 ? name.substr(0, name.size() - 4) : name;
}

}  // namespace zd
