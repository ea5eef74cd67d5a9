// The chart wheel of one slot: rings, scale, sign captions on their element colours, angles and
// house lines, hub, aspect disc and chords, the bodies of the own and the second ring, chart
// names, the text column with element and quality bars, the harmonic strips, the dignity table
// and the Moon phase or midpoint panel. Everything is drawn with QPainter on any paint device
// (screen bitmaps, a print page, a PDF or SVG document) and runs without widgets.
#pragma once

#include <QImage>
#include <QLine>
#include <QPainter>
#include <QRect>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/aspects.h"
#include "core/catalogue.h"
#include "core/dignities.h"
#include "core/lots.h"
#include "render/gridlayout.h"
#include "render/surface.h"

namespace zd {

// The preferences the wheel reads.
struct tWheelSettings {
    bool BlackWhite = false;  // wheel mode "B/W" (no segment fill; white bars in print)
    tOrbs Orbs;
    double ParallelOrb = 1.0;             // degrees of declination
    tMinorDisplay Minors;                 // "Minor planets to be displayed in graphics"
    bool LowGlyphs = false;               // "Asian" glyphs
    char HouseSystem = 'P';               // house system code letter
    std::array<int, 21> PlanetWeights{};  // list positions 0..18, 19 AC, 20 MC
    std::string MCString = "MC";
    std::vector<std::string> PlanetPhaseShort;  // indexed by MoonPhase + 1
    // House numbers round the centre and AC, DC, MC, IC with degree and sign at the axes.
    bool AxisLabels = true;
};

// The selected midpoint of a slot (empty mpString: none).
struct tMidpointSel {
    double mpPos = 0;
    std::string mpZod;
    std::string mpString;
};

// Everything one drawing of a slot needs.
struct tSlotDrawing {
    tOneTwoCo Slot = tOneTwoCo::one;
    const tPlanetList* PlanetList = nullptr;  // the slot's own list (31 entries)
    const tPlanetList* SynList = nullptr;     // the second chart's list, when overlaid
    bool IsSyn = false;                       // a second chart is overlaid
    bool TimeUnknown = false;
    bool Night = true;                                   // sect of the chart (triplicity row)
    tRulerSystem RulerSystem = tRulerSystem::Classical;  // the slot's ruler switch
    bool SynUnknown = false;
    uint32_t SynColor = kColSynastry;  // colour of the second ring
    tAspectSwitches Switches;
    tSelection Selection;
    tMidpointSel Midpoint;
    std::string Name;     // the slot's chart name (with " (" + relocation + ")" when on)
    std::string SynName;  // name of the overlaid chart
    // Letter of the house system the chart's houses were computed in (the chosen one, or 'O'
    // where the library fell back to Porphyry); its name heads the wheel on the right. 0: none.
    char HouseSysUsed = 0;
    // The zodiac under the house system's name ("Sidereal, Lahiri"); empty for the tropical one.
    std::string ZodiacCaption;
    // The chart's lots: Fortune is drawn on the wheel, all of them with AllLots.
    const std::vector<tLotPosition>* Lots = nullptr;
    bool AllLots = false;
    bool Printing = false;
    bool ColorPrint = false;
    // Draw the body glyphs into the wheel bitmap (pictures without body labels).
    bool GlyphsIntoBitmap = false;
    // Entries of the own list highlighted (an aspect pattern): a ring on the aspect disc's rim
    // at each, their chords drawn over the others, which fade. Not with a second chart.
    std::vector<int> Highlight;
    // Longitudes of the fixed stars marked at the outer rim of the sign ring.
    std::vector<double> StarLons;
};

// One on-screen body label: where WriteAtDeg put it and what it shows.
struct tBodyLabel {
    bool Placed = false;  // set by the last drawing
    int Ring = 0;         // 0 own chart, 1 second chart
    int LabelNo = 0;      // 1..22, the wheel selection index
    int Tag = 0;          // ring * 100 + label number
    int PlanetNo = -1;
    int X = 0, Y = 0;        // top-left of the glyph in wheel units
    int Left = 0, Top = 0;   // label position: X + 30, Y + 16
    int W = 0, H = 0;        // extent of the label glyph
    std::string Text;        // the glyph string, or five spaces when the glyph is hidden
    bool Shown = true;       // false when the glyph is hidden (angles marked by lines)
    bool HasGlyph = true;    // symbol font (else text font)
    bool Underline = false;  // retrograde
    int FontPoints = 16;
    uint32_t Color = 0;
    std::string Name;  // body name ("Tr. Node" translation for the node)
    std::string Hint;  // position, "@v = ...%", "@d = ...", "+" when out of bounds
    double Pos = 0;
};
using tLabelRing = std::array<tBodyLabel, 22>;

// Where a drawing put the things a reader has to tell apart, in pixels of the surfaces (the
// wheel, aspect and text bitmaps), so that legibility can be measured without looking at pixels.
struct tWheelLayout {
    struct tGlyph {
        QRect Box;     // ink box of the glyph as it is seen (the label's on screen)
        int Ring = 0;  // 0 own chart, 1 second chart, -1 midpoint marker
        int PlanetNo = -1;
        int Level = 0;  // ring steps inwards from the outermost glyph radius
        int Deg = 0;    // screen degree of the body
        int Shift = 0;  // degrees the glyph moved along the ring from its body's degree
    };
    std::vector<tGlyph> Glyphs;       // body glyphs standing on the wheel
    QPoint Centre;                    // centre of the wheel
    int ChordRadius = 0;              // radius of the aspect disc the chords end on
    std::vector<QLine> Chords;        // the aspect chords as drawn
    std::vector<QPoint> Highlights;   // centres of the highlight rings (tSlotDrawing::Highlight)
    std::vector<QPoint> StarMarks;    // tips of the fixed stars' marks
    std::vector<QLine> Leaders;       // from moved glyphs to their bodies' degrees
    std::vector<QLine> Axes;          // the horizon and the meridian as drawn
    int ScaleRim = 0;                 // radius where the scale's longest ticks begin
    std::vector<QRect> AxisLabels;    // AC, DC, MC, IC with degree and sign
    std::vector<QRect> HouseNumbers;  // the numbers of the houses
    struct tStripGlyph {
        QRect Box;
        int Harmonic = 0;
        int PlanetNo = -1;
    };
    std::vector<tStripGlyph> StripGlyphs;  // aspect surface: body glyphs on the strips
    std::vector<QRect> StripCaptions;      // aspect surface: strip captions, keys, names, "+n"
    std::vector<int> StripCut;             // per strip in drawing order: glyphs left out ("+n")
    double StripScale[13] = {};            // glyph scale of each harmonic's stack (1 = as designed)
    struct tTextRow {
        QRect Box;             // ink box of everything written on the row
        std::string Name;      // the name as written (empty for value-only rows)
        std::string FullName;  // the name that was meant
    };
    std::vector<tTextRow> TextRows;  // text column
    QSize TextSize;                  // size of the text surface
};

// The drawn surfaces of one slot and its labels.
struct tSlotPicture {
    QImage Wheel, Aspect, Dignity, Text;
    QImage Grid;             // the aspect grid (screen), GridSurfaceSize() units
    tAspectSet Aspects;      // the aspects the chords were drawn from
    tGridLayout GridLayout;  // its cells, in the grid surface's units
    std::array<tLabelRing, 2> Labels;
    double WheelOffset = 0;
    bool AspectsShown = false;
    std::array<int, 4> ElementSums{};
    std::array<int, 3> QualitySums{};
    tWheelLayout Layout;
};

enum class tWheelView { Wheel = 0, Aspects = 1, Dignity = 2, Grid = 3 };

// The slot's drawing sequence: frame and text column, Moon phase or midpoint panel, aspect
// chords and harmonic strips, own ring, second ring, midpoint marker.
//
// Use from the main window after a slot's computation:
//   tSlotDrawing in;  in.Slot, in.PlanetList = &list, in.SynList / in.IsSyn for an overlay,
//                     in.TimeUnknown, in.Switches / in.Selection from the wheel page, names;
//   DrawSlot(in, settings, pictureOfSlot);          // keep one tSlotPicture per slot
//   ComposeSlotPicture(pictureOfSlot, view, image);  // (14, 0) view bitmap, (534, 0) text
// then place the body labels: for each ring r and label i with Labels[r][i].Placed, show a
// label at Left/Top (the glyph position plus (30, 16), which is right for a picture at (16, 16)
// on its page; in picture coordinates the glyph is at (X + 14, Y)), with GlyphImage(Text,
// {HasGlyph, FontPoints, Underline}, ColorFromNumber(Color)), Hint, Tag; hide the others.
// A view change only composes again and shows or hides the labels; it never draws.
//
// scale: device pixels per unit of the surfaces (the screen's zoom times its device pixel
// ratio); the bitmaps are that much larger, labels and layout stay in surface units.
void DrawSlot(const tSlotDrawing& in, const tWheelSettings& settings, tSlotPicture& out, double scale = 1.0);

// The painters a drawing of a slot goes to, each surface drawn in its own units from its
// origin (At) and clipped to its size; several surfaces may share one painter (a print page
// on a PDF or SVG device). The wheel is required; a surface without a painter is left out.
struct tSlotCanvas {
    QPainter* Wheel = nullptr;
    QPoint WheelAt;
    QPainter* Aspect = nullptr;  // harmonic strips
    QPoint AspectAt;
    QPainter* Text = nullptr;
    QPoint TextAt;
    QPainter* Dignity = nullptr;  // screen only
    QPoint DignityAt;
    QPainter* Grid = nullptr;  // the aspect grid, GridSurfaceSize() units
    QPoint GridAt;
};
// The drawing sequence of DrawSlot on the given painters; labels and layout go to out, its
// bitmaps are left as they are.
void PaintSlot(const tSlotDrawing& in, const tWheelSettings& settings, tSlotPicture& out,
               const tSlotCanvas& canvas);
// Sizes of the surfaces in their units (screen or print metrics).
QSize WheelSurfaceSize(bool printing);
QSize AspectSurfaceSize(bool printing);
QSize TextSurfaceSize(bool printing);
// The visible picture: the view bitmap at (14, 0) and the text bitmap at (534, 0); the grid
// view takes the whole width from (14, 0).
QImage ComposeSlotPicture(const tSlotPicture& pic, tWheelView view);
// The same into an existing picture (kept by the window, so that nothing is allocated); scale
// as the surfaces were drawn with (DrawSlot), the picture then kPictureW x kPictureH times it.
void ComposeSlotPicture(const tSlotPicture& pic, tWheelView view, QImage& into, double scale = 1.0);
// A print-metric picture: wheel with the text column to its right.
QImage ComposePrintPicture(const tSlotPicture& pic);

// The picture a body label shows (its glyph in the label font and colour, transparent), drawn
// at scale device pixels per unit.
QImage LabelImage(const tBodyLabel& label, double scale = 1.0);

// Display name of a house-system letter: the first six (P K R C O E) from the preferences' list
// of systems in the current language, the others the library's names.
std::string HouseSystemName(char letter);
// The zodiac as the wheel and the print page name it: "Tropical", or "Sidereal, " and the
// ayanamsa's name (the zodiac names in the current language).
std::string ZodiacCaption(bool sidereal, int ayanamsa);
// The house-system menu's items, in menu order (HouseSysLetter).
std::vector<std::string> HouseSystemMenuItems();
// The systems whose cusps leave the AC and MC apart (whole-sign, Vehlow, Morinus ...): the wheel
// draws the horizon and the meridian on their own and each cusp as a line from the hub.
bool AnglesApartFromCusps(char letter);

// Text of a label hint (position, relative speed, declination, "+" when out of bounds).
std::string BodyHint(double pos, double decl, double relSpeed, bool outOfBounds, const std::string& glDeg);

// The aspect request of a slot's drawing: the list its chords, grid and lists are made from.
tAspectRequest SlotAspectRequest(const tSlotDrawing& in, const tWheelSettings& settings);

// The drawing primitives, kept as a class so that the stacking state is visible to tests.
class tWheelDrawer {
public:
    tWheelDrawer(const tWheelSettings& settings, tSlotPicture& out, bool printing);

