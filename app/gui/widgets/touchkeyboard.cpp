/*
 * Builds the on-screen keyboard and the tool window that carries it. TMyKeyboard lays out five
 * rows of tool buttons. Each tap emits KeyTapped with a key code and the text typed; letters are
 * upper-cased while shift is on, and shift is released after one letter. TKeyboardForm forwards
 * each tap as a synthesized press and release to the focused widget of the window recorded by
 * ShowFor, so the keyboard window itself never needs the focus. Send does nothing until ShowFor
 * has named a target window, and nothing once that window is gone, since the QPointer then reads
 * null.
 */
#include "app/gui/widgets/touchkeyboard.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace zd {

TMyKeyboard::TMyKeyboard(QWidget* parent) : QWidget(parent) {
    setObjectName("MyKeyboard");
    auto* rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 4, 4, 4);
    rows->setSpacing(3);
    // Creates one key. It gets the object name "key_" + name for lookup by Key, takes no focus so
    // that a tap leaves the focus in the target field, and uses stretch to set its share of the
    // row's width (2 for ordinary keys).
    auto key = [this](QHBoxLayout* row, const QString& name, const QString& caption, int code,
                      const QString& text, int stretch = 2) {
        auto* b = new QToolButton(this);
        b->setObjectName("key_" + name);
        b->setText(caption);
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // letters_ is checked at tap time rather than at creation, because a letter button joins
        // the list only after key has returned it.
        connect(b, &QToolButton::clicked, this, [this, b, code, text] {
            QString t = text;
            // Letter keys carry lower-case text and are upper-cased while shift is on; every other
            // key sends its text unchanged.
            if (letters_.contains(b)) t = shift_ ? text.toUpper() : text;
            emit KeyTapped(code, t);
            // Shift lasts for one letter: with shift on, 'a' is sent as "A" and shift turns off.
            if (shift_ && letters_.contains(b)) SetShift(false);
        });
        row->addWidget(b, stretch);
        return b;
    };
    auto newRow = [rows] {
        auto* r = new QHBoxLayout;
        r->setSpacing(3);
        rows->addLayout(r);
        return r;
    };
    QHBoxLayout* r = newRow();
    // Digit keys take the code Qt::Key_0 plus the digit (for '7', Qt::Key_0 + 7 = Qt::Key_7);
    // name, caption and text are the digit itself.
    for (QChar c : QString("1234567890")) key(r, c, c, Qt::Key_0 + (c.unicode() - '0'), c);
    key(r, "minus", "-", Qt::Key_Minus, "-");
    key(r, "plus", "+", Qt::Key_Plus, "+");
    // Keys with empty text type nothing themselves; the receiving widget acts on the key code
    // alone.
    key(r, "Backspace", "\u232b", Qt::Key_Backspace, "", 3);
    const char* const letterRows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
    for (int i = 0; i < 3; ++i) {
        r = newRow();
        if (i == 2) {
            QToolButton* shift = key(r, "Shift", "\u21e7", Qt::Key_Shift, "", 3);
            // The shift key loses the generic tap handler and only toggles shift, so it never
            // emits KeyTapped.
            disconnect(shift, &QToolButton::clicked, this, nullptr);
            connect(shift, &QToolButton::clicked, this, [this] { SetShift(!shift_); });
        }
        // Letters take Qt::Key_A plus their offset from 'a' (for 'c', Key_A + 2 = Key_C); only
        // these buttons join letters_.
        for (QChar c : QString(letterRows[i])) letters_ << key(r, c, c, Qt::Key_A + (c.unicode() - 'a'), c);
        if (i == 0) key(r, "degree", "\u00b0", Qt::Key_degree, "\u00b0");
        if (i == 1) key(r, "Return", "\u21b5", Qt::Key_Return, "", 3);
        if (i == 2) {
            key(r, "colon", ":", Qt::Key_Colon, ":");
            key(r, "period", ".", Qt::Key_Period, ".");
            key(r, "comma", ",", Qt::Key_Comma, ",");
        }
    }
    r = newRow();
    key(r, "Tab", "\u21e5", Qt::Key_Tab, "", 3);
    key(r, "slash", "/", Qt::Key_Slash, "/");
    key(r, "apostrophe", "'", Qt::Key_Apostrophe, "'");
    // Space has no caption and stretch 12, as wide as six ordinary keys.
    key(r, "Space", "", Qt::Key_Space, " ", 12);
    key(r, "Left", "\u2190", Qt::Key_Left, "");
    key(r, "Right", "\u2192", Qt::Key_Right, "");
}

QToolButton* TMyKeyboard::Key(const QString& name) const { return findChild<QToolButton*>("key_" + name); }

void TMyKeyboard::SetShift(bool on) {
    shift_ = on;
    // Only the captions follow the shift state; object names and sent texts stay lower case.
    for (QToolButton* b : letters_) b->setText(on ? b->text().toUpper() : b->text().toLower());
    // The shift button stays pressed down while shift is on.
    if (QToolButton* s = Key("Shift")) s->setDown(on);
}

TKeyboardForm::TKeyboardForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName("TKeyboardForm");
    // Showing the keyboard does not activate it, so the target window keeps the keyboard focus.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    MyKeyboard = new TMyKeyboard(this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(MyKeyboard);
    connect(MyKeyboard, &TMyKeyboard::KeyTapped, this, &TKeyboardForm::Send);
    // Starts at the wider size, as for a screen 1300 pixels wide.
    FitScreen(1300);
}

// For example, FitScreen(1280) gives 675 × 270 and FitScreen(1300) gives 834 × 270.
void TKeyboardForm::FitScreen(int screenWidth) { setFixedSize(screenWidth < 1300 ? 675 : 834, 270); }

void TKeyboardForm::ShowFor(QWidget* field, QPoint pos) {
    // The target is the tapped field's top-level window, not the field itself: keys go to
    // whichever widget has the focus there when each key is sent.
    QWidget* target = field ? field->window() : nullptr;
    fHandleOfTheTargetForm = target;
    // Above a modal dialog the keyboard must stay usable: it belongs to the dialog's window.
    winId();
    if (target && target->windowHandle() && windowHandle())
        windowHandle()->setTransientParent(target->windowHandle());
    move(pos);
    show();
    raise();
    // Activation goes back to the target window, since showing and raising the keyboard can take
    // it away.
    if (target) target->activateWindow();
}

void TKeyboardForm::changeEvent(QEvent* e) {
    // Disabled because a modal dialog opened: enabled again right after, so it stays usable.
    if (e->type() == QEvent::EnabledChange && !isEnabled())
        QTimer::singleShot(0, this, [this] { setEnabled(true); });
    // The re-enabling waits on a zero-delay timer, so it runs after the change that disabled the
    // window has been handled, not inside it.
    QWidget::changeEvent(e);
}

void TKeyboardForm::Send(int key, const QString& text) {
    QWidget* target = fHandleOfTheTargetForm;
    if (!target) return;
    // Without a focused child, the window itself receives the keys.
    QWidget* to = target->focusWidget() ? target->focusWidget() : target;
    // Sent directly rather than posted, so both events are handled before Send returns. No
    // modifiers are set, since shift is already applied to the text.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(to, &press);
    QApplication::sendEvent(to, &release);
}

}  // namespace zd
