/*
 * Draws one slot onto up to five painters: the wheel, the text column, the harmonic strips, the
 * dignity table and the aspect grid. It also records where every element landed in the
 * tSlotPicture layout. One tWheelDrawer per drawing holds the metric set, per-degree occupancy,
 * the boxes already placed, the axis lines and the queued strip glyphs. PaintSlot first runs a
 * measuring pass with MeasureOnly that places axis labels and bodies to fix the chord radius, then
 * resets and draws for real. Body placement queues strip glyphs that LayOutStrips draws last.
 * DrawSlot makes the bitmaps, and the Compose functions join them.
 */
#include "render/wheel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"
#include "render/aspectgrid.h"
#include "render/glyphs.h"
#include "render/qtstr.h"

#include <QFontMetrics>
#include <QPainterPath>

namespace zd {

namespace {

// Brings any integer into 0..359: -5 gives 355, 725 gives 5.
int Mod360i(int d) { return ((d % 360) + 360) % 360; }

// Ring steps a glyph may go inwards at most (the hub is reached long before), the rows in
// which a crowded stack spreads along the ring instead, and how far (degrees) it may move.
constexpr int kMaxGlyphLevel = 12, kStackRows = 3, kMaxShift = 40;

// Harmonic strips: row base y0 (screen / print) of harmonic n.
int StripY0(int n, bool printing) {
    // Screen strips stack in one column (86 to 486). On print, 5 and 7 share the rows of 3 and 9
    // in a second column, and every y0 is later multiplied by the strip's factor f.
    switch (n) {
        case 8:
            return printing ? 80 : 86;
        case 12:
            return printing ? 160 : 166;
        case 3:
            return printing ? 430 : 246;
        case 9:
            return printing ? 540 : 326;
        case 5:
            return printing ? 430 : 406;
        default:
            return printing ? 540 : 486;  // 7
    }
}
double StripReduce(int n, double pos) {
    // Each harmonic folds positions into its period 360 / n, which the strip's width W spans; 12
    // and anything not listed use 30.
    switch (n) {
        case 3:
            return ReduceMod(pos, 120.0);
        case 5:
            return ReduceMod(pos, 72.0);
        case 7:
            return ReduceMod(pos, 360.0 / 7.0);
        case 8:
            return ReduceMod(pos, 45.0);
        case 9:
            return ReduceMod(pos, 40.0);
        default:
            return ReduceMod(pos, 30.0);
    }
}

// Whether a line segment passes within margin of a box.
bool LineNearBox(const QLine& l, const QRect& box, double margin) {
    // Clips the segment parametrically against the box grown by margin (right and bottom + 1 to
    // take in the last pixel row and column). t0..t1 is the part of the segment still inside; it
    // empties as soon as t0 > t1.
    const double x0 = box.left() - margin, x1 = box.right() + 1 + margin;
    const double y0 = box.top() - margin, y1 = box.bottom() + 1 + margin;
    const double dx = l.dx(), dy = l.dy();
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {l.x1() - x0, x1 - l.x1(), l.y1() - y0, y1 - l.y1()};
    for (int i = 0; i < 4; ++i) {
        // A segment parallel to this edge is outside entirely when its start lies beyond it, and
        // unconstrained otherwise.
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

QColor ValueColor(const tPlanet& p, bool synList, const QColor& textColor, const QColor& synColor) {
    // Progressed wins over directed, and both over the synastry colour.
    if (p.Progressed) return col::Earth;
    if (p.Directed) return col::Water;
    if (synList) return synColor;
    return textColor;
}

}  // namespace

// A letter the index does not know is shown as itself.
std::string HouseSystemName(char letter) {
    const int i = HouseSysIndex(letter);
    if (i < 0) return std::string(1, letter);
    // The first six systems have names in the language files, the others the library's.
    const std::vector<std::string> names = CommaTextToList(Text("def_combo_hsys.Items"));
    if (i < 6 && i < static_cast<int>(names.size())) return names[static_cast<size_t>(i)];
    const std::string lib = HouseSysLibraryName(letter);
    return lib.empty() ? std::string(1, letter) : lib;
}

// Falls back to English when the language list is short; a sidereal caption appends ", " and the
// ayanamsa name.
std::string ZodiacCaption(bool sidereal, int ayanamsa) {
    const std::vector<std::string> names = CommaTextToList(Text("rgZodiacMode.Items"));
    const size_t z = sidereal ? 1 : 0;
    std::string caption = z < names.size() ? names[z] : std::string(sidereal ? "Sidereal" : "Tropical");
    if (sidereal) caption += ", " + AyanamsaName(ayanamsa);
    return caption;
}

std::vector<std::string> HouseSystemMenuItems() {
    std::vector<std::string> items;
    for (int i = 0; i < kHouseSysCount; ++i) items.push_back(HouseSystemName(HouseSysLetter(i)));
    return items;
}

// Systems from index 6 on are the ones whose cusps leave the AC and MC apart: the wheel then turns
// by the true ascendant and draws horizon, meridian and every cusp separately.
bool AnglesApartFromCusps(char letter) { return HouseSysIndex(letter) >= 6; }

std::string BodyHint(double pos, double decl, double relSpeed, bool outOfBounds, const std::string& glDeg) {
    std::string h = TrimBlanks(FormatZodiac(pos, false, true, true));
    // Callers pass a relative speed of -1 (MC, sign glyphs) to leave out speed and declination.
    // Example: 0.5 gives "@v = 50.0%@d = " plus the declination.
    if (relSpeed > -1) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", relSpeed * 100.0);
        h += "@v = ";
        h += buf;
        h += "%@d = ";
        h += FormatGeo(decl, false, glDeg);
    }
    if (outOfBounds) h += "+";
    return h;
}

QImage LabelImage(const tBodyLabel& label, double scale) {
    return GlyphImage(label.Text, tGlyphFont{label.HasGlyph, label.FontPoints, label.Underline},
                      ColorFromNumber(label.Color), scale);
}

tWheelDrawer::tWheelDrawer(const tWheelSettings& settings, tSlotPicture& out, bool printing)
    : s_(settings), out_(out), m_(printing ? &PrintMetrics() : &ScreenMetrics()) {
    // Occupancy of the aspect area starts as 1841 cleared entries.
    AspOccupied.assign(1841, {});
}

// Resets everything one drawing accumulates, including the element and quality sums that the text
// column adds to, and the labels of both rings.
void tWheelDrawer::Clear() {
    occupied.fill(0);
    for (auto& c : AspOccupied) c.fill(0);
    out_.ElementSums.fill(0);
    out_.QualitySums.fill(0);
    for (auto& ring : out_.Labels)
        for (auto& l : ring) l = tBodyLabel{};
    out_.Layout = tWheelLayout{};
    placed_.clear();
    strips_.clear();
    stripBands_.clear();
    stripMarks_.clear();
}

// Starts at the scale rim (RadiusInner - ScaleLong) and shrinks to the nearest glyph box, less
// half a black line, a thin line and one pixel. Screen example: a box 150 px from the centre gives
// 150 - 3 - 1 - 1 = 145. The result is floored and never below 1.
int tWheelDrawer::DiscClearOfGlyphs() const {
    const tWheelMetrics& m = *m_;
    const double c = m.RadiusOuter;
    double nearest = m.RadiusInner - m.ScaleLong;
    for (const QRect& b : placed_) {
        // Distance from the centre to the nearest pixel of the box.
        const double dx = std::max({b.left() - c, 0.0, c - (b.right() + 1)});
        const double dy = std::max({b.top() - c, 0.0, c - (b.bottom() + 1)});
        nearest = std::min(nearest, std::hypot(dx, dy) - (m.BlackLine + 1) / 2.0 - m.ThinLine - 1);
    }
    return std::max(1, static_cast<int>(std::floor(nearest)));
}

int tWheelDrawer::LineWidth(tAspectWidth w) const {
    switch (w) {
        case tAspectWidth::Black:
            return m_->BlackLine;
        case tAspectWidth::Bold:
            return m_->BoldLine;
        case tAspectWidth::Thick:
            return m_->ThickLine;
        default:
            return m_->MiddleLine;
    }
}

void tWheelDrawer::DrawToDeg(QPainter& p, int deg, int invac) {
    const tWheelMetrics& m = *m_;
    // Long ticks fall every 10 degrees of the zodiac and sign boundaries every 30, both counted
    // from invac. With a rotation of 12, invac is 18, so 8, 18, 28 get long ticks and 18, 48 are
    // boundaries.
    const int t = (deg % 10 == invac % 10) ? m.ScaleLong : m.ScaleShort;
    const QPoint from = PolarPoint(m, m.RadiusInner - t, deg);
    QPen pen = p.pen();
    // A boundary crosses the sign ring to the outer circle (on print one pixel short, where that
    // circle is inset); other ticks end at the inner circle.
    if (deg % 30 == invac) {
        pen.setWidth(m.MiddleLine);
        p.setPen(pen);
        p.drawLine(from, PolarPoint(m, m.Printing ? m.RadiusOuter - 1 : m.RadiusOuter + 1, deg));
    } else {
        pen.setWidth(m.ThinLine);
        p.setPen(pen);
        p.drawLine(from, PolarPoint(m, m.RadiusInner, deg));
    }
}

void tWheelDrawer::WriteAtDeg(QPainter& p, int WhichPlanet, int SynNo, int LabelNo, int deg,
                              const std::string& What, bool isplanet, bool hasglyph, bool show,
                              double PlanetPos, double PlanetDecl, double PlanetRelSpeed, bool Retro,
                              bool OutOfBounds, bool /*TimeUnknown*/, const QColor& GlyphColor,
                              const QColor* SegmentColor) {
    // A hidden entry takes no place and leaves the occupancy untouched.
    if (!show) return;
    const tWheelMetrics& m = *m_;
    // Screen example: bodies start 1.65 ring widths inside the outer circle (34 * 1.65 gives 56),
    // sign glyphs half a width (17), and each ring step is 24.
    const int b = isplanet ? RoundEven(m.RadiusDiff * 1.65) : RoundEven(m.RadiusDiff / 2.0);
    const int s = RoundEven(m.RadiusDiff * 0.7);
    deg = Mod360i(deg);
    tGlyphFont font = GlyphFont(m.RadiusInner, hasglyph, Retro);

    // The angles of the own chart are marked by the horizon and meridian lines: with equal
    // houses only the ascendant glyph is hidden (the MC lies off the cusp-10 line).
    bool v = true;
    // Only the own chart (ring 0) hides its angle glyphs; "Z" and "X" are the compared glyph
    // codes, and with equal houses only "Z" is hidden.
    if (SynNo == 0) {
        if (s_.HouseSystem == 'E') v = What != "Z";
        else v = What != "Z" && What != "X";
    }
    // Midpoint-coloured glyphs are drawn black; the label keeps the original colour.
    QColor color = GlyphColor == col::Midpoint ? QColor(Qt::black) : GlyphColor;
    const QSize ext = GlyphExtent(What, font);
    const int w = ext.width(), h = ext.height();
    // Screen labels exist only for labels 1..22 of rings 0 and 1; print, sign glyphs and the
    // midpoint marker get none.
    const bool label = !m.Printing && LabelNo >= 1 && LabelNo <= 22 && (SynNo == 0 || SynNo == 1);
    const tGlyphFont lf = GlyphFont(m.RadiusInner + 14, hasglyph, Retro);
    const QSize le = GlyphExtent(What, lf);
    // What a reader sees of a body: on screen the label's glyph (a size larger, from the same
    // top-left corner), in a bitmap the wheel glyph.
    const QSize seen = label ? QSize(std::max(w, le.width()), std::max(h, le.height())) : ext;

    // On print the centre moves one pixel in, as the inset outer circle does.
    const int centre = m.Printing ? m.RadiusOuter - 1 : m.RadiusOuter;
    auto cornerAt = [&](double r, double th) {
        const float rad = static_cast<float>(th * M_PI / 180.0);
        const double cs = std::cos(static_cast<double>(rad)), sn = std::sin(static_cast<double>(rad));
        // Returns the top-left corner of a w x h box centred on the polar point.
        return QPoint(RoundEven(-r * cs) + centre - w / 2, RoundEven(r * sn + centre - h / 2));
    };
    const bool body = isplanet && v;
    // A body stands one ring step further in for every earlier body within reach (the
    // occupancy). Where its glyph would touch one placed before, it takes the nearest free
    // place of the first rows, moving along the ring if need be (a leader then points to its
    // degree); only where the rows are full around it does it go further in.
    int level = occupied[deg], shift = 0;
    // A ring step's radius, drawn in where the glyph as seen would reach the scale's ticks.
    const double tickLimit = m.RadiusInner - m.ScaleLong - m.ThinLine - 1;
    // Farthest corner of a box from the centre, corners taken on the pixel grid's outer edges.
    auto reach = [&](const QRect& box) {
        double far = 0;
        for (const QPoint& c : {box.topLeft(), box.topRight() + QPoint(1, 0), box.bottomLeft() + QPoint(0, 1),
                                box.bottomRight() + QPoint(1, 1)})
            far = std::max(far, std::hypot(c.x() - centre, c.y() - centre));
        return far;
    };
    // The nominal radius of a ring step, pulled in one pixel at a time, at most 4s times, until
    // the seen box stays inside tickLimit. Screen example: level 0 starts at 250 - 56 = 194
    // against a limit of 216 - 10 - 1 - 1 = 204.
    auto radiusAt = [&](int lev, double th) {
        double r = m.RadiusOuter - b - lev * s - (m.Printing ? 1 : 0);
        for (int i = 0; i < 4 * s && reach(QRect(cornerAt(r, th), seen)) > tickLimit; ++i) r -= 1;
        return r;
    };
    if (body) {
        const double axisClear = (m.BoldLine + 1) / 2.0 + 1;
        // A place is taken when the box grown by one pixel meets a placed box, or an axis line
        // passes within half a bold line plus one. For a shifted glyph, its leader coming within a
        // pixel of an axis label also counts.
        auto freeAt = [&](int lev, int sh) {
            const QRect box(cornerAt(radiusAt(lev, deg + sh), deg + sh), seen);
            const QRect wide = box.adjusted(-1, -1, 1, 1);
            for (const QRect& o : placed_)
                if (wide.intersects(o)) return false;
            for (const QLine& a : axes_)
                if (LineNearBox(a, box, axisClear)) return false;
            // The leader of a moved glyph may not cross an angle's label either.
            if (sh != 0 && !out_.Layout.AxisLabels.empty()) {
                const double r = radiusAt(lev, deg + sh);
                const QLine leader(PolarPoint(m, r + std::max(w, h) / 2.0 + 2, deg + sh),
                                   PolarPoint(m, m.RadiusInner - m.ScaleLong, deg));
                for (const QRect& l : out_.Layout.AxisLabels)
                    if (LineNearBox(leader, l, 1)) return false;
            }
            return true;
        };
        // The search runs only when the occupancy reaches row 3 or the place at the degree is
        // taken. Shift is the outer loop, so a small shift in any of the first rows wins over a
        // deeper row. The order for shift 1 is row 0 at +1, row 0 at -1, row 1 at +1, and so on.
        if (level >= kStackRows || !freeAt(level, 0)) {
            bool found = false;
            for (int sh = 0; sh <= kMaxShift && !found; ++sh)
                for (int lev = 0; lev < kStackRows && !found; ++lev)
                    for (int sg : {1, -1}) {
                        if (sh == 0 && sg < 0) continue;
                        if (freeAt(lev, sg * sh)) {
                            level = lev;
                            shift = sg * sh;
                            found = true;
                            break;
                        }
                    }
            // Further in, each ring step at the degree first, then along the ring.
            for (int lev = kStackRows; lev < kMaxGlyphLevel && !found; ++lev)
                for (int sh = 0; sh <= kMaxShift && !found; ++sh)
                    for (int sg : {1, -1}) {
                        if (sh == 0 && sg < 0) continue;
                        if (freeAt(lev, sg * sh)) {
                            level = lev;
                            shift = sg * sh;
                            found = true;
                            break;
                        }
                    }
            // With no free place, the glyph goes back to its degree and steps inward until free or
            // row 12; there it may overlap.
            if (!found) {
                shift = 0;
                while (level < kMaxGlyphLevel && !freeAt(level, 0)) ++level;
            }
        }
    }
    double r;
    // A hidden screen angle gets a radius 1.7 ring steps outward of its base: 250 - 56 + 40.8 on
    // screen.
    if (!v && !m.Printing) r = m.RadiusOuter - b + 1.7 * s;
    else r = radiusAt(level, deg + shift);
    const QPoint corner = cornerAt(r, deg + shift);
    const int x = corner.x(), y = corner.y();

    QLine leader;
    // The measuring pass records the same boxes, since this part runs before the MeasureOnly
    // return.
    if (body) {
        const QRect box(corner, seen);
        placed_.push_back(box);
        out_.Layout.Glyphs.push_back({box, SynNo, WhichPlanet, level, deg, shift});
        if (shift != 0) {
            // From the glyph's outer side to the body's degree on the disc's rim.
            leader = QLine(PolarPoint(m, r + std::max(w, h) / 2.0 + 2, deg + shift),
                           PolarPoint(m, m.RadiusInner - m.ScaleLong, deg));
            out_.Layout.Leaders.push_back(leader);
        }
        // The degree's occupancy becomes one above the deeper of its own value and this level.
        // Neighbours within 5 degrees (6 once the count passes 2) are raised to it. Example: a
        // body at 100 on row 0 sets 95..105 to at least 1, so a body at 103 starts on row 1.
        const int k = occupied[deg] = std::max(occupied[deg], level) + 1;
        const int reach = k > 2 ? 6 : 5;
        for (int d = 1; d <= reach; ++d)
            for (int nb : {Mod360i(deg + d), Mod360i(deg - d)})
                if (occupied[nb] < k) occupied[nb] = k;
    }
    // The measuring pass stops here: places and occupancy are recorded, nothing is drawn.
    if (MeasureOnly) return;

    // On a filled sign segment (WriteWheelFrame) the caption is white.
    if (SegmentColor && !s_.BlackWhite && !ShowAspects && (!m.Printing || ColorPrint)) color = Qt::white;

    // Print draws every visible glyph. The screen always draws sign glyphs and the midpoint marker
    // (LabelNo -1), but bodies only with GlyphsIntoBitmap, since the label widgets show them
    // otherwise.
    const bool toBitmap = m.Printing ? v : (LabelNo == -1 || (GlyphsIntoBitmap && v));
    if (toBitmap) DrawGlyph(p, x, y, What, font, color);
    if (label) {
        tBodyLabel& l = out_.Labels[SynNo][LabelNo - 1];
        l.Placed = true;
        l.Ring = SynNo;
        l.LabelNo = LabelNo;
        // Same tag scheme that PlanetClick decodes: ring * 100 + label number.
        l.Tag = SynNo * 100 + LabelNo;
        l.PlanetNo = WhichPlanet;
        l.X = x;
        l.Y = y;
        l.Left = x + 30;
        l.Top = y + 16;
        l.Shown = v;
        l.Text = v ? What : std::string("     ");
        l.HasGlyph = hasglyph;
        l.Underline = Retro;
        l.FontPoints = lf.Points;
        l.W = le.width();
        l.H = le.height();
        l.Color = NumberFromColor(GlyphColor);
        l.Name = WhichPlanet == body::TrueNode ? Text("Tr. Node") : BodyName(WhichPlanet);
        l.Hint = BodyHint(PlanetPos, PlanetDecl, PlanetRelSpeed, OutOfBounds, GlyphSet(s_.LowGlyphs).glDeg);
        l.Pos = PlanetPos;
    }

    // The body's tick runs across the scale from the disc rim to the inner circle, under the
    // glyph's colour rule, with a thin leader when the glyph was shifted.
    if (body) {
        QPen pen(GlyphColor == col::Midpoint ? QColor(Qt::black) : GlyphColor);
        pen.setWidth(m.ThickLine);
        p.setPen(pen);
        p.drawLine(PolarPoint(m, m.RadiusInner - m.ScaleLong, deg), PolarPoint(m, m.RadiusInner, deg));
        if (!leader.isNull()) {
            pen.setWidth(m.ThinLine);
            p.setPen(pen);
            p.drawLine(leader);
        }
    }
    // Only the real pass with an aspect surface queues strip glyphs, and the south node never gets
    // one; each body goes to all six harmonics.
    if (isplanet && What != GlyphSet(s_.LowGlyphs).glSN && queueStrips_)
        for (int n : {3, 5, 7, 8, 9, 12})
            QueueStrip(n, WhichPlanet, PlanetPos, What, hasglyph, Retro, GlyphColor);
}

void tWheelDrawer::WritePlanet(QPainter& p, int WhichPlanet, int Where, double PlanetPos, double PlanetDecl,
                               double PlanetRelSpeed, int SynLabel, bool Valid, bool TimeUnknown, bool Retro,
                               bool OutOfBounds, const QColor& GlyphColor) {
    // Invalid entries place and draw nothing.
    if (!Valid) return;
    const tGlyphSet& gs = GlyphSet(s_.LowGlyphs);
    const bool low = s_.LowGlyphs;
    auto put = [&](int no, int where, double pos, bool hasglyph, bool show) {
        WriteAtDeg(p, no, SynLabel, WheelIndex(no), where, BodyGlyph(no, gs), true, hasglyph, show, pos,
                   PlanetDecl, PlanetRelSpeed, Retro, OutOfBounds, TimeUnknown, GlyphColor, nullptr);
    };
    // Where is the rounded screen degree (position minus wheel offset); PlanetPos stays the zodiac
    // position for hints and strips.
    switch (WhichPlanet) {
        case body::Sun:
        case body::Moon:
        case body::Mercury:
        case body::Venus:
        case body::Mars:
        case body::Jupiter:
        case body::Saturn:
        case body::Uranus:
        case body::Neptune:
        case body::Pluto:
        case body::Chiron:
            put(WhichPlanet, Where, PlanetPos, true, true);
            break;
        case body::TrueNode: {
            put(WhichPlanet, Where, PlanetPos, true, true);
            // The south node sits exactly opposite, with the negated declination, and is placed
            // like any other body.
            const double south = std::fmod(PlanetPos + 180.0, 360.0);
            WriteAtDeg(p, body::SouthNode, SynLabel, WheelIndex(body::SouthNode), Mod360i(Where + 180),
                       gs.glSN, true, true, true, south, -PlanetDecl, PlanetRelSpeed, Retro, OutOfBounds,
                       TimeUnknown, GlyphColor, nullptr);
            break;
        }
        case body::MeanLilith:
        case body::OscuLilith:
            if (s_.Minors.Lilith) put(WhichPlanet, Where, PlanetPos, true, true);
            break;
        case body::Pholus:
            // Some minor bodies drop the glyph font under low glyphs, and Asbolus never uses it.
            if (s_.Minors.Pholus) put(WhichPlanet, Where, PlanetPos, !low, true);
            break;
        case body::Ceres:
            if (s_.Minors.Ceres) put(WhichPlanet, Where, PlanetPos, true, true);
            break;
        case body::Nessus:
            if (s_.Minors.NessAs) put(WhichPlanet, Where, PlanetPos, !low, true);
            break;
        case body::Asbolus:
            if (s_.Minors.NessAs) put(WhichPlanet, Where, PlanetPos, false, true);
            break;
        case body::Quaoar:
            if (s_.Minors.Quaoar) put(WhichPlanet, Where, PlanetPos, !low, true);
            break;
        case body::Sedna:
            if (s_.Minors.Sedna) put(WhichPlanet, Where, PlanetPos, !low, true);
            break;
        case body::AC:
        case body::MC:
            // Without a birth time the angles are skipped entirely (show false).
            put(WhichPlanet, Where, PlanetPos, true, !TimeUnknown);
            break;
        case body::MidpointMarker:
            // The marker uses ring and label -1: it is placed and occupies like a body but gets no
            // label.
            WriteAtDeg(p, WhichPlanet, -1, -1, Where, "+", true, true, true, PlanetPos, PlanetDecl,
                       PlanetRelSpeed, Retro, OutOfBounds, TimeUnknown, GlyphColor, nullptr);
            break;
        default:
            break;
    }
}

tAspectRequest SlotAspectRequest(const tSlotDrawing& in, const tWheelSettings& settings) {
    tAspectRequest req;
    req.Own = in.PlanetList;
    // Synastry needs both the flag and the partner list; otherwise the own list is set against
    // itself.
    req.IsSyn = in.IsSyn && in.SynList;
    req.First = req.IsSyn ? in.SynList : in.PlanetList;
    req.TimeUnknown = in.TimeUnknown;
    req.Switches = in.Switches;
    req.Selection = in.Selection;
    req.Orbs = settings.Orbs;
    req.Minors = settings.Minors;
    req.ParallelOrb = settings.ParallelOrb;
    return req;
}

void tWheelDrawer::WriteAllAspects(QPainter& p, const tSlotDrawing& in) {
    out_.Aspects = EvaluateAspects(SlotAspectRequest(in, s_));
    const tAspectSet& set = out_.Aspects;
    const tWheelMetrics& m = *m_;
    const int r = DiscRadius();
    // A highlighted pattern: its chords come last and stand out, the others fade.
    const bool highlight = !in.Highlight.empty() && !in.IsSyn;
    auto lit = [&](int entry) {
        return std::find(in.Highlight.begin(), in.Highlight.end(), entry) != in.Highlight.end();
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // The chords of the aspect list's drawn entries, in drawing order.
    for (int pass = 0; pass < (highlight ? 2 : 1); ++pass)
        for (const tAspectSet::tChord& c : set.Chords) {
            const tAspectLine& l = c.Line;
            const bool inPattern = highlight && lit(l.First) && lit(l.Second);
            if (highlight && inPattern != (pass == 1)) continue;
            QColor color = ColorFromNumber(l.Color);
            int width = LineWidth(l.Width);
            if (highlight && !inPattern)
                color = QColor::fromRgbF(0.25 * color.redF() + 0.75, 0.25 * color.greenF() + 0.75,
                                         0.25 * color.blueF() + 0.75);
            if (inPattern) width += 2;
            QPen pen(color);
            pen.setWidth(width);
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            // Both ends lie on the disc's radius at whole screen degrees.
            const QLine chord(PolarPoint(m, r, RoundEven(l.FirstPos - WheelOffset)),
                              PolarPoint(m, r, RoundEven(l.SecondPos - WheelOffset)));
            p.drawLine(chord);
            out_.Layout.Chords.push_back(chord);
        }
    // A ring on the disc's rim at each body of the pattern.
    if (highlight && RefList) {
        p.setPen(QPen(QColor(200, 0, 160), std::max(2, m.ThinLine * 2)));
        p.setBrush(Qt::NoBrush);
        const int ring = std::max(4, r / 40);
        // Highlight entries index RefList, the slot's unsorted list; entries outside it are
        // skipped.
        for (int e : in.Highlight) {
            if (e < 0 || e >= static_cast<int>(RefList->size())) continue;
            const QPoint at = PolarPoint(m, r, RoundEven(AspectPos((*RefList)[e]) - WheelOffset));
            p.drawEllipse(at, ring, ring);
            out_.Layout.Highlights.push_back(at);
        }
    }
    p.restore();
}

void tWheelDrawer::DrawStripScale(QPainter& p, int n) {
    const tWheelMetrics& m = *m_;
    const bool pr = m.Printing;
    // On print the 8 and 12 strips get twice the factor: for example f = 4 and W = 1840 for
    // harmonic 8, f = 2 and W = 920 for harmonic 3.
    const int f = m.AspFactor * ((pr && (n == 8 || n == 12)) ? 2 : 1);
    const int y0 = StripY0(n, pr);
    const int x0 = m.AspCol + ((n == 5 || n == 7) ? m.AspSecondCol : 0);
    const int W = f * m.AspColSpace;
    int cx = m.AspColHeader + ((n == 5 || n == 7) ? m.AspSecondCol : 0);
    const QString caption = n == 8 ? QStringLiteral("2,4,8") : QString::number(n);
    QFont font = TextFont(pr ? m.AspFontSize * m.AspFactor * 2 : m.AspFontSize);
    p.setFont(font);
    p.setPen(Qt::black);
    // On print each caption ends where "2,4,8" would end, so the numbers align right.
    if (pr) cx += TextExtent(font, "2,4,8").width() - TextExtent(font, caption).width();
    DrawTextTL(p, cx, f * (y0 - 10), caption);
    out_.Layout.StripCaptions.push_back(QRect(QPoint(cx, f * (y0 - 10)), TextExtent(font, caption)));
    if (!pr) {
        p.setPen(QPen(col::Silver, 3));
        p.drawLine(x0, y0 + 2, x0 + W, y0 + 2);
    }
    p.setPen(pr ? QColor(Qt::black) : col::Text);
    const QString key = Q(Text("AspKey" + std::to_string(n)));
    DrawTextTL(p, x0 + 10 * f, f * y0, key);
    const QFontMetrics fm(font);
    out_.Layout.StripCaptions.push_back(
        fm.tightBoundingRect(key).translated(x0 + 10 * f, f * y0 + fm.ascent()));
    // The ticks, the baseline and the underline: glyphs of the strip below keep clear of them,
    // and of the place of a "+n" mark at the strip's end.
    const QRect band(x0 - 1, f * (y0 - 8), W + 3, 8 * f + 6);
    stripBands_.push_back(band);
    const QSize mark = TextExtent(StripMarkFont(), "+99");
    stripMarks_.push_back(QRect(QPoint(x0 + W - mark.width(), f * y0 + 3), mark));
    p.setPen(QPen(Qt::black, m.ThinLine));
    p.drawLine(x0, f * y0, x0 + W, f * y0);
    // Integer division: 120 ticks for 3, 51 for 7, 30 for 12, with every tenth one long.
    const int k = 360 / n;
    for (int i = 0; i <= k; ++i) {
        const int x = x0 + RoundEven(static_cast<double>(W) / k * i);
        p.drawLine(x, f * y0, x, i % 10 == 0 ? f * (y0 - 8) : f * (y0 - 4));
    }
}

QFont tWheelDrawer::StripMarkFont() const {
    const tWheelMetrics& m = *m_;
    return TextFont(m.Printing ? m.AspFontSize * m.AspFactor * 2 : m.AspFontSize, true);
}

// Strip glyphs are queued during body placement and drawn after the scales, on the aspect surface.
void tWheelDrawer::QueueStrip(int n, int planetNo, double pos, const std::string& glyph, bool hasglyph,
                              bool retro, const QColor& color) {
    strips_.push_back({n, planetNo, pos, glyph, hasglyph, retro, color});
}

void tWheelDrawer::LayOutStrips(QPainter& p) {
    const tWheelMetrics& m = *m_;
    const bool pr = m.Printing;
    // Obstacles are the captions, tick bands and mark places of all strips; the scales are all
    // drawn before this runs.
    std::vector<QRect> obstacles = out_.Layout.StripCaptions;
    obstacles.insert(obstacles.end(), stripBands_.begin(), stripBands_.end());
    obstacles.insert(obstacles.end(), stripMarks_.begin(), stripMarks_.end());
    const QRect surface(QPoint(0, 0), AspectSurfaceSize(pr));
    for (int n : {3, 5, 7, 8, 9, 12}) {
        std::vector<const tStripItem*> items;
        for (const tStripItem& it : strips_)
            if (it.N == n) items.push_back(&it);
        const bool wide = pr && (n == 8 || n == 12);
        const int f = m.AspFactor * (wide ? 2 : 1);
        const int y0 = StripY0(n, pr);
        const int x0 = m.AspCol + ((n == 5 || n == 7) ? m.AspSecondCol : 0);
        const int W = f * m.AspColSpace;
        const double R = 360.0 / n;
        // A stack rises no higher than the strip above it.
        int ceiling = 0;
        for (const QRect& b : stripBands_)
            if (b.bottom() < f * (y0 - 8) && b.right() >= x0 && b.left() <= x0 + W)
                ceiling = std::max(ceiling, b.bottom() + 1);
        struct tPlaced {
            QRect Box;
            int X;
            tGlyphFont Font;
        };
        std::vector<tPlaced> placed(items.size());
        std::vector<bool> fits(items.size());
        double scale = 1.0, best = 1.0;
        // Starting above the item count makes the first attempt the best so far.
        int bestCut = static_cast<int>(items.size()) + 1;
        std::vector<tPlaced> bestPlaced;
        std::vector<bool> bestFits;
        // The stack as designed first; a stack that runs into a caption smaller, down to half size.
        for (double sc : {1.0, 0.85, 0.7, 0.6, 0.5}) {
            scale = sc;
            std::vector<int> occ(W + 1, 0);
            int tallest = 0;
            std::vector<int> level(items.size());
            for (size_t i = 0; i < items.size(); ++i) {
                const tStripItem& it = *items[i];
                // One glyph size on every strip; the wide strips only spread their degrees further.
                tGlyphFont font = GlyphFont(m.AspFontBase, it.HasGlyph, it.Retro);
                font.Points = std::max(1, static_cast<int>(std::lround(font.Points * sc)));
                const QSize e = GlyphExtent(it.Glyph, font);
                // Example: print harmonic 3, W 920, a body at 10 degrees after folding gives 10 *
                // 920 / 120, about 77.
                const int x = RoundEven(StripReduce(n, it.Pos) * W / R);
                const int lo = std::max(0, x - e.width() / 2), hi = std::min(W, x + e.width() / 2);
                int L = 0;
                // Each glyph rises one row above the highest glyph already in its span, then
                // claims that span at the new height.
                for (int c = lo; c <= hi; ++c) L = std::max(L, occ[c]);
                for (int c = lo; c <= hi; ++c) occ[c] = L + 1;
                level[i] = L;
                tallest = std::max(tallest, e.height());
                placed[i] = {QRect(QPoint(x0 + x - e.width() / 2, 0), e), x, font};
            }
            // Rows 16 pixels apart as designed, more where a glyph is taller.
            const int pitch = std::max(static_cast<int>(std::lround(16 * m.AspFactor * sc)), tallest + 1);
            // The glyphs of a row stand on it: the first row just above the strip's ticks.
            const int base = f * (y0 - 8);
            int cut = 0;
            for (size_t i = 0; i < items.size(); ++i) {
                QRect& b = placed[i].Box;
                b.moveBottom(base - 1 - level[i] * pitch);
                bool ok = surface.contains(b) && b.top() >= ceiling;
                for (const QRect& o : obstacles)
                    if (ok && b.intersects(o)) ok = false;
                fits[i] = ok;
                if (!ok) ++cut;
            }
            // The largest size at which all fit; failing that, the one that leaves out fewest.
            if (cut < bestCut) {
                bestCut = cut;
                best = sc;
                bestPlaced = placed;
                bestFits = fits;
            }
            if (cut == 0) break;
        }
        scale = best;
        placed = bestPlaced;
        fits = bestFits;
        out_.Layout.StripScale[n] = scale;
        int cut = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            const tStripItem& it = *items[i];
            const QColor c = it.Color == col::Midpoint ? QColor(Qt::black) : it.Color;
            // Every item keeps its tick on the scale, even when its glyph was left out.
            p.setPen(QPen(c, pr && !wide ? m.MiddleLine : m.ThickLine));
            p.drawLine(x0 + placed[i].X, f * y0, x0 + placed[i].X, f * (y0 - 8));
            if (!fits[i]) {
                ++cut;
                continue;
            }
            DrawGlyph(p, placed[i].Box.left(), placed[i].Box.top(), it.Glyph, placed[i].Font, c);
            out_.Layout.StripGlyphs.push_back({placed[i].Box, n, it.PlanetNo});
        }
        out_.Layout.StripCut.push_back(cut);
        if (cut > 0) {
            // What was left out is counted at the strip's end, below its baseline.
            const QFont font = StripMarkFont();
            const QString mark = "+" + QString::number(cut);
            const QSize e = TextExtent(font, mark);
            p.setFont(font);
            p.setPen(Qt::black);
            const QPoint at(x0 + W - e.width(), f * y0 + 3);
            DrawTextTL(p, at.x(), at.y(), mark);
            out_.Layout.StripCaptions.push_back(QRect(at, e));
        }
    }
}

void tWheelDrawer::DrawMoonPhasePanel(QPainter& p, int moonPhase) {
    if (moonPhase < 0) return;
    // The panel shows phase / 3, both as the picture and as the text "Moon" plus that number.
    const int k = moonPhase / 3;
    const bool pr = m_->Printing;
    const int x = pr ? 20 : 0, gy = pr ? 1602 : 422, cy = pr ? 1718 : 458;
    const int base = pr ? 24 : m_->ScaleFont;
    // The picture fills the em box of a 3 x base point font.
    const int em = PointsToPixels(3 * base);
    const int d = em * 8 / 10;
    DrawMoonPhase(p, x + (em - d) / 2, gy + (em - d) / 2 - em / 10, d, k, pr ? QColor(Qt::black) : col::Text);
    p.setFont(TextFont(base));
    p.setPen(Qt::black);
    DrawTextTL(p, x, cy, Q(Text("Moon" + std::to_string(k))));
}

void tWheelDrawer::DrawMidpointAxes(QPainter& p, const tMidpointSel& mp) {
    const tWheelMetrics& m = *m_;
    const int r = DiscRadius();
    const double th = mp.mpPos - WheelOffset;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(col::Midpoint, m.ThickLine));
    // A thick line through the midpoint and its opposite, then thin ones at 45, 90 and 135
    // degrees.
    p.drawLine(PolarPoint(m, r, th), PolarPoint(m, r, th + 180));
    p.setPen(QPen(col::Midpoint, m.ThinLine));
    for (int a : {45, 90, 135}) p.drawLine(PolarPoint(m, r, th + a), PolarPoint(m, r, th + a + 180));
    p.restore();
    if (!m.Printing) {
        p.setFont(TextFont(m.ScaleFont));
        p.setPen(col::Midpoint);
        DrawTextTL(p, 0, 430, Q(mp.mpZod));
        DrawTextTL(p, 0, 444, Q(Text("Midpoint")));
        DrawTextTL(p, 0, 458, Q(mp.mpString));
    }
}

void tWheelDrawer::WriteChartNames(QPainter& p, const tSlotDrawing& in, bool record) {
    // Print pages carry names in their own title, so nothing is drawn here.
    if (m_->Printing) return;
    const QFont f = TextFont(m_->ScaleFont);
    p.setFont(f);
    p.setPen(Qt::black);
    DrawTextTL(p, 0, 4, Q(in.Name));
    // With record set, the names become obstacles for the strip glyphs.
    if (record && !in.Name.empty())
        out_.Layout.StripCaptions.push_back(QRect(QPoint(0, 4), TextExtent(f, Q(in.Name))));
    if (in.IsSyn && !in.SynName.empty()) {
        p.setPen(ColorFromNumber(in.SynColor));
        DrawTextTL(p, 0, 18, Q(in.SynName));
        if (record) out_.Layout.StripCaptions.push_back(QRect(QPoint(0, 18), TextExtent(f, Q(in.SynName))));
    }
}

void tWheelDrawer::WriteHouseCaption(QPainter& p, const tSlotDrawing& in) {
    if (m_->Printing) return;
    const QFont f = TextFont(m_->ScaleFont);
    p.setFont(f);
    p.setPen(Qt::black);
    int y = 4;
    // The house caption needs a known time and a system; the zodiac caption then stands below it,
    // or on top without it.
    if (in.HouseSysUsed != 0 && !in.TimeUnknown) {
        const QString caption = Q(HouseSystemName(in.HouseSysUsed));
        DrawTextTL(p, kWheelW - 2 - TextExtent(f, caption).width(), y, caption);
        y += QFontMetrics(f).height();
    }
    // The sidereal zodiac names its ayanamsa below.
    if (!in.ZodiacCaption.empty()) {
        const QString caption = Q(in.ZodiacCaption);
        DrawTextTL(p, kWheelW - 2 - TextExtent(f, caption).width(), y, caption);
    }
}

void tWheelDrawer::DrawStarMarks(QPainter& p, const std::vector<double>& lons) {
    const tWheelMetrics& m = *m_;
    const QColor ink = m.Printing && !ColorPrint ? QColor(Qt::black) : QColor(150, 110, 0);
    // The wedge spans 2.4 degrees at the outer circle and points inward by at least 5 pixels, 22
    // percent of the ring (7.5 on screen).
    const double rim = m.RadiusOuter - 1, tip = m.RadiusOuter - std::max(5.0, m.RadiusDiff * 0.22);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    auto at = [&](double radius, double deg) {
        const double rad = deg * M_PI / 180.0;
        return QPointF(m.RadiusOuter - radius * std::cos(rad), m.RadiusOuter + radius * std::sin(rad));
    };
    for (double lon : lons) {
        const double th = lon - WheelOffset;
        const QPointF wedge[3] = {at(rim, th - 1.2), at(rim, th + 1.2), at(tip, th)};
        p.drawPolygon(wedge, 3);
        out_.Layout.StarMarks.push_back(at(tip, th).toPoint());
    }
    p.restore();
}

void tWheelDrawer::DrawLots(QPainter& p, const std::vector<tLotPosition>& lots, bool all) {
    const tWheelMetrics& m = *m_;
    const QColor ink = m.Printing && !ColorPrint ? QColor(Qt::black) : QColor(128, 0, 128);
    // The circle's radius is at least 4, 28 percent of the ring; it stands just inside the inner
    // circle.
    const double r = std::max(4.0, m.RadiusDiff * 0.28);
    const double at = m.RadiusInner - r - 2;
    const QFont f = TextFont(m_->ScaleFont);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const tLotPosition& l : lots) {
        const bool fortune = l.Lot == tLot::Fortune;
        // Only the lot of Fortune is drawn unless all lots are asked for.
        if (!fortune && !all) continue;
        const double th = l.Lon - WheelOffset;
        const double rad = th * M_PI / 180.0;
        const QPointF c(m.RadiusOuter - at * std::cos(rad), m.RadiusOuter + at * std::sin(rad));
        p.setPen(QPen(ink, std::max(1, m.ThinLine)));
        p.setBrush(Qt::white);
        p.drawEllipse(c, r, r);
        const double k = r * 0.7071;
        p.drawLine(QPointF(c.x() - k, c.y() - k), QPointF(c.x() + k, c.y() + k));
        p.drawLine(QPointF(c.x() - k, c.y() + k), QPointF(c.x() + k, c.y() - k));
        if (!fortune) {
            // The name's first two letters, further in.
            const QString t = Q(Text(std::string("Lot") + LotName(l.Lot))).left(2);
            const QSize e = TextExtent(f, t);
            const double tr = at - r - e.width() / 2.0 - 2;
            const QPointF tc(m.RadiusOuter - tr * std::cos(rad), m.RadiusOuter + tr * std::sin(rad));
            p.setFont(f);
            DrawTextTL(p, static_cast<int>(tc.x() - e.width() / 2.0),
                       static_cast<int>(tc.y() - e.height() / 2.0), t);
        }
    }
    p.restore();
}

