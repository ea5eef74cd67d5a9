// The geography page driven like a user: Show fills the globe's line sets of charts One and
// Two, Clear and a new computation hide them, "Go!" sets the yellow arrow, a chart without a
// birth time gives Err14 and still lets the other chart's line be drawn, the map switch and the
// camera buttons, and a solar eclipse chart turning the globe to the eclipse's central point.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <cmath>

#include "app/gui/pages/geopage.h"
#include "app/gui/pages/prefspage.h"
#include "app/gui/window/mainwindow.h"
#include "core/format.h"
#include "core/lang.h"
#include "render/qtstr.h"
#include "tests/support/angles.h"
#include "tests/support/gui_app.h"

// Last: the library's header defines names (OK, ERR) that the window's headers use.
#include <swephexp.h>

namespace zd {
namespace {

class GeoPage : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp("test_gui_geo");
        w = std::make_unique<TMainWindow>(TestStartOptions(&msg));
        w->show();
        QApplication::processEvents();
        w->RightArea->setCurrentWidget(w->PageGeo);
        QApplication::processEvents();
        page = w->GeoPage;
        ASSERT_NE(page, nullptr);
        msg.Clear();
    }
    void Click(QWidget* b) {
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QApplication::processEvents();
    }
    // Chart in a slot from typed fields and its Radix button.
    void Compute(TSlotPanel* p, int y, int m, int d, const QString& time, const QString& zone, double lon,
                 double lat) {
        const std::string deg = GlyphSet(false).glDeg;
        TypeAndLeave(*w, p->date, Q(FormatDate(y, m, d)));
        TypeAndLeave(*w, p->time, time);
        TypeAndLeave(*w, p->tz, zone);
        TypeAndLeave(*w, p->lon, Q(FormatGeo(lon, true, deg)));
        TypeAndLeave(*w, p->lat, Q(FormatGeo(lat, false, deg)));
        QTest::mouseClick(p->button_radix, Qt::LeftButton);
        QApplication::processEvents();
        w->RightArea->setCurrentWidget(w->PageGeo);
        QApplication::processEvents();
    }
    tGlobeModel& M() { return w->Globe; }

    tScriptedMessages msg;
    std::unique_ptr<TMainWindow> w;
    TGeoPage* page = nullptr;
};

TEST_F(GeoPage, ControlsOfThePage) {
    EXPECT_EQ(page->combo_GeoPlanet->count(), 19);
    EXPECT_EQ(page->combo_GeoMidpoint->count(), 20);
    ASSERT_EQ(page->combo_GeoAxis->count(), 16);
    EXPECT_EQ(page->combo_GeoAxis->itemText(9), "MC (10. House)");
    EXPECT_EQ(page->combo_GeoAxis->itemText(12), "AC (A*C*G)");
    EXPECT_EQ(page->button_goto->text(), "Go!");
    EXPECT_EQ(page->geo_button_atlas->text(), "> Atlas");
    // The globe's place: at the page's corner, with the page's room beside the controls (on
    // this screen at least its designed size).
    const QRect host = page->GlobeHost()->geometry();
    EXPECT_EQ(host.topLeft(), QPoint(12, 12));
    EXPECT_GE(host.width(), 538);
    EXPECT_GE(host.height(), 508);
    EXPECT_EQ(page->GlobeHost()->parentWidget(), page);
    // Start-up computed "Now" into slot One: the red arrow points at the default place.
    EXPECT_TRUE(M().Arrows[0].Visible);
    EXPECT_FALSE(M().Arrows[1].Visible);
    EXPECT_FALSE(M().Arrows[2].Visible);
    // The "go to" place starts at the default location of the preferences.
    EXPECT_EQ(page->geo_lon->text(), w->Prefs->def_lon->text());
    EXPECT_EQ(page->geo_lat->text(), w->Prefs->def_lat->text());
    EXPECT_FALSE(page->geo_lat->text().isEmpty());
}

