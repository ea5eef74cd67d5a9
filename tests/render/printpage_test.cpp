// The print page: where it lands on a printer, the texts of the data block, the legend, the
// two page sizes and what each holds, and the PDF and SVG documents made from it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QSvgRenderer>
#include <QXmlStreamReader>

#include <cstdlib>

#include "core/chartcalc.h"
#include "core/format.h"
#include "core/lang.h"
#include "render/printpage.h"
#include "render/selection.h"

namespace zd {
namespace {

// Loads the language file from the build directory into the current language, so the strings built
// with Text below match what the printed texts use; a failed load reports its status message.
void LoadEnglish() {
    const tStatus loaded = CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng");
    ASSERT_TRUE(loaded) << loaded.Message;
}

// Creates the QGuiApplication once, held in a function-local static so later calls return the same
// instance. The offscreen platform is chosen unless the environment already names one, so no
// display is needed. argc and argv are static because Qt keeps referring to them after
// construction.
QGuiApplication* App() {
    static int argc = 1;
    static char name[] = "render_print_tests";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return app;
}

// The page is 2200 by 3170 device pixels at scale 1. For A4 at 300 dpi, 2480 − 2200 = 280 spare
// columns give offset 140. At 1200 dpi the scale is 4: 9921 − 8800 = 1121, and halving toward zero
// gives 560. Below 300 dpi the page is fitted to the height: 1754/3170 ≈ 0.553 makes it about 1217
// wide, leaving about 23 spare and an offset of 11.
TEST(PrintPlacement, IntegerScalesCentredAndHalvedTowardZero) {
    struct Case {
        int dpi;
        QSize printable;
        double scale;
        int ox, oy;
    } cases[] = {
        {300, {2480, 3508}, 1, 140, 169},  // A4 at 300 dpi: 280 and 338 spare
        {600, {4960, 7016}, 2, 280, 338},  // 600 dpi: 4400 x 6340 device pixels, centred
        {600, {5100, 6600}, 2, 350, 130},  // Letter at 600 dpi
        {300, {2201, 3171}, 1, 0, 0},      // one spare pixel: halved toward zero
        {1200, {9921, 14031}, 4, 560, 675},
        {150, {1240, 1754}, 1754.0 / 3170, 11, 0},  // below 300 dpi: fitted, not 0
    };
    for (const Case& c : cases) {
        const tPrintPlacement at = PrintPlacement(c.dpi, c.dpi, c.printable);
        EXPECT_DOUBLE_EQ(at.ScaleX, c.scale) << c.dpi << " " << c.printable.width();
        EXPECT_DOUBLE_EQ(at.ScaleY, c.scale) << c.dpi;
        EXPECT_EQ(at.OffsetX, c.ox) << c.dpi << " " << c.printable.width();
        // The fitted scale gives a fractional page height, so the vertical offset may be one pixel
        // off below 300 dpi; at integer scales it must be exact.
        EXPECT_LE(std::abs(at.OffsetY - c.oy), c.dpi < 300 ? 1 : 0) << c.dpi;
        // The page always lies on the sheet.
        EXPECT_LE(at.OffsetX + kPrintPageW * at.ScaleX, c.printable.width() + 0.5);
        // Half a pixel of slack allows for floating point, where 3170 × (1754/3170) can land a
        // hair above 1754.
        EXPECT_LE(at.OffsetY + kPrintPageH * at.ScaleY, c.printable.height() + 0.5);
    }
}

TEST(PrintTexts, DateMarksAndDataBlock) {
    LoadEnglish();
    // A trailing j, G or B on the date becomes a Julian, Gregorian or BC mark; a plain date passes
    // through unchanged.
    EXPECT_EQ(PrintedDateText("14.3.1879j"), "14.3.1879 (J)");
    EXPECT_EQ(PrintedDateText("4.10.1582G"), "4.10.1582 (G)");
    EXPECT_EQ(PrintedDateText("15.3.44B"), "15.3.44 " + Text("BCLong"));
    EXPECT_EQ(PrintedDateText("1.1.2000"), "1.1.2000");

    // dst 1 adds the DST word, 2 adds "+2" and 3 adds "/2". Without a zone name, the zone prints
    // as UT with its offset, "L" prints as LMT, "0" prints as plain UT, and an empty time replaces
    // the whole line.
    struct Case {
        std::string time, tz, tzname;
        int dst;
        std::string second;
    } cases[] = {
        {"12:00", "+1", "CET", 0, "12:00 CET"},
        {"12:00", "+2", "CET", 1, "12:00 CET " + Text("DST")},
        {"12:00", "+3", "CET", 2, "12:00 CET " + Text("DST") + "+2"},
        {"12:00", "+1:30", "CET", 3, "12:00 CET " + Text("DST") + "/2"},
        {"12:00", "-5", "", 0, "12:00 UT-5"},
        {"12:00", "L", "", 0, "12:00 LMT"},
        {"12:00", "0", "", 0, "12:00 UT"},
        {"", "+1", "CET", 0, Text("Time unknown")},
    };
    // Only the time and zone fields change between cases; the other three corners must stay the
    // same in every one.
    for (const Case& c : cases) {
        tSlotInput s;
        s.Date = "1.2.1990";
        s.Time = c.time;
        s.TZ = c.tz;
        s.TZName = c.tzname;
        s.DST = c.dst;
        s.Place = "Ulm";
        s.Country = "D";
        s.Lat = "48°24' N";
        s.Lon = "10°00' E";
        const tPrintDataBlock b = ChartDataBlock(s);
        EXPECT_EQ(b.BottomLeft, c.second) << c.tz << " " << c.dst;
        EXPECT_EQ(b.TopLeft, "1.2.1990");
        EXPECT_EQ(b.TopRight, "Ulm, D");
        EXPECT_EQ(b.BottomRight, "48°24' N 10°00' E");
    }
    // Place is still set to Ulm, so the relocated place and coordinates must win over it once
    // RelocOn is true.
    tSlotInput r;
    r.Place = "Ulm";
    r.RelocOn = true;
    r.PlaceReloc = "Oslo";
    r.LatReloc = "59°55' N";
    r.LonReloc = "10°45' E";
    const tPrintDataBlock b = ChartDataBlock(r);
    EXPECT_EQ(b.TopRight, "Oslo (" + Text("Relocated") + ")");
    EXPECT_EQ(b.BottomRight, "59°55' N 10°45' E");
}

TEST(PrintTexts, AspectLegend) {
    struct Case {
        std::array<bool, 4> aspects;
        std::array<bool, 3> harmonics;
        std::string glyphs, numbers;
    } cases[] = {
        {{false, false, false, false}, {false, false, false}, "", ""},
        {{true, false, true, false}, {false, false, false}, "w r e", ""},
        {{false, true, false, true}, {false, true, true}, "y u t o", "7 9"},
        {{false, false, false, false}, {true, false, true}, "", "5 9"},
    };
    // The harmonic switches give 5, 7 and 9 in order, separated by spaces. One aspect switch can
    // add more than one glyph: two switches give three glyphs in the second case.
    for (const Case& c : cases) {
        tAspectSwitches sw;
        sw.Aspects = c.aspects;
        sw.Harmonics = c.harmonics;
        // AspectLegend returns the glyph string and the harmonic number string as a pair.
        const auto [g, h] = AspectLegend(sw);
        EXPECT_EQ(g, c.glyphs);
        EXPECT_EQ(h, c.numbers);
    }
}

// A computed chart with the preferences of a fresh start.
class PrintPage : public ::testing::Test {
protected:
    // The chart is computed from fixed birth data in code form. src.In keeps a pointer to
    // chart.Planets, so chart must stay alive and unchanged while src is drawn. The fixed
    // printed-on date lets the SVG test search for it.
    void SetUp() override {
        App();
        LoadEnglish();
        tChartInput in;
        in.Date = "14.3.1879";
        in.Time = "11:30";
        in.Zone = "0:40";
        in.Lon = "10e00";
        in.Lat = "48n24";
        in.CodeForm = true;
        chart = ComputeChart(in, tCalcSettings{});
        ASSERT_EQ(chart.BadField, tInputField::none);
        src.In.PlanetList = &chart.Planets;
        src.In.Night = chart.Night;
        src.In.HouseSysUsed = chart.HouseSysUsed;
        src.In.Name = "Ulm chart";
        src.Settings = DefaultWheelSettings();
        src.Page.Title = "Ulm chart";
        src.Page.Data.TopLeft = "14.3.1879";
        src.Page.Data.TopRight = "Ulm, D";
        src.Page.PrintedOn = "01.02.2026";
        src.Page.HouseSystem = HouseSystemName(chart.HouseSysUsed);
    }
    // Only every second row and column is sampled, so a count is about a quarter of the inked
    // area. The alpha byte is masked off, and the rectangle's right and bottom edges are included.
    static int Ink(const QImage& img, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); y += 2)
            for (int x = r.left(); x <= r.right(); x += 2)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
        return n;
    }
    tChartResult chart;
    tPrintSource src;
};

