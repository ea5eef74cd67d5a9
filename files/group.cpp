#include "files/group.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include "core/catalogue.h"
#include "core/format.h"
#include "core/lang.h"
#include "core/version.h"
#include "core/workers.h"
#include "files/aaf.h"
#include "files/chartfile.h"
#include "files/savefile.h"

namespace zd {

namespace fs = std::filesystem;

namespace {

constexpr const char* kExportedByLine = "#: Exported from Zodiarch " ZD_VERSION;
constexpr const char* kConvertedByLine = "#: Converted from Quick*Chart by Zodiarch " ZD_VERSION;
constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                     "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
// The characters a file name never gets from a chart name.
constexpr const char* kNotInFileNames = "<>:;?/\"*\\|";

bool Contains(const std::string& s, const char* what) { return s.find(what) != std::string::npos; }

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && Lower(s.substr(s.size() - tail.size())) == tail;
}

std::string WithSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string FolderOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string(".")
                                      : (slash == 0 ? std::string("/") : file.substr(0, slash));
}

std::string BaseNameOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    return slash == std::string::npos ? file : file.substr(slash + 1);
}

// UTF-8 text as a list of characters (each one to four bytes).
std::vector<std::string> Utf8Chars(const std::string& utf8) {
    std::vector<std::string> out;
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        size_t len = c < 0x80             ? 1
                     : (c & 0xE0) == 0xC0 ? 2
                     : (c & 0xF0) == 0xE0 ? 3
                     : (c & 0xF8) == 0xF0 ? 4
                                          : 1;
        if (i + len > utf8.size()) len = utf8.size() - i;
        out.push_back(utf8.substr(i, len));
        i += len;
    }
    return out;
}

// A UTF-8 text padded with blanks or cut to exactly n characters.
std::string PadOrCut(const std::string& utf8, size_t n) {
    std::vector<std::string> chars = Utf8Chars(utf8);
    std::string out;
    for (size_t i = 0; i < n; ++i) out += i < chars.size() ? chars[i] : std::string(" ");
    return out;
}

std::string RemoveChars(const std::string& s, const char* chars) {
    std::string out;
    for (char c : s)
        if (std::string(chars).find(c) == std::string::npos) out += c;
    return out;
}

// Reads an unsigned or signed decimal integer that fills the whole (trimmed) text.
bool ReadInt(const std::string& text, int& value) {
    const std::string t = TrimBlanks(text);
    size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
    if (i >= t.size() || t.size() - i > 6) return false;
    int v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9') return false;
        v = v * 10 + (t[i] - '0');
    }
    value = neg ? -v : v;
    return true;
}

// The lines of the first chart of a chart file: from the first line holding "#A93:" up to the
// next such line.
bool FirstChartLines(const std::vector<std::string>& lines, std::vector<std::string>& chart) {
    size_t first = 0;
    while (first < lines.size() && !Contains(lines[first], "#A93:")) ++first;
    if (first >= lines.size()) return false;
    size_t end = first + 1;
    while (end < lines.size() && !Contains(lines[end], "#A93:")) ++end;
    chart.assign(lines.begin() + static_cast<std::ptrdiff_t>(first),
                 lines.begin() + static_cast<std::ptrdiff_t>(end));
    return true;
}

// Reads the lines of one chart into a slot the way loading a chart does; false with the reason
// when the chart is damaged.
bool ReadChartLines(std::vector<std::string> lines, tSlotInput& slot, std::string& why) {
    std::vector<std::string> messages;
    const int code = ReadAAF(lines, slot, &messages);
    if (code == kAafOk) return true;
    if (code == kAafNoPlace) why = Text("gNoPlace");
    else if (!messages.empty()) why = messages.back();
    else why = Text("Err05");
    return false;
}

