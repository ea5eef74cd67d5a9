// The main window's chart-file operations: loading a chart file into the active slot, saving a
// slot, the stored relocation places with the switch between birth place and relocation place,
// the stored events, and the atlas dialog that fills a slot's place fields.
//
// The panels hold the data; every operation copies a panel into the plain slot record, runs the
// file library's operation on it and copies the record back, then shows the library's messages
// and asks the questions it names.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QPalette>

#include "app/gui/dialogs/atlasdialog.h"
#include "app/gui/pages/geopage.h"
#include "app/gui/pages/prefspage.h"
#include "app/gui/window/mainwindow.h"
#include "core/catalogue.h"
#include "core/dirs.h"
#include "core/lang.h"
#include "files/chartfile.h"
#include "render/qtstr.h"

namespace zd {

QString UsableDataDir(const QString& wanted) {
    auto usable = [](const QString& dir) {
        QFileInfo fi(dir);
        if (!fi.isDir() && !QDir().mkpath(dir)) return false;
        fi.refresh();
        return fi.isDir() && fi.isWritable();
    };
    if (usable(wanted)) return wanted;
    const QString user = QString::fromStdString(UserChartsDir());
    if (!user.isEmpty() && usable(user)) return user;
    return wanted;
}

namespace {

// The file-dialog filter: the language text names the files, the patterns are the dialog's own
// (the language text may carry its own list in brackets, which the dialog would misread).
QString ChartFilter(bool withGroups) {
    QString name = Tx("fAAF");
    int bracket = name.indexOf('(');
    if (bracket >= 0) name = name.left(bracket);
    name = name.trimmed();
    return name + (withGroups ? " (*.aaf *.qck)" : " (*.aaf)");
}

// Copies a slot record into its panel without marking the slot modified.
void Fill(TSlotPanel* p, const tSlotInput& in) {
    bool was = p->Filling;
    p->Filling = true;
    p->FromInput(in);
    p->Filling = was;
}

}  // namespace

tOneTwoCo TMainWindow::ActiveSlot() const {
    return InBox->currentWidget() == PageTwo ? tOneTwoCo::two : tOneTwoCo::one;
}

void TMainWindow::ConnectChartFileButtons() {
    for (TSlotPanel* p : {One, Two}) {
        connect(p->button_load, &QPushButton::clicked, this, [this, p] {
            InBox->setCurrentWidget(p == One ? PageOne : PageTwo);
            button_loadClick();
        });
        connect(p->button_save, &QPushButton::clicked, this, [this, p] {
            InBox->setCurrentWidget(p == One ? PageOne : PageTwo);
            button_saveClick();
        });
        connect(p->button_savereloc, &QPushButton::clicked, this, [this, p] { button_saverelocClick(p); });
        connect(p->button_delreloc, &QPushButton::clicked, this, [this, p] { button_delrelocClick(p); });
        connect(p->button_saveevent, &QPushButton::clicked, this, [this, p] { button_saveeventClick(p); });
        connect(p->button_loadevent, &QPushButton::clicked, this, [this, p] { button_loadeventClick(p); });
        connect(p->button_delevent, &QPushButton::clicked, this, [this, p] { button_deleventClick(p); });
        // The birth-place and relocation fields show which of the two places is in use, however
        // the switch was set.
        connect(p->relocon, &QToolButton::toggled, this, [this, p] { ShowRelocColours(p); });
        ShowRelocColours(p);
    }
    // Slot One uses a stored place whenever its list closes (also on the same entry again);
    // slot Two only when the selection changes.
    connect(One->cb_reloc, &QComboBox::activated, this, [this] { button_loadrelocClick(One); });
    connect(Two->cb_reloc, &QComboBox::currentIndexChanged, this, [this] {
        if (!Two->Filling) button_loadrelocClick(Two);
    });
    connect(One->button_atlas, &QPushButton::clicked, this, [this] { button_atlasClick(tAtlasCaller::One); });
    connect(Two->button_atlas, &QPushButton::clicked, this, [this] { button_atlasClick(tAtlasCaller::Two); });
    connect(One->button_atlas_reloc, &QPushButton::clicked, this,
            [this] { button_atlasClick(tAtlasCaller::OneReloc); });
    connect(Two->button_atlas_reloc, &QPushButton::clicked, this,
            [this] { button_atlasClick(tAtlasCaller::TwoReloc); });
    // The default location of the preferences page: the atlas button beside its place field.
    auto* grid =
        Prefs && Prefs->DefLocPanel ? qobject_cast<QGridLayout*>(Prefs->DefLocPanel->layout()) : nullptr;
    if (grid) {
        auto* b = new QPushButton(Tx("Atlas"), Prefs->DefLocPanel);
        b->setObjectName("def_button_atlas");
        b->setAutoDefault(false);
        int row = 0, col = 0, rs = 0, cs = 0;
        const int at = grid->indexOf(Prefs->def_place);
        if (at >= 0) grid->getItemPosition(at, &row, &col, &rs, &cs);
        grid->addWidget(b, row, col + 1);
        connect(b, &QPushButton::clicked, this, [this] { button_atlasClick(tAtlasCaller::Default); });
    }
}

// =============================================================================================
// Loading and saving
// =============================================================================================

void TMainWindow::button_loadClick() {
    DeactivateTouchKeyboard();
    // 1. Unsaved changes of the active slot first.
    if (AskSaveChart(false)) return;
    // 2. The file.
    const QString filter = ChartFilter(true);
    QString file = AskFileName ? AskFileName(false, DataDir(), filter)
                               : QFileDialog::getOpenFileName(this, Tx("OpenTitle"), DataDir(), filter);
    if (file.isEmpty()) return;
    // 3. Several charts in one file (or the other program's list format) are a group.
    if (IsGroupFile(file)) {
        OpenGroupFile(file);
        return;
    }
    // 4.
    LoadHoroscope(file);
}

void TMainWindow::button_saveClick() { SaveChartFile(ActiveSlot()); }

bool TMainWindow::SaveChartFile(tOneTwoCo slot) {
    DeactivateTouchKeyboard();
    // 1.
    Ws.SaveResult = false;
    TSlotPanel* p = Panel(slot);
    QWidget* page = slot == tOneTwoCo::two ? PageTwo : PageOne;
    // 2. The file holds the birth place: back to it first.
    if (p->RelocOn()) {
        InBox->setCurrentWidget(page);
        p->SetRelocOn(false);
        button_relocoffClick(p);
    }
    // 3.
    if (slot == tOneTwoCo::two && p->person->text() == "???") {
        Msg().Information(Text("Please enter a name!"));
        return false;
    }
    // 4.-5. The name.
    const QString proposed = Q(ProposedChartFileName(S(DataDir()), S(p->person->text())));
    const QString filter = ChartFilter(false);
    QString file;
    for (;;) {
        file = AskFileName ? AskFileName(true, proposed, filter)
                           : QFileDialog::getSaveFileName(this, Tx("SaveTitle"), proposed, filter, nullptr,
                                                          QFileDialog::DontConfirmOverwrite);
        if (file.isEmpty()) return false;
        // A folder or a device is no chart file, whatever extension would be added.
        if (const tStatus st = CheckSaveTarget(S(file)); !st) {
            Msg().Error(st.Message);
            return false;
        }
        file = Q(WithAafExtension(S(file)));
        if (const tStatus st = CheckSaveTarget(S(file)); !st) {
            Msg().Error(st.Message);
            return false;
        }
        // A file whose charts cannot be counted (too large, not readable) is not replaced.
        const tResult<int> charts = ChartsInFile(S(file));
        if (!charts) {
            Msg().Error(charts.Message() + ". " + Text("ErrNotSaved"));
            return false;
        }
        // A file of several charts would keep only this one: a warning, replaced only on an
        // explicit Yes; otherwise the user picks another name.
        if (*charts >= 2) {
            if (Msg().Show(tMsgType::Warning, tMsgButtons::YesNoDefaultNo,
                           SaveOverGroupQuestion(S(file), *charts)) == tMsgAnswer::Yes)
                break;
            continue;
        }
        // 6.
        if (QFileInfo::exists(file)) {
            std::string q = S(file) + " " + Text("exists.") + "\r\n\r\n" + Text("Replace it?");
            if (Msg().Ask(q, tMsgButtons::YesNo) != tMsgAnswer::Yes) return false;
        }
        break;
    }
    // 7. The body list of the slot as the fields give it now.
    QWidget* before = InBox->currentWidget();
    InBox->setCurrentWidget(page);
    RefreshAll(false);
    const int s = slot == tOneTwoCo::two ? 1 : 0;
    static const tPlanetList kNoPositions;
    const tPlanetList& planets = Ws.Slots[s].Planets ? *Ws.Slots[s].Planets : kNoPositions;
    // 8.-10. Written whole or not at all; a failure loses nothing.
    if (const tStatus st =
            SaveHoroscope(S(file),
                          IsReturnMode(Ws.Slots[s].CalcWhat) && Ws.Slots[s].Chart
                              ? ReturnChartInput(p->ToInput(), *Ws.Slots[s].Chart)
                              : p->ToInput(),
                          planets, Ws.Settings.HouseSystem, GlyphSet(Ws.Settings.LowGlyphs).glDeg);
        !st) {
        Msg().Error(st.Message);
        if (before != page) InBox->setCurrentWidget(before);
        return false;
    }
    int t = LeftBox->indexOf(tabNatal[s]);
    LeftBox->setTabText(t, p->person->text());
    if (slot == tOneTwoCo::two) LeftBox->setTabVisible(t, true);
    Msg().Information(SavedMessage(S(file)));
    // 11. The charts once more, after the file is written.
    RefreshAll(false);
    p->SetModified(false);
    LeftBox->setTabVisible(LeftBox->indexOf(tabNow), true);
    if (before != page) InBox->setCurrentWidget(before);
    Ws.SaveResult = true;
    return Ws.SaveResult;
}

// =============================================================================================
// Relocation places
// =============================================================================================

void TMainWindow::ShowRelocColours(TSlotPanel* p) {
    const bool reloc = p->RelocOn();
    const QColor normal = QApplication::palette().color(QPalette::Active, QPalette::Text);
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::Text);
    auto colour = [](QLineEdit* e, const QColor& c) {
        QPalette pal = e->palette();
        pal.setColor(QPalette::Active, QPalette::Text, c);
        pal.setColor(QPalette::Inactive, QPalette::Text, c);
        e->setPalette(pal);
    };
    for (QLineEdit* e : {p->place, p->country, p->lon, p->lat}) colour(e, reloc ? grey : normal);
    for (QLineEdit* e : {p->place_reloc, p->country_reloc, p->lon_reloc, p->lat_reloc})
        colour(e, reloc ? normal : grey);
}

