// The birth chart the time-search tests start from (14 March 1979, 11:30, zone +1, 8e33 47n22),
// and the English texts and ephemeris files those tests read.
#pragma once

#include <string>

#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "core/lang.h"

namespace zd {

inline const std::string kTestBirthDate = "14.3.1979";
inline const std::string kTestBirthTime = "11:30";

inline void PrepareTransitTests() {
    (void)CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng");
    SetEphePath(ZD_SWE_EPHE_DIR);
}

// The chart at Zurich, zone +1; another date or time for event charts.
inline tChartResult TransitTestChart(const std::string& date = kTestBirthDate,
                                     const std::string& time = kTestBirthTime) {
    tChartInput in;
    in.CodeForm = true;
    in.Date = date;
    in.Time = time;
    in.Zone = "+1";
    in.Lon = "8e33";
    in.Lat = "47n22";
    tCalcSettings s;
    s.EphDir = ZD_SWE_EPHE_DIR;
    return ComputeChart(in, s);
}

}  // namespace zd
