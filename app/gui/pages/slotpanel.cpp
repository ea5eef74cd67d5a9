/*
 * Builds and runs the input panel of one chart slot, named by the prefix "one" or "two": line
 * edits for the person, date, time, zone, coordinates, place and relocation, a comment box, radio
 * buttons for the chart kind, and two buttons that cycle the DST state and the source rating.
 * Typing in the fields and the comment, choosing a kind and stepping DST or source mark the panel
 * modified unless Filling is set, which FromInput sets while it copies a tSlotInput into the
 * widgets; ToInput reads them back into one. SetModified and SetCalcWhat together decide which
 * save buttons and the modified label show. An event filter turns Enter in a field into a click on
 * the radix button.
 */
#include "app/gui/pages/slotpanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "core/chartcalc.h"
#include "core/lang.h"

namespace zd {
namespace {

// Looks the key up through Text and converts the result; the QString overload converts the key
// first.
QString Tx(const char* key) { return QString::fromStdString(Text(key)); }
QString Tx(const QString& key) { return QString::fromStdString(Text(key.toStdString())); }

}  // namespace

// The prefix "one" names the panel InputOne, any other prefix InputTwo; each field is named
// prefix_field, e.g. "one_lat_reloc".
TSlotPanel::TSlotPanel(const QString& pfx, QWidget* parent) : QWidget(parent), prefix(pfx) {
    setObjectName(prefix == "one" ? "InputOne" : "InputTwo");
    auto name = [&](QWidget* w, const QString& field) {
        w->setObjectName(prefix + "_" + field);
        // One hint key serves the field of both slots (and its relocation twin).
        QString key = field;
        // Example: the field "lat_reloc" looks for "lat.Hint", the same hint as "lat"; slot two's
        // "TZ" looks for "tz.Hint". No tooltip is set when the language has no such key.
        key.replace("_reloc", "");
        if (key == "TZ") key = "tz";
        if (CurrentLanguage().Has((key + ".Hint").toStdString())) w->setToolTip(Tx(key + ".Hint"));
        return w;
    };
    auto edit = [&](const QString& field) {
        auto* e = new QLineEdit(this);
        name(e, field);
        // textEdited comes only from the user's typing, not from setText, so filling a field in
        // code does not reach this slot.
        connect(e, &QLineEdit::textEdited, this, [this] {
            if (!Filling) SetModified(true);
        });
        return e;
    };
    auto btn = [&](const QString& field, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        name(b, field);
        // Not auto-default, so the button does not take Enter as a default button; Enter in the
        // fields is handled by eventFilter instead.
        b->setAutoDefault(false);
        return b;
    };

    person = edit("person");
    date = edit("date");
    time = edit("time");
    // Slot two's zone field keeps its historic capital name.
    tz = edit(prefix == "two" ? "TZ" : "tz");
    tz->setText("+1");
    lon = edit("lon");
    lat = edit("lat");
    place = edit("place");
    country = edit("country");
    tzname = edit("tzname");
    via = edit("via");
    comment = new QPlainTextEdit(this);
    name(comment, "comment");
    comment->setMaximumHeight(44);
    // Unlike textEdited, textChanged also fires on setPlainText, so the Filling guard is what
    // keeps FromInput from marking the panel modified.
    connect(comment, &QPlainTextEdit::textChanged, this, [this] {
        if (!Filling) SetModified(true);
    });

    button_DST = btn("button_DST", "");
    button_Source = btn("button_Source", "");
    connect(button_DST, &QPushButton::clicked, this, &TSlotPanel::onDSTClick);
    connect(button_Source, &QPushButton::clicked, this, &TSlotPanel::onSourceClick);

    male = new QRadioButton(Tx("Male"), this);
    fem = new QRadioButton(Tx("Female"), this);
    event = new QRadioButton(Tx("Event"), this);
    orga = new QRadioButton(Tx("Orga"), this);
    komb = new QRadioButton(Tx("Komb"), this);
    name(male, "male");
    name(fem, "fem");
    name(event, "event");
    name(orga, "orga");
    name(komb, "komb");
    auto* kinds = new QButtonGroup(this);
    for (auto* r : {male, fem, event, orga, komb}) {
        kinds->addButton(r);
        connect(r, &QRadioButton::clicked, this, [this] {
            if (!Filling) SetModified(true);
        });
    }
    // Male is also what Kind returns when no kind is checked.
    male->setChecked(true);

    place_reloc = edit("place_reloc");
    lat_reloc = edit("lat_reloc");
    lon_reloc = edit("lon_reloc");
    country_reloc = edit("country_reloc");
    relocon = new QToolButton(this);
    relocoff = new QToolButton(this);
    name(relocon, "button_relocon");
    name(relocoff, "button_relocoff");
    relocon->setText(Tx("button_relocon"));
    relocoff->setText(Tx("button_relocoff"));
    relocon->setCheckable(true);
    relocoff->setCheckable(true);
    auto* relocGroup = new QButtonGroup(this);
    relocGroup->addButton(relocon);
    relocGroup->addButton(relocoff);
    // In an exclusive group of checkable buttons one of on and off stays checked; off is the
    // starting state.
    relocGroup->setExclusive(true);
    relocoff->setChecked(true);

    cb_reloc = new QComboBox(this);
    name(cb_reloc, "cb_reloc");
    cb_event = new QComboBox(this);
    name(cb_event, "cb_event");
    button_savereloc = btn("button_savereloc", Tx("BtnStore"));
    button_delreloc = btn("button_delreloc", Tx("BtnDelete"));
    button_saveevent = btn("button_saveevent", Tx("BtnSaveEvent"));
    button_loadevent = btn("button_loadevent", Tx("BtnLoadEvent"));
    button_delevent = btn("button_delevent", Tx("BtnDelete"));
    QString cap = prefix == "one" ? "One" : "Two";
    LabelRelocList = new QLabel(this);
    LabelRelocList->setObjectName(cap + "LabelRelocList");
    LabelEventList = new QLabel(this);
    LabelEventList->setObjectName(cap + "LabelEventList");
    LabelSave = new QLabel(Tx("LabelModified"), this);
    LabelSave->setObjectName(cap + "LabelSave");
    LabelSave->setStyleSheet("color: #b00000;");

    button_now = btn("button_now", Tx("LabelNow"));
    button_now->setToolTip(Tx("NowHint"));
    button_load = btn("button_load", Tx("LabelLoad"));
    button_save = btn("button_save", Tx("LabelSave"));
    button_radix = btn("button_radix", Tx("LabelRadix"));
    button_progr = btn("button_progr", Tx("LabelProgr"));
    button_prtr = btn("button_prtr", Tx("LabelTrPr"));
    button_dir = btn("button_dir", Tx("LabelDir"));
    button_list = btn("button_list", Tx("LabelList"));
    // The Tag property numbers the computation buttons 0 to 5: radix, progression, transit,
    // direction, solar return, lunar return.
    button_radix->setProperty("Tag", 0);
    button_progr->setProperty("Tag", 1);
    button_prtr->setProperty("Tag", 2);
    button_dir->setProperty("Tag", 3);
    button_solret = btn("button_solret", Tx("SolarReturn"));
    button_lunret = btn("button_lunret", Tx("LunarReturn"));
    button_solret->setProperty("Tag", 4);
    button_lunret->setProperty("Tag", 5);
    button_retprev = btn("button_retprev", QString::fromUtf8("\xE2\x97\x80"));
    button_retnext = btn("button_retnext", QString::fromUtf8("\xE2\x96\xB6"));
    button_retprev->setToolTip(Tx("ReturnPrevious"));
    button_retnext->setToolTip(Tx("ReturnNext"));
    button_atlas = btn("button_atlas", Tx("Atlas"));
    button_atlas_reloc = btn("button_atlas_reloc", Tx("Atlas"));
    // The hint line of the tablet mode stays hidden until that mode shows it: it belongs to no
    // layout, and shown it would lie over the Now button and take its clicks.
    LabelHint = new QLabel(this);
    LabelHint->setObjectName(prefix + "_LabelHint");
    LabelHint->hide();

    // Layout: label column and field column, compact rows.
    auto* grid = new QGridLayout;
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    int row = 0;
    // With a second widget b the row puts a in column 1 and b in column 2, else a spans both; key2
    // joins the captions, e.g. date row "Date / DST" in the language's words.
    auto addRow = [&](const char* key, QWidget* a, QWidget* b = nullptr, const char* key2 = nullptr) {
        QString caption = Tx(key);
        if (key2) caption += " / " + Tx(key2);
        auto* l = new QLabel(caption, this);
        grid->addWidget(l, row, 0);
        if (b) {
            grid->addWidget(a, row, 1);
            grid->addWidget(b, row, 2);
        } else {
            grid->addWidget(a, row, 1, 1, 2);
        }
        ++row;
    };
    addRow("LabelPerson", person);
    addRow("LabelDate", date, button_DST, "LabelDST");
    addRow("LabelTime", time, tz, "LabelTZ");
    addRow("LabelLon", lon);
    addRow("LabelLat", lat);
    addRow("LabelPlace", place, button_atlas);
    addRow("LabelCountry", country);
    addRow("LabelTZName", tzname, button_Source, "LabelSource");
    addRow("LabelVia", via);
    addRow("LabelComment", comment);
    // Fields get three parts of the spare width, the buttons beside them two.
    grid->setColumnStretch(1, 3);
    grid->setColumnStretch(2, 2);

    auto* kindRow = new QGridLayout;
    kindRow->setSpacing(2);
    int k = 0;
    for (auto* r : {male, fem, event, orga, komb}) {
        // Five kinds in rows of three: male, fem, event on row 0; orga and komb in columns 0 and 1
        // of row 1.
        kindRow->addWidget(r, k / 3, k % 3);
        ++k;
    }

    auto* relocBox = new QGridLayout;
    relocBox->setContentsMargins(2, 2, 2, 2);
    relocBox->setSpacing(2);
    relocBox->addWidget(LabelRelocList, 0, 0);
    relocBox->addWidget(button_atlas_reloc, 0, 1);
    relocBox->addWidget(relocoff, 0, 2);
    relocBox->addWidget(relocon, 0, 3);
    relocBox->addWidget(place_reloc, 1, 0, 1, 2);
    relocBox->addWidget(country_reloc, 1, 2, 1, 2);
    relocBox->addWidget(lon_reloc, 2, 0, 1, 2);
    relocBox->addWidget(lat_reloc, 2, 2, 1, 2);
    relocBox->addWidget(cb_reloc, 3, 0, 1, 2);
    relocBox->addWidget(button_savereloc, 3, 2);
    relocBox->addWidget(button_delreloc, 3, 3);
    relocBox->addWidget(LabelEventList, 4, 0, 1, 4);
    relocBox->addWidget(cb_event, 5, 0, 1, 4);
    relocBox->addWidget(button_saveevent, 6, 0, 1, 2);
    relocBox->addWidget(button_loadevent, 6, 2);
    relocBox->addWidget(button_delevent, 6, 3);

    auto* fileRow = new QHBoxLayout;
    fileRow->setSpacing(2);
    fileRow->addWidget(button_now);
    fileRow->addWidget(button_load);
    fileRow->addWidget(button_save);
    fileRow->addWidget(LabelSave);
    fileRow->addStretch();

    auto* calcRow = new QHBoxLayout;
    calcRow->setSpacing(2);
    for (auto* b : {button_radix, button_progr, button_prtr, button_dir, button_list}) {
        b->setMinimumWidth(10);
        calcRow->addWidget(b);
    }
    auto* returnRow = new QHBoxLayout;
    returnRow->setSpacing(2);
    for (auto* b : {button_solret, button_lunret, button_retprev, button_retnext}) returnRow->addWidget(b);
    returnRow->addStretch();

    // Narrow panel: buttons may shrink below their text width rather than widen the panel.
    for (QWidget* w : findChildren<QAbstractButton*>()) w->setMinimumWidth(20);
    for (QWidget* w : findChildren<QLineEdit*>()) w->setMinimumWidth(40);
    cb_reloc->setMinimumWidth(40);
    cb_event->setMinimumWidth(40);
    place_reloc->setPlaceholderText(Tx("LabelPlace"));
    country_reloc->setPlaceholderText(Tx("LabelCountry"));
    lon_reloc->setPlaceholderText(Tx("LabelLon"));
    lat_reloc->setPlaceholderText(Tx("LabelLat"));

    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(3);
    v->addLayout(fileRow);
    v->addLayout(grid);
    v->addLayout(kindRow);
    v->addLayout(calcRow);
    v->addLayout(returnRow);
    v->addLayout(relocBox);
    v->addStretch();

    // Empty caption lists make SetCaptions fall back to the language's texts; SetModified(false)
    // then settles the save buttons for the starting mode.
    SetCaptions({}, {});
    RefreshListLabels();
    SetModified(false);
    // The return step buttons stay hidden until SetCalcWhat chooses a return mode; SetModified
    // never shows them.
    button_retprev->hide();
    button_retnext->hide();

    // Tab follows the panel in reading order: the file row, the fields row by row with the
    // buttons beside them, the kind, the computations, then relocation and stored events.
    const QList<QWidget*> order = {button_now,   button_load,   button_save,    person,        date,
                                   button_DST,   time,          tz,             lon,           lat,
                                   place,        button_atlas,  country,        tzname,        button_Source,
                                   via,          comment,       male,           fem,           event,
                                   orga,         komb,          button_radix,   button_progr,  button_prtr,
                                   button_dir,   button_list,   button_solret,  button_lunret, button_retprev,
                                   button_retnext, button_atlas_reloc, relocoff, relocon,      place_reloc,
                                   country_reloc, lon_reloc,    lat_reloc,      cb_reloc,      button_savereloc,
                                   button_delreloc, cb_event,   button_saveevent, button_loadevent,
                                   button_delevent};
    // Each widget is chained to the one before it, so Tab walks the list in order and Shift+Tab
    // walks it back.
    for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);

