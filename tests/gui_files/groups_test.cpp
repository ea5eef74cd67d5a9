// The group dialog driven like a user (offscreen, real files in a temporary data folder): a file
// of several charts chosen for loading opens the dialog ready to import and Import writes the
// chart files; a group composed from the file view is saved, made new, loaded again and edited;
// the group is exported, and a file there is replaced only when the user agrees.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <memory>

#include "app/gui/dialogs/groupdialog.h"
#include "app/gui/pages/searchpages.h"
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

QStringList Items(QListWidget* l) {
    QStringList out;
    for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
    return out;
}

class Groups : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp("test_gui_groups");
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/";
        w = std::make_unique<TMainWindow>(TestStartOptions(&msg));
        w->AskFileName = [this](bool, const QString&, const QString&) { return Next(); };
        w->show();
        QApplication::processEvents();
        w->Ws.Settings.DataDir = S(root);
        d = w->GroupDialog;
        ASSERT_NE(d, nullptr);
        d->AskFileName = [this](bool, const QString&, const QString&) { return Next(); };
        msg.Clear();
    }
    void TearDown() override {
        if (w) {
            w->One->SetModified(false);
            w->Two->SetModified(false);
        }
        w.reset();
    }
    QString Next() {
        if (names.empty()) {
            ADD_FAILURE() << "unexpected file dialog";
            return {};
        }
        QString n = names.front();
        names.pop_front();
        return n;
    }
    // A chart file written by the files library.
    QString MakeChart(const QString& name, const std::string& person) {
        tSlotInput in;
        in.Person = person;
        in.Date = FormatDate(1975, 6, 21);
        in.Time = FormatTime(8, 15, 0);
        in.TZ = "+2";
        in.DST = 1;
        in.Lon = "13" + GlyphSet(false).glDeg + "24 " + Text("East");
        in.Lat = "52" + GlyphSet(false).glDeg + "31 N";
        in.Place = "Berlin";
        tChartResult r = ComputeChart(ChartInputOf(in), tCalcSettings{});
        const tStatus saved = SaveHoroscope(S(root + name), in, r.Planets, 0);
        EXPECT_TRUE(saved.IsOk()) << saved.Message;
        return root + name;
    }
    void Click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    // Runs fn while the dialog is up (it is modal), then the dialog must be closed.
    void WhileOpen(std::function<void()> fn, std::function<void()> open) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = d->isVisible();
            fn();
            if (d->isVisible()) Click(d->button_cancel);
        });
        open();
        EXPECT_TRUE(ran) << "the group dialog did not open";
        EXPECT_FALSE(d->isVisible());
    }
    std::string Shown() const {
        std::string out;
        for (const auto& s : msg.Shown) out += "[" + s.Text + "]";
        return out;
    }

    QTemporaryDir dir;
    QString root;
    tScriptedMessages msg;
    std::unique_ptr<TMainWindow> w;
    TGroupDialog* d = nullptr;
    std::deque<QString> names;
};

TEST_F(Groups, AFileOfSeveralChartsOpensTheDialogAndImportWritesTheCharts) {
    QByteArray multi;
    for (const char* who : {"Anna", "Bert", "Carl"}) multi += ReadAll(MakeChart(QString(who) + ".aaf", who));
    QFile f(root + "club.aaf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(multi);
    f.close();

    names.push_back(root + "club.aaf");
    WhileOpen(
        [&] {
            EXPECT_TRUE(d->ImportLabel->isVisible());
            Click(d->button_import);
            EXPECT_EQ(Items(d->GroupListView),
                      (QStringList{"club/Anna.aaf", "club/Bert.aaf", "club/Carl.aaf"}));
            // The file view shows the new folder with its charts.
            EXPECT_EQ(d->Folder(), root + "club");
            EXPECT_EQ(Items(d->GroupFilesView), (QStringList{"Anna.aaf", "Bert.aaf", "Carl.aaf"}));
            Click(d->button_ok);
        },
        [&] { QTest::mouseClick(w->One->button_load, Qt::LeftButton); });
    for (const char* who : {"Anna", "Bert", "Carl"}) {
        SCOPED_TRACE(who);
        std::vector<std::string> lines = SplitAafLines(ReadAll(root + "club/" + who + ".aaf").toStdString());
        tSlotInput s;
        ASSERT_EQ(ReadAAF(lines, s), kAafOk);
        EXPECT_EQ(s.Person, who);
    }
    ASSERT_EQ(msg.Shown.size(), 2u) << Shown();
    EXPECT_EQ(msg.Shown[0].Text, Text("Err21*1") + "\r\n\r\n" + Text("Err21*2"));
    EXPECT_EQ(msg.Shown[1].Text.substr(0, 2 + Text("ImportsSaved").size()), "3 " + Text("ImportsSaved"));
    EXPECT_EQ(w->GroupLeftbox, (QStringList{"club/Anna.aaf", "club/Bert.aaf", "club/Carl.aaf"}));
    EXPECT_EQ(w->InBox->currentWidget(), w->PageIncSearch);
    EXPECT_EQ(w->One->person->text(), Q(Text("Now"))) << "the slot was loaded";
}

TEST_F(Groups, AFileOfSeveralChartsNamedOnTheCommandLineOpensTheDialog) {
    QByteArray multi;
    for (const char* who : {"Anna", "Bert"}) multi += ReadAll(MakeChart(QString(who) + ".aaf", who));
    QFile f(root + "pair.aaf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(multi);
    f.close();
    w.reset();
    tStartOptions o = TestStartOptions(&msg);
    o.Arguments = {root + "pair.aaf"};
    bool readyToImport = false, seen = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* open = qobject_cast<TGroupDialog*>(QApplication::activeModalWidget())) {
            seen = true;
            readyToImport = open->ImportLabel->isVisible();
            Click(open->button_cancel);
        }
    });
    poll.start(10);
    w = std::make_unique<TMainWindow>(o);
    w->show();
    // Until the dialog shows, however busy the machine; the bound only ends a test that hangs.
    QElapsedTimer waited;
    waited.start();
    while (!seen && waited.elapsed() < 60000) QTest::qWait(10);
    EXPECT_TRUE(seen) << "the group dialog did not open";
    EXPECT_TRUE(readyToImport);
    EXPECT_EQ(w->InBox->currentWidget(), w->PageIncSearch);
    EXPECT_EQ(w->One->person->text(), Q(Text("Now"))) << "the slot was loaded";
}

