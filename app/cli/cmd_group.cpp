// zodiarch-cli group: chart groups (".zgp" files) made, extended and listed; files of several
// charts (multi-chart ".aaf", Quick*Chart ".qck") split into single chart files; a group
// written into one multi-chart ".aaf" file or one ".qck" list.
//
// Entries of a group file inside the data folder are relative to it. The data folder is
// --data DIR, or else the folder of the group file.
#include <sys/stat.h>

#include <iostream>
#include <sstream>

#include "app/cli/chartopts.h"
#include "app/cli/cli.h"
#include "core/lang.h"
#include "core/utf8.h"
#include "files/group.h"

namespace {

using zd::cli::Bad;
using zd::cli::JsonString;

// Options for one run, filled by RunGroup. Charts collects every argument that is not an option;
// create and add are the only actions that accept any. Settings and NoPositions matter only to
// import.
struct tGroupOptions {
    std::string Action, Zgp, Data, From, Into, To, Lang;
    bool Json = false, Force = false, NoPositions = false;
    zd::tCalcSettings Settings = zd::cli::DefaultCalcSettings();  // of the positions an import writes
    std::vector<std::string> Charts;
};

// lstat looks at the name itself and does not follow it, so a symbolic link whose target is
// missing still counts as existing.
bool Exists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// Keeps the absolute name up to and including its last slash, so "/home/u/g.zgp" gives "/home/u/".
// If there is no slash, npos + 1 wraps to 0 and the result is empty.
std::string Folder(const std::string& file) {
    const std::string abs = zd::AbsoluteFileName(file);
    return abs.substr(0, abs.rfind('/') + 1);
}

// --data always wins. Without it, the group file's own folder is the base for relative entries.
std::string DataDirOf(const tGroupOptions& o) { return o.Data.empty() ? Folder(o.Zgp) : o.Data; }

// "key":"name" for JSON, which is UTF-8: a file name that is not (any bytes are allowed on the
// disk) has its bad bytes shown as U+FFFD, and its bytes follow as "keyBytes" in hexadecimal.
std::string JsonName(const std::string& key, const std::string& name) {
    std::string out = "\"" + key + "\":" + JsonString(zd::ValidUtf8(name));
    if (zd::IsValidUtf8(name)) return out;
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    // Each byte becomes two lowercase hex digits, high nibble first, so byte 0xC3 gives "c3".
    for (unsigned char c : name) hex += {kHex[c >> 4], kHex[c & 15]};
    return out + ",\"" + key + "Bytes\":\"" + hex + "\"";
}

// A comma goes before every object except the first, so an empty list gives "[]".
std::string ProblemsJson(const std::vector<zd::tGroupProblem>& problems) {
    std::string out = "[";
    for (size_t i = 0; i < problems.size(); ++i)
        out += std::string(i ? "," : "") + "{" + JsonName("file", problems[i].File) +
               ",\"reason\":" + JsonString(zd::ValidUtf8(problems[i].Reason)) + "}";
    return out + "]";
}

// Prints nothing for an empty list. Otherwise it prints the count, then one indented "file:
// reason" line per problem.
void PrintProblems(const std::vector<zd::tGroupProblem>& problems) {
    if (problems.empty()) return;
    std::cout << problems.size() << " " << zd::Text("gSkipped") << "\n";
    for (const zd::tGroupProblem& p : problems) std::cout << "  " << p.File << ": " << p.Reason << "\n";
}

// Unlike JsonName, this adds no "Bytes" field, so a name that is not UTF-8 loses its exact bytes
// in this array.
std::string StringsJson(const std::vector<std::string>& items) {
    std::string out = "[";
    for (size_t i = 0; i < items.size(); ++i)
        out += std::string(i ? "," : "") + JsonString(zd::ValidUtf8(items[i]));
    return out + "]";
}

// The group file's entries, or none when it does not exist yet: 0, or kBadInput (message
// printed) when it exists but cannot be read.
int ReadExistingGroup(const std::string& zgp, std::vector<std::string>& entries) {
    // Cleared first, so a caller on any return path never sees stale entries.
    entries.clear();
    if (!Exists(zgp)) return 0;
    zd::tResult<std::vector<std::string>> read = zd::ReadGroupEntries(zgp);
    if (!read) return Bad(read.Message());
    entries = std::move(read).Value();
    return 0;
}

// A group file to be written must be one, or not be there yet: a chart file named by mistake
// would lose its charts. 0, or kBadInput with the message printed.
int CheckGroupTarget(const std::string& zgp) {
    if (const zd::tStatus st = zd::CheckGroupFileTarget(zgp); !st) return Bad("--zgp", st.Message);
    return 0;
}

// Steps run in this order: check the target, validate every chart, read or replace the group,
// merge, write, then report. Nothing is written unless every earlier step passed. create starts
// from an empty list, which is why it replaces the group, while add extends the existing entries.
int CreateOrAdd(const tGroupOptions& o) {
    if (o.Zgp.empty()) return Bad("missing --zgp FILE");
    if (const int rc = CheckGroupTarget(o.Zgp)) return rc;
    const bool create = o.Action == "create";
    if (!create && o.Charts.empty()) return Bad("add: no chart files given");
    // Every chart file named must be one: a typing error should not end up in the group.
    std::vector<zd::tGroupProblem> problems;
    // The charts read here are discarded; only the problem list is used. Only the first problem is
    // reported.
    zd::ReadGroupCharts(o.Charts, problems);
    if (!problems.empty()) return Bad(problems.front().File, problems.front().Reason);

    std::vector<std::string> entries;
    if (create) {
        // Without --force, create refuses to replace an existing file. This returns exit code 1,
        // not the bad-input code.
        if (Exists(o.Zgp) && !o.Force) {
            std::cerr << o.Zgp << ": " << zd::Text("exists.") << " (give --force to replace it)\n";
            return 1;
        }
    } else if (const int rc = ReadExistingGroup(o.Zgp, entries)) {
        return rc;
    }
    const std::string dataDir = DataDirOf(o);
    // The returned count is shown as "+N" in text output and as "added" in JSON output.
    const int added = zd::AddAllToGroup(entries, o.Charts, dataDir);
    if (const zd::tStatus st = zd::WriteGroupFile(o.Zgp, entries); !st) {
        std::cerr << st.Message << "\n";
        return 1;
    }
    if (o.Json) {
        std::cout << "{\"zgp\":" << JsonString(zd::ValidUtf8(zd::AbsoluteFileName(o.Zgp)))
                  << ",\"added\":" << added << ",\"entries\":" << StringsJson(entries) << "}\n";
    } else {
        std::cout << o.Zgp << " " << zd::Text("saved") << " " << entries.size() << " charts"
                  << " (+" << added << ")\n";
    }
    return 0;
}

// Charts that cannot be read do not fail the listing. They are reported as skipped, and the exit
// code stays 0.
int List(const tGroupOptions& o) {
    if (o.Zgp.empty()) return Bad("missing --zgp FILE");
    const zd::tResult<std::vector<std::string>> files = zd::ReadGroupFile(o.Zgp, DataDirOf(o));
    if (!files) return Bad("--zgp", files.Message());
    std::vector<zd::tGroupProblem> problems;
    const std::vector<zd::tGroupChart> charts = zd::ReadGroupCharts(files.Value(), problems);
    if (o.Json) {
        std::cout << "{\"zgp\":" << JsonString(zd::ValidUtf8(zd::AbsoluteFileName(o.Zgp))) << ",\"charts\":[";
        for (size_t i = 0; i < charts.size(); ++i)
            std::cout << (i ? "," : "") << "{" << JsonName("file", charts[i].File)
                      << ",\"name\":" << JsonString(zd::ValidUtf8(charts[i].Name)) << "}";
        std::cout << "],\"skipped\":" << ProblemsJson(problems) << "}\n";
    } else {
        for (const zd::tGroupChart& c : charts) std::cout << c.Name << "\t" << c.File << "\n";
        PrintProblems(problems);
    }
    return 0;
}

// The target folder is chosen in order: --into if given, otherwise a new folder in the data folder
// named after the --from file. If neither yields a folder, the run stops with a message.
int Import(const tGroupOptions& o) {
    if (o.From.empty()) return Bad("missing --from FILE.aaf|FILE.qck");
    // By default a new folder in the data folder, named after the file.
    const std::string into = !o.Into.empty()        ? o.Into
                             : DataDirOf(o).empty() ? std::string()
                                                    : zd::DefaultImportFolder(o.From, DataDirOf(o));
    if (into.empty())
        return Bad("missing --into DIR (or --data DIR or --zgp FILE to import into the data folder)");
    if (!Exists(o.From)) return Bad("--from", o.From + ": " + zd::Text("File not found"));
    std::vector<std::string> entries;
    // The group is checked and read before anything is imported, so a bad --zgp stops the run
    // before any chart file is written.
    if (!o.Zgp.empty()) {
        if (const int rc = CheckGroupTarget(o.Zgp)) return rc;
        if (const int rc = ReadExistingGroup(o.Zgp, entries)) return rc;
    }
    // The ephemeris is prepared only when positions will be computed. Passing nullptr tells
    // ImportCharts to write each chart as it is.
    if (!o.NoPositions) zd::cli::SetUpEphemeris(o.Settings);
    zd::tImportResult r;
    if (const zd::tStatus st = zd::ImportCharts(o.From, into, r, o.NoPositions ? nullptr : &o.Settings);
        !st) {
        std::cerr << st.Message << "\n";
        return 1;
    }
    // The group gets whatever files were written, even when some charts failed. The failure is
    // reported afterwards.
    if (!o.Zgp.empty()) {
        const std::string dataDir = DataDirOf(o);
        zd::AddAllToGroup(entries, r.Files, dataDir);
        if (const zd::tStatus st = zd::WriteGroupFile(o.Zgp, entries); !st) {
            std::cerr << st.Message << "\n";
            return 1;
        }
    }
    if (o.Json) {
        std::cout << "{\"folder\":" << JsonString(zd::ValidUtf8(r.Folder)) << ",\"written\":" << r.Written
                  << ",\"files\":" << StringsJson(r.Files) << ",\"renamed\":[";
        for (size_t i = 0; i < r.Renamed.size(); ++i)
            std::cout << (i ? "," : "") << "{\"wanted\":" << JsonString(zd::ValidUtf8(r.Renamed[i].first))
                      << ",\"file\":" << JsonString(zd::ValidUtf8(r.Renamed[i].second)) << "}";
        std::cout << "],\"skipped\":" << ProblemsJson(r.Skipped);
        if (!o.Zgp.empty())
            std::cout << ",\"zgp\":" << JsonString(zd::ValidUtf8(zd::AbsoluteFileName(o.Zgp)));
        std::cout << "}\n";
    } else {
        std::cout << r.Written << " " << zd::Text("ImportsSaved") << "\n"
                  << zd::Text("gImportFolder") << " " << r.Folder << "\n";
        for (const auto& [wanted, file] : r.Renamed)
            std::cout << "  " << wanted << " " << zd::Text("gRenamed") << " " << file << "\n";
        PrintProblems(r.Skipped);
    }
    // Charts that could not be written (a full disk, a read-only folder) are a failure.
    if (r.Failed > 0) {
        // By this point the report has already been printed, and the written files and group stay
        // on disk; only the exit code signals the failure.
        std::cerr << r.Folder << ": " << r.Written << " charts written, " << r.Failed
                  << " not written: " << r.FirstFailure << "\n";
        return 1;
    }
    return 0;
}

// The extension test ignores case, so "Out.QCK" is accepted. The size check keeps compare in
// range, so "a.qc" is rejected rather than read out of bounds, while ".aaf" alone passes.
int Export(const tGroupOptions& o) {
    if (o.Zgp.empty()) return Bad("missing --zgp FILE");
    if (o.To.empty()) return Bad("missing --to FILE.aaf|FILE.qck");
    std::string lower = o.To;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.size() < 4 ||
        (lower.compare(lower.size() - 4, 4, ".aaf") != 0 && lower.compare(lower.size() - 4, 4, ".qck") != 0))
        return Bad("--to", "'" + o.To + "' must end in .aaf or .qck");
    // The group is read before the target is checked, so a bad group is reported even when --to
    // already exists.
    const zd::tResult<std::vector<std::string>> files = zd::ReadGroupFile(o.Zgp, DataDirOf(o));
    if (!files) return Bad("--zgp", files.Message());
    if (Exists(o.To) && !o.Force) {
        std::cerr << o.To << ": " << zd::Text("exists.") << " (give --force to replace it)\n";
        return 1;
    }
    zd::tExportResult r;
    if (const zd::tStatus st = zd::ExportGroup(files.Value(), o.To, r); !st) {
        std::cerr << st.Message << "\n";
        // On failure, skipped charts are printed only as text; JSON mode prints no JSON, only the
        // message on stderr.
        if (!o.Json) PrintProblems(r.Skipped);
        return 1;
    }
    if (o.Json) {
        std::cout << "{\"to\":" << JsonString(zd::ValidUtf8(zd::AbsoluteFileName(o.To)))
                  << ",\"charts\":" << r.Charts << ",\"skipped\":" << ProblemsJson(r.Skipped) << "}\n";
    } else {
        std::cout << o.To << " " << zd::Text("saved") << " " << r.Charts << " charts"
                  << "\n";
        PrintProblems(r.Skipped);
    }
    return 0;
}

