#include "core/transits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <tuple>
#include <unordered_set>
#include <utility>

#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"

namespace zd {

// ---- Menus ----------------------------------------------------------------------------------

int ListBirthCode(int item, bool lilithOsculating) {
    const std::vector<int> v = ComputationList(lilithOsculating);
    return (item >= 0 && item + 1 < static_cast<int>(v.size())) ? v[item + 1] : -1;
}

int ListTransitCode(int item) {
    const std::vector<int> v = TransitMenuList();
    return (item >= 0 && item + 1 < static_cast<int>(v.size())) ? v[item + 1] : -1;
}

int ListMidpointCode(int item, bool lilithOsculating) {
    const std::vector<int> v = MidpointMenuList(lilithOsculating);
    return (item >= 0 && item + 1 < static_cast<int>(v.size())) ? v[item + 1] : -1;
}

namespace {
int ItemOf(const std::vector<int>& v, int code, int skip) {
    for (size_t i = skip; i < v.size(); ++i)
        if (v[i] == code) return static_cast<int>(i) - 1;
    return -1;
}
}  // namespace

int BirthMenuItem(int code, bool lilithOsculating) {
    return ItemOf(ComputationList(lilithOsculating), code, 1);
}
int TransitMenuItem(int code) { return ItemOf(TransitMenuList(), code, 1); }
int MidpointMenuItem(int code, bool lilithOsculating) {
    if (code < 0) return 0;
    return ItemOf(MidpointMenuList(lilithOsculating), code, 2);
}

int tListMenus::B() const { return ListBirthCode(BirthItem, LilithOsculating); }
int tListMenus::T() const { return ListTransitCode(TransitItem); }
int tListMenus::M() const { return ListMidpointCode(MidpointItem, LilithOsculating); }

double TransitPeriod(int item) {
    if (item < 0) return 0;
    if (item == 0) return 365;
    if (item == 1) return 27;
    if (item == 2) return 170;
    if (item == 3 || item == 4) return 340;
    if (item == 5) return 630;
    if (item == 6) return 900;
    if (item <= 18) return 1260;
    if (item == 19) return 365;
    if (item == 20) return 27;
    if (item == 21) return 170;
    if (item == 22 || item == 23) return 340;
    if (item == 24) return 630;
    if (item <= 33) return 1260;
    if (item <= 35) return 360;
    return 365;
}

int ListSpeedRank(int item) {
    static const int kRanks[] = {3, 0, 1, 2, 4, 5, 6, 7, 10, 13, 14, 15, 16, 8, 11, 12, 9};
    if (item < 0) return 100;
    if (item <= 16) return kRanks[item];
    if (item <= 18) return 100;
    static const int kProgr[] = {203, 200, 201, 202, 204};
    if (item <= 23) return kProgr[item - 19];
    if (item <= 35) return 100;
    if (item <= 37) return 210;
    return 100;
}

std::string CheckTransitMenus(tListMenus& m, bool cycleMode, bool listRequest, tOneTwoCo slot,
                              bool haveChartTwo) {
    tListMenus n = m;
    if (cycleMode) {
        if (listRequest) {
            if (n.BirthItem == n.TransitItem) return "Err01";
            if (ListSpeedRank(n.BirthItem) >= 100 || ListSpeedRank(n.TransitItem) >= 100) return "Err02";
        }
        n.MidpointItem = 0;
        if (ListSpeedRank(n.BirthItem) < ListSpeedRank(n.TransitItem)) std::swap(n.BirthItem, n.TransitItem);
    } else if (IsProgressedCode(n.B()) && IsProgressedCode(n.T())) {
        n.MidpointItem = 0;
        if (ListSpeedRank(n.BirthItem) < ListSpeedRank(n.TransitItem)) std::swap(n.BirthItem, n.TransitItem);
    }
    const int B = n.B(), T = n.T();
    if (n.BirthItem >= 19 && B != body::AC && B != body::MC) n.MidpointItem = 0;
    if (n.M() >= 0 && n.M() == B) n.MidpointItem = 0;
    if (IsProgressedCode(B) && IsProgressedCode(T) && B == T) return "Err03";
    if (IsProgressedCode(B) && (T == body::ProgrAC || T == body::ProgrMC)) return "Err031";
    if (slot == tOneTwoCo::co && !haveChartTwo) return "Err12";
    m = n;
    return "";
}

tMundaneCaptions MundaneCaptions(int tag) {
    tMundaneCaptions c;
    if (tag == 1) {
        c = {Text("Slower Planet"), Text("Faster Planet"), Text("Mundane"), false};
    } else {
        c = {Text("Birth Planet"), Text("Transit / Progression"), Text("Birthchart"), true};
    }
    return c;
}

bool IsSlowMover(int c) {
    switch (c) {
        case body::Jupiter:
        case body::Saturn:
        case body::Uranus:
        case body::Neptune:
        case body::Pluto:
        case body::Chiron:
        case body::Pholus:
        case body::Nessus:
        case body::Asbolus:
        case body::Quaoar:
        case 200:
        case body::ProgrAC:
        case body::ProgrMC:
            return true;
        default:
            return c >= 202 && c <= 214;
    }
}

int TransitEndYear(int T, int Y, bool isEvent, bool shortOutput) {
    if (T == body::Quaoar || T == body::Sedna || T == body::Nessus || T == body::Asbolus || T == 211 ||
        T == 212)
        return 2095;
    if (isEvent) {
        if (T == body::Moon) return Y + 2;
        if (T == body::Sun || T == body::Mercury || T == body::Venus) return Y + 5;
        if (T == body::Mars || T == body::Jupiter || T == body::Ceres) return Y + 20;
        return Y + 100;
    }
    if (T == body::Moon && !shortOutput) return Y + 2;
    return 2399;
}

std::string FormatTransitDate(double jd, double zoneHours, double lon, int gregflag, bool withWeekday,
                              bool noClock, int* yearOut) {
    const double local = zoneHours == 99 ? jd + lon / 360.0 : jd + zoneHours / 24.0;
    int y, mo, d;
    double h;
    RevJul(local, gregflag, &y, &mo, &d, &h);
    if (yearOut) *yearOut = y;
    std::string s = FormatDate(y, mo, d, true, withWeekday, gregflag == 0, false) + " ";
    if (!noClock) {
        const int hh = static_cast<int>(std::trunc(h));
        int mm = static_cast<int>(std::lround((h - hh) * 60.0));
        if (mm >= 60) mm = 59;
        char buf[16];
        std::snprintf(buf, sizeof buf, "%2d:%02d ", hh, mm);
        s += buf;
    }
    return s;
}

// ---- The search engine ----------------------------------------------------------------------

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

class tSearch {
public:
    tSearch(const tTransitRequest& rq, const tTransitHooks& hk, tTransitRun& out)
        : req(rq), hooks(hk), run(out) {}
    void Run();

private:
    const tTransitRequest& req;
    const tTransitHooks& hooks;
    tTransitRun& run;
    // The texts of the lines listed so far: an event found again (a step back over it) is
    // listed once.
    std::unordered_set<std::string> listedTexts;
    // The moment of the last change of bounds listed out (" +") and back in (" -").
    double lastBoundsOut = -1e300, lastBoundsIn = -1e300;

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
    int lastYear = 0;
    double declMax = 23.44;
    int cursor = 0;

