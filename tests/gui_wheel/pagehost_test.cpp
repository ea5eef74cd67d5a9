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

#include "app/gui/pages/comppage.h"
#include "app/gui/pages/datapage.h"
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

// The composite input page: its buttons ask the host, and the Davison data it shows is the
// workspace's (kept while the composite is frozen).
TEST(PageHostComp, ButtonsAskTheHostAndTheDavisonDataComesFromTheWorkspace) {
    TestApp("test_gui_pagehost");
    tFakeHost host;
    auto frame = std::make_unique<QWidget>();
    auto* comp = new TCompPage(frame.get());
    host.Register(comp);
    frame->show();
    QApplication::processEvents();
    for (QPushButton* b :
         {comp->comp_button_radix, comp->comp_button_list, comp->comp_button_gen1, comp->comp_button_gen2})
        QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(host.Requests, (std::vector<std::string>{"ComputeSlot 2", "ComputeSlotList 2",
                                                       "LoadDavisonInto 0", "LoadDavisonInto 1"}));

    FillBirth(host.Ws.Slots[0].Input);
    host.Ws.Slots[1].Input = host.Ws.Slots[0].Input;
    host.Ws.Slots[1].Input.Person = "Partner";
    host.Ws.Slots[1].Input.Date = FormatDate(2000, 1, 1);
    ASSERT_TRUE(host.Ctl.Compute(tOneTwoCo::one).Computed);
    ASSERT_TRUE(host.Ctl.Compute(tOneTwoCo::two).Computed);
    const tCompositeOutcome out = host.Ctl.ComputeComposite(tOverlay::none);
    ASSERT_TRUE(out.Done);
    comp->Update(tOneTwoCo::one);
    EXPECT_TRUE(comp->comp_date->text().isEmpty()) << "only the combined chart's computation shows it";
    comp->Update(tOneTwoCo::co);
    EXPECT_EQ(comp->comp_date->text().toStdString(), out.Davison.Date);
    EXPECT_EQ(comp->laPerson2->text(), "Partner");

    host.Ws.CompFrozen = true;
    host.Ws.Slots[1].Input.Date = FormatDate(2010, 1, 1);
    ASSERT_TRUE(host.Ctl.Compute(tOneTwoCo::two).Computed);
    ASSERT_TRUE(host.Ctl.ComputeComposite(tOverlay::none).Frozen);
    comp->Update(tOneTwoCo::co);
    EXPECT_EQ(comp->comp_date->text().toStdString(), out.Davison.Date);
}

// The Data page: a click on a positions list switches its form, the lock marks its list's
// caption and keeps the list in the workspace, the copy names the list.
TEST(PageHostData, PositionsFormLockAndCopy) {
    TestApp("test_gui_pagehost");
    tFakeHost host;
    auto frame = std::make_unique<QWidget>();
    auto* data = new TDataPage("MC", frame.get());
    host.Register(data);
    frame->resize(900, 600);
    frame->show();
    FillBirth(host.Ws.Slots[0].Input);
    host.Compute();
    for (const std::string& l : host.Ws.Slots[0].Chart->Lines)
        LineOut(data->reNatal[0], tOutStyle::Courier, QString::fromStdString(l));
    const QString shortForm = data->reNatal[0]->Line(0);
    QTest::mouseClick(data->reNatal[0]->viewport(), Qt::LeftButton);
    EXPECT_TRUE(host.Ws.Slots[0].Extended);
    EXPECT_NE(data->reNatal[0]->Line(0), shortForm);
    QTest::mouseClick(data->reNatal[0]->viewport(), Qt::LeftButton);
    EXPECT_EQ(data->reNatal[0]->Line(0), shortForm);

    data->SetRight(0, "(1) Midpoints");
    QTest::mouseClick(data->Lock[0], Qt::LeftButton);
    EXPECT_TRUE(host.Ws.Slots[0].Locked);
    EXPECT_EQ(data->RightBox->tabText(0), "(o) Midpoints");
    QTest::mouseClick(data->Copy[0], Qt::LeftButton);
    ASSERT_EQ(host.Msg.Shown.size(), 1u);
    EXPECT_NE(host.Msg.Shown[0].Text.find("Midpoints"), std::string::npos);
}

}  // namespace
}  // namespace zd
