// The collection a search or analysis command reads: a directory tree (--dir) or the entries of
// a group file (--zgp), and the output of the files it had to leave out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "analysis/collection.h"
#include "analysis/poscache.h"
#include "app/cli/cli.h"

namespace zd::cli {

struct tCollectionSource {
    std::string Dir;  // --dir
    std::string Zgp;  // --zgp
    bool Given() const { return !Dir.empty() || !Zgp.empty(); }
};

// Takes --dir DIR or --zgp FILE at args[i] (advancing i). False when args[i] is neither; on a
// missing value error is set.
bool TakeCollectionOption(const Args& args, size_t& i, tCollectionSource& src, std::string& error);

// Where the positions of the charts come from: the options --stored-only, --no-cache and the
// settings of computed positions (--hsys, --sidereal, --lilith, --ephe).
struct tPositionOptions {
    bool StoredOnly = false;
    bool NoCache = false;
    tCalcSettings Settings;
    tPositionOptions();
};
// Takes one of those options at args[i] (advancing i). False when args[i] is none of them; on a
// missing or bad value error is set.
bool TakePositionOption(const Args& args, size_t& i, tPositionOptions& opts, std::string& error);

// The scan options of a command: prepares the ephemeris and opens the position cache in the
// user's cache folder (kept in cache) unless the options say otherwise. A cache that cannot be
// opened costs one warning line; the command goes on without it.
tScanOptions ScanOptionsOf(const tPositionOptions& opts, std::unique_ptr<tPositionCache>& cache);
// The cache's warning (it was damaged and started afresh), as one line on standard error.
void WarnAboutCache(const tPositionCache* cache);
// How many charts took their positions from the birth data, computed in this run or read from
// the cache: the JSON members ("computed":N,"cached":M) and the readable line ("" for none).
std::string ComputedJson(size_t computed, size_t cached);
std::string ComputedText(size_t computed, size_t cached);

// The chart files of the source. Folders that cannot be listed go to skipped. False with a
// message for a directory that does not exist or a group file that cannot be read.
bool CollectionFiles(const tCollectionSource& src, std::vector<std::string>& files,
                     std::vector<tSkippedFile>& skipped, std::string& error);
// The folder relative to which result directories are shown ("" for a group).
std::string CollectionBase(const tCollectionSource& src);

// The reason of a skipped file as text.
std::string SkipReasonText(const tSkippedFile& s);
// "skipped":[{"file","reason"}...] and the readable list ("skipped: FILE: REASON" lines).
std::string SkippedJson(const std::vector<tSkippedFile>& skipped);
std::string SkippedText(const std::vector<tSkippedFile>& skipped);
// A JSON string of a path that may not be UTF-8 (bytes that are not are shown as "?").
std::string JsonPath(const std::string& path);

}  // namespace zd::cli
