// Shared set-up of the chart computation tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/chartcalc.h"
#include "core/lang.h"

namespace zd::test {

// Loads the English language file from the program directory once.
inline void LoadEnglish() {
    static bool loaded = false;
    if (!loaded) {
        const tStatus st = CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng");
        loaded = st.IsOk();
        ASSERT_TRUE(loaded) << st.Message;
    }
}

inline tChartInput CodeInput(const std::string& date, const std::string& time, const std::string& zone,
                             const std::string& lon, const std::string& lat) {
    tChartInput in;
    in.CodeForm = true;
    in.Date = date;
    in.Time = time;
    in.Zone = zone;
    in.Lon = lon;
    in.Lat = lat;
    return in;
}

// Difference of two angles in degrees, folded into -180..180.
inline double AngleDiff(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace zd::test
