/*
 * Computes a chart from text input: it parses a place and a moment, given either in free form or
 * in the chart-file code form, turns them into a Julian day in UT, and fills a tChartResult with
 * house cusps, body positions, cusp entries and the lines of the positions list. ComputeChart
 * drives the run in a fixed order. It reads the slot's place and moment, may switch to a return,
 * progressed, tr/pr or directed chart built from a partner's natal list, computes the houses, and
 * then calls CalcPlanet for each catalogue body. All CalcPlanet calls share one tRun, which
 * carries the flags and cusps and caches the Sun's longitude and the ayanamsa for the chart.
 * Bodies and cusp entries end up in one list sorted by OrderNo, and the natal list of a directed
 * chart is read back by those fixed positions.
 */
#include "core/chartcalc.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "core/dignities.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"
#include "core/returns.h"

#ifndef ZD_SWE_EPHE_DIR
// Ephemeris directory used by ComputeChart when the settings name none; a build can define its own
// before this point.
#define ZD_SWE_EPHE_DIR "/usr/share/libswe/ephe"
#endif

namespace zd {

namespace {

constexpr double kOobFactor = 1.00007;  // tolerance of the out-of-bounds test

// Fractional part with the sign of x: 4.93 gives 0.93, -0.25 gives -0.25.
double Frac(double x) { return x - std::trunc(x); }

// Sun, Moon, Mercury, Venus, Mars: the personal points that progress in a tr/pr chart.
bool IsFastPoint(int body) { return body >= 0 && body <= 4; }

// False for the empty string, so an empty field after a sign, a colon or a direction letter is
// rejected.
bool IsAllDigits(const std::string& s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Reads an optionally signed decimal integer; false on anything else.
bool ReadInt(const std::string& s, int& v) {
    std::string t = TrimBlanks(s);
    size_t i = 0;
    bool neg = false;
    if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
        neg = t[0] == '-';
        i = 1;
    }
    std::string digits = t.substr(i);
    // At most nine digits, so std::stoi always fits an int; a lone sign leaves an empty digit
    // string and fails.
    if (!IsAllDigits(digits) || digits.size() > 9) return false;
    v = std::stoi(digits);
    if (neg) v = -v;
    return true;
}

// The Moon's short phase mark, kept three characters wide so that the columns stay aligned.
std::string PhaseMark(int moonPhase) {
    // The split list is kept per thread and rebuilt only when the translated text changes, for
    // instance after a language switch.
    thread_local std::string cachedSource;
    thread_local std::vector<std::string> marks;
    std::string src = Text("PlanetPhaseShort");
    if (src != cachedSource) {
        cachedSource = src;
        marks = CommaTextToList(src);
    }
    // Phase -1 (no phase) maps to entry 0; a code past the end of the list gives an empty mark,
    // which is padded to three blanks.
    size_t idx = static_cast<size_t>(moonPhase + 1);
    std::string m = idx < marks.size() ? marks[idx] : std::string();
    // Padding counts UTF-8 characters rather than bytes, so a multi-byte glyph takes one column.
    size_t len = Utf8Length(m);
    if (len < 3) m.append(3 - len, ' ');
    return m;
}

std::string SpeedText(double speed) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%8.4f", speed);
    return buf;
}

// State shared by all CalcPlanet calls of one ComputeChart. It is filled before the first body is
// computed, and CalcPlanet writes back night, eclipse, the order counter and the two caches.
struct tRun {
    const tCalcSettings* settings = nullptr;
    int32_t iflag = 0;
    char hsys = 'P';
    const double* cusps = nullptr;  // the chart's cusps 1..12 (sign houses of a sidereal chart)
    // chartJD is the moment the bodies are computed for; secondJD is the event moment, which a
    // tr/pr chart uses for the slow bodies.
    double chartJD = 0, secondJD = 0;
    double lat = 0, lon = 0;
    double obliquity = 0, armc = 0;
    bool progressed = false, trpr = false, directed = false;
    // Solar arc of a directed chart, in [0, 360); -1 in all other charts.
    double arc = -1;
    bool timeUnknown = false;
    const tPlanetList* natal = nullptr;
    bool night = false;
    // Next OrderNo to give out: bodies get 0, 1, 2 ... in computation order, ahead of the cusp
    // entries at 101..112.
    int orderCounter = 0;
    tEclipsePoint eclipse;
    std::string glDeg;
    // The Sun's longitude as the chart computed it (the Moon's phase needs it) and the ayanamsa
    // of the chart's moment: each asked of the ephemeris once per chart.
    double sunJD = 0, sunLon = 0;
    bool sunKnown = false;
    double ayanJD = 0, ayan = 0;
    bool ayanKnown = false;
};

// Whole-sign houses and houses of 1 = Aries of a sidereal chart begin at the sidereal signs,
// which the library's house position routine does not know: the position is counted from the
// chart's first cusp.
bool SiderealSignHouses(const tRun& run) {
    return (run.iflag & kFlagSidereal) && (run.hsys == 'W' || run.hsys == 'N') && run.cusps;
}

// One body of the catalogue (CalcPlanet).
tPlanet CalcPlanet(int body, int index, tRun& run) {
    double xx[6] = {0}, dd[6] = {0};
    const bool fast = IsFastPoint(body);
    // In a tr/pr chart only the five fast points progress (chartJD); the other bodies stand at the
    // event moment.
    const double jd = (run.trpr && !fast) ? run.secondJD : run.chartJD;

    double sunLon = 0;
    bool sunFailed = false;
    if (body == body::Moon) {
        // The cached Sun is reused only for the same moment. A directed chart never fills the
        // cache, because its Sun comes from the arc, so there the Moon's phase always asks the
        // ephemeris for the true Sun.
        if (run.sunKnown && run.sunJD == jd && !run.directed) {
            sunLon = run.sunLon;
        } else {
            double sx[6] = {0};
            sunFailed = CalcUt(jd, body::Sun, run.iflag, sx) < 0;
            sunLon = sx[0];
        }
    }

    bool failed = false;
    if (run.directed) {
        // Natal longitude plus the arc; with both below 360, one subtraction brings the sum back
        // into [0, 360).
        double x = (*run.natal)[index].PlanetPos + run.arc;
        if (x >= 360.0) x -= 360.0;
        xx[0] = x;
    } else {
        failed = CalcEphemeris(body, run.iflag, jd, xx, dd) < 0;
        // Only a successfully computed Sun is cached, so a failed Sun makes the Moon ask again and
        // fail, which leaves it without a phase.
        if (body == body::Sun && !failed) {
            run.sunJD = jd;
            run.sunLon = xx[0];
            run.sunKnown = true;
        }
    }

    // No phase without both lights (outside the ephemeris' range, for instance).
    int moonPhase = -1;
    if (body == body::Moon && !failed && !sunFailed) {
        tEclipsePoint pt;
        // An eclipse found at the Moon's moment becomes the chart's eclipse point; otherwise
        // run.eclipse keeps its default.
        moonPhase = MoonEclipseMark(jd, sunLon, xx[0], run.iflag, run.lon, run.lat, &pt);
        if (pt.Found) run.eclipse = pt;
    }

    // House position with ecliptic latitude 0; none in derived charts or without a birth time.
    const bool noHouse = failed || run.progressed || run.trpr || run.directed || run.timeUnknown;
    double housePos = 0;
    int houseNo = 0;
    // The house position routine works on the tropical ecliptic; sidereal longitudes are turned
    // back by the ayanamsa so that bodies fall between the (sidereal) cusps they belong to.
    double ayan = 0.0;
    if (!noHouse && (run.iflag & kFlagSidereal)) {
        // Asked again only when the moment changes; in a chart with houses every body uses
        // chartJD, so this happens once.
        if (!run.ayanKnown || run.ayanJD != jd) {
            run.ayan = Ayanamsa(jd, run.iflag);
            run.ayanJD = jd;
            run.ayanKnown = true;
        }
        ayan = run.ayan;
    }
    if (!noHouse) {
        // Example: cusps[1] = 15 and a body at 47 give 1 + 32/30 = 2.07, so house 2.
        housePos = SiderealSignHouses(run) ? 1.0 + ReduceMod(xx[0] - run.cusps[1], 360.0) / 30.0
                                           : HousePos(run.armc, run.lat, run.obliquity, run.hsys,
                                                      ReduceMod(xx[0] + ayan, 360.0), 0);
        houseNo = static_cast<int>(std::trunc(housePos));
    }
    // Houses 1 to 6 lie below the horizon, so a Sun there marks a night chart. Without a house the
    // Sun's houseNo is 0 and the chart counts as night; ComputeChart may replace this for some
    // house systems.
    if (body == body::Sun) run.night = houseNo < 7;
    const std::string houseText = HouseText(housePos, !noHouse);

    // dd[1] is the declination from the equatorial call, compared against the chart's obliquity.
    const bool oob = IsOutOfBounds(dd[1], run.obliquity);
    std::string stdText, extText;
    if (failed) {
        // A failed body shows the same placeholder in both lines and gets no house text beyond "(
        // .. )" and no speed.
        stdText = "    ./.   ";
        extText = "    ./.   ";
    } else {
        stdText = FormatZodiac(xx[0], oob, true, false) + " ";
        extText = FormatZodiac(xx[0], oob, true, true) + " ";
        // The Moon's row (index 1) carries the phase mark in the column where the other bodies
        // carry R for retrograde.
        if (index == 1) stdText += PhaseMark(moonPhase);
        else stdText += xx[3] < 0 ? "R  " : "   ";
        stdText += " ";
    }

    std::string arrow;
    if (!noHouse) {
        // Second house position, this time with the body's ecliptic latitude; for systems placed
        // by longitude alone it is the same value as the first.
        const double hp2 =
            HousePosByLongitude(run.hsys)
                ? housePos
                : HousePos(run.armc, run.lat, run.obliquity, run.hsys, ReduceMod(xx[0] + ayan, 360.0), xx[1]);
        // Koch (and Placidus) cannot place a body with its latitude where it never rises or
        // sets at this place: the library then answers 0. No arrow then, as there is no house.
        if (hp2 >= 1.0 && hp2 < 13.0) {
            int h2 = static_cast<int>(std::trunc(hp2));
            // Example: 5.97 without latitude and 6.02 with it appends "  -> 6".
            if (h2 != houseNo) arrow = "  -> " + std::to_string(h2);
        }
    }

    tPlanet p;
    p.PlanetPos = xx[0];
    p.PlanetLat = xx[1];
    p.PlanetDecl = dd[1];
    p.Retrograde = xx[3] < 0;
    p.OutOfBounds = oob;
    p.Progressed = run.progressed || (run.trpr && fast);
    p.Directed = run.directed;
    const double mean = MeanDailySpeed(body);
    // Example: a speed of -0.5 degrees per day against a mean of 1.0 gives 0.5; -1 marks the ratio
    // as unknown.
    p.RelSpeed = (run.directed || mean <= 0) ? -1.0 : std::fabs(xx[3]) / mean;
    if (!failed && !run.directed) {
        p.Speed = xx[3];
        p.DeclSpeed = dd[4];
    }
    p.MoonPhase = moonPhase;
    p.StdLine = stdText + houseText + arrow;
    p.ExtdLine = extText;
    // The extended line adds declination and daily speed only for computed, undirected positions.
    if (!failed && !run.directed) p.ExtdLine += FormatGeo(dd[1], false, run.glDeg, true) + SpeedText(xx[3]);
    p.OrderNo = run.orderCounter++;
    // Degrees within the sign, from 0 up to but not including 30.
    p.H12 = ReduceMod(xx[0], 30.0);
    p.MCPos = 0;
    p.PlanetNo = body;
    p.Valid = !failed;
    return p;
}

// List entry for cusp 1..12. PlanetNo and OrderNo of 100 + cusp sort it after every body; in a
// tr/pr chart the cusps count as progressed, unlike the slow bodies.
tPlanet HouseEntry(int cusp, double pos, const tRun& run) {
    tPlanet p;
    p.PlanetNo = 100 + cusp;
    p.OrderNo = 100 + cusp;
    p.PlanetPos = pos;
    p.PlanetLat = 0;
    p.PlanetDecl = 0;
    p.H12 = ReduceMod(pos, 30.0);
    p.RelSpeed = -1;
    p.MoonPhase = -1;
    p.Retrograde = false;
    p.OutOfBounds = false;
    p.Valid = true;
    p.Progressed = run.progressed || run.trpr;
    p.Directed = run.directed;
    return p;
}

// Reads a coordinate in the chart-file code form: degrees, one of n/s/e/w, two-digit minutes,
// optional ":" and seconds ("8e33", "47n22:30").
bool ParseGeoCodeText(const std::string& text, bool longitude, double& value) {
    std::string t = TrimBlanks(text);
    size_t pos = t.find_first_of("nsewNSEW");
    // A letter at position 0 means the degrees are missing.
    if (pos == std::string::npos || pos == 0) return false;
    const char dir = static_cast<char>(std::tolower(static_cast<unsigned char>(t[pos])));
    // e/w are accepted only for a longitude and n/s only for a latitude, so "47n22" given as a
    // longitude fails.
    if (longitude != (dir == 'e' || dir == 'w')) return false;
    std::string degText = t.substr(0, pos), rest = t.substr(pos + 1), minText = rest, secText;
    size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        minText = rest.substr(0, colon);
        secText = rest.substr(colon + 1);
        if (!IsAllDigits(secText)) return false;
    }
    // Minutes are required ("8e" fails on its empty minute text); degrees take at most three
    // digits, minutes and seconds at most two.
    if (!IsAllDigits(degText) || !IsAllDigits(minText) || degText.size() > 3 || minText.size() > 2 ||
        secText.size() > 2)
        return false;
    int d = std::stoi(degText), m = std::stoi(minText), s = secText.empty() ? 0 : std::stoi(secText);
    if (m >= 60 || s >= 60) return false;
    // Example: "47n22:30" gives 47 + 22/60 + 30/3600 = 47.375, and "8e33" gives 8.55.
    const double v = d + m / 60.0 + s / 3600.0;
    if (v > (longitude ? 180.0 : 90.0)) return false;
    // South and west are negative.
    value = (dir == 's' || dir == 'w') ? -v : v;
    return true;
}