    const tWheelMetrics& M() const { return *m_; }
    std::array<int, 360> occupied{};
    // Placement only: glyph positions, occupancy and boxes are worked out, nothing is drawn.
    bool MeasureOnly = false;
    // Radius of the white aspect disc and of the chords' ends; 0: the rim of the sign ring's
    // scale (RadiusInner - ScaleLong).
    int ChordRadius = 0;
    int DiscRadius() const { return ChordRadius > 0 ? ChordRadius : m_->RadiusInner - m_->ScaleLong; }
    // The largest disc that keeps clear of every glyph placed so far (a pen's width away).
    int DiscClearOfGlyphs() const;
    std::vector<std::array<int, 13>> AspOccupied;  // 1841 columns x 13 harmonics
    double WheelOffset = 0;
    bool ShowAspects = false;
    bool GlyphsIntoBitmap = false;
    bool ColorPrint = false;
    const tPlanetList* RefList = nullptr;

    void Clear();
    // Scale tick of screen degree deg; invac is the screen degree (0..29) of sign boundaries.
    void DrawToDeg(QPainter& p, int deg, int invac);
    // Places one glyph string at a screen degree (see the stacking rules in the .cpp).
    void WriteAtDeg(QPainter& p, int WhichPlanet, int SynNo, int LabelNo, int deg, const std::string& What,
                    bool isplanet, bool hasglyph, bool show, double PlanetPos, double PlanetDecl,
                    double PlanetRelSpeed, bool Retro, bool OutOfBounds, bool TimeUnknown,
                    const QColor& GlyphColor, const QColor* SegmentColor);
    void WritePlanet(QPainter& p, int WhichPlanet, int Where, double PlanetPos, double PlanetDecl,
                     double PlanetRelSpeed, int SynLabel, bool Valid, bool TimeUnknown, bool Retro,
                     bool OutOfBounds, const QColor& GlyphColor);
    void WriteAllAspects(QPainter& p, const tSlotDrawing& in);
    void DrawStripScale(QPainter& p, int n);
    // A body for the strip of harmonic n; the queued glyphs are laid out together.
    void QueueStrip(int n, int planetNo, double pos, const std::string& glyph, bool hasglyph, bool retro,
                    const QColor& color);
    // Lays out and draws the queued strip glyphs: the rows of a stack rise above the strip as
    // long as they keep clear of the captions above; a stack that does not fit is drawn smaller,
    // and what still does not fit is left out and counted in a "+n" mark at the strip's end.
    void LayOutStrips(QPainter& p);
    void DrawMoonPhasePanel(QPainter& p, int moonPhase);
    void DrawMidpointAxes(QPainter& p, const tMidpointSel& mp);
    // The lots as marks on the rim of the house ring: Fortune as a circle with a cross, with all
    // the other lots too, each with the first letters of its name.
    void DrawLots(QPainter& p, const std::vector<tLotPosition>& lots, bool all);
    // The fixed stars as small wedges pointing inwards from the outer rim of the sign ring.
    void DrawStarMarks(QPainter& p, const std::vector<double>& lons);
    void WriteWheelFrame(QPainter& p, const tSlotDrawing& in, const double* cusps);
    void WriteTextColumn(QPainter& p, const tSlotDrawing& in, const tPlanetList& own);
    // record: the names are captions of the aspect surface (kept clear of the strips).
    void WriteChartNames(QPainter& p, const tSlotDrawing& in, bool record = false);
    void WriteHouseCaption(QPainter& p, const tSlotDrawing& in);
    // The angles' labels beside their axis lines, inside the house each angle begins; their
    // boxes are taken before the bodies are placed, so that no glyph lands on them.
    void PlaceAxisLabels(QPainter& p, const tSlotDrawing& in, const tPlanetList& own, const double* cusps);
    // The house numbers on a ring round the hub (wheel view) or just inside the innermost
    // glyphs, outside the aspect disc (aspect view).
    void WriteHouseNumbers(QPainter& p, const tSlotDrawing& in, const double* cusps);
    // Width of the band the house numbers take outside the aspect disc.
    int HouseNumberBand() const;
    // The frame and header of the dignity table (screen).
    void WriteDignityFrame(QPainter& p);
    // One row of the dignity table: the body, its sign, the holders of its dignities coloured
    // by their relation to it, and its final dispositor(s).
    void WriteDignity(QPainter& p, const tDignityRow& row);

