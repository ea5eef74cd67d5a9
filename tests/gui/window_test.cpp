// The main window driven like a user: start-up, field checks, the positions list toggle, the
// right-pane lock and copy buttons, Clear, layouts and closing with an unsaved chart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "app/gui/pages/prefspage.h"
#include "app/gui/pages/wheelpage.h"
#include "app/gui/pages/wheeltools.h"
#include "app/gui/window/mainwindow.h"
#include "core/chartcalc.h"
#include "core/format.h"
#include "core/lang.h"
#include "files/chartfile.h"
#include "render/qtstr.h"
#include "render/surface.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

// Fixture for the window tests. Start can rebuild the window with other command-line arguments and
// a logical screen size, and msg records every message the window would have shown, answering
// questions from a script.
class Window : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp("test_gui");
        // Every test begins with the default start: no arguments and a 1280x800 screen.
        Start({});
    }
    void Start(const QStringList& args, QSize screen = QSize(1280, 800)) {
        // The old window is destroyed before the new one is built, and msg is cleared, so only the
        // new window's start-up messages are counted.
        w.reset();
        msg.Clear();
        tStartOptions o = TestStartOptions(&msg, screen);
        o.Arguments = args;
        w = std::make_unique<TMainWindow>(o);
        w->show();
        QApplication::processEvents();
    }
    // Looks a child up by object name. A missing one fails the test through EXPECT but still
    // returns nullptr, which the caller must check before using it.
    template <class T>
    T* Find(const char* name) {
        T* c = w->findChild<T*>(name);
        EXPECT_NE(c, nullptr) << name;
        return c;
    }
    void TypeAndLeave(QLineEdit* e, const QString& text) { zd::TypeAndLeave(*w, e, text); }
    // Tab visibility is asked by page rather than by index, so the tests do not depend on the
    // order of the tabs.
    bool TabVisible(QTabWidget* t, QWidget* page) { return t->isTabVisible(t->indexOf(page)); }

    tScriptedMessages msg;
    std::unique_ptr<TMainWindow> w;
};

// At start, slot One holds the present moment as a computed event chart at the default place, with
// the system's zone and daylight saving; slot Two holds an empty, uncomputed event chart.
TEST_F(Window, StartUpComputesNowInOneAndPreparesTwo) {
    // Slot one: the present moment at the default place, computed.
    EXPECT_EQ(w->One->person->text(), Tx("Now"));
    EXPECT_TRUE(w->One->IsEvent());
    EXPECT_EQ(w->One->tz->text(), QString::fromStdString(FormatZone(w->TimeDiff)));
    EXPECT_EQ(w->One->DST(), w->DSTisActive ? 1 : 0);
    tLocalMoment now = LocalNow();
    EXPECT_EQ(w->One->date->text(), QString::fromStdString(FormatDate(now.Year, now.Month, now.Day)));
    ASSERT_TRUE(w->Ws.Slots[0].Planets);
    // The computed list holds 31 positions while the natal pane shows 28 lines; the two counts are
    // checked separately.
    ASSERT_EQ(w->Ws.Slots[0].Planets->size(), 31u);
    EXPECT_EQ((*w->Ws.Slots[0].Planets)[kIdxMC].PlanetNo, body::MC);
    TTextPane* natal = Find<TTextPane>("reNatalOne");
    ASSERT_EQ(natal->LinesWritten(), 28);
    EXPECT_EQ(natal->Line(0), QString::fromStdString((*w->Ws.Slots[0].Planets)[0].StdLine));
    EXPECT_TRUE(w->Ws.Slots[0].Data.JD > 2400000);
    // The Now pane holds the same list; its tab stays hidden while chart One is "Now".
    EXPECT_EQ(w->reNow->AllLines(), natal->AllLines());
    EXPECT_EQ(w->StdListNow.size(), kBodyCount);
    EXPECT_FALSE(TabVisible(w->LeftBox, w->tabNow));
    // The chart Now can only be saved as an event, so the plain save button is hidden.
    EXPECT_FALSE(w->One->button_save->isVisibleTo(w->One));
    EXPECT_TRUE(w->One->button_saveevent->isVisibleTo(w->One));

    // Slot two: the empty event chart, not computed.
    EXPECT_EQ(w->Two->person->text(), "???");
    EXPECT_TRUE(w->Two->IsEvent());
    EXPECT_EQ(w->Two->date->text(), QString::fromStdString(FormatDate(1999, 10, 30)));
    EXPECT_EQ(w->Two->time->text(), QString::fromStdString(FormatTime(22, 45, 0)));
    // Slot Two takes its place from slot One.
    EXPECT_EQ(w->Two->lon->text(), w->One->lon->text());
    EXPECT_EQ(w->Two->lat->text(), w->One->lat->text());
    EXPECT_FALSE(w->Ws.Slots[1].Planets);
    EXPECT_TRUE(w->Ws.Slots[1].TimeUnknown);
    EXPECT_EQ(w->Ws.Slots[1].CalcWhat, tDerivedMode::radix);
    EXPECT_FALSE(TabVisible(w->RightArea, w->PageWheelTwo));
    EXPECT_FALSE(TabVisible(w->RightArea, w->PageWheelComp));
    EXPECT_FALSE(TabVisible(w->InBox, w->PageComp));
    EXPECT_FALSE(TabVisible(w->LeftBox, w->tabNatal[1]));

    // The about text in the right pane One; its siblings hidden.
    EXPECT_EQ(w->RightBox->tabText(w->RightBox->indexOf(w->tabText[0])), Tx("About"));
    EXPECT_EQ(w->LabelListhead[0]->text(), "Zodiarch");
    EXPECT_FALSE(TabVisible(w->RightBox, w->tabText[1]));
    EXPECT_TRUE(msg.Shown.empty()) << msg.Shown.front().Text;

    // The pages of the right area, with their captions.
    for (const char* page :
         {"Data", "WheelOne", "WheelTwo", "WheelComp", "Geography", "Search", "Preferences", "TutorialPage"})
        EXPECT_GE(w->RightArea->indexOf(Find<QWidget>(page)), 0) << page;
    EXPECT_TRUE(w->ShowTutorial);
    EXPECT_TRUE(TabVisible(w->RightArea, w->PageTutorial));
}

TEST_F(Window, InvalidFieldsAreReportedAndReset) {
    // The degree glyph of the plain glyph set is used to build the expected coordinate texts.
    const std::string glDeg = GlyphSet(false).glDeg;
    // One case per field: the text typed, the kind of message expected, the language key the
    // message must contain, and what the field must hold afterwards.
    struct Case {
        const char* field;
        const char* text;
        tMsgType kind;
        const char* key;  // language key the message ends with
        bool namesHint;   // the message begins with text("Input") and the field's hint
        QString reset;    // the field afterwards ("" = any text that passes the check)
    };
    const Case cases[] = {
        {"one_lon", "200x", tMsgType::Warning, "Err08", true,
         QString::fromStdString("0" + glDeg + "00 " + Text("East"))},
        {"one_lat", "13", tMsgType::Warning, "Err08", true, QString::fromStdString("0" + glDeg + "00 N")},
        {"two_lat_reloc", "95x", tMsgType::Warning, "Err08", true,
         QString::fromStdString("0" + glDeg + "00 N")},
        {"one_tz", "+1:x", tMsgType::Warning, "Err09", true, "0"},
        {"two_TZ", "abc", tMsgType::Warning, "Err09", true, "0"},
        {"one_time", "25:99", tMsgType::Error, "Err07a", true, ""},
        {"one_date", "45.13.2000x", tMsgType::Error, "Err06b", true, ""},
        {"one_person", "Doe, Jane, Jr.", tMsgType::Warning, "Err10", true, "Doe, Jane, Jr."},
        {"two_person", "A#B", tMsgType::Warning, "# not allowed here.", true, "A#B"},
        {"one_place", "Paris, France", tMsgType::Warning, "Err17", true, "Paris, France"},
    };
    // Each case clears msg and leaves the field once, so exactly one message is expected.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        auto* e = Find<QLineEdit>(c.field);
        ASSERT_NE(e, nullptr);
        msg.Clear();
        TypeAndLeave(e, QString::fromUtf8(c.text));
        ASSERT_EQ(msg.Shown.size(), 1u);
        EXPECT_EQ(msg.Shown[0].Kind, c.kind);
        QString text = QString::fromStdString(msg.Shown[0].Text);
        EXPECT_TRUE(text.contains(Tx(c.key))) << text.toStdString();
        if (c.namesHint) {
            // The message opens with the translated "Input", a space, the field's tooltip and two
            // CRLF line breaks. An empty tooltip would leave the field unnamed, hence the second
            // check.
            EXPECT_TRUE(text.startsWith(Tx("Input") + " " + e->toolTip() + "\r\n\r\n")) << text.toStdString();
            EXPECT_FALSE(e->toolTip().isEmpty());
        }
        if (!c.reset.isEmpty()) {
            EXPECT_EQ(e->text(), c.reset);
            // A refused text that is not reset keeps the focus; the user corrects it.
            if (c.reset == QString::fromUtf8(c.text)) e->clear();
        } else {
            // The reset value passes the check: leaving the field again says nothing.
            EXPECT_NE(e->text(), QString::fromUtf8(c.text));
            msg.Clear();
            // A focus-out sent directly reruns the field's check without typing anything.
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(e, &out);
            EXPECT_TRUE(msg.Shown.empty()) << e->text().toStdString();
        }
    }
    // A comment with "#" is refused as well.
    msg.Clear();
    // The "#" stands on the second line, so the check must cover the whole comment, not only its
    // first line.
    w->Two->comment->setPlainText("line 1\nline #2");
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w->Two->comment, &out);
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_TRUE(QString::fromStdString(msg.Shown[0].Text).endsWith(Tx("Err18")));
    // Cleared so that later focus changes do not report it again.
    w->Two->comment->clear();
    // Valid texts pass silently; an old date gets the Julian mark.
    msg.Clear();
    TypeAndLeave(w->One->date, QString::fromStdString(FormatDate(1500, 3, 1)));
    EXPECT_TRUE(msg.Shown.empty());
    // A date this early gets a trailing "j" appended, marking it as Julian.
    EXPECT_TRUE(w->One->date->text().endsWith("j"));
    TypeAndLeave(w->One->tz, "-5:30");
    TypeAndLeave(w->One->lon, QString::fromStdString("13" + glDeg + "24'30 " + Text("East")));
    EXPECT_TRUE(msg.Shown.empty());
}

