// The window from the keyboard: the standard shortcuts (shown in the hints of the buttons they
// stand for), page switching, and the mnemonics of the main buttons, chosen so that no two
// buttons that can be seen together share a letter, in every language.
#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolTip>

#include <set>

#include "app/gui/pages/wheelpage.h"
#include "app/gui/pages/wheeltools.h"
#include "app/gui/window/mainwindow.h"

namespace zd {

namespace {

const char* const kKeysProp = "zdKeys";          // the shortcut text a hint is completed with
const char* const kPlainProp = "zdPlainCaption";  // the caption before its mnemonic was set

// Shows a widget's hint with its shortcut ("Print the wheel (Ctrl+P)"). The hint text itself
// stays as the language gave it, so that changing the language still finds its key.
class TKeyHints : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::ToolTip) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        const QString keys = w ? w->property(kKeysProp).toString() : QString();
        if (keys.isEmpty()) return false;
        const QString tip = w->toolTip();
        QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(),
                           tip.isEmpty() ? keys : tip + "  (" + keys + ")", w);
        return true;
    }
};

// The caption with a mnemonic on its first free letter, word starts first; letters taken go
// into used. A caption without a free letter keeps none. Ampersands of the caption are doubled.
QString WithMnemonic(const QString& plain, std::set<QChar>& used) {
    auto freeAt = [&](int i) { return plain[i].isLetterOrNumber() && !used.count(plain[i].toLower()); };
    int at = -1;
    for (int i = 0; i < plain.size() && at < 0; ++i)
        if ((i == 0 || !plain[i - 1].isLetterOrNumber()) && freeAt(i)) at = i;
    for (int i = 0; i < plain.size() && at < 0; ++i)
        if (freeAt(i)) at = i;
    QString out;
    for (int i = 0; i < plain.size(); ++i) {
        if (i == at) out += '&';
        out += plain[i];
        if (plain[i] == '&') out += '&';
    }
    if (at >= 0) used.insert(plain[at].toLower());
    return out;
}

QString Plain(QAbstractButton* b) {
    const QVariant p = b->property(kPlainProp);
    return p.isValid() && b->text() == p.toStringList().value(1) ? p.toStringList().value(0) : b->text();
}

}  // namespace

