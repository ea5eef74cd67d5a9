// The fonts shipped with the program are registered for the process at start-up.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTemporaryDir>

#include "app/gui/window/mainwindow.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

TEST(ProgramFonts, ShippedFontsAreRegisteredAndReleased) {
    TestApp("test_gui_shell");
    UnregisterProgramFonts();
    const QStringList shipped = QDir(QString(ZD_BIN_DIR) + "/fonts").entryList({"*.ttf"}, QDir::Files);
    ASSERT_GE(shipped.size(), 4);
    EXPECT_EQ(RegisterProgramFonts(QString(ZD_BIN_DIR) + "/"), shipped.size());
    UnregisterProgramFonts();

    // A program directory of its own: only its fonts count, a broken one is skipped.
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("fonts"));
    ASSERT_TRUE(QFile::copy(QString(ZD_BIN_DIR) + "/fonts/NotoSansSymbols2-Regular.ttf",
                            dir.filePath("fonts/own.ttf")));
    QFile broken(dir.filePath("fonts/broken.ttf"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a font");
    broken.close();
    EXPECT_EQ(RegisterProgramFonts(dir.path() + "/"), 1);
    UnregisterProgramFonts();
}

}  // namespace
}  // namespace zd
