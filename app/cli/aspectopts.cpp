/*
 * Pulls the aspect and fixed-star options out of a command's arguments into a tAspectOptions,
 * turns those options and a computed chart into an aspect request, and writes the resulting
 * aspects, patterns and fixed stars as JSON members. TakeAspectOptions runs first and leaves the
 * arguments it does not know in rest for the next parser. WriteChartAspectMembers then evaluates
 * the chart's own aspects through AspectRequestOf and hands the same aspect set to the pattern
 * search before writing. Errors go back to the caller as one line; star-catalogue problems are
 * warnings on standard error.
 */
#include "app/cli/aspectopts.h"

#include <charconv>
#include <iostream>
#include <sstream>

#include "app/cli/chartopts.h"
#include "core/format.h"

namespace zd::cli {

namespace {

// Accepts only a whole decimal number from 0 to max. Trailing text ("3x"), an empty string and NaN
// (which fails !(v >= 0)) all return false and leave out unchanged. E.g. "2.5" with max 10 gives
// 2.5, and "10.5" is rejected.
bool ReadDegrees(const std::string& text, double max, double& out) {
    double v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !(v >= 0) || v > max) return false;
    out = v;
    return true;
}

}  // namespace

// On failure it returns at the first bad option with rest untouched, though opts may already hold
// values set by earlier options. The star-names check runs after the loop, so --star-names may
// come before --stars.
bool TakeAspectOptions(Args& rest, tAspectOptions& opts, bool stars, std::string& error) {
    Args kept;
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        std::string v;
        const bool takesValue = a == "--aspects" || a == "--harmonics" || a == "--parallel-orb" ||
                                (stars && (a == "--star-names" || a == "--star-orb"));
        if (takesValue && !TakeValue(rest, i, v)) {
            error = a.substr(2) + ": value missing";
            return false;
        }
        if (a == "--aspects") {
            // Groups by their glyph letters: "w r", "y u", "e", "t o".
            opts.GroupsGiven = true;
            std::stringstream ss(v);
            std::string g;
            // The list is split at commas only, so each group must match exactly: "w r,e" turns on
            // groups 0 and 2, while "w r, e" fails on " e". "none" or an empty value turns no
            // group on but still sets GroupsGiven, so the defaults below are not applied.
            while (v != "none" && std::getline(ss, g, ',')) {
                if (g == "w r") opts.Switches.Aspects[0] = true;
                else if (g == "y u") opts.Switches.Aspects[1] = true;
                else if (g == "e") opts.Switches.Aspects[2] = true;
                else if (g == "t o") opts.Switches.Aspects[3] = true;
                else {
                    error = "aspects: unknown group \"" + g + "\" (use \"w r\", \"y u\", \"e\", \"t o\" or none)";
                    return false;
                }
            }
        } else if (a == "--harmonics") {
            std::stringstream ss(v);
            std::string h;
            bool any = false;
            // An empty value yields no item and fails the check below; an empty item, as in
            // "5,,7", fails as unknown.
            while (std::getline(ss, h, ',')) {
                any = true;
                if (h == "5") opts.Switches.Harmonics[0] = true;
                else if (h == "7") opts.Switches.Harmonics[1] = true;
                else if (h == "9") opts.Switches.Harmonics[2] = true;
                else {
                    error = "harmonics: only 5, 7 and 9 (a list such as 5,7,9)";
                    return false;
                }
            }
            if (!any) {
                error = "harmonics: expected a list such as 5,7,9";
                return false;
            }
        } else if (a == "--minors") {
            opts.Switches.ShowMinors = true;
        } else if (a == "--parallel-orb") {
            // Both orbs are limited to 0..10 degrees by ReadDegrees; on failure the previous orb
            // stays in opts.
            if (!ReadDegrees(v, 10, opts.ParallelOrb)) {
                error = "parallel-orb: expected degrees from 0 to 10, not '" + v + "'";
                return false;
            }
        } else if (stars && a == "--stars") {
            opts.Stars = true;
        } else if (stars && a == "--star-names") {
            opts.StarNames = SplitStarList(v);
            if (opts.StarNames.empty()) {
                error = "star-names: expected names separated by ';'";
                return false;
            }
        } else if (stars && a == "--star-orb") {
            if (!ReadDegrees(v, 10, opts.StarOrb)) {
                error = "star-orb: expected degrees from 0 to 10, not '" + v + "'";
                return false;
            }
        } else {
            // Arguments not claimed here are kept in their order for the caller's next parser.
            kept.push_back(a);
            if (takesValue) kept.push_back(v);
        }
    }
    // Without --aspects the groups a new chart starts with in the window.
    if (!opts.GroupsGiven) opts.Switches.Aspects = DefaultAspectSwitches().Aspects;
    if ((!opts.StarNames.empty()) && !opts.Stars) {
        error = "star-names: only with --stars";
        return false;
    }
    // rest is replaced only when every option was read.
    rest = kept;
    return true;
}

