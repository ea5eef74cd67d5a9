/*
 * Builds the printed chart page: a title, a data block, the wheel with its captions, the text
 * column, then either the aspect strips or an enlarged dignity table, and a footer, all in the
 * page's 300 dpi units. PaintPrintPage does all the painting. PrintPageImage, PrintPagePdf and
 * PrintPageSvg each open a device (bitmap, PDF writer, SVG generator) and hand it to
 * PaintPrintPage; PrintPagePng encodes that bitmap. A copy page (copying) has its own size and
 * leaves out the strips, the dignity table and the footer. PrintPlacement fits the page to a
 * device's resolution and printable area.
 */
#include "render/printpage.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cctype>

#include "core/dignities.h"
#include "core/format.h"
#include "core/lang.h"
#include "core/version.h"
#include "render/glyphs.h"
#include "render/qtstr.h"
#include "render/surface.h"

namespace zd {
namespace {

// Text whose right end stands at x.
void DrawTextTR(QPainter& p, int x, int y, const QString& text) {
    // Measures the advance width in the painter's current font, so the font has to be set before
    // the call.
    DrawTextTL(p, x - TextExtent(p.font(), text).width(), y, text);
}
// Text centred on x.
void DrawTextTC(QPainter& p, int x, int y, const QString& text) {
    // The width is halved with integer division, so on an odd width the extra pixel falls to the
    // right of x.
    DrawTextTL(p, x - TextExtent(p.font(), text).width() / 2, y, text);
}

// The footer's fixed texts.
const char* const kFooterProgram = "Zodiarch " ZD_VERSION;
const char* const kFooterCopyright = "\xC2\xA9 Zodiarch";

// The legend, the multiple selection, the zodiac and house captions and the midpoint texts
// that the print draws onto the wheel (wheel coordinates).
void PaintWheelCaptions(QPainter& p, const tPrintSource& src) {
    const tSlotDrawing& in = src.In;
    const tPrintPage& page = src.Page;
    p.setPen(Qt::black);
    // SelPlanet 0 (no body selected) gets the legend of the switched-on aspects; kSelMultiple gets
    // the two glyph rows of the multiple selection instead.
    if (in.Selection.SelPlanet == 0) {
        auto [glyphs, harmonics] = AspectLegend(in.Switches);
        if (!glyphs.empty() || !harmonics.empty()) {
            p.setFont(TextFont(24));
            DrawTextTL(p, 20, 0, Q(Text("Aspects drawn")));
            const tGlyphFont gf{true, 30, false};
            int x = 20;
            if (!glyphs.empty()) {
                DrawGlyph(p, 20, 40, glyphs, gf, Qt::black);
                // The trailing space adds one glyph space, so the harmonics text starts a gap
                // after the last aspect glyph.
                x = 20 + GlyphExtent(glyphs + " ", gf).width();
            }
            if (!harmonics.empty()) {
                p.setFont(TextFont(30));
                DrawTextTL(p, x, 40, Q(harmonics));
            }
        }
    } else if (in.Selection.SelPlanet == kSelMultiple) {
        p.setFont(TextFont(24));
        DrawTextTL(p, 20, 0, Q(Text("Aspects Between")));
        const tGlyphFont gf{true, 30, false};
        if (!page.Mult1.empty()) DrawGlyph(p, 20, 46, page.Mult1, gf, Qt::black);
        if (!page.Mult2.empty()) DrawGlyph(p, 20, 92, page.Mult2, gf, ColorFromNumber(kColSynastry));
    }
    p.setFont(TextFont(24));
    p.setPen(Qt::black);
    // Coordinates are wheel-relative because the caller translates to the wheel's origin; these
    // texts are right-aligned at x 1752 near the wheel's bottom.
    if (!page.ZodiacMode.empty()) DrawTextTR(p, 1752, 1678, Q(page.ZodiacMode));
    if (!page.HouseSystem.empty()) DrawTextTR(p, 1752, 1718, Q(page.HouseSystem));
    if (!in.Midpoint.mpString.empty()) {
        DrawTextTL(p, 20, 1638, Q(in.Midpoint.mpZod));
        DrawTextTL(p, 20, 1678, Q(Text("Midpoint")));
        DrawTextTL(p, 20, 1718, Q(in.Midpoint.mpString));
    }
}

// The text column at print metrics, drawn as text and lines.
void PaintTextColumn(QPainter& p, const tPrintSource& src) {
    const tSlotDrawing& in = src.In;
    // Works on a copy so that sorting by OrderNo leaves the slot's list untouched; the stable sort
    // keeps bodies with equal OrderNo in list order, and a co slot keeps its order.
    tPlanetList own = *in.PlanetList;
    if (in.Slot != tOneTwoCo::co)
        std::stable_sort(own.begin(), own.end(),
                         [](const tPlanet& a, const tPlanet& b) { return a.OrderNo < b.OrderNo; });
    tSlotPicture scratch;
    tWheelDrawer d(src.Settings, scratch, true);
    d.Clear();
    // RefList points at the slot's own list, not at the sorted copy.
    d.RefList = in.PlanetList;
    p.save();
    // Keeps the column's output inside the print text area.
    p.setClipRect(QRect(0, 0, kPrintTextW, kPrintTextH));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    d.WriteTextColumn(p, in, own);
    p.restore();
}

// The dignity table of the screen, enlarged into the strips' place.
void PaintDignityTable(QPainter& p, const tPrintSource& src) {
    const tSlotDrawing& in = src.In;
    tPlanetList own = *in.PlanetList;
    if (in.Slot != tOneTwoCo::co)
        std::stable_sort(own.begin(), own.end(),
                         [](const tPlanet& a, const tPlanet& b) { return a.OrderNo < b.OrderNo; });
    // The table's band (header to caption) fills the space between the wheel and the footer.
    constexpr int kTop = 50, kBottom = 475, kRoom = 3070 - kPageStripsY;
    const double scale =
        std::min(static_cast<double>(kPrintAspectW) / kWheelW, static_cast<double>(kRoom) / (kBottom - kTop));
    tSlotPicture scratch;
    tWheelDrawer d(src.Settings, scratch, false);
    p.save();
    // Order matters: centring happens in page units, the scale follows, and the last shift is in
    // wheel units, so wheel y 50 lands on the strips' top edge.
    p.translate((kPrintAspectW - kWheelW * scale) / 2.0, 0);
    p.scale(scale, scale);
    p.translate(0, -kTop);
    // The clip is in wheel units, cutting off everything outside the band.
    p.setClipRect(QRect(0, kTop, kWheelW, kBottom - kTop));
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    d.WriteDignityFrame(p);
    for (const tDignityRow& row : DignityRows(own, in.Night, in.RulerSystem, in.TimeUnknown))
        d.WriteDignity(p, row);
    p.restore();
}

void PaintDataBlock(QPainter& p, const tPrintDataBlock& b) {
    p.setPen(Qt::black);
    // Texts on the left start at x 1845 and texts on the right end at x 1825, leaving a 20-unit
    // gap between them.
    p.setFont(b.BigTopLeft ? TextFont(42) : TextFont(28, true));
    if (!b.TopLeft.empty()) DrawTextTL(p, 1845, 10, Q(b.TopLeft));
    p.setFont(TextFont(28, true));
    if (!b.TopRight.empty()) DrawTextTR(p, 1825, 10, Q(b.TopRight));
    p.setFont(TextFont(28, b.BoldBottomLeft));
    if (!b.BottomLeft.empty()) DrawTextTL(p, 1845, 58, Q(b.BottomLeft));
    p.setFont(TextFont(28));
    if (!b.BottomRight.empty()) DrawTextTR(p, 1825, 58, Q(b.BottomRight));
}

}  // namespace

// Moves the date's era and calendar marks to the end: "12.3.1582j" becomes "12.3.1582 (J)".
std::string PrintedDateText(const std::string& date) {
    std::string d = date;
    const std::string lower = AsciiLower(d);
    const std::string bc = AsciiLower(Text("BCStr"));
    // The BC marker is found in a lowercased copy; the character at its position is removed from
    // the date and the long form is appended.
    if (!bc.empty()) {
        const size_t at = lower.find(bc);
        if (at != std::string::npos) {
            d.erase(at, 1);
            d += " " + Text("BCLong");
        }
    }
    // Only the first letter matching c in either case is removed. Because j is checked before g, a
    // date holding both ends in " (J) (G)".
    auto mark = [&](char c, const char* suffix) {
        for (size_t i = 0; i < d.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(d[i])) == c) {
                d.erase(i, 1);
                d += suffix;
                return;
            }
    };
    mark('j', " (J)");
    mark('g', " (G)");
    return d;
}

