// Window tests: the one application object of a test program, and the start options of a window
// that reads the built program's data and the tests' own settings file.
#pragma once

#include <QApplication>
#include <QSize>

#include <string>

#include "app/gui/mainwindow.h"
#include "tests/support/test_settings.h"

namespace zd {

// Made on the first call; name is the program name the application sees.
inline QApplication* TestApp(const char* name) {
    static int argc = 1;
    static std::string programName = name;
    static char* argv[] = {programName.data(), nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// The built program's directory, the tests' settings file, messages answered by the test.
inline tStartOptions TestStartOptions(tMessages* messages, QSize screen = QSize(1280, 800)) {
    tStartOptions o;
    o.ProgramDir = ZD_BIN_DIR;
    o.SettingsFile = TestSettingsFile();
    o.Messages = messages;
    o.Screen = screen;
    return o;
}

}  // namespace zd
