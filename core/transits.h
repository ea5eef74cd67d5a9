// The time search of a slot's text list: transits, progressions and directions over a birth
// point, stations, sign ingresses, out-of-bounds changes, planetary cycles and lunations.
// Qt-free: the search (core/timesearch.h) finds typed events, the list writer
// (core/transitlines.h) writes them as lines; lines go to a callback together with their style,
// progress and cancel through a callback, and the locked-pane question through a callback.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/chartcalc.h"
#include "core/format.h"
#include "core/lang.h"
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

// The points of a list by code (core/catalogue.h body::): the birth point, the moving point and
// the partner of the birth point's midpoint (-1: none).
struct tListPoints {
    int Birth = -1;
    int Moving = -1;
    int Midpoint = -1;
};
// Search period of a moving point in days (0 for a code the search does not move).
double TransitPeriod(int moving);
// Speed rank of a birth point (moving false) or a moving point: lower is faster; 100 or more
// cannot take part in a planetary cycle. As birth points the progressed angles rank 210, below
// every progressed body, so a progressed pair never sets them moving; so do the directed Moon
// and Mercury as moving points.
int SpeedRank(int code, bool moving);

// Checks of the points before a list (and the exchanges they make). Returns the language key of
// the error ("" when none); on success the points may have been exchanged or the midpoint
// partner dropped. Only when no error is raised are the points changed.
std::string CheckTransitPoints(tListPoints& points, bool cycleMode, bool listRequest, tOneTwoCo slot,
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

// What the lines of a list are written with. An empty member stands for the current one: the
// program's language, its date format and the glyph set of the request's settings.
struct tListFormat {
    const tLanguage* Language = nullptr;
    const tDateFormat* Dates = nullptr;
    const tGlyphSet* Glyphs = nullptr;  // the degree sign of declinations
};
// The current language and date format, and the glyph set of lowGlyphs.
tListFormat CurrentListFormat(bool lowGlyphs);

// What the search finds, before it is written as a line.
enum class tTimeEventKind {
    Aspect,      // the moving point in aspect to the birth point (cycles: the faster body to the slower)
    Cusp,        // "All Houses": the moving point on a house cusp
    NatalPoint,  // "All Planets": the moving point on a natal body or angle (by degree within the sign
                 // for slow movers)
    Station,     // the moving point turns
    Ingress,     // the moving point enters a sign
    Bounds,      // the moving point's declination crosses the limit of the ecliptic's
};
struct tTimeEvent {
    double When = 0;  // Julian day (UT); progressions and directions: the moment their time stands for
    tTimeEventKind Kind = tTimeEventKind::Aspect;
    int Moving = -1;          // code of the moving point
    int Birth = -1;           // Aspect: the birth point; Cusp: the cusp; NatalPoint: the natal point; else -1
    int Aspect = 0;           // 1 conjunction, 2 opposition, 3 trine, 4 square, 6 sextile, 7 quincunx,
                              // 8 semisquare, 9 sesquiquadrate (Cusp and NatalPoint: 1); 0 for the others
    double Pos = 0;           // longitude of the moving point
    int Dir = 0;              // an exact aspect of a list over a birth point: 1 the moving point direct,
                              // -1 retrograde (the line's record); 0 otherwise
    int Motion = 0;           // the moving point's direction (cycles: against the slower body); at a station
                              // the direction it takes
    bool Retrograde = false;  // the moving point's longitude decreases
    bool Near = false;        // the contact turns within the orb without perfecting: its closest approach
    bool Turns = false;       // the moving point turns (also beside an aspect found at the same step)
    bool EntersSign = false;  // ... enters a sign
    bool BoundsChange = false;   // ... crosses the declination limit
    bool NowOut = false;         // after a change of bounds: out of bounds
    bool OutOfBounds = false;    // the moving point's place is marked out of bounds
    double Decl = 0;             // declination of the moving point
    bool WithinOrb = false;      // a station passed within the orb of an aspect, listed after it
    std::optional<int> Eclipse;  // lunations, new and full moon: eclipse code (-1 none)
    int Line = -1;               // its line in the run's Lines
};

// Everything one run reads.
struct tTransitRequest {
    tOneTwoCo Slot = tOneTwoCo::one;
    tListPoints Points;                     // by code, checked (CheckTransitPoints)
    bool CycleMode = false;                 // button_mundane Tag = 1
    bool ShortOutput = false;               // a shortcut action runs: conjunctions only, no bounds changes
    bool IsEvent = false;                   // the slot's chart is an event chart
    int CurrentYear = 2026;                 // scroll year of a non-event chart
    const tChartResult* Chart = nullptr;    // the slot's computed chart (for slot co: chart One's)
    const tPlanetList* CompList = nullptr;  // slot co: the composite list (31 entries)
    tCalcSettings Settings;
    tListFormat Format;  // what the lines are written with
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
    tTransitList List;               // one record per line
    std::vector<tTimeEvent> Events;  // the events listed, in the order of their lines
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
                              bool noClock, int* year = nullptr, const tDateFormat& fs = CurrentDateFormat());

// The 1-degree orb window of a clicked aspect or station line.
struct tOrbWindow {
    std::string WindowLine;  // "" = none
    std::string SecondLine;  // "" = none
};
tOrbWindow TransitOrbWindow(const tTransit& r, int T, bool progrMode, double zoneHours, double lon,
                            int gregflag, const tCalcSettings& settings);

}  // namespace zd