    // The last places computed, by body, flags and moment: a search comes back to the moment
    // it just left (the step after an aspect's orb, a bracket's end) and reads it from here.
    struct tCached {
        int body = -1;
        int32_t fl = 0;
        double jd = 0;
        bool ok = false;
        double x[6] = {0};
    };
    tCached cache[8];
    int cacheNext = 0;
    bool CalcCached(int body, int32_t fl, double jd, double* x) {
        for (const tCached& c : cache)
            if (c.body == body && c.fl == fl && std::fabs(c.jd - jd) <= 1e-9) {
                std::copy(c.x, c.x + 6, x);
                return c.ok;
            }
        tCached& c = cache[cacheNext];
        cacheNext = (cacheNext + 1) % 8;
        c.body = body;
        c.fl = fl;
        c.jd = jd;
        c.ok = CalcUt(jd, body, fl, c.x) >= 0;
        if (!c.ok)
            for (double& v : c.x) v = 0;
        ++run.EphemerisCalls;
        std::copy(c.x, c.x + 6, x);
        return c.ok;
    }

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
        const bool okEcl = CalcCached(body, flags, jd, x);
        if (eclipticOnly) return;
        if (okEcl && DeclWithin(body, jd)) {
            std::copy(declFresh, declFresh + 6, d);
            return;
        }
        const bool okEq = CalcCached(body, flags + kFlagEquatorial, jd, d);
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
        CalcCached(body, flags, jd, x);
        if (speed) *speed = x[3];
        return x[0];
    }
    // Progressed AC or MC of the slot's chart: its own moment is the birth the angle progresses
    // from, as for the progressed bodies (an event chart's search starts years earlier, which
    // is no birth of anything).
    double ProgAngle(int which) {
        run.EphemerisCalls += 2;
        return ProgressedAngle(which, t, J0, lat, lon, req.Settings);
    }
    // The progressed birth body between search steps: its place and speed at nodes of a fixed
    // grid of progressed time, joined by the cubic through both (the progressed Moon moves a
    // tenth of a degree between two nodes; the curve is exact to far below a second of arc).
    // The moving point is computed at another moment all the time, which would make the
    // library read its files anew for every place of the birth point.
    static constexpr double kNodeDays = 1.0 / 64.0;
    struct tNode {
        double at = 0, lon = 0, speed = 0;
        bool valid = false;
    };
    tNode nodeLo, nodeHi;
    int nodeBody = -1;
    tNode Node(int body, double at) {
        if (nodeLo.valid && nodeLo.at == at) return nodeLo;
        if (nodeHi.valid && nodeHi.at == at) return nodeHi;
        tNode n;
        n.at = at;
        n.lon = CalcLon(body, at, &n.speed);
        n.valid = true;
        return n;
    }
    double ProgressedBodyAt(int body, double at) {
        if (nodeBody != body) {
            nodeLo = nodeHi = tNode();
            nodeBody = body;
        }
        const double a = std::floor(at / kNodeDays) * kNodeDays, b = a + kNodeDays;
        const tNode lo = Node(body, a), hi = Node(body, b);
        nodeLo = lo;
        nodeHi = hi;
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
    double ProgressedBirth() {
        if (B >= 200 && B <= 204)
            return ProgressedBodyAt(CatalogueBody(B - 200, req.Menus.LilithOsculating), p);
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
            const tMotion mB = MotionOf(CatalogueBody(B - 200, req.Menus.LilithOsculating));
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
            if (moon && a != 1 && (req.Win9x || a == 3 || a == 6 || a == 7)) continue;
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
            moverBody = CatalogueBody(T - 200, req.Menus.LilithOsculating);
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
    std::string DateText(bool withWeekday) {
        return FormatTransitDate(t, zone, lon, greg, withWeekday, allPlanets || allHouses, &lastYear);
    }
    int declYear = -1000000;  // the year the limit was computed for
    void UpdateDeclLimit() {
        if (lastYear == declYear) return;
        declYear = lastYear;
        ++run.EphemerisCalls;
        declMax = TrueObliquity(JulDay(lastYear - 1, 12, 1, 0, 1)) * 1.00007;
    }
    bool Listed(const std::string& text) const { return !text.empty() && listedTexts.count(text) > 0; }
    void Write(tOutStyle st, const std::string& text, double pos, int dir, double when,
               bool smallLine = false) {
        // Headings (empty lines and captions) may stand more than once; an event line may not.
        if (st != tOutStyle::Arial && !text.empty() && !listedTexts.insert(text).second) return;
        // A change of bounds ends in " +" (out) or " -" (back in). A body's declination turns
        // smoothly, so the same change within a day is the first one found again from a step
        // back, its approximate moment a few minutes off.
        if (st == tOutStyle::CourierGray && text.size() > 2 && text[text.size() - 2] == ' ' &&
            (text.back() == '+' || text.back() == '-')) {
            double& last = text.back() == '+' ? lastBoundsOut : lastBoundsIn;
            if (std::fabs(when - last) < 1.0) return;
            last = when;
        }
        tPaneLine l{st, text, smallLine};
        run.Lines.push_back(l);
        StoreTransit(run.List, pos, dir, when);
        if (hooks.LineOut) hooks.LineOut(l);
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
            if (hooks.Progress && !hooks.Progress(progressPos)) {
                run.Cancelled = true;
                return true;
            }
        }
        return !(lastYear < startYear + 100 && lastYear <= endYear) || t > tLimit;
    }
    void MainLoop();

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
        if (T == body::Moon && a != 1 && (req.Win9x || a == 3 || a == 6 || a == 7)) return false;
        return true;
    }
    // A line composed at one state and written later, at search time x.
    struct tHeldLine {
        double x;
        std::string text;
        double pos;
        double when;
    };
    void WriteMovingBirthAspect(int a, bool nearMiss);
    std::optional<tHeldLine> MovingBirthEventLine(bool evStation, bool evIngress, bool evBounds,
                                                  bool evIngrBounds, bool quiet);
    void MovingBirthLoop();
};