void TMainWindow::button_reloconClick(TSlotPanel* p) {
    // Without both relocation coordinates the birth place stays in use.
    if (p->lon_reloc->text().trimmed().isEmpty() || p->lat_reloc->text().trimmed().isEmpty()) {
        p->SetRelocOn(false);
        return;
    }
    p->SetRelocOn(true);
    ShowRelocColours(p);
    CheckField(p->lon_reloc);
    CheckField(p->lat_reloc);
    InBox->setCurrentWidget(p == Two ? PageTwo : PageOne);
    RefreshAll(false);
}

void TMainWindow::button_relocoffClick(TSlotPanel* p) {
    p->SetRelocOn(false);
    ShowRelocColours(p);
    InBox->setCurrentWidget(p == Two ? PageTwo : PageOne);
    RefreshAll(false);
}

void TMainWindow::button_saverelocClick(TSlotPanel* p) {
    tSlotInput in = p->ToInput();
    tStoreResult r = StoreRelocPlace(in, false);
    if (r == tStoreResult::EmptyName) {
        Msg().Error(Text("Err15"));
        return;
    }
    if (r == tStoreResult::NameExists) {
        if (Msg().Ask(Text("Err16"), tMsgButtons::YesNo) != tMsgAnswer::Yes) return;
        r = StoreRelocPlace(in, true);
    }
    if (r != tStoreResult::Stored) return;
    Fill(p, in);
    p->RefreshListLabels();
    p->SetModified(true);
    button_reloconClick(p);
}

