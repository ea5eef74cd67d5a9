// Program entry of the desktop program.
#include <QApplication>
#include <QElapsedTimer>
#include <QIcon>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "app/gui/window/mainwindow.h"
#include "core/dirs.h"
#include "core/version.h"
#include "render/glyphs.h"

namespace {

void Usage() {
    std::printf(
        "usage: zodiarch [-nobrowser] [FILE]\n"
        "Starts the desktop program with the chart of the present moment in slot One.\n\n"
        "  FILE         a chart file (.aaf) to load into slot One; a file of several charts or\n"
        "               a chart list (.qck) opens the group dialog\n"
        "  -nobrowser   start without the tutorial page\n"
        "  --version    print the version and exit\n"
        "  --help       print this text and exit\n");
}

}  // namespace

int main(int argc, char** argv) {
    // A save beyond a file-size limit (ulimit -f) fails with a message instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QElapsedTimer clock;
    clock.start();
    // Answered before any window system is touched, so they work without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("zodiarch %s (build %s)\n", ZD_VERSION, ZD_BUILD_TEXT);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            Usage();
            return 0;
        }
    }
    // The program's own fonts are registered before any window exists.
    QApplication app(argc, argv);
    app.setApplicationName("Zodiarch?");
    // The desktop entry and icon the window system shows for this program.
    QGuiApplication::setDesktopFileName("zodiarch");
    const QString dir = QString::fromStdString(zd::ProgramDirs().ProgramDir);
    app.setWindowIcon(QIcon::fromTheme("zodiarch", QIcon(dir + "icons/zodiarch.svg")));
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
