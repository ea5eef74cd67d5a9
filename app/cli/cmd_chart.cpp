// zodiarch-cli chart: computes one chart and prints its positions-and-houses list or JSON.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>

#include "app/cli/chartopts.h"
#include "app/cli/chartsource.h"
#include "app/cli/cli.h"
#include "app/cli/partner.h"
#include "core/chartcalc.h"
#include "core/composite.h"
#include "core/ephemeris.h"
#include "core/lang.h"
#include "files/aaf.h"
#include "files/savefile.h"
#include "model/combined.h"

namespace {

std::string Num(double v) { return zd::cli::JsonNumber(v); }

std::string Bool(bool b) { return b ? "true" : "false"; }

// A table code as JSON: null for none, the two bodies for Jupiter + Neptune.
std::string HolderJson(int code) {
    // kNoHolder becomes JSON null. The shared Jupiter + Neptune code becomes a two-body array, so
    // readers get body numbers instead of the combined code.
    if (code == zd::kNoHolder) return "null";
    if (code == zd::kJupiterNeptune)
        return "[" + std::to_string(zd::body::Jupiter) + "," + std::to_string(zd::body::Neptune) + "]";
    return std::to_string(code);
}

// The dignity rows of the chart: the holders of each dignity, the dignities the body holds
// itself, the mutual receptions (dignity and the body it is shared with) and the final
// dispositor(s).
std::string DignitiesJson(const zd::tChartResult& r, zd::tRulerSystem system) {
    std::ostringstream o;
    o << "[";
    bool first = true;
    // The rows depend on day or night, the rulership system and whether the birth time is known.
    for (const zd::tDignityRow& row : zd::DignityRows(r.Planets, r.Night, system, r.Moment.TimeUnknown)) {
        o << (first ? "" : ",") << "{\"body\":" << row.PlanetNo;
        first = false;
        std::string own, receptions;
        for (int c = 0; c < zd::kDignityCount; ++c) {
            const char* name = zd::DignityName(static_cast<zd::tDignity>(c));
            // Each dignity becomes a member named by DignityName, holding the code of whoever
            // holds it.
            o << ",\"" << name << "\":" << HolderJson(row.Cells[c].Code);
            for (const zd::tDignityHolder& h : row.Cells[c].Holders) {
                // Only Own and Reception marks are collected into the two lists; holders with any
                // other mark appear only through the code written above.
                if (h.Mark == zd::tDignityMark::Own)
                    own += std::string(own.empty() ? "" : ",") + "\"" + name + "\"";
                else if (h.Mark == zd::tDignityMark::Reception)
                    receptions += std::string(receptions.empty() ? "" : ",") + "{\"dignity\":\"" + name +
                                  "\",\"body\":" + std::to_string(h.Body) + "}";
            }
        }
        // Own, receptions and final dispositors are appended after all the dignity members of the
        // row.
        o << ",\"own\":[" << own << "],\"receptions\":[" << receptions << "],\"finalDispositors\":[";
        for (size_t i = 0; i < row.FinalDispositors.size(); ++i)
            o << (i ? "," : "") << row.FinalDispositors[i];
        o << "]}";
    }
    o << "]";
    return o.str();
}

// extra: further members ("\"name\":value") put after the chart's own.
std::string ChartJson(const zd::tChartResult& r, zd::tRulerSystem system, const std::string& extra = "") {
    using zd::cli::JsonString;
    std::ostringstream o;
    const zd::tChartData& cd = r.ChartData;
    // Members are written in a fixed order; numbers go through JsonNumber, and the house system
    // used is a one-character string.
    o << "{\"jd\":" << Num(cd.JD) << ",\"zoneHours\":" << Num(cd.ZoneHours) << ",\"lat\":" << Num(cd.Lat)
      << ",\"lon\":" << Num(cd.Lon) << ",\"sidTime\":" << Num(cd.SidTime)
      << ",\"obliquity\":" << Num(cd.Obliquity) << ",\"timeUnknown\":" << Bool(cd.TimeUnknown)
      << ",\"gregFlag\":" << cd.GregFlag
      << ",\"houseSystemUsed\":" << JsonString(std::string(1, r.HouseSysUsed));
    // The derived block appears only when the result was computed as a progressed,
    // transit-progressed or directed chart.
    if (r.Derived.Computed)
        o << ",\"derived\":{\"computationJD\":" << Num(r.Derived.ComputationJD)
          << ",\"eventJD\":" << Num(r.Derived.EventJD) << ",\"age\":" << Num(r.Derived.Age)
          << ",\"arc\":" << Num(r.Derived.Arc) << "}";
    o << ",\"planets\":[";
    for (size_t i = 0; i < r.Planets.size(); ++i) {
        const zd::tPlanet& p = r.Planets[i];
        if (i) o << ",";
        o << "{\"PlanetNo\":" << p.PlanetNo << ",\"OrderNo\":" << p.OrderNo
          << ",\"PlanetPos\":" << Num(p.PlanetPos) << ",\"PlanetLat\":" << Num(p.PlanetLat)
          << ",\"PlanetDecl\":" << Num(p.PlanetDecl) << ",\"H12\":" << Num(p.H12)
          << ",\"MCPos\":" << Num(p.MCPos) << ",\"RelSpeed\":" << Num(p.RelSpeed)
          << ",\"Retrograde\":" << Bool(p.Retrograde) << ",\"OutOfBounds\":" << Bool(p.OutOfBounds)
          << ",\"Progressed\":" << Bool(p.Progressed) << ",\"Directed\":" << Bool(p.Directed)
          << ",\"MoonPhase\":" << p.MoonPhase << ",\"StdLine\":" << JsonString(p.StdLine)
          << ",\"ExtdLine\":" << JsonString(p.ExtdLine) << ",\"Valid\":" << Bool(p.Valid) << "}";
    }
    o << "],\"lines\":[";
    for (size_t i = 0; i < r.Lines.size(); ++i) o << (i ? "," : "") << JsonString(r.Lines[i]);
    o << "],\"night\":" << Bool(r.Night) << ",\"rulership\":\""
      << (system == zd::tRulerSystem::Modern ? "modern" : "classical")
      << "\",\"dignities\":" << DignitiesJson(r, system);
    // extra is inserted before the closing brace after a comma, so it must be one or more complete
    // members with no leading comma.
    if (!extra.empty()) o << "," << extra;
    o << "}";
    return o.str();
}

void PrintChart(const zd::tChartResult& r, const zd::cli::tChartOptions& opts, zd::tRulerSystem rulership,
                const std::string& extra = "") {
    if (opts.Json) {
        std::cout << ChartJson(r, rulership, extra) << "\n";
        return;
    }
    // Text output prints the result's lines. With --extended, the first lines are swapped for the
    // extended body lines; the swap index is bounded by both lists, so lines beyond the body lines
    // stay as they were.
    std::vector<std::string> lines = r.Lines;
    if (opts.Extended) {
        const std::vector<std::string> ext = zd::BodyLines(r.Planets, true);
        for (size_t i = 0; i < ext.size() && i < lines.size(); ++i) lines[i] = ext[i];
    }
    for (const std::string& l : lines) std::cout << l << "\n";
}

// The composite of the two charts, or the Davison chart of their mean moment and place.
int RunCombined(const zd::cli::tChartOptions& opts, const zd::tChartInput& partnerInput, bool davison,
                zd::tRulerSystem rulership) {
    using zd::cli::JsonString;
    const zd::tChartResult one = zd::ComputeChart(opts.Input, opts.Settings);
    if (one.BadField != zd::tInputField::none) {
        return zd::cli::Bad(std::string("bad ") + zd::InputFieldName(one.BadField));
    }
    const zd::tChartResult two = zd::ComputeChart(partnerInput, opts.Settings);
    if (two.BadField != zd::tInputField::none) {
        // Partner errors get their own prefix, so the message shows which of the two inputs
        // failed.
        return zd::cli::Bad(std::string("bad partner ") + zd::InputFieldName(two.BadField));
    }
    // The Davison computation is told the time is unknown when either chart's time is unknown.
    const bool unknown = one.Moment.TimeUnknown || two.Moment.TimeUnknown;
    if (!davison) {
        // The composite on chart One's moment and place, as the window's combined slot makes it.
        PrintChart(zd::CompositeChart(one, two), opts, rulership);
        return 0;
    }
    const zd::tDavison d =
        zd::CalcDavison(opts.Input, partnerInput, unknown, zd::GlyphSet(opts.Settings.LowGlyphs).glDeg);
    if (d.BadField != zd::tInputField::none) {
        // BadChart 2 marks the partner's input; any other value is reported as the first chart's.
        return zd::cli::Bad(std::string("bad ") + (d.BadChart == 2 ? "partner " : "") +
                            zd::InputFieldName(d.BadField));
    }
    // Computed from the texts the Composite page shows, as when they are loaded into a slot.
    zd::tChartInput in;
    in.Date = d.Date;
    in.Time = d.Time;
    in.Zone = d.Zone;
    in.Lon = d.LonText;
    in.Lat = d.LatText;
    const zd::tChartResult r = zd::ComputeChart(in, opts.Settings);
    // Returns 1 instead of kBadInput: both inputs were accepted, and only the derived mean chart
    // failed.
    if (r.BadField != zd::tInputField::none) {
        std::cerr << "davison: cannot compute the mean chart (" << zd::InputFieldName(r.BadField) << ")\n";
        return 1;
    }
    if (opts.Json) {
        PrintChart(r, opts, rulership,
                   "\"davison\":{\"date\":" + JsonString(d.Date) + ",\"time\":" + JsonString(d.Time) +
                       ",\"zone\":" + JsonString(d.Zone) + ",\"lon\":" + JsonString(d.LonText) +
                       ",\"lat\":" + JsonString(d.LatText) + "}");
    } else {
        // Text mode first prints the mean moment and place on one line, then the chart's lines.
        std::cout << d.Date << " " << d.Time << " " << d.Zone << " " << d.LonText << " " << d.LatText << "\n";
        PrintChart(r, opts, rulership);
    }
    return 0;
}

// ---- batch mode: many charts in one run, one JSON object per line --------------------------

// Splits a line of options at blanks; double quotes hold blanks ("--lat" "47n22").
zd::cli::Args SplitOptionLine(const std::string& line) {
    // Example: --lat "47 n 22" gives ["--lat", "47 n 22"]. Quotes are dropped and only toggle
    // blank handling, so "" alone yields an empty word because have is set. An unclosed quote
    // keeps the rest of the line in one word.
    zd::cli::Args out;
    std::string cur;
    bool quoted = false, have = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            have = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (have) out.push_back(cur);
            cur.clear();
            have = false;
        } else {
            cur += c;
            have = true;
        }
    }
    if (have) out.push_back(cur);
    return out;
}