void tSearch::Run() {
    const tChartResult& ch = *req.Chart;
    B = req.Menus.B();
    T = req.Menus.T();
    M = req.Menus.M();
    if (M == B) M = -1;
    cycle = req.CycleMode;
    sunMV = cycle && B == body::Sun && (T == body::Mercury || T == body::Venus);
    bProg = IsProgressedCode(B);
    tDir = IsDirectedCode(T);
    tProgOrDir = IsProgressedCode(T) || tDir;
    run.TransitBody = T;
    run.NewChartMode = IsProgressedCode(T) ? 1 : (tDir ? 3 : 0);
    run.Progressed = tProgOrDir;
    J0 = ch.ChartData.JD;
    lat = ch.ChartData.Lat;
    lon = ch.ChartData.Lon;
    zone = ch.ChartData.ZoneHours;
    greg = ch.ChartData.GregFlag;
    flags = ch.Flags ? ch.Flags : ChartFlags(req.Settings.Sidereal);
    chartList = req.Slot == tOneTwoCo::co && req.CompList ? req.CompList : &ch.Planets;
    SetEphePath(req.Settings.EphDir);

    // 1. The locked pane.
    if (hooks.Locked) {
        const std::string q = Text("Q01A") + "\r\n\r\n" + Text("Q01B");
        if (!hooks.AskUnlock || !hooks.AskUnlock(q)) return;
        run.Unlocked = true;
    }
    run.Done = true;

    // 3. Start moment and scroll year.
    const int chartYear = ch.Moment.iyear;
    startYear = chartYear;
    t = J0;
    if (req.IsEvent) {
        run.ScrollYear = chartYear;
        if (T != body::Moon) {
            t -= 1460;
            startYear -= 4;
        }
    } else {
        run.ScrollYear = req.CurrentYear;
    }
    endYear = TransitEndYear(T, chartYear, req.IsEvent, req.ShortOutput);
    allHouses = B == body::AllHouses;
    allPlanets = B == body::AllPlanets;

    // 5. Captions.
    std::string cap;
    if (cycle) {
        cap = (B == body::Sun && T == body::Moon) ? Text("Lunation")
                                                  : Text("BtnCycle") + " " + BodyName(T) + "/" + BodyName(B);
    } else if (B == body::EphemerisOnly) {
        cap = BodyName(T);
    } else if (B == body::Sun && T == body::Sun) {
        cap = Text("Solar");
    } else {
        cap = BodyName(T) + " " + Text("over") + " " + BodyName(B);
        if (M >= 0) cap += " / " + BodyName(M);
    }
    static const char* kMarks[] = {"(1) ", "(2) ", "(C) "};
    run.CaptionText = cap;
    run.TabCaption = kMarks[static_cast<int>(req.Slot)] + cap;

    // 6. Progress display.
    run.ProgressMax = std::min(endYear - startYear, 100);
    if (hooks.ProgressStart) hooks.ProgressStart(cap, run.ProgressMax);

    // 7. Refusals.
    const bool tProg = IsProgressedCode(T);
    if (req.Slot == tOneTwoCo::co) {
        if (allHouses || allPlanets || bProg || tProg || tDir) run.RefusalKey = "NoComposites";
    } else if ((allHouses || allPlanets) && tDir) {
        run.RefusalKey = "NoArcs";
    }
    if (!run.RefusalKey.empty()) {
        run.Title = Text(run.RefusalKey);
        run.ScrollBar = false;
        return;
    }
    if (req.Slot == tOneTwoCo::co && !req.CompList) return;
    // 8. New list.
    run.List.clear();
    run.List.reserve(250);

    // 9. The 19 bodies, AC and MC, ordered by degree (within the sign for slow movers).
    for (int i = 0; i < kBodyCount; ++i) list21.push_back((*chartList)[i]);
    list21.push_back((*chartList)[kIdxAC]);
    list21.push_back((*chartList)[kIdxMC]);
    if (!tDir && B != body::ProgrAC && B != body::ProgrMC) {
        const bool slow = IsSlowMover(T);
        std::stable_sort(list21.begin(), list21.end(), [slow](const tPlanet& a, const tPlanet& b) {
            return slow ? a.H12 < b.H12 : a.PlanetPos < b.PlanetPos;
        });
    }

    // 10. Title and subtitle.
    const bool slowT = IsSlowMover(T);
    if (cycle) run.Title = Text("Planetary Cycle");
    else if (B == body::EphemerisOnly) run.Title = BodyName(T) + " " + Text("Head01");
    else if (tProg) run.Title = Text(allPlanets ? (slowT ? "Head02" : "Head03") : "Head04");
    else if (tDir) run.Title = Text("Head08");
    else if (allPlanets) run.Title = Text(slowT ? "Head05" : "Head06");
    else if (allHouses) run.Title = Text("Head06");
    else run.Title = Text("Head07");
    run.Subtitle = Text("Head99");

    // Search steps.
    const double period = TransitPeriod(req.Menus.TransitItem);
    delta = period / 360.0;
    small = period / 40000.0;
    if (bProg) {
        delta *= 0.3;
        small *= 0.3;
        // Searching in progressed days, a progressed birth point can be much faster than the
        // moving point (the progressed Moon over progressed Saturn): the step suits both, or
        // aspects are stepped over.
        const int bItem = TransitMenuItem(B);
        if (tProgOrDir && bItem >= 0) delta = std::min(delta, TransitPeriod(bItem) / 360.0 * 0.3);
    }

    // 11. "All Houses": start with the next cusp the point reaches.
    if (allHouses) {
        if (T == body::ProgrAC) B = 102;
        else if (T == body::ProgrMC) B = 111;
        else {
            double lonT;
            if (T >= 200 && T <= 214) lonT = CalcLon(CatalogueBody(T - 200, req.Menus.LilithOsculating), J0);
            else lonT = CalcLon(T, J0);
            const double h = HousePos(ch.ARMC, lat, ch.ChartData.Obliquity,
                                      HouseSysLetter(req.Settings.HouseSys), lonT, 0);
            B = 101 + static_cast<int>(std::trunc(h));
            if (B == 113) B = 101;
            if (T == body::MeanNode) {
                B -= 1;
                if (B == 100) B = 112;
            }
        }
    }

    // 12. Step back before the start.
    t -= (T == body::Moon) ? 40 : 180;
    p = YearsToDays(t, J0);
    lastYear = startYear;
    UpdateDeclLimit();

    // 13. "All Planets": aim at the first natal entry beyond the moving point.
    cursor = 0;
    if (allPlanets) {
        const double pt = UpdateTransit(false, false);
        const double key = slowT ? std::fmod(pt, 30.0) : pt;
        const int n = static_cast<int>(list21.size());
        while (cursor < n && (slowT ? list21[cursor].H12 : list21[cursor].PlanetPos) <= key) ++cursor;
        if (cursor >= n) cursor = 0;
        if (T == body::MeanNode) cursor = cursor == 0 ? n - 1 : cursor - 1;
        B = list21[cursor].PlanetNo;
    }

    // 14. Birth position.
    if (IsHouseCode(B)) PB = Cusp(B);
    else if (B == body::EphemerisOnly || allPlanets) PB = 0;
    else if (req.Slot == tOneTwoCo::co) PB = (*req.CompList)[req.Menus.BirthItem].PlanetPos;
    else if (bProg) PB = ProgressedBirth();
    else if (cycle) PB = CalcLon(B, t, &birthSpeed);
    else PB = CalcLon(B, J0);

    // 15. Midpoint partner.
    if (M >= 0) {
        double Q;
        if (req.Slot == tOneTwoCo::co) {
            Q = (M == body::AC || M == body::MC) ? (*req.CompList)[M - 82].PlanetPos
                                                 : (*req.CompList)[req.Menus.MidpointItem - 1].PlanetPos;
        } else if (M == body::AC) Q = ch.hcusps[1];
        else if (M == body::MC) Q = ch.hcusps[10];
        else Q = CalcLon(M, J0);
        PB = MidLongitude(Q, PB);
        Write(tOutStyle::Arial, "", -1, 0, 0);
        Write(tOutStyle::Arial,
              BodyName(B) + " / " + BodyName(M) + " " + Text("midpoint") + ":" + FormatZodiac(PB), -1, 0, 0);
    }
    // 16. Separator.
    Write(tOutStyle::Arial, "", -1, 0, 0, true);
    // 17.
    lastYear = startYear;
    sdir = 0;
    UpdateDeclLimit();
    UpdateTransit(true, false);

    MainLoop();
}

