// The globe drawn with OpenGL (under Xvfb with Mesa): the window on the geography page driven
// like a user, the offscreen pictures of the command line and the tile window when zoomed in.
// Every test is skipped where no OpenGL context can be made.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "app/gui/widgets/geoform.h"
#include "core/catalogue.h"
#include "core/format.h"
#include "core/lang.h"
#include "globe/globeoffscreen.h"
#include "globe/globescene.h"
#include "render/qtstr.h"
#include "tests/support/cli_run.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

const QString kImg = QString(ZD_BIN_DIR) + "/img/";

bool IsArrowRed(QRgb c) { return qRed(c) > 180 && qGreen(c) < 140 && qBlue(c) < 90; }
bool IsWhite(QRgb c) { return qRed(c) > 245 && qGreen(c) > 245 && qBlue(c) > 245; }

// Pixels that differ by more than a little in any channel.
int Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                    std::abs(qBlue(p) - qBlue(q)) >
                24)
                ++n;
        }
    return n;
}

// Pictures for a look by eye when ZD_GLOBE_SHOTS names a folder.
void Keep(const QImage& img, const char* name) {
    if (const char* dir = std::getenv("ZD_GLOBE_SHOTS")) img.save(QString(dir) + "/" + name + ".png");
}

class GlobeGL : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp("test_globe_gl");
        if (!TGeoForm::OpenGLAvailable()) GTEST_SKIP() << "no OpenGL context can be made here";
    }
};

// ---- offscreen pictures --------------------------------------------------------------------

TEST_F(GlobeGL, EarthWithTheRedArrowAtThePlaceAndThePoliticalOverlay) {
    tOffscreenGlobe globe(kImg, QSize(538, 508));
    ASSERT_TRUE(globe.Ok()) << globe.Error().toStdString();
    tGlobeModel m;
    m.Arrows[0] = {true, {13.4, 52.5}};
    m.CameraAt = {13.4, 52.5};
    globe.Draw(m);
    const QImage physical = globe.Grab();
    Keep(physical, "physical");
    EXPECT_TRUE(IsArrowRed(physical.pixel(269, 254))) << std::hex << physical.pixel(269, 254);
    EXPECT_TRUE(IsWhite(physical.pixel(3, 3)));  // the background beside the globe
    // The globe fills a disc around the centre: neither white nor red, mostly.
    int earth = 0;
    for (int x = 60; x < 478; x += 6)
        if (!IsWhite(physical.pixel(x, 254)) && !IsArrowRed(physical.pixel(x, 254))) ++earth;
    EXPECT_GT(earth, 50);

    m.MapIsPol = true;
    globe.Draw(m);
    const QImage political = globe.Grab();
    Keep(political, "political");
    EXPECT_GT(Differing(physical, political), 5000);
    // The overlay only adds: no pixel of the globe gets darker.
    int darker = 0;
    for (int y = 0; y < 508; y += 4)
        for (int x = 0; x < 538; x += 4) {
            const QRgb p = physical.pixel(x, y), q = political.pixel(x, y);
            if (qRed(q) + qGreen(q) + qBlue(q) + 12 < qRed(p) + qGreen(p) + qBlue(p)) ++darker;
        }
    EXPECT_LT(darker, 20);

    // A line of chart One: a meridian band of the arrows' red-orange appears.
    m.MapIsPol = false;
    m.Arrows[0].Visible = false;
    m.AxisVisible[0] = true;
    m.AxisLines[0].Pieces = {{{13.4, -60}, {13.4, -20}, {13.4, 20}, {13.4, 60}}};
    globe.Draw(m);
    const QImage line = globe.Grab();
    Keep(line, "line");
    int red = 0;
    for (int y = 210; y < 440; ++y) red += IsArrowRed(line.pixel(269, y)) ? 1 : 0;
    EXPECT_GT(red, 200);
    EXPECT_FALSE(IsArrowRed(line.pixel(200, 254)));
}

