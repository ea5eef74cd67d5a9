// The bar chart of the analysis page: the counts or weights of one statistic over a collection
// of charts (elements and qualities, signs, decanates, degrees or houses).
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>

#include <cstdint>
#include <vector>

namespace zd {

// The statistics of the page in the order of its list.
enum class tAnalyzeView { ElementsQualities = 0, Signs = 1, Decanates = 2, Degrees = 3, Houses = 4 };

struct tAnalyzeDrawing {
    tAnalyzeView View = tAnalyzeView::ElementsQualities;
    bool Weight = false;   // "Weight" mode: labels in percent of the diagram's total
    bool OneBody = false;  // exactly one body combined: the title shows the count of charts
    // The combined cells of the view: 4 elements, 12 signs, 36 decanates, 30 degrees or 12 houses.
    std::vector<std::int64_t> Values;
    // The 3 qualities (El. / Qu. view only).
    std::vector<std::int64_t> Qualities;
};

// Size of the picture that holds every view.
QSize AnalyzeDrawingSize();

// Fills the painter's area of AnalyzeDrawingSize() with background and draws the diagram(s).
// Titles and names come from the language texts.
void DrawAnalyzeChart(QPainter& p, const tAnalyzeDrawing& d, const QColor& background);
// The same into a new picture.
QImage AnalyzeChartImage(const tAnalyzeDrawing& d, const QColor& background = Qt::white);

// Height in pixels of a bar: round(value * scale), at least 1.
int AnalyzeBarHeight(std::int64_t value, double scale);

}  // namespace zd
