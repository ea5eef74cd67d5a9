#include "app/gui/pages/wheelpage.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <cmath>

#include "app/gui/pages/wheeltools.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"
#include "model/aspectlists.h"
#include "model/combined.h"
#include "model/modemenus.h"
#include "render/aspectgrid.h"
#include "render/glyphs.h"
#include "render/qtstr.h"
#include "render/surface.h"

namespace zd {
namespace {

const char* const kSuffix[3] = {"One", "Two", "Comp"};

// The control column right of the picture and the gap between them.
constexpr int kControlColumnWidth = 126, kControlGap = 6;
// The smallest the picture is shown at, against its designed size.
constexpr double kMinPictureScale = 0.7;

// Progressed and directed codes of a body (-1 when the lists have none): catalogue order
// + 200 or + 300, the angles 220/221 and 320/321; the Sun has no directed form.
int ProgressedCode(int no) {
    if (no == body::AC) return body::ProgrAC;
    if (no == body::MC) return body::ProgrMC;
    const int order = CatalogueOrder(no);
    return order >= 0 && order <= 14 ? body::ProgrFirst + order : -1;
}
int DirectedCode(int no) {
    if (no == body::AC) return body::ArcAC;
    if (no == body::MC) return body::ArcMC;
    const int order = CatalogueOrder(no);
    return order >= 1 && order <= 14 ? body::ArcFirst + order : -1;
}

// A picture of a glyph string in the symbol font, for buttons and check boxes.
QPixmap GlyphPixmap(const std::string& glyphs, int points, const QColor& color = Qt::black) {
    return QPixmap::fromImage(GlyphImage(glyphs, tGlyphFont{true, points, false}, color));
}

}  // namespace

// =============================================================================================
// Body labels
// =============================================================================================

TBodyLabel::TBodyLabel(int tag, QWidget* parent) : QLabel(parent), tag_(tag) {
    setProperty("Tag", tag);
    setCursor(Qt::PointingHandCursor);
    // A label paints no background of its own, so the wheel shows through around the glyph.
    // (No style sheet here: the hint window is made as a child of the label and would inherit
    // a transparent background, which shows as an empty black box.)
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setContentsMargins(0, 0, 0, 0);
    setToolTipDuration(5000);
    setContextMenuPolicy(Qt::CustomContextMenu);
    hide();
}

void TBodyLabel::Fill(const tBodyLabel& l, double scale, double dpr) {
    data_ = l;
    QImage img = LabelImage(l, scale * dpr);
    img.setDevicePixelRatio(dpr);
    setPixmap(QPixmap::fromImage(img));
    // The label picture has a one-unit margin around the glyph's ink box.
    setGeometry(static_cast<int>(std::lround((l.X + kViewX - 1) * scale)),
                static_cast<int>(std::lround((l.Y - 1) * scale)),
                static_cast<int>(std::ceil(img.width() / dpr - 1e-9)),
                static_cast<int>(std::ceil(img.height() / dpr - 1e-9)));
    setToolTip(LabelHintText(l.Hint));
    setAccessibleName(Q(l.Name));
}

void TBodyLabel::mousePressEvent(QMouseEvent* e) {
    // Pictures under the label switch their hints off on any click.
    QToolTip::hideText();
    pressed_ = e->button() == Qt::LeftButton;
    dragging_ = false;
    pressAt_ = e->position().toPoint();
    e->accept();
}

void TBodyLabel::mouseMoveEvent(QMouseEvent* e) {
    // Pressed and moved: the body is dragged.
    if (pressed_ && !dragging_ &&
        (e->position().toPoint() - pressAt_).manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
        setCursor(Qt::DragMoveCursor);
        emit DragStarted(tag_);
    }
    e->accept();
}

void TBodyLabel::mouseReleaseEvent(QMouseEvent* e) {
    const bool left = pressed_ && e->button() == Qt::LeftButton;
    const bool onItself = rect().contains(e->position().toPoint());
    const bool dragged = dragging_;
    pressed_ = false;
    dragging_ = false;
    setCursor(Qt::PointingHandCursor);
    e->accept();
    // Dropped on itself, a drag is a click on the label.
    if (left && onItself) emit Clicked(tag_);
    else if (left && dragged) emit Dropped(tag_, mapToGlobal(e->position().toPoint()));
}

QString LabelHintText(const std::string& hint) {
    QString h = Q(hint);
    h.replace('@', '\n');
    return h;
}

// =============================================================================================
// Preferences read by the drawing
// =============================================================================================

tWheelSettings TWheelPage::Settings() const {
    tWheelSettings s = DefaultWheelSettings();
    // The preferences page's controls: colour mode, orbs, minor bodies and weights.
    const tWorkspace& ws = Ws();
    if (ws.Prefs.Known) {
        s.BlackWhite = ws.Prefs.BlackWhite;
        s.Orbs = ws.Prefs.Orbs;
        s.Minors = ws.Prefs.Minors;
        s.PlanetWeights = ws.PlanetWeights;
    }
    s.LowGlyphs = ws.Settings.LowGlyphs;
    s.HouseSystem = HouseSysLetter(ws.Settings.HouseSystem);
    s.MCString = ws.Prefs.MCString;
    if (!ws.Prefs.PlanetPhaseShort.empty()) s.PlanetPhaseShort = ws.Prefs.PlanetPhaseShort;
    return s;
}

// =============================================================================================
// The page
// =============================================================================================

TWheelPage::TWheelPage(TPageHost& host, int slot, QWidget* page, QLabel* space)
    : QObject(page), Slot(slot), Space(space), h_(host), page_(page) {
    const QString sfx = kSuffix[slot];
    setObjectName("WheelPage" + sfx);

    // The picture: view bitmap and text column side by side, with the labels over it; it grows
    // with the page, and shrinks a little below its designed size where the screen is small.
    Space->setMinimumSize(static_cast<int>(kPictureW * kMinPictureScale),
                          static_cast<int>(kPictureH * kMinPictureScale));
    Space->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    Space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    Space->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Only the picture itself is white; its labels and their hints keep their own look.
    Space->setStyleSheet(QString("QLabel#%1 { background: white; }").arg(Space->objectName()));
    Space->installEventFilter(this);
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < 22; ++i) {
            const int tag = ring * 100 + i + 1;
            auto* l = new TBodyLabel(tag, Space);
            l->setObjectName(QString("lPlanets%1_%2").arg(sfx).arg(tag));
            connect(l, &TBodyLabel::Clicked, this, &TWheelPage::PlanetClick);
            connect(l, &TBodyLabel::DragStarted, this, &TWheelPage::DragStarted);
            connect(l, &TBodyLabel::Dropped, this, &TWheelPage::BodyDropped);
            connect(l, &QWidget::customContextMenuRequested, this, [this, l](const QPoint& at) {
                QMenu menu(l);
                FillLabelMenu(l, &menu);
                menu.exec(l->mapToGlobal(at));
            });
            labels_[ring][i] = l;
        }

