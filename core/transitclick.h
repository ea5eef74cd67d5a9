// What the window does when the user clicks a line of a slot's time-search list or presses a
// derived-chart button, without the widgets: the block of texts inserted under a clicked line,
// where an inserted block ends, the chart of a clicked moment, and which slot takes a derived
// chart mode.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/sabian.h"
#include "core/transits.h"

namespace zd {

// The block inserted under a left-clicked line: the orb-window lines (when the line gives them)
// then "***", the symbol of the transit's degree and "*** ". Empty when the line has no
// position (Pos < 0) or no symbols are loaded.
std::string SabianBlockText(const tTransit& r, const tSabians& sab, const tOrbWindow& orb,
                            const std::string& newline = "\r\n");

// Index of the "*** " line closing a block that starts at line L (searched from line L + 2),
// or -1. The block occupies the lines L .. that index.
int SabianBlockEnd(const std::vector<std::string>& lines, int L);

// A left click on line k of a pane shown as lines. state is the slot's SabiansActive (-2: the
// pane holds no list; -1: no block; L >= 0: a block starts at line L). An inserted block is
// removed first; a click inside it only removes it. Otherwise the block of the clicked line's
// record (list holds one record per line without blocks) is inserted below it and state becomes
// the block's first line. Returns true when the pane changed. orb gives the orb-window lines of
// a record.
bool SabianLeftClick(std::vector<std::string>& lines, int& state, int k, const tTransitList& list,
                     const tSabians& sab, const std::function<tOrbWindow(const tTransit&)>& orb);

// The chart of a right-clicked list line.
struct tClickChart {
    bool Valid = false;
    tOneTwoCo Target = tOneTwoCo::two;  // One pane -> Two input; Two and Comp panes -> One input
    std::string Person;                 // "Tr " + date text
    std::string Date, Time;             // input-field texts
    int CalcWhat = 0;                   // 1 progressed list, 3 directed list, else 0
};
// r is the clicked line's record, T the list's moving point; zone, longitude and calendar are
// the clicked slot's.
tClickChart ClickChart(const tTransit& r, tOneTwoCo clicked, int T, double zoneHours, double lon,
                       int gregflag);

// Which slot gets a derived mode (value 1..3) pressed on slot `pressed`: the partner slot when
// it is an event chart (and, for slot One's buttons, has a name other than "???"), the pressed
// slot when it is the event chart and the partner is not; else none (message "Err13").
struct tDerivedTarget {
    bool Err13 = false;
    tOneTwoCo Slot = tOneTwoCo::one;
};
tDerivedTarget DerivedModeTarget(tOneTwoCo pressed, bool oneEvent, bool twoEvent,
                                 const std::string& onePerson, const std::string& twoPerson);

}  // namespace zd