bool ParseDateCodeText(const std::string& text, tDate& date) {
    std::string t = AsciiLower(TrimBlanks(text));
    date = tDate();
    // Strips every trailing calendar mark, so a repeated letter such as "jj" is accepted.
    while (!t.empty() && (t.back() == 'j' || t.back() == 'g')) {
        (t.back() == 'j' ? date.Julian : date.Gregorian) = true;
        t.pop_back();
    }
    // One calendar or the other, not both ("1.1.2000jg").
    if (date.Julian && date.Gregorian) return false;
    size_t a = t.find('.');
    size_t b = a == std::string::npos ? a : t.find('.', a + 1);
    if (b == std::string::npos) return false;
    // ReadInt allows a sign, so negative years get as far as the year-range check.
    int d, m, y;
    if (!ReadInt(t.substr(0, a), d) || !ReadInt(t.substr(a + 1, b - a - 1), m) ||
        !ReadInt(t.substr(b + 1), y))
        return false;
    if (!IsYearInRange(y)) return false;
    // The day is checked in the calendar chosen by the marks, or by the date itself when it is
    // unmarked.
    if (!IsValidDate(y, m, d, IsJulianCalendarDate(y, m, d, date.Julian, date.Gregorian))) return false;
    date.Year = y;
    date.Month = m;
    date.Day = d;
    return true;
}

