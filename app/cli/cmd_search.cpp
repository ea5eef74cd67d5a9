// zodiarch-cli search: charts of a directory tree or a group with a body in a sign or house or
// in an aspect with another body (from the positions the chart files store, or where they store
// none from their birth data), or chart files whose name contains a text.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "analysis/chartsearch.h"
#include "app/cli/chartopts.h"
#include "app/cli/cli.h"
#include "app/cli/collectionsource.h"
#include "core/lang.h"

namespace {

using zd::cli::Bad;

// RunSearch makes one pass over the arguments, then picks one of three searches: an aspect
// (--aspect), a name (--name), or a body in a sign or house (--body). Mixing options from
// different searches is refused. Output is JSON with --json and text otherwise, and skipped files
// are always reported. It returns 0 on success; every failure goes through Bad.
int RunSearch(const zd::cli::Args& args) {
    zd::cli::tCollectionSource src;
    zd::cli::tPositionOptions positions;
    std::string body, sign, house, name, aspect, orb, error;
    bool json = false, haveName = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The collection and position helpers return true for an option they recognise even when
        // its value is missing. In that case error holds the message, so error is checked before
        // the loop moves on.
        if (zd::cli::TakeCollectionOption(args, i, src, error) ||
            zd::cli::TakePositionOption(args, i, positions, error)) {
            if (!error.empty()) return Bad(error);
            continue;
        }
        // TakeValue reads the next argument into out and advances i; it returns false when the
        // option is the last argument.
        auto value = [&](std::string& out) { return zd::cli::TakeValue(args, i, out); };
        bool ok = true;
        if (a == "--body") ok = value(body);
        else if (a == "--sign") ok = value(sign);
        else if (a == "--house") ok = value(house);
        else if (a == "--aspect") ok = value(aspect);
        else if (a == "--orb") ok = value(orb);
        else if (a == "--name") ok = haveName = value(name);
        else if (a == "--json") json = true;
        else return Bad("unknown option: " + a);
        if (!ok) return Bad("missing value for " + a);
    }
    // The UTF-8 check runs only when --name was actually given.
    if (haveName && !zd::IsValidUtf8(name)) return Bad("--name", "not valid UTF-8 text");
    if (!src.Given()) return Bad("missing --dir DIR or --zgp FILE");
    if (!src.Dir.empty() && !src.Zgp.empty()) return Bad("give either --dir or --zgp, not both");