// Own always points at the chart's planets. First points at the partner's planets when there is
// one, else at the same list, so a chart alone is compared with itself. The request holds pointers
// into chart and partner, which must outlive it.
tAspectRequest AspectRequestOf(const tAspectOptions& opts, const tChartResult& chart,
                               const tChartResult* partner) {
    tAspectRequest req;
    req.Own = &chart.Planets;
    req.First = partner ? &partner->Planets : &chart.Planets;
    req.IsSyn = partner != nullptr;
    req.TimeUnknown = chart.Moment.TimeUnknown;
    req.Switches = opts.Switches;
    req.ParallelOrb = opts.ParallelOrb;
    return req;
}

void WriteAspects(tJsonWriter& o, const tAspectSet& set) {
    o.Key("aspects").BeginArray();
    for (const tAspect& a : set.Aspects) {
        o.BeginObject()
            .Field("a", a.BodyA)
            .Field("b", a.BodyB)
            .Field("angle", AspectKindInfo(a.Kind).Key)
            .Field("orb", a.Orb)
            .Key("applying");
        // Any motion other than applying or separating, such as exact or unknown, writes null
        // here; exact is written as its own boolean.
        if (a.Motion == tAspectMotion::Applying || a.Motion == tAspectMotion::Separating)
            o.Bool(a.Motion == tAspectMotion::Applying);
        else o.Null();
        o.Field("exact", a.Motion == tAspectMotion::Exact).Field("drawn", a.Drawn).EndObject();
    }
    o.EndArray();
}

void WritePatterns(tJsonWriter& o, const std::vector<tAspectPattern>& patterns) {
    o.Key("patterns").BeginArray();
    for (const tAspectPattern& p : patterns) {
        o.BeginObject().Field("kind", PatternKey(p.Kind)).Key("bodies").BeginArray();
        for (int b : p.Bodies) o.Int(b);
        o.EndArray().Field("orb", p.Orb).EndObject();
    }
    o.EndArray();
}

void WriteFixedStars(tJsonWriter& o, const tStarList& stars) {
    o.Key("fixedStars").BeginArray();
    for (const tFixedStar& s : stars.Stars) {
        o.BeginObject()
            .Field("name", s.Name)
            .Field("nomenclature", s.Nomenclature)
            .Field("lon", s.Lon)
            .Field("lat", s.Lat)
            .Field("magnitude", s.Magnitude)
            .Key("conjunctions")
            .BeginArray();
        for (const tStarConjunction& c : s.Conjunctions)
            o.BeginObject().Field("body", c.PlanetNo).Field("orb", c.Orb).EndObject();
        o.EndArray().EndObject();
    }
    o.EndArray();
}

void WriteChartAspectMembers(tJsonWriter& o, const tAspectOptions& opts, const tChartResult& chart) {
    // Only the chart's own aspects are evaluated here, with no partner, and the pattern search
    // works from this same set.
    const tAspectSet set = EvaluateAspects(AspectRequestOf(opts, chart));
    WriteAspects(o, set);
    WritePatterns(o, FindPatterns(chart.Planets, set, chart.Moment.TimeUnknown, opts.Switches.ShowMinors,
                                  tMinorDisplay{}));
    if (!opts.Stars) return;
    // An empty --star-names list falls back to DefaultFixedStars().
    const tStarList stars =
        ChartFixedStars(opts.StarNames.empty() ? DefaultFixedStars() : opts.StarNames, chart.ChartData.JD,
                        chart.Flags, chart.Planets, chart.Moment.TimeUnknown, opts.StarOrb);
    // These are warnings only: the fixedStars member is written anyway, with whatever stars the
    // list holds.
    if (!stars.Status) std::cerr << "warning: no fixed stars: " << stars.Status.Message << "\n";
    for (const std::string& n : stars.Unknown)
        std::cerr << "warning: star \"" << n << "\" is not in the star catalogue\n";
    WriteFixedStars(o, stars);
}

}  // namespace zd::cli