bool ParseTimeCodeText(const std::string& text, tTime& time) {
    std::string t = TrimBlanks(text);
    time = tTime();
    // An empty time is valid and reads as 0:00; MomentOfParsed then flags the time as unknown.
    if (t.empty()) return true;
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t c = t.find(':', start);
        parts.push_back(t.substr(start, c == std::string::npos ? std::string::npos : c - start));
        if (c == std::string::npos) break;
        start = c + 1;
    }
    // Hour and minute are required and seconds are optional: "7" and "1:2:3:4" fail, while "12:5"
    // is 12:05:00.
    if (parts.size() < 2 || parts.size() > 3) return false;
    int v[3] = {0, 0, 0};
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!IsAllDigits(parts[i]) || parts[i].size() > 2) return false;
        v[i] = std::stoi(parts[i]);
    }
    if (v[0] > 23 || v[1] > 59 || v[2] > 59) return false;
    time.Hour = v[0];
    time.Minute = v[1];
    time.Second = v[2];
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string HouseText(double housePos, bool known) {
    // Example: 4.3 gives "( 4 )", 4.93 gives "( 4+)" (within a tenth of the next cusp), and an
    // unknown house gives "( .. )".
    std::string num = "..";
    if (known) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%2d", static_cast<int>(std::trunc(housePos)));
        num = buf;
    }
    return "( " + num + (Frac(housePos) >= 0.9 ? "+)" : " )");
}

// Example: with an obliquity of 23.44 the limit is about 23.4416, so a declination of 23.44 is
// still in bounds.
bool IsOutOfBounds(double decl, double obliquity) { return std::fabs(decl) > kOobFactor * obliquity; }