// The typed fields, computed by the radix button, must give exactly the chart that ComputeChart
// gives for the same texts with default settings: the same Julian day, coordinates, first position
// line and natal pane text.
TEST_F(Window, ComputedChartFollowsTheFields) {
    const std::string glDeg = GlyphSet(false).glDeg;
    TypeAndLeave(w->One->person, "Test");
    TypeAndLeave(w->One->date, QString::fromStdString(FormatDate(1990, 6, 15)));
    TypeAndLeave(w->One->time, "14:30");
    TypeAndLeave(w->One->tz, "+2");
    TypeAndLeave(w->One->lon, QString::fromStdString("13" + glDeg + "24 " + Text("East")));
    TypeAndLeave(w->One->lat, QString::fromStdString("52" + glDeg + "31 N"));
    ASSERT_TRUE(msg.Shown.empty());
    QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
    ASSERT_TRUE(w->Ws.Slots[0].Planets);
    // The same input computed directly gives the same chart.
    tChartInput in;
    // The date, longitude and latitude are read back from the fields, because leaving a field
    // rewrites its text in the field's own format.
    in.Date = S(w->One->date->text());
    in.Time = "14:30";
    in.Zone = "+2";
    in.Lon = S(w->One->lon->text());
    in.Lat = S(w->One->lat->text());
    tCalcSettings cs;
    tChartResult r = ComputeChart(in, cs);
    ASSERT_EQ(r.BadField, tInputField::none);
    EXPECT_DOUBLE_EQ(w->Ws.Slots[0].Data.JD, r.Moment.JD);
    EXPECT_DOUBLE_EQ(w->Ws.Slots[0].Data.Lat, r.ChartData.Lat)
        << S(w->One->lat->text()) << " " << S(w->One->lon->text());
    EXPECT_DOUBLE_EQ(w->Ws.Slots[0].Data.Lon, r.ChartData.Lon);
    EXPECT_EQ((*w->Ws.Slots[0].Planets)[0].StdLine, r.Planets[0].StdLine);
    // The expected pane text joins the result's lines with "\n" between them and none at the end,
    // matching AllLines().join.
    EXPECT_EQ(w->reNatal[0]->AllLines().join("\n").toStdString(), [&] {
        std::string s;
        for (size_t i = 0; i < r.Lines.size(); ++i) s += (i ? "\n" : "") + r.Lines[i];
        return s;
    }());
    // Another chart than "Now" brings the Now tab back; its list stays.
    EXPECT_TRUE(TabVisible(w->LeftBox, w->tabNow));
    // The Now pane keeps the 28 lines of the start, though chart One is no longer "Now".
    EXPECT_EQ(w->reNow->LinesWritten(), 28);
    EXPECT_TRUE(w->One->button_save->isVisibleTo(w->One)) << "typed data marks the slot changed";
}

