// The tools of a wheel page driven like a user: printing to a PDF printer through the print
// dialog, copying the picture, exporting the print page, the "< >" step panel, and the views
// switched by swipes; and the right click on the input frames that opens an online atlas page.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/gui/pages/slotpanel.h"
#include "app/gui/pages/wheelpage.h"
#include "app/gui/pages/wheeltools.h"
#include "app/gui/widgets/atlaslink.h"
#include "app/gui/window/mainwindow.h"
#include "core/format.h"
#include "core/lang.h"
#include "render/printpage.h"
#include "tests/support/cli_run.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

class WheelTools : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp("test_gui_wheeltools");
        w = ShowWindowOnWheelOne(&msg);
        page = w->WheelPages[0];
        ASSERT_NE(page, nullptr);
        tools = page->Tools;
        ASSERT_NE(tools, nullptr);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        if (const char* d = std::getenv("ZD_WHEEL_SHOTS"); d && w) {
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            w->grab().save(QDir(d).filePath(QString("%1.png").arg(info->name())));
        }
    }
    void Click(QAbstractButton* b) {
        ASSERT_TRUE(b->isVisible()) << b->objectName().toStdString();
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
        QApplication::processEvents();
    }
    // A chart of slot One typed in and computed.
    void EnterChart(const QString& date, const QString& time) {
        TypeAndLeave(*w, w->One->person, "Step test");
        TypeAndLeave(*w, w->One->date, date);
        TypeAndLeave(*w, w->One->time, time);
        TypeAndLeave(*w, w->One->tz, "+1");
        QTest::mouseClick(w->One->button_radix, Qt::LeftButton);
        QApplication::processEvents();
        w->RightArea->setCurrentWidget(w->PageWheelOne);
        QApplication::processEvents();
    }

    tScriptedMessages msg;
    std::unique_ptr<TMainWindow> w;
    TWheelPage* page = nullptr;
    TWheelTools* tools = nullptr;
    QTemporaryDir dir;
};

TEST_F(WheelTools, PrintingToAPdfPrinterGivesThePrintPage) {
    if (std::system("pdfinfo -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "no poppler-utils";
    const QString printed = dir.filePath("printed.pdf");
    tools->Printer().setOutputFormat(QPrinter::PdfFormat);
    tools->Printer().setOutputFileName(printed);
    // The print dialog is accepted as a user would, once it is up.
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        dialogSeen = d != nullptr;
        if (d) d->accept();
    });
    Click(tools->PrintButton);
    ASSERT_TRUE(dialogSeen);
    ASSERT_TRUE(QFile::exists(printed));
    if (const char* shots = std::getenv("ZD_WHEEL_SHOTS"))
        QFile::copy(printed, QDir(shots).filePath("printed.pdf"));
    const std::string info = ShellOutput("pdfinfo " + printed.toStdString());
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;

    // The same page as the page function writes for this slot, text for text.
    tPrintSource src;
    ASSERT_TRUE(tools->PrintSource(src));
    const QByteArray own = PrintPagePdf(src, QPageSize(QPageSize::A4));
    const QString ownFile = dir.filePath("own.pdf");
    QFile f(ownFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(own);
    f.close();
    const std::string a = ShellOutput("pdftotext " + printed.toStdString() + " -");
    const std::string b = ShellOutput("pdftotext " + ownFile.toStdString() + " -");
    EXPECT_FALSE(a.empty());
    // The same words; pdftotext may group glyphs placed a hair apart in another order.
    auto words = [](const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> all{std::istream_iterator<std::string>(in), {}};
        std::sort(all.begin(), all.end());
        return all;
    };
    EXPECT_EQ(words(a), words(b));
    EXPECT_NE(a.find(w->One->person->text().toStdString()), std::string::npos) << a;
    EXPECT_EQ(msg.Count(tMsgType::Error), 0);

    // A cancelled dialog prints nothing.
    QFile::remove(printed);
    QTimer::singleShot(0, [] {
        if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) d->reject();
    });
    Click(tools->PrintButton);
    EXPECT_FALSE(QFile::exists(printed));
}

TEST_F(WheelTools, CopyPutsThePictureOnTheClipboard) {
    QApplication::clipboard()->clear();
    Click(tools->CopyWheel);
    const QImage img = QApplication::clipboard()->image();
    EXPECT_EQ(img.size(), QSize(kCopyPageW, kCopyPageH));
    ASSERT_EQ(msg.Shown.size(), 1u);
    EXPECT_EQ(msg.Shown[0].Text, Text("ChartCopied"));
    // The wheel of the copy is the print wheel: ink in the wheel's square.
    int ink = 0;
    for (int y = 130; y < 1886; y += 8)
        for (int x = 30; x < 1786; x += 8) ink += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    EXPECT_GT(ink, 3000);
}

