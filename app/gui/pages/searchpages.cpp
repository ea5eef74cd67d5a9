/*
 * Scans chart collections from the search pages and shows the results. A source is either a
 * folder, listed with ListChartFiles, or a group, meaning a text whose first two characters match
 * the translated word "Group", with files taken from Group under GroupBase. TCollectionPage holds
 * that source logic and RunScan, which runs a scan on a worker thread while a progress dialog
 * stays responsive. The name search builds a tNameIndex and rebuilds it only when the source
 * changes. The position search and the analysis call RunScan and then fill a table or draw a
 * diagram. The analysis counts once for each source and redraws from result_ when the chosen
 * bodies, statistic or mode change.
 */
#include "app/gui/pages/searchpages.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <thread>

#include "app/gui/widgets/waitcursor.h"
#include "core/catalogue.h"
#include "core/lang.h"
#include "render/analyzechart.h"
#include "render/printpage.h"
#include "render/qtstr.h"

namespace zd {

namespace {

// Builds a read-only result table that starts with zero rows and whose clicks select whole rows.
// The caller sets the row count before filling rows with SetRow.
QTableWidget* ResultTable(QWidget* parent, const char* name, int columns) {
    auto* t = new QTableWidget(0, columns, parent);
    t->setObjectName(name);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->setVisible(false);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

// Puts one new item per cell into an existing row, in column order. The row must already exist, so
// call setRowCount first.
void SetRow(QTableWidget* t, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) t->setItem(row, c, new QTableWidgetItem(cells[c]));
}

// Builds "file: reason" for a skipped file. Unreadable uses the detail when one is given,
// otherwise a generic text. NotListed adds ": detail" only when the detail is non-empty.
QString SkipText(const tSkippedFile& s) {
    std::string why;
    switch (s.Reason) {
        case tSkipReason::NotFound:
            why = Text("File not found");
            break;
        case tSkipReason::Unreadable:
            why = s.Detail.empty() ? Text("ErrNoFile") : s.Detail;
            break;
        case tSkipReason::NotChart:
            why = Text("SkipNoChart");
            break;
        case tSkipReason::MultiChart:
            why = Text("SkipMultiChart");
            break;
        case tSkipReason::NoPositions:
            why = Text("SkipNoPositions");
            break;
        case tSkipReason::NotListed:
            why = Text("SkipNotListed") + (s.Detail.empty() ? "" : ": " + s.Detail);
            break;
    }
    return Q(s.File + ": " + why);
}

}  // namespace

// Leaves an empty text empty, so an empty source still yields an empty base and SourceFiles lists
// nothing. A path that lacks the slash gets one, for example "C:/charts" becomes "C:/charts/".
QString WithTrailingSlash(const QString& dir) {
    if (dir.isEmpty() || dir.endsWith('/')) return dir;
    return dir + "/";
}

// Compares only the first two characters of the source with the translated "Group", so any source
// starting with those two characters counts as a group. Both texts need at least two characters; a
// one-character source is always a folder.
bool TCollectionPage::InGroupMode(const QString& source) {
    const QString group = Tx("Group");
    return source.size() >= 2 && group.size() >= 2 && source.left(2) == group.left(2);
}

// When the AskFolder hook is set it replaces the dialog. An empty return means nothing was chosen,
// and every caller checks for that before using the result.
QString TCollectionPage::ChooseFolder(const QString& source) {
    // A group has no folder of its own: the dialog starts in the data folder.
    const QString start = InGroupMode(source) ? GroupBase : source;
    if (AskFolder) return AskFolder(start);
    return QFileDialog::getExistingDirectory(this, Tx("button_seldir"), start);
}

// In group mode the files are the Group entries exactly as stored and base is GroupBase with a
// slash. Nothing is added to skipped here; a missing file is reported by whatever reads the list.
// In folder mode an empty source gives no files and an empty base; otherwise ListChartFiles
// appends to skipped.
std::vector<std::string> TCollectionPage::SourceFiles(const QString& source,
                                                      std::vector<tSkippedFile>& skipped,
                                                      std::string& base) const {
    if (InGroupMode(source)) {
        base = S(WithTrailingSlash(GroupBase));
        std::vector<std::string> files;
        files.reserve(static_cast<size_t>(Group.size()));
        for (const QString& f : Group) files.push_back(S(f));
        return files;
    }
    base = S(WithTrailingSlash(source));
    return base.empty() ? std::vector<std::string>{} : ListChartFiles(base, skipped);
}

// The list is hidden when nothing was skipped, so the page keeps its space for results.
void TCollectionPage::ShowSkipped(QListWidget* list, const std::vector<tSkippedFile>& skipped) {
    list->clear();
    for (const tSkippedFile& s : skipped) list->addItem(SkipText(s));
    list->setVisible(!skipped.empty());
}

bool TCollectionPage::RunScan(size_t files, tScanControl& control, const std::function<void()>& work) {
    std::atomic<bool> finished{false};
    // The page takes no clicks while its scan runs; the progress dialog offers to stop it.
    setEnabled(false);
    std::thread worker([&] {
        if (ScanStarted) ScanStarted(control);
        work();
        finished = true;
    });
    {
        QProgressDialog progress(Tx("Search") + " …", Tx("gCancel"), 0,
                                 static_cast<int>(std::max<size_t>(files, 1)), this);
        // Auto reset and auto close are off, so the dialog never closes or resets itself on
        // reaching its maximum; the loop below decides when it ends.
        progress.setObjectName("ScanProgress");
        progress.setWindowModality(Qt::WindowModal);
        progress.setMinimumDuration(ProgressAfterMs);
        progress.setAutoReset(false);
        progress.setAutoClose(false);
        // Cancel only sets a flag; the work must notice control.Cancel and return. Until it does,
        // the loop keeps running and the dialog stays.
        connect(&progress, &QProgressDialog::canceled, this, [&control] { control.Cancel = true; });
        QEventLoop loop;
        QTimer tick;
        // Runs every 20 ms on the GUI thread. It quits the loop once the worker has finished, and
        // otherwise shows control.Done capped at the file count.
        connect(&tick, &QTimer::timeout, this, [&] {
            if (finished) {
                loop.quit();
                return;
            }
            progress.setValue(static_cast<int>(std::min(control.Done.load(), files)));
        });
        tick.start(20);
        loop.exec();
    }
    // The dialog, timer and loop were destroyed when the block ended, so the worker is joined only
    // after they are gone, and the page is enabled again after that.
    worker.join();
    setEnabled(true);
    return !control.Cancelled();
}

// ---- name search ------------------------------------------------------------------------------

void TNameResultsModel::SetRows(const tNameIndex* index, std::vector<size_t> rows) {
    // The reset brackets the swap so attached views drop every old row before index_ and rows_
    // change. Only the pointer is stored, so the index must stay alive for as long as the model
    // shows its rows.
    beginResetModel();
    index_ = index;
    rows_ = std::move(rows);
    endResetModel();
}

// Maps a view row through rows_ to an entry of the index. It returns null when no index is set or
// the row is outside rows_.
const tNameIndex::tEntry* TNameResultsModel::Entry(int row) const {
    if (!index_ || row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    return &index_->Entries()[rows_[static_cast<size_t>(row)]];
}

// A flat table: only the invisible root has rows.
int TNameResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TNameResultsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

// Only display text is given. Columns 1 and 2 show the load captions rather than chart data, and
// every column from 3 on shows the folder.
QVariant TNameResultsModel::data(const QModelIndex& index, int role) const {
    const tNameIndex::tEntry* e = Entry(index.row());
    if (!e || role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case 0:
            return Q(e->Name);
        case 1:
            return Tx("Load One");
        case 2:
            return Tx("Load Two");
        default:
            return Q(e->Dir);
    }
}

// Names and folders do not depend on the language, so only the headers and the caption columns 1
// and 2 are redrawn. A model with no rows emits no dataChanged, since index(-1, 2) would not be a
// valid cell.
void TNameResultsModel::Retranslate() {
    emit headerDataChanged(Qt::Horizontal, 0, 3);
    if (!rows_.empty()) emit dataChanged(index(0, 1), index(static_cast<int>(rows_.size()) - 1, 2));
}

QVariant TNameResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Both load columns share the "Click" header, and a section outside 0..3 gets no header.
    static const char* const kCaptions[] = {"LabelPerson", "Click", "Click", "Directory"};
    return section >= 0 && section < 4 ? Tx(kCaptions[section]) : QVariant();
}

TIncSearchPage::TIncSearchPage(QWidget* parent) : TCollectionPage(parent) {
    setObjectName("IncSearchPage");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(2, 2, 2, 2);
    PatternLabel = new QLabel(this);
    PatternLabel->setObjectName("PatternLabel");
    v->addWidget(PatternLabel);
    IncSearchEdit = new QLineEdit(this);
    IncSearchEdit->setObjectName("IncSearchEdit");
    v->addWidget(IncSearchEdit);
    label_dirorgroup = new QLabel(this);
    label_dirorgroup->setObjectName("label_dirorgroup");
    v->addWidget(label_dirorgroup);
    auto* h = new QHBoxLayout;
    IncSearchDir = new QLineEdit(this);
    IncSearchDir->setObjectName("IncSearchDir");
    IncSearchSeldir = new QPushButton(this);
    IncSearchSeldir->setObjectName("IncSearchSeldir");
    IncSearchGroup = new QPushButton(this);
    IncSearchGroup->setObjectName("IncSearchGroup");
    IncSearchGroup->setAutoDefault(false);
    DirStartExplorerButton = new QToolButton(this);
    DirStartExplorerButton->setObjectName("DirStartExplorerButton");
    DirStartExplorerButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    h->addWidget(IncSearchDir, 1);
    h->addWidget(DirStartExplorerButton);
    h->addWidget(IncSearchSeldir);
    h->addWidget(IncSearchGroup);
    v->addLayout(h);
    IncSearchResults = new QTableView(this);
    IncSearchResults->setObjectName("IncSearchResults");
    // The model is a child of the view and so is destroyed with it.
    IncSearchModel = new TNameResultsModel(IncSearchResults);
    IncSearchResults->setModel(IncSearchModel);
    IncSearchResults->setEditTriggers(QAbstractItemView::NoEditTriggers);
    IncSearchResults->setSelectionBehavior(QAbstractItemView::SelectRows);
    IncSearchResults->verticalHeader()->setVisible(false);
    // Rows of one height: the view never measures 100,000 rows.
    IncSearchResults->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    IncSearchResults->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(IncSearchResults, 1);

    // Every keystroke searches, but Search rebuilds the index only when the listed source has
    // changed, so typing just filters the existing index.
    connect(IncSearchEdit, &QLineEdit::textChanged, this, [this] { Search(); });
    // A folder typed by hand takes effect when editing ends; SetFolder adds the slash and lists it
    // again.
    connect(IncSearchDir, &QLineEdit::editingFinished, this, [this] { SetFolder(IncSearchDir->text()); });
    connect(IncSearchSeldir, &QPushButton::clicked, this, [this] {
        const QString dir = ChooseFolder(IncSearchDir->text());
        if (!dir.isEmpty()) SetFolder(dir);
    });
    connect(DirStartExplorerButton, &QToolButton::clicked, this, &TIncSearchPage::OpenFolderClick);
    // Captions are set once every widget exists, before any click can reach CellClicked.
    Retranslate();
    connect(IncSearchResults, &QTableView::clicked, this,
            [this](const QModelIndex& i) { CellClicked(i.row(), i.column()); });
    // A double click on a name loads it like the first load column.
    connect(IncSearchResults, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (i.column() == 0) CellClicked(i.row(), 1);
    });
}

