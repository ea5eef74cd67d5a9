// Chart groups: named lists of chart files (".zgp" group files), the import of files that hold
// several charts (a multi-chart ".aaf" file or a Quick*Chart ".qck" list) as single chart files,
// and the export of a group into one multi-chart ".aaf" file or one ".qck" list.
//
// A group file is plain 8-bit text, one entry per line, CR LF line ends, no header. An entry
// inside the data folder is held relative to it, any other with its full path. Everything here
// uses the standard library only (the command line links no Qt); every file is written through
// WriteFileAtomic, and an existing chart file is never replaced by an import.
#pragma once

#include <string>
#include <vector>

#include "core/slotinput.h"
#include "core/status.h"

namespace zd {

// One file (or one record of a file) that could not be used, and why. Reading a collection
// never stops at such a file: the rest is read and the problems are listed at the end.
struct tGroupProblem {
    std::string File;  // the file, with " line N" or " chart N" for one record of it
    std::string Reason;
};

// ---- entries and group files ----------------------------------------------------------------

// A path made absolute and lexically normal ("a/./b/../c" -> "/cwd/a/c"); empty stays empty.
std::string AbsoluteFileName(const std::string& path);
// The entry of a chart file: relative to dataDir when the file lies inside it, otherwise the
// absolute file name. An empty dataDir keeps every file absolute.
std::string GroupEntryOf(const std::string& file, const std::string& dataDir);
// The file an entry stands for: an absolute entry as it is, a relative one below dataDir.
std::string GroupEntryFile(const std::string& entry, const std::string& dataDir);
// Adds a chart file to the group as an entry (see GroupEntryOf); false when the group holds
// that entry already (the group is then unchanged).
bool AddToGroup(std::vector<std::string>& group, const std::string& file, const std::string& dataDir);
// AddToGroup for many files at once (the files of an import), in time linear in their number.
// Returns how many were added.
int AddAllToGroup(std::vector<std::string>& group, const std::vector<std::string>& files,
                  const std::string& dataDir);

// The bytes of a group file: the entries, each followed by CR LF.
std::string GroupFileBytes(const std::vector<std::string>& entries);
// The entries of group file bytes: one per line (CR LF, LF or CR), blank lines and duplicates
// dropped, surrounding blanks trimmed.
std::vector<std::string> GroupEntriesOfBytes(const std::string& bytes);
// Reads the entries of a group file as they are stored. A failure (see ReadWholeFile) when the
// file is missing ("File not found") or cannot be read.
tResult<std::vector<std::string>> ReadGroupEntries(const std::string& zgp);
// Whether zgp may be written as a group file: a name that is free, or an existing group file.
// badInput, with a message naming the file, for an existing file that is no group file: not a
// regular file, not named ".zgp", or holding chart records (a chart file given by mistake would
// lose its charts). A file that cannot be read gives its reading status.
tStatus CheckGroupFileTarget(const std::string& zgp);
// Writes a group file atomically; the old file stays byte-identical on failure. An entry with a
// line break in it (a file name no group file can hold) and a target that is no group file
// (CheckGroupFileTarget) are refused.
tStatus WriteGroupFile(const std::string& zgp, const std::vector<std::string>& entries);

// The chart files of a group file, in group order, as absolute file names; relative entries
// lie below dataDir.
tResult<std::vector<std::string>> ReadGroupFile(const std::string& zgp, const std::string& dataDir);
// The same with the group file's own folder as the data folder: a group saved in the data
// folder (where the group dialog and the command line put them) reads the same either way.
tResult<std::vector<std::string>> ReadGroupFile(const std::string& zgp);

// ---- reading the charts of a group ---------------------------------------------------------

// One chart file of a group read for a listing: the person text of its first chart.
struct tGroupChart {
    std::string File;
    std::string Name;
};
// Reads every chart file (the first chart of each); a file that is missing, unreadable, no
// chart file or damaged goes to problems with the reason, and the rest is read.
std::vector<tGroupChart> ReadGroupCharts(const std::vector<std::string>& chartFiles,
                                         std::vector<tGroupProblem>& problems);

// ---- import --------------------------------------------------------------------------------

// The file name (no folder) of a chart named by the fields after "#A93:" (name, first name,
// kind ...): the text up to the second ",", "*" removed with the character before it (after it
// when it comes first), the characters < > : ; ? / " * \ | removed, ".aaf" appended.
std::string ImportChartFileName(const std::string& a93Fields);
// The folder an import writes into by default: beside the file, named like it without its
// extension ("/x/list.qck" -> "/x/list").
std::string DefaultImportFolder(const std::string& from);

// One Quick*Chart line turned into the lines of a chart file (the converted-by comment, "#A93",
// "#B93", "#ZNAM" when a zone name is given, an empty line) and the name the file gets.
// badInput with the reason when the line cannot be read (too short, a field that is no number).
struct tQuickChartFile {
    std::vector<std::string> Lines;
    std::string FileName;
};
tResult<tQuickChartFile> QuickChartToAaf(const std::string& line);

struct tImportResult {
    std::string Folder;              // where the charts went
    std::vector<std::string> Files;  // the chart files of the import, in order (absolute)
    int Written = 0;                 // files written (the others were there already, identical)
    int Failed = 0;                  // charts read but not written (reasons in Skipped)
    std::string FirstFailure;        // the reason the first of them was not written
    std::vector<std::pair<std::string, std::string>> Renamed;  // (name wanted, file written)
    std::vector<tGroupProblem> Skipped;  // records that could not be read, files not written
};
// Splits a multi-chart ".aaf" file or a ".qck" list (any other extension) into single chart
// files in intoDir (made when missing). An existing file is never replaced: when it already
// holds exactly the chart it is taken as it is, otherwise the chart goes to a free name
// "name (2).aaf", "name (3).aaf" ... (listed in Renamed). A record that cannot be read is
// listed in Skipped and the rest goes on. A failure only when nothing could be done (the file is
// missing or unreadable, the folder cannot be made: writeFailed).
tStatus ImportCharts(const std::string& from, const std::string& intoDir, tImportResult& result);

// ---- export --------------------------------------------------------------------------------

// True when a file name asks for a multi-chart chart file (".aaf", case ignored); any other
// name gets a Quick*Chart list.
bool IsAafExportName(const std::string& fileName);

// The Quick*Chart line (101 columns, Windows-1252) of a chart read into a slot. The zone
// columns hold the offset in effect at the chart's moment (standard zone plus daylight saving),
// so that the moment survives; local mean time is written as the offset of the longitude with
// the zone name "LMT". badInput with the reason when the chart does not fit the columns.
tResult<std::string> QuickChartLine(const tSlotInput& chart);

struct tExportResult {
    int Charts = 0;                      // charts written
    std::vector<tGroupProblem> Skipped;  // group entries that could not be exported
};
// Writes the group's chart files into one file: ".aaf" (IsAafExportName) the chart records of
// every file one after the other behind "#: Exported from Zodiarch <version>"; otherwise one
// Quick*Chart line per file. Entries that cannot be read are listed and left out (result.Skipped
// is filled on failure too). A failure when nothing could be exported (badInput) or the file
// could not be written (the old file is then byte-identical).
tStatus ExportGroup(const std::vector<std::string>& chartFiles, const std::string& to, tExportResult& result);

}  // namespace zd
