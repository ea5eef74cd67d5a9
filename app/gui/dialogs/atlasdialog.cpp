/*
 * A three-step place lookup dialog. Step one takes place, country, date and time, and leaving the
 * country field opens that country in the atlas session. Search fills the list from the session,
 * and selecting a row asks the session for coordinates and a zone evaluated for the typed date and
 * time. searchCleared_ is true only while the session has the current country open, and the accept
 * button is enabled only after a complete Select; any edit of the date or time disables it again.
 * Prepare must run before the dialog is shown (Open does both), and hiding the dialog closes the
 * session.
 */
#include "app/gui/dialogs/atlasdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lang.h"
#include "render/qtstr.h"

namespace zd {

namespace {

// Puts a blank line between the two parts of the fallback missing-atlas warning.
const char* const kCrLf2 = "\r\n\r\n";

// A result field: read-only, selectable, without a frame of an input field.
QLineEdit* ResultField(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(true);
    // Tab skips the field, but a click can still focus it so its text can be selected.
    e->setFocusPolicy(Qt::ClickFocus);
    QPalette p = e->palette();
    // Using the window colour as the base makes the read-only field look like part of the dialog
    // rather than an input.
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    e->setPalette(p);
    return e;
}

QPushButton* Button(QWidget* parent, const char* name) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setAutoDefault(false);  // Return in a field never accepts or discards by accident
    b->setMinimumWidth(96);
    return b;
}

}  // namespace

