// The main window's combined charts: the composite of charts One and Two in slot co (its list,
// positions pane and wheel), the Davison data of the "Composite" page and their loading into a
// personal slot, and the synastry switches of the three wheel pages.
#include <QGridLayout>
#include <QHBoxLayout>
#include <QTextCursor>

#include "app/gui/pages/wheelpage.h"
#include "app/gui/window/mainwindow.h"
#include "core/composite.h"
#include "core/lang.h"
#include "core/transits.h"
#include "render/qtstr.h"

namespace zd {

// ---- Controls ----------------------------------------------------------------------------------

void TMainWindow::BuildCompSynButtons(QWidget* page, QHBoxLayout* bar) {
    SynButtonCompOne = new QPushButton(Tx("SynCompOne"), page);
    SynButtonCompOne->setObjectName("SynButtonCompOne");
    SynButtonCompTwo = new QPushButton(Tx("SynCompTwo"), page);
    SynButtonCompTwo->setObjectName("SynButtonCompTwo");
    for (QPushButton* b : {SynButtonCompOne, SynButtonCompTwo}) {
        b->setCheckable(true);
        bar->addWidget(b);
    }
    connect(SynButtonCompOne, &QPushButton::clicked, this, &TMainWindow::SynButtonCompOneClick);
    connect(SynButtonCompTwo, &QPushButton::clicked, this, &TMainWindow::SynButtonCompTwoClick);
}

// ---- The composite -------------------------------------------------------------------------------

void TMainWindow::ShowComposite(const tCompositeOutcome& out, tOverlay overlay) {
    if (!out.Done) return;
    const int c = Idx(tOneTwoCo::co);
    // The positions pane of the composite.
    reNatal[c]->Clear();
    for (const std::string& l :
         CompositeListLines(*Ws.Slots[c].Planets, Ws.CompCusps.data(), Ws.Slots[2].TimeUnknown))
        LineOut(reNatal[c], tOutStyle::Courier, Q(l));
    QTextCursor cur(reNatal[c]->document());
    cur.setPosition(0);
    reNatal[c]->setTextCursor(cur);
    reNatal[c]->viewport()->setCursor(Qt::PointingHandCursor);
    LeftBox->setTabVisible(LeftBox->indexOf(tabNatal[c]), true);

    // The drawing, with chart One or Two around it on request.
    SynButtonCompOne->setChecked(overlay == tOverlay::chartOne);
    SynButtonCompTwo->setChecked(overlay == tOverlay::chartTwo);
    DrawWheelPage(tOneTwoCo::co);
}

// ---- Davison chart into a slot ---------------------------------------------------------------

void TMainWindow::LoadDavison(tOneTwoCo slot) {
    // Nothing to load before the composite page has been filled.
    if (comp_date->text().isEmpty()) return;
    TSlotPanel* p = Panel(slot);
    // 1. The slot's page, and its unsaved changes first.
    InBox->setCurrentWidget(slot == tOneTwoCo::two ? PageTwo : PageOne);
    if (AskSaveChart(false)) return;
    const QString names = One->person->text() + " / " + Two->person->text();
    p->Filling = true;
    // 2. Moment and place.
    p->date->setText(comp_date->text());
    p->time->setText(comp_time->text());
    p->tz->setText(comp_tz->text());
    p->lon->setText(comp_lon->text());
    p->lat->setText(comp_lat->text());
    p->place->setText(Tx("Calc"));
    // 3.-5. A combined chart without stored places or events.
    tSlotInput in = p->ToInput();
    in.Via.clear();
    in.Comment.assign(1, S(names));
    in.Person = Text("Davison");
    in.Kind = tChartKind::komb;
    in.TZName.clear();
    in.Country.clear();
    in.DST = 0;
    in.Source = 0;
    in.RelocOn = false;
    in.PlaceReloc.clear();
    in.LatReloc.clear();
    in.LonReloc.clear();
    in.CountryReloc.clear();
    DropStoredPlacesAndEvents(in);
    p->FromInput(in);
    p->Filling = false;
    (slot == tOneTwoCo::two ? Ws.Slots[1].CalcWhat : Ws.Slots[0].CalcWhat) = tDerivedMode::radix;
    p->SetCalcWhat(tDerivedMode::radix);
    p->SetRelocOn(false);
    p->RefreshListLabels();
    p->SetModified(true);
    // 6. The composite keeps the two charts it was made from.
    LockButtonComp->setChecked(true);
    RefreshAll(false);
    RightArea->setCurrentWidget(slot == tOneTwoCo::two ? PageWheelTwo : PageWheelOne);
}

// ---- Synastry switches ------------------------------------------------------------------------

void TMainWindow::RefreshMultipleLabels(int slot) {
    if (Ws.Slots[slot].SelPlanet == kSelMultiple && WheelPages[slot])
        WheelPages[slot]->RefreshMultipleLabels();
}

void TMainWindow::SynButtonOneClick() {
    // An event chart in One around the natal chart in Two is shown on Wheel Two.
    if (One->IsEvent() && !Two->IsEvent() && Ws.Slots[0].Overlay == tOverlay::none) {
        RightArea->setCurrentWidget(PageWheelTwo);
        if (Ws.Slots[1].Overlay == tOverlay::none) SynButtonTwoClick();
        return;
    }
    Ws.Slots[0].Overlay = Ws.Slots[0].Overlay != tOverlay::none ? tOverlay::none : tOverlay::chartTwo;
    SynButtonOne->setText(Tx(Ws.Slots[0].Overlay != tOverlay::none ? "SynOff" : "SynOn"));
    RefreshMultipleLabels(0);
    InBox->setCurrentWidget(PageOne);
    CalcAll(tComputeScope::overlayOnly, true, false);
}

void TMainWindow::SynButtonTwoClick() {
    if (Two->IsEvent() && !One->IsEvent() && Ws.Slots[1].Overlay == tOverlay::none) {
        RightArea->setCurrentWidget(PageWheelOne);
        if (Ws.Slots[0].Overlay == tOverlay::none) SynButtonOneClick();
        return;
    }
    Ws.Slots[1].Overlay = Ws.Slots[1].Overlay != tOverlay::none ? tOverlay::none : tOverlay::chartOne;
    SynButtonTwo->setText(Tx(Ws.Slots[1].Overlay != tOverlay::none ? "SynOff" : "SynOn"));
    RefreshMultipleLabels(1);
    InBox->setCurrentWidget(PageTwo);
    CalcAll(tComputeScope::overlayOnly, true, false);
}

void TMainWindow::SynButtonCompOneClick() {
    Ws.Slots[2].Overlay = Ws.Slots[2].Overlay == tOverlay::chartOne ? tOverlay::none : tOverlay::chartOne;
    RefreshMultipleLabels(2);
    InBox->setCurrentWidget(PageComp);
    CalcAll(tComputeScope::overlayOnly, false, false);
}

void TMainWindow::SynButtonCompTwoClick() {
    Ws.Slots[2].Overlay = Ws.Slots[2].Overlay == tOverlay::chartTwo ? tOverlay::none : tOverlay::chartTwo;
    RefreshMultipleLabels(2);
    InBox->setCurrentWidget(PageComp);
    CalcAll(tComputeScope::overlayOnly, false, false);
}

}  // namespace zd