void TIncSearchPage::Retranslate() {
    PatternLabel->setText(Tx("PatternLabel"));
    label_dirorgroup->setText(Tx("label_dirorgroup"));
    IncSearchSeldir->setText(Tx("IncSearchSeldir"));
    IncSearchGroup->setText(Tx("IncSearchGroup"));
    DirStartExplorerButton->setToolTip(Tx("DirStartExplorerButton.Hint"));
    IncSearchModel->Retranslate();
}

// In group mode the data folder is opened, and nothing happens when there is no folder. The
// OpenFolder hook, when set, replaces the desktop call.
void TIncSearchPage::OpenFolderClick() {
    // A group has no folder of its own: the data folder then.
    const QString source = IncSearchDir->text();
    const QString dir = InGroupMode(source) ? GroupBase : source;
    if (dir.isEmpty()) return;
    const QUrl url = QUrl::fromLocalFile(dir);
    if (OpenFolder) OpenFolder(url);
    else QDesktopServices::openUrl(url);
}

void TIncSearchPage::SetFolder(const QString& dir) {
    // The text is set first because Relist and Listing read the source from this field.
    IncSearchDir->setText(WithTrailingSlash(dir));
    Relist();
    Search();
}

// Rebuilds the name index from the current source and records the Listing it was built for, which
// Search compares against.
void TIncSearchPage::Relist() {
    tWaitCursor wait;
    std::vector<tSkippedFile> skipped;
    std::string base;
    const QString source = IncSearchDir->text();
    // A group entry whose file is missing is left out of the list.
    index_.Load(SourceFiles(source, skipped, base), base, InGroupMode(source));
    listed_ = Listing();
}