    // The control column right of the picture (in rows that wrap when it stands above it).
    auto* col = new TFlowLayout(nullptr, 4, 6);
    col->SetColumn(true);
    auto* pageLayout = static_cast<QVBoxLayout*>(page->layout());
    // The page's button bar (synastry, clear, lock) heads the column.
    if (pageLayout && pageLayout->count() > 0) {
        if (QLayout* bar = pageLayout->itemAt(0)->layout()) {
            pageLayout->removeItem(bar);
            bar->setParent(nullptr);
            col->AddLayout(bar);
        }
    }
    if (pageLayout) pageLayout->removeWidget(Space);

    // View buttons: wheel, harmonic strips, dignities, aspect grid, each named by what it shows,
    // two to a row.
    auto* viewRow = new QHBoxLayout;
    viewRow->setSpacing(2);
    auto* viewGrid = new QGridLayout;
    viewGrid->setSpacing(2);
    views_ = new QButtonGroup(this);
    views_->setExclusive(true);
    auto viewButton = [&](const char* name, const char* captionKey, const char* hintKey, tWheelView v) {
        auto* b = new QToolButton(page);
        b->setObjectName(QString(name) + sfx);
        b->setCheckable(true);
        b->setText(Tx(captionKey));
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setToolTip(Tx(hintKey));
        b->setAutoRaise(false);
        const int at = static_cast<int>(views_->buttons().size());
        views_->addButton(b, static_cast<int>(v));
        viewGrid->addWidget(b, at / 2, at % 2);
        return b;
    };
    ShowRadix = viewButton("ShowRadix", "ShowRadix", "ShowRadix.Hint", tWheelView::Wheel);
    ShowAspects = viewButton("ShowAspects", "ShowAspects", "ShowAspects.Hint", tWheelView::Aspects);
    ShowDignity = viewButton("ShowDignity", "ShowDignity", "ShowDignity.Hint", tWheelView::Dignity);
    ShowGrid = viewButton("ShowGrid", "ShowGrid", "ShowGrid.Hint", tWheelView::Grid);
    // The touch-hint switch of tablet mode: while on, a tap on a body label shows its hint.
    TouchHints = new QToolButton(page);
    TouchHints->setObjectName("TouchHints" + sfx);
    TouchHints->setFocusPolicy(Qt::NoFocus);
    TouchHints->hide();
    connect(TouchHints, &QToolButton::clicked, this, [this] { h_.ToggleTouchHints(); });
    viewRow->addWidget(TouchHints);
    ShowTouchHints();
    viewRow->addStretch();
    ShowRadix->setChecked(true);
    connect(views_, &QButtonGroup::idClicked, this, [this](int id) { SetView(static_cast<tWheelView>(id)); });
    col->AddLayout(viewGrid);
    col->AddLayout(viewRow);
    Tools = new TWheelTools(h_, this, page, col);

