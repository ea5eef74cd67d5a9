// zodiarch-cli analyze: the statistics of a collection of chart files (elements, qualities,
// signs, houses, decanates, degrees of chosen bodies) from the positions the files store or,
// where they store none, from their birth data.
#include <algorithm>
#include <iostream>
#include <sstream>

#include "analysis/chartsearch.h"
#include "analysis/statistics.h"
#include "app/cli/analyzepng.h"
#include "app/cli/chartopts.h"
#include "app/cli/cli.h"
#include "app/cli/collectionsource.h"
#include "core/catalogue.h"

namespace zd::cli {

// Holds the PNG writer in a function-local static that starts as null; callers assign it through
// the returned reference. RunAnalyze checks for null before drawing.
AnalyzePngFn& AnalyzePngWriter() {
    static AnalyzePngFn fn = nullptr;
    return fn;
}

}  // namespace zd::cli

namespace {

using zd::cli::Bad;

bool ParseStat(const std::string& s, zd::tStatistic& out) {
    // Maps each --stat word to its statistic; the scan goes in order and stops at the first exact
    // match.
    static const std::pair<const char*, zd::tStatistic> kStats[] = {
        {"element", zd::tStatistic::Elements},   {"quality", zd::tStatistic::Qualities},
        {"sign", zd::tStatistic::Signs},         {"house", zd::tStatistic::Houses},
        {"decanate", zd::tStatistic::Decanates}, {"degree", zd::tStatistic::Degrees}};
    for (const auto& [name, st] : kStats)
        if (s == name) {
            out = st;
            return true;
        }
    return false;
}

// Cell labels: fire .. water, cardinal .. mutable, ar .. pi, houses 1 .. 12, decanates ar1 ..
// pi3, degrees 0 .. 29.
std::string CellLabel(zd::tStatistic s, int c) {
    // c is the cell index from CombineBodies, with no bounds check here. Decanates divide it by
    // three, e.g. c = 5 gives the second sign code followed by "3".
    static const char* const kElements[] = {"fire", "earth", "air", "water"};
    static const char* const kQualities[] = {"cardinal", "fixed", "mutable"};
    switch (s) {
        case zd::tStatistic::Elements:
            return kElements[c];
        case zd::tStatistic::Qualities:
            return kQualities[c];
        case zd::tStatistic::Signs:
            return zd::SignCodes[static_cast<size_t>(c)];
        case zd::tStatistic::Houses:
            // Houses are labelled from 1, so cell 0 is "1" and cell 11 is "12".
            return std::to_string(c + 1);
        case zd::tStatistic::Decanates:
            return std::string(zd::SignCodes[static_cast<size_t>(c / 3)]) + std::to_string(c % 3 + 1);
        case zd::tStatistic::Degrees:
            return std::to_string(c);
    }
    return {};
}

int RunAnalyze(const zd::cli::Args& args) {
    zd::cli::tCollectionSource src;
    zd::cli::tPositionOptions positions;
    std::string stat, bodies, png, lang, error;
    bool json = false, weight = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The collection and position options are tried first. When one of them takes the word, it
        // may have set error for a bad value, which is reported before moving on.
        if (zd::cli::TakeCollectionOption(args, i, src, error) ||
            zd::cli::TakePositionOption(args, i, positions, error)) {
            if (!error.empty()) return Bad(error);
            continue;
        }
        auto value = [&](std::string& out) { return zd::cli::TakeValue(args, i, out); };
        bool ok = true;
        if (a == "--stat") ok = value(stat);
        else if (a == "--bodies") ok = value(bodies);
        else if (a == "--png") ok = value(png);
        else if (a == "--lang") ok = value(lang);
        else if (a == "--weight") weight = true;
        else if (a == "--json") json = true;
        else return Bad("unknown option: " + a);
        if (!ok) return Bad("missing value for " + a);
    }
    if (!src.Given()) return Bad("missing --dir DIR or --zgp FILE");
    // Only one collection can be scanned per run.
    if (!src.Dir.empty() && !src.Zgp.empty()) return Bad("give either --dir or --zgp, not both");
    zd::tStatistic st;
    if (stat.empty()) return Bad("missing --stat element|quality|sign|house|decanate|degree");
    if (!ParseStat(stat, st))
        return Bad("--stat", "'" + stat + "' (expected element, quality, sign, house, decanate or degree)");
    if (bodies.empty()) return Bad("missing --bodies CODE,CODE,...");
    std::vector<int> chosen;
    {
        std::stringstream ss(bodies);
        std::string code;
        // Each comma-separated code is looked up separately; an unknown code stops the command
        // with that code named.
        while (std::getline(ss, code, ',')) {
            const int b = zd::SearchBodyOfCode(code);
            if (b < 0) return Bad("--bodies", "'" + code + "' is no body code (So .. MC) or body number");
            // A body named twice would be counted twice.
            if (std::find(chosen.begin(), chosen.end(), b) != chosen.end())
                return Bad("--bodies", "'" + code + "' is given twice");
            chosen.push_back(b);
        }
        if (chosen.empty()) return Bad("--bodies", "no body given");
    }
    // A picture is drawn by the drawing program: hand the whole command line over to it.
    if (!png.empty() && !zd::cli::IsDrawingProgram()) return zd::cli::RunInDrawingProgram("analyze", args);
    if (!zd::cli::LoadLanguage(lang, error)) return Bad(error);