void TMainWindow::button_loadrelocClick(TSlotPanel* p) {
    tSlotInput in = p->ToInput();
    if (!UseRelocPlace(in)) return;
    Fill(p, in);
    button_reloconClick(p);
}

void TMainWindow::button_delrelocClick(TSlotPanel* p) {
    tSlotInput in = p->ToInput();
    if (!DeleteRelocPlace(in)) return;
    Fill(p, in);
    p->SetModified(true);
    p->RefreshListLabels();
}

// =============================================================================================
// Events
// =============================================================================================

void TMainWindow::button_saveeventClick(TSlotPanel* from) {
    TSlotPanel* to = from == One ? Two : One;
    // 1.
    std::string q = Text("Q02A") + "\r\n\r\n\"" + S(to->person->text()) + "\"\r\n\r\n" + Text("Q02B");
    if (Msg().Show(tMsgType::Information, tMsgButtons::YesNo, q) != tMsgAnswer::Yes) return;
    // 2.-4.
    const tSlotInput src = from->ToInput();
    tSlotInput dst = to->ToInput();
    const std::string& glDeg = GlyphSet(Ws.Settings.LowGlyphs).glDeg;
    tResult<tStoreResult> r = StoreEvent(src, dst, false, glDeg);
    if (r && *r == tStoreResult::NameExists) {
        if (Msg().Ask(Text("Err19"), tMsgButtons::YesNo) != tMsgAnswer::Yes) return;
        r = StoreEvent(src, dst, true, glDeg);
    }
    if (!r) {
        Msg().Error(r.Message());
        return;
    }
    if (*r != tStoreResult::Stored) return;
    Fill(to, dst);
    // 5.
    from->SetModified(false);
    to->SetModified(true);
    to->RefreshListLabels();
}