TEST_F(Groups, AGroupIsComposedSavedLoadedAgainAndExported) {
    MakeChart("anna.aaf", "Anna");
    MakeChart("bert.aaf", "Bert");
    MakeChart("carl.aaf", "Carl");
    w->InBox->setCurrentWidget(w->PageIncSearch);
    WhileOpen(
        [&] {
            ASSERT_EQ(Items(d->GroupFilesView), (QStringList{"anna.aaf", "bert.aaf", "carl.aaf"}));
            d->GroupFilesView->item(0)->setSelected(true);
            d->GroupFilesView->item(1)->setSelected(true);
            Click(d->button_select);
            Click(d->button_select);  // the same files again change nothing
            EXPECT_EQ(Items(d->GroupListView), (QStringList{"anna.aaf", "bert.aaf"}));

            names.push_back(root + "friends");
            Click(d->button_save);
            EXPECT_EQ(ReadAll(root + "friends.zgp"), "anna.aaf\r\nbert.aaf\r\n");
            // A chart file chosen by mistake is not turned into a group file, even on Yes.
            const QByteArray carl = ReadAll(root + "carl.aaf");
            msg.Answers = {tMsgAnswer::Yes};
            names.push_back(root + "carl.aaf");
            Click(d->button_save);
            EXPECT_EQ(ReadAll(root + "carl.aaf"), carl);
            EXPECT_EQ(msg.Shown.back().Kind, tMsgType::Error);
            EXPECT_NE(msg.Shown.back().Text.find("carl.aaf"), std::string::npos) << msg.Shown.back().Text;
            // Saving over it asks; No leaves the file.
            d->GroupFilesView->clearSelection();
            d->GroupFilesView->item(2)->setSelected(true);
            Click(d->button_select);
            msg.Answers = {tMsgAnswer::No};
            names.push_back(root + "friends.zgp");
            Click(d->button_save);
            EXPECT_EQ(ReadAll(root + "friends.zgp"), "anna.aaf\r\nbert.aaf\r\n");

            Click(d->button_new);
            EXPECT_TRUE(Items(d->GroupListView).isEmpty());
            names.push_back(root + "friends.zgp");
            Click(d->button_load);
            EXPECT_EQ(Items(d->GroupListView), (QStringList{"anna.aaf", "bert.aaf"}));
            d->GroupListView->item(0)->setSelected(true);
            Click(d->button_deselect);
            EXPECT_EQ(Items(d->GroupListView), (QStringList{"bert.aaf"}));

            names.push_back(root + "out.qck");
            Click(d->button_export);
            EXPECT_EQ(ReadAll(root + "out.qck").left(23), "Bert                   ");
            // Replaced only on Yes.
            msg.Answers = {tMsgAnswer::Yes};
            d->GroupFilesView->clearSelection();
            d->GroupFilesView->item(0)->setSelected(true);
            Click(d->button_select);
            names.push_back(root + "out.qck");
            Click(d->button_export);
            EXPECT_EQ(ReadAll(root + "out.qck").count('\n'), 2);
            Click(d->button_ok);
        },
        [&] { QTest::mouseClick(w->IncSearchGroup, Qt::LeftButton); });
    EXPECT_EQ(w->GroupLeftbox, (QStringList{"bert.aaf", "anna.aaf"}));
    EXPECT_EQ(w->IncSearchSource, Q(Text("Group")) + " friends");
    EXPECT_EQ(msg.Unanswered, 0) << Shown();

    // The search page's button: Cancel changes nothing, a missing group file is reported.
    w->NewAnalysis = false;
    WhileOpen(
        [&] {
            names.push_back(root + "none.zgp");
            Click(d->button_load);
            EXPECT_EQ(msg.Shown.back().Text, Text("File not found"));
        },
        [&] { QTest::mouseClick(w->button_selgroups, Qt::LeftButton); });
    EXPECT_TRUE(w->GroupSearch.isEmpty());
    EXPECT_FALSE(w->NewAnalysis);
}

