#include "core/timesearch.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "core/ephemeris.h"
#include "core/format.h"

namespace zd {

namespace {

int Sign(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Upper bounds of a body's geocentric motion over the years of the ephemeris files (1800-2400):
// longitude speed (degrees a day), change of that speed (degrees a day per day) and speed in
// declination, as measured there and widened by a quarter. The library's speed departs from
// the smooth motion by up to `glitch` where the light passes close to the Sun (superior
// conjunction), and only where the body moves at least `glitchFrom` (0: anywhere). Bodies
// without bounds (nodes, Lilith, the far minor bodies) are searched step by step.
struct tMotion {
    double speed = 0, accel = 0, declSpeed = 0, glitch = 0, glitchFrom = 0;
    bool known = false;
    // Time over which the speed the library gives keeps the sign of v, the speed it gave now.
    // Where departures come only at speeds above their size, the smooth speed has v's sign and
    // is at least v (no departure now) or glitchFrom and v - glitch (one now); the sign the
    // library gives then changes only with the smooth speed's.
    double SignKept(double v) const {
        const double a = std::fabs(v);
        if (glitchFrom > glitch) return std::min(a, std::max(glitchFrom, a - glitch)) / accel;
        return (a - 2 * glitch) / accel;
    }
};
tMotion MotionOf(int body) {
    struct tRow {
        int body;
        double speed, accel, declSpeed, glitch, glitchFrom;
    };
    static const tRow kRows[] = {
        {body::Sun, 1.0199, 0.00068, 0.3963, 0, 0},
        {body::Moon, 15.402, 0.5156, 7.3485, 0.1, 0},
        {body::Mercury, 2.2034, 0.1986, 0.9543, 0.0118, 0},
        {body::Venus, 1.2594, 0.0424, 0.5259, 0.0029, 0.98},
        {body::Mars, 0.7915, 0.0152, 0.3190, 0.0065, 0.54},
        {body::Jupiter, 0.2427, 0.0035, 0.0964, 0.0222, 0.145},
        {body::Saturn, 0.1339, 0.0020, 0.0494, 0.0252, 0.054},
        {body::Uranus, 0.0651, 0.0025, 0.0253, 0.0240, 0},
        {body::Neptune, 0.0433, 0.0021, 0.0158, 0.0257, 0},
        {body::Pluto, 0.0405, 0.0018, 0.0171, 0.0072, 0.0152},
        {body::Chiron, 0.1480, 0.0022, 0.0547, 0.0056, 0.0416},
        {body::Ceres, 0.4607, 0.0074, 0.1982, 0.0100, 0.319},
    };
    for (const tRow& r : kRows)
        if (r.body == body)
            return tMotion{r.speed * 1.25, r.accel * 1.25, r.declSpeed * 1.25,
                           r.glitch * 1.5, r.glitchFrom,   true};
    return {};
}

// Distance of an angle in [0, 180] from the nearest angle of a set.
double AngleGap(double a, const std::vector<double>& set) {
    double g = 1e9;
    for (double s : set) g = std::min(g, std::fabs(a - s));
    return g;
}

// Root of a continuous f between lo and hi, where f(lo) and f(hi) differ in sign, down to a
// bracket no wider than tol: false position with the Illinois weighting, each estimate nudged
// by under half the tolerance alternately to either side so the bracket closes from both ends,
// and a halving whenever the bracket shrinks too slowly. Returns the final bracket.
template <class tF>
std::pair<double, double> BracketRoot(tF f, double lo, double flo, double hi, double fhi, double tol) {
    int side = 0;
    double before2 = 1e300, before1 = 1e300;  // bracket widths one and two evaluations back
    bool nudgeUp = true;
    while (hi - lo > tol) {
        double c;
        if (hi - lo > 0.5 * before2) {
            c = (lo + hi) / 2;
        } else {
            c = (fhi != flo) ? (lo * fhi - hi * flo) / (fhi - flo) : (lo + hi) / 2;
            c += (nudgeUp ? 0.45 : -0.45) * tol;
            nudgeUp = !nudgeUp;
            const double edge = 0.05 * tol;
            c = std::clamp(c, lo + edge, hi - edge);
        }
        before2 = before1;
        before1 = hi - lo;
        const double fc = f(c);
        if ((fc < 0) == (flo < 0)) {
            lo = c;
            flo = fc;
            if (side == -1) fhi /= 2;
            side = -1;
        } else {
            hi = c;
            fhi = fc;
            if (side == 1) flo /= 2;
            side = 1;
        }
    }
    return {lo, hi};
}

// The last places computed, by body, flags and moment: a search comes back to the moment it
// just left (the step after an aspect's orb, a bracket's end) and reads it from here. Counts
// the library calls it makes in calls.
class tPlaceCache {
public:
    explicit tPlaceCache(long& calls) : calls_(calls) {}
    bool Calc(int body, int32_t fl, double jd, double* x) {
        for (const tCached& c : cache_)
            if (c.body == body && c.fl == fl && std::fabs(c.jd - jd) <= 1e-9) {
                std::copy(c.x, c.x + 6, x);
                return c.ok;
            }
        tCached& c = cache_[next_];
        next_ = (next_ + 1) % 8;
        c.body = body;
        c.fl = fl;
        c.jd = jd;
        c.ok = CalcUt(jd, body, fl, c.x) >= 0;
        if (!c.ok)
            for (double& v : c.x) v = 0;
        ++calls_;
        std::copy(c.x, c.x + 6, x);
        return c.ok;
    }

private:
    struct tCached {
        int body = -1;
        int32_t fl = 0;
        double jd = 0;
        bool ok = false;
        double x[6] = {0};
    };
    tCached cache_[8];
    int next_ = 0;
    long& calls_;
};

// A progressed birth body between search steps: its place and speed at nodes of a fixed grid of
// progressed time, joined by the cubic through both (the progressed Moon moves a tenth of a
// degree between two nodes; the curve is exact to far below a second of arc). The moving point
// is computed at another moment all the time, which would make the library read its files anew
// for every place of the birth point.
class tProgressedCurve {
public:
    // lonOf(body, moment, &speed): the body's longitude and speed.
    template <class tLonOf>
    double At(int body, double at, tLonOf lonOf) {
        if (body_ != body) {
            lo_ = hi_ = tNode();
            body_ = body;
        }
        const double a = std::floor(at / kNodeDays) * kNodeDays, b = a + kNodeDays;
        const tNode lo = Node(body, a, lonOf), hi = Node(body, b, lonOf);
        lo_ = lo;
        hi_ = hi;
        if (at == a) return lo.lon;
        const double h = kNodeDays, u = (at - a) / h;
        const double y1 = lo.lon + std::remainder(hi.lon - lo.lon, 360.0);
        const double h00 = (1 + 2 * u) * (1 - u) * (1 - u), h10 = u * (1 - u) * (1 - u);
        const double h01 = u * u * (3 - 2 * u), h11 = u * u * (u - 1);
        double x = h00 * lo.lon + h10 * h * lo.speed + h01 * y1 + h11 * h * hi.speed;
        x = std::fmod(x, 360.0);
        if (x < 0) x += 360.0;
        return x;
    }

private:
    static constexpr double kNodeDays = 1.0 / 64.0;
    struct tNode {
        double at = 0, lon = 0, speed = 0;
        bool valid = false;
    };
    template <class tLonOf>
    tNode Node(int body, double at, tLonOf lonOf) const {
        if (lo_.valid && lo_.at == at) return lo_;
        if (hi_.valid && hi_.at == at) return hi_;
        tNode n;
        n.at = at;
        n.lon = lonOf(body, at, &n.speed);
        n.valid = true;
        return n;
    }
    tNode lo_, hi_;
    int body_ = -1;
};

class tSearch {
public:
    tSearch(const tTransitRequest& rq, tEventSink& sk, const std::function<bool(int)>& pr)
        : req(rq), sink(sk), progress(pr) {}
    tSearchOutcome Run();

private:
    const tTransitRequest& req;
    tEventSink& sink;
    const std::function<bool(int)>& progress;
    tSearchOutcome out;
    tPlaceCache places{out.EphemerisCalls};
    tProgressedCurve progressedBirth;

    // Run constants.
    int B = -1, T = -1, M = -1;
    bool allHouses = false, allPlanets = false, cycle = false, sunMV = false;
    bool bProg = false, tProgOrDir = false, tDir = false;
    double J0 = 0, delta = 1, small = 0.01;
    double lat = 0, lon = 0, zone = 0;
    int greg = 1;
    int32_t flags = 256;
    int startYear = 0, endYear = 0;
    tPlanetList list21;  // the 19 bodies, AC, MC (ordered for "All Planets")
    const tPlanetList* chartList = nullptr;

    // Search state.
    double t = 0, p = 0, PB = 0, birthSpeed = 0;
    double xx[6] = {0}, dd[6] = {0};
    int sdir = 0;
    bool station = false, ingress = false, bounds = false, ingressBounds = false, nowOut = false;
    int aIdx = 0;
    bool nearFlag = false;
    int lastYear = 0;  // local year of the last event found
    double declMax = 23.44;
    int cursor = 0;

    // While a moment is narrowed down only the longitude and its speed are needed: the
    // equatorial place (declination) is left as it was until the next full computation.
    bool eclipticOnly = false;
    // The equatorial place last computed, and its moment: while the declination cannot have
    // come within reach of the limit since then, a full computation keeps it (only whether the
    // point is out of bounds is read between bounds changes, and that cannot have changed).
    int declBody = -1;
    double declAt = 0;
    double declFresh[6] = {0};
    bool declExact = false;  // a bounds change is being narrowed: every declination computed
    bool DeclWithin(int body, double jd) const {
        if (declExact || declBody != body) return false;
        const tMotion m = MotionOf(body);
        return m.known && std::fabs(declFresh[1]) + m.declSpeed * std::fabs(jd - declAt) < declMax - 0.05;
    }
    void Calc(int body, double jd, double* x, double* d) {
        const bool okEcl = places.Calc(body, flags, jd, x);
        if (eclipticOnly) return;
        if (okEcl && DeclWithin(body, jd)) {
            std::copy(declFresh, declFresh + 6, d);
            return;
        }
        const bool okEq = places.Calc(body, flags + kFlagEquatorial, jd, d);
        if (!okEcl || !okEq) {
            for (int i = 0; i < 6; ++i) x[i] = d[i] = 0;
            declBody = -1;
            return;
        }
        declBody = body;
        declAt = jd;
        std::copy(d, d + 6, declFresh);
    }
    double CalcLon(int body, double jd, double* speed = nullptr) {
        double x[6] = {0};
        places.Calc(body, flags, jd, x);
        if (speed) *speed = x[3];
        return x[0];
    }
    // Progressed AC or MC of the slot's chart: its own moment is the birth the angle progresses
    // from, as for the progressed bodies (an event chart's search starts years earlier, which
    // is no birth of anything).
    double ProgAngle(int which) {
        out.EphemerisCalls += 2;
        return ProgressedAngle(which, t, J0, lat, lon, req.Settings);
    }
    double ProgressedBirth() {
        if (B >= 200 && B <= 204)
            return progressedBirth.At(CatalogueBody(B - 200), p, [this](int body, double at, double* speed) {
                return CalcLon(body, at, speed);
            });
        if (B == body::ProgrAC) return ProgAngle(0);
        if (B == body::ProgrMC) return ProgAngle(1);
        return 0;
    }
    // Moves the search time only (a grid step where nothing is computed).
    void AdvanceQuiet(double x) {
        if (tProgOrDir) {
            p += x;
            t = DaysToYears(p, J0);
        } else {
            t += x;
            p = YearsToDays(t, J0);
        }
    }
    void StepSearchTime(double x) {
        AdvanceQuiet(x);
        if (bProg) PB = ProgressedBirth();
        if (cycle) PB = CalcLon(B, t, &birthSpeed);
    }
    // ---- Grid steps where nothing can happen ----
    // The body of the moving point when its motion is bounded (-1: directed points, angles),
    // and the search time of its place in xx.
    int moverBody = -1;
    double stateAt = -1e300;
    double prevAt = -1e300, prevXX[6] = {0};  // the state computed before the present one
    static constexpr double kAllAngles[] = {0, 45, 60, 90, 120, 135, 150, 180};
    // Search time ahead of the present state over which provably: no aspect angle of `angles`
    // comes within the orb (or, inOrb, the one in reach stays within it); the moving point does
    // not turn (stations), change its sign (ingresses) or cross the declination limit (bounds),
    // as far as those are looked at. 0 when nothing can be said.
    double QuietSpan(const std::vector<double>* angles, bool inOrb, bool stations, bool ingresses,
                     bool checkBounds) const {
        if (moverBody < 0 || std::fabs(stateAt - X()) > 1e-9) return 0;
        const tMotion mT = MotionOf(moverBody);
        if (!mT.known) return 0;
        double vB = 0, aB = 0, gB = 0;
        if (cycle) {
            const tMotion mB = MotionOf(B);
            if (!mB.known) return 0;
            vB = mB.speed;
            aB = mB.accel;
            gB = mB.glitch;
        } else if (bProg) {
            if (B < 200 || B > 204) return 0;
            const tMotion mB = MotionOf(CatalogueBody(B - 200, false));
            if (!mB.known) return 0;
            vB = mB.speed / (tProgOrDir ? 1.0 : kTropicalYear);
        }
        double span = 1e300;
        if (angles) {
            const double g = AngleGap(std::fabs(std::remainder(PB - xx[0], 360.0)), *angles);
            const double room = inOrb ? 1.0 - g : g - 1.0;
            span = std::min(span, (room - 1e-7) / (mT.speed + vB));
        }
        if (stations) {
            if (cycle && !sunMV) {
                const double r = xx[3] - birthSpeed;
                span = std::min(span, (std::fabs(r) - 2 * (mT.glitch + gB)) / (mT.accel + aB));
            } else {
                span = std::min(span, mT.SignKept(xx[3]));
            }
        }
        if (ingresses) {
            const double w = std::fmod(xx[0], 30.0);
            span = std::min(span, (std::min(w, 30.0 - w) - 1e-7) / mT.speed);
        }
        if (checkBounds) {
            if (declBody != moverBody) return 0;
            const double dec = std::fabs(declFresh[1]);
            const double room = dec < declMax ? declMax - 0.05 - dec : dec - declMax - 0.05;
            span = std::min(span, room / mT.declSpeed - std::fabs(X() - declAt));
        }
        return std::max(0.0, span * 0.999);
    }
    // Events the present run lists at all.
    bool StationsListed() const { return !(allHouses || allPlanets || (cycle && !sunMV)); }
    bool IngressesListed() const {
        return !(allPlanets || cycle || (T >= 0 && T < 5 && B != body::EphemerisOnly));
    }
    // Grid steps of the main search that can be passed without computing them: none lists a
    // line, and none would have changed what the next computed step compares with. Stops
    // short of the step that renews the declination limit and of the end of the period.
    std::vector<double> listedAngles;
    void BuildListedAngles(bool moon) {
        static const int kCodes[] = {1, 2, 3, 4, 6, 7, 8, 9};
        for (int i = 0; i < 8; ++i) {
            const int a = kCodes[i];
            if (allHouses && a > 1) continue;
            if (M >= 0 && (a == 3 || a == 6)) continue;
            if (moon && (a == 3 || a == 6 || a == 7)) continue;
            if (req.ShortOutput && a != 1) continue;
            if (sunMV && a != 1) continue;
            static const double kAngle[] = {0, 180, 120, 90, 60, 150, 45, 135};
            listedAngles.push_back(kAngle[i]);
        }
    }
    int PassQuietSteps(double span, long& iter, double tLimit) {
        if (span < delta) return 0;
        long k = static_cast<long>(span / delta);
        k = std::min<long>(k, 99 - iter % 100);
        int n = 0;
        for (; n < k; ++n) {
            const double keepT = t, keepP = p;
            AdvanceQuiet(delta);
            if (t > tLimit) {
                t = keepT;
                p = keepP;
                break;
            }
        }
        iter += n;
        return n;
    }

    void CalcTransitPoint() {
        if (T >= 200 && T <= 214) {
            moverBody = CatalogueBody(T - 200, false);
            Calc(moverBody, p, xx, dd);
            stateAt = X();
        } else if (T == body::ProgrAC || T == body::ProgrMC) {
            for (int i = 0; i < 6; ++i) xx[i] = dd[i] = 0;
            xx[0] = ProgAngle(T == body::ProgrAC ? 0 : 1);
        } else if (tDir) {
            double sunSpeed = 0;
            const double sun = CalcLon(body::Sun, p, &sunSpeed);
            double arc = sun - (*chartList)[0].PlanetPos;
            if (arc < 0) arc += 360;
            double base;
            if (T == body::ArcAC) base = req.Chart->hcusps[1];
            else if (T == body::ArcMC) base = req.Chart->hcusps[10];
            else base = (*chartList)[T - 300].PlanetPos;
            for (int i = 0; i < 6; ++i) xx[i] = dd[i] = 0;
            xx[0] = base + arc;
            if (xx[0] >= 360) xx[0] -= 360;
            xx[3] = sunSpeed;
        } else {
            moverBody = T;
            Calc(T, t, xx, dd);
            stateAt = X();
        }
    }
    bool Out() const { return std::fabs(dd[1]) > declMax; }
    int SpeedSign() const { return Sign(xx[3]); }

    // The moment a condition of the moving point began, which holds at the present state: back
    // from here in growing steps until it does not hold, then the change narrowed down to a
    // second on level, a continuous function of the state positive exactly where the condition
    // holds. Ends at the first state where it holds, fully computed. ecliptic: the condition
    // reads only the longitude and its speed.
    // fromPrev: the level at the state computed before this one, where the condition did not
    // hold yet (then the change lies between the two, and no steps back are needed).
    template <class tHolds, class tLevel>
    void RefineChange(tHolds holds, tLevel level, bool ecliptic,
                      std::optional<double> fromPrev = std::nullopt) {
        const double kSecond = 1.0 / 86400.0;
        const double start = X();
        double hi = start, lo = hi, step = small;
        eclipticOnly = ecliptic;
        declExact = !ecliptic;
        if (declExact) MoveTo(start);
        double gHi = level(), gLo = gHi;
        bool found = false;
        if (fromPrev && *fromPrev < 0 && gHi > 0 && prevAt < start && start - prevAt <= 100 * delta) {
            lo = prevAt;
            gLo = *fromPrev;
            found = true;
        }
        for (int g = 0; g < 64 && !found; ++g) {
            lo = hi - step;
            MoveTo(lo);
            if (!holds()) {
                found = true;
                gLo = level();
            } else {
                hi = lo;
                gHi = level();
                step *= 2;
            }
        }
        if (found) {
            // The level must change its sign where the condition does; otherwise halve.
            if ((gLo > 0) || !(gHi > 0)) gLo = -1, gHi = 1;
            hi = BracketRoot(
                     [&](double x) {
                         MoveTo(x);
                         const double v = level();
                         return holds() ? std::max(v, 1e-300) : std::min(v, -1e-300);
                     },
                     lo, gLo, hi, gHi, kSecond / RealDays(1.0))
                     .second;
        }
        eclipticOnly = false;
        declExact = false;
        MoveTo(found ? hi : start);
    }

    double UpdateTransit(bool noRefine, bool checkBounds) {
        const int oldSign = static_cast<int>(xx[0] / 30);
        const double oldDecl = dd[1];
        const int oldDir = sdir;
        prevAt = stateAt;
        std::copy(xx, xx + 6, prevXX);
        CalcTransitPoint();
        sdir = (cycle && !sunMV) ? Sign(xx[3] - birthSpeed) : Sign(xx[3]);
        station = sdir != oldDir;
        if (!noRefine && (allHouses || allPlanets || (cycle && !sunMV))) station = false;
        const int newSign = static_cast<int>(xx[0] / 30);
        ingress = newSign != oldSign;
        if (allPlanets || cycle || (T >= 0 && T < 5 && B != body::EphemerisOnly)) ingress = false;
        bounds = checkBounds && !req.ShortOutput &&
                 ((std::fabs(oldDecl) <= declMax) != (std::fabs(dd[1]) <= declMax));
        ingressBounds = false;
        if (!noRefine) {
            if (station) {
                const int nd = sdir;
                RefineChange([&] { return SpeedSign() == nd; }, [&] { return xx[3] * nd; }, true,
                             moverBody >= 0 && Sign(prevXX[3]) != nd ? std::optional<double>(prevXX[3] * nd)
                                                                     : std::nullopt);
                bounds = false;
            } else if (ingress) {
                const int S = newSign;
                // The sign boundary crossed: the nearer one of the sign entered.
                const double edge = std::fabs(std::remainder(xx[0] - 30.0 * S, 360.0)) <
                                            std::fabs(std::remainder(xx[0] - 30.0 * (S + 1), 360.0))
                                        ? 30.0 * S
                                        : -30.0 * (S + 1);
                auto level = [&](const double* x) {
                    return edge >= 0 ? std::remainder(x[0] - edge, 360.0)
                                     : -std::remainder(x[0] + edge, 360.0);
                };
                RefineChange([&] { return static_cast<int>(xx[0] / 30) == S; }, [&] { return level(xx); },
                             true,
                             moverBody >= 0 && static_cast<int>(prevXX[0] / 30) != S
                                 ? std::optional<double>(level(prevXX))
                                 : std::nullopt);
                if (bounds) {
                    ingressBounds = true;
                    nowOut = Out();
                    bounds = false;
                }
            } else if (bounds) {
                const bool out = Out();
                RefineChange([&] { return Out() == out; },
                             [&] { return (std::fabs(dd[1]) - declMax) * (out ? 1 : -1); }, false);
                nowOut = Out();
            }
        }
        return xx[0];
    }

    // Natal entry the "All Planets" cursor aims at.
    int ClassifyAspect(int mode) {
        const double eps = mode == 1 ? 0.00002 : (mode == 2 ? 1.05 : 1.0);
        if (allPlanets) {
            double x = xx[0], y = list21[cursor].PlanetPos;
            if (IsSlowMover(T)) {
                x = std::fmod(x, 30.0);
                y = list21[cursor].H12;
                if (y < 1 && x > 29) y += 30;
            } else if (y < 1 && x > 359) {
                y += 360;
            }
            const int r = x < y - eps ? -1 : (x > y + eps ? 1 : 0);
            if (mode == 1) return r;
            return r == 0 ? 12 : 0;
        }
        const double d = PB - xx[0];
        const double ad = std::fabs(d);
        auto near = [&](double a) { return std::fabs(ad - a) <= eps; };
        if (mode != 1) {
            if (ad <= eps || near(360)) return 1;
            if (near(180)) return 2;
            if (near(240) || near(120)) return 3;
            if (near(90) || near(270)) return 4;
            if (near(60) || near(300)) return 6;
            if (near(150) || near(210)) return 7;
            if (near(135) || near(225)) return 9;
            if (near(45) || near(315)) return 8;
            return 0;
        }
        double A;
        if (!AspectTarget(d, A)) return 0;
        if (A < d - eps) return -1;
        if (A > d + eps) return 1;
        return 0;
    }

    // The signed angle of aspect aIdx that the difference d = birth point - moving point stands
    // nearest to (of the angle and its complement to 360, the one within a degree of |d|).
    // False for an index that is no aspect.
    bool AspectTarget(double d, double& A) const {
        const double e = std::fabs(d);
        auto pick = [&](double hi, double lo) { return std::fabs(e - hi) <= 1 ? hi : lo; };
        switch (aIdx) {
            case 1:
                A = pick(360, 0);
                break;
            case 2:
                A = 180;
                break;
            case 3:
                A = pick(240, 120);
                break;
            case 4:
                A = pick(270, 90);
                break;
            case 6:
                A = pick(300, 60);
                break;
            case 7:
                A = pick(210, 150);
                break;
            case 8:
                A = pick(315, 45);
                break;
            case 9:
                A = pick(225, 135);
                break;
            default:
                return false;
        }
        if (d <= 0) A = -A;
        return true;
    }

    double StepToward(int s, double h) const {
        if (sdir == -1) return s < 0 ? -h : h;
        return s < 0 ? h : -h;
    }

    // Signed distance of the moving point from the exact aspect aIdx (or, for "All Planets",
    // from the natal entry aimed at), in degrees.
    double AspectDeviation() const {
        if (allPlanets) {
            if (IsSlowMover(T)) return std::remainder(std::fmod(xx[0], 30.0) - list21[cursor].H12, 30.0);
            return std::remainder(xx[0] - list21[cursor].PlanetPos, 360.0);
        }
        const double d = PB - xx[0];
        double A;
        if (!AspectTarget(d, A)) return 0;
        return std::remainder(d - A, 360.0);
    }
    // From a state within the tolerance of an exact aspect to the moment it is exact, to a
    // second: the sign change of the deviation bracketed around here, then bisected. A contact
    // that only touches (no sign change close by) stays where it is.
    void PolishAspect() {
        const double kSecond = 1.0 / 86400.0;
        const double unit = tProgOrDir ? 1.0 / kTropicalYear : 1.0;  // search time per real day
        const double x0 = X();
        const double f0 = AspectDeviation();
        if (f0 == 0) return;
        eclipticOnly = true;
        double lo = x0, hi = x0, flo = f0, fOther = f0;
        bool found = false;
        for (double w = 60 * kSecond * unit; w <= delta && !found; w *= 4) {
            for (double side : {-1.0, 1.0}) {
                MoveTo(x0 + side * w);
                const double f = AspectDeviation();
                if ((f < 0) != (f0 < 0) && std::fabs(f) < 1) {
                    lo = std::min(x0, x0 + side * w);
                    hi = std::max(x0, x0 + side * w);
                    flo = side < 0 ? f : f0;
                    fOther = f;
                    found = true;
                    break;
                }
            }
        }
        if (found) {
            const double fhi = lo == x0 ? fOther : f0;
            std::tie(lo, hi) = BracketRoot(
                [&](double x) {
                    MoveTo(x);
                    return AspectDeviation();
                },
                lo, flo, hi, fhi, kSecond / RealDays(1.0));
        }
        eclipticOnly = false;
        MoveTo(found ? (lo + hi) / 2 : x0);
    }

    // Newton's method from the present state to the exact aspect aIdx, where the walk below
    // would surely end at the same contact: the relative motion keeps its direction from here
    // to past the root by the walk's step, so the walk meets no turn, and it cannot step out of
    // the orb. True when done: the state then stands at the exact moment, fully computed.
    bool NewtonAspect() {
        if (allPlanets || tProgOrDir || bProg || sunMV || moverBody < 0 || std::fabs(stateAt - X()) > 1e-9)
            return false;
        const tMotion mT = MotionOf(moverBody);
        tMotion mB;
        if (cycle) mB = MotionOf(B);
        if (!mT.known || (cycle && !mB.known)) return false;
        const double h = delta / 2;
        if ((mT.speed + mB.speed) * h > 0.9) return false;
        const double x0 = X();
        const double rel0 = xx[3] - (cycle ? birthSpeed : 0.0);
        const double kTol = 0.05 / 86400.0;
        double x = x0, f = AspectDeviation();
        eclipticOnly = true;
        bool done = false;
        for (int i = 0; i < 12 && !done; ++i) {
            const double fp = (cycle ? birthSpeed : 0.0) - xx[3];
            if (fp == 0) break;
            const double step = -f / fp, next = x + step;
            const double reach = std::fabs(next - x0) + h;
            const double kept = cycle
                                    ? (std::fabs(rel0) - 2 * (mT.glitch + mB.glitch)) / (mT.accel + mB.accel)
                                    : mT.SignKept(rel0);
            if (reach > 100 * delta || reach >= kept) break;
            if (std::fabs(step) < kTol) {
                done = true;
                break;
            }
            MoveTo(next);
            x = next;
            f = AspectDeviation();
        }
        eclipticOnly = false;
        MoveTo(done ? x : x0);
        return done;
    }

    // Bisection by sign towards the exact aspect; near when the point turned before exactness.
    void RefineTransit() {
        if (NewtonAspect()) {
            nearFlag = false;
            return;
        }
        eclipticOnly = true;
        double h = delta / 2;
        int s = ClassifyAspect(1);
        int count = 0, q = 0, n250 = 0, s0 = s, guard = 0;
        bool bracketed = false;
        while (s != 0 && count < 20 && ++guard < 20000) {
            if (!bracketed) s0 = s;
            StepSearchTime(StepToward(s, h));
            UpdateTransit(true, false);
            if (station) ++count;
            if (ClassifyAspect(q) == 0) {
                s = -s;
            } else {
                s = ClassifyAspect(1);
                if (s != s0) bracketed = true;
            }
            if (count > 6 && station) h /= 2;
            if (bracketed) h /= 2;
            if (++n250 == 250) {
                q = 2;
                n250 = 0;
            }
            if (h < 1e-9) break;  // below the resolution of a Julian day
        }
        nearFlag = count >= 20;
        eclipticOnly = false;
        if (!nearFlag && s == 0) PolishAspect();
        else CalcTransitPoint();
    }
    // Notes the local year of an event at jd: the search ends, and renews the declination limit,
    // by the year reached.
    void NoteYear(double jd) {
        int mo, d;
        double h;
        RevJul(LocalJulianDay(jd, zone, lon), greg, &lastYear, &mo, &d, &h);
    }
    int declYear = -1000000;  // the year the limit was computed for
    void UpdateDeclLimit() {
        if (lastYear == declYear) return;
        declYear = lastYear;
        ++out.EphemerisCalls;
        declMax = TrueObliquity(JulDay(lastYear - 1, 12, 1, 0, 1)) * 1.00007;
    }
    double Cusp(int code) const {
        if (req.Slot == tOneTwoCo::co) return (*req.CompList)[code - 82].PlanetPos;
        return req.Chart->hcusps[code - 100];
    }
    void AdvanceCursor(bool backwards) {
        const int n = static_cast<int>(list21.size());
        cursor = backwards ? (cursor == 0 ? n - 1 : cursor - 1) : (cursor + 1 >= n ? 0 : cursor + 1);
        B = list21[cursor].PlanetNo;
    }
    // The end of one search step: the declination limit now and then, the progress (true when
    // the user cancels) and the end of the period searched.
    bool StepEnds(long iter, double t, int& progressPos, double tLimit) {
        if (iter % 100 == 0) UpdateDeclLimit();
        if (lastYear - startYear > progressPos) {
            progressPos = lastYear - startYear;
            if (progress && !progress(progressPos)) {
                out.Cancelled = true;
                return true;
            }
        }
        return !(lastYear < startYear + 100 && lastYear <= endYear) || t > tLimit;
    }
    // ---- The run ----
    void Setup();
    void OrderNatalList();
    void SetSteps();
    void FirstCusp();
    void AimCursor();
    double BirthPosition();
    double PartnerPosition();
    void MainLoop();
    // The aspect index a step lists (0: none) from the one classified there.
    int ListedAspect(int a) const;
    // The event of the present state (the moving point at search time), noting its year.
    tTimeEvent EventHere(int a, double PT, bool nearNow, bool evStation, bool evIngress, bool evBounds,
                         bool evIngrBounds);
    // Lists the event of a step where something happened; true when it repeated a listed one.
    struct tStepFlags {
        bool station, ingress, bounds, ingressBounds;
    };
    void ListStep(int a, double PT, const tStepFlags& ev, bool stationsListed, bool ingressesListed);
    // After an aspect: the steps on to where the orb is left (or the point turns within it).
    void LeaveOrb(int a, double PT, bool nearNow, bool duplicate, bool stationsListed, bool ingressesListed);

    // ---- A birth point that moves itself (progressed Sun ... Mars, AC, MC) ----
    // Both points move, so the contact turns where their speeds meet, not at the moving
    // point's station: every exact aspect is found as a sign change of its deviation between
    // two search steps and bisected; a contact that turns within the orb without perfecting is
    // listed "near" at its closest approach.
    double X() const { return tProgOrDir ? p : t; }
    // Real days covered by a span of search time.
    double RealDays(double span) const { return tProgOrDir ? span * kTropicalYear : span; }
    // Puts both points at search time x (moving point's full state in xx/dd; sdir untouched).
    void MoveTo(double x) {
        StepSearchTime(x - X());
        CalcTransitPoint();
    }
    double Elongation() const { return std::remainder(PB - xx[0], 360.0); }
    bool AspectListed(int a) const {
        if (a != 1 && req.ShortOutput) return false;
        if (T == body::Moon && (a == 3 || a == 6 || a == 7)) return false;
        return true;
    }
    // An event found at one state and listed later, at search time x.
    struct tHeldEvent {
        double x;
        tTimeEvent event;
    };
    tTimeEvent MovingBirthAspect(int a, bool nearMiss);
    std::optional<tHeldEvent> MovingBirthOwnEvent(bool evStation, bool evIngress, bool evBounds,
                                                  bool evIngrBounds, bool quiet);
    // Contacts with the moving birth point between two steps.
    struct tTarget {
        int a;         // aspect index
        double angle;  // birth - moving, degrees in (-180, 180]
    };
    static const tTarget kTargets[14];
    static constexpr int kTargetCount = 14;
    struct tHit {
        double x;
        int k;
        bool nearMiss;
    };
    void FindHits(const double* d0, const double* d1, const double* d2, double x0, double x1, double x2,
                  bool fresh, std::vector<tHit>& hits);
    double ClosestApproach(int k, double lo, double hi, double& best);
    void MovingBirthLoop();
};

// ---- The run ----

void tSearch::Setup() {
    const tChartResult& ch = *req.Chart;
    B = req.Points.Birth;
    T = req.Points.Moving;
    M = req.Points.Midpoint;
    if (M == B) M = -1;
    cycle = req.CycleMode;
    sunMV = cycle && B == body::Sun && (T == body::Mercury || T == body::Venus);
    bProg = IsProgressedCode(B);
    tDir = IsDirectedCode(T);
    tProgOrDir = IsProgressedCode(T) || tDir;
    J0 = ch.ChartData.JD;
    lat = ch.ChartData.Lat;
    lon = ch.ChartData.Lon;
    zone = ch.ChartData.ZoneHours;
    greg = ch.ChartData.GregFlag;
    flags = CalcFlags(req.Settings);  // also makes the settings' ayanamsa current
    if (ch.Flags) flags = ch.Flags;
    chartList = req.Slot == tOneTwoCo::co && req.CompList ? req.CompList : &ch.Planets;
    const tSearchSpan span = PlanTimeSearch(req);
    startYear = span.StartYear;
    endYear = span.EndYear;
    t = J0;
    if (req.IsEvent && T != body::Moon) t -= 1460;
    allHouses = B == body::AllHouses;
    allPlanets = B == body::AllPlanets;
}

// The 19 bodies, AC and MC, ordered by degree (within the sign for slow movers).
void tSearch::OrderNatalList() {
    for (int i = 0; i < kBodyCount; ++i) list21.push_back((*chartList)[i]);
    list21.push_back((*chartList)[kIdxAC]);
    list21.push_back((*chartList)[kIdxMC]);
    if (!tDir && B != body::ProgrAC && B != body::ProgrMC) {
        const bool slow = IsSlowMover(T);
        std::stable_sort(list21.begin(), list21.end(), [slow](const tPlanet& a, const tPlanet& b) {
            return slow ? a.H12 < b.H12 : a.PlanetPos < b.PlanetPos;
        });
    }
}

void tSearch::SetSteps() {
    const double period = TransitPeriod(T);
    delta = period / 360.0;
    small = period / 40000.0;
    if (bProg) {
        delta *= 0.3;
        small *= 0.3;
        // Searching in progressed days, a progressed birth point can be much faster than the
        // moving point (the progressed Moon over progressed Saturn): the step suits both, or
        // aspects are stepped over.
        const double birthPeriod = TransitPeriod(B);
        if (tProgOrDir && birthPeriod > 0) delta = std::min(delta, birthPeriod / 360.0 * 0.3);
    }
}

// "All Houses": the search starts with the next cusp the point reaches.
void tSearch::FirstCusp() {
    const tChartResult& ch = *req.Chart;
    if (T == body::ProgrAC) B = 102;
    else if (T == body::ProgrMC) B = 111;
    else {
        double lonT;
        if (T >= 200 && T <= 214) lonT = CalcLon(CatalogueBody(T - 200), J0);
        else lonT = CalcLon(T, J0);
        // The house between the chart's cusps (in the chart's zodiac and system, also where the
        // system fell back to Porphyry).
        B = 101 + HouseOfLongitude(ch.hcusps, lonT);
        if (B == 113) B = 101;
        if (T == body::MeanNode) {
            B -= 1;
            if (B == 100) B = 112;
        }
    }
}

// "All Planets": the search aims at the first natal entry beyond the moving point.
void tSearch::AimCursor() {
    const bool slowT = IsSlowMover(T);
    const double pt = UpdateTransit(false, false);
    const double key = slowT ? std::fmod(pt, 30.0) : pt;
    const int n = static_cast<int>(list21.size());
    while (cursor < n && (slowT ? list21[cursor].H12 : list21[cursor].PlanetPos) <= key) ++cursor;
    if (cursor >= n) cursor = 0;
    if (T == body::MeanNode) cursor = cursor == 0 ? n - 1 : cursor - 1;
    B = list21[cursor].PlanetNo;
}

double tSearch::BirthPosition() {
    if (IsHouseCode(B)) return Cusp(B);
    if (B == body::EphemerisOnly || allPlanets) return 0;
    if (req.Slot == tOneTwoCo::co) return (*req.CompList)[CatalogueOrder(B)].PlanetPos;
    if (bProg) return ProgressedBirth();
    if (cycle) return CalcLon(B, t, &birthSpeed);
    return CalcLon(B, J0);
}

double tSearch::PartnerPosition() {
    const tChartResult& ch = *req.Chart;
    if (req.Slot == tOneTwoCo::co)
        return (*req.CompList)[(M == body::AC || M == body::MC) ? M - 82 : CatalogueOrder(M)].PlanetPos;
    if (M == body::AC) return ch.hcusps[1];
    if (M == body::MC) return ch.hcusps[10];
    return CalcLon(M, J0);
}

tSearchOutcome tSearch::Run() {
    Setup();
    OrderNatalList();
    SetSteps();
    if (allHouses) FirstCusp();
    // Step back before the start.
    t -= (T == body::Moon) ? 40 : 180;
    p = YearsToDays(t, J0);
    lastYear = startYear;
    UpdateDeclLimit();
    cursor = 0;
    if (allPlanets) AimCursor();
    PB = BirthPosition();
    if (M >= 0) PB = MidLongitude(PartnerPosition(), PB);
    sink.Begin(B, M, PB);
    lastYear = startYear;
    sdir = 0;
    UpdateDeclLimit();
    UpdateTransit(true, false);
    MainLoop();
    return out;
}

int tSearch::ListedAspect(int a) const {
    if (allHouses && a > 1) a = 0;
    if (M >= 0 && (a == 3 || a == 6)) a = 0;
    if (T == body::Moon && (a == 3 || a == 6 || a == 7 || a == 12)) a = 0;
    if (req.ShortOutput && a != 1) a = 0;
    if (sunMV && a != 1) a = 0;
    return a;
}

tTimeEvent tSearch::EventHere(int a, double PT, bool nearNow, bool evStation, bool evIngress, bool evBounds,
                              bool evIngrBounds) {
    NoteYear(t);
    tTimeEvent e;
    e.When = t;
    e.Moving = T;
    e.Pos = PT;
    e.Motion = sdir;
    e.Retrograde = xx[3] < 0;
    e.Near = nearNow;
    e.Turns = evStation;
    e.EntersSign = evIngress;
    e.BoundsChange = evBounds || evIngrBounds;
    e.NowOut = nowOut;
    e.OutOfBounds = Out();
    e.Decl = dd[1];
    if (a == 1 && allHouses) e.Kind = tTimeEventKind::Cusp;
    else if (a == 12) e.Kind = tTimeEventKind::NatalPoint;
    else if (a > 0) e.Kind = tTimeEventKind::Aspect;
    else if (evStation) e.Kind = tTimeEventKind::Station;
    else if (evIngress) e.Kind = tTimeEventKind::Ingress;
    else e.Kind = tTimeEventKind::Bounds;
    if (a > 0) {
        e.Birth = B;
        e.Aspect = a == 12 ? 1 : a;
        if (!nearNow && B != body::EphemerisOnly && !cycle) e.Dir = sdir;
    }
    return e;
}

void tSearch::ListStep(int a, double PT, const tStepFlags& ev, bool stationsListed, bool ingressesListed) {
    const bool lunation = cycle && B == body::Sun && T == body::Moon;
    if (a > 0) {
        RefineTransit();
        PT = xx[0];
    }
    const bool nearNow = nearFlag;
    tTimeEvent e = EventHere(a, PT, nearNow, ev.station, ev.ingress, ev.bounds, ev.ingressBounds);
    if (lunation && (a == 1 || a == 2)) {
        ++out.EphemerisCalls;
        e.Eclipse = a == 1 ? SolarEclipseAt(t, flags) : LunarEclipseAt(t, flags, lon, lat);
    }
    // The next cusp or natal entry to aim at.
    if (a == 1 && allHouses && !nearNow) {
        if (T == body::MeanNode) B = B == 101 ? 112 : B - 1;
        else B = B == 112 ? 101 : B + 1;
        PB = Cusp(B);
    } else if (a == 12 && !nearNow) {
        AdvanceCursor(T == body::MeanNode);
    }
    // A cycle lists the same contact once, even when found again after a line came between
    // (a bounds change just before an aspect), or it would step back to it again and again.
    const bool duplicate = cycle && sink.Repeats(e);
    if (!duplicate) sink.Put(e);
    if (a > 0) LeaveOrb(a, PT, nearNow, duplicate, stationsListed, ingressesListed);
}

void tSearch::LeaveOrb(int a, double PT, bool nearNow, bool duplicate, bool stationsListed,
                       bool ingressesListed) {
    if (allPlanets && !nearNow) {
        StepSearchTime(-delta);
        return;
    }
    int la = a, guard = 0;
    bool lastStation = false;
    static const std::vector<double> kAll(std::begin(kAllAngles), std::end(kAllAngles));
    do {
        // Steps still within the orb, where the point neither turns nor changes sign.
        const double span = allPlanets ? 0.0 : QuietSpan(&kAll, true, stationsListed, ingressesListed, false);
        if (span >= delta) {
            const long quiet = std::min<long>(static_cast<long>(span / delta), 99990 - guard);
            for (long i = 0; i < quiet; ++i) AdvanceQuiet(delta);
            guard += static_cast<int>(std::max(0L, quiet));
        }
        StepSearchTime(delta);
        PT = UpdateTransit(false, false);
        aIdx = a;
        la = ClassifyAspect(0);
        lastStation = station;
    } while (la != 0 && (!lastStation || nearNow) && ++guard < 100000);
    const double stationT = t, stationPT = PT;
    const int stationDir = sdir;
    StepSearchTime(-delta);
    if (cycle && !duplicate) {
        StepSearchTime(-delta);
        UpdateTransit(false, false);
    }
    if (!lastStation) return;
    // The station line carries the moment and place of the turn itself.
    NoteYear(stationT);
    tTimeEvent e;
    e.When = stationT;
    e.Kind = tTimeEventKind::Station;
    e.Moving = T;
    e.Pos = stationPT;
    e.Motion = stationDir;
    e.Retrograde = stationDir < 0;
    e.Turns = true;
    e.WithinOrb = true;
    sink.Put(e);
    int g = 0;
    do {
        StepSearchTime(delta);
        UpdateTransit(false, false);
        la = ClassifyAspect(0);
    } while (T == body::MeanNode && la != 0 && ++g < 100000);
}

void tSearch::MainLoop() {
    // A birth point that moves itself has a search of its own.
    if (bProg) {
        MovingBirthLoop();
        return;
    }
    long iter = 0;
    int progressPos = 0;
    double lastEnd = -1e300;
    int stalled = 0;
    // Safety stop a little after the last year searched (a point without any event).
    const double tLimit = JulDay(std::min(endYear, startYear + 100) + 2, 1, 1, 0, 1);
    BuildListedAngles(T == body::Moon);
    const bool stationsListed = StationsListed(), ingressesListed = IngressesListed();
    for (;;) {
        // Steps where nothing can be listed are passed over.
        if (!allPlanets)
            PassQuietSteps(QuietSpan(B == body::EphemerisOnly ? nullptr : &listedAngles, false,
                                     stationsListed, ingressesListed, !req.ShortOutput),
                           iter, tLimit);
        ++iter;
        StepSearchTime(delta);
        nearFlag = false;
        const double PT = UpdateTransit(false, true);
        const tStepFlags ev{station, ingress, bounds, ingressBounds};
        const int a = ListedAspect(B == body::EphemerisOnly ? 0 : ClassifyAspect(0));
        aIdx = a;
        if (a != 0 || ev.station || ev.ingress || ev.bounds || ev.ingressBounds)
            ListStep(a, PT, ev, stationsListed, ingressesListed);
        // A search that stands still (the same contact found again and again) moves on.
        const double here = X();
        if (here <= lastEnd + 1e-9) {
            if (++stalled > 30) {
                StepSearchTime(lastEnd - here + delta);
                UpdateTransit(true, false);
                stalled = 0;
            }
        } else {
            stalled = 0;
        }
        lastEnd = std::max(lastEnd, X());
        if (StepEnds(iter, t, progressPos, tLimit)) break;
    }
}

// ---- A birth point that moves itself ----

const tSearch::tTarget tSearch::kTargets[14] = {{1, 0},   {2, 180}, {3, 120}, {3, -120}, {4, 90},
                                                {4, -90}, {6, 60},  {6, -60}, {7, 150},  {7, -150},
                                                {8, 45},  {8, -45}, {9, 135}, {9, -135}};

// Aspect event at the current state: exact (direction from the moving point's speed) or "near".
tTimeEvent tSearch::MovingBirthAspect(int a, bool nearMiss) {
    NoteYear(t);
    tTimeEvent e;
    e.When = t;
    e.Kind = tTimeEventKind::Aspect;
    e.Moving = T;
    e.Birth = B;
    e.Aspect = a;
    e.Pos = xx[0];
    e.Dir = nearMiss ? 0 : SpeedSign();
    e.Motion = SpeedSign();
    e.Retrograde = xx[3] < 0;
    e.Near = nearMiss;
    e.OutOfBounds = Out();
    e.Decl = dd[1];
    return e;
}

// Station, ingress or bounds change of the moving point at the current state, if any. quiet: an
// aspect just listed is still within its orb, where ingresses and bounds changes are not listed.
std::optional<tSearch::tHeldEvent> tSearch::MovingBirthOwnEvent(bool evStation, bool evIngress, bool evBounds,
                                                                bool evIngrBounds, bool quiet) {
    if (!evStation && quiet) return std::nullopt;
    if (!evStation && !evIngress && !evBounds) return std::nullopt;
    return tHeldEvent{X(), EventHere(0, xx[0], false, evStation, evIngress, evBounds, evIngrBounds)};
}

// Golden-section search for the closest approach to target k between lo and hi; best is the
// smallest deviation found.
double tSearch::ClosestApproach(int k, double lo, double hi, double& best) {
    const double kSecond = 1.0 / 86400.0;
    auto dev = [&] { return std::fabs(std::remainder(Elongation() - kTargets[k].angle, 360.0)); };
    const double g = 0.3819660112501051;
    double a = lo + g * (hi - lo), b = hi - g * (hi - lo);
    MoveTo(a);
    double fa = dev();
    MoveTo(b);
    double fb = dev();
    while (RealDays(hi - lo) > kSecond) {
        if (fa < fb) {
            hi = b;
            b = a;
            fb = fa;
            a = lo + g * (hi - lo);
            MoveTo(a);
            fa = dev();
        } else {
            lo = a;
            a = b;
            fa = fb;
            b = hi - g * (hi - lo);
            MoveTo(b);
            fb = dev();
        }
    }
    best = std::min(fa, fb);
    return (lo + hi) / 2;
}

// Contacts between the last state (x1) and this one (x0), from the deviations at the last three
// states: an exact aspect where the deviation changes its sign, a closest approach within the orb
// where it turns without doing so.
void tSearch::FindHits(const double* d0, const double* d1, const double* d2, double x0, double x1, double x2,
                       bool fresh, std::vector<tHit>& hits) {
    const double kOrb = 1.0;
    const double kSecond = 1.0 / 86400.0;
    for (int k = 0; k < kTargetCount; ++k) {
        if (!AspectListed(kTargets[k].a)) continue;
        if (std::fabs(d0[k]) < 10 && std::fabs(d1[k]) < 10 && (d1[k] < 0) != (d0[k] < 0)) {
            // Exact: bisect the sign change down to a second.
            const auto [lo, hi] = BracketRoot(
                [&](double x) {
                    MoveTo(x);
                    return std::remainder(Elongation() - kTargets[k].angle, 360.0);
                },
                x1, d1[k], x0, d0[k], kSecond / RealDays(1.0));
            hits.push_back({(lo + hi) / 2, k, false});
        } else if (!fresh && std::fabs(d1[k]) <= kOrb && std::fabs(d1[k]) < std::fabs(d2[k]) &&
                   std::fabs(d1[k]) <= std::fabs(d0[k]) && (d2[k] < 0) == (d1[k] < 0) &&
                   (d1[k] < 0) == (d0[k] < 0)) {
            double best = 0;
            const double x = ClosestApproach(k, x2, x0, best);
            if (best <= kOrb) hits.push_back({x, k, true});
        }
    }
}

// Both points move, so the contact turns where their speeds meet, not at the moving point's
// station: every exact aspect is found as a sign change of its deviation between two search
// steps and bisected; a contact that turns within the orb without perfecting is listed "near"
// at its closest approach.
void tSearch::MovingBirthLoop() {
    constexpr int kN = kTargetCount;
    const double kOrb = 1.0;
    auto dev = [&](double e, int k) { return std::remainder(e - kTargets[k].angle, 360.0); };

    long iter = 0;
    int progressPos = 0;
    const double tLimit = JulDay(std::min(endYear, startYear + 100) + 2, 1, 1, 0, 1);
    // Deviations at the last two states, for the closest approach of a contact that turns.
    double x1 = X(), x2 = x1;
    double d1[kN], d2[kN];
    for (int k = 0; k < kN; ++k) d1[k] = d2[k] = dev(Elongation(), k);
    bool fresh = true;     // no earlier state yet for d2
    int quietTarget = -1;  // target of the last aspect listed while it stays within the orb
    // The moving point's own event of the last step waits for this step's contacts: a closest
    // approach is seen one step after it, and may lie before that event.
    std::optional<tHeldEvent> held;
    auto putHeld = [&] {
        if (held) sink.Put(held->event);
        held.reset();
    };
    std::vector<double> angles;
    for (const tTarget& g : kTargets)
        if (AspectListed(g.a)) angles.push_back(std::fabs(g.angle));
    const bool ingressesListed = IngressesListed();
    for (;;) {
        // Steps far from every contact are passed over; the step that ends them is far as well,
        // so a closest approach is always judged on three evenly spaced steps.
        if (!fresh)
            PassQuietSteps(QuietSpan(&angles, false, true, ingressesListed, !req.ShortOutput) - delta, iter,
                           tLimit);
        ++iter;
        StepSearchTime(delta);
        UpdateTransit(false, true);
        const bool evStation = station, evIngress = ingress, evBounds = bounds, evIngrBounds = ingressBounds;
        const double x0 = X();
        const int dir0 = sdir;
        const bool out0 = nowOut;
        double d0[kN];
        const double e0 = Elongation();
        for (int k = 0; k < kN; ++k) d0[k] = dev(e0, k);

        std::vector<tHit> hits;
        eclipticOnly = true;  // the searches read only longitudes
        FindHits(d0, d1, d2, x0, x1, x2, fresh, hits);
        eclipticOnly = false;
        if (hits.empty() && X() != x0) {
            MoveTo(x0);
            sdir = dir0;
            nowOut = out0;
        }
        // In time order.
        std::sort(hits.begin(), hits.end(), [](const tHit& l, const tHit& r) { return l.x < r.x; });
        for (const tHit& h : hits) {
            if (held && held->x <= h.x) putHeld();
            MoveTo(h.x);
            sink.Put(MovingBirthAspect(kTargets[h.k].a, h.nearMiss));
            quietTarget = h.k;
        }
        if (!hits.empty()) {
            // Back to this step's state for the moving point's own events and the next step.
            MoveTo(x0);
            sdir = dir0;
            nowOut = out0;
        }
        if (quietTarget >= 0 && std::fabs(d0[quietTarget]) > kOrb) quietTarget = -1;
        putHeld();
        held = MovingBirthOwnEvent(evStation, evIngress, evBounds, evIngrBounds, quietTarget >= 0);

        x2 = x1;
        x1 = x0;
        for (int k = 0; k < kN; ++k) {
            d2[k] = d1[k];
            d1[k] = d0[k];
        }
        fresh = false;

        if (StepEnds(iter, t, progressPos, tLimit)) break;
    }
    putHeld();
}

}  // namespace

tSearchSpan PlanTimeSearch(const tTransitRequest& req) {
    tSearchSpan s;
    const int T = req.Points.Moving;
    const int chartYear = req.Chart->Moment.iyear;
    s.StartYear = chartYear;
    if (req.IsEvent) {
        s.ScrollYear = chartYear;
        if (T != body::Moon) s.StartYear -= 4;
    } else {
        s.ScrollYear = req.CurrentYear;
    }
    s.EndYear = TransitEndYear(T, chartYear, req.IsEvent, req.ShortOutput);
    s.ProgressMax = std::min(s.EndYear - s.StartYear, 100);
    return s;
}

std::string TimeSearchRefusal(const tTransitRequest& req) {
    const int B = req.Points.Birth, T = req.Points.Moving;
    const bool allHouses = B == body::AllHouses, allPlanets = B == body::AllPlanets;
    const bool tDir = IsDirectedCode(T);
    if (req.Slot == tOneTwoCo::co) {
        if (allHouses || allPlanets || IsProgressedCode(B) || IsProgressedCode(T) || tDir)
            return "NoComposites";
    } else if ((allHouses || allPlanets) && tDir) {
        return "NoArcs";
    }
    return "";
}

tSearchOutcome RunTimeSearch(const tTransitRequest& req, tEventSink& sink,
                             const std::function<bool(int years)>& progress) {
    tSearch s(req, sink, progress);
    return s.Run();
}

}  // namespace zd