    // Enter (or keypad Enter, with or without Ctrl) in a field computes the chart as its button
    // does; in the comment only Ctrl+Enter does (Enter starts a new line there), and Tab leaves it.
    for (QLineEdit* e : Edits()) e->installEventFilter(this);
    comment->installEventFilter(this);
    comment->setTabChangesFocus(true);
}

// Key presses that do not match fall through to the base filter, so the field gets them as usual;
// a disabled or hidden radix button leaves Enter to the field too.
bool TSlotPanel::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        const bool inComment = obj == comment;
        if (enter && (!inComment || (k->modifiers() & Qt::ControlModifier)) && button_radix->isEnabled() &&
            button_radix->isVisibleTo(this)) {
            // The field is left first, so that its entry is checked as on any other way out.
            auto* field = static_cast<QWidget*>(obj);
            // Focus comes back to the field after the click unless the field is no longer visible
            // or a modal window is up, in which case that window keeps it.
            field->clearFocus();
            button_radix->click();
            if (field->isVisible() && !QApplication::activeModalWidget())
                field->setFocus(Qt::OtherFocusReason);
            // Consuming the key keeps Ctrl+Enter from also inserting a line break in the comment.
            return true;
        }
    }
    return QWidget::eventFilter(obj, e);
}

// A list too short for every state is replaced as a whole: fewer than 4 DST captions gives cDST0
// to cDST3, fewer than 11 source captions gives LSrc0 to LSrc10; longer lists are kept as given.
// The buttons then show the caption of the current state.
void TSlotPanel::SetCaptions(const QStringList& dst, const QStringList& source) {
    dstCaptions_ = dst;
    sourceCaptions_ = source;
    if (dstCaptions_.size() < 4) {
        dstCaptions_.clear();
        for (int i = 0; i < 4; ++i) dstCaptions_ << Tx(QString("cDST%1").arg(i));
    }
    if (sourceCaptions_.size() < 11) {
        sourceCaptions_.clear();
        for (int i = 0; i <= 10; ++i) sourceCaptions_ << Tx(QString("LSrc%1").arg(i));
    }
    button_DST->setText(dstCaptions_[dst_]);
    button_Source->setText(sourceCaptions_[source_]);
}

