// The chart of a chart file named on the command line (--aaf FILE, --natal-aaf FILE): one
// resolver for every subcommand, with the same refusals.
#pragma once

#include <string>
#include <vector>

#include "core/chartcalc.h"
#include "core/slotinput.h"

namespace zd::cli {

struct tChartSource {
    tSlotInput Slot;    // the fields as the window's panel would show them
    tChartInput Birth;  // date, time, zone and birth place (display forms)
};

// Reads the single chart of file, given with option (e.g. "--aaf"). Returns 0 on success.
// Otherwise prints one line on standard error, starting with the option and naming the file,
// and returns kBadInput. Refused are: a file that is missing, unreadable, not a regular file or
// larger than the limit; a file of several charts or a ".qck" list (a group, not one chart); a
// chart without a complete place record (the window then works with 0 N, 0 E, zone 0, which
// would only give a wrong chart here); and a chart that does not read cleanly (the reader's
// message, e.g. a latitude beyond the pole or a day the calendar does not have).
// The language must be loaded first: the coordinate texts carry its direction letters.
int ReadChartSource(const std::string& option, const std::string& file, tChartSource& out);
// The same without printing: "" on success, otherwise the one-line message.
std::string ChartSourceError(const std::string& option, const std::string& file, tChartSource& out);
// Takes "--aaf FILE" out of in: the rest goes to out and, when the option is there, placeholder
// chart fields in front of it, so that the chart-option parser is satisfied until the file's
// chart (ReadChartSource) replaces them. Returns "" or the error text.
std::string TakeAafOption(const std::vector<std::string>& in, std::vector<std::string>& out,
                          std::string& file);

// The records of each chart of chart-file bytes: a chart begins with its "#A93" line and takes
// the lines up to the next one (its place, positions, relocation places and events); lines
// before the first chart (the comment heading) belong to none.
std::vector<std::vector<std::string>> SplitChartRecords(const std::vector<std::string>& lines);

// One chart from its records, with the refusals of ReadChartSource (no complete place record,
// a record that does not read cleanly). Returns "" and fills out, or the reason.
std::string ReadChartRecords(std::vector<std::string> records, tChartSource& out);

}  // namespace zd::cli
