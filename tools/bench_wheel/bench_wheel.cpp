// Times one slot's full recompute and redraw: the chart computation (natal only), the wheel
// with its aspect chords, the harmonic strips, the text column and the body labels.
// Usage: bench_wheel [iterations]   (target: well below 16 ms per slot)
#include <sys/stat.h>
#include <unistd.h>
#include <QGuiApplication>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "render/selection.h"
#include "render/wheel.h"

int main(int argc, char** argv) {
    // Uses the offscreen platform so the benchmark needs no display; a platform already set in the
    // environment is kept.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const std::string dir = "/tmp/runtime-" + std::to_string(getuid());
        // Reuses the per-user folder if it already exists; if mkdir fails for any other reason,
        // XDG_RUNTIME_DIR stays unset.
        if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    QGuiApplication app(argc, argv);
    // The count is clamped to at least 1, so later code can always read v[v.size() / 2] and
    // total.front(); a non-numeric argument gives atoi 0, which becomes 1.
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    zd::tChartInput in;
    in.CodeForm = true;
    in.Date = "14.3.1879";
    in.Time = "11:30";
    in.Zone = "0:40";
    in.Lon = "10e00";
    in.Lat = "48n24";
    zd::tCalcSettings cs;
    zd::tWheelSettings ws = zd::DefaultWheelSettings();
    // Setting BW to any value, even an empty one, selects black and white.
    ws.BlackWhite = std::getenv("BW") != nullptr;
    zd::tAspectSwitches sw;
    sw.Aspects = {true, true, true, true};
    sw.Harmonics = {true, true, true};
    sw.ShowMinors = true;

    auto cpuMs = [] {
        timespec ts;
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };
    std::vector<double> calcMs, drawMs, cpu;
    zd::tSlotPicture pic;  // the slot's surfaces live as long as the window
    QImage shown;
    for (int i = 0; i < iterations; ++i) {
        // Process CPU time is taken around both the computation and the drawing.
        const double c0 = cpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        const zd::tChartResult r = zd::ComputeChart(in, cs);
        const auto t1 = std::chrono::steady_clock::now();
        zd::tSlotDrawing d;
        d.PlanetList = &r.Planets;
        d.Switches = sw;
        d.Name = "Benchmark";
        zd::DrawSlot(d, ws, pic);
        zd::ComposeSlotPicture(pic, zd::tWheelView::Wheel, shown);
        const auto t2 = std::chrono::steady_clock::now();
        cpu.push_back(cpuMs() - c0);
        // A null composed image ends the run with status 1 before that iteration's wall times are
        // stored.
        if (shown.isNull()) return 1;
        calcMs.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        drawMs.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    // The vector is taken by copy, so sorting leaves the caller's order intact; with an even count
    // it returns the upper middle, e.g. 200 runs give sorted element 100.
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    // Summing per run gives the true median total, which median(calc) plus median(draw) need not
    // equal.
    std::vector<double> total(calcMs.size());
    for (size_t i = 0; i < total.size(); ++i) total[i] = calcMs[i] + drawMs[i];
    std::printf(
        "slot recompute + redraw over %d runs (median): calc %.2f ms, draw %.2f ms, total %.2f ms"
        " wall, %.2f ms process CPU (first run %.2f ms wall)\n",
        iterations, median(calcMs), median(drawMs), median(total), median(cpu), total.front());
    zd::CloseEphemeris();
    return 0;
}
