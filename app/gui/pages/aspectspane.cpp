/*
 * Builds the three-tab aspects pane and fills its lists from the workspace slot picked in the
 * combo box, reached through the page host set in Init. The aspect and pattern lists are rebuilt
 * when the shown slot's wheel is drawn, when the slot changes or when the language changes. The
 * star list is only marked stale while the pane is hidden, and showEvent rebuilds it when the pane
 * appears. Choosing a pattern writes its entries into the slot's Highlight and redraws the wheel,
 * with highlighting_ set so that drawing keeps the lists. ShowPatterns clears any Highlight that
 * no listed pattern matches.
 */
#include "app/gui/pages/aspectspane.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>

#include "core/format.h"
#include "core/lang.h"
#include "model/aspectlists.h"
#include "render/glyphs.h"
#include "render/qtstr.h"
#include "render/surface.h"

namespace zd {
namespace {

// An empty glyph gives a null icon, so the row shows text only.
QIcon GlyphIcon(const std::string& glyph, const QColor& color = Qt::black) {
    if (glyph.empty()) return {};
    return QIcon(QPixmap::fromImage(GlyphImage(glyph, tGlyphFont{true, 11, false}, color)));
}

// Lists start read only and unselectable; the constructor turns selection back on for PatternList
// alone.
QTreeWidget* MakeList(const char* name, int columns, QWidget* parent) {
    auto* t = new QTreeWidget(parent);
    t->setObjectName(name);
    t->setColumnCount(columns);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setAlternatingRowColors(true);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->header()->setStretchLastSection(true);
    t->header()->setMinimumSectionSize(24);
    t->setIconSize(QSize(22, 16));
    return t;
}

QLabel* MakeNote(const char* name, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->hide();
    return l;
}

QWidget* ListTab(QTreeWidget* list, QLabel* note, QWidget* parent) {
    auto* tab = new QWidget(parent);
    auto* v = new QVBoxLayout(tab);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    v->addWidget(note);
    v->addWidget(list, 1);
    return tab;
}

// An empty text hides the note, so it takes no room above the list.
void SetNote(QLabel* note, const QString& text) {
    note->setText(text);
    note->setVisible(!text.isEmpty());
}

// The body of an entry: its glyph and its name; the angles by their names alone.
void PutBody(QTreeWidgetItem* item, int column, int planetNo, bool lowGlyphs) {
    // AC shows its abbreviation and every other body, MC included, its full name. Only bodies that
    // are not AC or MC get a glyph icon.
    const bool angle = planetNo == body::AC || planetNo == body::MC;
    if (!angle) item->setIcon(column, GlyphIcon(BodyGlyph(planetNo, GlyphSet(lowGlyphs))));
    item->setText(column, Q(planetNo == body::AC ? BodyAbbrev(planetNo) : BodyName(planetNo)));
}

// Every column as wide as its widest text (the last one takes what is left).
void FitColumns(QTreeWidget* list) {
    for (int c = 0; c < list->columnCount(); ++c) list->resizeColumnToContents(c);
}

// Joins the body names with a comma and a space, so {a, b} gives "A, B"; an empty vector gives an
// empty string.
std::string PlacesOf(const std::vector<int>& bodies) {
    std::string out;
    for (int b : bodies) out += (out.empty() ? "" : ", ") + BodyName(b);
    return out;
}

}  // namespace

TAspectsPane::TAspectsPane(QWidget* parent) : QWidget(parent) {
    setObjectName("AspectsPane");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    auto* row = new QHBoxLayout;
    SlotChoice = new QComboBox(this);
    SlotChoice->setObjectName("AspectsSlot");
    // The three blank items stand for slots One, Two and Comp. Retranslate gives them their texts,
    // and the current index is what Slot() returns.
    SlotChoice->addItems({"", "", ""});
    row->addWidget(SlotChoice);
    row->addStretch();
    v->addLayout(row);
    Lists = new QTabWidget(this);
    Lists->setObjectName("AspectsLists");
    AspectList = MakeList("AspectList", 5, this);
    PatternList = MakeList("PatternList", 3, this);
    PatternList->setSelectionMode(QAbstractItemView::SingleSelection);
    PatternList->setSelectionBehavior(QAbstractItemView::SelectRows);
    StarList = MakeList("StarList", 5, this);
    AspectNote = MakeNote("AspectNote", this);
    PatternNote = MakeNote("PatternNote", this);
    StarNote = MakeNote("StarNote", this);
    Lists->addTab(ListTab(AspectList, AspectNote, Lists), "");
    Lists->addTab(ListTab(PatternList, PatternNote, Lists), "");
    Lists->addTab(ListTab(StarList, StarNote, Lists), "");
    v->addWidget(Lists, 1);
}

void TAspectsPane::Init(TPageHost& host) {
    h_ = &host;
    // A slot change marks the stars stale even while the pane is hidden, so showEvent later
    // rebuilds them for the new slot.
    connect(SlotChoice, &QComboBox::currentIndexChanged, this, [this] {
        starsStale_ = true;
        ShowAspects();
        ShowPatterns();
        if (isVisible()) ShowStars();
    });
    connect(PatternList, &QTreeWidget::itemSelectionChanged, this, [this] { PatternChosen(); });
    // A click on the chosen pattern again lets it go (a click that chose it changed the
    // selection on the press already).
    connect(PatternList, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // PatternChosen sets choseOnPress_ when the press changed the selection. It is cleared
        // after every click, so a later click on the same selected row clears the selection.
        if (item && item->isSelected() && !choseOnPress_) PatternList->clearSelection();
        choseOnPress_ = false;
    });
    Retranslate();
}

