/*
 * Builds the composite page: five read-only Davison fields, two buttons that compute the combined
 * slot, and two buttons that load the Davison chart into slot One or Two. The buttons are wired to
 * the page host, so Init must run before any of them is clicked. Update fills the page from the
 * workspace only for the combined slot, and only once a Davison chart was made. The person labels
 * are set even when a field was bad, while the date, time, zone and place are set only when none
 * was.
 */
#include "app/gui/pages/comppage.h"

#include <utility>

#include "render/qtstr.h"

namespace zd {

TCompPage::TCompPage(QWidget* parent) : QWidget(parent) {
    setObjectName("Comp");
    auto* g = new QGridLayout(this);
    g->setContentsMargins(4, 4, 4, 4);
    // Every field is read only, because its value comes from Update.
    auto edit = [&](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(true);
        return e;
    };
    comp_date = edit("comp_date");
    comp_time = edit("comp_time");
    comp_tz = edit("comp_tz");
    comp_lon = edit("comp_lon");
    comp_lat = edit("comp_lat");
    // r counts rows so the two buttons land on row 5, under the five labelled fields, and the
    // Davison controls start at row 6.
    int r = 0;
    for (auto [key, w] : {std::pair<const char*, QLineEdit*>{"LabelDate", comp_date},
                          {"LabelTime", comp_time},
                          {"LabelTZ", comp_tz},
                          {"LabelLon", comp_lon},
                          {"LabelLat", comp_lat}}) {
        g->addWidget(new QLabel(Tx(key), this), r, 0);
        g->addWidget(w, r, 1);
        ++r;
    }
    comp_button_radix = new QPushButton(Tx("LabelRadix"), this);
    comp_button_radix->setObjectName("comp_button_radix");
    comp_button_list = new QPushButton(Tx("LabelList"), this);
    comp_button_list->setObjectName("comp_button_list");
    g->addWidget(comp_button_radix, r, 0);
    g->addWidget(comp_button_list, r, 1);
    BuildDavisonControls(g, r + 1);
}

// Lays out five rows from row: the composite help across both columns, the two names side by side,
// the Davison help, then a label and a button for each slot. The row after them takes all spare
// height, which keeps the controls at the top.
void TCompPage::BuildDavisonControls(QGridLayout* g, int row) {
    auto label = [&](const char* name, const QString& text, bool wrap) {
        auto* l = new QLabel(text, this);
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
    comp_button_gen1 = new QPushButton(Tx("CompButtonGen"), this);
    comp_button_gen1->setObjectName("comp_button_gen1");
    comp_button_gen2 = new QPushButton(Tx("CompButtonGen"), this);
    comp_button_gen2->setObjectName("comp_button_gen2");
    g->addWidget(CompLabelGen1, row + 3, 0);
    g->addWidget(comp_button_gen1, row + 3, 1);
    g->addWidget(CompLabelGen2, row + 4, 0);
    g->addWidget(comp_button_gen2, row + 4, 1);
    g->setRowStretch(row + 5, 1);
}

void TCompPage::Init(TPageHost& host) {
    host_ = &host;
    // ComputeSlot's second argument is true only for the list button.
    connect(comp_button_radix, &QPushButton::clicked, this, [this] { host_->ComputeSlot(2, false); });
    connect(comp_button_list, &QPushButton::clicked, this, [this] { host_->ComputeSlot(2, true); });
    connect(comp_button_gen1, &QPushButton::clicked, this, [this] { host_->LoadDavisonInto(0); });
    connect(comp_button_gen2, &QPushButton::clicked, this, [this] { host_->LoadDavisonInto(1); });
}

void TCompPage::Update(tOneTwoCo slot) {
    if (slot != tOneTwoCo::co || !host_) return;
    const tWorkspace& ws = host_->Workspace();
    if (!ws.DavisonMade) return;
    laPerson1->setText(Q(ws.DavisonNames[0]));
    laPerson2->setText(Q(ws.DavisonNames[1]));
    const tDavison& d = ws.Davison;
    // A Davison with a bad field leaves the earlier values in the fields, though the names above
    // are still refreshed.
    if (d.BadField != tInputField::none) return;
    comp_date->setText(Q(d.Date));
    comp_time->setText(Q(d.Time));
    comp_tz->setText(Q(d.Zone));
    comp_lon->setText(Q(d.LonText));
    comp_lat->setText(Q(d.LatText));
}

}  // namespace zd