TAtlasDialog::TAtlasDialog(tMessages& msg, QWidget* parent)
    : QDialog(parent), msg_(&msg), session_(std::make_unique<tAtlasSession>(std::string())) {
    setObjectName("AtlasDialog");
    setModal(true);

    // Step 1: place, country, date and time; search.
    Step1 = new QGroupBox(this);
    atlas_place = new QLineEdit(Step1);
    atlas_place->setObjectName("atlas_place");
    atlas_country = new QComboBox(Step1);
    atlas_country->setObjectName("atlas_country");
    atlas_country->setEditable(true);
    // Typed text is never added to the list as a new item.
    atlas_country->setInsertPolicy(QComboBox::NoInsert);
    // Inline completion would turn a typed code such as "DE" into the first name beginning with
    // it ("Denmark"); the field takes codes and names as typed.
    atlas_country->setCompleter(nullptr);
    atlas_country->setMaxVisibleItems(20);
    atlas_country->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    atlas_country->setMinimumContentsLength(16);
    atlas_date = new QLineEdit(Step1);
    atlas_date->setObjectName("atlas_date");
    atlas_time = new QLineEdit(Step1);
    atlas_time->setObjectName("atlas_time");
    button_search = Button(Step1, "button_search");
    LabelPlace = new QLabel(Step1);
    LabelCountry = new QLabel(Step1);
    LabelDate = new QLabel(Step1);
    LabelTime = new QLabel(Step1);
    LabelPlace->setBuddy(atlas_place);
    LabelCountry->setBuddy(atlas_country);
    LabelDate->setBuddy(atlas_date);
    LabelTime->setBuddy(atlas_time);
    auto* g1 = new QGridLayout(Step1);
    g1->addWidget(LabelPlace, 0, 0);
    g1->addWidget(atlas_place, 0, 1);
    g1->addWidget(LabelCountry, 0, 2);
    g1->addWidget(atlas_country, 0, 3);
    g1->addWidget(LabelDate, 1, 0);
    g1->addWidget(atlas_date, 1, 1);
    g1->addWidget(LabelTime, 1, 2);
    g1->addWidget(atlas_time, 1, 3);
    auto* searchRow = new QHBoxLayout;
    searchRow->addStretch(1);
    searchRow->addWidget(button_search);
    g1->addLayout(searchRow, 2, 0, 1, 4);
    g1->setColumnStretch(1, 3);
    g1->setColumnStretch(3, 2);

    // Step 2: the found places; select.
    Step2 = new QGroupBox(this);
    lb_places = new QListWidget(Step2);
    lb_places->setObjectName("lb_places");
    lb_places->setSelectionMode(QAbstractItemView::SingleSelection);
    lb_places->setMinimumHeight(150);
    lb_places->setUniformItemSizes(true);
    button_select = Button(Step2, "button_select");
    auto* g2 = new QVBoxLayout(Step2);
    g2->addWidget(lb_places, 1);
    auto* selectRow = new QHBoxLayout;
    selectRow->addStretch(1);
    selectRow->addWidget(button_select);
    g2->addLayout(selectRow);

    // Step 3: the result; accept or discard.
    Step3 = new QGroupBox(this);
    atlas_lon = ResultField(Step3, "atlas_lon");
    atlas_lat = ResultField(Step3, "atlas_lat");
    atlas_tz = ResultField(Step3, "atlas_tz");
    atlas_dst = ResultField(Step3, "atlas_dst");
    atlas_tzname = ResultField(Step3, "atlas_tzname");
    lb_ruledesc = new QLabel(Step3);
    lb_ruledesc->setObjectName("lb_ruledesc");
    lb_ruledesc->setWordWrap(true);
    lb_ruledesc->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette grey = lb_ruledesc->palette();
    // The rule description is drawn in the disabled text colour, so it reads as secondary
    // information.
    grey.setColor(QPalette::WindowText, grey.color(QPalette::Disabled, QPalette::WindowText));
    lb_ruledesc->setPalette(grey);
    LabelLon = new QLabel(Step3);
    LabelLat = new QLabel(Step3);
    LabelTZ = new QLabel(Step3);
    LabelDST = new QLabel(Step3);
    LabelTZName = new QLabel(Step3);
    auto* g3 = new QGridLayout(Step3);
    g3->addWidget(LabelLon, 0, 0);
    g3->addWidget(atlas_lon, 0, 1);
    g3->addWidget(LabelLat, 0, 2);
    // Latitude spans columns 3 to 5 so that row 0 lines up with the six columns of row 1.
    g3->addWidget(atlas_lat, 0, 3, 1, 3);
    g3->addWidget(LabelTZ, 1, 0);
    g3->addWidget(atlas_tz, 1, 1);
    g3->addWidget(LabelDST, 1, 2);
    g3->addWidget(atlas_dst, 1, 3);
    g3->addWidget(LabelTZName, 1, 4);
    g3->addWidget(atlas_tzname, 1, 5);
    g3->addWidget(lb_ruledesc, 2, 0, 1, 6);
    g3->setColumnStretch(1, 3);
    g3->setColumnStretch(3, 1);
    g3->setColumnStretch(5, 2);

    button_accept = Button(this, "button_accept");
    button_discard = Button(this, "button_discard");
    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch(1);
    closeRow->addWidget(button_accept);
    closeRow->addWidget(button_discard);

    auto* main = new QVBoxLayout(this);
    main->addWidget(Step1);
    main->addWidget(Step2, 1);
    main->addWidget(Step3);
    main->addLayout(closeRow);
    setMinimumWidth(560);

    connect(button_search, &QPushButton::clicked, this, [this] { atlas_Search(); });
    connect(button_select, &QPushButton::clicked, this, [this] { button_selectClick(); });
    connect(button_accept, &QPushButton::clicked, this, [this] { button_acceptClick(); });
    connect(button_discard, &QPushButton::clicked, this, [this] { button_discardClick(); });
    connect(lb_places, &QListWidget::itemDoubleClicked, this, [this] { button_selectClick(); });
    // Return starts the step the field belongs to.
    connect(atlas_place, &QLineEdit::returnPressed, this, [this] { atlas_Search(); });
    // Return in the country field runs the field-leaving step, which opens the country, rather
    // than starting a search.
    connect(atlas_country->lineEdit(), &QLineEdit::returnPressed, this, [this] { atlas_countryExit(); });
    // activated only comes from a choice in the list; CountryChosen then replaces the name with
    // its code.
    connect(atlas_country, qOverload<int>(&QComboBox::activated), this, [this](int i) { CountryChosen(i); });
    // textEdited fires only for typing, not for setEditText. searchCleared_ is false until the
    // field is left, so a search in the meantime only disables the button.
    connect(atlas_country->lineEdit(), &QLineEdit::textEdited, this, [this] {
        // A new country: its database is opened when the field is left.
        button_search->setEnabled(true);
        searchCleared_ = false;
    });
    connect(atlas_date, &QLineEdit::textEdited, this, [this] { DateTimeEdited(); });
    connect(atlas_time, &QLineEdit::textEdited, this, [this] { DateTimeEdited(); });

    // Focus may leave through the combo box or through its line edit, so both are filtered. The
    // other three fields are filtered for the tablet touch keyboard.
    atlas_country->installEventFilter(this);
    atlas_country->lineEdit()->installEventFilter(this);
    for (QWidget* w : {static_cast<QWidget*>(atlas_place), static_cast<QWidget*>(atlas_date),
                       static_cast<QWidget*>(atlas_time)})
        w->installEventFilter(this);

    SetCaptions();
    button_accept->setEnabled(false);
}

