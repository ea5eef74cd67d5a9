// The time-search lists of the main window driven like a user (offscreen, real ephemeris): the
// list button fills the right pane with one record per line; the mode switch; lunations with
// eclipse marks; the Sabian block of a left click; the chart of a right click; the locked pane;
// cancelling the progress dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressDialog>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include "app/gui/pages/wheelpage.h"
#include "app/gui/window/mainwindow.h"
#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"
#include "core/transitclick.h"
#include "render/qtstr.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

class TransitLists : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp("test_gui_transits");
        w = std::make_unique<TMainWindow>(TestStartOptions(&msg));
        w->show();
        QApplication::processEvents();
        // A birth chart in slot One: 15 March 1970, 12:00, zone +1.
        TSlotPanel* p = w->One;
        p->Filling = true;
        p->person->setText("Test");
        p->date->setText(Q(FormatDate(1970, 3, 15)));
        p->time->setText(Q(FormatTime(12, 0, 0)));
        p->tz->setText("+1");
        p->SetKind(tChartKind::male);
        p->Filling = false;
        p->SetModified(false);
        msg.Clear();
    }
    void Menus(int birthCode, int transitCode) {
        w->combo_Birthplanet->setCurrentIndex(BirthMenuItem(birthCode, false));
        w->combo_transits->setCurrentIndex(TransitMenuItem(transitCode));
    }
    void List() {
        w->One->button_list->click();
        QApplication::processEvents();
    }
    TTextPane* Pane() { return w->reText[0]; }
    // Clicks line k of the One pane with the given button.
    void ClickLine(int k, Qt::MouseButton button) {
        TTextPane* pane = Pane();
        QTextCursor c(pane->document()->findBlockByNumber(k));
        pane->setTextCursor(c);
        pane->ensureCursorVisible();
        QPoint pt = pane->cursorRect(c).center() + QPoint(3, 0);
        QTest::mouseClick(pane->viewport(), button, {}, pt);
        QApplication::processEvents();
    }
    int FirstEventLine() const {
        const tTransitList& l = w->Ws.Slots[0].Transits;
        for (size_t i = 0; i < l.size(); ++i)
            if (l[i].When > 0 && l[i].Dir != 0) return static_cast<int>(i);
        return -1;
    }

    tScriptedMessages msg;
    std::unique_ptr<TMainWindow> w;
};

