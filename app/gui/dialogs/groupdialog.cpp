/*
 * Builds the group dialog's widgets and carries out its buttons: the left list shows the folders
 * and ".aaf" files of one folder, and the right list mirrors GroupList. Changes to the group copy
 * GroupList into a std::vector<std::string>, let the files library's AddToGroup or AddAllToGroup
 * fill it, copy it back, and then call Changed(). Changed() redraws the right list and emits
 * GroupChanged. ShowFolder sets folder_ and refills both the file view and the folder combo box,
 * and Prepare starts it at dataDir_, so SetDataDir belongs before Prepare. File names come from
 * Ask, which uses the AskFileName hook when it is set and the Qt file dialogs otherwise.
 */
#include "app/gui/dialogs/groupdialog.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/lang.h"
#include "files/group.h"
#include "render/qtstr.h"

namespace zd {

namespace {

// Each file-view item keeps its absolute path under kPathRole and a folder flag under
// kIsFolderRole, so double click and select tell folders from chart files without parsing the
// bracketed display text.
constexpr int kIsFolderRole = Qt::UserRole + 1;
constexpr int kPathRole = Qt::UserRole;
// The longest list of problems shown in one message.
constexpr size_t kShownProblems = 20;

// The language text of a filter without a pattern list of its own ("Group files (*.zgp)").
QString FilterName(const std::string& key) {
    QString name = Tx(key);
    // Cuts the text at the first '(' and trims it: "Group files (*.zgp)" becomes "Group files",
    // and callers append their own pattern; a text without '(' is only trimmed.
    const int bracket = name.indexOf('(');
    if (bracket >= 0) name = name.left(bracket);
    return name.trimmed();
}

// Returns an empty string when nothing was skipped, so callers can append the result to any
// message unconditionally.
std::string ProblemLines(const std::vector<tGroupProblem>& problems) {
    if (problems.empty()) return {};
    // Starts with a blank line, then the full count; for 23 problems this gives "23 ..." followed
    // by 20 "file: reason" lines and a closing "...".
    std::string out = "\r\n\r\n" + std::to_string(problems.size()) + " " + Text("gSkipped");
    for (size_t i = 0; i < problems.size() && i < kShownProblems; ++i)
        out += "\r\n" + problems[i].File + ": " + problems[i].Reason;
    if (problems.size() > kShownProblems) out += "\r\n...";
    return out;
}

// Strips trailing slashes but keeps a lone "/", so "/data//" becomes "/data" while the root stays
// "/"; folder paths then compare equal and match the combo box's item data.
QString NoSlash(QString dir) {
    while (dir.size() > 1 && dir.endsWith('/')) dir.chop(1);
    return dir;
}

}  // namespace

TGroupDialog::TGroupDialog(tMessages& msg, QWidget* parent) : QDialog(parent), msg_(&msg) {
    setObjectName("GroupDialog");
    setModal(true);
    auto* v = new QVBoxLayout(this);
    // Auto-default is off for every button, so Enter triggers only button_ok, which is made the
    // default below.
    auto button = [this](const char* name) {
        auto* b = new QPushButton(this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };

    auto* cols = new QHBoxLayout;
    // Left: the folder and its chart files.
    auto* left = new QVBoxLayout;
    auto* dirRow = new QHBoxLayout;
    GroupDirs = new QComboBox(this);
    GroupDirs->setObjectName("GroupDirs");
    button_up = button("button_up");
    dirRow->addWidget(GroupDirs, 1);
    dirRow->addWidget(button_up);
    left->addLayout(dirRow);
    FolderLabel = new QLabel(this);
    FolderLabel->setObjectName("FolderLabel");
    left->addWidget(FolderLabel);
    GroupFilesView = new QListWidget(this);
    GroupFilesView->setObjectName("GroupFiles");
    GroupFilesView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    left->addWidget(GroupFilesView, 1);
    cols->addLayout(left, 1);

    // Middle: add and remove.
    auto* mid = new QVBoxLayout;
    mid->addStretch(1);
    button_select = button("button_select");
    button_deselect = button("button_deselect");
    mid->addWidget(button_select);
    mid->addWidget(button_deselect);
    mid->addStretch(1);
    cols->addLayout(mid);

    // Right: the group.
    GroupListView = new QListWidget(this);
    GroupListView->setObjectName("GroupList");
    GroupListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cols->addWidget(GroupListView, 1);
    v->addLayout(cols, 1);

    ImportLabel = new QLabel(this);
    ImportLabel->setObjectName("ImportLabel");
    ImportLabel->setWordWrap(true);
    ImportLabel->hide();
    v->addWidget(ImportLabel);

    auto* bar = new QHBoxLayout;
    button_new = button("button_new");
    button_load = button("button_load");
    button_save = button("button_save");
    button_import = button("button_import");
    button_export = button("button_export");
    button_ok = button("button_ok");
    button_cancel = button("button_cancel");
    for (QPushButton* b : {button_new, button_load, button_save, button_import, button_export})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(button_ok);
    bar->addWidget(button_cancel);
    v->addLayout(bar);
    button_ok->setDefault(true);

    connect(button_select, &QPushButton::clicked, this, &TGroupDialog::button_selectClick);
    connect(button_deselect, &QPushButton::clicked, this, &TGroupDialog::button_deselectClick);
    connect(button_new, &QPushButton::clicked, this, &TGroupDialog::button_newClick);
    connect(button_load, &QPushButton::clicked, this, &TGroupDialog::button_loadClick);
    connect(button_save, &QPushButton::clicked, this, &TGroupDialog::button_saveClick);
    connect(button_import, &QPushButton::clicked, this, &TGroupDialog::button_importClick);
    connect(button_export, &QPushButton::clicked, this, &TGroupDialog::button_exportClick);
    connect(button_up, &QPushButton::clicked, this, &TGroupDialog::button_upClick);
    connect(button_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(button_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // A double click opens a folder and adds a chart file.
    connect(GroupFilesView, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        // A folder item opens that folder; a chart file goes through button_selectClick, which
        // adds the selected chart files of the view.
        if (item->data(kIsFolderRole).toBool()) ShowFolder(item->data(kPathRole).toString());
        else button_selectClick();
    });
    // activated fires only on a user's choice, not on the setCurrentIndex in FillDirs, so
    // refilling the combo box from ShowFolder does not call ShowFolder again.
    connect(GroupDirs, &QComboBox::activated, this,
            [this](int i) { ShowFolder(GroupDirs->itemData(i).toString()); });
    resize(720, 460);
}

void TGroupDialog::SetDataDir(const QString& dir) {
    dataDir_ = dir;
    // A non-empty folder gets a trailing '/', while an empty one stays empty.
    if (!dataDir_.isEmpty() && !dataDir_.endsWith('/')) dataDir_ += '/';
}

void TGroupDialog::Prepare() {
    // Captions are set on every Prepare, so a language changed since the last opening shows up;
    // the file view and group list are then refilled from dataDir_ and GroupList.
    setWindowTitle(Tx("gSelect"));
    button_new->setText(Tx("gNew"));
    button_load->setText(Tx("gLoad"));
    button_save->setText(Tx("gSave"));
    button_import->setText(Tx("gImport"));
    button_export->setText(Tx("gExport"));
    button_cancel->setText(Tx("gCancel"));
    button_ok->setText(Tx("gOK"));
    button_select->setText(Tx("gSelectFiles") + " >");
    button_deselect->setText("< " + Tx("gDeselect"));
    button_up->setText(Tx("gUp"));
    ShowFolder(dataDir_);
    ShowGroup();
}

void TGroupDialog::FillDirs() {
    GroupDirs->clear();
    const QString root = NoSlash(dataDir_);
    // Item data equals the text, so findData below can look up a folder by its slash-free path.
    GroupDirs->addItem(root, root);
    QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // The recursive walk stops after 500 folders, which bounds the time spent on a large data
    // tree.
    for (int n = 0; it.hasNext() && n < 500; ++n) {
        const QString d = it.next();
        GroupDirs->addItem(d, d);
    }
    const QString shown = NoSlash(folder_);
    int at = GroupDirs->findData(shown);
    // The shown folder can lie outside the data folder (after Up) or beyond the 500-folder cap; it
    // is then appended, so the combo box always shows the current folder.
    if (at < 0) {
        GroupDirs->addItem(shown, shown);
        at = GroupDirs->count() - 1;
    }
    GroupDirs->setCurrentIndex(at);
}

void TGroupDialog::ShowFolder(const QString& dir) {
    // An empty dir falls back to the data folder.
    folder_ = NoSlash(dir.isEmpty() ? dataDir_ : dir);
    GroupFilesView->clear();
    QDir d(folder_);
    // Folders come first, in brackets, then the "*.aaf" files, each group sorted by name ignoring
    // case.
    for (const QFileInfo& fi :
         d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem("[" + fi.fileName() + "]", GroupFilesView);
        item->setData(kPathRole, fi.absoluteFilePath());
        item->setData(kIsFolderRole, true);
    }
    for (const QFileInfo& fi :
         d.entryInfoList(QStringList{"*.aaf"}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(fi.fileName(), GroupFilesView);
        item->setData(kPathRole, fi.absoluteFilePath());
        item->setData(kIsFolderRole, false);
    }
    FolderLabel->setText(folder_);
    // FillDirs runs last because it reads the folder_ just set.
    FillDirs();
}

void TGroupDialog::ShowGroup() {
    GroupListView->clear();
    GroupListView->addItems(GroupList);
}

QStringList TGroupDialog::GroupFiles() const {
    QStringList out;
    // Each stored entry is passed with the data folder to GroupEntryFile to get its file name.
    for (const QString& e : GroupList) out << Q(GroupEntryFile(S(e), S(dataDir_)));
    return out;
}

void TGroupDialog::SetImportFile(const QString& file) {
    importFile_ = file;
    // The label is hidden when no import file is preset.
    ImportLabel->setText(file.isEmpty() ? QString() : Tx("gImport") + ": " + file);
    ImportLabel->setVisible(!file.isEmpty());
}

void TGroupDialog::Changed() {
    ShowGroup();
    emit GroupChanged();
}

QString TGroupDialog::Ask(bool save, const QString& start, const QString& filter, const QString& title) {
    // The hook receives no title; the title is only used by the Qt dialogs.
    if (AskFileName) return AskFileName(save, start, filter);
    return save ? QFileDialog::getSaveFileName(this, title, start, filter)
                : QFileDialog::getOpenFileName(this, title, start, filter);
}

bool TGroupDialog::MayReplace(const QString& file) {
    // A file that does not exist yet may be written without asking.
    if (!QFileInfo::exists(file)) return true;
    return msg_->Ask(S(file) + " " + Text("exists.") + "\r\n\r\n" + Text("Replace it?"),
                     tMsgButtons::YesNo) == tMsgAnswer::Yes;
}

// ---- the group ------------------------------------------------------------------------------

void TGroupDialog::button_selectClick() {
    std::vector<std::string> group;
    // AddToGroup reports whether it added the file; folder items are skipped.
    for (const QString& e : GroupList) group.push_back(S(e));
    bool added = false;
    for (QListWidgetItem* item : GroupFilesView->selectedItems()) {
        if (item->data(kIsFolderRole).toBool()) continue;
        added |= AddToGroup(group, S(item->data(kPathRole).toString()), S(dataDir_));
    }
    // GroupList is rebuilt and GroupChanged emitted only when at least one file was added.
    if (!added) return;
    GroupList.clear();
    for (const std::string& e : group) GroupList << Q(e);
    Changed();
}

void TGroupDialog::button_deselectClick() {
    QList<int> rows;
    // This relies on the list rows matching GroupList indices, as ShowGroup fills the list in
    // order.
    for (QListWidgetItem* item : GroupListView->selectedItems()) rows << GroupListView->row(item);
    if (rows.isEmpty()) return;
    // Removing from the highest row down keeps lower indices valid: for rows 1 and 3, row 3 goes
    // first and row 1 still names the same entry.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows) GroupList.removeAt(r);
    Changed();
}

void TGroupDialog::button_newClick() {
    GroupList.clear();
    GroupName.clear();
    Changed();
}

void TGroupDialog::button_upClick() {
    QDir d(folder_);
    // cdUp fails at the file-system root, and the view then stays as it is.
    if (d.cdUp()) ShowFolder(d.absolutePath());
}

// ---- group files ----------------------------------------------------------------------------

void TGroupDialog::button_loadClick() {
    const QString file = Ask(false, dataDir_, FilterName("fZGP") + " (*.zgp)", Tx("gLoad"));
    if (file.isEmpty()) return;
    if (!QFileInfo::exists(file)) {
        msg_->Error(Text("File not found"));
        return;
    }
    // GroupName and GroupList are replaced only after the file was read successfully.
    const tResult<std::vector<std::string>> read = ReadGroupFile(S(file));
    if (!read) {
        msg_->Error(read.Message());
        return;
    }
    const std::vector<std::string>& files = read.Value();
    GroupName = file;
    GroupList.clear();
    std::vector<std::string> group;
    // Each read file goes through AddToGroup against the data folder, so loaded entries take the
    // same form as entries added by hand.
    for (const std::string& f : files) AddToGroup(group, f, S(dataDir_));
    for (const std::string& e : group) GroupList << Q(e);
    Changed();
}

void TGroupDialog::button_saveClick() {
    QString file = Ask(true, dataDir_, FilterName("fZGP") + " (*.zgp)", Tx("gSave"));
    if (file.isEmpty()) return;
    // A suffix is added only when there is none: "group" becomes "group.zgp", but "group.txt" is
    // kept.
    if (QFileInfo(file).suffix().isEmpty()) file += ".zgp";
    if (!MayReplace(file)) return;
    GroupName = file;
    // Entries relative to the data folder only in a group file that lies in it: a group file
    // elsewhere names its charts with full paths, so that it reads the same from anywhere.
    const bool inData =
        NoSlash(QFileInfo(file).absolutePath()) == NoSlash(QFileInfo(dataDir_).absoluteFilePath());
    std::vector<std::string> entries;
    // GroupFiles gives absolute names, and AddToGroup turns them back into entries with either the
    // data folder or an empty base.
    for (const QString& f : GroupFiles()) AddToGroup(entries, S(f), inData ? S(dataDir_) : std::string());
    if (const tStatus st = WriteGroupFile(S(file), entries); !st) {
        msg_->Error(st.Message);
        return;
    }
    msg_->Information(S(QFileInfo(file).fileName()) + " " + Text("saved"));
}

// ---- import and export ----------------------------------------------------------------------

void TGroupDialog::button_importClick() {
    QString file = importFile_;
    // A preset import file is used without a file dialog.
    if (file.isEmpty()) file = Ask(false, dataDir_, "AAF + QCK (*.aaf *.qck)", Tx("gImport"));
    if (file.isEmpty()) return;
    // The preset is cleared before the import runs, even if it then fails, so the next Import asks
    // for a file.
    SetImportFile({});
    if (!QFileInfo::exists(file)) {
        msg_->Error(Text("File not found"));
        return;
    }
    tImportResult r;
    // The charts are written into DefaultImportFolder of the source file; r receives the written
    // files, the folder, the renamed files and the skipped ones.
    if (const tStatus st = ImportCharts(S(file), DefaultImportFolder(S(file)), r); !st) {
        msg_->Error(st.Message);
        return;
    }
    std::vector<std::string> group;
    for (const QString& e : GroupList) group.push_back(S(e));
    // The imported files are appended to the existing group, not put in place of it.
    AddAllToGroup(group, r.Files, S(dataDir_));
    GroupList.clear();
    for (const std::string& e : group) GroupList << Q(e);
    Changed();
    // The file view moves to the import folder so the new chart files are visible.
    ShowFolder(Q(r.Folder));
    std::string text = std::to_string(r.Written) + " " + Text("ImportsSaved") + "\r\n" +
                       Text("gImportFolder") + " " + r.Folder;
    // Renamed files are capped at 20 like the problems; each line shows the first name and the new
    // file name.
    for (size_t i = 0; i < r.Renamed.size() && i < kShownProblems; ++i)
        text += "\r\n" + r.Renamed[i].first + " " + Text("gRenamed") + " " +
                S(QFileInfo(Q(r.Renamed[i].second)).fileName());
    text += ProblemLines(r.Skipped);
    msg_->Information(text);
}

void TGroupDialog::button_exportClick() {
    QString file = Ask(true, dataDir_, "AAF (*.aaf);;QCK (*.qck)", Tx("gExport"));
    if (file.isEmpty()) return;
    // Any suffix other than "aaf" or "qck" (case ignored) gets ".aaf" appended: "list.txt" becomes
    // "list.txt.aaf", and "list.QCK" is kept.
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix != "aaf" && suffix != "qck") file += ".aaf";
    if (!MayReplace(file)) return;
    std::vector<std::string> files;
    for (const QString& f : GroupFiles()) files.push_back(S(f));
    tExportResult r;
    if (const tStatus st = ExportGroup(files, S(file), r); !st) {
        // Skipped files are reported together with the error as well.
        msg_->Error(st.Message + ProblemLines(r.Skipped));
        return;
    }
    msg_->Information(S(QFileInfo(file).fileName()) + " " + Text("saved") + ProblemLines(r.Skipped));
}

}  // namespace zd
