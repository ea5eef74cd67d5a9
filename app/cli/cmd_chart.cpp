// zodiarch-cli chart: computes one chart and prints its positions-and-houses list or JSON.
#include <cstdio>
#include <iostream>
#include <sstream>

#include "app/cli/chartopts.h"
#include "app/cli/cli.h"
#include "core/chartcalc.h"
#include "core/ephemeris.h"

namespace {

std::string Num(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.12g", v);
    return buf;
}

std::string Bool(bool b) { return b ? "true" : "false"; }

std::string ChartJson(const zd::tChartResult& r) {
    using zd::cli::JsonString;
    std::ostringstream o;
    const zd::tChartData& cd = r.ChartData;
    o << "{\"jd\":" << Num(cd.JD) << ",\"zoneHours\":" << Num(cd.ZoneHours) << ",\"lat\":" << Num(cd.Lat)
      << ",\"lon\":" << Num(cd.Lon) << ",\"sidTime\":" << Num(cd.SidTime) << ",\"obliquity\":" << Num(cd.Obliquity)
      << ",\"timeUnknown\":" << Bool(cd.TimeUnknown) << ",\"gregFlag\":" << cd.GregFlag << ",\"planets\":[";
    for (size_t i = 0; i < r.Planets.size(); ++i) {
        const zd::tPlanet& p = r.Planets[i];
        if (i) o << ",";
        o << "{\"PlanetNo\":" << p.PlanetNo << ",\"OrderNo\":" << p.OrderNo << ",\"PlanetPos\":" << Num(p.PlanetPos)
          << ",\"PlanetLat\":" << Num(p.PlanetLat) << ",\"PlanetDecl\":" << Num(p.PlanetDecl)
          << ",\"H12\":" << Num(p.H12) << ",\"MCPos\":" << Num(p.MCPos) << ",\"RelSpeed\":" << Num(p.RelSpeed)
          << ",\"Retrograde\":" << Bool(p.Retrograde) << ",\"OutOfBounds\":" << Bool(p.OutOfBounds)
          << ",\"Progressed\":" << Bool(p.Progressed) << ",\"Directed\":" << Bool(p.Directed)
          << ",\"MoonPhase\":" << p.MoonPhase << ",\"StdLine\":" << JsonString(p.StdLine)
          << ",\"ExtdLine\":" << JsonString(p.ExtdLine) << ",\"Valid\":" << Bool(p.Valid) << "}";
    }
    o << "],\"lines\":[";
    for (size_t i = 0; i < r.Lines.size(); ++i) o << (i ? "," : "") << JsonString(r.Lines[i]);
    o << "]}";
    return o.str();
}

int RunChart(const zd::cli::Args& args) {
    zd::cli::tChartOptions opts;
    std::string error;
    if (!zd::cli::ParseChartOptions(args, opts, error)) {
        std::cerr << error << "\n";
        return zd::cli::kBadInput;
    }
    if (!opts.Rest.empty()) {
        std::cerr << "unknown option: " << opts.Rest.front() << "\n";
        return zd::cli::kBadInput;
    }
    const zd::tChartResult r = zd::ComputeChart(opts.Input, opts.Settings);
    if (r.BadField != zd::tInputField::none) {
        std::cerr << "bad " << zd::InputFieldName(r.BadField) << "\n";
        return zd::cli::kBadInput;
    }
    if (opts.Json) {
        std::cout << ChartJson(r) << "\n";
    } else {
        std::vector<std::string> lines = r.Lines;
        if (opts.Extended) {
            const std::vector<std::string> ext = zd::BodyLines(r.Planets, true);
            for (size_t i = 0; i < ext.size() && i < lines.size(); ++i) lines[i] = ext[i];
        }
        for (const std::string& l : lines) std::cout << l << "\n";
    }
    zd::CloseEphemeris();
    return 0;
}

}  // namespace

ZD_CLI_COMMAND("chart",
               "compute a chart: --date D.M.Y[j|g] [--time H:MM[:SS]] --zone Z --lon 8e33 --lat 47n22 "
               "[--hsys P|K|R|C|O|E] [--sidereal] [--lilith mean|osc] [--extended] [--json] [--ephe DIR] [--lang CODE]",
               RunChart);
