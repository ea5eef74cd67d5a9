// The eight quick actions of the top panel: each replays a combination of the three mode menus,
// a kind of output and the short-output switch. Stored in the settings file, section "Actions",
// keys "Action0" to "Action7", as "caption,-,birth,transit,midpoint,kind,short" with the menu
// items in a numbering that stays fixed when items are added to the menus.
#pragma once

#include <array>
#include <string>

namespace zd {

class tIniDocument;

enum tActionKind { akUnused = -1, akNatal = 0, akTransits = 1, akCycle = 2 };

struct tActionRecord {
    std::string caption;  // button caption; empty for an unused action
    int b = -1;           // item index of the birth-planet menu
    int t = -1;           // item index of the transit/progression menu
    int m = -1;           // item index of the midpoint menu
    int a = akUnused;     // kind of action
    bool sb = false;      // short form of the output
    bool operator==(const tActionRecord&) const = default;
};

constexpr int kActionCount = 8;
using tActionList = std::array<tActionRecord, kActionCount>;

// Stored menu numbers and menu item indices (−1 stays −1; unknown numbers give −1).
int BodyMenuIndex(int stored);  // birth-planet and midpoint menus
int BodyMenuStored(int index);
int TransitMenuIndex(int stored);  // transit/progression menu
int TransitMenuStored(int index);

// The stored form used when the key is missing.
std::string DefaultActionValue(int index);

// Reads one stored value. Captions holding ")]" are language keys and come back translated.
// An empty or unreadable value is an unused action.
tActionRecord ParseAction(const std::string& value);
// The stored form of an action; empty for an unused one. Commas and line breaks of the caption
// are replaced by blanks (they would split the value), and the caption is shortened so the value
// stays within 255 bytes.
std::string FormatAction(const tActionRecord& r);

// The eight actions of a settings document (defaults for missing keys), and written back.
tActionList ReadActions(const tIniDocument& doc);
void WriteActions(tIniDocument& doc, const tActionList& list);

}  // namespace zd
