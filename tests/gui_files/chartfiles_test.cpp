// The main window's chart files driven like a user (offscreen, real files in temporary
// directories): load, edit and close; save with the relocation place in use; stored relocation
// places and events through a save and a load; the overwrite question; a save that cannot be
// written; group files refused; the atlas button; and zodiarch-cli chart --aaf.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

#include "app/gui/dialogs/atlasdialog.h"
#include "app/gui/dialogs/groupdialog.h"
#include "app/gui/pages/prefspage.h"
#include "app/gui/window/mainwindow.h"
#include "core/chartcalc.h"
#include "core/format.h"
#include "core/lang.h"
#include "files/aaf.h"
#include "files/chartfile.h"
#include "render/qtstr.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

QByteArray ReadAll(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

// Records like tScriptedMessages and lets a test look at the window while a message is up.
class tWatchedMessages : public tScriptedMessages {
public:
    std::function<void(const std::string&)> OnShow;
    tMsgAnswer Show(tMsgType kind, tMsgButtons buttons, const std::string& text) override {
        if (OnShow) OnShow(text);
        return tScriptedMessages::Show(kind, buttons, text);
    }
};

class ChartFiles : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp("test_gui_files");
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/";
        w = std::make_unique<TMainWindow>(TestStartOptions(&msg));
        // The file dialogs answer from the test's list; each question is recorded.
        w->AskFileName = [this](bool save, const QString& start, const QString&) {
            asked.push_back({save, start});
            if (names.empty()) {
                ADD_FAILURE() << "unexpected file dialog";
                return QString();
            }
            QString n = names.front();
            names.pop_front();
            return n;
        };
        w->show();
        QApplication::processEvents();
        msg.Clear();
    }
    void TearDown() override {
        // Nothing left to ask about when the window goes.
        if (w) {
            w->One->SetModified(false);
            w->Two->SetModified(false);
        }
        w.reset();
    }

    // A chart saved by the file library (positions computed), returned as its file name.
    QString MakeChart(const QString& name, const std::string& person, const std::string& place,
                      const std::string& lon, const std::string& lat) {
        const std::string glDeg = GlyphSet(false).glDeg;
        tSlotInput in;
        in.Person = person;
        in.Date = FormatDate(1975, 6, 21);
        in.Time = FormatTime(8, 15, 0);
        in.TZ = "+2";
        in.DST = 1;
        in.Lon = lon;
        in.Lat = lat;
        in.Place = place;
        in.Country = "Germany";
        in.Kind = tChartKind::female;
        tCalcSettings cs;
        tChartResult r = ComputeChart(ChartInputOf(in), cs);
        EXPECT_EQ(r.BadField, tInputField::none);
        const QString file = root + name;
        const tStatus saved = SaveHoroscope(S(file), in, r.Planets, 0);
        EXPECT_TRUE(saved.IsOk()) << saved.Message;
        return file;
    }
    QString Anna() {
        const std::string g = GlyphSet(false).glDeg;
        return MakeChart("anna.aaf", "Test, Anna", "Berlin", "13" + g + "24 " + Text("East"),
                         "52" + g + "31 N");
    }
    QString Bert() {
        const std::string g = GlyphSet(false).glDeg;
        return MakeChart("bert.aaf", "Bert", "Hamburg", "10" + g + "00 " + Text("East"), "53" + g + "33 N");
    }
    void Load(TSlotPanel* p, const QString& file) {
        names.push_back(file);
        QTest::mouseClick(p->button_load, Qt::LeftButton);
    }
    void Save(TSlotPanel* p, const QString& file) {
        names.push_back(file);
        QTest::mouseClick(p->button_save, Qt::LeftButton);
    }
    void TypeAndLeave(QLineEdit* e, const QString& text) { zd::TypeAndLeave(*w, e, text); }
    std::string Shown() const {
        std::string out;
        for (const auto& s : msg.Shown) out += "[" + s.Text + "]";
        return out;
    }
    bool ShownText(const std::string& t) const {
        for (const auto& s : msg.Shown)
            if (s.Text == t) return true;
        return false;
    }
    static QString Label(const char* key, int n) { return Q(Text(key)) + QString(" (%1)").arg(n); }

    QTemporaryDir dir;
    QString root;
    tWatchedMessages msg;
    std::unique_ptr<TMainWindow> w;
    std::deque<QString> names;
    struct tAsked {
        bool Save;
        QString Start;
    };
    std::vector<tAsked> asked;
};

