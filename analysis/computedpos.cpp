#include "analysis/computedpos.h"

#include "files/aaf.h"

namespace zd {

bool ComputePositionRecords(const std::string& bytes, const tCalcSettings& settings, std::string& records,
                            std::string& why) {
    records.clear();
    std::vector<std::string> lines = SplitAafLines(bytes);
    tSlotInput slot;
    const int read = ReadAAF(lines, slot);
    if (read != kAafOk) {
        why = read == kAafNoPlace   ? "no birth place"
              : read == kAafNoChart ? "no chart record"
                                    : "a birth field cannot be read";
        return false;
    }
    const tChartResult r = ComputeChart(BirthInputOf(slot), settings);
    if (r.BadField != tInputField::none) {
        why = std::string("the ") + InputFieldName(r.BadField) + " cannot be read";
        return false;
    }
    // Written with the same rule as a save: houses only with a known birth time.
    for (const std::string& line : PositionRecordLines(r.Planets, settings.HouseSys, !r.Moment.TimeUnknown)) {
        records += line;
        records += '\n';
    }
    return true;
}

std::string PositionSettingsKey(const tCalcSettings& s) {
    // Bump the leading version when the computation or the records change.
    return "1;" + std::to_string(s.HouseSys) + ";" + (s.Sidereal ? "s" : "t") + ";" +
           (s.LilithOsculating ? "o" : "m") + ";" + std::to_string(s.Ayanamsa) + ";" + s.EphDir;
}

}  // namespace zd