void TSlotPanel::SetDST(int state) {
    // The double modulo keeps any integer in 0..3: SetDST(-1) gives ((-1 % 4) + 4) % 4 = 3,
    // SetDST(5) gives 1.
    dst_ = ((state % 4) + 4) % 4;
    button_DST->setText(dstCaptions_[dst_]);
    // The Tag property mirrors the state for readers of the button.
    button_DST->setProperty("Tag", dst_);
    if (!Filling) SetModified(true);
}

void TSlotPanel::SetSource(int rating) {
    // Same reduction over 11 ratings: SetSource(-1) gives 10, SetSource(12) gives 1.
    source_ = ((rating % 11) + 11) % 11;
    button_Source->setText(sourceCaptions_[source_]);
    button_Source->setProperty("Tag", source_);
    if (!Filling) SetModified(true);
}

// Each click steps the state, wrapping from 3 to 0 and from 10 to 0.
void TSlotPanel::onDSTClick() { SetDST(dst_ == 3 ? 0 : dst_ + 1); }
void TSlotPanel::onSourceClick() { SetSource(source_ == 10 ? 0 : source_ + 1); }

tChartKind TSlotPanel::Kind() const {
    if (fem->isChecked()) return tChartKind::female;
    if (event->isChecked()) return tChartKind::event;
    if (orga->isChecked()) return tChartKind::orga;
    if (komb->isChecked()) return tChartKind::komb;
    return tChartKind::male;
}