int MoonPhaseOf(double sunLon, double moonLon) {
    double d = moonLon - sunLon;
    // moonLon - sunLon lies in (-360, 360), so one addition gives the elongation in [0, 360).
    if (d < 0) d += 360.0;
    int k = static_cast<int>(std::trunc(d));
    // For a tiny negative d, rounding can make d + 360 come out as exactly 360.
    if (k >= 360) k -= 360;
    // Eight sectors of 45 degrees, each split into three codes at r 0..2, 3..41 and 42..44.
    // Example: d = 93.7 gives k 93, j 2, r 3 and code 7; the codes run 0..23.
    const int j = k / 45;
    const int r = k - 45 * j;
    if (r <= 2) return 3 * j;
    if (r <= 41) return 3 * j + 1;
    return 3 * j + 2;
}

int SolarEclipseAt(double jd, int32_t flags, tEclipsePoint* point) {
    double glon = 0, glat = 0;
    const int32_t r = SolEclipseWhere(jd, flags, &glon, &glat);
    // The point is written only when an eclipse is found.
    if (r <= 0) return -1;
    if (point) {
        point->Found = true;
        point->Lon = glon;
        point->Lat = glat;
    }
    if (r & 8) return 25;   // annular
    if (r & 16) return 26;  // partial
    return 24;              // total (or any other kind)
}

int LunarEclipseAt(double jd, int32_t flags, double lon, double lat) {
    const int32_t r = LunEclipseHow(jd, flags, lon, lat);
    if (r <= 0) return -1;
    if (r & 16) return 28;  // partial
    if (r & 64) return 29;  // penumbral
    return 27;              // total
}

int MoonEclipseMark(double jd, double sunLon, double moonLon, int32_t flags, double lon, double lat,
                    tEclipsePoint* point) {
    const double d = moonLon - sunLon;
    int code = -1;
    // d lies in (-360, 360): an opposition lies near ±180 and a conjunction near 0 or ±360. The
    // two windows never overlap, so at most one eclipse test is made.
    if (std::fabs(std::fabs(d) - 180.0) <= 15.0) code = LunarEclipseAt(jd, flags, lon, lat);
    if (std::fabs(d) <= 15.0 || std::fabs(std::fabs(d) - 360.0) <= 15.0)
        code = SolarEclipseAt(jd, flags, point);
    // No eclipse, or not near a syzygy: the plain phase code.
    if (code == -1) code = MoonPhaseOf(sunLon, moonLon);
    return code;
}

bool ParseChartPlace(const std::string& lonText, const std::string& latText, double* lon, double* lat,
                     tInputField* badField) {
    const std::string& sep = GlyphSet(false).glDeg;
    tGeoParts plon = ParseGeo(lonText, sep, true);
    // The degree separator of either glyph set is accepted, the low one first.
    if (plon.Direction == dirInvalid) plon = ParseGeo(lonText, GlyphSet(true).glDeg, true);
    if (plon.Direction == dirInvalid) {
        if (badField) *badField = tInputField::lon;
        return false;
    }
    tGeoParts plat = ParseGeo(latText, sep, false);
    if (plat.Direction == dirInvalid) plat = ParseGeo(latText, GlyphSet(true).glDeg, false);
    if (plat.Direction == dirInvalid) {
        if (badField) *badField = tInputField::lat;
        return false;
    }
    *lon = plon.Value();
    *lat = plat.Value();
    return true;
}

namespace {

// Reads the birth place, or the relocation place when reloc is set, in the input's form; a failure
// reports the field, turned into its reloc variant when reloc is set.
bool ReadPlace(const tChartInput& in, bool reloc, double& lon, double& lat, tInputField& bad) {
    const std::string& lonText = reloc ? in.RelocLon : in.Lon;
    const std::string& latText = reloc ? in.RelocLat : in.Lat;
    if (in.CodeForm) {
        if (!ParseGeoCodeText(lonText, true, lon)) {
            bad = reloc ? tInputField::relocLon : tInputField::lon;
            return false;
        }
        if (!ParseGeoCodeText(latText, false, lat)) {
            bad = reloc ? tInputField::relocLat : tInputField::lat;
            return false;
        }
        return true;
    }
    tInputField f = tInputField::none;
    if (!ParseChartPlace(lonText, latText, &lon, &lat, &f)) {
        // ParseChartPlace reports only lon or lat; with reloc set, anything other than lon is
        // mapped to relocLat.
        bad = reloc ? (f == tInputField::lon ? tInputField::relocLon : tInputField::relocLat) : f;
        return false;
    }
    return true;
}

// The moment of a checked date, time and zone: calendar fields, zone offset and Julian day (UT).
// The time text only tells whether the time was left blank (time unknown).
tParsedMoment MomentOfParsed(const tDate& date, const tTime& time, const std::string& timeText,
                             const std::string& zoneText, double lon) {
    tParsedMoment m;
    m.iyear = date.Year;
    m.imonth = date.Month;
    m.iday = date.Day;
    m.JulianMark = date.Julian;
    m.GregorianMark = date.Gregorian;
    // An unmarked date before the Gregorian reform is a Julian calendar date, here as in the
    // input fields and the chart files.
    m.gregflag = IsJulianCalendarDate(date) ? 0 : 1;
    m.ihour = time.Hour;
    m.imin = time.Minute;
    m.isec = time.Second;
    m.TimeUnknown = TrimBlanks(timeText).empty();
    m.iTZ = ParseZone(zoneText);
    // Division truncating toward zero: -530 gives -5.5; 9900 gives 99.
    m.dTZ = m.iTZ / 100 + (m.iTZ % 100) / 60.0;
    const double hour = m.ihour + m.imin / 60.0 + m.isec / 3600.0;
    const double jd = JulDay(m.iyear, m.imonth, m.iday, hour, m.gregflag);
    // Local mean time: the clock of the birth longitude.
    m.JD = m.iTZ == kZoneLMT ? jd - lon / 360.0 : jd - m.dTZ / 24.0;
    return m;
}

tParsedMoment MomentOf(const tChartInput& in, double lon, tInputField* badField) {
    // Free-form input goes through CalcJulianDay; code form is checked here field by field.
    if (!in.CodeForm) return CalcJulianDay(in.Date, in.Time, in.Zone, lon, badField);
    tParsedMoment m;
    tDate date;
    tTime time;
    if (!ParseDateCodeText(in.Date, date)) {
        if (badField) *badField = tInputField::date;
        // On failure the default moment is returned and only badField tells the caller.
        return m;
    }
    if (!ParseTimeCodeText(in.Time, time)) {
        if (badField) *badField = tInputField::time;
        return m;
    }
    if (!IsValidZoneText(in.Zone)) {
        if (badField) *badField = tInputField::zone;
        return m;
    }
    return MomentOfParsed(date, time, in.Time, in.Zone, lon);
}

}  // namespace

