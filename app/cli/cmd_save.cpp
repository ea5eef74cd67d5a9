// zodiarch-cli save: computes a chart and writes it as a chart file (".aaf") with its positions.
#include <iostream>
#include <utility>

#include "app/cli/chartopts.h"
#include "app/cli/cli.h"
#include "core/chartcalc.h"
#include "core/format.h"
#include "core/lang.h"
#include "core/slotinput.h"
#include "files/aaf.h"
#include "files/chartfile.h"

namespace {

using zd::cli::Bad;

int RunSave(const zd::cli::Args& args) {
    zd::cli::tChartOptions opts;
    std::string error;
    if (!zd::cli::ParseChartOptions(args, opts, error)) return Bad(error);

    std::string file, name, place, country, kind = "m", dst = "0";
    bool haveName = false, force = false;
    const zd::cli::Args& rest = opts.Rest;
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        auto value = [&](std::string& out) { return zd::cli::TakeValue(rest, i, out); };
        bool ok = true;
        if (a == "--aaf") ok = value(file);
        else if (a == "--name") ok = haveName = value(name);
        else if (a == "--place") ok = value(place);
        else if (a == "--country") ok = value(country);
        else if (a == "--kind") ok = value(kind);
        else if (a == "--dst") ok = value(dst);
        else if (a == "--force") force = true;
        else return Bad("unknown option: " + a);
        if (!ok) return Bad("missing value for " + a);
    }
    if (file.empty()) return Bad("missing --aaf FILE");
    // A folder or a device is no file name: the chart would land beside it as "folder.aaf".
    if (const zd::tStatus st = zd::CheckSaveTarget(file); !st) return Bad("--aaf", st.Message);
    // Texts of a chart file are UTF-8; anything else would be stored as it came.
    for (const auto& [option, text] : {std::pair<const char*, const std::string*>{"--name", &name},
                                       {"--place", &place},
                                       {"--country", &country}})
        if (!zd::IsValidUtf8(*text)) return Bad(option, "not valid UTF-8 text");
    if (dst.size() != 1 || dst[0] < '0' || dst[0] > '3')
        return Bad("bad --dst: '" + dst + "' (expected 0, 1, 2 or 3)");
    if (kind != "m" && kind != "f" && kind != "e" && kind != "o" && kind != "ko")
        return Bad("bad --kind: '" + kind + "' (expected m, f, e, o or ko)");
    const int dstState = dst[0] - '0';
    const std::string zoneFields = zd::FormatAafZone(opts.Input.Zone, dstState);
    if (zoneFields.empty()) return Bad("bad --zone: '" + opts.Input.Zone + "'");

    // The file holds the birth place, so are its positions.
    zd::tChartInput birth = opts.Input;
    birth.RelocOn = false;
    const zd::tChartResult calc = zd::ComputeChart(birth, opts.Settings);
    if (calc.BadField != zd::tInputField::none)
        return Bad(std::string("bad ") + zd::InputFieldName(calc.BadField));

    // Date, time, coordinates and zone into the input panel's forms, through the file reader.
    std::vector<std::string> lines{
        "#A93:*,*," + kind + "," + opts.Input.Date + "," +
            (zd::TrimBlanks(opts.Input.Time).empty() ? std::string("*") : opts.Input.Time) + ",*,*",
        "#B93:*," + opts.Input.Lat + "," + opts.Input.Lon + "," + zoneFields};
    zd::tSlotInput slot;
    std::vector<std::string> messages;
    if (zd::ReadAAF(lines, slot, &messages) != zd::kAafOk)
        return Bad("bad chart data: " +
                   (messages.empty() ? std::string("date, time or place") : messages.front()));
    if (!haveName) {
        name = file;
        size_t slash = name.find_last_of("/\\");
        if (slash != std::string::npos) name = name.substr(slash + 1);
        size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0) name = name.substr(0, dot);
    }
    slot.Person = name;
    slot.Place = place;
    slot.Country = country;

    const std::string target = zd::WithAafExtension(file);
    if (const zd::tStatus st = zd::CheckSaveTarget(target); !st) return Bad("--aaf", st.Message);
    const zd::tResult<std::vector<std::string>> out =
        zd::ChartFileLines(slot, calc.Planets, opts.Settings.HouseSys);
    if (!out) return Bad(out.Message());
    // One chart over a file of several would lose the others: only when asked for.
    // So would a file whose charts cannot be counted (too large, not readable).
    const zd::tResult<int> charts = zd::ChartsInFile(target);
    if (!charts && !force) {
        std::cerr
            << charts.Message()
            << "; its charts cannot be counted, so it is not replaced (give --force to replace the file)\n";
        return 1;
    }
    if (charts && *charts >= 2 && !force) {
        std::cerr << target << ": holds " << *charts
                  << " charts; saving one chart would replace them all (give --force to replace the file)\n";
        return 1;
    }
    if (const zd::tStatus st = zd::WriteChartFileLines(target, out.Value()); !st) {
        std::cerr << st.Message << "\n";
        return 1;
    }
    std::cout << zd::SavedMessage(target) << "\n";
    return 0;
}

}  // namespace

ZD_CLI_COMMAND(
    "save",
    "compute a chart and write it as a chart file: --aaf FILE --date D.M.Y[j|g] [--time H:MM[:SS]] "
    "--zone Z --lon 8e33 --lat 47n22 [--hsys LETTER] [--sidereal [--ayanamsa N|NAME]] [--lilith mean|osc] "
    "[--name TEXT] [--place TEXT] [--country TEXT] [--kind m|f|e|o|ko] [--dst 0|1|2|3] [--force]; "
    "--zone is the offset in effect, --dst how much of it is daylight saving; texts are UTF-8; "
    "a file of several charts is replaced only with --force",
    RunSave);
