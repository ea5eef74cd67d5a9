// The quick actions: their stored form, the buttons of the top panel replaying them, and the
// dialog that edits them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

#include "app/gui/dialogs/shortcutsdialog.h"
#include "app/gui/pages/prefspage.h"
#include "app/gui/window/mainwindow.h"
#include "app/gui/window/prefsfile.h"
#include "app/gui/window/quickactions.h"
#include "core/lang.h"
#include "render/qtstr.h"
#include "tests/gui_shell/shots.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

// Stored numbers 0 to 11 keep their menu index, 12 to 40 move down one place to 13 to 41, and 41
// takes index 12; -1 stays -1.
TEST(QuickActionStorage, MenuNumbersTranslateBothWays) {
    struct tCase {
        int stored, index;
    };
    for (tCase c : {tCase{-1, -1}, {0, 0}, {11, 11}, {12, 13}, {40, 41}, {41, 12}})
        EXPECT_EQ(BodyMenuIndex(c.stored), c.index) << c.stored;
    // Transit numbers 0 to 11 keep their index, 41 maps to 12, 12 to 22 go to 13 to 23, 42 to 51
    // go to 24 to 33, and 23 to 40 go to 34 to 51.
    for (tCase c : {tCase{-1, -1},
                    {0, 0},
                    {11, 11},
                    {41, 12},
                    {12, 13},
                    {22, 23},
                    {23, 34},
                    {40, 51},
                    {42, 24},
                    {51, 33}})
        EXPECT_EQ(TransitMenuIndex(c.stored), c.index) << c.stored;
    // Every item of the menus survives a round trip, and no two items share a number.
    for (int i = -1; i <= 41; ++i) EXPECT_EQ(BodyMenuIndex(BodyMenuStored(i)), i) << i;
    for (int i = -1; i <= 51; ++i) EXPECT_EQ(TransitMenuIndex(TransitMenuStored(i)), i) << i;
    // Numbers just past each menu give -1.
    EXPECT_EQ(BodyMenuIndex(42), -1);
    EXPECT_EQ(TransitMenuIndex(52), -1);
}

TEST(QuickActionStorage, ReadsStoredValues) {
    TestApp("test_gui_shell");
    // The first expected caption comes from Text, so the language file must be loaded first.
    ASSERT_TRUE(CurrentLanguage().LoadFile(std::string(ZD_BIN_DIR) + "/res.lng"));
    struct tCase {
        const char* value;
        tActionRecord want;
    };
    // A value is caption, "-", three menu numbers translated as above, a kind (0 natal, 1
    // transits, 2 cycle) and a short flag; blanks around fields are dropped and a missing flag
    // reads false. Empty text, too few fields or an unknown kind give the empty record, while
    // non-numeric menu numbers become -1 and keep the rest.
    for (const tCase& c : {
             tCase{")]1, -, 0, 1, 0, 2, 0", {Text(")]1"), 0, 1, 0, akCycle, false}},
             tCase{"Mine,-,41,23,-1,0,1", {"Mine", 12, 34, -1, akNatal, true}},
             tCase{" Spaced , - , 3 , 42 , 5 , 1 ", {"Spaced", 3, 24, 5, akTransits, false}},
             tCase{"", {}},
             tCase{"Broken", {}},
             tCase{"Bad kind,-,0,1,0,7,0", {}},
             tCase{"Words,-,x,y,z,1,0", {"Words", -1, -1, -1, akTransits, false}},
         })
        EXPECT_EQ(ParseAction(c.value), c.want) << c.value;
}

TEST(QuickActionStorage, WritesWhatItReads) {
    // The indexes 12 and 34 are written back as 41 and 23; an unused action is written as an empty
    // value.
    EXPECT_EQ(FormatAction({"Mine", 12, 34, -1, akNatal, true}), "Mine,-,41,23,-1,0,1");
    EXPECT_EQ(FormatAction({"Gone", 1, 2, 3, akUnused, false}), "");
    // A comma would split the caption from its numbers: it becomes a blank.
    const tActionRecord comma{"Sun, Moon", 0, 1, 0, akTransits, false};
    // "Sun, Moon" loses its comma to a blank, leaving two blanks.
    EXPECT_EQ(ParseAction(FormatAction(comma)).caption, "Sun  Moon");
    // The value stays within 255 bytes without cutting a character in two.
    std::string longName;
    // 200 two-byte characters make 400 bytes; cutting to at most 255 at a character boundary
    // leaves an even byte count.
    for (int i = 0; i < 200; ++i) longName += "\xC3\xA4";  // ä
    const std::string v = FormatAction({longName, 0, 0, 0, akNatal, false});
    EXPECT_LE(v.size(), 255u);
    EXPECT_EQ(ParseAction(v).a, akNatal);
    EXPECT_TRUE(ParseAction(v).caption.size() % 2 == 0);
    // All eight through a settings document, the unknown lines kept.
    tIniDocument doc;
    doc.Parse("; a comment\r\n[Updates]\r\nVerify=1\r\n");
    tActionList list = ReadActions(doc);
    list[5] = {"Five", 12, 24, 13, akCycle, true};
    list[6] = {};
    WriteActions(doc, list);
    EXPECT_EQ(doc.Get("Actions", "Action6"), "");
    EXPECT_EQ(doc.Get("Updates", "Verify"), "1");
    EXPECT_NE(doc.Text().find("; a comment"), std::string::npos);
    EXPECT_EQ(ReadActions(doc), list);
}

