// The print page of a slot and the copied picture: the slot drawn at print resolution (wheel,
// text column and, on paper, the harmonic strips or the dignity table) with the title, the
// chart data block, the aspect legend and the footer. One composition serves the printer, the
// clipboard and the exports (PDF, SVG, PNG), in the window and on the command line.
//
// Coordinates are pixels of the 300 dpi page: 2200 x 3170 for paper, 2245 x 1916 for a copy.
// Everything is drawn onto the page's device in page pixels: on a PDF or SVG device the wheel,
// the strips, the text column and the page texts stay lines, shapes and text in the embedded
// fonts; on a bitmap or a printer the same drawing is rasterised at the device's resolution.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QSize>
#include <cstdint>
#include <string>

#include "core/aspects.h"
#include "core/slotinput.h"
#include "render/wheel.h"

namespace zd {

constexpr int kPrintPageW = 2200, kPrintPageH = 3170;  // paper
constexpr int kCopyPageW = 2245, kCopyPageH = 1916;    // clipboard picture
constexpr int kPageWheelX = 30, kPageWheelY = 130, kPageTextX = 1835, kPageTextY = 130;
constexpr int kPageStripsX = 0, kPageStripsY = 1886;

// The four fields of the chart data block right of the title (bold top row, plain second row;
// the left fields start at x 1845, the right ones end at x 1825).
struct tPrintDataBlock {
    std::string TopLeft, TopRight, BottomLeft, BottomRight;
    bool BigTopLeft = false;      // the composite's caption in title size
    bool BoldBottomLeft = false;  // composite with an overlay: the second name, bold
};

// Everything on the page that is not the slot's drawing.
struct tPrintPage {
    std::string Title;        // left part of the title, black
    std::string TitleSuffix;  // " / " + the overlaid chart's name, in SuffixColor
    uint32_t SuffixColor = kColSynastry;
    bool HasDataBlock = true;
    tPrintDataBlock Data;
    std::string ZodiacMode;    // "Tropical" / "Sidereal" as the preferences show it
    std::string HouseSystem;   // name of the house system in use
    std::string Mult1, Mult2;  // multiple-selection glyphs (own ring, second ring)
    std::string PrintedOn;     // the footer's date text "dd.mm.yyyy"
    bool ShowDignity = false;  // the dignity table stands where the strips go
    bool ShowGrid = false;     // the aspect grid stands where the strips go
};

// One slot ready to be put on a page: its drawing input (drawn here with print metrics, the
// body glyphs on the wheel itself) and the wheel preferences.
struct tPrintSource {
    tSlotDrawing In;
    tWheelSettings Settings;
    tPrintPage Page;
};

// The chart data block of a personal chart from its input fields.
tPrintDataBlock ChartDataBlock(const tSlotInput& s);
// The date as printed: the BC letter becomes " " + "BCLong", a "j" " (J)", a "g" " (G)".
std::string PrintedDateText(const std::string& date);
// The aspect legend: glyphs of the checked groups ("w r", "y u", "e", "t o" joined by spaces)
// and the checked harmonics ("5 7 9"); both empty when nothing is checked.
std::pair<std::string, std::string> AspectLegend(const tAspectSwitches& sw);
// True when a print of this drawing may be monochrome: B/W wheel, no aspect figure, no
// overlay, and a first body that is neither progressed nor directed.
bool PrintIsMonochrome(const tSlotDrawing& in, const tWheelSettings& ws);

// Paints the page into p, whose coordinates are page pixels (the caller scales).
// copying: the 2245 x 1916 picture without strips and footer.
void PaintPrintPage(QPainter& p, const tPrintSource& src, bool copying);
// The page as a bitmap (print page or copy picture).
QImage PrintPageImage(const tPrintSource& src, bool copying);
// The print page as a one-page PDF on paper (fonts embedded, texts and lines as vectors),
// centred 1:1 at 300 dpi. Empty on failure, with the reason in error.
QByteArray PrintPagePdf(const tPrintSource& src, const QPageSize& paper, std::string* error = nullptr);
// The print page as an SVG document of 2200 x 3170 user units.
QByteArray PrintPageSvg(const tPrintSource& src, std::string* error = nullptr);
// The print page as PNG bytes: a sheet of paper at 300 dpi with the page centred as in the PDF.
QByteArray PrintPagePng(const tPrintSource& src, const QPageSize& paper, std::string* error = nullptr);

// Paper of a locale: Letter where the US measurement system is used, A4 elsewhere.
QPageSize DefaultPaper(const QLocale& locale = QLocale::system());

// Where the page lands on a printer: integer scales dpi div 300 and the centring offsets on
// the printable area, halved toward zero. Printers below 300 dpi get the largest fitting
// fractional scale instead of 0.
struct tPrintPlacement {
    double ScaleX = 1, ScaleY = 1;
    int OffsetX = 0, OffsetY = 0;
};
tPrintPlacement PrintPlacement(int dpiX, int dpiY, QSize printable);

}  // namespace zd
