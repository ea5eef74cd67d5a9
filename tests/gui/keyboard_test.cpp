// The window from the keyboard alone: the standard shortcuts, page switching, Tab through the
// input panel, the mnemonics of the main buttons, and the hints that show the shortcuts.
#include <gtest/gtest.h>

#include <set>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include "app/gui/pages/prefspage.h"
#include "app/gui/pages/wheelpage.h"
#include "app/gui/pages/wheeltools.h"
#include "app/gui/window/mainwindow.h"
#include "core/format.h"
#include "render/qtstr.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

// Fixture for the keyboard tests: a real, shown and active main window whose file-name question is
// replaced by a recorder. A shortcut that would open a file dialog only appends to asked and gets
// an empty name back.
class Keyboard : public ::testing::Test {
protected:
    void SetUp() override {
        // TestApp comes first because widgets cannot be built before an application object exists.
        TestApp("test_gui");
        w = std::make_unique<TMainWindow>(TestStartOptions(&msg));
        // Both string arguments are ignored; only the save flag matters to the tests.
        w->AskFileName = [this](bool save, const QString&, const QString&) {
            asked.push_back(save);
            return QString();
        };
        w->show();
        w->activateWindow();
        // Key clicks go to the focus widget, and window-wide shortcuts only fire in the active
        // window, so every test relies on this wait having succeeded.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // A key as the user presses it: to whatever has the focus in the window.
    void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        // Falls back to the window itself when no widget has the focus, so a key is never sent to
        // a null receiver.
        QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        QTest::keyClick(to, static_cast<Qt::Key>(key), mods);
        // Lets work started by the shortcut finish before the caller checks its effect.
        QApplication::processEvents();
    }
    // Clicks the preferences' language button whose index equals the code's position in LanList; a
    // code missing from LanList fails the test instead of clicking button -1.
    void Language(const char* code) {
        const int item = w->LanList.indexOf(code);
        ASSERT_GE(item, 0) << code;
        QTest::mouseClick(w->Prefs->rgLanguage->Button(item), Qt::LeftButton);
        QApplication::processEvents();
    }

    tScriptedMessages msg;
    std::unique_ptr<TMainWindow> w;
    std::vector<bool> asked;  // the file-name questions: true for a save
};

// Each case clears the record, presses one shortcut and expects exactly one question. Ctrl+O must
// ask for a file to open, and both Ctrl+S and Ctrl+Shift+S for one to save.
TEST_F(Keyboard, FileShortcutsAskForTheFileAsTheirButtonsDo) {
    struct {
        int key;
        Qt::KeyboardModifiers mods;
        bool save;
    } const cases[] = {{Qt::Key_O, Qt::ControlModifier, false},
                       {Qt::Key_S, Qt::ControlModifier, true},
                       {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, true}};
    for (const auto& c : cases) {
        asked.clear();
        Press(c.key, c.mods);
        // The failure message spells the pressed combination, built from key and modifiers as one
        // QKeySequence.
        ASSERT_EQ(asked.size(), 1u) << QKeySequence(c.key | c.mods).toString().toStdString();
        EXPECT_EQ(asked[0], c.save);
    }
}

