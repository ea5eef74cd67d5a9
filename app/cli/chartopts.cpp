/*
 * Parses and checks the options shared by the chart-computing commands, and holds small helpers
 * for messages, JSON values, and ayanamsa and body lookup. ParseChartFields reads the arguments
 * into a tChartOptions and validates them, touching only opts and error. ParseChartOptions calls
 * it and then loads the language and sets the minor-body directory. NormalizeOptions turns "--x=v"
 * into two arguments and rejects repeated options; the parsers here match only the two-argument
 * form, so "--date=1.1.2000" unnormalized would land in Rest.
 */
#include "app/cli/chartopts.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <iostream>

#include "app/cli/jsonwriter.h"
#include "core/catalogue.h"
#include "core/dirs.h"
#include "core/ephemeris.h"
#include "core/lang.h"
#include "core/minorbodies.h"

namespace zd::cli {

// Any argument longer than two characters that starts with "--" counts as an option, even where it
// follows an option as its value. Only the first '=' splits: "--date=1.1.2000" becomes "--date",
// "1.1.2000", and "--x=a=b" gives the value "a=b". The first option not in repeatable that is seen
// twice ends the scan with "<option>: given twice".
std::string NormalizeOptions(Args& args, const std::vector<std::string>& repeatable) {
    Args out;
    out.reserve(args.size());
    std::vector<std::string> seen;
    for (std::string& a : args) {
        if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            std::string value;
            bool hasValue = false;
            if (const size_t eq = a.find('='); eq != std::string::npos) {
                value = a.substr(eq + 1);
                a.erase(eq);
                hasValue = true;
            }
            if (std::find(repeatable.begin(), repeatable.end(), a) == repeatable.end()) {
                if (std::find(seen.begin(), seen.end(), a) != seen.end()) return a + ": given twice";
                seen.push_back(a);
            }
            out.push_back(std::move(a));
            if (hasValue) out.push_back(std::move(value));
        } else {
            out.push_back(std::move(a));
        }
    }
    args.swap(out);
    return {};
}

int Bad(const std::string& message) {
    std::cerr << message << "\n";
    return kBadInput;
}

int Bad(const std::string& field, const std::string& message) { return Bad(field + ": " + message); }