void tSearch::MainLoop() {
    const bool moon = T == body::Moon;
    const bool lunation = cycle && B == body::Sun && T == body::Moon;
    const bool meanNode = T == body::MeanNode;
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
    BuildListedAngles(moon);
    const bool stationsListed = StationsListed(), ingressesListed = IngressesListed();
    for (;;) {
        // 18. Steps where nothing can be listed are passed over.
        if (!allPlanets)
            PassQuietSteps(QuietSpan(B == body::EphemerisOnly ? nullptr : &listedAngles, false,
                                     stationsListed, ingressesListed, !req.ShortOutput),
                           iter, tLimit);
        ++iter;
        StepSearchTime(delta);
        nearFlag = false;
        bool stationLeaving = false;
        double PT = UpdateTransit(false, true);
        const bool evStation = station, evIngress = ingress, evBounds = bounds, evIngrBounds = ingressBounds;
        // 19.
        int a = B == body::EphemerisOnly ? 0 : ClassifyAspect(0);
        if (allHouses && a > 1) a = 0;
        if (M >= 0 && (a == 3 || a == 6)) a = 0;
        if (moon && a != 1 && (req.Win9x || a == 3 || a == 6 || a == 7 || a == 12)) a = 0;
        if (req.ShortOutput && a != 1) a = 0;
        if (sunMV && a != 1) a = 0;
        aIdx = a;
        // 20.
        if (a != 0 || evStation || evIngress || evBounds || evIngrBounds) {
            // 21.
            bool nonAspect = true;
            if (a > 0) {
                RefineTransit();
                PT = xx[0];
                nonAspect = false;
            }
            const bool nearNow = nearFlag;
            // 22.
            const bool quarter = T == body::Moon && B == body::Sun && cycle && a > 2;
            // 23.
            std::string D = DateText(!allPlanets);
            std::string X = FormatZodiac(PT, Out(), true);
            if (allPlanets) X += " ";
            else if (evStation && !nearNow) X += sdir == 1 ? "   S" : " R S";
            else if (xx[3] < 0 && !nearNow) X += " R";
            if (nearNow) X += " " + Text("near");
            // 24.
            if (lunation && a == 1) {
                ++run.EphemerisCalls;
                const int c = SolarEclipseAt(t, flags);
                const std::vector<std::string> marks = CommaTextToList(Text("PlanetPhaseShort"));
                X += " " + (c + 1 < static_cast<int>(marks.size()) ? marks[c + 1] : std::string());
            } else if (lunation && a == 2) {
                ++run.EphemerisCalls;
                const int c = LunarEclipseAt(t, flags, lon, lat);
                const std::vector<std::string> marks = CommaTextToList(Text("PlanetPhaseShort"));
                X += " " + (c + 1 < static_cast<int>(marks.size()) ? marks[c + 1] : std::string());
            }
            // 25.
            static const char kGlyphs[] = "qwer toyu";
            std::string prefix, suffix;
            if (a == 1 && allHouses) {
                prefix = std::to_string(B - 100) + "\t";
                if (!nearNow) {
                    if (meanNode) B = B == 101 ? 112 : B - 1;
                    else B = B == 112 ? 101 : B + 1;
                    PB = Cusp(B);
                }
            } else if (a >= 1 && a <= 9) {
                prefix = std::string(1, kGlyphs[a - 1]) + "\t";
            } else if (a == 12) {
                suffix = " " + BodyName(B);
                if (!nearNow) AdvanceCursor(meanNode);
            } else {
                prefix = evIngress ? "-  " : "   ";
            }
            std::string line;
            const bool boundsLine = nonAspect && evBounds && !evStation && !evIngress;
            if (boundsLine) {
                std::string d2 = D;
                if (!d2.empty()) d2.pop_back();
                line = prefix + d2 + "~" + "   " +
                       FormatGeo(dd[1], false, GlyphSet(req.Settings.LowGlyphs).glDeg, true);
            } else {
                line = prefix + D + X + suffix;
            }
            if (boundsLine || (nonAspect && evIngress && evIngrBounds)) line += nowOut ? " +" : " -";
            // 26.
            bool duplicate = false;
            if (cycle && !run.List.empty() && std::fabs(PT - run.List.back().Pos) <= 0.01) duplicate = true;
            // The same event found again after a line came between (a bounds change just before
            // an aspect): also a repeat, or the cycle would step back to it again and again.
            if (cycle && Listed(line)) duplicate = true;
            if (!duplicate) {
                tOutStyle st;
                if (nonAspect) st = tOutStyle::CourierGray;
                else if (B == body::EphemerisOnly || allHouses || allPlanets) st = tOutStyle::Courier;
                else if (quarter) st = tOutStyle::CourierAspectGray;
                else st = tOutStyle::CourierAspect;
                const int d = (!nonAspect && !nearNow && B != body::EphemerisOnly && !cycle) ? sdir : 0;
                Write(st, line, PT, d, t);
            }
            // 27.
            if (a > 0) {
                if (allPlanets && !nearNow) {
                    StepSearchTime(-delta);
                } else {
                    int la = a, guard = 0;
                    bool lastStation = false;
                    static const std::vector<double> kAll(std::begin(kAllAngles), std::end(kAllAngles));
                    do {
                        // Steps still within the orb, where the point neither turns nor changes sign.
                        long quiet = 0;
                        const double span =
                            allPlanets ? 0.0 : QuietSpan(&kAll, true, stationsListed, ingressesListed, false);
                        if (span >= delta) {
                            quiet = std::min<long>(static_cast<long>(span / delta), 99990 - guard);
                            for (long i = 0; i < quiet; ++i) AdvanceQuiet(delta);
                            guard += static_cast<int>(std::max(0L, quiet));
                        }
                        StepSearchTime(delta);
                        PT = UpdateTransit(false, false);
                        aIdx = a;
                        la = ClassifyAspect(0);
                        lastStation = station;
                    } while (la != 0 && (!lastStation || nearNow) && ++guard < 100000);
                    double stationT = t, stationPT = PT;
                    const int stationDir = sdir;
                    if (lastStation) stationLeaving = true;
                    StepSearchTime(-delta);
                    if (cycle && !duplicate) {
                        StepSearchTime(-delta);
                        UpdateTransit(false, false);
                    }
                    if (stationLeaving) {
                        // The station line carries the moment and place of the turn itself.
                        const double keepT = t;
                        t = stationT;
                        std::string D2 = DateText(true);
                        t = keepT;
                        std::string X2 =
                            FormatZodiac(stationPT, false, true) + (stationDir == 1 ? "   S" : " R S");
                        Write(tOutStyle::CourierGray, "   " + D2 + X2, stationPT, 0, stationT);
                        int g = 0;
                        do {
                            StepSearchTime(delta);
                            UpdateTransit(false, false);
                            la = ClassifyAspect(0);
                        } while (meanNode && la != 0 && ++g < 100000);
                    }
                }
            }
        }
        // A search that stands still (the same contact found again and again) moves on.
        const double here = tProgOrDir ? p : t;
        if (here <= lastEnd + 1e-9) {
            if (++stalled > 30) {
                StepSearchTime(lastEnd - here + delta);
                UpdateTransit(true, false);
                stalled = 0;
            }
        } else {
            stalled = 0;
        }
        lastEnd = std::max(lastEnd, tProgOrDir ? p : t);
        // 28.-29.
        if (StepEnds(iter, t, progressPos, tLimit)) break;
    }
}