    auto group = [&](const char* name, const char* hintKey) {
        auto* f = new QFrame(page);
        f->setObjectName(QString(name) + sfx);
        f->setFrameShape(QFrame::StyledPanel);
        f->setToolTip(Tx(hintKey));
        auto* v = new QVBoxLayout(f);
        v->setContentsMargins(4, 3, 4, 3);
        v->setSpacing(1);
        groupLayouts_.push_back(v);
        col->AddWidget(f);
        return f;
    };
    auto box = [&](QFrame* g, int item, const QString& text, const std::string& glyphs) {
        auto* c = new QCheckBox(text, g);
        c->setObjectName(g->objectName() + QString::number(item));
        c->setProperty("Item", item);
        if (!glyphs.empty()) {
            c->setIcon(QIcon(GlyphPixmap(glyphs, 11)));
            c->setIconSize(QSize(34, 16));
        }
        g->layout()->addWidget(c);
        connect(c, &QCheckBox::clicked, this, &TWheelPage::cgAHClick);
        return c;
    };

    // Aspect families: oppositions and squares, semi- and sesquiquadrates, trines, sextiles
    // and quincunxes (captions in the symbol font).
    cgAspects = group("cgAspects", "cgAspects.Hint");
    const char* aspectGlyphs[4] = {"w r", "y u", "e", "t o"};
    const tAspectSwitches first = DefaultAspectSwitches();
    for (int i = 0; i < 4; ++i) {
        AspectBoxes[i] = box(cgAspects, i, QString(), aspectGlyphs[i]);
        AspectBoxes[i]->setChecked(first.Aspects[i]);
        AspectBoxes[i]->setToolTip(Tx("cgAspects" + std::to_string(i) + ".Hint"));
    }
    cgHarmonics = group("cgHarmonics", "cgHarmonics.Hint");
    const char* harmonics[3] = {"5", "7", "9"};
    for (int i = 0; i < 3; ++i) HarmonicBoxes[i] = box(cgHarmonics, i, harmonics[i], "");
    cgShowAspectsToMinors = group("cgShowAspectsToMinors", "cgShowAspectsToMinors.Hint");
    {
        const auto items = CommaTextToList(Text("cgShowAspectsToMinors.Items"));
        MinorsBox = box(cgShowAspectsToMinors, 0, items.empty() ? "M" : Q(items[0]), "");
    }

    // Multiple-aspect slider and its panel of selected bodies.
    auto* multRow = new QHBoxLayout;
    tbShowMultipleAspects = new QSlider(Qt::Vertical, page);
    tbShowMultipleAspects->setObjectName("tbShowMultipleAspects" + sfx);
    tbShowMultipleAspects->setRange(0, 1);
    tbShowMultipleAspects->setPageStep(1);
    tbShowMultipleAspects->setValue(0);
    tbShowMultipleAspects->setInvertedAppearance(true);  // position 1 at the bottom
    tbShowMultipleAspects->setFixedHeight(44);
    tbShowMultipleAspects->setToolTip(Tx("tbShowMultipleAspects.Hint"));
    connect(tbShowMultipleAspects, &QSlider::valueChanged, this, &TWheelPage::tbShowMultipleAspectsChange);
    multRow->setSpacing(4);
    multRow->addWidget(tbShowMultipleAspects, 0, Qt::AlignTop);
    MultipleAspects = new QFrame(page);
    MultipleAspects->setObjectName("MultipleAspects" + sfx);
    MultipleAspects->setFrameShape(QFrame::StyledPanel);
    auto* mv = new QVBoxLayout(MultipleAspects);
    mv->setContentsMargins(3, 3, 3, 3);
    l1MultPlanets = new QLabel(MultipleAspects);
    l1MultPlanets->setObjectName("l1MultPlanets" + sfx);
    l2MultPlanets = new QLabel(MultipleAspects);
    l2MultPlanets->setObjectName("l2MultPlanets" + sfx);
    for (QLabel* l : {l1MultPlanets, l2MultPlanets}) {
        l->setMinimumHeight(18);
        l->setWordWrap(false);
        mv->addWidget(l);
    }
    MultipleAspects->setFixedWidth(96);
    MultipleAspects->hide();
    multRow->addWidget(MultipleAspects, 0, Qt::AlignTop);
    multRow->addStretch();
    col->AddLayout(multRow);