void TMainWindow::button_loadeventClick(TSlotPanel* from) {
    TSlotPanel* to = from == One ? Two : One;
    // 1.
    if (from->cb_event->count() == 0) return;
    // 2.
    InBox->setCurrentWidget(to == Two ? PageTwo : PageOne);
    if (AskSaveChart(false)) return;
    // 3.-4.
    tSlotInput dst = to->ToInput();
    tEventLoad r = LoadEvent(from->ToInput(), dst, GlyphSet(Ws.Settings.LowGlyphs).glDeg);
    for (const std::string& e : r.Errors) Msg().Error(e);
    if (!r.Loaded) return;
    (to == Two ? Ws.Slots[1].CalcWhat : Ws.Slots[0].CalcWhat) = tDerivedMode::radix;
    to->SetCalcWhat(tDerivedMode::radix);
    Fill(to, dst);
    // 5.
    to->RefreshListLabels();
    to->SetModified(false);
    button_relocoffClick(to);
    RightArea->setCurrentWidget(to == Two ? PageWheelTwo : PageWheelOne);
}

void TMainWindow::button_deleventClick(TSlotPanel* p) {
    tSlotInput in = p->ToInput();
    if (!DeleteEvent(in)) return;
    Fill(p, in);
    p->SetModified(true);
    p->RefreshListLabels();
}

// =============================================================================================
// Atlas
// =============================================================================================

// What the atlas dialog is made for: the language in use, the degree glyph, tablet mode and the
// atlas directory. The dialog is made anew when one of them has changed.
static QString AtlasConfig(const TMainWindow& w) {
    const QString language = w.LanSuffix.isEmpty() ? QString("_en") : w.LanSuffix;
    return language + "|" + QString::number(w.Ws.Settings.LowGlyphs) + "|" +
           QString::number(w.Ws.Settings.Tablet ? 0 : 1) + "|" + w.AtlasDir();
}

