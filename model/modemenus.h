// The three mode menus of the top panel (birth planet, transit/progression, midpoint) and the
// checks a chart computation runs on them before it computes.
#pragma once

#include <string>
#include <vector>

namespace zd {

// Item codes of the menus by item index (index -1: no item, code -1), over the menus' lists of
// points (core/catalogue.h).
int BirthMenuCode(int item, bool lilithOsculating);
int TransitMenuCode(int item);
int MidpointMenuCode(int item, bool lilithOsculating);  // item 0, the empty item: -1
int BirthMenuCount();                                   // 42
int TransitMenuCount();                                 // 52
int MidpointMenuCount();                                // 22
// The items of a code (-1 when the menu does not hold it; the midpoint menu: 0 for code -1).
int BirthMenuItem(int code, bool lilithOsculating);
int TransitMenuItem(int code);
int MidpointMenuItem(int code, bool lilithOsculating);

// The state of the three menus and the mode switch.
struct tModeMenus {
    int Birth = 0, Transit = 0, Midpoint = 0;  // item indices (-1: none)
    bool CycleMode = false;                    // the mundane mode of button_mundane
};

// Outcome of the check: the menus may have been changed in place (items exchanged, midpoint
// menu reset to its empty item); ErrorKey names the message to show ("" when none).
struct tModeCheck {
    std::string ErrorKey;
    bool Exchanged = false;
    bool MidpointReset = false;
    int MidpointCode = -1;  // the midpoint partner after the check
};

tModeCheck CheckModeMenus(tModeMenus& m, bool natalOnly, bool lilithOsculating);

// Caption of a body or point code in the menus.
std::string MenuCaption(int code, const std::string& mcString, const std::string& icString);

}  // namespace zd