void TAspectsPane::Retranslate() {
    SlotChoice->setItemText(0, Tx("One"));
    SlotChoice->setItemText(1, Tx("Two"));
    SlotChoice->setItemText(2, Tx("tabComp"));
    SlotChoice->setToolTip(Tx("AspectsSlot.Hint"));
    Lists->setTabText(0, Tx("AspectListTitle"));
    Lists->setTabText(1, Tx("PatternListTitle"));
    Lists->setTabText(2, Tx("StarListTitle"));
    PatternList->setHeaderLabels({Tx("PatternListKind"), Tx("PatternListBodies"), Tx("PatternListOrb")});
    StarList->setHeaderLabels(
        {Tx("StarListStar"), Tx("StarListLon"), Tx("StarListMag"), Tx("StarListOn"), Tx("StarListOrb")});
    // A tab page's parent is the stack inside the tab widget, so the pane names its own tab two
    // levels up. Placed anywhere else, it renames nothing.
    if (auto* tabs = qobject_cast<QTabWidget*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
        tabs->setTabText(tabs->indexOf(this), Tx("AspectsTab"));
    ShowAspects();
    ShowPatterns();
    starsStale_ = true;
    if (isVisible()) ShowStars();
}

void TAspectsPane::Update(tOneTwoCo slot) {
    // Updates for a slot that is not shown are ignored; switching the combo box rebuilds the lists
    // for the new slot.
    if (static_cast<int>(slot) != Slot()) return;
    starsStale_ = true;
    if (isVisible()) ShowStars();
}

void TAspectsPane::WheelDrawn(tOneTwoCo slot) {
    // A drawing for a new highlight changes no aspect: the lists stay (and the row under the
    // mouse with them).
    if (static_cast<int>(slot) != Slot() || highlighting_) return;
    ShowAspects();
    ShowPatterns();
}

void TAspectsPane::PreferencesChanged() {
    starsStale_ = true;
    if (isVisible()) ShowStars();
}

void TAspectsPane::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (starsStale_) ShowStars();
}

