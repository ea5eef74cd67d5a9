/*
 * Builds the Preferences page: groups for default location, house system, ayanamsa, planet
 * weights, switches, orbs, fixed stars and shortcuts, set in three columns of a flow layout inside
 * a scroll area. TRadioGroup and TCheckGroup are group boxes whose lists of radio buttons or check
 * boxes can be refilled with new captions while keeping the choice, and they report clicks and
 * changes through their own signals. The constructor creates every widget, captionless, and ends
 * with Retranslate, which sets all captions, tooltips and translated item lists; calling it again
 * after a language change replaces them and keeps the current choices.
 */
#include "app/gui/pages/prefspage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/gui/widgets/flowlayout.h"
#include "core/ephemeris.h"
#include "core/lang.h"
#include "render/qtstr.h"

namespace zd {

// ---- Radio and check groups -------------------------------------------------------------------

TRadioGroup::TRadioGroup(const QString& name, QWidget* parent) : QGroupBox(parent) {
    setObjectName(name);
    new QVBoxLayout(this);
    layout()->setContentsMargins(6, 2, 6, 2);
    layout()->setSpacing(1);
    group_.setExclusive(true);
    // idClicked fires only for a click, so Clicked reports the user's choice by its index.
    connect(&group_, &QButtonGroup::idClicked, this, [this](int id) { emit Clicked(id); });
    // Only the button that becomes checked emits Changed; the uncheck of the old button is
    // ignored, so a switch from one item to another reports once.
    connect(&group_, &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on) emit Changed();
    });
}

void TRadioGroup::SetItems(const QStringList& items) {
    // The checked id, which is the item's index, or -1 when nothing is checked.
    int keep = ItemIndex();
    // The old buttons are deleted and new ones built, with ids 0 to n-1 matching their index and
    // names such as rgColor_2.
    for (QRadioButton* b : buttons_) {
        group_.removeButton(b);
        delete b;
    }
    buttons_.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        b->setObjectName(objectName() + QString("_%1").arg(i));
        group_.addButton(b, i);
        layout()->addWidget(b);
        buttons_ << b;
    }
    // A kept index beyond the new list becomes -1: index 3 with three items leaves no button
    // checked.
    SetItemIndex(keep < items.size() ? keep : -1);
    // Changed is emitted after every refill, even when no button is checked.
    emit Changed();
}

QStringList TRadioGroup::Items() const {
    QStringList out;
    for (QRadioButton* b : buttons_) out << b->text();
    return out;
}

// -1 when no button is checked.
int TRadioGroup::ItemIndex() const { return group_.checkedId(); }

void TRadioGroup::SetItemIndex(int index) {
    // An exclusive group cannot uncheck its last button: lift the rule for the moment.
    group_.setExclusive(false);
    for (int i = 0; i < buttons_.size(); ++i) buttons_[i]->setChecked(i == index);
    group_.setExclusive(true);
}

// No button group here: each box is checked on its own.
TCheckGroup::TCheckGroup(const QString& name, QWidget* parent) : QGroupBox(parent) {
    setObjectName(name);
    new QVBoxLayout(this);
    layout()->setContentsMargins(6, 2, 6, 2);
    layout()->setSpacing(1);
}

// Existing boxes only get new captions, so their check states survive a language change.
void TCheckGroup::SetItems(const QStringList& items) {
    QList<bool> states;
    for (QCheckBox* b : boxes_) states << b->isChecked();
    // Five items over three boxes: boxes 0 to 2 are renamed, 3 and 4 are added unchecked; two
    // items over five boxes: two renamed, the last three deleted.
    for (int i = 0; i < items.size(); ++i) {
        if (i < boxes_.size()) {
            boxes_[i]->setText(items[i]);
            continue;
        }
        auto* b = new QCheckBox(items[i], this);
        b->setObjectName(objectName() + QString("_%1").arg(i));
        // i is captured by value, so Clicked carries the box's index.
        connect(b, &QCheckBox::clicked, this, [this, i] { emit Clicked(i); });
        connect(b, &QCheckBox::toggled, this, [this] { emit Changed(); });
        layout()->addWidget(b);
        boxes_ << b;
    }
    while (boxes_.size() > items.size()) delete boxes_.takeLast();
}

