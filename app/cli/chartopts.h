// The chart options shared by the subcommands that compute a chart (chart, wheel, save,
// transits ...): date, time, zone, place, house system, zodiac, Lilith, ephemeris directory and
// language, in the chart-file code forms.
#pragma once

#include <string>

#include "app/cli/cli.h"
#include "core/chartcalc.h"
#include "core/dignities.h"

namespace zd::cli {

struct tChartOptions {
    tChartInput Input;  // code forms (Input.CodeForm is true)
    tCalcSettings Settings;
    std::string Lang;       // language code ("" = res.lng)
    bool Extended = false;  // --extended
    bool Json = false;      // --json
    Args Rest;              // arguments this parser does not know, in order
};

// Parses the common options:
//   --date D.M.Y[j|g]  --time H:MM[:SS]  --zone Z  --lon 8e33[:ss]  --lat 47n22[:ss]
//   [--reloc-lon ..  --reloc-lat ..]  [--hsys LETTER]  [--sidereal [--ayanamsa N|NAME]]  [--lilith mean|osc]
//   [--extended] [--json] [--ephe DIR] [--lang CODE]
// Unknown arguments are collected in Rest. Loads the language, sets the ephemeris and
// minor-body directories and checks every field. On bad input returns false with a one-line
// message naming the field in error.
bool ParseChartOptions(const Args& args, tChartOptions& opts, std::string& error);
// The same parsing and checks without loading the language or setting the directories (for
// the further charts of one run, e.g. the lines of a batch).
bool ParseChartFields(const Args& args, tChartOptions& opts, std::string& error);

// The ayanamsa of a number (0..46) or a library name (case, blanks and punctuation ignored:
// "lahiri", "True Citra", "true_citra"); -1 when none.
int AyanamsaOf(const std::string& text);
// "0 Fagan/Bradley, 1 Lahiri, ...": the valid ayanamsas for a message.
std::string AyanamsaList();

// The entry (0..18) of a body in a chart's planet list, from its number (either Lilith number
// names the Lilith entry) or its two-letter code ("so", "mo", ...); -1 when unknown.
int BodyEntry(const std::string& text, bool lilithOsculating);

// Bad input: the one-line message on standard error; returns kBadInput for the exit status.
int Bad(const std::string& message);
// The same with the field named first ("field: message").
int Bad(const std::string& field, const std::string& message);
// A message of the language files or the libraries on one line: line breaks become one blank.
std::string OneLine(const std::string& s);

// Loads res.lng (code empty) or res_<code>.lng from the program's data (ProgramDirs).
bool LoadLanguage(const std::string& code, std::string& error);

// The value of --rulership: "classical" or "modern". The settings file's default ("0") is the
// classical system, so that is what a command uses without the option.
bool ParseRulership(const std::string& text, tRulerSystem& out);

// JSON string literal of a UTF-8 text.
std::string JsonString(const std::string& s);
// JSON number of a double in the shortest form that reads back to the same value; null for
// values JSON cannot hold (NaN, infinities).
std::string JsonNumber(double v);

// One warning line on standard error, once per run, for an ephemeris folder that does not
// exist or holds no ephemeris file, and for a missing minor-body ephemeris; the computation
// goes on without them.
void WarnAboutEphemerisDirs(const std::string& epheDir, const std::string& minorDir);

}  // namespace zd::cli