TEST_F(TransitLists, ListButtonFillsPaneWithOneRecordPerLine) {
    Menus(body::Sun, body::Saturn);
    List();
    TTextPane* pane = Pane();
    const tTransitList& list = w->Ws.Slots[0].Transits;
    ASSERT_GT(pane->LinesWritten(), 20);
    EXPECT_EQ(static_cast<int>(list.size()), pane->LinesWritten());
    EXPECT_EQ(msg.Shown.size(), 0u);
    int dated = 0;
    for (int i = 0; i < pane->LinesWritten(); ++i) {
        if (list[i].When <= 0) {
            EXPECT_EQ(list[i].Pos, -1) << i;
            continue;
        }
        ++dated;
        // Every dated line shows the year of its moment.
        int y = 0, m = 0, d = 0;
        double h = 0;
        RevJul(list[i].When + 1.0 / 24, 1, &y, &m, &d, &h);
        EXPECT_TRUE(pane->Line(i).contains(QString::number(y))) << S(pane->Line(i)) << " " << y;
    }
    EXPECT_GT(dated, 20);
    // Saturn's conjunction with the Sun (the natal Sun at 24 Pisces) in the spring of 1970.
    EXPECT_TRUE(pane->AllLines().join("\n").contains("1970"));
    const QString caption = w->RightBox->tabText(w->RightBox->indexOf(w->tabText[0]));
    EXPECT_TRUE(caption.startsWith("(1)")) << S(caption);
    EXPECT_TRUE(caption.contains(Q(BodyName(body::Saturn)))) << S(caption);
    EXPECT_FALSE(w->LabelListhead[0]->text().isEmpty());
    EXPECT_EQ(w->Ws.Slots[0].SabiansActive, -1);
    EXPECT_EQ(w->Ws.Slots[0].Data.TransitBody, body::Saturn);
    EXPECT_EQ(pane->viewport()->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(TransitLists, MundaneButtonTwiceRestoresCaptions) {
    const QString b = w->LabelBirthPlanetCombo->text(), t = w->LabelTransitCombo->text(),
                  m = w->button_mundane->text();
    w->button_mundane->click();
    EXPECT_TRUE(w->Ws.CycleMode);
    EXPECT_NE(w->LabelBirthPlanetCombo->text(), b);
    EXPECT_NE(w->button_mundane->text(), m);
    EXPECT_TRUE(w->MidpointPanel->isHidden());
    w->button_mundane->click();
    EXPECT_EQ(w->LabelBirthPlanetCombo->text(), b);
    EXPECT_EQ(w->LabelTransitCombo->text(), t);
    EXPECT_EQ(w->button_mundane->text(), m);
    EXPECT_FALSE(w->MidpointPanel->isHidden());
}

TEST_F(TransitLists, LunationsCarryEclipseMarks) {
    w->button_mundane->click();
    Menus(body::Sun, body::Moon);
    List();
    const QStringList lines = Pane()->AllLines();
    ASSERT_GT(lines.size(), 40);
    EXPECT_EQ(static_cast<int>(w->Ws.Slots[0].Transits.size()), lines.size());
    int solar = 0, lunar = 0;
    for (const QString& l : lines) {
        if (l.contains(" SE")) ++solar;
        if (l.contains(" LE")) ++lunar;
    }
    // At least two solar and two lunar eclipses a year; the list spans more than two years.
    EXPECT_GE(solar, 4);
    EXPECT_GE(lunar, 2);
    const QString caption = w->RightBox->tabText(w->RightBox->indexOf(w->tabText[0]));
    EXPECT_TRUE(caption.contains(Q(Text("Lunation")))) << S(caption);
}

TEST_F(TransitLists, LeftClickInsertsAndRemovesSabianBlock) {
    Menus(body::Sun, body::Saturn);
    List();
    const QStringList before = Pane()->AllLines();
    const int k = FirstEventLine();
    ASSERT_GE(k, 0);
    ClickLine(k, Qt::LeftButton);
    const QStringList with = Pane()->AllLines();
    ASSERT_GT(with.size(), before.size());
    EXPECT_EQ(w->Ws.Slots[0].SabiansActive, k + 1);
    const int added = with.size() - before.size();
    EXPECT_EQ(with[k + added], "*** ");
    EXPECT_TRUE(with.mid(k + 1, added).contains("***"));
    // The orb window of a direct or retrograde aspect line comes first.
    EXPECT_TRUE(with[k + 1].startsWith(Q(Text("MsgOrb1")))) << S(with[k + 1]);
    // The symbol of the transit's degree.
    tSabians sab;
    ASSERT_TRUE(sab.Load(std::string(ZD_BIN_DIR) + "/" + SabianFileName("")));
    EXPECT_TRUE(with.contains(Q(sab.OfLongitude(w->Ws.Slots[0].Transits[k].Pos))));
    // The lines below the block are those of the list.
    EXPECT_EQ(with.mid(k + added + 1).join("\n"), before.mid(k + 1).join("\n"));
    // A click on another line moves the block there; a click into the block removes it.
    int j = k + 1;
    while (w->Ws.Slots[0].Transits[j].Pos < 0) ++j;
    ClickLine(j + added, Qt::LeftButton);
    ASSERT_EQ(w->Ws.Slots[0].SabiansActive, j + 1);
    EXPECT_EQ(Pane()->Line(j), before[j]);
    ClickLine(j + 2, Qt::LeftButton);
    EXPECT_EQ(Pane()->AllLines().join("\n"), before.join("\n"));
    EXPECT_EQ(w->Ws.Slots[0].SabiansActive, -1);
}

TEST_F(TransitLists, RightClickMakesChartTwoOfTheMoment) {
    Menus(body::Sun, body::Saturn);
    List();
    const int k = FirstEventLine();
    ASSERT_GE(k, 0);
    const tTransit r = w->Ws.Slots[0].Transits[k];
    const tClickChart want = ClickChart(r, tOneTwoCo::one, body::Saturn, w->Ws.Slots[0].Data.ZoneHours,
                                        w->Ws.Slots[0].Data.Lon, w->Ws.Slots[0].Data.GregFlag);
    ASSERT_TRUE(want.Valid);
    ClickLine(k, Qt::RightButton);
    EXPECT_EQ(S(w->Two->person->text()), want.Person);
    EXPECT_EQ(S(w->Two->person->text()).rfind("Tr ", 0), 0u);
    EXPECT_EQ(S(w->Two->date->text()), want.Date);
    EXPECT_EQ(S(w->Two->time->text()), want.Time);
    EXPECT_TRUE(w->Two->IsEvent());
    EXPECT_EQ(w->Two->tz->text(), w->One->tz->text());
    ASSERT_NE(w->Ws.Slots[1].Planets, nullptr);
    // Chart Two is computed for the moment: its Saturn stands at the transit's longitude.
    EXPECT_NEAR(w->Ws.Slots[1].Data.JD, r.When, 1.0 / 1440);
    EXPECT_EQ(w->RightArea->currentWidget(), w->PageWheelTwo);
    // The One list stays.
    EXPECT_EQ(static_cast<int>(w->Ws.Slots[0].Transits.size()), Pane()->LinesWritten());
}

TEST_F(TransitLists, RightClickOnALineOpensNoTextMenu) {
    Menus(body::Sun, body::Saturn);
    List();
    const int k = FirstEventLine();
    ASSERT_GE(k, 0);
    w->RightArea->setCurrentWidget(w->PageData);
    QApplication::processEvents();
    TTextPane* pane = Pane();
    QTextCursor c(pane->document()->findBlockByNumber(k));
    pane->setTextCursor(c);
    pane->ensureCursorVisible();
    const QPoint at = pane->viewport()->mapTo(w.get(), pane->cursorRect(c).center() + QPoint(3, 0));
    // The click goes through the window as a user's does, where a right press also asks for
    // the context menu. A menu that opens is noted and closed.
    QWidget* opened = nullptr;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = popup;
            popup->close();
        }
    });
    watch.start();
    QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, at);
    QTest::qWait(200);
    watch.stop();
    EXPECT_EQ(opened, nullptr);
    // The click made the chart of the line's moment.
    EXPECT_EQ(S(w->Two->person->text()).rfind("Tr ", 0), 0u);
    EXPECT_EQ(w->RightArea->currentWidget(), w->PageWheelTwo);
    // A pane without a list keeps its own menu.
    w->RightArea->setCurrentWidget(w->PageData);
    w->RightBox->setCurrentWidget(w->tabText[1]);
    QApplication::processEvents();
    TTextPane* two = w->reText[1];
    ASSERT_EQ(w->Ws.Slots[1].SabiansActive, -2);
    opened = nullptr;
    watch.start();
    QTest::mouseClick(w->windowHandle(), Qt::RightButton, {},
                      two->viewport()->mapTo(w.get(), QPoint(10, 10)));
    QTest::qWait(200);
    watch.stop();
    EXPECT_NE(opened, nullptr);
}