TEST_F(WheelTools, ExportWritesTheChosenTypeAndReportsAFailedWrite) {
    struct Case {
        const char* name;
        const char* magic;
    } cases[] = {{"page.pdf", "%PDF-"}, {"page.svg", "<?xml"}, {"page.png", "\x89PNG"}};
    for (const Case& c : cases) {
        const QString file = dir.filePath(c.name);
        tools->AskExportName = [file](const QString&, QString*) { return file; };
        Click(tools->ExportButton);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.name;
        EXPECT_TRUE(f.readAll().startsWith(c.magic)) << c.name;
    }
    QSvgRenderer svg(dir.filePath("page.svg"));
    EXPECT_TRUE(svg.isValid());
    // The picture is the sheet the PDF is printed on, the page centred with its margins.
    const QImage png(dir.filePath("page.png"));
    EXPECT_EQ(png.size(), tools->Printer().pageLayout().pageSize().sizePixels(300));
    const int marginX = (png.width() - kPrintPageW) / 2, marginY = (png.height() - kPrintPageH) / 2;
    EXPECT_GE(std::min(marginX, marginY), 60);
    for (QRect edge : {QRect(0, 0, png.width(), marginY), QRect(0, 0, marginX, png.height())})
        for (int y = edge.top(); y <= edge.bottom(); y += 7)
            for (int x = edge.left(); x <= edge.right(); x += 7)
                ASSERT_EQ(png.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
    EXPECT_EQ(msg.Count(tMsgType::Error), 0);
    // A folder that cannot be made: an error, no file.
    QFile blocker(dir.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString bad = dir.filePath("blocker/page.pdf");
    tools->AskExportName = [bad](const QString&, QString*) { return bad; };
    Click(tools->ExportButton);
    EXPECT_EQ(msg.Count(tMsgType::Error), 1);
    EXPECT_FALSE(QFile::exists(bad));
    // Cancelled: nothing.
    tools->AskExportName = [](const QString&, QString*) { return QString(); };
    Click(tools->ExportButton);
    EXPECT_EQ(msg.Count(tMsgType::Error), 1);
}

TEST_F(WheelTools, ToolsAndStepPanelBelongToTheChartView) {
    ASSERT_NE(tools->ShowMoveButtons, nullptr);
    EXPECT_EQ(tools->ShowMoveButtons->text(), "< >");
    EXPECT_TRUE(tools->ShowMoveButtons->isVisible());
    EXPECT_FALSE(tools->MoveButtons->isVisible());
    Click(tools->ShowMoveButtons);
    EXPECT_TRUE(tools->MoveButtons->isVisible());
    // Every view switch hides the panel; only the chart view shows the tools.
    Click(page->ShowAspects);
    EXPECT_FALSE(tools->MoveButtons->isVisible());
    for (QWidget* b :
         {static_cast<QWidget*>(tools->ShowMoveButtons), static_cast<QWidget*>(tools->PrintButton),
          static_cast<QWidget*>(tools->CopyWheel), static_cast<QWidget*>(tools->ExportButton)})
        EXPECT_FALSE(b->isVisible()) << b->objectName().toStdString();
    Click(page->ShowDignity);
    EXPECT_FALSE(tools->ShowMoveButtons->isVisible());
    Click(page->ShowRadix);
    EXPECT_TRUE(tools->ShowMoveButtons->isVisible());
    EXPECT_FALSE(tools->MoveButtons->isVisible());
    // The composite wheel has no step panel.
    EXPECT_EQ(w->WheelPages[2]->Tools->ShowMoveButtons, nullptr);
}

TEST_F(WheelTools, StepButtonsMoveTheChartAndRecompute) {
    EnterChart(QString::fromStdString(FormatDate(2001, 1, 31)), "23:59");
    ASSERT_TRUE(w->Ws.Slots[0].Planets);
    Click(tools->ShowMoveButtons);
    struct Case {
        int unit, k;  // 0 month, 1 day, 2 hour, 3 minute; 0 "<", 1 ">"
        int y, m, d;
        const char* time;
        double days;  // change of the chart's moment
    } cases[] = {
        {0, 1, 2001, 2, 28, "23:59", 28},         // 31.1 + 1 month: the last day of February
        {0, 0, 2001, 1, 28, "23:59", -31},        // and back: the day stays clamped
        {3, 1, 2001, 1, 29, "0:00", 1.0 / 1440},  // 23:59 + 1 minute: the next day
        {2, 0, 2001, 1, 28, "23:00", -1.0 / 24},  // 0:00 - 1 hour: the day before
        {1, 1, 2001, 1, 29, "23:00", 1},         {2, 1, 2001, 1, 30, "0:00", 1.0 / 24},
    };
    for (const Case& c : cases) {
        const double jd0 = w->Ws.Slots[0].Data.JD;
        const double sun0 = (*w->Ws.Slots[0].Planets)[0].PlanetPos;
        Click(tools->Move[c.unit][c.k]);
        EXPECT_EQ(w->One->date->text().toStdString(), FormatDate(c.y, c.m, c.d)) << c.unit << c.k;
        EXPECT_EQ(w->One->time->text().toStdString(),
                  FormatTime(std::atoi(c.time), std::atoi(std::strchr(c.time, ':') + 1), 0));
        EXPECT_NEAR(w->Ws.Slots[0].Data.JD - jd0, c.days, 1e-6) << c.unit << c.k;
        EXPECT_NE((*w->Ws.Slots[0].Planets)[0].PlanetPos, sun0);  // recomputed
        EXPECT_EQ(w->RightArea->currentWidget(), w->PageWheelOne);
        EXPECT_TRUE(tools->MoveButtons->isVisible());
    }
    // Marked as moved, once.
    EXPECT_EQ(w->One->person->text(), "Step test *");
    EXPECT_EQ(msg.Count(tMsgType::Error), 0);
}

TEST_F(WheelTools, SwipesSwitchTheViews) {
    tools->GestureExecute(tWheelGesture::Left);
    EXPECT_EQ(page->View(), tWheelView::Aspects);
    EXPECT_TRUE(page->ShowAspects->isChecked());
    tools->GestureExecute(tWheelGesture::Left);
    EXPECT_EQ(page->View(), tWheelView::Dignity);
    tools->GestureExecute(tWheelGesture::Left);
    EXPECT_EQ(page->View(), tWheelView::Grid);
    EXPECT_TRUE(page->ShowGrid->isChecked());
    tools->GestureExecute(tWheelGesture::Left);
    EXPECT_EQ(page->View(), tWheelView::Wheel);
    tools->GestureExecute(tWheelGesture::Right);
    EXPECT_EQ(page->View(), tWheelView::Grid);
    EXPECT_FALSE(tools->ShowMoveButtons->isVisible());
    tools->GestureExecute(tWheelGesture::Right);
    EXPECT_EQ(page->View(), tWheelView::Dignity);
    tools->GestureExecute(tWheelGesture::Right);
    tools->GestureExecute(tWheelGesture::Right);
    EXPECT_EQ(page->View(), tWheelView::Wheel);
    // Down outside tablet mode does nothing.
    const bool hints = w->TouchHintMode;
    tools->GestureExecute(tWheelGesture::Down);
    EXPECT_EQ(w->TouchHintMode, hints);
}

TEST(OnlineAtlas, AddressOnTheSiteByLanguage) {
    struct Case {
        const char* site;
        const char* suffix;
        const char* page;
    } cases[] = {
        {"https://updates.example.org/v/currentversion.txt", "",
         "https://updates.example.org/atlas/horoscope"},
        {"https://updates.example.org:8443/currentversion.txt", "_de",
         "https://updates.example.org:8443/atlas/horoskop"},
        {"http://updates.example.org/currentversion.txt", "", ""},  // only https
        {"", "", ""},
        {"not an address", "_de", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnlineAtlasAddress(c.site, c.suffix).toStdString(), c.page) << c.site;
}

TEST_F(WheelTools, RightClickOnAnInputFrameOpensTheOnlineAtlas) {
    w->Ws.Settings.UpdateAddress = "https://updates.example.org/currentversion.txt";
    w->InBox->setCurrentWidget(w->PageOne);
    QApplication::processEvents();
    // On the frame, beside the fields: the bottom-right corner of the input page.
    QWidget* frame = w->PageOne;
    QPoint at(frame->width() - 3, frame->height() - 3);
    QWidget* hit = frame->childAt(at);
    QTest::mouseClick(hit ? hit : frame, Qt::RightButton, {}, hit ? hit->mapFrom(frame, at) : at);
    ASSERT_EQ(msg.Opened.size(), 1u);
    EXPECT_EQ(msg.Opened[0], "https://updates.example.org/atlas/horoscope");
    // A left click opens nothing; without a site address nothing opens.
    QTest::mouseClick(frame, Qt::LeftButton, {}, at);
    w->Ws.Settings.UpdateAddress.clear();
    QTest::mouseClick(frame, Qt::RightButton, {}, at);
    EXPECT_EQ(msg.Opened.size(), 1u);
}

}  // namespace
}  // namespace zd