// A click inside the natal pane's viewport toggles the extended list: the first kBodyCount lines
// become each position's extended line and the rest, up to 28, stay. A second click must restore
// the lines and the HTML and put the cursor back at 0, so nothing of the extended form is left.
TEST_F(Window, ExtendedToggleTwiceRestoresTheList) {
    TTextPane* pane = w->reNatal[0];
    const QString before = pane->toHtml();
    const QStringList lines = pane->AllLines();
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(w->Ws.Slots[0].Extended);
    QStringList ext = pane->AllLines();
    ASSERT_EQ(ext.size(), 28);
    for (int i = 0; i < kBodyCount; ++i)
        EXPECT_EQ(ext[i], QString::fromStdString((*w->Ws.Slots[0].Planets)[i].ExtdLine));
    for (int i = kBodyCount; i < 28; ++i) EXPECT_EQ(ext[i], lines[i]);
    QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(w->Ws.Slots[0].Extended);
    EXPECT_EQ(pane->AllLines(), lines);
    EXPECT_EQ(pane->toHtml(), before);
    EXPECT_EQ(pane->textCursor().position(), 0);

    // The Now pane toggles from its own lists.
    w->LeftBox->setTabVisible(w->LeftBox->indexOf(w->tabNow), true);
    w->LeftBox->setCurrentWidget(w->tabNow);
    const QString nowBefore = w->reNow->toHtml();
    QTest::mouseClick(w->reNow->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    // The Now pane's extended lines come from ExtdListNow, not from slot One's positions.
    EXPECT_EQ(w->reNow->Line(3), w->ExtdListNow[3]);
    QTest::mouseClick(w->reNow->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(w->reNow->toHtml(), nowBefore);
}

// The lock button cycles the marker in the caption of right pane One: "(1)" unlocked, "(o)"
// locked, and "(-)" unlocked after a calculation was kept.
TEST_F(Window, LockAndCopyMarkTheirCaption) {
    auto caption = [&] { return w->RightBox->tabText(w->RightBox->indexOf(w->tabText[0])); };
    QToolButton* lock = w->Lock[0];
    // A caption that does not start with "(" is left alone.
    QTest::mouseClick(lock, Qt::LeftButton);
    EXPECT_EQ(caption(), Tx("About"));
    // The second click undoes the first, so the pane is unlocked again before the caption changes.
    QTest::mouseClick(lock, Qt::LeftButton);

    w->SetRightOne("(1) Midpoints");
    // The pane is filled with one known line so the test can tell whether a calculation replaced
    // it.
    w->reText[0]->Clear();
    LineOut(w->reText[0], tOutStyle::Arial, "kept line");
    QTest::mouseClick(lock, Qt::LeftButton);
    EXPECT_EQ(caption(), "(o) Midpoints");
    // A calculation while locked keeps the pane.
    QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
    EXPECT_EQ(w->reText[0]->Line(0), "kept line");
    // LockKept records that a calculation left the locked pane untouched.
    EXPECT_TRUE(w->Ws.Slots[0].LockKept);
    QTest::mouseClick(lock, Qt::LeftButton);
    EXPECT_EQ(caption(), "(-) Midpoints");
    // The next calculation clears it (the midpoint list follows) and remembers the lock was up.
    QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
    EXPECT_FALSE(w->reText[0]->AllLines().contains("kept line"));
    // From "(-)", the next click locks again and the one after it returns to "(1)".
    QTest::mouseClick(lock, Qt::LeftButton);
    EXPECT_EQ(caption(), "(o) Midpoints");
    QTest::mouseClick(lock, Qt::LeftButton);
    EXPECT_EQ(caption(), "(1) Midpoints");

    LineOut(w->reText[0], tOutStyle::Courier, "copy me");
    msg.Clear();
    // The copy button puts the pane's text on the clipboard and reports it with one Information
    // message built from the caption without its marker.
    QTest::mouseClick(w->Copy[0], Qt::LeftButton);
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Information);
    EXPECT_EQ(msg.Shown[0].Text, "\"Midpoints\" " + Text("copied"));
    EXPECT_TRUE(QApplication::clipboard()->text().contains("copy me"));
}

// Each output style gives the line its font and colour: the sans family, normal or bold, for the
// Arial styles, and the mono family for Courier, in grey RGB 128 for the gray ones. The aspect
// styles turn the leading letter into a symbol, 'q' into U+260C and 'w' into U+260D, in the symbol
// family, and keep the rest of the line mono.
TEST_F(Window, LineOutStyles) {
    TTextPane* pane = w->reText[2];
    pane->Clear();
    LineOut(pane, tOutStyle::Arial, "arial");
    LineOut(pane, tOutStyle::ArialBold, "bold");
    LineOut(pane, tOutStyle::Courier, "");
    LineOut(pane, tOutStyle::CourierGray, "grey");
    LineOut(pane, tOutStyle::CourierAspect, "q aspect");
    LineOut(pane, tOutStyle::CourierAspectGray, "w grey aspect");
    // An empty text still writes a line, so six calls give six lines.
    ASSERT_EQ(pane->LinesWritten(), 6);
    EXPECT_EQ(pane->AllLines(), QStringList({"arial", "bold", "", "grey", QString(QChar(0x260C)) + " aspect",
                                             QString(QChar(0x260D)) + " grey aspect"}));
    auto fmt = [&](int line, int col) {
        QTextBlock b = pane->document()->findBlockByNumber(line);
        QTextCursor c(b);
        // charFormat returns the format of the character before the cursor, so the cursor is
        // placed one past the column to read that column's character.
        c.setPosition(b.position() + col + 1);
        return c.charFormat();
    };
    EXPECT_EQ(fmt(0, 0).fontFamilies().toStringList().value(0), SansFamily());
    EXPECT_EQ(fmt(0, 0).fontWeight(), QFont::Normal);
    EXPECT_EQ(fmt(1, 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(fmt(3, 0).fontFamilies().toStringList().value(0), MonoFamily());
    EXPECT_EQ(fmt(3, 0).foreground().color(), QColor(128, 128, 128));
    EXPECT_EQ(fmt(4, 0).fontFamilies().toStringList().value(0), SymbolFamily());
    EXPECT_EQ(fmt(4, 2).fontFamilies().toStringList().value(0), MonoFamily());
    EXPECT_NE(fmt(4, 2).foreground().color(), QColor(128, 128, 128));
    EXPECT_EQ(fmt(5, 0).fontFamilies().toStringList().value(0), SymbolFamily());
    EXPECT_EQ(fmt(5, 3).foreground().color(), QColor(128, 128, 128));
    // Every line, whatever its style, has a single tab stop.
    for (int i = 0; i < 6; ++i) {
        auto tabs = pane->document()->findBlockByNumber(i).blockFormat().tabPositions();
        EXPECT_EQ(tabs.size(), 1);
    }
    EXPECT_DOUBLE_EQ(fmt(0, 0).fontPointSize(), 9.0);
}

// A changed chart One must stop the window from closing. The question names the chart in quotes
// between two translated phrases.
TEST_F(Window, CloseWithAnUnsavedChartAsksOnceAndCanBeCancelled) {
    TypeAndLeave(w->One->person, "Changed");
    ASSERT_TRUE(w->One->Modified());
    msg.Clear();
    msg.Answers = {tMsgAnswer::Cancel};
    // close returns false because the Cancel answer refused the close event.
    EXPECT_FALSE(w->close());
    EXPECT_TRUE(w->isVisible());
    ASSERT_EQ(msg.Count(tMsgType::Confirmation), 1);
    EXPECT_EQ(msg.Shown[0].Buttons, tMsgButtons::YesNoCancel);
    EXPECT_NE(msg.Shown[0].Text.find("\"Changed\""), std::string::npos);
    EXPECT_EQ(msg.Shown[0].Text, " " + Text("TheChart") + " \"Changed\" " + Text("AbortQuestion1") +
                                     "\r\n\r\n " + Text("AbortQuestionClose"));

    // Both slots changed: Cancel at the first question stops at once.
    TypeAndLeave(w->Two->person, "Other");
    msg.Clear();
    msg.Answers = {tMsgAnswer::Cancel};
    EXPECT_FALSE(w->close());
    EXPECT_EQ(msg.Count(tMsgType::Confirmation), 1);

    // "No" for both lets the window close.
    msg.Clear();
    msg.Answers = {tMsgAnswer::No, tMsgAnswer::No};
    // Two "No" answers let the window close. Two confirmations and no unanswered question show
    // that exactly the scripted answers were used.
    EXPECT_TRUE(w->close());
    EXPECT_EQ(msg.Count(tMsgType::Confirmation), 2);
    EXPECT_EQ(msg.Unanswered, 0);
}

TEST_F(Window, CloseWithoutChangesAsksNothing) {
    msg.Clear();
    // With nothing changed the window closes without a single message.
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(msg.Shown.empty());
}

TEST_F(Window, ChartTwoAndClear) {
    w->InBox->setCurrentWidget(w->PageTwo);
    TypeAndLeave(w->Two->time, "10:00");
    w->Two->male->click();
    QTest::mouseClick(w->Two->button_radix, Qt::LeftButton);
    ASSERT_TRUE(w->Ws.Slots[1].Planets);
    EXPECT_EQ(w->Two->person->text(), Tx("Two")) << "\"???\" becomes the slot's name";
    EXPECT_TRUE(TabVisible(w->RightArea, w->PageWheelTwo));
    EXPECT_TRUE(TabVisible(w->InBox, w->PageComp));
    EXPECT_EQ(w->reNatal[1]->LinesWritten(), 28);

    // Clear asks about the changed chart Two; "No" discards it.
    msg.Clear();
    msg.Answers = {tMsgAnswer::No};
    // Clear asks once, and No discards chart Two: the slot returns to its start-up values, and its
    // positions are dropped while slot One's stay. The pages of Two are hidden again, and the
    // input box goes back to page One.
    QTest::mouseClick(w->ClearButtonTwo, Qt::LeftButton);
    EXPECT_EQ(msg.Count(tMsgType::Confirmation), 1);
    EXPECT_EQ(w->Two->person->text(), "???");
    EXPECT_TRUE(w->Two->IsEvent());
    EXPECT_EQ(w->Two->time->text(), QString::fromStdString(FormatTime(22, 45, 0)));
    EXPECT_FALSE(w->Ws.Slots[1].Planets);
    EXPECT_TRUE(w->Ws.Slots[0].Planets);
    EXPECT_FALSE(TabVisible(w->RightArea, w->PageWheelTwo));
    EXPECT_FALSE(TabVisible(w->InBox, w->PageComp));
    EXPECT_EQ(w->InBox->currentWidget(), w->PageOne);
    EXPECT_FALSE(w->Two->Modified());

    // Cancel leaves everything as it is.
    TypeAndLeave(w->Two->person, "Keep");
    msg.Clear();
    msg.Answers = {tMsgAnswer::Cancel};
    w->InBox->setCurrentWidget(w->PageTwo);
    // Cancel at the question leaves the typed name in place.
    QTest::mouseClick(w->ClearButtonTwo, Qt::LeftButton);
    EXPECT_EQ(w->Two->person->text(), "Keep");
}

TEST_F(Window, PositionsTabCaptionFollowsTheDerivedMode) {
    // Chart One a birth chart, chart Two an event: the derived charts are made in slot Two.
    TypeAndLeave(w->One->date, QString::fromStdString(FormatDate(1970, 3, 21)));
    TypeAndLeave(w->One->time, "06:00");
    w->One->male->click();
    QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
    w->InBox->setCurrentWidget(w->PageTwo);
    TypeAndLeave(w->Two->date, QString::fromStdString(FormatDate(2020, 6, 15)));
    QTest::mouseClick(w->Two->button_radix, Qt::LeftButton);
    ASSERT_TRUE(w->Ws.Slots[1].Planets);
    const QString date = w->Two->date->text();
    struct Case {
        // button is a pointer to a member of TSlotPanel, so one loop can click the button of that
        // name on panel Two in each case.
        QPushButton* TSlotPanel::*button;
        tDerivedMode calcWhat;
        QString name;
    } cases[] = {
        {&TSlotPanel::button_progr, tDerivedMode::progressed, "Pr " + date},
        {&TSlotPanel::button_prtr, tDerivedMode::transitProgressed, "Tr/Pr " + date},
        {&TSlotPanel::button_dir, tDerivedMode::directed, "Dir " + date},
        {&TSlotPanel::button_progr, tDerivedMode::progressed, "Pr " + date},
        {&TSlotPanel::button_radix, tDerivedMode::radix, "Tr " + date},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(S(c.name));
        QTest::mouseClick(w->Two->*c.button, Qt::LeftButton);
        EXPECT_EQ(w->Ws.Slots[1].CalcWhat, c.calcWhat);
        EXPECT_EQ(w->Two->person->text(), c.name);
        EXPECT_EQ(w->LeftBox->tabText(w->LeftBox->indexOf(w->tabNatal[1])), c.name);
    }
}

// A return chart is found where the returning body, index 0 for solar and 1 for lunar, stands at
// the longitude it had in the natal chart.
TEST_F(Window, ReturnButtonsMakeTheReturnOfTheNatalChartAndStep) {
    // Chart One a birth chart, chart Two an event: the return is made in slot Two, for its place.
    TypeAndLeave(w->One->date, QString::fromStdString(FormatDate(1970, 3, 21)));
    TypeAndLeave(w->One->time, "06:00");
    w->One->male->click();
    QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
    ASSERT_TRUE(w->Ws.Slots[0].Chart);
    w->InBox->setCurrentWidget(w->PageTwo);
    TypeAndLeave(w->Two->date, QString::fromStdString(FormatDate(2027, 6, 1)));
    QTest::mouseClick(w->Two->button_radix, Qt::LeftButton);
    const double start = w->Ws.Slots[1].Chart->ChartData.JD;
    const tChartResult& natal = *w->Ws.Slots[0].Chart;
    for (auto [button, lunar] :
         {std::pair{w->Two->button_solret, false}, std::pair{w->Two->button_lunret, true}}) {
        SCOPED_TRACE(lunar ? "lunar" : "solar");
        // The date is typed anew in each round, since the stepping of the previous round moved it.
        TypeAndLeave(w->Two->date, QString::fromStdString(FormatDate(2027, 6, 1)));
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(w->Ws.Slots[1].Chart);
        const tChartResult& r = *w->Ws.Slots[1].Chart;
        ASSERT_EQ(r.Derived.Return, lunar ? tReturnKind::lunar : tReturnKind::solar);
        const int i = lunar ? 1 : 0;
        // remainder folds the difference into -180..180 degrees, so a position just across 0
        // degrees still counts as near. The tolerance is 0.05 arcseconds written in degrees.
        EXPECT_NEAR(std::fabs(std::remainder(r.Planets[i].PlanetPos - natal.Planets[i].PlanetPos, 360.0)), 0,
                    0.05 / 3600);
        // The return lies no more than one day before the typed date and within one lunar or solar
        // cycle after it.
        EXPECT_GT(r.ChartData.JD, start - 1);
        EXPECT_LT(r.ChartData.JD, start + (lunar ? 29 : 366));
        EXPECT_EQ(w->Two->person->text().toStdString(),
                  ReturnChartName(r.Derived.Return, r.Moment.iyear, S(w->One->person->text())));
        // The natal chart is the wheel's second ring.
        EXPECT_EQ(w->Ws.Slots[1].Overlay, tOverlay::chartOne);
        EXPECT_TRUE(w->Two->button_save->isVisibleTo(w->Two));
        // Stepping: the next return and back again.
        const double jd = r.ChartData.JD;
        QTest::mouseClick(w->Two->button_retnext, Qt::LeftButton);
        const double next = w->Ws.Slots[1].Chart->ChartData.JD;
        // Successive returns lie about 27.3 days apart for the Moon, within half a day, and 365.25
        // days apart for the Sun, within 0.1. Stepping back must reach the same Julian day again.
        EXPECT_NEAR(next - jd, lunar ? 27.3 : 365.25, lunar ? 0.5 : 0.1);
        QTest::mouseClick(w->Two->button_retprev, Qt::LeftButton);
        EXPECT_NEAR(w->Ws.Slots[1].Chart->ChartData.JD, jd, 1e-6);
    }
    // Back in radix, the step buttons are hidden.
    QTest::mouseClick(w->Two->button_radix, Qt::LeftButton);
    EXPECT_FALSE(w->Two->button_retnext->isVisibleTo(w->Two));
}

TEST_F(Window, DerivedChartNeedsOneEventSlot) {
    // Both slots are events at start: progressions are refused with the three-part message.
    msg.Clear();
    QTest::mouseClick(w->One->button_progr, Qt::LeftButton);
    ASSERT_GE(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Information);
    EXPECT_EQ(msg.Shown[0].Text, MultiPartText("Err13"));
    EXPECT_EQ(w->Ws.Slots[0].CalcWhat, tDerivedMode::radix);
}

// With the roles reversed, One's progression button progresses chart Two to chart One's moment and
// leaves slot Two radix.
TEST_F(Window, ProgressedChartOfTheNatalChartInTwo) {
    // Chart Two holds a birth chart, chart One the event ("Now"): One shows Two progressed.
    w->InBox->setCurrentWidget(w->PageTwo);
    TypeAndLeave(w->Two->date, QString::fromStdString(FormatDate(1970, 3, 21)));
    TypeAndLeave(w->Two->time, "06:00");
    w->Two->male->click();
    QTest::mouseClick(w->Two->button_radix, Qt::LeftButton);
    ASSERT_TRUE(w->Ws.Slots[1].Planets);
    msg.Clear();
    QTest::mouseClick(w->One->button_progr, Qt::LeftButton);
    EXPECT_TRUE(msg.Shown.empty()) << (msg.Shown.empty() ? "" : msg.Shown[0].Text);
    EXPECT_EQ(w->Ws.Slots[0].CalcWhat, tDerivedMode::progressed);
    EXPECT_EQ(w->Ws.Slots[1].CalcWhat, tDerivedMode::radix);
    EXPECT_EQ(w->One->person->text(), "Pr " + w->One->date->text());
    ASSERT_TRUE(w->Ws.Slots[0].Planets);
    // Index 0 of the result stands for its positions, which carry the Progressed flag.
    EXPECT_TRUE((*w->Ws.Slots[0].Planets)[0].Progressed);
    EXPECT_FALSE(w->One->button_saveevent->isVisibleTo(w->One)) << "a derived chart is not saved";
    // Back to the radix: the name becomes the transit's name.
    QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
    EXPECT_EQ(w->Ws.Slots[0].CalcWhat, tDerivedMode::radix);
    // Returning to radix names the chart with the transit prefix rather than restoring "Now".
    EXPECT_EQ(w->One->person->text(), "Tr " + w->One->date->text());
    EXPECT_FALSE((*w->Ws.Slots[0].Planets)[0].Progressed);
}

TEST_F(Window, NowTakesTheZoneAndDaylightSavingOfTheSystem) {
    // TZ is saved and restored at the end, so the process zone is unchanged for later tests.
    const char* old = std::getenv("TZ");
    std::string saved = old ? old : "";
    // One of the two is on summer time at any moment of the year.
    for (const char* tz : {"Europe/Berlin", "Australia/Sydney"}) {
        setenv("TZ", tz, 1);
        tzset();
        // The expected zone and daylight flag are read from the same system clock just before the
        // click.
        tLocalMoment m = LocalMoment(std::time(nullptr));
        QTest::mouseClick(w->One->button_now, Qt::LeftButton);
        EXPECT_EQ(w->One->tz->text(), QString::fromStdString(FormatZone(m.TimeDiff))) << tz;
        EXPECT_EQ(w->One->DST(), m.DSTisActive ? 1 : 0) << tz;
        // The DST button caption shows the translated text of state 1 or 0.
        EXPECT_EQ(w->One->button_DST->text(), Tx(m.DSTisActive ? "cDST1" : "cDST0"));
        EXPECT_EQ(w->One->person->text(), Tx("Now"));
        EXPECT_EQ(w->TimeDiff, m.TimeDiff);
    }
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

// A clock of the test's own, moved on by the test.
std::time_t gTestNow = 0;
// Returns the moment the test last stored in gTestNow.
std::time_t TestClock() { return gTestNow; }
// Installs TestClock for its lifetime and removes it with SetClock(nullptr) on destruction, so
// later tests go back to the system clock even when an assertion leaves the test early.
struct tTestClock {
    explicit tTestClock(std::time_t t) {
        gTestNow = t;
        SetClock(TestClock);
    }
    ~tTestClock() { SetClock(nullptr); }
};

// In each language and slot, Now is clicked at the start moment and again three days and 61
// seconds later. The second click must show the local date and time of the new moment and compute
// that moment; the extra 61 seconds make even the minute of the time text differ.
TEST_F(Window, NowButtonsTakeThePresentMomentInBothSlotsAndLanguages) {
    const std::time_t start = 1781000000;  // June 2026
    tTestClock clock(start);
    for (const char* language : {"_en", "_de"}) {
        const int item = w->LanList.indexOf(language);
        ASSERT_GE(item, 0) << language;
        QTest::mouseClick(w->Prefs->rgLanguage->Button(item), Qt::LeftButton);
        // English is the built-in language, whose suffix is empty.
        ASSERT_EQ(w->LanSuffix, QString(language) == "_en" ? "" : language);
        for (int slot : {0, 1}) {
            SCOPED_TRACE(std::string(language) + (slot == 0 ? " One" : " Two"));
            TSlotPanel* p = slot == 0 ? w->One : w->Two;
            // The user brings the slot's input page forward and clicks its Now button where it
            // is seen: nothing else may lie over it.
            QTabBar* tabs = w->InBox->tabBar();
            // The tab is clicked at its centre as a user would, rather than set in code, so the
            // tab click's own handling also runs.
            QTest::mouseClick(tabs, Qt::LeftButton, {},
                              tabs->tabRect(w->InBox->indexOf(slot == 0 ? w->PageOne : w->PageTwo)).center());
            QApplication::processEvents();
            // The clock is reset for each slot, since the previous slot's round moved it on.
            gTestNow = start;
            ASSERT_TRUE(ClickThroughWindow(p->button_now)) << "something lies over the Now button";
            ASSERT_TRUE(w->Ws.Slots[slot].Planets);
            const QString date = p->date->text(), time = p->time->text();
            const double moon = (*w->Ws.Slots[slot].Planets)[1].PlanetPos;
            // Three days and a minute later.
            gTestNow = start + 3 * 86400 + 61;
            ASSERT_TRUE(ClickThroughWindow(p->button_now));
            const tLocalMoment m = LocalMoment(gTestNow);
            EXPECT_EQ(p->person->text(), Tx("Now"));
            EXPECT_EQ(p->date->text(), Q(FormatDate(m.Year, m.Month, m.Day)));
            EXPECT_EQ(p->time->text(), Q(FormatTime(m.Hour, m.Minute, m.Second)));
            EXPECT_NE(p->date->text(), date);
            EXPECT_NE(p->time->text(), time);
            ASSERT_TRUE(w->Ws.Slots[slot].Planets);
            // The Moon moved on by some 40 degrees.
            const double moved = std::fmod((*w->Ws.Slots[slot].Planets)[1].PlanetPos - moon + 720.0, 360.0);
            EXPECT_GT(moved, 25.0);
            EXPECT_LT(moved, 55.0);
            // At 86400 seconds a day, 2440587.5 plus the days since the Unix epoch gives the test
            // clock's moment as a Julian day.
            EXPECT_NEAR(w->Ws.Slots[slot].Data.JD, 2440587.5 + gTestNow / 86400.0, 1e-6);
        }
    }
}

// Each DST click moves the state one step of four, wrapping to 0: from a start of 3 the clicks
// give 0, 1, 2 and 3, each with the matching translated "cDST" caption.
TEST_F(Window, DataCyclingButtonsAndModeSwitch) {
    QPushButton* dst = w->One->button_DST;
    int start = w->One->DST();
    for (int i = 1; i <= 4; ++i) {
        QTest::mouseClick(dst, Qt::LeftButton);
        EXPECT_EQ(w->One->DST(), (start + i) % 4);
        EXPECT_EQ(dst->text(), Tx(("cDST" + std::to_string((start + i) % 4)).c_str()));
    }
    // Eleven Source clicks must bring the source to 0 with its caption, and the change marks the
    // slot modified.
    for (int i = 0; i < 11; ++i) QTest::mouseClick(w->One->button_Source, Qt::LeftButton);
    EXPECT_EQ(w->One->Source(), 0);
    EXPECT_EQ(w->One->button_Source->text(), Tx("LSrc0"));
    EXPECT_TRUE(w->One->Modified());

    // The mundane button switches the menus' labels and hides the midpoint panel. A second click
    // restores the birth-chart labels, and the menu counts equal the counts of the mode-menu
    // tables.
    QTest::mouseClick(w->button_mundane, Qt::LeftButton);
    EXPECT_EQ(w->button_mundane->text(), Tx("Mundane"));
    EXPECT_EQ(w->LabelBirthPlanetCombo->text(), Tx("Slower Planet"));
    EXPECT_FALSE(w->MidpointPanel->isVisibleTo(w->TopPanel));
    QTest::mouseClick(w->button_mundane, Qt::LeftButton);
    EXPECT_EQ(w->button_mundane->text(), Tx("Birthchart"));
    EXPECT_EQ(w->LabelTransitCombo->text(), Tx("Transit / Progression"));
    EXPECT_TRUE(w->MidpointPanel->isVisibleTo(w->TopPanel));
    EXPECT_EQ(w->combo_Birthplanet->count(), 42);
    EXPECT_EQ(w->combo_transits->count(), 52);
    EXPECT_EQ(w->combo_midpoint->count(), 22);

    msg.Clear();
    // A click on the logo shows one message with the program's name and build.
    QTest::mouseClick(w->Logo, Qt::LeftButton);
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Text, "Zodiarch 3.7 Build 99 [1]");
}

// The screen size picks the layout: 1280x800 and 1024x768 give Full, 1280x720 gives Medium with
// the 10x6 control panel, and 800x600 gives Compact with the 8x6 control panel and both panels
// rolled up behind its toggle buttons.
TEST_F(Window, LayoutByScreenSize) {
    EXPECT_EQ(w->Layout, tLayout::Full);
    EXPECT_TRUE(w->TopPanel->isVisible());
    EXPECT_TRUE(w->LeftPanel->isVisible());
    EXPECT_FALSE(w->ControlPanel8x6->isVisible());
    EXPECT_FALSE(w->ControlPanel10x6->isVisible());

    Start({}, QSize(1024, 768));
    EXPECT_EQ(w->Layout, tLayout::Full);

    Start({}, QSize(1280, 720));
    EXPECT_EQ(w->Layout, tLayout::Medium);
    EXPECT_FALSE(w->TopPanel->isVisible());
    EXPECT_TRUE(w->ControlPanel10x6->isVisible());
    EXPECT_TRUE(w->LeftPanel->isVisible());

    Start({}, QSize(800, 600));
    EXPECT_EQ(w->Layout, tLayout::Compact);
    EXPECT_FALSE(w->TopPanel->isVisible());
    EXPECT_FALSE(w->LeftPanel->isVisible());
    EXPECT_TRUE(w->ControlPanel8x6->isVisible());
    EXPECT_FALSE(w->ControlPanel10x6->isVisible());
    // The whole screen's width with the window's frame.
    EXPECT_EQ(w->frameGeometry().width(), 800);
    QTest::mouseClick(Find<QToolButton>("ControlPanel8x6_ToggleInputPanel"), Qt::LeftButton);
    EXPECT_TRUE(w->LeftPanel->isVisible());
    // The floating input panel opens at x 2 in its parent.
    EXPECT_EQ(w->LeftPanel->pos().x(), 2);
    QTest::mouseClick(Find<QToolButton>("ControlPanel8x6_ToggleCommands"), Qt::LeftButton);
    EXPECT_TRUE(w->TopPanel->isVisible());
    // A click on the compact command panel itself rolls both up.
    QTest::mouseClick(w->ControlPanel8x6, Qt::LeftButton, {}, QPoint(w->ControlPanel8x6->width() - 2, 2));
    EXPECT_FALSE(w->TopPanel->isVisible());
    EXPECT_FALSE(w->LeftPanel->isVisible());
    QTest::mouseClick(Find<QToolButton>("ControlPanel8x6_ToggleInputPanel"), Qt::LeftButton);
    // The input panel's own close button rolls it up again.
    QTest::mouseClick(Find<QToolButton>("LeftPanelClose"), Qt::LeftButton);
    EXPECT_FALSE(w->LeftPanel->isVisible());
}

// Controls of the window that are shown but cut off by the window or one of their parents;
// controls in scrolling areas (the input panels scroll by design) are left out.
QStringList CutOffControls(QWidget* top) {
    // Only buttons, combo boxes, line edits, sliders, scroll areas and the wheel's space are
    // checked. For each of them the walk goes up the parents, with every rectangle mapped into the
    // window, and reports the first parent that does not wholly contain the control.
    QStringList out;
    for (QWidget* c : top->findChildren<QWidget*>()) {
        if (!c->isVisible()) continue;
        if (!qobject_cast<QAbstractButton*>(c) && !qobject_cast<QComboBox*>(c) &&
            !qobject_cast<QLineEdit*>(c) && !qobject_cast<QSlider*>(c) &&
            !qobject_cast<QAbstractScrollArea*>(c) && c->objectName() != "WheelSpaceOne")
            continue;
        // The line edit inside an editable combo box is covered by the check of the combo box
        // itself.
        if (qobject_cast<QLineEdit*>(c) && qobject_cast<QComboBox*>(c->parentWidget())) continue;
        const QRect r(c->mapTo(top, QPoint(0, 0)), c->size());
        for (QWidget* a = c->parentWidget(); a; a = a->parentWidget()) {
            // The window's own scrolling area counts as none: it must never need to scroll.
            auto scrolls = [](const QWidget* x) {
                return qobject_cast<const QAbstractScrollArea*>(x) && x->objectName() != "WindowScroll";
            };
            // The walk stops at a scroll area other than WindowScroll and at any widget directly
            // inside one, such as its viewport, because content there may reach past its parent by
            // design.
            if (scrolls(a) || (a->parentWidget() && scrolls(a->parentWidget()))) break;
            const QRect ar(a->mapTo(top, QPoint(0, 0)), a->size());
            if (!ar.contains(r)) {
                out << QString("%1 (%2,%3 %4x%5) outside %6")
                           .arg(c->objectName())
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height())
                           .arg(a->objectName());
                break;
            }
            // The walk ends at the window even when the window has a parent.
            if (a == top) break;
        }
    }
    return out;
}

// Shown buttons that a click at their centre does not reach (something else lies over them).
QStringList CoveredButtons(QWidget* top) {
    // For each visible button, asks which widget lies at its centre. The button passes when the
    // hit is the button itself or one of its children.
    QStringList out;
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
        if (!b->isVisible()) continue;
        // A button scrolled out of its scrolling area is out of reach by design.
        bool scrolledAway = false;
        // Only the nearest scroll area other than WindowScroll decides: the button counts as
        // scrolled away when its centre lies outside that area's viewport.
        for (QWidget* a = b->parentWidget(); a; a = a->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(a);
                area && area->objectName() != "WindowScroll") {
                QWidget* view = area->viewport();
                scrolledAway = !view->rect().contains(b->mapTo(view, b->rect().center()));
                break;
            }
        if (scrolledAway) continue;
        QWidget* hit = top->childAt(b->mapTo(top, b->rect().center()));
        if (hit != b && !b->isAncestorOf(hit))
            out << b->objectName() + " under " +
                       (hit ? hit->objectName() + " (" + hit->metaObject()->className() + ")" : "nothing");
    }
    return out;
}

TEST_F(Window, EveryLayoutFitsItsScreenWithNoControlCutOff) {
    // On the Full and the Compact screen, the window and its minimum size hint must fit the
    // screen. No control may be cut off or covered with a transit list in the right pane, on
    // either page, nor in Compact with the floating input panel and then its name search open.
    struct Case {
        QSize screen;
        tLayout layout;
    } cases[] = {{QSize(1024, 768), tLayout::Full}, {QSize(800, 600), tLayout::Compact}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen.width());
        Start({}, c.screen);
        ASSERT_EQ(w->Layout, c.layout);
        QApplication::processEvents();
        EXPECT_LE(w->width(), c.screen.width());
        EXPECT_LE(w->height(), c.screen.height());
        EXPECT_LE(w->minimumSizeHint().width(), c.screen.width());
        EXPECT_LE(w->minimumSizeHint().height(), c.screen.height());
        // A transit list with its long title in the right pane, then each page of a chart.
        QTest::mouseClick(w->One->button_list, Qt::LeftButton);
        for (QWidget* page : {w->PageData, w->PageWheelOne}) {
            SCOPED_TRACE(S(page->objectName()));
            w->RightArea->setCurrentWidget(page);
            QApplication::processEvents();
            EXPECT_LE(w->width(), c.screen.width());
            const QStringList cut = CutOffControls(w.get());
            EXPECT_TRUE(cut.isEmpty()) << S(cut.join("\n"));
            const QStringList covered = CoveredButtons(w.get());
            EXPECT_TRUE(covered.isEmpty()) << S(covered.join("\n"));
            if (c.layout == tLayout::Compact) {
                // The floating input panel, opened over the right area.
                QTest::mouseClick(Find<QToolButton>("ControlPanel8x6_ToggleInputPanel"), Qt::LeftButton);
                QApplication::processEvents();
                EXPECT_TRUE(w->LeftPanel->isVisible());
                const QStringList cutOpen = CutOffControls(w.get());
                EXPECT_TRUE(cutOpen.isEmpty()) << S(cutOpen.join("\n"));
                // The name search in the same panel: its field and buttons in one row.
                w->InBox->setCurrentWidget(w->PageIncSearch);
                QApplication::processEvents();
                const QStringList cutSearch = CutOffControls(w.get());
                EXPECT_TRUE(cutSearch.isEmpty()) << S(cutSearch.join("\n"));
                // ZD_LAYOUT_SHOTS names a folder for pictures of the layout; without it nothing is
                // saved.
                if (const char* dir = std::getenv("ZD_LAYOUT_SHOTS"))
                    w->grab().save(QDir(dir).filePath("window_800x600_namesearch.png"));
                w->InBox->setCurrentWidget(w->PageOne);
                // Closing the panel restores the starting state for the next page of the loop.
                QTest::mouseClick(Find<QToolButton>("LeftPanelClose"), Qt::LeftButton);
            }
        }
        // The wheel's controls: view buttons, aspect boxes; the logo in the full layout.
        TWheelPage* p = w->WheelPages[0];
        for (QWidget* wanted :
             {static_cast<QWidget*>(p->ShowRadix), static_cast<QWidget*>(p->ShowDignity),
              static_cast<QWidget*>(p->AspectBoxes[3]), static_cast<QWidget*>(p->HarmonicBoxes[2])})
            EXPECT_TRUE(wanted->isVisible()) << S(wanted->objectName());
        if (c.layout == tLayout::Full) {
            EXPECT_TRUE(w->Logo->isVisible());
        }
        // Pictures of the screen for looking at the layout: ZD_LAYOUT_SHOTS=<folder> (under a
        // real display server; offscreen shows the window alone).
        if (const char* dir = std::getenv("ZD_LAYOUT_SHOTS")) {
            for (QWidget* page : {w->PageData, w->PageWheelOne}) {
                w->RightArea->setCurrentWidget(page);
                QTest::qWait(300);
                QScreen* screen = w->screen();
                // On the offscreen platform, or without a screen, grab renders the window alone;
                // otherwise grabWindow(0) takes the whole screen.
                const QPixmap shot = QGuiApplication::platformName() == "offscreen" || !screen
                                         ? w->grab()
                                         : screen->grabWindow(0);
                shot.save(QDir(dir).filePath(QString("window_%1x%2_%3.png")
                                                 .arg(c.screen.width())
                                                 .arg(c.screen.height())
                                                 .arg(page->objectName())));
            }
        }
    }
}