void TSlotPanel::SetKind(tChartKind k) {
    // No default case: a value outside the five kinds leaves the checked button as it is.
    switch (k) {
        case tChartKind::male:
            male->setChecked(true);
            break;
        case tChartKind::female:
            fem->setChecked(true);
            break;
        case tChartKind::event:
            event->setChecked(true);
            break;
        case tChartKind::orga:
            orga->setChecked(true);
            break;
        case tChartKind::komb:
            komb->setChecked(true);
            break;
    }
}

// Checking one button of the exclusive group unchecks the other.
void TSlotPanel::SetRelocOn(bool on) { (on ? relocon : relocoff)->setChecked(true); }

// In radix mode the save button and the red label show only while modified; in a return mode the
// save button shows always and the label never; in any other mode neither shows. Storing an event
// is offered only in radix mode.
void TSlotPanel::SetModified(bool m) {
    modified_ = m;
    // A return chart can be saved as the chart of its moment.
    button_save->setVisible((modified_ && calcWhat_ == tDerivedMode::radix) || IsReturnMode(calcWhat_));
    LabelSave->setVisible(modified_ && calcWhat_ == tDerivedMode::radix);
    button_saveevent->setVisible(calcWhat_ == tDerivedMode::radix);
    // Edited is emitted on every call with true, also when the panel was already modified.
    if (m) emit Edited();
}

