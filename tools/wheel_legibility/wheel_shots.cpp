// Pictures of the wheel page as a user sees it: the window laid out for the screen it runs on
// (run under xvfb-run -s '-screen 0 WxHx24' for a given size), maximised, with the wheel of the
// start-up chart, and with a crowded chart and all aspect families shown.
// Usage: wheel-shots OUTDIR   (writes wheel_<w>x<h>.png and crowded_<w>x<h>.png)
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

#include "app/gui/pages/slotpanel.h"
#include "app/gui/pages/wheelpage.h"
#include "app/gui/window/mainwindow.h"
#include "app/gui/window/messages.h"

using namespace zd;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: wheel-shots OUTDIR\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    QTemporaryDir settings;
    QFile::copy(QString(ZD_BIN_DIR) + "/zodiarch.default.ini", settings.filePath("zodiarch.ini"));
    tScriptedMessages msg;
    tStartOptions o;
    o.ProgramDir = ZD_BIN_DIR;
    o.Messages = &msg;
    o.Screen = screen;
    o.SettingsFile = settings.filePath("zodiarch.ini");
    TMainWindow w(o);
    w.showMaximized();
    QTest::qWait(300);
    w.RightArea->setCurrentWidget(w.PageWheelOne);
    QTest::qWait(200);
    const QString size = QString("%1x%2").arg(screen.width()).arg(screen.height());
    const bool a = w.grab().save(out + "/wheel_" + size + ".png");

    // The crowded chart of the reports, every aspect family on.
    w.InBox->setCurrentWidget(w.PageOne);
    w.One->person->setText("Crowded");
    w.One->date->setText("21.11.1899");
    w.One->time->setText("19:06");
    w.One->tz->setText("0");
    w.One->lon->setText(QString::fromUtf8("173\u00b000 E"));
    w.One->lat->setText(QString::fromUtf8("8\u00b000 N"));
    w.OneCalcClick(nullptr);
    TWheelPage* page = w.WheelPages[0];
    for (QCheckBox* c : page->AspectBoxes) c->setChecked(true);
    page->cgAHClick();
    w.RightArea->setCurrentWidget(w.PageWheelOne);
    QTest::qWait(200);
    const bool b = w.grab().save(out + "/crowded_" + size + ".png");
    std::printf("%s: %s\n", qPrintable(size), a && b ? "written" : "failed");
    return a && b ? 0 : 1;
}
