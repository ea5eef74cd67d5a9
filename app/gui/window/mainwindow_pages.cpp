// The window as its pages' host: the state they read and the requests they send.
#include <QLineEdit>

#include "app/gui/pages/prefspage.h"
#include "app/gui/pages/wheelpage.h"
#include "app/gui/window/mainwindow.h"
#include "render/qtstr.h"

namespace zd {

// The page is stored before its Init runs, so any later WheelDrawn or PreferencesChanged broadcast
// reaches it. Init receives the window itself as the host it reads from.
void TMainWindow::RegisterPage(TPageModule* page) {
    pages_.push_back(page);
    page->Init(*this);
}

// Only slot 1 reads panel Two; slot 0 and every other number, the composite slot 2 included, read
// panel One.
tSlotInput TMainWindow::SlotFields(int slot) const { return (slot == 1 ? Two : One)->ToInput(); }

// The input page in front decides the slot: PageOne gives 0, PageTwo gives 1, and any other page,
// the composite page included, gives 2.
int TMainWindow::ActiveInputSlot() const {
    const QWidget* page = InBox->currentWidget();
    return page == PageOne ? 0 : page == PageTwo ? 1 : 2;
}

std::string TMainWindow::ChartDir() const { return S(DataDir()); }
std::string TMainWindow::LanguageSuffix() const { return S(LanSuffix); }

// The slot is clamped to 0..2, so -1 shows PageOne and 7 shows PageComp.
void TMainWindow::ShowInputPage(int slot) {
    QWidget* pages[3] = {PageOne, PageTwo, PageComp};
    InBox->setCurrentWidget(pages[std::clamp(slot, 0, 2)]);
}

// A slot's wheel page is the parent of its wheel space. It is brought to front only when it is a
// tab of the right area; otherwise nothing changes.
void TMainWindow::ShowWheelPage(int slot) {
    QWidget* wheel = WheelSpace[std::clamp(slot, 0, 2)]->parentWidget();
    if (wheel && RightArea->indexOf(wheel) >= 0) RightArea->setCurrentWidget(wheel);
}

// The slot's input page must be in front before CalcAll, since the computation takes its slot from
// that page.
void TMainWindow::ComputeAgain(int slot) {
    ShowInputPage(slot);
    CalcAll(tComputeScope::chart, false, false);
}

// Only slots 0 and 1 have a date and a time; the composite slot and higher numbers are ignored.
// The slot is marked as moved before the refresh.
void TMainWindow::SetSlotMoment(int slot, const std::string& date, const std::string& time) {
    if (slot > 1) return;
    // The computation works on the slot of the input page in front.
    ShowInputPage(slot);
    TSlotPanel* p = slot == 0 ? One : Two;
    p->date->setText(Q(date));
    p->time->setText(Q(time));
    if (slot == 0) MarkMovedOne();
    else MarkMovedTwo();
    RefreshAll(false);
}

void TMainWindow::RelocateSlot(int slot, const std::string& tz, const std::string& lon,
                               const std::string& lat) {
    // The time zone is written only when one is given, while the coordinates are always written
    // and the place field is emptied. Both the input page and the slot's wheel page are shown
    // before relocon is clicked, so the click works on the new fields.
    if (slot > 1) return;
    TSlotPanel* p = slot == 0 ? One : Two;
    if (!tz.empty()) p->tz->setText(Q(tz));
    p->lon_reloc->setText(Q(lon));
    p->lat_reloc->setText(Q(lat));
    p->place_reloc->clear();
    ShowInputPage(slot);
    RightArea->setCurrentWidget(slot == 0 ? PageWheelOne : PageWheelTwo);
    p->relocon->click();
}

void TMainWindow::LeaveCycleMode() {
    // The mundane button's handler is called only while the workspace is in cycle mode and the
    // button exists.
    if (button_mundane && Ws.CycleMode) button_mundaneClick();
}

void TMainWindow::ChooseModes(int birth, int transit, int midpoint) {
    // A negative argument leaves that menu as it is; zero or more selects that item.
    if (birth >= 0) combo_Birthplanet->setCurrentIndex(birth);
    if (transit >= 0) combo_transits->setCurrentIndex(transit);
    if (midpoint >= 0) combo_midpoint->setCurrentIndex(midpoint);
}

void TMainWindow::ShowOverlaySwitches(int slot, bool wheelView) {
    // The wheel page's own buttons belong to the wheel view.
    if (slot == 0 && SynButtonOne) SynButtonOne->setVisible(wheelView && Ws.Slots[1].Planets);
    if (slot == 1) {
        if (SynButtonTwo) SynButtonTwo->setVisible(wheelView);
        if (ClearButtonTwo) ClearButtonTwo->setVisible(wheelView);
    }
    if (slot == 2 && LockButtonComp) LockButtonComp->setVisible(wheelView);
}

void TMainWindow::ToggleOverlay(int slot) {
    // Only a visible overlay button is clicked; slot 2 has none, so nothing happens there.
    QPushButton* syn = slot == 0 ? SynButtonOne : slot == 1 ? SynButtonTwo : nullptr;
    if (syn && syn->isVisible()) syn->click();
}

void TMainWindow::RedrawWheel(int slot) {
    // A slot outside 0..2, or one without a wheel page, draws nothing.
    if (slot >= 0 && slot < 3 && WheelPages[slot]) WheelPages[slot]->Draw();
}

void TMainWindow::WheelDrawn(int slot) {
    // Every registered page hears of the drawing, with the slot number cast to tOneTwoCo.
    for (TPageModule* page : pages_) page->WheelDrawn(static_cast<tOneTwoCo>(slot));
}

void TMainWindow::PrefsToWorkspace() {
    tPreferences& p = Ws.Prefs;
    p.MCString = S(MCString);
    p.PlanetPhaseShort.clear();
    for (const QString& s : PlanetPhaseShort) p.PlanetPhaseShort.push_back(S(s));
    // Known tells the readers whether the page-dependent values below were filled; without the
    // page they keep what they held before.
    p.Known = Prefs != nullptr;
    if (Prefs) PrefsPageToWorkspace();
    for (TPageModule* page : pages_) page->PreferencesChanged();
}

// Prefs must exist here, since it is dereferenced. The zodiac mode name stays empty when there is
// no radio group or no item is selected.
void TMainWindow::PrefsPageToWorkspace() {
    tPreferences& p = Ws.Prefs;
    p.BlackWhite = PrefBlackWhite();
    p.Orbs = PrefOrbs();
    p.Minors = PrefMinors();
    p.ZodiacModeName.clear();
    if (Prefs->rgZodiacMode) {
        const QStringList items = Prefs->rgZodiacMode->Items();
        const int i = Prefs->rgZodiacMode->ItemIndex();
        if (i >= 0 && i < items.size()) p.ZodiacModeName = S(items[i]);
    }
    p.DefLon = S(Prefs->def_lon->text());
    p.DefLat = S(Prefs->def_lat->text());
}

}  // namespace zd
