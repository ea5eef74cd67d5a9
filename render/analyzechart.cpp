/*
 * Draws the analysis page's bar chart into a fixed 500 by 420 picture. DrawAnalyzeChart fills the
 * background, then lays out the bars of the chosen view, scaled so that the largest value of each
 * diagram reaches a fixed height. Under each bar it puts a glyph, number or name and a value
 * label, as a count or as a percent. AnalyzeChartImage runs the same drawing on a new RGB32 image.
 * The painter state is saved before the drawing and restored after it, so the caller's pen and
 * font stay as they were.
 */
#include "render/analyzechart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/catalogue.h"
#include "core/lang.h"
#include "render/glyphs.h"
#include "render/qtstr.h"

namespace zd {

namespace {

// Signs and decanates reuse these element colours by cycling through the four of them.
const std::array<QColor, 4> kElementColours = {QColor(0xD7, 0x57, 0x61), QColor(0x67, 0xCF, 0x5D),
                                               QColor(0xEF, 0xBF, 0x41), QColor(0x32, 0x7E, 0xD9)};
const std::array<QColor, 3> kQualityColours = {QColor(0xD7, 0x57, 0x61), QColor(0x67, 0xCF, 0x5D),
                                               QColor(0xDA, 0x59, 0xD8)};
const QColor kSilver(0xC0, 0xC0, 0xC0);

// The diagram's total, used for the percent labels and for the title's n= count.
std::int64_t Sum(const std::vector<std::int64_t>& v) {
    std::int64_t s = 0;
    for (auto x : v) s += x;
    return s;
}

// Never below 1, so the scale divisions 150/MaxOf and 332/MaxOf cannot divide by zero. An empty or
// all-zero diagram then draws every bar at the minimum height of 1.
std::int64_t MaxOf(const std::vector<std::int64_t>& v) {
    std::int64_t m = 0;
    for (auto x : v) m = std::max(m, x);
    return m == 0 ? 1 : m;
}

// Title at (x, y) in 12 point bold; with one body in "Number" mode " (n=" + total + ")" after it.
void Title(QPainter& p, int x, int y, const QString& text, const tAnalyzeDrawing& d, std::int64_t total) {
    const QFont bold = TextFont(12, true);
    p.setFont(bold);
    DrawTextTL(p, x, y, text);
    // The count is shown only in Number mode (not Weight) and only when exactly one body was
    // combined. It is placed right after the bold title's width, 2 pixels lower.
    if (!d.Weight && d.OneBody) {
        p.setFont(TextFont(10));
        DrawTextTL(p, x + TextExtent(bold, text).width(), y + 2, " (n=" + QString::number(total) + ")");
    }
}

// In Weight mode the value is rounded to a whole percent of the total: v=3, total=8 gives 37.5,
// which llround makes "38%". A zero total is treated as 1, so every label then reads "0%".
QString ValueText(std::int64_t v, std::int64_t total, bool weight) {
    if (!weight) return QString::number(v);
    const double t = total == 0 ? 1.0 : static_cast<double>(total);
    return QString::number(std::llround(static_cast<double>(v) / t * 100.0)) + "%";
}

// The bar stands on base and grows upwards by its height.
void Bar(QPainter& p, int x, int width, int base, std::int64_t v, double scale, const QColor& c) {
    const int h = AnalyzeBarHeight(v, scale);
    p.fillRect(QRect(x, base - h, width, h), c);
}

// One diagram of a few wide bars with "name (value)" under each (elements, qualities).
void NamedBars(QPainter& p, const tAnalyzeDrawing& d, const std::vector<std::int64_t>& v, const char* title,
               int titleY, int step, int width, int base, const QColor* colours, const char* const* names) {
    const std::int64_t total = Sum(v);
    Title(p, 10, titleY, Tx(title), d, total);
    // The largest value of this diagram gets a 150-pixel bar, so each of the two stacked diagrams
    // is scaled on its own.
    const double scale = 150.0 / static_cast<double>(MaxOf(v));
    p.setFont(TextFont(8));
    for (size_t i = 0; i < v.size(); ++i) {
        const int x = 10 + step * static_cast<int>(i);
        Bar(p, x, width, base, v[i], scale, colours[i]);
        DrawTextTL(p, x, base + 4, Tx(names[i]) + " (" + ValueText(v[i], total, d.Weight) + ")");
    }
}

}  // namespace

QSize AnalyzeDrawingSize() { return QSize(500, 420); }

// At least 1 pixel, so a zero cell still shows a line. For example, value 5 with scale 332/20 =
// 16.6 gives 83 pixels.
int AnalyzeBarHeight(std::int64_t value, double scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(value) * scale)));
}