namespace {
// Screen angle (0 left, 90 bottom) to a point at radius r from the wheel's centre.
QPointF AtAngle(double centre, double r, double theta) {
    const double a = theta * M_PI / 180.0;
    return QPointF(centre - r * std::cos(a), centre + r * std::sin(a));
}
}  // namespace

void tWheelDrawer::PlaceAxisLabels(QPainter& p, const tSlotDrawing& in, const tPlanetList& own,
                                   const double* cusps) {
    if (!s_.AxisLabels || in.TimeUnknown) return;
    const tWheelMetrics& m = *m_;
    // The MC comes from a valid MC entry's MCPos, falling back to cusp 10; the AC is cusp 1,
    // except where cusps leave the angles apart.
    double mc = cusps[10];
    for (const tPlanet& b : own)
        if (b.PlanetNo == body::MC && b.Valid) mc = b.MCPos;
    // Where the cusps leave the angles apart (Whole Sign ...) the labels stand on the horizon
    // and the meridian and name the true AC and MC.
    const bool apart = AnglesApartFromCusps(s_.HouseSystem);
    double ac = cusps[1];
    if (apart)
        for (const tPlanet& b : own)
            if (b.PlanetNo == body::AC && b.Valid) ac = AscendantOf(b);
    const std::pair<std::string, double> axes[4] = {
        {"AC", ac},
        {"DC", ac + 180.0},
        {apart || s_.MCString.empty() ? std::string("MC") : s_.MCString, mc},
        {"IC", mc + 180.0}};
    const QFont nameFont = TextFont(m.ScaleFont + 1, true);
    const QFont valueFont = TextFont(m.ScaleFont);
    const tGlyphFont signFont{true, m.ScaleFont + 1, false};
    const double centre = m.Printing ? m.RadiusOuter - 1 : m.RadiusOuter;
    // Clear of the scale's long ticks by a gap as wide as a bold line.
    const double rim = m.RadiusInner - m.ScaleLong - m.BoldLine - 2;
    const QColor ink = m.Printing ? QColor(Qt::black) : QColor(64, 64, 64);
    const int gap = std::max(1, m.ThinLine);
    for (const auto& [name, at] : axes) {
        const double pos = ReduceMod(at, 360.0);
        int degree = static_cast<int>(std::floor(pos));
        // The small epsilon keeps values a hair below a whole minute from dropping one. Example:
        // 123.5 gives sign 4, degree 3, minute 30.
        int minute = static_cast<int>(std::floor((pos - degree) * 60.0 + 1e-9));
        const int sign = std::clamp(degree / 30, 0, 11);
        degree %= 30;
        const QString caption = Q(name), deg = QString::number(degree),
                      min = QString("%1").arg(minute, 2, 10, QChar('0'));
        const QSize nameExt = TextExtent(nameFont, caption), degExt = TextExtent(valueFont, deg),
                    minExt = TextExtent(valueFont, min), signExt = GlyphExtent(SignGlyphs[sign], signFont);
        const int line2W = degExt.width() + signExt.width() + minExt.width() + 2 * gap;
        const int line2H = std::max({degExt.height(), signExt.height(), minExt.height()});
        const int w = std::max(nameExt.width(), line2W), h = nameExt.height() + gap + line2H;
        // The box stands inside the house the angle begins (counter-clockwise of its axis),
        // its far corner on the rim and its near side a bold line's width off the axis.
        const double half = std::hypot(w, h) / 2.0, rc = rim - half;
        const double off = std::asin(std::min(1.0, (half + m.BoldLine + 1) / rc)) * 180.0 / M_PI;
        const QPointF c = AtAngle(centre, rc, pos - WheelOffset + off);
        const QRect box(static_cast<int>(std::lround(c.x() - w / 2.0)),
                        static_cast<int>(std::lround(c.y() - h / 2.0)), w, h);
        // Glyphs keep a little more than their usual gap from a label.
        placed_.push_back(box.adjusted(-2, -2, 2, 2));
        out_.Layout.AxisLabels.push_back(box);
        if (MeasureOnly) continue;
        p.setPen(ink);
        p.setFont(nameFont);
        DrawTextTL(p, box.left() + (w - nameExt.width()) / 2, box.top(), caption);
        const int y2 = box.top() + nameExt.height() + gap;
        int x = box.left() + (w - line2W) / 2;
        p.setFont(valueFont);
        DrawTextTL(p, x, y2 + (line2H - degExt.height()) / 2, deg);
        x += degExt.width() + gap;
        DrawGlyph(p, x, y2 + (line2H - signExt.height()) / 2, SignGlyphs[sign], signFont, ink);
        x += signExt.width() + gap;
        p.setPen(ink);
        p.setFont(valueFont);
        DrawTextTL(p, x, y2 + (line2H - minExt.height()) / 2, min);
    }
}

