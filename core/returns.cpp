#include "core/returns.h"

#include <cmath>
#include <string>

#include "core/catalogue.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"

namespace zd {

int ReturnBody(tReturnKind kind) { return kind == tReturnKind::lunar ? body::Moon : body::Sun; }

const char* ReturnKindName(tReturnKind kind) {
    switch (kind) {
        case tReturnKind::solar:
            return "solar";
        case tReturnKind::lunar:
            return "lunar";
        default:
            return "";
    }
}

std::string ReturnChartName(tReturnKind kind, int year, const std::string& natalName) {
    std::string name =
        Text(kind == tReturnKind::lunar ? "LunarReturn" : "SolarReturn") + " " + std::to_string(year);
    if (!natalName.empty()) name += " \xE2\x80\x94 " + natalName;
    return name;
}

tResult<double> FindReturn(tReturnKind kind, double natalLon, double startJD, int32_t flags) {
    const int bodyNo = ReturnBody(kind);
    // Mean motion, degrees per day. Neither light is ever retrograde, so the longitude grows
    // steadily and the first return lies the arc still to go ahead of the start.
    const double mean = bodyNo == body::Moon ? 13.176358 : 0.985647;
    double xx[6] = {0};
    std::string err;
    auto at = [&](double t) -> bool { return CalcUt(t, bodyNo, flags | kFlagSpeed, xx, &err) >= 0; };
    auto failed = [&] {
        return tStatus::Error(tStatusCode::failed,
                              "cannot compute the " + std::string(ReturnKindName(kind)) + " return: " + err);
    };
    if (!at(startJD)) return failed();
    double ahead = std::fmod(natalLon - xx[0], 360.0);
    if (ahead < 0) ahead += 360.0;
    double t = startJD + ahead / mean;
    // Newton steps on the longitude: the estimate is off by far less than half a cycle (the
    // speed of either light stays within a fifth of its mean), so they converge on this return.
    for (int i = 0; i < 30; ++i) {
        if (!at(t)) return failed();
        const double d = LongitudeDiff(xx[0], natalLon);
        const double speed = xx[3] > 0.1 * mean ? xx[3] : mean;
        t -= d / speed;
        if (std::fabs(d) < 1e-9) break;
    }
    // A return a hair before the start (the start at the return itself, within the search's
    // precision) counts as at the start; one clearly before it means the next is wanted.
    if (t < startJD - 1e-6) {
        const tResult<double> next = FindReturn(kind, natalLon, t + 0.5 * 360.0 / mean, flags);
        return next;
    }
    return t;
}

}  // namespace zd
