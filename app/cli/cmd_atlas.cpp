// zodiarch-cli atlas: search a place in the atlas and evaluate its time zone at a date and time.
#include "app/cli/cli.h"

#ifdef HAVE_ZODIARCH_ATLAS

#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "app/cli/chartopts.h"
#include "atlas/atlas.h"
#include "core/dirs.h"
#include "core/format.h"
#include "core/lang.h"

namespace {

namespace fs = std::filesystem;
using zd::cli::Bad;
using zd::cli::JsonString;

// Reads the options, searches the atlas for the place, and evaluates the time zone only when one
// entry is chosen. Results are printed as text or JSON, and the exit status reflects whether a
// place was found and evaluated.
int RunAtlas(const zd::cli::Args& args) {
    // Defaults: English texts, and "no" as the answer to the repeated-hour question.
    std::string country, place, date, timeText, lang = "en", repeated = "no", atlasDir;
    int pick = -1;
    bool json = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) { return zd::cli::TakeValue(args, i, out); };
        std::string v;
        if (a == "--json") {
            json = true;
        } else if (a == "--country") {
            if (!value(country)) return Bad("country", "missing value");
        } else if (a == "--place") {
            if (!value(place)) return Bad("place", "missing value");
        } else if (a == "--date") {
            if (!value(date)) return Bad("date", "missing value");
        } else if (a == "--time") {
            if (!value(timeText)) return Bad("time", "missing value");
        } else if (a == "--lang") {
            if (!value(lang) || (lang != "en" && lang != "de")) return Bad("lang", "expected en or de");
        } else if (a == "--repeated-hour") {
            if (!value(repeated) || (repeated != "yes" && repeated != "no"))
                return Bad("repeated-hour", "expected yes or no");
        } else if (a == "--atlas") {
            if (!value(atlasDir)) return Bad("atlas", "missing value");
        } else if (a == "--pick") {
            if (!value(v)) return Bad("pick", "missing value");
            // stoi throws invalid_argument or out_of_range, both derived from logic_error. The
            // length check rejects trailing text such as "3x".
            try {
                size_t n = 0;
                pick = std::stoi(v, &n);
                if (n != v.size() || pick < 0) return Bad("pick", "not a number >= 0: " + v);
            } catch (const std::logic_error&) {  // not a number, or out of range
                return Bad("pick", "not a number >= 0: " + v);
            }
        } else {
            return Bad(a,
                       "unknown option (use --country CC --place TEXT [--date D.M.Y] [--time H:MM] "
                       "[--pick N] [--lang en|de] [--repeated-hour yes|no] [--json] [--atlas DIR])");
        }
    }
    if (country.empty()) return Bad("country", "missing (--country CC)");
    // A place of only blanks counts as missing.
    if (zd::TrimBlanks(place).empty()) return Bad("place", "missing (--place TEXT)");
    if (!zd::IsValidUtf8(place)) return Bad("place", "not valid UTF-8 text");
    const std::string progDir = zd::ProgramDirs().ProgramDir;
    if (atlasDir.empty()) atlasDir = (fs::path(progDir) / "atlas").string();
    const bool german = lang == "de";
    (void)zd::CurrentLanguage().LoadFile((fs::path(progDir) / (german ? "res_de.lng" : "res.lng")).string());

    zd::tDate d;
    if (!date.empty() && !zd::ParseDate(date, d)) return Bad("date", "cannot read " + date);
    zd::tTime t;
    if (!timeText.empty() && !zd::ParseTime(timeText, t)) return Bad("time", "cannot read " + timeText);
    // Without --date, today's local date is used, written D.M.Y as the date parser reads it; the
    // time stays empty.
    if (date.empty()) {
        const zd::tLocalMoment now = zd::LocalNow();
        date = std::to_string(now.Day) + "." + std::to_string(now.Month) + "." + std::to_string(now.Year);
    }

    // A missing atlas is reported before a session is opened on the folder.
    const std::string missing = zd::AtlasMissingWarning(atlasDir);
    if (!missing.empty()) return Bad("atlas", missing);
    zd::tAtlasSession session(atlasDir);
    std::string warning;
    // The session's warning may span several lines; OneLine joins it into the single-line message
    // Bad expects.
    if (!session.CountryLeft(country, &warning)) return Bad("country", zd::cli::OneLine(warning));
    std::string err;
    const auto entries = session.Search(place, &err);
    if (!err.empty()) return Bad("place", err);
    const auto& full = session.PlacesList();
    // An out-of-range pick is refused before Select, with the number of matches in the message.
    if (pick >= 0 && size_t(pick) >= entries.size())
        return Bad("pick", "entry " + std::to_string(pick) + " does not exist (" +
                               std::to_string(entries.size()) + " found)");

    zd::tTZQuestions ui;
    // Questions are answered with the --repeated-hour value; in text mode each question is echoed
    // with that answer.
    ui.Ask = [&](const std::string& q) {
        if (!json) std::cout << "question: " << q << " -> " << repeated << "\n";
        return repeated == "yes";
    };
    // A zone is evaluated only for an explicit pick or a single match. A single match with no pick
    // passes pick as -1 to Select.
    bool haveResult = pick >= 0 || entries.size() == 1;
    zd::tAtlasSession::tResult r;
    if (haveResult) r = session.Select(pick, date, timeText, german, ui);

    if (json) {
        std::ostringstream o;
        o << "{\"places\": [";
        for (size_t i = 0; i < entries.size(); ++i)
            o << (i ? ", " : "") << "{\"entry\": " << JsonString(entries[i])
              << ", \"fullname\": " << JsonString(full[i]) << "}";
        o << "], \"result\": ";
        if (!haveResult) {
            o << "null";
        } else {
            o << "{\"ok\": " << (r.Ok ? "true" : "false") << ", \"place\": " << JsonString(r.atlas_place)
              << ", \"lon\": " << JsonString(r.atlas_lon) << ", \"lat\": " << JsonString(r.atlas_lat)
              << ", \"tz\": " << JsonString(r.atlas_tz) << ", \"dst\": " << JsonString(r.atlas_dst)
              << ", \"tzname\": " << JsonString(r.atlas_tzname)
              << ", \"ruleFile\": " << JsonString("tz_" + r.RuleCode + ".idx")
              << ", \"ruleDesc\": " << JsonString(r.RuleDesc) << ", \"messages\": [";
            for (size_t i = 0; i < r.Messages.size(); ++i) o << (i ? ", " : "") << JsonString(r.Messages[i]);
            o << "]";
            if (!r.Ok) o << ", \"error\": " << JsonString(r.Error);
            o << "}";
        }
        o << "}\n";
        std::cout << o.str();
    } else {
        for (size_t i = 0; i < entries.size(); ++i) std::cout << i << "\t" << entries[i] << "\n";
        if (entries.empty()) std::cout << "no place found\n";
        if (haveResult) {
            std::cout << "place:     " << r.atlas_place << "\n"
                      << "longitude: " << r.atlas_lon << "\n"
                      << "latitude:  " << r.atlas_lat << "\n";
            if (r.Ok)
                std::cout << "zone:      " << r.atlas_tz << "\n"
                          << "dst:       " << r.atlas_dst << "\n"
                          << "zone name: " << r.atlas_tzname << "\n";
            std::cout << "rule file: tz_" << r.RuleCode << ".idx (" << r.RuleDesc << ")\n";
            for (const auto& m : r.Messages) std::cout << "message:   " << m << "\n";
            if (!r.Ok) std::cout << "error:     " << r.Error << "\n";
        } else if (entries.size() > 1) {
            std::cout << "(choose an entry with --pick N)\n";
        }
    }
    // Exit 1 when the chosen entry could not be evaluated or nothing matched. Several matches
    // without --pick list the entries and exit 0.
    if (haveResult && !r.Ok) return 1;
    return entries.empty() ? 1 : 0;
}

}  // namespace

// Registered only when the atlas is built in, since this whole file is inside HAVE_ZODIARCH_ATLAS.
ZD_CLI_COMMAND("atlas",
               "search a place in the atlas and evaluate its time zone: --country CC --place TEXT "
               "[--date D.M.Y] [--time H:MM] [--pick N] [--lang en|de] [--repeated-hour yes|no] [--json] "
               "[--atlas DIR]",
               RunAtlas);

#endif  // HAVE_ZODIARCH_ATLAS