// Each run of line breaks becomes one blank and each run of blanks collapses to one. Line breaks
// at the start and blanks at the end are dropped, and tabs are kept. E.g. "a\r\n  b " gives "a b".
std::string OneLine(const std::string& s) {
    std::string out;
    bool blank = false;
    for (char c : s) {
        if (c == '\r' || c == '\n') {
            if (!blank && !out.empty()) out += ' ';
            blank = true;
            continue;
        }
        blank = c == ' ';
        if (blank && !out.empty() && out.back() == ' ') continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

bool LoadLanguage(const std::string& code, std::string& error) {
    const std::string file =
        ProgramDirs().ProgramDir + (code.empty() ? std::string("res.lng") : "res_" + code + ".lng");
    // Fails when the language file cannot be loaded; the library's message, if any, is appended to
    // the error.
    if (const tStatus st = CurrentLanguage().LoadFile(file); !st) {
        error =
            "bad --lang: cannot read language file " + file + (st.Message.empty() ? "" : ": " + st.Message);
        return false;
    }
    return true;
}

std::string JsonString(const std::string& s) {
    std::string out;
    AppendJsonString(out, s);
    return out;
}

bool ParseRulership(const std::string& text, tRulerSystem& out) {
    if (text == "classical") out = tRulerSystem::Classical;
    else if (text == "modern") out = tRulerSystem::Modern;
    else return false;
    return true;
}

std::string JsonNumber(double v) {
    std::string out;
    AppendJsonNumber(out, v);
    return out;
}

void WarnAboutEphemerisDirs(const std::string& epheDir, const std::string& minorDir) {
    // The flag lasts for the whole process, so only the first call warns, whatever folders later
    // calls pass.
    static bool warned = false;
    if (warned) return;
    warned = true;
    switch (EphemerisDirState(epheDir)) {
        case tEpheDirState::missing:
            std::cerr << "warning: ephemeris folder " << epheDir
                      << " does not exist; positions come from the built-in, less precise ephemeris"
                         " and asteroids are not computed\n";
            break;
        case tEpheDirState::noFiles:
            std::cerr << "warning: ephemeris folder " << epheDir
                      << " holds no ephemeris file (*.se1); positions come from the built-in, less"
                         " precise ephemeris and asteroids are not computed\n";
            break;
        case tEpheDirState::ok:
            break;
    }
    if (!MinorBodyDataPresent(minorDir))
        std::cerr << "warning: minor-body folder " << minorDir
                  << " does not exist or holds no minorbodies.bin; Nessus, Asbolus, Quaoar and Sedna"
                     " need their asteroid files in the ephemeris folder\n";
}

namespace {

// Lower-case letters and digits of a name: "True Citra", "true_citra" and "TrueCitra" read alike.
std::string NameKey(const std::string& s) {
    // The unsigned char loop variable keeps isalnum and tolower defined for bytes above 127.
    std::string k;
    for (unsigned char c : s)
        if (std::isalnum(c)) k += static_cast<char>(std::tolower(c));
    return k;
}

}  // namespace

int AyanamsaOf(const std::string& text) {
    // A text of up to three digits is read as an index, so stoi cannot overflow: "7" and "007"
    // both give 7, and a number at or above kAyanamsaCount gives -1. Any other text is compared by
    // NameKey with each library name, and the first match wins.
    if (!text.empty() && text.size() < 4 && text.find_first_not_of("0123456789") == std::string::npos) {
        const int n = std::stoi(text);
        return n < kAyanamsaCount ? n : -1;
    }
    const std::string key = NameKey(text);
    // A text with no letters or digits, such as "--" or "", matches nothing.
    if (key.empty()) return -1;
    for (int i = 0; i < kAyanamsaCount; ++i)
        if (NameKey(AyanamsaName(i)) == key) return i;
    return -1;
}

std::string AyanamsaList() {
    std::string out;
    for (int i = 0; i < kAyanamsaCount; ++i)
        out += (i ? ", " : "") + std::to_string(i) + " " + AyanamsaName(i);
    return out;
}

bool ParseChartOptions(const Args& args, tChartOptions& opts, std::string& error) {
    if (!ParseChartFields(args, opts, error)) return false;
    // A bad language file is fatal only with an explicit --lang; without it the error is cleared
    // and parsing succeeds.
    if (!LoadLanguage(opts.Lang, error)) {
        if (!opts.Lang.empty()) return false;
        error.clear();  // without --lang a missing res.lng only leaves the texts untranslated
    }
    // Runs only after the fields passed their checks, so bad input leaves the directories set and
    // warns of nothing.
    const std::string minorDir = ProgramDirs().ProgramDir + "ephe";
    SetMinorBodyDataDir(minorDir);
    WarnAboutEphemerisDirs(opts.Settings.EphDir, minorDir);
    return true;
}

bool ParseChartFields(const Args& args, tChartOptions& opts, std::string& error) {
    // Input is reset and EphDir set to its build default before the loop, so a later --ephe
    // overrides it. Rest is appended to, not cleared, and the other Settings fields keep what opts
    // held.
    opts.Input = tChartInput();
    opts.Input.CodeForm = true;
    opts.Settings.EphDir = ZD_SWE_EPHE_DIR;
    bool haveDate = false, haveZone = false, haveLon = false, haveLat = false;
    std::string hsys = "P", ayanamsa;
    bool haveAyanamsa = false;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument as the value and steps i past it. For a last option with no
        // value, it sets error and returns false.
        auto value = [&](const char* field, std::string& out) {
            if (i + 1 >= args.size()) {
                error = std::string("missing value for --") + field;
                return false;
            }
            out = args[++i];
            return true;
        };
        // A repeated option overwrites the earlier value, so the last occurrence wins.
        if (a == "--date") {
            if (!value("date", opts.Input.Date)) return false;
            haveDate = true;
        } else if (a == "--time") {
            if (!value("time", opts.Input.Time)) return false;
        } else if (a == "--zone") {
            if (!value("zone", opts.Input.Zone)) return false;
            haveZone = true;
        } else if (a == "--lon") {
            if (!value("lon", opts.Input.Lon)) return false;
            haveLon = true;
        } else if (a == "--lat") {
            if (!value("lat", opts.Input.Lat)) return false;
            haveLat = true;
        } else if (a == "--reloc-lon") {
            if (!value("reloc-lon", opts.Input.RelocLon)) return false;
            opts.Input.RelocOn = true;
        } else if (a == "--reloc-lat") {
            if (!value("reloc-lat", opts.Input.RelocLat)) return false;
            opts.Input.RelocOn = true;
        } else if (a == "--hsys") {
            if (!value("hsys", hsys)) return false;
        } else if (a == "--sidereal") {
            opts.Settings.Sidereal = true;
        } else if (a == "--ayanamsa") {
            if (!value("ayanamsa", ayanamsa)) return false;
            haveAyanamsa = true;
        } else if (a == "--lilith") {
            std::string v;
            if (!value("lilith", v)) return false;
            if (v == "mean") opts.Settings.LilithOsculating = false;
            else if (v == "osc") opts.Settings.LilithOsculating = true;
            else {
                error = "bad --lilith: '" + v + "' (expected mean or osc)";
                return false;
            }
        } else if (a == "--extended") {
            opts.Extended = true;
        } else if (a == "--json") {
            opts.Json = true;
        } else if (a == "--ephe") {
            if (!value("ephe", opts.Settings.EphDir)) return false;
        } else if (a == "--lang") {
            if (!value("lang", opts.Lang)) return false;
        } else {
            opts.Rest.push_back(a);
        }
    }

    // The house system must be a single letter known to HouseSysIndex, with "P" when --hsys is
    // absent. The error lists every accepted letter.
    const int hsysIndex = hsys.size() == 1 ? HouseSysIndex(hsys[0]) : -1;
    if (hsysIndex < 0) {
        std::string letters;
        for (int k = 0; k < kHouseSysCount; ++k) letters += std::string(k ? " " : "") + HouseSysLetter(k);
        error = "bad --hsys: '" + hsys + "' (expected one of " + letters + ")";
        return false;
    }
    opts.Settings.HouseSys = hsysIndex;
    // Checked after the loop, so --sidereal may come before or after --ayanamsa.
    if (haveAyanamsa) {
        if (!opts.Settings.Sidereal) {
            error = "bad --ayanamsa: needs --sidereal";
            return false;
        }
        opts.Settings.Ayanamsa = AyanamsaOf(ayanamsa);
        if (opts.Settings.Ayanamsa < 0) {
            error =
                "bad --ayanamsa: '" + ayanamsa + "' (expected a number or name of: " + AyanamsaList() + ")";
            return false;
        }
    }
    // Time is optional. The required fields are checked in this order, so only the first missing
    // one is named.
    if (!haveDate) {
        error = "missing --date (D.M.Y[j|g])";
        return false;
    }
    if (!haveZone) {
        error = "missing --zone (hours[:minutes] or L)";
        return false;
    }
    if (!haveLon) {
        error = "missing --lon (e.g. 8e33)";
        return false;
    }
    if (!haveLat) {
        error = "missing --lat (e.g. 47n22)";
        return false;
    }
    // Either reloc option switches relocation on, so both must be present.
    if (opts.Input.RelocOn && (opts.Input.RelocLon.empty() || opts.Input.RelocLat.empty())) {
        error = "bad relocation: give both --reloc-lon and --reloc-lat";
        return false;
    }

    const tInputField bad = CheckChartInput(opts.Input);
    if (bad != tInputField::none) {
        // Both tables are indexed by the numeric value of bad, so each entry must stay at the
        // position of its field in tInputField.
        static const char* kHints[] = {
            "",
            "D.M.Y[j|g] with a year from -9998 to 9999, e.g. 1.1.2000 or 15.3.-43j",
            "H:MM[:SS]",
            "hours[:minutes] or L, e.g. +1, -5:30",
            "e.g. 8e33 or 73w59:30, at most 180 degrees",
            "e.g. 47n22 or 33s52:10, at most 90 degrees",
            "e.g. 8e33",
            "e.g. 47n22",
            ""};
        static const char* kOpts[] = {"",      "--date",      "--time",      "--zone", "--lon",
                                      "--lat", "--reloc-lon", "--reloc-lat", ""};
        const int k = static_cast<int>(bad);
        const std::string* text = nullptr;
        switch (bad) {
            case tInputField::date:
                text = &opts.Input.Date;
                break;
            case tInputField::time:
                text = &opts.Input.Time;
                break;
            case tInputField::zone:
                text = &opts.Input.Zone;
                break;
            case tInputField::lon:
                text = &opts.Input.Lon;
                break;
            case tInputField::lat:
                text = &opts.Input.Lat;
                break;
            case tInputField::relocLon:
                text = &opts.Input.RelocLon;
                break;
            case tInputField::relocLat:
                text = &opts.Input.RelocLat;
                break;
            default:
                break;
        }
        // For a field without a case in the switch, text stays null and the value prints as ''.
        error = std::string("bad ") + kOpts[k] + " (" + InputFieldName(bad) + "): '" + (text ? *text : "") +
                "' (expected " + kHints[k] + ")";
        return false;
    }
    return true;
}

int BodyEntry(const std::string& text, bool lilithOsculating) {
    if (text.empty()) return -1;
    // At most eight digits, so stoi cannot overflow. The number is looked up among the catalogue
    // numbers of the entries, which depend on lilithOsculating.
    if (text.find_first_not_of("0123456789") == std::string::npos && text.size() < 9) {
        const int no = std::stoi(text);
        for (int i = 0; i < zd::kBodyCount; ++i)
            if (zd::CatalogueBody(i, lilithOsculating) == no) return i;
        // Either Lilith number names the Lilith entry of the list.
        if (no == zd::body::MeanLilith || no == zd::body::OscuLilith) return zd::kBodyCount - 1;
        return -1;
    }
    // Any other text is taken as a body code, and an index past the planet list gives -1.
    const int i = zd::BodyCodeIndex(text);
    return i < zd::kBodyCount ? i : -1;
}

}  // namespace zd::cli