    zd::tPositionTarget target;
    // An --orb without an --aspect is refused before the aspect parts are looked at.
    if (!orb.empty() && aspect.empty()) return Bad("--orb goes with --aspect");
    if (!aspect.empty()) {
        if (haveName || !body.empty() || !sign.empty() || !house.empty())
            return Bad("--aspect searches aspects only: leave out --name, --body, --sign and --house");
        std::vector<std::string> parts;
        std::stringstream ss(aspect);
        // The aspect text is split on commas, so "So,Mo,trine" gives three parts. "So,Mo" or a
        // text with a fourth field fails the count check below.
        for (std::string part; std::getline(ss, part, ',');) parts.push_back(part);
        if (parts.size() != 3) return Bad("--aspect", "'" + aspect + "' (expected BODY,BODY,ASPECT)");
        target.Body = zd::SearchBodyOfCode(parts[0]);
        target.Other = zd::SearchBodyOfCode(parts[1]);
        // Both parts are checked in order, so the message names the first part that is no body; a
        // negative code means the text was not recognised.
        for (int k : {0, 1})
            if ((k == 0 ? target.Body : target.Other) < 0)
                return Bad("--aspect", "'" + parts[static_cast<size_t>(k)] +
                                           "' is no body code (So .. MC) or body number");
        if (target.Body == target.Other) return Bad("--aspect", "give two different bodies");
        // For an unknown aspect name, the message lists every name from index 0 to
        // kSearchAspects-1, joined by ", ".
        if (!zd::SearchAspectOfName(parts[2], target.Aspect)) {
            std::string names;
            for (int k = 0; k < zd::kSearchAspects; ++k)
                names += std::string(k ? ", " : "") + zd::SearchAspectName(static_cast<zd::tSearchAspect>(k));
            return Bad("--aspect", "'" + parts[2] + "' is no aspect (" + names + ")");
        }
        if (!orb.empty()) {
            char* end = nullptr;
            const double v = std::strtod(orb.c_str(), &end);
            // strtod must consume the whole text and the value must lie in 0..30. The negated
            // range test also rejects NaN, because comparisons with NaN are false. So "2.5"
            // passes, while "2.5x", "" and "40" fail.
            if (end == orb.c_str() || *end != 0 || !(v >= 0 && v <= 30))
                return Bad("--orb", "'" + orb + "' is no orb (0 .. 30 degrees)");
            target.Orb = v;
        }
    } else if (!haveName) {
        if (body.empty()) return Bad("missing --body CODE, --aspect BODY,BODY,ASPECT or --name TEXT");
        target.Body = zd::SearchBodyOfCode(body);
        if (target.Body < 0) return Bad("--body", "'" + body + "' is no body code (So .. MC) or body number");
        // The comparison is true when both --sign and --house are given and when neither is, so
        // exactly one of them must be present.
        if (sign.empty() == house.empty()) return Bad("give either --sign CODE or --house N");
        if (!sign.empty()) {
            target.Sign = zd::SearchSignOfCode(sign);
            if (target.Sign < 0) return Bad("--sign", "'" + sign + "' is no sign code (ar .. pi)");
        } else {
            // Only one or two digits are accepted, so stoi cannot throw here. "7" and "07" give 7,
            // "0" and "13" fail the range check, and "+3" or "3a" become 0 and fail.
            const bool digits = !house.empty() && house.size() <= 2 &&
                                house.find_first_not_of("0123456789") == std::string::npos;
            target.House = digits ? std::stoi(house) : 0;
            if (target.House < 1 || target.House > 12)
                return Bad("--house", "'" + house + "' is no house (1 .. 12)");
        }
    } else if (!body.empty() || !sign.empty() || !house.empty()) {
        return Bad("--name searches names only: leave out --body, --sign and --house");
    }

    // The messages of the file reader come from the language file.
    if (!zd::cli::LoadLanguage("", error)) return Bad(error);
    std::vector<std::string> files;
    std::vector<zd::tSkippedFile> skipped;
    // CollectionBase gives the directory for --dir and an empty text for --zgp.
    const std::string base = zd::cli::CollectionBase(src);

