// The chart controller: computes the workspace's slots. It reads a slot's input (and, for a
// derived chart, the partner slot's input and chart) from the workspace and puts the result
// back; it never shows anything. Views ask it to compute and then show what the workspace holds.
#pragma once

#include <string>
#include <vector>

#include "core/chartcalc.h"
#include "core/composite.h"
#include "core/status.h"
#include "core/transits.h"
#include "model/modemenus.h"
#include "model/workspace.h"

namespace zd {

// What a computation of the combined slot did.
struct tCompositeOutcome {
    bool Done = false;    // both personal slots have charts: the composite was made (or kept)
    bool Frozen = false;  // the composite was frozen and kept; only its cusps were made again
    tDavison Davison;     // the mean moment and place of the two slots (not made when frozen)
};

// What a computation of a personal slot did, for the view to show.
struct tComputeOutcome {
    // Failed: Key is the language key of the message ("Err06" date ... "Err08" place); the slot
    // keeps its previous chart state except for the cleared planet list.
    tStatus Status;
    bool Computed = false;
    // A derived chart was asked for while the partner slot has no natal chart ("Err13"): the
    // slot went back to the radix and the chart is that radix.
    bool DerivedRefused = false;
    bool Renamed = false;     // the slot's person name changed (a derived chart's name)
    double Lon = 0, Lat = 0;  // the chart's place (for the globe)
    tEclipsePoint Eclipse;    // a solar eclipse at the chart's moment
};

// How much a computation makes of its slot.
enum class tComputeScope {
    chart,         // the chart (a natal chart with its midpoint list)
    chartAndList,  // the chart and its list: the time search, or the Sabian symbols
    overlayOnly,   // the chart again for the overlay on the partner's wheel: the list pane stays
};

// One request of the window or of a page: which slot, how much, with which mode menus.
struct tComputeRequest {
    tOneTwoCo Slot = tOneTwoCo::one;
    tComputeScope Scope = tComputeScope::chart;
    // Made again for what is shown (an overlay switch, a preference): the combined chart does
    // not follow and the selected midpoint is not made again.
    bool Again = false;
    tOverlay Overlay = tOverlay::none;  // of the combined chart's wheel
    tModeMenus Menus;                   // the mode menus' items as they stand
};

// The list a computed slot shows in its list pane after the chart.
enum class tFollowUp { none, sabians, transits };

// What Run did to one slot, in the order the window shows it.
struct tSlotRun {
    tOneTwoCo Slot = tOneTwoCo::one;
    tComputeScope Scope = tComputeScope::chart;
    bool Again = false;
    bool ClearList = false;       // the list pane loses its content (not locked, not an overlay run)
    tComputeOutcome Chart;        // a personal slot's computation (Status: its error)
    bool CompositeFirst = false;  // the combined slot: the composite was made before its lists
    tModeMenus Menus;             // the mode menus after their check
    std::string MenuErrorKey;     // the check's message ("" none)
    bool Midpoints = false;       // the midpoint list goes into the list pane
    bool NeedsTwo = false;        // the combined chart was asked for without chart Two ("Err12")
    tFollowUp FollowUp = tFollowUp::none;
    bool CompositeAfter = false;  // the combined chart followed (made after the slot's lists)
    bool Failed = false;          // a computation or a menu check failed
    int BirthCode = -1;           // the birth point's code after the check
};

// What a request did: the slots it touched, in order, and the composite when one was made.
struct tComputeReply {
    std::vector<tSlotRun> Runs;
    tCompositeOutcome Composite;
    tStatus Status;  // the first failure (its key is the message's language key)
};

class tChartController {
public:
    explicit tChartController(tWorkspace& ws) : ws_(ws) {}

    // A computation as a button asks for it: the selection rule, the one-derived-chart rule, the
    // chart (the combined slot: chart One afresh, then the composite of One and Two), the mode
    // menus' check, and which lists follow; a personal slot's combined chart follows it unless
    // the request is made Again. The window shows what the reply names.
    tComputeReply Run(const tComputeRequest& rq);

    // The calculation settings of the workspace (house system, zodiac, Lilith, glyphs, ephemeris).
    tCalcSettings CalcSettings() const;

    // The selection rule before a slot is computed again: a second click on the same wheel body
    // deselects it; any other computation keeps the selection.
    void SettleSelection(tOneTwoCo slot);

    // At most one personal slot shows a derived chart: a derived chart in slot makes the other
    // slot a radix.
    void KeepOneDerived(tOneTwoCo slot);

    // Computes personal slot One or Two from its input into the workspace: planets, chart, data,
    // sect, time-unknown flags (also the combined chart's unless it is locked), the wheel offset,
    // and the derived chart's name. The combined slot is computed by the composite functions.
    tComputeOutcome Compute(tOneTwoCo slot);
    // The composite of slots One and Two into the combined slot (moment and place are chart One's),
    // the Davison data of their fields, and the chart overlaid on its wheel. A frozen composite
    // keeps its list and its Davison data.
    tCompositeOutcome ComputeComposite(tOverlay overlay);

    // Notes the mode menus' codes (after their check) in the summary of a computed slot: the
    // moving body of its list and whether the birth point is a progressed one.
    void NoteListModes(tOneTwoCo slot, int birthCode, int transitCode);

    // The request of a slot's time-search list (points by code, checked) from the workspace. The
    // combined slot searches its own list and cusps on chart One's moment and place (until it
    // has been made the run refuses it after the caption). Chart is nil when there is nothing to
    // search. The request stays valid until the next call.
    tTransitRequest TransitRequest(tOneTwoCo slot, const tListPoints& points, int currentYear);
    // Keeps a finished run's records in the slot, with the chart the list was made from (clicks
    // read it: a locked pane keeps its list while the slot is computed again).
    void KeepTransitRun(tOneTwoCo slot, tTransitRun& run);

    // The partner slot of a personal slot.
    static tOneTwoCo Partner(tOneTwoCo slot) {
        return slot == tOneTwoCo::two ? tOneTwoCo::one : tOneTwoCo::two;
    }

private:
    // The first steps of a slot's computation (its chart for a personal slot).
    tSlotRun RunSlot(tOneTwoCo slot, tComputeScope scope, bool again);
    // The mode menus' check after a slot's chart, and the lists that follow it.
    void CheckSlotModes(tSlotRun& run, tModeMenus& menus);
    // The midpoint of the birth point and the midpoint menu's partner, as the wheel marks it.
    void SelectMidpoint(tOneTwoCo slot, const tModeMenus& menus);
    void SelectCompositeMidpoint(const tCompositeOutcome& out, const tModeMenus& menus);

    tWorkspace& ws_;
    tChartResult compChart_;  // the combined slot's chart of the last request
};

// A return chart as a chart of its own: the slot's fields with the return's date and time (in
// the slot's zone, display forms), kind event, the name the computation gave it.
tSlotInput ReturnChartInput(const tSlotInput& slot, const tChartResult& r);
// The date (display form) from which the next (or the previous) return of a return chart is
// the first on or after.
std::string ReturnStepDate(const tChartResult& r, bool next);

}  // namespace zd
