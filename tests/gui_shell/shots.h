// Pictures for a look at the layout: with ZD_SHELL_SHOTS set to a folder, a test saves a widget
// (or, on a real display, the whole screen) there as a PNG.
#pragma once

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>

#include <cstdlib>

namespace zd {

inline void Shot(QWidget* w, const QString& name, bool wholeScreen = false) {
    const char* dir = std::getenv("ZD_SHELL_SHOTS");
    if (!dir || !w) return;
    QPixmap p;
    if (wholeScreen && QGuiApplication::platformName() != "offscreen") {
        QTest::qWait(500);  // every window painted on the display first
        p = QGuiApplication::primaryScreen()->grabWindow(0);
    }
    if (p.isNull()) p = w->grab();
    p.save(QString(dir) + "/" + name + ".png");
}

}  // namespace zd