// Reads the first chart of a chart file; false with the reason for a missing, unreadable or
// damaged file, or one without a chart.
bool ReadFirstChart(const std::string& file, tSlotInput& slot, std::vector<std::string>* allLines,
                    std::string& why) {
    const tResult<std::string> bytes = ReadWholeFile(file);
    if (!bytes) {
        const std::string& error = bytes.Message();
        why = bytes.Status().Code == tStatusCode::notFound
                  ? Text("File not found")
                  : error.substr(error.find(": ") == std::string::npos ? 0 : error.find(": ") + 2);
        return false;
    }
    std::vector<std::string> lines = SplitAafLines(bytes.Value());
    std::vector<std::string> chart;
    if (!FirstChartLines(lines, chart)) {
        why = Text("gNoChart");
        return false;
    }
    if (!ReadChartLines(chart, slot, why)) return false;
    if (allLines) *allLines = std::move(lines);
    return true;
}

// The lines of an imported chart as a save writes them, with its positions computed with
// settings; the record's own lines when it cannot be computed or written that way.
std::vector<std::string> SavedChartLines(const std::vector<std::string>& record,
                                         const tCalcSettings& settings) {
    tSlotInput slot;
    std::string why;
    if (!ReadChartLines(record, slot, why)) return record;
    const tChartResult r = ComputeChart(BirthInputOf(slot), settings);
    if (r.BadField != tInputField::none) return record;
    tResult<std::vector<std::string>> lines = ChartFileLines(slot, r.Planets, settings.HouseSys);
    return lines ? std::move(lines).Value() : record;
}

// Where an imported chart goes: its wanted name in the folder when that is free (or holds
// exactly these bytes already), otherwise the first free "name (n).aaf". The name is taken with
// an exclusive create, so that an import running at the same time into the same folder never
// has its file replaced: a name taken in between is looked at again. nextNumber remembers per
// wanted name where the search goes on, so that many charts of one name stay linear.
struct tPlacement {
    std::string Path;      // empty: no name found (see Error)
    bool Present = false;  // the file was there already with these bytes
    std::string Error;     // the reason when nothing could be written
};
// The n-th name for a wanted file name: the name itself, then "name (2).aaf" and on.
std::string NumberedPath(const std::string& folder, const std::string& wanted, int n) {
    return WithSlash(folder) +
           (n <= 1 ? wanted : wanted.substr(0, wanted.size() - 4) + " (" + std::to_string(n) + ").aaf");
}

tPlacement PlaceChart(const std::string& folder, const std::string& wanted, const std::string& bytes,
                      std::map<std::string, int>& nextNumber) {
    int& next = nextNumber[wanted];
    if (next < 1) next = 1;
    for (int tries = 0; tries < 10000; ++tries, ++next) {
        const std::string path = NumberedPath(folder, wanted, next);
        struct stat st;
        if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT) {
            const tResult<bool> written = WriteNewFile(path, bytes, false);
            if (!written) return {{}, false, written.Message()};
            if (written.Value()) {
                ++next;
                return {path, false, {}};
            }
            // Taken a moment ago by someone else: what is there now is looked at below.
        }
        const tResult<std::string> old = ReadWholeFile(path);
        if (old && old.Value() == bytes) {
            ++next;
            return {path, true, {}};
        }
    }
    return {{}, false, folder + ": no free file name for " + wanted};
}

// The Quick*Chart columns a..b (counted from 1) of a line split into characters.
std::string Columns(const std::vector<std::string>& chars, size_t a, size_t b) {
    std::string out;
    for (size_t i = a; i <= b && i <= chars.size(); ++i) out += chars[i - 1];
    return out;
}

std::string DropZeroSeconds(std::string coord) {
    if (coord.size() >= 3 && coord.compare(coord.size() - 3, 3, ":00") == 0) coord.erase(coord.size() - 3);
    return coord;
}

// The file name of a chart name: the characters < > : ; ? / " * \\ | left out, nor control
// characters, trimmed, no longer than a file system takes, ".aaf" appended.
std::string FileNameOfChartName(const std::string& name) {
    std::string clean;
    for (char c : TrimBlanks(RemoveChars(name, kNotInFileNames)))
        if (static_cast<unsigned char>(c) >= 32 && c != 127) clean += c;
    // No hidden file either: leading dots go.
    clean = TrimBlanks(clean.substr(std::min(clean.find_first_not_of('.'), clean.size())));
    clean = CutUtf8(clean, 200);
    if (clean.empty()) clean = "unnamed";
    return clean + ".aaf";
}