TAtlasDialog::~TAtlasDialog() = default;

void TAtlasDialog::SetAtlasDir(const QString& dir) {
    // The same directory keeps the open session and its country.
    if (dir == atlasDir_) return;
    atlasDir_ = dir;
    // The new session has no country open, so search stays blocked until the country field is left
    // again.
    session_ = std::make_unique<tAtlasSession>(dir.toStdString());
    searchCleared_ = false;
}

void TAtlasDialog::SetCountryList(const std::vector<std::string>& codes,
                                  const std::vector<std::string>& names) {
    countryShort_ = codes;
    countryLong_ = names;
    // Names are padded with empty strings or cut to the number of codes, so name i always belongs
    // to code i. CountryCodeOf skips the empty names.
    countryLong_.resize(countryShort_.size());
}

void TAtlasDialog::SetCaptions() {
    setWindowTitle(Tx("Atlas"));
    Step1->setTitle(Tx("alStep1"));
    Step2->setTitle(Tx("alStep2"));
    Step3->setTitle(Tx("alStep3"));
    LabelPlace->setText(Tx("alPlace"));
    LabelCountry->setText(Tx("alCountry"));
    LabelDate->setText(Tx("alDate"));
    LabelTime->setText(Tx("alTime"));
    LabelLon->setText(Tx("alLon"));
    LabelLat->setText(Tx("alLat"));
    LabelTZ->setText(Tx("alTZ"));
    LabelDST->setText(Tx("alDST"));
    LabelTZName->setText(Tx("alTZName"));
    button_search->setText(Tx("absearch"));
    button_select->setText(Tx("abselect"));
    button_accept->setText(Tx("abaccept"));
    button_discard->setText(Tx("abdiscard"));
}

void TAtlasDialog::FillCountries() {
    const QString text = atlas_country->currentText();
    // clear() would drop the typed text, so it is saved first and put back with no item selected.
    // Signals stay blocked so the refill reports no change.
    atlas_country->blockSignals(true);
    atlas_country->clear();
    for (const auto& name : countryLong_) atlas_country->addItem(Q(name));
    atlas_country->setCurrentIndex(-1);
    atlas_country->setEditText(text);
    atlas_country->blockSignals(false);
}

void TAtlasDialog::ClearResults() {
    for (QLineEdit* e : {atlas_lon, atlas_lat, atlas_tz, atlas_dst, atlas_tzname}) e->clear();
    lb_ruledesc->clear();
}

