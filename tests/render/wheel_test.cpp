// Wheel geometry, glyph stacking and pixels of rendered wheels.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <cmath>
#include <cstdlib>

#include "core/lang.h"
#include "render/glyphs.h"
#include "render/selection.h"
#include "render/wheel.h"

namespace zd {
namespace {

void EnsureApp() {
    if (QGuiApplication::instance()) return;
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "render_tests";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);  // lives until the process ends
}

class Wheel : public ::testing::Test {
protected:
    void SetUp() override { EnsureApp(); }
};

// A 31-entry list: the bodies given valid, every other body invalid, cusps of equal 30 degree
// houses from the ascendant.
tPlanetList MakeList(std::vector<std::pair<int, double>> bodies, double ac = 0) {
    tPlanetList list;
    for (int i = 0; i < kBodyCount; ++i) {
        tPlanet p;
        p.PlanetNo = CatalogueBody(i);
        p.OrderNo = i;
        p.Valid = false;
        for (auto [no, pos] : bodies)
            if (no == p.PlanetNo) {
                p.Valid = true;
                p.PlanetPos = pos;
            }
        list.push_back(p);
    }
    for (int c = 1; c <= 12; ++c) {
        tPlanet p;
        p.PlanetNo = p.OrderNo = 100 + c;
        p.PlanetPos = std::fmod(ac + 30.0 * (c - 1), 360.0);
        if (c == 10) p.MCPos = p.PlanetPos;
        list.push_back(p);
    }
    return list;
}

QColor PixelAt(const QImage& img, QPoint p) { return img.pixelColor(p); }

TEST_F(Wheel, PolarConvention) {
    const tWheelMetrics& m = ScreenMetrics();
    EXPECT_EQ(PolarPoint(m, 100, 0), QPoint(150, 250));    // left
    EXPECT_EQ(PolarPoint(m, 100, 90), QPoint(250, 350));   // bottom
    EXPECT_EQ(PolarPoint(m, 100, 180), QPoint(350, 250));  // right
    EXPECT_EQ(PolarPoint(m, 100, 270), QPoint(250, 150));  // top
}

TEST_F(Wheel, OccupancyAndStacking) {
    tSlotPicture pic;
    tWheelSettings s;
    tWheelDrawer d(s, pic, false);
    QImage img = InitBitmap(kWheelW, kWheelH);
    QPainter p(&img);
    // A body at screen degree 358 reaches five degrees both ways, across 0.
    d.WriteAtDeg(p, body::Sun, 0, 1, 358, "Q", true, true, true, 0, 0, 1, false, false, false, Qt::black,
                 nullptr);
    for (int deg : {353, 354, 355, 356, 357, 358, 359, 0, 1, 2, 3}) EXPECT_EQ(d.occupied[deg], 1) << deg;
    EXPECT_EQ(d.occupied[352], 0);
    EXPECT_EQ(d.occupied[4], 0);

    // Three bodies at one degree stand one ring step apart; the third reaches six degrees.
    const char* glyphs[3] = {"W", "E", "R"};
    const int labels[3] = {2, 3, 4};
    for (int i = 0; i < 3; ++i)
        d.WriteAtDeg(p, i + 1, 0, labels[i], 100, glyphs[i], true, true, true, 0, 0, 1, false, false, false,
                     Qt::black, nullptr);
    EXPECT_EQ(d.occupied[100], 3);
    EXPECT_EQ(d.occupied[94], 3);
    EXPECT_EQ(d.occupied[106], 3);
    EXPECT_EQ(d.occupied[93], 0);
    const int step = 24, r0 = 250 - 56;
    for (int i = 0; i < 3; ++i) {
        const tBodyLabel& l = pic.Labels[0][labels[i] - 1];
        ASSERT_TRUE(l.Placed);
        const QSize e = GlyphExtent(glyphs[i], GlyphFont(216, true, false));
        const double cx = l.X + e.width() / 2.0 - 250, cy = l.Y + e.height() / 2.0 - 250;
        EXPECT_NEAR(std::hypot(cx, cy), r0 - i * step, 1.5) << i;
        EXPECT_EQ(l.Left, l.X + 30);
        EXPECT_EQ(l.Top, l.Y + 16);
    }
}

// Glyphs of one strip as drawn: (harmonic 8) boxes by their left edge and top.
std::vector<QRect> StripBoxes(const tSlotPicture& pic, int n) {
    std::vector<QRect> out;
    for (const auto& g : pic.Layout.StripGlyphs)
        if (g.Harmonic == n) out.push_back(g.Box);
    return out;
}

TEST_F(Wheel, StripStacking) {
    // Three bodies at one point of the 8th-harmonic strip (base 86) stand in rows upwards from
    // the first row just above the ticks (86 - 8), one above the other without touching; a body
    // half a strip away stands on the first row again.
    const tPlanetList list =
        MakeList({{body::Sun, 10}, {body::Moon, 55}, {body::Venus, 145}, {body::Saturn, 30}});
    tSlotDrawing in;
    in.PlanetList = &list;
    in.TimeUnknown = true;
    tSlotPicture pic;
    DrawSlot(in, DefaultWheelSettings(), pic);
    std::vector<QRect> boxes = StripBoxes(pic, 8);
    ASSERT_EQ(boxes.size(), 4u);
    const QRect saturn = boxes.back();
    boxes.pop_back();
    std::sort(boxes.begin(), boxes.end(), [](const QRect& a, const QRect& b) { return a.top() > b.top(); });
    EXPECT_EQ(boxes[0].bottom(), 86 - 8 - 1);
    for (size_t i = 1; i < boxes.size(); ++i) {
        EXPECT_LT(boxes[i].bottom(), boxes[i - 1].top()) << i;  // above, not touching
        EXPECT_NEAR(boxes[i].center().x(), boxes[0].center().x(), 3) << i;
    }
    EXPECT_EQ(saturn.bottom(), 86 - 8 - 1);
    EXPECT_EQ(pic.Layout.StripScale[8], 1.0);
    EXPECT_EQ(pic.Layout.StripCut[3], 0);  // strips in the order 3, 5, 7, 8, 9, 12

    // Fourteen bodies on one point cannot rise that far: the stack is drawn smaller, and what
    // still does not fit is counted in a "+n" mark; nothing runs into the chart names.
    std::vector<std::pair<int, double>> many;
    for (int i = 0; i < 14; ++i) many.push_back({CatalogueBody(i), 10 + 45.0 * (i % 8) + 0.1 * i});
    const tPlanetList crowded = MakeList(many);
    in.PlanetList = &crowded;
    in.Name = "A chart name long enough to reach over the strips";
    in.IsSyn = false;
    tSlotPicture pic2;
    DrawSlot(in, DefaultWheelSettings(), pic2);
    EXPECT_LT(pic2.Layout.StripScale[8], 1.0);
    const std::vector<QRect> crowdedBoxes = StripBoxes(pic2, 8);
    EXPECT_EQ(crowdedBoxes.size() + pic2.Layout.StripCut[3], 14u);
    for (const QRect& b : crowdedBoxes) {
        EXPECT_GE(b.top(), 0);
        for (const QRect& c : pic2.Layout.StripCaptions) EXPECT_FALSE(b.intersects(c));
    }
}

TEST_F(Wheel, EqualHousesShowTheTrueMC) {
    tPlanetList list = MakeList({{body::Sun, 10}}, 0);
    list[kIdxMC].MCPos = 250;  // the true MC lies off the cusp-10 line (270)
    tSlotDrawing in;
    in.PlanetList = &list;
    tWheelSettings s = DefaultWheelSettings();
    s.HouseSystem = 'E';
    tSlotPicture pic;
    DrawSlot(in, s, pic);
    const tBodyLabel& mc = pic.Labels[0][21];
    ASSERT_TRUE(mc.Placed);
    EXPECT_TRUE(mc.Shown);
    EXPECT_EQ(mc.Pos, 250);
    EXPECT_FALSE(pic.Labels[0][20].Shown);  // the ascendant is the horizon line
}

TEST_F(Wheel, HouseSystemActuallyUsedHeadsTheWheel) {
    const tStatus loaded = CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng");
    ASSERT_TRUE(loaded) << loaded.Message;
    EXPECT_EQ(HouseSystemName('O'), "Porphyry");
    EXPECT_EQ(HouseSystemName('K'), "Koch");
    const tPlanetList list = MakeList({{body::Sun, 10}}, 0);
    // The top right corner of the wheel bitmap, where the caption goes.
    auto corner = [&](char used, bool unknown) {
        tSlotDrawing in;
        in.PlanetList = &list;
        in.HouseSysUsed = used;
        in.TimeUnknown = unknown;
        tSlotPicture pic;
        DrawSlot(in, DefaultWheelSettings(), pic);
        return pic.Wheel.copy(QRect(kWheelW - 120, 0, 120, 22));
    };
    const QImage none = corner(0, false), porphyry = corner('O', false), placidus = corner('P', false);
    EXPECT_NE(porphyry, none);
    EXPECT_NE(porphyry, placidus);
    EXPECT_EQ(corner('O', true), none);  // no houses without a birth time
}

TEST_F(Wheel, LowGlyphsWriteQuaoarAsText) {
    const tPlanetList list = MakeList({{body::Quaoar, 40}, {body::Uranus, 200}}, 0);
    for (bool low : {false, true}) {
        tSlotDrawing in;
        in.PlanetList = &list;
        tWheelSettings s = DefaultWheelSettings();
        s.LowGlyphs = low;
        tSlotPicture pic;
        DrawSlot(in, s, pic);
        const tBodyLabel& qu = pic.Labels[0][11];
        ASSERT_TRUE(qu.Placed);
        EXPECT_EQ(qu.HasGlyph, !low);
        EXPECT_EQ(qu.Text, low ? "Qu" : "\xC2\xBD");
        EXPECT_TRUE(pic.Labels[0][8].HasGlyph);  // Uranus stays a symbol ("I" when low)
        EXPECT_FALSE(LabelImage(qu).isNull());
    }
}

TEST_F(Wheel, AnglesHiddenByHouseSystem) {
    for (char hs : {'E', 'P'}) {
        tSlotPicture pic;
        tWheelSettings s;
        s.HouseSystem = hs;
        tWheelDrawer d(s, pic, false);
        QImage img = InitBitmap(kWheelW, kWheelH);
        QPainter p(&img);
        d.WriteAtDeg(p, body::AC, 0, 21, 0, "Z", true, true, true, 0, 0, -1, false, false, false, Qt::black,
                     nullptr);
        d.WriteAtDeg(p, body::MC, 0, 22, 260, "X", true, true, true, 0, 0, -1, false, false, false, Qt::black,
                     nullptr);
        EXPECT_FALSE(pic.Labels[0][20].Shown) << hs;
        EXPECT_EQ(pic.Labels[0][21].Shown, hs == 'E') << hs;
        EXPECT_EQ(pic.Labels[0][20].Text, "     ");
        EXPECT_EQ(d.occupied[0], 0);  // a hidden glyph takes no place
        // The second ring shows its angles.
        d.WriteAtDeg(p, body::AC, 1, 21, 40, "Z", true, true, true, 0, 0, -1, false, false, false, Qt::black,
                     nullptr);
        EXPECT_TRUE(pic.Labels[1][20].Shown);
    }
}

// Draws a slot of one chart with the given list; time unknown puts 0 Aries at the left.
tSlotPicture Draw(const tPlanetList& list, bool timeUnknown, tAspectSwitches sw = {}, bool bw = false) {
    tSlotDrawing in;
    in.PlanetList = &list;
    in.TimeUnknown = timeUnknown;
    in.Switches = sw;
    in.GlyphsIntoBitmap = true;
    tWheelSettings s = DefaultWheelSettings();
    s.BlackWhite = bw;
    tSlotPicture pic;
    DrawSlot(in, s, pic);
    return pic;
}

TEST_F(Wheel, UnknownTimeRotatesAriesToTheLeft) {
    const tPlanetList list = MakeList({{body::Sun, 10}, {body::Moon, 200}}, 100);
    EXPECT_EQ(Draw(list, true).WheelOffset, 0);
    EXPECT_EQ(Draw(list, false).WheelOffset, 100);
    const tSlotPicture pic = Draw(list, true);
    // Unknown time: no ascendant or MC label, no house rows.
    EXPECT_FALSE(pic.Labels[0][20].Placed);
    EXPECT_FALSE(pic.Labels[0][21].Placed);
}

TEST_F(Wheel, WholeSignLabelsStandOnTheTrueAscendantAndMC) {
    // Whole Sign: cusp 1 at the sign's start (90), the ascendant at 100, the MC at 10; a quadrant
    // system with the same angles on its cusps labels them at the same places.
    auto draw = [](double cusp1, char hsys) {
        static tPlanetList list;
        list = MakeList({{body::Sun, 10}}, cusp1);
        list[kIdxAC].Valid = list[kIdxMC].Valid = true;
        list[kIdxAC].ACPos = 100;
        list[kIdxMC].MCPos = 10;
        tSlotDrawing in;
        in.PlanetList = &list;
        in.GlyphsIntoBitmap = true;
        tWheelSettings s = DefaultWheelSettings();
        s.HouseSystem = hsys;
        tSlotPicture pic;
        DrawSlot(in, s, pic);
        return pic;
    };
    const tSlotPicture sign = draw(90, 'W'), quadrant = draw(100, 'P');
    EXPECT_EQ(sign.WheelOffset, 100);
    ASSERT_EQ(sign.Layout.AxisLabels.size(), 4u);
    EXPECT_EQ(sign.Layout.AxisLabels, quadrant.Layout.AxisLabels);
}

TEST_F(Wheel, SignSegmentColours) {
    const tPlanetList list = MakeList({{body::Sun, 10}, {body::Moon, 200}}, 0);
    const tWheelMetrics& m = ScreenMetrics();
    // A point of the Aries segment away from its caption: screen degree 3, inside the ring.
    const QPoint aries = PolarPoint(m, m.RadiusOuter - 6, 3);
    const QPoint taurus = PolarPoint(m, m.RadiusOuter - 6, 33);
    const tSlotPicture colour = Draw(list, true);
    EXPECT_EQ(PixelAt(colour.Wheel, aries), col::Fire);
    EXPECT_EQ(PixelAt(colour.Wheel, taurus), col::Earth);
    const tSlotPicture bw = Draw(list, true, {}, true);
    EXPECT_EQ(PixelAt(bw.Wheel, aries), QColor(Qt::white));
    // With the aspect figure shown the segments stay white too.
    tAspectSwitches sw;
    sw.Aspects[0] = true;
    EXPECT_EQ(PixelAt(Draw(list, true, sw).Wheel, aries), QColor(Qt::white));
}

// A drawing at twice the pixels (a HiDPI screen, a larger window) has surfaces twice the size
// with the same picture on them, while labels and layout stay in surface units.
TEST_F(Wheel, ScaledDrawingKeepsItsLayout) {
    const tPlanetList list = MakeList({{body::Sun, 10}, {body::Moon, 200}, {body::Mars, 14}}, 0);
    tSlotDrawing in;
    in.PlanetList = &list;
    in.TimeUnknown = true;
    tSlotPicture one, two;
    DrawSlot(in, DefaultWheelSettings(), one);
    DrawSlot(in, DefaultWheelSettings(), two, 2.0);
    EXPECT_EQ(two.Wheel.size(), QSize(2 * kWheelW, 2 * kWheelH));
    EXPECT_EQ(two.Text.size(), QSize(2 * kTextW, 2 * kTextH));
    EXPECT_EQ(two.Aspect.size(), QSize(2 * kWheelW, 2 * kWheelH));
    for (int i = 0; i < 22; ++i) {
        EXPECT_EQ(two.Labels[0][i].Placed, one.Labels[0][i].Placed) << i;
        EXPECT_EQ(QPoint(two.Labels[0][i].X, two.Labels[0][i].Y),
                  QPoint(one.Labels[0][i].X, one.Labels[0][i].Y))
            << i;
    }
    ASSERT_EQ(two.Layout.Glyphs.size(), one.Layout.Glyphs.size());
    EXPECT_EQ(two.Layout.StripGlyphs.size(), one.Layout.StripGlyphs.size());
    EXPECT_EQ(two.Layout.TextSize, one.Layout.TextSize);
    // The sign segments land on the doubled points, in their colours.
    const tWheelMetrics& m = ScreenMetrics();
    for (int deg : {3, 33, 63, 93}) {
        const QPoint at = PolarPoint(m, m.RadiusOuter - 6, deg);
        EXPECT_EQ(PixelAt(two.Wheel, at * 2), PixelAt(one.Wheel, at)) << deg;
    }
    EXPECT_EQ(PixelAt(two.Wheel, PolarPoint(m, m.RadiusOuter - 6, 3) * 2), col::Fire);
}

TEST_F(Wheel, ElementAndQualityBarsInBlackAndWhite) {
    // Sun and Moon in Aries (cardinal fire) by unknown time: 30 in the fire and cardinal bars.
    const tPlanetList list = MakeList({{body::Sun, 10}, {body::Moon, 20}}, 0);
    const tSlotPicture screen = Draw(list, true, {}, true);
    EXPECT_EQ(screen.ElementSums, (std::array<int, 4>{30, 0, 0, 0}));
    EXPECT_EQ(screen.QualitySums, (std::array<int, 3>{30, 0, 0}));
    const tWheelMetrics& m = ScreenMetrics();
    const QPoint fire(m.TextCol1 + 4, m.TextElBase - 4), cardinal(m.TextCol1 + 4, m.TextQuBase - 4);
    // On screen the bars keep their colours in the black-and-white wheel mode.
    EXPECT_EQ(PixelAt(screen.Text, fire), col::Fire);
    EXPECT_EQ(PixelAt(screen.Text, cardinal), col::Fire);
    // A black-and-white print draws them white inside a black outline.
    tSlotDrawing in;
    in.PlanetList = &list;
    in.TimeUnknown = true;
    in.Printing = true;
    tWheelSettings s = DefaultWheelSettings();
    s.BlackWhite = true;
    tSlotPicture pr;
    DrawSlot(in, s, pr);
    const tWheelMetrics& pm = PrintMetrics();
    EXPECT_EQ(PixelAt(pr.Text, QPoint(pm.TextCol1 + 8, pm.TextElBase - 8)), QColor(Qt::white));
    int darkest = 255;
    for (int x = pm.TextCol1 - 2; x <= pm.TextCol1 + 2; ++x)
        darkest = std::min(darkest, qGray(pr.Text.pixel(x, pm.TextElBase - 8)));
    EXPECT_LT(darkest, 100);
}

TEST_F(Wheel, SquareDrawnRed) {
    const tPlanetList list = MakeList({{body::Sun, 10}, {body::Moon, 100}}, 0);
    tAspectSwitches sw;
    sw.Aspects[0] = true;
    const tWheelMetrics& m = ScreenMetrics();
    const tSlotPicture pic = Draw(list, true, sw);
    // The chords end on the rim of the aspect disc, which keeps clear of the glyphs.
    const int r = pic.Layout.ChordRadius;
    EXPECT_LT(r, m.RadiusInner - m.ScaleLong);
    EXPECT_GT(r, m.RadiusOuter - RoundEven(m.RadiusDiff * 1.65) - 20);
    const QPoint a = PolarPoint(m, r, 10), b = PolarPoint(m, r, 100);
    const QPoint mid((a.x() + b.x()) / 2, (a.y() + b.y()) / 2);
    EXPECT_EQ(PixelAt(pic.Wheel, mid), ColorFromNumber(kAspectRed));
    // Without the square box the chord is not there.
    EXPECT_EQ(PixelAt(Draw(list, true).Wheel, mid), QColor(Qt::white));
}

TEST_F(Wheel, GlyphExtentIsTheInk) {
    // Every symbol of the glyph table draws something of a sensible size.
    for (const char* g : {"Q",
                          "W",
                          "E",
                          "R",
                          "T",
                          "Y",
                          "U",
                          "\xE2\x80\x9A",
                          "O",
                          "P",
                          "\xE2\x80\xB9",
                          "\xC5\x92",
                          "`",
                          "M",
                          "C",
                          "\xC2\xAC",
                          "\xC2\xAD",
                          "\xC2\xBD",
                          "\xC2\xBA",
                          "Z",
                          "X",
                          "a",
                          "c",
                          "q",
                          "w",
                          "e",
                          "r",
                          "t",
                          "o",
                          "y",
                          "u"}) {
        const QSize e = GlyphExtent(g, GlyphFont(216, true, false));
        EXPECT_GE(e.width(), 4) << g;
        EXPECT_LE(e.width(), 30) << g;
        EXPECT_GE(e.height(), 4) << g;
        EXPECT_LE(e.height(), 24) << g;
        // The ink starts at the given corner: the drawn picture touches its first column.
        QImage img(40, 40, QImage::Format_RGB32);
        img.fill(Qt::white);
        {
            QPainter p(&img);
            DrawGlyph(p, 5, 5, g, GlyphFont(216, true, false), Qt::black);
        }
        bool inkLeft = false, inkOutside = false;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool ink = img.pixelColor(x, y) != QColor(Qt::white);
                if (ink && x == 5) inkLeft = true;
                if (ink && (x < 4 || y < 4 || x > 6 + e.width() || y > 6 + e.height())) inkOutside = true;
            }
        EXPECT_TRUE(inkLeft) << g;
        EXPECT_FALSE(inkOutside) << g;
    }
}