void DrawAnalyzeChart(QPainter& p, const tAnalyzeDrawing& d, const QColor& background) {
    const QSize size = AnalyzeDrawingSize();
    p.save();
    p.fillRect(QRect(QPoint(0, 0), size), background);
    p.setPen(Qt::black);
    const std::vector<std::int64_t>& v = d.Values;
    const std::int64_t total = Sum(v);
    // Scale for the single-diagram views: the largest bar is 332 pixels high, so its top sits at y
    // 40 above the base of 372.
    const double scale = 332.0 / static_cast<double>(MaxOf(v));
    const tGlyphFont signFont{true, 14, false};
    switch (d.View) {
        case tAnalyzeView::ElementsQualities: {
            static const char* const kElements[] = {"Fire", "Earth", "Air", "Water"};
            static const char* const kQualities[] = {"Cardinal", "Fix", "Mutable"};
            // The vectors are copied and resized to 4 and 3 entries: short input is padded with
            // zeros and long input is cut. This keeps NamedBars inside the colour and name arrays.
            std::vector<std::int64_t> el(v), qu(d.Qualities);
            el.resize(4);
            qu.resize(3);
            NamedBars(p, d, el, "Elements", 10, 120, 80, 180, kElementColours.data(), kElements);
            NamedBars(p, d, qu, "Qualities", 220, 160, 120, 390, kQualityColours.data(), kQualities);
            break;
        }
        case tAnalyzeView::Signs:
        case tAnalyzeView::Houses: {
            const bool signs = d.View == tAnalyzeView::Signs;
            Title(p, 10, 10, Tx(signs ? "Signs" : "Houses"), d, total);
            // The size check stops early when fewer than 12 values are given.
            for (size_t i = 0; i < 12 && i < v.size(); ++i) {
                const int x = 10 + 38 * static_cast<int>(i);
                Bar(p, x, 29, 372, v[i], scale, signs ? kElementColours[i % 4] : kSilver);
                if (signs) {
                    DrawGlyph(p, x, 376, SignGlyphs[i], signFont, Qt::black);
                } else {
                    p.setFont(TextFont(12, true));
                    DrawTextTL(p, x, 376, QString::number(i + 1));
                }
                p.setFont(TextFont(8));
                DrawTextTL(p, x, 398, "(" + ValueText(v[i], total, d.Weight) + ")");
            }
            break;
        }
        case tAnalyzeView::Decanates:
            Title(p, 10, 10, Tx("Decanates"), d, total);
            // The 36 bars are 10 pixels wide and 13 apart, coloured by the sign b/3, so b=7
            // belongs to sign 2. Each sign's glyph is drawn under its first decanate only.
            for (size_t b = 0; b < 36 && b < v.size(); ++b) {
                const int x = 10 + 13 * static_cast<int>(b);
                Bar(p, x, 10, 372, v[b], scale, kElementColours[(b / 3) % 4]);
                if (b % 3 == 0) DrawGlyph(p, x, 376, SignGlyphs[b / 3], signFont, Qt::black);
            }
            break;
        case tAnalyzeView::Degrees:
            Title(p, 10, 10, Tx("Degrees (H12 - 30°)"), d, total);
            p.setFont(TextFont(8));
            // Degree bars are labelled 0 to 29 by their index.
            for (size_t i = 0; i < 30 && i < v.size(); ++i) {
                const int x = 10 + 15 * static_cast<int>(i);
                Bar(p, x, 12, 372, v[i], scale, kSilver);
                DrawTextTL(p, x, 376, QString::number(i));
            }
            break;
    }
    p.restore();
}

// The image is filled before painting, although DrawAnalyzeChart also fills the same rectangle.
QImage AnalyzeChartImage(const tAnalyzeDrawing& d, const QColor& background) {
    QImage img(AnalyzeDrawingSize(), QImage::Format_RGB32);
    img.fill(background);
    QPainter p(&img);
    DrawAnalyzeChart(p, d, background);
    return img;
}

}  // namespace zd