TEST_F(GlobeGL, ZoomedInPastTheThresholdTheTileWindowLoadsAroundTheView) {
    if (!tGlobeScene::HasTiles(kImg)) GTEST_SKIP() << "the high-resolution tiles are not built";
    tOffscreenGlobe globe(kImg, QSize(538, 508));
    ASSERT_TRUE(globe.Ok());
    tGlobeModel m;
    m.HiResGlobe = true;
    m.Arrows[0].Visible = false;
    m.CameraAt = {13, 52};
    m.FocalLength = m.ZoomThreshold() - 1;
    globe.Draw(m);
    EXPECT_EQ(globe.Scene()->Tiles(), nullptr);
    const QImage below = globe.Grab();
    m.FocalLength = m.ZoomThreshold();
    globe.Draw(m);
    const tTileWindow* t = globe.Scene()->Tiles();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->No(1, 1), 46);
    EXPECT_EQ(t->No(0, 0), 27);
    EXPECT_EQ(t->No(2, 2), 65);
    m.FocalLength = m.ZoomThreshold() - 1;  // same lens, the tiles instead of the base map
    globe.Draw(m);
    EXPECT_EQ(globe.Scene()->Tiles(), nullptr);
    m.FocalLength = 300;
    globe.Draw(m);
    Keep(globe.Grab(), "zoomed_tiles");
    // Turning east across the tile border moves the window by one column.
    m.Orbit(9, 0);
    globe.VerifySlices(m);
    globe.Draw(m);
    ASSERT_NE(globe.Scene()->Tiles(), nullptr);
    EXPECT_EQ(globe.Scene()->Tiles()->No(1, 1), 47);
    // The tiles draw something else than the base map beneath them.
    m = tGlobeModel{};
    m.HiResGlobe = true;
    m.Arrows[0].Visible = false;
    m.CameraAt = {13, 52};
    m.FocalLength = 140;
    globe.Draw(m);
    EXPECT_GT(Differing(below, globe.Grab()), 1000);
}

TEST_F(GlobeGL, CommandLinePictureAndItsRefusals) {
    QTemporaryDir dir;
    const std::string chart = "globe --date 15.6.1990 --time 14:30 --zone +2 --lon 74w00 --lat 40n43";
    const std::string a = S(dir.path()) + "/a.png", b = S(dir.path()) + "/b.png";
    tCliRun r = RunZodiarchCli(chart + " --png " + a);
    ASSERT_EQ(r.status, 0) << r.err;
    QImage img(QString::fromStdString(a));
    ASSERT_EQ(img.size(), QSize(538, 508));
    Keep(img, "cli_newyork");
    EXPECT_TRUE(IsArrowRed(img.pixel(269, 254)));
    // Another view: the arrow stands off-centre, towards the west of a camera over Europe.
    r = RunZodiarchCli(chart + " --view-lon 10 --view-lat 40 --political --png " + b);
    ASSERT_EQ(r.status, 0) << r.err;
    QImage other(QString::fromStdString(b));
    EXPECT_FALSE(IsArrowRed(other.pixel(269, 254)));
    EXPECT_GT(Differing(img, other), 10000);
    // The Sun's MC line of the chart: the same view with a red-orange band over the map.
    const std::string c = S(dir.path()) + "/c.png";
    r = RunZodiarchCli(chart + " --view-lon 10 --view-lat 40 --political --acg so:9 --png " + c);
    ASSERT_EQ(r.status, 0) << r.err;
    QImage lined(QString::fromStdString(c));
    Keep(lined, "cli_sun_mc_line");
    EXPECT_GT(Differing(other, lined), 300);

    struct Bad {
        const char* Args;
        int Status;
    };
    const Bad bad[] = {
        {" --png", 2},
        {" --zoom 20 --png x.png", 2},
        {" --view-lon 10 --png x.png", 2},
        {" --acg Su:16 --png x.png", 2},
        {" --acg :3 --png x.png", 2},
        {" --acg xx:3 --png x.png", 2},
        {" --png /nonexistent-dir/x.png", 1},
    };
    for (const Bad& c : bad) {
        r = RunZodiarchCli(chart + c.Args);
        EXPECT_EQ(r.status, c.Status) << c.Args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.Args << ": " << r.err;
    }
}

// ---- the window ----------------------------------------------------------------------------

