// The theme logos: each appearance theme shows its logo picture in the top panel, and the
// program's name in text stands in for a picture that cannot be read.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/gui/pages/prefspage.h"
#include "app/gui/window/mainwindow.h"
#include "tests/gui_shell/shots.h"
#include "tests/support/gui_app.h"

namespace zd {
namespace {

class Logos : public ::testing::Test {
protected:
    void SetUp() override { TestApp("test_gui_shell"); }
    // Starts the window with its help folder at helpDir (empty: the program folder).
    void Start(const QString& helpDir) {
        QFile def(QString(ZD_BIN_DIR) + "/zodiarch.default.ini");
        ASSERT_TRUE(def.open(QIODevice::ReadOnly));
        QByteArray ini = def.readAll();
        ASSERT_TRUE(ini.contains("HelpDir=\r\n") || ini.contains("HelpDir=\n"));
        if (!helpDir.isEmpty()) ini.replace("HelpDir=", "HelpDir=" + helpDir.toUtf8());
        QFile f(dir.filePath("zodiarch.ini"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(ini), ini.size());
        f.close();
        tStartOptions o = TestStartOptions(&msg);
        o.SettingsFile = f.fileName();
        w = std::make_unique<TMainWindow>(o);
        w->show();
        QApplication::processEvents();
    }
    void Theme(int item) {
        w->RightArea->setCurrentWidget(w->PagePrefs);
        QRadioButton* b = w->Prefs->rgSkin->findChild<QRadioButton*>(QString("rgSkin_%1").arg(item));
        ASSERT_NE(b, nullptr) << item;
        ClickIndicator(b);
        ASSERT_EQ(w->Prefs->rgSkin->ItemIndex(), item);
    }
    QImage LogoImage() const { return w->Logo->icon().pixmap(w->Logo->iconSize()).toImage(); }

    QTemporaryDir dir;
    tScriptedMessages msg;
    std::unique_ptr<TMainWindow> w;
};

TEST_F(Logos, EachThemeShowsItsLogo) {
    Start(QString());
    struct Case {
        int item;
        const char* file;
    };
    const Case cases[] = {{0, "logo_white.svg"},
                          {1, "logo_grey.svg"},
                          {3, "logo_blue.svg"},
                          {2, "logo_grey.svg"},
                          {4, "logo_grey.svg"}};
    QImage previous;
    for (const Case& c : cases) {
        Theme(c.item);
        const QString file = QString(ZD_BIN_DIR) + "/img/" + c.file;
        EXPECT_EQ(QDir::cleanPath(w->Logo->property("LogoFile").toString()).toStdString(),
                  QDir::cleanPath(file).toStdString());
        EXPECT_TRUE(w->Logo->text().isEmpty()) << c.item;
        const QImage shown = LogoImage();
        const QImage expected = QIcon(file).pixmap(w->Logo->iconSize()).toImage();
        ASSERT_FALSE(expected.isNull()) << c.file;
        EXPECT_EQ(shown, expected) << c.item;
        // A vector picture: at twice the scale it is drawn anew, not magnified.
        const QImage twice = QIcon(file).pixmap(w->Logo->iconSize() * 2).toImage();
        EXPECT_EQ(twice.size(), w->Logo->iconSize() * 2);
        EXPECT_NE(twice, shown.scaled(twice.size()).convertToFormat(twice.format()));
        // White, grey and blue pictures differ from each other.
        if (!previous.isNull() && c.item != 2 && c.item != 4) {
            EXPECT_NE(shown, previous) << c.item;
        }
        previous = shown;
        Shot(w->TopPanel, QString("logo_%1").arg(c.item));
    }
    // The preferences page shows its own picture.
    EXPECT_FALSE(w->Prefs->PrefsLogo->isHidden());
    EXPECT_FALSE(w->Prefs->PrefsLogo->pixmap().isNull());
}

TEST_F(Logos, AMissingPictureLeavesTheNameInText) {
    // A help folder holding only the white logo.
    QTemporaryDir help;
    ASSERT_TRUE(QDir(help.path()).mkpath("img"));
    ASSERT_TRUE(
        QFile::copy(QString(ZD_BIN_DIR) + "/img/logo_white.svg", help.filePath("img/logo_white.svg")));
    QFile broken(help.filePath("img/logo_blue.svg"));  // there, but no picture
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    Start(help.path() + "/");
    EXPECT_TRUE(w->Prefs->PrefsLogo->isHidden());
    Theme(4);  // grey: missing
    EXPECT_EQ(w->Logo->text().toStdString(), "Zodiarch");
    EXPECT_TRUE(w->Logo->icon().isNull());
    Theme(0);  // white: there
    EXPECT_TRUE(w->Logo->text().isEmpty());
    EXPECT_FALSE(w->Logo->icon().isNull());
    Theme(3);  // blue: unreadable
    EXPECT_EQ(w->Logo->text().toStdString(), "Zodiarch");
    EXPECT_TRUE(w->Logo->icon().isNull());
    // The logo still answers a click as before.
    const size_t shown = msg.Shown.size();
    QTest::mouseClick(w->Logo, Qt::LeftButton);
    EXPECT_GT(msg.Shown.size(), shown);
}

}  // namespace
}  // namespace zd
