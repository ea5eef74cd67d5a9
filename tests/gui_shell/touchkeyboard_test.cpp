// Tablet mode: a tapped text field brings up the on-screen keyboard, whose keys type into the
// field while the focus stays where it was.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include "app/gui/dialogs/atlasdialog.h"
#include "app/gui/dialogs/shortcutsdialog.h"
#include "app/gui/pages/prefspage.h"
#include "app/gui/pages/wheelpage.h"
#include "app/gui/widgets/touchkeyboard.h"
#include "app/gui/window/mainwindow.h"
#include "tests/gui_shell/shots.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

// Each test builds a new main window from the shipped default settings file. The file is edited as
// text and written into a temporary folder that lives as long as the fixture.
class Tablet : public ::testing::Test {
protected:
    void SetUp() override { TestApp("test_gui_shell"); }
    // In the written file, tablet true turns "OnOff=1" into "OnOff=0", so 0 selects tablet mode
    // here. The replacements are plain text: if the default file lacks the exact text, nothing
    // changes and the window starts with the defaults.
    void Start(bool tablet, QSize screen = QSize(1366, 768), const QByteArray& atlasDir = {}) {
        // The old window is destroyed and the scripted messages are cleared first. This lets Start
        // be called again within one test without state carrying over.
        w.reset();
        msg.Clear();
        QFile def(QString(ZD_BIN_DIR) + "/zodiarch.default.ini");
        ASSERT_TRUE(def.open(QIODevice::ReadOnly));
        QByteArray ini = def.readAll();
        ini.replace("OnOff=1", tablet ? "OnOff=0" : "OnOff=1");
        if (!atlasDir.isEmpty()) ini.replace("AtlasDir=atlas", "AtlasDir=" + atlasDir);
        QFile f(dir.filePath("zodiarch.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(ini);
        f.close();
        tStartOptions o = TestStartOptions(&msg, screen);
        // This path overrides the one TestStartOptions chose, so the window reads the edited copy.
        o.SettingsFile = f.fileName();
        w = std::make_unique<TMainWindow>(o);
        w->move(30, 20);
        w->show();
        // The window must be active before any tap. The tests then check that the active window
        // and focus widget stay the same while the keyboard is used.
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    // Clicks five pixels in from the field's top-left corner with no modifier keys, which always
    // lands inside the field.
    void Tap(QWidget* field) { QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(5, 5)); }
    void Key(const char* name) {
        // Keys are looked up by name. An unknown name fails with that name printed, so a typo in a
        // key list is easy to spot.
        QToolButton* k = w->Keyboard->MyKeyboard->Key(name);
        ASSERT_NE(k, nullptr) << name;
        QTest::mouseClick(k, Qt::LeftButton);
    }
    // This is the outer frame's corner, title bar included. Expected keyboard and dialog positions
    // are offsets from it, so they hold wherever the window manager put the window.
    QPoint Corner() const { return w->frameGeometry().topLeft(); }
    // Hovers over a field long enough for its hint; true when the hint shows.
    bool HintShows(QWidget* field) {
        // Any hint still showing is hidden first, so isVisible afterwards reflects only this
        // event.
        QToolTip::hideText();
        // The help event is sent directly instead of waiting out a hover delay. The local and
        // global points name the same spot.
        QHelpEvent e(QEvent::ToolTip, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(field, &e);
        const bool shown = QToolTip::isVisible();
        QToolTip::hideText();
        return shown;
    }

    QTemporaryDir dir;
    tScriptedMessages msg;
    // This is a unique_ptr so that Start can throw away one window and build another.
    std::unique_ptr<TMainWindow> w;
};

TEST_F(Tablet, TappedFieldGetsTheKeysAndKeepsTheFocus) {
    Start(true);
    ASSERT_NE(w->Keyboard, nullptr);
    // Because the keyboard window does not accept focus, clicking its keys leaves focus in the
    // tapped field. The focus checks below rely on this.
    EXPECT_TRUE(w->Keyboard->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
    EXPECT_TRUE(w->Keyboard->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // This width is for the default 1366x768 screen. At 1280x800 the keyboard is 675 wide, as the
    // desktop-mode test shows.
    EXPECT_EQ(w->Keyboard->width(), 834);
    QLineEdit* person = w->One->person;
    person->clear();
    Tap(person);
    ASSERT_TRUE(w->Keyboard->isVisible());
    EXPECT_EQ(w->Keyboard->pos(), Corner() + QPoint(316, 208));
    // Trace: a, b give "ab". Shift changes only the next letter, so c gives "abC" and d stays
    // "abCd". Space adds a blank, 1 is typed and then removed by Backspace, and 2 gives "abCd 2".
    for (const char* k : {"a", "b", "Shift", "c", "d", "Space", "1", "Backspace", "2"}) Key(k);
    EXPECT_EQ(person->text(), "abCd 2");
    EXPECT_EQ(QApplication::activeWindow(), w.get());
    EXPECT_EQ(QApplication::focusWidget(), person);
    // The comment field opens it on mouse-down as well.
    w->Keyboard->hide();
    // The comment field's mouse events arrive at its viewport. The keyboard must already be
    // visible between press and release, not only after a full click.
    QTest::mousePress(w->One->comment->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(w->Keyboard->isVisible());
    QTest::mouseRelease(w->One->comment->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // A computation puts it away.
    QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
    EXPECT_FALSE(w->Keyboard->isVisible());
}

TEST_F(Tablet, PlacementClassesOfTheFields) {
    Start(true);
    struct tCase {
        QLineEdit* field;
        QWidget* page;
        QPoint offset;
    };
    // Each case gives the field to tap, the page that holds it and the keyboard offset expected
    // for that field.
    for (const tCase& c :
         {tCase{w->Two->date, w->PageTwo, {316, 208}}, tCase{w->One->lon_reloc, w->PageOne, {316, 401}},
          tCase{w->Prefs->def_lon, w->PagePrefs, {316, 401}},
          tCase{w->Prefs->se4, w->PagePrefs, {316, 148}}}) {
        w->Keyboard->hide();
        // indexOf returns -1 for a widget that is not in InBox, so such pages are shown through
        // RightArea instead.
        if (w->InBox->indexOf(c.page) >= 0) w->InBox->setCurrentWidget(c.page);
        else w->RightArea->setCurrentWidget(c.page);
        // Enabled explicitly because a disabled field would ignore the tap.
        c.field->setEnabled(true);
        Tap(c.field);
        EXPECT_TRUE(w->Keyboard->isVisible()) << c.field->objectName().toStdString();
        EXPECT_EQ(w->Keyboard->pos(), Corner() + c.offset) << c.field->objectName().toStdString();
    }
    // A free-standing field with only its object name set still gets an offset. This shows the
    // placement is worked out from the field itself, without the window.
    QLineEdit geo;
    geo.setObjectName("geo_lat");
    EXPECT_EQ(TouchPlacementOffset(TouchPlacementClass(&geo)), QPoint(20, 258));
}

TEST_F(Tablet, OffInDesktopModeAndOnNarrowScreensNarrower) {
    Start(false, QSize(1280, 800));
    Tap(w->One->person);
    // In desktop mode a tap must not show the keyboard. The next line still requires the keyboard
    // to exist, so it can be switched on later without restarting.
    EXPECT_TRUE(w->Keyboard == nullptr || !w->Keyboard->isVisible());
    ASSERT_NE(w->Keyboard, nullptr);
    EXPECT_EQ(w->Keyboard->width(), 675);
    // The date field needs a hint of its own, or HintShows returning true would prove nothing.
    ASSERT_FALSE(w->One->date->toolTip().isEmpty());
    EXPECT_TRUE(HintShows(w->One->date));
    // Switched on in the preferences, the next tap shows it; switched off, it goes.
    w->RightArea->setCurrentWidget(w->PagePrefs);
    // rgTablet_0 switches tablet mode on and rgTablet_1 switches it off, matching the 0 and 1
    // written for OnOff in Start.
    ClickIndicator(w->Prefs->rgTablet->findChild<QRadioButton*>("rgTablet_0"));
    Tap(w->One->person);
    EXPECT_TRUE(w->Keyboard->isVisible());
    EXPECT_FALSE(HintShows(w->One->date));  // no hover hints on a tablet
    ClickIndicator(w->Prefs->rgTablet->findChild<QRadioButton*>("rgTablet_1"));
    // Switching tablet mode off hides a keyboard that is showing at once, with no further tap.
    EXPECT_FALSE(w->Keyboard->isVisible());
    EXPECT_TRUE(HintShows(w->One->date));
}

TEST_F(Tablet, ShortcutEditorPlacesItselfAndTypesAboveTheModalDialog) {
    Start(true);
    bool ran = false;
    // Clicking the button opens a modal dialog whose own event loop blocks mouseClick. This
    // zero-delay timer runs inside that loop, while the dialog is the active modal widget. A
    // failed ASSERT returns only from the lambda and leaves ran false, so the check after the
    // click catches it.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TShortcutsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        ran = true;
        EXPECT_EQ(d->pos(), Corner() + QPoint(316, 125));
        d->sd_name->clear();
        Tap(d->sd_name);
        EXPECT_TRUE(w->Keyboard->isVisible());
        // The keyboard sits above the modal dialog, and its keys still type into the dialog's
        // field.
        EXPECT_EQ(w->Keyboard->pos(), Corner() + QPoint(116, 405));
        for (const char* k : {"x", "y"}) Key(k);
        EXPECT_EQ(d->sd_name->text(), "xy");
        EXPECT_EQ(d->focusWidget(), d->sd_name);
        // Rejecting ends the dialog's event loop, which lets the mouseClick below return.
        d->reject();
    });
    w->RightArea->setCurrentWidget(w->PagePrefs);
    // A No is queued as the scripted answer, so a message box raised along the way does not wait
    // for a user.
    msg.Answers.push_back(tMsgAnswer::No);
    QTest::mouseClick(w->Prefs->button_editshortcuts, Qt::LeftButton);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(w->Keyboard->isVisible());  // closing the dialog closes the keyboard
}

TEST_F(Tablet, KeyboardOverTheAtlasDialog) {
    QTemporaryDir atlas;
    QFile countries(atlas.filePath("countries.idx"));
    ASSERT_TRUE(countries.open(QIODevice::WriteOnly));
    // A one-line country index and an empty places file are enough for the dialog to open. Only
    // typing is checked.
    countries.write("|ZZ|Zedland~Zedland<");
    countries.close();
    QFile places(atlas.filePath("places_zz.db3"));  // listed by name; no search runs here
    ASSERT_TRUE(places.open(QIODevice::WriteOnly));
    places.close();
    // The temporary atlas folder replaces the default AtlasDir, so the dialog reads the files
    // written above.
    Start(true, QSize(1366, 768), atlas.path().toUtf8());
    bool ran = false;
    QTimer::singleShot(0, [&] {
        TAtlasDialog* d = w->atlas;
        ASSERT_NE(d, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(d));
        ran = true;
        d->atlas_place->clear();
        Tap(d->atlas_place);
        ASSERT_TRUE(w->Keyboard->isVisible());
        EXPECT_EQ(w->Keyboard->pos(), Corner() + QPoint(116, 410));
        // Shift then z gives a capital Z. Shift lasts for one key, so u and g stay lower case:
        // "Zug".
        for (const char* k : {"Shift", "z", "u", "g"}) Key(k);
        EXPECT_EQ(d->atlas_place->text(), "Zug");
        // Shot saves only when ZD_SHELL_SHOTS is set. Whole-screen capture is asked for because
        // the keyboard is a separate top-level window outside the dialog.
        Shot(d, "keyboard_over_atlas_dialog", true);
        d->reject();
    });
    QTest::mouseClick(w->One->button_atlas, Qt::LeftButton);
    EXPECT_TRUE(ran);
    EXPECT_FALSE(w->Keyboard->isVisible());
}

// The touch-hint buttons of the three wheel pages: shown only in tablet mode, one switch for
// all three; while on, hints show and a tapped body label shows its hint instead of being
// selected.
TEST_F(Tablet, TouchHintButtonsSwitchHintModeForAllThreePages) {
    // These are the button captions for hint mode off and on. They are compared as std::string so
    // a failure prints readable text.
    const QString off = QString::fromUtf8("\u2206"), on = QString::fromUtf8("\u2261");
    Start(false);
    w->RightArea->setCurrentWidget(w->PageWheelOne);
    // Lets the page switch take effect before visibility is checked.
    QApplication::processEvents();
    TWheelPage* one = w->WheelPages[0];
    ASSERT_NE(one, nullptr);
    for (TWheelPage* p : w->WheelPages) {
        EXPECT_TRUE(p->TouchHints->isHidden()) << p->Slot;  // desktop mode
        EXPECT_EQ(p->TouchHints->text().toStdString(), off.toStdString());
    }
    // The radio buttons live on the preferences page, so the lambda goes there, clicks, returns to
    // the first wheel page, and processes events so the buttons' visibility updates.
    auto tablet = [&](bool yes) {
        w->RightArea->setCurrentWidget(w->PagePrefs);
        ClickIndicator(w->Prefs->rgTablet->findChild<QRadioButton*>(yes ? "rgTablet_0" : "rgTablet_1"));
        w->RightArea->setCurrentWidget(w->PageWheelOne);
        QApplication::processEvents();
    };
    tablet(true);
    for (TWheelPage* p : w->WheelPages) EXPECT_FALSE(p->TouchHints->isHidden()) << p->Slot;
    // isVisible, unlike isHidden, also needs the page to be on screen. That is why the first wheel
    // page is current.
    ASSERT_TRUE(one->TouchHints->isVisible());
    // Tablet mode on its own suppresses hover hints; only hint mode brings them back.
    EXPECT_FALSE(HintShows(w->One->date));

    // On: every caption changes, hints show again, and a tapped body shows its hint only.
    QTest::mouseClick(one->TouchHints, Qt::LeftButton);
    EXPECT_TRUE(w->TouchHintMode);
    for (TWheelPage* p : w->WheelPages)
        EXPECT_EQ(p->TouchHints->text().toStdString(), on.toStdString()) << p->Slot;
    EXPECT_TRUE(HintShows(w->One->date));
    TBodyLabel* sun = one->Label(0, 1);
    ASSERT_TRUE(sun->isVisible());
    ASSERT_FALSE(sun->toolTip().isEmpty());
    // The selection before the tap is recorded. The next checks require that it is unchanged and
    // was not already 1, otherwise an unchanged value would prove nothing.
    const int before = w->Ws.Slots[0].SelPlanet;
    QTest::mouseClick(sun, Qt::LeftButton, {}, sun->rect().center());
    QApplication::processEvents();
    EXPECT_EQ(w->Ws.Slots[0].SelPlanet, before);
    EXPECT_NE(before, 1);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), sun->toolTip().toStdString());
    Shot(w.get(), "touch_hint_of_a_body", true);
    QToolTip::hideText();

    // Off again: captions back, hover hints gone, a tap selects.
    QTest::mouseClick(one->TouchHints, Qt::LeftButton);
    EXPECT_FALSE(w->TouchHintMode);
    for (TWheelPage* p : w->WheelPages)
        EXPECT_EQ(p->TouchHints->text().toStdString(), off.toStdString()) << p->Slot;
    EXPECT_FALSE(HintShows(w->One->date));
    QTest::mouseClick(sun, Qt::LeftButton, {}, sun->rect().center());
    QApplication::processEvents();
    // With hint mode off, the same tap selects, and the slot's selection becomes 1.
    EXPECT_EQ(w->Ws.Slots[0].SelPlanet, 1);

    // The button belongs to the wheel view.
    QTest::mouseClick(one->ShowAspects, Qt::LeftButton);
    // Switching the first page to its aspects view hides the button, and switching back to the
    // radix view shows it again.
    EXPECT_TRUE(one->TouchHints->isHidden());
    QTest::mouseClick(one->ShowRadix, Qt::LeftButton);
    EXPECT_FALSE(one->TouchHints->isHidden());

    // Leaving tablet mode ends hint mode with the buttons, so labels select again.
    QTest::mouseClick(one->TouchHints, Qt::LeftButton);
    // Hint mode is switched on again before leaving tablet mode, so the test can show that leaving
    // turns it off.
    ASSERT_TRUE(w->TouchHintMode);
    tablet(false);
    EXPECT_FALSE(w->TouchHintMode);
    for (TWheelPage* p : w->WheelPages) {
        EXPECT_TRUE(p->TouchHints->isHidden()) << p->Slot;
        EXPECT_EQ(p->TouchHints->text().toStdString(), off.toStdString());
    }
}

}  // namespace
}  // namespace zd