TEST_F(ChartFiles, LoadEditAndCloseAsksAndYesReallySaves) {
    const QString anna = Anna();
    Load(w->One, anna);
    EXPECT_TRUE(msg.Shown.empty()) << Shown();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].Save);
    EXPECT_EQ(asked[0].Start, w->DataDir());
    EXPECT_EQ(w->One->person->text(), "Test, Anna");
    EXPECT_EQ(w->One->place->text(), "Berlin");
    EXPECT_EQ(w->One->DST(), 1);
    EXPECT_FALSE(w->One->Modified());
    EXPECT_FALSE(w->One->button_save->isVisibleTo(w->One));
    EXPECT_TRUE(w->One->button_saveevent->isVisibleTo(w->One));
    ASSERT_TRUE(w->Ws.Slots[0].Planets);
    EXPECT_NEAR(w->Ws.Slots[0].Data.Lat, 52 + 31 / 60.0, 1e-9);

    // An edit marks the chart; closing asks about it, and Yes saves it under the chosen name.
    TypeAndLeave(w->One->person, "Test, Anna Maria");
    EXPECT_TRUE(w->One->Modified());
    EXPECT_TRUE(w->One->button_save->isVisibleTo(w->One));
    EXPECT_TRUE(w->One->LabelSave->isVisibleTo(w->One));
    msg.Clear();
    msg.Answers = {tMsgAnswer::Yes};
    const QString saved = root + "maria";  // no extension: ".aaf" is added
    names.push_back(saved);
    EXPECT_TRUE(w->close());
    ASSERT_EQ(msg.Count(tMsgType::Confirmation), 1) << Shown();
    EXPECT_EQ(msg.Unanswered, 0);
    EXPECT_EQ(asked.back().Start, w->DataDir() + "Test, Anna Maria.aaf");
    EXPECT_TRUE(ShownText(SavedMessage(S(saved) + ".aaf"))) << Shown();
    EXPECT_TRUE(w->Ws.SaveResult);
    EXPECT_FALSE(w->One->Modified());
    const QByteArray bytes = ReadAll(saved + ".aaf");
    EXPECT_TRUE(bytes.startsWith(
        "#: Created by Zodiarch 3.7\r\n#A93:Test, Anna Maria,f,21.6.1975,8:15,Berlin,Germany\r\n"))
        << bytes.left(120).toStdString();
}