// From Data, the steps must land on WheelOne and then Geography, skipping the hidden pages. From
// WheelOne, two PageUp steps go to Data and then wrap round past the first page.
TEST_F(Keyboard, PagesStepWithControlTabAndPageKeysOverHiddenPages) {
    w->RightArea->setCurrentWidget(w->PageData);
    // Wheel Two and the composite wheel are hidden until there is a chart Two.
    Press(Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(w->RightArea->currentWidget(), w->PageWheelOne);
    Press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(w->RightArea->currentWidget(), w->PageGeo);
    Press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(w->RightArea->currentWidget(), w->PageWheelOne);
    Press(Qt::Key_PageUp, Qt::ControlModifier);
    Press(Qt::Key_PageUp, Qt::ControlModifier);  // round to the last visible page
    const int last = w->RightArea->currentIndex();
    // The wrap must not stay on Data, and the page it reaches must be a visible one.
    EXPECT_NE(w->RightArea->currentWidget(), w->PageData);
    EXPECT_TRUE(w->RightArea->isTabVisible(last));
    // F1 is only checked when the tutorial page is shown, because start options can hide it.
    if (w->RightArea->isTabVisible(w->RightArea->indexOf(w->PageTutorial))) {
        w->RightArea->setCurrentWidget(w->PageData);
        Press(Qt::Key_F1);
        EXPECT_EQ(w->RightArea->currentWidget(), w->PageTutorial);
    }
}

// F5 computes chart One at the typed moment. Alt+Right moves the date one day and the chart
// follows it, so the Sun's longitude grows by about one degree, hence 1.0 within 0.05. Two
// Alt+Left steps then cross back over the start of the month to the leap day, and the right area
// stays on wheel One throughout.
TEST_F(Keyboard, TimeStepsAndComputeActOnTheChartInView) {
    w->RightArea->setCurrentWidget(w->PageWheelOne);
    TypeAndLeave(*w, w->One->date, Q(FormatDate(2000, 3, 1)));
    TypeAndLeave(*w, w->One->time, "12:00");
    // The focus leaves the time field so the keys reach the window's shortcuts instead of the
    // editor.
    w->setFocus();
    Press(Qt::Key_F5);
    ASSERT_TRUE(w->Ws.Slots[0].Planets);
    const double sun = (*w->Ws.Slots[0].Planets)[0].PlanetPos;
    Press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(w->One->date->text(), Q(FormatDate(2000, 3, 2)));
    EXPECT_NEAR(LongitudeDiff((*w->Ws.Slots[0].Planets)[0].PlanetPos, sun), 1.0, 0.05);
    Press(Qt::Key_Left, Qt::AltModifier);
    Press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(w->One->date->text(), Q(FormatDate(2000, 2, 29)));
    EXPECT_EQ(w->RightArea->currentWidget(), w->PageWheelOne);
}

// What Ctrl+C copies depends on the focus. On the window it puts the wheel on the clipboard as an
// image; in a line edit it copies the selected text and no image.
TEST_F(Keyboard, CopyTakesTheWheelOutsideTextFieldsAndTheTextInside) {
    w->RightArea->setCurrentWidget(w->PageWheelOne);
    // Clearing first keeps an image from an earlier copy from passing the check.
    QApplication::clipboard()->clear();
    w->setFocus();
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QApplication::clipboard()->image().isNull()) << "the wheel was not copied";

    QApplication::clipboard()->clear();
    w->One->person->setFocus();
    w->One->person->selectAll();
    Press(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), w->One->person->text());
    EXPECT_TRUE(QApplication::clipboard()->image().isNull());
}

