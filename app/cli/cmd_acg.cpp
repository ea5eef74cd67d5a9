// zodiarch-cli acg: the astro-cartography line of a body (or a midpoint) on an angle or a house
// cusp of a chart, written as a GeoJSON FeatureCollection for any map program.
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "app/cli/chartopts.h"
#include "app/cli/chartsource.h"
#include "app/cli/cli.h"
#include "app/cli/jsonwriter.h"
#include "core/catalogue.h"
#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"
#include "files/savefile.h"
#include "geo/acg.h"

namespace {

using zd::cli::Bad;
using zd::cli::tJsonWriter;

// A line's pieces as GeoJSON line strings. A piece that crosses the antimeridian is cut there
// (with the crossing point on both sides), so that map programs do not draw it across the map.
std::vector<std::vector<zd::tGeoPoint>> CutAtAntimeridian(const std::vector<zd::tGeoPoint>& piece) {
    // Starts with one empty line string so the first point always has somewhere to go; each
    // crossing closes the current line string and opens the next one.
    std::vector<std::vector<zd::tGeoPoint>> out(1);
    for (size_t i = 0; i < piece.size(); ++i) {
        if (i > 0) {
            const zd::tGeoPoint a = piece[i - 1], b = piece[i];
            // A step of more than 180 degrees in longitude is treated as a wrap across the
            // antimeridian, not as the long way round. For example, 179 followed by -179 differs
            // by 358.
            if (std::fabs(b.Lon - a.Lon) > 180) {
                const double edge = a.Lon > 0 ? 180.0 : -180.0;
                // Shifts b by a full turn onto a's side, so the two points can be interpolated in
                // a straight line. Example: a = (179, 10), b = (-179, 12) gives edge 180, bLon
                // 181, t = (180 - 179) / (181 - 179) = 0.5, lat 11.
                const double bLon = b.Lon + (a.Lon > 0 ? 360.0 : -360.0);
                const double t = (edge - a.Lon) / (bLon - a.Lon);
                const double lat = a.Lat + t * (b.Lat - a.Lat);
                // In the example, the first line string ends at (180, 11) and the next one starts
                // at (-180, 11) and goes on to (-179, 12), so both sides share the crossing
                // latitude.
                out.back().push_back({edge, lat});
                out.push_back({{-edge, lat}});
            }
        }
        // Every input point, including the first, is added to whichever line string is current
        // after any cut.
        out.back().push_back(piece[i]);
    }
    return out;
}

int RunAcg(const zd::cli::Args& argsIn) {
    // --aaf FILE supplies the chart fields.
    zd::cli::Args args;
    std::string aaf;
    // Takes --aaf FILE out and puts placeholder moment and place options in its stead, so the
    // parser below accepts a line without --date ... --lat. The file's chart overwrites opts.Input
    // further down.
    if (const std::string e = zd::cli::TakeAafOption(argsIn, args, aaf); !e.empty()) return Bad(e);

    zd::cli::tChartOptions opts;
    std::string error;
    // The chart options are consumed here; every word the parser does not know is left in
    // opts.Rest for the loop below.
    if (!zd::cli::ParseChartOptions(args, opts, error)) return Bad(error);

    std::string bodyText, midpointText, axisText, file;
    bool dense = false, all = false, cusps = false;
    const zd::cli::Args& rest = opts.Rest;
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        // TakeValue moves i onto the option's value, so the loop skips that word on its next turn.
        auto value = [&](std::string& out) { return zd::cli::TakeValue(rest, i, out); };
        bool ok = true;
        if (a == "--body") ok = value(bodyText);
        else if (a == "--midpoint") ok = value(midpointText);
        else if (a == "--axis") ok = value(axisText);
        else if (a == "--geojson") ok = value(file);
        else if (a == "--dense") dense = true;
        else if (a == "--all") all = true;
        else if (a == "--cusps") cusps = true;
        else return Bad("unknown option: " + a);
        // Flags never clear ok, so this is reached only when a valued option is the last word.
        if (!ok) return Bad("missing value for " + a);
    }
    // --all builds its own list of lines, so it conflicts with any single-line choice; --cusps
    // only adds to that list.
    if (all && (!bodyText.empty() || !midpointText.empty() || !axisText.empty()))
        return Bad("--all",
                   "cannot be given with --body, --midpoint or --axis (it gives every body's lines)");
    if (cusps && !all) return Bad("--cusps", "needs --all (the cusp lines of every body)");
    if (!all && bodyText.empty())
        return Bad("missing --body (body code, e.g. 0 Sun, 1 Moon, or a two-letter code: so, mo) or --all");
    if (!all && axisText.empty())
        return Bad("missing --axis (0..15: 0 AC, 3 IC, 6 DC, 9 MC, 12..15 the A*C*G angles)");
    if (file.empty()) return Bad("missing --geojson FILE");
    const bool osc = opts.Settings.LilithOsculating;
    // The lines asked for: body entry, midpoint partner entry (-1 for none), axis item.
    struct tWanted {
        int body, partner, axis;
    };
    std::vector<tWanted> wanted;
    if (!all) {
        const int body = zd::cli::BodyEntry(bodyText, osc);
        if (body < 0) return Bad("--body", "unknown body code '" + bodyText + "'");
        int partner = -1;
        if (!midpointText.empty()) {
            partner = zd::cli::BodyEntry(midpointText, osc);
            if (partner < 0) return Bad("--midpoint", "unknown body code '" + midpointText + "'");
        }
        int axis = -1;
        // Only one or two digits reach stoi, so it cannot throw. For example, "7x" and "123" stay
        // at -1, and "16" is left to the range check on the next line.
        if (axisText.size() <= 2 && axisText.find_first_not_of("0123456789") == std::string::npos)
            axis = std::stoi(axisText);
        if (axis < 0 || axis >= zd::kAcgAxisCount) return Bad("--axis", "'" + axisText + "' is not 0..15");
        wanted.push_back({body, partner, axis});
    }

