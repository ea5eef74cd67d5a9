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

void TMainWindow::BuildDavisonControls(QWidget* page, QGridLayout* g, int row) {
    auto label = [&](const char* name, const QString& text, bool wrap) {
        auto* l = new QLabel(text, page);
        l->setObjectName(name);
        l->setWordWrap(wrap);
        return l;
    };
    HelpOnComposites = label("HelpOnComposites", Tx("HelpOnComposites"), true);
    g->addWidget(HelpOnComposites, row, 0, 1, 2);
    laPerson1 = label("laPerson1", QString(), false);
    laPerson2 = label("laPerson2", QString(), false);
    g->addWidget(laPerson1, row + 1, 0);
    g->addWidget(laPerson2, row + 1, 1);
    HelpOnDavison = label("HelpOnDavison", Tx("HelpOnDavison"), true);
    g->addWidget(HelpOnDavison, row + 2, 0, 1, 2);
    CompLabelGen1 = label("CompLabelGen1", Tx("CompLabelGen1"), true);
    CompLabelGen2 = label("CompLabelGen2", Tx("CompLabelGen2"), true);
    comp_button_gen1 = new QPushButton(Tx("CompButtonGen"), page);
    comp_button_gen1->setObjectName("comp_button_gen1");
    comp_button_gen2 = new QPushButton(Tx("CompButtonGen"), page);
    comp_button_gen2->setObjectName("comp_button_gen2");
    g->addWidget(CompLabelGen1, row + 3, 0);
    g->addWidget(comp_button_gen1, row + 3, 1);
    g->addWidget(CompLabelGen2, row + 4, 0);
    g->addWidget(comp_button_gen2, row + 4, 1);
    g->setRowStretch(row + 5, 1);
    connect(comp_button_gen1, &QPushButton::clicked, this, &TMainWindow::comp_button_gen1Click);
    connect(comp_button_gen2, &QPushButton::clicked, this, &TMainWindow::comp_button_gen2Click);
}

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

void TMainWindow::CalcComposite(int compSyn) {
    if (!Ws.Slots[0].Planets || !Ws.Slots[1].Planets) return;
    const int c = Idx(tOneTwoCo::co);
    Ws.Slots[0].Input = One->ToInput();
    Ws.Slots[1].Input = Two->ToInput();
    const tCompositeOutcome out = Ctl.ComputeComposite(compSyn);
    if (!out.Done) return;
    const bool frozen = out.Frozen;
    if (!frozen) {
        // The Davison data.
        laPerson1->setText(One->person->text());
        laPerson2->setText(Two->person->text());
        const tDavison& d = out.Davison;
        if (d.BadField == tInputField::none) {
            comp_date->setText(Q(d.Date));
            comp_time->setText(Q(d.Time));
            comp_tz->setText(Q(d.Zone));
            comp_lon->setText(Q(d.LonText));
            comp_lat->setText(Q(d.LatText));
        }
    }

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
    SynButtonCompOne->setChecked(compSyn == 1);
    SynButtonCompTwo->setChecked(compSyn == 2);
    if (!frozen && MidpointMenuCode(combo_midpoint->currentIndex(), LilithOsculating()) >= 0) {
        CalcSelectedMidpoint(tOneTwoCo::co);
    } else {
        Ws.Slots[c].Midpoint = tMidpoint{};
        Ws.Slots[c].MidpointString.clear();
    }
    DrawWheelPage(tOneTwoCo::co);
}

// ---- Davison chart into a slot ---------------------------------------------------------------

void TMainWindow::comp_button_gen1Click() { LoadDavison(tOneTwoCo::one); }
void TMainWindow::comp_button_gen2Click() { LoadDavison(tOneTwoCo::two); }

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
    (slot == tOneTwoCo::two ? Ws.Slots[1].CalcWhat : Ws.Slots[0].CalcWhat) = 0;
    p->SetCalcWhat(0);
    p->SetRelocOn(false);
    p->RefreshListLabels();
    p->SetModified(true);
    // 6. The composite keeps the two charts it was made from.
    LockButtonComp->setChecked(true);
    RefreshAll(nullptr);
    RightArea->setCurrentWidget(slot == tOneTwoCo::two ? PageWheelTwo : PageWheelOne);
}

// ---- Synastry switches ------------------------------------------------------------------------

void TMainWindow::RefreshMultipleLabels(int slot) {
    if (Ws.Slots[slot].SelPlanet == kSelMultiple && WheelPages[slot])
        WheelPages[slot]->RefreshMultipleLabels();
}

void TMainWindow::SynButtonOneClick() {
    // An event chart in One around the natal chart in Two is shown on Wheel Two.
    if (One->IsEvent() && !Two->IsEvent() && !Ws.Slots[0].HasSyn) {
        RightArea->setCurrentWidget(PageWheelTwo);
        if (!Ws.Slots[1].HasSyn) SynButtonTwoClick();
        return;
    }
    Ws.Slots[0].HasSyn = Ws.Slots[0].HasSyn ? 0 : 1;
    SynButtonOne->setText(Tx(Ws.Slots[0].HasSyn ? "SynOff" : "SynOn"));
    RefreshMultipleLabels(0);
    InBox->setCurrentWidget(PageOne);
    CalcAll(nullptr, true, true, true, Ws.Slots[2].HasSyn);
}

void TMainWindow::SynButtonTwoClick() {
    if (Two->IsEvent() && !One->IsEvent() && !Ws.Slots[1].HasSyn) {
        RightArea->setCurrentWidget(PageWheelOne);
        if (!Ws.Slots[0].HasSyn) SynButtonOneClick();
        return;
    }
    Ws.Slots[1].HasSyn = Ws.Slots[1].HasSyn ? 0 : 1;
    SynButtonTwo->setText(Tx(Ws.Slots[1].HasSyn ? "SynOff" : "SynOn"));
    RefreshMultipleLabels(1);
    InBox->setCurrentWidget(PageTwo);
    CalcAll(nullptr, true, true, true, Ws.Slots[2].HasSyn);
}

void TMainWindow::SynButtonCompOneClick() {
    Ws.Slots[2].HasSyn = Ws.Slots[2].HasSyn == 1 ? 0 : 1;
    RefreshMultipleLabels(2);
    InBox->setCurrentWidget(PageComp);
    CalcAll(nullptr, true, false, true, Ws.Slots[2].HasSyn);
}

void TMainWindow::SynButtonCompTwoClick() {
    Ws.Slots[2].HasSyn = Ws.Slots[2].HasSyn == 2 ? 0 : 2;
    RefreshMultipleLabels(2);
    InBox->setCurrentWidget(PageComp);
    CalcAll(nullptr, true, false, true, Ws.Slots[2].HasSyn);
}

}  // namespace zd
