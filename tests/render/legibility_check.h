// Legibility of a drawn slot, measured on the layout the drawing reports (no pixels): glyph boxes
// that touch, glyphs standing on the aspect chords, strip glyphs over captions, text rows cut by
// the surface's edge or names written shortened. Shared by the render tests and the tool that
// runs the measurement over many random charts.
#pragma once

#include <QLine>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "core/chartcalc.h"
#include "render/aspectgrid.h"
#include "render/selection.h"
#include "render/wheel.h"

namespace zd::legibility {

struct tFaults {
    int GlyphOverlaps = 0;   // pairs of wheel glyph boxes that touch
    int GlyphsOnChords = 0;  // glyph boxes reached by the aspect disc or a chord
    int StripFaults = 0;     // strip glyphs over a caption, over each other or off the surface
    int CutRows = 0;         // text rows not wholly on the surface, or overlapping the next row
    int ShortNames = 0;      // names written other than in full
    int GridFaults = 0;      // aspect grid texts over each other, out of their cell or off the surface
    int GlyphsOnAxes = 0;    // glyph boxes touching the horizon or meridian line or the scale's ticks
    int LabelFaults = 0;     // angle labels or house numbers under a glyph, chord, leader or axis line
    std::vector<std::string> Notes;
    int Total() const {
        return GlyphOverlaps + GlyphsOnChords + StripFaults + CutRows + ShortNames + GridFaults + GlyphsOnAxes +
               LabelFaults;
    }
};

inline std::string BoxText(const QRect& r) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%d,%d %dx%d)", r.x(), r.y(), r.width(), r.height());
    return buf;
}

// Distance from a point to a box (0 inside).
inline double DistanceToBox(double x, double y, const QRect& b) {
    const double dx = std::max({b.left() - x, 0.0, x - (b.right() + 1)});
    const double dy = std::max({b.top() - y, 0.0, y - (b.bottom() + 1)});
    return std::hypot(dx, dy);
}