TEST_F(ChartFiles, SaveWithRelocationOnWritesTheBirthPlace) {
    const std::string g = GlyphSet(false).glDeg;
    Load(w->One, Anna());
    // Empty place name: nothing stored.
    QTest::mouseClick(w->One->button_savereloc, Qt::LeftButton);
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Error);
    EXPECT_EQ(msg.Shown[0].Text, Text("Err15"));
    EXPECT_EQ(w->One->cb_reloc->count(), 0);
    msg.Clear();

    TypeAndLeave(w->One->place_reloc, "Tokyo");
    TypeAndLeave(w->One->lon_reloc, Q("139" + g + "45 " + Text("East")));
    TypeAndLeave(w->One->lat_reloc, Q("35" + g + "41 N"));
    QTest::mouseClick(w->One->button_savereloc, Qt::LeftButton);
    EXPECT_TRUE(msg.Shown.empty()) << Shown();
    EXPECT_EQ(w->One->cb_reloc->count(), 1);
    EXPECT_EQ(w->One->cb_reloc->currentText(), "Tokyo");
    EXPECT_EQ(w->One->LabelRelocList->text(), Label("LabelRelocList", 1));
    EXPECT_TRUE(w->One->RelocOn());
    EXPECT_TRUE(w->One->Modified());
    // The relocation place is computed; the birth place is shown grey.
    EXPECT_NEAR(w->Ws.Slots[0].Data.Lon, 139.75, 1e-9);
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    const QColor normal = QApplication::palette().color(QPalette::Active, QPalette::Text);
    ASSERT_NE(grey, normal);
    EXPECT_EQ(w->One->place->palette().color(QPalette::Active, QPalette::Text), grey);
    EXPECT_EQ(w->One->place_reloc->palette().color(QPalette::Active, QPalette::Text), normal);

    // The same name again: No keeps the list, Yes replaces the entry.
    msg.Answers = {tMsgAnswer::No};
    QTest::mouseClick(w->One->button_savereloc, Qt::LeftButton);
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Text, Text("Err16"));
    EXPECT_EQ(w->One->cb_reloc->count(), 1);
    msg.Clear();
    msg.Answers = {tMsgAnswer::Yes};
    QTest::mouseClick(w->One->button_savereloc, Qt::LeftButton);
    EXPECT_EQ(w->One->cb_reloc->count(), 1);
    EXPECT_EQ(msg.Unanswered, 0);
    msg.Clear();

    // Saving switches back to the birth place; the file holds it, and the stored place.
    const QString file = root + "reloc.aaf";
    Save(w->One, file);
    EXPECT_EQ(asked.back().Start, w->DataDir() + "Test, Anna.aaf");
    ASSERT_EQ(msg.Shown.size(), 1u) << Shown();
    EXPECT_EQ(msg.Shown[0].Text, SavedMessage(S(file)));
    EXPECT_FALSE(w->One->RelocOn());
    EXPECT_FALSE(w->One->Modified());
    EXPECT_NEAR(w->Ws.Slots[0].Data.Lon, 13.4, 1e-9);
    EXPECT_EQ(w->One->place->palette().color(QPalette::Active, QPalette::Text), normal);
    const QString text = QString::fromUtf8(ReadAll(file));
    EXPECT_TRUE(text.contains("\r\n#B93:*,52n31,13e24,1e00,1\r\n")) << S(text);
    EXPECT_TRUE(text.contains("\r\n#SUB1_OH:^,^,^,^,^,Tokyo,*\r\n#B93:^,35n41,139e45,^,^")) << S(text);

    // Loaded again: the stored place is there and is used when the list closes on it.
    Load(w->One, file);
    ASSERT_EQ(w->One->cb_reloc->count(), 1);
    EXPECT_EQ(w->One->LabelRelocList->text(), Label("LabelRelocList", 1));
    EXPECT_FALSE(w->One->RelocOn());
    w->One->place_reloc->clear();
    // Chosen as a user does: the list opened with a click, the place clicked in it.
    QComboBox* list = w->One->cb_reloc;
    QTest::mouseClick(list, Qt::LeftButton);
    QAbstractItemView* view = list->view();
    ASSERT_TRUE(view->isVisible()) << "the list did not open";
    // An open list takes no release for a double-click interval (a user's click comes later).
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(list->model()->index(0, 0)).center());
    EXPECT_EQ(w->One->place_reloc->text(), "Tokyo");
    EXPECT_TRUE(w->One->RelocOn());
    EXPECT_NEAR(w->Ws.Slots[0].Data.Lon, 139.75, 1e-9);

    // Deleting the only place leaves nothing selected.
    QTest::mouseClick(w->One->button_delreloc, Qt::LeftButton);
    EXPECT_EQ(w->One->cb_reloc->count(), 0);
    EXPECT_EQ(w->One->cb_reloc->currentIndex(), -1);
    EXPECT_EQ(w->One->LabelRelocList->text(), Label("LabelRelocList", 0));
    EXPECT_TRUE(w->One->Modified());

    // Relocation on without coordinates stays on the birth place.
    QTest::mouseClick(w->One->relocoff, Qt::LeftButton);
    w->One->lon_reloc->clear();
    QTest::mouseClick(w->One->relocon, Qt::LeftButton);
    EXPECT_FALSE(w->One->RelocOn());
    EXPECT_NEAR(w->Ws.Slots[0].Data.Lon, 13.4, 1e-9);
}

