// zodiarch-cli chart: computes one chart and prints its positions-and-houses list or JSON.
#include <cstdio>
#include <iostream>
#include <sstream>

#include "app/cli/chartopts.h"
#include "app/cli/chartsource.h"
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
      << ",\"timeUnknown\":" << Bool(cd.TimeUnknown) << ",\"gregFlag\":" << cd.GregFlag;
    if (r.Derived.Computed)
        o << ",\"derived\":{\"computationJD\":" << Num(r.Derived.ComputationJD) << ",\"eventJD\":" << Num(r.Derived.EventJD)
          << ",\"age\":" << Num(r.Derived.Age) << ",\"arc\":" << Num(r.Derived.Arc) << "}";
    o << ",\"planets\":[";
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

int RunChart(const zd::cli::Args& argsIn) {
    // --aaf FILE: the chart stored in a chart file takes the place of --date ... --lat; the
    // moment and place options are then left out and stand-ins satisfy the common parser.
    zd::cli::Args args;
    std::string aafFile;
    for (size_t i = 0; i < argsIn.size(); ++i) {
        if (argsIn[i] != "--aaf") {
            args.push_back(argsIn[i]);
            continue;
        }
        if (i + 1 >= argsIn.size()) {
            std::cerr << "missing value for --aaf\n";
            return zd::cli::kBadInput;
        }
        aafFile = argsIn[++i];
    }
    if (!aafFile.empty()) {
        for (const std::string& a : args)
            if (a == "--date" || a == "--time" || a == "--zone" || a == "--lon" || a == "--lat" ||
                a == "--reloc-lon" || a == "--reloc-lat") {
                std::cerr << "bad --aaf: " << a << " cannot be given with a chart file\n";
                return zd::cli::kBadInput;
            }
        for (const char* a : {"--date", "1.1.2000", "--zone", "0", "--lon", "0e00", "--lat", "0n00"})
            args.push_back(a);
    }
    zd::cli::tChartOptions opts;
    std::string error;
    if (!zd::cli::ParseChartOptions(args, opts, error)) {
        std::cerr << error << "\n";
        return zd::cli::kBadInput;
    }
    if (!aafFile.empty()) {
        // Read after the language is loaded: the coordinate texts carry its direction words.
        zd::cli::tChartSource source;
        if (const int status = zd::cli::ReadChartSource("--aaf", aafFile, source)) return status;
        opts.Input = source.Birth;
    }
    // Derived charts: the chart options give the event (target) moment, the chart file the natal chart.
    std::string derived, natalAaf;
    for (size_t i = 0; i < opts.Rest.size(); ++i) {
        const std::string& a = opts.Rest[i];
        if ((a == "--derived" || a == "--natal-aaf") && i + 1 >= opts.Rest.size()) {
            std::cerr << "missing value for " << a << "\n";
            return zd::cli::kBadInput;
        }
        if (a == "--derived") derived = opts.Rest[++i];
        else if (a == "--natal-aaf") natalAaf = opts.Rest[++i];
        else {
            std::cerr << "unknown option: " << a << "\n";
            return zd::cli::kBadInput;
        }
    }
    zd::tDerivedInput din;
    zd::tChartResult natal;
    if (!derived.empty() || !natalAaf.empty()) {
        if (derived == "pr") din.CalcWhat = zd::cwProgressed;
        else if (derived == "trpr") din.CalcWhat = zd::cwTrPr;
        else if (derived == "dir") din.CalcWhat = zd::cwDirected;
        else {
            std::cerr << "bad --derived: '" << derived << "' (expected pr, trpr or dir)\n";
            return zd::cli::kBadInput;
        }
        if (natalAaf.empty()) {
            std::cerr << "missing --natal-aaf (chart file of the natal chart)\n";
            return zd::cli::kBadInput;
        }
        zd::cli::tChartSource source;
        if (const int status = zd::cli::ReadChartSource("--natal-aaf", natalAaf, source)) return status;
        din.Natal = source.Birth;
        natal = zd::ComputeChart(din.Natal, opts.Settings);
        if (natal.BadField != zd::tInputField::none) {
            std::cerr << "bad --natal-aaf: " << zd::InputFieldName(natal.BadField) << " of the chart file\n";
            return zd::cli::kBadInput;
        }
        din.NatalList = &natal.Planets;
    }
    const zd::tChartResult r = zd::ComputeChart(opts.Input, opts.Settings, din);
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
               "[--hsys P|K|R|C|O|E] [--sidereal] [--lilith mean|osc] [--extended] [--json] [--ephe DIR] [--lang CODE] "
               "[--derived pr|trpr|dir --natal-aaf FILE]; or --aaf FILE in place of date, time, zone and place",
               RunChart);