    // Ruler system of the dignity view.
    RulerSwitch = new QFrame(page);
    RulerSwitch->setObjectName("RulerSwitch" + sfx);
    RulerSwitch->setFrameShape(QFrame::StyledPanel);
    {
        auto* rv = new QVBoxLayout(RulerSwitch);
        groupLayouts_.push_back(rv);
        rv->setContentsMargins(4, 3, 4, 3);
        auto items = CommaTextToList(Text("RulerSwitch.Items"));
        while (items.size() < 2) items.push_back(items.empty() ? "Classical" : "Modern");
        for (int i = 0; i < 2; ++i) {
            RulerItems[i] = new QRadioButton(Q(items[i]), RulerSwitch);
            RulerItems[i]->setObjectName(RulerSwitch->objectName() + QString::number(i));
            rv->addWidget(RulerItems[i]);
        }
        RulerItems[std::clamp(Ws().Settings.Rulership, 0, 1)]->setChecked(true);
        for (QRadioButton* r : RulerItems) connect(r, &QRadioButton::clicked, this, &TWheelPage::cgAHClick);
    }
    col->AddWidget(RulerSwitch);

    auto* colWidget = new QWidget(page);
    colWidget->setObjectName("WheelControls" + sfx);
    colWidget->setLayout(col);
    colWidget->setFixedWidth(kControlColumnWidth);
    // Beside the picture the column scrolls where the page is lower than the column (a small
    // screen, the step panel open).
    columnScroll_ = new QScrollArea(page);
    columnScroll_->setObjectName("WheelControlsScroll" + sfx);
    columnScroll_->setFrameShape(QFrame::NoFrame);
    columnScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    columnScroll_->setWidgetResizable(true);
    columnScroll_->setWidget(colWidget);
    columnScroll_->setFixedWidth(kControlColumnWidth +
                                 columnScroll_->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2);

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kControlGap);
    row->addWidget(Space, 1);
    row->addWidget(columnScroll_);
    row_ = row;
    controls_ = col;
    controlsWidget_ = colWidget;
    if (pageLayout) pageLayout->addLayout(row, 1);
    ApplyViewControls();
}

int TWheelPage::SideBySideWidth() { return kPictureW + kControlGap + kControlColumnWidth; }