// Aspect line at the current state: exact (direction and " R" from the moving point's speed)
// or "near".
void tSearch::WriteMovingBirthAspect(int a, bool nearMiss) {
    static const char kGlyphs[] = "qwer toyu";
    const double PT = xx[0];
    std::string X = FormatZodiac(PT, Out(), true);
    if (nearMiss) X += " " + Text("near");
    else if (xx[3] < 0) X += " R";
    const int d = nearMiss ? 0 : SpeedSign();
    Write(tOutStyle::CourierAspect, std::string(1, kGlyphs[a - 1]) + "\t" + DateText(true) + X, PT, d, t);
}

// Station, ingress or bounds-change line of the moving point at the current state, if any. quiet:
// an aspect just listed is still within its orb, where ingresses and bounds changes are not listed.
std::optional<tSearch::tHeldLine> tSearch::MovingBirthEventLine(bool evStation, bool evIngress, bool evBounds,
                                                                bool evIngrBounds, bool quiet) {
    if (!evStation && quiet) return std::nullopt;
    if (!evStation && !evIngress && !evBounds) return std::nullopt;
    const double at = X();
    const double PT = xx[0];
    const std::string D = DateText(true);
    std::string X = FormatZodiac(PT, Out(), true);
    if (evStation) X += sdir == 1 ? "   S" : " R S";
    else if (xx[3] < 0) X += " R";
    const std::string prefix = evIngress ? "-  " : "   ";
    std::string line;
    const bool boundsLine = evBounds && !evStation && !evIngress;
    if (boundsLine) {
        std::string d2 = D;
        if (!d2.empty()) d2.pop_back();
        line =
            prefix + d2 + "~" + "   " + FormatGeo(dd[1], false, GlyphSet(req.Settings.LowGlyphs).glDeg, true);
    } else {
        line = prefix + D + X;
    }
    if (boundsLine || (evIngress && evIngrBounds)) line += nowOut ? " +" : " -";
    return tHeldLine{at, line, PT, t};
}