bool TAtlasDialog::Prepare(tAtlasCaller caller, const tAtlasInput& input, QWidget* mainWindow) {
    caller_ = caller;
    // Cleared first, so a refused or discarded call leaves no earlier result behind.
    result_ = {};
    // An empty code list is taken as no atlas installed. The directory-specific warning is used
    // when there is one, otherwise the generic two-part text.
    if (countryShort_.empty()) {
        std::string warning = AtlasMissingWarning(atlasDir_.toStdString());
        if (warning.empty()) warning = Text("aMsgNoAtlas") + kCrLf2 + Text("aMsgDL");
        msg_->Warning(warning);
        return false;
    }
    ClearResults();
    lb_places->clear();
    atlas_place->setText(input.Place);
    atlas_country->setEditText(input.Country);
    atlas_date->setText(input.Date);
    atlas_time->setText(input.Time);
    button_accept->setEnabled(false);

    // The size is settled first, so the frame size used for centring below is current.
    adjustSize();
    if (mainWindow) {
        const QRect frame = mainWindow->frameGeometry();
        // On a tablet the dialog sits at a fixed offset from the main window's top-left corner;
        // otherwise it is centred on the main window.
        if (tablet_) move(frame.left() + 316, frame.top() + 4);
        else move(frame.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    return true;
}

bool TAtlasDialog::Open(tAtlasCaller caller, const tAtlasInput& input, QWidget* mainWindow) {
    if (!Prepare(caller, input, mainWindow)) return false;
    // Blocks until the dialog closes. The result is true only through button_acceptClick.
    return exec() == QDialog::Accepted;
}

void TAtlasDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The order matters: captions are renewed, then the country list is refilled while the text
    // set by Prepare is kept. Next the country given is opened at once, so a search works without
    // first leaving the field.
    SetCaptions();
    FillCountries();
    button_accept->setEnabled(false);
    atlas_countryExit();
    atlas_place->setFocus(Qt::OtherFocusReason);
}

void TAtlasDialog::hideEvent(QHideEvent* e) {
    // The session is closed on every hide; the next showEvent opens the country again.
    Release();
    QDialog::hideEvent(e);
}

void TAtlasDialog::Release() {
    session_->Close();
    searchCleared_ = false;
    lb_places->clear();
}

bool TAtlasDialog::eventFilter(QObject* obj, QEvent* e) {
    if ((obj == atlas_country || obj == atlas_country->lineEdit()) && e->type() == QEvent::FocusOut) {
        // Leaving the field; the country list popping up or another window (a message box)
        // coming to the front does not count.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        QWidget* next = QApplication::focusWidget();
        const bool stillInside = next == atlas_country || next == atlas_country->lineEdit();
        // Leaving counts only when focus moves to another widget of this visible dialog. The list
        // popup, another window coming forward, or focus moving between the combo box and its own
        // line edit is ignored.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !stillInside &&
            isVisible())
            atlas_countryExit();
    }
    if (tablet_ && e->type() == QEvent::MouseButtonPress &&
        (obj == atlas_place || obj == atlas_date || obj == atlas_time))
        emit TouchKeyboardWanted(static_cast<QWidget*>(obj));
    // Events are only observed, never consumed.
    return QDialog::eventFilter(obj, e);
}

// A name matches case-insensitively and yields the code at the same index, so "germany" finds a
// listed "Germany". Any other text goes through NormaliseCountryCode.
std::string TAtlasDialog::CountryCodeOf(const QString& text) const {
    const QString t = text.trimmed();
    for (size_t i = 0; i < countryLong_.size(); ++i)
        if (!countryLong_[i].empty() && t.compare(Q(countryLong_[i]), Qt::CaseInsensitive) == 0)
            return countryShort_[i];
    return NormaliseCountryCode(t.toStdString());
}

void TAtlasDialog::CountryChosen(int index) {
    // Index -1 (nothing chosen) or any index past the codes is ignored.
    if (index < 0 || size_t(index) >= countryShort_.size()) return;
    atlas_country->setEditText(Q(countryShort_[size_t(index)]));
    button_search->setEnabled(true);
    searchCleared_ = false;
}

void TAtlasDialog::atlas_countryExit() {
    // The listed places belong to the previous country, so the list is cleared.
    lb_places->clear();
    const QString text = atlas_country->currentText().trimmed();
    if (text.isEmpty()) {
        // No country yet (the geography page opens the dialog without one): nothing to open.
        session_->Close();
        searchCleared_ = false;
        button_search->setEnabled(false);
        return;
    }
    const std::string code = CountryCodeOf(text);
    // The field then shows the code, so a typed name is replaced by its code; it is left alone
    // when it already matches.
    if (Q(code) != atlas_country->currentText()) atlas_country->setEditText(Q(code));
    std::string warning;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = session_->CountryLeft(code, &warning);
    QApplication::restoreOverrideCursor();
    // searchCleared_ and the search button follow whether the session could open the country.
    searchCleared_ = ok;
    button_search->setEnabled(ok);
    if (!ok) msg_->Warning(warning);
}

