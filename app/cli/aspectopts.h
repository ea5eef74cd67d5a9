// The aspect options of the commands that evaluate aspects (chart, wheel): the aspect groups
// (--aspects "w r,y u,e,t o"), the harmonic series (--harmonics 5,7,9), minor bodies (--minors),
// the orb of parallels (--parallel-orb DEG) and the fixed stars (--stars [--star-names "A;B"]
// [--star-orb DEG]); and the JSON members they give to chart --json.
#pragma once

#include <string>
#include <vector>

#include "app/cli/cli.h"
#include "app/cli/jsonwriter.h"
#include "core/aspects.h"
#include "core/chartcalc.h"
#include "core/fixedstars.h"
#include "core/patterns.h"

namespace zd::cli {

struct tAspectOptions {
    tAspectSwitches Switches;
    bool GroupsGiven = false;  // --aspects was given
    double ParallelOrb = 1.0;
    bool Stars = false;
    std::vector<std::string> StarNames;  // default: DefaultFixedStars()
    double StarOrb = 1.0;
};

// Takes the aspect options out of rest (the rest stays in order); stars: whether the star
// options are known to the command. False with a one-line message on a bad value.
bool TakeAspectOptions(Args& rest, tAspectOptions& opts, bool stars, std::string& error);

// The request for a chart's own aspects, or (partner given) for the aspects between the
// partner's bodies and the chart's.
tAspectRequest AspectRequestOf(const tAspectOptions& opts, const tChartResult& chart,
                               const tChartResult* partner = nullptr);

// The member "aspects": [{a, b (body numbers; a the partner's with a partner), angle, orb,
// applying (null when exact or unknown), exact, drawn}].
void WriteAspects(tJsonWriter& o, const tAspectSet& set);
// The member "patterns": [{kind, bodies, orb}].
void WritePatterns(tJsonWriter& o, const std::vector<tAspectPattern>& patterns);
// The member "fixedStars": [{name, nomenclature, lon, lat, magnitude, conjunctions: [{body, orb}]}].
void WriteFixedStars(tJsonWriter& o, const tStarList& stars);

// The aspect members of a chart's JSON (aspects, patterns, and with --stars the fixed stars);
// a missing star catalogue is one warning on standard error.
void WriteChartAspectMembers(tJsonWriter& o, const tAspectOptions& opts, const tChartResult& chart);

}  // namespace zd::cli
