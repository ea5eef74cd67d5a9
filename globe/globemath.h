// The globe's geometry without any drawing: scene coordinates of places and back, the smooth
// curve through a line's nodes, the 3 × 3 window of high-resolution tiles, and the texts a
// Shift-click on the globe writes into a chart's relocation fields.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geo/globemodel.h"

namespace zd {

struct tVec3 {
    double X = 0, Y = 0, Z = 0;
};

// A place at radius r: (−r cos φ sin λ, r sin φ, −r cos φ cos λ).
tVec3 PlaceToScene(const tGeoPoint& p, double r = 1);
// The place of a scene point (any radius but 0); longitude in (−180, 180].
tGeoPoint SceneToPlace(const tVec3& v);

// A smooth curve through the nodes (cubic interpolation, the curve passes through every node),
// on the unit sphere, with `steps` points per pair of neighbouring nodes.
std::vector<tVec3> SmoothPiece(const std::vector<tGeoPoint>& nodes, int steps = 8);

// The world map is cut into 18 columns of 20° (column c covers 20c − 200 to 20c − 180) and 12
// rows of 15° (row r covers 90 − 15r down to 75 − 15r); tile number n = c + 18r.
constexpr int kTileColumns = 18;
constexpr int kTileRows = 12;
constexpr int kProbeTile = 19;  // the tile set is installed when this tile's file exists
inline int TileNumber(int column, int row) { return column + kTileColumns * row; }
// "geo8192_" + n + ".jpg", n with at least two digits.
std::string TileMapName(int n);
std::string TileOverlayName(int n);

// The column and row of the tile in the centre of the view: column Round(λ + 200) div 20 (a
// column beyond 18 is 1), row Round(|φ − 90|) div 15 (rounding halves to even).
struct tTileCell {
    int Column = 0, Row = 0;
};
tTileCell CentreTile(const tGeoPoint& p);
// A column moved by d with wrap-around (0 → 18, 19 → 1).
int WrapColumn(int column);

// The 3 × 3 window of tiles around the centre tile: index [i][j], i = 0 west … 2 east,
// j = 0 north … 2 south. Each slot has a fixed texture slot of the renderer (Slot[i][j]) that
// moves with its tile when the window moves, so a step of one column or row loads only the
// entering tiles. Load(slot, n) loads tile n into a texture slot and says whether it exists.
class tTileWindow {
public:
    using Loader = std::function<bool(int slot, int n)>;
    explicit tTileWindow(Loader load);

    // Centres the window on the tile under p.
    void Open(const tGeoPoint& p);
    // Moves the window by one column east (+1) or west (−1) and one row south (+1) or north (−1).
    void Move(int dColumn, int dRow);
    // Moves the window when the place in view lies in its outer ring (the view has turned).
    // False when p lies in none of its shown tiles (the view jumped: open the window anew).
    bool Follow(const tGeoPoint& p);
    // Reloads every tile (the overlay changed).
    void Reload();

    int No(int i, int j) const { return SNo[i][j]; }      // 0: nothing shown in that slice
    int Slot(int i, int j) const { return Slots[i][j]; }  // the texture slot of slice (i, j)
    bool Shown(int i, int j) const { return SNo[i][j] > 0; }
    int CentreColumn() const { return SFNoLon; }
    int CentreRow() const { return SFNoLat; }

private:
    void SetSlice(int i, int j, int row, int column);
    Loader Load;
    std::array<std::array<int, 3>, 3> SNo{};
    std::array<std::array<int, 3>, 3> Slots{};
    int SFNoLon = 0, SFNoLat = 0;
};

// The relocation texts of a Shift-click at p: whole degrees and whole minutes (cut, not
// rounded) and the direction, as FormatGeoDMS writes them.
struct tRelocTexts {
    std::string Lon, Lat;
};
tRelocTexts RelocationTexts(const tGeoPoint& p, const std::string& degreeSign);

// The zone text that keeps a local-mean-time chart's moment when its place changes: the birth
// longitude ÷ 15 as hours and minutes, "-" before a western one ("-0:30" for 7° 30′ W, "-5:00"
// for 75° W, "1:00" for 15° E).
std::string LocalMeanZoneText(double birthLon);

}  // namespace zd
