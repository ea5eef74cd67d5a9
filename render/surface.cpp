#include "render/surface.h"

#include <cmath>
#include <vector>

namespace zd {

const tWheelMetrics& ScreenMetrics() {
    static const tWheelMetrics m{250, 216, 34, 50, 5, 10, 8, 1, 1, 2, 3, 5,
                                 10, 2, 64, 96, 8, 0, 416, 250, 12, 416 - 102, 416 - 6,
                                 1.0, 0, 34, 460, 196, 8, 1, 0, false};
    return m;
}

const tWheelMetrics& PrintMetrics() {
    static const tWheelMetrics m{875, 755, 120, 175, 17, 35, 28, 2, 3, 6, 9, 15,
                                 10, 8, 220, 350, 28, 6, 1462, 876, 42, 1462 - 357, 1462 - 21,
                                 3.5, 50, 170, 460, 392, 8, 2, 1080, true};
    return m;
}

QColor ElementColor(int sign) {
    switch (((sign % 4) + 4) % 4) {
        case 0: return col::Fire;
        case 1: return col::Earth;
        case 2: return col::Air;
        default: return col::Water;
    }
}

QImage InitBitmap(int w, int h, bool colorbits, bool blackwhite) {
    QImage::Format f = QImage::Format_RGB32;
    if (blackwhite)
        f = QImage::Format_RGB32;  // drawn in colour, only black and white are used
    else if (colorbits)
        f = QImage::Format_RGB16;
    QImage img(w, h, f);
    img.fill(Qt::white);
    return img;
}

int RoundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

QPoint PolarPoint(const tWheelMetrics& m, double r, double theta) {
    const float rad = static_cast<float>(theta * M_PI / 180.0);
    const double c = std::cos(static_cast<double>(rad)), s = std::sin(static_cast<double>(rad));
    return QPoint(RoundEven(m.RadiusOuter - r * c), RoundEven(m.RadiusOuter + r * s));
}

void FloodFill(QImage& img, int x, int y, const QColor& fill, const QColor& border) {
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return;
    if (img.format() != QImage::Format_RGB32 && img.format() != QImage::Format_ARGB32 &&
        img.format() != QImage::Format_ARGB32_Premultiplied)
        img = img.convertToFormat(QImage::Format_RGB32);
    const QRgb b = border.rgb() | 0xFF000000u, f = fill.rgb() | 0xFF000000u;
    const int w = img.width(), h = img.height();
    auto px = [&](int xx, int yy) -> QRgb& {
        return reinterpret_cast<QRgb*>(img.scanLine(yy))[xx];
    };
    auto fillable = [&](int xx, int yy) {
        const QRgb c = px(xx, yy) | 0xFF000000u;
        return c != b && c != f;
    };
    if (!fillable(x, y)) return;
    // Scanline fill: spans are filled whole, seeds are pushed for the rows above and below.
    std::vector<QPoint> stack{{x, y}};
    while (!stack.empty()) {
        QPoint p = stack.back();
        stack.pop_back();
        int yy = p.y(), xl = p.x();
        if (!fillable(xl, yy)) continue;
        while (xl > 0 && fillable(xl - 1, yy)) --xl;
        int xr = p.x();
        while (xr + 1 < w && fillable(xr + 1, yy)) ++xr;
        for (int i = xl; i <= xr; ++i) px(i, yy) = f;
        for (int ny : {yy - 1, yy + 1}) {
            if (ny < 0 || ny >= h) continue;
            bool inSpan = false;
            for (int i = xl; i <= xr; ++i) {
                const bool ok = fillable(i, ny);
                if (ok && !inSpan) stack.push_back({i, ny});
                inSpan = ok;
            }
        }
    }
}

}  // namespace zd
