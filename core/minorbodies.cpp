#include "core/minorbodies.h"

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "core/minorbodies_apparent.h"

namespace zd {

namespace {

constexpr double kDegPerRad = 180.0 / M_PI;
constexpr double kRadPerArcsec = M_PI / (180.0 * 3600.0);
// Speed of light in AU per day.
constexpr double kLightAuPerDay = 173.1446326846693;
// GM of the Sun in AU^3/day^2 (Gaussian constant squared).
constexpr double kGmSun = 0.01720209895 * 0.01720209895;
// 2 GM/c^2 of the Sun in AU: scale of the light deflection.
constexpr double kSunSchwarzschild = 1.97412574336e-8;
// Mean obliquity of the ecliptic at J2000 (IAU 2006), arcseconds.
constexpr double kObliquityJ2000 = 84381.406;
// Step for the rate of the corrections that depend on the Earth's motion (days).
constexpr double kRateStep = 0.01;

// Barycentric geometric J2000 equatorial cartesian positions, the frame of the data file.
constexpr int32_t kBaryFrame = SEFLG_SWIEPH | SEFLG_BARYCTR | SEFLG_J2000 | SEFLG_XYZ | SEFLG_TRUEPOS |
                               SEFLG_NONUT | SEFLG_EQUATORIAL | SEFLG_SPEED;

struct Vec3 {
    double x = 0, y = 0, z = 0;
};
Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 operator*(double s, Vec3 a) { return {s * a.x, s * a.y, s * a.z}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Norm(Vec3 a) { return std::sqrt(Dot(a, a)); }

struct Mat3 {
    double m[3][3];
    Vec3 operator*(Vec3 v) const {
        return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
                m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
    }
};

void SetError(char* serr, const char* text) {
    if (serr) std::snprintf(serr, 256, "%s", text);
}

// Precession matrix from the J2000 mean equator and equinox to the mean equator and
// equinox of date (IAU 2006 angles zeta, z, theta), for t in Julian centuries TT.
Mat3 Precession(double t) {
    const double zeta =
        (2.650545 +
         t * (2306.083227 + t * (0.2988499 + t * (0.01801828 + t * (-0.000005971 + t * -0.0000003173))))) *
        kRadPerArcsec;
    const double z =
        (-2.650545 +
         t * (2306.077181 + t * (1.0927348 + t * (0.01826837 + t * (-0.000028596 + t * -0.0000002904))))) *
        kRadPerArcsec;
    const double theta =
        (t * (2004.191903 + t * (-0.4294934 + t * (-0.04182264 + t * (-0.000007089 + t * -0.0000001274))))) *
        kRadPerArcsec;
    const double cz = std::cos(zeta), sz = std::sin(zeta), cZ = std::cos(z), sZ = std::sin(z);
    const double ct = std::cos(theta), st = std::sin(theta);
    // P = R3(-z) R2(theta) R3(-zeta)
    Mat3 p;
    p.m[0][0] = cZ * ct * cz - sZ * sz;
    p.m[0][1] = -cZ * ct * sz - sZ * cz;
    p.m[0][2] = -cZ * st;
    p.m[1][0] = sZ * ct * cz + cZ * sz;
    p.m[1][1] = -sZ * ct * sz + cZ * cz;
    p.m[1][2] = -sZ * st;
    p.m[2][0] = st * cz;
    p.m[2][1] = -st * sz;
    p.m[2][2] = ct;
    return p;
}

// Equatorial to ecliptic coordinates for obliquity eps (radians): rotation about x.
Vec3 EquatorToEcliptic(Vec3 v, double eps) {
    const double c = std::cos(eps), s = std::sin(eps);
    return {v.x, c * v.y + s * v.z, -s * v.y + c * v.z};
}

// Rotation about z by angle a (radians): adds a to the longitude.
Vec3 AddLongitude(Vec3 v, double a) {
    const double c = std::cos(a), s = std::sin(a);
    return {c * v.x - s * v.y, s * v.x + c * v.y, v.z};
}

// Annual aberration, relativistic form (position u seen by an observer moving with
// barycentric velocity v, AU/day).
Vec3 Aberration(Vec3 u, Vec3 v) {
    const Vec3 b = (1.0 / kLightAuPerDay) * v;
    const double ru = Norm(u);
    const double b1 = std::sqrt(1.0 - Dot(b, b));
    const double f1 = Dot(u, b) / ru;
    const double f2 = 1.0 + f1 / (1.0 + b1);
    return (1.0 / (1.0 + f1)) * (b1 * u + (f2 * ru) * b);
}

// Deflection of light by the Sun: u is the geocentric vector of the body, e the Sun-Earth
// vector and q the Sun-body vector.
Vec3 Deflection(Vec3 u, Vec3 e, Vec3 q) {
    const double ru = Norm(u), re = Norm(e), rq = Norm(q);
    const Vec3 uu = (1.0 / ru) * u, ee = (1.0 / re) * e, qq = (1.0 / rq) * q;
    const double denom = 1.0 + Dot(qq, ee);
    if (denom < 1e-9) return u;  // body exactly behind the Sun
    const double g = kSunSchwarzschild / re / denom;
    Vec3 d = uu + g * (Dot(uu, qq) * ee - Dot(ee, uu) * qq);
    return (ru / Norm(d)) * d;
}

// Barycentric state of the Earth and the Sun at tjd_tt. Near the edges of the planetary
// file the library answers only heliocentric places (from its analytical fallback); the
// Sun's barycentric state is then carried over on a straight line from the nearest moment
// within the file, which is good to a few kilometres over the hours concerned.
bool EarthAndSun(double tjd_tt, double* earth, double* sun, char* serr) {
    char err[256] = "";
    int32_t rc = swe_calc(tjd_tt, SE_EARTH, kBaryFrame, earth, err);
    if (rc >= 0 && !(rc & SEFLG_MOSEPH)) {
        rc = swe_calc(tjd_tt, SE_SUN, kBaryFrame, sun, err);
        if (rc >= 0 && !(rc & SEFLG_MOSEPH)) return true;
    }
    const int32_t helio = (kBaryFrame & ~SEFLG_BARYCTR) | SEFLG_HELCTR;
    rc = swe_calc(tjd_tt, SE_EARTH, helio, earth, err);
    if (rc < 0) {
        SetError(serr, err);
        return false;
    }
    for (int k = 1; k <= 12; ++k) {
        for (double sign : {-1.0, 1.0}) {
            const double tc = tjd_tt + sign * 0.25 * k;
            double s[6];
            rc = swe_calc(tc, SE_SUN, kBaryFrame, s, err);
            if (rc < 0 || (rc & SEFLG_MOSEPH)) continue;
            for (int i = 0; i < 3; ++i) {
                sun[i] = s[i] + s[i + 3] * (tjd_tt - tc);
                sun[i + 3] = s[i + 3];
                earth[i] += sun[i];
                earth[i + 3] += sun[i + 3];
            }
            return true;
        }
    }
    SetError(serr, "barycentric position of the Sun not available at this date");
    return false;
}

// Cartesian position and velocity to polar (longitude, latitude, distance and their rates).
void ToPolar(Vec3 p, Vec3 v, double* out) {
    const double rxy2 = p.x * p.x + p.y * p.y;
    const double rxy = std::sqrt(rxy2);
    const double r = std::sqrt(rxy2 + p.z * p.z);
    double lon = std::atan2(p.y, p.x);
    if (lon < 0) lon += 2 * M_PI;
    out[0] = lon;
    out[1] = std::atan2(p.z, rxy);
    out[2] = r;
    out[3] = rxy2 > 0 ? (p.x * v.y - p.y * v.x) / rxy2 : 0.0;
    out[4] = rxy > 0 ? (v.z * rxy2 - p.z * (p.x * v.x + p.y * v.y)) / (r * r * rxy) : 0.0;
    out[5] = Dot(p, v) / r;
}

// ---- data file -------------------------------------------------------------------------

struct Series {
    int ipl = 0;
    int numCoef = 0;
    int numIntervals = 0;
    double start = 0;
    double interval = 0;
    size_t offset = 0;  // index of the first coefficient in Ephemeris::coef
};

struct Ephemeris {
    std::string loadedFrom;
    std::string error;
    std::vector<Series> series;
    std::vector<double> coef;
};

std::mutex gMutex;
std::string gDataDir;
Ephemeris gEphemeris;

const char* BodyLabel(int ipl) {
    switch (ipl) {
        case 17066:
            return "Nessus";
        case 18405:
            return "Asbolus";
        case 60000:
            return "Quaoar";
        case 100377:
            return "Sedna";
    }
    return "?";
}

uint32_t GetU32(const unsigned char* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
double GetF64(const unsigned char* p) {
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = v << 8 | p[i];
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

bool IsLittleEndian() {
    const uint16_t one = 1;
    unsigned char first;
    std::memcpy(&first, &one, 1);
    return first == 1;
}

// The whole file in one read (a short read is continued); false when it cannot be opened or read.
bool ReadWholeBinaryFile(const std::string& path, std::vector<unsigned char>& buf) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    bool ok = std::fseek(f, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(f) : -1;
    ok = ok && size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        buf.resize(static_cast<size_t>(size));
        size_t got = 0;
        while (got < buf.size()) {
            const size_t n = std::fread(buf.data() + got, 1, buf.size() - got, f);
            if (n == 0) break;
            got += n;
        }
        ok = got == buf.size() && !std::ferror(f);
    }
    std::fclose(f);
    return ok;
}

// Reads <dir>/minorbodies.bin into e; returns false with e.error set when it is unusable.
bool LoadEphemeris(const std::string& dir, Ephemeris& e) {
    e = Ephemeris();
    e.loadedFrom = dir;
    const std::string path = dir + "/minorbodies.bin";
    // One read of the whole file (it is small, and read at every start of a chart).
    std::vector<unsigned char> buf;
    if (!ReadWholeBinaryFile(path, buf)) {
        e.error = "minor-body ephemeris file not found: " + path;
        return false;
    }
    const size_t headerSize = 12, entrySize = 28;
    if (buf.size() < headerSize || std::memcmp(buf.data(), "ZDMINOR1", 8) != 0) {
        e.error = "not a minor-body ephemeris file: " + path;
        return false;
    }
    const uint32_t count = GetU32(&buf[8]);
    if (count > 64 || buf.size() < headerSize + count * entrySize) {
        e.error = "damaged minor-body ephemeris file: " + path;
        return false;
    }
    size_t total = 0;
    for (uint32_t b = 0; b < count; ++b) {
        const unsigned char* p = &buf[headerSize + b * entrySize];
        Series s;
        s.ipl = static_cast<int>(GetU32(p));
        s.numCoef = static_cast<int>(GetU32(p + 4));
        s.numIntervals = static_cast<int>(GetU32(p + 8));
        s.start = GetF64(p + 12);
        s.interval = GetF64(p + 20);
        if (s.numCoef < 2 || s.numCoef > 64 || s.numIntervals < 1 || s.numIntervals > 1000000 ||
            !(s.interval > 0) || !std::isfinite(s.start)) {
            e.error = "damaged minor-body ephemeris file: " + path;
            return false;
        }
        s.offset = total;
        total += static_cast<size_t>(s.numIntervals) * 3 * s.numCoef;
        e.series.push_back(s);
    }
    const size_t coefStart = headerSize + count * entrySize;
    if (buf.size() != coefStart + total * 8) {
        e.error = "damaged minor-body ephemeris file: " + path;
        e.series.clear();
        return false;
    }
    e.coef.resize(total);
    if (IsLittleEndian()) std::memcpy(e.coef.data(), &buf[coefStart], total * 8);
    else
        for (size_t i = 0; i < total; ++i) e.coef[i] = GetF64(&buf[coefStart + i * 8]);
    return true;
}

// Value and derivative (per unit of x) of a Chebyshev series at x in [-1, 1].
void Chebyshev(const double* c, int n, double x, double& value, double& deriv) {
    double t0 = 1, t1 = x, u0 = 1, u1 = 2 * x;  // T_k and U_k
    value = c[0] + c[1] * x;
    deriv = c[1];
    for (int k = 2; k < n; ++k) {
        const double t2 = 2 * x * t1 - t0;
        value += c[k] * t2;
        deriv += c[k] * k * u1;  // T_k' = k U_{k-1}
        const double u2 = 2 * x * u1 - u0;
        t0 = t1;
        t1 = t2;
        u0 = u1;
        u1 = u2;
    }
}

struct SeriesSource {
    const Series* series;
    const double* coef;
};

bool SeriesState(const void* ctx, double tjd_tt, double* x6, char* serr) {
    const auto* src = static_cast<const SeriesSource*>(ctx);
    const Series& s = *src->series;
    const double end = s.start + s.numIntervals * s.interval;
    if (!(tjd_tt >= s.start && tjd_tt <= end)) {
        if (serr)
            std::snprintf(serr, 256, "%s (%d): jd %f outside the own ephemeris range %f to %f (TT)",
                          BodyLabel(s.ipl), s.ipl, tjd_tt, s.start, end);
        return false;
    }
    int i = static_cast<int>((tjd_tt - s.start) / s.interval);
    i = std::clamp(i, 0, s.numIntervals - 1);
    const double x = 2.0 * (tjd_tt - (s.start + i * s.interval)) / s.interval - 1.0;
    for (int axis = 0; axis < 3; ++axis) {
        const double* c = src->coef + s.offset + (static_cast<size_t>(i) * 3 + axis) * s.numCoef;
        double v, d;
        Chebyshev(c, s.numCoef, x, v, d);
        x6[axis] = v;
        x6[axis + 3] = d * 2.0 / s.interval;
    }
    return true;
}

}  // namespace

namespace minorbodies {

int32_t ApparentFromBarycentric(double tjd_ut, int32_t iflag, BarycentricFn fn, const void* ctx, double* xx,
                                char* serr) {
    for (int i = 0; i < 6; ++i) xx[i] = 0;
    if (iflag & (SEFLG_TOPOCTR | SEFLG_HELCTR | SEFLG_BARYCTR)) {
        SetError(serr, "own minor-body ephemeris: only geocentric places are available");
        return -1;
    }
    // The flags as the library reports them back: its own file ephemeris, no nutation with
    // J2000 or sidereal positions, no aberration or deflection with true positions.
    int32_t ret = (iflag & ~(SEFLG_JPLEPH | SEFLG_MOSEPH)) | SEFLG_SWIEPH;
    if (ret & (SEFLG_J2000 | SEFLG_SIDEREAL)) ret |= SEFLG_NONUT;
    if (ret & SEFLG_TRUEPOS) ret |= SEFLG_NOGDEFL | SEFLG_NOABERR;
    const bool speed = (iflag & (SEFLG_SPEED | SEFLG_SPEED3)) != 0;

    char err[256] = "";
    const double tjd = tjd_ut + swe_deltat_ex(tjd_ut, SEFLG_SWIEPH, err);
    double earth[6], sun[6], body[6];
    if (!fn(ctx, tjd, body, serr)) return -1;
    if (!EarthAndSun(tjd, earth, sun, serr)) return -1;
    const Vec3 pe{earth[0], earth[1], earth[2]}, ve{earth[3], earth[4], earth[5]};
    const Vec3 ps{sun[0], sun[1], sun[2]}, vs{sun[3], sun[4], sun[5]};

    // Light time: the body where it was when the light now arriving left it.
    double lt = 0;
    if (!(ret & SEFLG_TRUEPOS)) {
        for (int iter = 0; iter < 3; ++iter) {
            lt = Norm(Vec3{body[0], body[1], body[2]} - pe) / kLightAuPerDay;
            if (!fn(ctx, tjd - lt, body, serr)) return -1;
        }
    }
    const Vec3 pb{body[0], body[1], body[2]}, vb{body[3], body[4], body[5]};
    Vec3 g = pb - pe;
    Vec3 vg = vb - ve;
    if (!(ret & SEFLG_TRUEPOS)) {
        // The light time shrinks or grows as the distance changes: d(lt)/dt.
        const Vec3 u = (1.0 / Norm(g)) * g;
        const double dlt = Dot(u, vb - ve) / kLightAuPerDay / (1.0 + Dot(u, vb) / kLightAuPerDay);
        vg = (1.0 - dlt) * vb - ve;
    }

    // Deflection and aberration; their rates come from the same corrections a moment
    // earlier, with the Earth's velocity turned back by its acceleration towards the Sun.
    const bool deflect = !(ret & SEFLG_NOGDEFL);
    const bool aberr = !(ret & SEFLG_NOABERR);
    if (deflect || aberr) {
        const Vec3 es = pe - ps;
        const double res = Norm(es);
        const Vec3 ae = (-kGmSun / (res * res * res)) * es;
        auto apparent = [&](double dt) {
            Vec3 u = g - dt * vg;
            if (deflect) u = Deflection(u, es - dt * (ve - vs), pb - ps - dt * (vb - vs));
            if (aberr) u = Aberration(u, ve - dt * ae);
            return u;
        };
        const Vec3 now = apparent(0.0);
        if (speed) vg = (1.0 / kRateStep) * (now - apparent(kRateStep));
        g = now;
    }

    Vec3 pos = g, vel = vg;
    const bool equatorial = (iflag & SEFLG_EQUATORIAL) != 0;
    if (ret & SEFLG_J2000) {
        if (!equatorial) {
            pos = EquatorToEcliptic(pos, kObliquityJ2000 * kRadPerArcsec);
            vel = EquatorToEcliptic(vel, kObliquityJ2000 * kRadPerArcsec);
        }
    } else {
        // Precession to the mean equator of date; its rate from the matrix a day apart.
        const double t = (tjd - 2451545.0) / 36525.0;
        const Mat3 p = Precession(t);
        const Mat3 p1 = Precession(t - 1.0 / 36525.0);
        const Vec3 pnow = p * pos;
        vel = p * vel + (pnow - p1 * pos);
        pos = pnow;
        // Obliquity and nutation as the library has them. The nutation matrix takes the mean
        // equator of date to the true one; its rate comes from the matrix a moment earlier.
        // The ecliptic of date then follows by the true obliquity.
        double nut[6];
        if (swe_calc(tjd, SE_ECL_NUT, 0, nut, err) < 0) {
            SetError(serr, err);
            return -1;
        }
        double eps = nut[1] / kDegPerRad;  // mean obliquity
        if (!(ret & SEFLG_NONUT)) {
            double nut1[6];
            if (swe_calc(tjd - kRateStep, SE_ECL_NUT, 0, nut1, err) < 0) {
                SetError(serr, err);
                return -1;
            }
            // N = R1(-eps_true) R3(-dpsi) R1(eps_mean)
            auto nutate = [](Vec3 v, const double* n) {
                return EquatorToEcliptic(
                    AddLongitude(EquatorToEcliptic(v, n[1] / kDegPerRad), n[2] / kDegPerRad),
                    -n[0] / kDegPerRad);
            };
            const Vec3 now = nutate(pos, nut);
            vel = nutate(vel, nut) + (1.0 / kRateStep) * (now - nutate(pos, nut1));
            pos = now;
            eps = nut[0] / kDegPerRad;  // true obliquity
        }
        if (!equatorial) {
            pos = EquatorToEcliptic(pos, eps);
            vel = EquatorToEcliptic(vel, eps);
        }
    }

    double out[6];
    if (iflag & SEFLG_XYZ) {
        out[0] = pos.x, out[1] = pos.y, out[2] = pos.z, out[3] = vel.x, out[4] = vel.y, out[5] = vel.z;
    } else {
        ToPolar(pos, vel, out);
        for (int i : {0, 1, 3, 4}) out[i] *= kDegPerRad;
        if ((iflag & SEFLG_SIDEREAL) && !equatorial && !(ret & SEFLG_J2000)) {
            // Sidereal zodiac: the mean ecliptic of date less the mean ayanamsa, which grows
            // with the general precession in longitude.
            double aya = 0;
            if (swe_get_ayanamsa_ex_ut(tjd_ut, SEFLG_SWIEPH | SEFLG_NONUT, &aya, err) < 0) {
                SetError(serr, err);
                return -1;
            }
            const double t = (tjd - 2451545.0) / 36525.0;
            const double ayaRate = (5028.796195 + 2 * 1.1054348 * t) / 36525.0 / 3600.0;
            out[0] = std::fmod(out[0] - aya + 720.0, 360.0);
            out[3] -= ayaRate;
        }
        if (iflag & SEFLG_RADIANS) {
            for (int i : {0, 1, 3, 4}) out[i] /= kDegPerRad;
        }
    }
    for (int i = 0; i < 6; ++i) xx[i] = (i < 3 || speed) ? out[i] : 0.0;
    if (serr) serr[0] = '\0';
    return ret;
}

}  // namespace minorbodies

bool IsOwnMinorBody(int ipl) { return ipl == 17066 || ipl == 18405 || ipl == 60000 || ipl == 100377; }

bool MinorBodyDataPresent(const std::string& dir) {
    Ephemeris e;
    return LoadEphemeris(dir, e);
}

void SetMinorBodyDataDir(const std::string& dir) {
    std::lock_guard<std::mutex> lock(gMutex);
    if (dir == gDataDir) return;
    gDataDir = dir;
    gEphemeris = Ephemeris();  // read on the next call
}

int MinorBodyCalcUt(double tjd_ut, int ipl, int32_t iflag, double* xx, char* serr) {
    for (int i = 0; i < 6; ++i) xx[i] = 0;
    if (!IsOwnMinorBody(ipl)) {
        if (serr) std::snprintf(serr, 256, "body %d is not in the own minor-body ephemeris", ipl);
        return -1;
    }
    std::lock_guard<std::mutex> lock(gMutex);
    if (gDataDir.empty()) {
        SetError(serr, "minor-body ephemeris folder not set");
        return -1;
    }
    if (gEphemeris.loadedFrom.empty()) LoadEphemeris(gDataDir, gEphemeris);
    if (!gEphemeris.error.empty()) {
        SetError(serr, gEphemeris.error.c_str());
        return -1;
    }
    for (const Series& s : gEphemeris.series) {
        if (s.ipl != ipl) continue;
        SeriesSource src{&s, gEphemeris.coef.data()};
        return minorbodies::ApparentFromBarycentric(tjd_ut, iflag, SeriesState, &src, xx, serr);
    }
    if (serr)
        std::snprintf(serr, 256, "%s (%d) missing from the minor-body ephemeris file", BodyLabel(ipl), ipl);
    return -1;
}

}  // namespace zd