// The window never grows past its screen, whatever the user opens: at the logical sizes of the
// usual screens and scale factors (800x600, 1024x768, 1366x768; 1920x1080 at 1.5 and 2560x1440
// at 2 give 1280x720, 1920x1080 at 2 gives 960x540), in both languages, on each page and with
// the panels that used to widen it open (the step panel, "Select", the floating input panel).
// Every shown control lies inside its parents and every button is what a click at its centre
// reaches.
TEST_F(Window, NothingGrowsTheWindowPastTheScreen) {
    // Each screen size is tried in both languages with a fresh window, so neither the language nor
    // an earlier size carries over.
    const QSize screens[] = {QSize(800, 600), QSize(1024, 768), QSize(1366, 768), QSize(1280, 720),
                             QSize(960, 540)};
    for (const QSize screen : screens)
        for (const char* language : {"_en", "_de"}) {
            SCOPED_TRACE(
                QString("%1x%2 %3").arg(screen.width()).arg(screen.height()).arg(language).toStdString());
            Start({}, screen);
            const int item = w->LanList.indexOf(language);
            ASSERT_GE(item, 0);
            QTest::mouseClick(w->Prefs->rgLanguage->Button(item), Qt::LeftButton);
            // check asks the same of each state: the window frame within the screen, no scroll
            // bars on WindowScroll, and no control cut off or covered.
            auto check = [&](const QString& state) {
                SCOPED_TRACE(state.toStdString());
                QApplication::processEvents();
                const QSize outer = w->frameGeometry().size();
                EXPECT_LE(outer.width(), screen.width());
                EXPECT_LE(outer.height(), screen.height());
                // The window's content fits it: its last resort, scrolling, is not needed.
                auto* whole = Find<QScrollArea>("WindowScroll");
                EXPECT_FALSE(whole->horizontalScrollBar()->isVisible());
                EXPECT_FALSE(whole->verticalScrollBar()->isVisible());
                const QStringList cut = CutOffControls(w.get());
                EXPECT_TRUE(cut.isEmpty()) << S(cut.join("\n"));
                const QStringList covered = CoveredButtons(w.get());
                EXPECT_TRUE(covered.isEmpty()) << S(covered.join("\n"));
            };
            for (QWidget* page : {w->PageData, w->PageSearch, w->PagePrefs, w->PageWheelOne}) {
                w->RightArea->setCurrentWidget(page);
                check(page->objectName());
            }
            // The preferences' columns wrap rather than scroll sideways.
            auto* prefs = Find<QScrollArea>("PrefsScroll");
            w->RightArea->setCurrentWidget(w->PagePrefs);
            QApplication::processEvents();
            EXPECT_FALSE(prefs->horizontalScrollBar()->isVisible());
            // The step panel opens and closes again with its button.
            w->RightArea->setCurrentWidget(w->PageWheelOne);
            TWheelTools* tools = w->WheelPages[0]->Tools;
            // The step panel's button toggles it; the last click of the round closes it again.
            QTest::mouseClick(tools->ShowMoveButtons, Qt::LeftButton);
            EXPECT_TRUE(tools->MoveButtons->isVisible());
            check("step panel open");
            if (w->Layout != tLayout::Full) {
                // In the smaller layouts, the command panel is opened with the control panel's
                // toggle, whose name follows the layout.
                const char* select = w->Layout == tLayout::Compact ? "ControlPanel8x6_ToggleCommands"
                                                                   : "ControlPanel10x6_ToggleCommands";
                QTest::mouseClick(Find<QToolButton>(select), Qt::LeftButton);
                EXPECT_TRUE(w->TopPanel->isVisible());
                check("Select open");
            }
            if (w->Layout == tLayout::Compact) {
                QTest::mouseClick(Find<QToolButton>("ControlPanel8x6_ToggleInputPanel"), Qt::LeftButton);
                EXPECT_TRUE(w->LeftPanel->isVisible());
                check("Select and the input panel open");
                // The input panel is closed again before the step panel is shut.
                QTest::mouseClick(Find<QToolButton>("LeftPanelClose"), Qt::LeftButton);
            }
            QTest::mouseClick(tools->ShowMoveButtons, Qt::LeftButton);
            EXPECT_FALSE(tools->MoveButtons->isVisible());
        }
}