// Window tests with a settings file of their own.
class QuickActions : public ::testing::Test {
protected:
    void SetUp() override { TestApp("test_gui_shell"); }
    void TearDown() override { w.reset(); }
    // Starts a window; extra lines go into the settings file (after the shipped defaults).
    void Start(const QByteArray& extra = {}, const QByteArray& language = "_en") {
        w.reset();
        msg.Clear();
        QFile def(QString(ZD_BIN_DIR) + "/zodiarch.default.ini");
        ASSERT_TRUE(def.open(QIODevice::ReadOnly));
        QByteArray ini = def.readAll();
        ini.replace("LanguageCode=_en", "LanguageCode=" + language);
        if (!QFile::exists(Path())) {
            QFile f(Path());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(ini + extra);
        }
        tStartOptions o = TestStartOptions(&msg);
        o.SettingsFile = Path();
        w = std::make_unique<TMainWindow>(o);
        w->show();
        QApplication::processEvents();
    }
    QString Path() const { return dir.filePath("zodiarch.ini"); }
    tIniDocument Saved() const {
        tIniDocument doc;
        QFile f(Path());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        doc.Parse(f.readAll().toStdString());
        return doc;
    }
    // Opens the dialog with the preferences page's button; act runs inside it.
    void EditShortcuts(const std::function<void(TShortcutsDialog&)>& act) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<TShortcutsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            act(*d);
            ran = true;
            if (d->isVisible()) QTest::mouseClick(d->button_ok, Qt::LeftButton);
        });
        w->RightArea->setCurrentWidget(w->PagePrefs);
        QTest::mouseClick(w->Prefs->button_editshortcuts, Qt::LeftButton);
        EXPECT_TRUE(ran);
    }
    // Selecting all and pressing Delete clears the field by keystrokes, so the edit sees a user's
    // typing.
    static void Type(QLineEdit* e, const QString& text) {
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
    }

    QTemporaryDir dir;
    tScriptedMessages msg;
    std::unique_ptr<TMainWindow> w;
};

TEST_F(QuickActions, WithoutStoredActionsTheDefaultsShow) {
    Start();
    for (int i = 0; i < kActionCount; ++i) {
        ASSERT_NE(w->btn[i], nullptr);
        EXPECT_EQ(w->btn[i]->text(), Tx(")]" + std::to_string(i + 1))) << i;
        EXPECT_TRUE(w->btn[i]->isVisible()) << i;
    }
    // Action 6 by default is natal, with birth index 41 and transit index 10.
    EXPECT_EQ(w->ActionList[5], (tActionRecord{Text(")]6"), 41, 10, 0, akNatal, false}));
    Shot(w->TopPanel, "quick_actions_bar");
}

TEST_F(QuickActions, GermanCaptions) {
    Start({}, "_de");
    EXPECT_EQ(w->btn[0]->text(), "Lunationen");
    EditShortcuts([](TShortcutsDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Schnellaktionen bearbeiten");
        EXPECT_EQ(d.sd_free->text(), "Unbenutzt");
        EXPECT_EQ(d.sd_name->text(), "Lunationen");
        Shot(&d, "shortcut_dialog_de");
    });
}

TEST_F(QuickActions, NatalActionSetsTheMenusAndShowsTheData) {
    // Stored 41 and 23 become menu indexes 12 and 34; kind 0 is natal, so the data page opens and
    // cycle mode stays off.
    Start("[Actions]\r\nAction2=Mine,-,41,23,-1,0,0\r\n");
    w->RightArea->setCurrentWidget(w->PagePrefs);
    QTest::mouseClick(w->btn[2], Qt::LeftButton);
    EXPECT_EQ(w->combo_Birthplanet->currentIndex(), 12);
    EXPECT_EQ(w->combo_transits->currentIndex(), 34);
    EXPECT_EQ(w->combo_midpoint->currentIndex(), -1);
    EXPECT_EQ(w->Ws.CycleMode, false);
    EXPECT_EQ(w->RightArea->currentWidget(), w->PageData);
    EXPECT_FALSE(w->Ws.ShortOutput);
    EXPECT_EQ(msg.Shown.size(), 0u);
}