tPrintDataBlock ChartDataBlock(const tSlotInput& s) {
    tPrintDataBlock b;
    b.TopLeft = PrintedDateText(s.Date);
    if (s.RelocOn) {
        b.TopRight = s.PlaceReloc + " (" + Text("Relocated") + ")";
    } else {
        b.TopRight = s.Place;
        if (!s.Country.empty()) b.TopRight += ", " + s.Country;
    }
    // A blank time prints "Time unknown" and no zone at all.
    if (TrimBlanks(s.Time).empty()) {
        b.BottomLeft = Text("Time unknown");
    } else {
        b.BottomLeft = s.Time;
        const std::string zone = TrimBlanks(s.TZ);
        if (!TrimBlanks(s.TZName).empty()) {
            b.BottomLeft += " " + s.TZName;
            // DST codes 1, 2 and 3 add "DST", "DST+2" and "DST/2"; any other code adds nothing.
            if (s.DST == 1) b.BottomLeft += " " + Text("DST");
            else if (s.DST == 2) b.BottomLeft += " " + Text("DST") + "+2";
            else if (s.DST == 3) b.BottomLeft += " " + Text("DST") + "/2";
        } else if (zone == "L" || zone == "l") {
            b.BottomLeft += " LMT";
        } else {
            // A zone that reads as zero ("0", "+0", "0:00") is plain UT.
            const bool zero = zone.find_first_of("123456789") == std::string::npos;
            // An offset without a sign is east of Greenwich.
            const std::string signedZone = zone[0] == '+' || zone[0] == '-' ? zone : "+" + zone;
            b.BottomLeft += zero ? std::string(" UT") : " UT" + signedZone;
        }
    }
    // Coordinates follow the same relocation choice as the place.
    b.BottomRight = s.RelocOn ? s.LatReloc + " " + s.LonReloc : s.Lat + " " + s.Lon;
    return b;
}

