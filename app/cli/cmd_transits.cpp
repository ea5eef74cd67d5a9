// zodiarch-cli transits: the time-search list of a chart (transits, progressions, directions,
// stations, ingresses, cycles and lunations), printed as the list pane shows it.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/cli/chartopts.h"
#include "app/cli/chartsource.h"
#include "app/cli/cli.h"
#include "core/chartcalc.h"
#include "core/dirs.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"
#include "core/midpoints.h"
#include "core/sabian.h"
#include "core/transits.h"

namespace {

// Whether a menu's list of points (core/catalogue.h) offers code.
bool Offers(const std::vector<int>& points, int code) {
    // Negative codes are never offered, so the -1 that means "no midpoint" never matches a menu.
    return code >= 0 && std::find(points.begin(), points.end(), code) != points.end();
}

// StyleName maps a pane line style to its JSON name; a value outside the cases gives "".
const char* StyleName(zd::tOutStyle s) {
    switch (s) {
        case zd::tOutStyle::Arial:
            return "Arial";
        case zd::tOutStyle::ArialBold:
            return "ArialBold";
        case zd::tOutStyle::Courier:
            return "Courier";
        case zd::tOutStyle::CourierGray:
            return "CourierGray";
        case zd::tOutStyle::CourierAspect:
            return "CourierAspect";
        case zd::tOutStyle::CourierAspectGray:
            return "CourierAspectGray";
    }
    return "";
}

std::string Num(double v) { return zd::cli::JsonNumber(v); }

// ParseCode accepts the text only if stoi uses all of it: "12a" fails. code may already have been
// overwritten when it returns false. Non-numbers and values out of range throw std::logic_error
// subclasses, and these are caught.
bool ParseCode(const std::string& text, int& code) {
    try {
        size_t used = 0;
        code = std::stoi(text, &used);
        return used == text.size();
    } catch (const std::logic_error&) {  // not a number, or out of range
        return false;
    }
}

using zd::cli::Bad;

// RunTransits first removes --aaf, then parses the chart options and handles the leftover
// arguments in opts.Rest itself. -999 marks --birth and --transit as not given, and -1 marks no
// midpoint. It computes the chart, then writes either the Sabian symbol list or the list from
// CalcTransitList.
int RunTransits(const zd::cli::Args& argsIn) {
    // --aaf FILE supplies the chart fields.
    zd::cli::Args args;
    std::string aaf;
    // TakeAafOption copies the other arguments into args and returns an error text, empty on
    // success.
    if (const std::string e = zd::cli::TakeAafOption(argsIn, args, aaf); !e.empty()) return Bad(e);

    zd::cli::tChartOptions opts;
    std::string error;
    if (!zd::cli::ParseChartOptions(args, opts, error)) return Bad(error);

    // --current-year defaults to the local year.
    int birth = -999, transit = -999, midpoint = -1, currentYear = zd::LocalNow().Year;
    bool cycle = false, event = false;
    for (size_t i = 0; i < opts.Rest.size(); ++i) {
        const std::string& a = opts.Rest[i];
        // The code lambda reads the value after the option, advancing i, and reports a missing or
        // non-integer value through error.
        auto code = [&](const char* name, int& out) {
            if (i + 1 >= opts.Rest.size()) {
                error = std::string("missing value for --") + name;
                return false;
            }
            if (!ParseCode(opts.Rest[++i], out)) {
                error = std::string("bad --") + name + ": '" + opts.Rest[i] + "' (expected a body code)";
                return false;
            }
            return true;
        };
        if (a == "--birth") {
            if (!code("birth", birth)) return Bad(error);
        } else if (a == "--transit") {
            if (!code("transit", transit)) return Bad(error);
        } else if (a == "--midpoint") {
            if (!code("midpoint", midpoint)) return Bad(error);
        } else if (a == "--current-year") {
            if (i + 1 >= opts.Rest.size()) return Bad("missing value for --current-year");
            const std::string& y = opts.Rest[++i];
            if (!ParseCode(y, currentYear) || !zd::IsYearInRange(currentYear))
                return Bad("bad --current-year: '" + y + "' (expected a year from -9998 to 9999)");
        } else if (a == "--cycle") cycle = true;
        else if (a == "--event") event = true;
        else return Bad("unknown option: " + a);
    }
    // --birth is required on both paths; --transit is required only when the Sabian list is not
    // chosen.
    if (birth == -999) return Bad("missing --birth (body code, e.g. 0 Sun, 120 All Houses, 150 All Planets)");

    // The --aaf file is read after option parsing, so its birth data replaces any chart fields
    // given on the command line. An event slot turns on event mode even without --event.
    if (!aaf.empty()) {
        zd::cli::tChartSource source;
        if (const int status = zd::cli::ReadChartSource("--aaf", aaf, source)) return status;
        opts.Input = source.Birth;
        if (source.Slot.Kind == zd::tChartKind::event) event = true;
    }

    const zd::tChartResult chart = zd::ComputeChart(opts.Input, opts.Settings);
    if (chart.BadField != zd::tInputField::none)
        return Bad(std::string("bad ") + zd::InputFieldName(chart.BadField));

    const bool lilith = opts.Settings.LilithOsculating;
    // Which birth points the menu offers depends on the osculating Lilith setting.
    if (!Offers(zd::ComputationList(lilith), birth))
        return Bad("bad --birth: " + std::to_string(birth) + " is not in the birth-planet menu");

    std::vector<zd::tPaneLine> lines;
    std::vector<zd::tTransit> records;
    std::string title, subtitle, caption;
    long calls = 0;
    // The Sabian path ignores --transit, --midpoint and --cycle. records stays empty, so JSON
    // lines get no Pos, When or Dir, and calls stays 0.
    if (birth == zd::body::SabianSymbols) {
        zd::tSabians sab;
        if (const zd::tStatus st = sab.Load(zd::ProgramDirs().ProgramDir + zd::SabianFileName("")); !st)
            return Bad("cannot read the Sabian symbols: " + st.Message);
        lines = zd::WriteSabianList(chart.Planets, chart.ChartData.TimeUnknown, sab);
        caption = "(1) " + zd::Text("Sabian Symbols");
        title = zd::Text("Sabian Symbols");
    } else {
        if (transit == -999)
            return Bad(
                "missing --transit (body code, e.g. 6 Saturn, 201 progressed Moon, 301 directed Moon)");
        if (!Offers(zd::TransitMenuList(), transit))
            return Bad("bad --transit: " + std::to_string(transit) + " is not in the transit menu");
        if (midpoint != -1 && !Offers(zd::MidpointMenuList(lilith), midpoint))
            return Bad("bad --midpoint: " + std::to_string(midpoint) + " is not in the midpoint menu");
        zd::tListPoints points{birth, transit, midpoint};
        const std::string err = zd::CheckTransitPoints(points, cycle, true, zd::tOneTwoCo::one, true);
        // The error text from CheckTransitPoints is passed through zd::Text before it is shown.
        if (!err.empty()) return Bad("bad --birth/--transit: " + zd::Text(err));

        zd::tTransitRequest rq;
        rq.Points = points;
        rq.CycleMode = cycle;
        rq.IsEvent = event;
        rq.CurrentYear = currentYear;
        // rq.Chart points at the local chart, which outlives the CalcTransitList call.
        rq.Chart = &chart;
        rq.Settings = opts.Settings;
        rq.Format = zd::CurrentListFormat(opts.Settings.LowGlyphs);
        const zd::tTransitRun run = zd::CalcTransitList(rq);
        lines = run.Lines;
        records = run.List;
        title = run.Title;
        subtitle = run.Subtitle;
        caption = run.TabCaption;
        calls = run.EphemerisCalls;
    }

    if (opts.Json) {
        using zd::cli::JsonString;
        std::ostringstream o;
        o << "{\"caption\":" << JsonString(caption) << ",\"title\":" << JsonString(title)
          << ",\"subtitle\":" << JsonString(subtitle) << ",\"ephemerisCalls\":" << calls << ",\"lines\":[";
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i) o << ",";
            o << "{\"style\":\"" << StyleName(lines[i].Style) << "\",\"text\":" << JsonString(lines[i].Text);
            // Lines and records are paired by index: only the first records.size() lines carry
            // Pos, When and Dir.
            if (i < records.size())
                o << ",\"Pos\":" << Num(records[i].Pos) << ",\"When\":" << Num(records[i].When)
                  << ",\"Dir\":" << records[i].Dir;
            o << "}";
        }
        o << "]}";
        std::cout << o.str() << "\n";
    } else {
        for (const zd::tPaneLine& l : lines) std::cout << l.Text << "\n";
    }
    zd::CloseEphemeris();
    return 0;
}

}  // namespace

ZD_CLI_COMMAND("transits",
               "time search of a chart: <chart options or --aaf FILE> --birth CODE --transit CODE "
               "[--midpoint CODE] [--cycle] [--event] [--current-year Y] [--json]",
               RunTransits);