// Showing wheel One brings input page One forward and sets both headlines, while the Data page
// clears the right headline. A click on the tab of page Two switches the input page but leaves
// wheel One in the right area, since wheel Two is hidden.
TEST_F(Window, InputAndRightPagesFollowEachOther) {
    w->RightArea->setCurrentWidget(w->PageWheelOne);
    EXPECT_EQ(w->LabelRightHead->text(), w->WheelHeadline);
    EXPECT_EQ(w->InBox->currentWidget(), w->PageOne);
    EXPECT_EQ(w->LabelInbox->text(), w->InboxHeadline + " " + Tx("Chart") + " " + Tx("One"));
    w->RightArea->setCurrentWidget(w->PageData);
    EXPECT_EQ(w->LabelRightHead->text(), "");
    // A user's click on page Two shows wheel Two only when that wheel exists.
    QTabBar* bar = w->InBox->tabBar();
    w->RightArea->setCurrentWidget(w->PageWheelOne);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(w->InBox->indexOf(w->PageTwo)).center());
    EXPECT_EQ(w->InBox->currentWidget(), w->PageTwo);
    EXPECT_EQ(w->LabelInbox->text(), w->InboxHeadline + " " + Tx("Chart") + " " + Tx("Two"));
    EXPECT_EQ(w->RightArea->currentWidget(), w->PageWheelOne);
}

