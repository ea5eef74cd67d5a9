/*
 * Paints a slot's aspect grid from the aspects evaluated for its drawing data, in one of two
 * layouts. The triangle layout shows one chart's bodies on its diagonal; the square layout
 * (synastry) shows the first chart's bodies across the top and the own chart's bodies down the
 * side. PaintAspectGrid returns a tGridLayout holding, for each pair cell, its box, its two list
 * indices and its chosen aspect. It also holds the ink rectangle and cell box of every text drawn.
 * GridCellAt later finds the cell under a point from that layout.
 */
#include "render/aspectgrid.h"

#include <algorithm>
#include <cmath>

#include "core/lang.h"
#include "render/glyphs.h"
#include "render/qtstr.h"
#include "render/surface.h"

namespace zd {

// Returns indices into the list, not body numbers, of the valid bodies that IsAspectBody accepts,
// in list order.
std::vector<int> GridEntries(const tPlanetList& list, bool timeUnknown, bool showMinors,
                             const tMinorDisplay& minors) {
    std::vector<int> out;
    for (int i = 0; i < static_cast<int>(list.size()); ++i)
        if (list[i].Valid && IsAspectBody(list[i].PlanetNo, timeUnknown, showMinors, minors))
            out.push_back(i);
    return out;
}

// The absolute orb is rounded to whole minutes and printed as degrees and two-digit minutes. An
// orb of -2.4917 gives 150 minutes, so degrees 2 and minutes 30. An A or S follows for applying or
// separating; other motions get no letter.
std::string GridOrbText(const tAspect& a) {
    const int minutes = static_cast<int>(std::lround(std::fabs(a.Orb) * 60.0));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d\xC2\xB0%02d", minutes / 60, minutes % 60);
    std::string s = buf;
    if (a.Motion == tAspectMotion::Applying) s += "A";
    else if (a.Motion == tAspectMotion::Separating) s += "S";
    return s;
}

QSize GridSurfaceSize() { return QSize(kPictureW - kViewX, kPictureH); }

namespace {

// The text of a body on the grid: its glyph, or its code where it has none.
struct tBodyMark {
    std::string Text;
    bool Glyph = true;
};
// Uses the glyph of the chosen glyph set when there is one; otherwise the body's code, drawn as
// plain text.
tBodyMark BodyMark(int no, bool lowGlyphs) {
    const std::string g = BodyGlyph(no, GlyphSet(lowGlyphs));
    if (!g.empty()) return {g, true};
    return {BodyAbbrev(no), false};
}

// Draws centred texts and records each one's ink rectangle in out.Texts and its cell box in
// out.Boxes, so the two vectors stay index-parallel.
class tGridPainter {
public:
    tGridPainter(QPainter& p, tGridLayout& out) : p_(p), out_(out) {}