void TAtlasDialog::atlas_Search() {
    // Without an open country the search does nothing and the button is disabled.
    if (!searchCleared_ || !session_->SearchEnabled()) {
        button_search->setEnabled(false);
        return;
    }
    lb_places->clear();
    std::string error;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const std::vector<std::string> entries = session_->Search(S(atlas_place->text().trimmed()), &error);
    for (const auto& entry : entries) lb_places->addItem(Q(entry));
    // The cursor is restored before any error box appears, so the box does not show the wait
    // cursor.
    QApplication::restoreOverrideCursor();
    if (!error.empty()) msg_->Error(error);
    if (lb_places->count() > 0) lb_places->setFocus(Qt::OtherFocusReason);
}

void TAtlasDialog::button_selectClick() {
    int index = -1;
    const QList<QListWidgetItem*> sel = lb_places->selectedItems();
    if (!sel.isEmpty()) index = lb_places->row(sel.first());
    // A single found place needs no selection; it is chosen and highlighted.
    if (index < 0 && lb_places->count() == 1) {
        index = 0;
        lb_places->setCurrentRow(0);
    }
    if (index < 0) {
        msg_->Information(Text("aMsgSelect"));
        return;
    }
    // Accept is disabled and the old results are cleared before Select, so a failure leaves no
    // stale zone to accept.
    button_accept->setEnabled(false);
    ClearResults();

    tTZQuestions ui;
    // The session asks its yes/no questions and reports through the dialog's message object.
    ui.Ask = [this](const std::string& text) {
        return msg_->Ask(text, tMsgButtons::YesNo) == tMsgAnswer::Yes;
    };
    ui.Inform = [this](const std::string& text) { msg_->Information(text); };
    const tAtlasSession::tResult r = session_->Select(index, S(atlas_date->text().trimmed()),
                                                      S(atlas_time->text().trimmed()), german_, ui, glDeg_);
    if (r.RuleCode.empty()) {  // not a place of the list (cannot happen with a row selected)
        msg_->Information(r.Error.empty() ? Text("aMsgSelect") : r.Error);
        return;
    }
    atlas_place->setText(Q(r.atlas_place));
    atlas_lon->setText(Q(r.atlas_lon));
    atlas_lat->setText(Q(r.atlas_lat));
    lb_ruledesc->setText(Q(r.RuleDesc));
    // Coordinates and place are shown, but the zone fields stay empty and accept stays disabled.
    if (!r.Ok) {
        // Coordinates and place stay; without the zone the result cannot be accepted.
        msg_->Information(r.Error);
        return;
    }
    atlas_tz->setText(Q(r.atlas_tz));
    atlas_dst->setText(Q(r.atlas_dst));
    atlas_tzname->setText(Q(r.atlas_tzname));

    // Rebuilt from this selection only; Date and Time are filled in at accept.
    result_ = {};
    result_.Place = Q(r.atlas_place);
    result_.Country = Q(session_->CountryCode());
    result_.Lon = Q(r.atlas_lon);
    result_.Lat = Q(r.atlas_lat);
    result_.LonDeg = r.Lon;
    result_.LatDeg = r.Lat;
    result_.TZ = Q(r.atlas_tz);
    result_.TZName = Q(r.atlas_tzname);
    result_.DSTText = Q(r.atlas_dst);
    // The text "0:30" maps to 3. Any other text is read as an integer, so "1" gives 1, and text
    // that is not a number gives 0.
    result_.DST = r.atlas_dst == "0:30" ? 3 : QString(result_.DSTText).toInt();
    button_accept->setEnabled(true);
    button_accept->setFocus(Qt::OtherFocusReason);
}

void TAtlasDialog::DateTimeEdited() {
    // The zone and daylight-saving state were worked out for the old date and time; they must be
    // evaluated again (Select) before they can be taken.
    if (!button_accept->isEnabled()) return;
    button_accept->setEnabled(false);
    atlas_tz->clear();
    atlas_dst->clear();
    atlas_tzname->clear();
}

void TAtlasDialog::button_acceptClick() {
    if (!button_accept->isEnabled()) return;
    // Any edit after Select disables accept, so the date and time stored here are the values
    // Select used.
    result_.Date = atlas_date->text().trimmed();
    result_.Time = atlas_time->text().trimmed();
    accept();
}

// A rejected dialog makes Open return false.
void TAtlasDialog::button_discardClick() { reject(); }

}  // namespace zd
