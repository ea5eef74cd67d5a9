// A wheel page needs nothing of the main window: against a host of its own it draws the chart of
// the workspace, and its controls send requests to the host with the workspace set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <string>
#include <vector>

#include "app/gui/pages/geopage.h"
#include "app/gui/pages/pagemodule.h"
#include "app/gui/pages/wheelpage.h"
#include "app/gui/pages/wheeltools.h"
#include "app/gui/widgets/atlaslink.h"
#include "core/format.h"
#include "model/controller.h"
#include "render/surface.h"
#include "tests/support/fake_host.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

class PageHost : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp("test_gui_pagehost");
        FillBirth(host.Ws.Slots[0].Input);
        frame = std::make_unique<QWidget>();
        frame->resize(1100, 700);
        auto* v = new QVBoxLayout(frame.get());
        space = new QLabel(frame.get());
        space->setMinimumSize(320, 240);
        space->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        v->addWidget(space, 1);
        page = new TWheelPage(host, 0, frame.get(), space);
        host.Pages.push_back(page);
        for (QCheckBox* b : page->AspectBoxes) b->setChecked(false);  // the plain wheel
        frame->show();
        QApplication::processEvents();
    }
    void Click(QWidget* c) {
        QTest::mouseClick(c, Qt::LeftButton, {}, c->rect().center());
        QApplication::processEvents();
    }

    tFakeHost host;
    std::unique_ptr<QWidget> frame;  // the page's widgets, gone before the host
    QLabel* space = nullptr;
    TWheelPage* page = nullptr;
};

TEST_F(PageHost, TheSlotsComputationDrawsThePageAndNoOtherSlotsDoes) {
    ASSERT_TRUE(host.Ctl.Compute(tOneTwoCo::one).Computed);
    page->Update(tOneTwoCo::two);
    EXPECT_FALSE(page->HasPicture());
    page->Update(tOneTwoCo::one);
    ASSERT_TRUE(page->HasPicture());
    int inked = 0;
    const QImage& img = page->Image();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) inked += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(inked, 20000);
    EXPECT_TRUE(page->Label(0, 1)->isVisible());
    EXPECT_FALSE(page->Picture().AspectsShown);
}

TEST_F(PageHost, AClickOnABodyLabelSelectsItAndAsksForTheComputation) {
    host.Compute();
    ASSERT_TRUE(page->Label(0, 1)->isVisible());
    Click(page->Label(0, 1));  // the Sun
    EXPECT_EQ(host.Requests, std::vector<std::string>{"ComputeAgain 0"});
    EXPECT_EQ(host.Ws.Slots[0].SelPlanet, 1);
    EXPECT_TRUE(page->Picture().AspectsShown);  // drawn again with the selection

    host.Requests.clear();
    Click(page->Label(0, 1));  // a second click deselects
    EXPECT_EQ(host.Requests, std::vector<std::string>{"ComputeAgain 0"});
    EXPECT_EQ(host.Ws.Slots[0].SelPlanet, 0);
    EXPECT_FALSE(page->Picture().AspectsShown);
}

TEST_F(PageHost, TheStepButtonsSendTheSteppedMoment) {
    host.Compute();
    struct Case {
        int unit, delta;
        std::string moment;
    } cases[] = {
        {1, +1, FormatDate(1990, 6, 16) + " 14:30"},
        {0, -1, FormatDate(1990, 5, 16) + " 14:30"},
        {2, -1, FormatDate(1990, 5, 16) + " 13:30"},
    };
    Click(page->Tools->ShowMoveButtons);
    for (const Case& c : cases) {
        host.Requests.clear();
        Click(page->Tools->Move[c.unit][c.delta > 0 ? 1 : 0]);
        EXPECT_EQ(host.Requests, (std::vector<std::string>{"SetSlotMoment 0 " + c.moment, "ShowWheelPage 0"}))
            << c.unit;
    }
}

// The geography page and the atlas shortcut against the same host: the lines of the computed
// slot only, the atlas asked for, the online atlas of the workspace's site opened.
TEST(PageHostGeo, LinesOfTheWorkspaceAndTheAtlasRequests) {
    TestApp("test_gui_pagehost");
    tFakeHost host;
    FillBirth(host.Ws.Slots[0].Input);
    host.Compute();
    host.Ws.Settings.UpdateAddress = "https://example.org/files/version.txt";
    tGlobeModel model;
    auto frame = std::make_unique<QWidget>();
    auto* geo = new TGeoPage(host, &model, frame.get());
    new TPersonMouseDown(host, {geo}, frame.get());
    frame->resize(900, 600);
    frame->show();
    QApplication::processEvents();

    QTest::mouseClick(geo->button_showACG, Qt::LeftButton);
    EXPECT_TRUE(model.AxisVisible[0]);
    EXPECT_FALSE(model.AxisVisible[1]);  // slot Two was never computed
    QTest::mouseClick(geo->geo_button_atlas, Qt::LeftButton);
    EXPECT_EQ(host.Requests, std::vector<std::string>{"OpenAtlas 0"});
    QTest::mouseClick(geo, Qt::RightButton, {}, QPoint(5, geo->height() - 5));
    EXPECT_EQ(host.Msg.Opened, std::vector<std::string>{"https://example.org/atlas/horoscope"});
    EXPECT_TRUE(host.Msg.Shown.empty());
}

}  // namespace
}  // namespace zd