void TWheelPage::SetControlsAbove(bool above) {
    if (above == above_ || !row_) return;
    above_ = above;
    // Above the picture the controls follow each other in rows that wrap at the page's width,
    // each group's boxes side by side; right of it they stand in a column, each group's boxes
    // one below the other.
    row_->setDirection(above ? QBoxLayout::BottomToTop : QBoxLayout::LeftToRight);
    controls_->SetColumn(!above);
    for (QBoxLayout* g : groupLayouts_)
        g->setDirection(above ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    Tools->SetMoveButtonsInRow(above);
    // Above the picture the strip takes the height its rows need; beside it the column scrolls.
    if (above) {
        columnScroll_->takeWidget();
        row_->replaceWidget(columnScroll_, controlsWidget_);
        columnScroll_->hide();
        controlsWidget_->setMinimumWidth(0);
        controlsWidget_->setMaximumWidth(QWIDGETSIZE_MAX);
        controlsWidget_->show();
    } else {
        row_->replaceWidget(controlsWidget_, columnScroll_);
        controlsWidget_->setFixedWidth(kControlColumnWidth);
        columnScroll_->setWidget(controlsWidget_);
        columnScroll_->show();
    }
    row_->invalidate();
}

bool TWheelPage::IsSynOn() const {
    switch (Slot) {
        case 0:
            return Ws().Slots[0].Overlay != tOverlay::none;
        case 1:
            return Ws().Slots[1].Overlay != tOverlay::none;
        default:
            return Ws().Slots[2].Overlay != tOverlay::none;
    }
}

const tPlanetList* TWheelPage::PartnerList() const {
    switch (Slot) {
        case 0:
            return Ws().Slots[1].Planets.get();
        case 1:
            return Ws().Slots[0].Planets.get();
        default:
            if (Ws().Slots[2].Overlay == tOverlay::chartOne) return Ws().Slots[0].Planets.get();
            if (Ws().Slots[2].Overlay == tOverlay::chartTwo) return Ws().Slots[1].Planets.get();
            return nullptr;
    }
}

tAspectSwitches TWheelPage::Switches() const {
    tAspectSwitches sw;
    for (int i = 0; i < 4; ++i) sw.Aspects[i] = AspectBoxes[i]->isChecked();
    for (int i = 0; i < 3; ++i) sw.Harmonics[i] = HarmonicBoxes[i]->isChecked();
    sw.ShowMinors = MinorsBox->isChecked();
    return sw;
}

bool TWheelPage::DrawingInput(tSlotDrawing& in, tWheelSettings& ws) const {
    const tPlanetList* own = Ws().Slots[Slot].Planets.get();
    if (!own) return false;
    const tPlanetList* partner = PartnerList();
    const bool overlay = IsSynOn() && partner;

    in = tSlotDrawing{};
    in.Slot = static_cast<tOneTwoCo>(Slot);
    in.PlanetList = own;
    in.SynList = overlay ? partner : nullptr;
    in.IsSyn = overlay;
    // The second ring's colour: progressed green, directed blue, otherwise synastry red.
    in.SynColor = 0;
    if (partner && !partner->empty()) {
        const tPlanet& p = partner->front();
        in.SynColor = p.Progressed ? kColProgressed : p.Directed ? kColDirected : kColSynastry;
    }
    const bool unknown[3] = {Ws().Slots[0].TimeUnknown, Ws().Slots[1].TimeUnknown, Ws().Slots[2].TimeUnknown};
    in.TimeUnknown = unknown[Slot];
    if (Slot == 0) in.SynUnknown = Ws().Slots[1].TimeUnknown;
    else if (Slot == 1) in.SynUnknown = Ws().Slots[0].TimeUnknown;
    else
        in.SynUnknown = Ws().Slots[2].Overlay == tOverlay::chartTwo ? Ws().Slots[1].TimeUnknown
                                                                    : Ws().Slots[0].TimeUnknown;
    in.Switches = Switches();
    in.RulerSystem = RulerItems[1]->isChecked() ? tRulerSystem::Modern : tRulerSystem::Classical;
    in.Night = Slot == 2 ? CompositeNight(*own, in.TimeUnknown) : Ws().Slots[Slot].Night;
    in.Selection.SelPlanet = Ws().Slots[Slot].SelPlanet;
    in.Selection.SelPlanetSet = ui_.Sel.SelPlanetSet;
    // The slot's selected midpoint: the axis with its corner texts, and the mark.
    const tMidpoint& mp = Ws().Slots[Slot].Midpoint;
    in.Midpoint = tMidpointSel{mp.mpPos, mp.mpZod, mp.mpString};

    auto nameOf = [&](int s) -> std::string {
        const tSlotInput f = h_.SlotFields(s);
        std::string n = f.Person;
        if (f.RelocOn && !f.PlaceReloc.empty()) n += " (" + f.PlaceReloc + ")";
        return n;
    };
    if (Slot == 2) {
        in.Name = Text("Composite");
        if (Ws().Slots[2].Overlay != tOverlay::none)
            in.SynName = h_.SlotFields(Ws().Slots[2].Overlay == tOverlay::chartOne ? 0 : 1).Person;
    } else {
        in.Name = nameOf(Slot);
        in.SynName = h_.SlotFields(Slot == 0 ? 1 : 0).Person;
    }
    in.Printing = false;
    in.ColorPrint = false;
    in.Highlight = Ws().Slots[Slot].Highlight;
    const tStarPrefs& stars = Ws().Prefs.Stars;
    if (stars.OnWheel && Slot < 2)
        for (const tFixedStar& s : SlotFixedStars(Ws().Slots[Slot].Chart.get(), stars).Stars)
            in.StarLons.push_back(s.Lon);
    // The houses as computed: near the poles Placidus and Koch become Porphyry.
    ws = Settings();
    if (Slot < 2 && Ws().Slots[Slot].Chart) {
        const tChartResult& chart = *Ws().Slots[Slot].Chart;
        in.HouseSysUsed = chart.HouseSysUsed;
        ws.HouseSystem = in.HouseSysUsed;
        if (chart.Sidereal) in.ZodiacCaption = ZodiacCaption(true, chart.Ayanamsa);
        in.Lots = &chart.Lots;
        in.AllLots = ws.Minors.AllLots;
    }

    return true;
}

void TWheelPage::Draw() {
    tSlotDrawing in;
    tWheelSettings ws;
    if (!DrawingInput(in, ws)) return;
    const bool overlay = in.IsSyn;

    DrawSlot(in, ws, pic_);
    drawn_ = true;
    starsDrawn_ = Ws().Prefs.Stars;
    // The aspects the chords were drawn from are the ones the Data page lists.
    Ws().Slots[Slot].Aspects =
        std::make_shared<const tSlotAspects>(MakeSlotAspects(pic_.Aspects, SlotAspectRequest(in, ws)));
    hasSecond_ = overlay;
    DrawShown(in, ws);
    Compose();
    // A drawing shows every label it placed while the wheel view is selected.
    const bool wheel = ui_.View == tWheelView::Wheel;
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < 22; ++i) labels_[ring][i]->setVisible(wheel && pic_.Labels[ring][i].Placed);
    h_.WheelDrawn(Slot);
}

