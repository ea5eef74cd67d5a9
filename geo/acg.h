// Astro-cartography lines: the places on Earth where, at a chart's moment, a body (or the
// midpoint of two bodies) stands exactly on an angle or a house cusp. A line is found through
// the house position of the body at a place (the longitude at which it passes from house k + 1
// into house k), either at the ten sample latitudes the geography page draws or densely, one
// node per degree of latitude refined by bisection. Typed results; texts are left to callers.
#pragma once

#include <array>
#include <optional>

#include "core/catalogue.h"
#include "geo/globemodel.h"

namespace zd {

struct tChartResult;

// The sixteen items of the axis menu: 0..11 cusps 1..12 with ecliptic latitude 0 for the body,
// 12..15 the body's real rising, lower culmination, setting and culmination (its own latitude).
constexpr int kAcgAxisCount = 16;
// Cusp index k (0..11; cusp k + 1) of an axis item.
int AcgCusp(int axis);
// True for the items that take the body's own ecliptic latitude (12..15).
bool AcgUsesBodyLatitude(int axis);

// The latitudes the geography page draws every line through, in drawing order.
constexpr std::array<double, 10> kAcgSampleLatitudes = {66, 63, 50, 30, 10, -10, -30, -50, -63, -66};

// What a line needs of its chart.
struct tAcgChart {
    double SidTime = 0;    // Greenwich sidereal time of the chart, hours
    double Obliquity = 0;  // true obliquity, degrees
    char HouseSys = 'P';   // house system letter of the preferences (P K R C O E)
    bool TimeUnknown = false;
    double Ayanamsa = 0;  // sidereal charts: added back to their longitudes (else 0)
};
// The line data of a computed chart for the house system letter hsys.
tAcgChart AcgChartOf(const tChartResult& chart, char hsys);

// The point whose line is drawn: tropical ecliptic longitude and the latitude of the mode.
struct tAcgPoint {
    double Lon = 0;
    double Lat = 0;
};

// The point of entry body (0..18 of a planet list), with the midpoint partner entry (-1 for
// none), for an axis item: longitudes on the short-arc midpoint, latitude 0 or (items 12..15)
// the body's own (the midpoint of both). Empty when an entry or the item is out of range.
std::optional<tAcgPoint> AcgBodyPoint(const tPlanetList& list, int body, int partner, int axis,
                                      double ayanamsa = 0);

enum class tAcgStatus { ok, timeUnknown, badAxis };

// Nodes at the ten sample latitudes (the page's lines), or dense: one node per degree of
// latitude from 80 to -80 and every quarter degree poleward of 60, each to 0.0001 degrees.
enum class tAcgDensity { samples, dense };

struct tAcgLine {
    tAcgStatus Status = tAcgStatus::ok;
    tGeoLine Line;  // pieces from north to south; a gap where no crossing exists
    // Where the page turns the globe for chart One: the meridian of an MC or IC line, else
    // the node at the fifth sample latitude (10 degrees north).
    std::optional<double> TurnLon;
};

// The house position (1.0 <= h < 13.0) of point p at geographic (lon, lat) for the chart;
// h below 1 when the library cannot place it in that system.
double AcgHousePos(const tAcgChart& chart, char hsys, double lon, double lat, const tAcgPoint& p);

// The line of point p for an axis item.
tAcgLine ComputeAcgLine(const tAcgChart& chart, const tAcgPoint& p, int axis,
                        tAcgDensity density = tAcgDensity::samples);

// The latitudes of the dense mode, from north to south.
const std::vector<double>& AcgDenseLatitudes();

}  // namespace zd
