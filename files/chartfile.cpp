/*
 * Loads chart files into a slot and saves a slot as a chart file on top of the aaf reader and
 * writer, and keeps the slot's relocation places and stored events. Loading reads the whole file,
 * counts its charts, supplies a place line when the place record is absent, reads through
 * ReadAAFBytes and then calls RelocationOff. Saving puts kCreatedByLine before the WriteAAF
 * records and writes them atomically. Relocation places live in four parallel lists selected by
 * RelocIndex. Events are kept as their written event-record lines and are read back with ReadAAF.
 */
#include "files/chartfile.h"

#include <sys/stat.h>

#include "core/format.h"
#include "core/lang.h"
#include "files/aaf.h"
#include "files/savefile.h"

namespace zd {

namespace {

// Both sides are case-folded with FoldCaseUtf8. The first match wins, so with duplicate names the
// earliest index is returned; -1 means no match.
int FindByName(const std::vector<std::string>& names, const std::string& name) {
    const std::string n = FoldCaseUtf8(name);
    for (size_t i = 0; i < names.size(); ++i)
        if (FoldCaseUtf8(names[i]) == n) return static_cast<int>(i);
    return -1;
}

// An index outside the vector is ignored, so erasing from a parallel list that is shorter does
// nothing.
template <class T>
void EraseAt(std::vector<T>& v, int i) {
    if (i >= 0 && static_cast<size_t>(i) < v.size()) v.erase(v.begin() + i);
}

}  // namespace

// ---- loading ------------------------------------------------------------------------------------

bool IsQuickChartList(const std::string& fileName) {
    // The extension test ignores case, so "Group.QCK" matches; a name shorter than four characters
    // never does.
    const std::string lower = AsciiLower(fileName);
    return lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".qck") == 0;
}

bool IsGroupChartFile(const std::string& fileName) {
    // The name test comes first; only when it fails is the file read to count "#A93" records.
    return IsQuickChartList(fileName) || IsMultiChartAAF(fileName);
}

std::string GroupFileMessage() { return Text("Err21*1") + "\r\n\r\n" + Text("Err21*2"); }

tLoadResult LoadHoroscope(const std::string& fileName, tSlotInput& slot, const std::string& degSep) {
    tLoadResult r;
    // r.Read keeps the read status code so that LoadChartInput can report it when nothing was
    // loaded.
    tResult<std::string> read = ReadWholeFile(fileName);
    r.Read = read.Status().Code;
    if (r.Read == tStatusCode::notFound) {
        r.Errors.push_back(Text("File not found"));
        return r;
    }
    if (!read) {
        r.Errors.push_back(read.Message());
        return r;
    }
    // The reader takes the bytes as they are: a large file is held once, beside the reader's
    // own copy, and never as a list of lines.
    const std::string bytes = std::move(read).Value();
    r.Charts = ChartRecordCount(bytes);
    // A chart record without its place record: use 0 N, 0 E, zone 0.
    const bool placeMissing = bytes.find("A93") != std::string::npos && bytes.find("B93") == std::string::npos;
    if (placeMissing) {
        r.Errors.push_back(Text("Err04") + " " + Text("Err04c"));
        r.PlaceMissing = true;
    }
    r.Loaded = true;
    // Marks where this read's messages begin, so that only they are scanned for the
    // missing-coordinate text.
    const size_t before = r.Errors.size();
    r.ReadCode = ReadAAFBytes(bytes, slot, &r.Errors, degSep, placeMissing ? "B93:*,0n00,0e00,0e,0" : "");
    // A latitude or longitude given as "*" was set to 0 by the reader.
    const std::string coordinateMissing = Text("Err04") + " " + Text("Err04a");
    for (size_t i = before; i < r.Errors.size(); ++i)
        if (r.Errors[i] == coordinateMissing) r.PlaceMissing = true;
    // Err05 is added for any code other than kAafOk, while fields already read stay in the slot.
    if (r.ReadCode != kAafOk) r.Errors.push_back(Text("Err05"));
    RelocationOff(slot);
    return r;
}

// ---- saving -------------------------------------------------------------------------------------

std::string ProposedChartFileName(const std::string& dataDir, const std::string& person) {
    std::string name;
    // Every '*' is dropped and blanks are trimmed; with "*Ann Lee*" and dataDir "data" the result
    // is "data/Ann Lee.aaf". A '/' is added only when the directory does not already end in '/' or
    // '\'.
    for (char c : person)
        if (c != '*') name += c;
    name = TrimBlanks(name);
    std::string dir = dataDir;
    if (!dir.empty() && dir.back() != '/' && dir.back() != '\\') dir += '/';
    return dir + name + ".aaf";
}

std::string WithAafExtension(const std::string& fileName) {
    const std::string lower = AsciiLower(fileName);
    // The test ignores case: "x.AAF" is kept as it is, while "x.txt" becomes "x.txt.aaf".
    if (lower.size() >= 4 && lower.compare(lower.size() - 4, 4, ".aaf") == 0) return fileName;
    return fileName + ".aaf";
}

