// The main window's shell services: the quick actions of the top panel and their editor, the
// touch keyboard of tablet mode, and the update check.
#include <QApplication>
#include <QBoxLayout>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSslConfiguration>
#include <QTimer>
#include <QToolTip>

#include "app/gui/dialogs/shortcutsdialog.h"
#include "app/gui/pages/prefspage.h"
#include "app/gui/pages/slotpanel.h"
#include "app/gui/pages/wheelpage.h"
#include "app/gui/pages/wheeltools.h"
#include "app/gui/widgets/touchkeyboard.h"
#include "app/gui/window/mainwindow.h"
#include "app/gui/window/prefsfile.h"
#include "app/gui/window/updatecheck.h"
#include "app/gui/window/windowfit.h"
#include <QHelpEvent>
#include <QKeySequence>
#include <QShortcut>
#include <algorithm>
#include <functional>
#include "render/qtstr.h"

namespace zd {
namespace {

tIniDocument ReadSettingsDocument(const QString& path) {
    tIniDocument doc;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) doc.Parse(f.readAll().toStdString());
    return doc;
}

// Opens the touch keyboard for tapped text fields; in tablet mode without touch hints it also
// keeps the pop-up hints away.
class tTouchWatch : public QObject {
public:
    explicit tTouchWatch(TMainWindow* w) : QObject(w), w_(w) {}
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() == QEvent::ToolTip) return w_->TabletMode() && !w_->TouchHintMode;
        QWidget* field = nullptr;
        if (e->type() == QEvent::MouseButtonRelease) field = qobject_cast<QLineEdit*>(obj);
        // The comment fields open it on mouse-down (their viewport gets the mouse).
        if (e->type() == QEvent::MouseButtonPress && obj->parent())
            field = qobject_cast<QPlainTextEdit*>(obj->parent());
        if (!field || !w_->TabletMode()) return false;
        // Fields of dialogs carry their offset; the main window's are placed by their class.
        const QVariant at = field->property("TouchOffset");
        if (at.isValid()) w_->ActivateTouchKeyboardAt(field, at.toPoint());
        else if (field->window() == w_) w_->ActivateTouchKeyboard(field);
        return false;
    }

private:
    TMainWindow* w_;
};

// Shows a control's key beside its hint ("Print the chart on one page (Ctrl+P)") without changing
// the hint itself, which stays the language text it was made from.
class tShortcutHints : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        const QString key = w ? w->property("zdShortcut").toString() : QString();
        if (key.isEmpty() || w->toolTip().isEmpty()) return false;
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), w->toolTip() + " (" + key + ")", w);
        return true;
    }
};

}  // namespace

int TouchPlacementClass(const QWidget* field) {
    if (!qobject_cast<const QLineEdit*>(field) && !qobject_cast<const QPlainTextEdit*>(field)) return -1;
    const QVariant explicitClass = field->property("TouchClass");
    if (explicitClass.isValid()) return explicitClass.toInt();
    const QString name = field->objectName();
    const QString parent = field->parentWidget() ? field->parentWidget()->objectName() : QString();
    if (parent == "gbOrbs") return 4;
    if (name == "geo_lon" || name == "geo_lat") return 3;
    if (name.endsWith("_dir") || name.endsWith("Dir")) return 2;
    if (name.endsWith("_reloc") || name.startsWith("def_") || parent == "WeightPanel") return 1;
    return 0;
}

QPoint TouchPlacementOffset(int placementClass) {
    static const QPoint kOffsets[5] = {{316, 208}, {316, 401}, {316, 334}, {20, 258}, {316, 148}};
    return placementClass >= 0 && placementClass < 5 ? kOffsets[placementClass] : kOffsets[0];
}

// ---- Touch keyboard -------------------------------------------------------------------------

bool TMainWindow::TabletMode() const { return Keyboard && Keyboard->fTouchMode; }

void TMainWindow::rgTabletClick() {
    if (!Keyboard) {
        Keyboard = new TKeyboardForm;  // a window of its own; deleted with the main window
        connect(this, &QObject::destroyed, Keyboard, &QObject::deleteLater);
        const QSize screen = options_.Screen.isEmpty() && QApplication::primaryScreen()
                                 ? QApplication::primaryScreen()->size()
                                 : options_.Screen;
        Keyboard->FitScreen(screen.width());
        qApp->installEventFilter(new tTouchWatch(this));
        // Focus that moves on to anything but a text field (or the keyboard's own keys) closes
        // the keyboard.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!Keyboard || !Keyboard->isVisible() || !now) return;
            if (now->window() == Keyboard || TouchPlacementClass(now) >= 0) return;
            Keyboard->hide();
        });
    }
    const int item = Prefs ? Prefs->rgTablet->ItemIndex() : Ws.Settings.Tablet;
    Keyboard->fTouchMode = item == 0;
    if (!Keyboard->fTouchMode) {
        Keyboard->hide();
        // Leaving tablet mode hides the touch-hint buttons, so their mode ends with it: a
        // click on a body label selects it again.
        TouchHintMode = false;
    }
    for (TPageModule* p : pages_) p->TouchModeChanged();
}