TEST_F(Window, NoBrowserSwitchHidesTheTutorial) {
    // With -NoBrowser the tutorial page is hidden and its text browser is not created at all.
    Start({"-NoBrowser"});
    EXPECT_FALSE(w->ShowTutorial);
    EXPECT_FALSE(TabVisible(w->RightArea, w->PageTutorial));
    EXPECT_EQ(w->findChild<QTextBrowser*>("Tutorial"), nullptr);
}

// A chart file is written with SaveHoroscope from a computed chart and then named as the only
// argument of a new window. The window loads it into slot One in place of Now, unchanged, and
// computes the same positions and Julian day.
TEST_F(Window, ChartFileOnTheCommandLineReplacesNow) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string glDeg = GlyphSet(false).glDeg;
    tSlotInput in;
    in.Person = "Test, Anna";
    in.Date = FormatDate(1980, 5, 17);
    in.Time = FormatTime(8, 15, 0);
    in.TZ = "+2";
    in.Lon = "13" + glDeg + "24 " + Text("East");
    in.Lat = "52" + glDeg + "31 N";
    in.Place = "Berlin";
    in.Country = "Germany";
    in.Kind = tChartKind::female;
    tCalcSettings cs;
    tChartResult r = ComputeChart(ChartInputOf(in), cs);
    ASSERT_EQ(r.BadField, tInputField::none);
    // The file lives in the temporary directory and goes with it at the end of the test.
    const std::string file = S(dir.path()) + "/anna.aaf";
    const tStatus saved = SaveHoroscope(file, in, r.Planets, 0);
    ASSERT_TRUE(saved.IsOk()) << saved.Message;

    Start({QString::fromStdString(file)});
    EXPECT_TRUE(msg.Shown.empty()) << (msg.Shown.empty() ? "" : msg.Shown[0].Text);
    EXPECT_EQ(w->One->person->text(), "Test, Anna");
    EXPECT_TRUE(w->One->fem->isChecked());
    EXPECT_EQ(w->One->place->text(), "Berlin");
    EXPECT_FALSE(w->One->Modified());
    ASSERT_TRUE(w->Ws.Slots[0].Planets);
    EXPECT_EQ((*w->Ws.Slots[0].Planets)[0].StdLine, r.Planets[0].StdLine);
    EXPECT_NEAR(w->Ws.Slots[0].Data.JD, r.Moment.JD, 1e-9);
    // The last "Now" list stays on its own tab.
    EXPECT_TRUE(TabVisible(w->LeftBox, w->tabNow));
    EXPECT_EQ(w->reNow->LinesWritten(), 28);
}

