// The aspects tab of the Data page driven like a user: the aspect list is the wheel's own
// evaluation and follows its check boxes, a chosen pattern is highlighted on the wheel, the fixed
// stars follow the star list of Preferences (and go onto the wheel as marks), and the grid view
// of a wheel page selects the pair of a clicked cell.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTest>

#include <cstdlib>
#include <set>

#include "app/gui/pages/aspectspane.h"
#include "app/gui/pages/datapage.h"
#include "app/gui/pages/prefspage.h"
#include "app/gui/pages/wheelpage.h"
#include "app/gui/window/mainwindow.h"
#include "core/fixedstars.h"
#include "core/format.h"
#include "core/lang.h"
#include "render/qtstr.h"
#include "render/surface.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

class AspectLists : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp("test_gui_aspects");
        w = std::make_unique<TMainWindow>(TestStartOptions(&msg, QSize(1024, 768)));
        w->show();
        QApplication::processEvents();
        pane = w->findChild<TAspectsPane*>("AspectsPane");
        ASSERT_NE(pane, nullptr);
        // 1 January 2000, 14:30 in Berlin: two T-squares under the groups a chart starts with.
        const std::string glDeg = GlyphSet(false).glDeg;
        TypeAndLeave(*w, w->One->person, "Test");
        TypeAndLeave(*w, w->One->date, Q(FormatDate(2000, 1, 1)));
        TypeAndLeave(*w, w->One->time, "14:30");
        TypeAndLeave(*w, w->One->tz, "+1");
        TypeAndLeave(*w, w->One->lon, Q("13" + glDeg + "24 " + Text("East")));
        TypeAndLeave(*w, w->One->lat, Q("52" + glDeg + "31 N"));
        QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
        QApplication::processEvents();
        ASSERT_TRUE(w->Ws.Slots[0].Aspects);
        ASSERT_TRUE(msg.Shown.empty()) << msg.Shown.front().Text;
    }
    void TearDown() override { Shot(""); }
    // Pictures of the window: ZD_ASPECT_SHOTS=<folder>.
    void Shot(const QString& step) {
        if (const char* dir = std::getenv("ZD_ASPECT_SHOTS"); dir && w) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            w->grab().save(QDir(dir).filePath(QString("%1%2.png").arg(info->name(), step)));
        }
    }
    // A tab chosen by a click on its tab.
    static void ClickTab(QTabWidget* tabs, QWidget* page) {
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tabs->indexOf(page)).center());
        QApplication::processEvents();
    }
    void ShowList(int tab) {
        ClickTab(w->RightArea, w->PageData);
        ClickTab(w->RightBox, pane);
        ClickTab(pane->Lists, pane->Lists->widget(tab));
    }
    static void ClickRow(QTreeWidget* list, int row) {
        QTreeWidgetItem* item = list->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
        QApplication::processEvents();
    }
    // The rows of the aspect list as "A|aspect|B|orb|motion".
    QStringList Rows(QTreeWidget* list) const {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList cells;
            for (int c = 0; c < list->columnCount(); ++c) cells << list->topLevelItem(i)->text(c);
            out << cells.join('|');
        }
        return out;
    }
    // The rows a set gives: the bodies by name (the ascendant as "AC"), the aspect's name, the
    // signed orb, A or S.
    static std::string Expected(const tAspectSet& set) {
        auto name = [](int no) { return no == body::AC ? std::string("AC") : BodyName(no); };
        QStringList out;
        for (const tAspect& a : set.Aspects)
            out << QStringList{Q(name(a.BodyA)), Tx(std::string("Aspect.") + AspectKindInfo(a.Kind).Key),
                               Q(name(a.BodyB)), Q(SignedOrbText(a.Orb)), Q(MotionText(a.Motion))}
                       .join('|');
        return S(out.join('\n'));
    }
    static std::string Joined(const QStringList& rows) { return S(rows.join('\n')); }

    tScriptedMessages msg;
    std::unique_ptr<TMainWindow> w;
    TAspectsPane* pane = nullptr;
};