TEST_F(Wheel, SelectionClicks) {
    tSlotUi ui;
    PlanetClick(ui, 19, false, false, false, false);  // the south node selects the north node
    EXPECT_EQ(ui.Sel.SelPlanet, 18);
    ApplySelectionBookkeeping(ui);
    EXPECT_EQ(ui.Sel.SelPlanet, 18);
    PlanetClick(ui, 18, false, false, false, false);  // a second click deselects
    ApplySelectionBookkeeping(ui);
    EXPECT_EQ(ui.Sel.SelPlanet, 0);
    PlanetClick(ui, 3, true, false, false, false);  // touch-hint mode: no selection
    EXPECT_EQ(ui.Sel.SelPlanet, 0);

    MultipleAspectsChange(ui, 1);
    EXPECT_EQ(ui.Sel.SelPlanet, kSelMultiple);
    PlanetClick(ui, 1, false, false, false, false);
    PlanetClick(ui, 12, false, false, true, false);  // Quaoar with low glyphs: "!! "
    EXPECT_EQ(ui.Mult1, "Q !! ");
    PlanetClick(ui, 1, false, false, true, false);  // toggled off again
    EXPECT_EQ(ui.Mult1, "!! ");
    ApplySelectionBookkeeping(ui);
    EXPECT_EQ(ui.Sel.SelPlanet, kSelMultiple);  // multiple mode survives recomputation
    MultipleAspectsChange(ui, 0);
    EXPECT_EQ(ui.Sel.SelPlanet, 0);
}

