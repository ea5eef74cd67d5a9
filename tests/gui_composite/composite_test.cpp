// The combined charts of the main window clicked like a user: the composite of charts One and
// Two on its wheel page and in its panes, the lock that freezes it, the composite's transit
// list, the Davison chart loaded into a slot behind the unsaved-chart question, and the
// synastry buttons of the three wheel pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdlib>

#include "app/gui/pages/wheelpage.h"
#include "app/gui/window/mainwindow.h"
#include "core/composite.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"
#include "core/transits.h"
#include "render/qtstr.h"
#include "render/surface.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

int NonWhite(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
}

// Coloured pixels between 60 and 150 pixels from the wheel's centre: the aspect chords (the hub,
// the house lines and the scale are not in that ring or are grey).
int ChordPixels(const QImage& wheel) {
    const QPoint c(wheel.width() / 2, wheel.height() / 2);
    int n = 0;
    for (int y = c.y() - 150; y <= c.y() + 150; ++y)
        for (int x = c.x() - 150; x <= c.x() + 150; ++x) {
            const int dx = x - c.x(), dy = y - c.y(), r2 = dx * dx + dy * dy;
            if (r2 < 60 * 60 || r2 > 150 * 150) continue;
            const QColor col = wheel.pixelColor(x, y);
            if (col.hsvSaturation() > 80 && col.value() > 60) ++n;
        }
    return n;
}

std::vector<double> Positions(const tPlanetList* l) {
    std::vector<double> v;
    if (l)
        for (const tPlanet& p : *l) v.push_back(p.PlanetPos);
    return v;
}

int PlacedLabels(const TWheelPage* page, int ring) {
    int n = 0;
    for (const tBodyLabel& l : page->Picture().Labels[ring]) n += l.Placed;
    return n;
}

