/*
 * Shared helpers for the commands that search collections of chart files. They parse --dir/--zgp
 * and the position options, and turn those options into scan options with an optional position
 * cache. They also list the chart files of a folder or a group and render computed counts and
 * skipped files as text or JSON. A caller uses the Take functions while parsing and
 * CollectionFiles for the paths, then ScanOptionsOf before searching. Because the caller keeps the
 * cache that scan options point into, WarnAboutCache comes after the search.
 */
#include "app/cli/collectionsource.h"

#include <sys/stat.h>

#include <iostream>

#include "app/cli/chartopts.h"
#include "core/format.h"
#include "core/lang.h"
#include "files/group.h"
#include "files/savefile.h"

namespace zd::cli {

// Returns false only for options other than --dir and --zgp. A missing value returns true with
// error set, and a repeated option replaces the earlier value.
bool TakeCollectionOption(const Args& args, size_t& i, tCollectionSource& src, std::string& error) {
    const std::string& a = args[i];
    if (a != "--dir" && a != "--zgp") return false;
    if (i + 1 >= args.size()) {
        error = "missing value for " + a;
        return true;
    }
    (a == "--dir" ? src.Dir : src.Zgp) = args[++i];
    return true;
}

tPositionOptions::tPositionOptions() : Settings(DefaultCalcSettings()) {}

// --stored-only and --no-cache are handled here; any other argument is left to TakeCalcSetting,
// whose result is returned.
bool TakePositionOption(const Args& args, size_t& i, tPositionOptions& opts, std::string& error) {
    if (args[i] == "--stored-only") opts.StoredOnly = true;
    else if (args[i] == "--no-cache") opts.NoCache = true;
    else return TakeCalcSetting(args, i, opts.Settings, error);
    return true;
}

// With --stored-only it returns before the ephemeris is set up, and cache stays null. Otherwise a
// cache is opened only without --no-cache and when a default cache file exists. A failed open only
// prints a warning, and the scan then runs without a cache. scan.Cache borrows the pointer held by
// the caller's cache.
tScanOptions ScanOptionsOf(const tPositionOptions& opts, std::unique_ptr<tPositionCache>& cache) {
    tScanOptions scan;
    scan.StoredOnly = opts.StoredOnly;
    scan.Settings = opts.Settings;
    if (opts.StoredOnly) return scan;
    SetUpEphemeris(opts.Settings);
    const std::string file = DefaultPositionCacheFile();
    if (!opts.NoCache && !file.empty()) {
        tResult<std::unique_ptr<tPositionCache>> open = tPositionCache::Open(file, ScanThreads());
        if (open) cache = std::move(open).Value();
        else std::cerr << "warning: no position cache: " << open.Message() << "\n";
    }
    scan.Cache = cache.get();
    return scan;
}

void WarnAboutCache(const tPositionCache* cache) {
    if (!cache) return;
    const std::string w = cache->Warning();
    if (!w.empty()) std::cerr << "warning: " << w << "\n";
}

std::string ComputedJson(size_t computed, size_t cached) {
    return "\"computed\":" + std::to_string(computed) + ",\"cached\":" + std::to_string(cached);
}

// It returns empty when nothing was computed or cached, so the text output shows no counts line
// then.
std::string ComputedText(size_t computed, size_t cached) {
    if (computed + cached == 0) return {};
    return "positions from the birth data: " + std::to_string(computed) + " computed, " +
           std::to_string(cached) + " from the cache\n";
}

// --zgp is used whenever it is set; only the directory path may add entries to skipped, through
// ListChartFiles.
bool CollectionFiles(const tCollectionSource& src, std::vector<std::string>& files,
                     std::vector<tSkippedFile>& skipped, std::string& error) {
    if (!src.Zgp.empty()) {
        tResult<std::vector<std::string>> read = ReadGroupFile(src.Zgp);
        if (!read) {
            error = "--zgp: " + read.Message();
            return false;
        }
        files = std::move(read).Value();
        return true;
    }
    struct stat st;
    if (::stat(src.Dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        error = "--dir: '" + src.Dir + "' is not a directory";
        return false;
    }
    files = ListChartFiles(src.Dir, skipped);
    return true;
}

std::string CollectionBase(const tCollectionSource& src) { return src.Zgp.empty() ? src.Dir : std::string(); }

// Detail is appended only for Unreadable, NotListed and NoBirthData, and only when it is not
// empty.
std::string SkipReasonText(const tSkippedFile& s) {
    switch (s.Reason) {
        case tSkipReason::NotFound:
            return "file not found";
        case tSkipReason::Unreadable:
            return "cannot be read" + (s.Detail.empty() ? std::string() : ": " + s.Detail);
        case tSkipReason::NotChart:
            return "not a chart file";
        case tSkipReason::MultiChart:
            return "holds several charts";
        case tSkipReason::NoPositions:
            return "no stored positions";
        case tSkipReason::NotListed:
            return "folder cannot be listed" + (s.Detail.empty() ? std::string() : ": " + s.Detail);
        case tSkipReason::NoBirthData:
            return "no stored positions and no usable birth data" +
                   (s.Detail.empty() ? std::string() : ": " + s.Detail);
        case tSkipReason::TimeUnknown:
            return "birth time unknown: no houses";
    }
    return "left out";
}

// A path that is not valid UTF-8 has every byte from 0x80 up replaced by '?', so the JSON stays
// valid: "caf\xE9" becomes "caf?".
std::string JsonPath(const std::string& path) {
    if (IsValidUtf8(path)) return JsonString(path);
    std::string s = path;
    for (char& c : s)
        if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    return JsonString(s);
}

// It returns only the "skipped" key and its array; the caller supplies the surrounding braces and
// commas.
std::string SkippedJson(const std::vector<tSkippedFile>& skipped) {
    std::string out = "\"skipped\":[";
    for (size_t i = 0; i < skipped.size(); ++i) {
        if (i) out += ",";
        out += "{\"file\":" + JsonPath(skipped[i].File) +
               ",\"reason\":" + JsonPath(SkipReasonText(skipped[i])) + "}";
    }
    return out + "]";
}

// It returns an empty text when no file was skipped.
std::string SkippedText(const std::vector<tSkippedFile>& skipped) {
    std::string out;
    if (skipped.empty()) return out;
    out += "skipped " + std::to_string(skipped.size()) + " file(s):\n";
    for (const tSkippedFile& s : skipped) out += "  " + s.File + ": " + SkipReasonText(s) + "\n";
    return out;
}

}  // namespace zd::cli
