// The two searches over a collection: charts whose stored position of a body lies in a sign or
// house, and chart files whose name contains a text (kept in memory between keystrokes).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "analysis/collection.h"

namespace zd {

// What the position search looks for: a body (index 0..20) in a sign (0..11) or a house (1..12).
struct tPositionTarget {
    int Body = 0;
    int Sign = -1;  // 0 Aries .. 11 Pisces, or -1 for a house target
    int House = 0;  // 1..12 for a house target
};

struct tSearchMatch {
    std::string File;      // the chart file as listed
    std::string Name;      // the chart name (file name without ".aaf")
    std::string Dir;       // the file's directory relative to the searched one
    std::string Position;  // the row's position text ("15 sa 07")
    double Lon = 0;        // the body's stored position in degrees
};

struct tSearchResult {
    std::vector<tSearchMatch> Matches;  // sorted by position text, then file
    std::vector<tSkippedFile> Skipped;  // in the order of the collection
    size_t Charts = 0;                  // charts read
};

// Body index of a code: the chart files' two-letter codes ("So" .. "MC", case ignored) or a
// body number of the search list (0 Sun, 15 Chiron, 101 AC ...). -1 when it is neither.
int SearchBodyOfCode(const std::string& code);
// Sign index 0..11 of a sign code "ar" .. "pi" (case ignored; "sa" reads as "sg"), or -1.
int SearchSignOfCode(const std::string& code);
// The two-letter code of a body index ("So" .. "MC").
std::string SearchBodyCode(int bodyIndex);

// Whether a stored chart matches the target; *item receives the body's stored item.
bool MatchesTarget(const tStoredChart& chart, const tPositionTarget& target,
                   const tStoredPos** item = nullptr);
// The position text of a result row: degrees in two characters (blank padded), the sign code
// ("sg" shown as "sa") and the minutes, rounded to the nearest minute within the sign.
std::string SearchPositionText(const tStoredPos& item);

// The position search over files; baseDir is the searched directory (for the Dir column, "" for
// a list of files whose directories are shown as they are).
tSearchResult PositionSearch(const std::vector<std::string>& files, const tPositionTarget& target,
                             const std::string& baseDir, unsigned threads = 0,
                             tScanControl* control = nullptr);

// The name search: the listing is taken once, every keystroke searches the names in memory.
class tNameIndex {
public:
    struct tEntry {
        std::string File, Name, Dir;
        std::string Lower;  // the name in ASCII lower case
    };
    // Takes the listing: files (a directory's or a group's), baseDir for the Dir column.
    // Missing files (group entries) are left out.
    void Load(const std::vector<std::string>& files, const std::string& baseDir, bool checkExists = false);
    // Entries whose name contains text (case ignored; empty text: every entry), sorted by name.
    // A text that extends the one before (the next keystroke) searches only the last result.
    // One caller at a time (the page that types).
    std::vector<size_t> Find(const std::string& text) const;
    const std::vector<tEntry>& Entries() const { return entries_; }
    bool Empty() const { return entries_.empty(); }

private:
    std::vector<tEntry> entries_;   // sorted by name
    mutable std::string lastText_;  // the last search (lower case) and its result
    mutable std::vector<size_t> lastFound_;
    mutable bool haveLast_ = false;
};

}  // namespace zd
