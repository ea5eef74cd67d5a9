// The collection a search or analysis command reads: a directory tree (--dir) or the entries of
// a group file (--zgp), and the output of the files it had to leave out.
#pragma once

#include <string>
#include <vector>

#include "analysis/collection.h"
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