tChartInput ChartInputOf(const tSlotInput& slot) {
    tChartInput in;
    in.Date = slot.Date;
    in.Time = slot.Time;
    in.Zone = slot.TZ;
    in.Lon = slot.Lon;
    in.Lat = slot.Lat;
    in.CodeForm = false;
    in.RelocOn = slot.RelocOn;
    in.RelocLon = slot.LonReloc;
    in.RelocLat = slot.LatReloc;
    return in;
}

// The same slot without relocation, so a chart read through it stands at the birth place.
tChartInput BirthInputOf(const tSlotInput& slot) {
    tChartInput in = ChartInputOf(slot);
    in.RelocOn = false;
    in.RelocLon.clear();
    in.RelocLat.clear();
    return in;
}

tInputField CheckChartInput(const tChartInput& in) {
    tInputField bad = tInputField::none;
    double lon = 0, lat = 0;
    // Fields are checked in this order: place, then the moment (which needs the longitude for
    // local mean time), then the relocation place. The first bad field is returned.
    if (!ReadPlace(in, false, lon, lat, bad)) return bad;
    MomentOf(in, lon, &bad);
    if (bad != tInputField::none) return bad;
    if (in.RelocOn) ReadPlace(in, true, lon, lat, bad);
    return bad;
}

tInputField ReadBirthMoment(const tChartInput& in, double* lon, double* lat, tParsedMoment* moment) {
    tInputField bad = tInputField::none;
    double lo = 0, la = 0;
    if (!ReadPlace(in, false, lo, la, bad)) return bad;
    const tParsedMoment m = MomentOf(in, lo, &bad);
    if (bad != tInputField::none) return bad;
    // Outputs are written only when place and moment both parse.
    if (lon) *lon = lo;
    if (lat) *lat = la;
    if (moment) *moment = m;
    return bad;
}

const char* InputFieldName(tInputField f) {
    switch (f) {
        case tInputField::date:
            return "date";
        case tInputField::time:
            return "time";
        case tInputField::zone:
            return "zone";
        case tInputField::lon:
            return "longitude";
        case tInputField::lat:
            return "latitude";
        case tInputField::relocLon:
            return "relocation longitude";
        case tInputField::relocLat:
            return "relocation latitude";
        case tInputField::natal:
            return "natal chart";
        default:
            // tInputField::none and any other value give an empty string.
            return "";
    }
}

tParsedMoment CalcJulianDay(const std::string& dateText, const std::string& timeText,
                            const std::string& zoneText, double lon, tInputField* badField) {
    tParsedMoment m;
    tDate date;
    if (!ParseDate(dateText, date)) {
        if (badField) *badField = tInputField::date;
        return m;
    }
    tTime time;
    if (!ParseTime(timeText, time)) {
        if (badField) *badField = tInputField::time;
        return m;
    }
    if (!IsValidZoneText(zoneText)) {
        if (badField) *badField = tInputField::zone;
        return m;
    }
    return MomentOfParsed(date, time, timeText, zoneText, lon);
}

tDerivedSetup SetupDerivedChart(int calcWhat, double eventJD, double natalJD, double natalLat,
                                double natalLon, double natalSunLon, const tCalcSettings& settings,
                                bool haveNatalList) {
    tDerivedSetup s;
    if (!haveNatalList) {
        // Without a usable natal list nothing is computed; Err13 is set only when calcWhat is
        // above 0.
        s.Err13 = calcWhat > 0;
        return s;
    }
    // Modes outside progressed..directed return an uncomputed setup.
    if (calcWhat < cwProgressed || calcWhat > cwDirected) return s;
    s.EventJD = eventJD;
    s.NatalJD = natalJD;
    // Age in tropical years between the event and the birth.
    s.Age = (eventJD - natalJD) / kTropicalYear;
    s.ComputationJD = YearsToDays(eventJD, natalJD);
    s.Lat = natalLat;
    s.Lon = natalLon;
    s.Progressed = calcWhat == cwProgressed;
    s.TrPr = calcWhat == cwTrPr;
    s.Directed = calcWhat == cwDirected;
    double sx[6] = {0};
    CalcUt(s.ComputationJD, body::Sun, CalcFlags(settings), sx);
    // Example: the Sun at 15 at the computation moment and a natal Sun at 350 give -335 + 360 = 25
    // degrees of arc.
    double arc = sx[0] - natalSunLon;
    if (arc < 0) arc += 360.0;
    s.Arc = s.Directed ? arc : -1;
    s.Computed = true;
    return s;
}