int tWheelDrawer::HouseNumberBand() const {
    const QSize e = TextExtent(TextFont(m_->ScaleFont), "12");
    // The diagonal of "12" covers the number box at any rotation, plus 8 thin lines and 2 pixels
    // of spacing.
    return static_cast<int>(std::ceil(std::hypot(e.width(), e.height()))) + 8 * m_->ThinLine + 2;
}

void tWheelDrawer::WriteHouseNumbers(QPainter& p, const tSlotDrawing& in, const double* cusps) {
    if (!s_.AxisLabels || in.TimeUnknown) return;
    const tWheelMetrics& m = *m_;
    const double centre = m.Printing ? m.RadiusOuter - 1 : m.RadiusOuter;
    // The number's box stands a few pixels off the disc (or the hub), however it is turned.
    const double inner = (ShowAspects ? DiscRadius() : m.RadiusCenter) + 4 * m.ThinLine + 1;
    const QFont f = TextFont(m.ScaleFont);
    p.setFont(f);
    p.setPen(m.Printing ? QColor(Qt::black) : col::Text);
    for (int h = 1; h <= 12; ++h) {
        // House 12 runs to cusp 1; the folded span handles houses that cross 0 degrees.
        const double from = cusps[h], span = ReduceMod(cusps[h % 12 + 1] - from, 360.0);
        const QString t = QString::number(h);
        const QSize ext = TextExtent(f, t);
        const double a = (from + span / 2.0 - WheelOffset) * M_PI / 180.0;
        // Half the box's extent along the radius, so its near edge touches inner. At the left
        // (angle 0) that is half the width.
        const double half =
            ext.width() / 2.0 * std::fabs(std::cos(a)) + ext.height() / 2.0 * std::fabs(std::sin(a));
        const QPointF c = AtAngle(centre, inner + half, from + span / 2.0 - WheelOffset);
        const QRect box(static_cast<int>(std::lround(c.x() - ext.width() / 2.0)),
                        static_cast<int>(std::lround(c.y() - ext.height() / 2.0)), ext.width(), ext.height());
        out_.Layout.HouseNumbers.push_back(box);
        DrawTextTL(p, box.left(), box.top(), t);
    }
}