void TMainWindow::TouchHintsClick() {
    TouchHintMode = !TouchHintMode;
    QToolTip::hideText();
    for (TPageModule* p : pages_) p->TouchModeChanged();
}

void TMainWindow::WatchTouchFields(QWidget* root, QPoint offset) {
    for (QLineEdit* e : root->findChildren<QLineEdit*>()) e->setProperty("TouchOffset", offset);
    for (QPlainTextEdit* e : root->findChildren<QPlainTextEdit*>()) e->setProperty("TouchOffset", offset);
}

void TMainWindow::ActivateTouchKeyboard(QWidget* field) {
    ActivateTouchKeyboardAt(field, TouchPlacementOffset(TouchPlacementClass(field)));
}

void TMainWindow::ActivateTouchKeyboardAt(QWidget* field, QPoint offset) {
    if (!TabletMode() || !field) return;
    Keyboard->ShowFor(field, frameGeometry().topLeft() + offset);
}

void TMainWindow::DeactivateTouchKeyboard() {
    if (TabletMode()) Keyboard->hide();
}

// ---- The window on its screen, the keyboard -----------------------------------------------------

void FitWindowToScreen(TMainWindow& w, QSize simulatedScreen) {
    QScreen* s = w.screen();
    if (w.isFullScreen() || (!s && simulatedScreen.isEmpty())) return;
    const QRect avail =
        simulatedScreen.isEmpty() ? s->availableGeometry() : QRect(QPoint(0, 0), simulatedScreen);
    const QSize frame = w.frameGeometry().size() - w.size();
    const QSize most = (avail.size() - frame).expandedTo(QSize(320, 240));
    // Nothing may make the window larger than the screen: what does not fit is cut or scrolls.
    w.setMaximumSize(most);
    if (w.isMaximized()) return;
    if (w.width() > most.width() || w.height() > most.height()) w.resize(w.size().boundedTo(most));
    if (!simulatedScreen.isEmpty()) return;
    const QRect fg = w.frameGeometry();
    if (avail.contains(fg)) return;
    QPoint at = fg.topLeft();
    at.setX(std::clamp(at.x(), avail.left(), std::max(avail.left(), avail.right() + 1 - fg.width())));
    at.setY(std::clamp(at.y(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - fg.height())));
    w.move(at);
}

void InstallWindowShortcuts(TMainWindow& w) {
    auto hint = [](QWidget* b, const QKeySequence& k) {
        b->setProperty("zdShortcut", k.toString(QKeySequence::NativeText));
        b->installEventFilter(new tShortcutHints(b));
    };
    // Buttons answer their key while they are shown: the page in front decides which one.
    auto bind = [&](QAbstractButton* b, const QKeySequence& k) {
        if (!b) return;
        b->setShortcut(k);
        hint(b, k);
    };
    for (TSlotPanel* p : {w.One, w.Two}) {
        bind(p->button_load, QKeySequence(Qt::CTRL | Qt::Key_O));
        bind(p->button_save, QKeySequence(Qt::CTRL | Qt::Key_S));
        bind(p->button_radix, QKeySequence(Qt::Key_F5));
    }
    bind(w.comp_button_radix, QKeySequence(Qt::Key_F5));
    for (TWheelPage* wp : w.WheelPages) {
        if (!wp || !wp->Tools) continue;
        bind(wp->Tools->PrintButton, QKeySequence(Qt::CTRL | Qt::Key_P));
        bind(wp->Tools->ExportButton, QKeySequence(Qt::CTRL | Qt::Key_E));
        // In a text field Ctrl+C copies its text: the field takes the key first.
        bind(wp->Tools->CopyWheel, QKeySequence(Qt::CTRL | Qt::Key_C));
    }
    auto key = [&w](const QKeySequence& k, std::function<void()> f) {
        auto* s = new QShortcut(k, &w);
        s->setContext(Qt::WindowShortcut);
        QObject::connect(s, &QShortcut::activated, &w, std::move(f));
    };
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
        [&w] { w.SaveSlotChart(w.InBox->currentWidget() == w.PageTwo ? tOneTwoCo::two : tOneTwoCo::one); });
    key(QKeySequence(Qt::CTRL | Qt::Key_Q), [&w] { w.close(); });
    key(QKeySequence(Qt::Key_F1), [&w] {
        const int i = w.PageTutorial ? w.RightArea->indexOf(w.PageTutorial) : -1;
        if (i >= 0 && w.RightArea->isTabVisible(i)) w.RightArea->setCurrentIndex(i);
    });
    // The chart in front a day back or on.
    for (int k = 0; k < 2; ++k)
        key(QKeySequence(Qt::ALT | (k ? Qt::Key_Right : Qt::Key_Left)), [&w, k] {
            QWidget* front = w.RightArea->currentWidget();
            for (TWheelPage* wp : w.WheelPages)
                if (wp && wp->Tools && front && front->isAncestorOf(wp->Space))
                    wp->Tools->Move[1][k]->click();
        });
    // The next or the previous of the pages shown.
    auto step = [&w](int d) {
        const int n = w.RightArea->count();
        for (int i = 1; i < n; ++i) {
            const int at = ((w.RightArea->currentIndex() + d * i) % n + n) % n;
            if (w.RightArea->isTabVisible(at) && w.RightArea->isTabEnabled(at)) {
                w.RightArea->setCurrentIndex(at);
                return;
            }
        }
    };
    for (QKeyCombination k : {Qt::CTRL | Qt::Key_Tab, Qt::CTRL | Qt::Key_PageDown})
        key(QKeySequence(k), [step] { step(1); });
    for (QKeyCombination k : {Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab, Qt::CTRL | Qt::Key_PageUp})
        key(QKeySequence(k), [step] { step(-1); });
}