// Writes the charts of a batch: each chart's JSON object on a line of its own, in input order;
// a chart that cannot be computed gets an "error" object on its line (and a line on standard
// error), and the batch goes on. Exit status: 0, or kBadInput when any chart was refused.
class tBatch {
public:
    tBatch(const zd::tCalcSettings& settings, zd::tRulerSystem rulership)
        : settings_(settings), rulership_(rulership) {}

    // n_ is counted before computing, so a refused chart's error line carries the same number it
    // would have had.
    void Chart(const zd::tChartInput& in) {
        ++n_;
        const zd::tChartResult r = zd::ComputeChart(in, settings_);
        if (r.BadField != zd::tInputField::none) {
            Refuse(std::string("bad ") + zd::InputFieldName(r.BadField));
            return;
        }
        std::cout << ChartJson(r, rulership_, "\"chart\":" + std::to_string(n_)) << '\n';
    }
    // The chart just counted cannot be given.
    void Refuse(const std::string& why) {
        // The error goes to both streams, so standard output keeps exactly one line per input
        // chart, in order.
        std::cerr << "chart " << n_ << ": " << why << "\n";
        std::cout << "{\"chart\":" << n_ << ",\"error\":" << zd::cli::JsonString(why) << "}\n";
        failed_ = true;
    }
    // The next chart's input did not read.
    void RefuseNext(const std::string& why) {
        ++n_;
        Refuse(why);
    }
    void Records(const std::vector<std::string>& records) {
        zd::cli::tChartSource source;
        const std::string why = zd::cli::ReadChartRecords(records, source);
        if (!why.empty()) RefuseNext(why);
        else Chart(source.Birth);
    }
    // Flushes the JSON lines before the status becomes the exit code; any refusal gives kBadInput
    // for the whole batch.
    int Status() const {
        std::cout.flush();
        return failed_ ? zd::cli::kBadInput : 0;
    }

private:
    zd::tCalcSettings settings_;
    zd::tRulerSystem rulership_;
    // The 1-based number of the chart being handled, written as the "chart" member of each line.
    int n_ = 0;
    bool failed_ = false;
};