std::string DerivedPersonText(int calcWhat, const std::string& person, const std::string& dateText) {
    static const char* kLabels[] = {"", "Pr", "Tr/Pr", "Dir"};
    // Derived modes label the chart with the mode and the date text.
    if (calcWhat >= cwProgressed && calcWhat <= cwDirected)
        return std::string(kLabels[calcWhat]) + " " + dateText;
    // Otherwise a person text that already starts with a derived prefix becomes "Tr " plus the
    // date text, so "Pr 1.1.2020" is relabelled; any other person text is kept as it is.
    for (const char* prefix : {"Tr/Pr ", "Pr ", "Dir "})
        if (person.rfind(prefix, 0) == 0) return "Tr " + dateText;
    return person;
}

int ProgressedHouses(double natalJD, double age, int32_t flags, double lat, double lon, char hsys,
                     double* hcusps, double* ascmc) {
    // Example: an age of 30.25 takes the houses 30 and 31 days after birth and goes 0.25 of the
    // way between them.
    const double n = std::trunc(age);
    const double f = age - n;
    double c1[13] = {0}, a1[10] = {0}, c2[13] = {0}, a2[10] = {0};
    const int r1 = Houses(natalJD + n, flags, lat, lon, hsys, c1, a1);
    const int r2 = Houses(natalJD + n + 1, flags, lat, lon, hsys, c2, a2);
    auto interp = [f](double early, double late) {
        // Crossing 0 Aries: early 350 and late 10 become 350 and 370, so f = 0.5 gives 360, which
        // wraps to 0.
        if (late < early) late += 360.0;
        double v = early + f * (late - early);
        if (v >= 360.0) v -= 360.0;
        if (v < 0) v += 360.0;  // a negative age interpolates backwards past 0 Aries
        return v;
    };
    for (int i = 1; i <= 12; ++i) hcusps[i] = interp(c1[i], c2[i]);
    hcusps[0] = c1[0];
    // Only the ascendant and the MC are interpolated; the other ascmc values, like cusp 0, are
    // those of the first day.
    for (int i = 0; i < 10; ++i) ascmc[i] = a1[i];
    ascmc[0] = interp(a1[0], a2[0]);
    ascmc[1] = interp(a1[1], a2[1]);
    return (r1 < 0 || r2 < 0) ? -1 : 0;
}

double ProgressedAngle(int which, double t, double base, double lat, double lon,
                       const tCalcSettings& settings) {
    const double y = (t - base) / kTropicalYear;
    // The whole-year split goes towards the past, also more than a year before the base (a
    // search of an event chart starts years before it): the angle stays continuous.
    const double k = std::floor(y);
    // Example: y = -1.25 gives k = -2 and f = 0.75, where trunc would give -1 and a negative
    // fraction.
    const double f = y - k;
    const int32_t flags = CalcFlags(settings);
    const char hsys = HouseSysLetter(settings.HouseSys);
    double c1[13], a1[10], c2[13], a2[10];
    Houses(base + k, flags, lat, lon, hsys, c1, a1);
    Houses(base + k + 1, flags, lat, lon, hsys, c2, a2);
    // which 0 follows cusp 1; any other value follows ascmc[1], the MC.
    double early = which == 0 ? c1[1] : a1[1];
    double late = which == 0 ? c2[1] : a2[1];
    if (late < early) late += 360.0;
    double v = early + f * (late - early);
    if (v >= 360.0) v -= 360.0;
    return v;
}

std::vector<std::string> PositionsListLines(const tPlanetList& list, const double* hcusps, bool timeUnknown,
                                            bool houseFallback) {
    std::vector<std::string> lines;
    lines.reserve(28);
    for (int i = 0; i < kBodyCount && i < static_cast<int>(list.size()); ++i)
        lines.push_back(list[i].StdLine);
    lines.emplace_back();
    // Both branches add six rows, so the phase and fallback lines keep their positions.
    if (timeUnknown) {
        for (int i = 1; i <= 4; ++i) lines.push_back(" " + Text("Unknown" + std::to_string(i)));
        lines.emplace_back();
        lines.emplace_back();
    } else {
        for (int c : {1, 2, 3, 10, 11, 12}) lines.push_back(FormatZodiac(hcusps[c], false, true, false));
    }
    lines.emplace_back();
    // The phase line stays empty when the Sun or the Moon could not be computed.
    const int phase = list.size() > 1 ? list[1].MoonPhase : -1;
    // phase / 3 selects one of the eight phase texts; the eclipse codes 24..29 select Moon8
    // (solar) and Moon9 (lunar).
    lines.push_back(phase < 0 ? std::string() : " " + Text("Moon" + std::to_string(phase / 3)));
    if (houseFallback) lines.push_back(" " + Text("HouseFallback"));
    return lines;
}

std::vector<std::string> BodyLines(const tPlanetList& list, bool extended) {
    std::vector<std::string> out;
    for (int i = 0; i < kBodyCount && i < static_cast<int>(list.size()); ++i)
        out.push_back(extended ? list[i].ExtdLine : list[i].StdLine);
    return out;
}

int32_t CalcFlags(const tCalcSettings& settings) {
    // Sets the library's ayanamsa as a side effect, so every sidereal calculation must follow a
    // call to this.
    if (settings.Sidereal) SetAyanamsa(settings.Ayanamsa);
    return ChartFlags(settings.Sidereal);
}