std::pair<std::string, std::string> AspectLegend(const tAspectSwitches& sw) {
    // Each switched-on group adds a space and its glyph codes, and the leading space is dropped at
    // the end. With groups 0 and 2 on: " w r e" becomes "w r e". With harmonics 7 and 9 on: " 7 9"
    // becomes "7 9".
    static const char* const kGroups[4] = {"w r", "y u", "e", "t o"};
    std::string glyphs, harmonics;
    for (int g = 0; g < 4; ++g)
        if (sw.Aspects[g]) glyphs += std::string(" ") + kGroups[g];
    static const char* const kHarmonics[3] = {"5", " 7", " 9"};
    for (int h = 0; h < 3; ++h)
        if (sw.Harmonics[h]) harmonics += kHarmonics[h];
    if (!glyphs.empty()) glyphs.erase(0, 1);
    if (!harmonics.empty() && harmonics[0] == ' ') harmonics.erase(0, 1);
    return {glyphs, harmonics};
}

// Prints in black and white only when the settings ask for it and nothing needs colour: no
// aspects, midpoint or selection, no synastry overlay, and a first body that is neither progressed
// nor directed. An empty list counts as not derived.
bool PrintIsMonochrome(const tSlotDrawing& in, const tWheelSettings& ws) {
    const bool aspects =
        in.Switches.AnyChecked() || !in.Midpoint.mpString.empty() || in.Selection.SelPlanet != 0;
    const bool derived = in.PlanetList && !in.PlanetList->empty() &&
                         (in.PlanetList->front().Progressed || in.PlanetList->front().Directed);
    return ws.BlackWhite && !aspects && !(in.IsSyn && in.SynList) && !derived;
}

