// Generator of data/ephe/minorbodies.bin, the own ephemeris of Nessus, Asbolus, Quaoar
// and Sedna used when the Swiss Ephemeris asteroid files of these bodies are missing.
//
// Regenerate (from the repository root, after building the target zd_minorbodies_gen):
//   <build dir>/bin/zd_minorbodies_gen /usr/share/libswe/ephe data/ephe/minorbodies.bin
// (about 10 seconds; the output is byte-for-byte reproducible with the same planetary file).
//
// Method: each body's barycentric orbit is integrated numerically under the Sun, the
// eight planets, the Moon and Pluto, whose barycentric positions come from the Swiss
// Ephemeris planetary file (J2000 mean equator and equinox, geometric positions). The
// integrator is an extrapolation (Gragg-Bulirsch-Stoer) method with step control,
// relative tolerance 1e-14 per step. The integration starts from one osculating state
// per body and runs backwards and forwards through every Chebyshev node of the covered
// span; each interval's positions are then stored as a Chebyshev series in x, y, z.
//
// Development only, with real asteroid files (never needed to build or run):
//   zd_minorbodies_gen --fit <path with astN/ folders>:/usr/share/libswe/ephe
//     refines the initial states below by least squares and prints them;
//   zd_minorbodies_gen --check <path with astN/ folders>:/usr/share/libswe/ephe data/ephe/minorbodies.bin
//     compares the generated file with the asteroid files.
#include <swephexp.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Vec6 = std::array<double, 6>;

const int32_t kFrame =
    SEFLG_SWIEPH | SEFLG_BARYCTR | SEFLG_J2000 | SEFLG_XYZ | SEFLG_TRUEPOS | SEFLG_NONUT | SEFLG_EQUATORIAL;

// Gaussian gravitational constant squared: GM of the Sun in AU^3/day^2.
const double kGmSun = 0.01720209895 * 0.01720209895;

// Perturbers: Swiss Ephemeris body number and mass ratio Sun/body (IAU 2009 / JPL DE430-431
// values; Earth and Moon separately, Mars as its system).
struct Perturber {
    int ipl;
    double sunOverBody;
};
const Perturber kPerturbers[] = {
    {SE_SUN, 1.0},
    {SE_MERCURY, 6023597.400017},
    {SE_VENUS, 408523.718655},
    {SE_EARTH, 332946.048166},
    {SE_MOON, 332946.048166 * 81.30056822149722},
    {SE_MARS, 3098703.590267},
    {SE_JUPITER, 1047.348625463337},
    {SE_SATURN, 3497.901767786633},
    {SE_URANUS, 22902.98161308703},
    {SE_NEPTUNE, 19412.25977597307},
    {SE_PLUTO, 136045556.1615095},
};
const int kNumPerturbers = sizeof(kPerturbers) / sizeof(kPerturbers[0]);

// One body of the file: its number, the osculating barycentric state (AU, AU/day; J2000
// mean equator and equinox) at the epoch, and the layout of its Chebyshev series.
struct Body {
    const char* name;
    int ipl;
    double epochTt;
    double pos[3];
    double vel[3];
    double intervalDays;
    int numCoef;
};

// Osculating states at JD 2433282.5 TT (1950-01-01), barycentric, J2000 mean equator and
// equinox, from the published ephemeris of each body (Swiss Ephemeris asteroid files
// se07066s, se08405s, se50000s, se90377s, based on JPL DE431). The state read from a file
// at one instant carries the rounding of the file's own series (about 1e-6 in velocity,
// 5" to 20" after 150 years), so each state was refined by least squares on the file's
// positions at 120 dates from 1800 to 2102 ("--fit" below); the refined orbit follows
// the files to 0.005".
const Body kBodies[] = {
    {"Nessus",
     17066,
     2433282.5,
     {25.399798597825018, 20.88490735576665, 11.175226157480058},
     {-0.0019711325595784153, 0.00065292385669373269, 0.00083927352297119941},
     1536.0,
     16},
    {"Asbolus",
     18405,
     2433282.5,
     {-2.0625705068554114, 19.749314260755558, 17.23284294946631},
     {-0.0022654500732983145, 0.00070450247071341234, 0.00070818664058513341},
     768.0,
     16},
    {"Quaoar",
     60000,
     2433282.5,
     {-44.493621677906724, -4.9077586841238414, -2.3604426892028085},
     {0.00033523537213989645, -0.0024142243869315315, -0.00066397831631308593},
     6144.0,
     16},
    {"Sedna",
     100377,
     2433282.5,
     {99.224310650696779, 48.564518189998552, -0.54480082510418582},
     {-0.001828883827376707, 0.0010912600759686653, 0.00049398563956248799},
     12288.0,
     16},
};

