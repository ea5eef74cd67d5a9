// The input of one personal chart slot as plain data: every field of the input panel as the
// panel shows it, the slot's stored relocation places and its stored events.
// Widgets copy their contents into a tSlotInput and back; the chart-file reader and writer and
// the list operations work on this record only.
#pragma once

#include <string>
#include <vector>

namespace zd {

// Kind of a chart (exactly one of the five kind buttons of the panel is checked).
enum class tChartKind { male = 0, female = 1, event = 2, orga = 3, komb = 4 };

// One event stored with a chart: a name (the item of the event selection) and the unchanged
// lines of its event record, the first line beginning with "#SUB1_EV:".
struct tStoredEvent {
    std::string Name;  // UTF-8
    // The record lines exactly as stored in the file: text fields are UTF-8 when this program
    // wrote them; records taken over from other programs' files may hold 8-bit text.
    std::vector<std::string> Lines;
};

// Every input field of a personal slot. All texts are UTF-8 and hold what the panel shows:
// the date in the user's date format with an optional "j"/"g" mark, the time as clock text
// (empty = time unknown), the zone as the effective offset ("+1", "-3:30", "L" for local mean
// time), coordinates as display texts (e.g. "47°22' N", "8°33'30\" E").
struct tSlotInput {
    std::string Person;  // "name" or "name, first name"
    std::string Date;
    std::string Time;
    std::string TZ = "+1";  // effective offset: standard zone plus daylight saving
    std::string Lon;
    std::string Lat;
    std::string Place;
    std::string Country;
    std::string TZName;  // zone name, e.g. "CET"; "LMT" means local mean time
    int DST = 0;         // daylight-saving state 0..3: standard, summer, double summer, half hour
    int Source = 0;      // source rating 0..10 (0 = none)
    std::string Via;     // additional source information
    std::vector<std::string> Comment;  // comment lines (empty lines kept)
    tChartKind Kind = tChartKind::male;

    // Relocation fields and the switch (true = the relocation place is in use).
    std::string PlaceReloc;
    std::string LatReloc;
    std::string LonReloc;
    std::string CountryReloc;
    bool RelocOn = false;

    // Stored relocation places: four lists at the same indices (place names are the items of
    // the relocation selection); RelocIndex is the selected item or -1.
    std::vector<std::string> RelocPlaces;
    std::vector<std::string> CountryList;
    std::vector<std::string> LonList;
    std::vector<std::string> LatList;
    int RelocIndex = -1;

    // Stored events; EventIndex is the selected item or -1.
    std::vector<tStoredEvent> Events;
    int EventIndex = -1;
};

}  // namespace zd