namespace {

// A return chart: finds the return on or after the slot's moment (its date from 0:00 when the
// time is unknown) and makes it the chart's moment, shown in the slot's zone. False with
// res.BadField set when the natal chart cannot be read.
bool SetupReturnChart(const tDerivedInput& derived, const tCalcSettings& settings, double birthLon,
                      tChartResult& res) {
    tDerivedSetup& s = res.Derived;
    // Without a natal list the chart stays a plain chart at the slot's moment: Err13 is set,
    // Computed stays false, and true lets ComputeChart go on.
    if (!derived.NatalList || derived.NatalList->size() < kPlanetListSize) {
        s.Err13 = true;
        return true;
    }
    double nLon = 0, nLat = 0;
    tParsedMoment nm;
    if (ReadBirthMoment(derived.Natal, &nLon, &nLat, &nm) != tInputField::none) {
        res.BadField = tInputField::natal;
        return false;
    }
    s.Return = derived.CalcWhat == cwLunarReturn ? tReturnKind::lunar : tReturnKind::solar;
    // Entry 1 holds the natal Moon and entry 0 the natal Sun.
    const tPlanet& natalBody = (*derived.NatalList)[ReturnBody(s.Return) == body::Moon ? 1 : 0];
    if (!natalBody.Valid) {
        res.BadField = tInputField::natal;
        return false;
    }
    s.NatalLongitude = natalBody.PlanetPos;
    tParsedMoment& m = res.Moment;
    // With an unknown time the search starts half a day earlier, so that a return on the slot's
    // date is not missed.
    const double start = m.TimeUnknown ? m.JD - 0.5 : m.JD;
    const tResult<double> jd = FindReturn(s.Return, s.NatalLongitude, start, CalcFlags(settings));
    if (!jd) {
        res.BadField = tInputField::date;
        return false;
    }
    // The clock of the slot's zone (or local mean time) at the return, to the second.
    const double shift = m.iTZ == kZoneLMT ? birthLon / 360.0 : m.dTZ / 24.0;
    double hour = 0;
    // RevJul turns the UT of the return plus the zone shift into the local calendar date and a
    // fractional hour.
    RevJul(jd.Value() + shift, m.gregflag, &m.iyear, &m.imonth, &m.iday, &hour);
    long secs = std::lround(hour * 3600.0);
    if (secs >= 86400) secs = 86399;  // the last half second of a day stays on it
    m.ihour = static_cast<int>(secs / 3600);
    m.imin = static_cast<int>(secs / 60 % 60);
    m.isec = static_cast<int>(secs % 60);
    m.TimeUnknown = false;
    m.JD = jd.Value();
    res.ChartData.JD = m.JD;
    s.Computed = true;
    s.NatalJD = nm.JD;
    s.EventJD = s.ComputationJD = m.JD;
    s.Age = (m.JD - nm.JD) / kTropicalYear;
    return true;
}

}  // namespace