void tWheelDrawer::WriteDignityFrame(QPainter& p) {
    // Fixed coordinates of the 506 x 500 screen dignity surface: a header band, the white table
    // area between x 78 and 437, and the column titles.
    p.setPen(Qt::NoPen);
    p.fillRect(QRect(QPoint(0, 52), QPoint(505, 441)), col::Header);
    p.fillRect(QRect(QPoint(78, 82), QPoint(437, 441)), col::Window);
    p.setPen(QPen(col::Silver, 3));
    p.drawLine(0, 82, 505, 82);
    p.drawLine(0, 444, 505, 444);
    p.setPen(QPen(Qt::black, 1));
    p.drawLine(0, 80, 506, 80);
    p.drawLine(0, 442, 506, 442);
    p.drawLine(78, 58, 78, 442);
    p.drawLine(438, 58, 438, 442);
    const QFont f = TextFont(9);
    p.setFont(f);
    DrawTextTL(p, 10, 60, Q(Text("LabelPlanet")));
    const std::pair<int, const char*> cols[] = {{110, "Ruler"}, {160, "Exalt."}, {210, "Tripl."},
                                                {260, "Bound"}, {310, "Face"},   {360, "Fall"},
                                                {410, "Detr."}, {470, "EndDisp"}};
    for (const auto& [x, key] : cols) {
        const QString t = Q(Text(key));
        DrawTextTL(p, x - TextExtent(f, t).width() / 2, 60, t);
    }
    p.setFont(TextFont(8));
    DrawTextTL(p, 180, 458, Q(Text("Rulership")));
}