TEST_F(ChartFiles, EventsSurviveSaveAndLoad) {
    Load(w->One, Anna());
    w->InBox->setCurrentWidget(w->PageTwo);
    Load(w->Two, Bert());
    EXPECT_EQ(w->Two->person->text(), "Bert");
    TypeAndLeave(w->One->via, "edited");
    ASSERT_TRUE(w->One->Modified());
    msg.Clear();

    // Chart One becomes an event of chart Two.
    msg.Answers = {tMsgAnswer::Yes};
    QTest::mouseClick(w->One->button_saveevent, Qt::LeftButton);
    ASSERT_EQ(msg.Shown.size(), 1u) << Shown();
    EXPECT_EQ(msg.Shown[0].Text, Text("Q02A") + "\r\n\r\n\"Bert\"\r\n\r\n" + Text("Q02B"));
    ASSERT_EQ(w->Two->cb_event->count(), 1);
    EXPECT_EQ(w->Two->cb_event->itemText(0), "Test, Anna");
    EXPECT_EQ(w->Two->LabelEventList->text(), Label("LabelEventList", 1));
    EXPECT_FALSE(w->One->Modified());
    EXPECT_TRUE(w->Two->Modified());

    // The same name again, answered No: both lists stay as they are.
    msg.Clear();
    msg.Answers = {tMsgAnswer::Yes, tMsgAnswer::No};
    QTest::mouseClick(w->One->button_saveevent, Qt::LeftButton);
    ASSERT_EQ(msg.Shown.size(), 2u) << Shown();
    EXPECT_EQ(msg.Shown[1].Text, Text("Err19"));
    EXPECT_EQ(w->Two->cb_event->count(), 1);
    EXPECT_EQ(w->One->cb_event->count(), 0);

    // Chart Two is saved with its event and loaded back into slot One.
    msg.Clear();
    const QString bertFile = root + "bert2.aaf";
    w->InBox->setCurrentWidget(w->PageTwo);
    Save(w->Two, bertFile);
    EXPECT_TRUE(ShownText(SavedMessage(S(bertFile)))) << Shown();
    EXPECT_TRUE(QString::fromUtf8(ReadAll(bertFile))
                    .contains("\r\n#SUB1_EV:Test, Anna,f,21.6.1975,8:15,Berlin,Germany\r\n"));
    w->InBox->setCurrentWidget(w->PageOne);
    Load(w->One, bertFile);
    EXPECT_EQ(w->One->person->text(), "Bert");
    ASSERT_EQ(w->One->cb_event->count(), 1);
    EXPECT_EQ(w->One->LabelEventList->text(), Label("LabelEventList", 1));

    // The event of chart One loaded into slot Two is Anna's chart.
    msg.Clear();
    QTest::mouseClick(w->One->button_loadevent, Qt::LeftButton);
    EXPECT_TRUE(msg.Shown.empty()) << Shown();
    EXPECT_EQ(w->InBox->currentWidget(), w->PageTwo);
    EXPECT_EQ(w->Two->person->text(), "Test, Anna");
    EXPECT_EQ(w->Two->place->text(), "Berlin");
    EXPECT_TRUE(w->Two->fem->isChecked());
    EXPECT_FALSE(w->Two->Modified());
    ASSERT_TRUE(w->Ws.Slots[1].Planets);
    EXPECT_NEAR(w->Ws.Slots[1].Data.Lat, 52 + 31 / 60.0, 1e-9);

    // Deleted from chart One: nothing happens until an entry is picked.
    w->One->SetModified(false);
    w->One->cb_event->setCurrentIndex(-1);
    QTest::mouseClick(w->One->button_delevent, Qt::LeftButton);
    EXPECT_EQ(w->One->cb_event->count(), 1);
    EXPECT_FALSE(w->One->Modified());
    w->One->cb_event->setCurrentIndex(0);
    QTest::mouseClick(w->One->button_delevent, Qt::LeftButton);
    EXPECT_EQ(w->One->cb_event->count(), 0);
    EXPECT_EQ(w->One->LabelEventList->text(), Label("LabelEventList", 0));
    EXPECT_TRUE(w->One->Modified());
}

TEST_F(ChartFiles, OverwriteAnsweredNoLeavesTheOldFile) {
    const QString anna = Anna();
    Load(w->One, anna);
    const QByteArray before = ReadAll(anna);
    ASSERT_FALSE(before.isEmpty());
    TypeAndLeave(w->One->place, "Potsdam");
    msg.Clear();
    msg.Answers = {tMsgAnswer::No};
    Save(w->One, anna);
    ASSERT_EQ(msg.Shown.size(), 1u) << Shown();
    EXPECT_EQ(msg.Shown[0].Buttons, tMsgButtons::YesNo);
    EXPECT_EQ(msg.Shown[0].Text, S(anna) + " " + Text("exists.") + "\r\n\r\n" + Text("Replace it?"));
    EXPECT_EQ(ReadAll(anna), before);
    EXPECT_FALSE(w->Ws.SaveResult);
    EXPECT_TRUE(w->One->Modified());
    EXPECT_EQ(w->One->place->text(), "Potsdam");

    // Yes replaces it.
    msg.Clear();
    msg.Answers = {tMsgAnswer::Yes};
    Save(w->One, anna);
    EXPECT_TRUE(w->Ws.SaveResult);
    EXPECT_TRUE(QString::fromUtf8(ReadAll(anna)).contains(",Potsdam,Germany\r\n"));
}

