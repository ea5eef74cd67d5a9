/*
 * Creates the Qt application that the drawing commands need and writes encoded PNG files for them.
 */
#include "app/cli/drawapp.h"

#include <QBuffer>
#include <QByteArray>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>

#include "files/savefile.h"

namespace zd::cli {

std::unique_ptr<QGuiApplication> MakeGuiApp(bool useDisplay) {
    // Qt allows only one application object, so when one exists already the caller gets null and
    // keeps using the existing one.
    if (QCoreApplication::instance()) return nullptr;
    // A platform already set in the environment wins. Otherwise xcb is chosen only when a display
    // is wanted and DISPLAY is set.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", useDisplay && std::getenv("DISPLAY") ? "xcb" : "offscreen", 1);
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        // A private runtime directory keeps Qt quiet on machines without a session.
        const std::string dir = "/tmp/runtime-" + std::to_string(getuid());
        if (mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
    // Qt keeps references to argc and argv for as long as the application lives, so they must
    // outlive this call.
    static int argc = 1;
    static char name[] = "zodiarch-cli";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

int WritePngFile(const QImage& img, const std::string& file, int quality) {
    QByteArray encoded;
    QBuffer buffer(&encoded);
    // The picture is encoded into memory first, so a failed encode leaves any existing file
    // untouched.
    if (img.isNull() || !buffer.open(QIODevice::WriteOnly) || !img.save(&buffer, "PNG", quality)) {
        std::cerr << "png: cannot encode the picture for " << file << "\n";
        return 1;
    }
    if (const zd::tStatus st = zd::WriteFileAtomic(file, encoded.toStdString()); !st) {
        std::cerr << "png: " << st.Message << "\n";
        return 1;
    }
    return 0;
}

}  // namespace zd::cli