class Composite : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp("test_gui_composite");
        const char* shots = std::getenv("ZD_SHOT_DIR");
        w = std::make_unique<TMainWindow>(
            TestStartOptions(&msg, shots ? QSize(1024, 768) : QSize(1280, 800)));
        w->show();
        QApplication::processEvents();
        const std::string& deg = GlyphSet(false).glDeg;
        Fill(w->One, "Anna", FormatDate(1970, 3, 15), FormatTime(12, 0, 0), "+1",
             FormatGeoDMS(8, 33, 0, deg, dirEast), FormatGeoDMS(47, 22, 0, deg, dirNorth));
        Fill(w->Two, "Bert", FormatDate(1975, 8, 1), FormatTime(6, 30, 0), "+2",
             FormatGeoDMS(13, 24, 0, deg, dirEast), FormatGeoDMS(52, 31, 0, deg, dirNorth));
        w->InBox->setCurrentWidget(w->PageOne);
        Click(w->One->button_radix);
        w->InBox->setCurrentWidget(w->PageTwo);
        Click(w->Two->button_radix);
        msg.Clear();
    }
    void Fill(TSlotPanel* p, const char* name, const std::string& date, const std::string& time,
              const char* zone, const std::string& lon, const std::string& lat) {
        p->Filling = true;
        p->person->setText(name);
        p->date->setText(Q(date));
        p->time->setText(Q(time));
        p->tz->setText(zone);
        p->lon->setText(Q(lon));
        p->lat->setText(Q(lat));
        p->SetKind(tChartKind::male);
        p->Filling = false;
        p->SetModified(false);
    }
    void Click(QAbstractButton* b) {
        ASSERT_TRUE(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A check box is clicked on its indicator.
    void Tick(QCheckBox* c) { ClickIndicator(c); }
    void ShowPage(QWidget* page) {
        w->RightArea->setCurrentWidget(page);
        QApplication::processEvents();
    }
    tChartInput FieldsOf(TSlotPanel* p) {
        tChartInput in;
        in.Date = S(p->date->text());
        in.Time = S(p->time->text());
        in.Zone = S(p->tz->text());
        in.Lon = S(p->lon->text());
        in.Lat = S(p->lat->text());
        return in;
    }
    void Shot(const char* name) {
        const char* dir = std::getenv("ZD_SHOT_DIR");
        if (!dir) return;
        QApplication::processEvents();
        QTest::qWait(200);
        EXPECT_TRUE(w->grab().save(QDir(dir).filePath(name)));
    }

    tScriptedMessages msg;
    std::unique_ptr<TMainWindow> w;
};

TEST_F(Composite, WheelAndPanesFollowChartsOneAndTwo) {
    ASSERT_NE(w->Ws.Slots[0].Planets, nullptr);
    ASSERT_NE(w->Ws.Slots[1].Planets, nullptr);
    ASSERT_NE(w->Ws.Slots[2].Planets, nullptr);
    const tComposite expect = CompositeList(*w->Ws.Slots[0].Planets, *w->Ws.Slots[1].Planets);
    EXPECT_EQ(Positions(w->Ws.Slots[2].Planets.get()), Positions(&expect.Planets));
    // The Composite Wheel page is open and drawn.
    EXPECT_TRUE(w->RightArea->isTabVisible(w->RightArea->indexOf(w->PageWheelComp)));
    ShowPage(w->PageWheelComp);
    TWheelPage* page = w->WheelPages[2];
    ASSERT_TRUE(page->HasPicture());
    EXPECT_GT(NonWhite(page->Picture().Wheel), 20000);
    EXPECT_DOUBLE_EQ(page->Picture().WheelOffset, expect.hcusps[1]);
    EXPECT_GE(PlacedLabels(page, 0), 18);
    EXPECT_EQ(PlacedLabels(page, 1), 0);
    // Its positions pane and the Davison data of the Composite page.
    EXPECT_EQ(w->reNatal[2]->LinesWritten(), 28);
    EXPECT_EQ(w->reNatal[2]->AllLines().first(), Q(expect.Planets[0].StdLine));
    const tDavison d = CalcDavison(FieldsOf(w->One), FieldsOf(w->Two), false, GlyphSet(false).glDeg);
    EXPECT_EQ(w->comp_date->text(), Q(d.Date));
    EXPECT_EQ(w->comp_time->text(), Q(d.Time));
    EXPECT_EQ(w->comp_tz->text(), "0");
    EXPECT_EQ(w->comp_lon->text(), Q(d.LonText));
    EXPECT_EQ(w->comp_lat->text(), Q(d.LatText));
    EXPECT_EQ(w->laPerson1->text(), "Anna");
    EXPECT_EQ(w->laPerson2->text(), "Bert");
    Shot("composite_wheel.png");

    // Chart Two without a time: no Davison time, the composite wheel starts at 0 Aries.
    w->Two->time->clear();
    w->InBox->setCurrentWidget(w->PageTwo);
    Click(w->Two->button_radix);
    EXPECT_TRUE(w->Ws.Slots[2].TimeUnknown);
    EXPECT_TRUE(w->comp_time->text().isEmpty());
    EXPECT_EQ(page->Picture().WheelOffset, 0);
    EXPECT_EQ(w->reNatal[2]->AllLines().at(20), Q(" " + Text("Unknown1")));
}

TEST_F(Composite, LockKeepsTheCompositeAndItsDavisonData) {
    ShowPage(w->PageWheelComp);
    const std::vector<double> before = Positions(w->Ws.Slots[2].Planets.get());
    const QString date = w->comp_date->text();
    Click(w->LockButtonComp);
    ASSERT_TRUE(w->LockButtonComp->isChecked());
    TypeAndLeave(*w, w->One->date, Q(FormatDate(1971, 6, 20)));
    Click(w->One->button_radix);
    EXPECT_EQ(Positions(w->Ws.Slots[2].Planets.get()), before);
    EXPECT_EQ(w->comp_date->text(), date);
    EXPECT_EQ(w->reNatal[2]->LinesWritten(), 28);
    // Released, the next computation follows the new chart One.
    ShowPage(w->PageWheelComp);
    Click(w->LockButtonComp);
    ASSERT_FALSE(w->LockButtonComp->isChecked());
    w->InBox->setCurrentWidget(w->PageOne);
    Click(w->One->button_radix);
    EXPECT_NE(Positions(w->Ws.Slots[2].Planets.get()), before);
    EXPECT_NE(w->comp_date->text(), date);
    const tComposite expect = CompositeList(*w->Ws.Slots[0].Planets, *w->Ws.Slots[1].Planets);
    EXPECT_EQ(Positions(w->Ws.Slots[2].Planets.get()), Positions(&expect.Planets));
}

TEST_F(Composite, CompListRunsTheTransitsOfTheComposite) {
    w->combo_Birthplanet->setCurrentIndex(BirthMenuItem(body::Sun, false));
    w->combo_transits->setCurrentIndex(TransitMenuItem(body::Saturn));
    w->InBox->setCurrentWidget(w->PageComp);
    Click(w->comp_button_list);
    const tTransitList& list = w->Ws.Slots[2].Transits;
    ASSERT_GT(list.size(), 5u);
    EXPECT_EQ(static_cast<int>(list.size()), w->reText[2]->LinesWritten());
    EXPECT_TRUE(w->RightBox->tabText(w->RightBox->indexOf(w->tabText[2])).startsWith("(C)"));
    // Saturn's conjunctions (lines beginning with the conjunction glyph) fall on the composite Sun.
    const double sun = (*w->Ws.Slots[2].Planets)[0].PlanetPos;
    const QStringList lines = w->reText[2]->AllLines();
    int conjunctions = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].Dir == 0 || !lines[static_cast<int>(i)].startsWith(QChar(0x260C))) continue;
        ++conjunctions;
        EXPECT_NEAR(list[i].Pos, sun, 0.05) << S(lines[static_cast<int>(i)]);
    }
    EXPECT_GT(conjunctions, 0);
    // The list runs from chart One's moment (1970), not chart Two's (1975).
    for (const tTransit& t : list)
        if (t.When > 0) {
            int y = 0, m = 0, d = 0;
            double h = 0;
            RevJul(t.When, 1, &y, &m, &d, &h);
            EXPECT_EQ(y, 1970);
            break;
        }
    // All houses cannot be listed for the composite.
    w->combo_Birthplanet->setCurrentIndex(BirthMenuItem(body::AllHouses, false));
    w->InBox->setCurrentWidget(w->PageComp);
    Click(w->comp_button_list);
    EXPECT_EQ(w->LabelListhead[2]->text(), Q(Text("NoComposites")));
    EXPECT_TRUE(w->Ws.Slots[2].Transits.empty());
}

