// The collection pages of the main window driven like a user (offscreen, a generated
// collection in a temporary folder): a position-search result loads into slot One with one
// click, a name-search result into slot Two, and the analysis draws its bars.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QListWidget>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "analysis/chartsearch.h"
#include "app/gui/pages/searchpages.h"
#include "app/gui/window/mainwindow.h"
#include "core/lang.h"
#include "render/analyzechart.h"
#include "render/qtstr.h"
#include "tests/support/cli_run.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

class SearchPages : public ::testing::Test {
protected:
    // Runs before each test: the fixture's application comes first, then the chart generator from
    // the build folder writes 40 charts with the fixed seed 5 into root, so every run sees the
    // same collection. The window is built only after the command returns 0, so a failed
    // generation stops the test before any window opens.
    void SetUp() override {
        TestApp("test_gui_search");
        ASSERT_TRUE(dir.isValid());
        // root keeps its trailing slash because the pages show their folder that way, and the
        // tests compare against root.
        root = dir.path() + "/charts/";
        const std::string cmd = std::string(ZD_BIN_DIR) + "/zodiarch-gencharts --out " + S(root) +
                                " --count 40 --seed 5 --per-dir 25 > /dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        w = std::make_unique<TMainWindow>(TestStartOptions(&msg));
        w->show();
        QApplication::processEvents();
        // Messages shown while the window started are dropped, so each test counts only its own.
        msg.Clear();
    }
    // The tests load charts into One and Two, so both slots are marked unmodified before reset
    // destroys the window; dir, declared earlier, is removed after that.
    void TearDown() override {
        if (w) {
            w->One->SetModified(false);
            w->Two->SetModified(false);
        }
        w.reset();
    }
    // Scrolls first because an off-screen cell's rectangle lies outside the viewport and the click
    // would miss it; then one left click at the cell's centre goes through the view as a user's
    // would.
    static void ClickCell(QTableView* t, int row, int column) {
        t->scrollTo(t->model()->index(row, column));
        const QRect r = t->visualRect(t->model()->index(row, column));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, r.center());
    }
    static void ClickItem(QListWidget* l, int row) {
        l->scrollToItem(l->item(row));
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
    }
    QTemporaryDir dir;
    QString root;
    tScriptedMessages msg;
    std::unique_ptr<TMainWindow> w;
};

TEST_F(SearchPages, PositionSearchResultLoadsIntoSlotOneWithOneClick) {
    w->RightArea->setCurrentWidget(w->PageSearch);
    TPositionSearchPage* p = w->PositionSearch;
    // The folder chosen on the search page is also the analysis page's source.
    QString askedFrom;
    // Stands in for the folder dialog: it records the start folder and returns the path without a
    // trailing slash, so the page must add one itself.
    p->AskFolder = [&](const QString& start) {
        askedFrom = start;
        return dir.path() + "/charts";
    };
    QTest::mouseClick(p->button_seldir_search, Qt::LeftButton);
    EXPECT_EQ(askedFrom, WithTrailingSlash(w->DataDir()));
    EXPECT_EQ(p->diredit_search->text(), root);
    EXPECT_EQ(w->Analyze->diredit_analyze->text(), root);
    // Item 6 and item 13 are the same choice as the library target {6, -1, 2}.
    ClickItem(p->list_search_planets, 6);  // Jupiter
    ClickItem(p->list_search_signs, 13);   // 2. House
    QTest::mouseClick(p->button_search, Qt::LeftButton);
    // Asserted, so the last-row lookups below always have a row.
    ASSERT_GT(p->sg_search_results->rowCount(), 0);

    // The rows are those of the library's search over the same folder.
    std::vector<tSkippedFile> skipped;
    // skipped collects files the listing could not use; the test does not check it.
    const tSearchResult expect = PositionSearch(ListChartFiles(S(root), skipped), {6, -1, 2}, S(root));
    ASSERT_EQ(p->sg_search_results->rowCount(), static_cast<int>(expect.Matches.size()));
    const int row = p->sg_search_results->rowCount() - 1;
    EXPECT_EQ(S(p->sg_search_results->item(row, 0)->text()), expect.Matches.back().Position);
    EXPECT_EQ(S(p->sg_search_results->item(row, 2)->text()), expect.Matches.back().Dir);
    const QString name = p->sg_search_results->item(row, 1)->text();
    EXPECT_EQ(p->sg_search_results->item(row, 3)->text(), Tx("Load One"));

    // A single click on the button column is enough to load; no double click is sent.
    ClickCell(p->sg_search_results, row, 3);
    QApplication::processEvents();
    EXPECT_EQ(QString::fromStdString(w->One->ToInput().Person), name);
    EXPECT_EQ(w->InBox->currentWidget(), w->PageOne);
    EXPECT_EQ(w->RightArea->currentWidget(), w->PageWheelOne);
    // The streamed text is evaluated only when the check fails, that is when a message exists, so
    // front() has an element.
    EXPECT_EQ(msg.Shown.size(), 0u) << msg.Shown.front().Text;
}