void tWheelDrawer::WriteDignity(QPainter& p, const tDignityRow& row) {
    if (row.Order == 5) return;  // the place of Ceres stays free
    // Rows after order 5 move up one, so the table has no gap: order 6 is drawn at y 90 + 25 * 5 =
    // 215.
    const int r = row.Order > 5 ? row.Order - 1 : row.Order;
    const int y = 90 + 25 * r;
    const tGlyphSet& gs = GlyphSet(s_.LowGlyphs);
    const tGlyphFont big{true, 15, false};
    p.setBrush(Qt::NoBrush);
    DrawGlyph(p, 10, y, BodyGlyph(row.PlanetNo, gs), big, Qt::black);
    DrawGlyph(p, 50, y, SignGlyphs[DignitySign(row.Pos)], tGlyphFont{true, 13, false}, Qt::black);
    auto centred = [&](int x, const std::string& glyph, const tGlyphFont& f, const QColor& c) {
        DrawGlyph(p, x - GlyphExtent(glyph, f).width() / 2, y, glyph, f, c);
    };
    static constexpr int kColumnX[kDignityCount] = {110, 160, 210, 260, 310, 360, 410};
    for (int c = 0; c < kDignityCount; ++c) {
        const tDignityCell& cell = row.Cells[c];
        for (size_t k = 0; k < cell.Holders.size(); ++k) {
            const tDignityHolder& h = cell.Holders[k];
            // Own dignities in fire red, receptions in water blue, other holders in grey.
            const QColor color = h.Mark == tDignityMark::Own         ? col::Fire
                                 : h.Mark == tDignityMark::Reception ? col::Water
                                                                     : col::Dignity;
            // Jupiter + Neptune: Jupiter on the column centre, Neptune 15 pixels right of it.
            centred(kColumnX[c] + 15 * static_cast<int>(k), BodyGlyph(h.Body, gs), big, color);
        }
    }
    std::string chain;
    for (int b : row.FinalDispositors) chain += BodyGlyph(b, gs);
    if (!chain.empty()) {
        // The size is chosen by UTF-16 length: 5 or more units give 12 points, 4 give 13, fewer
        // give 15.
        const int chars = static_cast<int>(Q(chain).size());
        const tGlyphFont f{true, chars >= 5 ? 12 : chars == 4 ? 13 : 15, false};
        centred(470, chain, f, col::Dignity);
    }
}

