// Benchmark of the place search: the prefix query in the largest country database.
// Usage: zodiarch-atlas-bench ATLASDIR [key ...]; prints the median time per key.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "atlas/atlas.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: zodiarch-atlas-bench ATLASDIR [key ...]\n");
        return 2;
    }
    namespace fs = std::filesystem;
    std::string largest;
    uintmax_t size = 0;
    // Keeps the biggest places_*.db3 file; of equal sizes, the first listed wins.
    for (const auto& e : fs::directory_iterator(argv[1])) {
        const auto name = e.path().filename().string();
        // rfind with position 0 is a test for the prefix.
        if (name.rfind("places_", 0) == 0 && e.path().extension() == ".db3" && e.file_size() > size) {
            size = e.file_size();
            largest = e.path().string();
        }
    }
    if (largest.empty()) {
        std::fprintf(stderr, "no place database in %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> keys;
    for (int i = 2; i < argc; ++i) keys.push_back(argv[i]);
    if (keys.empty()) keys = {"SAN", "SHANGHAI", "LI", "ZH", "BEIJING", "X"};
    zd::tPlaceDB db;
    // An open failure ends the run with status 1 and no message.
    if (!db.Open(largest)) return 1;
    std::printf("database %s (%.1f MB)\n", largest.c_str(), size / 1e6);
    for (const auto& key : keys) {
        std::vector<double> ms;
        size_t rows = 0;
        // An odd count of runs, 51, makes ms[25] of the sorted times the exact median.
        for (int i = 0; i < 51; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            // Rows shows the count from the last run of the key.
            rows = db.Search(key).size();
            ms.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(ms.begin(), ms.end());
        std::printf("key %-10s rows %6zu  median %.3f ms\n", key.c_str(), rows, ms[ms.size() / 2]);
    }
    return 0;
}