// chart --stdin: one chart per line of moment and place options, or per block of chart-file
// records ("#A93" ... up to the next chart or line of options).
int RunStdinBatch(const zd::cli::tChartOptions& shared, zd::tRulerSystem rulership) {
    tBatch batch(shared.Settings, rulership);
    std::vector<std::string> records;
    // Sends the collected block, if any, to the batch and empties it; called wherever a block can
    // end.
    auto flush = [&] {
        if (!records.empty()) batch.Records(records);
        records.clear();
    };
    std::string line;
    while (std::getline(std::cin, line)) {
        // Drops a trailing CR, so files with CRLF line ends read the same.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        // Blank lines are skipped and take no chart number.
        if (first == std::string::npos) continue;
        // A "#A93" line closes any open block and starts a new one. Other "#" lines join an open
        // block, or are ignored before the first one (heading comments).
        if (line[first] == '#') {
            if (line.compare(first, 4, "#A93") == 0) flush();
            if (line.compare(first, 4, "#A93") == 0 || !records.empty())
                records.push_back(line.substr(first));
            continue;
        }
        // An option line also closes any open block, so the block is counted before this line's
        // chart.
        flush();
        zd::cli::tChartOptions one;
        // Each line starts from the shared settings only; its moment and place come from the line
        // alone.
        one.Settings = shared.Settings;
        std::string error;
        const zd::cli::Args args = SplitOptionLine(line);
        // The line gives the moment and the place; the command line everything else.
        for (const std::string& a : args)
            if (a.rfind("--", 0) == 0 && a != "--date" && a != "--time" && a != "--zone" && a != "--lon" &&
                a != "--lat" && a != "--reloc-lon" && a != "--reloc-lat") {
                error =
                    "unknown option in a line: " + a + " (a line gives --date, --time, --zone, --lon, --lat)";
                break;
            }
        if (error.empty()) {
            // The line succeeds only when nothing is left over; otherwise the first leftover word
            // is named.
            if (zd::cli::ParseChartFields(args, one, error) && one.Rest.empty()) {
                batch.Chart(one.Input);
                continue;
            }
            if (error.empty()) error = "unknown value in a line: " + one.Rest.front();
        }
        batch.RefuseNext(error);
    }
    flush();
    return batch.Status();
}

