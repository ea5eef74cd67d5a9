/*
 * Turns places into points of the globe scene and back, smooths a line's nodes into a curve on the
 * unit sphere, names the high-resolution tiles, keeps the 3 × 3 window of them, and writes the
 * relocation and zone texts. The window's calls share SNo and Slots. Open and Reload fill every
 * slice. Follow calls Move when an outer shown slice holds the place in view. SetSlice loads a
 * slice only when its tile number changes.
 */
#include "globe/globemath.h"

#include <cmath>
#include <cstdio>

#include "core/format.h"

namespace zd {

namespace {
constexpr double kRad = 3.14159265358979323846 / 180;
}

// Longitude 0 on the equator lands on (0, 0, −r), 90° east on (−r, 0, 0), and the north pole on
// (0, r, 0).
tVec3 PlaceToScene(const tGeoPoint& p, double r) {
    const double lon = p.Lon * kRad, lat = p.Lat * kRad;
    return {-r * std::cos(lat) * std::sin(lon), r * std::sin(lat), -r * std::cos(lat) * std::cos(lon)};
}

tGeoPoint SceneToPlace(const tVec3& v) {
    const double r = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
    // For (0, 0, −1) atan2 gives −90, so the longitude is 0; for (−1, 0, 0) it gives 180, so −270,
    // which is moved to 90.
    double lon = -(std::atan2(v.Z, v.X) / kRad + 90);
    if (lon <= -180) lon += 360;
    // Rounding can push Y / r a hair past ±1, where acos would give NaN; the latitude is 90 minus
    // the angle from the north pole.
    double y = v.Y / r;
    if (y > 1) y = 1;
    if (y < -1) y = -1;
    return {lon, 90 - std::acos(y) / kRad};
}

std::vector<tVec3> SmoothPiece(const std::vector<tGeoPoint>& nodes, int steps) {
    std::vector<tVec3> pts;
    for (const auto& n : nodes) pts.push_back(PlaceToScene(n));
    // Fewer than three nodes, or fewer than two steps, come back as their scene points without
    // smoothing.
    if (pts.size() < 3 || steps < 2) return pts;
    // Catmull-Rom through the nodes, the end nodes doubled; each point put back on the sphere.
    std::vector<tVec3> out;
    const size_t n = pts.size();
    for (size_t k = 0; k + 1 < n; ++k) {
        const tVec3& p0 = pts[k == 0 ? 0 : k - 1];
        const tVec3& p1 = pts[k];
        const tVec3& p2 = pts[k + 1];
        const tVec3& p3 = pts[k + 2 < n ? k + 2 : n - 1];
        for (int s = 0; s < steps; ++s) {
            // t runs from 0 to (steps − 1) / steps, so each pair starts exactly on node k and
            // never emits t = 1; 3 nodes at 8 steps give 2 × 8 + 1 = 17 points.
            const double t = static_cast<double>(s) / steps, t2 = t * t, t3 = t2 * t;
            auto c = [&](double a, double b, double cc, double d) {
                return 0.5 * (2 * b + (-a + cc) * t + (2 * a - 5 * b + 4 * cc - d) * t2 +
                              (-a + 3 * b - 3 * cc + d) * t3);
            };
            tVec3 v{c(p0.X, p1.X, p2.X, p3.X), c(p0.Y, p1.Y, p2.Y, p3.Y), c(p0.Z, p1.Z, p2.Z, p3.Z)};
            const double len = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
            // A point at or near the centre keeps its length instead of being divided by almost
            // zero.
            if (len > 1e-9) v = {v.X / len, v.Y / len, v.Z / len};
            out.push_back(v);
        }
    }
    // The last node, which no pair reaches at t = 0, closes the curve.
    out.push_back(pts.back());
    return out;
}

std::string TileMapName(int n) {
    char buf[32];
    // 5 gives geo8192_05.jpg; from 100 on the number has three digits.
    std::snprintf(buf, sizeof buf, "geo8192_%02d.jpg", n);
    return buf;
}

std::string TileOverlayName(int n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "pol8192_%02d.png", n);
    return buf;
}

// A distance of any size wraps: 0 → 18, −1 → 17, 37 → 1.
int WrapColumn(int column) {
    while (column < 1) column += kTileColumns;
    while (column > kTileColumns) column -= kTileColumns;
    return column;
}

tTileCell CentreTile(const tGeoPoint& p) {
    tTileCell c;
    // λ = −180 gives 20 div 20 = 1, λ = 170 gives 18, and λ = 179.6 rounds to 380, column 19,
    // turned into 1; for rows, φ = 90 gives 0, φ = 0 gives 6, and φ = −90 gives 12, a row with no
    // tile.
    c.Column = static_cast<int>(std::nearbyint(p.Lon + 180 + 20)) / 20;
    if (c.Column > kTileColumns) c.Column = 1;
    c.Row = static_cast<int>(std::nearbyint(std::abs(p.Lat - 90))) / 15;
    return c;
}