class GlobeWindow : public GlobeGL {
protected:
    void SetUp() override {
        GlobeGL::SetUp();
        if (IsSkipped()) return;
        tStartOptions o = TestStartOptions(&msg);
        w = std::make_unique<TMainWindow>(o);
        w->show();
        QApplication::processEvents();
        form = w->GeoForm;
        ASSERT_NE(form, nullptr);
        ASSERT_TRUE(form->HasGlobe());
    }
    void ShowGlobe() {
        w->RightArea->setCurrentWidget(w->PageGeo);
        QApplication::processEvents();
    }
    QImage Grab() { return form->View->grabFramebuffer().convertToFormat(QImage::Format_RGB32); }
    void Chart(const std::string& lon, const std::string& lat, const char* zone) {
        TypeAndLeave(*w, w->One->tz, zone);
        TypeAndLeave(*w, w->One->lon, QString::fromStdString(lon));
        TypeAndLeave(*w, w->One->lat, QString::fromStdString(lat));
        QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
    }
    void ShiftClickCentre() {
        const QPoint c = form->View->rect().center();
        QTest::mouseClick(form->View, Qt::LeftButton, Qt::ShiftModifier, c);
    }
    // Presses without a key (a Shift-press relocates), then moves with the keys held.
    void Drag(Qt::KeyboardModifiers mods, QPoint from, QPoint to) {
        QTest::mousePress(form->View, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), form->View->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, mods);
        QApplication::sendEvent(form->View, &move);
        QTest::mouseRelease(form->View, Qt::LeftButton, mods, to);
    }

    tScriptedMessages msg;
    std::unique_ptr<TMainWindow> w;
    TGeoForm* form = nullptr;
    const std::string deg = GlyphSet(false).glDeg;
};