// Covered span in TT: the span of the planetary file sepl_18.se1 (1800-01-01 to
// 2400-01-01 TT) plus two days on either side, so that light time and Delta T never push
// a request in the covered years over the edge. Outside the planetary file the perturbers
// move on straight lines from the file's edge; over two days the effect is negligible.
const double kFileStart = 2378496.5;
const double kFileEnd = 2597641.5;
const double kSpanStart = kFileStart - 2.0;
const double kSpanEnd = kFileEnd + 2.0;

struct Acceleration {
    double gm[kNumPerturbers];
    Acceleration() {
        for (int i = 0; i < kNumPerturbers; ++i) gm[i] = kGmSun / kPerturbers[i].sunOverBody;
    }
    // Barycentric position of perturber i at t (TT).
    static void Perturber(int i, double t, double* x) {
        double tc = std::clamp(t, kFileStart, kFileEnd - 1e-6);
        char serr[256] = "";
        int32_t rc = swe_calc(tc, kPerturbers[i].ipl, kFrame | SEFLG_SPEED, x, serr);
        if (rc < 0 || (rc & SEFLG_MOSEPH)) {
            std::fprintf(stderr, "swe_calc(%f, %d) failed: %s\n", tc, kPerturbers[i].ipl, serr);
            std::exit(1);
        }
        for (int a = 0; a < 3; ++a) x[a] += x[a + 3] * (t - tc);
    }
    // y' = f(t, y) for y = (position, velocity).
    Vec6 operator()(double t, const Vec6& y) const {
        Vec6 d{y[3], y[4], y[5], 0, 0, 0};
        for (int i = 0; i < kNumPerturbers; ++i) {
            double x[6];
            Perturber(i, t, x);
            double dx = y[0] - x[0], dy = y[1] - x[1], dz = y[2] - x[2];
            double r2 = dx * dx + dy * dy + dz * dz;
            double f = gm[i] / (r2 * std::sqrt(r2));
            d[3] -= f * dx;
            d[4] -= f * dy;
            d[5] -= f * dz;
        }
        return d;
    }
};

// Gragg-Bulirsch-Stoer: modified midpoint rule with polynomial extrapolation to zero
// step size, step halved until the extrapolation converges to the tolerance.
class Integrator {
public:
    explicit Integrator(double tol) : tol_(tol) {}

    // Advances y from t0 to t1 (either direction); h is the step suggestion, updated.
    void Advance(Vec6& y, double t0, double t1, double& h) {
        double t = t0;
        const double dir = t1 > t0 ? 1.0 : -1.0;
        while ((t1 - t) * dir > 1e-12) {
            double step = std::min(std::fabs(h), std::fabs(t1 - t)) * dir;
            Vec6 ynew;
            int usedK = 0;
            if (Step(y, t, step, ynew, usedK)) {
                y = ynew;
                t += step;
                if (std::fabs(step) >= std::fabs(h) * 0.999) {
                    if (usedK <= kMaxK - 3) h *= 1.5;
                    else if (usedK == kMaxK) h *= 0.8;
                }
            } else {
                h *= 0.5;
                if (std::fabs(h) < 1e-6) {
                    std::fprintf(stderr, "step size underflow\n");
                    std::exit(1);
                }
            }
        }
    }

    long evaluations() const { return evals_; }

private:
    static constexpr int kMaxK = 8;
    double tol_;
    Acceleration f_;
    long evals_ = 0;

