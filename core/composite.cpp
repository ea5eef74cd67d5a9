#include "core/composite.h"

#include <algorithm>
#include <cmath>

#include "core/ephemeris.h"
#include "core/format.h"

namespace zd {
namespace {

// Of x and its opposite point, the one within 90 degrees of ref.
double NearerOfAxis(double x, double ref) {
    const double d = x - ref;
    if (d > 90 && d < 270) x -= 180;
    else if (d < -90 && d > -270) x += 180;
    return ReduceMod(x, 360.0);
}

}  // namespace

tComposite CompositeList(const tPlanetList& one, const tPlanetList& two) {
    tComposite c;
    if (one.size() != two.size()) return c;
    c.Planets.reserve(kPlanetListSize);
    for (size_t i = 0; i < one.size(); ++i) {
        const tPlanet& o = one[i];
        const tPlanet& t = two[i];
        double p = ReduceMod(MidLongitude(o.PlanetPos, t.PlanetPos), 360.0);
        if (o.PlanetNo == body::AC) {
            c.hcusps[1] = p;
        } else if (o.PlanetNo > body::AC && o.PlanetNo <= 112 && i > 0) {
            p = NearerOfAxis(p, c.Planets[i - 1].PlanetPos);
            c.hcusps[o.PlanetNo - 100] = p;
        }
        tPlanet e;
        e.PlanetNo = o.PlanetNo;
        e.OrderNo = static_cast<int>(i);
        e.PlanetPos = p;
        e.PlanetLat = 0;
        e.PlanetDecl = 0;
        e.H12 = std::fmod(p, 30.0);
        // The MC point keeps to the side of the composite's tenth cusp, as that cusp does.
        e.MCPos =
            o.PlanetNo == body::MC ? NearerOfAxis(ReduceMod(MidLongitude(o.MCPos, t.MCPos), 360.0), p) : 0;
        e.RelSpeed = -1;
        e.MoonPhase = -1;
        if (i < static_cast<size_t>(kBodyCount)) {
            e.StdLine = FormatZodiac(p, false, true, false);
            e.ExtdLine = FormatZodiac(p, false, true, true);
        }
        e.Valid = o.Valid && t.Valid;
        c.Planets.push_back(std::move(e));
    }
    return c;
}

void CompositeCusps(const tPlanetList& comp, double* hcusps) {
    for (const tPlanet& p : comp)
        if (IsHouseCode(p.PlanetNo)) hcusps[p.PlanetNo - 100] = p.PlanetPos;
}

std::vector<std::string> CompositeListLines(const tPlanetList& comp, const double* hcusps, bool timeUnknown) {
    return PositionsListLines(comp, hcusps, timeUnknown);
}

double MeanGeoLongitude(double lon1, double lon2) {
    double m = (lon1 + lon2) / 2;
    if (std::fabs(lon2 - lon1) > 180) m = m > 0 ? m - 180 : m + 180;
    return m;
}

tDavison CalcDavison(const tChartInput& one, const tChartInput& two, bool timeUnknown,
                     const std::string& glDeg) {
    tDavison d;
    double lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0;
    tParsedMoment m1, m2;
    d.BadField = ReadBirthMoment(one, &lon1, &lat1, &m1);
    if (d.BadField != tInputField::none) {
        d.BadChart = 1;
        return d;
    }
    d.BadField = ReadBirthMoment(two, &lon2, &lat2, &m2);
    if (d.BadField != tInputField::none) {
        d.BadChart = 2;
        return d;
    }
    d.JD = (m1.JD + m2.JD) / 2;
    // Half a second later, then whole seconds: a moment a hair below the full minute (the
    // rounding of the Julian day) keeps that minute, and the date follows across midnight.
    double hour = 0;
    RevJul(d.JD + 0.5 / 86400.0, 1, &d.Year, &d.Month, &d.Day, &hour);
    const long secs = std::min(86399L, static_cast<long>(std::floor(hour * 3600.0)));
    d.Hour = static_cast<int>(secs / 3600);
    d.Minute = static_cast<int>(secs % 3600 / 60);
    // A mean moment before the calendar reform is written as a Gregorian date, so the mark
    // keeps it from being read back as a Julian one.
    d.Date = FormatDate(d.Year, d.Month, d.Day, false, false, false,
                        IsBeforeGregorianReform(d.Year, d.Month, d.Day));
    d.Time = timeUnknown ? std::string() : FormatTime(d.Hour, d.Minute, 0);
    d.Zone = "0";
    d.Lon = MeanGeoLongitude(lon1, lon2);
    d.Lat = (lat1 + lat2) / 2;
    d.LonText = FormatGeo(d.Lon, true, glDeg);
    d.LatText = FormatGeo(d.Lat, false, glDeg);
    return d;
}

}  // namespace zd
