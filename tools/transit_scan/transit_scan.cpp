// Scan of the lists over a progressed birth point: every progressed birth point of the
// birth-planet menu against the moving points of the transit menu the menu checks allow. Each
// list is checked against the exact aspects found on the bare library (repeated lines, order,
// lost or extra aspects).
// Usage: zodiarch-transit-scan [--all] [--event] [--transit CODE] [DATE TIME]
//   default: the slow moving points and the directed points over a birth chart of
//   15.6.1980 14:30, zone +1, 8e33 47n22; --all every moving point; --transit only that one;
//   --event the chart as an event chart as well. Exit status 1 when any list has a fault.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "core/lang.h"
#include "core/minorbodies.h"
#include "core/transits.h"
#include "tests/core_transits/moving_birth_check.h"
#include "tests/core_transits/transit_chart.h"

using namespace zd;

int main(int argc, char** argv) {
    bool all = false, withEvent = false;
    int only = -1;
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--all") all = true;
        else if (a == "--event") withEvent = true;
        else if (a == "--transit" && i + 1 < argc) only = std::atoi(argv[++i]);
        else rest.push_back(a);
    }
    const std::string date = rest.size() == 2 ? rest[0] : "15.6.1980",
                      time = rest.size() == 2 ? rest[1] : "14:30";
    (void)CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng");
    SetEphePath(ZD_SWE_EPHE_DIR);
    SetMinorBodyDataDir(std::string(ZD_BIN_DIR) + "/ephe");
    const tChartResult ch = TransitTestChart(date, time);
    tCalcSettings settings;  // the settings the chart was computed with
    settings.EphDir = ZD_SWE_EPHE_DIR;

    int pairs = 0, faulty = 0;
    long roots = 0, lines = 0;
    const auto start = std::chrono::steady_clock::now();
    for (bool event : {false, true}) {
        if (event && !withEvent) continue;
        for (int B : {200, 201, 202, 203, 204, body::ProgrAC, body::ProgrMC}) {
            for (const int moving : TransitMenuList()) {
                if (moving < 0) continue;  // the menu's "no item"
                tListPoints points{B, moving, -1};
                if (!CheckTransitPoints(points, false, true, tOneTwoCo::one, true).empty()) continue;
                const int b = points.Birth, T = points.Moving;
                // Moving points the independent check computes: bodies of the library's own
                // numbering, progressed bodies and directed points.
                if (T == body::ProgrAC || T == body::ProgrMC) continue;
                if (!all && !IsSlowMover(T) && !IsDirectedCode(T)) continue;
                if (only >= 0 && T != only) continue;
                tTransitRequest rq;
                rq.Points = points;
                rq.IsEvent = event;
                rq.Chart = &ch;
                rq.Settings = settings;
                const tTransitRun run = CalcTransitList(rq);
                const check::tListCheck c = check::CheckMovingBirthList(ch, run, b, T, ch.ChartData.JD, event,
                                                                        T == body::Moon ? "eto" : "");
                ++pairs;
                roots += c.Roots;
                lines += c.Lines;
                std::printf("%-5s B=%3d T=%5d  %5d lines  %4d exact aspects  %ld calls  %s\n",
                            event ? "event" : "birth", b, T, c.Lines, c.Roots, run.EphemerisCalls,
                            c.Faults.empty() ? "ok" : "FAULTS");
                if (!c.Faults.empty()) {
                    ++faulty;
                    for (size_t i = 0; i < c.Faults.size() && i < 5; ++i)
                        std::printf("    %s\n", c.Faults[i].c_str());
                }
                std::fflush(stdout);
            }
        }
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d lists, %ld lines, %ld exact aspects, %d with faults, %.0f s\n", pairs, lines, roots,
                faulty, secs);
    CloseEphemeris();
    return faulty ? 1 : 0;
}