    Vec6 Midpoint(const Vec6& y0, double t0, double H, int n) {
        double h = H / n;
        Vec6 f0 = f_(t0, y0);
        ++evals_;
        Vec6 zPrev = y0, z;
        for (int i = 0; i < 6; ++i) z[i] = y0[i] + h * f0[i];
        for (int m = 1; m < n; ++m) {
            Vec6 fm = f_(t0 + m * h, z);
            ++evals_;
            Vec6 zNext;
            for (int i = 0; i < 6; ++i) zNext[i] = zPrev[i] + 2 * h * fm[i];
            zPrev = z;
            z = zNext;
        }
        Vec6 fn = f_(t0 + H, z);
        ++evals_;
        Vec6 out;
        for (int i = 0; i < 6; ++i) out[i] = 0.5 * (z[i] + zPrev[i] + h * fn[i]);
        return out;
    }

    bool Step(const Vec6& y0, double t0, double H, Vec6& yOut, int& usedK) {
        std::array<double, kMaxK> nseq;
        double rscale = std::sqrt(y0[0] * y0[0] + y0[1] * y0[1] + y0[2] * y0[2]);
        double vscale = std::sqrt(y0[3] * y0[3] + y0[4] * y0[4] + y0[5] * y0[5]);
        for (int k = 0; k < kMaxK; ++k) {
            nseq[k] = 2 * (k + 1);
            Vec6 cur = Midpoint(y0, t0, H, static_cast<int>(nseq[k]));
            // Aitken-Neville extrapolation in h^2: rows_ holds the previous row of the tableau.
            std::array<Vec6, kMaxK> row;
            row[0] = cur;
            for (int j = 1; j <= k; ++j) {
                double ratio = (nseq[k] / nseq[k - j]) * (nseq[k] / nseq[k - j]);
                for (int i = 0; i < 6; ++i)
                    row[j][i] = row[j - 1][i] + (row[j - 1][i] - rows_[j - 1][i]) / (ratio - 1.0);
            }
            if (k >= 2) {
                double err = 0;
                for (int i = 0; i < 3; ++i)
                    err = std::max(err, std::fabs(row[k][i] - row[k - 1][i]) / rscale);
                for (int i = 3; i < 6; ++i)
                    err = std::max(err, std::fabs(row[k][i] - row[k - 1][i]) / vscale);
                if (err < tol_) {
                    yOut = row[k];
                    usedK = k + 1;
                    return true;
                }
            }
            for (int j = 0; j <= k; ++j) rows_[j] = row[j];
        }
        return false;
    }

    std::array<Vec6, kMaxK> rows_;
};

// Chebyshev coefficients from values at the nodes cos(pi (k + 1/2) / n), k = 0..n-1.
std::vector<double> ChebyshevFromNodes(const std::vector<double>& v) {
    const int n = static_cast<int>(v.size());
    std::vector<double> c(n, 0.0);
    for (int j = 0; j < n; ++j) {
        double s = 0;
        for (int k = 0; k < n; ++k) s += v[k] * std::cos(M_PI * j * (k + 0.5) / n);
        c[j] = s * 2.0 / n;
    }
    c[0] *= 0.5;
    return c;
}

double ChebyshevValue(const double* c, int n, double x) {
    double b0 = 0, b1 = 0, b2 = 0;
    for (int j = n - 1; j >= 0; --j) {
        b2 = b1;
        b1 = b0;
        b0 = 2 * x * b1 - b2 + c[j];
    }
    return b0 - x * b1;
}