// The key of what the index holds. In group mode it includes every group entry, so editing the
// group forces a new listing. In folder mode it is normalised, so "a" and "a/" count as the same
// source.
QString TIncSearchPage::Listing() const {
    const QString source = IncSearchDir->text();
    return InGroupMode(source) ? source + "\n" + Group.join('\n') : WithTrailingSlash(source);
}

// Find returns positions in the index, and SetRows resets the view to show exactly those rows.
void TIncSearchPage::Search() {
    if (listed_ != Listing()) Relist();
    IncSearchModel->SetRows(&index_, index_.Find(S(IncSearchEdit->text())));
}

// Lists again on every show, whatever listed_ says, so files added or removed on disk while the
// page was hidden show up.
void TIncSearchPage::showEvent(QShowEvent* e) {
    TCollectionPage::showEvent(e);
    // The folder may have changed while the page was hidden.
    Relist();
    Search();
}

// Column 0 is the name and loads nothing on a single click. Column 1 emits LoadChart with the
// second flag false, and column 2 with it true.
void TIncSearchPage::CellClicked(int row, int column) {
    const tNameIndex::tEntry* e = IncSearchModel->Entry(row);
    if (column < 1 || !e) return;
    emit LoadChart(Q(e->File), column != 1);
}

// ---- position search -----------------------------------------------------------------------

