// zodiarch-cli search: charts of a directory tree or a group with a body in a sign or house
// (from the positions the chart files store), or chart files whose name contains a text.
#include <algorithm>
#include <iostream>

#include "analysis/chartsearch.h"
#include "app/cli/chartopts.h"
#include "app/cli/cli.h"
#include "app/cli/collectionsource.h"
#include "core/lang.h"

namespace {

using zd::cli::Bad;

int RunSearch(const zd::cli::Args& args) {
    zd::cli::tCollectionSource src;
    std::string body, sign, house, name, error;
    bool json = false, haveName = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (zd::cli::TakeCollectionOption(args, i, src, error)) {
            if (!error.empty()) return Bad(error);
            continue;
        }
        auto value = [&](std::string& out) { return zd::cli::TakeValue(args, i, out); };
        bool ok = true;
        if (a == "--body") ok = value(body);
        else if (a == "--sign") ok = value(sign);
        else if (a == "--house") ok = value(house);
        else if (a == "--name") ok = haveName = value(name);
        else if (a == "--json") json = true;
        else return Bad("unknown option: " + a);
        if (!ok) return Bad("missing value for " + a);
    }
    if (haveName && !zd::IsValidUtf8(name)) return Bad("--name", "not valid UTF-8 text");
    if (!src.Given()) return Bad("missing --dir DIR or --zgp FILE");
    if (!src.Dir.empty() && !src.Zgp.empty()) return Bad("give either --dir or --zgp, not both");

    zd::tPositionTarget target;
    if (!haveName) {
        if (body.empty()) return Bad("missing --body CODE (or --name TEXT)");
        target.Body = zd::SearchBodyOfCode(body);
        if (target.Body < 0) return Bad("--body", "'" + body + "' is no body code (So .. MC) or body number");
        if (sign.empty() == house.empty()) return Bad("give either --sign CODE or --house N");
        if (!sign.empty()) {
            target.Sign = zd::SearchSignOfCode(sign);
            if (target.Sign < 0) return Bad("--sign", "'" + sign + "' is no sign code (ar .. pi)");
        } else {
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
    if (!zd::cli::CollectionFiles(src, files, skipped, error)) return Bad(error);
    const std::string base = zd::cli::CollectionBase(src);

    struct tRow {
        std::string File, Name, Extra;
    };
    std::vector<tRow> rows;
    if (haveName) {
        zd::tNameIndex index;
        // Group entries that are missing are left out of the name search, but reported.
        index.Load(files, base, !src.Zgp.empty());
        if (!src.Zgp.empty()) {
            std::vector<std::string> present;
            for (const auto& e : index.Entries()) present.push_back(e.File);
            std::sort(present.begin(), present.end());
            for (const std::string& f : files)
                if (!std::binary_search(present.begin(), present.end(), f))
                    skipped.push_back({f, zd::tSkipReason::NotFound, {}});
        }
        for (size_t i : index.Find(name)) {
            const auto& e = index.Entries()[i];
            rows.push_back({e.File, e.Name, e.Dir});
        }
    } else {
        zd::tSearchResult r = zd::PositionSearch(files, target, base);
        skipped.insert(skipped.end(), r.Skipped.begin(), r.Skipped.end());
        for (const zd::tSearchMatch& m : r.Matches) rows.push_back({m.File, m.Name, m.Position});
    }

    if (json) {
        std::string out = "{\"matches\":[";
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i) out += ",";
            out += "{\"file\":" + zd::cli::JsonPath(rows[i].File) +
                   ",\"name\":" + zd::cli::JsonPath(rows[i].Name);
            if (!haveName) out += ",\"position\":" + zd::cli::JsonString(rows[i].Extra);
            out += "}";
        }
        out += "]," + zd::cli::SkippedJson(skipped) + "}\n";
        std::cout << out;
    } else {
        std::string out;
        for (const tRow& r : rows) out += (haveName ? "" : r.Extra + "  ") + r.Name + "  " + r.File + "\n";
        out += std::to_string(rows.size()) + (rows.size() == 1 ? " chart found\n" : " charts found\n");
        std::cout << out << zd::cli::SkippedText(skipped);
    }
    return 0;
}

}  // namespace

ZD_CLI_COMMAND("search",
               "search a collection of chart files by the positions they store or by name: "
               "(--dir DIR | --zgp FILE) --body CODE (--sign CODE | --house N), or "
               "(--dir DIR | --zgp FILE) --name TEXT; body codes So .. MC or body numbers, "
               "sign codes ar .. pi, houses 1 .. 12, case ignored; [--json]; files that cannot "
               "be used are listed with the reason",
               RunSearch);
