// Languages of the main window: the language list, switching the language and re-applying
// every text of the window.
//
// Captions are re-applied through the language keys they were made from. A widget's key is
// found once, by looking up its caption among the values of the language file in use, and kept
// on the widget (dynamic properties "zdKey.<role>"); a caption made of two texts joined by " / "
// keeps both keys. Whenever a caption no longer shows the text of its key (the program changed
// it), the key is looked up again. Texts that are built from several parts (headlines, counted
// labels, menus, names) are rebuilt explicitly.
#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QTranslator>
#include <QUrl>

#include <map>
#include <set>

#include "app/gui/pages/geopage.h"
#include "app/gui/pages/prefspage.h"
#include "app/gui/pages/searchpages.h"
#include "app/gui/window/mainwindow.h"
#include "core/format.h"
#include "core/lang.h"
#include "model/panelogic.h"
#include "render/qtstr.h"

namespace zd {
namespace {

const char* kLanguageFileProp = "zdLanguageFile";

// key=value pairs of a language file in file order (values as UTF-8).
std::vector<std::pair<QString, QString>> LanguagePairs(const QString& path) {
    std::vector<std::pair<QString, QString>> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return out;
    const QString text = Q(DecodeTextBytes(f.readAll().toStdString()));
    for (QString line : text.split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        int eq = line.indexOf('=');
        if (eq <= 0) continue;
        out.emplace_back(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    return out;
}

enum class tRole { Text, Hint, Placeholder, Title };
constexpr tRole kRoles[] = {tRole::Text, tRole::Hint, tRole::Placeholder, tRole::Title};

const char* RoleProp(tRole r) {
    switch (r) {
        case tRole::Text:
            return "zdKey.text";
        case tRole::Hint:
            return "zdKey.hint";
        case tRole::Placeholder:
            return "zdKey.placeholder";
        case tRole::Title:
            return "zdKey.title";
    }
    return "";
}

bool Supports(QWidget* w, tRole r) {
    switch (r) {
        case tRole::Text:
            return qobject_cast<QLabel*>(w) || qobject_cast<QAbstractButton*>(w);
        case tRole::Hint:
            return true;
        case tRole::Placeholder:
            return qobject_cast<QLineEdit*>(w) != nullptr;
        case tRole::Title:
            return qobject_cast<QGroupBox*>(w) != nullptr;
    }
    return false;
}

QString Get(QWidget* w, tRole r) {
    switch (r) {
        case tRole::Text:
            if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
            return {};
        case tRole::Hint:
            return w->toolTip();
        case tRole::Placeholder:
            return static_cast<QLineEdit*>(w)->placeholderText();
        case tRole::Title:
            return static_cast<QGroupBox*>(w)->title();
    }
    return {};
}

void Set(QWidget* w, tRole r, const QString& t) {
    switch (r) {
        case tRole::Text:
            if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t);
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(t);
            break;
        case tRole::Hint:
            w->setToolTip(t);
            break;
        case tRole::Placeholder:
            static_cast<QLineEdit*>(w)->setPlaceholderText(t);
            break;
        case tRole::Title:
            static_cast<QGroupBox*>(w)->setTitle(t);
            break;
    }
}

bool HasLetter(const QString& t) {
    for (QChar c : t)
        if (c.isLetter()) return true;
    return false;
}

// Values of the language in use -> their keys (file order).
class tKeyFinder {
public:
    explicit tKeyFinder(const QString& path) {
        // The file's own texts, then the built-in English ones that stood in for keys it lacks.
        std::vector<std::pair<QString, QString>> pairs = LanguagePairs(path);
        std::set<QString> own;
        for (auto& [k, v] : pairs) own.insert(k.toLower());
        for (auto& [k, v] : LanguagePairs(":/zodiarch/res.lng"))
            if (!own.count(k.toLower())) pairs.emplace_back(k, v);
        for (auto& [k, v] : pairs) {
            if (v.isEmpty() || !HasLetter(v)) continue;
            Add(k, v);
            // The items of a list are captions too (radio and check boxes): "key#index".
            const QString lk = k.toLower();
            if (lk.endsWith(".items") || lk.endsWith(".lines")) {
                int i = 0;
                for (const std::string& item : CommaTextToList(S(v))) {
                    if (HasLetter(Q(item))) Add(k + "#" + QString::number(i), Q(item));
                    ++i;
                }
            }
        }
    }
    void Add(const QString& k, const QString& v) {
        byValue_[v] << k;
        if (!value_.count(k.toLower())) value_[k.toLower()] = v;
    }
    QString Value(const QString& key) const {
        auto it = value_.find(key.toLower());
        return it == value_.end() ? QString() : it->second;
    }
    // The key of a caption: the key named like the widget first (slot prefixes left out).
    QString Find(const QString& text, const QString& widgetName, tRole role) const {
        auto it = byValue_.find(text);
        if (it == byValue_.end()) return {};
        QString base = widgetName;
        for (const char* p : {"one_", "two_", "comp_"})
            if (base.startsWith(p)) base = base.mid(static_cast<int>(strlen(p)));
        if (role == tRole::Hint) base += ".Hint";
        for (const QString& k : it->second)
            if (!base.isEmpty() && k.compare(base, Qt::CaseInsensitive) == 0) return k;
        // A text of its own before an item of a list.
        for (const QString& k : it->second)
            if (!k.contains('#')) return k;
        return it->second.first();
    }
    // Keys of a caption, or of its parts joined by " / "; empty when it is no language text.
    QStringList Keys(const QString& text, const QString& widgetName, tRole role) const {
        QString t = text.trimmed();
        if (t.isEmpty()) return {};
        if (QString k = Find(t, widgetName, role); !k.isEmpty()) return {k};
        QStringList parts = t.split(" / ");
        if (parts.size() < 2) return {};
        QStringList keys;
        for (const QString& p : parts) {
            QString k = Find(p, widgetName, role);
            if (k.isEmpty()) return {};
            keys << k;
        }
        return keys;
    }

private:
    std::map<QString, QStringList> byValue_;
    std::map<QString, QString> value_;
};

// The text of a caption key in the current language ("key#i": item i of the list "key").
QString KeyText(const QString& key) {
    int hash = key.lastIndexOf('#');
    if (hash < 0) return Tx(S(key));
    const auto items = CommaTextToList(Text(S(key.left(hash))));
    size_t i = key.mid(hash + 1).toUInt();
    return i < items.size() ? Q(items[i]) : Tx(S(key.left(hash)));
}

// Qt's own texts (file and print dialogs, standard buttons) in the program's language, from the
// translations installed with Qt; a language Qt has none for leaves them English.
void UseQtTranslations(const QString& suffix) {
    static QTranslator* installed = nullptr;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const QString code = suffix.startsWith('_') ? suffix.mid(1) : suffix;
    if (code.isEmpty() || code == "en") return;
    auto* t = new QTranslator(QCoreApplication::instance());
    if (t->load("qt_" + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(t))
        installed = t;
    else delete t;
}

}  // namespace

void TMainWindow::BuildLanguageList() {
    LanList.clear();
    LanTutList.clear();
    LanSabList.clear();
    QStringList names;
    QString index;
    {
        QFile f(CurrDir + "languages.idx");
        if (f.open(QIODevice::ReadOnly)) {
            QString text = Q(DecodeTextBytes(f.readAll().toStdString()));
            text.remove('\r');
            index = text.split('\n').join(',');
        }
    }
    const QStringList files = QDir(CurrDir).entryList({"res*.lng"}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        int us = file.indexOf('_');
        QString code = us < 0 ? QString("_en") : file.mid(us, 3);
        QString name = code, tut = code, sab = code;
        int at = index.indexOf("|" + code + "|");
        if (at >= 0) {
            QString entry = index.mid(at + code.size() + 2);
            int t = entry.indexOf('~'), s = entry.indexOf('@'), e = entry.indexOf('<');
            if (t >= 0 && s > t && e > s) {
                name = entry.left(t);
                tut = entry.mid(t + 1, s - t - 1);
                sab = entry.mid(s + 1, e - s - 1);
            }
        }
        names << name;
        LanList << code;
        LanTutList << tut;
        LanSabList << sab;
    }
    if (Prefs) Prefs->rgLanguage->SetItems(names);
    if (!property(kLanguageFileProp).isValid()) setProperty(kLanguageFileProp, CurrDir + "res.lng");
}

QString TMainWindow::AboutFileName() const {
    static const QStringList own = {"_de", "_nl", "_it", "_ru"};
    return "copyright" + (own.contains(LanSuffix) ? LanSuffix : QString()) + ".html";
}

void TMainWindow::ShowTextMessage(const std::string& key, int count, tMsgType kind) {
    std::string text;
    for (int i = 1; i <= count; ++i) {
        if (i > 1) text += "\r\n\r\n";
        text += Text(key + "*" + std::to_string(i));
    }
    Msg().Show(kind, tMsgButtons::OK, text);
}

bool TMainWindow::LoadLanguageFile(const QString& file) {
    const bool read = CurrentLanguage().LoadFile(S(file)).IsOk();
    if (read && CurrentLanguage().MissingKeys() == 0) return true;
    if (!languageReported_.contains(file)) {
        languageReported_ << file;
        const QString m = Tx("LanguageFileBad") + "\r\n" + QDir::toNativeSeparators(file);
        if (!shown_) languagePending_.emplace_back(!read, m);
        else if (!read) Msg().Error(S(m));
        else Msg().Warning(S(m));
    }
    return read;
}

void TMainWindow::rgLanguageClick() {
    int i = Prefs->rgLanguage->ItemIndex();
    if (i < 0 || i >= LanList.size()) return;
    auto noEnglish = [](const QString& s) { return s == "_en" ? QString() : s; };
    const QString suffix = noEnglish(LanList[i]);
    const QString file = CurrDir + "res" + suffix + ".lng";

    // Before the texts change: remember which key made each caption, and read the coordinate
    // fields with the direction letters of the old language. Captions are found without their
    // mnemonics, which the new captions get afresh.
    ClearMnemonics();
    struct tAgain {
        TMainWindow* w;
        ~tAgain() { w->AssignMnemonics(); }
    } again{this};
    tKeyFinder finder(property(kLanguageFileProp).toString());
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w == Prefs || Prefs->isAncestorOf(w)) continue;
        for (tRole r : kRoles) {
            if (!Supports(w, r)) continue;
            const QString now = Get(w, r).trimmed();
            QStringList keys = w->property(RoleProp(r)).toStringList();
            QStringList shown;
            for (const QString& k : keys) shown << finder.Value(k);
            if (keys.isEmpty() || shown.join(" / ") != now)
                w->setProperty(RoleProp(r), finder.Keys(now, w->objectName(), r));
        }
    }
    std::vector<std::pair<QLineEdit*, tGeoParts>> coords;
    const std::string glDeg = GlyphSet(Ws.Settings.LowGlyphs).glDeg;
    for (TSlotPanel* p : {One, Two})
        for (auto [e, isLon] : {std::pair<QLineEdit*, bool>{p->lon, true},
                                {p->lat, false},
                                {p->lon_reloc, true},
                                {p->lat_reloc, false}})
            coords.emplace_back(e, ParseGeo(S(e->text()), glDeg, isLon));
    for (auto [e, isLon] : {std::pair<QLineEdit*, bool>{comp_lon, true},
                            {comp_lat, false},
                            {Prefs->def_lon, true},
                            {Prefs->def_lat, false},
                            {GeoPage->geo_lon, true},
                            {GeoPage->geo_lat, false}})
        coords.emplace_back(e, ParseGeo(S(e->text()), glDeg, isLon));

