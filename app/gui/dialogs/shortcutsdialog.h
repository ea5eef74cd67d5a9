// The dialog "Edit Shortcuts": edits the eight quick actions one at a time. A changed action is
// kept only after the user confirms it (when choosing another action, pressing OK or closing).
#pragma once

#include <QDialog>

#include "app/gui/window/quickactions.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zd {

class tMessages;

class TShortcutsDialog : public QDialog {
    Q_OBJECT
public:
    // The three menus are copied from the main window's (their items, not their choices).
    TShortcutsDialog(QWidget* parent, tMessages& messages, const tActionList& actions, const QComboBox* birth,
                     const QComboBox* transit, const QComboBox* midpoint);

    const tActionList& Actions() const { return actions_; }
    bool sdChanged = false;  // the shown action was edited
    bool sdSave = false;     // at least one action was stored

    QComboBox* sd_choosebutton;
    QLineEdit* sd_name;
    QComboBox *sd_birthplanet, *sd_transits, *sd_midpoint;
    QPushButton *sd_natal, *sd_transit, *sd_cycle, *sd_free;
    QCheckBox* sd_shortbox;
    QPushButton* button_ok;

    void ShowAction(int n);
    int Current() const { return current_; }

protected:
    void done(int r) override;

private:
    void AskKeep();  // the question for the shown action when it was changed
    void Changed() {
        if (!filling_) sdChanged = true;
    }

    tMessages& msg_;
    tActionList actions_;
    QButtonGroup* kinds_;
    int current_ = 0;
    bool filling_ = false;
};

}  // namespace zd