TEST_F(Groups, AChosenGroupIsWhatTheSearchTheAnalysisAndTheNameSearchRead) {
    MakeChart("anna.aaf", "Anna");
    MakeChart("bert.aaf", "Bert");
    MakeChart("carl.aaf", "Carl");
    w->RightArea->setCurrentWidget(w->PageSearch);
    auto chooseAnnaAndCarl = [&] {
        ASSERT_EQ(Items(d->GroupFilesView), (QStringList{"anna.aaf", "bert.aaf", "carl.aaf"}));
        d->GroupFilesView->item(0)->setSelected(true);
        d->GroupFilesView->item(2)->setSelected(true);
        Click(d->button_select);
        Click(d->button_ok);
    };
    // Chosen on the analysis page, the group is the source of both pages.
    WhileOpen(chooseAnnaAndCarl, [&] { QTest::mouseClick(w->button_selgroups_analyze, Qt::LeftButton); });
    EXPECT_EQ(w->GroupSearch, (QStringList{"anna.aaf", "carl.aaf"}));
    TPositionSearchPage* p = w->PositionSearch;
    EXPECT_TRUE(TCollectionPage::InGroupMode(p->diredit_search->text())) << S(p->diredit_search->text());
    EXPECT_EQ(w->Analyze->diredit_analyze->text(), p->diredit_search->text());

    // The three charts are of one moment: the Sun's sign holds the two of the group, not three.
    p->list_search_planets->setCurrentRow(0);
    int found = 0;
    for (int sign = 0; sign < 12; ++sign) {
        p->list_search_signs->setCurrentRow(sign);
        QTest::mouseClick(p->button_search, Qt::LeftButton);
        found += p->sg_search_results->rowCount();
        for (int r = 0; r < p->sg_search_results->rowCount(); ++r)
            EXPECT_NE(p->sg_search_results->item(r, 1)->text(), "bert");
    }
    EXPECT_EQ(found, 2);
    w->SearchTabs->setCurrentWidget(w->Analyze);
    QTest::mouseClick(w->Analyze->button_analyze, Qt::LeftButton);
    EXPECT_EQ(w->Analyze->Result().Charts, 2u);

    // A group entry whose file has gone is reported by name; the rest is searched.
    ASSERT_TRUE(QFile::remove(root + "carl.aaf"));
    w->SearchTabs->setCurrentWidget(p);
    p->list_search_signs->setCurrentRow(12);  // 1. House
    QTest::mouseClick(p->button_search, Qt::LeftButton);
    ASSERT_EQ(p->list_search_skipped->count(), 1);
    EXPECT_TRUE(p->list_search_skipped->item(0)->text().contains("carl.aaf"));

    // The name search's own group: the listing holds the group's charts that exist.
    w->InBox->setCurrentWidget(w->PageIncSearch);
    WhileOpen(
        [&] {
            d->GroupFilesView->item(1)->setSelected(true);
            Click(d->button_select);
            Click(d->button_ok);
        },
        [&] { QTest::mouseClick(w->IncSearchGroup, Qt::LeftButton); });
    EXPECT_TRUE(TCollectionPage::InGroupMode(w->IncSearch->IncSearchDir->text()));
    ASSERT_EQ(w->IncSearch->IncSearchModel->rowCount(), 1);
    EXPECT_EQ(w->IncSearch->IncSearchModel->data(w->IncSearch->IncSearchModel->index(0, 0)).toString(),
              "bert");
    // Back to a folder: every chart file in it.
    w->IncSearch->AskFolder = [&](const QString& start) {
        EXPECT_EQ(start, root);
        return root;
    };
    QTest::mouseClick(w->IncSearch->IncSearchSeldir, Qt::LeftButton);
    EXPECT_EQ(w->IncSearch->IncSearchModel->rowCount(), 2);  // anna, bert (carl is gone)
    EXPECT_FALSE(TCollectionPage::InGroupMode(w->IncSearch->IncSearchDir->text()));
}

}  // namespace
}  // namespace zd