TEST_F(AspectLists, AspectListIsTheWheelsSetAndFollowsItsCheckBoxes) {
    ShowList(0);
    const tSlotAspects& drawn = *w->Ws.Slots[0].Aspects;
    // The list is the set the chords were drawn from: each drawn aspect has its chord.
    EXPECT_EQ(drawn.Set.Chords.size(), w->WheelPages[0]->Picture().Layout.Chords.size());
    const QStringList before = Rows(pane->AspectList);
    ASSERT_EQ(Joined(before), Expected(drawn.Set));
    auto count = [&](const QStringList& rows, const char* kind) {
        return static_cast<int>(rows.filter("|" + Tx(std::string("Aspect.") + kind) + "|").size());
    };
    ASSERT_GT(count(before, "trine") + count(before, "square"), 0);
    EXPECT_GT(count(before, "parallel") + count(before, "contraparallel"), 0)
        << before.join('\n').toStdString();

    // The trines' box on the wheel page: the trines go from the list, the rest stays.
    ClickTab(w->RightArea, w->PageWheelOne);
    ClickIndicator(w->WheelPages[0]->AspectBoxes[2]);
    ShowList(0);
    const QStringList after = Rows(pane->AspectList);
    EXPECT_EQ(Joined(after), Expected(w->Ws.Slots[0].Aspects->Set));
    EXPECT_EQ(count(after, "trine"), 0);
    EXPECT_EQ(count(after, "square"), count(before, "square"));
    EXPECT_EQ(after.size(), before.size() - count(before, "trine"));

    // German captions, the same rows.
    w->Prefs->rgLanguage->Button(w->LanList.indexOf("_de"))->click();
    QApplication::processEvents();
    EXPECT_EQ(pane->Lists->tabText(0), "Aspekte");
    EXPECT_EQ(Joined(Rows(pane->AspectList)), Expected(w->Ws.Slots[0].Aspects->Set));
    EXPECT_TRUE(Rows(pane->AspectList).join('\n').contains("Quadrat"));
    Shot("_de");
    w->Prefs->rgLanguage->Button(w->LanList.indexOf("_en"))->click();
}

TEST_F(AspectLists, ChoosingAPatternHighlightsItOnTheWheelAndAgainLetsItGo) {
    ShowList(1);
    const tSlotAspects& drawn = *w->Ws.Slots[0].Aspects;
    ASSERT_GE(drawn.Patterns.size(), 1u);
    ASSERT_EQ(pane->PatternList->topLevelItemCount(), static_cast<int>(drawn.Patterns.size()));
    const tAspectPattern pattern = drawn.Patterns[0];
    EXPECT_EQ(pane->PatternList->topLevelItem(0)->text(0),
              Tx(std::string("Pattern.") + PatternKey(pattern.Kind)));
    EXPECT_TRUE(w->WheelPages[0]->Picture().Layout.Highlights.empty());
    const QImage plain = w->WheelPages[0]->Picture().Wheel;

    ClickRow(pane->PatternList, 0);
    EXPECT_EQ(w->Ws.Slots[0].Highlight, pattern.Entries);
    EXPECT_EQ(w->WheelPages[0]->Picture().Layout.Highlights.size(), pattern.Entries.size());
    EXPECT_NE(w->WheelPages[0]->Picture().Wheel, plain);
    EXPECT_TRUE(pane->PatternList->topLevelItem(0)->isSelected());
    ClickTab(w->RightArea, w->PageWheelOne);
    Shot("_wheel");
    ShowList(1);

    // A second click on it: the wheel as it was.
    ClickRow(pane->PatternList, 0);
    EXPECT_TRUE(w->Ws.Slots[0].Highlight.empty());
    EXPECT_TRUE(w->WheelPages[0]->Picture().Layout.Highlights.empty());
    EXPECT_EQ(w->WheelPages[0]->Picture().Wheel, plain);
}