// A list's items in the language, the current and selected rows kept.
static void SetListItems(QListWidget* list, const char* key) {
    // When the item count has not changed, only the texts are replaced, so the current and
    // selected rows survive a language change. Otherwise the list is rebuilt and row 0 becomes
    // current.
    const QStringList items = TxItems(key);
    if (list->count() != items.size()) {
        list->clear();
        list->addItems(items);
        list->setCurrentRow(0);
        return;
    }
    for (int i = 0; i < items.size(); ++i) list->item(i)->setText(items[i]);
}

// Rewrites the load captions in every result row. This needs items in columns 3 and 4 of each row,
// and Run fills all five columns of every row it adds.
void TPositionSearchPage::Retranslate() {
    button_seldir_search->setText(Tx("button_seldir"));
    button_selgroups_search->setText(Tx("button_selgroups"));
    button_search->setText(Tx("button_search"));
    SetListItems(list_search_planets, "list_search_planets.Items");
    SetListItems(list_search_signs, "list_search_signs.Items");
    sg_search_results->setHorizontalHeaderLabels(
        {Tx("Pos."), Tx("LabelPerson"), Tx("Directory"), Tx("Click"), Tx("Click")});
    for (int r = 0; r < sg_search_results->rowCount(); ++r) {
        sg_search_results->item(r, 3)->setText(Tx("Load One"));
        sg_search_results->item(r, 4)->setText(Tx("Load Two"));
    }
}