void PaintPrintPage(QPainter& p, const tPrintSource& src, bool copying) {
    // Without a planet list nothing is drawn, not even the white page.
    if (!src.In.PlanetList) return;
    // The print flags go on a copy of the drawing, and drawn carries that copy so the helpers
    // below see the same flags.
    tSlotDrawing in = src.In;
    in.Printing = true;
    in.GlyphsIntoBitmap = true;
    in.ColorPrint = !PrintIsMonochrome(in, src.Settings);
    tPrintSource drawn = src;
    drawn.In = in;

    // The white fill covers the whole page size, so the page does not rely on the device being
    // cleared beforehand.
    const QSize size = copying ? QSize(kCopyPageW, kCopyPageH) : QSize(kPrintPageW, kPrintPageH);
    p.save();
    p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // Title, with the overlaid chart's name in the second ring's colour.
    const tPrintPage& page = src.Page;
    p.setFont(TextFont(42));
    p.setPen(Qt::black);
    DrawTextTL(p, 50, 10, Q(page.Title));
    if (!page.TitleSuffix.empty()) {
        p.setPen(ColorFromNumber(page.SuffixColor));
        // The suffix starts where the title's width in the 42-point font ends.
        DrawTextTL(p, 50 + TextExtent(p.font(), Q(page.Title)).width(), 10, Q(page.TitleSuffix));
    }
    if (page.HasDataBlock) PaintDataBlock(p, page.Data);

    // The wheel and the strips are drawn straight onto the page's device: lines and text stay
    // vectors on a PDF or SVG document.
    tSlotPicture pic;
    tSlotCanvas canvas;
    canvas.Wheel = &p;
    canvas.WheelAt = QPoint(kPageWheelX, kPageWheelY);
    // The aspect strips are painted only on a full print without the dignity table. Otherwise
    // their place stays empty here, and the dignity table fills it further down.
    if (!copying && !page.ShowDignity) {
        canvas.Aspect = &p;
        canvas.AspectAt = QPoint(kPageStripsX, kPageStripsY);
    }
    // The slot is painted first so that the captions and text column are drawn on top of the
    // wheel.
    PaintSlot(in, src.Settings, pic, canvas);
    p.save();
    p.translate(kPageWheelX, kPageWheelY);
    PaintWheelCaptions(p, drawn);
    p.restore();
    p.save();
    p.translate(kPageTextX, kPageTextY);
    PaintTextColumn(p, drawn);
    p.restore();

    if (!copying) {
        p.save();
        p.translate(kPageStripsX, kPageStripsY);
        if (page.ShowDignity) PaintDignityTable(p, drawn);
        p.restore();
        p.setPen(Qt::black);
        p.setFont(TextFont(28));
        // The footer line at y 3090 sits below the dignity table's room, which ends at 3070.
        DrawTextTL(p, 50, 3090, Q(Text("Printed on") + " " + page.PrintedOn));
        DrawTextTR(p, 2170, 3090, Q(kFooterCopyright));
        DrawTextTC(p, 1060, 3090, Q(kFooterProgram));
    }
    p.restore();
}

