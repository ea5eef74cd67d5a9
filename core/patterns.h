// Aspect patterns of one chart (grand trine, T-square, grand cross, yod, kite, mystic rectangle,
// grand sextile, stellium), found from its aspect list so that orbs, groups and bodies apply.
#pragma once

#include <vector>

#include "core/aspects.h"

namespace zd {

enum class tPatternKind {
    GrandTrine,
    TSquare,
    GrandCross,
    Yod,
    Kite,
    MysticRectangle,
    GrandSextile,
    Stellium
};
// English key and JSON name: "grandTrine", "tSquare", ...
const char* PatternKey(tPatternKind kind);

struct tAspectPattern {
    tPatternKind Kind = tPatternKind::Stellium;
    std::vector<int> Entries;  // list indices of the bodies, ascending
    std::vector<int> Bodies;   // their PlanetNo values
    double Orb = 0;            // the widest |orb| of its aspects (stellium: the span in degrees)
};

// The patterns of one chart from its aspect list (set from EvaluateAspects on list, not
// overlaid): a pattern inside a larger one (a T-square in a grand cross, a grand trine in a kite
// or a grand sextile, ...) is not named again. A stellium is four or more bodies in one sign or
// within 10 degrees of each other, among the bodies that take part in aspects.
std::vector<tAspectPattern> FindPatterns(const tPlanetList& list, const tAspectSet& set, bool timeUnknown,
                                         bool showMinors, const tMinorDisplay& minors);

}  // namespace zd
