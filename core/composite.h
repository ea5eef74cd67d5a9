// Combined charts of the two personal slots: the composite list (every body, angle and cusp
// the midpoint of the same entry in both charts) and the Davison data (the mean moment and the
// mean place of both charts). Qt-free.
#pragma once

#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/chartcalc.h"

namespace zd {

// The composite of two finished 31-entry lists.
struct tComposite {
    tPlanetList Planets;      // 31 entries in the order of the first list
    double hcusps[13] = {0};  // the composite cusps 1..12 (index = PlanetNo - 100)
};

// Builds the composite of lists one and two (entry by entry; cusps 2..12 each taken from the
// two possible midpoints as the one within 90 degrees of the previous cusp). An empty result
// when the lists differ in length.
tComposite CompositeList(const tPlanetList& one, const tPlanetList& two);

// hcusps 1..12 of an existing composite list (entries 19..30), for a frozen composite.
void CompositeCusps(const tPlanetList& comp, double* hcusps);

// The 28 lines of the composite's positions-and-houses list.
std::vector<std::string> CompositeListLines(const tPlanetList& comp, const double* hcusps, bool timeUnknown);

// Mean geographic longitude of two places (east positive) on the shorter arc, in -180..180.
double MeanGeoLongitude(double lon1, double lon2);

// The Davison data of two charts, as the "Composite" page shows them.
struct tDavison {
    tInputField BadField = tInputField::none;  // a field of either chart that could not be read
    int BadChart = 0;                          // 1 or 2 with BadField
    double JD = 0;                             // mean moment (UT)
    double Lon = 0, Lat = 0;                   // mean place, east and north positive
    int Year = 2000, Month = 1, Day = 1;       // Gregorian date of JD
    int Hour = 0, Minute = 0;
    std::string Date, Time, Zone, LonText, LatText;
};

// Mean moment and mean place of the charts given by their input texts (display or code forms).
// timeUnknown: the composite's time is unknown (the time text stays empty). glDeg is the degree
// separator of the coordinate texts.
tDavison CalcDavison(const tChartInput& one, const tChartInput& two, bool timeUnknown,
                     const std::string& glDeg);

}  // namespace zd
