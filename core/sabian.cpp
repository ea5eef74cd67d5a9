/*
 * Loads one Sabian text per zodiac degree from a language file and turns a chart's positions into
 * name and symbol pane lines. Load must succeed before Symbol and OfLongitude return anything but
 * empty text.
 */
#include "core/sabian.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include "core/lang.h"

namespace zd {

tStatus tSabians::Load(const std::string& path) {
    // Clearing and disabling first means every failure below leaves an empty, disabled set.
    lines_.clear();
    enabled_ = false;
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        return tStatus::Error(tStatusCode::readFailed, "cannot open " + path);
    }
    std::stringstream ss;
    ss << f.rdbuf();
    std::string bytes = ss.str();
    std::string text;
    // The encoding is judged by how the bytes start. A UTF-8 mark is dropped, either UTF-16 mark
    // goes to DecodeTextBytes, unmarked valid UTF-8 is kept, and anything else is read as
    // Windows-1252.
    if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) text = bytes.substr(3);
    else if (bytes.size() >= 2 &&
             (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0))
        text = DecodeTextBytes(bytes);
    else if (IsValidUtf8(bytes)) text = bytes;
    else text = Cp1252ToUtf8(bytes);
    std::string line;
    std::istringstream in(text);
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines_.push_back(line);
    }
    // A file with more than 360 lines is accepted, and Symbol then serves indices up to its last
    // line.
    if (lines_.size() < 360) {
        const std::string why = path + " holds " + std::to_string(lines_.size()) + " lines, 360 expected";
        lines_.clear();
        return tStatus::Error(tStatusCode::badInput, why);
    }
    enabled_ = true;
    return tStatus::Ok();
}

std::string tSabians::Symbol(int d) const {
    if (!enabled_ || d < 0 || d >= static_cast<int>(lines_.size())) return "";
    return lines_[d];
}

std::string tSabians::OfLongitude(double lon) const {
    // The whole degree comes from truncation: 359.9 gives 359, and 360 or just above wraps to 0.
    int d = static_cast<int>(std::trunc(lon));
    if (d >= 360) d -= 360;
    return Symbol(d);
}

std::string SabianFileName(const std::string& suffix) { return "sabians" + suffix + ".lng"; }

std::vector<tPaneLine> WriteSabianList(const tPlanetList& list, bool timeUnknown, const tSabians& sab,
                                       bool composite) {
    std::vector<tPaneLine> out;
    if (list.size() < static_cast<size_t>(kPlanetListSize)) return out;
    // The loop covers entries 0 to 19 and then the MC. When the time is unknown, entry 19 and the
    // MC are left out.
    for (int i = 0; i <= 20; ++i) {
        if (timeUnknown && i >= 19) continue;
        const tPlanet& e = i == 20 ? list[kIdxMC] : list[i];
        (void)composite;
        const bool node = e.PlanetNo == body::TrueNode;
        out.push_back({tOutStyle::ArialBold, node ? BodyName(body::NorthNode) : BodyName(e.PlanetNo), false});
        out.push_back({tOutStyle::Arial, sab.OfLongitude(e.PlanetPos), false});
        out.push_back({tOutStyle::Arial, "", false});
        if (node) {
            // The South Node uses the node's whole degree plus 180, wrapped: 250.7 gives 430,
            // which becomes 70.
            int d = static_cast<int>(std::trunc(e.PlanetPos)) + 180;
            if (d >= 360) d -= 360;
            out.push_back({tOutStyle::ArialBold, BodyName(body::SouthNode), false});
            out.push_back({tOutStyle::Arial, sab.Symbol(d), false});
            out.push_back({tOutStyle::Arial, "", false});
        }
    }
    return out;
}

}  // namespace zd