// An index out of range reads as unchecked.
bool TCheckGroup::Checked(int i) const { return i >= 0 && i < boxes_.size() && boxes_[i]->isChecked(); }

void TCheckGroup::SetChecked(int i, bool on) {
    // An index out of range is ignored.
    if (i >= 0 && i < boxes_.size()) boxes_[i]->setChecked(on);
}

// ---- The page -----------------------------------------------------------------------------------

const std::array<const char*, TPrefsPage::kWeightCount> TPrefsPage::WeightKeys = {
    "Sun",     "Moon",  "Mercury", "Venus",  "Mars",   "Ceres",  "Jupiter", "Saturn", "Uranus",
    "Neptune", "Pluto", "Quaoar",  "Chiron", "Pholus", "Nessus", "Asbolus", "AC",     "MC"};
// Catalogue order: Sun 0, Moon 1, Mercury 2, Venus 3, Mars 4, Ceres 5, Jupiter 6 ... Pluto 10,
// Quaoar 11, Sedna 12, Chiron 13, Pholus 14, Nessus 15, Asbolus 16, nodes 17, Lilith 18, AC 19, MC 20.
const std::array<int, TPrefsPage::kWeightCount> TPrefsPage::WeightOrder = {0, 1,  2,  3,  4,  5,  6,  7,  8,
                                                                           9, 10, 11, 13, 14, 15, 16, 19, 20};

