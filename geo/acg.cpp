#include "geo/acg.h"

#include <cmath>

#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "core/format.h"

namespace zd {
namespace {

// Longitude into [-180, 180).
double NormLon(double x) {
    x = std::fmod(x, 360.0);
    if (x < -180.0) x += 360.0;
    if (x >= 180.0) x -= 360.0;
    return x;
}

// The house a position stands in, 0 when the library could not place the point.
int HouseOf(double h) { return h >= 1.0 && h < 13.0 ? static_cast<int>(h) : 0; }

// A real passage over a cusp changes the house position only a little across the refined
// interval (west side in house k + 1, east side in house k). Where a body never reaches the
// axis (circumpolar, or never rising), some systems let the position jump instead.
bool Continuous(double hWest, double hEast) {
    double d = hWest - hEast;
    if (d < -6.0) d += 12.0;
    if (d > 6.0) d -= 12.0;
    return d >= 0.0 && d < 0.5;
}

// The crossing of one cusp at one latitude.
class tCrossing {
public:
    tCrossing(const tAcgChart& chart, const tAcgPoint& p, char hsys, int cusp, double lat)
        : chart_(chart), p_(p), hsys_(hsys), lat_(lat), target_(cusp == 0 ? 12 : cusp) {}

    // Going east the body passes from house k + 1 into house k (house 12 for the AC). The scan
    // runs over the whole circle in half-degree steps from -180 and takes the first place where
    // the body enters house k; the crossing is then refined west of it.
    std::optional<double> Find(tAcgDensity density) const { return Scan(-180.0, kSteps, density); }

    // The same near a node of the neighbouring latitude first (a line moves little from one
    // latitude to the next); the whole circle when nothing is found there.
    std::optional<double> FindNear(double lon, tAcgDensity density) const {
        if (auto n = Scan(lon - kNear, static_cast<int>(2 * kNear / kCoarse) + 1, density)) return n;
        return Find(density);
    }

private:
    std::optional<double> Scan(double from, int steps, tAcgDensity density) const {
        double hPrev = H(from - kCoarse);
        for (int i = 0; i < steps; ++i) {
            const double lon = from + kCoarse * i;
            const double h = H(lon);
            if (HouseOf(h) == target_ && HouseOf(hPrev) != target_) {
                double node = 0, hWest = 0, hEast = 0;
                if (density == tAcgDensity::samples) {
                    // Back in 0.01 degree steps to the first place outside house k.
                    int back = 0;
                    double x = lon, hx = h;
                    while (HouseOf(hx) == target_ && back < kFineSteps) {
                        ++back;
                        x = lon - kFine * back;
                        hx = H(x);
                    }
                    node = x;
                    hWest = hx;
                    hEast = H(x + kFine);
                } else {
                    double a = lon - kCoarse, b = lon, ha = hPrev, hb = h;
                    while (b - a > kDenseTolerance) {
                        const double m = (a + b) / 2.0;
                        const double hm = H(m);
                        if (HouseOf(hm) == target_) {
                            b = m;
                            hb = hm;
                        } else {
                            a = m;
                            ha = hm;
                        }
                    }
                    node = (a + b) / 2.0;
                    hWest = ha;
                    hEast = hb;
                }
                if (HouseOf(hWest) == target_ % 12 + 1 && Continuous(hWest, hEast)) return NormLon(node);
            }
            hPrev = h;
        }
        return std::nullopt;
    }

    double H(double lon) const { return AcgHousePos(chart_, hsys_, lon, lat_, p_); }

    static constexpr double kCoarse = 0.5;
    static constexpr int kSteps = 720;
    static constexpr double kFine = 0.01;
    static constexpr int kFineSteps = 50;
    static constexpr double kDenseTolerance = 0.0001;
    static constexpr double kNear = 10.0;

