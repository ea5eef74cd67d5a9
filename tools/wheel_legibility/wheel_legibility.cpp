// Measures the legibility of drawn wheels over random charts (fixed seed) and the crowded charts
// of the reports: touching glyph boxes, glyphs on the aspect chords, strip glyphs over captions,
// cut text rows and shortened names, aspect grid texts that touch or leave their cells, from the
// layout each drawing reports.
// Usage: wheel-legibility [charts] [seed]   (default 1000 charts, seed 20261213; every third
// chart with a random partner as the second ring). Exit status 1 when any chart has a fault.
#include <QGuiApplication>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "core/ephemeris.h"
#include "core/lang.h"
#include "core/minorbodies.h"
#include "tests/render/legibility_check.h"

using namespace zd;

// Draws two fixed crowded charts and then `count` random ones from a seeded generator, each
// computed, drawn by legibility::DrawChart and checked by legibility::Measure. Every third random
// chart gets a random partner as its second ring. Fault counts are summed, along with extra layout
// figures: glyph stacking and shifts, cut or scaled strips, the smallest chord radius and the
// aspect grid sizes. Each faulty chart prints one line; a summary follows, and the exit status is
// 1 if any chart had a fault.
int main(int argc, char** argv) {
    // The offscreen platform is set only when the caller has not picked one. It must be set before
    // QGuiApplication is constructed, since the platform is chosen there.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    // A non-numeric or non-positive count makes atoi give 0 or less, and max raises it to 1.
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    // A non-numeric seed argument makes strtoul return 0, so seed 0 is used.
    const unsigned seed = argc > 2 ? static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10)) : 20261213u;
    (void)CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng");
    SetEphePath(ZD_SWE_EPHE_DIR);
    SetMinorBodyDataDir(std::string(ZD_BIN_DIR) + "/ephe");
    tCalcSettings cs;
    cs.EphDir = ZD_SWE_EPHE_DIR;

    std::mt19937 rng(seed);
    std::vector<std::pair<tChartInput, tChartInput>> charts;
    // The two fixed charts come first and never get a partner.
    charts.push_back({legibility::ChartOf("21.11.1899", "19:06", "0", "173e00", "8n00"), {}});
    charts.push_back({legibility::ChartOf("5.2.1962", "6:00", "+5:30", "77e12", "28n36"), {}});
    for (int i = 0; i < count; ++i) {
        tChartInput in = legibility::RandomChart(rng);
        tChartInput partner;
        // For i = 2, 5, 8, … the partner is drawn right after the main chart from the same
        // generator. Changing this order changes every later random chart for a given seed.
        if (i % 3 == 2) partner = legibility::RandomChart(rng);
        charts.push_back({in, partner});
    }
    legibility::tFaults sum;
    int faulty = 0, stacked = 0, moved = 0, cutStrips = 0, scaledStrips = 0;
    // Starts high so the first chart's ChordRadius always replaces it.
    int minDisc = 1 << 30;
    int gridTexts = 0, gridMostRows = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& [in, partnerIn] : charts) {
        const tChartResult ch = ComputeChart(in, cs);
        tChartResult partner;
        // A default tChartInput has an empty Date, and that marks a chart without a partner.
        const bool syn = !partnerIn.Date.empty();
        if (syn) partner = ComputeChart(partnerIn, cs);
        const tSlotPicture pic = legibility::DrawChart(ch, syn ? &partner : nullptr);
        const legibility::tFaults f = legibility::Measure(pic);
        sum.GlyphOverlaps += f.GlyphOverlaps;
        sum.GlyphsOnChords += f.GlyphsOnChords;
        sum.StripFaults += f.StripFaults;
        sum.CutRows += f.CutRows;
        sum.ShortNames += f.ShortNames;
        sum.GridFaults += f.GridFaults;
        gridTexts += static_cast<int>(pic.GridLayout.Texts.size());
        // Tracks the largest grid entry count over all charts, which the summary prints as bodies
        // a side.
        gridMostRows = std::max(
            gridMostRows,
            static_cast<int>(GridEntries(ch.Planets, ch.Moment.TimeUnknown, true, tMinorDisplay{}).size()));
        sum.GlyphsOnAxes += f.GlyphsOnAxes;
        sum.LabelFaults += f.LabelFaults;
        // Each chart counts at most once, however many of its glyphs are deep or shifted.
        bool deep = false, shifted = false;
        for (const auto& g : pic.Layout.Glyphs) {
            deep = deep || g.Level >= 2;
            shifted = shifted || g.Shift != 0;
        }
        stacked += deep;
        moved += shifted;
        // A strip with a positive cut count is one drawn with a "+n" mark.
        for (int c : pic.Layout.StripCut) cutStrips += c > 0;
        // Only these six strip indices are checked per chart, which is why the summary divides by
        // 6 × charts.
        for (int n : {3, 5, 7, 8, 9, 12}) scaledStrips += pic.Layout.StripScale[n] < 1.0;
        minDisc = std::min(minDisc, pic.Layout.ChordRadius);
        // Only the first note of a faulty chart is printed.
        if (f.Total() > 0) {
            ++faulty;
            std::printf("%s %s %s %s %s%s: %s\n", in.Date.c_str(), in.Time.c_str(), in.Zone.c_str(),
                        in.Lon.c_str(), in.Lat.c_str(), syn ? " (with partner)" : "",
                        f.Notes.empty() ? "" : f.Notes[0].c_str());
        }
    }
    // The timing covers computing, drawing and measuring, but not generating the chart list.
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%zu charts (%d random, seed %u, and the 2 crowded ones) in %.1f s\n", charts.size(), count,
                seed, secs);
    std::printf("charts with faults: %d\n", faulty);
    std::printf(
        "  touching glyph boxes %d, glyphs on chords %d, strip faults %d, cut text rows %d, "
        "shortened names %d, glyphs on the axes or ticks %d, covered angle labels or house numbers %d\n",
        sum.GlyphOverlaps, sum.GlyphsOnChords, sum.StripFaults, sum.CutRows, sum.ShortNames, sum.GlyphsOnAxes,
        sum.LabelFaults);
    std::printf(
        "charts with a glyph three rows deep %d, with glyphs moved along the ring %d; "
        "smallest aspect disc %d px\n",
        stacked, moved, minDisc);
    std::printf("strips drawn smaller %d, strips with a \"+n\" mark %d (of %zu)\n", scaledStrips, cutStrips,
                6 * charts.size());
    std::printf("aspect grids: %d texts (up to %d bodies a side), texts touching or out of their cell %d\n",
                gridTexts, gridMostRows, sum.GridFaults);
    return faulty == 0 ? 0 : 1;
}
