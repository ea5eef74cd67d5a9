// The on-screen keyboard of tablet mode: an always-on-top tool window that never takes the focus.
// Its keys go as key events to the focused field of the window that owns the tapped field.
#pragma once

#include <QPointer>
#include <QWidget>

#include <array>

class QToolButton;

namespace zd {

// The keys: letter rows with a shift key, digits and the signs used in dates, times, zones and
// coordinates, backspace, space, enter, tab and the cursor keys.
class TMyKeyboard : public QWidget {
    Q_OBJECT
public:
    explicit TMyKeyboard(QWidget* parent = nullptr);
    QToolButton* Key(const QString& name) const;  // by object name ("key_a", "key_Backspace")
    bool Shifted() const { return shift_; }

signals:
    // A key was tapped: key code, and the text it types (empty for keys that type none).
    void KeyTapped(int key, const QString& text);

private:
    void SetShift(bool on);
    bool shift_ = false;
    QList<QToolButton*> letters_;
};

class TKeyboardForm : public QWidget {
    Q_OBJECT
public:
    explicit TKeyboardForm(QWidget* parent = nullptr);

    QPointer<QWidget> fHandleOfTheTargetForm;  // the window that receives the keys
    bool fTouchMode = true;                    // tablet mode
    TMyKeyboard* MyKeyboard;

    // Sizes the window for a screen: 834 x 270, only 675 wide on screens under 1300 pixels.
    void FitScreen(int screenWidth);
    // Shows the keyboard with its top-left corner at pos, typing into field's window.
    void ShowFor(QWidget* field, QPoint pos);

protected:
    void changeEvent(QEvent* e) override;

private:
    void Send(int key, const QString& text);
};

}  // namespace zd