TEST_F(TransitLists, NoProgressDialogAfterTheRun) {
    // A short run and a long one (a progressed body): the dialog is gone for good afterwards,
    // also once its delay (made short here) has passed.
    w->setProperty("progressAfterMs", 100);
    for (auto [birth, transit] : {std::pair<int, int>{body::Sun, body::Saturn},
                                  std::pair<int, int>{body::Sun, body::ProgrFirst + 1}}) {
        SCOPED_TRACE(transit);
        Menus(birth, transit);
        QTest::mouseClick(w->One->button_list, Qt::LeftButton);
        ASSERT_GT(Pane()->LinesWritten(), 5);
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 500) {
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            QTest::qWait(50);
        }
        EXPECT_EQ(w->Calculating, nullptr);
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(qobject_cast<QProgressDialog*>(top) && top->isVisible()) << S(top->objectName());
        EXPECT_TRUE(w->isEnabled());
    }
}

TEST_F(TransitLists, ListTitleStandsHigherAboveASubtitle) {
    w->RightArea->setCurrentWidget(w->PageData);
    // A transit list has a subtitle; the midpoint list of a plain computation has none.
    Menus(body::Sun, body::Saturn);
    QTest::mouseClick(w->One->button_list, Qt::LeftButton);
    QApplication::processEvents();
    QLabel* title = w->LabelListhead[0];
    QLabel* sub = w->LabelListsub[0];
    ASSERT_FALSE(sub->text().isEmpty());
    EXPECT_TRUE(sub->isVisible());
    EXPECT_EQ(title->y(), 12);
    EXPECT_GE(sub->y(), title->geometry().bottom());
    QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
    w->RightArea->setCurrentWidget(w->PageData);
    QApplication::processEvents();
    ASSERT_FALSE(title->text().isEmpty());
    EXPECT_FALSE(sub->isVisible());
    EXPECT_EQ(title->y(), 16);
}