TPositionSearchPage::TPositionSearchPage(QWidget* parent) : TCollectionPage(parent) {
    setObjectName("PositionSearchPage");
    auto* g = new QGridLayout(this);
    g->setContentsMargins(2, 2, 2, 2);
    diredit_search = new QLineEdit(this);
    diredit_search->setObjectName("diredit_search");
    button_seldir_search = new QPushButton(this);
    button_seldir_search->setObjectName("button_seldir_search");
    button_selgroups_search = new QPushButton(this);
    button_selgroups_search->setObjectName("button_selgroups_search");
    auto* sourceButtons = new QHBoxLayout;
    sourceButtons->addWidget(button_seldir_search);
    sourceButtons->addWidget(button_selgroups_search);
    g->addWidget(diredit_search, 0, 0, 1, 2);
    g->addLayout(sourceButtons, 0, 2);
    list_search_planets = new QListWidget(this);
    list_search_planets->setObjectName("list_search_planets");
    list_search_signs = new QListWidget(this);
    list_search_signs->setObjectName("list_search_signs");
    button_search = new QPushButton(this);
    button_search->setObjectName("button_search");
    g->addWidget(list_search_planets, 1, 0);
    g->addWidget(list_search_signs, 1, 1);
    g->addWidget(button_search, 1, 2, Qt::AlignTop);
    // Five columns: position, person, folder and the two load captions that CellClicked reacts to.
    sg_search_results = ResultTable(this, "sg_search_results", 5);
    g->addWidget(sg_search_results, 2, 0, 1, 3);
    LabelSkipped = new QLabel(this);
    LabelSkipped->setObjectName("LabelSkipped");
    g->addWidget(LabelSkipped, 3, 0, 1, 3);
    list_search_skipped = new QListWidget(this);
    list_search_skipped->setObjectName("list_search_skipped");
    // The skipped-files list stays hidden and short until ShowSkipped has something to show.
    list_search_skipped->setMaximumHeight(90);
    list_search_skipped->setVisible(false);
    g->addWidget(list_search_skipped, 4, 0, 1, 3);
    g->setRowStretch(2, 1);

    connect(button_search, &QPushButton::clicked, this, &TPositionSearchPage::Run);
    connect(list_search_planets, &QListWidget::itemDoubleClicked, this, &TPositionSearchPage::Run);
    connect(list_search_signs, &QListWidget::itemDoubleClicked, this, &TPositionSearchPage::Run);
    // The chosen folder is also emitted, so the analysis page can take the same source.
    connect(button_seldir_search, &QPushButton::clicked, this, [this] {
        const QString dir = ChooseFolder(diredit_search->text());
        if (dir.isEmpty()) return;
        diredit_search->setText(WithTrailingSlash(dir));
        emit FolderChosen(WithTrailingSlash(dir));
    });
    connect(sg_search_results, &QTableWidget::cellClicked, this, &TPositionSearchPage::CellClicked);
    Retranslate();
    // A double click on the person's name loads the chart as if column 3 had been clicked.
    connect(sg_search_results, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == 1) CellClicked(row, 3);
    });
}

// Nothing runs unless both a body and a target row are current. Target rows 0 to 11 are signs;
// from row 12 on they are houses, so row 12 gives House 1 and row 23 gives House 12. The old
// results are cleared before the scan so a cancelled run leaves an empty table.
void TPositionSearchPage::Run() {
    tWaitCursor wait;
    const int body = list_search_planets->currentRow();
    const int target = list_search_signs->currentRow();
    if (body < 0 || target < 0) return;
    const QString source = diredit_search->text();
    sg_search_results->setRowCount(0);
    matches_.clear();
    std::vector<tSkippedFile> skipped;
    std::string base;
    const std::vector<std::string> files = SourceFiles(source, skipped, base);
    // Remembers the base actually scanned, which for a group is the data folder rather than the
    // text in the field.
    DefSearchDir = Q(base);
    tPositionTarget t;
    t.Body = body;
    if (target < 12) t.Sign = target;
    else t.House = target - 11;
    tSearchResult r;
    tScanControl control;
    // The lambda fills r on the worker thread, and r is read only after RunScan has joined it.
    if (!RunScan(files.size(), control, [&] { r = PositionSearch(files, t, base, 0, &control); })) {
        // A stopped search lists nothing: a part of the folder would look like all of it.
        LabelSkipped->setText(Tx("SearchCancelled"));
        ShowSkipped(list_search_skipped, {});
        return;
    }
    // The skipped list combines the files left out while listing with those the search itself
    // could not use.
    skipped.insert(skipped.end(), r.Skipped.begin(), r.Skipped.end());
    matches_ = std::move(r.Matches);
    // Repainting stays off while many rows are filled, and comes back on in a single step.
    sg_search_results->setUpdatesEnabled(false);
    sg_search_results->setRowCount(static_cast<int>(matches_.size()));
    for (size_t i = 0; i < matches_.size(); ++i) {
        const tSearchMatch& m = matches_[i];
        SetRow(sg_search_results, static_cast<int>(i),
               {Q(m.Position), Q(m.Name), Q(m.Dir), Tx("Load One"), Tx("Load Two")});
    }
    sg_search_results->setUpdatesEnabled(true);
    LabelSkipped->setText(skipped.empty() ? QString()
                                          : Tx("FilesSkipped") + ": " + QString::number(skipped.size()));
    ShowSkipped(list_search_skipped, skipped);
}

