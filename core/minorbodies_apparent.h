// Apparent geocentric place of a body from its barycentric J2000 position, done the way
// the Swiss Ephemeris does it for its own asteroids: light time, gravitational deflection
// by the Sun, annual aberration, precession and nutation to the true equator and ecliptic
// of date, and optionally the sidereal zodiac. Used by the own minor-body ephemeris
// (core/minorbodies.cpp); exposed separately so that it can be checked against a body the
// library computes itself.
#pragma once

#include <cstdint>

namespace zd::minorbodies {

// Barycentric position and velocity (AU, AU/day; J2000 mean equator and equinox, the frame
// swe_calc gives with SEFLG_BARYCTR|SEFLG_J2000|SEFLG_EQUATORIAL|SEFLG_XYZ) at tjd_tt.
// Returns false, with a message in serr, when the body is not available at that time.
using BarycentricFn = bool (*)(const void* ctx, double tjd_tt, double* x6, char* serr);

// Same contract as swe_calc_ut for a body whose barycentric state comes from fn.
int32_t ApparentFromBarycentric(double tjd_ut, int32_t iflag, BarycentricFn fn, const void* ctx, double* xx,
                                char* serr);

}  // namespace zd::minorbodies