TEST_F(TransitLists, ClearFreesTheListsOfSlotsTwoAndComp) {
    // Chart Two an event with a list of its own.
    w->InBox->setCurrentWidget(w->PageTwo);
    QTest::mouseClick(w->Two->button_radix, Qt::LeftButton);
    ASSERT_TRUE(w->Ws.Slots[1].Planets);
    Menus(body::Sun, body::Saturn);
    QTest::mouseClick(w->Two->button_list, Qt::LeftButton);
    ASSERT_GT(w->Ws.Slots[1].Transits.size(), 5u);
    ASSERT_EQ(w->Ws.Slots[1].SabiansActive, -1);
    msg.Answers = {tMsgAnswer::No};
    QTest::mouseClick(w->ClearButtonTwo, Qt::LeftButton);
    const QString one = w->One->person->text();
    const double jd = w->Ws.Slots[0].Data.JD;
    EXPECT_TRUE(w->Ws.Slots[1].Transits.empty());
    EXPECT_TRUE(w->Ws.Slots[2].Transits.empty());
    EXPECT_EQ(w->Ws.Slots[1].SabiansActive, -2);
    EXPECT_EQ(w->Ws.Slots[2].SabiansActive, -2);
    EXPECT_FALSE(w->Ws.Slots[1].Chart);
    // A click on a line left in the pane acts on nothing.
    TTextPane* pane = w->reText[1];
    QTest::mouseClick(pane->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(w->One->person->text(), one);
    EXPECT_EQ(w->Ws.Slots[0].Data.JD, jd);
    EXPECT_FALSE(w->Ws.Slots[1].Planets);
}

TEST_F(TransitLists, LockedPaneAsksAndNoKeepsTheList) {
    Menus(body::Sun, body::Saturn);
    List();
    const QStringList before = Pane()->AllLines();
    const size_t records = w->Ws.Slots[0].Transits.size();
    w->Lock[0]->click();
    ASSERT_TRUE(w->Lock[0]->isChecked());
    Menus(body::Sun, body::Jupiter);
    msg.Answers = {tMsgAnswer::No};
    List();
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Buttons, tMsgButtons::YesNo);
    EXPECT_TRUE(msg.Shown[0].Text.find(Text("Q01A")) != std::string::npos);
    EXPECT_EQ(Pane()->AllLines().join("\n"), before.join("\n"));
    EXPECT_EQ(w->Ws.Slots[0].Transits.size(), records);
    EXPECT_TRUE(w->Lock[0]->isChecked());
    // Yes releases the lock and writes the new list.
    msg.Clear();
    msg.Answers = {tMsgAnswer::Yes};
    List();
    EXPECT_EQ(msg.Shown.size(), 1u);
    EXPECT_FALSE(w->Lock[0]->isChecked());
    EXPECT_NE(Pane()->AllLines().join("\n"), before.join("\n"));
    EXPECT_EQ(static_cast<int>(w->Ws.Slots[0].Transits.size()), Pane()->LinesWritten());
    EXPECT_EQ(w->Ws.Slots[0].Data.TransitBody, body::Jupiter);
}

TEST_F(TransitLists, CancellingTheProgressStopsTheRun) {
    Menus(body::Sun, body::Saturn);
    List();
    const int full = Pane()->LinesWritten();
    ASSERT_GT(full, 20);
    // Cancel as soon as the dialog is up and the loop lets events through.
    QTimer t;
    t.setInterval(0);
    QObject::connect(&t, &QTimer::timeout, [&] {
        if (w->Calculating && w->Calculating->value() > 0) w->Calculating->cancel();
    });
    t.start();
    List();
    t.stop();
    EXPECT_TRUE(w->CalcStop);
    const int cut = Pane()->LinesWritten();
    EXPECT_LT(cut, full);
    EXPECT_GT(cut, 0);
    EXPECT_EQ(static_cast<int>(w->Ws.Slots[0].Transits.size()), cut);
}

