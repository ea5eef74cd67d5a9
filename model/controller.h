// The chart controller: computes the workspace's slots. It reads a slot's input (and, for a
// derived chart, the partner slot's input and chart) from the workspace and puts the result
// back; it never shows anything. Views ask it to compute and then show what the workspace holds.
#pragma once

#include <string>

#include "core/chartcalc.h"
#include "core/composite.h"
#include "core/status.h"
#include "core/transits.h"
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

class tChartController {
public:
    explicit tChartController(tWorkspace& ws) : ws_(ws) {}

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
    // the Davison data of their fields, and the chart overlaid on its wheel: compSyn 1 chart One,
    // 2 chart Two, else none. A frozen composite keeps its list and its Davison data.
    tCompositeOutcome ComputeComposite(int compSyn);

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
