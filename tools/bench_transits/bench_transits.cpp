// Speed of the time searches: a 100-year Saturn-over-Sun list, a Moon list (its three years), a
// 100-year Jupiter-Saturn cycle and Jupiter over the progressed Moon. For each: wall and CPU
// time, the ephemeris calls the run made, the cost of that many bare swe_calc_ut calls of the
// same bodies over the same span and the ratio; and for three of them the calls a bare loop
// needs to find the same events (the floor) and the ratio of the run's calls to it.
#include <swephexp.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "core/lang.h"
#include "core/transits.h"

using namespace zd;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// Mean cost of one swe_calc_ut of the given bodies spread over [from, to].
double CallCost(const int* bodies, int nBodies, double from, double to, long n) {
    double x[6];
    char err[256];
    // As the search calls it: ecliptic and equatorial place of a body at the same moment.
    const double step = (to - from) / static_cast<double>(n / 2 + 1);
    const auto a = Clock::now();
    for (long i = 0; i < n; ++i) {
        const int32_t fl = 256 + ((i & 1) ? 2048 : 0);
        swe_calc_ut(from + step * (i / 2), bodies[(i / 2) % nBodies], fl, x, err);
    }
    return Seconds(a, Clock::now()) / static_cast<double>(n);
}

// The floor: a bare loop of the same library calls that finds the events of a list by
// bracketing. It samples the moving body's longitude and speed at a fixed step (period/36),
// brackets every sign change of an aspect's deviation from the birth point (the aspects the
// list shows), of the speed (stations) and of the sign (ingresses), and narrows each to a
// second by false position; the declination is read only while it can come within a degree of
// the limit. A progressed birth point is computed at its own moment at every sample.
struct tFloor {
    long calls = 0, events = 0;
};
tFloor Floor(int T, double natalLon, int progBody, double J0, double from, double to, double step,
             const std::vector<double>& angles, bool stations, bool ingresses) {
    tFloor r;
    char err[256];
    const double year = 365.2422454;
    auto lonOf = [&](double jd, double* speed) {
        double x[6];
        swe_calc_ut(jd, T, SEFLG_SPEED, x, err);
        ++r.calls;
        if (speed) *speed = x[3];
        return x[0];
    };
    auto birth = [&](double jd) {
        if (progBody < 0) return natalLon;
        double x[6];
        swe_calc_ut(J0 + (jd - J0) / year, progBody, SEFLG_SPEED, x, err);
        ++r.calls;
        return x[0];
    };
    auto decl = [&](double jd) {
        double x[6];
        swe_calc_ut(jd, T, SEFLG_SPEED | SEFLG_EQUATORIAL, x, err);
        ++r.calls;
        return x[1];
    };
    // One value per condition at a moment: deviations from the aspects, speed, sign boundary.
    const int nA = static_cast<int>(angles.size());
    auto levels = [&](double jd, std::vector<double>& v) {
        double sp;
        const double l = lonOf(jd, &sp), b = birth(jd);
        v.assign(nA + 2, 0);
        const double e = std::remainder(b - l, 360.0);
        for (int i = 0; i < nA; ++i) v[i] = std::fabs(e) - angles[i];
        v[nA] = sp;
        v[nA + 1] = std::remainder(l + 15.0, 30.0);  // sign boundaries are its zeros' jumps
        return l;
    };
    const double tol = 1.0 / 86400;
    std::vector<double> prev, cur;
    double lPrev = levels(from, prev);
    double dPrev = decl(from);
    const double limit = 23.44;
    for (double t = from + step; t <= to; t += step) {
        const double l = levels(t, cur);
        for (int i = 0; i < nA + 2; ++i) {
            bool change;
            if (i < nA) change = (prev[i] < 0) != (cur[i] < 0) && std::fabs(cur[i]) < 20;
            else if (i == nA) change = stations && (prev[i] < 0) != (cur[i] < 0);
            else change = ingresses && static_cast<int>(lPrev / 30) != static_cast<int>(l / 30);
            if (!change) continue;
            ++r.events;
            double lo = t - step, hi = t;
            double flo, fhi;
            auto f = [&](double x) {
                std::vector<double> v;
                const double lx = levels(x, v);
                if (i < nA + 1) return v[i];
                return std::remainder(lx - 30.0 * std::round(l / 30.0), 360.0);
            };
            if (i < nA + 1) {
                flo = prev[i];
                fhi = cur[i];
            } else {
                flo = std::remainder(lPrev - 30.0 * std::round(l / 30.0), 360.0);
                fhi = std::remainder(l - 30.0 * std::round(l / 30.0), 360.0);
            }
            int side = 0;
            bool up = true;
            while (hi - lo > tol) {
                double c = (lo * fhi - hi * flo) / (fhi - flo) + (up ? 0.45 : -0.45) * tol;
                up = !up;
                c = std::clamp(c, lo + 0.05 * tol, hi - 0.05 * tol);
                const double fc = f(c);
                if ((fc < 0) == (flo < 0)) {
                    lo = c, flo = fc;
                    if (side == -1) fhi /= 2;
                    side = -1;
                } else {
                    hi = c, fhi = fc;
                    if (side == 1) flo /= 2;
                    side = 1;
                }
            }
        }
        // Bounds: the declination only where it can reach the limit before the next sample.
        if (std::fabs(dPrev) > limit - 1.0 || std::fabs(l - 90) < 30 || std::fabs(l - 270) < 30) {
            const double d = decl(t);
            if ((std::fabs(d) > limit) != (std::fabs(dPrev) > limit)) {
                ++r.events;
                double lo = t - step, hi = t;
                const bool outHi = std::fabs(d) > limit;
                while (hi - lo > tol) {
                    const double m = (lo + hi) / 2;
                    if ((std::fabs(decl(m)) > limit) == outHi) hi = m;
                    else lo = m;
                }
            }
            dPrev = d;
        }
        prev.swap(cur);
        lPrev = l;
    }
    return r;
}

