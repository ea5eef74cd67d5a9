// zodiarch-cli globe (in the drawing program): computes a chart and draws the globe turned to
// its place, with the red arrow there, offscreen into a PNG file. Needs OpenGL (a display, or
// Xvfb with Mesa's software renderer).
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "app/cli/chartopts.h"
#include "app/cli/cli.h"
#include "app/cli/drawapp.h"
#include "core/chartcalc.h"
#include "core/dirs.h"
#include "core/ephemeris.h"
#include "core/lang.h"
#include "geo/acg.h"
#include "geo/globemodel.h"
#include "globe/globeoffscreen.h"
#include "globe/globescene.h"

namespace {

using zd::cli::Bad;

// Accepts the text only when strtod consumes all of it, reports no range error, and gives a finite
// value within lo..hi inclusive; on failure out keeps its old value. With 0..15, "12.5" gives
// 12.5, while "12x" and "" fail.
bool ParseNumber(const std::string& text, double lo, double hi, double& out) {
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(v) || v < lo || v > hi) return false;
    out = v;
    return true;
}

// BODY:AXIS with a body code and an axis 0..15.
bool ValidAcg(const std::string& text) {
    // Only the axis is checked here; the body before the first colon is resolved later against the
    // chart. With "A:3" the check passes, "A:3.5" fails the whole-number test, and ":3" fails
    // because the body part is empty.
    const size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    double axis = 0;
    return ParseNumber(text.substr(colon + 1), 0, 15, axis) && axis == std::floor(axis);
}

// Reads the chart options, then the globe options from what they leave, computes the chart, adds
// any line sets and renders offscreen. Returns Bad's status for bad input, 1 when the renderer
// fails, and WritePngFile's status otherwise.
int RunGlobe(const zd::cli::Args& args) {
    zd::cli::tChartOptions opts;
    std::string error;
    if (!zd::cli::ParseChartOptions(args, opts, error)) return Bad(error);

    std::string png;
    bool hasViewLon = false, hasViewLat = false;
    std::vector<std::string> acg;
    zd::tGlobeModel model;
    // zoom starts at the model's minimum focal length, which is also the lowest value --zoom
    // accepts.
    double viewLon = 0, viewLat = 0, zoom = model.kZoomMin;
    const zd::cli::Args& rest = opts.Rest;
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        // Each option that takes a value checks this first, so a trailing --zoom with nothing
        // after it fails instead of reading past the end.
        const bool hasValue = i + 1 < rest.size();
        if (a == "--png") {
            if (!hasValue) return Bad("png", "file name missing");
            png = rest[++i];
        } else if (a == "--view-lon") {
            if (!hasValue || !ParseNumber(rest[++i], -180, 180, viewLon))
                return Bad("view-lon", "expected degrees from -180 to 180 (east positive)");
            hasViewLon = true;
        } else if (a == "--view-lat") {
            if (!hasValue || !ParseNumber(rest[++i], -90, 90, viewLat))
                return Bad("view-lat", "expected degrees from -90 to 90 (north positive)");
            hasViewLat = true;
        } else if (a == "--zoom") {
            if (!hasValue || !ParseNumber(rest[++i], model.kZoomMin, 300, zoom))
                return Bad("zoom", "expected a focal length from 50 to 300");
        } else if (a == "--political") {
            model.MapIsPol = true;
        } else if (a == "--acg") {
            if (!hasValue || !ValidAcg(rest[++i]))
                return Bad("acg", "expected BODY:AXIS with an axis from 0 to 15");
            acg.push_back(rest[i]);
        } else {
            return Bad("unknown option: " + a);
        }
    }
    if (png.empty()) return Bad("png", "--png FILE is required");
    // A view centre needs both coordinates; a single one is rejected rather than paired with the
    // chart's place.
    if (hasViewLon != hasViewLat) return Bad("view-lon", "--view-lon and --view-lat go together");

    const zd::tChartResult r = zd::ComputeChart(opts.Input, opts.Settings);
    if (r.BadField != zd::tInputField::none) return Bad(std::string("bad ") + zd::InputFieldName(r.BadField));
    // The astro-cartography lines of the chart, drawn as chart One's line set.
    if (!acg.empty()) {
        // The line sets are refused for a chart with an unknown birth time.
        if (r.ChartData.TimeUnknown) return Bad("acg", "the chart " + zd::Text("Err14"));
        const zd::tAcgChart acgChart = zd::AcgChartOf(r, zd::HouseSysLetter(opts.Settings.HouseSys));
        for (const std::string& item : acg) {
            const size_t colon = item.find(':');
            const std::string bodyText = item.substr(0, colon);
            // ValidAcg has already accepted a whole number from 0 to 15 after the first colon, so
            // this conversion only reads it.
            const int axis = std::stoi(item.substr(colon + 1));
            const int body = zd::cli::BodyEntry(bodyText, opts.Settings.LilithOsculating);
            if (body < 0) return Bad("acg", "unknown body code '" + bodyText + "'");
            const auto point = zd::AcgBodyPoint(r.Planets, body, -1, axis, acgChart.Ayanamsa);
            if (!point) return Bad("acg", "'" + bodyText + "' is not in the chart's list");
            const zd::tAcgLine line = zd::ComputeAcgLine(acgChart, *point, axis);
            if (line.Status != zd::tAcgStatus::ok)
                return Bad("acg", "no line for axis " + std::to_string(axis));
            // Every --acg item appends its pieces to line set 0, so several items end up merged in
            // that single set.
            auto& pieces = model.AxisLines[0].Pieces;
            pieces.insert(pieces.end(), line.Line.Pieces.begin(), line.Line.Pieces.end());
        }
        model.AxisVisible[0] = true;
    }
    // The ephemeris is closed once every position is computed, before any rendering starts.
    zd::CloseEphemeris();

    auto app = zd::cli::MakeGuiApp(true);
    const std::string imgDir = zd::ProgramDirs().ProgramDir + "img/";
    model.Arrows[0] = {true, {r.Lon, r.Lat}};
    model.CameraAt = hasViewLon ? zd::tGeoPoint{viewLon, viewLat} : zd::tGeoPoint{r.Lon, r.Lat};
    // The camera latitude is clamped just short of the poles; a place at 90 degrees north is
    // viewed from 89.9.
    if (model.CameraAt.Lat > 89.9) model.CameraAt.Lat = 89.9;
    if (model.CameraAt.Lat < -89.9) model.CameraAt.Lat = -89.9;
    zd::tOffscreenGlobe globe(QString::fromStdString(imgDir), QSize(538, 508));
    // The high-resolution globe is used only when the offscreen context works and the tiles exist
    // in the program's img folder.
    model.HiResGlobe = globe.Ok() && zd::tGlobeScene::HasTiles(QString::fromStdString(imgDir));
    // The focal length is capped at the model's maximum, which can be below the 300 that the
    // option allows.
    model.FocalLength = std::min(zoom, model.ZoomMax());
    // The context failure is reported only here, after the model is prepared; nothing has been
    // drawn by then.
    if (!globe.Ok()) {
        std::cerr << "globe: " << globe.Error().toStdString() << "\n";
        return 1;
    }
    globe.Draw(model);
    return zd::cli::WritePngFile(globe.Grab(), png);
}

}  // namespace

// Registers the globe command with its usage text and RunGlobe.
ZD_CLI_COMMAND("globe",
               "render the globe turned to a chart's place to PNG (needs OpenGL): <chart options> --png FILE "
               "[--view-lon DEG --view-lat DEG] [--zoom 50..300] [--political] [--acg BODY:AXIS ...]",
               RunGlobe);
