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

#include <algorithm>
#include <functional>
#include "app/gui/dialogs/shortcutsdialog.h"
#include "app/gui/pages/prefspage.h"
#include "app/gui/pages/slotpanel.h"
#include "app/gui/pages/wheelpage.h"
#include "app/gui/pages/wheeltools.h"
#include "app/gui/widgets/flowlayout.h"
#include "app/gui/widgets/touchkeyboard.h"
#include "app/gui/window/mainwindow.h"
#include "app/gui/window/prefsfile.h"
#include "app/gui/window/updatecheck.h"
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
    Keyboard->fTouchMode = Prefs ? Prefs->rgTablet->ItemIndex() == 0 : Ws.Settings.Tablet;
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

// ---- Quick actions --------------------------------------------------------------------------

void TMainWindow::BuildQuickActions(QBoxLayout* into) {
    // The buttons wrap into a second row where the window is narrow.
    auto* row = new TFlowLayout(nullptr, 4, 2);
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
        RefreshAll(true);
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