TEST_F(Keyboard, ExportShortcutAsksForTheExportFileAndHintsNameTheKeys) {
    w->RightArea->setCurrentWidget(w->PageWheelOne);
    // The export question belongs to the tools of wheel page One, not to the window, so it is
    // replaced there.
    TWheelTools* tools = w->WheelPages[0]->Tools;
    int exportAsked = 0;
    tools->AskExportName = [&](const QString&, QString*) {
        ++exportAsked;
        return QString();
    };
    w->setFocus();
    Press(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(exportAsked, 1);

    // The hint of a button with a shortcut names the keys, after the button's own hint.
    for (QWidget* b : {static_cast<QWidget*>(tools->PrintButton), static_cast<QWidget*>(tools->ExportButton),
                       static_cast<QWidget*>(w->One->button_load)}) {
        // A synthetic tooltip event at the button's centre makes the button show its hint, whose
        // text QToolTip::text then returns.
        QHelpEvent e(QEvent::ToolTip, b->rect().center(), b->mapToGlobal(b->rect().center()));
        QApplication::sendEvent(b, &e);
        const QString tip = QToolTip::text();
        EXPECT_TRUE(tip.contains(b == tools->PrintButton    ? "Ctrl+P"
                                 : b == tools->ExportButton ? "Ctrl+E"
                                                            : "Ctrl+O"))
            << b->objectName().toStdString() << ": " << tip.toStdString();
        // A button with no hint of its own only has to name the keys.
        if (!b->toolTip().isEmpty()) {
            EXPECT_TRUE(tip.startsWith(b->toolTip()));
        }
        // Hiding the tip keeps the next button from reading this one's text.
        QToolTip::hideText();
    }
}

// The focus is recorded before each of 30 Tab presses. Every widget of reading must have been
// reached, and each one first reached after the one before it. at returns seen.size() for a widget
// never reached, which the ASSERT_LT catches before the order is compared.
TEST_F(Keyboard, TabGoesThroughFieldsAndButtonsInReadingOrderAndOutOfTheComment) {
    TSlotPanel* p = w->One;
    w->InBox->setCurrentWidget(w->PageOne);
    p->person->setFocus();
    std::vector<QWidget*> seen;
    for (int i = 0; i < 30; ++i) {
        seen.push_back(QApplication::focusWidget());
        Press(Qt::Key_Tab);
    }
    auto at = [&](QWidget* x) { return std::find(seen.begin(), seen.end(), x) - seen.begin(); };
    const QList<QWidget*> reading = {p->person, p->date,  p->button_DST, p->time,         p->tz,
                                     p->lon,    p->lat,   p->place,      p->button_atlas, p->country,
                                     p->tzname, p->button_Source, p->via, p->comment,     p->button_radix};
    for (int i = 0; i < reading.size(); ++i) {
        ASSERT_LT(at(reading[i]), static_cast<long>(seen.size())) << reading[i]->objectName().toStdString();
        if (i) {
            EXPECT_LT(at(reading[i - 1]), at(reading[i])) << reading[i]->objectName().toStdString();
        }
    }
    // Tab in the comment must move the focus onward, not type a tab character into it.
    EXPECT_FALSE(p->comment->toPlainText().contains('\t'));
}

// Moving the focus through every field of the unchanged slot Two must not mark it modified;
// otherwise Ctrl+Q would stop on a question about unsaved data.
TEST_F(Keyboard, TabbingThroughTheEmptySlotTwoLeavesItUnchanged) {
    w->InBox->setCurrentWidget(w->PageTwo);
    QApplication::processEvents();
    ASSERT_FALSE(w->Two->Modified());
    w->Two->person->setFocus();
    for (int i = 0; i < 25; ++i) Press(Qt::Key_Tab);
    EXPECT_FALSE(w->Two->Modified());
    // Quitting asks nothing about it.
    Press(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(msg.Shown.size(), 0u) << (msg.Shown.empty() ? "" : msg.Shown[0].Text);
}

TEST_F(Keyboard, MnemonicsDoNotClashOnAnyPageInEitherLanguage) {
    for (const char* lang : {"", "_de", "_en"}) {  // as started, then after each change
        // The empty code keeps the starting language; each other code is chosen through Language
        // before its round.
        if (*lang) Language(lang);
        SCOPED_TRACE(lang);
        for (int slot : {0, 1, 2}) {
            std::set<int> keys;
            std::vector<QAbstractButton*> buttons;
            // Slot index 2 is the composite wheel, checked together with panel One's buttons.
            TSlotPanel* p = slot == 1 ? w->Two : w->One;
            for (QAbstractButton* b : p->findChildren<QAbstractButton*>()) buttons.push_back(b);
            QWidget* wheel = slot == 0 ? w->PageWheelOne : slot == 1 ? w->PageWheelTwo : w->PageWheelComp;
            for (QAbstractButton* b : wheel->findChildren<QAbstractButton*>())
                buttons.push_back(b);
            int marked = 0;
            for (QAbstractButton* b : buttons) {
                // mnemonic returns the Alt+letter sequence marked by & in the text, and an empty
                // sequence when the text has no mark.
                const QKeySequence m = QKeySequence::mnemonic(b->text());
                if (m.isEmpty()) continue;
                ++marked;
                // toCombined packs key and modifiers into one int, so a second button with the
                // same letter makes insert report no insertion.
                EXPECT_TRUE(keys.insert(m[0].toCombined()).second)
                    << "clash on " << b->objectName().toStdString() << " " << b->text().toStdString();
            }
            // Each slot needs at least eight marked buttons, so a language that loses its marks
            // fails even without a clash.
            EXPECT_GE(marked, 8) << "the main buttons have no mnemonics";
        }
    }
    // Alt and the letter press the button.
    w->InBox->setCurrentWidget(w->PageOne);
    w->One->person->setFocus();
    const QKeySequence radix = QKeySequence::mnemonic(w->One->button_radix->text());
    ASSERT_FALSE(radix.isEmpty());
    int clicked = 0;
    QObject::connect(w->One->button_radix, &QPushButton::clicked, [&] { ++clicked; });
    // The radix button's own mnemonic, pressed while the name field has the focus, must click it
    // exactly once.
    Press(radix[0].key(), radix[0].keyboardModifiers());
    // A mnemonic makes Qt animate the click, and clicked arrives only after that short delay,
    // hence the wait.
    QTest::qWait(200);
    EXPECT_EQ(clicked, 1);
}

}  // namespace
}  // namespace zd
