// A collection of chart files (a directory tree or a list such as a group) read once, in
// parallel. A chart's positions are those its file stores or, where it stores none, those of its
// birth data. A file that cannot be used never stops the reading: it is listed with its reason.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "analysis/storedpos.h"
#include "core/chartcalc.h"

namespace zd {

// Why a file of a collection was left out.
enum class tSkipReason {
    NotFound,     // the file (a group entry) does not exist
    Unreadable,   // a folder, device, huge file, or the system refused to read it (Detail says why)
    NotChart,     // no chart record
    MultiChart,   // a file of several charts
    NoPositions,  // a chart saved without stored positions (when only stored positions are used)
    NotListed,    // a folder of the tree could not be listed (Detail says why)
    NoBirthData,  // no stored positions, and the birth data cannot be computed (Detail says why)
    TimeUnknown,  // the question needs the houses, and the birth time is unknown
};

struct tSkippedFile {
    std::string File;
    tSkipReason Reason = tSkipReason::Unreadable;
    std::string Detail;  // the system's message, when there is one
};

// The chart files ("*.aaf", case ignored) of a directory and, recursively, of all its
// subdirectories: in each folder its files (by name) before its subdirectories (by name).
// Folders that cannot be listed are added to skipped. Symbolic links to folders are not
// followed (a link loop would never end); links to files are listed.
std::vector<std::string> ListChartFiles(const std::string& dir, std::vector<tSkippedFile>& skipped);
// The same listing handed on file by file: fn(folder with a trailing "/", file name).
void ForEachChartFile(const std::string& dir,
                      const std::function<void(const std::string&, const std::string&)>& fn,
                      std::vector<tSkippedFile>& skipped);

// Number of reading threads: all cores.
unsigned ScanThreads();

// Progress and stop of a long scan, shared with the thread that shows it.
struct tScanControl {
    std::atomic<size_t> Done{0};      // files read so far
    std::atomic<bool> Cancel{false};  // set to stop: the workers end after their current file
    bool Cancelled() const { return Cancel.load(std::memory_order_relaxed); }
};

class tPositionCache;

// Where the positions of a collection's charts come from.
struct tScanOptions {
    // Only the positions the files store: a file without them is left out (NoPositions).
    bool StoredOnly = false;
    // Otherwise a file without stored positions is computed from its birth data with these
    // settings, as a save would compute it.
    tCalcSettings Settings;
    // Computed positions are looked up here first and kept here (may be null: always computed).
    tPositionCache* Cache = nullptr;
};

struct tScanCounts {
    size_t Charts = 0;    // charts handed on
    size_t Computed = 0;  // of those: computed from the birth data in this run
    size_t Cached = 0;    // of those: computed before, read back from the cache
};

// What the scan hands on for one chart: fn(file index, chart, worker 0..threads-1). fn returns
// false when the chart has no houses and the question needs them: the chart is listed as
// TimeUnknown, whether its positions were stored or computed (houses are stored and computed
// only for a known birth time).
using tChartFn = std::function<bool(size_t, const tStoredChart&, unsigned)>;

// Reads each file once, spread over threads workers (0: all cores), and calls fn on the worker
// thread for each chart, with its stored positions or (see options) its computed ones. Calls
// for one worker never overlap; different workers run at the same time. Files left out are
// appended to skipped in the order of files. control (may be null) counts the files read and
// stops the scan early when cancelled.
tScanCounts ScanCharts(const std::vector<std::string>& files, const tChartFn& fn,
                       std::vector<tSkippedFile>& skipped, const tScanOptions& options = {},
                       unsigned threads = 0, tScanControl* control = nullptr);

// The directory part of file relative to base ("" for files directly in base; the whole
// directory when file does not lie below base), without a trailing separator.
std::string RelativeDir(const std::string& file, const std::string& base);
// The chart name of a file: its name without folder and without its last four characters
// (".aaf").
std::string ChartNameOfFile(const std::string& file);

}  // namespace zd