// All aspects and the first harmonic are switched on so the legend has content. The second
// argument picks the copy picture, which is smaller than the paper page.
TEST_F(PrintPage, PaperPageAndCopyPictureHoldTheirParts) {
    src.In.Switches.Aspects = {true, true, true, true};
    src.In.Switches.Harmonics = {true, false, false};
    const QImage page = PrintPageImage(src, false);
    const QImage copy = PrintPageImage(src, true);
    ASSERT_EQ(page.size(), QSize(kPrintPageW, kPrintPageH));
    ASSERT_EQ(copy.size(), QSize(kCopyPageW, kCopyPageH));
    // Title, wheel, text column on both.
    for (const QImage* img : {&page, &copy}) {
        // The thresholds are minimum amounts of ink in page pixels, not exact counts.
        EXPECT_GT(Ink(*img, QRect(50, 10, 400, 60)), 100);         // title
        EXPECT_GT(Ink(*img, QRect(30, 130, 1756, 1756)), 50000);   // wheel
        EXPECT_GT(Ink(*img, QRect(1835, 130, 380, 1700)), 2000);   // text column
        EXPECT_GT(Ink(*img, QRect(1845, 10, 300, 100)), 100);      // data block
        EXPECT_GT(Ink(*img, QRect(30 + 20, 130, 400, 110)), 200);  // legend
    }
    // Strips and footer only on paper.
    EXPECT_GT(Ink(page, QRect(0, 1886, 2200, 1150)), 5000);
    // The footer band lies near the bottom of the 3170-pixel page.
    EXPECT_GT(Ink(page, QRect(50, 3090, 2120, 50)), 200);
    // The same wheel on both, at the same place.
    EXPECT_EQ(page.copy(30, 130, 1756, 1756), copy.copy(30, 130, 1756, 1756));

    // The dignity view puts the table where the strips were.
    src.Page.ShowDignity = true;
    // Only ShowDignity changes, so any difference in the lower band comes from the table.
    const QImage dignity = PrintPageImage(src, false);
    EXPECT_NE(dignity.copy(0, 1886, 2200, 1150), page.copy(0, 1886, 2200, 1150));
    EXPECT_GT(Ink(dignity, QRect(0, 1886, 2200, 1200)), 5000);
    // It ends above the footer.
    EXPECT_EQ(Ink(dignity, QRect(0, 3072, 2200, 16)), 0);
    EXPECT_EQ(Ink(dignity, QRect(0, 3090, 2200, 50)), Ink(page, QRect(0, 3090, 2200, 50)));
}