TEST_F(QuickActions, ListActionsReplayModeAndShortOutput) {
    // The same transit list in full and in short form, and a cycle.
    Start(
        "[Actions]\r\nAction0=Full,-,0,1,0,1,0\r\nAction1=Short,-,0,1,0,1,1\r\n"
        "Action2=Cycle,-,0,1,0,2,0\r\n");
    // Counts the lines in the first text view after each action.
    auto lines = [&] { return w->reText[0]->document()->blockCount(); };
    QTest::mouseClick(w->btn[0], Qt::LeftButton);
    const int full = lines();
    EXPECT_EQ(w->Ws.CycleMode, false);
    EXPECT_EQ(w->combo_transits->currentIndex(), 1);
    QTest::mouseClick(w->btn[1], Qt::LeftButton);
    const int brief = lines();
    EXPECT_GT(brief, 1);
    EXPECT_LT(brief, full);  // conjunctions only
    // Short output holds only for that action's run; the window's flag stays off.
    EXPECT_FALSE(w->Ws.ShortOutput);
    QTest::mouseClick(w->btn[2], Qt::LeftButton);
    // Cycle mode hides the midpoint panel.
    EXPECT_EQ(w->Ws.CycleMode, true);  // switched to the mundane mode
    EXPECT_FALSE(w->MidpointPanel->isVisible());
    QTest::mouseClick(w->btn[0], Qt::LeftButton);
    EXPECT_EQ(w->Ws.CycleMode, false);  // and back
    EXPECT_EQ(lines(), full);
    EXPECT_EQ(msg.Unanswered, 0);
}

TEST_F(QuickActions, DialogSavesAndReloadsAllEight) {
    Start();
    // The answers are used in order: leaving #1 (Yes), leaving #3 (Yes), leaving #4 (No), and OK
    // with #5 unused (Yes).
    msg.Answers = {tMsgAnswer::Yes, tMsgAnswer::Yes, tMsgAnswer::No, tMsgAnswer::Yes};
    EditShortcuts([&](TShortcutsDialog& d) {
        // Action 1: renamed, birth item 12 (stored as 41), short.
        Type(d.sd_name, "Sedna now");
        d.sd_birthplanet->setCurrentIndex(12);
        QTest::mouseClick(d.sd_shortbox, Qt::LeftButton);
        d.sd_choosebutton->setCurrentIndex(2);  // asks: Yes
        EXPECT_EQ(d.Current(), 2);
        // Action 3: no name, transits -> "#3".
        d.sd_name->clear();
        // A space and a backspace leave the name empty after passing through the edit's key
        // handling, so "#3" is used as the caption.
        QTest::keyClick(d.sd_name, Qt::Key_Space);
        QTest::keyClick(d.sd_name, Qt::Key_Backspace);
        QTest::mouseClick(d.sd_transit, Qt::LeftButton);
        d.sd_choosebutton->setCurrentIndex(3);  // Yes
        // Action 4: changed, then not kept.
        Type(d.sd_name, "Not kept");
        d.sd_choosebutton->setCurrentIndex(4);  // No
        // Action 5: unused, then OK asks for it.
        QTest::mouseClick(d.sd_free, Qt::LeftButton);  // Yes on OK
    });
    ASSERT_EQ(msg.Count(tMsgType::Confirmation), 4);
    EXPECT_EQ(msg.Shown[0].Text, Text("Short") + " #1 " + Text("ShortQuestion"));
    EXPECT_EQ(msg.Shown[3].Text, Text("Short") + " #5 " + Text("ShortQuestion"));
    EXPECT_EQ(w->btn[0]->text(), "Sedna now");
    EXPECT_EQ(w->btn[2]->text(), "#3");
    EXPECT_EQ(w->btn[3]->text(), Tx(")]4"));
    EXPECT_EQ(w->btn[4]->text(), "");
    const tIniDocument doc = Saved();
    // Birth index 12 is stored as 41, and the short flag is kept.
    EXPECT_EQ(doc.Get("Actions", "Action0"), "Sedna now,-,41,1,0,2,1");
    EXPECT_EQ(doc.Get("Actions", "Action2"), "#3,-,0,2,0,1,0");
    EXPECT_TRUE(doc.Has("Actions", "Action4"));
    EXPECT_EQ(doc.Get("Actions", "Action4"), "");
    for (int i = 0; i < kActionCount; ++i) EXPECT_TRUE(doc.Has("Actions", "Action" + std::to_string(i))) << i;

    // A new start reads the same eight.
    const tActionList before = w->ActionList;
    // The file now exists, so this window reads exactly what the dialog saved.
    Start();
    EXPECT_EQ(w->ActionList, before);
    // The unused button does nothing.
    const int birth = w->combo_Birthplanet->currentIndex();
    QTest::mouseClick(w->btn[4], Qt::LeftButton);
    // Both the click and a direct btnClick(4) leave the menus unchanged.
    w->btnClick(4);
    EXPECT_EQ(w->combo_Birthplanet->currentIndex(), birth);
}

TEST_F(QuickActions, ClosingWithoutChangesAsksNothingAndWritesNothing) {
    Start();
    const QByteArray before = [&] {
        QFile f(Path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EditShortcuts([](TShortcutsDialog& d) {
        d.sd_choosebutton->setCurrentIndex(5);
        EXPECT_EQ(d.sd_name->text(), Tx(")]6"));
        EXPECT_TRUE(d.sd_natal->isChecked());
        Shot(&d, "shortcut_dialog_action6");
        // reject closes the dialog, so EditShortcuts does not click OK; no question is asked and
        // the file stays byte for byte the same.
        d.reject();
    });
    EXPECT_EQ(msg.Shown.size(), 0u);
    QFile f(Path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

}  // namespace
}  // namespace zd