TEST_F(AspectLists, PreferencesStarListReachesTheDataPageTheWheelAndTheFile) {
    ShowList(2);
    const int defaultRows = pane->StarList->topLevelItemCount();
    EXPECT_GE(defaultRows, static_cast<int>(DefaultFixedStars().size()));
    EXPECT_TRUE(pane->StarNote->isHidden()) << S(pane->StarNote->text());

    TPrefsPage* p = w->Prefs;
    ClickTab(w->RightArea, w->PagePrefs);
    p->StarListEdit->setFocus();
    p->StarListEdit->selectAll();
    QTest::keyClick(p->StarListEdit, Qt::Key_Delete);
    QTest::keyClicks(p->StarListEdit, "Regulus");
    QTest::keyClick(p->StarListEdit, Qt::Key_Return);
    QTest::keyClicks(p->StarListEdit, "Spica");
    p->StarOrb->selectAll();
    QTest::keyClicks(p->StarOrb, "2,5");
    QTest::mouseClick(p->StarsApply, Qt::LeftButton);
    EXPECT_TRUE(msg.Shown.empty());
    EXPECT_EQ(w->Ws.Prefs.Stars.Names, (std::vector<std::string>{"Regulus", "Spica"}));
    EXPECT_DOUBLE_EQ(w->Ws.Prefs.Stars.Orb, 2.5);
    ShowList(2);
    QStringList stars;
    for (int i = 0; i < pane->StarList->topLevelItemCount(); ++i)
        if (!pane->StarList->topLevelItem(i)->text(0).isEmpty())
            stars << pane->StarList->topLevelItem(i)->text(0);
    EXPECT_EQ(stars, (QStringList{"Regulus", "Spica"}));

    // A name the catalogue lacks: one message naming it, the setting as it was.
    ClickTab(w->RightArea, w->PagePrefs);
    QTest::keyClick(p->StarListEdit, Qt::Key_Return);
    QTest::keyClicks(p->StarListEdit, "NoSuchStar");
    QTest::mouseClick(p->StarsApply, Qt::LeftButton);
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_NE(msg.Shown[0].Text.find("NoSuchStar"), std::string::npos) << msg.Shown[0].Text;
    EXPECT_EQ(w->Ws.Prefs.Stars.Names.size(), 2u);
    msg.Clear();
    p->StarListEdit->setPlainText("Regulus\nSpica");

    // The marks on the wheel: one for each star.
    EXPECT_TRUE(w->WheelPages[0]->Picture().Layout.StarMarks.empty());
    ClickIndicator(p->StarsOnWheel);
    EXPECT_EQ(w->WheelPages[0]->Picture().Layout.StarMarks.size(), 2u);
    ClickTab(w->RightArea, w->PageWheelOne);
    Shot("_wheel");
    ClickTab(w->RightArea, w->PagePrefs);

    // Saved and read again: the same list, orb and switch.
    QTest::mouseClick(p->SavePreferences, Qt::LeftButton);
    QFile f(TestSettingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("[Fixed Stars]\r\nStars=Regulus;Spica\r\nOrb=2.5\r\nOnWheel=1")) << S(text);
    w->Ws.Prefs.Stars = tStarPrefs{};
    QTest::mouseClick(p->RestorePreferences, Qt::LeftButton);
    EXPECT_EQ(w->Ws.Prefs.Stars.Names, (std::vector<std::string>{"Regulus", "Spica"}));
    EXPECT_TRUE(w->Ws.Prefs.Stars.OnWheel);
    EXPECT_EQ(p->StarListEdit->toPlainText(), "Regulus\nSpica");
    // The file goes back to the defaults for the other tests of this program.
    ClickIndicator(p->StarsOnWheel);
    QTest::mouseClick(p->StarsDefault, Qt::LeftButton);
    p->StarOrb->setText("1");
    QTest::mouseClick(p->SavePreferences, Qt::LeftButton);
}

TEST_F(AspectLists, SiderealChartsListTheStarsInTheirZodiac) {
    auto regulus = [&]() -> std::string {
        for (int i = 0; i < pane->StarList->topLevelItemCount(); ++i)
            if (pane->StarList->topLevelItem(i)->text(0) == "Regulus")
                return S(pane->StarList->topLevelItem(i)->text(1));
        return "";
    };
    ShowList(2);
    const tFixedStar tropical = *FixedStarAt("Regulus", w->Ws.Slots[0].Chart->ChartData.JD, 0);
    EXPECT_EQ(regulus(), TrimBlanks(FormatZodiac(tropical.Lon)));

    // Sidereal with Lahiri: the star moves back by the chart's ayanamsa.
    ClickTab(w->RightArea, w->PagePrefs);
    ClickIndicator(w->Prefs->rgZodiacMode->Button(1));
    ASSERT_TRUE(ChooseInCombo(w->Prefs->def_combo_ayanamsa, 1));
    w->InBox->setCurrentWidget(w->PageOne);
    QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
    const tChartResult& chart = *w->Ws.Slots[0].Chart;
    ASSERT_TRUE(chart.Sidereal);
    ASSERT_EQ(chart.Ayanamsa, 1);
    ShowList(2);
    EXPECT_EQ(regulus(), TrimBlanks(FormatZodiac(tropical.Lon - chart.AyanamsaValue)));
    ClickTab(w->RightArea, w->PagePrefs);
    ClickIndicator(w->Prefs->rgZodiacMode->Button(0));
}

