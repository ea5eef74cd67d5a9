/*
 * Builds the Data page in two boxes. On the left is a fixed-width, scrolling tab box with the
 * position lists of charts One, Two and the combined chart, the "now" list and the lots pane. On
 * the right is a tab per slot with a heading, lock and copy buttons and the long text list,
 * followed by the aspects pane. Init connects the natal panes and the lock and copy buttons to the
 * workspace slots through the page host, so it must run before they are used. SetRight, LockClick
 * and CopyClick find a slot's tab by its widget rather than by a fixed index.
 */
#include "app/gui/pages/datapage.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLayout>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include "app/gui/pages/aspectspane.h"
#include "app/gui/widgets/lotspane.h"
#include "core/chartcalc.h"
#include "core/format.h"
#include "core/lang.h"
#include "model/panelogic.h"
#include "render/qtstr.h"

namespace zd {
namespace {

// Object-name suffixes, indexed by slots 0 to 2.
const char* const kSlotSuffix[3] = {"One", "Two", "Comp"};

// Top of a list's title in its heading, alone and above a subtitle.
constexpr int kListTitleTop = 16, kListTitleTopWithSubtitle = 12;

}  // namespace

TDataPage::TDataPage(const QString& mcString, QWidget* parent) : QWidget(parent) {
    QWidget* page = this;
    setObjectName("Data");
    auto* h = new QHBoxLayout(page);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(4);

    // Left box: the positions-and-houses lists.
    auto* leftCol = new QVBoxLayout;
    leftCol->setSpacing(2);
    auto* leftHead = new QLabel(Tx("LabelHead"), page);
    leftHead->setObjectName("LabelHead");
    leftHead->setStyleSheet("font-weight: bold;");
    leftHead->setWordWrap(true);
    leftHead->setFixedWidth(300);
    leftCol->addWidget(leftHead);
    LeftBox = new QTabWidget(page);
    LeftBox->setObjectName("LeftBox");
    QStringList rowLabels;
    for (const std::string& l : CommaTextToList(Text("LabelPlanets.Lines"))) rowLabels << Q(l);
    QStringList compLabels;
    for (const std::string& l : CommaTextToList(Text("LabelPlanetsComp.Lines"))) compLabels << Q(l);
    QFont mono(MonoFamily());
    mono.setPointSize(9);
    // Slot -1 builds the "now" tab: its labels take the "One" suffix in their object name and are
    // not stored in LabelPlanets.
    auto natalTab = [&](int slot, const QString& paneName, const QString& tabName) {
        auto* tab = new QWidget(LeftBox);
        tab->setObjectName(tabName);
        auto* th = new QHBoxLayout(tab);
        th->setContentsMargins(0, 0, 0, 0);
        th->setSpacing(0);
        auto* labels = new QLabel(tab);
        labels->setObjectName(QString("LabelPlanets") + kSlotSuffix[slot < 0 ? 0 : slot]);
        QStringList rows = slot == 2 ? compLabels : rowLabels;
        // Row 23 of the labels is replaced by the caller's mcString; a list of 23 rows or fewer
        // keeps its text.
        if (rows.size() > 23) rows[23] = mcString;
        labels->setText(rows.join('\n'));
        labels->setFont(mono);
        labels->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        labels->setContentsMargins(2, 5, 2, 0);
        auto* pane = new TTextPane(tab);
        pane->setObjectName(paneName);
        pane->setFrameShape(QFrame::NoFrame);
        pane->document()->setDocumentMargin(4);
        th->addWidget(labels);
        th->addWidget(pane, 1);
        if (slot >= 0) LabelPlanets[slot] = labels;
        return std::pair<QWidget*, TTextPane*>(tab, pane);
    };
    const char* paneNames[3] = {"reNatalOne", "reNatalTwo", "reComp"};
    const char* tabNames[3] = {"tabNatalOne", "tabNatalTwo", "tabComp"};
    const char* tabKeys[3] = {"One", "Two", "tabComp"};
    for (int s = 0; s < 3; ++s) {
        auto [tab, pane] = natalTab(s, paneNames[s], tabNames[s]);
        tabNatal[s] = tab;
        reNatal[s] = pane;
        LeftBox->addTab(tab, Tx(tabKeys[s]));
    }
    {
        auto [tab, pane] = natalTab(-1, "reNow", "tabNow");
        tabNow = tab;
        reNow = pane;
        LeftBox->addTab(tab, Tx("tabNow"));
    }
    Lots = new TLotsPane(LeftBox);
    LeftBox->addTab(Lots, Tx("LotsTitle"));
    // The lists scroll where the page is lower than they are (a small screen).
    auto* leftScroll = new QScrollArea(page);
    leftScroll->setObjectName("LeftBoxScroll");
    leftScroll->setFrameShape(QFrame::NoFrame);
    leftScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftScroll->setWidgetResizable(true);
    leftScroll->setWidget(LeftBox);
    LeftBox->setMinimumWidth(300);
    // The scroll area is the list width plus a scroll bar, so a vertical bar never covers the
    // 300-pixel lists; horizontal scrolling is off.
    leftScroll->setFixedWidth(300 + leftScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    leftCol->addWidget(leftScroll, 1);
    h->addLayout(leftCol);

    // Right box: the long lists of the slots.
    RightBox = new QTabWidget(page);
    RightBox->setObjectName("RightBox");
    for (int s = 0; s < 3; ++s) {
        auto* tab = new QWidget(RightBox);
        tab->setObjectName(QString("tabText") + kSlotSuffix[s]);
        auto* tv = new QVBoxLayout(tab);
        tv->setContentsMargins(2, 2, 2, 2);
        tv->setSpacing(2);
        auto* row = new QHBoxLayout;
        // The list's title and subtitle: the title stands 16 pixels from the top alone and
        // moves up to 12 when a subtitle goes below it (ListHeading).
        auto* head = new QWidget(tab);
        head->setObjectName(QString("ListHead") + kSlotSuffix[s]);
        auto* titles = new QVBoxLayout(head);
        titles->setContentsMargins(0, kListTitleTop, 0, 0);
        titles->setSpacing(0);
        LabelListhead[s] = new QLabel(head);
        LabelListhead[s]->setObjectName(QString("LabelListhead") + kSlotSuffix[s]);
        LabelListhead[s]->setStyleSheet("font-weight: bold;");
        LabelListsub[s] = new QLabel(head);
        LabelListsub[s]->setObjectName(QString("LabelListsub") + kSlotSuffix[s]);
        LabelListsub[s]->hide();
        // Long titles are cut at the pane's width rather than widening the window.
        for (QLabel* l : {LabelListhead[s], LabelListsub[s]}) {
            l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            l->setMinimumWidth(0);
        }
        titles->addWidget(LabelListhead[s]);
        titles->addWidget(LabelListsub[s]);
        titles->addStretch();
        // The heading's height is measured with sample text in both labels, so it fits a title and
        // a subtitle at the smaller top margin: 12 + title height + subtitle height + 1. The
        // labels are cleared afterwards.
        LabelListhead[s]->setText("Xy");
        LabelListsub[s]->setText("Xy");
        head->setFixedHeight(kListTitleTopWithSubtitle + LabelListhead[s]->sizeHint().height() +
                             LabelListsub[s]->sizeHint().height() + 1);
        LabelListhead[s]->clear();
        LabelListsub[s]->clear();
        row->addWidget(head, 1);
        Lock[s] = new QToolButton(tab);
        Lock[s]->setObjectName(QString("Lock") + kSlotSuffix[s]);
        Lock[s]->setText(Tx("LockButton"));
        Lock[s]->setToolTip(Tx("LockButton.Hint"));
        Lock[s]->setCheckable(true);
        Copy[s] = new QToolButton(tab);
        Copy[s]->setObjectName(QString("Copy") + kSlotSuffix[s]);
        Copy[s]->setText(Tx("CopyButton"));
        Copy[s]->setToolTip(Tx("CopyButton.Hint"));
        row->addWidget(Lock[s]);
        row->addWidget(Copy[s]);
        tv->addLayout(row);
        reText[s] = new TTextPane(tab);
        reText[s]->setObjectName(QString("reText") + kSlotSuffix[s]);
        reText[s]->setLineWrapMode(QTextEdit::WidgetWidth);
        tv->addWidget(reText[s], 1);
        tabText[s] = tab;
        // The right-hand tabs are captioned with SlotMark until SetRight names them.
        RightBox->addTab(tab, Q(SlotMark(s)));
    }
    Aspects = new TAspectsPane(RightBox);
    RightBox->addTab(Aspects, Tx("AspectsTab"));
    h->addWidget(RightBox, 1);
}

void TDataPage::Init(TPageHost& host) {
    host_ = &host;
    for (int s = 0; s < 3; ++s) {
        connect(reNatal[s], &TTextPane::MouseDown, this, [this, s] { TogglePositions(s); });
        // In Qt a click emits toggled before clicked, so Locked is written before LockClick reads
        // it to caption the tab.
        connect(Lock[s], &QToolButton::toggled, this,
                [this, s](bool on) { host_->Workspace().Slots[s].Locked = on; });
        connect(Lock[s], &QToolButton::clicked, this, [this, s] { LockClick(s); });
        connect(Copy[s], &QToolButton::clicked, this, [this, s] { CopyClick(s); });
    }
}

void TDataPage::SetRight(int slot, const QString& caption) {
    int i = RightBox->indexOf(tabText[slot]);
    RightBox->setTabText(i, caption);
    // Slots 1 and 2 have their tabs made visible when they get a caption, and slot 0's visibility
    // is left as it is. In every case the tab is brought to the front.
    if (slot > 0) RightBox->setTabVisible(i, true);
    RightBox->setCurrentIndex(i);
}

void TDataPage::ListHeading(int slot, const QString& title, const QString& subtitle) {
    LabelListhead[slot]->setText(title);
    LabelListsub[slot]->setText(subtitle);
    const bool withSubtitle = !subtitle.isEmpty();
    if (QLayout* l = LabelListhead[slot]->parentWidget()->layout()) {
        QMargins m = l->contentsMargins();
        // The top margin is 12 with a subtitle and 16 without; the fixed heading height leaves
        // room for both lines.
        m.setTop(withSubtitle ? kListTitleTopWithSubtitle : kListTitleTop);
        l->setContentsMargins(m);
    }
    LabelListsub[slot]->setVisible(withSubtitle);
}

void TDataPage::LockClick(int slot) {
    int i = RightBox->indexOf(tabText[slot]);
    static const char marks[3] = {'1', '2', 'C'};
    const tSlotState& st = host_->Workspace().Slots[slot];
    // The caption is rebuilt from the current tab text, the slot's lock state and its mark: '1',
    // '2' or 'C'.
    RightBox->setTabText(i, Q(LockMarkCaption(S(RightBox->tabText(i)), st.Locked, st.LockKept, marks[slot])));
}

void TDataPage::CopyClick(int slot) {
    // Copies the whole list to the clipboard, leaves it selected, and names the tab's caption in
    // the message.
    reText[slot]->selectAll();
    reText[slot]->copy();
    host_->Messages().Information(CopiedMessage(S(RightBox->tabText(RightBox->indexOf(tabText[slot])))));
}

void TDataPage::TogglePositions(int slot) {
    tSlotState& st = host_->Workspace().Slots[slot];
    const tPlanetList* list = st.Planets.get();
    // Lists shorter than kBodyCount are left alone. Otherwise each click flips the extended view
    // and rewrites only the leading lines of the natal pane.
    if (!list || list->size() < static_cast<size_t>(kBodyCount)) return;
    st.Extended = !st.Extended;
    QStringList lines;
    for (const std::string& l : BodyLines(*list, st.Extended)) lines << Q(l);
    ReplaceLeadingLines(reNatal[slot], lines);
}

}  // namespace zd
