// Drawing surfaces, layout metrics, colours and the low-level primitives of the wheel.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <cstdint>

namespace zd {

// Layout metrics of one drawing: the screen set or the print/copy set.
struct tWheelMetrics {
    int RadiusOuter, RadiusInner, RadiusDiff, RadiusCenter;
    int ScaleShort, ScaleLong, ScaleFont;
    int ThinLine, MiddleLine, ThickLine, BoldLine, BlackLine;
    int TextCol1, TextColR, TextCol2, TextColSpace, TextFontSize;
    int TextRow1, TextRow2, TextRow3, TextRowSpace, TextElBase, TextQuBase;
    double TextElQuFactor;
    int AspColHeader, AspCol, AspColSpace, AspFontBase, AspFontSize, AspFactor, AspSecondCol;
    bool Printing;
};
const tWheelMetrics& ScreenMetrics();
const tWheelMetrics& PrintMetrics();

// Surface sizes.
constexpr int kWheelW = 506, kWheelH = 500, kTextW = 108, kTextH = 500;
constexpr int kPictureW = 648, kPictureH = 500, kViewX = 14, kTextX = 534;
constexpr int kPrintWheelW = 1756, kPrintWheelH = 1756, kPrintTextW = 380, kPrintTextH = 1750;
constexpr int kPrintAspectW = 2200, kPrintAspectH = 1750;

// Colour numbers carry red in the low byte.
inline QColor ColorFromNumber(uint32_t n) { return QColor(n & 0xFF, (n >> 8) & 0xFF, (n >> 16) & 0xFF); }
inline uint32_t NumberFromColor(const QColor& c) {
    return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
           (static_cast<uint32_t>(c.blue()) << 16);
}
namespace col {
inline const QColor Fire{215, 87, 97};       // fire signs
inline const QColor Earth{103, 207, 93};     // earth signs; progressed bodies
inline const QColor Air{239, 191, 65};       // air signs
inline const QColor Water{50, 126, 217};     // water signs; directed bodies
inline const QColor Midpoint{218, 89, 216};  // midpoint display
inline const QColor Text{128, 128, 128};     // screen text column, scale captions
inline const QColor Silver{192, 192, 192};   // axis lines, scale underlines
inline const QColor Header{247, 247, 247};   // dignity table header band
inline const QColor Dignity{96, 96, 96};     // dignity holders without a relation to the row
inline const QColor Window{255, 255, 255};   // window background
inline const QColor Hub{233, 238, 245};      // the wheel's centre
}  // namespace col
// Colour numbers of the rings: progressed, directed, synastry. The synastry ring is teal
// (0, 150, 150), a colour no aspect family uses, so that its glyphs never read as chords.
constexpr uint32_t kColProgressed = 6147943, kColDirected = 14253618, kColSynastry = 9868800;
constexpr uint32_t kColMidpoint = 14178778;  // 218, 89, 216
QColor ElementColor(int sign);

// A new white bitmap; colorbits: 16-bit colour, blackwhite: monochrome.
QImage InitBitmap(int w, int h, bool colorbits = false, bool blackwhite = false);

// Round half to even, as the drawing rounds coordinates.
int RoundEven(double x);

// Polar point at radius r and screen angle theta (0 left, 90 bottom, counter-clockwise).
QPoint PolarPoint(const tWheelMetrics& m, double r, double theta);

// Font pixel size of a point size on the 96 dpi canvas.
inline int PointsToPixels(int pt) { return (pt * 96 + 36) / 72; }

}  // namespace zd
