/*
 * Holds the two fixed metric sets, built once as function statics, along with the sign colours,
 * the white bitmap factory and the polar-to-pixel mapping on which all wheel drawing relies.
 */
#include "render/surface.h"

#include <cmath>

namespace zd {

const tWheelMetrics& ScreenMetrics() {
    // Values follow tWheelMetrics field order; the print set is about 3.5 times the screen set
    // (outer radius 875 against 250).
    static const tWheelMetrics m{250,     216, 34, 50, 5,   10,  8, 1,   1,   2,    3,
                                 5,       10,  2,  64, 96,  8,   0, 416, 250, 12,   416 - 102,
                                 416 - 6, 1.0, 0,  34, 460, 196, 8, 1,   0,   false};
    return m;
}

const tWheelMetrics& PrintMetrics() {
    static const tWheelMetrics m{875,       755, 120, 175, 17,  35,  28, 2,    3,    6,   9,
                                 15,        10,  8,   220, 350, 28,  6,  1462, 876,  42,  1462 - 357,
                                 1462 - 21, 3.5, 50,  170, 460, 392, 8,  2,    1080, true};
    return m;
}

QColor ElementColor(int sign) {
    // The double modulo keeps negative sign numbers in range: -1 gives 3, Water.
    switch (((sign % 4) + 4) % 4) {
        case 0:
            return col::Fire;
        case 1:
            return col::Earth;
        case 2:
            return col::Air;
        default:
            return col::Water;
    }
}

QImage InitBitmap(int w, int h, bool colorbits, bool blackwhite) {
    QImage::Format f = QImage::Format_RGB32;
    // A monochrome request keeps 32-bit colour; only colorbits alone gives RGB16.
    if (blackwhite) f = QImage::Format_RGB32;  // drawn in colour, only black and white are used
    else if (colorbits) f = QImage::Format_RGB16;
    QImage img(w, h, f);
    img.fill(Qt::white);
    return img;
}

int RoundEven(double x) { return static_cast<int>(std::nearbyint(x)); }

QPoint PolarPoint(const tWheelMetrics& m, double r, double theta) {
    // The centre is (RadiusOuter, RadiusOuter): theta 0 gives (RO - r, RO), theta 90 gives (RO, RO
    // + r).
    const float rad = static_cast<float>(theta * M_PI / 180.0);
    const double c = std::cos(static_cast<double>(rad)), s = std::sin(static_cast<double>(rad));
    return QPoint(RoundEven(m.RadiusOuter - r * c), RoundEven(m.RadiusOuter + r * s));
}

}  // namespace zd