// Only the two load columns react, and only for rows that matches_ holds. The table rows match
// matches_ one for one, so row 2 loads matches_[2]. Column 4 asks for the second chart.
void TPositionSearchPage::CellClicked(int row, int column) {
    if ((column != 3 && column != 4) || row < 0 || row >= static_cast<int>(matches_.size())) return;
    emit LoadChart(Q(matches_[static_cast<size_t>(row)].File), column == 4);
}

// ---- analysis -------------------------------------------------------------------------------

TAnalyzePage::TAnalyzePage(QWidget* parent)
    : TCollectionPage(parent), printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setObjectName("AnalyzePage");
    auto* g = new QGridLayout(this);
    g->setContentsMargins(2, 2, 2, 2);
    diredit_analyze = new QLineEdit(this);
    diredit_analyze->setObjectName("diredit_analyze");
    button_seldir_analyze = new QPushButton(this);
    button_seldir_analyze->setObjectName("button_seldir_analyze");
    button_selgroups_analyze = new QPushButton(this);
    button_selgroups_analyze->setObjectName("button_selgroups_analyze");
    auto* sourceButtons = new QHBoxLayout;
    sourceButtons->addWidget(button_seldir_analyze);
    sourceButtons->addWidget(button_selgroups_analyze);
    g->addWidget(diredit_analyze, 0, 0, 1, 3);
    g->addLayout(sourceButtons, 0, 3);
    list_analyze_planets = new QListWidget(this);
    list_analyze_planets->setObjectName("list_analyze_planets");
    // Several bodies can be chosen at once. The items are filled now, before Retranslate, so that
    // item(0) exists and can be selected as the default body.
    list_analyze_planets->setSelectionMode(QAbstractItemView::MultiSelection);
    SetListItems(list_analyze_planets, "list_analyze_planets.Items");
    list_analyze_planets->item(0)->setSelected(true);
    list_analyze = new QListWidget(this);
    list_analyze->setObjectName("list_analyze");
    SetListItems(list_analyze, "list_analyze.Items");
    list_analyze_weighed = new QListWidget(this);
    list_analyze_weighed->setObjectName("list_analyze_weighed");
    SetListItems(list_analyze_weighed, "list_analyze_weighed.Items");
    button_analyze = new QPushButton(this);
    button_analyze->setObjectName("button_analyze");
    auto* lists = new QVBoxLayout;
    lists->addWidget(list_analyze_planets, 3);
    lists->addWidget(list_analyze, 2);
    lists->addWidget(list_analyze_weighed, 1);
    lists->addWidget(button_analyze);
    AnalyzeCopy = new QPushButton(this);
    AnalyzeCopy->setObjectName("AnalyzeCopy");
    AnalyzePrint = new QPushButton(this);
    AnalyzePrint->setObjectName("AnalyzePrint");
    lists->addWidget(AnalyzeCopy);
    lists->addWidget(AnalyzePrint);
    // Nothing to copy or print before the first diagram.
    AnalyzeCopy->setEnabled(false);
    AnalyzePrint->setEnabled(false);
    // A printer with no name gets the default paper size, so printing starts from a usable page.
    if (printer_->printerName().isEmpty()) printer_->setPageSize(DefaultPaper());
    g->addLayout(lists, 1, 0);
    AnalyzeSpace = new QLabel(this);
    AnalyzeSpace->setObjectName("AnalyzeSpace");
    // The label is never smaller than the diagram, so the drawn picture is not clipped.
    AnalyzeSpace->setMinimumSize(AnalyzeDrawingSize());
    AnalyzeSpace->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    g->addWidget(AnalyzeSpace, 1, 1, 1, 3);
    LabelSkipped = new QLabel(this);
    LabelSkipped->setObjectName("LabelSkippedAnalyze");
    g->addWidget(LabelSkipped, 2, 0, 1, 4);
    list_analyze_skipped = new QListWidget(this);
    list_analyze_skipped->setObjectName("list_analyze_skipped");
    list_analyze_skipped->setMaximumHeight(90);
    list_analyze_skipped->setVisible(false);
    g->addWidget(list_analyze_skipped, 3, 0, 1, 4);
    g->setRowStretch(1, 1);
    g->setColumnStretch(1, 1);

    connect(button_analyze, &QPushButton::clicked, this, &TAnalyzePage::Run);
    connect(AnalyzeCopy, &QPushButton::clicked, this, &TAnalyzePage::CopyClick);
    connect(AnalyzePrint, &QPushButton::clicked, this, &TAnalyzePage::PrintClick);
    Retranslate();
    // A double click in any of the three lists runs the analysis, which counts again only when
    // NewAnalysis is set.
    for (QListWidget* l : {list_analyze_planets, list_analyze, list_analyze_weighed})
        connect(l, &QListWidget::itemDoubleClicked, this, &TAnalyzePage::Run);
    // Another body, statistic or mode only redraws what was counted.
    connect(list_analyze, &QListWidget::currentRowChanged, this, [this] {
        if (!NewAnalysis) Redraw();
    });
    connect(list_analyze_weighed, &QListWidget::currentRowChanged, this, [this] {
        if (!NewAnalysis) Redraw();
    });
    connect(list_analyze_planets, &QListWidget::itemSelectionChanged, this, [this] {
        if (!NewAnalysis) Redraw();
    });
    // Any change of the source text makes the current counts stale, including a folder set from
    // the position page, so the next Run counts again.
    connect(diredit_analyze, &QLineEdit::textChanged, this, [this] { NewAnalysis = true; });
    connect(button_seldir_analyze, &QPushButton::clicked, this, [this] {
        const QString dir = ChooseFolder(diredit_analyze->text());
        if (dir.isEmpty()) return;
        diredit_analyze->setText(WithTrailingSlash(dir));
        emit FolderChosen(WithTrailingSlash(dir));
    });
}

