// Loading and saving chart files, and the slot's stored relocation places and events.
// Everything here works on the plain slot record; the main window copies its panel into a
// tSlotInput, calls these functions, shows the returned messages and asks the questions named
// by the results, and copies the record back.
#pragma once

#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/chartcalc.h"
#include "core/slotinput.h"
#include "core/version.h"
#include "files/savefile.h"

namespace zd {

// First line of every saved chart file.
constexpr const char* kCreatedByLine = "#: Created by Zodiarch " ZD_VERSION;

// ---- loading ------------------------------------------------------------------------------------

// A Quick*Chart list: a file whose own name ends in ".qck" (case ignored); a folder of that
// name on the way ("my.qck.d/one.aaf") or ".qck" inside the name ("x.qck.aaf") does not count.
bool IsQuickChartList(const std::string& fileName);
// A ".qck" file or a file with several charts is opened as a group, not into a slot.
bool IsGroupChartFile(const std::string& fileName);
// The information shown instead of loading a group: "Err21*1" + CR LF CR LF + "Err21*2".
std::string GroupFileMessage();

// Result of loading a chart file into a slot.
struct tLoadResult {
    bool Loaded = false;              // the file was found and read (possibly with errors, see ReadCode)
    int ReadCode = -1;                // ReadAAF's result (-1 when the file could not be read)
    std::vector<std::string> Errors;  // messages for the user, in the order they arose
    tStatusCode Read = tStatusCode::readFailed;  // how reading the file went (see ReadWholeFile)
    int Charts = 0;                              // "#A93" records in the file
    bool PlaceMissing = false;  // no place record, or a coordinate "*" (set to 0 for the window)
};

// Reads a chart file into the slot: a file without "B93" gets a default place record (error
// "Err04 Err04c"); a reader result other than 0 adds "Err05"; a missing file gives
// "File not found", a folder, device, huge or unreadable file a message naming it and the
// reason (nothing is read from it). The slot is left on its birth place.
tLoadResult LoadHoroscope(const std::string& fileName, tSlotInput& slot,
                          const std::string& degSep = GlyphSet(false).glDeg);

// ---- saving -------------------------------------------------------------------------------------

// The name proposed by the save dialog: dataDir + the person text without "*" and trimmed + ".aaf".
std::string ProposedChartFileName(const std::string& dataDir, const std::string& person);
// Appends ".aaf" when the name does not end in it (case ignored).
std::string WithAafExtension(const std::string& fileName);
// A name the save may use: badInput, with a message naming the file, when something exists
// under that name that is not a regular file (a folder, a device such as /dev/null, a pipe);
// the caller checks the name as given, before any extension is added, and the final name.
tStatus CheckSaveTarget(const std::string& fileName);
// The lines of a saved chart file: the "created by" line, then the chart records. badInput with
// a message naming the field that cannot be written (see WriteAAF).
tResult<std::vector<std::string>> ChartFileLines(const tSlotInput& slot, const tPlanetList& planets,
                                                 int houseSys,
                                                 const std::string& degSep = GlyphSet(false).glDeg);
// Writes lines (joined with CR LF) atomically (WriteFileAtomic): the old file stays untouched
// unless the whole new file was written. A failure names the file and the reason.
tStatus WriteChartFileLines(const std::string& fileName, const std::vector<std::string>& lines);
// ChartFileLines + WriteChartFileLines. The caller switches the slot to its birth place first
// (the file holds the birth place either way) and recalculates its body list.
tStatus SaveHoroscope(const std::string& fileName, const tSlotInput& slot, const tPlanetList& planets,
                      int houseSys, const std::string& degSep = GlyphSet(false).glDeg);
// The number of charts a save to fileName would replace: the "#A93" records of the file there,
// 0 when there is no file. A file that is there but cannot be read (too large, no read
// permission) gives its reading status: its charts cannot be counted, so a save must not
// replace it without asking.
tResult<int> ChartsInFile(const std::string& fileName);
// The warning before one chart is saved over a file of several (n) charts: file name, the
// number, and the question whether to replace the whole file.
std::string SaveOverGroupQuestion(const std::string& fileName, int n);
// The information after saving: file name without directory + " " + "saved".
std::string SavedMessage(const std::string& fileName);

// ---- daylight saving and source rating buttons ----------------------------------------------------

inline int NextDSTState(int state) { return (state >= 0 && state < 3) ? state + 1 : 0; }
inline int NextSourceRating(int rating) { return (rating >= 0 && rating < 10) ? rating + 1 : 0; }
// Captions: "cDST0".."cDST3"; "LSrc00".."LSrc09", "LSrc10".
std::string DSTCaption(int state);
std::string SourceCaption(int rating);

// ---- stored relocation places ---------------------------------------------------------------------

enum class tStoreResult {
    Stored,      // stored and selected
    EmptyName,   // error "Err15": the relocation place text is empty
    NameExists,  // ask "Err16" (events: "Err19"); call again with replace = true on Yes
};

// Index of a stored relocation place or event by name (case ignored), or -1.
int FindRelocPlace(const tSlotInput& slot, const std::string& name);
int FindEvent(const tSlotInput& slot, const std::string& name);

// Stores the relocation fields as a relocation place (replacing one of the same name when
// replace is set), selects it and switches relocation on (see RelocationOn).
tStoreResult StoreRelocPlace(tSlotInput& slot, bool replace);
// Copies the selected relocation place (or the only one when none is selected) into the
// relocation fields and switches relocation on. False when there is nothing to use.
bool UseRelocPlace(tSlotInput& slot);
// Deletes the selected relocation place; the entry that moves up into its index is selected
// (none after the last). False when nothing was selected.
bool DeleteRelocPlace(tSlotInput& slot);
// Relocation on: only when both relocation coordinates are filled in (else the slot stays on
// its birth place). Returns the new state.
bool RelocationOn(tSlotInput& slot);
inline void RelocationOff(tSlotInput& slot) { slot.RelocOn = false; }

// ---- stored events ----------------------------------------------------------------------------------

// Stores chart `from` as an event of chart `to` under from's person text (replacing an event of
// that name when replace is set) and selects it. The caller then clears the modified mark of
// `from` and marks `to` modified. A failure (badInput) when the event record cannot be written,
// with a message naming the field.
tResult<tStoreResult> StoreEvent(const tSlotInput& from, tSlotInput& to, bool replace,
                                 const std::string& degSep = GlyphSet(false).glDeg);

// Result of loading a stored event into the other slot.
struct tEventLoad {
    bool Loaded = false;  // false: no events, or several and none selected
    int ReadCode = -1;    // ReadAAF's result
    std::vector<std::string> Errors;
};
// Loads the selected event of `from` (or its only event when none is selected) into `to`. An
// event without a place record takes latitude, longitude and zone of `from`. `to` is left on its
// birth place. With several events and none selected nothing is loaded.
tEventLoad LoadEvent(const tSlotInput& from, tSlotInput& to,
                     const std::string& degSep = GlyphSet(false).glDeg);
// Deletes the selected event (the next one moves up and is selected). False when none was selected.
bool DeleteEvent(tSlotInput& slot);

// ---- chart computation -------------------------------------------------------------------------------

// Reads a single-chart file into a slot record and returns its computation input. A failure
// names the file: the reading code of ReadWholeFile for a file that cannot be read, badInput for
// a group file or a file that does not read cleanly.
tResult<tChartInput> LoadChartInput(const std::string& fileName, tSlotInput& slot,
                                    const std::string& degSep = GlyphSet(false).glDeg);

}  // namespace zd