    // Pen width of an aspect line class.
    int LineWidth(tAspectWidth w) const;

private:
    const tWheelSettings& s_;
    tSlotPicture& out_;
    const tWheelMetrics* m_;
    bool queueStrips_ = false;  // bodies placed now go onto the harmonic strips too
    friend void PaintSlot(const tSlotDrawing&, const tWheelSettings&, tSlotPicture&, const tSlotCanvas&);
    void WriteListRows(QPainter& p, const tPlanetList& list, int y0, int pitch, bool synList, bool addSums,
                       bool knownTime);
    // Writes a text at a top-left point and records its ink box in the row being written.
    void RowText(QPainter& p, int x, int y, const QString& text);
    QRect rowInk_;
    void EndRow(const std::string& name, const std::string& fullName);
    // Pitch of rows rows from firstY whose last must end above limit.
    int RowPitch(int firstY, int rows, int limit) const;
    struct tStripItem {
        int N, PlanetNo;
        double Pos;
        std::string Glyph;
        bool HasGlyph, Retro;
        QColor Color;
    };
    std::vector<tStripItem> strips_;
    std::vector<QRect> stripBands_;  // ticks, baseline and underline of each strip
    std::vector<QRect> stripMarks_;  // the place of each strip's "+n" mark
    QFont StripMarkFont() const;
    std::vector<QRect> placed_;  // boxes of the glyphs placed on the wheel so far
    std::vector<QLine> axes_;    // the horizon and meridian lines, which no glyph may touch
    void AddWeight(double pos, int weight);
};

}  // namespace zd
