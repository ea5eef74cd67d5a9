// zodiarch-bench-namesearch DIR [TEXT]: lists DIR once (as the name search does when its page is
// shown), then answers each prefix of TEXT as a keystroke would, and prints the times.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/chartsearch.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zodiarch-bench-namesearch DIR [TEXT]\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string text = argc > 2 ? argv[2] : "M\xC3\xBCller Jakob 12";
    using clock = std::chrono::steady_clock;
    auto ms = [](clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };

    const auto t0 = clock::now();
    std::vector<zd::tSkippedFile> skipped;
    zd::tNameIndex index;
    index.LoadDir(dir, skipped);
    const auto t1 = clock::now();
    std::printf("listing: %zu files in %.1f ms\n", index.Size(), ms(t1 - t0));

    // Processor time of this thread, which a loaded machine does not inflate.
    auto cpu = [] {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    };
    double worst = 0, sum = 0, worstCpu = 0;
    int keys = 0;
    for (size_t n = 0; n <= text.size(); ++n) {
        // Whole characters only, as a user types them.
        if (n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) continue;
        const std::string typed = text.substr(0, n);
        const auto a = clock::now();
        const double c0 = cpu();
        const size_t found = index.Find(typed).size();
        const double t = ms(clock::now() - a), c = cpu() - c0;
        worst = std::max(worst, t);
        worstCpu = std::max(worstCpu, c);
        sum += t;
        ++keys;
        std::printf("  \"%s\": %zu found in %.2f ms (processor %.2f ms)\n", typed.c_str(), found, t, c);
    }
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf(
        "keystrokes: %d, mean %.2f ms, worst %.2f ms (processor time worst %.2f ms); peak memory %ld MB\n",
        keys, sum / keys, worst, worstCpu, ru.ru_maxrss / 1024);
    return 0;
}