    const tAcgChart& chart_;
    const tAcgPoint& p_;
    char hsys_;
    double lat_;
    int target_;
};

}  // namespace

int AcgCusp(int axis) {
    if (axis < 0 || axis >= kAcgAxisCount) return -1;
    if (axis < 12) return axis;
    return (axis - 12) * 3;
}

bool AcgUsesBodyLatitude(int axis) { return axis >= 12 && axis < kAcgAxisCount; }

tAcgChart AcgChartOf(const tChartResult& chart, char hsys) {
    tAcgChart c;
    c.SidTime = chart.ChartData.SidTime;
    c.Obliquity = chart.ChartData.Obliquity;
    c.TimeUnknown = chart.ChartData.TimeUnknown;
    c.HouseSys = hsys;
    if (chart.Flags & kFlagSidereal) {
        const double jd = chart.Derived.Computed ? chart.Derived.ComputationJD : chart.Moment.JD;
        c.Ayanamsa = Ayanamsa(jd, chart.Flags);
    }
    return c;
}

std::optional<tAcgPoint> AcgBodyPoint(const tPlanetList& list, int body, int partner, int axis,
                                      double ayanamsa) {
    if (axis < 0 || axis >= kAcgAxisCount) return std::nullopt;
    if (body < 0 || body >= kBodyCount || body >= static_cast<int>(list.size())) return std::nullopt;
    if (partner >= kBodyCount || partner >= static_cast<int>(list.size())) return std::nullopt;
    const tPlanet& b = list[body];
    tAcgPoint p;
    double lon = b.PlanetPos, lat = b.PlanetLat;
    if (partner >= 0) {
        const tPlanet& q = list[partner];
        lon = MidLongitude(q.PlanetPos, b.PlanetPos);
        lat = MidLongitude(q.PlanetLat, b.PlanetLat);
    }
    p.Lon = ReduceMod(lon + ayanamsa, 360.0);
    p.Lat = AcgUsesBodyLatitude(axis) ? lat : 0.0;
    return p;
}

double AcgHousePos(const tAcgChart& chart, char hsys, double lon, double lat, const tAcgPoint& p) {
    const double armc = ReduceMod((lon / 15.0 + chart.SidTime) * 15.0, 360.0);
    return HousePos(armc, lat, chart.Obliquity, hsys, p.Lon, p.Lat);
}

const std::vector<double>& AcgDenseLatitudes() {
    static const std::vector<double> lats = [] {
        std::vector<double> v;
        for (double q = 80.0 * 4; q > 60.0 * 4; --q) v.push_back(q / 4.0);
        for (int d = 60; d > -60; --d) v.push_back(d);
        for (double q = -60.0 * 4; q >= -80.0 * 4; --q) v.push_back(q / 4.0);
        return v;
    }();
    return lats;
}

tAcgLine ComputeAcgLine(const tAcgChart& chart, const tAcgPoint& p, int axis, tAcgDensity density) {
    tAcgLine out;
    if (axis < 0 || axis >= kAcgAxisCount) {
        out.Status = tAcgStatus::badAxis;
        return out;
    }
    if (chart.TimeUnknown) {
        out.Status = tAcgStatus::timeUnknown;
        return out;
    }
    const int k = AcgCusp(axis);
    // The real rising, culmination and setting of a body with its latitude are the angles of its
    // own diurnal arc: the semi-arc positions give them whatever system the houses use.
    const char hsys = AcgUsesBodyLatitude(axis) ? 'P' : chart.HouseSys;
    // Cusps 4 and 10 are the meridian in every system but equal houses: one longitude for all
    // latitudes, found at the equator.
    const bool meridian = (k == 3 || k == 9) && hsys != 'E';
    const std::vector<double> samples(kAcgSampleLatitudes.begin(), kAcgSampleLatitudes.end());
    const std::vector<double>& lats = density == tAcgDensity::dense ? AcgDenseLatitudes() : samples;

    std::vector<std::optional<double>> nodes(lats.size());
    if (meridian) {
        const std::optional<double> lon = tCrossing(chart, p, hsys, k, 0.0).Find(density);
        for (auto& n : nodes) n = lon;
        out.TurnLon = lon;
    } else {
        for (size_t i = 0; i < lats.size(); ++i) {
            const tCrossing c(chart, p, hsys, k, lats[i]);
            // Dense lines follow their previous node; the ten samples are each scanned whole.
            if (density == tAcgDensity::dense && i > 0 && nodes[i - 1])
                nodes[i] = c.FindNear(*nodes[i - 1], density);
            else nodes[i] = c.Find(density);
        }
        if (density == tAcgDensity::samples) out.TurnLon = nodes[4];
    }
    std::vector<tGeoPoint> piece;
    auto close = [&] {
        // A single node draws nothing.
        if (piece.size() >= 2) out.Line.Pieces.push_back(piece);
        piece.clear();
    };
    for (size_t i = 0; i < lats.size(); ++i) {
        if (nodes[i]) piece.push_back({*nodes[i], lats[i]});
        else close();
    }
    close();
    return out;
}

}  // namespace zd
