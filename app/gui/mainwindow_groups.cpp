// The main window's chart groups: the group dialog opened from the "Group" button of the name
// search, the "Select Group" button of the search page, and a file of several charts chosen for
// loading; the groups of the search, analysis and name-search pages and their source texts.
#include <QBoxLayout>
#include <QFileInfo>
#include <QVBoxLayout>

#include "app/gui/groupdialog.h"
#include "app/gui/mainwindow.h"
#include "app/gui/qtstr.h"
#include "core/lang.h"

namespace zd {

void TMainWindow::CreateGroupDialog() {
    GroupDialog = new TGroupDialog(Msg(), this);
    connect(GroupDialog, &TGroupDialog::GroupChanged, this, [this] { NewAnalysis = true; });
    // The buttons that open it: "Group" on the name-search page, "Select Group" on the search page.
    auto addButton = [this](QWidget* page, const char* name) {
        auto* layout = qobject_cast<QBoxLayout*>(page->layout());
        if (!layout) layout = new QVBoxLayout(page);
        auto* b = new QPushButton(page);
        b->setObjectName(name);
        b->setAutoDefault(false);
        layout->insertWidget(0, b, 0, Qt::AlignLeft | Qt::AlignTop);
        if (layout->count() == 1) layout->addStretch(1);
        return b;
    };
    IncSearchGroup = addButton(PageIncSearch, "IncSearchGroup");
    button_selgroups = addButton(PageSearch, "button_selgroups");
    ShowGroupCaptions();
    connect(IncSearchGroup, &QPushButton::clicked, this, [this] { IncSearchGroupClick(); });
    connect(button_selgroups, &QPushButton::clicked, this, [this] { button_selgroupsClick(false); });
}

void TMainWindow::ShowGroupCaptions() {
    if (IncSearchGroup) IncSearchGroup->setText(Tx("Group"));
    if (button_selgroups) button_selgroups->setText(Tx("gSelect"));
}

bool TMainWindow::ShowGroupDialog(QStringList& group, const QString& importFile) {
    if (!GroupDialog) CreateGroupDialog();
    ShowGroupCaptions();
    GroupDialog->SetDataDir(DataDir);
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
    QString dir = DataDir;
    if (!dir.isEmpty() && !dir.endsWith('/')) dir += '/';
    for (const QString& e : group) out << (QFileInfo(e).isAbsolute() ? e : dir + e);
    return out;
}

void TMainWindow::button_selgroupsClick(bool analysis) {
    QStringList group = analysis ? GroupAnalyze : GroupSearch;
    if (!ShowGroupDialog(group)) return;
    if (analysis) NewAnalysis = true;
    GroupAnalyze = GroupSearch = group;
    const QString source = GroupSourceText();
    SearchSource = AnalyzeSource = source.isEmpty() ? DataDir : source;
    emit GroupsSelected(analysis ? 2 : 1);
}

void TMainWindow::IncSearchGroupClick(const QString& importFile) {
    if (ShowGroupDialog(GroupLeftbox, importFile)) {
        const QString source = GroupSourceText();
        IncSearchSource = source.isEmpty() ? DataDir : source;
    }
    // The name search's list is refreshed also after Cancel.
    emit GroupsSelected(0);
}

}  // namespace zd