// The first argument is the action; options and chart names may follow in any order. Calculation
// settings are tried first, so their options are consumed before the table below. The language is
// loaded only after parsing, so parse errors are reported before it is in effect.
int RunGroup(const zd::cli::Args& args) {
    tGroupOptions o;
    if (args.empty()) return Bad("group: missing action (create, add, list, import or export)");
    o.Action = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // TakeValue moves i past the value it takes, so the loop does not read the value again as
        // an argument.
        auto value = [&](std::string& out) { return zd::cli::TakeValue(args, i, out); };
        std::string bad;
        if (zd::cli::TakeCalcSetting(args, i, o.Settings, bad)) {
            if (!bad.empty()) return Bad(bad);
            continue;
        }
        bool ok = true;
        if (a == "--zgp") ok = value(o.Zgp);
        else if (a == "--data") ok = value(o.Data);
        else if (a == "--from") ok = value(o.From);
        else if (a == "--into") ok = value(o.Into);
        else if (a == "--to") ok = value(o.To);
        else if (a == "--lang") ok = value(o.Lang);
        else if (a == "--json") o.Json = true;
        else if (a == "--force") o.Force = true;
        else if (a == "--no-positions") o.NoPositions = true;
        else if (a.rfind("--", 0) == 0) return Bad("unknown option: " + a);
        else o.Charts.push_back(a);
        // Only value() sets ok to false, so this error applies only to options that take a value.
        if (!ok) return Bad("missing value for " + a);
    }
    std::string error;
    if (!zd::cli::LoadLanguage(o.Lang, error)) return Bad(error);
    const bool takesCharts = o.Action == "create" || o.Action == "add";
    if (!takesCharts && !o.Charts.empty()) return Bad("unexpected argument: " + o.Charts.front());
    if (takesCharts) return CreateOrAdd(o);
    if (o.Action == "list") return List(o);
    if (o.Action == "import") return Import(o);
    if (o.Action == "export") return Export(o);
    return Bad("group: unknown action '" + o.Action + "' (create, add, list, import or export)");
}

}  // namespace

// Registers "group" with its usage text and RunGroup as its handler.
ZD_CLI_COMMAND(
    "group",
    "chart groups: create|add --zgp FILE CHART.aaf...; list --zgp FILE; "
    "import --from FILE.aaf|FILE.qck [--into DIR] [--zgp FILE] (default: a new folder named after the "
    "file in the data folder; each chart written as a save writes it, with its positions "
    "[--hsys LETTER] [--sidereal [--ayanamsa N|NAME]] [--lilith mean|osc] [--ephe DIR], or as it is with --no-positions); "
    "export --zgp FILE --to FILE.aaf|FILE.qck; "
    "[--data DIR] (entries inside it are stored relative to it; default the group file's folder) "
    "[--force] (replace an existing group or export file) [--json] [--lang CODE]; "
    "an import never replaces an existing chart file",
    RunGroup);