void TSlotPanel::SetCalcWhat(tDerivedMode calcWhat) {
    calcWhat_ = calcWhat;
    button_retprev->setVisible(IsReturnMode(calcWhat));
    button_retnext->setVisible(IsReturnMode(calcWhat));
    // Reapplies the visibility rules for the new mode with the modified state unchanged; emits
    // Edited again if the panel is modified.
    SetModified(modified_);
}

QList<QLineEdit*> TSlotPanel::Edits() const {
    // The fourteen line edits that get the Enter filter, relocation fields included.
    return {person,  date,   time, tz,          lon,       lat,       place,
            country, tzname, via,  place_reloc, lat_reloc, lon_reloc, country_reloc};
}

void TSlotPanel::RefreshListLabels() {
    // The count of entries follows the caption, e.g. " (3)" for three stored places.
    LabelRelocList->setText(Tx("LabelRelocList") + QString(" (%1)").arg(cb_reloc->count()));
    LabelEventList->setText(Tx("LabelEventList") + QString(" (%1)").arg(cb_event->count()));
}

tSlotInput TSlotPanel::ToInput() const {
    auto s = [](const QLineEdit* e) { return e->text().toStdString(); };
    tSlotInput in;
    in.Person = s(person);
    in.Date = s(date);
    in.Time = s(time);
    in.TZ = s(tz);
    in.Lon = s(lon);
    in.Lat = s(lat);
    in.Place = s(place);
    in.Country = s(country);
    in.TZName = s(tzname);
    in.DST = dst_;
    in.Source = source_;
    in.Via = s(via);
    // An empty comment gives no lines at all rather than one empty line; "a\nb" gives two lines.
    const QStringList lines = comment->toPlainText().split('\n');
    if (!comment->toPlainText().isEmpty())
        for (const QString& l : lines) in.Comment.push_back(l.toStdString());
    in.Kind = Kind();
    in.PlaceReloc = s(place_reloc);
    in.LatReloc = s(lat_reloc);
    in.LonReloc = s(lon_reloc);
    in.CountryReloc = s(country_reloc);
    in.RelocOn = RelocOn();
    // Place names come from the combo's items, while the country and coordinate lists come from
    // members kept in step by FromInput.
    for (int i = 0; i < cb_reloc->count(); ++i) in.RelocPlaces.push_back(cb_reloc->itemText(i).toStdString());
    in.CountryList = countryList_;
    in.LonList = lonList_;
    in.LatList = latList_;
    in.RelocIndex = cb_reloc->currentIndex();
    in.Events = events_;
    in.EventIndex = cb_event->currentIndex();
    return in;
}

