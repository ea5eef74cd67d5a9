/*
 * Builds the Geography page: a host area for the globe view on the left and a column of controls
 * on the right, both bound to a shared tGlobeModel. Each handler changes the model (axis lines,
 * camera, zoom, map kind, arrows) and then calls Changed() to tell it. The model's OnChanged
 * callback feeds the zoom range and value back into the slider with the slider's signals blocked,
 * so the slider never writes back into the model. ShowACG reads slots One and Two from the host's
 * workspace, and the coordinate fields are checked when they lose focus and again by Go! when
 * parsing fails.
 */
#include "app/gui/pages/geopage.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "app/gui/dialogs/atlasdialog.h"
#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"
#include "core/validate.h"
#include "render/qtstr.h"

namespace zd {
namespace {

// Design geometry in pixels: the globe at (12, 12), 538 by 508, then a 12-pixel gap and a
// 230-pixel control column; resizeEvent recomputes the globe's size but keeps these offsets and
// the column's width.
constexpr int kGlobeX = 12, kGlobeY = 12, kGlobeW = 538, kGlobeH = 508, kPanelW = 230, kGap = 12;
// The globe is never made smaller than this; the page shows what fits below it.
constexpr int kGlobeMinW = 240;
// Camera moves of the four buttons, in degrees around the globe's centre.
constexpr double kMoveLon = 8, kMoveLat = 7;

// A push button parented to the given widget, so Qt deletes it with that parent; the object name
// is set apart from the caption.
QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// A label whose caption is the translation of key; every call here passes the same string as name
// and key.
QLabel* Label(QWidget* parent, const char* name, const char* key) {
    auto* l = new QLabel(Tx(key), parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

TGeoPage::TGeoPage(TPageHost& host, tGlobeModel* model, QWidget* parent)
    : QWidget(parent), h_(host), model_(model) {
    setObjectName("Geography");
    host_ = new QWidget(this);
    host_->setObjectName("GlobeHost");
    host_->setGeometry(kGlobeX, kGlobeY, kGlobeW, kGlobeH);

    auto* panel = new QWidget(this);
    panel_ = panel;
    panel->setObjectName("GeoControls");
    panel->setGeometry(kGlobeX + kGlobeW + kGap, kGlobeY, kPanelW, kGlobeH);
    auto* v = new QVBoxLayout(panel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);

    // The line: body, midpoint partner, axis; Show and Clear.
    LabelPlanet = Label(panel, "LabelPlanet", "LabelPlanet");
    combo_GeoPlanet = new QComboBox(panel);
    combo_GeoPlanet->setObjectName("combo_GeoPlanet");
    LabelMidpoint = Label(panel, "LabelMidpoint", "LabelMidpoint");
    combo_GeoMidpoint = new QComboBox(panel);
    combo_GeoMidpoint->setObjectName("combo_GeoMidpoint");
    LabelAxis = Label(panel, "LabelAxis", "LabelAxis");
    combo_GeoAxis = new QComboBox(panel);
    combo_GeoAxis->setObjectName("combo_GeoAxis");
    // Needs all three combos created; on this first fill each combo's index is -1, so refill
    // selects item 0.
    FillMenus();
    for (QWidget* c : {static_cast<QWidget*>(LabelPlanet), static_cast<QWidget*>(combo_GeoPlanet),
                       static_cast<QWidget*>(LabelMidpoint), static_cast<QWidget*>(combo_GeoMidpoint),
                       static_cast<QWidget*>(LabelAxis), static_cast<QWidget*>(combo_GeoAxis)})
        v->addWidget(c);
    auto* acg = new QHBoxLayout;
    button_showACG = Button(panel, "button_showACG", Tx("button_ShowACG"));
    button_clearACG = Button(panel, "button_clearACG", Tx("button_ClearACG"));
    acg->addWidget(button_showACG);
    acg->addWidget(button_clearACG);
    v->addLayout(acg);
    v->addSpacing(10);

    // A place to turn to.
    auto* g = new QGridLayout;
    GeoLabelLon = Label(panel, "GeoLabelLon", "GeoLabelLon");
    GeoLabelLat = Label(panel, "GeoLabelLat", "GeoLabelLat");
    geo_lon = new QLineEdit(panel);
    geo_lon->setObjectName("geo_lon");
    geo_lon->setToolTip(Tx("geo_lon.Hint"));
    geo_lat = new QLineEdit(panel);
    geo_lat->setObjectName("geo_lat");
    geo_lat->setToolTip(Tx("geo_lat.Hint"));
    g->addWidget(GeoLabelLon, 0, 0);
    g->addWidget(geo_lon, 0, 1);
    g->addWidget(GeoLabelLat, 1, 0);
    g->addWidget(geo_lat, 1, 1);
    v->addLayout(g);
    auto* go = new QHBoxLayout;
    button_goto = Button(panel, "button_goto", "Go!");
    geo_button_atlas = Button(panel, "geo_button_atlas", "> Atlas");
    go->addWidget(button_goto);
    go->addWidget(geo_button_atlas);
    v->addLayout(go);
    v->addSpacing(10);

    // The globe: map, zoom, camera.
    button_togglegeopol = Button(panel, "button_togglegeopol", Tx(model_->MapIsPol ? "BtnPol" : "BtnGeo"));
    v->addWidget(button_togglegeopol);
    ZoomBar = new QSlider(Qt::Horizontal, panel);
    ZoomBar->setObjectName("ZoomBar");
    // The upper bound comes from the model and can change later; the OnChanged callback below
    // updates it.
    ZoomBar->setRange(static_cast<int>(tGlobeModel::kZoomMin), static_cast<int>(model_->ZoomMax()));
    ZoomBar->setSingleStep(5);
    ZoomBar->setPageStep(10);
    // The focal length is truncated here, while the callback below rounds it to the nearest
    // integer.
    ZoomBar->setValue(static_cast<int>(model_->FocalLength));
    v->addWidget(ZoomBar);
    auto* cam = new QGridLayout;
    button_north = Button(panel, "button_north", QString::fromUtf8("\u25B2"));
    button_west = Button(panel, "button_west", QString::fromUtf8("\u25C0"));
    button_east = Button(panel, "button_east", QString::fromUtf8("\u25B6"));
    button_south = Button(panel, "button_south", QString::fromUtf8("\u25BC"));
    cam->addWidget(button_north, 0, 1);
    cam->addWidget(button_west, 1, 0);
    cam->addWidget(button_east, 1, 2);
    cam->addWidget(button_south, 2, 1);
    v->addLayout(cam);
    LabelMove = Label(panel, "LabelMove", "LabelMove");
    LabelShiftClick = Label(panel, "LabelShiftClick", "LabelShiftClick");
    for (QLabel* l : {LabelMove, LabelShiftClick}) {
        l->setWordWrap(true);
        v->addWidget(l);
    }
    v->addStretch(1);
    // No minimum size of its own: on small screens the window keeps its layout and the page
    // shows what fits.

    connect(button_showACG, &QPushButton::clicked, this, &TGeoPage::ShowACG);
    connect(button_clearACG, &QPushButton::clicked, this, &TGeoPage::ClearACG);
    connect(button_goto, &QPushButton::clicked, this, &TGeoPage::button_gotoClick);
    connect(geo_button_atlas, &QPushButton::clicked, this, [this] { h_.OpenAtlas(tAtlasCaller::Geo); });
    connect(button_togglegeopol, &QPushButton::clicked, this, &TGeoPage::button_togglegeopolClick);
    connect(button_west, &QPushButton::clicked, this, &TGeoPage::button_westClick);
    connect(button_east, &QPushButton::clicked, this, &TGeoPage::button_eastClick);
    connect(button_north, &QPushButton::clicked, this, &TGeoPage::button_northClick);
    connect(button_south, &QPushButton::clicked, this, &TGeoPage::button_southClick);
    // valueChanged writes FocalLength and calls Changed, so every setValue made by the code is
    // wrapped in a QSignalBlocker to avoid a second write and a second Changed.
    connect(ZoomBar, &QSlider::valueChanged, this, &TGeoPage::ZoomBarChange);
    // Lets eventFilter see each field's FocusOut and run the field check.
    geo_lon->installEventFilter(this);
    geo_lat->installEventFilter(this);
    // The view tells the model whether the high-resolution tiles are there: the slider's range
    // follows.
    model_->OnChanged([this] {
        const int max = static_cast<int>(model_->ZoomMax());
        // setMaximum can clamp the value and emit valueChanged; blocked, ZoomBarChange cannot
        // overwrite FocalLength with the clamped number or call Changed from inside this callback.
        const QSignalBlocker b(ZoomBar);
        if (ZoomBar->maximum() != max) ZoomBar->setMaximum(max);
        // The zoom as the mouse wheel, a pinch or the globe's buttons left it.
        const int zoom = static_cast<int>(std::lround(model_->FocalLength));
        if (ZoomBar->value() != zoom) ZoomBar->setValue(zoom);
    });
}

void TGeoPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The globe takes the page's room beside the controls (narrower than designed on a small
    // page, larger on a large one); the controls keep the page's right edge in reach.
    const int h = std::max(kGlobeH / 2, height() - 2 * kGlobeY);
    // On a 1000-pixel page the globe is 1000 - 12 - 24 - 230 = 734 wide and the column starts at
    // 758, ending at 988; on a 400-pixel page 134 is raised to 240, so the column starts at 264
    // and runs past the page's edge.
    const int globeW = std::max(kGlobeMinW, width() - kGlobeX - 2 * kGap - kPanelW);
    host_->setGeometry(kGlobeX, kGlobeY, globeW, h);
    panel_->setGeometry(kGlobeX + globeW + kGap, kGlobeY, kPanelW, h);
    // The globe's form sits where the page keeps its place (unless it is shown full screen).
    for (QWidget* c : findChildren<QWidget*>("GeoForm", Qt::FindDirectChildrenOnly))
        c->setGeometry(host_->geometry());
}

void TGeoPage::FillMenus() {
    // Keeps a combo's choice when it still exists in the new list; otherwise, as on the first
    // fill, item 0 is chosen (index 5 with a four-item list becomes 0).
    auto refill = [](QComboBox* c, const QStringList& items) {
        const int i = c->currentIndex();
        c->clear();
        c->addItems(items);
        c->setCurrentIndex(i >= 0 && i < c->count() ? i : 0);
    };
    refill(combo_GeoPlanet, TxItems("combo_geoPlanet.Items"));
    refill(combo_GeoMidpoint, TxItems("combo_GeoMidpoint.Items"));
    refill(combo_GeoAxis, TxItems("combo_GeoAxis.Items"));
}

void TGeoPage::Retranslate() {
    FillMenus();
    button_togglegeopol->setText(Tx(model_->MapIsPol ? "BtnPol" : "BtnGeo"));
}

// The degree glyph of the current glyph setting, used both to parse and to format coordinates.
std::string TGeoPage::Deg() const { return GlyphSet(h_.Workspace().Settings.LowGlyphs).glDeg; }

void TGeoPage::ShowACG() {
    // The default place's latitude is where the globe looks when it turns to a line.
    double defLon = 0, defLat = 0;
    const tPreferences& prefs = h_.Workspace().Prefs;
    // When the preferences are not known, the latitude the camera turns to stays 0.
    if (prefs.Known) ParseGeoPair(prefs.DefLon, prefs.DefLat, Deg(), defLon, defLat);
    const int body = combo_GeoPlanet->currentIndex();
    // The first midpoint item maps to -1, each later item to its index minus one.
    const int partner = combo_GeoMidpoint->currentIndex() - 1;
    const int axis = combo_GeoAxis->currentIndex();
    const char hsys = HouseSysLetter(h_.Workspace().Settings.HouseSystem);
    // Only slots One and Two get lines; the combined slot is never read here.
    for (int s = 0; s < 2; ++s) {
        const tPlanetList* list = h_.Workspace().Slots[s].Planets.get();
        if (!list) continue;  // chart Two before its first computation
        // Cleared before the checks below, so a slot that is skipped shows no line left from an
        // earlier call.
        model_->AxisLines[s] = {};
        model_->AxisVisible[s] = false;
        // An unknown birth time yields a message naming the slot, and that slot's lines stay
        // hidden.
        if (h_.Workspace().Slots[s].Data.TimeUnknown) {
            h_.Messages().Information(Text(s == 0 ? "#1" : "#2") + " " + Text("Err14"));
            continue;
        }
        tAcgChart chart;
        // With a computed chart its data are converted; without one only sidereal time, obliquity
        // and house system are filled, and Ayanamsa keeps tAcgChart's default.
        if (const auto& r = h_.Workspace().Slots[s].Chart) {
            chart = AcgChartOf(*r, hsys);
        } else {
            chart.SidTime = h_.Workspace().Slots[s].Data.SidTime;
            chart.Obliquity = h_.Workspace().Slots[s].Data.Obliquity;
            chart.HouseSys = hsys;
        }
        const auto point = AcgBodyPoint(*list, body, partner, axis, chart.Ayanamsa);
        if (!point) continue;
        const tAcgLine line = ComputeAcgLine(chart, *point, axis);
        if (line.Status != tAcgStatus::ok) continue;
        model_->AxisLines[s] = line.Line;
        model_->AxisVisible[s] = true;
        // Only slot One turns the camera, to the line's turning longitude and the default
        // latitude, with no arrow; GLTurnTo calls Changed itself.
        if (s == 0 && line.TurnLon) GLTurnTo(*line.TurnLon, defLat, tArrowStyle::noArrow);
    }
    // One Changed after both slots, so the model is told even when both were skipped.
    model_->Changed();
}

void TGeoPage::ClearACG() {
    // The line data stay in the model; only their visibility is switched off, and ShowACG
    // recomputes them anyway.
    model_->AxisVisible = {false, false};
    model_->Changed();
}

void TGeoPage::GLTurnTo(double lon, double lat, tArrowStyle arrow) {
    model_->CameraAt = {lon, lat};
    // Turning always zooms fully out; the slider is moved under a blocker so ZoomBarChange does
    // not set FocalLength again and call Changed a second time.
    model_->FocalLength = tGlobeModel::kZoomMin;
    {
        const QSignalBlocker b(ZoomBar);
        ZoomBar->setValue(ZoomBar->minimum());
    }
    if (arrow != tArrowStyle::noArrow) {
        // Every style other than noArrow indexes Arrows by its enum value minus one.
        tGlobeArrow& a = model_->Arrows[static_cast<int>(arrow) - 1];
        a.At = {lon, lat};
        a.Visible = true;
    }
    model_->Changed();
}

void TGeoPage::button_gotoClick() {
    // With either field blank the click does nothing, and no message is shown.
    if (geo_lon->text().trimmed().isEmpty() || geo_lat->text().trimmed().isEmpty()) return;
    double lon = 0, lat = 0;
    if (!ParseGeoPair(S(geo_lon->text()), S(geo_lat->text()), Deg(), lon, lat)) {
        // A field typed into and not yet left: its check says what is wrong.
        if (!CheckField(geo_lon)) return;
        if (!CheckField(geo_lat)) return;
        return;
    }
    // A parsed place is marked with the yellow arrow.
    GLTurnTo(lon, lat, tArrowStyle::yellow);
}

void TGeoPage::GoTo(double lon, double lat) {
    // The place is formatted with the current degree glyph, so the parse in button_gotoClick reads
    // back what is written here.
    geo_lon->setText(Q(FormatGeo(lon, true, Deg())));
    geo_lat->setText(Q(FormatGeo(lat, false, Deg())));
    button_gotoClick();
}

void TGeoPage::button_togglegeopolClick() {
    // The caption is set from the flag before it flips, so it names the kind the map has after the
    // flip.
    button_togglegeopol->setText(Tx(model_->MapIsPol ? "BtnGeo" : "BtnPol"));
    model_->MapIsPol = !model_->MapIsPol;
    model_->Changed();
}

void TGeoPage::button_westClick() {
    // Each camera button orbits by a fixed step: 8 degrees in longitude, 7 in latitude.
    model_->Orbit(-kMoveLon, 0);
    model_->Changed();
}
void TGeoPage::button_eastClick() {
    model_->Orbit(kMoveLon, 0);
    model_->Changed();
}
void TGeoPage::button_northClick() {
    model_->Orbit(0, kMoveLat);
    model_->Changed();
}
void TGeoPage::button_southClick() {
    model_->Orbit(0, -kMoveLat);
    model_->Changed();
}

void TGeoPage::ZoomBarChange(int value) {
    // The slider's integer value becomes the focal length directly.
    model_->FocalLength = value;
    model_->Changed();
}

bool TGeoPage::CheckField(QLineEdit* e) {
    // The validator receives the field's text, its tooltip text, whether it is the longitude
    // field, and the degree glyph.
    const tValidation v = CheckIfValidGeo(S(e->text()), S(e->toolTip()), e == geo_lon, Deg());
    // The field text is replaced when the validator changed it or rejected it, so a rejected field
    // shows the validator's text.
    if (v.Changed || !v.Accepted) e->setText(Q(v.FieldText));
    if (v.Accepted) return true;
    // While the message is shown, checking_ keeps the event filter from starting another check of
    // either field.
    checking_ = true;
    if (v.Kind == tMsgKind::error) h_.Messages().Error(v.Message);
    else h_.Messages().Warning(v.Message);
    checking_ = false;
    return false;
}

bool TGeoPage::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::FocusOut && !checking_ && (obj == geo_lon || obj == geo_lat))
        CheckField(static_cast<QLineEdit*>(obj));
    // The event is always passed on to the base filter, so the field still handles its own focus
    // change.
    return QWidget::eventFilter(obj, e);
}

}  // namespace zd
