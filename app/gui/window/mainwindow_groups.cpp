// The main window's chart groups: the group dialog opened from the "Group" button of the name
// search, the "Select Group" button of the search page, and a file of several charts chosen for
// loading; the groups of the search, analysis and name-search pages and their source texts.
#include <QBoxLayout>
#include <QFileInfo>
#include <QVBoxLayout>

#include "app/gui/dialogs/groupdialog.h"
#include "app/gui/pages/searchpages.h"
#include "app/gui/window/mainwindow.h"
#include "core/lang.h"
#include "files/chartfile.h"
#include "render/qtstr.h"

namespace zd {

void TMainWindow::CreateGroupDialog() {
    GroupDialog = new TGroupDialog(Msg(), this);
    connect(GroupDialog, &TGroupDialog::GroupChanged, this, [this] {
        NewAnalysis = true;
        Analyze->NewAnalysis = true;
    });
    // The buttons that open it sit on the collection pages, beside their folder buttons.
    IncSearchGroup = IncSearch->IncSearchGroup;
    button_selgroups = PositionSearch->button_selgroups_search;
    button_selgroups_analyze = Analyze->button_selgroups_analyze;
    connect(IncSearchGroup, &QPushButton::clicked, this, [this] { IncSearchGroupClick(); });
    connect(button_selgroups, &QPushButton::clicked, this, [this] { button_selgroupsClick(false); });
    connect(button_selgroups_analyze, &QPushButton::clicked, this, [this] { button_selgroupsClick(true); });
    connect(this, &TMainWindow::GroupsSelected, this, &TMainWindow::ShowGroupsOnPages);
}

bool TMainWindow::ShowGroupDialog(QStringList& group, const QString& importFile) {
    if (!GroupDialog) CreateGroupDialog();
    GroupDialog->SetDataDir(DataDir());
    GroupDialog->GroupList = group;
    GroupDialog->SetImportFile(importFile);
    GroupDialog->Prepare();
    if (GroupDialog->exec() != QDialog::Accepted) return false;
    group = GroupDialog->GroupList;
    return true;
}

QString TMainWindow::GroupSourceText() const {
    if (!GroupDialog || GroupDialog->GroupList.isEmpty()) return {};
    const QString name = QFileInfo(GroupDialog->GroupName).fileName();
    return Tx("Group") + " " + (name.contains('.') ? name.left(name.size() - 4) : name);
}

QStringList TMainWindow::GroupChartFiles(const QStringList& group) const {
    QStringList out;
    QString dir = DataDir();
    if (!dir.isEmpty() && !dir.endsWith('/')) dir += '/';
    for (const QString& e : group) out << (QFileInfo(e).isAbsolute() ? e : dir + e);
    return out;
}

void TMainWindow::button_selgroupsClick(bool analysis) {
    QStringList group = analysis ? GroupAnalyze : GroupSearch;
    if (!ShowGroupDialog(group)) return;
    if (analysis) NewAnalysis = true;
    GroupAnalyze = GroupSearch = group;
    SearchSource = AnalyzeSource = GroupSourceText();
    emit GroupsSelected(analysis ? 2 : 1);
}

void TMainWindow::IncSearchGroupClick(const QString& importFile) {
    if (ShowGroupDialog(GroupLeftbox, importFile)) IncSearchSource = GroupSourceText();
    // The name search's list is refreshed also after Cancel.
    emit GroupsSelected(0);
}

bool TMainWindow::IsGroupFile(const QString& file) const {
    return file.endsWith(".qck", Qt::CaseInsensitive) || IsGroupChartFile(S(file));
}

void TMainWindow::OpenGroupFile(const QString& file) {
    Msg().Information(GroupFileMessage());
    InBox->setCurrentWidget(PageIncSearch);
    IncSearchGroupClick(file);
}

void TMainWindow::ShowGroupsOnPages(int page) {
    // A page's source field takes the group's text; without a group, a field that named one
    // goes back to the data folder.
    auto show = [this](TCollectionPage* p, QLineEdit* field, const QStringList& group,
                       const QString& source) {
        p->Group = GroupChartFiles(group);
        p->GroupBase = DataDir();
        if (!source.isEmpty()) field->setText(source);
        else if (TCollectionPage::InGroupMode(field->text())) field->setText(WithTrailingSlash(DataDir()));
    };
    if (page == 0) {
        show(IncSearch, IncSearch->IncSearchDir, GroupLeftbox, IncSearchSource);
        IncSearch->Search();
        return;
    }
    show(PositionSearch, PositionSearch->diredit_search, GroupSearch, SearchSource);
    show(Analyze, Analyze->diredit_analyze, GroupAnalyze, AnalyzeSource);
    Analyze->NewAnalysis = true;
}

}  // namespace zd
