/*
 * Builds the Edit Shortcuts dialog over a private copy of the action list. The number combo box
 * picks one of kActionCount actions, and ShowAction loads it into the fields. An edit only sets
 * sdChanged, through Changed(). AskKeep asks whether to keep the edit and, after a yes, writes the
 * fields back into the copy; it runs before another number is shown and in done. The caller reads
 * Actions() and sdSave afterwards. filling_ stops the field changes made by ShowAction itself from
 * counting as edits.
 */
#include "app/gui/dialogs/shortcutsdialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/gui/window/messages.h"
#include "render/qtstr.h"

namespace zd {
namespace {

constexpr int kFreeId = 3;  // the "Unused" toggle (the button group's own ids are negative)

// Only the item texts are copied, not the current choice; a null source gives an empty menu.
QComboBox* CopyOf(const QComboBox* from, const char* name, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMaxVisibleItems(24);
    if (from)
        for (int i = 0; i < from->count(); ++i) c->addItem(from->itemText(i));
    return c;
}

}  // namespace

TShortcutsDialog::TShortcutsDialog(QWidget* parent, tMessages& messages, const tActionList& actions,
                                   const QComboBox* birth, const QComboBox* transit,
                                   const QComboBox* midpoint)
    : QDialog(parent), msg_(messages), actions_(actions) {
    setObjectName("TShortcutsDialog");
    setWindowTitle(Tx("Edit Shortcuts"));
    setModal(true);

    sd_choosebutton = new QComboBox(this);
    sd_choosebutton->setObjectName("sd_choosebutton");
    // Item index n stands for action n, with the text n + 1.
    for (int i = 1; i <= kActionCount; ++i) sd_choosebutton->addItem(QString::number(i));
    sd_name = new QLineEdit(this);
    sd_name->setObjectName("sd_name");
    sd_birthplanet = CopyOf(birth, "sd_birthplanet", this);
    sd_transits = CopyOf(transit, "sd_transits", this);
    sd_midpoint = CopyOf(midpoint, "sd_midpoint", this);

    kinds_ = new QButtonGroup(this);
    kinds_->setExclusive(true);
    auto toggle = [this](const char* name, const char* key, int id) {
        auto* b = new QPushButton(Tx(key), this);
        b->setObjectName(name);
        b->setCheckable(true);
        b->setAutoDefault(false);
        kinds_->addButton(b, id);
        return b;
    };
    sd_natal = toggle("sd_natal", "Natal", akNatal);
    sd_transit = toggle("sd_transit", "Transits", akTransits);
    sd_cycle = toggle("sd_cycle", "BtnCycle", akCycle);
    sd_free = toggle("sd_free", "Unused", kFreeId);
    sd_shortbox = new QCheckBox(Tx("sbLabel"), this);
    sd_shortbox->setObjectName("sd_shortbox");
    button_ok = new QPushButton("OK", this);
    button_ok->setObjectName("button_ok");
    button_ok->setDefault(true);

    auto* grid = new QGridLayout;
    auto label = [this](const char* key) { return new QLabel(Tx(key), this); };
    grid->addWidget(new QLabel("#", this), 0, 0);
    grid->addWidget(sd_choosebutton, 0, 1);
    grid->addWidget(label("ActionName"), 1, 0);
    grid->addWidget(sd_name, 1, 1);
    grid->addWidget(label("Birth Planet"), 2, 0);
    grid->addWidget(sd_birthplanet, 2, 1);
    grid->addWidget(label("Transit / Progression"), 3, 0);
    grid->addWidget(sd_transits, 3, 1);
    grid->addWidget(label("Midpoint Planet"), 4, 0);
    grid->addWidget(sd_midpoint, 4, 1);
    auto* kindRow = new QHBoxLayout;
    for (QPushButton* b : {sd_natal, sd_transit, sd_cycle, sd_free}) kindRow->addWidget(b);
    auto* okRow = new QHBoxLayout;
    okRow->addWidget(sd_shortbox);
    okRow->addStretch();
    okRow->addWidget(button_ok);
    auto* v = new QVBoxLayout(this);
    v->addLayout(grid);
    v->addLayout(kindRow);
    v->addLayout(okRow);

    connect(sd_name, &QLineEdit::textEdited, this, [this] { Changed(); });
    for (QComboBox* c : {sd_birthplanet, sd_transits, sd_midpoint})
        connect(c, &QComboBox::currentIndexChanged, this, [this] { Changed(); });
    connect(kinds_, &QButtonGroup::idClicked, this, [this] { Changed(); });
    connect(sd_shortbox, &QCheckBox::toggled, this, [this] { Changed(); });
    connect(sd_choosebutton, &QComboBox::currentIndexChanged, this, [this](int n) {
        // ShowAction sets this combo box itself, and filling_ stops that from re-entering; n is -1
        // when the combo box is cleared.
        if (filling_ || n < 0) return;
        // current_ still names the previous action here, so the question concerns the action being
        // left before the new one is loaded.
        AskKeep();
        ShowAction(n);
    });
    connect(button_ok, &QPushButton::clicked, this, &QDialog::accept);

    ShowAction(0);
    // Loading the first action is neither an edit nor a save.
    sdChanged = sdSave = false;
}

void TShortcutsDialog::ShowAction(int n) {
    // An index out of range is ignored, and the shown action stays as it was.
    if (n < 0 || n >= kActionCount) return;
    filling_ = true;
    current_ = n;
    const tActionRecord& r = actions_[n];
    sd_choosebutton->setCurrentIndex(n);
    sd_name->setText(Q(r.caption));
    // A stored index beyond the copied menu shows as no choice (-1).
    sd_birthplanet->setCurrentIndex(r.b < sd_birthplanet->count() ? r.b : -1);
    sd_transits->setCurrentIndex(r.t < sd_transits->count() ? r.t : -1);
    sd_midpoint->setCurrentIndex(r.m < sd_midpoint->count() ? r.m : -1);
    // A kind outside natal to cycle checks the Unused toggle; the exclusive group unchecks the
    // others.
    QAbstractButton* kind = kinds_->button(r.a >= akNatal && r.a <= akCycle ? r.a : kFreeId);
    kind->setChecked(true);
    sd_shortbox->setChecked(r.sb);
    filling_ = false;
    sdChanged = false;
}

void TShortcutsDialog::AskKeep() {
    if (!sdChanged) return;
    const std::string question =
        Text("Short") + " #" + std::to_string(current_ + 1) + " " + Text("ShortQuestion");
    if (msg_.Ask(question, tMsgButtons::YesNo) != tMsgAnswer::Yes) {
        // On No, the edit is dropped from the flag only; the fields keep their text until the next
        // ShowAction.
        sdChanged = false;
        return;
    }
    tActionRecord& r = actions_[current_];
    r.b = sd_birthplanet->currentIndex();
    r.t = sd_transits->currentIndex();
    r.m = sd_midpoint->currentIndex();
    r.sb = sd_shortbox->isChecked();
    const int kind = kinds_->checkedId();
    // Any checked id outside natal to cycle, including the Unused toggle's, is stored as akUnused.
    r.a = kind >= akNatal && kind <= akCycle ? kind : akUnused;
    QString name = sd_name->text().trimmed();
    // An unused action gets an empty caption; a used one with a blank name gets "#n", so the
    // action at index 2 becomes "#3".
    if (r.a == akUnused) name.clear();
    else if (name.isEmpty()) name = "#" + QString::number(current_ + 1);
    r.caption = S(name);
    sdChanged = false;
    sdSave = true;
}

void TShortcutsDialog::done(int r) {
    // accept, reject and closing the window all end in done, so every way out gets the question
    // about an unsaved edit.
    AskKeep();
    QDialog::done(r);
}

}  // namespace zd