    std::vector<std::string> files;
    std::vector<zd::tSkippedFile> skipped;
    if (!zd::cli::CollectionFiles(src, files, skipped, error)) return Bad(error);
    std::unique_ptr<zd::tPositionCache> cache;
    // ScanOptionsOf may create a position cache owned by the unique_ptr; WarnAboutCache reads it
    // after the scan.
    const zd::tScanOptions options = zd::cli::ScanOptionsOf(positions, cache);
    const zd::tAnalyzeResult result =
        zd::AnalyzeCollection(files, zd::DefaultPlanetWeights(), skipped, options);
    zd::cli::WarnAboutCache(cache.get());
    // Sums each cell of the chosen statistic over all chosen bodies, giving one count and one
    // weight per cell.
    const std::vector<zd::tAnalyzeCell> cells = zd::CombineBodies(result, st, chosen);

    if (json) {
        std::string out = "{\"charts\":" + std::to_string(result.Charts) + "," +
                          zd::cli::ComputedJson(result.Computed, result.Cached) + "," +
                          zd::cli::SkippedJson(skipped) + ",\"cells\":[";
        for (size_t c = 0; c < cells.size(); ++c) {
            if (c) out += ",";
            out += "{\"label\":" + zd::cli::JsonString(CellLabel(st, static_cast<int>(c))) +
                   ",\"count\":" + std::to_string(cells[c].Count) +
                   ",\"weight\":" + std::to_string(cells[c].Weight) + "}";
        }
        std::cout << out << "]}\n";
    } else {
        // The total is taken from the column being shown (weights or counts) and is used only for
        // the percentages.
        std::int64_t total = 0;
        for (const auto& c : cells) total += weight ? c.Weight : c.Count;
        std::string out = std::to_string(result.Charts) + " charts\n" +
                          zd::cli::ComputedText(result.Computed, result.Cached);
        for (size_t c = 0; c < cells.size(); ++c) {
            const std::int64_t v = weight ? cells[c].Weight : cells[c].Count;
            out += CellLabel(st, static_cast<int>(c)) + "\t" + std::to_string(v);
            // Rounded to the nearest whole percent, e.g. v = 1, total = 3 gives (100 + 1) / 3 =
            // 33, and v = 2 gives 67. A total of zero prints 0 instead of dividing.
            if (weight) out += "\t" + std::to_string(total == 0 ? 0 : (v * 100 + total / 2) / total) + "%";
            out += "\n";
        }
        std::cout << out << zd::cli::SkippedText(skipped);
    }
    if (!png.empty()) {
        zd::cli::AnalyzePngFn write = zd::cli::AnalyzePngWriter();
        // With no writer set, the statistics have already been printed; the command then fails
        // with 1.
        if (!write) {
            std::cerr << "analyze: this program cannot draw\n";
            return 1;
        }
        // The writer's return value becomes the exit status.
        return write({png, st, chosen, weight}, result);
    }
    return 0;
}

}  // namespace

// Registers "analyze" through a static Registrar during static initialisation.
ZD_CLI_COMMAND("analyze",
               "statistics of a collection of chart files: "
               "(--dir DIR | --zgp FILE) --stat element|quality|sign|house|decanate|degree "
               "--bodies CODE,CODE,... [--weight] [--png FILE [--lang CODE]] [--json]; counts and "
               "weights (the default planet weights) summed over the bodies; positions as stored, "
               "or computed from the birth data where a file stores none (see search: --hsys, "
               "--sidereal, --lilith, --ephe, --stored-only, --no-cache); files that cannot be "
               "used are listed with the reason",
               RunAnalyze);