TEST_F(SearchPages, NameSearchNarrowsWhileTypingAndLoadsIntoSlotTwo) {
    TIncSearchPage* p = w->IncSearch;
    // The folder is set before the page is shown; processEvents lets the page fill its list.
    p->IncSearchDir->setText(root);
    w->InBox->setCurrentWidget(w->PageIncSearch);
    QApplication::processEvents();
    EXPECT_EQ(p->IncSearchModel->rowCount(), 40);  // an empty text lists every chart file
    p->IncSearchEdit->setFocus();
    // keyClicks sends each character separately, so the list narrows once per keystroke.
    QTest::keyClicks(p->IncSearchEdit, " 3");
    // Names end in their number: " 3" matches 3 and 30 .. 39.
    ASSERT_EQ(p->IncSearchModel->rowCount(), 11);
    QTest::keyClicks(p->IncSearchEdit, "7");
    ASSERT_EQ(p->IncSearchModel->rowCount(), 1);
    const QString name = p->IncSearchModel->index(0, 0).data().toString();
    EXPECT_TRUE(name.endsWith(" 37")) << S(name);
    // Column 3 holds the subfolder that the chart lies in.
    EXPECT_EQ(p->IncSearchModel->index(0, 3).data().toString(), "d0001");

    // The folder opens in the file manager.
    QUrl opened;
    // Replaces the file manager call, so the test only captures the URL.
    p->OpenFolder = [&](const QUrl& u) { opened = u; };
    QTest::mouseClick(p->DirStartExplorerButton, Qt::LeftButton);
    EXPECT_EQ(opened, QUrl::fromLocalFile(root));

    ClickCell(p->IncSearchResults, 0, 2);  // "Load Two"
    QApplication::processEvents();
    EXPECT_EQ(QString::fromStdString(w->Two->ToInput().Person), name);
    EXPECT_EQ(msg.Shown.size(), 0u) << msg.Shown.front().Text;
}

