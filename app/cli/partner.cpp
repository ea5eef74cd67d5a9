#include "app/cli/partner.h"

#include <map>

#include "files/chartfile.h"

namespace zd::cli {
namespace {

// Messages of the language files may hold line breaks; the command line reports one line.
std::string OneLine(std::string s) {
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

}  // namespace

bool TakePartnerOptions(Args& rest, tPartner& partner, std::string& error) {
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
        if (i + 1 >= rest.size()) {
            error = "missing value for " + a;
            return false;
        }
        partner.Given = true;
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
        tSlotInput slot;
        tResult<tChartInput> loaded = LoadChartInput(aaf, slot);
        if (!loaded) {
            const std::string& why = loaded.Message();
            error = "bad --partner-aaf: " + OneLine(why.empty() ? "cannot read " + aaf : why);
            return false;
        }
        tChartInput in = std::move(loaded).Value();
        // The birth place: a relocation stored in the file is left out.
        in.RelocOn = false;
        partner.Input = in;
        partner.Name = slot.Person;
    } else {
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
        error = std::string("bad partner ") + InputFieldName(bad) + (aaf.empty() ? "" : " in " + aaf);
        return false;
    }
    return true;
}

}  // namespace zd::cli
