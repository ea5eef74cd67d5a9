// The aspects, aspect patterns and fixed stars of a slot as the Data page lists them. The aspects
// are the set the slot's wheel was drawn from (its chords and grid), so that list, wheel and grid
// never disagree; the patterns are found from that set, the stars from the slot's chart.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/aspects.h"
#include "core/chartcalc.h"
#include "core/fixedstars.h"
#include "core/patterns.h"
#include "model/settings.h"

namespace zd {

// What a drawing of a slot's wheel evaluated.
struct tSlotAspects {
    tAspectSet Set;
    bool Overlaid = false;  // between the second ring (A) and the slot's own chart (B)
    // The patterns of the own chart (none while a second chart is overlaid: the set then holds
    // the aspects between the charts).
    std::vector<tAspectPattern> Patterns;
};

// The slot's aspects and patterns from the set of its drawing and the request it was made from.
tSlotAspects MakeSlotAspects(tAspectSet set, const tAspectRequest& req);

// A signed orb in degrees and minutes: "+1°23′", "−0°05′" (minus sign), "0°00′" when it rounds to
// nothing.
std::string SignedOrbText(double orb);

// "A" applying, "S" separating, the text of exact ("exact" in the language in use), "" unknown.
std::string MotionText(tAspectMotion m);

// The fixed stars of a computed chart (slot One or Two): the star list, the orb of the preferences,
// the chart's moment and zodiac. Nothing (and an ok status) for a slot without a chart of its own.
struct tStarPrefs {
    std::vector<std::string> Names = DefaultFixedStars();
    double Orb = 1.0;      // degrees
    bool OnWheel = false;  // marks outside the sign ring
};
tStarList SlotFixedStars(const tChartResult* chart, const tStarPrefs& prefs);

// The fixed stars' preferences in the settings file: section "Fixed Stars", keys "Stars" (the
// names joined by ";"), "Orb" (degrees) and "OnWheel" (0/1); what is missing or unreadable gives
// the defaults.
tStarPrefs ReadStarPrefs(const tIniDocument& ini);
void WriteStarPrefs(tIniDocument& ini, const tStarPrefs& prefs);
// An orb as typed: degrees from 0.1 to 10, with a decimal point or comma.
bool ReadStarOrb(const std::string& text, double& orb);
// The orb as the field shows it ("1", "1.5").
std::string StarOrbText(double orb);

// The names of a star list the catalogue does not hold (tried at one moment); not ok when the
// catalogue cannot be read.
tResult<std::vector<std::string>> UnknownStars(const std::vector<std::string>& names);

}  // namespace zd