TEST_F(SearchPages, AnalysisDrawsTheBarsOfTheCountedCollection) {
    w->RightArea->setCurrentWidget(w->PageSearch);
    w->SearchTabs->setCurrentWidget(w->Analyze);
    TAnalyzePage* p = w->Analyze;
    p->diredit_analyze->setText(root);
    // The click runs the whole count; processEvents lets the drawing reach AnalyzeSpace.
    QTest::mouseClick(p->button_analyze, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(p->Result().Charts, 40u);
    ASSERT_FALSE(p->AnalyzeSpace->pixmap().isNull());
    const QImage img = p->AnalyzeSpace->pixmap().toImage();

    // The four element bars of the Sun stand on the base line at y 180 in their colours, each as
    // high as its count (scale 150 / the largest).
    const std::vector<tAnalyzeCell> el = CombineBodies(p->Result(), tStatistic::Elements, {0});
    // most starts at 1, so the scale never divides by zero even when every count is 0.
    std::int64_t most = 1;
    for (const auto& c : el) most = std::max(most, c.Count);
    const QRgb colours[] = {qRgb(0xD7, 0x57, 0x61), qRgb(0x67, 0xCF, 0x5D), qRgb(0xEF, 0xBF, 0x41),
                            qRgb(0x32, 0x7E, 0xD9)};
    for (int i = 0; i < 4; ++i) {
        // Bar i starts at 10 + 120 * i and is probed 40 pixels in: for i = 2 the probe is at x
        // 290.
        const int x = 10 + 120 * i + 40;
        // A count of 12 when the largest is 15 gives 12 * 150 / 15 = 120, so the bar's top row is
        // y 60; the largest count always reaches y 30.
        const int h = static_cast<int>(
            std::lround(static_cast<double>(el[static_cast<size_t>(i)].Count) * 150.0 / most));
        // Row 179 is the bar's lowest row, row 180 - h its top, and two rows above the top must
        // not be the bar colour.
        EXPECT_EQ(img.pixel(x, 179), colours[i]) << i;
        EXPECT_EQ(img.pixel(x, 180 - h), colours[i]) << i;
        EXPECT_NE(img.pixel(x, 180 - h - 2), colours[i]) << i;
    }

    // Another statistic redraws from the same count: twelve sign bars.
    ClickItem(p->list_analyze, 1);
    QApplication::processEvents();
    const QImage signs = p->AnalyzeSpace->pixmap().toImage();
    EXPECT_NE(signs, img);
    // Sign bars are 38 pixels apart from x 10 and probed 14 pixels in at y 371; the colours repeat
    // every four signs, so sign 5 is probed at x 214 in colours[1].
    for (int s = 0; s < 12; ++s) EXPECT_EQ(signs.pixel(10 + 38 * s + 14, 371), colours[s % 4]) << s;

    // A screenshot of the first statistic is saved only when ZD_SCREENSHOT_DIR is set.
    if (const char* shots = std::getenv("ZD_SCREENSHOT_DIR")) {
        ClickItem(p->list_analyze, 0);
        QApplication::processEvents();
        w->grab().save(QString(shots) + "/analysis_page.png");
    }
}

TEST_F(SearchPages, TheDiagramIsCopiedAndPrinted) {
    w->RightArea->setCurrentWidget(w->PageSearch);
    w->SearchTabs->setCurrentWidget(w->Analyze);
    TAnalyzePage* p = w->Analyze;
    EXPECT_FALSE(p->AnalyzeCopy->isEnabled()) << "nothing to copy before the first count";
    p->diredit_analyze->setText(root);
    QTest::mouseClick(p->button_analyze, Qt::LeftButton);
    // The count has finished by the time the click returns, so no processEvents is needed before
    // the check.
    ASSERT_TRUE(p->AnalyzeCopy->isEnabled());

    // Cleared, so the image read back cannot be an older one.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(p->AnalyzeCopy, Qt::LeftButton);
    const QImage copied = QGuiApplication::clipboard()->image();
    EXPECT_EQ(copied.size(), AnalyzeDrawingSize());
    // Both sides are converted to RGB32, so only the pixels are compared, not the alpha or the
    // format.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32),
              AnalyzeChartImage(p->Drawing(), Qt::white).convertToFormat(QImage::Format_RGB32));
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Text, Text("DiagramCopied"));

    // The print half needs pdftotext; without it the test is skipped after the copy checks have
    // run.
    if (std::system("pdftotext -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "no poppler-utils";
    const QString printed = dir.filePath("diagram.pdf");
    // The printer writes a PDF into the temporary folder, so no real printer is used.
    p->Printer().setOutputFormat(QPrinter::PdfFormat);
    p->Printer().setOutputFileName(printed);
    bool dialogSeen = false;
    // A zero-time timer runs inside the print dialog's modal loop; if no print dialog is modal,
    // dialogSeen stays false and the assertion fails.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        dialogSeen = d != nullptr;
        if (d) d->accept();
    });
    QTest::mouseClick(p->AnalyzePrint, Qt::LeftButton);
    ASSERT_TRUE(dialogSeen);
    // The diagram's titles are text on the page, not pixels.
    const std::string text = ShellOutput("pdftotext " + S(printed) + " - 2>/dev/null");
    EXPECT_NE(text.find(Text("Fire")), std::string::npos) << text;
}

TEST_F(SearchPages, ALongScanShowsItsProgressAndCancelStopsIt) {
    w->RightArea->setCurrentWidget(w->PageSearch);
    TPositionSearchPage* p = w->PositionSearch;
    TAnalyzePage* a = w->Analyze;
    p->diredit_search->setText(root);
    a->diredit_analyze->setText(root);
    // The scans wait until Cancel is pressed in their progress dialog.
    for (TCollectionPage* page : {static_cast<TCollectionPage*>(p), static_cast<TCollectionPage*>(a)}) {
        // A delay of 0 shows the progress dialog as soon as a scan starts.
        page->ProgressAfterMs = 0;
        // The hook blocks the scan, checking every 2 ms, until Cancel is pressed.
        page->ScanStarted = [](const tScanControl& c) {
            while (!c.Cancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        };
    }
    int dialogs = 0;
    bool pageDisabled = false;
    QTimer poll;
    // Every 10 ms the poll looks for the visible dialog named ScanProgress, records whether a page
    // is disabled while it is up, and clicks its push button; the ASSERT inside the lambda leaves
    // only the lambda.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = w->findChild<QProgressDialog*>("ScanProgress");
        if (!d || !d->isVisible()) return;
        ++dialogs;
        pageDisabled = !p->isEnabled() || !a->isEnabled();
        auto* cancel = d->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });

    // A first full count, then a stopped one keeps it and counts again next time. The first
    // count runs before Cancel is pressed for any dialog: on a busy machine it may take long
    // enough to show its own.
    a->ScanStarted = nullptr;
    w->SearchTabs->setCurrentWidget(a);
    QTest::mouseClick(a->button_analyze, Qt::LeftButton);
    ASSERT_EQ(a->Result().Charts, 40u);
    poll.start(10);
    a->ScanStarted = p->ScanStarted;
    // NewAnalysis makes the click count again; after the cancel it stays set and the earlier count
    // of 40 is kept.
    a->NewAnalysis = true;
    dialogs = 0;
    QTest::mouseClick(a->button_analyze, Qt::LeftButton);
    EXPECT_GE(dialogs, 1);
    EXPECT_EQ(a->Result().Charts, 40u);
    EXPECT_TRUE(a->NewAnalysis);
    EXPECT_EQ(a->LabelSkipped->text(), Tx("SearchCancelled"));

    w->SearchTabs->setCurrentWidget(p);
    dialogs = 0;
    QTest::mouseClick(p->button_search, Qt::LeftButton);
    EXPECT_GE(dialogs, 1);
    // pageDisabled was recorded while the dialog was up; the page must be enabled again
    // afterwards.
    EXPECT_TRUE(pageDisabled);
    EXPECT_TRUE(p->isEnabled());
    EXPECT_EQ(p->sg_search_results->rowCount(), 0);
    EXPECT_EQ(p->LabelSkipped->text(), Tx("SearchCancelled"));

    // Without a cancel the same search lists its charts.
    p->ScanStarted = nullptr;
    QTest::mouseClick(p->button_search, Qt::LeftButton);
    EXPECT_GT(p->sg_search_results->rowCount(), 0);
}