// Filling is saved and restored rather than cleared, so a fill nested inside another leaves the
// outer one in force; the modified state itself is not changed here.
void TSlotPanel::FromInput(const tSlotInput& in) {
    bool wasFilling = Filling;
    Filling = true;
    auto q = [](const std::string& t) { return QString::fromStdString(t); };
    person->setText(q(in.Person));
    date->setText(q(in.Date));
    time->setText(q(in.Time));
    tz->setText(q(in.TZ));
    lon->setText(q(in.Lon));
    lat->setText(q(in.Lat));
    place->setText(q(in.Place));
    country->setText(q(in.Country));
    tzname->setText(q(in.TZName));
    // SetDST and SetSource reduce out-of-range values from the input into their ranges.
    SetDST(in.DST);
    SetSource(in.Source);
    via->setText(q(in.Via));
    QStringList lines;
    for (const auto& l : in.Comment) lines << q(l);
    comment->setPlainText(lines.join('\n'));
    SetKind(in.Kind);
    place_reloc->setText(q(in.PlaceReloc));
    lat_reloc->setText(q(in.LatReloc));
    lon_reloc->setText(q(in.LonReloc));
    country_reloc->setText(q(in.CountryReloc));
    SetRelocOn(in.RelocOn);
    // Both combos are cleared before refilling, so entries of a former chart do not remain.
    cb_reloc->clear();
    for (const auto& p : in.RelocPlaces) cb_reloc->addItem(q(p));
    countryList_ = in.CountryList;
    lonList_ = in.LonList;
    latList_ = in.LatList;
    cb_reloc->setCurrentIndex(in.RelocIndex);
    cb_event->clear();
    events_ = in.Events;
    for (const auto& e : in.Events) cb_event->addItem(q(e.Name));
    cb_event->setCurrentIndex(in.EventIndex);
    // The counts in the list captions are refreshed only after both combos are refilled.
    RefreshListLabels();
    Filling = wasFilling;
}

}  // namespace zd