// A black-and-white setting stays monochrome only while nothing needs colour: one aspect switch,
// or a second ring with its list, turns colour back on.
TEST_F(PrintPage, BlackAndWhiteStaysInColourWithAspects) {
    src.Settings.BlackWhite = true;
    EXPECT_TRUE(PrintIsMonochrome(src.In, src.Settings));
    src.In.Switches.Aspects[0] = true;
    EXPECT_FALSE(PrintIsMonochrome(src.In, src.Settings));
    src.In.Switches.Aspects[0] = false;
    src.In.IsSyn = true;
    src.In.SynList = &chart.Planets;
    EXPECT_FALSE(PrintIsMonochrome(src.In, src.Settings));
}

TEST_F(PrintPage, PdfIsOnePageWithEmbeddedFonts) {
    std::string why;
    const QByteArray a4 = PrintPagePdf(src, QPageSize(QPageSize::A4), &why);
    ASSERT_FALSE(a4.isEmpty()) << why;
    EXPECT_TRUE(a4.startsWith("%PDF-"));
    // Every "/Type /Pages" also matches "/Type /Page", so the difference counts the page objects
    // alone.
    EXPECT_EQ(a4.count("/Type /Page") - a4.count("/Type /Pages"), 1);
    EXPECT_TRUE(a4.contains("/FontFile")) << "fonts are embedded";
    EXPECT_TRUE(a4.contains("/MediaBox [0 0 595.0")) << "A4";
    // Wheel and strips are drawn as vectors: no picture anywhere on the page.
    EXPECT_FALSE(a4.contains("/Subtype /Image")) << "a bitmap on the page";
    const QByteArray letter = PrintPagePdf(src, QPageSize(QPageSize::Letter), &why);
    // Letter is 612 by 792 points; the prefix match fixes the number format only as far as it is
    // written here.
    EXPECT_TRUE(letter.contains("/MediaBox [0 0 612.000000 792.0")) << "Letter";
}