void PutU32(std::vector<unsigned char>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}
void PutF64(std::vector<unsigned char>& out, double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

struct Series {
    int ipl;
    int numCoef;
    double start;
    double interval;
    int numIntervals;
    std::vector<double> coef;  // [interval][axis][coef]
};

// Positions at the given times (sorted ascending) of the orbit through (pos, vel) at epoch.
std::vector<std::array<double, 3>> Trajectory(const double* pos, const double* vel, double epoch,
                                              const std::vector<double>& times, long* evals) {
    std::vector<std::array<double, 3>> values(times.size());
    Integrator integ(1e-14);
    const Vec6 y0{pos[0], pos[1], pos[2], vel[0], vel[1], vel[2]};
    {
        Vec6 y = y0;
        double t = epoch, h = 20.0;
        for (size_t i = 0; i < times.size(); ++i) {
            if (times[i] < epoch) continue;
            integ.Advance(y, t, times[i], h);
            t = times[i];
            values[i] = {y[0], y[1], y[2]};
        }
    }
    {
        Vec6 y = y0;
        double t = epoch, h = -20.0;
        for (size_t i = times.size(); i-- > 0;) {
            if (times[i] >= epoch) continue;
            integ.Advance(y, t, times[i], h);
            t = times[i];
            values[i] = {y[0], y[1], y[2]};
        }
    }
    if (evals) *evals += integ.evaluations();
    return values;
}

Series Generate(const Body& b) {
    Series s;
    s.ipl = b.ipl;
    s.numCoef = b.numCoef;
    s.interval = b.intervalDays;
    // Equal intervals, close to the wanted length, exactly covering the span.
    const double first = kSpanStart;
    s.start = first;
    s.numIntervals = static_cast<int>(std::ceil((kSpanEnd - kSpanStart) / b.intervalDays));
    s.interval = (kSpanEnd - kSpanStart) / s.numIntervals;
    s.coef.assign(static_cast<size_t>(s.numIntervals) * 3 * b.numCoef, 0.0);
    const int n = b.numCoef;

    // All node times with their interval and node index.
    struct Node {
        double t;
        int interval;
        int k;
    };
    std::vector<Node> nodes;
    for (int iv = 0; iv < s.numIntervals; ++iv) {
        double mid = first + (iv + 0.5) * s.interval, half = 0.5 * s.interval;
        for (int k = 0; k < n; ++k) nodes.push_back({mid + half * std::cos(M_PI * (k + 0.5) / n), iv, k});
    }
    std::sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& c) { return a.t < c.t; });
    std::vector<double> times;
    for (const Node& node : nodes) times.push_back(node.t);
    long evals = 0;
    const std::vector<std::array<double, 3>> values = Trajectory(b.pos, b.vel, b.epochTt, times, &evals);
    std::vector<std::vector<std::array<double, 3>>> perInterval(s.numIntervals,
                                                                std::vector<std::array<double, 3>>(n));
    for (size_t i = 0; i < nodes.size(); ++i) perInterval[nodes[i].interval][nodes[i].k] = values[i];
    double maxTail = 0;
    for (int iv = 0; iv < s.numIntervals; ++iv) {
        for (int axis = 0; axis < 3; ++axis) {
            std::vector<double> v(n);
            for (int k = 0; k < n; ++k) v[k] = perInterval[iv][k][axis];
            std::vector<double> c = ChebyshevFromNodes(v);
            double r = std::sqrt(perInterval[iv][0][0] * perInterval[iv][0][0] +
                                 perInterval[iv][0][1] * perInterval[iv][0][1] +
                                 perInterval[iv][0][2] * perInterval[iv][0][2]);
            maxTail = std::max(maxTail, std::fabs(c[n - 1]) / r);
            std::copy(c.begin(), c.end(), s.coef.begin() + (static_cast<size_t>(iv) * 3 + axis) * n);
        }
    }
    std::fprintf(
        stderr,
        "%s: %d intervals of %.0f days, %d coefficients, last coefficient/r <= %.2e, %ld force evaluations\n",
        b.name, s.numIntervals, s.interval, n, maxTail, evals);
    return s;
}

int WriteFile(const std::vector<Series>& all, const std::string& path) {
    std::vector<unsigned char> out;
    const char magic[8] = {'Z', 'D', 'M', 'I', 'N', 'O', 'R', '1'};
    out.insert(out.end(), magic, magic + 8);
    PutU32(out, static_cast<uint32_t>(all.size()));
    for (const Series& s : all) {
        PutU32(out, static_cast<uint32_t>(s.ipl));
        PutU32(out, static_cast<uint32_t>(s.numCoef));
        PutU32(out, static_cast<uint32_t>(s.numIntervals));
        PutF64(out, s.start);
        PutF64(out, s.interval);
    }
    for (const Series& s : all)
        for (double c : s.coef) PutF64(out, c);
    // Write to a temporary file, then rename over the target.
    std::string tmp = path + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "wb");
    if (!f) {
        std::perror(tmp.c_str());
        return 1;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    ok = (std::fclose(f) == 0) && ok;
    if (!ok || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::perror(path.c_str());
        std::remove(tmp.c_str());
        return 1;
    }
    std::fprintf(stderr, "wrote %s (%zu bytes)\n", path.c_str(), out.size());
    return 0;
}