    // Extra holds the folder for name rows and the body's position for position rows. Extra2 and
    // Orb are used only by aspect searches.
    struct tRow {
        std::string File, Name, Extra;
        std::string Extra2{};  // aspects: the second body's position
        double Orb = 0;
    };
    std::vector<tRow> rows;
    std::string counts, countsText;
    // A directory name search does not go through CollectionFiles, so the directory is checked
    // here.
    if (haveName && !src.Dir.empty()) {
        // A tree is listed straight into the index: no second list of every path on the way.
        struct stat st;
        if (::stat(src.Dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return Bad("--dir: '" + src.Dir + "' is not a directory");
        zd::tNameIndex index;
        index.LoadDir(src.Dir, skipped);
        // Find returns indices into the index; each entry is copied out and its fields are moved
        // into a row.
        for (size_t i : index.Find(name)) {
            zd::tNameIndex::tEntry e = index.Entry(i);
            rows.push_back({std::move(e.File), std::move(e.Name), std::move(e.Dir)});
        }
    } else if (haveName) {
        if (!zd::cli::CollectionFiles(src, files, skipped, error)) return Bad(error);
        zd::tNameIndex index;
        // Group entries that are missing are left out of the name search, but reported.
        index.Load(files, base, true);
        // Files the index did not load are found by sorting the loaded paths and binary-searching
        // each listed file. Any such file is reported as NotFound, whatever kept it out.
        std::vector<std::string> present;
        for (size_t i = 0; i < index.Size(); ++i) present.push_back(index.Entry(i).File);
        std::sort(present.begin(), present.end());
        for (const std::string& f : files)
            if (!std::binary_search(present.begin(), present.end(), f))
                skipped.push_back({f, zd::tSkipReason::NotFound, {}});
        for (size_t i : index.Find(name)) {
            zd::tNameIndex::tEntry e = index.Entry(i);
            rows.push_back({std::move(e.File), std::move(e.Name), std::move(e.Dir)});
        }
    } else {
        if (!zd::cli::CollectionFiles(src, files, skipped, error)) return Bad(error);
        std::unique_ptr<zd::tPositionCache> cache;
        // ScanOptionsOf may open the position cache into cache, and options keeps a raw pointer to
        // it. cache must therefore stay alive until PositionSearch returns.
        const zd::tScanOptions options = zd::cli::ScanOptionsOf(positions, cache);
        zd::tSearchResult r = zd::PositionSearch(files, target, base, options);
        // Cache warnings are printed after the search has used the cache.
        zd::cli::WarnAboutCache(cache.get());
        skipped.insert(skipped.end(), r.Skipped.begin(), r.Skipped.end());
        for (const zd::tSearchMatch& m : r.Matches)
            rows.push_back({m.File, m.Name, m.Position, m.Position2, m.Orb});
        // counts begins with a comma because it is appended after the skipped array in the JSON
        // object. It stays empty for name searches.
        counts =
            ",\"charts\":" + std::to_string(r.Charts) + "," + zd::cli::ComputedJson(r.Computed, r.Cached);
        countsText = zd::cli::ComputedText(r.Computed, r.Cached);
    }

    // For name searches target keeps its default values.
    const bool aspects = target.IsAspect();
    // The orb in degrees and minutes ("2°05'" as "2 05").
    auto orbText = [](double orb) {
        // The orb is rounded to the nearest minute: 2.083° gives 125 minutes, printed "2 05", and
        // 0.999° gives 60 minutes, printed "1 00".
        int minutes = static_cast<int>(orb * 60 + 0.5);
        return std::to_string(minutes / 60) + (minutes % 60 < 10 ? " 0" : " ") + std::to_string(minutes % 60);
    };
    if (json) {
        std::string out = "{\"matches\":[";
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i) out += ",";
            out += "{\"file\":" + zd::cli::JsonPath(rows[i].File) +
                   ",\"name\":" + zd::cli::JsonPath(rows[i].Name);
            // Name rows carry their folder in Extra, but that folder is not printed in JSON or in
            // text.
            if (!haveName) out += ",\"position\":" + zd::cli::JsonString(rows[i].Extra);
            if (aspects)
                out += ",\"position2\":" + zd::cli::JsonString(rows[i].Extra2) +
                       ",\"orb\":" + zd::cli::JsonNumber(std::round(rows[i].Orb * 1e4) / 1e4);
            out += "}";
        }
        // The JSON object holds, in this order, the matches, the skipped files and, for position
        // searches, the chart and computed counts.
        out += "]," + zd::cli::SkippedJson(skipped) + counts + "}\n";
        std::cout << out;
    } else {
        std::string out;
        for (const tRow& r : rows) {
            if (aspects) out += r.Extra + "  " + r.Extra2 + "  orb " + orbText(r.Orb) + "  ";
            else if (!haveName) out += r.Extra + "  ";
            out += r.Name + "  " + r.File + "\n";
        }
        out += std::to_string(rows.size()) + (rows.size() == 1 ? " chart found\n" : " charts found\n");
        std::cout << out << countsText << zd::cli::SkippedText(skipped);
    }
    return 0;
}

}  // namespace

ZD_CLI_COMMAND("search",
               "search a collection of chart files by position or by name: "
               "(--dir DIR | --zgp FILE) --body CODE (--sign CODE | --house N), "
               "(--dir DIR | --zgp FILE) --aspect BODY,BODY,ASPECT [--orb DEGREES], or "
               "(--dir DIR | --zgp FILE) --name TEXT; body codes So .. MC or body numbers, "
               "sign codes ar .. pi, houses 1 .. 12, case ignored; aspects conjunction, opposition, "
               "square, trine, sextile, quincunx, semisquare, sesquiquadrate, quintile, biquintile, "
               "septile, novile (orbs of the aspect settings unless --orb); a file without stored "
               "positions is computed from its birth data ([--hsys LETTER] [--sidereal [--ayanamsa N|NAME]] "
               "[--lilith mean|osc] [--ephe DIR]) and kept in the position cache of the user's cache "
               "folder; --stored-only reads stored positions only, --no-cache leaves the cache alone; "
               "[--json]; files that cannot be used are listed with the reason",
               RunSearch);
