// The time search of a slot's text list: transits, progressions and directions over a birth
// point, stations, sign ingresses, out-of-bounds changes, planetary cycles and lunations.
// Qt-free: lines go to a callback together with their style, progress and cancel through a
// callback, and the locked-pane question through a callback.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/chartcalc.h"
#include "core/outstyle.h"

namespace zd {

// One line of a transit list.
struct tTransit {
    double Pos = -1;  // longitude of the moving point at the event; -1 for a non-event line
    double When = 0;  // Julian day (UT) of the event; 0 for a non-event line
    int Dir = 0;      // 1 direct / -1 retrograde aspect event; 0 for every other line
};
using tTransitList = std::vector<tTransit>;

// Appends the record of one written line.
inline void StoreTransit(tTransitList& list, double transitPos, int direction, double transitDate) {
    list.push_back(tTransit{transitPos, transitDate, direction});
}

// One line as it goes into the pane.
struct tPaneLine {
    tOutStyle Style = tOutStyle::Courier;
    std::string Text;
    bool Small = false;  // the 7-point blank separator line
};

// Menu codes of the three mode menus (-1 = no item) and their item indices.
struct tListMenus {
    int BirthItem = -1;     // combo_Birthplanet item index
    int TransitItem = -1;   // combo_transits item index
    int MidpointItem = -1;  // combo_midpoint item index (0 = empty item)
    bool LilithOsculating = false;
    int B() const;  // birth code
    int T() const;  // moving code
    int M() const;  // midpoint partner code (-1 for the empty item)
};
// Codes of the menu items.
int ListBirthCode(int item, bool lilithOsculating);
int ListTransitCode(int item);
int ListMidpointCode(int item, bool lilithOsculating);
// Search period of a transit menu item in days (0 for no item).
double TransitPeriod(int item);
// Speed rank of a birth or transit menu item (lower = faster; >= 100 not allowed in cycles).
int ListSpeedRank(int item);
// The menu items of a code (-1 when the menu does not hold it).
int BirthMenuItem(int code, bool lilithOsculating);
int TransitMenuItem(int code);
int MidpointMenuItem(int code, bool lilithOsculating);

// Checks of the menus before a list (and the exchanges they make). Returns the language key of
// the error ("" when none); on success the menus may have been exchanged or the midpoint reset.
// Only when no error is raised are the menus changed.
std::string CheckTransitMenus(tListMenus& menus, bool cycleMode, bool listRequest, tOneTwoCo slot,
                              bool haveChartTwo);

// Captions of the mode switch (button_mundane) and the two menu labels for its Tag (0 birth
// chart, 1 cycles); the midpoint menu is shown only for Tag 0.
struct tMundaneCaptions {
    std::string BirthLabel, TransitLabel, Button;
    bool MidpointVisible = true;
};
tMundaneCaptions MundaneCaptions(int tag);

// Slow moving points (titles, "All Planets" keys by degree within the sign).
bool IsSlowMover(int code);
// Last year a list searches, from the chart's year.
int TransitEndYear(int T, int chartYear, bool isEvent, bool shortOutput);

// Everything one run reads.
struct tTransitRequest {
    tOneTwoCo Slot = tOneTwoCo::one;
    tListMenus Menus;
    bool CycleMode = false;                 // button_mundane Tag = 1
    bool ShortOutput = false;               // a shortcut action runs: conjunctions only, no bounds changes
    bool Win9x = false;                     // the transiting Moon lists conjunctions only
    bool IsEvent = false;                   // the slot's chart is an event chart
    int CurrentYear = 2026;                 // scroll year of a non-event chart
    const tChartResult* Chart = nullptr;    // the slot's computed chart (for slot co: chart One's)
    const tPlanetList* CompList = nullptr;  // slot co: the composite list (31 entries)
    tCalcSettings Settings;
};

// Callbacks of a run. All optional.
struct tTransitHooks {
    // The slot's pane is locked: asked "Q01A" + CR LF CR LF + "Q01B"; true = Yes (unlock).
    bool Locked = false;
    std::function<bool(const std::string& question)> AskUnlock;
    // Progress display: started with the caption and maximum, then positions; return false to
    // cancel the run (CalcStop).
    std::function<void(const std::string& caption, int maximum)> ProgressStart;
    std::function<bool(int position)> Progress;
    // Every line as it is written (also collected in the result).
    std::function<void(const tPaneLine&)> LineOut;
};

// Result of one run.
struct tTransitRun {
    bool Done = false;        // false: locked pane not released, nothing changed
    bool Unlocked = false;    // the lock was released on Yes (pane cleared)
    std::string CaptionText;  // "Saturn over Sun", "Lunations" ...
    std::string TabCaption;   // "(1) " + CaptionText
    std::string Title, Subtitle;
    bool ScrollBar = true;
    std::string RefusalKey;  // "NoComposites" / "NoArcs" (title = its text)
    bool Cancelled = false;
    std::vector<tPaneLine> Lines;
    tTransitList List;  // one record per line
    int ScrollYear = 0;
    int ScrollLine = -1;  // first line holding the scroll year's text (-1: none)
    int ProgressMax = 0;
    long EphemerisCalls = 0;  // library calls made by the run
    int TransitBody = -1;     // T (for the orb window)
    bool Progressed = false;  // T was progressed or directed (right-click mode of the new chart)
    int NewChartMode = 0;     // 1 progressed T, 3 directed T, else 0
};

tTransitRun CalcTransitList(const tTransitRequest& req, const tTransitHooks& hooks = {});

// The date part of a list line: local moment of jd by zone hours (99 = local mean time by
// longitude), date with (or without) weekday, padded, then " hh:mm " unless noClock.
std::string FormatTransitDate(double jd, double zoneHours, double lon, int gregflag, bool withWeekday,
                              bool noClock, int* year = nullptr);

// The 1-degree orb window of a clicked aspect or station line.
struct tOrbWindow {
    std::string WindowLine;  // "" = none
    std::string SecondLine;  // "" = none
};
tOrbWindow TransitOrbWindow(const tTransit& r, int T, bool progrMode, double zoneHours, double lon,
                            int gregflag, const tCalcSettings& settings);

}  // namespace zd