// Development check: barycentric positions from the file against the asteroid files.
int Check(const std::string& ephePath, const std::string& file) {
    swe_set_ephe_path(ephePath.c_str());
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        std::perror(file.c_str());
        return 1;
    }
    std::vector<unsigned char> buf;
    unsigned char tmp[65536];
    size_t got;
    while ((got = std::fread(tmp, 1, sizeof tmp, f)) > 0) buf.insert(buf.end(), tmp, tmp + got);
    std::fclose(f);
    auto u32 = [&](size_t off) {
        uint32_t v;
        std::memcpy(&v, &buf[off], 4);
        return v;
    };
    auto f64 = [&](size_t off) {
        double v;
        std::memcpy(&v, &buf[off], 8);
        return v;
    };
    uint32_t nb = u32(8);
    size_t off = 12, coefOff = 12 + nb * 28;
    for (uint32_t b = 0; b < nb; ++b) {
        int ipl = u32(off), nc = u32(off + 4), ni = u32(off + 8);
        double start = f64(off + 12), iv = f64(off + 20);
        off += 28;
        double worst = 0, worstT = 0;
        for (double t = 2378500.5; t < 2488900.0; t += 97.3) {
            int i = static_cast<int>((t - start) / iv);
            double x = 2 * (t - (start + i * iv)) / iv - 1;
            double p[3];
            for (int a = 0; a < 3; ++a)
                p[a] = ChebyshevValue(
                    reinterpret_cast<const double*>(&buf[coefOff + ((size_t)i * 3 + a) * nc * 8]), nc, x);
            double r[6], e[6];
            char serr[256] = "";
            if (swe_calc(t, ipl, kFrame, r, serr) < 0 || swe_calc(t, SE_EARTH, kFrame, e, serr) < 0) {
                std::fprintf(stderr, "%s\n", serr);
                return 1;
            }
            double g1[3], g2[3];
            for (int a = 0; a < 3; ++a) {
                g1[a] = p[a] - e[a];
                g2[a] = r[a] - e[a];
            }
            double c[3] = {g1[1] * g2[2] - g1[2] * g2[1], g1[2] * g2[0] - g1[0] * g2[2],
                           g1[0] * g2[1] - g1[1] * g2[0]};
            double ang = std::atan2(std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]),
                                    g1[0] * g2[0] + g1[1] * g2[1] + g1[2] * g2[2]);
            ang *= 180 / M_PI * 3600;
            if (ang > worst) {
                worst = ang;
                worstT = t;
            }
            if (std::getenv("ZD_TRACE") && static_cast<long>(t) % 3600 < 98)
                std::printf("  %d %.1f %.3f\n", ipl, t, ang);
        }
        coefOff += (size_t)ni * 3 * nc * 8;
        std::printf("body %d: worst geometric geocentric direction error %.3f arcsec at JD %.1f\n", ipl,
                    worst, worstT);
    }
    return 0;
}

