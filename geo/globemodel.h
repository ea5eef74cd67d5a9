// The state of the globe scene, kept apart from the view that draws it: the page's controls
// and the computations change the model, the globe view (and the offscreen renderer of the
// command line) read it and redraw when told. Standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace zd {

// A place on Earth in degrees, east and north positive.
struct tGeoPoint {
    double Lon = 0;
    double Lat = 0;
};

// One line drawn on the globe: unbroken pieces of nodes; a gap (a latitude where the body never
// reaches the axis) separates two pieces. The view draws each piece as a smooth curve.
struct tGeoLine {
    std::vector<std::vector<tGeoPoint>> Pieces;
};

enum class tArrowStyle { noArrow, red, blue, yellow };

struct tGlobeArrow {
    bool Visible = false;
    tGeoPoint At;
};

class tGlobeModel {
public:
    // The line sets of chart One and chart Two; drawn in the arrows' red-orange and blue.
    std::array<tGeoLine, 2> AxisLines;
    std::array<bool, 2> AxisVisible{false, false};
    // Arrows from the centre, indexed by style − 1 (red, blue, yellow). Red is visible from the start.
    std::array<tGlobeArrow, 3> Arrows{tGlobeArrow{true, {}}, tGlobeArrow{}, tGlobeArrow{}};
    // The place under the camera (the camera orbits the centre at radius 10 looking at it).
    tGeoPoint CameraAt;
    // The zoom: the camera's focal length, always the zoom slider's value.
    double FocalLength = 50;
    // True while the political map is laid over the physical one.
    bool MapIsPol = false;
    // True when the high-resolution tile set is installed (set by the view at its creation).
    bool HiResGlobe = false;

    static constexpr double kZoomMin = 50;
    double ZoomMax() const { return HiResGlobe ? 300 : 180; }
    // From this focal length on the view shows the 3 × 3 window of high-resolution tiles.
    double ZoomThreshold() const { return HiResGlobe ? 140 : 200; }

    // Turns the camera around the globe's centre by the given degrees (east, north positive);
    // the latitude stays within ±89.9°, the longitude wraps into (−180, 180].
    void Orbit(double dLon, double dLat);

    // Views register here; the changer calls Changed() once after a set of changes.
    void OnChanged(std::function<void()> listener) { Listeners.push_back(std::move(listener)); }
    void Changed() const {
        for (const auto& l : Listeners) l();
    }

private:
    std::vector<std::function<void()>> Listeners;
};

inline void tGlobeModel::Orbit(double dLon, double dLat) {
    double lon = CameraAt.Lon + dLon;
    while (lon > 180) lon -= 360;
    while (lon <= -180) lon += 360;
    double lat = CameraAt.Lat + dLat;
    if (lat > 89.9) lat = 89.9;
    if (lat < -89.9) lat = -89.9;
    CameraAt = {lon, lat};
}

}  // namespace zd
