// The two searches over a collection: charts whose position of a body lies in a sign or house or
// in an aspect with another body, and chart files whose name contains a text (kept in memory
// between keystrokes).
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/collection.h"
#include "core/aspects.h"

namespace zd {

// The aspects the position search knows, by angle.
enum class tSearchAspect {
    Conjunction,
    Opposition,
    Square,
    Trine,
    Sextile,
    Quincunx,
    SemiSquare,
    Sesquiquadrate,
    Quintile,
    BiQuintile,
    Septile,
    Novile
};
constexpr int kSearchAspects = 12;
// The exact angle of an aspect in degrees.
double SearchAspectAngle(tSearchAspect a);
// The orb of an aspect from the aspect settings: conjunctions, squares and oppositions take the
// squares' orb, semi-squares and sesquiquadrates theirs, trines theirs, sextiles and quincunxes
// theirs, quintiles, septiles and noviles the orb of the harmonic series.
double SearchAspectOrb(tSearchAspect a, const tOrbs& orbs);
// The English name ("conjunction" ... "novile") and back (case ignored; false when unknown).
const char* SearchAspectName(tSearchAspect a);
bool SearchAspectOfName(const std::string& name, tSearchAspect& out);

// What the position search looks for: a body (index 0..20) in a sign (0..11), a house (1..12) or
// an aspect with a second body.
struct tPositionTarget {
    int Body = 0;
    int Sign = -1;   // 0 Aries .. 11 Pisces, or -1 for a house or aspect target
    int House = 0;   // 1..12 for a house target
    int Other = -1;  // the second body of an aspect target (index 0..20), else -1
    tSearchAspect Aspect = tSearchAspect::Conjunction;
    double Orb = -1;  // the largest distance from the exact aspect; -1: from Orbs
    tOrbs Orbs{};     // the aspect settings
    bool IsAspect() const { return Other >= 0; }
};

struct tSearchMatch {
    std::string File;      // the chart file as listed
    std::string Name;      // the chart name (file name without ".aaf")
    std::string Dir;       // the file's directory relative to the searched one
    std::string Position;  // the row's position text ("15 sa 07")
    double Lon = 0;        // the body's position in degrees
    // Aspect targets: the second body's position text and the distance from the exact aspect.
    std::string Position2{};
    double Orb = 0;
};

struct tSearchResult {
    std::vector<tSearchMatch> Matches;  // sorted by position text (aspects: by orb), then file
    std::vector<tSkippedFile> Skipped;  // in the order of the collection
    size_t Charts = 0;                  // charts read
    size_t Computed = 0, Cached = 0;    // of those: computed from the birth data, read from the cache
};

// Body index of a code: the chart files' two-letter codes ("So" .. "MC", case ignored) or a
// body number of the search list (0 Sun, 15 Chiron, 101 AC ...). -1 when it is neither.
int SearchBodyOfCode(const std::string& code);
// Sign index 0..11 of a sign code "ar" .. "pi" (case ignored; "sa" reads as "sg"), or -1.
int SearchSignOfCode(const std::string& code);
// The two-letter code of a body index ("So" .. "MC").
std::string SearchBodyCode(int bodyIndex);

// Whether a chart matches the target; *item receives the body's item, *other the second body's
// of an aspect target, *orb the distance from the exact aspect.
bool MatchesTarget(const tStoredChart& chart, const tPositionTarget& target,
                   const tStoredPos** item = nullptr, const tStoredPos** other = nullptr,
                   double* orb = nullptr);
// The position text of a result row: degrees in two characters (blank padded), the sign code
// ("sg" shown as "sa") and the minutes, rounded to the nearest minute within the sign.
std::string SearchPositionText(const tStoredPos& item);

// The position search over files; baseDir is the searched directory (for the Dir column, "" for
// a list of files whose directories are shown as they are). A house search lists charts computed
// from birth data without a time as TimeUnknown.
tSearchResult PositionSearch(const std::vector<std::string>& files, const tPositionTarget& target,
                             const std::string& baseDir, const tScanOptions& options = {},
                             unsigned threads = 0, tScanControl* control = nullptr);

// The name search: the listing is taken once, every keystroke searches the names in memory. The
// listing is kept compact (each folder once, the file names packed together, a few bytes per
// file beside its name), so that a million files fit in well under a hundred megabytes.
class tNameIndex {
public:
    struct tEntry {
        std::string File, Name, Dir;
    };
    // Takes the listing: files (a directory's or a group's), baseDir for the Dir column.
    // Missing files (group entries) are left out when checkExists is set.
    void Load(const std::vector<std::string>& files, const std::string& baseDir, bool checkExists = false);
    // Lists the chart files of a directory tree (see ListChartFiles) straight into the index, the
    // Dir column relative to dir. Folders that cannot be listed go to skipped.
    void LoadDir(const std::string& dir, std::vector<tSkippedFile>& skipped);
    // Entries whose name contains text (case ignored; empty text: every entry), as positions in
    // name order. A text that extends the one before (the next keystroke) searches only the last
    // result. One caller at a time (the page that types).
    std::vector<size_t> Find(const std::string& text) const;
    size_t Size() const { return order_.size(); }
    bool Empty() const { return order_.empty(); }
    // The entry at a position in name order.
    tEntry Entry(size_t i) const;

private:
    struct tItem {
        std::uint32_t Folder;  // index in folders_
        std::uint32_t Name;    // chunk << 16 | offset in names_
        std::uint16_t Length;  // bytes of the file name (with its extension)
    };
    void Clear(const std::string& baseDir);
    void Add(const std::string& folder, std::string_view fileName);
    void Sort();
    std::string_view FileName(const tItem& item) const;
    std::string_view NameOf(const tItem& item) const;

    std::string base_;
    std::vector<std::string> folders_;
    std::vector<std::unique_ptr<char[]>> names_;  // chunks of file names
    size_t used_ = 0;                             // bytes used in the last chunk
    std::deque<tItem> items_;                     // in listing order
    std::vector<std::uint32_t> order_;            // items_ by name
    mutable std::string lastText_;                // the last search (lower case) and its result
    mutable std::vector<size_t> lastFound_;
    mutable bool haveLast_ = false;
};

}  // namespace zd