void TAspectsPane::ShowAspects() {
    if (!h_) return;
    const tSlotState& st = h_->Workspace().Slots[Slot()];
    const bool low = h_->Workspace().Settings.LowGlyphs;
    // An overlaid set changes the headings of the first and third columns, and ShowPatterns lists
    // no patterns for it.
    const bool overlaid = st.Aspects && st.Aspects->Overlaid;
    AspectList->setHeaderLabels({Tx(overlaid ? "AspectListSecond" : "AspectListA"), Tx("AspectListAspect"),
                                 Tx(overlaid ? "AspectListChart" : "AspectListB"), Tx("AspectListOrb"),
                                 Tx("AspectListMotion")});
    AspectList->clear();
    // With no planets or no aspects, the list stays empty and the "none" note is shown.
    if (!st.Planets || !st.Aspects) {
        SetNote(AspectNote, Tx("AspectListNone"));
        return;
    }
    QList<QTreeWidgetItem*> items;
    for (const tAspect& a : st.Aspects->Set.Aspects) {
        const tAspectKindInfo& k = AspectKindInfo(a.Kind);
        auto* item = new QTreeWidgetItem;
        PutBody(item, 0, a.BodyA, low);
        const std::string glyph = k.Glyph;
        item->setIcon(1, GlyphIcon(glyph, ColorFromNumber(k.Color)));
        item->setText(1, Tx(std::string("Aspect.") + k.Key));
        PutBody(item, 2, a.BodyB, low);
        item->setText(3, Q(SignedOrbText(a.Orb)));
        item->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(4, Q(MotionText(a.Motion)));
        // What the wheel does not draw under the check boxes and the selection stays grey.
        if (!a.Drawn && !IsDeclinationAspect(a.Kind) && a.Kind != tAspectKind::Conjunction)
            for (int c = 0; c < 5; ++c) item->setForeground(c, QColor(128, 128, 128));
        items << item;
    }
    AspectList->addTopLevelItems(items);
    FitColumns(AspectList);
    SetNote(AspectNote, items.isEmpty() ? Tx("AspectListEmpty") : QString());
}

void TAspectsPane::ShowPatterns() {
    if (!h_) return;
    tSlotState& st = h_->Workspace().Slots[Slot()];
    // The blocker keeps clearing and reselecting rows from reaching PatternChosen, which would
    // otherwise rewrite the Highlight and redraw the wheel.
    const QSignalBlocker block(PatternList);
    PatternList->clear();
    const bool overlaid = st.Aspects && st.Aspects->Overlaid;
    QTreeWidgetItem* chosen = nullptr;
    if (st.Aspects && !overlaid) {
        for (const tAspectPattern& p : st.Aspects->Patterns) {
            auto* item = new QTreeWidgetItem(PatternList);
            item->setText(0, Tx(std::string("Pattern.") + PatternKey(p.Kind)));
            item->setText(1, Q(PlacesOf(p.Bodies)));
            item->setText(2, Q(SignedOrbText(p.Orb)).remove('+'));
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            // The row whose entries equal the Highlight is selected again after the rebuild. If
            // several patterns match, the last one wins.
            if (!st.Highlight.empty() && p.Entries == st.Highlight) chosen = item;
        }
        FitColumns(PatternList);
    }
    if (chosen) chosen->setSelected(true);
    // The note is chosen in this order: no aspects, an overlaid set, then no patterns. Otherwise
    // it is hidden.
    SetNote(PatternNote, !st.Aspects                         ? Tx("AspectListNone")
                         : overlaid                          ? Tx("PatternListOverlaid")
                         : !PatternList->topLevelItemCount() ? Tx("PatternListEmpty")
                                                             : QString());
    // A highlighted pattern that the chart no longer has goes off the wheel too.
    if (!st.Highlight.empty() && !chosen) {
        st.Highlight.clear();
        h_->RedrawWheel(Slot());
    }
}

