/*
 * Pulls the partner options out of a subcommand's arguments and turns them into one checked chart
 * input. A single pass copies every other word, in order, to a kept list and collects the
 * --partner-aaf file and the inline options by name. The chart then comes either from the file,
 * through the shared chart-source resolver, or from the inline strings. Both routes end in the
 * same field check, so every accepted partner has passed CheckChartInput.
 */
#include "app/cli/partner.h"

#include <map>

#include "app/cli/chartopts.h"
#include "app/cli/chartsource.h"
#include "files/chartfile.h"

namespace zd::cli {

bool TakePartnerOptions(Args& rest, tPartner& partner, std::string& error) {
    // Reset first, so a call without any partner option returns true with Given false and an empty
    // input.
    partner = tPartner{};
    std::string aaf;
    std::map<std::string, std::string> inline_;
    static const char* kInline[] = {"--partner-date", "--partner-time", "--partner-zone", "--partner-lon",
                                    "--partner-lat"};
    Args kept;
    for (size_t i = 0; i < rest.size(); ++i) {
        const std::string& a = rest[i];
        bool isInline = false;
        for (const char* k : kInline) isInline = isInline || a == k;
        if (a != "--partner-aaf" && !isInline) {
            kept.push_back(a);
            continue;
        }
        // A partner option as the last word has no value, so "--partner-lat" at the end fails
        // here. rest is only replaced after the loop, so it is left untouched on this failure.
        if (i + 1 >= rest.size()) {
            error = "missing value for " + a;
            return false;
        }
        partner.Given = true;
        // A repeated option overwrites its earlier value, so the last one given wins.
        if (a == "--partner-aaf") aaf = rest[++i];
        else inline_[a] = rest[++i];
    }
    rest = kept;
    if (!partner.Given) return true;
    if (!aaf.empty() && !inline_.empty()) {
        error = "bad partner: give either --partner-aaf or the --partner-date ... options, not both";
        return false;
    }
    if (!aaf.empty()) {
        // The one chart-source resolver, with its refusals and messages.
        tChartSource source;
        if (std::string why = ChartSourceError("--partner-aaf", aaf, source); !why.empty()) {
            error = OneLine(why);
            return false;
        }
        // The birth place: a relocation stored in the file is left out.
        partner.Input = source.Birth;
        partner.Input.RelocOn = false;
        partner.Name = source.Slot.Person;
    } else {
        // Only the time may be left out. Without it Time is empty and the name is the date alone;
        // with date D and time T it is "D T".
        for (const char* k : {"--partner-date", "--partner-zone", "--partner-lon", "--partner-lat"})
            if (!inline_.count(k)) {
                error = std::string("missing ") + k + " (the partner's moment and place)";
                return false;
            }
        tChartInput& in = partner.Input;
        in.CodeForm = true;
        in.Date = inline_["--partner-date"];
        in.Time = inline_.count("--partner-time") ? inline_["--partner-time"] : "";
        in.Zone = inline_["--partner-zone"];
        in.Lon = inline_["--partner-lon"];
        in.Lat = inline_["--partner-lat"];
        partner.Name = in.Date + (in.Time.empty() ? "" : " " + in.Time);
    }
    const tInputField bad = CheckChartInput(partner.Input);
    if (bad != tInputField::none) {
        // The message names the bad field and, for the file form, the file as it was given.
        error = std::string("bad partner ") + InputFieldName(bad) + (aaf.empty() ? "" : " in " + aaf);
        return false;
    }
    return true;
}

}  // namespace zd::cli