TEST_F(AspectLists, GridViewButtonShowsTheGridAndACellSelectsItsPair) {
    TWheelPage* page = w->WheelPages[0];
    ClickTab(w->RightArea, w->PageWheelOne);
    QTest::mouseClick(page->ShowGrid, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(page->View(), tWheelView::Grid);
    EXPECT_FALSE(page->Label(0, 1)->isVisible());
    Shot("_grid");
    // The cell of the first drawn aspect.
    const tGridLayout& grid = page->Picture().GridLayout;
    const tGridLayout::tCell* cell = nullptr;
    for (const tGridLayout::tCell& c : grid.Cells)
        if (c.Aspect >= 0 && grid.Set.Aspects[c.Aspect].Drawn) {
            cell = &c;
            break;
        }
    ASSERT_NE(cell, nullptr);
    const tGridLayout::tCell chosen = *cell;
    const tPlanetList& list = *w->Ws.Slots[0].Planets;
    const int a = WheelIndex(list[chosen.First].PlanetNo), b = WheelIndex(list[chosen.Own].PlanetNo);
    const QPointF centre = QPointF(chosen.Box.center()) + QPointF(kViewX, 0);
    QTest::mouseClick(page->Space, Qt::LeftButton, {}, (centre * page->Scale()).toPoint());
    QApplication::processEvents();

    EXPECT_EQ(page->View(), tWheelView::Wheel);
    EXPECT_EQ(w->Ws.Slots[0].SelPlanet, kSelMultiple);
    tPlanetSet pair;
    pair.set(a);
    pair.set(b);
    EXPECT_EQ(page->Ui().Sel.SelPlanetSet, pair);
    // The wheel draws the chords of that pair only.
    const tAspectSet& set = page->Picture().Aspects;
    ASSERT_FALSE(set.Chords.empty());
    for (const tAspectSet::tChord& c : set.Chords) {
        const std::set<int> ends{c.Line.First, c.Line.Second};
        EXPECT_EQ(ends, (std::set<int>{chosen.First, chosen.Own}));
    }
    // The four view buttons take turns.
    for (QToolButton* b : {page->ShowAspects, page->ShowDignity, page->ShowGrid, page->ShowRadix}) {
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_TRUE(b->isChecked()) << S(b->objectName());
    }
    EXPECT_EQ(page->View(), tWheelView::Wheel);
}

TEST_F(AspectLists, ListsFitTheirViewsAtTheSmallestScreenInBothLanguages) {
    // Every column of the three lists is seen whole without scrolling sideways, in English and
    // in German, on a 1024 x 768 screen.
    for (const char* code : {"_en", "_de"}) {
        w->Prefs->rgLanguage->Button(w->LanList.indexOf(code))->click();
        QApplication::processEvents();
        for (int tab = 0; tab < 3; ++tab) {
            ShowList(tab);
            QTreeWidget* lists[3] = {pane->AspectList, pane->PatternList, pane->StarList};
            QTreeWidget* list = lists[tab];
            EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0) << code << " list " << tab;
            EXPECT_GT(list->topLevelItemCount(), 0) << code << " list " << tab;
            Shot(QString("_%1_list%2").arg(code + 1).arg(tab));
        }
        ClickTab(w->RightArea, w->PagePrefs);
        w->Prefs->findChild<QScrollArea*>("PrefsScroll")->ensureWidgetVisible(w->Prefs->gbStars);
        QApplication::processEvents();
        Shot(QString("_%1_prefs").arg(code + 1));
    }
    w->Prefs->rgLanguage->Button(w->LanList.indexOf("_en"))->click();
}

}  // namespace
}  // namespace zd