TEST_F(TransitLists, MidpointListAndSelectedMidpointOnTheWheel) {
    // A plain computation shows the midpoint list of the birth point; no aspect chords share the
    // axis colour.
    Menus(body::Moon, body::Saturn);
    for (QCheckBox* b : w->WheelPages[0]->AspectBoxes) b->setChecked(false);
    auto midpointPixels = [&] {
        const QImage img = w->WheelPages[0]->Image();
        int n = 0;
        for (int y = 0; y < img.height(); y += 1)
            for (int x = 0; x < img.width(); x += 1)
                if (img.pixel(x, y) == qRgb(218, 89, 216)) ++n;
        return n;
    };
    w->One->button_radix->click();
    QApplication::processEvents();
    EXPECT_EQ(Pane()->LinesWritten(), 21);
    EXPECT_EQ(w->Ws.Slots[0].Midpoint.mpString, "");
    const int without = midpointPixels();
    // Moon and Sun as birth point and partner: the wheel carries the midpoint axis.
    w->combo_midpoint->setCurrentIndex(MidpointMenuItem(body::Sun, false));
    w->One->button_radix->click();
    QApplication::processEvents();
    EXPECT_EQ(w->Ws.Slots[0].Midpoint.mpString, BodyName(body::Moon) + "/" + BodyName(body::Sun));
    const tPlanetList& l = *w->Ws.Slots[0].Planets;
    EXPECT_NEAR(w->Ws.Slots[0].Midpoint.mpPos, MidLongitude(l[0].PlanetPos, l[1].PlanetPos), 1e-9);
    EXPECT_GT(midpointPixels(), without + 100);
}

TEST_F(TransitLists, SabianListOfTheChart) {
    w->combo_Birthplanet->setCurrentIndex(BirthMenuItem(body::SabianSymbols, false));
    List();
    const QStringList lines = Pane()->AllLines();
    tSabians sab;
    ASSERT_TRUE(sab.Load(std::string(ZD_BIN_DIR) + "/" + SabianFileName("")));
    // Name, symbol and an empty line for the 19 bodies, AC, MC and the South Node.
    ASSERT_EQ(lines.size(), 22 * 3);
    const tPlanetList& l = *w->Ws.Slots[0].Planets;
    EXPECT_EQ(lines[0], Q(BodyName(body::Sun)));
    EXPECT_EQ(lines[1], Q(sab.OfLongitude(l[0].PlanetPos)));
    EXPECT_TRUE(lines.contains(Q(BodyName(body::SouthNode))));
    EXPECT_EQ(w->RightArea->currentWidget(), w->PageData);
}

TEST_F(TransitLists, BirthMenuOffersSabianListOnlyWhenSymbolsLoad) {
    // A language whose symbol file is missing: no "Sabian Symbols" item, and clicks show no symbol.
    w->LanSabSuffix = "_missing";
    w->TranslateWithCare();
    EXPECT_FALSE(w->Ws.Sabians.Enabled());
    EXPECT_EQ(w->combo_Birthplanet->count(), 41);
    EXPECT_NE(w->combo_Birthplanet->itemText(40), Q(Text("Sabian Symbols")));
    // Back to English: the symbols load and the item is the last one again.
    w->LanSabSuffix = "";
    w->TranslateWithCare();
    EXPECT_TRUE(w->Ws.Sabians.Enabled());
    ASSERT_EQ(w->combo_Birthplanet->count(), 42);
    EXPECT_EQ(w->combo_Birthplanet->itemText(41), Q(Text("Sabian Symbols")));
}

TEST_F(TransitLists, CombinedSlotListsItsOwnTransits) {
    Menus(body::Sun, body::Saturn);
    w->InBox->setCurrentWidget(w->PageTwo);
    w->Two->button_radix->click();
    ASSERT_NE(w->Ws.Slots[1].Planets, nullptr);
    msg.Clear();
    w->comp_button_list->click();
    QApplication::processEvents();
    // The combined chart lists with one record per line; the window stays usable.
    ASSERT_NE(w->Ws.Slots[2].Planets, nullptr);
    EXPECT_FALSE(w->Ws.Slots[2].Transits.empty());
    EXPECT_EQ(static_cast<int>(w->Ws.Slots[2].Transits.size()), w->reText[2]->LinesWritten());
    EXPECT_TRUE(msg.Shown.empty());
    List();
    EXPECT_EQ(static_cast<int>(w->Ws.Slots[0].Transits.size()), Pane()->LinesWritten());
    EXPECT_GT(Pane()->LinesWritten(), 20);
}

}  // namespace
}  // namespace zd
