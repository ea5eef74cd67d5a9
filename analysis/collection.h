// A collection of chart files (a directory tree or a list such as a group) read once, in
// parallel. A file that cannot be used never stops the reading: it is listed with its reason.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "analysis/storedpos.h"

namespace zd {

// Why a file of a collection was left out.
enum class tSkipReason {
    NotFound,     // the file (a group entry) does not exist
    Unreadable,   // a folder, device, huge file, or the system refused to read it (Detail says why)
    NotChart,     // no chart record
    MultiChart,   // a file of several charts
    NoPositions,  // a chart saved without stored positions
    NotListed,    // a folder of the tree could not be listed (Detail says why)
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

// Number of reading threads: all cores.
unsigned ScanThreads();

// Progress and stop of a long scan, shared with the thread that shows it.
struct tScanControl {
    std::atomic<size_t> Done{0};      // files read so far
    std::atomic<bool> Cancel{false};  // set to stop: the workers end after their current file
    bool Cancelled() const { return Cancel.load(std::memory_order_relaxed); }
};

// Reads each file once, spread over threads workers (0: all cores), and calls fn on the worker
// thread for each chart with stored positions: fn(file index, chart, worker 0..threads-1).
// Calls for one worker never overlap; different workers run at the same time. Files left out are
// appended to skipped in the order of files. Returns the number of charts handed to fn.
// control (may be null) counts the files read and stops the scan early when cancelled.
size_t ScanStoredCharts(const std::vector<std::string>& files,
                        const std::function<void(size_t, const tStoredChart&, unsigned)>& fn,
                        std::vector<tSkippedFile>& skipped, unsigned threads = 0,
                        tScanControl* control = nullptr);

// The directory part of file relative to base ("" for files directly in base; the whole
// directory when file does not lie below base), without a trailing separator.
std::string RelativeDir(const std::string& file, const std::string& base);
// The chart name of a file: its name without folder and without its last four characters
// (".aaf").
std::string ChartNameOfFile(const std::string& file);

}  // namespace zd