// Development only: least-squares correction of each body's state at its epoch so that
// the integrated orbit best fits the positions of the asteroid files (on ephePath) over
// 1800-2102, weighted by the inverse geocentric distance. Prints the corrected states.
int Fit(const std::string& ephePath) {
    const int samples = 120;
    for (const Body& b : kBodies) {
        std::vector<double> times;
        std::vector<std::array<double, 3>> ref;
        std::vector<double> weight;
        swe_set_ephe_path(ephePath.c_str());
        for (int i = 0; i < samples; ++i) {
            const double t = 2378500.5 + (2488900.5 - 2378500.5) * i / (samples - 1);
            double x[6], e[6];
            char serr[256] = "";
            if (swe_calc(t, b.ipl, kFrame, x, serr) < 0 || swe_calc(t, SE_EARTH, kFrame, e, serr) < 0) {
                std::fprintf(stderr, "%s\n", serr);
                return 1;
            }
            times.push_back(t);
            ref.push_back({x[0], x[1], x[2]});
            weight.push_back(1.0 / std::hypot(x[0] - e[0], x[1] - e[1], x[2] - e[2]));
        }
        swe_close();
        swe_set_ephe_path("/usr/share/libswe/ephe");
        double p[6] = {b.pos[0], b.pos[1], b.pos[2], b.vel[0], b.vel[1], b.vel[2]};
        for (int iter = 0; iter < 3; ++iter) {
            auto run = [&](const double* q) { return Trajectory(q, q + 3, b.epochTt, times, nullptr); };
            const auto nominal = run(p);
            double rms = 0, worst = 0;
            for (size_t i = 0; i < times.size(); ++i) {
                for (int a = 0; a < 3; ++a) {
                    const double d = (nominal[i][a] - ref[i][a]) * weight[i];
                    rms += d * d;
                }
                worst = std::max(worst, std::hypot(nominal[i][0] - ref[i][0], nominal[i][1] - ref[i][1],
                                                   nominal[i][2] - ref[i][2]) *
                                            weight[i]);
            }
            std::fprintf(stderr, "%s iteration %d: rms %.3f\", worst %.3f\"\n", b.name, iter,
                         std::sqrt(rms / (3.0 * times.size())) * 206264.8, worst * 206264.8);
            // Partials by finite differences.
            std::vector<std::array<double, 6>> jac(times.size() * 3);
            for (int k = 0; k < 6; ++k) {
                double q[6];
                std::copy(p, p + 6, q);
                const double step = k < 3 ? 1e-6 : 1e-9;
                q[k] += step;
                const auto moved = run(q);
                for (size_t i = 0; i < times.size(); ++i)
                    for (int a = 0; a < 3; ++a)
                        jac[i * 3 + a][k] = (moved[i][a] - nominal[i][a]) / step * weight[i];
            }
            // Normal equations, solved by Gaussian elimination with pivoting.
            double m[6][7] = {};
            for (size_t i = 0; i < times.size(); ++i)
                for (int a = 0; a < 3; ++a) {
                    const double r = (ref[i][a] - nominal[i][a]) * weight[i];
                    const auto& row = jac[i * 3 + a];
                    for (int j = 0; j < 6; ++j) {
                        for (int k = 0; k < 6; ++k) m[j][k] += row[j] * row[k];
                        m[j][6] += row[j] * r;
                    }
                }
            for (int c = 0; c < 6; ++c) {
                int piv = c;
                for (int r = c + 1; r < 6; ++r)
                    if (std::fabs(m[r][c]) > std::fabs(m[piv][c])) piv = r;
                for (int k = 0; k < 7; ++k) std::swap(m[c][k], m[piv][k]);
                for (int r = 0; r < 6; ++r) {
                    if (r == c) continue;
                    const double f = m[r][c] / m[c][c];
                    for (int k = c; k < 7; ++k) m[r][k] -= f * m[c][k];
                }
            }
            for (int k = 0; k < 6; ++k) p[k] += m[k][6] / m[k][k];
        }
        std::printf(
            "    {\"%s\", %d, %.1f,\n     {%.17g, %.17g, %.17g},\n     {%.17g, %.17g, %.17g}, %.1f, %d},\n",
            b.name, b.ipl, b.epochTt, p[0], p[1], p[2], p[3], p[4], p[5], b.intervalDays, b.numCoef);
        std::fflush(stdout);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--check") return Check(argv[2], argv[3]);
    if (argc == 3 && std::string(argv[1]) == "--fit") return Fit(argv[2]);
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: zd_minorbodies_gen <swiss ephemeris planet file dir> <output file>\n"
                     "       zd_minorbodies_gen --check <ephemeris path with asteroid files> <file>\n");
        return 2;
    }
    swe_set_ephe_path(argv[1]);
    std::vector<Series> all;
    for (const Body& b : kBodies) all.push_back(Generate(b));
    swe_close();
    return WriteFile(all, argv[2]);
}