    std::string chartName;
    // The file's chart replaces the placeholder input, and its person field names the features.
    if (!aaf.empty()) {
        zd::cli::tChartSource source;
        if (const int status = zd::cli::ReadChartSource("--aaf", aaf, source)) return status;
        opts.Input = source.Birth;
        chartName = source.Slot.Person;
    }
    const zd::tChartResult chart = zd::ComputeChart(opts.Input, opts.Settings);
    if (chart.BadField != zd::tInputField::none)
        return Bad(std::string("bad ") + zd::InputFieldName(chart.BadField));
    // Without a chart file the features are named by date and time, e.g. "1.1.2000 12:00", or by
    // the date alone when no time was given.
    if (chartName.empty())
        chartName = opts.Input.Date + (opts.Input.Time.empty() ? "" : " " + opts.Input.Time);
    // A chart with an unknown time is refused before any line is computed.
    if (chart.ChartData.TimeUnknown) return Bad("--time", "the chart " + zd::Text("Err14"));
    if (all) {
        // Every body of the chart: its rising, lower culmination, setting and culmination, and
        // with --cusps its lines on the twelve cusps.
        for (int body = 0; body < zd::kBodyCount && body < static_cast<int>(chart.Planets.size()); ++body) {
            if (!chart.Planets[body].Valid) continue;  // outside the ephemeris' range
            // Axes from 12 upward are the angle lines; with --cusps, axes 0..11 are added as well.
            for (int axis = 12; axis < zd::kAcgAxisCount; ++axis) wanted.push_back({body, -1, axis});
            if (cusps)
                for (int axis = 0; axis < 12; ++axis) wanted.push_back({body, -1, axis});
        }
    }