TEST_F(Composite, CompRadixListsTheCompositesMidpointsAndSabianSymbols) {
    w->combo_Birthplanet->setCurrentIndex(BirthMenuItem(body::Sun, false));
    w->InBox->setCurrentWidget(w->PageComp);
    Click(w->comp_button_radix);
    const int tab = w->RightBox->indexOf(w->tabText[2]);
    EXPECT_TRUE(w->RightBox->isTabVisible(tab));
    EXPECT_TRUE(w->RightBox->tabText(tab).startsWith("(C)"));
    EXPECT_GT(w->reText[2]->LinesWritten(), 15);

    const int sabian = BirthMenuItem(body::SabianSymbols, false);
    ASSERT_GE(sabian, 0);
    ASSERT_TRUE(w->Ws.Sabians.Enabled());
    w->combo_Birthplanet->setCurrentIndex(sabian);
    w->InBox->setCurrentWidget(w->PageComp);
    Click(w->comp_button_radix);
    // The symbol of the composite Sun's degree, not of either chart's Sun.
    const QStringList lines = w->reText[2]->AllLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], Q(w->Ws.Sabians.OfLongitude((*w->Ws.Slots[2].Planets)[0].PlanetPos)));
    EXPECT_NE(lines[1], Q(w->Ws.Sabians.OfLongitude((*w->Ws.Slots[0].Planets)[0].PlanetPos)));
}