TPrefsPage::TPrefsPage(QWidget* parent) : QWidget(parent) {
    setObjectName("PrefsPage");
    // Returns the same typed pointer it names, so a widget is created, named and assigned in one
    // expression.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(name);
        return w;
    };

    // Default location.
    DefLocPanel = named(new QGroupBox(this), "DefLocPanel");
    auto* loc = new QGridLayout(DefLocPanel);
    loc->setContentsMargins(6, 4, 6, 4);
    loc->setVerticalSpacing(2);
    def_LabelLon = named(new QLabel(DefLocPanel), "def_LabelLon");
    def_LabelLat = named(new QLabel(DefLocPanel), "def_LabelLat");
    def_LabelPlace = named(new QLabel(DefLocPanel), "def_LabelPlace");
    def_LabelCountry = named(new QLabel(DefLocPanel), "def_LabelCountry");
    def_lon = named(new QLineEdit(DefLocPanel), "def_lon");
    def_lat = named(new QLineEdit(DefLocPanel), "def_lat");
    def_place = named(new QLineEdit(DefLocPanel), "def_place");
    def_country = named(new QLineEdit(DefLocPanel), "def_country");
    int r = 0;
    // One row per pair: longitude, latitude, place and country, label in column 0 and field in
    // column 1.
    for (auto [l, e] : {std::pair<QLabel*, QLineEdit*>{def_LabelLon, def_lon},
                        {def_LabelLat, def_lat},
                        {def_LabelPlace, def_place},
                        {def_LabelCountry, def_country}}) {
        loc->addWidget(l, r, 0);
        loc->addWidget(e, r, 1);
        ++r;
    }

    // House system.
    HousePanel = named(new QGroupBox(this), "HousePanel");
    auto* hp = new QHBoxLayout(HousePanel);
    hp->setContentsMargins(6, 4, 6, 4);
    def_LabelHouse = named(new QLabel(HousePanel), "def_LabelHouse");
    def_combo_hsys = named(new QComboBox(HousePanel), "def_combo_hsys");
    hp->addWidget(def_LabelHouse);
    hp->addWidget(def_combo_hsys, 1);

    // Ayanamsa: the library's list, by number; its names are the same in every language.
    AyanamsaPanel = named(new QGroupBox(this), "AyanamsaPanel");
    auto* ap = new QHBoxLayout(AyanamsaPanel);
    ap->setContentsMargins(6, 4, 6, 4);
    def_combo_ayanamsa = named(new QComboBox(AyanamsaPanel), "def_combo_ayanamsa");
    // Item i is the library's ayanamsa number i, and its name is the same in every language.
    for (int i = 0; i < kAyanamsaCount; ++i)
        def_combo_ayanamsa->addItem(QString::fromStdString(AyanamsaName(i)));
    // Long names do not widen the column.
    def_combo_ayanamsa->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The combo is sized for 14 characters, so a long name does not set the column's width.
    def_combo_ayanamsa->setMinimumContentsLength(14);
    ap->addWidget(def_combo_ayanamsa, 1);

    // Planet weights: three columns of label and field.
    WeightPanel = named(new QGroupBox(this), "WeightPanel");
    auto* wg = new QGridLayout(WeightPanel);
    wg->setContentsMargins(6, 4, 6, 4);
    wg->setHorizontalSpacing(4);
    wg->setVerticalSpacing(2);
    for (int i = 0; i < kWeightCount; ++i) {
        wLabel[i] = new QLabel(WeightPanel);
        wLabel[i]->setObjectName(QString("wLabel") + WeightKeys[i]);
        wEdit[i] = new QLineEdit(WeightPanel);
        wEdit[i]->setObjectName(QString("w") + WeightKeys[i]);
        wEdit[i]->setMaximumWidth(44);
        // Six rows per column pair: i = 13 gives column 4, row 1; the 18 weights fill columns 0 to
        // 5 and rows 0 to 5.
        int col = (i / 6) * 2, row = i % 6;
        wg->addWidget(wLabel[i], row, col);
        wg->addWidget(wEdit[i], row, col + 1);
    }
    lSum = named(new QLabel(WeightPanel), "lSum");
    wSum = named(new QLabel("0", WeightPanel), "wSum");
    lHelpWeight2 = named(new QLabel(WeightPanel), "lHelpWeight2");
    lHelpWeight2->setWordWrap(true);
    // The sum sits in row 6 under the third column pair, and the help text spans all six columns
    // in row 7.
    wg->addWidget(lSum, 6, 4);
    wg->addWidget(wSum, 6, 5);
    wg->addWidget(lHelpWeight2, 7, 0, 1, 6);

    // Switches.
    rgLanguage = new TRadioGroup("rgLanguage", this);
    rgSkin = new TRadioGroup("rgSkin", this);
    rgZodiacMode = new TRadioGroup("rgZodiacMode", this);
    rgColor = new TRadioGroup("rgColor", this);
    rgTablet = new TRadioGroup("rgTablet", this);
    rgLilith = new TRadioGroup("rgLilith", this);
    rgRulership = new TRadioGroup("rgRulership", this);
    cgShowMinors = new TCheckGroup("cgShowMinors", this);
    LookForUpdates = new TCheckGroup("LookForUpdates", this);
    lUpdateAddress = named(new QLabel(this), "lUpdateAddress");
    lUpdateAddress->setWordWrap(true);
    LowGlyphs = new TCheckGroup("LowGlyphs", this);
    // The appearance themes keep their names in every language.
    rgSkin->SetItems({"XP", "Snow", "Aqua", "Silver", "Vista"});

    // Orbs.
    gbOrbs = named(new QGroupBox(this), "gbOrbs");
    auto* og = new QGridLayout(gbOrbs);
    og->setContentsMargins(6, 4, 6, 4);
    og->setVerticalSpacing(2);
    int oc = 0;
    // Each tuple holds a member's address, which is filled in place: caption in row 0, field in
    // row 1, one column per orb.
    for (auto [cap, e, name] : {std::tuple<const char*, QLineEdit**, const char*>{"4", &se4, "se4"},
                                {"8", &se8, "se8"},
                                {"3", &se3, "se3"},
                                {"Q", &seQ, "seQ"},
                                {"H", &seH, "seH"}}) {
        *e = named(new QLineEdit(gbOrbs), name);
        (*e)->setMaximumWidth(36);
        og->addWidget(new QLabel(cap, gbOrbs), 0, oc);
        og->addWidget(*e, 1, oc);
        ++oc;
    }

    // Fixed stars.
    gbStars = named(new QGroupBox(this), "gbStars");
    auto* sg = new QGridLayout(gbStars);
    sg->setContentsMargins(6, 4, 6, 4);
    sg->setVerticalSpacing(2);
    StarListEdit = named(new QPlainTextEdit(gbStars), "StarListEdit");
    StarListEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    StarListEdit->setTabChangesFocus(true);
    // Seven text lines high, plus 10 pixels.
    StarListEdit->setFixedHeight(7 * StarListEdit->fontMetrics().lineSpacing() + 10);
    // The column's other groups decide its width; long names scroll.
    StarListEdit->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    StarOrbLabel = named(new QLabel(gbStars), "StarOrbLabel");
    StarOrb = named(new QLineEdit(gbStars), "StarOrb");
    StarOrb->setMaximumWidth(44);
    StarsOnWheel = named(new QCheckBox(gbStars), "StarsOnWheel");
    StarsApply = named(new QPushButton(gbStars), "StarsApply");
    StarsDefault = named(new QPushButton(gbStars), "StarsDefault");
    StarsApply->setAutoDefault(false);
    StarsDefault->setAutoDefault(false);
    sg->addWidget(StarListEdit, 0, 0, 1, 4);
    sg->addWidget(StarOrbLabel, 1, 0);
    sg->addWidget(StarOrb, 1, 1);
    sg->addWidget(StarsOnWheel, 1, 2, 1, 2);
    sg->addWidget(StarsDefault, 2, 0, 1, 2);
    sg->addWidget(StarsApply, 2, 2, 1, 2);

    gbShortcuts = named(new QGroupBox(this), "gbShortcuts");
    auto* sc = new QVBoxLayout(gbShortcuts);
    sc->setContentsMargins(6, 4, 6, 4);
    button_editshortcuts = named(new QPushButton(gbShortcuts), "button_editshortcuts");
    button_editshortcuts->setAutoDefault(false);
    sc->addWidget(button_editshortcuts);

    SavePreferences = named(new QPushButton(this), "SavePreferences");
    RestorePreferences = named(new QPushButton(this), "RestorePreferences");
    SavePreferences->setAutoDefault(false);
    RestorePreferences->setAutoDefault(false);

    // Three columns: location, houses and weights | language and switches | orbs and the rest;
    // a column that does not fit beside the others goes below them.
    auto* content = new QWidget;
    auto* cols = new TFlowLayout(content, 8, 8);
    cols->setContentsMargins(4, 4, 4, 4);
    // A vertical layout with a stretch at its end, so its groups stay at the top; it is returned
    // so the third column can take the buttons.
    auto column = [&](std::initializer_list<QWidget*> ws) {
        auto* v = new QVBoxLayout;
        v->setSpacing(4);
        for (QWidget* w : ws) v->addWidget(w);
        v->addStretch();
        cols->AddLayout(v);
        return v;
    };
    // The page's picture; it stays hidden until the window loads it.
    PrefsLogo = named(new QLabel(this), "PrefsLogo");
    // It is the first widget of the first column, hidden until shown.
    PrefsLogo->hide();
    column({PrefsLogo, DefLocPanel, HousePanel, WeightPanel});
    column({rgLanguage, rgSkin, rgZodiacMode, AyanamsaPanel, rgColor, rgTablet, gbStars});
    auto* third = column({rgLilith, rgRulership, gbOrbs, cgShowMinors, LookForUpdates, lUpdateAddress,
                          LowGlyphs, gbShortcuts});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SavePreferences);
    buttons->addWidget(RestorePreferences);
    // Save and Restore sit at the end of the third column.
    third->addLayout(buttons);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName("PrefsScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the scroll area's size, so the flow layout can place a column that does
    // not fit below the others.
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    FollowHeightForWidth(scroll);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    // Must come after every widget exists; on this first call it also fills the radio and check
    // groups' items.
    Retranslate();
}