void TWheelPage::DrawShown(const tSlotDrawing& in, const tWheelSettings& ws) {
    // The picture as shown: at the space's size and the screen's pixel density.
    scale_ = FitScale();
    ratio_ = Space->devicePixelRatioF();
    if (ShownScaled()) DrawSlot(in, ws, shown_, scale_ * ratio_);
    else shown_ = tSlotPicture{};
    for (int ring = 0; ring < 2; ++ring)
        for (int i = 0; i < 22; ++i) {
            const tBodyLabel& l = pic_.Labels[ring][i];
            if (l.Placed) labels_[ring][i]->Fill(l, scale_, ratio_);
        }
}

void TWheelPage::Rescale() {
    tSlotDrawing in;
    tWheelSettings ws;
    if (!drawn_ || !DrawingInput(in, ws)) return;
    DrawShown(in, ws);
    Compose();
}

void TWheelPage::Compose() {
    if (!drawn_) return;
    ComposeSlotPicture(pic_, ui_.View, image_);
    if (!ShownScaled()) {
        shownImage_ = QImage();
        Space->setPixmap(QPixmap::fromImage(image_));
        return;
    }
    ComposeSlotPicture(shown_, ui_.View, shownImage_, scale_ * ratio_);
    shownImage_.setDevicePixelRatio(ratio_);
    Space->setPixmap(QPixmap::fromImage(shownImage_));
}

double TWheelPage::FitScale() const {
    // The whole picture in the space, its aspect kept; below its designed size only as far as
    // small screens need (the page's minimum).
    const double s = std::min(static_cast<double>(Space->width()) / kPictureW,
                              static_cast<double>(Space->height()) / kPictureH);
    return std::max(kMinPictureScale, s);
}

const QImage& TWheelPage::ShownImage() const { return ShownScaled() ? shownImage_ : image_; }

QPointF TWheelPage::ToPicture(QPoint spacePos) const {
    return QPointF(spacePos.x() / scale_, spacePos.y() / scale_);
}

void TWheelPage::ShowPlanetLabels(bool v, bool vsyn) {
    for (int i = 0; i < 22; ++i) {
        labels_[0][i]->setVisible(v && pic_.Labels[0][i].Placed);
        labels_[1][i]->setVisible(v && vsyn && pic_.Labels[1][i].Placed);
    }
}

void TWheelPage::ApplyViewControls() {
    const tViewControls c = ViewControls(ui_.View, tbShowMultipleAspects->value(), hasSecond_, Slot == 2);
    RulerSwitch->setVisible(c.RulerSwitch);
    tbShowMultipleAspects->setVisible(c.WheelOnly);
    cgHarmonics->setVisible(c.WheelOnly);
    cgAspects->setVisible(c.AspectBoxes);
    cgShowAspectsToMinors->setVisible(c.AspectBoxes);
    MultipleAspects->setVisible(c.MultiplePanel);
    // The page's own buttons belong to the wheel view.
    h_.ShowOverlaySwitches(Slot, c.WheelOnly);
    if (Tools) Tools->ApplyView(ui_.View);
    ShowTouchHints();
}

void TWheelPage::ShowTouchHints() {
    TouchHints->setText(h_.TouchHintsOn() ? QString::fromUtf8("\u2261") : QString::fromUtf8("\u2206"));
    TouchHints->setVisible(ui_.View == tWheelView::Wheel && h_.TabletMode());
}

void TWheelPage::SetView(tWheelView v) {
    ui_.View = v;
    if (QAbstractButton* b = views_->button(static_cast<int>(v))) b->setChecked(true);
    Compose();
    ApplyViewControls();
    const tViewControls c = ViewControls(v, tbShowMultipleAspects->value(), hasSecond_, Slot == 2);
    ShowPlanetLabels(c.OwnLabels, c.SecondLabels);
}

void TWheelPage::ActivateInputPage() { h_.ShowInputPage(Slot); }

void TWheelPage::Recompute() {
    h_.ComputeAgain(Slot);
    // The combined chart is drawn by its own computation; draw again whatever it left.
    if (Slot == 2 && Ws().Slots[2].Planets) Draw();
}

void TWheelPage::SetMultipleTexts() {
    const tGlyphFont f{true, 12, false};
    auto put = [&](QLabel* l, const std::string& glyphs) {
        l->setProperty("Glyphs", Q(glyphs));
        if (glyphs.empty()) l->clear();
        else l->setPixmap(QPixmap::fromImage(GlyphImage(glyphs, f, Qt::black)));
    };
    put(l1MultPlanets, ui_.Mult1);
    put(l2MultPlanets, ui_.Mult2);
}

