// Charts made from two computed charts: the composite (every entry the midpoint of the same
// entry in both) on the first chart's moment and place. One rule for the window and the
// command line.
#pragma once

#include "core/chartcalc.h"
#include "core/composite.h"

namespace zd {

// The sect of a composite list. The composite has no house positions of its own: its sect
// follows the Sun's side of its ascendant (as a chart of unknown time when either is missing).
bool CompositeNight(const tPlanetList& comp, bool timeUnknown);

// The composite of charts one and two as a chart of its own: chart One's moment, place and
// data, the composite list and cusps, its positions list and its sect. The time counts as
// unknown when either chart's is. Planets is empty when the lists differ in length.
tChartResult CompositeChart(const tChartResult& one, const tChartResult& two);

}  // namespace zd
