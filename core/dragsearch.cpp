#include "core/dragsearch.h"

#include <cmath>

#include "core/ephemeris.h"
#include "core/format.h"

namespace zd {

namespace {

// A target is reached when the plain difference is within 0.2 degrees.
constexpr double kMatch = 0.2;
// Steps a search may take at most, and those of the ascendant's correction (a day and more).
constexpr long kMaxSteps = 300000, kMaxAscSteps = 4000;
// Days from the chart's moment a search may go at most (five centuries).
constexpr double kMaxSpan = 500 * 365.25;

// The longitude the search follows at a moment; false when the ephemeris fails.
using tTrack = bool (*)(const tDragRequest&, int code, double t, double* x);

bool TrackAngle(const tDragRequest& rq, int code, double t, double* x) {
    const int which = code == body::MC ? 1 : 0;
    if (rq.Progressed) {
        *x = ProgressedAngle(which, t, rq.BaseJD, rq.Chart.Lat, rq.Chart.Lon, rq.Settings);
        return std::isfinite(*x);
    }
    double cusps[13], ascmc[10];
    if (Houses(t, CalcFlags(rq.Settings), rq.Chart.Lat, rq.Chart.Lon,
               HouseSysLetter(rq.Settings.HouseSys), cusps, ascmc) < 0)
        return false;
    *x = ascmc[which];
    return true;
}

bool Longitude(double t, int code, const tCalcSettings& s, double* x) {
    double xx[6];
    if (CalcUt(t, code, CalcFlags(s), xx) < 0) return false;
    *x = xx[0];
    return true;
}

bool TrackBody(const tDragRequest& rq, int code, double t, double* x) {
    if (rq.Directed) {
        // The point's present place holds the arc of the chart's moment; S0, the chart's own
        // (directed) Sun, too: the point moves on by what the arc grows from then on.
        double y;
        if (!Longitude(YearsToDays(t, rq.BaseJD), body::Sun, rq.Settings, &y)) return false;
        double arc = y - rq.S0;
        if (arc < 0) arc += 360.0;
        *x = rq.X0 + arc;
        if (*x > 360.0) *x -= 360.0;
        return true;
    }
    if (rq.Progressed) return Longitude(YearsToDays(t, rq.BaseJD), code, rq.Settings, x);
    return Longitude(t, code, rq.Settings, x);
}

// Narrows [a, b] (the difference to the target changes sign in it) down to the moment of the
// exact place.
double Bisect(const tDragRequest& rq, tTrack track, int code, double g, double a, double b) {
    double xa;
    if (!track(rq, code, a, &xa)) return b;
    double da = LongitudeDiff(xa, g);
    for (int i = 0; i < 60 && std::fabs(b - a) > 1e-7; ++i) {
        const double m = 0.5 * (a + b);
        double xm;
        if (!track(rq, code, m, &xm)) break;
        const double dm = LongitudeDiff(xm, g);
        if ((dm < 0) == (da < 0) && dm != 0) {
            a = m;
            da = dm;
        } else {
            b = m;
        }
    }
    return 0.5 * (a + b);
}

bool Crossed(double dPrev, double d) {
    return d == 0 || ((d < 0) != (dPrev < 0) && std::fabs(d) + std::fabs(dPrev) < 90.0);
}

// Steps t by h until the tracked longitude reaches g. From the first step that lands in the
// window (or passes the target) the moment is narrowed down to the exact place; a window
// reached without the target being passed (a station inside it) keeps the step's moment.
bool StepTo(const tDragRequest& rq, tTrack track, int code, double g, double h, double x0, long maxSteps,
            double* t, long* steps) {
    double tPrev = *t, dPrev = LongitudeDiff(x0, g);
    for (long n = 1; n <= maxSteps; ++n) {
        ++*steps;
        const double tn = tPrev + h;
        double x;
        if (!track(rq, code, tn, &x)) return false;
        const double d = LongitudeDiff(x, g);
        if (Crossed(dPrev, d)) {
            *t = Bisect(rq, track, code, g, tPrev, tn);
            return true;
        }
        if (std::fabs(x - g) <= kMatch) {
            // In the window: on to where the target is passed, unless the body leaves the
            // window first (it turned inside it).
            *t = tn;
            double ta = tn, da = d;
            for (long k = n; k <= maxSteps; ++k) {
                const double tb = ta + h;
                double xb;
                if (!track(rq, code, tb, &xb)) break;
                const double db = LongitudeDiff(xb, g);
                if (Crossed(da, db)) {
                    *t = Bisect(rq, track, code, g, ta, tb);
                    break;
                }
                if (std::fabs(db) > kMatch) break;
                ta = tb;
                da = db;
                ++*steps;
            }
            return true;
        }
        if (std::fabs(tn - rq.Chart.JD) > kMaxSpan) return false;
        tPrev = tn;
        dPrev = d;
    }
    return false;
}

// Negated when the target lies behind on the shorter arc.
double Directed(double h, double from, double to) {
    const double d = to - from;
    return ((d > -180.0 && d < 0) || d > 180.0) ? -h : h;
}

}  // namespace

double DragPeriod(int code) {
    switch (code) {
        case body::Sun:
            return 365;
        case body::Moon:
            return 27;
        case body::Mercury:
            return 170;
        case body::Venus:
        case body::Mars:
            return 340;
        case body::Ceres:
            return 630;
        case body::Jupiter:
            return 900;
        default:
            return 1260;
    }
}

bool DragBodyOfIndex(int s, bool lilithOsculating, int* code, int* entry) {
    static const int kCodes[23] = {-1,
                                   0,
                                   1,
                                   2,
                                   3,
                                   4,
                                   body::Ceres,
                                   5,
                                   6,
                                   7,
                                   8,
                                   9,
                                   body::Quaoar,
                                   body::Sedna,
                                   body::Chiron,
                                   body::Pholus,
                                   body::Nessus,
                                   body::Asbolus,
                                   body::TrueNode,
                                   body::SouthNode,
                                   body::MeanLilith,
                                   body::AC,
                                   body::MC};
    static const int kEntries[23] = {-1, 0,  1,  2,  3,  4,  5,  6,  7,  8,      9,     10,
                                     11, 12, 13, 14, 15, 16, 17, 17, 18, kIdxAC, kIdxMC};
    if (s < 1 || s > 22) return false;
    *code = s == 20 && lilithOsculating ? body::OscuLilith : kCodes[s];
    *entry = kEntries[s];
    return true;
}

double DropLongitude(double x, double y, int radiusOuter, double ac) {
    const double theta = std::atan2(y - radiusOuter, x - 14 - radiusOuter) * 180.0 / M_PI;
    const long g = std::lrint(std::nearbyint(180.0 - theta + ac));
    return static_cast<double>(((g % 360) + 360) % 360);
}

tDragResult SearchDragMoment(const tDragRequest& in) {
    tDragResult r;
    tDragRequest rq = in;
    double g = rq.Target;
    int code = rq.Code;
    if (code == body::SouthNode) {
        // The True Node goes to the point opposite the target.
        g = ReduceMod(g + 180.0, 360.0);
        code = body::TrueNode;  // X0 is the True Node's place already (the entry of both)
    }
    const double P = DragPeriod(code);
    double h = rq.Progressed ? P / 180.0 : rq.Directed ? 365.0 : P / 1800.0;
    h = Directed(h, rq.X0, g);
    if (code == body::TrueNode) h = -h;

    double t = rq.Chart.JD;
    const bool angle = (code == body::AC || code == body::MC) && !rq.Directed;
    if (angle) {
        h = std::copysign(rq.Progressed ? 1.0 : 1.0 / 1800.0, h);
        if (!StepTo(rq, TrackAngle, code, g, h, rq.X0, kMaxSteps, &t, &r.Steps)) return r;
    } else {
        if (!StepTo(rq, TrackBody, code, g, h, rq.X0, kMaxSteps, &t, &r.Steps)) return r;
        if (code != body::Moon && !rq.SecondRing && !rq.Progressed && !rq.Directed) {
            // The chart keeps its ascendant: the moment moves within the day.
            double ac;
            tDragRequest houses = rq;
            houses.Progressed = false;
            if (!TrackAngle(houses, body::AC, t, &ac)) return r;
            const double hAsc = Directed(1.0 / 3600.0, ac, rq.Ascendant);
            if (!StepTo(houses, TrackAngle, body::AC, rq.Ascendant, hAsc, ac, kMaxAscSteps, &t, &r.Steps))
                return r;
        }
    }

    const double local = t + (rq.Chart.ZoneHours == 99 ? rq.Chart.Lon / 360.0 : rq.Chart.ZoneHours / 24.0);
    double hour;
    RevJul(local, rq.Chart.GregFlag, &r.Year, &r.Month, &r.Day, &hour);
    r.Hour = static_cast<int>(std::floor(hour));
    r.Minute = static_cast<int>(std::floor((hour - r.Hour) * 60.0));
    if (r.Minute > 59) r.Minute = 59;
    r.Date = FormatDate(r.Year, r.Month, r.Day);
    r.Time = FormatTime(r.Hour, r.Minute, 0);
    r.JD = t;
    r.Found = true;
    return r;
}

}  // namespace zd
