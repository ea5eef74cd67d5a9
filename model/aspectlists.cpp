/*
 * Builds what the Data page lists for a slot: its aspects and patterns, signed orb and motion
 * texts, and its fixed stars. It also reads and writes the fixed-star preferences in the settings
 * file and checks star names against the catalogue.
 */
#include "model/aspectlists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/format.h"
#include "core/lang.h"

namespace zd {

tSlotAspects MakeSlotAspects(tAspectSet set, const tAspectRequest& req) {
    tSlotAspects out;
    out.Overlaid = req.IsSyn;
    out.Set = std::move(set);
    // Patterns come only from a single chart with its own data, so an overlaid set or a null Own
    // leaves the list empty.
    if (!req.IsSyn && req.Own)
        out.Patterns = FindPatterns(*req.Own, out.Set, req.TimeUnknown, req.Switches.ShowMinors, req.Minors);
    return out;
}

std::string SignedOrbText(double orb) {
    // Rounds to whole minutes before splitting. For example, 1.39 gives 83 minutes, shown as 1 and
    // 23; −0.0833 gives 5 minutes, shown as 0 and 05 with a minus sign.
    const int minutes = static_cast<int>(std::lround(std::fabs(orb) * 60.0));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d\xC2\xB0%02d\xE2\x80\xB2", minutes / 60, minutes % 60);
    // An orb that rounds to 0 minutes gets no sign at all.
    if (minutes == 0) return buf;
    return std::string(orb < 0 ? "\xE2\x88\x92" : "+") + buf;
}

std::string MotionText(tAspectMotion m) {
    switch (m) {
        case tAspectMotion::Applying:
            return "A";
        case tAspectMotion::Separating:
            return "S";
        case tAspectMotion::Exact:
            return Text("AspectExact");
        case tAspectMotion::Unknown:
            break;
    }
    // Unknown, and any value not listed, gives an empty text.
    return "";
}

tStarList SlotFixedStars(const tChartResult* chart, const tStarPrefs& prefs) {
    // A null chart, or one without planets, gives an empty list.
    if (!chart || chart->Planets.empty()) return {};
    return ChartFixedStars(prefs.Names, chart->ChartData.JD, chart->Flags, chart->Planets,
                           chart->Moment.TimeUnknown, prefs.Orb);
}

namespace {
constexpr const char* kStarSection = "Fixed Stars";
}  // namespace

// Whitespace is trimmed and commas become points, so "1,5" reads as 1.5. Only digits and points
// pass, so signs and exponents fail. "1.2.3" fails because strtod stops at the second point and
// leaves end on it. "12" fails the 0.1 to 10 range.
bool ReadStarOrb(const std::string& text, double& orb) {
    std::string t = TrimBlanks(text);
    std::replace(t.begin(), t.end(), ',', '.');
    if (t.empty() || t.find_first_not_of("0123456789.") != std::string::npos) return false;
    char* end = nullptr;
    const double v = std::strtod(t.c_str(), &end);
    if (!end || *end != 0 || !(v >= 0.1 && v <= 10.0)) return false;
    orb = v;
    return true;
}

std::string StarOrbText(double orb) {
    char buf[32];
    // %g drops trailing zeros: 1.0 gives "1", 1.5 gives "1.5".
    std::snprintf(buf, sizeof buf, "%g", orb);
    return buf;
}

tStarPrefs ReadStarPrefs(const tIniDocument& ini) {
    tStarPrefs p;
    // Without a Stars key, the default list is kept.
    if (ini.Has(kStarSection, "Stars")) p.Names = SplitStarList(ini.Get(kStarSection, "Stars"));
    double orb = 0;
    // An unreadable or out-of-range orb keeps the default of 1.0.
    if (ReadStarOrb(ini.Get(kStarSection, "Orb"), orb)) p.Orb = orb;
    p.OnWheel = ini.Get(kStarSection, "OnWheel", "0") == "1";
    return p;
}

void WriteStarPrefs(tIniDocument& ini, const tStarPrefs& prefs) {
    ini.Set(kStarSection, "Stars", JoinStarList(prefs.Names));
    ini.Set(kStarSection, "Orb", StarOrbText(prefs.Orb));
    ini.Set(kStarSection, "OnWheel", prefs.OnWheel ? "1" : "0");
}

tResult<std::vector<std::string>> UnknownStars(const std::vector<std::string>& names) {
    std::vector<std::string> unknown;
    constexpr double kJ2000 = 2451545.0;
    for (const std::string& n : names) {
        // Every name is looked up at the same moment. A failure with readFailed stops the loop and
        // returns that status; any other failure counts the name as unknown.
        tResult<tFixedStar> r = FixedStarAt(n, kJ2000, 0);
        if (r) continue;
        if (r.Status().Code == tStatusCode::readFailed) return r.Status();
        unknown.push_back(n);
    }
    return unknown;
}

}  // namespace zd