void TAspectsPane::PatternChosen() {
    if (!h_) return;
    tSlotState& st = h_->Workspace().Slots[Slot()];
    if (!st.Aspects) return;
    const QList<QTreeWidgetItem*> sel = PatternList->selectedItems();
    // Rows follow the order of Patterns, because ShowPatterns adds one row per pattern. No
    // selection, or a row out of range, gives empty entries, which clears the highlight.
    const int row = sel.isEmpty() ? -1 : PatternList->indexOfTopLevelItem(sel.front());
    std::vector<int> entries;
    if (row >= 0 && row < static_cast<int>(st.Aspects->Patterns.size()))
        entries = st.Aspects->Patterns[row].Entries;
    // Set whenever the selection changes, so the itemClicked handler that follows does not clear
    // the new choice again.
    choseOnPress_ = true;
    if (entries == st.Highlight) return;
    st.Highlight = entries;
    // The flag spans the redraw, so a WheelDrawn call for this slot made before RedrawWheel
    // returns leaves the lists and the row under the mouse in place.
    highlighting_ = true;
    h_->RedrawWheel(Slot());
    highlighting_ = false;
}

void TAspectsPane::ShowStars() {
    if (!h_) return;
    // Cleared first, so each early return below also counts as shown.
    starsStale_ = false;
    StarList->clear();
    const int slot = Slot();
    const tSlotState& st = h_->Workspace().Slots[slot];
    // The combined slot has no star list. Its note says so when the slot has planets; otherwise
    // the "none" note is shown.
    if (slot == 2 || !st.Chart || !st.Planets) {
        SetNote(StarNote, Tx(slot == 2 && st.Planets ? "StarListComp" : "AspectListNone"));
        return;
    }
    const tStarList stars = SlotFixedStars(st.Chart.get(), h_->Workspace().Prefs.Stars);
    if (!stars.Status) {
        SetNote(StarNote, Tx("StarCatalogueMissing"));
        // The warning box appears once per pane; later failures only set the note.
        if (!warnedCatalogue_) {
            warnedCatalogue_ = true;
            h_->Messages().Warning(Text("StarCatalogueMissing") + "\r\n\r\n" + stars.Status.Message);
        }
        return;
    }
    const bool low = h_->Workspace().Settings.LowGlyphs;
    QList<QTreeWidgetItem*> items;
    for (const tFixedStar& s : stars.Stars) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, Q(s.Name));
        item->setToolTip(0, Q(s.Nomenclature));
        item->setText(1, Q(TrimBlanks(FormatZodiac(s.Lon))));
        item->setText(2, QString::number(s.Magnitude, 'f', 2));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
        // One row for each body, angle or cusp on the star, the first beside the star.
        for (size_t i = 0; i < s.Conjunctions.size(); ++i) {
            const tStarConjunction& c = s.Conjunctions[i];
            QTreeWidgetItem* on = item;
            // Later conjunctions get rows of their own with blank star columns, added right after
            // the star's row.
            if (i > 0) {
                on = new QTreeWidgetItem;
                items << on;
            }
            PutBody(on, 3, c.PlanetNo, low);
            on->setText(4, Q(SignedOrbText(c.Orb)));
            on->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
            // Every row that carries a body gets a bold first column. On follow-up rows that
            // column is empty, so only the star's own name shows bold.
            QFont bold = on->font(0);
            bold.setBold(true);
            on->setFont(0, bold);
        }
    }
    StarList->addTopLevelItems(items);
    FitColumns(StarList);
    QString note;
    // Star names the catalogue lacks are listed in the note. For example, two unknown names give
    // the "StarsUnknown" text followed by "X, Y".
    if (!stars.Unknown.empty()) {
        std::string names;
        for (const std::string& n : stars.Unknown) names += (names.empty() ? "" : ", ") + n;
        note = Tx("StarsUnknown") + " " + Q(names);
    }
    SetNote(StarNote, note);
}

}  // namespace zd
