// Angles in the tests' checks.
#pragma once

#include <cmath>

namespace zd {

// An angle (or a difference of two) reduced to -180 .. 180 degrees.
inline double Wrap(double d) {
    d = std::fmod(d, 360.0);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace zd
