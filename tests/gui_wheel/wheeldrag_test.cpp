// Dragging body labels on the wheel page like a user (press, move, release on the label): the
// moment the body stands where it was dropped goes into the slot's date and time, the chart is
// marked as moved and drawn again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <cmath>

#include "app/gui/pages/slotpanel.h"
#include "app/gui/pages/wheelpage.h"
#include "app/gui/window/mainwindow.h"
#include "core/catalogue.h"
#include "core/format.h"
#include "render/surface.h"
#include "tests/support/angles.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

// The start-up chart is "Now": a clock of the test's own makes it the same chart at every run
// (15 June 1990, 12:00 UT: Mars some 65 degrees from the Sun, its label well apart).
std::time_t FixedNow() { return 645451200; }

class WheelDrag : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(FixedNow);
        TestApp("test_gui_wheeldrag");
        w = ShowWindowOnWheelOne(&msg);
        page = w->WheelPages[0];
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(w->Ws.Slots[0].Planets);
    }
    void TearDown() override {
        w.reset();
        SetClock(nullptr);
    }
    double Pos(int entry) const { return (*w->Ws.Slots[0].Planets)[entry].PlanetPos; }
    // Presses the label, moves the mouse in steps to a point of the picture and lets go there.
    void Drag(TBodyLabel* l, QPoint inPicture) {
        const QPoint from = l->rect().center();
        const QPoint to = l->mapFrom(page->Space, inPicture);
        QTest::mousePress(l, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) QTest::mouseMove(l, from + (to - from) * i / 4);
        EXPECT_TRUE(page->DragDropOngoing);
        QTest::mouseRelease(l, Qt::LeftButton, {}, to);
        QApplication::processEvents();
    }
    // The point of the picture at a longitude, between the hub and the glyphs (space pixels:
    // the picture is shown at the page's scale).
    QPoint PointAt(double lon) const {
        const double th = (lon - page->Picture().WheelOffset) * M_PI / 180.0;
        const int ro = ScreenMetrics().RadiusOuter;
        const double s = page->Scale();
        return QPoint(static_cast<int>(std::lround((kViewX + ro - 120 * std::cos(th)) * s)),
                      static_cast<int>(std::lround((ro + 120 * std::sin(th)) * s)));
    }

    tScriptedMessages msg;
    std::unique_ptr<TMainWindow> w;
    TWheelPage* page = nullptr;
};

// The Moon dragged 40 degrees on: the slot's moment is the Moon's arrival there (no ascendant
// correction for the Moon), the name gets its " *" and the wheel shows the new chart.
TEST_F(WheelDrag, MoonDroppedOnTheWheelMovesTheChart) {
    const QString date = w->One->date->text(), time = w->One->time->text();
    const QString person = w->One->person->text();
    const double moon = Pos(1);
    const double target = std::nearbyint(ReduceMod(moon + 40, 360.0));
    TBodyLabel* l = page->Label(0, 2);
    ASSERT_TRUE(l->isVisible());
    Drag(l, PointAt(target));
    EXPECT_NE(w->One->date->text() + " " + w->One->time->text(), date + " " + time);
    EXPECT_EQ(w->One->person->text(), person + " *");
    // Recomputed: the Moon stands on the dropped degree (minutes cut: within a minute's motion).
    EXPECT_NEAR(Wrap(Pos(1) - target), 0, 0.02) << Pos(1);
    // A second move keeps the one mark.
    Drag(page->Label(0, 2), PointAt(ReduceMod(target + 20, 360.0)));
    EXPECT_EQ(w->One->person->text(), person + " *");
    EXPECT_NEAR(Wrap(Pos(1) - ReduceMod(target + 20, 360.0)), 0, 0.02);
}

// In a larger window the picture is drawn larger: a drop lands on the degree under the mouse.
TEST_F(WheelDrag, DropFollowsThePictureInALargerWindow) {
    w->resize(1900, 1050);
    QApplication::processEvents();
    ASSERT_GT(page->Scale(), 1.2);
    const double target = std::nearbyint(ReduceMod(Pos(1) - 30, 360.0));
    TBodyLabel* l = page->Label(0, 2);
    ASSERT_TRUE(l->isVisible());
    Drag(l, PointAt(target));
    EXPECT_NEAR(Wrap(Pos(1) - target), 0, 0.02) << Pos(1);
}

// Mars dropped onto the Sun's label: Mars goes to where the Sun stood; the chart keeps its
// ascendant (the moment moves within the day).
TEST_F(WheelDrag, BodyDroppedOntoAnotherBody) {
    const double sun = Pos(0), ac = Pos(kIdxAC);
    TBodyLabel* mars = page->Label(0, 5);
    TBodyLabel* sunLabel = page->Label(0, 1);
    ASSERT_TRUE(mars->isVisible() && sunLabel->isVisible());
    Drag(mars, sunLabel->geometry().center());
    EXPECT_TRUE(w->One->person->text().endsWith(" *"));
    EXPECT_NEAR(Wrap(Pos(4) - sun), 0, 1.0);      // Mars near the Sun's old place
    EXPECT_NEAR(Wrap(Pos(kIdxAC) - ac), 0, 0.3);  // the ascendant kept (minutes cut)
}

// Let go on the label itself, a drag is a click: the body is selected, the moment stays.
TEST_F(WheelDrag, DroppedOnItselfSelects) {
    const QString date = w->One->date->text(), time = w->One->time->text();
    TBodyLabel* l = page->Label(0, 1);
    const QPoint c = l->rect().center();
    QTest::mousePress(l, Qt::LeftButton, {}, c);
    QTest::mouseMove(l, c + QPoint(30, 0));
    QTest::mouseMove(l, c);
    QTest::mouseRelease(l, Qt::LeftButton, {}, c);
    QApplication::processEvents();
    EXPECT_EQ(w->One->date->text(), date);
    EXPECT_EQ(w->One->time->text(), time);
    EXPECT_EQ(w->Ws.Slots[0].SelPlanet, 1);
}

}  // namespace
}  // namespace zd
