// Fixed stars from the star catalogue of the ephemeris folder (sefstars.txt): their positions at
// a chart's moment in the chart's zodiac and their conjunctions with its bodies, angles and cusps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/status.h"

namespace zd {

// The stars shown unless the settings name others: the four royal stars, the fifteen Behenian
// stars and the other stars of the first magnitude, as catalogue names "Name,nomenclature".
const std::vector<std::string>& DefaultFixedStars();

// A star list as stored in the settings file: names separated by ";" (blanks around a name are
// dropped, empty items skipped), and back.
std::vector<std::string> SplitStarList(const std::string& text);
std::string JoinStarList(const std::vector<std::string>& names);

// One entry of the chart's list (a body, an angle or a cusp) within the orb of a star.
struct tStarConjunction {
    int Entry = 0;  // index in the planet list
    int PlanetNo = 0;
    double Orb = 0;  // the entry's longitude minus the star's, degrees
};

struct tFixedStar {
    std::string Query;         // the name as asked for
    std::string Name;          // traditional name from the catalogue
    std::string Nomenclature;  // Bayer/Flamsteed designation ("alTau")
    double Lon = 0, Lat = 0;   // ecliptic, degrees, in the chart's zodiac
    double Magnitude = 0;
    std::vector<tStarConjunction> Conjunctions;
};

// The stars of a chart.
struct tStarList {
    std::vector<tFixedStar> Stars;     // in the order asked for; names the catalogue lacks are left out
    std::vector<std::string> Unknown;  // names the catalogue does not hold
    // Not ok when the catalogue cannot be read (then Stars is empty): one warning for the caller.
    tStatus Status;
};

// Positions at jdUt (universal time) with the chart's ephemeris flags (its zodiac and ayanamsa),
// conjunctions within orb degrees with the valid entries of list (angles and cusps only with a
// known birth time; the MC at its true longitude).
tStarList ChartFixedStars(const std::vector<std::string>& names, double jdUt, int32_t flags,
                          const tPlanetList& list, bool timeUnknown, double orb);

// One star on its own: the library's answer (for tests and tools).
tResult<tFixedStar> FixedStarAt(const std::string& name, double jdUt, int32_t flags);

}  // namespace zd