TEST_F(GeoPage, ShowDrawsChartOneThenBothChartsAndClearHidesThem) {
    Compute(w->One, 1990, 5, 17, "14:30", "+2", 8.55, 47.37);
    page->combo_GeoPlanet->setCurrentIndex(0);  // Sun
    page->combo_GeoAxis->setCurrentIndex(9);    // MC (10. House)
    int changes = 0;
    M().OnChanged([&] { ++changes; });
    ASSERT_FALSE(w->Ws.Slots[1].Planets);
    Click(page->button_showACG);
    EXPECT_GT(changes, 0);
    ASSERT_TRUE(M().AxisVisible[0]);
    EXPECT_FALSE(M().AxisVisible[1]);  // chart Two not computed yet
    ASSERT_EQ(M().AxisLines[0].Pieces.size(), 1u);
    const std::vector<tGeoPoint> one = M().AxisLines[0].Pieces[0];
    ASSERT_EQ(one.size(), 10u);
    // The Sun's culmination: right ascension equals the local sidereal time (bare library).
    const tChartData& cd = w->Ws.Slots[0].Data;
    double ecl[3] = {(*w->Ws.Slots[0].Planets)[0].PlanetPos, 0, 1}, eq[3];
    swe_cotrans(ecl, eq, -cd.Obliquity);
    const double expected = Wrap(eq[0] - 15 * cd.SidTime);
    for (const tGeoPoint& n : one) EXPECT_NEAR(Wrap(n.Lon - expected), 0, 0.02) << n.Lat;
    // The globe turned to the line at the default latitude.
    EXPECT_NEAR(Wrap(M().CameraAt.Lon - one[0].Lon), 0, 1e-9);
    EXPECT_TRUE(msg.Shown.empty());

    // With chart Two both lines are drawn, Two's of its own moment.
    w->InBox->setCurrentWidget(w->PageTwo);
    Compute(w->Two, 2001, 9, 3, "06:15", "0", -3.7, 40.4);
    ASSERT_TRUE(w->Ws.Slots[1].Planets);
    EXPECT_FALSE(M().AxisVisible[0]) << "a new computation clears the lines";
    EXPECT_TRUE(M().Arrows[1].Visible);
    EXPECT_NEAR(M().Arrows[1].At.Lon, -3.7, 0.01);
    Click(page->button_showACG);
    ASSERT_TRUE(M().AxisVisible[0]);
    ASSERT_TRUE(M().AxisVisible[1]);
    ASSERT_EQ(M().AxisLines[1].Pieces.size(), 1u);
    EXPECT_GT(std::fabs(Wrap(M().AxisLines[1].Pieces[0][0].Lon - one[0].Lon)), 1);

    // Clear hides both.
    Click(page->button_clearACG);
    EXPECT_FALSE(M().AxisVisible[0]);
    EXPECT_FALSE(M().AxisVisible[1]);

    // A cusp line: a node per sample latitude, each at its own longitude.
    page->combo_GeoAxis->setCurrentIndex(0);
    Click(page->button_showACG);
    ASSERT_EQ(M().AxisLines[0].Pieces.size(), 1u);
    EXPECT_EQ(M().AxisLines[0].Pieces[0].size(), 10u);
    EXPECT_NE(M().AxisLines[0].Pieces[0][0].Lon, M().AxisLines[0].Pieces[0][9].Lon);
    // The midpoint partner changes the line.
    const double before = M().AxisLines[0].Pieces[0][4].Lon;
    page->combo_GeoMidpoint->setCurrentIndex(2);  // Moon
    Click(page->button_showACG);
    EXPECT_GT(std::fabs(Wrap(M().AxisLines[0].Pieces[0][4].Lon - before)), 0.5);
}

TEST_F(GeoPage, UnknownTimeGivesErr14AndTheOtherChartIsStillDrawn) {
    Compute(w->One, 1990, 5, 17, "14:30", "+2", 8.55, 47.37);
    w->InBox->setCurrentWidget(w->PageTwo);
    Compute(w->Two, 2001, 9, 3, "", "0", -3.7, 40.4);  // no birth time
    ASSERT_TRUE(w->Ws.Slots[1].Planets);
    msg.Clear();
    page->combo_GeoAxis->setCurrentIndex(0);
    Click(page->button_showACG);
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Information);
    EXPECT_EQ(msg.Shown[0].Text, Text("#2") + " " + Text("Err14"));
    EXPECT_TRUE(M().AxisVisible[0]);
    EXPECT_FALSE(M().AxisLines[0].Pieces.empty());
    EXPECT_FALSE(M().AxisVisible[1]);
    EXPECT_TRUE(M().AxisLines[1].Pieces.empty());
}