void TAnalyzePage::Retranslate() {
    button_seldir_analyze->setText(Tx("button_seldir"));
    button_selgroups_analyze->setText(Tx("button_selgroups"));
    button_analyze->setText(Tx("button_analyze"));
    AnalyzeCopy->setText(Tx("CopyButton"));
    AnalyzePrint->setText(Tx("PrintButton"));
    SetListItems(list_analyze_planets, "list_analyze_planets.Items");
    SetListItems(list_analyze, "list_analyze.Items");
    SetListItems(list_analyze_weighed, "list_analyze_weighed.Items");
    // The diagram's titles and names are texts of the language too.
    if (!picture_.isNull()) Redraw();
}

void TAnalyzePage::Run() {
    // Without a chosen statistic there is nothing to draw.
    if (list_analyze->currentRow() < 0) return;
    if (NewAnalysis) {
        tWaitCursor wait;
        std::vector<tSkippedFile> skipped;
        std::string base;
        const std::vector<std::string> files = SourceFiles(diredit_analyze->text(), skipped, base);
        // Without a Weights hook the counts use the default planet weights.
        const tPlanetWeights weights = Weights ? Weights() : DefaultPlanetWeights();
        tAnalyzeResult counted;
        tScanControl control;
        if (!RunScan(files.size(), control,
                     [&] { counted = AnalyzeCollection(files, weights, skipped, 0, &control); })) {
            // The last complete count (if any) stays; the next run counts again.
            LabelSkipped->setText(Tx("SearchCancelled"));
            ShowSkipped(list_analyze_skipped, {});
            return;
        }
        // The result and the cleared NewAnalysis are stored only after a complete count, so a
        // cancelled run keeps the previous diagram's data.
        result_ = counted;
        NewAnalysis = false;
        LabelSkipped->setText(skipped.empty() ? QString()
                                              : Tx("FilesSkipped") + ": " + QString::number(skipped.size()));
        ShowSkipped(list_analyze_skipped, skipped);
    }
    Redraw();
}