void TWheelPage::RefreshMultipleLabels() {
    const bool syn = IsSynOn() && PartnerList();
    const auto texts =
        MultipleSelectionTexts(ui_.Sel.SelPlanetSet, syn, Ws().Settings.LowGlyphs, Ws().Settings.Lilith == 1);
    ui_.Mult1 = texts.first;
    ui_.Mult2 = texts.second;
    l1MultPlanets->setWordWrap(!syn);
    SetMultipleTexts();
}

void TWheelPage::PlanetClick(int tag) {
    ui_.Sel.SelPlanet = Ws().Slots[Slot].SelPlanet;
    const tUiEffect e = zd::PlanetClick(ui_, tag, h_.TouchHintsOn(), IsSynOn() && PartnerList(),
                                        Ws().Settings.LowGlyphs, Ws().Settings.Lilith == 1);
    if (e.HideHints) QToolTip::hideText();
    if (h_.TouchHintsOn()) {
        // A tap in hint mode shows the body's hint where the label is.
        if (tag / 100 < 2 && tag % 100 >= 1 && tag % 100 <= 22) {
            TBodyLabel* l = labels_[tag / 100][tag % 100 - 1];
            QToolTip::showText(l->mapToGlobal(l->rect().center()), l->toolTip(), l);
        }
        return;
    }
    if (e.ResetMidpointChoice && Ws().Modes.Midpoint >= 0) h_.ChooseModes(-1, -1, 0);
    Ws().Slots[Slot].SelPlanet = ui_.Sel.SelPlanet;
    Ws().Slots[Slot].SelByClick = true;
    if (ui_.MultipleAspects == 1) SetMultipleTexts();
    if (e.Recompute) Recompute();
}

void TWheelPage::GridClick(QPoint spacePos) {
    const QPointF at = ToPicture(spacePos) - QPointF(kViewX, 0);
    const std::optional<tGridLayout::tCell> cell = GridCellAt(pic_.GridLayout, at.toPoint());
    if (!cell) return;
    const bool syn = pic_.GridLayout.Square;
    const tPlanetList* own = Ws().Slots[Slot].Planets.get();
    const tPlanetList* first = syn ? PartnerList() : own;
    auto indexIn = [](const tPlanetList* list, int entry) {
        return list && entry >= 0 && entry < static_cast<int>(list->size())
                   ? WheelIndex((*list)[entry].PlanetNo)
                   : 0;
    };
    const int a = indexIn(first, cell->First), b = indexIn(own, cell->Own);
    if (a <= 0 || b <= 0) return;
    // The pair as a multiple selection: the slider at "several", the two bodies chosen.
    {
        const QSignalBlocker block(tbShowMultipleAspects);
        tbShowMultipleAspects->setValue(1);
    }
    ui_.MultipleAspects = 1;
    ui_.Sel.SelPlanet = kSelMultiple;
    ui_.Sel.SelPlanetSet.reset();
    ui_.Sel.SelPlanetSet.set(a + (syn ? 100 : 0));
    ui_.Sel.SelPlanetSet.set(b);
    Ws().Slots[Slot].SelPlanet = kSelMultiple;
    Ws().Slots[Slot].SelByClick = true;
    RefreshMultipleLabels();
    SetView(tWheelView::Wheel);
    Recompute();
}

void TWheelPage::PreferencesChanged() {
    const tStarPrefs& s = Ws().Prefs.Stars;
    const bool changed = s.OnWheel != starsDrawn_.OnWheel ||
                         (s.OnWheel && (s.Names != starsDrawn_.Names || s.Orb != starsDrawn_.Orb));
    if (drawn_ && changed) Draw();
}

void TWheelPage::cgAHClick() {
    const tUiEffect e = AspectGroupClick();
    if (e.HideHints) QToolTip::hideText();
    if (e.Recompute) Recompute();
}

void TWheelPage::tbShowMultipleAspectsChange(int value) {
    ui_.Sel.SelPlanet = Ws().Slots[Slot].SelPlanet;
    const tUiEffect e = MultipleAspectsChange(ui_, value);
    Ws().Slots[Slot].SelPlanet = ui_.Sel.SelPlanet;
    SetMultipleTexts();
    ApplyViewControls();
    if (e.Recompute) Recompute();
}

