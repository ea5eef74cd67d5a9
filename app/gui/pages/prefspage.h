// The "Preferences" page: default location, house system, planet weights, language, theme,
// zodiac, colour, tablet, Lilith, rulership, orbs, minor planets, update check, glyph option and
// the Save / Restore buttons. The window reads its settings from these controls.
#pragma once

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <array>

namespace zd {

// A titled group of radio buttons with an item index (-1: no item selected).
class TRadioGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TRadioGroup(const QString& name, QWidget* parent = nullptr);
    void SetItems(const QStringList& items);  // keeps the selected index where it still exists
    QStringList Items() const;
    int ItemIndex() const;
    void SetItemIndex(int index);  // without emitting Clicked
    QRadioButton* Button(int i) const { return buttons_.value(i); }
signals:
    void Clicked(int index);  // the user chose an item
    void Changed();           // the item or the items' texts changed, by the user or not

private:
    QButtonGroup group_;
    QList<QRadioButton*> buttons_;
};

// A titled group of check boxes.
class TCheckGroup : public QGroupBox {
    Q_OBJECT
public:
    explicit TCheckGroup(const QString& name, QWidget* parent = nullptr);
    void SetItems(const QStringList& items);  // keeps the check states where they still exist
    bool Checked(int i) const;
    void SetChecked(int i, bool on);  // without emitting Clicked
    int Count() const { return boxes_.size(); }
    QCheckBox* Box(int i) const { return boxes_.value(i); }
signals:
    void Clicked(int index);
    void Changed();  // a box was checked or unchecked, by the user or not

private:
    QList<QCheckBox*> boxes_;
};

class TPrefsPage : public QWidget {
    Q_OBJECT
public:
    explicit TPrefsPage(QWidget* parent = nullptr);

    // Weight fields in file order: Sun .. Pluto, Quaoar, Chiron, Pholus, Nessus, Asbolus, AC, MC.
    static constexpr int kWeightCount = 18;
    static const std::array<const char*, kWeightCount> WeightKeys;  // the file keys ("Sun", ...)
    // Catalogue order of each weight field (0..10 Sun..Pluto, 11 Quaoar, 13 Chiron, ...).
    static const std::array<int, kWeightCount> WeightOrder;

    // Re-reads every caption and item list from the current language.
    void Retranslate();

    QLabel *def_LabelLon, *def_LabelLat, *def_LabelPlace, *def_LabelCountry, *def_LabelHouse;
    QLineEdit *def_lon, *def_lat, *def_place, *def_country;
    QComboBox* def_combo_hsys;
    // The ayanamsa of the sidereal zodiac (the library's, by number), below the zodiac switch.
    QGroupBox* AyanamsaPanel;
    QComboBox* def_combo_ayanamsa;
    QGroupBox *DefLocPanel, *HousePanel, *WeightPanel, *gbOrbs, *gbShortcuts;
    std::array<QLabel*, kWeightCount> wLabel{};
    std::array<QLineEdit*, kWeightCount> wEdit{};  // wSun .. wMC
    QLabel *lSum, *wSum, *lHelpWeight2;
    TRadioGroup *rgLanguage, *rgSkin, *rgZodiacMode, *rgColor, *rgTablet, *rgLilith, *rgRulership;
    TCheckGroup *cgShowMinors, *LookForUpdates, *LowGlyphs;
    QLabel* PrefsLogo;       // the page's picture, hidden when it cannot be read
    QLabel* lUpdateAddress;  // the version file's address, or that none is set
    void ShowUpdateAddress(const QString& address);
    QLineEdit *se4, *se8, *se3, *seQ, *seH;
    // The fixed stars: the list (one catalogue name a line), the orb of their conjunctions, their
    // marks on the wheel; the list and the orb take effect with StarsApply.
    QGroupBox* gbStars;
    QPlainTextEdit* StarListEdit;
    QLabel* StarOrbLabel;
    QLineEdit* StarOrb;
    QCheckBox* StarsOnWheel;
    QPushButton *StarsApply, *StarsDefault;
    QPushButton *SavePreferences, *RestorePreferences, *button_editshortcuts;
};

}  // namespace zd