// A program directory of the test's own, holding the language file, the minor-body ephemeris and a
// settings file below "settings/", makes the window read that file. Lon EW=1 and Lat NS=1 set west
// and south, so the longitude is -(13 + 24/60 + 30/3600), about -13.4083, and the latitude -(33 +
// 5/60), about -33.0833.
TEST_F(Window, SettingsFileGivesDirectoriesDefaultPlaceAndGlobeSwitch) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + "/";
    ASSERT_TRUE(QFile::copy(QString(ZD_BIN_DIR) + "/res.lng", root + "res.lng"));
    ASSERT_TRUE(CopyMinorBodyEphemeris(root));
    ASSERT_TRUE(QDir(root).mkpath("settings"));
    QFile ini(root + "settings/zodiarch.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // The settings are written with CRLF line ends, which the reader must handle.
    ini.write(
        "[Directories]\r\nDataDir=charts\r\nHelpDir=help\r\n"
        "[Default Location]\r\nLon Deg=13\r\nLon Min=24\r\nLon Sec=30\r\nLon EW=1\r\n"
        "Lat Deg=33\r\nLat Min=5\r\nLat Sec=0\r\nLat NS=1\r\nPlace=Somewhere\r\n"
        "Country=Nowhere\r\n[House Settings]\r\nHouse System=5\r\n[OpenGL]\r\nEnabled=0\r\n");
    ini.close();
    w.reset();
    msg.Clear();
    w = std::make_unique<TMainWindow>(TestStartOptionsIn(root, &msg));
    w->show();
    // Relative directory names resolve below the temporary program directory.
    EXPECT_EQ(w->DataDir(), root + "charts/");
    EXPECT_EQ(w->HelpDir(), root + "help/");
    EXPECT_EQ(w->ImgDir(), root + "help/img/");
    EXPECT_EQ(w->Ws.Settings.HouseSystem, 5);
    EXPECT_EQ(w->MCString, Tx("MCStringE"));
    const std::string glDeg = GlyphSet(false).glDeg;
    EXPECT_EQ(w->One->lon->text(), QString::fromStdString("13" + glDeg + "24'30 " + Text("West")));
    EXPECT_EQ(w->One->lat->text(), QString::fromStdString("33" + glDeg + "05 S"));
    EXPECT_EQ(w->One->place->text(), "Somewhere");
    EXPECT_EQ(w->Two->lon->text(), w->One->lon->text());
    ASSERT_TRUE(w->Ws.Slots[0].Planets);
    EXPECT_NEAR(w->Ws.Slots[0].Data.Lon, -(13 + 24 / 60.0 + 30 / 3600.0), 1e-9);
    EXPECT_NEAR(w->Ws.Slots[0].Data.Lat, -(33 + 5 / 60.0), 1e-9);
    // No globe: no geography page. No tutorial file in the help directory: no tutorial page.
    EXPECT_FALSE(TabVisible(w->RightArea, w->PageGeo));
    EXPECT_FALSE(TabVisible(w->RightArea, w->PageTutorial));
    EXPECT_FALSE(w->ShowTutorial);
    EXPECT_TRUE(msg.Shown.empty());
}