void TWheelPage::FillLabelMenu(const TBodyLabel* label, QMenu* menu) {
    menu->clear();
    const tBodyLabel& l = label->Data();
    const bool lil = Ws().Settings.Lilith == 1;
    const QString name = Q(l.Name);
    // After a choice: hints off, the slot's input page, birth-chart mode, the menus set.
    auto choose = [this](int birth, int transit, int midpoint, bool recompute) {
        QToolTip::hideText();
        ActivateInputPage();
        if (Ws().CycleMode) h_.LeaveCycleMode();
        h_.ChooseModes(birth, transit, midpoint);
        if (recompute) Recompute();
    };
    const bool progressed = l.Color == kColProgressed;
    if (l.Ring == 0) {
        if (progressed && ((l.PlanetNo >= body::Sun && l.PlanetNo <= body::Mars) || l.PlanetNo == body::AC ||
                           l.PlanetNo == body::MC)) {
            const int item = BirthMenuItem(ProgressedCode(l.PlanetNo), lil);
            QAction* a = menu->addAction("Progr. " + name + " " + Tx("wl0"));
            a->setEnabled(item >= 0);
            connect(a, &QAction::triggered, this, [choose, item] { choose(item, -1, -1, false); });
        }
        const int item = BirthMenuItem(l.PlanetNo, lil);
        QAction* a = menu->addAction(name + " " + Tx("wl0"));
        a->setEnabled(item >= 0);
        connect(a, &QAction::triggered, this, [choose, item] { choose(item, -1, -1, false); });
    } else {
        // The second ring is a transit, progressed or directed chart by its colour.
        const bool directed = l.Color == kColDirected;
        const int code = progressed ? ProgressedCode(l.PlanetNo)
                         : directed ? DirectedCode(l.PlanetNo)
                                    : l.PlanetNo;
        const int item = code < 0 ? -1 : TransitMenuItem(code);
        if (item < 0) {
            menu->addAction(name + " " + Tx("wle"));
        } else {
            QAction* a = menu->addAction(name + " " + Tx(progressed ? "wl3" : directed ? "wl4" : "wl2"));
            connect(a, &QAction::triggered, this, [choose, item] { choose(-1, item, -1, false); });
        }
    }
    menu->addSeparator();
    menu->addAction(name + (l.Ring == 0 ? " " : " (Syn) ") + Tx("onmidpoint"))->setEnabled(false);
    menu->addSeparator();
    // Pairs of the own chart whose nearer midpoint stands within 1 degree of the body in the
    // 45-degree dial.
    if (const tPlanetList* ref = Ws().Slots[Slot].Planets.get()) {
        const bool unknown[3] = {Ws().Slots[0].TimeUnknown, Ws().Slots[1].TimeUnknown,
                                 Ws().Slots[2].TimeUnknown};
        const tMinorDisplay minors = Settings().Minors;
        const bool showMinors = MinorsBox->isChecked();
        const double here = ReduceMod(l.Pos, 45.0);
        for (size_t i = 0; i < ref->size(); ++i)
            for (size_t j = i + 1; j < ref->size(); ++j) {
                const tPlanet& a = (*ref)[i];
                const tPlanet& b = (*ref)[j];
                if (!a.Valid || !b.Valid) continue;
                if (!IsAspectPair(a.PlanetNo, b.PlanetNo, unknown[Slot], showMinors, minors)) continue;
                if (l.Ring == 0 && (a.PlanetNo == l.PlanetNo || b.PlanetNo == l.PlanetNo)) continue;
                double d = std::fabs(ReduceMod(MidLongitude(AspectPos(a), AspectPos(b)), 45.0) - here);
                d = std::min(d, 45.0 - d);
                if (d > 1.0) continue;
                const int birth = BirthMenuItem(a.PlanetNo, lil);
                const int mid = MidpointMenuItem(b.PlanetNo, lil);
                QAction* act = menu->addAction(Q(BodyName(a.PlanetNo)) + " / " + Q(BodyName(b.PlanetNo)));
                act->setEnabled(birth >= 0 && mid >= 0);
                connect(act, &QAction::triggered, this,
                        [choose, birth, mid] { choose(birth, -1, mid, true); });
            }
    }
    menu->addSeparator();
    QAction* reset = menu->addAction(Tx("Reset"));
    connect(reset, &QAction::triggered, this, [choose] { choose(0, -1, 0, true); });
}

bool TWheelPage::eventFilter(QObject* obj, QEvent* e) {
    // A new size or pixel density draws the picture again at it.
    if (obj == Space && (e->type() == QEvent::Resize || e->type() == QEvent::Show) && drawn_ &&
        (std::abs(FitScale() - scale_) > 1e-6 || Space->devicePixelRatioF() != ratio_))
        Rescale();
    if (obj == Space && e->type() == QEvent::MouseButtonPress) {
        QToolTip::hideText();
        auto* me = static_cast<QMouseEvent*>(e);
        // A right click on the harmonic strips hides or shows the view buttons.
        if (me->button() == Qt::RightButton && ui_.View == tWheelView::Aspects)
            for (QToolButton* b : {ShowRadix, ShowAspects, ShowDignity, ShowGrid})
                b->setVisible(b->isHidden());
        if (me->button() == Qt::LeftButton && ui_.View == tWheelView::Grid) GridClick(me->pos());
    }
    return QObject::eventFilter(obj, e);
}

}  // namespace zd