    if (!LoadLanguageFile(file)) {
        // The old texts stay, and so does the choice in the language box.
        Prefs->rgLanguage->SetItemIndex(LanList.indexOf(LanSuffix.isEmpty() ? "_en" : LanSuffix));
        return;
    }
    LanSuffix = suffix;
    UseQtTranslations(suffix);
    LanTutSuffix = noEnglish(LanTutList[i]);
    LanSabSuffix = noEnglish(LanSabList[i]);
    setProperty(kLanguageFileProp, file);
    ReloadDirectionTexts();
    for (auto& [e, g] : coords) {
        if (g.Direction < dirNorth) continue;  // empty or not a coordinate: left as it is
        bool filling = One->Filling, filling2 = Two->Filling;
        One->Filling = Two->Filling = true;
        e->setText(Q(FormatGeoDMS(g.Degrees, g.Minutes, g.Seconds, glDeg, g.Direction)));
        One->Filling = filling;
        Two->Filling = filling2;
    }
    TranslateWithCare();
    if (InitLanguage) return;
    // Rebuild the location fields with the new direction letters.
    LoadPrefsClick(Prefs->LowGlyphs);
    Msg().Information(Text("LowGlyphsMsg"));
}

void TMainWindow::TranslateWithCare() {
    // 1. The right panes are rebuilt by the next computation.
    for (TTextPane* p : reText) p->Clear();
    // 2. Selected items of the menus.
    int birth = combo_Birthplanet->currentIndex(), midpoint = combo_midpoint->currentIndex(),
        transit = combo_transits->currentIndex();
    // 3. Control texts.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (Prefs && (w == Prefs || Prefs->isAncestorOf(w))) continue;
        for (tRole r : kRoles) {
            if (!Supports(w, r)) continue;
            const QStringList keys = w->property(RoleProp(r)).toStringList();
            if (keys.isEmpty()) continue;
            QStringList parts;
            for (const QString& k : keys) parts << KeyText(k);
            Set(w, r, parts.join(" / "));
        }
    }
    if (Prefs) Prefs->Retranslate();
    for (TPageModule* p : pages_) p->Retranslate();
    InboxHeadline = Tx("LeftPanel");
    WheelHeadline = Tx("RightPanel");
    PlanetPhaseShort.clear();
    for (const std::string& p : CommaTextToList(Text("PlanetPhaseShort"))) PlanetPhaseShort << Q(p);
    PrefsToWorkspace();
    InBox->setTabText(InBox->indexOf(PageOne), Tx("Person1"));
    InBox->setTabText(InBox->indexOf(PageTwo), Tx("Person2"));
    InBox->setTabText(InBox->indexOf(PageComp), Tx("Composite"));
    InBox->setTabText(InBox->indexOf(PageIncSearch), Tx("IncSearch"));
    LeftBox->setTabText(LeftBox->indexOf(tabNatal[2]), Tx("tabComp"));
    LeftBox->setTabText(LeftBox->indexOf(tabNow), Tx("tabNow"));
    UpdatePositionsHead();
    // 5. Direction letters of the coordinates.
    ReloadDirectionTexts();
    // 7. The menus in the new language with their selections; the angle labels with them.
    if (Prefs) def_combo_hsysChange();
    FillMenus();
    // 6. The Sabian symbols of the language; without them the birth menu has no symbol list.
    if (!LoadSabians() && combo_Birthplanet->count() > 0)
        combo_Birthplanet->removeItem(combo_Birthplanet->count() - 1);
    auto restore = [](QComboBox* c, int i) { c->setCurrentIndex(i >= 0 && i < c->count() ? i : 0); };
    restore(combo_Birthplanet, birth);
    restore(combo_midpoint, midpoint);
    restore(combo_transits, transit);
    // 8. Daylight-saving and source captions, counted list labels.
    QStringList dst, src;
    for (int i = 0; i < 4; ++i) dst << Tx("cDST" + std::to_string(i));
    for (int i = 0; i <= 10; ++i) src << Tx("LSrc" + std::to_string(i));
    for (TSlotPanel* p : {One, Two}) {
        p->SetCaptions(dst, src);
        p->RefreshListLabels();
    }
    // 10. The tutorial in the new language: its page's Retranslate.
    // 11. Page captions.
    const std::pair<QWidget*, const char*> pages[] = {
        {PageData, "TextArea"},       {PageWheelOne, "WheelOne"}, {PageWheelTwo, "WheelTwo"},
        {PageWheelComp, "WheelComp"}, {PageGeo, "Geo"},           {PageSearch, "Search"},
        {PagePrefs, "Prefs"},         {PageTutorial, "Tutorial"}};
    for (auto [page, key] : pages) {
        int i = RightArea->indexOf(page);
        if (i >= 0) RightArea->setTabText(i, "  " + Tx(key) + "  ");
    }
    // 13. The right panes wait for the next computation.
    for (int s = 0; s < 2; ++s) {
        RightBox->setTabText(RightBox->indexOf(tabText[s]), Q(SlotMark(s)));
        LabelListhead[s]->setText(Tx("Please recalculate this chart"));
        LabelListsub[s]->clear();
        LabelListsub[s]->hide();
    }
    RightBox->setTabVisible(RightBox->indexOf(tabText[2]), false);
    // 14. The slots' default names follow the language.
    auto rename = [&](TSlotPanel* p, int slot, const char* english, const char* german, const char* key) {
        const QString n = p->person->text();
        if (n != english && n != german) return;
        bool filling = p->Filling;
        p->Filling = true;
        p->person->setText(Tx(key));
        p->Filling = filling;
        int t = LeftBox->indexOf(tabNatal[slot]);
        if (LeftBox->tabText(t) == n) LeftBox->setTabText(t, Tx(key));
    };
    rename(One, 0, "One", "Eins", "One");
    rename(Two, 1, "Two", "Zwei", "Two");
    // 15. Mode labels of the present mode; panel headers.
    bool cycle = Ws.CycleMode;
    LabelBirthPlanetCombo->setText(Tx(cycle ? "Slower Planet" : "Birth Planet"));
    LabelTransitCombo->setText(Tx(cycle ? "Faster Planet" : "Transit / Progression"));
    button_mundane->setText(Tx(cycle ? "Mundane" : "Birthchart"));
    InBoxChange(false);
    RightAreaChange();
    // 16. The quick actions: captions that are language keys follow the language.
    LoadActions();
}

}  // namespace zd
