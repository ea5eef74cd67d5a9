// Program entry of the desktop program.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>

#include "app/gui/window/mainwindow.h"
#include "render/glyphs.h"

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    // The program's own fonts are registered before any window exists.
    QApplication app(argc, argv);
    app.setApplicationName("Zodiarch?");
    QString dir = QCoreApplication::applicationDirPath() + "/";
    zd::RegisterProgramFonts(dir);
    zd::LoadRenderFonts();  // the fonts of the wheel's glyph layer

    zd::tStartOptions opt;
    QStringList args = app.arguments().mid(1);
    // "-firstpaint": report the time to the first painted window and quit (start-up timing).
    bool firstPaintExit = args.removeAll("-firstpaint") > 0;
    opt.Arguments = args;
    opt.ProgramDir = dir;

    int rc = 0;
    {
        zd::TMainWindow w(opt);
        if (firstPaintExit) {
            QObject::connect(&w, &zd::TMainWindow::FirstPainted, &app, [&] {
                std::printf("first paint after %lld ms\n", static_cast<long long>(clock.elapsed()));
                std::fflush(stdout);
                QTimer::singleShot(0, &app, [&] {
                    w.hide();
                    app.quit();
                });
            });
        }
        w.show();
        rc = app.exec();
    }
    zd::UnregisterProgramFonts();
    return rc;
}