TEST_F(Composite, DavisonLoadAsksAboutTheUnsavedChartFirst) {
    const std::vector<double> comp = Positions(w->Ws.Slots[2].Planets.get());
    const QString date = w->comp_date->text(), time = w->comp_time->text(), lon = w->comp_lon->text(),
                  lat = w->comp_lat->text();
    tSlotInput in = w->One->ToInput();
    in.Events.push_back(tStoredEvent{"Wedding", {"#SUB1_EV:Wedding"}});
    in.EventIndex = 0;
    w->One->FromInput(in);
    w->One->SetModified(true);
    const tSlotInput old = w->One->ToInput();

    // Cancel: nothing changes.
    w->InBox->setCurrentWidget(w->PageComp);
    msg.Answers = {tMsgAnswer::Cancel};
    Click(w->comp_button_gen1);
    EXPECT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(w->One->ToInput().Date, old.Date);
    EXPECT_EQ(w->One->person->text(), "Anna");
    EXPECT_EQ(w->One->ToInput().Events.size(), 1u);
    EXPECT_FALSE(w->LockButtonComp->isChecked());

    // No: the Davison chart comes into slot One.
    msg.Clear();
    w->InBox->setCurrentWidget(w->PageComp);
    msg.Answers = {tMsgAnswer::No};
    Click(w->comp_button_gen1);
    const tSlotInput now = w->One->ToInput();
    EXPECT_EQ(Q(now.Date), date);
    EXPECT_EQ(Q(now.Time), time);
    EXPECT_EQ(now.TZ, "0");
    EXPECT_EQ(Q(now.Lon), lon);
    EXPECT_EQ(Q(now.Lat), lat);
    EXPECT_EQ(now.Place, Text("Calc"));
    EXPECT_EQ(now.Person, Text("Davison"));
    EXPECT_EQ(now.Kind, tChartKind::komb);
    ASSERT_FALSE(now.Comment.empty());
    EXPECT_EQ(now.Comment[0], "Anna / Bert");
    EXPECT_TRUE(now.Events.empty());
    EXPECT_TRUE(now.Via.empty());
    EXPECT_FALSE(now.RelocOn);
    EXPECT_TRUE(w->One->Modified());
    EXPECT_TRUE(w->LockButtonComp->isChecked());
    EXPECT_EQ(w->RightArea->currentWidget(), w->PageWheelOne);
    // The composite still is that of the two charts it was made from; chart One is the new one.
    EXPECT_EQ(Positions(w->Ws.Slots[2].Planets.get()), comp);
    const tChartResult r = ComputeChart(FieldsOf(w->One), tCalcSettings{});
    EXPECT_NEAR((*w->Ws.Slots[0].Planets)[0].PlanetPos, r.Planets[0].PlanetPos, 1e-6);

    // Into slot Two, whose chart has no unsaved changes: no question.
    msg.Clear();
    w->InBox->setCurrentWidget(w->PageComp);
    Click(w->comp_button_gen2);
    EXPECT_TRUE(msg.Shown.empty());
    EXPECT_EQ(w->Two->person->text(), Q(Text("Davison")));
    EXPECT_EQ(w->Two->date->text(), date);
    EXPECT_EQ(w->RightArea->currentWidget(), w->PageWheelTwo);
}

