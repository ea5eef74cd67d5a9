// Chart files (".aaf"): the records of one chart as short text lines, the writer that turns a
// slot's input fields into lines and the reader that fills the input fields from lines.
//
// A file is plain 8-bit text, one record per line ("#" + tag + ":" + fields separated by ","),
// lines ended by CR LF. "*" is an absent field, "#:" starts a comment line, and lines that do
// not begin with "#" continue the record before them. Free-text fields are UTF-8, at most 255
// bytes each; fields written by older programs in an 8-bit code page are read as Windows-1252.
#pragma once

#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/slotinput.h"
#include "core/status.h"

namespace zd {

// Results of ReadAAF.
enum : int {
    kAafOk = 0,       // read
    kAafNoChart = 1,  // the first record is neither "A93" nor "SUB1_EV", or a relocation pair lacks its "B93"
    kAafNoPlace = 2,  // no "B93" record after the "A93" record
    kAafBadNumber = 3,  // a number field (degrees, date, hours ...) is not an integer, or its value
                        // is one the writer refuses (91n00, 30.2.2001); reading stopped
};

// Longest free-text field in bytes.
constexpr size_t kAafFieldBytes = 255;

// Reads a chart (or an event record) from the lines of a file into the slot. The event blocks
// are moved out of lines into slot.Events. Relocation places, events, comment, via text and
// zone name of the slot are replaced. Messages for the user (a missing coordinate, a field that
// is not a number) are appended to messages. degSep is the degree glyph of the coordinate texts.
// Returns kAafOk, kAafNoChart, kAafNoPlace or kAafBadNumber; fields already read keep their new
// values in every case.
int ReadAAF(std::vector<std::string>& lines, tSlotInput& slot, std::vector<std::string>* messages = nullptr,
            const std::string& degSep = GlyphSet(false).glDeg);
// The same from the bytes of a file, without holding its lines apart: beside the bytes the reader
// keeps its own copy of the text and four bytes a line. lineAfterChart, when not empty, is read
// as a line standing after the first line that holds "A93".
int ReadAAFBytes(const std::string& bytes, tSlotInput& slot, std::vector<std::string>* messages = nullptr,
                 const std::string& degSep = GlyphSet(false).glDeg, const std::string& lineAfterChart = {});

// Appends the records of the slot to lines: a main chart ("#A93" ... positions, relocation
// places, events) or, with eventRecord, an event record ("#SUB1_EV" ... without positions,
// relocation places and events). planets is the slot's computed body list (31 entries; an
// empty list writes no positions), houseSys the house-system menu index (the angles and cusps
// are written for the six systems the format names, 0..5).
// A field that cannot be written (unreadable date, time, zone or coordinate text, or a
// character the file format reserves) leaves lines unchanged and fails (badInput) with a
// message naming the field.
tStatus WriteAAF(std::vector<std::string>& lines, bool eventRecord, const tSlotInput& slot,
                 const tPlanetList& planets, int houseSys, const std::string& degSep = GlyphSet(false).glDeg);

// The position records of a chart ("#LPOS" bodies four to a line, then with a known time the AC
// and MC and the "#HPOS" house cusps), as a save writes them: planets is the computed body list
// (31 entries), houseSys the house-system index 0..5.
std::vector<std::string> PositionRecordLines(const tPlanetList& planets, int houseSys, bool timeKnown);

// True when the file can be read as a chart file (a regular file within the size limit) and
// holds "#A93" at least twice (a group of charts).
bool IsMultiChartAAF(const std::string& fileName);
// The number of charts ("#A93" records) in the bytes of a chart file.
int ChartRecordCount(const std::string& bytes);

// ---- Parts of the format, usable on their own -------------------------------------------------

// Standard zone and daylight-saving code of the file ("1e00,1", "0e30,h", "*,L") from the
// effective zone text of the panel and the daylight-saving state 0..3. Empty for a zone text
// that cannot be read.
std::string FormatAafZone(const std::string& zoneText, int dstState);

// A text field as written: UTF-8 cut to at most 255 bytes, never inside a character.
std::string CutUtf8(const std::string& utf8, size_t maxBytes = kAafFieldBytes);
// A text field as read: valid UTF-8 stays as it is (an incomplete character at the end, left
// by a writer that cut inside it, is dropped); anything else is read as Windows-1252.
std::string DecodeAafField(const std::string& bytes);

// Splits file bytes into lines at CR LF, LF or CR; a line end after the last line adds no
// empty line.
std::vector<std::string> SplitAafLines(const std::string& bytes);
// Lines joined with CR LF after every line.
std::string JoinAafLines(const std::vector<std::string>& lines);

// Source ratings: the short code written in "#SRC" for rating 1..10 and the rating a code
// reads as (0 for none or an unknown code).
std::string SourceShortText(int rating);
std::string SourceLongText(int rating);
int SourceRatingOfCode(const std::string& code);

}  // namespace zd