TEST_F(Window, MissingDataFolderIsCreatedAndTheFileDialogsOpenThere) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + "/";
    ASSERT_TRUE(QFile::copy(QString(ZD_BIN_DIR) + "/res.lng", root + "res.lng"));
    // Below the program directory when it can be made there; where a file stands in its way,
    // in the user's documents.
    struct Case {
        bool blocked;
        QString expect;
    } cases[] = {
        {false, root + "charts/"},
        {true, root + "home/Documents/Zodiarch/charts/"},
    };
    // HOME is pointed into the temporary directory so the fallback folder is made there, and it is
    // restored at the end. In the blocked case, a plain file named "charts" keeps the folder from
    // being made below the program.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", (root + "home").toUtf8());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.blocked ? "blocked" : "free");
        // Each round starts without a charts folder, so the window has to make it.
        QDir(root + "charts").removeRecursively();
        if (c.blocked) {
            QFile f(root + "charts");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        w.reset();
        msg.Clear();
        w = std::make_unique<TMainWindow>(TestStartOptionsIn(root, &msg));
        w->show();
        QApplication::processEvents();
        EXPECT_EQ(w->DataDir(), c.expect);
        EXPECT_TRUE(QFileInfo(c.expect).isDir());
        QString asked;
        // The file dialog is replaced by a recorder of its start folder, which must be the data
        // folder.
        w->AskFileName = [&](bool, const QString& start, const QString&) {
            asked = start;
            return QString();
        };
        QTest::mouseClick(w->One->button_load, Qt::LeftButton);
        EXPECT_EQ(asked, c.expect);
        // The blocking file is removed so the next round starts free.
        QFile::remove(root + "charts");
    }
    qputenv("HOME", oldHome);
}

TEST_F(Window, BrokenLanguageFileFallsBackToTheBuiltInTexts) {
    // Four broken language files are tried: absent, empty, the first third of the real file, and
    // repeated bytes that are not a language file. An absent file is an Error and the others a
    // Warning. Each case gives one message naming the file's path, and the window then uses its
    // built-in English texts.
    QFile english(QString(ZD_BIN_DIR) + "/res.lng");
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    const QByteArray full = english.readAll();
    struct Case {
        const char* what;
        bool exists;
        QByteArray bytes;
        tMsgType kind;
    } cases[] = {
        {"missing", false, {}, tMsgType::Error},
        {"empty", true, {}, tMsgType::Warning},
        {"truncated", true, full.left(full.size() / 3), tMsgType::Warning},
        {"garbage", true, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16).repeated(50), tMsgType::Warning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString root = dir.path() + "/";
        ASSERT_TRUE(
            QFile::copy(QString(ZD_BIN_DIR) + "/zodiarch.default.ini", root + "zodiarch.default.ini"));
        ASSERT_TRUE(CopyMinorBodyEphemeris(root));
        if (c.exists) {
            QFile f(root + "res.lng");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        w.reset();
        msg.Clear();
        w = std::make_unique<TMainWindow>(TestStartOptionsIn(root, &msg));
        w->show();
        QApplication::processEvents();
        // One message, naming the file.
        std::string shown;
        for (const auto& m : msg.Shown) shown += m.Text + "\n---\n";
        ASSERT_EQ(msg.Shown.size(), 1u) << shown;
        EXPECT_EQ(msg.Shown[0].Kind, c.kind);
        EXPECT_NE(msg.Shown[0].Text.find(S(root + "res.lng")), std::string::npos) << msg.Shown[0].Text;
        // Every text is there: captions, direction letters, and the chart computes.
        EXPECT_EQ(w->One->button_now->text().remove(QChar('&')), "Now");  // with its mnemonic
        EXPECT_EQ(Text("East"), "E");
        EXPECT_EQ(w->One->person->text(), "Now");
        EXPECT_TRUE(w->One->lon->text().endsWith(" E")) << S(w->One->lon->text());
        ASSERT_TRUE(w->Ws.Slots[0].Planets);
        EXPECT_TRUE((*w->Ws.Slots[0].Planets)[0].Valid);
        EXPECT_FALSE(w->reNatal[0]->Line(0).contains("./."));
        for (QLabel* l : w->findChildren<QLabel*>())
            EXPECT_FALSE(l->text().contains("N/A")) << S(l->objectName());
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            EXPECT_NE(b->text(), "N/A") << S(b->objectName());
        // A further calculation must be silent, so the message came once, at start only.
        msg.Clear();
        QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
        EXPECT_TRUE(msg.Shown.empty());
    }
    // The next window with the program's own file says nothing.
    Start({});
    EXPECT_TRUE(msg.Shown.empty());
}

TEST_F(Window, MissingChartFileOnTheCommandLine) {
    // A missing chart file gives the one "File not found" message, and slot One keeps Now.
    Start({"/nonexistent/chart.aaf"});
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Text, Text("File not found"));
    EXPECT_EQ(w->One->person->text(), Tx("Now"));
}

TEST_F(Window, MarkMovedAppendsTheStarOnce) {
    // Called twice, the mark appends its star only once, and the slot is marked modified.
    w->MarkMovedOne();
    w->MarkMovedOne();
    EXPECT_EQ(w->One->person->text(), Tx("Now") + " *");
    EXPECT_TRUE(w->One->Modified());
}

// At 70 N, house system 0 cannot be kept and the list notes the fallback, while house system 4 at
// the same place needs none. The wheel's corner at 70 N with system 0 equals the one drawn with
// system 4, so the wheel names the system actually used.
TEST_F(Window, PolarHousesAreNamedInTheListAndOnTheWheel) {
    const std::string glDeg = GlyphSet(false).glDeg;
    TypeAndLeave(w->One->date, QString::fromStdString(FormatDate(2000, 1, 1)));
    TypeAndLeave(w->One->time, "12:00");
    TypeAndLeave(w->One->tz, "+1");
    TypeAndLeave(w->One->lon, QString::fromStdString("8" + glDeg + "33 " + Text("East")));
    ASSERT_TRUE(msg.Shown.empty());
    // The top right corner of the wheel, where the house system is named.
    auto computeAt = [&](const char* lat, int houseSystem) {
        w->Prefs->def_combo_hsys->setCurrentIndex(houseSystem);
        // The degree glyph is inserted after the first two digits, so "4722 N" becomes 47, the
        // glyph, then "22 N".
        TypeAndLeave(w->One->lat, QString::fromStdString(std::string(lat).insert(2, glDeg)));
        QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
        // The picture is the strip 120 by 22 pixels at the top right of the wheel.
        return w->WheelPages[0]->Image().copy(QRect(kViewX + kWheelW - 120, 0, 120, 22));
    };
    const QImage placidusSouth = computeAt("4722 N", 0);
    EXPECT_FALSE(w->reNatal[0]->toPlainText().contains(Tx("HouseFallback")));
    const QImage placidusNorth = computeAt("7000 N", 0);
    EXPECT_TRUE(w->reNatal[0]->toPlainText().contains(Tx("HouseFallback")));
    const QImage porphyryNorth = computeAt("7000 N", 4);
    EXPECT_FALSE(w->reNatal[0]->toPlainText().contains(Tx("HouseFallback")));
    EXPECT_NE(placidusSouth, placidusNorth);
    EXPECT_EQ(placidusNorth, porphyryNorth);  // the wheel names the system actually used
    EXPECT_TRUE(msg.Shown.empty()) << msg.Shown.front().Text;
}

// A date before the Gregorian reform, typed without a mark, gets the Julian "j" and is computed
// with GregFlag 0. ComputeChart reading the unmarked text gives the same Julian day and flag.
TEST_F(Window, DateBeforeTheReformIsJulianAsOnTheCommandLine) {
    const QString unmarked = QString::fromStdString(FormatDate(1582, 10, 4));
    TypeAndLeave(w->One->date, unmarked);
    EXPECT_EQ(w->One->date->text(), unmarked + "j");
    QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
    ASSERT_TRUE(w->Ws.Slots[0].Planets);
    EXPECT_EQ(w->Ws.Slots[0].Data.GregFlag, 0);
    // The computation reads the unmarked text the same way: one rule for window and command line.
    tChartInput in;
    in.Date = S(unmarked);
    in.Time = S(w->One->time->text());
    in.Zone = S(w->One->tz->text());
    in.Lon = S(w->One->lon->text());
    in.Lat = S(w->One->lat->text());
    const tChartResult r = ComputeChart(in, tCalcSettings());
    ASSERT_EQ(r.BadField, tInputField::none);
    EXPECT_DOUBLE_EQ(w->Ws.Slots[0].Data.JD, r.ChartData.JD);
    EXPECT_EQ(r.ChartData.GregFlag, 0);
}

}  // namespace
}  // namespace zd