// Charts saved without positions: the search computes them from the birth data, "stored
// positions only" leaves them out, and an aspect search lists what the library finds.
TEST_F(SearchPages, ChartsWithoutPositionsAreComputedAndSearchedByAspect) {
    const QString bare = dir.path() + "/bare/";
    // These 30 charts, seed 9, are written with no stored positions.
    const std::string cmd = std::string(ZD_BIN_DIR) + "/zodiarch-gencharts --out " + S(bare) +
                            " --count 30 --seed 9 --positions none > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    w->RightArea->setCurrentWidget(w->PageSearch);
    TPositionSearchPage* p = w->PositionSearch;
    p->diredit_search->setText(bare);
    ClickItem(p->list_search_planets, 0);
    int found = 0;
    // Body 0 stands in exactly one of the twelve signs per chart, so the sum over all signs counts
    // each of the 30 charts once.
    for (int sign = 0; sign < 12; ++sign) {
        ClickItem(p->list_search_signs, sign);
        QTest::mouseClick(p->button_search, Qt::LeftButton);
        found += p->sg_search_results->rowCount();
        EXPECT_EQ(p->list_search_skipped->count(), 0);
    }
    EXPECT_EQ(found, 30);
    EXPECT_TRUE(p->LabelSkipped->text().contains(Tx("ChartsComputed"))) << S(p->LabelSkipped->text());

    // With stored positions only, every chart lacks them, so all 30 are skipped; the second click
    // turns the option off again.
    QTest::mouseClick(p->check_search_stored, Qt::LeftButton);
    QTest::mouseClick(p->button_search, Qt::LeftButton);
    EXPECT_EQ(p->sg_search_results->rowCount(), 0);
    EXPECT_EQ(p->list_search_skipped->count(), 30);
    QTest::mouseClick(p->check_search_stored, Qt::LeftButton);

    // Sun trine Moon within 8 degrees.
    p->combo_search_aspect->setCurrentIndex(4);
    p->combo_search_other->setCurrentIndex(1);
    p->spin_search_orb->setValue(8);
    // The sign list is disabled once an aspect is chosen.
    EXPECT_FALSE(p->list_search_signs->isEnabled());
    QTest::mouseClick(p->button_search, Qt::LeftButton);
    tPositionTarget t;
    // The comma operator chains the four assignments.
    t.Body = 0, t.Other = 1, t.Aspect = tSearchAspect::Trine, t.Orb = 8;
    tScanOptions o;
    // The window's calculation settings make the library compute positions the way the page does.
    o.Settings = w->Ctl.CalcSettings();
    std::vector<tSkippedFile> skipped;
    const tSearchResult expect = PositionSearch(ListChartFiles(S(bare), skipped), t, S(bare), o);
    ASSERT_EQ(p->sg_search_results->rowCount(), static_cast<int>(expect.Matches.size()));
    // Rows are compared in order; the position cell only has to start with the library's position.
    for (int r = 0; r < p->sg_search_results->rowCount(); ++r) {
        EXPECT_EQ(S(p->sg_search_results->item(r, 1)->text()), expect.Matches[static_cast<size_t>(r)].Name);
        EXPECT_TRUE(p->sg_search_results->item(r, 0)->text().startsWith(
            Q(expect.Matches[static_cast<size_t>(r)].Position)));
    }
}

}  // namespace
}  // namespace zd