    const zd::tAcgChart acgChart = zd::AcgChartOf(chart, zd::HouseSysLetter(opts.Settings.HouseSys));
    // Axis names come from the loaded language text; the lookup further down checks the index
    // against this list's size, so a short list gives an empty name.
    const std::vector<std::string> axisNames = zd::CommaTextToList(zd::Text("combo_GeoAxis.Items"));
    auto name = [osc](int entry) { return zd::BodyName(zd::CatalogueBody(entry, osc)); };
    tJsonWriter o(tJsonWriter::tToText{});
    o.BeginObject().Field("type", "FeatureCollection").Key("features").BeginArray();
    for (const tWanted& w : wanted) {
        const auto point = zd::AcgBodyPoint(chart.Planets, w.body, w.partner, w.axis, acgChart.Ayanamsa);
        if (!point) {
            // With --all, a failing body or axis is skipped silently; a single requested line
            // instead fails the command.
            if (all) continue;  // a body the chart could not compute
            return Bad("--body", "not in the chart's list");
        }
        const zd::tAcgLine line = zd::ComputeAcgLine(
            acgChart, *point, w.axis, dense ? zd::tAcgDensity::dense : zd::tAcgDensity::samples);
        if (line.Status != zd::tAcgStatus::ok) {
            if (all) continue;
            return Bad("--axis", "no line for this axis");
        }
        for (const auto& piece : line.Line.Pieces) {
            for (const auto& part : CutAtAntimeridian(piece)) {
                // A GeoJSON LineString needs at least two positions, so a fragment of one point
                // left by a cut is dropped.
                if (part.size() < 2) continue;
                o.NewLine().BeginObject().Field("type", "Feature").Key("properties").BeginObject();
                o.Field("body", zd::CatalogueBody(w.body, osc))
                    .Field("bodyName", name(w.body))
                    .Key("midpoint");
                // Without a midpoint both keys are still written as null, so every feature has the
                // same property keys.
                if (w.partner < 0) o.Null().Key("midpointName").Null();
                else o.Int(zd::CatalogueBody(w.partner, osc)).Field("midpointName", name(w.partner));
                o.Field("axis", w.axis)
                    .Field("axisName", w.axis < static_cast<int>(axisNames.size()) ? axisNames[w.axis] : "")
                    .Field("kind", zd::AcgUsesBodyLatitude(w.axis) ? "angle" : "cusp")
                    .Field("chart", chartName)
                    .EndObject();
                o.Key("geometry").BeginObject().Field("type", "LineString").Key("coordinates").BeginArray();
                // GeoJSON orders each position longitude first, then latitude.
                for (const zd::tGeoPoint& pt : part) o.BeginArray().Num(pt.Lon).Num(pt.Lat).EndArray();
                o.EndArray().EndObject().EndObject();
            }
        }
    }
    // The whole collection is built in memory first and written to the file only once it is
    // complete.
    o.Break().EndArray().EndObject().EndLine();
    // A write failure prints the status message and returns 1, not the bad-input status used for
    // option errors.
    if (const zd::tStatus st = zd::WriteFileAtomic(file, o.Text()); !st) {
        std::cerr << st.Message << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

// Creates a static Registrar whose constructor enters "acg" into Registry() during static
// initialisation.
ZD_CLI_COMMAND(
    "acg",
    "astro-cartography lines as GeoJSON: <chart options | --aaf FILE> (--body CODE [--midpoint CODE] "
    "--axis 0..15 | --all [--cusps]) [--dense] --geojson FILE; CODE is a body number (0 Sun, 1 Moon ...) "
    "or a two-letter code (so, mo ...); axis 0..11 cusps 1..12, 12..15 the body's real AC, IC, DC, MC; "
    "--all every body's AC, IC, DC and MC lines in one collection (--cusps adds each body's twelve cusp "
    "lines), each feature with its body, axis and kind (angle or cusp); "
    "--dense gives a node per degree of latitude from 80 N to 80 S to 0.0001 degrees",
    RunAcg);
