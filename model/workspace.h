// The chart workspace: everything the program knows about its three chart slots (One, Two and
// the combined chart), independent of any window. Views read it; the chart controller
// (model/controller.h) changes it; nothing here draws or asks.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/aspects.h"
#include "core/catalogue.h"
#include "core/chartcalc.h"
#include "core/composite.h"
#include "core/midpoints.h"
#include "core/sabian.h"
#include "core/slotinput.h"
#include "core/transits.h"
#include "model/aspectlists.h"
#include "model/settings.h"

namespace zd {

// What a personal slot shows: its own chart, or one derived from the partner slot's natal chart
// at the slot's moment (values as the core's tCalcWhat codes). A return chart is cast for the
// slot's own place at the first return on or after the slot's moment.
enum class tDerivedMode {
    radix = cwRadix,
    progressed = cwProgressed,
    transitProgressed = cwTrPr,
    directed = cwDirected,
    solarReturn = cwSolarReturn,
    lunarReturn = cwLunarReturn
};
inline bool IsReturnMode(tDerivedMode m) { return IsReturnMode(static_cast<int>(m)); }

// The chart drawn around a slot's wheel: none, chart One or chart Two (a personal slot's overlay
// is its partner's chart; the combined slot's either of them).
enum class tOverlay { none = 0, chartOne = 1, chartTwo = 2 };

// One slot: its input, its derived mode, its last computation and what the user chose on it.
struct tSlotState {
    tSlotInput Input;  // the slot's fields (One and Two; the combined slot's are its own)
    tDerivedMode CalcWhat = tDerivedMode::radix;  // its own chart, or one derived from the partner's
    bool TimeUnknown = false;

    // The last computation; Planets is nil until the slot was computed.
    std::unique_ptr<tPlanetList> Planets;
    std::shared_ptr<const tChartResult> Chart;
    tChartData Data{};
    bool Night = true;      // sect of the last computation
    bool Extended = false;  // the positions list shows the extended form

    // Choices on the slot.
    int SelPlanet = 0, LastSelPlanet = 0;  // selected body of the wheel (kSelMultiple: several)
    bool SelByClick = false;               // the next computation follows a click on a body label
    tOverlay Overlay = tOverlay::none;     // the chart overlaid on this slot's wheel
    bool Locked = false;                   // the list pane keeps its content across computations
    bool LockKept = false;                 // it was locked at the last computation (the caption's mark)
    int SabiansActive = -2, SabiansStart = 0;
    std::string MidpointString;
    tMidpoint Midpoint;  // the selected midpoint (wheel axis, mark)
    // The aspects and patterns of the slot's wheel as last drawn (nil until it was drawn), and the
    // entries of the own chart highlighted on it (a pattern chosen on the Data page).
    std::shared_ptr<const tSlotAspects> Aspects;
    std::vector<int> Highlight;

    // The slot's time-search list: one record per line, the chart it was made from and the
    // derived mode of a chart made from it by a right click.
    tTransitList Transits;
    tChartData TransitListChart{};
    int ListNewChartMode = 0;
};

// The preferences the drawings and pages read, kept current by the preferences page (Known is
// false until that page exists: the drawings then use their defaults), and the texts of the
// language in use that the drawings print.
struct tPreferences {
    bool Known = false;
    bool BlackWhite = false;
    tOrbs Orbs;
    tMinorDisplay Minors;
    std::string ZodiacModeName;  // the zodiac mode's caption as the page shows it
    std::string DefLon, DefLat;  // the default place's coordinate fields
    std::string MCString;
    std::vector<std::string> PlanetPhaseShort;
    tStarPrefs Stars;  // the fixed stars: their list, orb and marks on the wheel
};

// The items chosen in the three mode menus (-1 while a menu is empty).
struct tModeChoice {
    int Birth = -1, Transit = -1, Midpoint = -1;
};

struct tWorkspace {
    tWorkspace() { Slots[1].TimeUnknown = true; }  // slot Two starts empty

    std::array<tSlotState, 3> Slots;
    tSlotState& Slot(tOneTwoCo s) { return Slots[static_cast<int>(s)]; }
    const tSlotState& Slot(tOneTwoCo s) const { return Slots[static_cast<int>(s)]; }

    tStartSettings Settings;              // the settings in use (house system, directories ...)
    std::array<int, 21> PlanetWeights{};  // by catalogue order; 19 AC, 20 MC

    double WheelOffset = 0;    // the AC of the last computation (0 with unknown time)
    bool ShortOutput = false;  // a quick action runs: the shortened list
    bool RunIsEvent = false;   // the slot of the last computation is an event chart
    bool SaveResult = false;   // the last chart-file save succeeded
    bool CurrExtdNow = false;  // the "Now" pane shows the extended form
    bool CycleMode = false;    // the mode menus list cycles (mundane) instead of a birth chart's
    tModeChoice Modes;
    tPreferences Prefs;

    // The combined chart: frozen (not made again when its sources change), its cusps 1..12 and
    // the chart overlaid on its wheel.
    bool CompFrozen = false;
    std::array<double, 13> CompCusps{};
    const tPlanetList* SynListComp = nullptr;

    // The Davison data of the combined chart's two charts and their names, as last made (kept
    // while the composite is frozen).
    bool DavisonMade = false;
    tDavison Davison;
    std::array<std::string, 2> DavisonNames;

    tSabians Sabians;
    std::string SabiansLoadedFor = "-";  // language suffix the symbols were loaded for

    bool LilithOsculating() const { return Settings.Lilith == 1; }

    // Drops what was computed on a slot: its chart, its list with the records behind the
    // list's lines (a click on a line left in a pane finds nothing to act on), its selected
    // midpoint and its Sabian symbols.
    void ClearSlot(tOneTwoCo s) {
        tSlotState& st = Slot(s);
        st.Planets.reset();
        st.Chart.reset();
        st.Transits.clear();
        st.Transits.shrink_to_fit();
        st.TransitListChart = tChartData{};
        st.ListNewChartMode = 0;
        st.Midpoint = tMidpoint{};
        st.MidpointString.clear();
        st.Aspects.reset();
        st.Highlight.clear();
        st.SabiansActive = -2;
    }
};

}  // namespace zd
