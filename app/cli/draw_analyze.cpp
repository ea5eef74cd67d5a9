// zodiarch-cli analyze --png (in the drawing program): the bar chart of the analysis page.
#include <QImage>

#include "app/cli/analyzepng.h"
#include "app/cli/drawapp.h"
#include "render/analyzechart.h"
#include "render/glyphs.h"

namespace {

// Maps the statistic to its page view; Elements and Qualities share one view, which shows both
// series together. The return after the switch covers any value that matches none of the cases.
zd::tAnalyzeView ViewOf(zd::tStatistic s) {
    switch (s) {
        case zd::tStatistic::Elements:
        case zd::tStatistic::Qualities:
            return zd::tAnalyzeView::ElementsQualities;
        case zd::tStatistic::Signs:
            return zd::tAnalyzeView::Signs;
        case zd::tStatistic::Houses:
            return zd::tAnalyzeView::Houses;
        case zd::tStatistic::Decanates:
            return zd::tAnalyzeView::Decanates;
        case zd::tStatistic::Degrees:
            return zd::tAnalyzeView::Degrees;
    }
    return zd::tAnalyzeView::ElementsQualities;
}

// Takes one bar value per cell that CombineBodies gives for the chosen bodies: the weight when
// weight is set, otherwise the count.
std::vector<std::int64_t> Values(const zd::tAnalyzeResult& r, zd::tStatistic s,
                                 const std::vector<int>& bodies, bool weight) {
    std::vector<std::int64_t> v;
    for (const zd::tAnalyzeCell& c : zd::CombineBodies(r, s, bodies))
        v.push_back(weight ? c.Weight : c.Count);
    return v;
}

// Fills the drawing from the picture options and writes it. The combined view needs both the
// element series and the quality series. Returns WritePngFile's status, 0 or 1.
int WriteAnalyzePng(const zd::cli::tAnalyzePicture& pic, const zd::tAnalyzeResult& result) {
    auto app = zd::cli::MakeGuiApp();
    zd::LoadRenderFonts();
    zd::tAnalyzeDrawing d;
    d.View = ViewOf(pic.Stat);
    d.Weight = pic.Weight;
    d.OneBody = pic.Bodies.size() == 1;
    if (d.View == zd::tAnalyzeView::ElementsQualities) {
        d.Values = Values(result, zd::tStatistic::Elements, pic.Bodies, pic.Weight);
        d.Qualities = Values(result, zd::tStatistic::Qualities, pic.Bodies, pic.Weight);
    } else {
        d.Values = Values(result, pic.Stat, pic.Bodies, pic.Weight);
    }
    return zd::cli::WritePngFile(zd::AnalyzeChartImage(d), pic.File);
}

// Runs during static initialisation and installs WriteAnalyzePng through the reference that
// AnalyzePngWriter returns.
[[maybe_unused]] const bool kRegistered = [] {
    zd::cli::AnalyzePngWriter() = &WriteAnalyzePng;
    return true;
}();

}  // namespace
