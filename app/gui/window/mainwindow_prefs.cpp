// The "Preferences" page of the main window: reading the settings file into the page, writing
// the page back, and the page's own reactions (weights, house system, theme, glyph option).
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QLayout>
#include <QPixmap>
#include <QRadioButton>
#include <QStyleFactory>

#include <algorithm>

#include <QSvgRenderer>
#include "app/gui/pages/geopage.h"
#include "app/gui/pages/prefspage.h"
#include "app/gui/window/mainwindow.h"
#include "app/gui/window/prefsfile.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"
#include "core/validate.h"
#include "files/savefile.h"
#include "render/qtstr.h"
#include "render/wheel.h"

namespace zd {
namespace {

// A whole decimal number (optional sign, blanks around); false for anything else.
bool ToInt(const std::string& text, int& out) {
    // At most nine characters, so std::stoi cannot overflow an int. For example, " +12 " gives 12,
    // while "-", "1.5" and "" give false, and out is written only on success.
    std::string t = TrimBlanks(text);
    if (t.empty() || t.size() > 9) return false;
    size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (i == t.size()) return false;
    for (size_t j = i; j < t.size(); ++j)
        if (t[j] < '0' || t[j] > '9') return false;
    out = std::stoi(t);
    return true;
}

// The appearance themes: a Qt style and the window colours of the theme (colour numbers with
// red in the low byte, as the theme table gives them).
struct tSkin {
    const char* Name;
    unsigned GridHeader, Background, MapBorder;
    const char* Logo;  // picture in the image folder
};
// The table is indexed by the skin radio group's item index 0..4. Index 4 is the fallback wherever
// that index is missing or out of range.
constexpr tSkin kSkins[5] = {
    {"XP", 15725559, 15725559, 0xFFFFFF, "logo_white.svg"},
    {"Snow", 14145495, 14145495, 14145495, "logo_grey.svg"},
    {"Aqua", 14737632, 14737632, 0xFFFFFF, "logo_grey.svg"},
    {"Silver", 14800333, 15393500, 14737632, "logo_blue.svg"},
    {"Vista", 15395562, 16053492, 16053492, "logo_grey.svg"},
};

// The low byte is red, the next byte green and the third blue; higher bits are dropped. For
// example, 0xFFFFFF gives (255, 255, 255).
QColor FromColorNumber(unsigned c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Watches the page's fields: the location and orb fields are checked and the weights summed
// when the user leaves them.
class tPrefsFieldWatch : public QObject {
public:
    // It is parented to the window, so it lives as long as the window does.
    tPrefsFieldWatch(TMainWindow* w) : QObject(w), w_(w) {}
    bool eventFilter(QObject* obj, QEvent* e) override {
        // busy_ stops re-entry while a check runs, because its message box can take the focus and
        // send another FocusOut. The event is never consumed, so the field still handles its own
        // focus loss.
        if (e->type() != QEvent::FocusOut || busy_) return false;
        auto* edit = qobject_cast<QLineEdit*>(obj);
        if (!edit) return false;
        busy_ = true;
        Check(edit);
        busy_ = false;
        return false;
    }

private:
    // The field decides the check. Weight fields only re-sum, and fields not named here are left
    // alone. A rejected text is reported as a warning or an error by its kind, and the field takes
    // the validator's text when the text was rejected or changed. The settings are then refreshed.
    void Check(QLineEdit* e) {
        TPrefsPage* p = w_->Prefs;
        const std::string glDeg = GlyphSet(p->LowGlyphs->Checked(0)).glDeg;
        tValidation v;
        if (e == p->def_lon || e == p->def_lat) {
            v = CheckIfValidGeo(S(e->text()), S(e->toolTip()), e == p->def_lon, glDeg);
        } else if (e == p->se4 || e == p->se8 || e == p->se3 || e == p->seQ || e == p->seH) {
            v = CheckIfValidOrb(S(e->text()));
        } else if (std::find(p->wEdit.begin(), p->wEdit.end(), e) != p->wEdit.end()) {
            w_->updateweightsum();
            return;
        } else if (e == p->def_place || e == p->def_country) {
            v = CheckIfValidText(S(e->text()), S(e->toolTip()));
        } else {
            return;
        }
        if (!v.Accepted) {
            if (v.Kind == tMsgKind::warning) w_->Msg().Warning(v.Message);
            else w_->Msg().Error(v.Message);
        }
        if (v.Changed || !v.Accepted) e->setText(Q(v.FieldText));
        w_->PrefsToSettings();
    }
    TMainWindow* w_;
    bool busy_ = false;
};

}  // namespace

void TMainWindow::BuildPrefsPage() {
    // The page is built once; a second call does nothing. Only the line edits that exist at this
    // point get the focus watch.
    if (Prefs) return;
    Prefs = new TPrefsPage(PagePrefs);
    PagePrefs->layout()->addWidget(Prefs);
    auto* watch = new tPrefsFieldWatch(this);
    prefsWatch_ = watch;
    for (QLineEdit* e : Prefs->findChildren<QLineEdit*>()) e->installEventFilter(watch);
    connect(Prefs->SavePreferences, &QPushButton::clicked, this, [this] { button_saveprefsClick(); });
    connect(Prefs->RestorePreferences, &QPushButton::clicked, this,
            [this] { LoadPrefsClick(Prefs->RestorePreferences); });
    connect(Prefs->def_combo_hsys, &QComboBox::currentIndexChanged, this, [this] {
        // The labels are rebuilt for the new house system before the settings are copied.
        def_combo_hsysChange();
        PrefsToSettings();
    });
    connect(Prefs->def_combo_ayanamsa, &QComboBox::currentIndexChanged, this, [this] { PrefsToSettings(); });
    connect(Prefs->rgSkin, &TRadioGroup::Clicked, this, [this] { rgSkinClick(); });
    connect(Prefs->rgLanguage, &TRadioGroup::Clicked, this, [this] { rgLanguageClick(); });
    connect(Prefs->LowGlyphs, &TCheckGroup::Clicked, this, [this] { LowGlyphsChange(); });
    connect(Prefs->rgTablet, &TRadioGroup::Clicked, this, [this] { rgTabletClick(); });
    connect(Prefs->button_editshortcuts, &QPushButton::clicked, this,
            [this] { button_editshortcutsClick(); });
    for (TRadioGroup* g : {Prefs->rgZodiacMode, Prefs->rgColor, Prefs->rgTablet, Prefs->rgRulership})
        connect(g, &TRadioGroup::Clicked, this, [this] { PrefsToSettings(); });
    // What the drawings read follows the controls as they change.
    for (QLineEdit* e :
         {Prefs->se4, Prefs->se8, Prefs->se3, Prefs->seQ, Prefs->seH, Prefs->def_lon, Prefs->def_lat})
        connect(e, &QLineEdit::textChanged, this, [this] { PrefsToWorkspace(); });
    connect(Prefs->cgShowMinors, &TCheckGroup::Changed, this, [this] { PrefsToWorkspace(); });
    for (TRadioGroup* g : {Prefs->rgColor, Prefs->rgZodiacMode})
        connect(g, &TRadioGroup::Changed, this, [this] { PrefsToWorkspace(); });
    // This fills the workspace from the freshly built page before any control has changed.
    PrefsToWorkspace();
    connect(Prefs->StarsApply, &QPushButton::clicked, this, [this] { ApplyStarPrefs(); });
    connect(Prefs->StarsDefault, &QPushButton::clicked, this, [this] {
        // The default list is joined with ';' and then turned into one name per line for the
        // editor, and it is applied at once.
        Prefs->StarListEdit->setPlainText(Q(JoinStarList(DefaultFixedStars())).replace(';', '\n'));
        ApplyStarPrefs();
    });
    connect(Prefs->StarsOnWheel, &QCheckBox::clicked, this, [this](bool on) {
        // The workspace flag is set directly here, without the checks that ApplyStarPrefs makes on
        // the list and the orb.
        Ws.Prefs.Stars.OnWheel = on;
        PrefsToWorkspace();
    });
    connect(Prefs->rgLilith, &TRadioGroup::Clicked, this, [this] {
        PrefsToSettings();
        // The Lilith entry of the body menus follows the calculation mode.
        RefillMenusKeepingChoice();
    });
}

void TMainWindow::RefillMenusKeepingChoice() {
    int b = combo_Birthplanet->currentIndex(), t = combo_transits->currentIndex(),
        m = combo_midpoint->currentIndex();
    // The indices are restored by position after FillMenus rebuilds the three menus.
    FillMenus();
    combo_Birthplanet->setCurrentIndex(b);
    combo_transits->setCurrentIndex(t);
    combo_midpoint->setCurrentIndex(m);
}

QString TMainWindow::PrefsPath() const {
    // A settings file given in the options takes precedence; otherwise the path is derived from
    // CurrDir.
    return options_.SettingsFile.isEmpty() ? PrefsFilePath(CurrDir) : options_.SettingsFile;
}

void TMainWindow::LoadPrefsClick(QObject* Sender) {
    if (!Prefs) return;
    TPrefsPage* p = Prefs;
    tIniDocument doc;
    QFile f(PrefsPath());
    // When the file cannot be opened, the document stays empty and every read below gives its
    // default without a report.
    if (f.open(QIODevice::ReadOnly)) doc.Parse(f.readAll().toStdString());
    // Keys that hold something the page cannot use: the page keeps its value (or the
    // default) and the user is told which keys they were.
    QStringList unreadable;
    auto bad = [&](const char* section, const char* key) {
        unreadable << QString("[%1] %2").arg(section, key);
    };
    // An integer with a default and a range; anything else is reported and gives the default.
    auto readInt = [&](const char* section, const char* key, int def, int lo, int hi) {
        // An absent key gives the default silently; only a key that is present but unusable is
        // reported.
        if (!doc.Has(section, key)) return def;
        int v = 0;
        // For example, Skin = 7 lies outside 0..4, so "[Program Skins] Skin" is reported and 4 is
        // used.
        if (!ToInt(doc.Get(section, key), v) || v < lo || v > hi) {
            bad(section, key);
            return def;
        }
        return v;
    };
    auto readFlag = [&](const char* section, const char* key, bool def) {
        // Only 0 and 1 are accepted; a value of 2 is reported and gives the default.
        return readInt(section, key, def ? 1 : 0, 0, 1) == 1;
    };
    // LowGlyphsChange calls back into this method with LowGlyphs as the sender. Skipping the glyph
    // and language part on that call keeps the two methods from calling each other again.
    const bool skipLanguage = Sender == p->LowGlyphs;

    // Directories.
    {
        // The directories are read on every call, the glyph reload included.
        tStartSettings dirs = ReadStartSettings(doc, S(CurrDir));
        Ws.Settings.DataDir = S(UsableDataDir(Q(dirs.DataDir)));
        Ws.Settings.HelpDir = dirs.HelpDir;
        Ws.Settings.ImgDir = dirs.ImgDir;
        Ws.Settings.AtlasDir = dirs.AtlasDir;
        Ws.Settings.EphDir = dirs.EphDir;
    }

    if (!skipLanguage) {
        // The glyph option, applied when it changes.
        bool low = readFlag("Glyphs", "Asian", false);
        // LowGlyphsChange runs only when the file differs from the page, and it loads the file
        // again with the language part skipped.
        if (low != p->LowGlyphs->Checked(0)) {
            p->LowGlyphs->SetChecked(0, low);
            LowGlyphsChange();
        }
        // The language: the item whose code is the file's; none when no item has it.
        std::string code = doc.Get("Language Settings", "LanguageCode", "_en");
        // When no item has the code, idx is -1: no item stays selected and rgLanguageClick is not
        // called, but the code is still kept in the settings.
        int idx = LanList.indexOf(Q(code));
        p->rgLanguage->SetItemIndex(idx);
        if (idx >= 0) rgLanguageClick();
        Ws.Settings.LanguageCode = code;
    }

    // The skin is applied even when the stored index was unusable and 4 was taken instead.
    p->rgSkin->SetItemIndex(readInt("Program Skins", "Skin", 4, 0, 4));
    rgSkinClick();

    // The default location. Degrees, minutes and seconds must be there; without a direction
    // the longitude is west and the latitude south.
    const std::string glDeg = GlyphSet(p->LowGlyphs->Checked(0)).glDeg;
    auto coordinate = [&](const char* deg, const char* min, const char* sec, const char* dirKey, int maxDeg,
                          int dirZero, int dirOther, QLineEdit* field) {
        const char* section = "Default Location";
        int d = 0, m = 0, s = 0;
        bool ok = true;
        for (auto [key, v, hi] :
             {std::tuple<const char*, int*, int>{deg, &d, maxDeg}, {min, &m, 59}, {sec, &s, 59}}) {
            // A key that is absent, not a whole number, or outside 0..hi is reported, and the
            // whole coordinate is then refused.
            if (!ToInt(doc.Get(section, key), *v) || *v < 0 || *v > hi) {
                bad(section, key);
                ok = false;
            }
        }
        // The parts together may not pass the maximum. For example, a longitude of 180° 0' 1" is
        // 648001 seconds, which exceeds 180 × 3600 = 648000, so the degree key is reported.
        if (ok && d * 3600 + m * 60 + s > maxDeg * 3600) {
            bad(section, deg);
            ok = false;
        }
        // The value "0" gives east for the longitude and north for the latitude; any other text
        // gives west or south.
        int dir = TrimBlanks(doc.Get(section, dirKey)) == "0" ? dirZero : dirOther;
        if (!ok) {
            // The field keeps what it has; at start-up it gets the built-in default place.
            if (!field->text().isEmpty()) return;
            // A default-constructed tStartSettings supplies the built-in place, as degrees,
            // minutes, seconds and the two direction flags.
            const tStartSettings def;
            bool lon = field == p->def_lon;
            d = lon ? def.LonDeg : def.LatDeg;
            m = lon ? def.LonMin : def.LatMin;
            s = lon ? def.LonSec : def.LatSec;
            dir = lon ? (def.LonWest ? dirWest : dirEast) : (def.LatSouth ? dirSouth : dirNorth);
        }
        // The coordinate is written with the degree glyph of the current glyph option, the glyph
        // the field checks read with.
        field->setText(Q(FormatGeoDMS(d, m, s, glDeg, dir)));
    };
    coordinate("Lon Deg", "Lon Min", "Lon Sec", "Lon EW", 180, dirEast, dirWest, p->def_lon);
    coordinate("Lat Deg", "Lat Min", "Lat Sec", "Lat NS", 90, dirNorth, dirSouth, p->def_lat);
    // The geography page's "go to" place starts at the default location.
    if (GeoPage) {
        GeoPage->geo_lon->setText(p->def_lon->text());
        GeoPage->geo_lat->setText(p->def_lat->text());
    }
    // The place and the country are replaced only when the file has those keys; otherwise the
    // fields keep their text.
    if (doc.Has("Default Location", "Place"))
        p->def_place->setText(Q(PlaceTextFromFile(doc.Get("Default Location", "Place"))));
    if (doc.Has("Default Location", "Country"))
        p->def_country->setText(Q(PlaceTextFromFile(doc.Get("Default Location", "Country"))));

    {
        // The signal is blocked so that the change does not run the connected handler and
        // PrefsToSettings. def_combo_hsysChange is called once, explicitly, after the block ends.
        QSignalBlocker block(p->def_combo_hsys);
        p->def_combo_hsys->setCurrentIndex(
            readInt("House Settings", "House System", 0, 0, p->def_combo_hsys->count() - 1));
    }
    def_combo_hsysChange();

    // The weight texts are copied unchecked; an absent key gives an empty field. updateweightsum
    // then decides whether they count.
    for (int i = 0; i < TPrefsPage::kWeightCount; ++i)
        p->wEdit[i]->setText(Q(doc.Get("Planet Weights", TPrefsPage::WeightKeys[i], "")));
    updateweightsum();

    p->rgZodiacMode->SetItemIndex(readInt("Zodiac", "Mode", 0, 0, 1));
    {
        QSignalBlocker block(p->def_combo_ayanamsa);
        // This is blocked like the house system. The ayanamsa combo is enabled only for zodiac
        // mode 1.
        p->def_combo_ayanamsa->setCurrentIndex(
            readInt(kAyanamsaSection, kAyanamsaKey, 0, 0, kAyanamsaCount - 1));
        p->def_combo_ayanamsa->setEnabled(p->rgZodiacMode->ItemIndex() == 1);
    }
    p->rgColor->SetItemIndex(readInt("Color", "BlackAndWhite", 0, 0, 1));
    p->rgTablet->SetItemIndex(readInt("Tablet", "OnOff", 1, 0, 1));
    int lilith = readInt("Lilith", "CalcMode", 0, 0, 1);
    // This counts as a change only when a mode was already selected, so the first load does not
    // count. Re-emitting Clicked after the settings are updated refills the body menus for the new
    // mode.
    bool lilithChanged = p->rgLilith->ItemIndex() >= 0 && p->rgLilith->ItemIndex() != lilith;
    p->rgLilith->SetItemIndex(lilith);
    int ruler = readInt("Rulership", "Default", 0, 0, 1);
    p->rgRulership->SetItemIndex(ruler);
    // The per-wheel ruler switches take the default without recomputing anything.
    for (const char* name : {"RulerSwitchOne", "RulerSwitchTwo", "RulerSwitchComp"}) {
        // The switches are looked up by object name among all the window's children, and missing
        // ones are skipped. Four kinds of control are handled, each with its signals blocked so
        // that nothing is recomputed.
        QWidget* sw = findChild<QWidget*>(name);
        if (!sw) continue;
        QSignalBlocker block(sw);
        if (auto* rg = qobject_cast<TRadioGroup*>(sw)) rg->SetItemIndex(ruler);
        else if (auto* cb = qobject_cast<QComboBox*>(sw)) cb->setCurrentIndex(ruler);
        else if (auto* ab = qobject_cast<QAbstractButton*>(sw)) ab->setChecked(ruler == 1);
        else {
            // A plain container counts as a row of radio buttons: the child at the ruler index is
            // checked, with its own signals blocked as well.
            const QList<QRadioButton*> items = sw->findChildren<QRadioButton*>();
            if (ruler < items.size()) {
                QSignalBlocker b2(items[ruler]);
                items[ruler]->setChecked(true);
            }
        }
    }

    // Orbs: whole degrees from 1 to 15.
    const char* orbKeys[5] = {"4", "8", "3", "Q", "H"};
    // The defaults follow the order of orbKeys and orbFields. Any stored value outside 1..15 is
    // reported and replaced by its default.
    const int orbDefaults[5] = {10, 4, 10, 4, 2};
    QLineEdit* orbFields[5] = {p->se4, p->se8, p->se3, p->seQ, p->seH};
    for (int i = 0; i < 5; ++i)
        orbFields[i]->setText(QString::number(readInt("Orbs", orbKeys[i], orbDefaults[i], 1, 15)));

    // The seventh item, all lots on the wheel, came later: off in a file without it.
    const char* minorKeys[7] = {"Pholus", "Centaurs", "Ceres", "Quaoar", "Lilith", "Sedna", "AllLots"};
    // The defaults follow the order of minorKeys, which matches the check items 0..6 of
    // cgShowMinors.
    const bool minorDefaults[7] = {false, false, true, true, true, false, false};
    for (int i = 0; i < 7; ++i)
        p->cgShowMinors->SetChecked(i, readFlag("Show Minors", minorKeys[i], minorDefaults[i]));

    // The flag is kept in a member; PrefsToSettings copies it into the settings.
    OpenGL = readFlag("OpenGL", "Enabled", true);
    p->LookForUpdates->SetChecked(0, readFlag("Updates", "Verify", false));
    // The address is stored as read but shown trimmed.
    Ws.Settings.UpdateAddress = doc.Get("Updates", "Address");
    p->ShowUpdateAddress(Q(Ws.Settings.UpdateAddress).trimmed());
    Ws.Prefs.Stars = ReadStarPrefs(doc);
    ShowStarPrefs();

    // All the values read above reach the workspace settings only through this call.
    PrefsToSettings();
    if (lilithChanged) emit Prefs->rgLilith->Clicked(lilith);
    // Each unusable key is listed on its own line, such as "[Orbs] 4".
    if (!unreadable.isEmpty())
        Msg().Warning(Text("PrefsUnreadable") + "\r\n\r\n" + S(unreadable.join("\r\n")));
}

// Returns true only when the file has been written. Prefs must exist, since it is dereferenced
// without a check.
bool TMainWindow::button_saveprefsClick() {
    TPrefsPage* p = Prefs;
    const std::string glDeg = GlyphSet(p->LowGlyphs->Checked(0)).glDeg;
    // The location fields must hold valid coordinates before anything is written.
    tGeoParts lon = ParseGeo(S(p->def_lon->text()), glDeg, true);
    tGeoParts lat = ParseGeo(S(p->def_lat->text()), glDeg, false);
    for (auto [parts, field] : {std::pair<tGeoParts*, QLineEdit*>{&lon, p->def_lon}, {&lat, p->def_lat}}) {
        // A Direction below dirNorth marks a coordinate that could not be parsed. The validator's
        // message is shown, or a generic one when it has none, and the focus goes to the field.
        if (parts->Direction < dirNorth) {
            tValidation v =
                CheckIfValidGeo(S(field->text()), S(field->toolTip()), field == p->def_lon, glDeg);
            Msg().Error(v.Message.empty() ? Text("Input") + " " + S(field->toolTip()) : v.Message);
            field->setFocus();
            return false;
        }
    }
    tIniDocument doc;
    const QString path = PrefsPath();
    {
        // The file keeps lines the page does not show (the quick actions, keys of later
        // versions): a file that is there but cannot be read is not written over.
        const tResult<std::string> read = ReadWholeFile(S(path));
        // A file that does not exist yet is fine, since the save creates it; any other read
        // failure stops the save.
        if (!read && read.Status().Code != tStatusCode::notFound) {
            Msg().Error(Text("PrefsNotSaved") + "\r\n\r\n" + read.Message());
            return false;
        }
        // Starting from the file's own text keeps every key that is not set below, and Set
        // replaces only the keys it names.
        doc.Parse(read ? read.Value() : std::string());
    }
    auto flag = [](bool on) { return std::string(on ? "1" : "0"); };
    auto num = [](int n) { return std::to_string(n); };
    doc.Set("Glyphs", "Asian", flag(p->LowGlyphs->Checked(0)));
    int lan = p->rgLanguage->ItemIndex();
    // Without a selected language, the file keeps its code, or gets "_en" when it has none.
    if (lan >= 0) doc.Set("Language Settings", "LanguageCode", S(LanList.value(lan)));
    else if (!doc.Has("Language Settings", "LanguageCode"))
        doc.Set("Language Settings", "LanguageCode", "_en");
    // With no skin selected, 4 is written, the same fallback the loader uses.
    doc.Set("Program Skins", "Skin", num(p->rgSkin->ItemIndex() < 0 ? 4 : p->rgSkin->ItemIndex()));
    const char* loc = "Default Location";
    doc.Set(loc, "Lon Deg", num(lon.Degrees));
    doc.Set(loc, "Lon Min", Pad2(lon.Minutes));
    doc.Set(loc, "Lon Sec", Pad2(lon.Seconds));
    // "1" marks west and south, while the loader takes "0" as east and north.
    doc.Set(loc, "Lon EW", flag(lon.Direction == dirWest));
    doc.Set(loc, "Lat Deg", num(lat.Degrees));
    doc.Set(loc, "Lat Min", Pad2(lat.Minutes));
    doc.Set(loc, "Lat Sec", Pad2(lat.Seconds));
    doc.Set(loc, "Lat NS", flag(lat.Direction == dirSouth));
    // Line breaks would end the value early: a place text is one line.
    auto oneLine = [](QString t) { return t.replace('\r', ' ').replace('\n', ' '); };
    doc.Set(loc, "Place", PlaceTextForFile(S(oneLine(p->def_place->text()))));
    doc.Set(loc, "Country", PlaceTextForFile(S(oneLine(p->def_country->text()))));
    // An unselected combo (-1) is written as 0.
    doc.Set("House Settings", "House System", num(std::max(0, p->def_combo_hsys->currentIndex())));
    for (int i = 0; i < TPrefsPage::kWeightCount; ++i)
        doc.Set("Planet Weights", TPrefsPage::WeightKeys[i], S(oneLine(p->wEdit[i]->text())));
    // An unselected radio group writes the given default, matching the defaults the loader uses.
    auto index = [](TRadioGroup* g, int def) {
        return std::to_string(g->ItemIndex() < 0 ? def : g->ItemIndex());
    };
    doc.Set("Zodiac", "Mode", index(p->rgZodiacMode, 0));
    doc.Set(kAyanamsaSection, kAyanamsaKey, num(std::max(0, p->def_combo_ayanamsa->currentIndex())));
    doc.Set("Color", "BlackAndWhite", index(p->rgColor, 0));
    doc.Set("Tablet", "OnOff", index(p->rgTablet, 1));
    doc.Set("Lilith", "CalcMode", index(p->rgLilith, 0));
    doc.Set("Rulership", "Default", index(p->rgRulership, 0));
    // The orbs are written as trimmed text without checks; on the next load, values outside 1..15
    // are reported.
    doc.Set("Orbs", "4", S(p->se4->text().trimmed()));
    doc.Set("Orbs", "8", S(p->se8->text().trimmed()));
    doc.Set("Orbs", "3", S(p->se3->text().trimmed()));
    doc.Set("Orbs", "Q", S(p->seQ->text().trimmed()));
    doc.Set("Orbs", "H", S(p->seH->text().trimmed()));
    const char* minorKeys[7] = {"Pholus", "Centaurs", "Ceres", "Quaoar", "Lilith", "Sedna", "AllLots"};
    for (int i = 0; i < 7; ++i) doc.Set("Show Minors", minorKeys[i], flag(p->cgShowMinors->Checked(i)));
    doc.Set("Updates", "Verify", flag(p->LookForUpdates->Checked(0)));
    // A star list or orb that fails its checks stops the save before anything is written, though
    // the document in memory is already filled.
    if (!ApplyStarPrefs()) return false;
    WriteStarPrefs(doc, Ws.Prefs.Stars);
    QString error;
    // On failure, the writer's error text is shown and false is returned.
    if (!WriteFileAtomically(path, QByteArray::fromStdString(doc.Text()), &error)) {
        Msg().Error(Text("PrefsNotSaved") + "\r\n\r\n" + S(error));
        return false;
    }
    Msg().Information(Text("PrefsSaved"));
    return true;
}

// Names are shown one per line; the orb is shown in StarOrbText's form.
void TMainWindow::ShowStarPrefs() {
    if (!Prefs) return;
    const tStarPrefs& s = Ws.Prefs.Stars;
    QStringList names;
    for (const std::string& n : s.Names) names << Q(n);
    Prefs->StarListEdit->setPlainText(names.join('\n'));
    Prefs->StarOrb->setText(Q(StarOrbText(s.Orb)));
    Prefs->StarsOnWheel->setChecked(s.OnWheel);
}

// Returns false, with the workspace unchanged, when there is no page, the orb cannot be read, or a
// name is unknown. A missing catalogue only warns, and the list is accepted.
bool TMainWindow::ApplyStarPrefs() {
    if (!Prefs) return false;
    double orb = 0;
    if (!ReadStarOrb(S(Prefs->StarOrb->text()), orb)) {
        Msg().Error(Text("StarOrbInvalid"));
        Prefs->StarOrb->setFocus();
        return false;
    }
    std::vector<std::string> names;
    // Each line may hold several names, and SplitStarList separates them.
    for (const QString& line : Prefs->StarListEdit->toPlainText().split('\n'))
        for (const std::string& n : SplitStarList(S(line))) names.push_back(n);
    const tResult<std::vector<std::string>> unknown = UnknownStars(names);
    if (!unknown) {
        // Without the catalogue no name can be checked: the list is kept as it is.
        Msg().Warning(Text("StarCatalogueMissing") + "\r\n\r\n" + unknown.Status().Message);
    } else if (!unknown.Value().empty()) {
        std::string list;
        // For example, two unknown names A and B give "A, B".
        for (const std::string& n : unknown.Value()) list += (list.empty() ? "" : ", ") + n;
        Msg().Error(Text("StarsInvalid") + "\r\n\r\n" + list);
        Prefs->StarListEdit->setFocus();
        return false;
    }
    Ws.Prefs.Stars.Names = names;
    Ws.Prefs.Stars.Orb = orb;
    Ws.Prefs.Stars.OnWheel = Prefs->StarsOnWheel->isChecked();
    PrefsToWorkspace();
    return true;
}

// Prefs must exist. The 21 weights are placed by WeightOrder, so slots that no field maps to stay
// 0. The loop stops at the first field that is not a whole number.
void TMainWindow::updateweightsum() {
    TPrefsPage* p = Prefs;
    std::array<int, 21> w{};
    int sum = 0;
    bool ok = true;
    for (int i = 0; i < TPrefsPage::kWeightCount && ok; ++i) {
        int v = 0;
        // An empty field is not a whole number either. For example, the fields "3", "" give ok =
        // false, so every weight and the sum become 0.
        ok = ToInt(S(p->wEdit[i]->text()), v);
        w[TPrefsPage::WeightOrder[i]] = v;
        sum += v;
    }
    // Sedna, the node and Lilith carry no weight. One field that is not a whole number
    // zeroes every weight.
    if (!ok) {
        w.fill(0);
        sum = 0;
    }
    Ws.PlanetWeights = w;
    p->wSum->setText(QString::number(sum));
}

void TMainWindow::def_combo_hsysChange() {
    // An unselected combo (-1) counts as house system 0.
    Ws.Settings.HouseSystem = std::max(0, Prefs->def_combo_hsys->currentIndex());
    // Equal houses have no true MC and IC: cusps 10 and 4 carry house names; so do the systems
    // whose cusps leave the angles apart (the wheel draws the MC and IC on the meridian).
    bool equal =
        Ws.Settings.HouseSystem == 5 || AnglesApartFromCusps(HouseSysLetter(Ws.Settings.HouseSystem));
    // All four angle labels switch together between the normal texts and the shared house-name
    // text.
    MCString = Tx(equal ? "MCStringE" : "MCString");
    ICString = Tx(equal ? "ICStringE" : "ICString");
    MCStringH = Tx(equal ? "MCStringE" : "MCStringH");
    ICStringH = Tx(equal ? "ICStringE" : "ICStringH");
    PrefsToWorkspace();
    SetAngleLabels(S(MCString), S(ICString));
    // The body menus and the positions lists' row headers show the MC label.
    if (combo_Birthplanet && combo_Birthplanet->count() > 0) RefillMenusKeepingChoice();
    for (int s = 0; s < 3; ++s)
        if (LabelPlanets[s]) LabelPlanets[s]->setText(PositionRowLabels(s == 2).join('\n'));
    if (auto* now = tabNow ? tabNow->findChild<QLabel*>() : nullptr)
        now->setText(PositionRowLabels(false).join('\n'));
}

// Rows come from the language's comma text; row 23, when present, always takes the current MC
// label.
QStringList TMainWindow::PositionRowLabels(bool composite) const {
    QStringList rows;
    for (const std::string& l :
         CommaTextToList(Text(composite ? "LabelPlanetsComp.Lines" : "LabelPlanets.Lines")))
        rows << Q(l);
    // The rows of cusps 1 and 10: named as houses where those cusps are not the AC and the MC.
    if (rows.size() > 23) rows[23] = MCString;
    // Row 20 is renamed only for the systems whose cusps leave the angles apart.
    if (rows.size() > 20 && AnglesApartFromCusps(HouseSysLetter(Ws.Settings.HouseSystem)))
        rows[20] = Tx("1. House");
    return rows;
}

void TMainWindow::rgSkinClick() {
    int i = Prefs->rgSkin->ItemIndex();
    // Any index outside 0..4, an unselected group included, falls back to skin 4.
    if (i < 0 || i > 4) i = 4;
    const tSkin& skin = kSkins[i];
    // Our own appearance: the Fusion style with the theme's page colours.
    if (QApplication::style()->name().compare("fusion", Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create("Fusion"));
    // The application palette is copied as the base, but only the window gets the changed copy.
    QPalette pal = QApplication::palette();
    pal.setColor(QPalette::Window, FromColorNumber(skin.Background));
    pal.setColor(QPalette::Button, FromColorNumber(skin.GridHeader));
    pal.setColor(QPalette::AlternateBase, FromColorNumber(skin.MapBorder));
    setPalette(pal);  // the children inherit it
    // The theme's name is kept as the window property "Skin".
    setProperty("Skin", QString(skin.Name));
    ShowLogo(ImgDir() + skin.Logo);
}

void TMainWindow::ShowLogo(const QString& file) {
    // There is no logo widget, so nothing is shown or stored.
    if (!Logo) return;
    const QSvgRenderer pic(file);
    // QSvgRenderer decides whether the file is a usable picture; LogoFile keeps the file only in
    // that case.
    Logo->setProperty("LogoFile", pic.isValid() ? file : QString());
    if (!pic.isValid()) {
        // Without its picture the logo is the program's name in text.
        Logo->setIcon(QIcon());
        Logo->setText("Zodiarch");
        return;
    }
    Logo->setText(QString());
    Logo->setIcon(QIcon(file));  // a vector picture, drawn for the screen's scale
    // The icon is sized to the picture's default size.
    Logo->setIconSize(pic.defaultSize());
}

void TMainWindow::LowGlyphsChange() {
    bool low = Prefs->LowGlyphs->Checked(0);
    // The setting is updated even while InitGlyphs is set; only the reload and the message wait
    // for it to clear.
    Ws.Settings.LowGlyphs = low;
    if (InitGlyphs) return;
    // Rebuild the coordinate fields with the new degree glyph.
    LoadPrefsClick(Prefs->LowGlyphs);
    Msg().Information(Text("LowGlyphsMsg"));
}

void TMainWindow::PrefsToSettings() {
    TPrefsPage* p = Prefs;
    if (!p) return;
    const std::string glDeg = GlyphSet(p->LowGlyphs->Checked(0)).glDeg;
    tGeoParts lon = ParseGeo(S(p->def_lon->text()), glDeg, true);
    tGeoParts lat = ParseGeo(S(p->def_lat->text()), glDeg, false);
    // Coordinates are copied only when they parse, so an unfinished field leaves the previous
    // settings in place.
    if (lon.Direction >= dirNorth) {
        Ws.Settings.LonDeg = lon.Degrees;
        Ws.Settings.LonMin = lon.Minutes;
        Ws.Settings.LonSec = lon.Seconds;
        Ws.Settings.LonWest = lon.Direction == dirWest;
    }
    if (lat.Direction >= dirNorth) {
        Ws.Settings.LatDeg = lat.Degrees;
        Ws.Settings.LatMin = lat.Minutes;
        Ws.Settings.LatSec = lat.Seconds;
        Ws.Settings.LatSouth = lat.Direction == dirSouth;
    }
    Ws.Settings.Place = S(p->def_place->text());
    Ws.Settings.Country = S(p->def_country->text());
    Ws.Settings.LowGlyphs = p->LowGlyphs->Checked(0);
    // An unselected language leaves the settings' code as it was.
    if (p->rgLanguage->ItemIndex() >= 0)
        Ws.Settings.LanguageCode = S(LanList.value(p->rgLanguage->ItemIndex()));
    Ws.Settings.ZodiacMode = std::max(0, p->rgZodiacMode->ItemIndex());
    Ws.Settings.Ayanamsa = std::max(0, p->def_combo_ayanamsa->currentIndex());
    // The ayanamsa is a choice of the sidereal zodiac only.
    p->def_combo_ayanamsa->setEnabled(Ws.Settings.ZodiacMode == 1);
    Ws.Settings.Lilith = std::max(0, p->rgLilith->ItemIndex());
    Ws.Settings.Rulership = std::max(0, p->rgRulership->ItemIndex());
    Ws.Settings.OpenGL = OpenGL;
    // Item 0 of the tablet group means on.
    Ws.Settings.Tablet = p->rgTablet->ItemIndex() == 0;
    Ws.Settings.LookForUpdates = p->LookForUpdates->Checked(0);
    PrefsToWorkspace();
}

tOrbs TMainWindow::PrefOrbs() const {
    // Each orb keeps tOrbs' default unless its field holds a whole number. No range is checked
    // here, so "20" is taken, while "abc" keeps the default.
    tOrbs o;
    if (!Prefs) return o;
    int v = 0;
    if (ToInt(S(Prefs->se4->text()), v)) o.se4 = v;
    if (ToInt(S(Prefs->se8->text()), v)) o.se8 = v;
    if (ToInt(S(Prefs->se3->text()), v)) o.se3 = v;
    if (ToInt(S(Prefs->seQ->text()), v)) o.seQ = v;
    if (ToInt(S(Prefs->seH->text()), v)) o.seH = v;
    return o;
}

tMinorDisplay TMainWindow::PrefMinors() const {
    tMinorDisplay m;
    if (!Prefs) return m;
    const TCheckGroup* g = Prefs->cgShowMinors;
    // The check items follow the loader's key order; item 1, stored as "Centaurs", sets NessAs.
    m.Pholus = g->Checked(0);
    m.NessAs = g->Checked(1);
    m.Ceres = g->Checked(2);
    m.Quaoar = g->Checked(3);
    m.Lilith = g->Checked(4);
    m.Sedna = g->Checked(5);
    m.AllLots = g->Checked(6);
    return m;
}

// Without the page this is false; black and white is item 1.
bool TMainWindow::PrefBlackWhite() const { return Prefs && Prefs->rgColor->ItemIndex() == 1; }

// Without the page, or with no item selected, this gives 0.
int TMainWindow::PrefRulership() const { return Prefs ? std::max(0, Prefs->rgRulership->ItemIndex()) : 0; }

}  // namespace zd