// One chart saved over a file of several would drop the others: a warning whose default is No;
// No brings the save dialog back, Yes replaces the whole file.
TEST_F(ChartFiles, SavingOverAFileOfSeveralChartsWarnsFirst) {
    const QString anna = Anna();
    const QByteArray one = ReadAll(anna);
    const QString multi = root + "multi.aaf";
    {
        QFile f(multi);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(one + one + one), 3 * one.size());
    }
    const QByteArray before = ReadAll(multi);
    Load(w->One, anna);
    const QString proposed = w->DataDir() + "Test, Anna.aaf";
    struct Case {
        const char* what;
        std::deque<QString> names;  // the names chosen in the save dialogs, "" cancels
        tMsgAnswer answer;          // to the warning
        QString savedTo;            // "" when nothing is saved
    };
    const Case cases[] = {
        {"No then cancel", {multi, ""}, tMsgAnswer::No, ""},
        {"No then another name", {multi, root + "other.aaf"}, tMsgAnswer::No, root + "other.aaf"},
        {"Yes", {multi}, tMsgAnswer::Yes, multi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypeAndLeave(w->One->place, QString("Potsdam ") + c.what);
        ASSERT_TRUE(w->One->button_save->isVisible());
        msg.Clear();
        asked.clear();
        names = c.names;
        msg.Answers = {c.answer};
        QTest::mouseClick(w->One->button_save, Qt::LeftButton);
        ASSERT_GE(msg.Shown.size(), 1u) << Shown();
        EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Warning);
        EXPECT_EQ(msg.Shown[0].Buttons, tMsgButtons::YesNoDefaultNo);
        EXPECT_EQ(msg.Shown[0].Text, SaveOverGroupQuestion(S(multi), 3));
        EXPECT_NE(msg.Shown[0].Text.find(" 3 "), std::string::npos);
        EXPECT_EQ(msg.Unanswered, 0);
        EXPECT_TRUE(names.empty());
        ASSERT_EQ(asked.size(), c.names.size());
        for (const tAsked& a : asked) EXPECT_EQ(a.Start, proposed);
        EXPECT_EQ(w->Ws.SaveResult, !c.savedTo.isEmpty());
        if (c.savedTo != multi) {
            EXPECT_EQ(ReadAll(multi), before);
        } else {
            const std::string now = ReadAll(multi).toStdString();
            EXPECT_EQ(ChartRecordCount(now), 1);
            EXPECT_NE(now.find(std::string(",Potsdam ") + c.what + ","), std::string::npos);
        }
        if (!c.savedTo.isEmpty()) {
            EXPECT_TRUE(ReadAll(c.savedTo).contains(QByteArray(",Potsdam ") + c.what + ","));
            EXPECT_EQ(msg.Shown.back().Text, SavedMessage(S(c.savedTo)));
            EXPECT_FALSE(w->One->Modified());
        } else {
            EXPECT_EQ(msg.Shown.size(), 1u) << Shown();
            EXPECT_TRUE(w->One->Modified());
        }
    }
}

// After the file is written the slot is computed once more (its chart is a new one).
TEST_F(ChartFiles, SavingRecomputesTheSlotAfterWriting) {
    Load(w->One, Anna());
    TypeAndLeave(w->One->place, "Potsdam");
    const QString file = root + "recomputed.aaf";
    std::shared_ptr<const tChartResult> atSaved;
    QByteArray fileAtSaved;
    msg.OnShow = [&](const std::string& text) {
        if (text != SavedMessage(S(file))) return;
        atSaved = w->Ws.Slots[0].Chart;
        fileAtSaved = ReadAll(file);
    };
    msg.Clear();
    Save(w->One, file);
    msg.OnShow = nullptr;
    ASSERT_TRUE(atSaved) << Shown();
    EXPECT_FALSE(fileAtSaved.isEmpty());  // the message comes after the write
    ASSERT_TRUE(w->Ws.Slots[0].Chart);
    EXPECT_NE(w->Ws.Slots[0].Chart, atSaved);
    EXPECT_EQ(w->Ws.Slots[0].Chart->ChartData.JD, atSaved->ChartData.JD);
    EXPECT_TRUE(w->Ws.SaveResult);
    EXPECT_FALSE(w->One->Modified());
}

