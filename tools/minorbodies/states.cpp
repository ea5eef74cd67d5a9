// Development helper: print barycentric J2000 state vectors of the four bodies from the
// Swiss Ephemeris asteroid files (on the given path) at a given TT Julian day.
#include <swephexp.h>
#include <cstdio>
#include <cstdlib>
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: states <ephe path> <jd_tt>\n");
        return 2;
    }
    swe_set_ephe_path(argv[1]);
    double jd = std::atof(argv[2]);
    const int ipl[4] = {17066, 18405, 60000, 100377};
    const int32_t f = SEFLG_SWIEPH | SEFLG_BARYCTR | SEFLG_J2000 | SEFLG_XYZ | SEFLG_TRUEPOS | SEFLG_NONUT |
                      SEFLG_EQUATORIAL | SEFLG_SPEED;
    for (int b = 0; b < 4; ++b) {
        double x[6];
        char serr[256] = "";
        int rc = swe_calc(jd, ipl[b], f, x, serr);
        std::printf("{%d, %.1f, {%.17g, %.17g, %.17g}, {%.17g, %.17g, %.17g}},  // rc %d %s\n", ipl[b], jd,
                    x[0], x[1], x[2], x[3], x[4], x[5], rc, serr);
    }
}