// Whether a segment passes through a box grown by margin on every side (Liang-Barsky clipping).
inline bool SegmentHitsBox(const QLine& l, const QRect& box, double margin) {
    const double x0 = box.left() - margin, x1 = box.right() + 1 + margin;
    const double y0 = box.top() - margin, y1 = box.bottom() + 1 + margin;
    const double dx = l.dx(), dy = l.dy();
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {l.x1() - x0, x1 - l.x1(), l.y1() - y0, y1 - l.y1()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

// chordHalfWidth: half the widest chord pen (chords are drawn that much beyond their line).
inline tFaults Measure(const tSlotPicture& pic, double chordHalfWidth = 2.5) {
    tFaults f;
    const tWheelLayout& L = pic.Layout;
    for (size_t i = 0; i < L.Glyphs.size(); ++i)
        for (size_t j = i + 1; j < L.Glyphs.size(); ++j)
            if (L.Glyphs[i].Box.intersects(L.Glyphs[j].Box)) {
                ++f.GlyphOverlaps;
                f.Notes.push_back("glyphs " + std::to_string(L.Glyphs[i].PlanetNo) + " and " +
                                  std::to_string(L.Glyphs[j].PlanetNo) + " touch " +
                                  BoxText(L.Glyphs[i].Box) + " " + BoxText(L.Glyphs[j].Box));
            }
    if (L.ChordRadius > 0) {
        for (const auto& g : L.Glyphs) {
            bool on = DistanceToBox(L.Centre.x(), L.Centre.y(), g.Box) <= L.ChordRadius + chordHalfWidth;
            for (const QLine& c : L.Chords)
                if (!on && SegmentHitsBox(c, g.Box, chordHalfWidth)) on = true;
            if (on) {
                ++f.GlyphsOnChords;
                f.Notes.push_back("glyph " + std::to_string(g.PlanetNo) + " on the chords " + BoxText(g.Box));
            }
        }
        for (const QLine& c : L.Chords)
            for (const QPoint& e : {c.p1(), c.p2()})
                if (std::fabs(std::hypot(e.x() - L.Centre.x(), e.y() - L.Centre.y()) - L.ChordRadius) > 1.5) {
                    ++f.GlyphsOnChords;
                    f.Notes.push_back("a chord ends off the disc's rim");
                }
    }
    // The axes are bold lines (about 3 px): a box within 2 px of one touches it.
    for (const auto& g : L.Glyphs) {
        bool on = false;
        for (const QLine& a : L.Axes) on = on || SegmentHitsBox(a, g.Box, 1.5);
        const double far =
            std::max({std::hypot(g.Box.left() - L.Centre.x(), g.Box.top() - L.Centre.y()),
                      std::hypot(g.Box.right() + 1 - L.Centre.x(), g.Box.top() - L.Centre.y()),
                      std::hypot(g.Box.left() - L.Centre.x(), g.Box.bottom() + 1 - L.Centre.y()),
                      std::hypot(g.Box.right() + 1 - L.Centre.x(), g.Box.bottom() + 1 - L.Centre.y())});
        if (L.ScaleRim > 0 && far > L.ScaleRim) on = true;
        if (on) {
            ++f.GlyphsOnAxes;
            f.Notes.push_back("glyph " + std::to_string(g.PlanetNo) + " on an axis or the ticks " +
                              BoxText(g.Box));
        }
    }
    std::vector<QRect> labels = L.AxisLabels;
    labels.insert(labels.end(), L.HouseNumbers.begin(), L.HouseNumbers.end());
    for (size_t i = 0; i < labels.size(); ++i) {
        const QRect& b = labels[i];
        std::string by;
        for (const auto& g : L.Glyphs)
            if (by.empty() && g.Box.intersects(b))
                by = "glyph " + std::to_string(g.PlanetNo) + " " + BoxText(g.Box);
        for (const QLine& c : L.Chords)
            if (by.empty() && SegmentHitsBox(c, b, chordHalfWidth)) by = "a chord";
        for (const QLine& l : L.Leaders)
            if (by.empty() && SegmentHitsBox(l, b, 1)) by = "a leader";
        if (i < L.AxisLabels.size())
            for (const QLine& a : L.Axes)
                if (by.empty() && SegmentHitsBox(a, b, 1.5)) by = "an axis";
        if (!by.empty()) {
            ++f.LabelFaults;
            f.Notes.push_back((i < L.AxisLabels.size() ? "angle label " : "house number ") + BoxText(b) +
                              " under " + by);
        }
    }
    const QRect aspectSurface(QPoint(0, 0), pic.Aspect.size());
    for (size_t i = 0; i < L.StripGlyphs.size(); ++i) {
        const QRect& b = L.StripGlyphs[i].Box;
        if (!aspectSurface.contains(b)) {
            ++f.StripFaults;
            f.Notes.push_back("strip glyph off the surface " + BoxText(b));
        }
        for (const QRect& c : L.StripCaptions)
            if (b.intersects(c)) {
                ++f.StripFaults;
                f.Notes.push_back("strip " + std::to_string(L.StripGlyphs[i].Harmonic) + " glyph " +
                                  BoxText(b) + " over caption " + BoxText(c));
            }
        for (size_t j = i + 1; j < L.StripGlyphs.size(); ++j)
            if (b.intersects(L.StripGlyphs[j].Box)) {
                ++f.StripFaults;
                f.Notes.push_back("strip glyphs touch " + BoxText(b) + " " + BoxText(L.StripGlyphs[j].Box));
            }
    }
    const QRect textSurface(QPoint(0, 0), L.TextSize);
    for (size_t i = 0; i < L.TextRows.size(); ++i) {
        const auto& r = L.TextRows[i];
        if (!textSurface.contains(r.Box)) {
            ++f.CutRows;
            f.Notes.push_back("text row '" + r.FullName + "' cut " + BoxText(r.Box));
        }
        if (i + 1 < L.TextRows.size() && r.Box.intersects(L.TextRows[i + 1].Box)) {
            ++f.CutRows;
            f.Notes.push_back("text rows '" + r.FullName + "' and the next overlap");
        }
        if (r.Name != r.FullName) {
            ++f.ShortNames;
            f.Notes.push_back("name '" + r.Name + "' for '" + r.FullName + "'");
        }
    }
    const tGridLayout& G = pic.GridLayout;
    const QRect gridSurface(QPoint(0, 0), GridSurfaceSize());
    for (size_t i = 0; i < G.Texts.size(); ++i) {
        const QRect& t = G.Texts[i];
        if (!G.Boxes[i].contains(t) || !gridSurface.contains(t)) {
            ++f.GridFaults;
            f.Notes.push_back("grid text " + BoxText(t) + " out of its box " + BoxText(G.Boxes[i]));
        }
        for (size_t j = i + 1; j < G.Texts.size(); ++j)
            if (t.intersects(G.Texts[j])) {
                ++f.GridFaults;
                f.Notes.push_back("grid texts touch " + BoxText(t) + " " + BoxText(G.Texts[j]));
            }
    }
    return f;
}

// A random chart: a date 1800-2100, any time, any zone (quarter hours from -12 to +14), any
// place between the polar circles.
inline tChartInput RandomChart(std::mt19937& rng) {
    std::uniform_int_distribution<int> year(1800, 2100), month(1, 12), day(1, 28), hour(0, 23), minute(0, 59),
        zoneQ(-48, 56), lonD(-179, 179), latD(-65, 65), arcMin(0, 59);
    tChartInput in;
    in.CodeForm = true;
    in.Date = std::to_string(day(rng)) + "." + std::to_string(month(rng)) + "." + std::to_string(year(rng));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d:%02d", hour(rng), minute(rng));
    in.Time = buf;
    const int q = zoneQ(rng);
    std::snprintf(buf, sizeof buf, "%s%d:%02d", q < 0 ? "-" : "+", std::abs(q) / 4, std::abs(q) % 4 * 15);
    in.Zone = buf;
    const int lo = lonD(rng), la = latD(rng);
    std::snprintf(buf, sizeof buf, "%d%c%02d", std::abs(lo), lo < 0 ? 'w' : 'e', arcMin(rng));
    in.Lon = buf;
    std::snprintf(buf, sizeof buf, "%d%c%02d", std::abs(la), la < 0 ? 's' : 'n', arcMin(rng));
    in.Lat = buf;
    return in;
}

inline tChartInput ChartOf(const char* date, const char* time, const char* zone, const char* lon,
                           const char* lat) {
    tChartInput in;
    in.CodeForm = true;
    in.Date = date;
    in.Time = time;
    in.Zone = zone;
    in.Lon = lon;
    in.Lat = lat;
    return in;
}

// Draws a chart as the window does, every aspect family and harmonic switched on and every
// minor body shown; with a partner, the partner's chart as the second ring.
inline tSlotPicture DrawChart(const tChartResult& chart, const tChartResult* partner, bool printing = false) {
    tSlotDrawing in;
    in.PlanetList = &chart.Planets;
    in.TimeUnknown = chart.Moment.TimeUnknown;
    in.Name = "A chart with a rather long name, Birthplace";
    if (partner) {
        in.SynList = &partner->Planets;
        in.IsSyn = true;
        in.SynUnknown = partner->Moment.TimeUnknown;
        in.SynName = "The partner's chart, with its own long name";
    }
    in.Switches.Aspects = {true, true, true, true};
    in.Switches.Harmonics = {true, true, true};
    in.Switches.ShowMinors = true;
    in.HouseSysUsed = chart.HouseSysUsed;
    in.Printing = printing;
    in.ColorPrint = printing;
    tWheelSettings s = DefaultWheelSettings();
    s.HouseSystem = chart.HouseSysUsed;
    tSlotPicture pic;
    DrawSlot(in, s, pic);
    return pic;
}

}  // namespace zd::legibility
