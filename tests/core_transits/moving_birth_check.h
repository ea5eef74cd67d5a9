// An independent check of a time-search list over a progressed birth point: every exact aspect
// between the progressed point and the moving point is found here on the bare library
// (swe_calc_ut, swe_houses) by scanning and bisection, and compared with the list's lines.
// Shared by the tests and the scan tool; no test framework inside.
#pragma once

#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "core/transits.h"

namespace zd::check {

// Longitude of a body: from the library itself for the bodies it numbers; the minor bodies
// of the program's own file (Quaoar, Sedna, Nessus, Asbolus) through the program's access.
inline double BareLon(int body, double jd) {
    double x[6] = {0}, equ[6] = {0};
    char err[256];
    if (body < 100) swe_calc_ut(jd, body, SEFLG_SPEED, x, err);
    else CalcEphemeris(body, SEFLG_SPEED, jd, x, equ);
    return x[0];
}

// x reduced to -180 .. 180.
inline double Wrap180(double x) { return std::remainder(x, 360.0); }

// The progressed birth point of a chart born at base: progressed bodies one day per tropical
// year, progressed AC and MC interpolated between the Placidus houses of the progressed
// birthdays around t (the whole-year split towards the past).
inline double ProgressedBirthLon(int B, double t, double base, double lat, double lon) {
    const double y = (t - base) / 365.2422454;
    if (B >= 200 && B <= 204) return BareLon(B - 200, base + y);
    const double k = std::floor(y);
    const double f = y - k;
    double c1[13], a1[10], c2[13], a2[10];
    swe_houses(base + k, lat, lon, 'P', c1, a1);
    swe_houses(base + k + 1, lat, lon, 'P', c2, a2);
    const double early = B == body::ProgrAC ? a1[0] : a1[1];
    double late = B == body::ProgrAC ? a2[0] : a2[1];
    if (late < early) late += 360;
    return std::fmod(early + f * (late - early), 360.0);
}

// The moving point: a body, a progressed body (one day per tropical year from the chart's
// moment), or a directed point (the chart's point plus the solar arc of the progressed Sun).
inline double MovingLon(const tChartResult& ch, int T, double t) {
    const double J0 = ch.ChartData.JD;
    if (T >= 200 && T <= 214) return BareLon(CatalogueBody(T - 200, false), J0 + (t - J0) / 365.2422454);
    if (!IsDirectedCode(T)) return BareLon(T, t);
    const double arc = BareLon(SE_SUN, J0 + (t - J0) / 365.2422454) - ch.Planets[0].PlanetPos;
    double natal;
    if (T == body::ArcAC) natal = ch.hcusps[1];
    else if (T == body::ArcMC) natal = ch.hcusps[10];
    else natal = ch.Planets[T - 300].PlanetPos;
    return std::fmod(natal + arc + 720, 360.0);
}

struct tSignedAspect {
    char Glyph;
    double Tau;  // birth - moving, degrees
};
inline const tSignedAspect kSignedAspects[] = {{'q', 0},   {'w', 180}, {'e', 120}, {'e', -120}, {'r', 90},
                                               {'r', -90}, {'t', 60},  {'t', -60}, {'o', 150},  {'o', -150},
                                               {'y', 45},  {'y', -45}, {'u', 135}, {'u', -135}};

struct tListCheck {
    int Roots = 0;                    // exact aspects found here
    int Lines = 0;                    // lines of the list
    std::vector<std::string> Faults;  // one text per fault
};

// Checks a list of the progressed birth point B (progressed from base, the chart's moment)
// against the moving point T; an event chart's search starts four years earlier. Events in time order, no
// line written twice, every exact aspect found here listed once with its glyph within a minute, and no exact
// aspect line without such a root. The aspects the list leaves out by rule are named in skip (glyphs).
inline tListCheck CheckMovingBirthList(const tChartResult& ch, const tTransitRun& run, int B, int T,
                                       double base, bool event, const std::string& skip = "") {
    tListCheck res;
    res.Lines = static_cast<int>(run.Lines.size());
    const double kMinute = 1.0 / 1440;
    const double lat = ch.ChartData.Lat, lon = ch.ChartData.Lon;
    struct tLine {
        double When;
        char Glyph;
        bool Exact;
        std::string Text;
    };
    std::vector<tLine> lines;
    std::vector<std::string> texts;
    double last = 0;
    if (run.Lines.size() != run.List.size()) res.Faults.push_back("lines and records differ in number");
    for (size_t i = 0; i < run.List.size() && i < run.Lines.size(); ++i) {
        const std::string& text = run.Lines[i].Text;
        const tTransit& r = run.List[i];
        if (r.When <= 0) continue;
        if (r.When < last - 1e-9) res.Faults.push_back("out of order: " + text);
        last = std::max(last, r.When);
        texts.push_back(text);
        if (text.size() > 1 && text[1] == '\t') lines.push_back({r.When, text[0], r.Dir != 0, text});
    }
    std::sort(texts.begin(), texts.end());
    for (size_t i = 1; i < texts.size(); ++i)
        if (texts[i] == texts[i - 1]) res.Faults.push_back("repeated: " + texts[i]);
    if (texts.empty()) return res;

    // Every exact aspect from the search's start to the last listed event.
    const double from = base - (event && T != body::Moon ? 1460 : 0) - (T == body::Moon ? 40 : 180) + 1;
    const double to = last - 1;
    const double step = T == body::Moon ? 1.0 / 48 : 0.5;
    std::vector<int> used(lines.size(), 0);
    auto elong = [&](double jd) { return ProgressedBirthLon(B, jd, base, lat, lon) - MovingLon(ch, T, jd); };
    double prevE = elong(from);
    for (double jd = from + step; jd < to; jd += step) {
        const double curE = elong(jd);
        for (const tSignedAspect& sa : kSignedAspects) {
            const double prev = Wrap180(prevE - sa.Tau), cur = Wrap180(curE - sa.Tau);
            if ((cur < 0) == (prev < 0) || std::fabs(cur) > 5 || std::fabs(prev) > 5) continue;
            if (skip.find(sa.Glyph) != std::string::npos) continue;
            double a = jd - step, b = jd;
            for (int i = 0; i < 50; ++i) {
                const double m = (a + b) / 2;
                if ((Wrap180(elong(m) - sa.Tau) < 0) == (prev < 0)) a = m;
                else b = m;
            }
            const double root = (a + b) / 2;
            ++res.Roots;
            int matches = 0;
            for (size_t i = 0; i < lines.size(); ++i) {
                if (lines[i].Exact && lines[i].Glyph == sa.Glyph &&
                    std::fabs(lines[i].When - root) < kMinute) {
                    ++matches;
                    ++used[i];
                }
            }
            if (matches != 1)
                res.Faults.push_back(std::string("aspect ") + sa.Glyph + " " + std::to_string(sa.Tau) +
                                     " exact at JD " + std::to_string(root) + " listed " +
                                     std::to_string(matches) + " times");
        }
        prevE = curE;
    }
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].Exact && lines[i].When > from + 1 && lines[i].When < to && used[i] != 1)
            res.Faults.push_back("no exact aspect at: " + lines[i].Text);
    return res;
}

}  // namespace zd::check