// Each slice starts with its own texture slot 0..8 and tile number 0, meaning nothing shown.
tTileWindow::tTileWindow(Loader load) : Load(std::move(load)) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) Slots[i][j] = i * 3 + j;
}

void tTileWindow::SetSlice(int i, int j, int row, int column) {
    const int n = TileNumber(column, row);
    // The number is stored before loading, so an unchanged tile is not loaded twice; a missing or
    // failed tile resets it to 0, and the next call tries again.
    if (n == SNo[i][j]) return;
    SNo[i][j] = n;
    // Rows beyond the poles have no tile; their numbers name no file.
    const bool inside = row >= 0 && row < kTileRows && column >= 1 && column <= kTileColumns;
    if (!inside || !Load(Slots[i][j], n)) SNo[i][j] = 0;
}

void tTileWindow::Open(const tGeoPoint& p) {
    const tTileCell c = CentreTile(p);
    SFNoLon = c.Column;
    SFNoLat = c.Row;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) SetSlice(i, j, SFNoLat + j - 1, WrapColumn(SFNoLon + i - 1));
}

void tTileWindow::Reload() {
    // Zeroed numbers keep the equality test in SetSlice from skipping any slice.
    for (auto& col : SNo) col.fill(0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) SetSlice(i, j, SFNoLat + j - 1, WrapColumn(SFNoLon + i - 1));
}

void tTileWindow::Move(int dColumn, int dRow) {
    std::array<std::array<int, 3>, 3> no{}, slots{};
    std::array<std::array<bool, 3>, 3> kept{}, taken{};
    std::vector<std::pair<int, int>> entering;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // New slice (i, j) takes the old slice one move away: with dColumn = 1, new i = 0 and
            // 1 take old 1 and 2, and new i = 2 enters. Each old slice is taken at most once, so
            // the untaken ones match the entering ones in count.
            const int oi = i + dColumn, oj = j + dRow;
            if (oi >= 0 && oi < 3 && oj >= 0 && oj < 3) {
                no[i][j] = SNo[oi][oj];
                slots[i][j] = Slots[oi][oj];
                kept[i][j] = true;
                taken[oi][oj] = true;
            } else {
                entering.emplace_back(i, j);
            }
        }
    // The entering tiles take the texture slots of the leaving ones.
    size_t e = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!taken[i][j]) slots[entering[e].first][entering[e].second] = Slots[i][j], ++e;
    SNo = no;
    Slots = slots;
    SFNoLon = WrapColumn(SFNoLon + dColumn);
    // The row is not wrapped; rows past the poles reach SetSlice, which shows nothing there.
    SFNoLat += dRow;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (!kept[i][j]) SetSlice(i, j, SFNoLat + j - 1, WrapColumn(SFNoLon + i - 1));
}

bool tTileWindow::Follow(const tGeoPoint& p) {
    // The tile under p by its borders; only a shown slice of the outer ring moves the window.
    const int column = WrapColumn(static_cast<int>(std::floor((p.Lon + 180) / 20)) + 1);
    int row = static_cast<int>(std::floor((90 - p.Lat) / 15));
    if (row > kTileRows - 1) row = kTileRows - 1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The centre slice returns true without moving; an outer one moves by its offset, so
            // slice (2, 1) gives Move(1, 0), one column east.
            if (!Shown(i, j) || SNo[i][j] != TileNumber(column, row)) continue;
            if (i != 1 || j != 1) Move(i - 1, j - 1);
            return true;
        }
    return false;
}

tRelocTexts RelocationTexts(const tGeoPoint& p, const std::string& degreeSign) {
    // Degrees and minutes are cut toward zero and the sign goes into the direction: −7.75 gives 7
    // degrees, 45 minutes, west.
    auto dms = [&](double x, int neg, int pos) {
        const double whole = std::trunc(x);
        const int minutes = static_cast<int>(std::abs(std::trunc((x - whole) * 60)));
        return FormatGeoDMS(static_cast<int>(std::abs(whole)), minutes, 0, degreeSign, x < 0 ? neg : pos);
    };
    return {dms(p.Lon, dirWest, dirEast), dms(p.Lat, dirSouth, dirNorth)};
}

std::string LocalMeanZoneText(double birthLon) {
    const double h = birthLon / 15;
    // Minutes of time are cut, not rounded; the small allowance keeps 7° 15′ (29 minutes)
    // from turning into 28 through the binary fraction.
    const double totalMinutes = std::abs(h) * 60 + 1e-9;
    // 100° E gives 400 minutes, 6:40; −0.1° gives 0 minutes but keeps its sign, −0:00.
    const int hours = static_cast<int>(totalMinutes / 60);
    const int minutes = static_cast<int>(totalMinutes - hours * 60.0);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%d:%02d", h < 0 ? "-" : "", hours, minutes);
    return buf;
}

}  // namespace zd