// ---- Quick actions --------------------------------------------------------------------------

void TMainWindow::BuildQuickActions(QBoxLayout* into) {
    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    for (int i = 0; i < kActionCount; ++i) {
        auto* b = new QPushButton(TopPanel);
        b->setObjectName(QString("btn%1").arg(i));
        b->setProperty("Tag", i);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, i] { btnClick(i); });
        btn[i] = b;
        row->addWidget(b);
    }
    row->addStretch();
    into->addLayout(row);
}

void TMainWindow::LoadActions() {
    ActionList = ReadActions(ReadSettingsDocument(PrefsPath()));
    ShowActionCaptions();
}

void TMainWindow::ShowActionCaptions() {
    for (int i = 0; i < kActionCount; ++i) {
        if (!btn[i]) continue;
        btn[i]->setText(Q(ActionList[i].caption));
        // An unused action leaves its button without caption; it does nothing.
        btn[i]->setEnabled(ActionList[i].a != akUnused);
    }
}

bool TMainWindow::SaveActions() {
    const QString path = PrefsPath();
    tIniDocument doc = ReadSettingsDocument(path);
    WriteActions(doc, ActionList);
    QString error;
    if (!WriteFileAtomically(path, QByteArray::fromStdString(doc.Text()), &error)) {
        Msg().Error(Text("PrefsNotSaved") + "\r\n\r\n" + S(path) + "\r\n" + S(error));
        return false;
    }
    return true;
}

void TMainWindow::btnClick(int n) {
    if (n < 0 || n >= kActionCount) return;
    const tActionRecord r = ActionList[n];
    if (r.a == akUnused) return;
    // A cycle is computed in the mundane mode, everything else in the birth-chart mode.
    const bool mundane = Ws.CycleMode;
    if ((r.a == akCycle) != mundane) button_mundaneClick();
    combo_Birthplanet->setCurrentIndex(r.b < combo_Birthplanet->count() ? r.b : -1);
    combo_transits->setCurrentIndex(r.t < combo_transits->count() ? r.t : -1);
    combo_midpoint->setCurrentIndex(r.m < combo_midpoint->count() ? r.m : -1);
    TopPanel->update();
    Ws.ShortOutput = r.sb;
    if (r.a == akNatal) {
        RefreshAll(btn[n]);
        if (r.m == -1) RightArea->setCurrentWidget(PageData);
    } else {
        ListCalcClick(btn[n]);
    }
    Ws.ShortOutput = false;
}

void TMainWindow::button_editshortcutsClick() {
    TShortcutsDialog dlg(this, Msg(), ActionList, combo_Birthplanet, combo_transits, combo_midpoint);
    if (TabletMode()) {
        dlg.move(frameGeometry().topLeft() + QPoint(316, 125));
        WatchTouchFields(&dlg, QPoint(116, 405));
    }
    dlg.exec();
    DeactivateTouchKeyboard();
    if (!dlg.sdSave) return;
    // Kept for this session also when the settings file cannot be written (the error says so).
    ActionList = dlg.Actions();
    if (SaveActions()) LoadActions();
    else ShowActionCaptions();
}

// ---- Update check ---------------------------------------------------------------------------

void TMainWindow::StartUpdateCheck() {
    if (UpdateCheck) return;
    const QUrl address(Q(Ws.Settings.UpdateAddress).trimmed());
    if (address.isEmpty()) return;
    auto* check = new TUpdateCheck(this);
    if (options_.UpdateSsl) check->Ssl = *options_.UpdateSsl;
    connect(check, &TUpdateCheck::Finished, this, [this, check](std::optional<tUpdateOffer> offer) {
        UpdateCheck = nullptr;
        check->deleteLater();
        if (!offer || closing_ || destroyed_) return;
        if (Msg().Ask(S(UpdateQuestion(*offer)), tMsgButtons::YesNo) != tMsgAnswer::Yes) return;
        // Without a browser that opened the page the program keeps running.
        if (!Msg().OpenUrl(S(offer->Page.toString()))) return;
        // The program ends the usual way (unsaved charts are asked for).
        QTimer::singleShot(0, this, [this] { close(); });
    });
    if (check->Start(address, LanSuffix)) UpdateCheck = check;
    else delete check;
}

}  // namespace zd