void TMainWindow::BuildKeyboard() {
    auto* hints = new TKeyHints(this);
    // An action of the window; the buttons it stands for name its first key in their hints.
    auto action = [&](const char* name, const QList<QKeySequence>& keys, auto fn,
                      const std::vector<QWidget*>& shownOn = {}) {
        auto* a = new QAction(this);
        a->setObjectName(name);
        a->setShortcuts(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, fn);
        addAction(a);
        const QString text = keys.value(0).toString(QKeySequence::NativeText);
        for (QWidget* w : shownOn) {
            if (!w) continue;
            w->setProperty(kKeysProp, text);
            w->installEventFilter(hints);
        }
        return a;
    };
    // A button of every wheel page's tools (the step buttons only where the page has them).
    auto tools = [this](auto what) {
        std::vector<QWidget*> out;
        for (TWheelPage* p : WheelPages)
            if (p && p->Tools) out.push_back(what(p->Tools));
        return out;
    };
    auto step = [](int delta) {
        return [delta](TWheelTools* t) -> QWidget* { return t->MoveButtons ? t->Move[1][delta > 0] : nullptr; };
    };

    action("actLoad", {QKeySequence::Open}, [this] { Panel(ActiveSlot())->button_load->click(); },
           {One->button_load, Two->button_load});
    action("actSave", {QKeySequence::Save}, [this] { SaveChartFile(ActiveSlot()); },
           {One->button_save, Two->button_save});
    // Every save asks for the name (proposed from the chart's name): "save as" is the same step.
    action("actSaveAs", {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, [this] { SaveChartFile(ActiveSlot()); });
    action("actPrint", {QKeySequence::Print}, [this] { WheelKey(tWheelKey::Print); },
           tools([](TWheelTools* t) { return t->PrintButton; }));
    action("actExport", {QKeySequence(Qt::CTRL | Qt::Key_E)}, [this] { WheelKey(tWheelKey::Export); },
           tools([](TWheelTools* t) { return t->ExportButton; }));
    action("actCopyWheel", {QKeySequence::Copy}, [this] { WheelKey(tWheelKey::Copy); },
           tools([](TWheelTools* t) { return t->CopyWheel; }));
    action("actCompute", {QKeySequence(Qt::Key_F5)}, [this] { RefreshAll(true); },
           {One->button_radix, Two->button_radix, comp_button_radix});
    action("actTutorial", {QKeySequence(Qt::Key_F1)}, [this] {
        if (RightArea->isTabVisible(RightArea->indexOf(PageTutorial))) RightArea->setCurrentWidget(PageTutorial);
    });
    action("actQuit", {QKeySequence(Qt::CTRL | Qt::Key_Q)}, [this] { close(); });
    action("actEarlier", {QKeySequence(Qt::ALT | Qt::Key_Left)}, [this] { WheelKey(tWheelKey::Earlier); },
           tools(step(-1)));
    action("actLater", {QKeySequence(Qt::ALT | Qt::Key_Right)}, [this] { WheelKey(tWheelKey::Later); },
           tools(step(+1)));
    // The pages of the right area, as a tab bar does it when it has the focus.
    action("actNextPage", {QKeySequence(Qt::CTRL | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::Key_PageDown)},
           [this] { StepPage(+1); });
    action("actPrevPage",
           {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
            QKeySequence(Qt::CTRL | Qt::Key_PageUp)},
           [this] { StepPage(-1); });
    AssignMnemonics();
}

void TMainWindow::StepPage(int delta) {
    const int n = RightArea->count();
    for (int i = 1; i < n; ++i) {
        const int k = ((RightArea->currentIndex() + delta * i) % n + n) % n;
        if (RightArea->isTabVisible(k) && RightArea->isTabEnabled(k)) {
            RightArea->setCurrentIndex(k);
            return;
        }
    }
}

void TMainWindow::WheelKey(tWheelKey key) {
    // Copy belongs to the text field or list that has the focus; the wheel only otherwise.
    if (key == tWheelKey::Copy) {
        QWidget* f = QApplication::focusWidget();
        if (auto* e = qobject_cast<QLineEdit*>(f)) return e->copy();
        if (auto* e = qobject_cast<QTextEdit*>(f); e && e->textCursor().hasSelection()) return e->copy();
        if (auto* e = qobject_cast<QPlainTextEdit*>(f)) return e->copy();
    }
    // The wheel page in view, else the wheel of the input page in use.
    int slot = ActiveInputSlot();
    for (int s = 0; s < 3; ++s)
        if (WheelPages[s] && RightArea->currentWidget() == WheelSpace[s]->parentWidget()) slot = s;
    TWheelPage* page = WheelPages[std::clamp(slot, 0, 2)];
    TWheelTools* t = page ? page->Tools : nullptr;
    if (!t) return;
    QWidget* host = WheelSpace[slot]->parentWidget();
    auto usable = [&](QWidget* b) { return b && b->isEnabled() && b->isVisibleTo(host); };
    switch (key) {
        case tWheelKey::Print:
            if (usable(t->PrintButton)) return t->PrintButtonClick(false);
            break;
        case tWheelKey::Copy:
            if (usable(t->CopyWheel)) return t->PrintButtonClick(true);
            break;
        case tWheelKey::Export:
            if (usable(t->ExportButton)) return t->ExportClick();
            break;
        case tWheelKey::Earlier:
        case tWheelKey::Later:
            if (slot < 2 && t->MoveButtons) return t->MoveClick(1, key == tWheelKey::Later ? 1 : -1);
            break;
    }
    QApplication::beep();
}

void TMainWindow::ClearMnemonics() {
    for (QAbstractButton* b : findChildren<QAbstractButton*>()) {
        const QVariant p = b->property(kPlainProp);
        if (!p.isValid()) continue;
        b->setText(Plain(b));
        b->setProperty(kPlainProp, QVariant());
    }
}

void TMainWindow::AssignMnemonics() {
    ClearMnemonics();
    auto mark = [](const std::vector<QAbstractButton*>& buttons, std::set<QChar>& used) {
        for (QAbstractButton* b : buttons) {
            if (!b || b->text().isEmpty()) continue;
            const QString plain = b->text();
            const QString shown = WithMnemonic(plain, used);
            b->setText(shown);
            b->setProperty(kPlainProp, QStringList{plain, shown});
        }
    };
    // What stays in view beside every page: the input panel (One and Two are never shown
    // together, so they take the same letters).
    std::set<QChar> panel;
    for (TSlotPanel* p : {One, Two}) {
        std::set<QChar> used;
        mark({p->button_radix, p->button_progr, p->button_prtr, p->button_dir, p->button_list, p->button_now,
              p->button_load, p->button_save, p->button_solret, p->button_lunret, p->button_atlas},
             used);
        panel.insert(used.begin(), used.end());
    }
    // Each wheel page: its own buttons, with letters the input panel leaves free.
    for (TWheelPage* w : WheelPages) {
        if (!w || !w->Tools) continue;
        std::set<QChar> used = panel;
        mark({w->Tools->PrintButton, w->Tools->CopyWheel, w->Tools->ExportButton}, used);
    }
}

}  // namespace zd