void tWheelDrawer::AddWeight(double pos, int weight) {
    const int sign = SignOf(pos);
    // sign % 4 picks the element and sign % 3 the quality; sign 5 adds to element 1 and quality 2.
    out_.ElementSums[sign % 4] += weight;
    out_.QualitySums[sign % 3] += weight;
}

void tWheelDrawer::RowText(QPainter& p, int x, int y, const QString& text) {
    // Each row's tight ink box grows with every text, and EndRow records it for hit-testing the
    // row.
    DrawTextTL(p, x, y, text);
    const QFontMetrics fm(p.font());
    const QRect ink = fm.tightBoundingRect(text).translated(x, y + fm.ascent());
    if (!ink.isEmpty()) rowInk_ = rowInk_.isNull() ? ink : rowInk_.united(ink);
}

void tWheelDrawer::EndRow(const std::string& name, const std::string& fullName) {
    out_.Layout.TextRows.push_back({rowInk_, name, fullName});
    rowInk_ = QRect();
}

int tWheelDrawer::RowPitch(int firstY, int rows, int limit) const {
    // Rows keep their pitch unless the last one would not fit above the limit; then they
    // move closer together.
    const tWheelMetrics& m = *m_;
    const QFontMetrics fm(TextFont(m.TextFontSize));
    // Example: first row at 0, 10 rows, pitch 12, last top 100. The last row would start at 108,
    // so the pitch becomes 100 / 9 = 11, never below 1.
    const int lastTop = limit - fm.ascent() - fm.descent();
    if (rows < 2 || firstY + (rows - 1) * m.TextRowSpace <= lastTop) return m.TextRowSpace;
    return std::max(1, (lastTop - firstY) / (rows - 1));
}

void tWheelDrawer::WriteListRows(QPainter& p, const tPlanetList& list, int y0, int pitch, bool synList,
                                 bool addSums, bool knownTime) {
    const tWheelMetrics& m = *m_;
    const QColor textColor = m.Printing ? QColor(Qt::black) : col::Text;
    const QColor synColor = ColorFromNumber(kColSynastry);
    const QFont plain = TextFont(m.TextFontSize), bold = TextFont(m.TextFontSize, true);
    const int n = std::min<int>(kBodyCount, static_cast<int>(list.size()));
    for (int i = 0; i < n; ++i) {
        const tPlanet& pl = list[i];
        const int y = y0 + i * pitch;
        std::string mark;
        // The phase mark is entry MoonPhase + 1 of the phase texts (-1 meaning no phase);
        // otherwise a retrograde body shows "R".
        if (pl.MoonPhase != -1) {
            const int idx = pl.MoonPhase + 1;
            if (idx >= 0 && idx < static_cast<int>(s_.PlanetPhaseShort.size()))
                mark = TrimBlanks(s_.PlanetPhaseShort[idx]);
        } else if (pl.Retrograde) {
            mark = "R";
        }
        const QFont& valueFont = pl.OutOfBounds ? bold : plain;
        const int markW = mark.empty() ? 0 : TextExtent(valueFont, Q(mark)).width();
        // The whole name, in a smaller or narrower font where it would run into the mark or
        // the value.
        const int room = m.TextCol2 - m.TextColR - markW - (mark.empty() ? 0 : m.TextColR) - m.TextCol1;
        const std::string fullName = i == 17 ? Text("Tr. Node") : BodyName(pl.PlanetNo);
        const QString name = Q(fullName);
        QFont nameFont = plain;
        // The name shrinks a point at a time down to three quarters of the size (8 to 6 on screen,
        // 28 to 21 on print). It then narrows in stretch steps of 6 while above 70, and stops
        // there even if it is still too wide.
        for (int pt = m.TextFontSize; TextExtent(nameFont, name).width() > room;) {
            if (pt > (m.TextFontSize * 3 + 3) / 4) {
                nameFont = TextFont(--pt);
            } else if (nameFont.stretch() > 70) {
                nameFont.setStretch(nameFont.stretch() - 6);
            } else {
                break;
            }
        }
        p.setFont(nameFont);
        p.setPen(textColor);
        // A smaller name stands on the row's baseline.
        const int nameY = y + QFontMetrics(plain).ascent() - QFontMetrics(nameFont).ascent();
        RowText(p, m.TextCol1, nameY, name);
        p.setPen(ValueColor(pl, synList, textColor, synColor));
        p.setFont(valueFont);
        if (!mark.empty()) RowText(p, m.TextCol2 - m.TextColR - markW, y, Q(mark));
        RowText(p, m.TextCol2, y, pl.Valid ? Q(FormatZodiac(pl.PlanetPos)) : QStringLiteral("./."));
        EndRow(fullName, fullName);
        // Weights go by row index and are added only for valid rows when the list counts.
        if (addSums && pl.Valid && i < static_cast<int>(s_.PlanetWeights.size()))
            AddWeight(pl.PlanetPos, s_.PlanetWeights[i]);
    }
    // The extra row holds the angles of an overlaid list. It appears for the partner's list, and
    // for the own list when it does not count, which needs a known time and entries up to the MC.
    if (synList || !addSums) {
        // Overlaid charts: the angles of the list's chart on one extra row.
        if (!knownTime || list.size() <= static_cast<size_t>(kIdxMC)) return;
        const int y = y0 + static_cast<int>(4 * m.TextElQuFactor) + 19 * pitch;
        const tPlanet& ac = list[kIdxAC];
        const tPlanet& mc = list[kIdxMC];
        p.setFont(plain);
        p.setPen(textColor);
        RowText(p, m.TextCol1, y, "A");
        int w = TextExtent(plain, "A").width();
        p.setPen(ValueColor(ac, synList, textColor, synColor));
        RowText(p, m.TextCol1 + w, y, Q(FormatZodiac(ac.PlanetPos)));
        // The MC moves left where its value would pass the surface's right edge.
        w = TextExtent(plain, "M").width();
        const QString mcText = Q(FormatZodiac(mc.PlanetPos));
        // The MC value's right edge stays 2 pixels inside the surface.
        const int xm = std::min(m.TextCol2, TextSurfaceSize(m.Printing).width() - 2 - w -
                                                QFontMetrics(plain).boundingRect(mcText).right());
        p.setPen(textColor);
        RowText(p, xm, y, "M");
        p.setPen(ValueColor(mc, synList, textColor, synColor));
        RowText(p, xm + w, y, mcText);
        EndRow("", "");
    }
}