TEST_F(GeoPage, GoSetsTheYellowArrowAndLeavesRedAndBlue) {
    w->InBox->setCurrentWidget(w->PageTwo);
    Compute(w->Two, 2001, 9, 3, "06:15", "0", -3.7, 40.4);
    const tGlobeArrow red = M().Arrows[0], blue = M().Arrows[1];
    ASSERT_TRUE(blue.Visible);
    const std::string deg = GlyphSet(false).glDeg;
    TypeAndLeave(*w, page->geo_lon, Q("13" + deg + "24 " + Text("East")));
    TypeAndLeave(*w, page->geo_lat, Q("52" + deg + "30 N"));
    EXPECT_TRUE(msg.Shown.empty());
    page->ZoomBar->setValue(120);
    EXPECT_EQ(M().FocalLength, 120);
    Click(page->button_goto);
    ASSERT_TRUE(M().Arrows[2].Visible);
    EXPECT_NEAR(M().Arrows[2].At.Lon, 13.4, 1e-9);
    EXPECT_NEAR(M().Arrows[2].At.Lat, 52.5, 1e-9);
    EXPECT_NEAR(M().CameraAt.Lon, 13.4, 1e-9);
    EXPECT_EQ(M().FocalLength, tGlobeModel::kZoomMin);
    EXPECT_EQ(page->ZoomBar->value(), page->ZoomBar->minimum());
    EXPECT_EQ(M().Arrows[0].At.Lon, red.At.Lon);
    EXPECT_EQ(M().Arrows[0].At.Lat, red.At.Lat);
    EXPECT_EQ(M().Arrows[1].At.Lon, blue.At.Lon);
    EXPECT_TRUE(M().Arrows[1].Visible);

    // A longitude the field check refuses: message, the field reset, no turn.
    msg.Clear();
    TypeAndLeave(*w, page->geo_lon, "200x");
    EXPECT_EQ(msg.Shown.size(), 1u);
    EXPECT_NE(page->geo_lon->text(), "200x");
}

TEST_F(GeoPage, MapSwitchAndCameraButtons) {
    EXPECT_FALSE(M().MapIsPol);
    EXPECT_EQ(page->button_togglegeopol->text(), Tx("BtnGeo"));
    Click(page->button_togglegeopol);
    EXPECT_TRUE(M().MapIsPol);
    EXPECT_EQ(page->button_togglegeopol->text(), Tx("BtnPol"));
    Click(page->button_togglegeopol);
    EXPECT_FALSE(M().MapIsPol);
    EXPECT_EQ(page->button_togglegeopol->text(), Tx("BtnGeo"));

    M().CameraAt = {10, 20};
    struct {
        QPushButton* b;
        double lon, lat;
    } cases[] = {{page->button_west, 2, 20},
                 {page->button_east, 10, 20},
                 {page->button_north, 10, 27},
                 {page->button_south, 10, 20}};
    for (const auto& c : cases) {
        Click(c.b);
        EXPECT_NEAR(M().CameraAt.Lon, c.lon, 1e-9) << c.b->objectName().toStdString();
        EXPECT_NEAR(M().CameraAt.Lat, c.lat, 1e-9) << c.b->objectName().toStdString();
    }
}

// The total solar eclipse of 11 August 1999: computing a chart at its moment turns the globe to
// the place where it is central, which the library alone gives.
TEST_F(GeoPage, SolarEclipseChartTurnsToTheCentralPoint) {
    Compute(w->One, 1999, 8, 11, "11:03", "0", 0, 51.5);
    EXPECT_EQ((*w->Ws.Slots[0].Planets)[1].MoonPhase, 24);
    swe_set_ephe_path(const_cast<char*>(ZD_SWE_EPHE_DIR));
    double geopos[10], attr[20];
    char serr[AS_MAXCH];
    ASSERT_GT(swe_sol_eclipse_where(swe_julday(1999, 8, 11, 11 + 3 / 60.0, SE_GREG_CAL), SEFLG_SWIEPH, geopos,
                                    attr, serr),
              0);
    const std::string deg = GlyphSet(false).glDeg;
    tGeoParts lon = ParseGeo(page->geo_lon->text().toStdString(), deg, true);
    tGeoParts lat = ParseGeo(page->geo_lat->text().toStdString(), deg, false);
    ASSERT_GE(lon.Direction, dirNorth) << page->geo_lon->text().toStdString();
    EXPECT_NEAR(lon.Value(), geopos[0], 1 / 60.0);
    EXPECT_NEAR(lat.Value(), geopos[1], 1 / 60.0);
    ASSERT_TRUE(M().Arrows[2].Visible);
    EXPECT_NEAR(M().Arrows[2].At.Lon, geopos[0], 1 / 60.0);
    EXPECT_NEAR(M().CameraAt.Lat, geopos[1], 1 / 60.0);
    // The red arrow stays at the chart's place.
    EXPECT_NEAR(M().Arrows[0].At.Lat, 51.5, 0.01);
}

}  // namespace
}  // namespace zd