QImage PrintPageImage(const tPrintSource& src, bool copying) {
    QImage img(copying ? kCopyPageW : kPrintPageW, copying ? kCopyPageH : kPrintPageH, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setDotsPerMeterX(11811);  // 300 dpi
    img.setDotsPerMeterY(11811);
    QPainter p(&img);
    PaintPrintPage(p, src, copying);
    p.end();
    return img;
}

QByteArray PrintPagePdf(const tPrintSource& src, const QPageSize& paper, std::string* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) {
        if (error) *error = "cannot open a memory buffer";
        return {};
    }
    {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(300);
        pdf.setPageSize(paper);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setCreator(kFooterProgram);
        pdf.setTitle(Q("Zodiarch - " + src.Page.Title));
        QPainter p;
        if (!p.begin(&pdf)) {
            if (error) *error = "cannot start the PDF document";
            return {};
        }
        // 1:1 at 300 dpi, centred on the sheet; a sheet smaller than the page gets it scaled down.
        const QRect sheet(0, 0, pdf.width(), pdf.height());
        // Passing 300 for both resolutions gives scale 1 when the page fits the sheet; a smaller
        // sheet gets the page scaled down uniformly.
        const tPrintPlacement at = PrintPlacement(300, 300, sheet.size());
        p.translate(at.OffsetX, at.OffsetY);
        p.scale(at.ScaleX, at.ScaleY);
        PaintPrintPage(p, src, false);
        if (!p.end()) {
            if (error) *error = "cannot finish the PDF document";
            return {};
        }
    }
    buffer.close();
    // An empty result is reported through error, and the empty bytes are still returned.
    if (bytes.isEmpty() && error) *error = "the PDF document is empty";
    return bytes;
}

QByteArray PrintPageSvg(const tPrintSource& src, std::string* error) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly)) {
        if (error) *error = "cannot open a memory buffer";
        return {};
    }
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // Size and view box are both the page's units, so the SVG is painted 1:1 with no placement.
    svg.setSize(QSize(kPrintPageW, kPrintPageH));
    svg.setViewBox(QRect(0, 0, kPrintPageW, kPrintPageH));
    svg.setResolution(300);
    svg.setTitle(Q("Zodiarch - " + src.Page.Title));
    QPainter p;
    if (!p.begin(&svg)) {
        if (error) *error = "cannot start the SVG document";
        return {};
    }
    PaintPrintPage(p, src, false);
    if (!p.end()) {
        if (error) *error = "cannot finish the SVG document";
        return {};
    }
    buffer.close();
    if (bytes.isEmpty() && error) *error = "the SVG document is empty";
    return bytes;
}

QByteArray PrintPagePng(const tPrintSource& src, std::string* error) {
    const QImage img = PrintPageImage(src, false);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // A failure to open the buffer or to encode the image gives the same error and empty bytes.
    if (!buffer.open(QIODevice::WriteOnly) || !img.save(&buffer, "PNG")) {
        if (error) *error = "cannot encode the picture";
        return {};
    }
    return bytes;
}

QPageSize DefaultPaper(const QLocale& locale) {
    // US imperial locales get Letter; every other locale gets A4.
    return QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                             : QPageSize::A4);
}

tPrintPlacement PrintPlacement(int dpiX, int dpiY, QSize printable) {
    tPrintPlacement at;
    // Integer multiples of 300 dpi truncate: 600 dpi gives 2, 450 gives 1, and anything below 300
    // gives 0, which falls through to the fitting scale.
    int sx = dpiX / 300, sy = dpiY / 300;
    if (sx >= 1 && sy >= 1 && kPrintPageW * sx <= printable.width() &&
        kPrintPageH * sy <= printable.height()) {
        at.ScaleX = sx;
        at.ScaleY = sy;
    } else {
        // Below 300 dpi (or a sheet too small for the page): the largest uniform scale that fits.
        const double f = std::min(static_cast<double>(printable.width()) / kPrintPageW,
                                  static_cast<double>(printable.height()) / kPrintPageH);
        at.ScaleX = at.ScaleY = f;
    }
    // Halved toward zero, as integer division does.
    at.OffsetX = static_cast<int>((printable.width() - kPrintPageW * at.ScaleX)) / 2;
    at.OffsetY = static_cast<int>((printable.height() - kPrintPageH * at.ScaleY)) / 2;
    return at;
}

}  // namespace zd
