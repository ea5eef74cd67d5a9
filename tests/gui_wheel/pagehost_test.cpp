// A wheel page needs nothing of the main window: against a host of its own it draws the chart of
// the workspace, and its controls send requests to the host with the workspace set.
#include <gtest/gtest.h>

#include <QApplication>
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
#include "tests/support/gui_app.h"

namespace zd {
namespace {

// A host that computes the workspace's slot One when asked and notes every request.
class tFakeHost : public TPageHost {
public:
    tWorkspace Ws;
    tChartController Ctl{Ws};
    tScriptedMessages Msg;
    TPageModule* Page = nullptr;
    std::vector<std::string> Requests;

    tWorkspace& Workspace() override { return Ws; }
    tMessages& Messages() override { return Msg; }
    tSlotInput SlotFields(int slot) const override { return Ws.Slots[slot].Input; }
    int ActiveInputSlot() const override { return 0; }
    std::string ChartDir() const override { return "/tmp/"; }
    std::string LanguageSuffix() const override { return ""; }
    bool TabletMode() const override { return false; }
    bool TouchHintsOn() const override { return false; }

    void ShowInputPage(int slot) override { Note("ShowInputPage", slot); }
    void ShowWheelPage(int slot) override { Note("ShowWheelPage", slot); }
    void ComputeAgain(int slot) override {
        Note("ComputeAgain", slot);
        Compute();
    }
    void SetSlotMoment(int slot, const std::string& date, const std::string& time) override {
        Note("SetSlotMoment", slot, date + " " + time);
        Ws.Slots[slot].Input.Date = date;
        Ws.Slots[slot].Input.Time = time;
        Compute();
    }
    void RelocateSlot(int slot, const std::string&, const std::string&, const std::string&) override {
        Note("RelocateSlot", slot);
    }
    void LeaveCycleMode() override { Note("LeaveCycleMode", 0); }
    void ChooseModes(int birth, int transit, int midpoint) override {
        Note("ChooseModes", 0,
             std::to_string(birth) + " " + std::to_string(transit) + " " + std::to_string(midpoint));
    }
    void ShowOverlaySwitches(int, bool) override {}
    void ToggleOverlay(int slot) override { Note("ToggleOverlay", slot); }
    void ToggleTouchHints() override { Note("ToggleTouchHints", 0); }
    void OpenAtlas(tAtlasCaller) override { Note("OpenAtlas", 0); }

    void Compute() {
        Ctl.SettleSelection(tOneTwoCo::one);
        ASSERT_TRUE(Ctl.Compute(tOneTwoCo::one).Computed);
        if (Page) Page->Update(tOneTwoCo::one);
    }

private:
    void Note(const char* what, int slot, const std::string& more = "") {
        Requests.push_back(std::string(what) + " " + std::to_string(slot) + (more.empty() ? "" : " " + more));
    }
};

void FillBirth(tSlotInput& in) {
    in.Person = "Test";
    in.Date = FormatDate(1990, 6, 15);
    in.Time = "14:30";
    in.TZ = "+2";
    const std::string deg = GlyphSet(false).glDeg;
    in.Lon = "8" + deg + "33 E";
    in.Lat = "47" + deg + "22 N";
}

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
        host.Page = page;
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