// chart --aaf FILE --each: every chart of a file of several charts.
int RunFileBatch(const std::string& file, const zd::cli::tChartOptions& shared, zd::tRulerSystem rulership) {
    const zd::tResult<std::string> bytes = zd::ReadWholeFile(file);
    if (!bytes) return zd::cli::Bad("--aaf: " + bytes.Message());
    // Lines before the first "#A93" belong to no chart, so a file with only a heading gives an
    // empty list.
    const auto charts = zd::cli::SplitChartRecords(zd::SplitAafLines(bytes.Value()));
    if (charts.empty()) return zd::cli::Bad("--aaf: " + file + ": no chart (\"#A93\" record) in the file");
    tBatch batch(shared.Settings, rulership);
    for (const auto& records : charts) batch.Records(records);
    return batch.Status();
}

// Sorts the command line into one of four paths: a batch (--each or --stdin), a combined chart
// with a partner, a derived chart against a natal file, or a single chart.
int RunChart(const zd::cli::Args& argsIn) {
    // --aaf FILE: the chart stored in a chart file takes the place of --date ... --lat; the
    // moment and place options are then left out and stand-ins satisfy the common parser.
    zd::cli::Args args;
    std::string aafFile;
    bool each = false, fromStdin = false;
    for (size_t i = 0; i < argsIn.size(); ++i) {
        // --each and --stdin are flags only and are never passed to the chart parser.
        if (argsIn[i] == "--each" || argsIn[i] == "--stdin") {
            (argsIn[i] == "--each" ? each : fromStdin) = true;
            continue;
        }
        if (argsIn[i] != "--aaf") {
            args.push_back(argsIn[i]);
            continue;
        }
        // --aaf is taken out by hand here, not by TakeAafOption, because the placeholders below
        // are added only after the conflicting options are checked.
        if (i + 1 >= argsIn.size()) return zd::cli::Bad("missing value for --aaf");
        aafFile = argsIn[++i];
    }
    if (each && aafFile.empty())
        return zd::cli::Bad("bad --each: needs --aaf FILE (a file of several charts)");
    if (fromStdin && !aafFile.empty()) return zd::cli::Bad("bad --stdin: cannot be given with --aaf");
    if (!aafFile.empty() || fromStdin) {
        const std::string source = fromStdin ? "--stdin" : "--aaf";
        for (const std::string& a : args)
            if (a == "--date" || a == "--time" || a == "--zone" || a == "--lon" || a == "--lat" ||
                a == "--reloc-lon" || a == "--reloc-lat")
                return zd::cli::Bad("bad " + source + ": " + a +
                                    (fromStdin ? " cannot be given with --stdin (each line gives its own)"
                                               : " cannot be given with a chart file"));
        // Placeholder moment and place that satisfy the parser. A single file's chart replaces
        // them below; in a batch each chart brings its own input.
        for (const char* a : {"--date", "1.1.2000", "--zone", "0", "--lon", "0e00", "--lat", "0n00"})
            args.push_back(a);
    }
    zd::cli::tChartOptions opts;
    std::string error;
    if (!zd::cli::ParseChartOptions(args, opts, error)) return zd::cli::Bad(error);
    if (each || fromStdin) {
        // One JSON object per chart and line; what the command line gives holds for every chart.
        zd::tRulerSystem rulership = zd::tRulerSystem::Classical;
        // In a batch only --rulership is accepted; any other leftover option would apply to no
        // chart.
        for (size_t i = 0; i < opts.Rest.size(); ++i) {
            if (opts.Rest[i] == "--rulership") {
                if (i + 1 >= opts.Rest.size()) return zd::cli::Bad("missing value for --rulership");
                if (!zd::cli::ParseRulership(opts.Rest[i + 1], rulership))
                    return zd::cli::Bad("bad --rulership: '" + opts.Rest[i + 1] +
                                        "' (expected classical or modern)");
                ++i;
                continue;
            }
            return zd::cli::Bad("bad " + std::string(each ? "--each" : "--stdin") + ": " + opts.Rest[i] +
                                " cannot be given with a batch of charts");
        }
        const int rc = each ? RunFileBatch(aafFile, opts, rulership) : RunStdinBatch(opts, rulership);
        // The ephemeris is closed on every path that computed charts, before returning.
        zd::CloseEphemeris();
        return rc;
    }
    if (!aafFile.empty()) {
        // Read after the language is loaded: the coordinate texts carry its direction words.
        zd::cli::tChartSource source;
        if (const int status = zd::cli::ReadChartSource("--aaf", aafFile, source)) return status;
        opts.Input = source.Birth;
    }
    // A second chart to combine with: --partner-aaf or the --partner-date ... options.
    zd::cli::tPartner partner;
    // Partner options are removed from opts.Rest, so the loop below sees only the derived,
    // rulership and combine options.
    if (!zd::cli::TakePartnerOptions(opts.Rest, partner, error)) return zd::cli::Bad(error);
    // Derived charts: the chart options give the event (target) moment, the chart file the natal chart.
    std::string derived, natalAaf, combine;
    zd::tRulerSystem rulership = zd::tRulerSystem::Classical;
    for (size_t i = 0; i < opts.Rest.size(); ++i) {
        const std::string& a = opts.Rest[i];
        // The value check comes before ++i, so reading opts.Rest[++i] stays in range.
        if ((a == "--derived" || a == "--natal-aaf" || a == "--rulership" || a == "--combine") &&
            i + 1 >= opts.Rest.size())
            return zd::cli::Bad("missing value for " + a);
        if (a == "--derived") derived = opts.Rest[++i];
        else if (a == "--natal-aaf") natalAaf = opts.Rest[++i];
        else if (a == "--rulership") {
            const std::string& v = opts.Rest[++i];
            if (!zd::cli::ParseRulership(v, rulership))
                return zd::cli::Bad("bad --rulership: '" + v + "' (expected classical or modern)");
        } else if (a == "--combine") {
            combine = opts.Rest[++i];
        } else {
            return zd::cli::Bad("unknown option: " + a);
        }
    }
    // Either --combine or a partner chart starts this path, and each requires the other.
    if (!combine.empty() || partner.Given) {
        if (combine != "composite" && combine != "davison")
            return zd::cli::Bad(combine.empty()
                                    ? std::string("missing --combine composite|davison for the partner chart")
                                    : "bad --combine: '" + combine + "' (expected composite or davison)");
        if (!partner.Given)
            return zd::cli::Bad(
                "bad --combine: needs a partner chart (--partner-aaf FILE or --partner-date, "
                "--partner-time, --partner-zone, --partner-lon, --partner-lat)");
        if (!derived.empty() || !natalAaf.empty())
            return zd::cli::Bad("bad --combine: cannot be given with --derived or --natal-aaf");
        const int rc = RunCombined(opts, partner.Input, combine == "davison", rulership);
        zd::CloseEphemeris();
        return rc;
    }
    zd::tDerivedInput din;
    zd::tChartResult natal;
    if (!derived.empty() || !natalAaf.empty()) {
        // The --derived word selects the kind of derived chart; an empty --derived with
        // --natal-aaf is refused here too.
        if (derived == "pr") din.CalcWhat = zd::cwProgressed;
        else if (derived == "trpr") din.CalcWhat = zd::cwTrPr;
        else if (derived == "dir") din.CalcWhat = zd::cwDirected;
        else return zd::cli::Bad("bad --derived: '" + derived + "' (expected pr, trpr or dir)");
        if (natalAaf.empty()) return zd::cli::Bad("missing --natal-aaf (chart file of the natal chart)");
        zd::cli::tChartSource source;
        if (const int status = zd::cli::ReadChartSource("--natal-aaf", natalAaf, source)) return status;
        din.Natal = source.Birth;
        // The natal chart uses the same settings as the event chart.
        natal = zd::ComputeChart(din.Natal, opts.Settings);
        if (natal.BadField != zd::tInputField::none)
            return zd::cli::Bad("bad --natal-aaf",
                                std::string(zd::InputFieldName(natal.BadField)) + " of the chart file");
        // din.NatalList points into natal, which stays alive until the ComputeChart call below has
        // used it.
        din.NatalList = &natal.Planets;
    }
    // din is empty unless --derived was given, so this also computes the plain single chart.
    const zd::tChartResult r = zd::ComputeChart(opts.Input, opts.Settings, din);
    if (r.BadField != zd::tInputField::none)
        return zd::cli::Bad(std::string("bad ") + zd::InputFieldName(r.BadField));
    PrintChart(r, opts, rulership);
    zd::CloseEphemeris();
    return 0;
}

}  // namespace

// Registers "chart" through a static Registrar during static initialisation; the summary is the
// command's help text.
ZD_CLI_COMMAND(
    "chart",
    "compute a chart: --date D.M.Y[j|g] [--time H:MM[:SS]] --zone Z --lon 8e33 --lat 47n22 "
    "[--hsys P|K|R|C|O|E] [--sidereal] [--lilith mean|osc] [--extended] [--json [--rulership "
    "classical|modern]] "
    "[--ephe DIR] [--lang CODE] "
    "[--derived pr|trpr|dir --natal-aaf FILE] [--combine composite|davison --partner-aaf FILE | "
    "--partner-date D.M.Y --partner-time H:MM --partner-zone Z --partner-lon 8e33 --partner-lat 47n22]; "
    "or --aaf FILE in place of date, time, zone and place; "
    "batches as JSON Lines (one object per chart): --aaf FILE --each (every chart of a file), "
    "--stdin (a chart per line of --date ... --lat options or per \"#A93\" ... block of chart-file records)",
    RunChart);
