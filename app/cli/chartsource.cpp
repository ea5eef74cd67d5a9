/*
 * Reads one chart for a command into a tChartSource, whose Birth comes from the loaded slot. The
 * chart comes either from a chart file named by an option or from chart-file records given as
 * lines. ChartSourceError and ReadChartRecords return the problem as a message, empty on success,
 * and ReadChartSource prints it through Bad. TakeAafOption strips --aaf from the arguments before
 * the chart options are parsed.
 */
#include "app/cli/chartsource.h"

#include "app/cli/chartopts.h"
#include "app/cli/cli.h"
#include "core/lang.h"
#include "files/aaf.h"
#include "files/chartfile.h"

namespace zd::cli {

std::string ChartSourceError(const std::string& option, const std::string& file, tChartSource& out) {
    const std::string head = option + ": " + file + ": ";
    // out is reset first, so on any error it holds no part of an earlier chart.
    out = tChartSource();
    if (IsQuickChartList(file))
        return (head + "a chart list of several charts, not one chart (import it as a group in the window)");
    const tLoadResult r = LoadHoroscope(file, out.Slot);
    if (!r.Loaded) {
        // The reading messages name the file already, except "File not found".
        const std::string why = r.Errors.empty() ? std::string("cannot be read") : r.Errors.front();
        return (r.Read == tStatusCode::notFound ? head + why : option + ": " + why);
    }
    if (r.Charts >= 2)
        return (head + "holds " + std::to_string(r.Charts) +
                " charts; give a file of one chart (several charts are imported as a group in the window)");
    if (r.PlaceMissing) return (head + Text("Err04") + " no \"#B93\" record or a coordinate \"*\"");
    if (r.ReadCode != kAafOk) {
        std::string why;
        for (const std::string& e : r.Errors) why += (why.empty() ? "" : " ") + e;
        return (head + why);
    }
    out.Birth = BirthInputOf(out.Slot);
    return {};
}

// Returns 0 on success; otherwise the message goes to standard error and Bad's exit status comes
// back.
int ReadChartSource(const std::string& option, const std::string& file, tChartSource& out) {
    const std::string error = ChartSourceError(option, file, out);
    return error.empty() ? 0 : Bad(error);
}

// Each line beginning with "#A93" opens a new chart, and the lines after it belong to that chart;
// lines before the first such line are dropped. E.g. "x", "#A93a", "b", "#A93c" gives {"#A93a",
// "b"} and {"#A93c"}.
std::vector<std::vector<std::string>> SplitChartRecords(const std::vector<std::string>& lines) {
    std::vector<std::vector<std::string>> charts;
    for (const std::string& l : lines) {
        if (l.rfind("#A93", 0) == 0) charts.emplace_back();
        if (!charts.empty()) charts.back().push_back(l);
    }
    return charts;
}

std::string ReadChartRecords(std::vector<std::string> records, tChartSource& out) {
    out = tChartSource();
    bool place = false;
    // Checked before ReadAAF, so a block without a "#B93" line fails without being read.
    for (const std::string& l : records)
        if (l.rfind("#B93", 0) == 0) place = true;
    if (!place) return Text("Err04") + " no \"#B93\" record";
    std::vector<std::string> messages;
    const int code = ReadAAF(records, out.Slot, &messages);
    const std::string coordinateMissing = Text("Err04") + " " + Text("Err04a");
    // A missing coordinate is reported on its own, ahead of the general read code.
    for (const std::string& m : messages)
        if (m == coordinateMissing) return Text("Err04") + " a coordinate \"*\"";
    if (code != kAafOk) {
        std::string why;
        for (const std::string& e : messages) why += (why.empty() ? "" : " ") + e;
        return why.empty() ? Text("Err05") : why;
    }
    out.Birth = BirthInputOf(out.Slot);
    return "";
}

std::string TakeAafOption(const std::vector<std::string>& in, std::vector<std::string>& out,
                          std::string& file) {
    out.clear();
    file.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == "--aaf") {
            if (i + 1 >= in.size()) return "missing value for --aaf";
            file = in[++i];
        } else {
            out.push_back(in[i]);
        }
    }
    // The fixed date, zone and place go in front only when a file was given, so ParseChartFields
    // finds its required options. A later explicit option still overrides them, since the last
    // occurrence wins there. An empty --aaf value counts as no file.
    if (!file.empty())
        out.insert(out.begin(), {"--date", "1.1.2000", "--zone", "0", "--lon", "0e00", "--lat", "0n00"});
    return {};
}

}  // namespace zd::cli