void tSearch::MovingBirthLoop() {
    struct tTarget {
        int a;         // aspect index
        double angle;  // birth - moving, degrees in (-180, 180]
    };
    static const tTarget kTargets[] = {{1, 0},   {2, 180}, {3, 120}, {3, -120}, {4, 90},
                                       {4, -90}, {6, 60},  {6, -60}, {7, 150},  {7, -150},
                                       {8, 45},  {8, -45}, {9, 135}, {9, -135}};
    constexpr int kN = static_cast<int>(sizeof kTargets / sizeof kTargets[0]);
    const double kOrb = 1.0;
    const double kSecond = 1.0 / 86400.0;
    auto dev = [&](double e, int k) { return std::remainder(e - kTargets[k].angle, 360.0); };

    long iter = 0;
    int progressPos = 0;
    const double tLimit = JulDay(std::min(endYear, startYear + 100) + 2, 1, 1, 0, 1);
    // Deviations at the last two states, for the closest approach of a contact that turns.
    double x1 = X(), x2 = x1;
    double d1[kN], d2[kN];
    for (int k = 0; k < kN; ++k) d1[k] = d2[k] = dev(Elongation(), k);
    bool fresh = true;     // no earlier state yet for d2
    int quietTarget = -1;  // target of the last aspect line while it stays within the orb
    // The moving point's own line of the last step waits for this step's contacts: a closest
    // approach is seen one step after it, and may lie before that line.
    std::optional<tHeldLine> held;
    auto writeHeld = [&] {
        if (held) Write(tOutStyle::CourierGray, held->text, held->pos, 0, held->when);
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

        // Contacts between the last state and this one, in time order.
        struct tHit {
            double x;
            int k;
            bool nearMiss;
        };
        std::vector<tHit> hits;
        eclipticOnly = true;  // the searches read only longitudes
        for (int k = 0; k < kN; ++k) {
            if (!AspectListed(kTargets[k].a)) continue;
            if (std::fabs(d0[k]) < 10 && std::fabs(d1[k]) < 10 && (d1[k] < 0) != (d0[k] < 0)) {
                // Exact: bisect the sign change down to a second.
                const auto [lo, hi] = BracketRoot(
                    [&](double x) {
                        MoveTo(x);
                        return dev(Elongation(), k);
                    },
                    x1, d1[k], x0, d0[k], kSecond / RealDays(1.0));
                hits.push_back({(lo + hi) / 2, k, false});
            } else if (!fresh && std::fabs(d1[k]) <= kOrb && std::fabs(d1[k]) < std::fabs(d2[k]) &&
                       std::fabs(d1[k]) <= std::fabs(d0[k]) && (d2[k] < 0) == (d1[k] < 0) &&
                       (d1[k] < 0) == (d0[k] < 0)) {
                // Closest approach without perfecting: golden-section search for the minimum.
                const double g = 0.3819660112501051;
                double lo = x2, hi = x0;
                double a = lo + g * (hi - lo), b = hi - g * (hi - lo);
                MoveTo(a);
                double fa = std::fabs(dev(Elongation(), k));
                MoveTo(b);
                double fb = std::fabs(dev(Elongation(), k));
                while (RealDays(hi - lo) > kSecond) {
                    if (fa < fb) {
                        hi = b;
                        b = a;
                        fb = fa;
                        a = lo + g * (hi - lo);
                        MoveTo(a);
                        fa = std::fabs(dev(Elongation(), k));
                    } else {
                        lo = a;
                        a = b;
                        fa = fb;
                        b = hi - g * (hi - lo);
                        MoveTo(b);
                        fb = std::fabs(dev(Elongation(), k));
                    }
                }
                if (std::min(fa, fb) <= kOrb) hits.push_back({(lo + hi) / 2, k, true});
            }
        }
        eclipticOnly = false;
        if (hits.empty() && X() != x0) {
            MoveTo(x0);
            sdir = dir0;
            nowOut = out0;
        }
        std::sort(hits.begin(), hits.end(), [](const tHit& l, const tHit& r) { return l.x < r.x; });
        for (const tHit& h : hits) {
            if (held && held->x <= h.x) writeHeld();
            MoveTo(h.x);
            WriteMovingBirthAspect(kTargets[h.k].a, h.nearMiss);
            quietTarget = h.k;
        }
        if (!hits.empty()) {
            // Back to this step's state for the moving point's own events and the next step.
            MoveTo(x0);
            sdir = dir0;
            nowOut = out0;
        }
        if (quietTarget >= 0 && std::fabs(d0[quietTarget]) > kOrb) quietTarget = -1;
        writeHeld();
        held = MovingBirthEventLine(evStation, evIngress, evBounds, evIngrBounds, quietTarget >= 0);

        x2 = x1;
        x1 = x0;
        for (int k = 0; k < kN; ++k) {
            d2[k] = d1[k];
            d1[k] = d0[k];
        }
        fresh = false;

        if (StepEnds(iter, t, progressPos, tLimit)) break;
    }
    writeHeld();
}

}  // namespace