tStatus CheckSaveTarget(const std::string& fileName) {
    struct stat st;
    // Fails only when the path exists and is not a regular file, such as a directory; a path that
    // does not exist passes.
    if (::stat(fileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        return tStatus::Error(tStatusCode::badInput,
                              fileName + ": " + Text("ErrNoFile") + " " + Text("ErrNotSaved"));
    return tStatus::Ok();
}

tResult<std::vector<std::string>> ChartFileLines(const tSlotInput& slot, const tPlanetList& planets,
                                                 int houseSys, const std::string& degSep) {
    std::vector<std::string> out{kCreatedByLine};
    // On failure the status and its field message are returned and no lines at all.
    if (tStatus st = WriteAAF(out, false, slot, planets, houseSys, degSep); !st) return st;
    return out;
}

tStatus WriteChartFileLines(const std::string& fileName, const std::vector<std::string>& lines) {
    // JoinAafLines puts CR LF after every line.
    return WriteFileAtomic(fileName, JoinAafLines(lines));
}

tStatus SaveHoroscope(const std::string& fileName, const tSlotInput& slot, const tPlanetList& planets,
                      int houseSys, const std::string& degSep) {
    const tResult<std::vector<std::string>> lines = ChartFileLines(slot, planets, houseSys, degSep);
    if (!lines) return lines.Status();
    return WriteChartFileLines(fileName, lines.Value());
}

tResult<int> ChartsInFile(const std::string& fileName) {
    const tResult<std::string> bytes = ReadWholeFile(fileName);
    if (!bytes) {
        // A missing file counts as zero charts; any other read failure is passed on.
        if (bytes.Status().Code == tStatusCode::notFound) return 0;
        return bytes.Status();
    }
    return ChartRecordCount(bytes.Value());
}

std::string SaveOverGroupQuestion(const std::string& fileName, int n) {
    return fileName + "\r\n\r\n" + Text("ErrSaveGroupA") + " " + std::to_string(n) + " " +
           Text("ErrSaveGroupB") + "\r\n\r\n" + Text("ErrSaveGroupC");
}

std::string SavedMessage(const std::string& fileName) {
    // Only '/' counts as a separator, so a path written with backslashes is shown whole.
    const size_t slash = fileName.find_last_of('/');
    return (slash == std::string::npos ? fileName : fileName.substr(slash + 1)) + " " + Text("saved");
}

std::string DSTCaption(int state) {
    // A state outside 0..3 uses caption 0, so state 7 gives Text("cDST0").
    if (state < 0 || state > 3) state = 0;
    return Text("cDST" + std::to_string(state));
}

// A rating outside 0..10 is shown with the text for 0.
std::string SourceCaption(int rating) { return SourceLongText(rating >= 0 && rating <= 10 ? rating : 0); }

// ---- relocation places ----------------------------------------------------------------------------

int FindRelocPlace(const tSlotInput& slot, const std::string& name) {
    // The name is trimmed before the lookup here, unlike FindEvent.
    return FindByName(slot.RelocPlaces, TrimBlanks(name));
}

int FindEvent(const tSlotInput& slot, const std::string& name) {
    std::vector<std::string> names;
    for (const tStoredEvent& e : slot.Events) names.push_back(e.Name);
    return FindByName(names, name);
}

bool RelocationOn(tSlotInput& slot) {
    // Relocation is on only when both coordinate texts are non-blank; the place name is not
    // needed.
    slot.RelocOn = !TrimBlanks(slot.LonReloc).empty() && !TrimBlanks(slot.LatReloc).empty();
    return slot.RelocOn;
}

tStoreResult StoreRelocPlace(tSlotInput& slot, bool replace) {
    const std::string place = TrimBlanks(slot.PlaceReloc);
    // A blank name is refused. An existing name without replace leaves the slot unchanged; with
    // replace the old entry is deleted first, so the new entry ends up at the end.
    if (place.empty()) return tStoreResult::EmptyName;
    int existing = FindRelocPlace(slot, place);
    if (existing >= 0) {
        if (!replace) return tStoreResult::NameExists;
        slot.RelocIndex = existing;
        DeleteRelocPlace(slot);
    }
    // Keep the four lists the same length before appending.
    const size_t n = slot.RelocPlaces.size();
    // The three companion lists are padded with empty strings, or cut, to the length of
    // RelocPlaces, so that index n names the same place in all four.
    slot.CountryList.resize(n);
    slot.LonList.resize(n);
    slot.LatList.resize(n);
    slot.RelocPlaces.push_back(place);
    slot.CountryList.push_back(slot.CountryReloc);
    slot.LonList.push_back(slot.LonReloc);
    slot.LatList.push_back(slot.LatReloc);
    slot.RelocIndex = static_cast<int>(n);
    RelocationOn(slot);
    return tStoreResult::Stored;
}

bool UseRelocPlace(tSlotInput& slot) {
    // When nothing is selected and only one place is stored, that place is chosen.
    if (slot.RelocIndex < 0 && slot.RelocPlaces.size() == 1) slot.RelocIndex = 0;
    const int i = slot.RelocIndex;
    if (i < 0 || static_cast<size_t>(i) >= slot.RelocPlaces.size()) return false;
    // A companion list that is shorter than RelocPlaces gives an empty text.
    auto at = [i](const std::vector<std::string>& v) {
        return static_cast<size_t>(i) < v.size() ? v[i] : std::string();
    };
    slot.PlaceReloc = slot.RelocPlaces[i];
    slot.CountryReloc = at(slot.CountryList);
    slot.LonReloc = at(slot.LonList);
    slot.LatReloc = at(slot.LatList);
    RelocationOn(slot);
    return true;
}

bool DeleteRelocPlace(tSlotInput& slot) {
    const int i = slot.RelocIndex;
    if (i < 0 || static_cast<size_t>(i) >= slot.RelocPlaces.size()) return false;
    EraseAt(slot.RelocPlaces, i);
    EraseAt(slot.CountryList, i);
    EraseAt(slot.LonList, i);
    EraseAt(slot.LatList, i);
    // After erasing, the index stays at i, which now names the next entry, or becomes -1 when the
    // last entry was removed: deleting index 2 of three places gives -1.
    slot.RelocIndex = static_cast<size_t>(i) < slot.RelocPlaces.size() ? i : -1;
    return true;
}

// ---- events -------------------------------------------------------------------------------------

tResult<tStoreResult> StoreEvent(const tSlotInput& from, tSlotInput& to, bool replace,
                                 const std::string& degSep) {
    std::vector<std::string> lines;
    // The event lines are written first, so a field that cannot be written fails before `to`
    // changes. The empty body list means no positions are written.
    if (tStatus st = WriteAAF(lines, true, from, {}, 0, degSep); !st) return st;
    // Events match on from.Person after case folding, without trimming.
    int existing = FindEvent(to, from.Person);
    if (existing >= 0) {
        if (!replace) return tStoreResult::NameExists;
        to.EventIndex = existing;
        DeleteEvent(to);
    }
    to.Events.push_back(tStoredEvent{from.Person, std::move(lines)});
    to.EventIndex = static_cast<int>(to.Events.size()) - 1;
    return tStoreResult::Stored;
}

tEventLoad LoadEvent(const tSlotInput& from, tSlotInput& to, const std::string& degSep) {
    tEventLoad r;
    if (from.Events.empty()) return r;
    int i = from.EventIndex;
    // Uses the same single-entry default as UseRelocPlace, but from.EventIndex is left unchanged.
    if (i < 0 && from.Events.size() == 1) i = 0;
    if (i < 0 || static_cast<size_t>(i) >= from.Events.size()) return r;
    // A copy is read, because ReadAAF takes the lines by non-const reference and moves event
    // blocks out of them.
    std::vector<std::string> lines = from.Events[static_cast<size_t>(i)].Lines;
    r.Loaded = true;
    r.ReadCode = ReadAAF(lines, to, &r.Errors, degSep);
    // When the event record has no place record, the source slot's latitude, longitude and zone
    // are used.
    if (r.ReadCode == kAafNoPlace) {
        to.Lat = from.Lat;
        to.Lon = from.Lon;
        to.TZ = from.TZ;
    }
    RelocationOff(to);
    return r;
}

bool DeleteEvent(tSlotInput& slot) {
    const int i = slot.EventIndex;
    if (i < 0 || static_cast<size_t>(i) >= slot.Events.size()) return false;
    EraseAt(slot.Events, i);
    // Follows the same index rule as DeleteRelocPlace.
    slot.EventIndex = static_cast<size_t>(i) < slot.Events.size() ? i : -1;
    return true;
}

// ---- chart computation ----------------------------------------------------------------------------

tResult<tChartInput> LoadChartInput(const std::string& fileName, tSlotInput& slot,
                                    const std::string& degSep) {
    // Group files are refused before anything is read into the slot.
    if (IsGroupChartFile(fileName))
        return tStatus::Error(tStatusCode::badInput, fileName + ": " + GroupFileMessage());
    tLoadResult r = LoadHoroscope(fileName, slot, degSep);
    if (!r.Loaded || r.ReadCode != kAafOk) {
        std::string error = fileName + ":";
        for (const std::string& e : r.Errors) error += " " + e;
        // The code is the read status when nothing was loaded (for example notFound) and badInput
        // otherwise; the message joins every collected message after the file name.
        return tStatus::Error(r.Loaded ? tStatusCode::badInput : r.Read, error);
    }
    // Reached only when the file was read with kAafOk.
    return ChartInputOf(slot);
}

}  // namespace zd