void TAnalyzePage::Redraw() {
    // The bodies are the indices of the selected items in the planet list, which CombineBodies
    // merges into one series per statistic.
    std::vector<int> bodies;
    for (int i = 0; i < list_analyze_planets->count(); ++i)
        if (list_analyze_planets->item(i)->isSelected()) bodies.push_back(i);
    // Row 1 of the mode list selects weighted values; any other row, or no current row, selects
    // plain counts.
    const bool weight = list_analyze_weighed->currentRow() == 1;
    auto values = [&](tStatistic s) {
        std::vector<std::int64_t> v;
        for (const tAnalyzeCell& c : CombineBodies(result_, s, bodies))
            v.push_back(weight ? c.Weight : c.Count);
        return v;
    };
    tAnalyzeDrawing d;
    // With no current statistic row the view falls back to 0.
    d.View = static_cast<tAnalyzeView>(std::max(0, list_analyze->currentRow()));
    d.Weight = weight;
    d.OneBody = bodies.size() == 1;
    switch (d.View) {
        // This view needs two series: elements in Values and qualities in Qualities.
        case tAnalyzeView::ElementsQualities:
            d.Values = values(tStatistic::Elements);
            d.Qualities = values(tStatistic::Qualities);
            break;
        case tAnalyzeView::Signs:
            d.Values = values(tStatistic::Signs);
            break;
        case tAnalyzeView::Decanates:
            d.Values = values(tStatistic::Decanates);
            break;
        case tAnalyzeView::Degrees:
            d.Values = values(tStatistic::Degrees);
            break;
        case tAnalyzeView::Houses:
            d.Values = values(tStatistic::Houses);
            break;
    }
    // The screen picture uses the window's background colour. The drawing description is kept so
    // that copy and print can draw it again on white at their own size.
    picture_ = AnalyzeChartImage(d, palette().color(QPalette::Window));
    AnalyzeSpace->setPixmap(QPixmap::fromImage(picture_));
    drawing_ = std::move(d);
    // Copy and Print become usable from the first diagram onwards.
    AnalyzeCopy->setEnabled(true);
    AnalyzePrint->setEnabled(true);
}

void TAnalyzePage::CopyClick() {
    if (picture_.isNull()) return;
    // On white, as on paper: the page's own background may be grey or dark.
    QGuiApplication::clipboard()->setImage(AnalyzeChartImage(drawing_, Qt::white));
    emit Inform(Tx("TheDiagram") + " " + Tx("copied"), false);
}

void TAnalyzePage::PrintClick() {
    if (picture_.isNull()) return;
    QPrinter& printer = *printer_;
    {
        QPrintDialog dialog(&printer, window());
        if (dialog.exec() != QDialog::Accepted) return;
    }
    bool ok = false;
    {
        tWaitCursor wait;
        printer.setDocName("Zodiarch - " + Tx("tabAnalyze"));
        QPainter p;
        if (p.begin(&printer)) {
            // The diagram across the printable width, at the top, drawn as lines and text.
            const QRectF area = printer.pageLayout().paintRectPixels(printer.resolution());
            const QSize size = AnalyzeDrawingSize();
            const double scale = std::min(area.width() / size.width(), area.height() / size.height());
            p.translate((area.width() - size.width() * scale) / 2, 0);
            p.scale(scale, scale);
            DrawAnalyzeChart(p, drawing_, Qt::white);
            ok = p.end();
            // When end fails, the job is aborted. When begin fails, ok stays false, so both cases
            // end with the error message below.
            if (!ok) printer.abort();
        }
    }
    if (!ok) emit Inform(Tx("Error while printing"), true);
}

}  // namespace zd