// The SVG is read twice: QSvgRenderer checks it as a whole and its view box, and a stream reader
// counts the elements by name.
TEST_F(PrintPage, SvgIsAValidDocumentWithTextAndLines) {
    std::string why;
    const QByteArray svg = PrintPageSvg(src, &why);
    ASSERT_FALSE(svg.isEmpty()) << why;
    QSvgRenderer renderer(svg);
    ASSERT_TRUE(renderer.isValid());
    EXPECT_EQ(renderer.viewBox(), QRect(0, 0, kPrintPageW, kPrintPageH));
    QXmlStreamReader xml(svg);
    int texts = 0, shapes = 0, images = 0;
    QString allText;
    while (!xml.atEnd()) {
        // Only start elements are counted. readElementText also collects text from nested children
        // and moves past the element's end.
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const auto n = xml.name();
        if (n == QLatin1String("text")) {
            ++texts;
            allText += xml.readElementText(QXmlStreamReader::IncludeChildElements) + "\n";
        } else if (n == QLatin1String("path") || n == QLatin1String("polyline") ||
                   n == QLatin1String("line") || n == QLatin1String("rect")) {
            ++shapes;
        } else if (n == QLatin1String("image")) {
            ++images;
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // These are lower bounds, so small layout changes do not break the test.
    EXPECT_GT(texts, 30);  // title, data, 19 position rows, houses, footer
    EXPECT_GT(shapes, 8);  // separators and bars of the text column
    EXPECT_EQ(images, 0);  // wheel and strips are drawn as shapes and text, not as pictures
    EXPECT_TRUE(allText.contains("Ulm chart"));
    EXPECT_TRUE(allText.contains(QString::fromStdString(Text("Printed on")) + " 01.02.2026"));
    // Planets[0] is the Sun, whose formatted position must appear in the text column.
    EXPECT_TRUE(allText.contains(QString::fromStdString(FormatZodiac(chart.Planets[0].PlanetPos))))
        << "the Sun's position in the text column";
    // The wheel's glyphs are text in the symbol font: the twelve sign captions and the Sun.
    for (char32_t sign = 0x2648; sign <= 0x2653; ++sign)
        EXPECT_TRUE(allText.contains(QString::fromUcs4(&sign, 1))) << std::hex << static_cast<unsigned>(sign);
    // U+2609 is the Unicode Sun symbol; the loop above covers the twelve zodiac signs, U+2648 to
    // U+2653.
    EXPECT_TRUE(allText.contains(QChar(0x2609))) << "the Sun's glyph";
}

}  // namespace
}  // namespace zd