void tWheelDrawer::WriteTextColumn(QPainter& p, const tSlotDrawing& in, const tPlanetList& own) {
    const tWheelMetrics& m = *m_;
    const double F = m.TextElQuFactor;
    const QColor textColor = m.Printing ? QColor(Qt::black) : col::Text;
    const QColor lineColor = m.Printing ? QColor(Qt::black) : col::Silver;
    const bool syn = in.IsSyn && in.SynList;
    const QSize surface = TextSurfaceSize(m.Printing);
    const int limit = surface.height() - 1;
    out_.Layout.TextSize = surface;
    // The own rows must end above TextRow3 - 1, compressing where needed.
    WriteListRows(p, own, m.TextRow1, RowPitch(m.TextRow1, kBodyCount, m.TextRow3 - 1), false, !syn,
                  !in.TimeUnknown);
    auto separator = [&](int y) {
        p.setPen(QPen(lineColor, m.ThinLine));
        p.drawLine(m.TextCol1, y, m.TextCol1 + m.TextColSpace, y);
    };
    // In synastry the column shows both lists and nothing else: no house rows, sums or bars.
    if (syn) {
        separator(m.TextRow3);
        // The partner's rows and its angle row below them fit above the surface's lower edge.
        const int y0 = m.TextRow3 + static_cast<int>(6 * F);
        const int pitch = RowPitch(y0 + static_cast<int>(4 * F), kBodyCount + 1, limit);
        WriteListRows(p, *in.SynList, y0, pitch, true, false, !in.SynUnknown);
        return;
    }
    const QFont plain = TextFont(m.TextFontSize);
    if (!in.TimeUnknown && own.size() >= static_cast<size_t>(kPlanetListSize)) {
        // The fourth row has no key and shows the MC label text of the language.
        const char* keys[6] = {"1. House", "2. House", "3. House", nullptr, "11. House", "12. House"};
        const int idx[6] = {kIdxAC, kIdxAC + 1, kIdxAC + 2, kIdxMC, kIdxMC + 1, kIdxMC + 2};
        const tPlanet& ac = own[kIdxAC];
        const QColor vc = ac.Progressed ? col::Earth : ac.Directed ? col::Water : textColor;
        p.setFont(plain);
        // Six rows below the bars, closer together where the last would pass the lower edge.
        const int pitch = RowPitch(m.TextRow2 + m.TextRowSpace, 6, limit);
        for (int i = 1; i <= 6; ++i) {
            const int y = m.TextRow2 + m.TextRowSpace + (i - 1) * pitch;
            const std::string label = keys[i - 1] ? Text(keys[i - 1]) : s_.MCString;
            p.setPen(textColor);
            RowText(p, m.TextCol1, y, Q(label));
            p.setPen(vc);
            RowText(p, m.TextCol2, y, Q(FormatZodiac(own[idx[i - 1]].PlanetPos)));
            EndRow(label, label);
        }
        // The angles' weights are added here, after the list rows, so the bars below see the full
        // sums.
        AddWeight(own[kIdxAC].PlanetPos, s_.PlanetWeights[19]);
        AddWeight(own[kIdxMC].PlanetPos, s_.PlanetWeights[20]);
    }
    // Element and quality bars rising from their labels.
    const bool bwPrint = m.Printing && s_.BlackWhite;
    p.setFont(plain);
    p.setPen(textColor);
    DrawTextTL(p, m.TextCol1, m.TextRow2 - static_cast<int>(182 * F), Q(Text("Elements")));
    separator(m.TextRow2 - static_cast<int>(184 * F));
    const int lineH = QFontMetrics(plain).height();
    const int elTitleBottom = m.TextRow2 - static_cast<int>(182 * F) + lineH + 1;
    const int quTitleBottom = m.TextRow2 - static_cast<int>(86 * F) + lineH + 1;
    const char* el[4] = {"F", "E", "A", "W"};
    for (int k = 0; k < 4; ++k) {
        const int x = m.TextCol1 + k * m.TextColSpace / 4;
        const int x2 = m.TextCol1 + (k + 1) * m.TextColSpace / 4 - static_cast<int>(2 * F);
        p.setPen(textColor);
        p.setBrush(Qt::NoBrush);
        DrawTextTL(p, x, m.TextElBase, Q(Text(el[k]) + std::to_string(out_.ElementSums[k])));
        // A bar higher than its panel stops below the panel's title.
        const int top = std::max(elTitleBottom, m.TextElBase - static_cast<int>(out_.ElementSums[k] * F));
        // Only a black-and-white print leaves the bars white; the screen keeps their colours.
        const QColor fill = bwPrint ? QColor(Qt::white) : ElementColor(k);
        p.setPen(QPen(m.Printing ? QColor(Qt::black) : fill, m.ThinLine));
        p.setBrush(fill);
        if (top < m.TextElBase) p.drawRect(QRect(QPoint(x, top), QPoint(x2, m.TextElBase - 1)));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(textColor);
    DrawTextTL(p, m.TextCol1, m.TextRow2 - static_cast<int>(86 * F), Q(Text("Qualities")));
    separator(m.TextRow2 - static_cast<int>(88 * F));
    const char* qu[3] = {"C", "V", "M"};
    const QColor quColor[3] = {col::Fire, col::Earth, col::Midpoint};
    for (int j = 0; j < 3; ++j) {
        const int x = m.TextCol1 + j * m.TextColSpace / 3;
        const int x2 = m.TextCol1 + (j + 1) * m.TextColSpace / 3 - static_cast<int>(2 * F);
        p.setPen(textColor);
        p.setBrush(Qt::NoBrush);
        DrawTextTL(p, x, m.TextQuBase, Q(Text(qu[j]) + std::to_string(out_.QualitySums[j])));  // as the elements: "K32"
        const int top = std::max(quTitleBottom, m.TextQuBase - static_cast<int>(out_.QualitySums[j] * F));
        const QColor fill = bwPrint ? QColor(Qt::white) : quColor[j];
        p.setPen(QPen(m.Printing ? QColor(Qt::black) : fill, m.ThinLine));
        p.setBrush(fill);
        if (top < m.TextQuBase) p.drawRect(QRect(QPoint(x, top), QPoint(x2, m.TextQuBase - 1)));
    }
    p.setBrush(Qt::NoBrush);
    separator(m.TextRow2 + static_cast<int>(8 * F));
}

void tWheelDrawer::WriteWheelFrame(QPainter& p, const tSlotDrawing& in, const double* cusps) {
    const tWheelMetrics& m = *m_;
    const int RO = m.RadiusOuter;
    // Coloured segments only without aspects, on screen or in a colour print; the same rule
    // whitens the sign glyphs.
    const bool segments = !s_.BlackWhite && !ShowAspects && (!m.Printing || ColorPrint);
    // Borders that a segment fill stops at are drawn without antialiasing.
    p.setRenderHint(QPainter::Antialiasing, !segments);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, m.MiddleLine));
    // Outer circle in the box (0, 0)-(2 RO, 2 RO) (print: inset by one pixel), inner circle of
    // the sign ring in the box (RadiusDiff, RadiusDiff)-(2 RO - RadiusDiff, ...).
    const double outerR = m.Printing ? RO - 1 : RO;
    const int rot = RoundEven(WheelOffset);
    // Screen degree of a sign boundary. A rotation of 12 puts the boundaries at 18, 48 and so on,
    // since sign k begins at 30k - rot.
    const int invac = (30 - rot % 30) % 30;
    if (segments) {
        // The sign segments in their element colours, between the ring's circles and the sign
        // boundaries; the borders are drawn over their edges. (Screen angle theta lies at
        // 180 + theta in the painter's counter-clockwise angles.)
        const QRectF outer(RO - outerR, RO - outerR, 2 * outerR, 2 * outerR);
        const QRectF inner(RO - m.RadiusInner, RO - m.RadiusInner, 2 * m.RadiusInner, 2 * m.RadiusInner);
        p.save();
        p.setPen(Qt::NoPen);
        for (int k = 0; k < 12; ++k) {
            const double from = 30.0 * k - rot;
            QPainterPath seg;
            // The segment runs along the outer arc, back along the inner one and closes; painter
            // angles are 180 plus the screen angle.
            seg.arcMoveTo(outer, 180 + from);
            seg.arcTo(outer, 180 + from, 30);
            seg.arcTo(inner, 180 + from + 30, -30);
            seg.closeSubpath();
            p.fillPath(seg, ElementColor(k));
        }
        p.restore();
    }
    p.drawEllipse(QPointF(RO, RO), outerR, outerR);
    p.drawEllipse(QPointF(RO, RO), m.RadiusInner, m.RadiusInner);
    p.setPen(QPen(Qt::black, m.ThinLine));
    for (int deg = 0; deg < 360; ++deg) DrawToDeg(p, deg, ((invac % 30) + 30) % 30);
    for (int k = 0; k < 12; ++k) {
        const QColor seg = ElementColor(k);
        WriteAtDeg(p, -1, -1, -1, 15 + 30 * k - rot, SignGlyphs[k], false, true, true, 0, 0, -1, false, false,
                   in.TimeUnknown, Qt::black, &seg);
    }
    p.setRenderHint(QPainter::Antialiasing, true);
    if (segments) {
        // Smooth the ring's circles over the filled segments.
        p.setPen(QPen(Qt::black, m.MiddleLine * 1.5));
        p.drawEllipse(QPointF(RO, RO), outerR, outerR);
        p.drawEllipse(QPointF(RO, RO), m.RadiusInner, m.RadiusInner);
    }
    const QColor axis = (!m.Printing || ColorPrint) ? col::Silver : QColor(Qt::black);
    if (!in.TimeUnknown && AnglesApartFromCusps(s_.HouseSystem)) {
        // The horizon and the meridian through the true AC and MC; each cusp a line of its own
        // from the hub (the cusps need not lie opposite each other, nor on the angles).
        p.setPen(QPen(axis, m.BoldLine));
        // With the wheel turned to the true AC, the horizon is the horizontal diameter, and each
        // cusp gets a radial line from the hub.
        p.drawLine(0, RO, 2 * RO, RO);
        double mc = cusps[10];
        for (const tPlanet& e : *in.PlanetList)
            if (e.PlanetNo == body::MC) mc = e.MCPos;
        const double th = mc - WheelOffset;
        p.drawLine(PolarPoint(m, RO, th), PolarPoint(m, RO, th + 180));
        p.setPen(QPen(axis, (m.Printing && ShowAspects) ? m.ThickLine : m.ThinLine));
        // Cusp lines cross the whole wheel when aspects are shown, and stop at the inner circle
        // otherwise.
        const int len = ShowAspects ? RO : m.RadiusInner;
        for (int c = 1; c <= 12; ++c) {
            const double a = cusps[c] - WheelOffset;
            p.drawLine(PolarPoint(m, m.RadiusCenter, a), PolarPoint(m, len, a));
        }
    } else if (!in.TimeUnknown) {
        p.setPen(QPen(axis, m.BoldLine));
        p.drawLine(0, RO, 2 * RO, RO);
        // Here cusp 1 is the wheel offset, so the meridian lies at cusps[10] - cusps[1]. The
        // diameters through cusps 8, 9, 11 and 12 also stand for the opposite cusps.
        const double th = cusps[10] - cusps[1];
        p.drawLine(PolarPoint(m, RO, th), PolarPoint(m, RO, th + 180));
        p.setPen(QPen(axis, (m.Printing && ShowAspects) ? m.ThickLine : m.ThinLine));
        const int len = ShowAspects ? RO : m.RadiusInner;
        for (int c : {9, 8, 11, 12}) {
            const double a = cusps[c] - cusps[1];
            p.drawLine(PolarPoint(m, len, a), PolarPoint(m, len, a + 180));
        }
    }
    p.setBrush((segments) ? col::Hub : col::Window);
    p.setPen(QPen(axis, m.ThinLine));
    p.drawEllipse(QPointF(RO, RO), m.RadiusCenter, m.RadiusCenter);
    // The aspect disc is white, covering the hub and cusp lines inside its radius.
    if (ShowAspects) {
        p.setBrush(Qt::white);
        p.setPen(QPen(m.Printing ? QColor(Qt::black) : col::Silver, m.ThinLine));
        const int r = DiscRadius();
        p.drawEllipse(QPointF(RO, RO), r, r);
    }
    p.setBrush(Qt::NoBrush);
}

QSize WheelSurfaceSize(bool printing) {
    return printing ? QSize(kPrintWheelW, kPrintWheelH) : QSize(kWheelW, kWheelH);
}
QSize AspectSurfaceSize(bool printing) {
    return printing ? QSize(kPrintAspectW, kPrintAspectH) : QSize(kWheelW, kWheelH);
}
QSize TextSurfaceSize(bool printing) {
    return printing ? QSize(kPrintTextW, kPrintTextH) : QSize(kTextW, kTextH);
}

