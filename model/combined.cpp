/*
 * Builds a composite chart result from two computed charts. CompositeList supplies the midpoint
 * list and cusps, and every other field is copied from chart one. The sect is read from the
 * composite Sun and ascendant.
 */
#include "model/combined.h"

#include <algorithm>

#include "core/dignities.h"

namespace zd {

bool CompositeNight(const tPlanetList& comp, bool timeUnknown) {
    double sun = 0, ac = 0;
    // When the list lacks the Sun or the AC, the sect falls back to the unknown-time rule.
    const bool known = HolderPosition(body::Sun, comp, sun) && HolderPosition(body::AC, comp, ac);
    return IsNightChart(sun, ac, timeUnknown || !known);
}

tChartResult CompositeChart(const tChartResult& one, const tChartResult& two) {
    const bool unknown = one.Moment.TimeUnknown || two.Moment.TimeUnknown;
    tComposite c = CompositeList(one.Planets, two.Planets);
    tChartResult r = one;
    r.Planets = std::move(c.Planets);
    std::copy(std::begin(c.hcusps), std::end(c.hcusps), r.hcusps);
    r.ChartData.TimeUnknown = unknown;
    if (r.Planets.empty()) {
        r.Lines.clear();
        return r;
    }
    r.Lines = CompositeListLines(r.Planets, c.hcusps, unknown);
    r.Night = CompositeNight(r.Planets, unknown);
    return r;
}

}  // namespace zd
