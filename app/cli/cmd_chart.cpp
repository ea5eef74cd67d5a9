// zodiarch-cli chart: computes one chart and prints its positions-and-houses list or JSON.
#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string_view>
#include <utility>
#include <vector>

#include "app/cli/chartlines.h"
#include "app/cli/chartopts.h"
#include "app/cli/chartsource.h"
#include "app/cli/cli.h"
#include "app/cli/jsonwriter.h"
#include "app/cli/partner.h"
#include "app/cli/zodiacjson.h"
#include "core/chartcalc.h"
#include "core/composite.h"
#include "core/ephemeris.h"
#include "core/lang.h"
#include "files/aaf.h"
#include "files/savefile.h"
#include "model/combined.h"

namespace {

using zd::cli::tJsonWriter;

// A table code as JSON: null for none, the two bodies for Jupiter + Neptune.
void WriteHolder(tJsonWriter& o, int code) {
    if (code == zd::kNoHolder) o.Null();
    else if (code == zd::kJupiterNeptune)
        o.BeginArray().Int(zd::body::Jupiter).Int(zd::body::Neptune).EndArray();
    else o.Int(code);
}

// The dignity rows of the chart: the holders of each dignity, the dignities the body holds
// itself, the mutual receptions (dignity and the body it is shared with) and the final
// dispositor(s).
void WriteDignities(tJsonWriter& o, const zd::tChartResult& r, zd::tRulerSystem system) {
    o.BeginArray();
    std::vector<const char*> own;
    std::vector<std::pair<const char*, int>> receptions;
    for (const zd::tDignityRow& row : zd::DignityRows(r.Planets, r.Night, system, r.Moment.TimeUnknown)) {
        o.BeginObject().Field("body", row.PlanetNo);
        own.clear();
        receptions.clear();
        for (int c = 0; c < zd::kDignityCount; ++c) {
            const char* name = zd::DignityName(static_cast<zd::tDignity>(c));
            WriteHolder(o.Key(name), row.Cells[c].Code);
            for (const zd::tDignityHolder& h : row.Cells[c].Holders) {
                if (h.Mark == zd::tDignityMark::Own) own.push_back(name);
                else if (h.Mark == zd::tDignityMark::Reception) receptions.emplace_back(name, h.Body);
            }
        }
        o.Key("own").BeginArray();
        for (const char* name : own) o.Str(name);
        o.EndArray().Key("receptions").BeginArray();
        for (const auto& [name, body] : receptions)
            o.BeginObject().Field("dignity", name).Field("body", body).EndObject();
        o.EndArray().Key("finalDispositors").BeginArray();
        for (const int d : row.FinalDispositors) o.Int(d);
        o.EndArray().EndObject();
    }
    o.EndArray();
}

// The chart's members, written into an object the caller has opened (and closes, after any
// members of its own).
void WriteChartMembers(tJsonWriter& o, const zd::tChartResult& r, zd::tRulerSystem system) {
    const zd::tChartData& cd = r.ChartData;
    o.Field("jd", cd.JD)
        .Field("zoneHours", cd.ZoneHours)
        .Field("lat", cd.Lat)
        .Field("lon", cd.Lon)
        .Field("sidTime", cd.SidTime)
        .Field("obliquity", cd.Obliquity)
        .Field("timeUnknown", cd.TimeUnknown)
        .Field("gregFlag", cd.GregFlag)
        .Field("houseSystemUsed", std::string_view(&r.HouseSysUsed, 1));
    if (r.Derived.Computed)
        o.Key("derived")
            .BeginObject()
            .Field("computationJD", r.Derived.ComputationJD)
            .Field("eventJD", r.Derived.EventJD)
            .Field("age", r.Derived.Age)
            .Field("arc", r.Derived.Arc)
            .EndObject();
    o.Key("planets").BeginArray();
    for (const zd::tPlanet& p : r.Planets) {
        o.BeginObject()
            .Field("PlanetNo", p.PlanetNo)
            .Field("OrderNo", p.OrderNo)
            .Field("PlanetPos", p.PlanetPos)
            .Field("PlanetLat", p.PlanetLat)
            .Field("PlanetDecl", p.PlanetDecl)
            .Field("H12", p.H12)
            .Field("MCPos", p.MCPos)
            .Field("RelSpeed", p.RelSpeed)
            .Field("Retrograde", p.Retrograde)
            .Field("OutOfBounds", p.OutOfBounds)
            .Field("Progressed", p.Progressed)
            .Field("Directed", p.Directed)
            .Field("MoonPhase", p.MoonPhase)
            .Field("StdLine", p.StdLine)
            .Field("ExtdLine", p.ExtdLine)
            .Field("Valid", p.Valid)
            .EndObject();
    }
    o.EndArray().Key("lines").BeginArray();
    for (const std::string& l : r.Lines) o.Str(l);
    o.EndArray()
        .Field("night", r.Night)
        .Field("rulership", system == zd::tRulerSystem::Modern ? "modern" : "classical");
    WriteDignities(o.Key("dignities"), r, system);
    zd::cli::WriteZodiacReturnLots(o, r);
}

// The chart as one JSON line; extra writes further members after the chart's own.
template <class Extra>
void WriteChartLine(tJsonWriter& o, const zd::tChartResult& r, zd::tRulerSystem system, Extra&& extra) {
    o.BeginObject();
    WriteChartMembers(o, r, system);
    extra(o);
    o.EndObject().EndLine();
}

// Prints the chart (JSON or the list lines); extra writes further JSON members.
template <class Extra>
int PrintChart(const zd::tChartResult& r, const zd::cli::tChartOptions& opts, zd::tRulerSystem rulership,
               Extra&& extra) {
    if (opts.Json) {
        tJsonWriter o;
        WriteChartLine(o, r, rulership, extra);
        return zd::cli::FinishOutput(o);
    }
    std::vector<std::string> lines = r.Lines;
    if (opts.Extended) {
        const std::vector<std::string> ext = zd::BodyLines(r.Planets, true);
        for (size_t i = 0; i < ext.size() && i < lines.size(); ++i) lines[i] = ext[i];
    }
    for (const std::string& l : lines) std::cout << l << "\n";
    return 0;
}

int PrintChart(const zd::tChartResult& r, const zd::cli::tChartOptions& opts, zd::tRulerSystem rulership) {
    return PrintChart(r, opts, rulership, [](tJsonWriter&) {});
}

// The composite of the two charts, or the Davison chart of their mean moment and place.
int RunCombined(const zd::cli::tChartOptions& opts, const zd::tChartInput& partnerInput, bool davison,
                zd::tRulerSystem rulership) {
    const zd::tChartResult one = zd::ComputeChart(opts.Input, opts.Settings);
    if (one.BadField != zd::tInputField::none) {
        return zd::cli::Bad(std::string("bad ") + zd::InputFieldName(one.BadField));
    }
    const zd::tChartResult two = zd::ComputeChart(partnerInput, opts.Settings);
    if (two.BadField != zd::tInputField::none) {
        return zd::cli::Bad(std::string("bad partner ") + zd::InputFieldName(two.BadField));
    }
    const bool unknown = one.Moment.TimeUnknown || two.Moment.TimeUnknown;
    if (!davison) {
        // The composite on chart One's moment and place, as the window's combined slot makes it.
        return PrintChart(zd::CompositeChart(one, two), opts, rulership);
    }
    const zd::tDavison d =
        zd::CalcDavison(opts.Input, partnerInput, unknown, zd::GlyphSet(opts.Settings.LowGlyphs).glDeg);
    if (d.BadField != zd::tInputField::none) {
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
    if (r.BadField != zd::tInputField::none) {
        std::cerr << "davison: cannot compute the mean chart (" << zd::InputFieldName(r.BadField) << ")\n";
        return 1;
    }
    if (opts.Json)
        return PrintChart(r, opts, rulership, [&](tJsonWriter& o) {
            o.Key("davison")
                .BeginObject()
                .Field("date", d.Date)
                .Field("time", d.Time)
                .Field("zone", d.Zone)
                .Field("lon", d.LonText)
                .Field("lat", d.LatText)
                .EndObject();
        });
    std::cout << d.Date << " " << d.Time << " " << d.Zone << " " << d.LonText << " " << d.LatText << "\n";
    return PrintChart(r, opts, rulership);
}

// ---- batch mode: many charts in one run, one JSON object per line --------------------------

// Writes the charts of a batch: each chart's JSON object on a line of its own, in input order;
// a chart that cannot be computed gets an "error" object on its line (and a line on standard
// error), and the batch goes on. Exit status: 0, or kBadInput when any chart was refused.
class tBatch {
public:
    tBatch(const zd::tCalcSettings& settings, zd::tRulerSystem rulership)
        : settings_(settings), rulership_(rulership) {}

    void Chart(const zd::tChartInput& in) {
        ++n_;
        const zd::tChartResult r = zd::ComputeChart(in, settings_);
        if (r.BadField != zd::tInputField::none) {
            Refuse(std::string("bad ") + zd::InputFieldName(r.BadField));
            return;
        }
        WriteChartLine(out_, r, rulership_, [this](tJsonWriter& o) { o.Field("chart", n_); });
    }
    // The chart just counted cannot be given.
    void Refuse(const std::string& why) {
        std::cerr << "chart " << n_ << ": " << why << "\n";
        out_.BeginObject().Field("chart", n_).Field("error", why).EndObject().EndLine();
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
    int Status() {
        if (const int rc = zd::cli::FinishOutput(out_)) return rc;
        return failed_ ? zd::cli::kBadInput : 0;
    }

private:
    zd::tCalcSettings settings_;
    zd::tRulerSystem rulership_;
    tJsonWriter out_;
    int n_ = 0;
    bool failed_ = false;
};

// chart --stdin: one chart per line of moment and place options, or per block of chart-file
// records (see tStdinCharts).
int RunStdinBatch(const zd::cli::tChartOptions& shared, zd::tRulerSystem rulership) {
    tBatch batch(shared.Settings, rulership);
    zd::cli::tStdinCharts charts([&](zd::cli::tStdinChart&& c) {
        if (!c.Error.empty()) return batch.RefuseNext(c.Error);
        if (!c.Records.empty()) return batch.Records(c.Records);
        zd::cli::tChartOptions one;
        one.Settings = shared.Settings;
        std::string error = zd::cli::NormalizeOptions(c.Options);
        // The line gives the moment and the place; the command line everything else.
        for (const std::string& a : c.Options)
            if (error.empty() && a.rfind("--", 0) == 0 && a != "--date" && a != "--time" && a != "--zone" &&
                a != "--lon" && a != "--lat" && a != "--reloc-lon" && a != "--reloc-lat") {
                error =
                    "unknown option in a line: " + a + " (a line gives --date, --time, --zone, --lon, --lat)";
                break;
            }
        if (error.empty()) {
            if (zd::cli::ParseChartFields(c.Options, one, error) && one.Rest.empty())
                return batch.Chart(one.Input);
            if (error.empty()) error = "unknown value in a line: " + one.Rest.front();
        }
        batch.RefuseNext(error);
    });
    std::string line;
    std::vector<char> buf;
    bool tooLong = false;
    while (zd::cli::ReadCappedLine(std::cin, buf, line, tooLong)) {
        if (tooLong) charts.LineTooLong();
        else charts.Line(std::move(line));
    }
    charts.End();
    return batch.Status();
}

// chart --aaf FILE --each: every chart of a file of several charts.
int RunFileBatch(const std::string& file, const zd::cli::tChartOptions& shared, zd::tRulerSystem rulership) {
    const zd::tResult<std::string> bytes = zd::ReadWholeFile(file);
    if (!bytes) return zd::cli::Bad("--aaf: " + bytes.Message());
    const auto charts = zd::cli::SplitChartRecords(zd::SplitAafLines(bytes.Value()));
    if (charts.empty()) return zd::cli::Bad("--aaf: " + file + ": no chart (\"#A93\" record) in the file");
    tBatch batch(shared.Settings, rulership);
    for (const auto& records : charts) batch.Records(records);
    return batch.Status();
}

int RunChart(const zd::cli::Args& argsIn) {
    // --aaf FILE: the chart stored in a chart file takes the place of --date ... --lat; the
    // moment and place options are then left out and stand-ins satisfy the common parser.
    zd::cli::Args args;
    std::string aafFile;
    bool each = false, fromStdin = false;
    for (size_t i = 0; i < argsIn.size(); ++i) {
        if (argsIn[i] == "--each" || argsIn[i] == "--stdin") {
            (argsIn[i] == "--each" ? each : fromStdin) = true;
            continue;
        }
        if (argsIn[i] != "--aaf") {
            args.push_back(argsIn[i]);
            continue;
        }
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
        for (const char* a : {"--date", "1.1.2000", "--zone", "0", "--lon", "0e00", "--lat", "0n00"})
            args.push_back(a);
    }
    zd::cli::tChartOptions opts;
    std::string error;
    if (!zd::cli::ParseChartOptions(args, opts, error)) return zd::cli::Bad(error);
    if (each || fromStdin) {
        // One JSON object per chart and line; what the command line gives holds for every chart.
        zd::tRulerSystem rulership = zd::tRulerSystem::Classical;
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
    if (!zd::cli::TakePartnerOptions(opts.Rest, partner, error)) return zd::cli::Bad(error);
    // Derived charts: the chart options give the event (target) moment, the chart file the natal chart.
    std::string derived, natalAaf, combine, returnKind;
    zd::tRulerSystem rulership = zd::tRulerSystem::Classical;
    for (size_t i = 0; i < opts.Rest.size(); ++i) {
        const std::string& a = opts.Rest[i];
        if ((a == "--derived" || a == "--natal-aaf" || a == "--rulership" || a == "--combine" ||
             a == "--return") &&
            i + 1 >= opts.Rest.size())
            return zd::cli::Bad("missing value for " + a);
        if (a == "--derived") derived = opts.Rest[++i];
        else if (a == "--return") returnKind = opts.Rest[++i];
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
    if (!combine.empty() || partner.Given) {
        if (combine != "composite" && combine != "davison")
            return zd::cli::Bad(combine.empty()
                                    ? std::string("missing --combine composite|davison for the partner chart")
                                    : "bad --combine: '" + combine + "' (expected composite or davison)");
        if (!partner.Given)
            return zd::cli::Bad(
                "bad --combine: needs a partner chart (--partner-aaf FILE or --partner-date, "
                "--partner-time, --partner-zone, --partner-lon, --partner-lat)");
        if (!derived.empty() || !natalAaf.empty() || !returnKind.empty())
            return zd::cli::Bad("bad --combine: cannot be given with --derived, --return or --natal-aaf");
        const int rc = RunCombined(opts, partner.Input, combine == "davison", rulership);
        zd::CloseEphemeris();
        return rc;
    }
    zd::tDerivedInput din;
    zd::tChartResult natal;
    if (!derived.empty() || !natalAaf.empty() || !returnKind.empty()) {
        if (!returnKind.empty() && !derived.empty())
            return zd::cli::Bad("bad --return: cannot be given with --derived");
        if (returnKind == "solar") din.CalcWhat = zd::cwSolarReturn;
        else if (returnKind == "lunar") din.CalcWhat = zd::cwLunarReturn;
        else if (!returnKind.empty())
            return zd::cli::Bad("bad --return: '" + returnKind + "' (expected solar or lunar)");
        else if (derived == "pr") din.CalcWhat = zd::cwProgressed;
        else if (derived == "trpr") din.CalcWhat = zd::cwTrPr;
        else if (derived == "dir") din.CalcWhat = zd::cwDirected;
        else return zd::cli::Bad("bad --derived: '" + derived + "' (expected pr, trpr or dir)");
        if (natalAaf.empty()) return zd::cli::Bad("missing --natal-aaf (chart file of the natal chart)");
        zd::cli::tChartSource source;
        if (const int status = zd::cli::ReadChartSource("--natal-aaf", natalAaf, source)) return status;
        din.Natal = source.Birth;
        natal = zd::ComputeChart(din.Natal, opts.Settings);
        if (natal.BadField != zd::tInputField::none)
            return zd::cli::Bad("bad --natal-aaf",
                                std::string(zd::InputFieldName(natal.BadField)) + " of the chart file");
        din.NatalList = &natal.Planets;
    }
    const zd::tChartResult r = zd::ComputeChart(opts.Input, opts.Settings, din);
    if (r.BadField != zd::tInputField::none)
        return zd::cli::Bad(std::string("bad ") + zd::InputFieldName(r.BadField));
    const int rc = PrintChart(r, opts, rulership);
    zd::CloseEphemeris();
    return rc;
}

}  // namespace

ZD_CLI_COMMAND(
    "chart",
    "compute a chart: --date D.M.Y[j|g] [--time H:MM[:SS]] --zone Z --lon 8e33 --lat 47n22 "
    "[--hsys P|K|R|C|O|E|W|D|N|B|T|M|X|V|H|U|Y|F|S|I|L|Q] [--sidereal [--ayanamsa N|NAME]] "
    "[--lilith mean|osc] [--extended] [--json [--rulership "
    "classical|modern]] "
    "[--ephe DIR] [--lang CODE] "
    "[--derived pr|trpr|dir --natal-aaf FILE] [--return solar|lunar --natal-aaf FILE (the first return on or "
    "after the date, cast for the place given)] [--combine composite|davison --partner-aaf FILE | "
    "--partner-date D.M.Y --partner-time H:MM --partner-zone Z --partner-lon 8e33 --partner-lat 47n22]; "
    "or --aaf FILE in place of date, time, zone and place; "
    "batches as JSON Lines (one object per chart): --aaf FILE --each (every chart of a file), "
    "--stdin (a chart per line of --date ... --lat options or per \"#A93\" ... block of chart-file records)",
    RunChart);
