// Dragging a body on the wheel: the moment at which the dragged body (or the AC or MC) stands at
// a target longitude, searched from the chart's moment in steps of its search period, for a
// chart as it is, a progressed and a directed chart; for the chart's own bodies the moment then
// moves within the day until the ascendant is back where it was. Typed results; the texts the
// date and time fields receive are made with the current date format.
#pragma once

#include <cstdint>
#include <string>

#include "core/catalogue.h"
#include "core/chartcalc.h"

namespace zd {

// Search period in days of a dragged body (the transit menu's period for its catalogue place):
// Sun 365, Moon 27, Mercury 170, Venus and Mars 340, Ceres 630, Jupiter 900, everything else
// (the nodes, Lilith, the other bodies and the angles) 1260.
double DragPeriod(int code);

// Body code and 31-entry list index of a wheel selection index 1..22 (the South Node, 19, is the
// True Node's entry 17; Lilith, 20, is 12 or 21 by the preference). False for other indices.
bool DragBodyOfIndex(int s, bool lilithOsculating, int* code, int* entry);

// Longitude dropped at a point of a wheel image whose centre is (radiusOuter + 14, radiusOuter)
// with the AC (or 0 with unknown time) at the left: round(180 - angle + ac) mod 360, the angle
// measured with the image's y downwards, rounded to a whole degree with ties to even.
double DropLongitude(double x, double y, int radiusOuter, double ac);

struct tDragRequest {
    int Code = 0;             // dragged body; 160 (South Node) moves the True Node opposite
    double Target = 0;        // longitude the body is to reach
    double X0 = 0;            // the dragged entry's present longitude
    double S0 = 0;            // the moved chart's Sun (entry 0; a directed chart's own Sun)
    bool Progressed = false;  // flags of the dragged entry
    bool Directed = false;
    bool SecondRing = false;  // dragged from the second ring: no ascendant correction
    double Ascendant = 0;     // the wheel's AC, kept by the correction (0 with unknown time)
    tChartData Chart;         // the moved chart: JD, Lat, Lon, ZoneHours, GregFlag
    double BaseJD = 0;        // the natal chart's JD (progressed and directed charts)
    tCalcSettings Settings;   // house system, zodiac
};

struct tDragResult {
    bool Found = false;
    double JD = 0;                                           // the moment (UT)
    int Year = 0, Month = 0, Day = 0, Hour = 0, Minute = 0;  // local date and clock time
    std::string Date, Time;                                  // as the slot's fields receive them
    long Steps = 0;                                          // search steps taken
};

// Searches the moment. The stepping follows the drag rules (period / 1800 days, / 180 for a
// progressed body, a year for a directed one; backwards when the target lies behind on the
// shorter arc, once more for the node); where a step reaches the 0.2 degree window or passes
// over the target, the moment is narrowed down to the one at which the body stands exactly on
// it. Not found (the chart stays as it is) when the body does not get there within the
// search's bound or the ephemeris fails.
tDragResult SearchDragMoment(const tDragRequest& rq);

}  // namespace zd
