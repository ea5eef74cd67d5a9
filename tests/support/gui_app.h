// Window tests: the one application object of a test program, and the start options of a window
// that reads the built program's data and the tests' own settings file.
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSize>
#include <QTest>

#include <memory>
#include <string>

#include "app/gui/window/mainwindow.h"
#include "tests/support/test_settings.h"

namespace zd {

// Made on the first call; name is the program name the application sees.
inline QApplication* TestApp(const char* name) {
    // The position cache of the window's searches stays out of the user's cache folder.
    static const bool cacheMoved =
        qputenv("XDG_CACHE_HOME",
                (QDir::tempPath() + "/zd_test_cache_" + QString::number(QCoreApplication::applicationPid()))
                    .toUtf8());
    (void)cacheMoved;
    static int argc = 1;
    static std::string programName = name;
    static char* argv[] = {programName.data(), nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// A program directory of the test's own with its usual settings file, messages answered by the
// test.
inline tStartOptions TestStartOptionsIn(const QString& programDir, tMessages* messages,
                                        QSize screen = QSize(1280, 800)) {
    tStartOptions o;
    o.ProgramDir = programDir;
    o.Messages = messages;
    o.Screen = screen;
    return o;
}

// Puts the program's own minor-body ephemeris into a test's program directory, as it lies beside
// the program (without it the window warns once at the first computation).
inline bool CopyMinorBodyEphemeris(const QString& programDir) {
    return QDir(programDir).mkpath("ephe") &&
           QFile::copy(QString(ZD_BIN_DIR) + "/ephe/minorbodies.bin", programDir + "/ephe/minorbodies.bin");
}

// The built program's directory, the tests' settings file, messages answered by the test.
inline tStartOptions TestStartOptions(tMessages* messages, QSize screen = QSize(1280, 800)) {
    tStartOptions o = TestStartOptionsIn(ZD_BIN_DIR, messages, screen);
    o.SettingsFile = TestSettingsFile();
    return o;
}

// A window shown with the wheel page of chart One in front (the start-up chart drawn on it), in
// the full layout on a screen that leaves room for the tests that make the window larger.
inline std::unique_ptr<TMainWindow> ShowWindowOnWheelOne(tMessages* messages) {
    auto w = std::make_unique<TMainWindow>(TestStartOptions(messages, QSize(1920, 1080)));
    w->show();
    QApplication::processEvents();
    w->RightArea->setCurrentWidget(w->PageWheelOne);
    QApplication::processEvents();
    return w;
}

// Types text into a field of the window as a user would and leaves it; the field's input page
// comes forward first, as for a user.
inline void TypeAndLeave(TMainWindow& w, QLineEdit* e, const QString& text) {
    w.InBox->setCurrentWidget(e->objectName().startsWith("two_") ? w.PageTwo : w.PageOne);
    e->setFocus();
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, text);
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(e, &out);
}

// Clicks a control where a user's mouse would, through its window: the click lands on
// whatever lies uppermost at the control's centre. False when that is not the control.
inline bool ClickThroughWindow(QWidget* control, Qt::MouseButton button = Qt::LeftButton) {
    QWidget* top = control->window();
    const QPoint at = control->mapTo(top, control->rect().center());
    QWidget* hit = top->childAt(at);
    if (hit != control && !control->isAncestorOf(hit)) return false;
    QTest::mouseClick(top->windowHandle(), button, {}, at);
    return true;
}

// Chooses item index of a combo box as a user does: a click opens its list, a click on the item
// (after the double-click interval in which an open list takes no release) closes it on it.
inline bool ChooseInCombo(QComboBox* box, int index) {
    QTest::mouseClick(box, Qt::LeftButton);
    QAbstractItemView* view = box->view();
    if (!view->isVisible()) return false;
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QModelIndex item = box->model()->index(index, box->modelColumn(), box->rootModelIndex());
    view->scrollTo(item);
    QApplication::processEvents();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    QApplication::processEvents();
    return box->currentIndex() == index;
}

// Clicks a check box or radio button on its indicator, where it answers however wide its row is.
inline void ClickIndicator(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    QApplication::processEvents();
}

}  // namespace zd