TEST_F(Composite, SynastryButtonsSwitchTheSecondRing) {
    // Wheel Two: chart One around chart Two in the synastry red.
    ShowPage(w->PageWheelTwo);
    TWheelPage* two = w->WheelPages[1];
    Click(w->SynButtonTwo);
    EXPECT_EQ(w->Ws.Slots[1].Overlay, tOverlay::chartOne);
    EXPECT_EQ(w->SynButtonTwo->text(), Tx("SynOff"));
    EXPECT_GE(PlacedLabels(two, 1), 12);
    EXPECT_EQ(two->Picture().Labels[1][0].Color, kColSynastry);
    EXPECT_EQ(two->Picture().Labels[1][0].Pos, (*w->Ws.Slots[0].Planets)[0].PlanetPos);
    // Ticking the aspect groups draws the chords between the two charts (from none ticked: a new
    // chart starts with the major groups).
    for (QCheckBox* box : two->AspectBoxes)
        if (box->isChecked()) Tick(box);
    EXPECT_EQ(ChordPixels(two->Picture().Wheel), 0);
    for (QCheckBox* box : {two->AspectBoxes[0], two->AspectBoxes[1], two->AspectBoxes[2]}) Tick(box);
    EXPECT_EQ(w->Ws.Slots[1].Overlay, tOverlay::chartOne);
    EXPECT_GT(ChordPixels(two->Picture().Wheel), 1000);
    Shot("synastry_wheel_two.png");
    Click(w->SynButtonTwo);
    EXPECT_EQ(w->Ws.Slots[1].Overlay, tOverlay::none);
    EXPECT_EQ(w->SynButtonTwo->text(), Tx("SynOn"));
    EXPECT_EQ(PlacedLabels(two, 1), 0);

    // Wheel One, both natal charts: its own overlay.
    ShowPage(w->PageWheelOne);
    ASSERT_TRUE(w->SynButtonOne->isVisible());
    Click(w->SynButtonOne);
    EXPECT_EQ(w->Ws.Slots[0].Overlay, tOverlay::chartTwo);
    EXPECT_GE(PlacedLabels(w->WheelPages[0], 1), 12);
    Click(w->SynButtonOne);
    EXPECT_EQ(w->Ws.Slots[0].Overlay, tOverlay::none);
    EXPECT_EQ(PlacedLabels(w->WheelPages[0], 1), 0);

    // The composite wheel carries chart One or chart Two; "Syn 1" twice leaves it bare.
    ShowPage(w->PageWheelComp);
    TWheelPage* comp = w->WheelPages[2];
    Click(w->SynButtonCompOne);
    EXPECT_EQ(w->Ws.Slots[2].Overlay, tOverlay::chartOne);
    EXPECT_GE(PlacedLabels(comp, 1), 12);
    EXPECT_EQ(comp->Picture().Labels[1][0].Pos, (*w->Ws.Slots[0].Planets)[0].PlanetPos);
    Click(w->SynButtonCompOne);
    EXPECT_EQ(w->Ws.Slots[2].Overlay, tOverlay::none);
    EXPECT_EQ(PlacedLabels(comp, 1), 0);
    Click(w->SynButtonCompTwo);
    EXPECT_EQ(w->Ws.Slots[2].Overlay, tOverlay::chartTwo);
    EXPECT_EQ(comp->Picture().Labels[1][0].Pos, (*w->Ws.Slots[1].Planets)[0].PlanetPos);
    Click(w->SynButtonCompOne);
    EXPECT_EQ(w->Ws.Slots[2].Overlay, tOverlay::chartOne);
    EXPECT_TRUE(w->SynButtonCompOne->isChecked());
    EXPECT_FALSE(w->SynButtonCompTwo->isChecked());
    for (QCheckBox* box : {comp->AspectBoxes[0], comp->AspectBoxes[1]}) Tick(box);
    EXPECT_EQ(w->Ws.Slots[2].Overlay, tOverlay::chartOne);
    EXPECT_GT(ChordPixels(comp->Picture().Wheel), 500);
    EXPECT_GE(PlacedLabels(comp, 1), 12);
    Shot("composite_with_chart_one.png");
}

TEST_F(Composite, MultipleAspectLabelsFollowTheOverlay) {
    ShowPage(w->PageWheelTwo);
    TWheelPage* two = w->WheelPages[1];
    Click(w->SynButtonTwo);
    two->tbShowMultipleAspects->setValue(1);
    QApplication::processEvents();
    ASSERT_EQ(w->Ws.Slots[1].SelPlanet, kSelMultiple);
    QTest::mouseClick(two->Label(0, 1), Qt::LeftButton);
    QTest::mouseClick(two->Label(1, 1), Qt::LeftButton);  // the Sun of the second ring
    QApplication::processEvents();
    EXPECT_FALSE(two->Ui().Mult2.empty());
    // With a second chart the own glyphs stand without blanks and the first label does not wrap.
    const std::string sun = two->Ui().Mult1;
    ASSERT_FALSE(sun.empty());
    EXPECT_NE(sun.back(), ' ');
    EXPECT_FALSE(two->l1MultPlanets->wordWrap());
    // Without it the labels are written again: a blank after each glyph, wrapping on.
    Click(w->SynButtonTwo);
    EXPECT_EQ(w->Ws.Slots[1].Overlay, tOverlay::none);
    EXPECT_EQ(two->Ui().Mult1, sun + " ");
    EXPECT_EQ(two->l1MultPlanets->property("Glyphs").toString(), Q(sun + " "));
    EXPECT_TRUE(two->l1MultPlanets->wordWrap());
}

TEST_F(Composite, EventChartIsShownAroundTheNatalChart) {
    w->One->SetKind(tChartKind::event);
    ShowPage(w->PageWheelOne);
    ASSERT_TRUE(w->SynButtonOne->isVisible());
    Click(w->SynButtonOne);
    // The event of slot One goes around the natal chart of slot Two, on Wheel Two.
    EXPECT_EQ(w->RightArea->currentWidget(), w->PageWheelTwo);
    EXPECT_EQ(w->Ws.Slots[0].Overlay, tOverlay::none);
    EXPECT_EQ(w->Ws.Slots[1].Overlay, tOverlay::chartOne);
    EXPECT_GE(PlacedLabels(w->WheelPages[1], 1), 12);
}

}  // namespace
}  // namespace zd