TEST_F(Wheel, BodyHintText) {
    // 5 ar 07:33, relative speed 0.987, declination 2 deg 03 N, out of bounds.
    const std::string h = BodyHint(5 + 7 / 60.0 + 33.5 / 3600.0, 2.05, 0.987, true, "\xC2\xB0");
    EXPECT_EQ(h.rfind("5 ar 07:33@v = 98.7%@d = ", 0), 0u) << h;
    EXPECT_EQ(h.back(), '+');
    EXPECT_EQ(BodyHint(10, 0, -1, false, "\xC2\xB0"), "10 ar 00:00");
}

// Pixels of a rectangle that differ from the same rectangle of another picture.
int InkAgainst(const QImage& img, const QImage& blank, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.pixel(x, y) != blank.pixel(x, y)) ++n;
    return n;
}
// Pixels of a rectangle close to a colour (glyph strokes keep their colour inside).
int PixelsLike(const QImage& img, const QRect& r, const QColor& c) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - c.red()) < 30 && std::abs(p.green() - c.green()) < 30 &&
                std::abs(p.blue() - c.blue()) < 30)
                ++n;
        }
    return n;
}

TEST_F(Wheel, DignityTableFillsItsRows) {
    // Sun in Leo (its own sign), the Moon in Cancer, Venus in Aries with Mars in Taurus (each
    // other's ruler), Jupiter and Neptune in Cancer, the node in Gemini; ascendant 15 Aries.
    const tPlanetList list = MakeList({{body::Sun, 125},
                                       {body::Moon, 100},
                                       {body::Venus, 10},
                                       {body::Mars, 40},
                                       {body::Jupiter, 100},
                                       {body::Neptune, 110},
                                       {body::TrueNode, 70}},
                                      15);
    tPlanetList none = list;
    for (int i = 0; i < kBodyCount; ++i) none[i].Valid = false;
    auto draw = [](const tPlanetList& l, tRulerSystem sys, bool unknown) {
        tSlotDrawing in;
        in.PlanetList = &l;
        in.Night = false;
        in.RulerSystem = sys;
        in.TimeUnknown = unknown;
        tSlotPicture pic;
        DrawSlot(in, DefaultWheelSettings(), pic);
        return pic.Dignity;
    };
    const QImage frame = draw(none, tRulerSystem::Classical, true);
    const QImage classical = draw(list, tRulerSystem::Classical, false);
    const QImage modern = draw(list, tRulerSystem::Modern, false);
    auto cell = [](int row, int x) { return QRect(x - 12, 90 + 25 * row, 24, 22); };

    // Rows of the bodies and points: Sun, Moon, Venus, Mars, Jupiter (row 5: the place of
    // Ceres is skipped), Neptune, the nodes, the ascendant and the MC; nothing for the bodies
    // not computed (Mercury, row 2).
    for (int row : {0, 1, 3, 4, 5, 8, 10, 11, 12, 13})
        EXPECT_GT(InkAgainst(classical, frame, QRect(5, 90 + 25 * row, 490, 22)), 100) << row;
    EXPECT_EQ(InkAgainst(classical, frame, QRect(0, 90 + 25 * 2, 506, 22)), 0);

    // Own dignity red, mutual reception blue, other holders grey.
    EXPECT_GT(PixelsLike(classical, cell(0, 110), col::Fire), 10);           // Sun rules Leo
    EXPECT_GT(PixelsLike(classical, cell(1, 110), col::Fire), 10);           // Moon rules Cancer
    EXPECT_GT(PixelsLike(classical, cell(3, 110), col::Water), 10);          // Venus: ruler Mars
    EXPECT_GT(PixelsLike(classical, cell(4, 110), col::Water), 10);          // Mars: ruler Venus
    EXPECT_EQ(InkAgainst(classical, frame, cell(0, 160)), 0);                // no exaltation in Leo
    EXPECT_GT(PixelsLike(classical, cell(0, 470), QColor(96, 96, 96)), 10);  // final dispositor

    // Jupiter in Cancer: its own exaltation; in the modern system Neptune beside it, blue as
    // Neptune stands in Cancer too.
    EXPECT_GT(PixelsLike(classical, cell(5, 160), col::Fire), 10);
    EXPECT_EQ(PixelsLike(classical, QRect(171, 90 + 125, 14, 22), col::Water), 0);
    EXPECT_GT(PixelsLike(modern, cell(5, 160), col::Fire), 10);
    EXPECT_GT(PixelsLike(modern, QRect(171, 90 + 125, 14, 22), col::Water), 10);

    // Triplicity, bound and face only in the classical system.
    const QRect degreeColumns(190, 88, 140, 350);
    EXPECT_GT(InkAgainst(classical, frame, degreeColumns), 500);
    EXPECT_EQ(InkAgainst(modern, frame, degreeColumns), 0);
}

}  // namespace
}  // namespace zd