    // A glyph string of the symbol font (symbol) or text, centred in box, the largest of the
    // given pixel height that fits its width.
    void Centred(const std::string& text, bool symbol, int px, const QRect& box, const QColor& color,
                 const QRect& bound) {
        if (text.empty()) return;
        QRect ink;
        if (symbol) {
            // The pixel height is converted to points at 72/96, so 20 px gives 15 points. The size
            // then drops one point at a time until the glyph fits the box width less 2 and the box
            // height. It stops at 4 points even if the glyph still does not fit.
            tGlyphFont f{true, std::max(1, px * 72 / 96), false};
            QSize s = GlyphExtent(text, f);
            while ((s.width() > box.width() - 2 || s.height() > box.height()) && f.Points > 4) {
                --f.Points;
                s = GlyphExtent(text, f);
            }
            const int x = box.x() + (box.width() - s.width()) / 2,
                      y = box.y() + (box.height() - s.height()) / 2;
            DrawGlyph(p_, x, y, text, f, color);
            ink = QRect(QPoint(x, y), s);
        } else {
            // Text shrinks the same way in pixels, down to a floor of 4 px.
            QFont f = TextFont(8);
            f.setPixelSize(std::max(4, px));
            QFontMetrics fm(f);
            QRect r = fm.tightBoundingRect(Q(text));
            while ((r.width() > box.width() - 2 || r.height() > box.height()) && f.pixelSize() > 4) {
                f.setPixelSize(f.pixelSize() - 1);
                fm = QFontMetrics(f);
                r = fm.tightBoundingRect(Q(text));
            }
            p_.setFont(f);
            p_.setPen(color);
            // tightBoundingRect is measured from the baseline origin, with r.y() negative above
            // the baseline. Subtracting r.x() and r.y() centres the ink itself rather than the
            // drawing origin.
            const int x = box.x() + (box.width() - r.width()) / 2 - r.x();
            const int base = box.y() + (box.height() - r.height()) / 2 - r.y();
            p_.drawText(x, base, Q(text));
            ink = r.translated(x, base);
        }
        out_.Texts.push_back(ink);
        out_.Boxes.push_back(bound);
    }

private:
    QPainter& p_;
    tGridLayout& out_;
};

// The aspect a cell shows: the closest aspect of longitude, and whether there is a parallel.
struct tCellAspects {
    int Shown = -1;
    int Declination = -1;
};

}  // namespace

tGridLayout PaintAspectGrid(QPainter& p, const tSlotDrawing& in, const tWheelSettings& settings,
                            const QRect& area) {
    tGridLayout out;
    out.Area = area;
    // Without a planet list the layout holds only the area, and nothing is painted.
    if (!in.PlanetList) return out;
    const tAspectRequest req = SlotAspectRequest(in, settings);
    out.Set = EvaluateAspects(req);
    out.Square = req.IsSyn;
    // Minor bodies are included when the switch is on or a single body is selected (SelPlanet >
    // 0).
    const bool minors = in.Switches.ShowMinors || in.Selection.SelPlanet > 0;
    const tPlanetList& own = *in.PlanetList;
    const tPlanetList& first = *req.First;
    const std::vector<int> rows = GridEntries(own, in.TimeUnknown, minors, settings.Minors);
    const std::vector<int> cols =
        out.Square ? GridEntries(first, in.TimeUnknown, minors, settings.Minors) : rows;
    // With no rows or no columns the layout has no cells and the area is left unpainted.
    if (rows.empty() || cols.empty()) return out;

    // Aspects by pair.
    const size_t nf = first.size(), no = own.size();
    // Flat table indexed as A*no+B, with A into the first list and B into the own list. Among
    // longitude aspects the smallest absolute orb wins. A declination aspect is kept apart, and a
    // later one replaces an earlier one.
    std::vector<tCellAspects> byPair(nf * no);
    for (int k = 0; k < static_cast<int>(out.Set.Aspects.size()); ++k) {
        const tAspect& a = out.Set.Aspects[k];
        tCellAspects& c = byPair[static_cast<size_t>(a.A) * no + a.B];
        if (IsDeclinationAspect(a.Kind)) c.Declination = k;
        else if (c.Shown < 0 || std::fabs(a.Orb) < std::fabs(out.Set.Aspects[c.Shown].Orb)) c.Shown = k;
    }

    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.fillRect(area, Qt::white);
    // Cells: the triangle has the bodies on its diagonal; the square a header row and column.
    const int nCols = static_cast<int>(cols.size()) + (out.Square ? 1 : 0);
    const int nRows = static_cast<int>(rows.size()) + (out.Square ? 1 : 0);
    // Cell sizes are fractional. The cell lambda rounds each edge, so neighbours touch without
    // gaps and the last cell ends at the area's edge. A width of 100 with 3 columns gives cw
    // 33.33, so column 1 spans x 33 to 67.
    const double cw = static_cast<double>(area.width()) / nCols,
                 ch = static_cast<double>(area.height()) / nRows;
    auto cell = [&](int r, int c) {
        const int x0 = area.x() + static_cast<int>(std::lround(c * cw)),
                  x1 = area.x() + static_cast<int>(std::lround((c + 1) * cw));
        const int y0 = area.y() + static_cast<int>(std::lround(r * ch)),
                  y1 = area.y() + static_cast<int>(std::lround((r + 1) * ch));
        return QRect(x0, y0, x1 - x0, y1 - y0);
    };
    // Body glyphs scale with the smaller cell side; aspect glyphs and orbs scale with the cell
    // height only.
    const double unit = std::min(cw, ch);
    const int glyphPx = std::max(5, static_cast<int>(unit * 0.62));
    const int cellGlyphPx = std::max(5, static_cast<int>(ch * 0.75));
    const int orbPx = std::max(5, static_cast<int>(ch * 0.36));
    const QColor line(200, 200, 200), head(247, 247, 247);
    const QColor synColor = ColorFromNumber(in.SynColor);
    tGridPainter gp(p, out);
    const int lw = std::max(1, static_cast<int>(unit / 30));
    p.setPen(QPen(line, lw));

    // Header cells are grey. A body code gets two thirds of the glyph size, is drawn inside a box
    // inset by 1, and is recorded against the whole cell.
    auto bodyCell = [&](const QRect& box, const tPlanet& body, const QColor& color) {
        p.fillRect(box, head);
        p.setPen(QPen(line, lw));
        p.drawRect(box);
        const tBodyMark m = BodyMark(body.PlanetNo, settings.LowGlyphs);
        gp.Centred(m.Text, m.Glyph, m.Glyph ? glyphPx : glyphPx * 2 / 3, box.adjusted(1, 1, -1, -1), color,
                   box);
    };
    // Every pair cell is recorded, even an empty one, whose Aspect then stays -1. A longitude
    // aspect takes precedence over the parallel as the cell's aspect.
    auto pairCell = [&](const QRect& box, int a, int b) {
        p.setPen(QPen(line, lw));
        p.drawRect(box);
        tGridLayout::tCell c;
        c.Box = box;
        c.First = a;
        c.Own = b;
        const tCellAspects& ca = byPair[static_cast<size_t>(a) * no + b];
        c.Aspect = ca.Shown >= 0 ? ca.Shown : ca.Declination;
        out.Cells.push_back(c);
        const int top = box.y() + 1, h = box.height() - 2;
        // The upper 55 percent of the inner height holds the glyph; the rest below holds the orb.
        const int glyphH = h * 55 / 100;
        // The corner of a parallel's mark, kept clear of the aspect's glyph.
        const int corner = std::max(4, h * 30 / 100);
        if (ca.Shown >= 0) {
            const tAspect& asp = out.Set.Aspects[ca.Shown];
            const tAspectKindInfo& info = AspectKindInfo(asp.Kind);
            const QColor color = ColorFromNumber(info.Color);
            // When a parallel shares the cell, the glyph box narrows by corner+2 on both sides so
            // the glyph stays clear of the corner mark. A height of 40 gives corner 12 and side
            // 14.
            const int side = ca.Declination >= 0 ? corner + 2 : 0;
            const QRect gbox(box.x() + 1 + side, top, box.width() - 2 - 2 * side, glyphH);
            // A kind without a glyph shows its short name as text, at four fifths of the size.
            if (*info.Glyph) gp.Centred(info.Glyph, true, cellGlyphPx, gbox, color, box);
            else gp.Centred(info.Short, false, cellGlyphPx * 4 / 5, gbox, color, box);
            gp.Centred(GridOrbText(asp), false, orbPx,
                       QRect(box.x() + 1, top + glyphH, box.width() - 2, h - glyphH), QColor(64, 64, 64),
                       box);
        }
        if (ca.Declination >= 0) {
            // The parallel in the top right corner, small.
            const tAspect& asp = out.Set.Aspects[ca.Declination];
            const int s = corner;
            const QRect cornerBox(box.right() - s - 1, top, s + 1, s + 1);
            // A parallel alone takes the glyph's place, with its orb below. Next to a longitude
            // aspect it is only a small corner mark without an orb.
            const QRect gbox = ca.Shown >= 0 ? cornerBox : QRect(box.x() + 1, top, box.width() - 2, glyphH);
            gp.Centred(AspectKindInfo(asp.Kind).Short, false, ca.Shown >= 0 ? s : cellGlyphPx * 4 / 5, gbox,
                       ColorFromNumber(kAspectGrey), box);
            if (ca.Shown < 0)
                gp.Centred(GridOrbText(asp), false, orbPx,
                           QRect(box.x() + 1, top + glyphH, box.width() - 2, h - glyphH), QColor(64, 64, 64),
                           box);
        }
    };

    // In the square, column headers take the synastry colour and row headers are black. Cell (r+1,
    // c+1) pairs the first list's cols[c] with the own list's rows[r].
    if (out.Square) {
        for (int c = 0; c < static_cast<int>(cols.size()); ++c)
            bodyCell(cell(0, c + 1), first[cols[c]], synColor);
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            bodyCell(cell(r + 1, 0), own[rows[r]], Qt::black);
            for (int c = 0; c < static_cast<int>(cols.size()); ++c)
                pairCell(cell(r + 1, c + 1), cols[c], rows[r]);
        }
    } else {
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            // Only cells below the diagonal (c < r) are drawn, pairing rows[c] as the first index
            // with rows[r] as the own.
            for (int c = 0; c < r; ++c) pairCell(cell(r, c), rows[c], rows[r]);
            bodyCell(cell(r, r), own[rows[r]], Qt::black);
        }
        // The chart's name in the empty upper right.
        if (!in.Name.empty() && !in.Printing) {
            QFont f = TextFont(8);
            f.setPixelSize(std::max(8, static_cast<int>(ch * 0.5)));
            p.setFont(f);
            p.setPen(Qt::black);
            const QRect room(area.x() + area.width() / 2, area.y() + 2, area.width() / 2 - 4,
                             static_cast<int>(ch * 2));
            const QString name = QFontMetrics(f).elidedText(Q(in.Name), Qt::ElideRight, room.width());
            p.drawText(room, Qt::AlignRight | Qt::AlignTop, name);
            out.Texts.push_back(p.boundingRect(room, Qt::AlignRight | Qt::AlignTop, name));
            out.Boxes.push_back(room);
        }
    }
    p.restore();
    return out;
}

// Returns the first pair cell whose box holds the point. Header and body cells are not in Cells,
// so points on them give nullopt.
std::optional<tGridLayout::tCell> GridCellAt(const tGridLayout& layout, QPoint pt) {
    for (const auto& c : layout.Cells)
        if (c.Box.contains(pt)) return c;
    return std::nullopt;
}

}  // namespace zd
