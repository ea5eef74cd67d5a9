// Every list of the transit menus as text: each birth point of the birth-planet menu against
// each moving point the menu checks allow (birth chart, event chart and cycles), one block per
// list with each line's text and the moment it stores. Two runs of it, before and after a change
// of the search, are compared with diff (or with --minutes: only lines whose texts differ).
// Usage: zodiarch-transit-dump [--all] [--lists N] > lists.txt
//   default: a choice of birth points (lights, planets, progressed points, cusps, angles, "All
//   Planets", "All Houses", ephemeris only) against every moving point; --all every birth point;
//   --lists N stops after the first N lists.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "core/lang.h"
#include "core/minorbodies.h"
#include "core/transits.h"
#include "tests/core_transits/transit_chart.h"

using namespace zd;

int main(int argc, char** argv) {
    bool all = false;
    long maxLists = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--all") all = true;
        else if (a == "--lists" && i + 1 < argc) maxLists = std::atol(argv[++i]);
    }
    const std::vector<int> chosen{1, 2, 3, 5, 7, 10, 12, 20, 21, 24, 25, 34, 37, 38, 39, 40, 41, 42};
    (void)CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng");
    SetEphePath(ZD_SWE_EPHE_DIR);
    SetMinorBodyDataDir(std::string(ZD_BIN_DIR) + "/ephe");
    const tChartResult birth = TransitTestChart();
    const tChartResult event = TransitTestChart("20.7.1969", "20:17");
    // The birth-planet and transit menus in their order (first entry: no item).
    const std::vector<int> births = ComputationList(false), movers = TransitMenuList();
    long calls = 0, lists = 0;
    for (int mode = 0; mode < 3; ++mode) {
        const bool cycle = mode == 2, isEvent = mode == 1;
        for (int bItem = 0; bItem + 1 < static_cast<int>(births.size()); ++bItem) {
            if (!all && std::find(chosen.begin(), chosen.end(), bItem) == chosen.end()) continue;
            for (int tItem = 0; tItem + 1 < static_cast<int>(movers.size()); ++tItem) {
                const int B = births[bItem + 1], T = movers[tItem + 1];
                tListPoints points{B, T, -1};
                if (!CheckTransitPoints(points, cycle, true, tOneTwoCo::one, true).empty()) continue;
                if (points.Birth != B || points.Moving != T) continue;  // exchanged
                tTransitRequest rq;
                rq.Points = points;
                rq.CycleMode = cycle;
                rq.IsEvent = isEvent;
                rq.CurrentYear = 2026;
                rq.Chart = isEvent ? &event : &birth;
                rq.Settings.EphDir = ZD_SWE_EPHE_DIR;
                if (maxLists >= 0 && lists >= maxLists) break;
                const tTransitRun run = CalcTransitList(rq);
                ++lists;
                calls += run.EphemerisCalls;
                std::printf("== mode %d B %d T %d: %zu lines\n", mode, B, T, run.Lines.size());
                for (size_t i = 0; i < run.Lines.size(); ++i) {
                    const tTransit& tr = i < run.List.size() ? run.List[i] : tTransit{};
                    std::printf("%s\t| %.6f %d\n", run.Lines[i].Text.c_str(), tr.When, tr.Dir);
                }
            }
        }
    }
    std::fprintf(stderr, "%ld lists, %ld ephemeris calls\n", lists, calls);
    return 0;
}