tTransitRun CalcTransitList(const tTransitRequest& req, const tTransitHooks& hooks) {
    tTransitRun run;
    if (!req.Chart) return run;
    tSearch s(req, hooks, run);
    s.Run();
    if (!run.Done) return run;
    // 30. The line to scroll to: the first one holding the scroll year.
    const std::string year = std::to_string(run.ScrollYear);
    for (size_t i = 0; i < run.Lines.size(); ++i)
        if (run.Lines[i].Text.find(year) != std::string::npos) {
            run.ScrollLine = static_cast<int>(i);
            break;
        }
    return run;
}

// ---- Orb window of a clicked line -----------------------------------------------------------

tOrbWindow TransitOrbWindow(const tTransit& r, int T, bool progrMode, double zoneHours, double lon,
                            int gregflag, const tCalcSettings& settings) {
    tOrbWindow w;
    if (T < 0 || IsProgressedCode(T) || IsDirectedCode(T) || progrMode || r.When <= 0) return w;
    SetEphePath(settings.EphDir);
    const int32_t flags = ChartFlags(settings.Sidereal);
    auto calc = [&](double jd, double* speed) {
        double x[6] = {0};
        CalcUt(jd, T, flags, x);
        if (speed) *speed = x[3];
        return x[0];
    };
    auto dateOf = [&](double jd) {
        const double local = zoneHours == 99 ? jd + lon / 360.0 : jd + zoneHours / 24.0;
        int y, mo, d;
        double h;
        RevJul(local, gregflag, &y, &mo, &d, &h);
        return FormatDate(y, mo, d, false, false, gregflag == 0, false);
    };
    const double hour = 1.0 / 24.0;
    const int kMaxSteps = 24 * 4000;  // about eleven years of hours
    if (r.Dir != 0) {
        const double dir = r.Dir;
        double sp0 = 0;
        calc(r.When, &sp0);
        // t1: before the transit by 1 degree.
        double t1 = r.When;
        {
            int n = 0;
            for (;;) {
                t1 -= dir * hour;
                double sp;
                double l = calc(t1, &sp);
                if (Sign(sp) != Sign(sp0)) {
                    t1 = 0;
                    break;
                }
                if (l >= 359 && r.Pos < 1) l -= 360;
                if (l < r.Pos - 1 || ++n > kMaxSteps) break;
            }
        }
        double t2 = r.When;
        {
            int n = 0;
            for (;;) {
                t2 += dir * hour;
                double sp;
                double l = calc(t2, &sp);
                if (Sign(sp) != Sign(sp0)) {
                    t2 = 0;
                    break;
                }
                if (l < 1 && r.Pos >= 359) l += 360;
                if (l > r.Pos + 1 || ++n > kMaxSteps) break;
            }
        }
        double t5 = r.When;
        {
            const double step = std::fabs(dir);
            int n = 0;
            for (;;) {
                t5 -= step;
                double l = calc(t5, nullptr);
                if (l >= 355 && r.Pos < 5) l -= 360;
                if (l < r.Pos - 5 || ++n > 4000) break;
            }
        }
        auto fromText = [&](double m) { return m <= 1 ? Text("last transit") : dateOf(m); };
        auto toText = [&](double m) { return m <= 1 ? Text("next transit") : dateOf(m); };
        std::string from, to;
        if (r.Dir == 1) {
            from = t1 <= 1 ? Text("last transit") : fromText(t1 + hour);
            to = t2 <= 1 ? Text("next transit") : toText(t2 - hour);
        } else {
            from = t2 <= 1 ? Text("last transit") : fromText(t2 - hour);
            to = t1 <= 1 ? Text("next transit") : toText(t1 + hour);
        }
        w.WindowLine = Text("MsgOrb1") + " " + from + " " + Text("to") + " " + to;
        w.SecondLine = "   " + Text("MsgOrb5") + " " + dateOf(t5 + 1);
        return w;
    }
    double sp = 0;
    calc(r.When, &sp);
    if (std::fabs(sp) > 0.001) return w;
    double m = r.When;
    std::string key;
    int n = 0;
    if (sp >= 0) {
        for (;;) {
            m += hour;
            double l = calc(m, nullptr);
            if (l > 270 && r.Pos < 90) l -= 360;
            if (l > r.Pos || ++n > kMaxSteps) break;
        }
        m -= hour;
        key = "MsgSR";
    } else {
        for (;;) {
            double l = calc(m - hour, nullptr);
            if (l < 90 && r.Pos > 270) l += 360;
            if (!(l >= r.Pos) || ++n > kMaxSteps) break;
            m -= hour;
        }
        key = "MsgSD";
    }
    w.WindowLine = Text(key) + " " + dateOf(m);
    return w;
}

}  // namespace zd
