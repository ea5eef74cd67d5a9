// Benchmark: cost of one position of Nessus, Asbolus, Quaoar and Sedna from the own
// ephemeris, against one swe_calc_ut call for Chiron with the same flags.
//   zd_minorbodies_bench [<folder of minorbodies.bin>]   (default: <program dir>/ephe)
#include <swephexp.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "core/minorbodies.h"

namespace {

template <typename F>
double NanosPerCall(F&& f, int n) {
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < n; ++i) f(i);
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / n;
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir =
        argc > 1 ? argv[1] : (std::filesystem::absolute(argv[0]).parent_path() / "ephe").string();
    swe_set_ephe_path(ZD_SWE_EPHE_DIR);
    zd::SetMinorBodyDataDir(dir);
    const int32_t flags = SEFLG_SWIEPH | SEFLG_SPEED;
    const int n = 20000;
    // Dates a little under a day apart over 1950-2005, so that no call reuses the
    // library's cache of the previous date.
    auto date = [](int i) { return 2433282.5 + i * 0.9731; };
    double xx[6];
    char serr[256];
    volatile double sink = 0;
    // Warm up: open files, load data.
    swe_calc_ut(date(0), SE_CHIRON, flags, xx, serr);
    if (zd::MinorBodyCalcUt(date(0), 17066, flags, xx, serr) < 0) {
        std::fprintf(stderr, "own ephemeris: %s\n", serr);
        return 1;
    }
    const double chiron = NanosPerCall(
        [&](int i) {
            swe_calc_ut(date(i), SE_CHIRON, flags, xx, serr);
            sink = sink + xx[0];
        },
        n);
    std::printf("swe_calc_ut Chiron          %8.0f ns/call\n", chiron);
    const int bodies[4] = {17066, 18405, 60000, 100377};
    const char* names[4] = {"Nessus", "Asbolus", "Quaoar", "Sedna"};
    double worst = 0;
    for (int b = 0; b < 4; ++b) {
        const double own = NanosPerCall(
            [&](int i) {
                zd::MinorBodyCalcUt(date(i), bodies[b], flags, xx, serr);
                sink = sink + xx[0];
            },
            n);
        std::printf("MinorBodyCalcUt %-10s  %8.0f ns/call  ratio %.2f\n", names[b], own, own / chiron);
        if (own / chiron > worst) worst = own / chiron;
    }
    // Typical use: a chart computes Chiron and the others for the same moment.
    const double mixed = NanosPerCall(
        [&](int i) {
            swe_calc_ut(date(i), SE_CHIRON, flags, xx, serr);
            zd::MinorBodyCalcUt(date(i), 17066, flags, xx, serr);
            sink = sink + xx[0];
        },
        n);
    std::printf("Chiron + Nessus, same date  %8.0f ns/pair\n", mixed);
    std::printf("worst ratio own/Chiron: %.2f (target <= 2)\n", worst);
    return 0;
}