void TMainWindow::CreateAtlasDialog() {
    delete atlas;
    const QString config = AtlasConfig(*this);
    const bool german = config.startsWith("_de|");
    atlas = new TAtlasDialog(Msg(), this);
    atlas->setObjectName("AtlasDialog");
    atlas->SetAtlasDir(AtlasDir());
    tCountryList cl = LoadCountryList(S(AtlasDir()), german);
    atlas->SetCountryList(cl);
    atlas->SetGerman(german);
    atlas->SetDegreeChar(GlyphSet(Ws.Settings.LowGlyphs).glDeg);
    atlas->SetTabletMode(Ws.Settings.Tablet);
    connect(atlas, &TAtlasDialog::TouchKeyboardWanted, this,
            [this](QWidget* field) { ActivateTouchKeyboardAt(field, QPoint(116, 410)); });
    atlas->setProperty("AtlasConfig", config);
}

void TMainWindow::button_atlasClick(tAtlasCaller caller) {
    // After a change of the language (or of the glyphs, tablet mode or atlas directory).
    if (!atlas || atlas->property("AtlasConfig").toString() != AtlasConfig(*this)) CreateAtlasDialog();
    const bool two = caller == tAtlasCaller::Two || caller == tAtlasCaller::TwoReloc;
    const bool reloc = caller == tAtlasCaller::OneReloc || caller == tAtlasCaller::TwoReloc;
    TSlotPanel* p = two ? Two : One;
    tAtlasInput in;
    switch (caller) {
        case tAtlasCaller::One:
        case tAtlasCaller::Two:
            in = {p->place->text(), p->country->text(), p->date->text(), p->time->text()};
            break;
        case tAtlasCaller::OneReloc:
        case tAtlasCaller::TwoReloc:
            in = {p->place_reloc->text(), p->country_reloc->text(), p->date->text(), p->time->text()};
            break;
        case tAtlasCaller::Default:
            if (!Prefs) return;
            in = {Prefs->def_place->text(), Prefs->def_country->text(), One->date->text(), One->time->text()};
            break;
        case tAtlasCaller::Geo:
            in = {QString(), QString(), One->date->text(), One->time->text()};
            break;
    }
    DeactivateTouchKeyboard();
    const bool accepted = atlas->Open(caller, in, this);
    DeactivateTouchKeyboard();  // closing the dialog closes the keyboard
    if (!accepted) return;
    const tAtlasResult& r = atlas->Result();
    if (caller == tAtlasCaller::Geo) {
        GeoPage->GoTo(r.LonDeg, r.LatDeg);
        return;
    }
    if (caller == tAtlasCaller::Default) {
        Prefs->def_place->setText(r.Place);
        Prefs->def_country->setText(r.Country);
        Prefs->def_lon->setText(r.Lon);
        Prefs->def_lat->setText(r.Lat);
        PrefsToSettings();
        return;
    }
    InBox->setCurrentWidget(two ? PageTwo : PageOne);
    p->Filling = true;
    if (reloc) {
        p->place_reloc->setText(r.Place);
        p->country_reloc->setText(r.Country);
        p->lon_reloc->setText(r.Lon);
        p->lat_reloc->setText(r.Lat);
    } else {
        p->date->setText(r.Date);
        p->time->setText(r.Time);
        p->place->setText(r.Place);
        p->country->setText(r.Country);
        p->lon->setText(r.Lon);
        p->lat->setText(r.Lat);
        p->tz->setText(r.TZ);
        p->tzname->setText(r.TZName);
        p->SetDST(r.DST);
    }
    p->Filling = false;
    p->SetModified(true);
    if (reloc) button_reloconClick(p);
    else RefreshAll(false);
}

}  // namespace zd