namespace {
// A surface on its painter: state kept, origin moved, drawing clipped to the surface.
class tOnSurface {
public:
    tOnSurface(QPainter& p, QPoint at, QSize size, bool antialias, bool textAntialias) : p_(p) {
        p.save();
        p.translate(at);
        // Clipping is intersected with any clip already on the painter, in the translated
        // coordinates.
        p.setClipRect(QRect(QPoint(0, 0), size), p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        p.setRenderHint(QPainter::Antialiasing, antialias);
        p.setRenderHint(QPainter::TextAntialiasing, textAntialias);
        p.setBrush(Qt::NoBrush);
    }
    // Restores the painter, so one surface's origin, clip and hints never reach the next.
    ~tOnSurface() { p_.restore(); }

private:
    QPainter& p_;
};
}  // namespace

void PaintSlot(const tSlotDrawing& in, const tWheelSettings& settings, tSlotPicture& out,
               const tSlotCanvas& cv) {
    // Without a planet list or a wheel painter nothing is drawn, and the picture keeps its
    // previous contents.
    if (!in.PlanetList || !cv.Wheel) return;
    LoadRenderFonts();
    const bool pr = in.Printing;
    tWheelDrawer d(settings, out, pr);
    const tWheelMetrics& m = d.M();
    d.GlyphsIntoBitmap = in.GlyphsIntoBitmap;
    d.ColorPrint = in.ColorPrint;
    d.Clear();

    tPlanetList own = *in.PlanetList;
    // A composite keeps its list order; other slots sort by OrderNo, stably, so equal numbers keep
    // their order.
    if (in.Slot != tOneTwoCo::co)
        std::stable_sort(own.begin(), own.end(),
                         [](const tPlanet& a, const tPlanet& b) { return a.OrderNo < b.OrderNo; });
    // Highlight entries index the unsorted list, so RefList keeps it.
    d.RefList = in.PlanetList;
    // House cusps 1..12 from the list's house entries (cusp n is body 100 + n).
    double cusps[13] = {};
    // House entries 101..112 fill cusps 1..12; cusps[0] and any missing cusp stay 0.
    for (const tPlanet& p : own)
        if (IsHouseCode(p.PlanetNo)) cusps[p.PlanetNo - 100] = p.PlanetPos;
    // The ascendant stands on the left: cusp 1, or where the system's cusps leave the angles
    // apart, the ascendant itself.
    d.WheelOffset = in.TimeUnknown ? 0.0 : cusps[1];
    if (!in.TimeUnknown && AnglesApartFromCusps(settings.HouseSystem))
        for (const tPlanet& e : own)
            if (e.PlanetNo == body::AC) d.WheelOffset = AscendantOf(e);
    out.WheelOffset = d.WheelOffset;
    // Aspects show when any switch is checked, a midpoint is shown or a body is selected.
    d.ShowAspects = in.Switches.AnyChecked() || !in.Midpoint.mpString.empty() || in.Selection.SelPlanet != 0;
    out.AspectsShown = d.ShowAspects;

    // The text column comes first; its sums do not depend on the wheel.
    if (cv.Text) {
        tOnSurface on(*cv.Text, cv.TextAt, TextSurfaceSize(pr), true, true);
        d.WriteTextColumn(*cv.Text, in, own);
    }
    if (cv.Dignity && !pr) {
        tOnSurface on(*cv.Dignity, cv.DignityAt, QSize(kWheelW, kWheelH), false, true);
        d.WriteChartNames(*cv.Dignity, in);
        d.WriteDignityFrame(*cv.Dignity);
        for (const tDignityRow& row : DignityRows(own, in.Night, in.RulerSystem, in.TimeUnknown))
            d.WriteDignity(*cv.Dignity, row);
    }
    if (cv.Grid) {
        tOnSurface on(*cv.Grid, cv.GridAt, GridSurfaceSize(), true, true);
        out.GridLayout = PaintAspectGrid(*cv.Grid, in, settings, QRect(QPoint(0, 0), GridSurfaceSize()));
    }
    QPainter& wp = *cv.Wheel;
    auto placeBodies = [&] {
        for (const tPlanet& p : own) {
            const bool isMC = p.PlanetNo == body::MC;
            const double pos = isMC ? p.MCPos : p.PlanetNo == body::AC ? AscendantOf(p) : p.PlanetPos;
            const QColor c = p.Progressed ? col::Earth : p.Directed ? col::Water : QColor(Qt::black);
            d.WritePlanet(wp, p.PlanetNo, RoundEven(pos - d.WheelOffset), pos, p.PlanetDecl,
                          isMC ? -1 : p.RelSpeed, 0, p.Valid, in.TimeUnknown, p.Retrograde, p.OutOfBounds, c);
        }
        if (in.IsSyn && in.SynList) {
            const int n = std::min<int>(29, static_cast<int>(in.SynList->size()));
            for (int i = 0; i < n; ++i) {
                const tPlanet& p = (*in.SynList)[i];
                const bool isMC = p.PlanetNo == body::MC;
                const double pos = isMC ? p.MCPos : p.PlanetPos;
                const QColor c = p.Progressed ? col::Earth
                                 : p.Directed ? col::Water
                                              : ColorFromNumber(in.SynColor);
                d.WritePlanet(wp, p.PlanetNo, RoundEven(pos - d.WheelOffset), pos, p.PlanetDecl,
                              isMC ? -1 : p.RelSpeed, 1, p.Valid, in.SynUnknown, p.Retrograde, p.OutOfBounds,
                              c);
            }
        }
        if (!in.Midpoint.mpString.empty())
            d.WritePlanet(wp, body::MidpointMarker, RoundEven(in.Midpoint.mpPos - d.WheelOffset),
                          in.Midpoint.mpPos, 0, -1, -1, true, in.TimeUnknown, false, false, col::Midpoint);
    };
    // Where the glyphs will stand decides how far the aspect disc reaches: its rim, and so
    // every chord, keeps clear of the innermost glyph.
    // The horizon and the meridian as WriteWheelFrame draws them: glyphs keep off them.
    if (!in.TimeUnknown) {
        const int RO = m.RadiusOuter;
        const double th = cusps[10] - cusps[1];
        // The horizon and the line at cusps[10] - cusps[1] are what glyphs keep clear of.
        d.axes_ = {QLine(0, RO, 2 * RO, RO), QLine(PolarPoint(m, RO, th), PolarPoint(m, RO, th + 180))};
    }
    out.Layout.Axes = d.axes_;
    out.Layout.ScaleRim = m.RadiusInner - m.ScaleLong;
    // Measuring pass: labels and bodies are placed without drawing or queuing strips, then the
    // innermost glyph fixes the chord radius.
    d.MeasureOnly = true;
    d.PlaceAxisLabels(wp, in, own, cusps);
    placeBodies();
    d.ChordRadius = d.DiscClearOfGlyphs();
    // The house numbers take a band inside the glyphs; the aspect disc ends within it.
    if (settings.AxisLabels && !in.TimeUnknown && d.ShowAspects)
        d.ChordRadius = std::max(m.RadiusCenter, d.ChordRadius - d.HouseNumberBand());
    d.MeasureOnly = false;
    // Placement is reset, so the real pass repeats the measured placement: labels first, then
    // bodies in the same order.
    d.occupied.fill(0);
    d.placed_.clear();
    out.Layout.Glyphs.clear();
    out.Layout.AxisLabels.clear();
    out.Layout.Centre = QPoint(m.RadiusOuter, m.RadiusOuter);
    out.Layout.ChordRadius = d.ShowAspects ? d.ChordRadius : 0;
    {
        tOnSurface on(wp, cv.WheelAt, WheelSurfaceSize(pr), false, true);
        d.WriteChartNames(wp, in);
        d.WriteHouseCaption(wp, in);
        d.WriteWheelFrame(wp, in, cusps);
        wp.setRenderHint(QPainter::Antialiasing, true);
        d.WriteHouseNumbers(wp, in, cusps);
        d.PlaceAxisLabels(wp, in, own, cusps);

        if (!in.Midpoint.mpString.empty()) d.DrawMidpointAxes(wp, in.Midpoint);
        else if (own.size() > 1 && !(pr && in.Slot == tOneTwoCo::co))
            d.DrawMoonPhasePanel(wp, own[1].MoonPhase);

        // Chords are drawn before the bodies, so ticks and glyphs lie over them.
        d.WriteAllAspects(wp, in);
        d.queueStrips_ = cv.Aspect != nullptr;
        placeBodies();
        d.queueStrips_ = false;
        if (in.Lots && !in.TimeUnknown) d.DrawLots(wp, *in.Lots, in.AllLots);
        if (!in.StarLons.empty()) d.DrawStarMarks(wp, in.StarLons);
    }
    if (cv.Aspect) {
        QPainter& ap = *cv.Aspect;
        tOnSurface on(ap, cv.AspectAt, AspectSurfaceSize(pr), true, true);
        d.WriteChartNames(ap, in, true);
        for (int n : {3, 5, 7, 8, 9, 12}) d.DrawStripScale(ap, n);
        d.LayOutStrips(ap);
    }
}

void DrawSlot(const tSlotDrawing& in, const tWheelSettings& settings, tSlotPicture& out, double scale) {
    if (!in.PlanetList) return;
    const bool pr = in.Printing;
    const bool mono = pr && settings.BlackWhite && !in.ColorPrint;
    // The surfaces are made once and cleared white at every drawing.
    auto surface = [&](QImage& img, QSize units) {
        // Example: 506 at scale 1.5 gives exactly 759; the epsilon keeps such exact products from
        // rounding up to 760.
        const QSize px(static_cast<int>(std::ceil(units.width() * scale - 1e-9)),
                       static_cast<int>(std::ceil(units.height() * scale - 1e-9)));
        // A bitmap of the right size and format is reused and only cleared white.
        if (img.size() != px || img.format() != QImage::Format_RGB32)
            img =
                InitBitmap(px.width(), px.height(), !mono && pr, mono).convertToFormat(QImage::Format_RGB32);
        else img.fill(Qt::white);
    };
    surface(out.Text, TextSurfaceSize(pr));
    surface(out.Aspect, AspectSurfaceSize(pr));
    surface(out.Dignity, QSize(kWheelW, kWheelH));
    surface(out.Wheel, WheelSurfaceSize(pr));
    surface(out.Grid, GridSurfaceSize());
    QPainter tp(&out.Text), ap(&out.Aspect), wp(&out.Wheel), dp(&out.Dignity), gp(&out.Grid);
    for (QPainter* p : {&tp, &ap, &wp, &dp, &gp})
        if (scale != 1.0) p->scale(scale, scale);
    // Dignity and grid are screen-only; all surfaces start at origin (0, 0), and the painters end
    // when the function returns.
    PaintSlot(in, settings, out,
              tSlotCanvas{&wp, {}, &ap, {}, &tp, {}, pr ? nullptr : &dp, {}, pr ? nullptr : &gp, {}});
}

QImage ComposeSlotPicture(const tSlotPicture& pic, tWheelView view) {
    QImage img;
    ComposeSlotPicture(pic, view, img);
    return img;
}

void ComposeSlotPicture(const tSlotPicture& pic, tWheelView view, QImage& img, double scale) {
    const QSize size(static_cast<int>(std::ceil(kPictureW * scale - 1e-9)),
                     static_cast<int>(std::ceil(kPictureH * scale - 1e-9)));
    if (img.size() != size || img.format() != QImage::Format_RGB32) img = QImage(size, QImage::Format_RGB32);
    img.fill(col::Window);
    QPainter p(&img);
    // The grid view fills the picture alone, with no text column beside it.
    if (view == tWheelView::Grid) {
        p.drawImage(static_cast<int>(std::lround(kViewX * scale)), 0, pic.Grid);
        return;
    }
    const QImage& v = view == tWheelView::Aspects   ? pic.Aspect
                      : view == tWheelView::Dignity ? pic.Dignity
                                                    : pic.Wheel;
    p.drawImage(static_cast<int>(std::lround(kViewX * scale)), 0, v);
    p.drawImage(static_cast<int>(std::lround(kTextX * scale)), 0, pic.Text);
}

QImage ComposePrintPicture(const tSlotPicture& pic) {
    // Print example: 1756 + 20 + 380 = 2156 wide and 1756 high.
    QImage img(pic.Wheel.width() + 20 + pic.Text.width(), std::max(pic.Wheel.height(), pic.Text.height()),
               QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.drawImage(0, 0, pic.Wheel);
    p.drawImage(pic.Wheel.width() + 20, 0, pic.Text);
    return img;
}

}  // namespace zd