TEST_F(GlobeWindow, ChartPlaceGetsTheRedArrowAndTheFullScreenButtonsWork) {
    Chart("13" + deg + "24 " + Text("East"), "52" + deg + "31 N", "+1");
    ShowGlobe();
    // The globe takes the page's room beside its controls: on this screen more than designed.
    const QRect placed = form->geometry();
    EXPECT_EQ(placed.topLeft(), QPoint(12, 12));
    EXPECT_GE(placed.width(), 538);
    EXPECT_GE(placed.height(), 508);
    EXPECT_NEAR(w->Globe.CameraAt.Lon, 13.4, 1e-9);
    const QImage shot = Grab();
    Keep(shot, "window");
    EXPECT_TRUE(IsArrowRed(shot.pixel(shot.width() / 2, shot.height() / 2)));
    EXPECT_TRUE(IsWhite(shot.pixel(3, 3)));

    // Full screen: caption Back and the three buttons; the borders button lays the political
    // map over the physical one.
    QTest::mouseClick(form->button_fullscreen, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_TRUE(form->IsFullScreen());
    EXPECT_EQ(form->button_fullscreen->text(), Tx("Back"));
    ASSERT_TRUE(form->button_zoomin->isVisible());
    EXPECT_TRUE(form->button_toggleborders->isVisible());
    const QImage before = Grab();
    QTest::mouseClick(form->button_toggleborders, Qt::LeftButton);
    EXPECT_TRUE(w->Globe.MapIsPol);
    EXPECT_GT(Differing(before, Grab()), 3000);
    QTest::mouseClick(form->button_zoomin, Qt::LeftButton);
    EXPECT_EQ(w->Globe.FocalLength, 60);
    QTest::mouseClick(form->button_zoomout, Qt::LeftButton);
    QTest::mouseClick(form->button_zoomout, Qt::LeftButton);
    EXPECT_EQ(w->Globe.FocalLength, 50) << "the zoom stops at its minimum";
    QTest::mouseClick(form->button_fullscreen, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_FALSE(form->IsFullScreen());
    EXPECT_EQ(form->parentWidget(), w->PageGeo);
    EXPECT_EQ(form->geometry(), placed);
    EXPECT_EQ(form->button_fullscreen->text(), Tx("Fullscreen"));
    EXPECT_FALSE(form->button_zoomin->isVisible());
    // The view draws again after its context was made anew.
    EXPECT_TRUE(IsArrowRed(Grab().pixel(placed.width() / 2, placed.height() / 2)));
}

TEST_F(GlobeWindow, DraggingTurnsUnlessShiftOrAltIsHeldAndPinchZooms) {
    ShowGlobe();
    const tGeoPoint start = w->Globe.CameraAt;
    Drag(Qt::ShiftModifier, {200, 200}, {250, 200});
    Drag(Qt::AltModifier, {200, 200}, {250, 200});
    EXPECT_EQ(w->Globe.CameraAt.Lon, start.Lon);
    EXPECT_EQ(w->Globe.CameraAt.Lat, start.Lat);
    Drag(Qt::NoModifier, {200, 200}, {250, 180});
    EXPECT_NEAR(w->Globe.CameraAt.Lon, std::remainder(start.Lon - 10, 360), 1e-9);
    EXPECT_NEAR(w->Globe.CameraAt.Lat, std::clamp(start.Lat - 4, -89.9, 89.9), 1e-9);

    // A pinch: its beginning changes nothing, then half the change of distance.
    auto pinch = [&](Qt::NativeGestureType type, double value) {
        QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(100, 100),
                              QPointF(100, 100), QPointF(100, 100), value, QPointF());
        QApplication::sendEvent(form->View, &e);
    };
    pinch(Qt::BeginNativeGesture, 0);
    EXPECT_EQ(w->Globe.FocalLength, 50);
    pinch(Qt::ZoomNativeGesture, 0.5);  // distance 100 → 150: +25
    EXPECT_EQ(w->Globe.FocalLength, 75);
    pinch(Qt::ZoomNativeGesture, -0.2);  // 150 → 120: −15
    EXPECT_EQ(w->Globe.FocalLength, 60);
}

TEST_F(GlobeWindow, ShiftClickRelocatesTheActiveChart) {
    struct Case {
        std::string Lon;
        const char* Zone;
        const char* ZoneAfter;
        double LonValue;
    };
    const Case cases[] = {
        {"7" + deg + "30 " + Text("West"), "L", "-0:30", -7.5},
        {"75" + deg + "00 " + Text("West"), "L", "-5:00", -75},
        {"75" + deg + "00 " + Text("West"), "-5", "-5", -75},  // an explicit zone stays
    };
    for (const Case& c : cases) {
        w->InBox->setCurrentWidget(w->PageOne);
        Chart(c.Lon, "40" + deg + "00 N", c.Zone);
        ShowGlobe();
        const double jd = w->Ws.Slots[0].Data.JD;
        ShiftClickCentre();
        EXPECT_EQ(S(w->One->tz->text()), c.ZoneAfter) << c.Lon;
        EXPECT_TRUE(w->One->RelocOn()) << c.Lon;
        EXPECT_TRUE(w->One->place_reloc->text().isEmpty());
        EXPECT_EQ(w->RightArea->currentWidget(), w->PageWheelOne);
        // The clicked place is the camera's (the view's centre), to the pixel.
        double lon = 0, lat = 0;
        ASSERT_TRUE(ParseGeoPair(S(w->One->lon_reloc->text()), S(w->One->lat_reloc->text()), deg, lon, lat))
            << S(w->One->lon_reloc->text());
        EXPECT_NEAR(lon, c.LonValue, 0.3) << S(w->One->lon_reloc->text());
        EXPECT_NEAR(lat, 40, 0.3);
        EXPECT_NEAR(w->Ws.Slots[0].Data.JD, jd, 1e-9) << "the moment stays";
        w->One->relocoff->click();
    }
    // Beside the globe nothing happens.
    ShowGlobe();
    const QString before = w->One->lon_reloc->text();
    QTest::mouseClick(form->View, Qt::LeftButton, Qt::ShiftModifier, QPoint(2, 2));
    EXPECT_EQ(w->One->lon_reloc->text(), before);
}

TEST_F(GlobeGL, WithoutItsMapPicturesTheFormSaysSoInsteadOfDrawing) {
    QTemporaryDir empty;
    tGlobeModel m;
    TGeoForm form(m, empty.path(), true, nullptr);
    ASSERT_TRUE(form.HasGlobe());
    form.show();
    QTRY_VERIFY_WITH_TIMEOUT(form.NoGlobe != nullptr, 5000);
    EXPECT_TRUE(form.NoGlobe->text().startsWith(Tx("GLNoMap")));
    EXPECT_TRUE(form.NoGlobe->isVisible());
}

TEST(GlobeOff, ThePageSaysWhyThereIsNoGlobe) {
    TestApp("test_globe_gl");
    tGlobeModel m;
    TGeoForm off(m, kImg, false, nullptr);
    EXPECT_FALSE(off.HasGlobe());
    ASSERT_NE(off.NoGlobe, nullptr);
    EXPECT_EQ(off.NoGlobe->text(), Tx("GLOff"));
}

}  // namespace
}  // namespace zd