void Bench(const char* name, const tChartResult& ch, int B, int T, bool cycle, const int* bodies, int nBodies,
           int reps, const tFloor* floor = nullptr) {
    tTransitRequest rq;
    rq.Points = {B, T, -1};
    rq.CycleMode = cycle;
    rq.Chart = &ch;
    rq.Settings.EphDir = ZD_SWE_EPHE_DIR;
    tTransitRun run;
    double best = 1e9, bestCpu = 1e9;
    for (int r = 0; r < reps; ++r) {
        const auto a = Clock::now();
        const std::clock_t c = std::clock();
        run = CalcTransitList(rq);
        best = std::min(best, Seconds(a, Clock::now()));
        bestCpu = std::min(bestCpu, static_cast<double>(std::clock() - c) / CLOCKS_PER_SEC);
    }
    double from = 0, to = 0;
    for (const tTransit& t : run.List)
        if (t.When > 0) {
            if (from == 0) from = t.When;
            to = t.When;
        }
    const double cost = CallCost(bodies, nBodies, from, to, run.EphemerisCalls);
    const double bare = cost * static_cast<double>(run.EphemerisCalls);
    std::printf("%-30s %5zu lines %7ld calls  wall %7.1f ms  cpu %7.1f ms  bare calls %7.1f ms  ratio %.2f\n",
                name, run.Lines.size(), run.EphemerisCalls, best * 1000, bestCpu * 1000, bare * 1000,
                best / bare);
    if (floor)
        std::printf("%-30s floor %7ld calls (%ld events found by the bare loop)  calls / floor %.2f\n", "",
                    floor->calls, floor->events, static_cast<double>(run.EphemerisCalls) / floor->calls);
}

}  // namespace

int main() {
    SetEphePath(ZD_SWE_EPHE_DIR);
    (void)CurrentLanguage().LoadFile("res.lng");
    tChartInput in;
    in.CodeForm = true;
    in.Date = "14.3.1979";
    in.Time = "11:30";
    in.Zone = "+1";
    in.Lon = "8e33";
    in.Lat = "47n22";
    tCalcSettings s;
    s.EphDir = ZD_SWE_EPHE_DIR;
    const tChartResult ch = ComputeChart(in, s);
    const int saturn[] = {SE_SATURN};
    const int moon[] = {SE_MOON};
    const int js[] = {SE_JUPITER, SE_SATURN};
    const double sun = ch.Planets[0].PlanetPos, J0 = ch.ChartData.JD;
    const std::vector<double> all{0, 45, 60, 90, 120, 135, 150, 180}, moonAsp{0, 45, 90, 135, 180};
    // The spans the lists cover: from the step before the birth to the end of the period.
    const tFloor fSaturn =
        Floor(SE_SATURN, sun, -1, J0, J0 - 180, J0 + 100 * 365.25, 900.0 / 36, all, true, true);
    const tFloor fMoon =
        Floor(SE_MOON, sun, -1, J0, J0 - 40, J0 + 3 * 365.25, 27.0 / 36, moonAsp, false, false);
    const tFloor fJup =
        Floor(SE_JUPITER, 0, SE_MOON, J0, J0 - 180, J0 + 100 * 365.25, 630.0 / 36, all, true, true);
    Bench("Saturn over Sun, 100 years", ch, 0, SE_SATURN, false, saturn, 1, 5, &fSaturn);
    Bench("Moon over Sun, 3 years", ch, 0, SE_MOON, false, moon, 1, 5, &fMoon);
    Bench("Jupiter-Saturn cycle", ch, SE_SATURN, SE_JUPITER, true, js, 2, 5);
    const int jm[] = {SE_JUPITER, SE_MOON};
    Bench("Jupiter over progressed Moon", ch, 201, SE_JUPITER, false, jm, 2, 3, &fJup);
    return 0;
}
