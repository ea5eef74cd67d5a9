// Speed of the time searches: a 100-year Saturn-over-Sun list, a 2-year Moon list, a 100-year
// Jupiter-Saturn cycle and Jupiter over the progressed Moon. For each: wall time, the ephemeris calls the run made, the cost
// of that many bare swe_calc_ut calls of the same bodies over the same span, and the ratio.
#include <swephexp.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "core/lang.h"
#include "core/transits.h"

using namespace zd;
using Clock = std::chrono::steady_clock;

namespace {

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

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

void Bench(const char* name, const tChartResult& ch, int B, int T, bool cycle, const int* bodies, int nBodies, int reps) {
    tTransitRequest rq;
    rq.Menus.BirthItem = BirthMenuItem(B, false);
    rq.Menus.TransitItem = TransitMenuItem(T);
    rq.Menus.MidpointItem = 0;
    rq.CycleMode = cycle;
    rq.Chart = &ch;
    rq.Settings.EphDir = ZD_SWE_EPHE_DIR;
    tTransitRun run;
    double best = 1e9;
    for (int r = 0; r < reps; ++r) {
        const auto a = Clock::now();
        run = CalcTransitList(rq);
        best = std::min(best, Seconds(a, Clock::now()));
    }
    double from = 0, to = 0;
    for (const tTransit& t : run.List)
        if (t.When > 0) {
            if (from == 0) from = t.When;
            to = t.When;
        }
    const double cost = CallCost(bodies, nBodies, from, to, run.EphemerisCalls);
    const double bare = cost * static_cast<double>(run.EphemerisCalls);
    std::printf("%-28s %6zu lines  %8ld calls  %8.1f ms  bare calls %8.1f ms  (%.2f us/call)  ratio %.2f\n", name,
                run.Lines.size(), run.EphemerisCalls, best * 1000, bare * 1000, cost * 1e6, best / bare);
}

}  // namespace

int main() {
    SetEphePath(ZD_SWE_EPHE_DIR);
    CurrentLanguage().LoadFile("res.lng");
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
    Bench("Saturn over Sun, 100 years", ch, 0, SE_SATURN, false, saturn, 1, 5);
    Bench("Moon over Sun, 2 years", ch, 0, SE_MOON, false, moon, 1, 5);
    Bench("Jupiter-Saturn cycle", ch, SE_SATURN, SE_JUPITER, true, js, 2, 5);
    const int jm[] = {SE_JUPITER, SE_MOON};
    Bench("Jupiter over progressed Moon", ch, 201, SE_JUPITER, false, jm, 2, 3);
    return 0;
}