// A text field taken over into a chart file: the characters the file reserves are left out.
std::string ChartText(const std::string& s) { return RemoveChars(s, "#{\r\n"); }

}  // namespace

// ---- entries and group files -------------------------------------------------------------

std::string AbsoluteFileName(const std::string& path) {
    if (path.empty()) return {};
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(path), ec);
    if (ec) p = fs::path(path);
    std::string out = p.lexically_normal().string();
    if (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

std::string GroupEntryOf(const std::string& file, const std::string& dataDir) {
    const std::string abs = AbsoluteFileName(file);
    if (dataDir.empty()) return abs;
    const std::string dir = WithSlash(AbsoluteFileName(dataDir));
    if (abs.size() > dir.size() && abs.compare(0, dir.size(), dir) == 0) return abs.substr(dir.size());
    return abs;
}

std::string GroupEntryFile(const std::string& entry, const std::string& dataDir) {
    if (entry.empty() || entry[0] == '/' || dataDir.empty()) return AbsoluteFileName(entry);
    return AbsoluteFileName(WithSlash(dataDir) + entry);
}

bool AddToGroup(std::vector<std::string>& group, const std::string& file, const std::string& dataDir) {
    const std::string entry = GroupEntryOf(file, dataDir);
    for (const std::string& e : group)
        if (e == entry) return false;
    group.push_back(entry);
    return true;
}

int AddAllToGroup(std::vector<std::string>& group, const std::vector<std::string>& files,
                  const std::string& dataDir) {
    std::set<std::string> have(group.begin(), group.end());
    int added = 0;
    for (const std::string& f : files) {
        std::string entry = GroupEntryOf(f, dataDir);
        if (!have.insert(entry).second) continue;
        group.push_back(std::move(entry));
        ++added;
    }
    return added;
}

std::string GroupFileBytes(const std::vector<std::string>& entries) { return JoinAafLines(entries); }

std::vector<std::string> GroupEntriesOfBytes(const std::string& bytes) {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (const std::string& line : SplitAafLines(bytes)) {
        const std::string e = TrimBlanks(line);
        if (e.empty() || !seen.insert(e).second) continue;
        out.push_back(e);
    }
    return out;
}

tResult<std::vector<std::string>> ReadGroupEntries(const std::string& zgp) {
    const tResult<std::string> bytes = ReadWholeFile(zgp);
    if (!bytes) return bytes.Status();
    return GroupEntriesOfBytes(bytes.Value());
}

tStatus CheckGroupFileTarget(const std::string& zgp) {
    struct stat st;
    if (::stat(zgp.c_str(), &st) != 0) return tStatus::Ok();  // a new file
    auto notGroup = [&](const std::string& why) {
        return tStatus::Error(tStatusCode::badInput, zgp + ": " + why + ". " + Text("ErrNotSaved"));
    };
    if (!S_ISREG(st.st_mode)) return notGroup(Text("ErrNoFile"));
    if (!EndsWithNoCase(zgp, ".zgp")) return notGroup("exists and is not a group file (.zgp)");
    const tResult<std::string> bytes = ReadWholeFile(zgp);
    if (!bytes) return bytes.Status();
    if (ChartRecordCount(bytes.Value()) > 0)
        return notGroup("holds chart records; it is a chart file, not a group file");
    return tStatus::Ok();
}

tStatus WriteGroupFile(const std::string& zgp, const std::vector<std::string>& entries) {
    if (tStatus st = CheckGroupFileTarget(zgp); !st) return st;
    // One entry a line: a file name with a line break in it cannot be stored.
    for (const std::string& e : entries) {
        if (e.find_first_of("\r\n") != std::string::npos)
            return tStatus::Error(tStatusCode::refused, zgp + ": the file name \"" + e +
                                                            "\" holds a line break. " + Text("ErrNotSaved"));
    }
    return WriteFileAtomic(zgp, GroupFileBytes(entries));
}

tResult<std::vector<std::string>> ReadGroupFile(const std::string& zgp, const std::string& dataDir) {
    const tResult<std::vector<std::string>> entries = ReadGroupEntries(zgp);
    if (!entries) return entries.Status();
    std::vector<std::string> chartFiles;
    for (const std::string& e : entries.Value()) chartFiles.push_back(GroupEntryFile(e, dataDir));
    return chartFiles;
}

tResult<std::vector<std::string>> ReadGroupFile(const std::string& zgp) {
    return ReadGroupFile(zgp, FolderOf(AbsoluteFileName(zgp)));
}

std::vector<tGroupChart> ReadGroupCharts(const std::vector<std::string>& chartFiles,
                                         std::vector<tGroupProblem>& problems) {
    std::vector<tGroupChart> out;
    for (const std::string& f : chartFiles) {
        tSlotInput slot;
        std::string why;
        if (!ReadFirstChart(f, slot, nullptr, why)) {
            problems.push_back({f, why});
            continue;
        }
        out.push_back({f, slot.Person});
    }
    return out;
}

// ---- import ------------------------------------------------------------------------------

std::string ImportChartFileName(const std::string& a93Fields) {
    size_t c1 = a93Fields.find(',');
    size_t c2 = c1 == std::string::npos ? std::string::npos : a93Fields.find(',', c1 + 1);
    std::string name = DecodeAafField(a93Fields.substr(0, c2));
    // "*" marks an absent field: it goes with the comma before it (or after it, in front).
    for (size_t star = name.find('*'); star != std::string::npos; star = name.find('*')) {
        if (star == 0) name.erase(0, std::min<size_t>(2, name.size()));
        else name.erase(star - 1, 2);
    }
    return FileNameOfChartName(name);
}

std::string DefaultImportFolder(const std::string& from, const std::string& dataDir) {
    const std::string base = BaseNameOf(from);
    const size_t dot = base.rfind('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? base + "_charts" : base.substr(0, dot);
    return WithSlash(dataDir.empty() ? FolderOf(from) : dataDir) + stem;
}

tResult<tQuickChartFile> QuickChartToAaf(const std::string& rawLine) {
    auto fail = [](const std::string& reason) { return tStatus::Error(tStatusCode::badInput, reason); };
    // Control characters (a NUL byte ...) have no place in a chart's texts or file name.
    for (const char ch : rawLine)
        if (static_cast<unsigned char>(ch) < 0x20 && ch != '\t')
            return fail("the line holds a control character (code " +
                        std::to_string(static_cast<unsigned char>(ch)) + ")");
    std::string line = rawLine;
    for (const char* junk : {"=\"'", "%02d:%02d:%02d"}) {
        const size_t at = line.find(junk);
        if (at != std::string::npos) line.erase(at, std::string(junk).size());
    }
    // The file is 8-bit text; a list saved as UTF-8 is read as such.
    const std::vector<std::string> c = Utf8Chars(IsValidUtf8(line) ? line : Cp1252ToUtf8(line));
    if (c.size() < 74) return fail("the line is shorter than the 74 columns of a Quick*Chart chart");

    std::string name = ChartText(TrimBlanks(Columns(c, 1, 23)));
    // A name cut right behind its comma would leave an empty first-name field.
    while (!name.empty() && (name.back() == ',' || name.back() == ' ')) name.pop_back();
    int month = 0;
    const std::string mon = Upper(Columns(c, 24, 26));
    for (int m = 0; m < 12; ++m)
        if (mon == kMonths[m]) month = m + 1;
    if (month == 0) return fail("month \"" + Columns(c, 24, 26) + "\" is no month (JAN .. DEC)");
    int day = 0, year = 0, hours = 0, minutes = 0, seconds = 0;
    if (!ReadInt(Columns(c, 28, 29), day)) return fail("day \"" + Columns(c, 28, 29) + "\" is not a number");
    if (!ReadInt(Columns(c, 32, 35), year))
        return fail("year \"" + Columns(c, 32, 35) + "\" is not a number");
    if (!ReadInt(Columns(c, 36, 37), hours) || !ReadInt(Columns(c, 39, 40), minutes) ||
        !ReadInt(Columns(c, 42, 43), seconds))
        return fail("time \"" + Columns(c, 36, 43) + "\" cannot be read");
    const std::string ampm = Upper(Columns(c, 45, 46));
    if (ampm == "PM" && hours < 12) hours += 12;
    // On the 12-hour clock 12 AM is midnight.
    if (ampm == "AM" && hours == 12) hours = 0;
    const std::string zoneName = ChartText(TrimBlanks(Columns(c, 47, 50)));
    int zh = 0, zm = 0;
    if ((c[50] != "-" && c[50] != "+" && c[50] != " ") || !ReadInt(Columns(c, 52, 53), zh) ||
        !ReadInt(Columns(c, 55, 56), zm) || zh < 0 || zm < 0)
        return fail("zone \"" + Columns(c, 51, 56) + "\" cannot be read");
    const std::string zone = Columns(c, 52, 53) + (c[50] == "-" ? "e" : "w") + Columns(c, 55, 56);
    const std::string lon = Lower(DropZeroSeconds(Columns(c, 57, 62) + ":" + Columns(c, 64, 65)));
    const std::string lat = Lower(DropZeroSeconds(Columns(c, 67, 71) + ":" + Columns(c, 73, 74)));
    std::string place = ChartText(TrimBlanks(Columns(c, 76, 100)));
    if (place.empty()) place = "*";
    if (place.find(',') == std::string::npos) place += ",*";
    if (TrimBlanks(name).empty()) name = "*";

    std::vector<std::string> out{kConvertedByLine,
                                 "#A93:" + name + "," + (name.find(',') == std::string::npos ? "*," : "") +
                                     "e," + std::to_string(day) + "." + std::to_string(month) + "." +
                                     std::to_string(year) + "," + FormatTimeCode(hours, minutes, seconds) +
                                     "," + place,
                                 "#B93:*," + lat + "," + lon + "," + zone + ",0"};
    if (!zoneName.empty()) out.push_back("#ZNAM:" + zoneName);
    out.push_back("");
    // Only what reads back as a chart becomes a chart file.
    tSlotInput check;
    std::string bad;
    if (!ReadChartLines(out, check, bad)) return fail(bad);
    // The Quick*Chart name keeps its comma: the file is named by the whole trimmed name.
    return tQuickChartFile{std::move(out), FileNameOfChartName(name == "*" ? std::string() : name)};
}

tStatus ImportCharts(const std::string& from, const std::string& intoDir, tImportResult& result,
                     const tCalcSettings* positions) {
    result = tImportResult{};
    tResult<std::string> read = ReadWholeFile(from);
    if (!read) return read.Status();
    const std::string bytes = std::move(read).Value();
    result.Folder = AbsoluteFileName(intoDir);
    std::error_code ec;
    fs::create_directories(result.Folder, ec);
    if (!fs::is_directory(result.Folder))
        return tStatus::Error(tStatusCode::writeFailed,
                              result.Folder + ": " + (ec ? ec.message() : std::string("not a folder")) +
                                  ". " + Text("ErrNotSaved"));

    // Every chart of the file as (what names the record, wanted file name, lines).
    struct tRecord {
        std::string Where, FileName;
        std::vector<std::string> Lines;
    };
    std::vector<tRecord> records;
    const std::vector<std::string> lines = SplitAafLines(bytes);
    if (EndsWithNoCase(from, ".aaf")) {
        std::vector<size_t> starts;
        for (size_t i = 0; i < lines.size(); ++i)
            if (Contains(lines[i], "#A93:")) starts.push_back(i);
        for (size_t k = 0; k < starts.size(); ++k) {
            const size_t b = starts[k], e = k + 1 < starts.size() ? starts[k + 1] : lines.size();
            tRecord r;
            r.Where = from + " chart " + std::to_string(k + 1);
            r.Lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(b),
                           lines.begin() + static_cast<std::ptrdiff_t>(e));
            const std::string& first = r.Lines.front();
            r.FileName = ImportChartFileName(first.substr(first.find("#A93:") + 5));
            tSlotInput check;
            std::string bad;
            if (!ReadChartLines(r.Lines, check, bad)) {
                result.Skipped.push_back({r.Where, bad});
                continue;
            }
            records.push_back(std::move(r));
        }
    } else {
        for (size_t i = 0; i < lines.size(); ++i) {
            if (TrimBlanks(lines[i]).empty()) continue;
            tRecord r;
            r.Where = from + " line " + std::to_string(i + 1);
            tResult<tQuickChartFile> chart = QuickChartToAaf(lines[i]);
            if (!chart) {
                result.Skipped.push_back({r.Where, chart.Message()});
                continue;
            }
            r.Lines = std::move(chart->Lines);
            r.FileName = std::move(chart->FileName);
            records.push_back(std::move(r));
        }
    }

    // Leftovers of a killed import go once, not at every file written.
    RemoveSaveLeftovers(result.Folder);
    std::map<std::string, int> nextNumber;
    // A few hundred charts at a time go to the disk together (one flush for all of them): each
    // whose next name is free is written with its batch; the others, and one whose name another
    // writer took meanwhile, are placed one by one.
    constexpr size_t kBatch = 256;
    std::vector<tPlacement> placed(records.size());
    for (size_t from = 0; from < records.size(); from += kBatch) {
        const size_t to = std::min(records.size(), from + kBatch);
        std::vector<tNewFile> batch;
        std::vector<size_t> owner;
        std::set<std::string> chosen;
        // The batch's file contents first, its charts computed on every core.
        std::vector<std::string> contents(to - from);
        std::atomic<size_t> nextRecord{from};
        RunWorkers(positions ? std::min<unsigned>(HardwareThreads(), static_cast<unsigned>(to - from)) : 1,
                   [&](unsigned) {
                       for (size_t k; (k = nextRecord.fetch_add(1)) < to;)
                           contents[k - from] = JoinAafLines(
                               positions ? SavedChartLines(records[k].Lines, *positions) : records[k].Lines);
                   });
        for (size_t k = from; k < to; ++k) {
            const tRecord& r = records[k];
            std::string content = std::move(contents[k - from]);
            int& next = nextNumber[r.FileName];
            if (next < 1) next = 1;
            const std::string path = NumberedPath(result.Folder, r.FileName, next);
            struct stat st;
            if (::lstat(path.c_str(), &st) != 0 && errno == ENOENT && chosen.insert(path).second) {
                ++next;
                batch.push_back({path, std::move(content)});
                owner.push_back(k);
            } else {
                placed[k] = PlaceChart(result.Folder, r.FileName, content, nextNumber);
            }
        }
        const std::vector<tResult<bool>> written = WriteNewFiles(batch);
        for (size_t i = 0; i < batch.size(); ++i) {
            const size_t k = owner[i];
            if (!written[i]) placed[k] = {{}, false, written[i].Message()};
            else if (written[i].Value()) placed[k] = {batch[i].Name, false, {}};
            else placed[k] = PlaceChart(result.Folder, records[k].FileName, batch[i].Bytes, nextNumber);
        }
    }
    for (size_t k = 0; k < records.size(); ++k) {
        const tRecord& r = records[k];
        const tPlacement& at = placed[k];
        if (at.Path.empty()) {
            result.Skipped.push_back({r.Where, at.Error});
            if (result.Failed++ == 0) result.FirstFailure = at.Error;
            continue;
        }
        if (!at.Present) ++result.Written;
        if (BaseNameOf(at.Path) != r.FileName) result.Renamed.push_back({r.FileName, at.Path});
        result.Files.push_back(at.Path);
    }
    // The new names to the disk, once for the whole import.
    SyncFolder(result.Folder);
    return tStatus::Ok();
}

// ---- export ------------------------------------------------------------------------------

bool IsAafExportName(const std::string& fileName) { return EndsWithNoCase(fileName, ".aaf"); }

tResult<std::string> QuickChartLine(const tSlotInput& chart) {
    auto fail = [](const std::string& reason) { return tStatus::Error(tStatusCode::badInput, reason); };
    const std::string degSep = GlyphSet(false).glDeg;
    tDate d;
    if (!ParseDate(chart.Date, d)) return fail("the date \"" + chart.Date + "\" cannot be read");
    if (d.Year < -999 || d.Year > 9999)
        return fail("the year " + std::to_string(d.Year) + " does not fit the four year columns");
    tTime t;
    if (!TrimBlanks(chart.Time).empty() && !ParseTime(chart.Time, t))
        return fail("the time \"" + chart.Time + "\" cannot be read");
    const tGeoParts lon = ParseGeo(chart.Lon, degSep, true);
    const tGeoParts lat = ParseGeo(chart.Lat, degSep, false);
    if (lon.Direction == dirInvalid || lat.Direction == dirInvalid)
        return fail("the place's coordinates cannot be read");

    // The offset in effect: standard zone plus daylight saving; local mean time by the longitude.
    std::string zoneName = chart.TZName;
    int offsetMin = 0;
    const int code = ParseZone(chart.TZ);
    if (!IsValidZoneText(chart.TZ)) return fail("the zone \"" + chart.TZ + "\" cannot be read");
    if (code == kZoneLMT) {
        offsetMin = static_cast<int>(std::lround(lon.Value() * 4.0));
        zoneName = "LMT";
    } else {
        const int a = std::abs(code);
        offsetMin = (a / 100) * 60 + a % 100;
        if (code < 0) offsetMin = -offsetMin;
    }
    const int absMin = std::abs(offsetMin);

    char buf[64];
    std::string out = PadOrCut(chart.Person, 23);
    std::snprintf(buf, sizeof buf, "%s %02d, %4d", kMonths[d.Month - 1], d.Day, d.Year);
    out += buf;
    const int h12 = t.Hour > 12 ? t.Hour - 12 : t.Hour;
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d %s", h12, t.Minute, t.Second, t.Hour >= 12 ? "PM" : "AM");
    out += buf;
    out += " " + PadOrCut(zoneName, 3);
    std::snprintf(buf, sizeof buf, "%c%02d:%02d%03d%c%02d:%02d\"%02d%c%02d:%02d\"",
                  offsetMin >= 0 ? '-' : '+', absMin / 60, absMin % 60, lon.Degrees,
                  lon.Direction == dirWest ? 'W' : 'E', lon.Minutes, lon.Seconds, lat.Degrees,
                  lat.Direction == dirSouth ? 'S' : 'N', lat.Minutes, lat.Seconds);
    out += buf;
    out += PadOrCut(chart.Place + (TrimBlanks(chart.Country).empty() ? std::string() : "," + chart.Country),
                    25) +
           " ";
    return Utf8ToCp1252(out);
}

tStatus ExportGroup(const std::vector<std::string>& chartFiles, const std::string& to,
                    tExportResult& result) {
    result = tExportResult{};
    const bool aaf = IsAafExportName(to);
    std::vector<std::string> out;
    if (aaf) out.push_back(kExportedByLine);
    for (const std::string& f : chartFiles) {
        tSlotInput slot;
        std::vector<std::string> lines;
        std::string bad;
        if (!ReadFirstChart(f, slot, &lines, bad)) {
            result.Skipped.push_back({f, bad});
            continue;
        }
        if (aaf) {
            size_t first = 0;
            while (!Contains(lines[first], "#A93:")) ++first;
            std::vector<std::string> part(lines.begin() + static_cast<std::ptrdiff_t>(first), lines.end());
            result.Charts += ChartRecordCount(JoinAafLines(part));
            out.insert(out.end(), part.begin(), part.end());
            if (!out.back().empty()) out.push_back("");
        } else {
            const tResult<std::string> line = QuickChartLine(slot);
            if (!line) {
                result.Skipped.push_back({f, line.Message()});
                continue;
            }
            out.push_back(line.Value());
            ++result.Charts;
        }
    }
    if (result.Charts == 0)
        return tStatus::Error(tStatusCode::badInput, to + ": no chart to export. " + Text("ErrNotSaved"));
    return WriteFileAtomic(to, JoinAafLines(out));
}

}  // namespace zd