void TPrefsPage::Retranslate() {
    def_LabelLon->setText(Tx("def_LabelLon"));
    def_LabelLat->setText(Tx("def_LabelLat"));
    def_LabelPlace->setText(Tx("def_LabelPlace"));
    def_LabelCountry->setText(Tx("def_LabelCountry"));
    def_lon->setToolTip(Tx("def_lon.Hint"));
    def_lat->setToolTip(Tx("def_lat.Hint"));
    DefLocPanel->setTitle(Tx("DefLocPanel"));
    HousePanel->setTitle(Tx("HousePanel"));
    def_LabelHouse->setText(Tx("def_LabelHouse"));
    {
        // The first six house-system names come from the language file, the others are the
        // library's; the index stays.
        int keep = def_combo_hsys->currentIndex();
        QSignalBlocker block(def_combo_hsys);
        def_combo_hsys->clear();
        QStringList items = TxItems("def_combo_hsys.Items");
        while (items.size() > 6) items.removeLast();
        for (int i = static_cast<int>(items.size()); i < kHouseSysCount; ++i)
            items << QString::fromStdString(HouseSysLibraryName(HouseSysLetter(i)));
        def_combo_hsys->addItems(items);
        def_combo_hsys->setCurrentIndex(keep < 0 ? 0 : keep);
    }
    WeightPanel->setTitle(Tx("WeightPanel"));
    // The bodies by their names; the two angles by their abbreviations in every language.
    for (int i = 0; i < kWeightCount; ++i)
        wLabel[i]->setText(i >= 16 ? QString(WeightKeys[i]) : Tx(WeightKeys[i]));
    lSum->setText(Tx("lSum"));
    lHelpWeight2->setText(Tx("lHelpWeight2"));
    rgLanguage->setTitle(Tx("rgLanguageBox"));
    rgSkin->setTitle(Tx("rgSkin"));
    rgZodiacMode->setTitle(Tx("rgZodiacMode"));
    AyanamsaPanel->setTitle(Tx("Ayanamsa"));
    // SetItems keeps each group's choice by index.
    rgZodiacMode->SetItems(TxItems("rgZodiacMode.Items"));
    rgColor->setTitle(Tx("rgColor"));
    rgColor->SetItems(TxItems("rgColor.Items"));
    rgTablet->setTitle(Tx("rgTablet"));
    rgTablet->SetItems(TxItems("rgTablet.Items"));
    rgLilith->setTitle(Tx("rgLilith"));
    rgLilith->SetItems(TxItems("rgLilith.Items"));
    rgRulership->setTitle(Tx("rgRulership"));
    rgRulership->SetItems(TxItems("rgRulership.Items"));
    gbOrbs->setTitle(Tx("gbOrbs"));
    cgShowMinors->setTitle(Tx("cgShowMinors"));
    cgShowMinors->SetItems(TxItems("cgShowMinors.Items"));
    LookForUpdates->setTitle(Tx("LookForUpdates"));
    LookForUpdates->SetItems(TxItems("LookForUpdates.Items"));
    // The stored address is shown again, so the text for a missing address comes in the new
    // language.
    ShowUpdateAddress(lUpdateAddress->property("Address").toString());
    LowGlyphs->setTitle(Tx("LowGlyphs"));
    LowGlyphs->SetItems(TxItems("LowGlyphs.Items"));
    LowGlyphs->setToolTip(Tx("LowGlyphs.Hint"));
    gbStars->setTitle(Tx("gbStars"));
    gbStars->setToolTip(Tx("gbStars.Hint"));
    StarOrbLabel->setText(Tx("StarOrbLabel"));
    StarsOnWheel->setText(Tx("StarsOnWheel"));
    StarsApply->setText(Tx("StarsApply"));
    StarsDefault->setText(Tx("StarsDefault"));
    gbShortcuts->setTitle(Tx("gbShortcuts"));
    button_editshortcuts->setText(Tx("button_editshortcuts"));
    SavePreferences->setText(Tx("SavePreferences"));
    RestorePreferences->setText(Tx("RestorePreferences"));
}

void TPrefsPage::ShowUpdateAddress(const QString& address) {
    // Kept on the label as a property, so Retranslate can show it again; an empty address shows
    // the translated UpdateNoAddress text.
    lUpdateAddress->setProperty("Address", address);
    lUpdateAddress->setText(address.isEmpty() ? Tx("UpdateNoAddress") : address);
}

}  // namespace zd