TEST_F(ChartFiles, ProposedNameAndUnnamedSlotTwo) {
    // A moved chart's "*" is not part of the proposed name; cancelling the dialog saves nothing.
    Load(w->One, Anna());
    w->MarkMovedOne();
    ASSERT_EQ(w->One->person->text(), "Test, Anna *");
    Save(w->One, QString());
    EXPECT_EQ(asked.back().Start, w->DataDir() + "Test, Anna.aaf");
    EXPECT_TRUE(msg.Shown.empty()) << Shown();
    EXPECT_FALSE(w->Ws.SaveResult);
    EXPECT_TRUE(w->One->Modified());

    // Slot Two without a name is not offered for saving.
    w->InBox->setCurrentWidget(w->PageTwo);
    w->Two->SetModified(true);
    const size_t dialogs = asked.size();
    QTest::mouseClick(w->Two->button_save, Qt::LeftButton);
    ASSERT_EQ(msg.Shown.size(), 1u) << Shown();
    EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Information);
    EXPECT_EQ(msg.Shown[0].Text, Text("Please enter a name!"));
    EXPECT_EQ(asked.size(), dialogs);
    EXPECT_FALSE(w->Ws.SaveResult);
}

TEST_F(ChartFiles, AFailingSaveShowsTheErrorAndLosesNothing) {
    Load(w->One, Anna());
    TypeAndLeave(w->One->place, "Potsdam");
    ASSERT_TRUE(QDir(root).mkdir("ro"));
    QFile plain(root + "plain");
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    struct Case {
        const char* what;
        QString file;
    };
    std::vector<Case> cases = {{"parent is a file", root + "plain/x.aaf"}};
    // A read-only directory stops everyone but the superuser.
    if (geteuid() != 0) {
        ASSERT_TRUE(QFile::setPermissions(root + "ro", QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        cases.push_back({"read-only directory", root + "ro/x.aaf"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        msg.Clear();
        Save(w->One, c.file);
        ASSERT_EQ(msg.Shown.size(), 1u) << Shown();
        EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Error);
        EXPECT_NE(msg.Shown[0].Text.find("x.aaf"), std::string::npos) << msg.Shown[0].Text;
        EXPECT_FALSE(QFile::exists(c.file));
        EXPECT_FALSE(w->Ws.SaveResult);
        EXPECT_TRUE(w->One->Modified());
        EXPECT_EQ(w->One->place->text(), "Potsdam");
    }
    // Closing: Yes with a save that fails keeps the window open.
    msg.Clear();
    msg.Answers = {tMsgAnswer::Yes};
    names.push_back(root + "plain/y.aaf");
    EXPECT_FALSE(w->close());
    EXPECT_EQ(msg.Count(tMsgType::Error), 1) << Shown();
    EXPECT_TRUE(w->One->Modified());
    QFile::setPermissions(root + "ro",
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// A file whose charts cannot be counted (too large to read) and a name that is no file (a pipe,
// whatever extension the save would add) are not replaced: a message, nothing written.
TEST_F(ChartFiles, ASaveOverAFileItCannotReadOrOverNoFileWritesNothing) {
    Load(w->One, Anna());
    {
        QFile huge(root + "huge.aaf");
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(kMaxReadBytes + 1));
    }
    ASSERT_EQ(mkfifo(S(root + "pipe").c_str(), 0600), 0);
    for (const QString& file : {root + "huge.aaf", root + "pipe"}) {
        SCOPED_TRACE(S(file));
        const QStringList before =
            QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        msg.Clear();
        Save(w->One, file);
        ASSERT_EQ(msg.Shown.size(), 1u) << Shown();
        EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Error);
        EXPECT_EQ(msg.Shown[0].Text.rfind(S(file) + ": ", 0), 0u) << msg.Shown[0].Text;
        EXPECT_FALSE(w->Ws.SaveResult);
        EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    }
    EXPECT_EQ(QFileInfo(root + "huge.aaf").size(), kMaxReadBytes + 1);
}

TEST_F(ChartFiles, GroupFilesAreRefused) {
    const QString anna = Anna();
    const QByteArray one = ReadAll(anna);
    QFile multi(root + "multi.aaf");
    ASSERT_TRUE(multi.open(QIODevice::WriteOnly));
    multi.write(one + one);
    multi.close();
    ASSERT_TRUE(QFile::copy(anna, root + "list.qck"));
    for (const QString& f : {root + "multi.aaf", root + "list.qck"}) {
        SCOPED_TRACE(S(f));
        msg.Clear();
        w->InBox->setCurrentWidget(w->PageOne);
        // The group dialog opens with the file ready to import; Cancel closes it.
        bool opened = false;
        QTimer::singleShot(0, [&] {
            opened = w->GroupDialog->isVisible() && w->GroupDialog->ImportFile() == f;
            QTest::mouseClick(w->GroupDialog->button_cancel, Qt::LeftButton);
        });
        Load(w->One, f);
        EXPECT_TRUE(opened);
        EXPECT_FALSE(w->GroupDialog->isVisible());
        ASSERT_EQ(msg.Shown.size(), 1u) << Shown();
        EXPECT_EQ(msg.Shown[0].Kind, tMsgType::Information);
        EXPECT_EQ(msg.Shown[0].Text, Text("Err21*1") + "\r\n\r\n" + Text("Err21*2"));
        EXPECT_EQ(w->One->person->text(), Q(Text("Now")));
        EXPECT_EQ(w->InBox->currentWidget(), w->PageIncSearch);
    }
}

TEST_F(ChartFiles, DaylightSavingAndSourceButtonsCycle) {
    for (TSlotPanel* p : {w->One, w->Two}) {
        SCOPED_TRACE(S(p->prefix));
        p->SetModified(false);
        const int start = p->DST();
        for (int i = 1; i <= 4; ++i) {
            QTest::mouseClick(p->button_DST, Qt::LeftButton);
            const int want = (start + i) % 4;
            EXPECT_EQ(p->DST(), want);
            EXPECT_EQ(S(p->button_DST->text()), DSTCaption(want));
        }
        EXPECT_TRUE(p->Modified());
        p->SetModified(false);
        for (int i = 1; i <= 11; ++i) {
            QTest::mouseClick(p->button_Source, Qt::LeftButton);
            EXPECT_EQ(p->Source(), i % 11);
            EXPECT_EQ(S(p->button_Source->text()), SourceCaption(i % 11));
        }
        EXPECT_TRUE(p->Modified());
    }
}

// The atlas button of chart One: the dialog is driven while it runs modally.
TEST_F(ChartFiles, AtlasButtonFillsThePlaceFields) {
    const std::string atlasDir = std::string(ZD_BIN_DIR) + "/atlas";
    if (!QFile::exists(Q(atlasDir + "/places_de.db3")))
        GTEST_SKIP() << "no generated atlas in " << atlasDir << " (build the target zodiarch_atlas_data)";
    ASSERT_NE(w->atlas, nullptr);
    w->One->date->setText(Q(FormatDate(1980, 7, 15)));
    w->One->time->setText(Q(FormatTime(14, 30, 0)));
    w->One->SetModified(false);
    // Picks Munich in Germany and accepts; any failure discards so that the test goes on.
    auto drive = [this] {
        QTimer::singleShot(0, w.get(), [this] {
            TAtlasDialog* d = w->atlas;  // the dialog that is open now
            d->atlas_country->setEditText("DE");
            d->atlas_countryExit();
            d->atlas_place->setText(QString::fromUtf8("München"));
            d->atlas_Search();
            for (int i = 0; i < d->lb_places->count(); ++i)
                if (d->lb_places->item(i)->text() == "Munich (Bavaria)") d->lb_places->setCurrentRow(i);
            d->button_selectClick();
            if (d->button_accept->isEnabled()) d->button_acceptClick();
            else d->button_discardClick();
        });
    };
    const std::string g = GlyphSet(false).glDeg;
    TAtlasDialog* first = w->atlas;
    drive();
    QTest::mouseClick(w->One->button_atlas, Qt::LeftButton);
    EXPECT_EQ(w->atlas, first);  // made once while nothing changes
    EXPECT_TRUE(msg.Shown.empty()) << Shown();
    EXPECT_EQ(w->One->place->text(), "Munich");
    EXPECT_EQ(w->One->country->text(), "DE");
    EXPECT_EQ(S(w->One->lon->text()), "11" + g + "35 " + Text("East"));
    EXPECT_EQ(S(w->One->lat->text()), "48" + g + "08 N");
    EXPECT_EQ(w->One->tz->text(), "+2");
    EXPECT_EQ(w->One->tzname->text(), "CEST");
    EXPECT_EQ(w->One->DST(), 1);
    EXPECT_TRUE(w->One->Modified());
    EXPECT_NEAR(w->Ws.Slots[0].Data.Lon, 11 + 35 / 60.0, 1e-9);
    EXPECT_NEAR(w->Ws.Slots[0].Data.ZoneHours, 2, 1e-9);

    // The relocation button fills the relocation fields and switches relocation on.
    drive();
    QTest::mouseClick(w->One->button_atlas_reloc, Qt::LeftButton);
    EXPECT_EQ(w->One->place_reloc->text(), "Munich");
    EXPECT_EQ(S(w->One->lat_reloc->text()), "48" + g + "08 N");
    EXPECT_TRUE(w->One->RelocOn());

    // The default location of the preferences page has its own atlas button.
    auto* def = w->findChild<QPushButton*>("def_button_atlas");
    ASSERT_NE(def, nullptr);
    ASSERT_NE(w->Prefs, nullptr);
    drive();
    QTest::mouseClick(def, Qt::LeftButton);
    EXPECT_EQ(w->Prefs->def_place->text(), "Munich");
    EXPECT_EQ(w->Prefs->def_country->text(), "DE");
    EXPECT_EQ(S(w->Prefs->def_lon->text()), "11" + g + "35 " + Text("East"));
    EXPECT_EQ(w->Ws.Settings.Place, "Munich");

    // After a change of the language the dialog is made anew, with the country names of the
    // new language.
    const int de = w->LanList.indexOf("_de");
    if (de < 0) return;
    const int en = w->LanList.indexOf("_en");
    w->Prefs->rgLanguage->SetItemIndex(de);
    w->rgLanguageClick();
    drive();
    QTest::mouseClick(w->One->button_atlas, Qt::LeftButton);
    // (A pointer comparison with the old dialog would not prove this: the new one may be
    // allocated at the freed address.)
    EXPECT_GE(w->atlas->atlas_country->findText("Deutschland"), 0);
    w->Prefs->rgLanguage->SetItemIndex(en);
    w->rgLanguageClick();
}

// zodiarch-cli chart --aaf computes the same chart as the fields given on the command line.
TEST_F(ChartFiles, CliChartFromAChartFile) {
    const QString cli = QString(ZD_BIN_DIR) + "/zodiarch-cli";
    if (!QFile::exists(cli)) GTEST_SKIP() << "no zodiarch-cli in " << ZD_BIN_DIR;
    const QString anna = Anna();
    auto run = [&](const QStringList& args, int* status, QByteArray* err = nullptr) {
        QProcess p;
        p.start(cli, args);
        EXPECT_TRUE(p.waitForFinished(60000));
        *status = p.exitCode();
        if (err) *err = p.readAllStandardError();
        return p.readAllStandardOutput();
    };
    for (const char* hsys : {"P", "E"}) {
        SCOPED_TRACE(hsys);
        int a = -1, b = -1;
        const QByteArray fromFile = run({"chart", "--aaf", anna, "--hsys", hsys, "--json"}, &a);
        const QByteArray fromArgs = run({"chart", "--date", "21.6.1975", "--time", "8:15", "--zone", "2",
                                         "--lon", "13e24", "--lat", "52n31", "--hsys", hsys, "--json"},
                                        &b);
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 0);
        EXPECT_FALSE(fromFile.isEmpty());
        EXPECT_EQ(fromFile, fromArgs);
    }
    struct Bad {
        QStringList args;
        const char* says;
    };
    for (const Bad& c : std::vector<Bad>{{{"chart", "--aaf", root + "none.aaf"}, "--aaf"},
                                         {{"chart", "--aaf", anna, "--date", "1.1.2000"}, "--date"},
                                         {{"chart", "--aaf"}, "--aaf"}}) {
        int status = -1;
        QByteArray err;
        run(c.args, &status, &err);
        EXPECT_EQ(status, 2) << S(c.args.join(' '));
        EXPECT_TRUE(err.contains(c.says)) << err.toStdString();
    }
}

}  // namespace
}  // namespace zd