tChartResult ComputeChart(const tChartInput& in, const tCalcSettings& settings,
                          const tDerivedInput& derived) {
    tChartResult res;
    // The ephemeris path is set on every call, from the settings or the default.
    SetEphePath(settings.EphDir.empty() ? std::string(ZD_SWE_EPHE_DIR) : settings.EphDir);

    tRun run;
    run.settings = &settings;
    run.iflag = CalcFlags(settings);
    run.hsys = HouseSysLetter(settings.HouseSys);
    run.glDeg = GlyphSet(settings.LowGlyphs).glDeg;
    res.Flags = run.iflag;

    // Place and moment of the slot.
    double birthLon = 0, birthLat = 0;
    // The moment is read with the birth longitude, so a relocation changes the chart's place but
    // not its moment.
    if (!ReadPlace(in, false, birthLon, birthLat, res.BadField)) return res;
    tInputField bad = tInputField::none;
    res.Moment = MomentOf(in, birthLon, &bad);
    if (bad != tInputField::none) {
        res.BadField = bad;
        return res;
    }
    run.lon = birthLon;
    run.lat = birthLat;
    if (in.RelocOn && !ReadPlace(in, true, run.lon, run.lat, res.BadField)) return res;
    run.timeUnknown = res.Moment.TimeUnknown;
    run.chartJD = res.Moment.JD;
    run.secondJD = res.Moment.JD;
    res.ChartData.JD = res.Moment.JD;

    // Derived chart from the partner's natal chart.
    if (IsReturnMode(derived.CalcWhat)) {
        if (!SetupReturnChart(derived, settings, birthLon, res)) return res;
        if (res.Derived.Computed) {
            // A found return replaces both moments and always has a known time.
            run.chartJD = run.secondJD = res.Moment.JD;
            run.timeUnknown = false;
        }
    } else if (derived.CalcWhat > cwRadix) {
        // The natal place and moment are read only when the list is usable; otherwise
        // SetupDerivedChart reports Err13.
        const bool haveList = derived.NatalList && derived.NatalList->size() >= kPlanetListSize;
        double nLon = 0, nLat = 0;
        tParsedMoment nm;
        if (haveList) {
            tInputField nbad = tInputField::none;
            if (!ReadPlace(derived.Natal, false, nLon, nLat, nbad)) {
                res.BadField = tInputField::natal;
                return res;
            }
            nm = MomentOf(derived.Natal, nLon, &nbad);
            if (nbad != tInputField::none) {
                res.BadField = tInputField::natal;
                return res;
            }
        }
        // The natal Sun is taken from list entry 0.
        res.Derived = SetupDerivedChart(derived.CalcWhat, res.Moment.JD, nm.JD, nLat, nLon,
                                        haveList ? (*derived.NatalList)[0].PlanetPos : 0, settings, haveList);
        if (res.Derived.Computed) {
            run.progressed = res.Derived.Progressed;
            run.trpr = res.Derived.TrPr;
            run.directed = res.Derived.Directed;
            run.arc = res.Derived.Arc;
            run.chartJD = res.Derived.ComputationJD;
            run.secondJD = res.Derived.EventJD;
            // Derived charts are cast for the natal place, not the slot's.
            run.lat = res.Derived.Lat;
            run.lon = res.Derived.Lon;
            run.natal = derived.NatalList;
        }
    }

    // Obliquity, sidereal time, ARMC.
    run.obliquity = TrueObliquity(run.chartJD);
    const double sidTime = SidTime(run.chartJD);
    // Equal to lon + 15 * sidTime; example: 8.5 east and 2 sidereal hours give 38.5.
    run.armc = (run.lon / 15.0 + sidTime) * 15.0;

    // Houses.
    if (run.directed) {
        const tPlanetList& n = *run.natal;
        for (int i = 1; i <= 12; ++i) {
            // After the sort the bodies come first and cusp i follows at position 18 + i, because
            // 19 bodies precede the OrderNo 101..112 entries.
            double c = n[18 + i].PlanetPos + run.arc;
            if (c >= 360.0) c -= 360.0;
            res.hcusps[i] = c;
        }
        double mc = n[kIdxMC].MCPos + run.arc;
        if (mc >= 360.0) mc -= 360.0;
        res.ascmc[0] = res.hcusps[1];
        res.ascmc[1] = mc;
    } else if (run.progressed || run.trpr) {
        // If either day's houses fail, the system falls back to 'O', as for a radix chart.
        if (ProgressedHouses(res.Derived.NatalJD, res.Derived.Age, run.iflag, run.lat, run.lon, run.hsys,
                             res.hcusps, res.ascmc) < 0)
            run.hsys = 'O';
    } else {
        // Near the poles Placidus and Koch have no solution; the library then gives Porphyry
        // cusps, and the bodies' house positions must be taken in the same system.
        if (Houses(run.chartJD, run.iflag, run.lat, run.lon, run.hsys, res.hcusps, res.ascmc) < 0)
            run.hsys = 'O';
    }
    // Set before the bodies, because SiderealSignHouses reads these cusps.
    run.cusps = res.hcusps;

    // The 19 bodies.
    res.Planets.reserve(kPlanetListSize);
    for (int i = 0; i < kBodyCount; ++i)
        res.Planets.push_back(CalcPlanet(CatalogueBody(i, settings.LilithOsculating), i, run));

    // AC and MC, then the other cusps; sorted by OrderNo into the fixed layout.
    tPlanet ac = HouseEntry(1, res.hcusps[1], run);
    tPlanet mc = HouseEntry(10, res.hcusps[10], run);
    mc.MCPos = res.ascmc[1];
    // Where cusp 1 is not the ascendant (sign and equal-from-MC houses, Morinus ...) the AC
    // entry also holds the ascendant.
    if (run.directed) {
        const tPlanet& nac = (*run.natal)[kIdxAC];
        // A negative natal ACPos means the natal chart kept no separate ascendant, and none is
        // directed.
        if (nac.ACPos >= 0) ac.ACPos = ReduceMod(nac.ACPos + run.arc, 360.0);
    } else if (std::fabs(LongitudeDiff(res.ascmc[0], res.hcusps[1])) > 1e-9) {
        ac.ACPos = res.ascmc[0];
    }
    // Angle speeds are computed only for an undirected, unprogressed chart with a known time;
    // otherwise they keep their defaults.
    if (!run.directed && !run.progressed && !run.trpr && !run.timeUnknown)
        AngleSpeeds(run.chartJD, run.iflag, run.lat, run.lon, run.hsys, &ac.Speed, &mc.Speed);
    res.Planets.push_back(ac);
    res.Planets.push_back(mc);
    for (int c : {2, 3, 4, 5, 6, 7, 8, 9, 11, 12}) res.Planets.push_back(HouseEntry(c, res.hcusps[c], run));
    // The result holds the bodies in computation order, then AC (101), cusps 2 to 9, MC (110), 11
    // and 12.
    std::stable_sort(res.Planets.begin(), res.Planets.end(),
                     [](const tPlanet& a, const tPlanet& b) { return a.OrderNo < b.OrderNo; });

    res.HouseSysUsed = run.hsys;
    // True when the requested system failed and 'O' was used instead.
    res.HouseFallback = run.hsys != HouseSysLetter(settings.HouseSys);
    res.Lines =
        PositionsListLines(res.Planets, res.hcusps, run.timeUnknown, res.HouseFallback && !run.timeUnknown);
    res.ARMC = run.armc;
    res.Lat = run.lat;
    res.Lon = run.lon;
    res.Night = run.night;
    // The first six systems count the houses from the horizon, so that the Sun's house tells its
    // side of it; with the others the sect is read from the ascendant itself.
    if (settings.HouseSys >= 6 && !run.progressed && !run.trpr && !run.directed && !run.timeUnknown &&
        !res.Planets.empty() && res.Planets[0].Valid)
        res.Night = IsNightChart(res.Planets[0].PlanetPos, AscendantOf(res.Planets[kIdxAC]), false);
    res.Sidereal = settings.Sidereal;
    res.Ayanamsa = settings.Sidereal ? CurrentAyanamsa() : 0;
    // The ayanamsa value is taken at chartJD, the moment the bodies were computed for.
    if (settings.Sidereal) res.AyanamsaValue = Ayanamsa(run.chartJD, run.iflag);
    // Lots are computed only for charts that are not progressed, tr/pr or directed.
    if (!run.progressed && !run.trpr && !run.directed)
        res.Lots = ComputeLots(res.Planets, res.hcusps, run.timeUnknown);
    // With an unknown time the wheel starts at 0 Aries instead of the ascendant.
    res.WheelOffset = run.timeUnknown ? 0.0 : res.hcusps[1];
    res.Eclipse = run.eclipse;

    tChartData& cd = res.ChartData;
    cd.ZoneHours = res.Moment.dTZ;
    cd.Lat = run.lat;
    cd.Lon = run.lon;
    cd.SidTime = sidTime;
    cd.Obliquity = run.obliquity;
    cd.GregFlag = res.Moment.gregflag;
    cd.TimeUnknown = run.timeUnknown;
    return res;
}

}  // namespace zd
