// zodiarch-cli when: the moment at which a body of a chart stands at a longitude or on another
// body of the chart, searched as a drag of the body on the wheel searches it, printed as the
// slot's date and time fields would show it.
#include <cmath>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/cli/chartopts.h"
#include "app/cli/chartsource.h"
#include "app/cli/cli.h"
#include "core/chartcalc.h"
#include "core/dragsearch.h"
#include "core/ephemeris.h"
#include "core/format.h"

namespace {

using zd::cli::Bad;

// A body code as a number (0 Sun, 101 AC ...) or a two-letter code ("so", "ac" ...); only the
// bodies that stand on the wheel as labels.
bool ParseBody(const std::string& text, bool lilithOsculating, int& code) {
    int order = zd::BodyCodeIndex(text);
    if (order != 255) {
        code = order == 19   ? zd::body::AC
               : order == 20 ? zd::body::MC
                             : zd::CatalogueBody(order, lilithOsculating);
    } else {
        try {
            size_t used = 0;
            code = std::stoi(text, &used);
            if (used != text.size()) return false;
        } catch (const std::logic_error&) {  // not a number, or out of range
            return false;
        }
    }
    return zd::WheelIndex(code) != 0;
}

// Entry of a body in the 31-entry list (the South Node: the True Node's).
int EntryOf(int code, bool lilithOsculating) {
    int c, entry;
    if (!zd::DragBodyOfIndex(zd::WheelIndex(code), lilithOsculating, &c, &entry)) return -1;
    return entry;
}

int RunWhen(const zd::cli::Args& argsIn) {
    // --aaf FILE supplies the chart fields.
    zd::cli::Args args;
    std::string aaf;
    if (const std::string e = zd::cli::TakeAafOption(argsIn, args, aaf); !e.empty()) return Bad(e);
    // The option parser reads --lon as the place: the target longitude is taken out first.
    std::string bodyText, lonText, ontoText, ringText;
    zd::cli::Args rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) { return zd::cli::TakeValue(args, i, out); };
        if (a == "--body") {
            if (!value(bodyText)) return Bad("missing value for --body");
        } else if (a == "--onto") {
            if (!value(ontoText)) return Bad("missing value for --onto");
        } else if (a == "--ring") {
            if (!value(ringText)) return Bad("missing value for --ring");
        } else rest.push_back(a);
    }
    // "--lon DEG" after "--body" is the target; the place's --lon comes in the code form (8e33).
    {
        zd::cli::Args place;
        bool placeLon = false;
        for (size_t i = 0; i < rest.size(); ++i) {
            if (rest[i] == "--lon" && i + 1 < rest.size() &&
                rest[i + 1].find_first_of("eEwW") == std::string::npos) {
                if (!lonText.empty()) return Bad("--lon: given twice");
                lonText = rest[++i];
                continue;
            }
            if (rest[i] == "--lon") {
                if (placeLon) return Bad("--lon: given twice");
                placeLon = true;
            }
            place.push_back(rest[i]);
        }
        rest.swap(place);
    }

    zd::cli::tChartOptions opts;
    std::string error;
    if (!zd::cli::ParseChartOptions(rest, opts, error)) return Bad(error);
    if (!opts.Rest.empty()) return Bad("unknown option: " + opts.Rest.front());
    const bool osc = opts.Settings.LilithOsculating;

    int code = 0;
    if (bodyText.empty()) return Bad("missing --body (body code, e.g. 0 Sun, 1 Moon, 101 AC, 110 MC)");
    if (!ParseBody(bodyText, osc, code))
        return Bad("bad --body: '" + bodyText + "' is not a body of the wheel");
    if (lonText.empty() == ontoText.empty()) return Bad("give either --lon DEG or --onto CODE");
    int ring = 0;
    if (!ringText.empty()) {
        if (ringText != "0" && ringText != "1")
            return Bad("bad --ring: '" + ringText + "' (expected 0 or 1)");
        ring = ringText == "1" ? 1 : 0;
    }
    double target = 0;
    int onto = -1;
    if (!lonText.empty()) {
        try {
            size_t used = 0;
            target = std::stod(lonText, &used);
            // Plain decimal degrees: no hexadecimal, exponent or "inf" forms.
            if (lonText.find_first_not_of("0123456789.") != std::string::npos || used != lonText.size() ||
                !std::isfinite(target) || target < 0 || target >= 360)
                return Bad("bad --lon: '" + lonText + "' (expected degrees, 0 to below 360)");
        } catch (const std::logic_error&) {  // not a number, or out of range
            return Bad("bad --lon: '" + lonText + "' (expected degrees, 0 to below 360)");
        }
    } else if (!ParseBody(ontoText, osc, onto)) {
        return Bad("bad --onto: '" + ontoText + "' is not a body of the wheel");
    }

    if (!aaf.empty()) {
        zd::cli::tChartSource source;
        if (const int status = zd::cli::ReadChartSource("--aaf", aaf, source)) return status;
        opts.Input = source.Birth;
    }
    const zd::tChartResult chart = zd::ComputeChart(opts.Input, opts.Settings);
    if (chart.BadField != zd::tInputField::none)
        return Bad(std::string("bad ") + zd::InputFieldName(chart.BadField));
    const bool unknown = chart.ChartData.TimeUnknown;
    if (unknown &&
        (code == zd::body::AC || code == zd::body::MC || onto == zd::body::AC || onto == zd::body::MC))
        return Bad("the chart has no birth time: its AC and MC cannot be dragged or aimed at");

    const zd::tPlanetList& list = chart.Planets;
    const int entry = EntryOf(code, osc);
    if (entry < 0 || !list[entry].Valid) return Bad("bad --body: the chart has no place for " + bodyText);
    if (onto >= 0) {
        const int e = EntryOf(onto, osc);
        if (e < 0 || !list[e].Valid) return Bad("bad --onto: the chart has no place for " + ontoText);
        target = list[e].PlanetPos;
        if (onto == zd::body::SouthNode) target = zd::ReduceMod(target + 180.0, 360.0);
    }

    zd::tDragRequest rq;
    rq.Code = code;
    rq.Target = target;
    rq.X0 = list[entry].PlanetPos;
    rq.S0 = list[0].PlanetPos;
    rq.Progressed = list[entry].Progressed;
    rq.Directed = list[entry].Directed;
    rq.SecondRing = ring == 1;
    rq.Ascendant = unknown ? 0.0 : list[zd::kIdxAC].PlanetPos;
    rq.Chart = chart.ChartData;
    rq.BaseJD = chart.ChartData.JD;
    rq.Settings = opts.Settings;
    const zd::tDragResult r = zd::SearchDragMoment(rq);
    zd::CloseEphemeris();
    if (!r.Found) {
        std::cerr << "no moment found: the body does not reach " << zd::cli::JsonNumber(target)
                  << " degrees within the search's bound\n";
        return 1;
    }
    if (opts.Json) {
        std::ostringstream o;
        o << "{\"jd\":" << zd::cli::JsonNumber(r.JD) << ",\"date\":" << zd::cli::JsonString(r.Date)
          << ",\"time\":" << zd::cli::JsonString(r.Time) << "}";
        std::cout << o.str() << "\n";
    } else {
        std::cout << r.Date << " " << r.Time << "\n";
    }
    return 0;
}

}  // namespace

// --lon is the place's longitude (8e33) and the body's target (a degree number).
ZD_CLI_COMMAND_REPEATING("when",
                         "moment a body reaches a place, as a drag on the wheel finds it: <chart options or "
                         "--aaf FILE> --body CODE (--lon DEG | --onto CODE [--ring 1]) [--json]",
                         RunWhen, "--lon");
