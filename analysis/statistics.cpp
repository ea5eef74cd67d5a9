/*
 * Counts each chart's stored body positions into per-body tables for six statistics. Each
 * placement adds one to a cell's Count and the body's weight to its Weight. AnalyzeCollection lets
 * the scanner call CountStoredChart from several worker threads, each writing only its own
 * tAnalyzeResult, and sums the parts afterwards with Add. Cell and CombineBodies then read the
 * totals one statistic at a time.
 */
#include "analysis/statistics.h"

#include "core/catalogue.h"

namespace zd {

// Must match the inner array sizes of tAnalyzeResult, because CombineBodies sizes its result from
// this number.
int StatisticCells(tStatistic s) {
    switch (s) {
        case tStatistic::Elements:
            return 4;
        case tStatistic::Qualities:
            return 3;
        case tStatistic::Signs:
            return 12;
        case tStatistic::Houses:
            return 12;
        case tStatistic::Decanates:
            return 36;
        case tStatistic::Degrees:
            return 30;
    }
    return 0;
}

// One weight per body index 0..20, in body order; the list must keep exactly kSearchBodies
// entries.
tPlanetWeights DefaultPlanetWeights() {
    // Sun .. Pluto, Quaoar, Sedna, Chiron, Pholus, Nessus, Asbolus, True Node, Lilith, AC, MC.
    return {10, 10, 6, 6, 6, 2, 5, 5, 3, 3, 3, 1, 0, 2, 1, 1, 1, 0, 0, 18, 17};
}

// There is no range check: body must be below kSearchBodies and cell below StatisticCells(s).
// Degrees, and any value outside the enum, read the Degrees table.
const tAnalyzeCell& tAnalyzeResult::Cell(tStatistic s, int body, int cell) const {
    const size_t b = static_cast<size_t>(body), c = static_cast<size_t>(cell);
    switch (s) {
        case tStatistic::Elements:
            return Elements[b][c];
        case tStatistic::Qualities:
            return Qualities[b][c];
        case tStatistic::Signs:
            return Signs[b][c];
        case tStatistic::Houses:
            return Houses[b][c];
        case tStatistic::Decanates:
            return Decanates[b][c];
        case tStatistic::Degrees:
            break;
    }
    return Degrees[b][c];
}

namespace {

template <class Table>
void AddTable(Table& to, const Table& from) {
    for (size_t b = 0; b < to.size(); ++b)
        for (size_t c = 0; c < to[b].size(); ++c) {
            to[b][c].Count += from[b][c].Count;
            to[b][c].Weight += from[b][c].Weight;
        }
}

void Bump(tAnalyzeCell& c, int w) {
    c.Count += 1;
    c.Weight += w;
}

}  // namespace

void tAnalyzeResult::Add(const tAnalyzeResult& o) {
    Charts += o.Charts;
    AddTable(Elements, o.Elements);
    AddTable(Qualities, o.Qualities);
    AddTable(Signs, o.Signs);
    AddTable(Houses, o.Houses);
    AddTable(Decanates, o.Decanates);
    AddTable(Degrees, o.Degrees);
}

void CountStoredChart(const tStoredChart& chart, const tPlanetWeights& weights, tAnalyzeResult& r) {
    for (const tStoredPos& p : chart.Items) {
        // Items without a known body or a value (Lon -1) add nothing.
        if (p.Index < 0 || p.Index >= kSearchBodies || p.Lon < 0 || p.Lon >= 360) continue;
        const size_t b = static_cast<size_t>(p.Index);
        const int w = (b == 12 || b == 17 || b == 18) ? 0 : weights[b];
        const int s = SignOf(p.Lon);
        // Example: at 125.5 degrees with SignOf 4, the position goes to element cell 0 (4 % 4),
        // quality cell 1 (4 % 3), decanate 12 (125.5 / 10) and degree cell 5 (125 % 30).
        Bump(r.Elements[b][static_cast<size_t>(s % 4)], w);
        Bump(r.Qualities[b][static_cast<size_t>(s % 3)], w);
        Bump(r.Signs[b][static_cast<size_t>(s)], w);
        Bump(r.Decanates[b][static_cast<size_t>(p.Lon / 10)], w);
        Bump(r.Degrees[b][static_cast<size_t>(static_cast<int>(p.Lon) % 30)], w);
        // Only bodies below 19 count in houses, which leaves out AC (19) and MC (20); a position
        // for which HouseOfPosition finds no house is skipped.
        if (chart.HasCusps && b < 19) {
            const int h = HouseOfPosition(p.Lon, chart.Cusps);
            if (h >= 1) Bump(r.Houses[b][static_cast<size_t>(h - 1)], w);
        }
    }
    // Every chart passed in is counted, even one without a usable item.
    r.Charts += 1;
}

tAnalyzeResult AnalyzeCollection(const std::vector<std::string>& files, const tPlanetWeights& weights,
                                 std::vector<tSkippedFile>& skipped, const tScanOptions& options,
                                 unsigned threads, tScanControl* control) {
    // Zero means the scanner's default number of threads; parts has one slot per thread, so the
    // worker numbers from ScanCharts must stay below threads.
    if (threads == 0) threads = ScanThreads();
    // One table per worker, added up at the end: no locking while counting.
    std::vector<tAnalyzeResult> parts(threads);
    const tScanCounts counts = ScanCharts(
        files,
        [&](size_t, const tStoredChart& chart, unsigned worker) {
            CountStoredChart(chart, weights, parts[worker]);
            return true;
        },
        skipped, options, threads, control);
    tAnalyzeResult total;
    for (const tAnalyzeResult& p : parts) total.Add(p);
    // Computed and Cached come from the scan's counts, not from the parts.
    total.Computed = counts.Computed;
    total.Cached = counts.Cached;
    return total;
}

std::vector<tAnalyzeCell> CombineBodies(const tAnalyzeResult& result, tStatistic s,
                                        const std::vector<int>& bodies) {
    // Bodies outside 0..20 are skipped, and a body listed twice is added twice. For Signs with
    // bodies {0, 1}, each of the 12 cells holds the Sun's plus the Moon's values.
    std::vector<tAnalyzeCell> cells(static_cast<size_t>(StatisticCells(s)));
    for (int b : bodies) {
        if (b < 0 || b >= kSearchBodies) continue;
        for (size_t c = 0; c < cells.size(); ++c) {
            const tAnalyzeCell& x = result.Cell(s, b, static_cast<int>(c));
            cells[c].Count += x.Count;
            cells[c].Weight += x.Weight;
        }
    }
    return cells;
}

}  // namespace zd
