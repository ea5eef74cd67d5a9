// The statistics of the analysis page: for each body where it stands in element, quality, sign,
// house, decanate and degree of the sign, counted once per chart and summed with a body weight.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/collection.h"

namespace zd {

enum class tStatistic { Elements, Qualities, Signs, Houses, Decanates, Degrees };

// Number of cells of a statistic: 4, 3, 12, 12, 36, 30.
int StatisticCells(tStatistic s);

struct tAnalyzeCell {
    std::int64_t Count = 0;   // occurrences
    std::int64_t Weight = 0;  // sum of the body weights of the occurrences
};

using tPlanetWeights = std::array<int, kSearchBodies>;
// The weights of a fresh program: Sun 10, Moon 10, Mercury 6 ... AC 18, MC 17 (Sedna, True Node
// and Lilith always 0).
tPlanetWeights DefaultPlanetWeights();

struct tAnalyzeResult {
    size_t Charts = 0;                // charts counted
    size_t Computed = 0, Cached = 0;  // of those: computed from the birth data, read from the cache
    std::array<std::array<tAnalyzeCell, 4>, kSearchBodies> Elements{};
    std::array<std::array<tAnalyzeCell, 3>, kSearchBodies> Qualities{};
    std::array<std::array<tAnalyzeCell, 12>, kSearchBodies> Signs{};
    std::array<std::array<tAnalyzeCell, 12>, kSearchBodies> Houses{};  // house 1 at cell 0
    std::array<std::array<tAnalyzeCell, 36>, kSearchBodies> Decanates{};
    std::array<std::array<tAnalyzeCell, 30>, kSearchBodies> Degrees{};

    // The cell of a statistic for a body.
    const tAnalyzeCell& Cell(tStatistic s, int body, int cell) const;
    void Add(const tAnalyzeResult& other);
};

// Counts one chart's stored positions into result. Sedna, True Node and Lilith weigh 0 whatever
// weights says; AC and MC are never counted in houses; a chart without cusps adds no houses.
void CountStoredChart(const tStoredChart& chart, const tPlanetWeights& weights, tAnalyzeResult& result);

// Counts every chart of files (read in parallel, each once); files left out go to skipped.
tAnalyzeResult AnalyzeCollection(const std::vector<std::string>& files, const tPlanetWeights& weights,
                                 std::vector<tSkippedFile>& skipped, const tScanOptions& options = {},
                                 unsigned threads = 0, tScanControl* control = nullptr);

// The cells of a statistic summed over the chosen bodies.
std::vector<tAnalyzeCell> CombineBodies(const tAnalyzeResult& result, tStatistic s,
                                        const std::vector<int>& bodies);

}  // namespace zd
