// The group dialog: composes a group (an ordered list of chart files) from the chart files of
// the data folder, saves and loads it as a group file (".zgp"), imports files of several charts
// (a multi-chart ".aaf" file or a Quick*Chart ".qck" list) as single chart files, and exports the
// group into one multi-chart ".aaf" file or one ".qck" list. The files work is the files
// library's (files/group.h); this is only its window.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

#include "app/gui/window/messages.h"

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace zd {

class TGroupDialog : public QDialog {
    Q_OBJECT
public:
    explicit TGroupDialog(tMessages& msg, QWidget* parent = nullptr);

    // The data folder (ending in "/"): the file view starts there, and group entries inside it are
    // held relative to it.
    void SetDataDir(const QString& dir);
    QString DataDir() const { return dataDir_; }
    // Captions in the current language; the file view rooted in the data folder.
    void Prepare();

    // The group being edited (entries relative to the data folder where inside it).
    QStringList GroupList;
    // The group file last loaded or saved; empty for a new group.
    QString GroupName;
    // Shows the group's entries in the list.
    void ShowGroup();
    // The chart files of the group as absolute file names, in order.
    QStringList GroupFiles() const;

    // A file of several charts to import with the next click on Import (no file dialog then);
    // empty: Import asks for the file.
    void SetImportFile(const QString& file);
    QString ImportFile() const { return importFile_; }

    // Asks for a file name (save = false: a file to open in start; save = true: a file to write).
    // Unset: the file dialogs. Tests answer here.
    std::function<QString(bool save, const QString& start, const QString& filter)> AskFileName;

    // ---- Controls ----------------------------------------------------------------------
    QListWidget* GroupFilesView = nullptr;  // folders and "*.aaf" files of the shown folder
    QComboBox* GroupDirs = nullptr;         // the folder shown: the data folder and its folders
    QListWidget* GroupListView = nullptr;   // the entries of the group
    QLabel* FolderLabel = nullptr;
    QLabel* ImportLabel = nullptr;
    QPushButton *button_select = nullptr, *button_deselect = nullptr, *button_new = nullptr,
                *button_load = nullptr, *button_save = nullptr, *button_import = nullptr,
                *button_export = nullptr, *button_up = nullptr, *button_ok = nullptr,
                *button_cancel = nullptr;

    // The folder the file view shows.
    QString Folder() const { return folder_; }
    void ShowFolder(const QString& dir);

    void button_selectClick();
    void button_deselectClick();
    void button_newClick();
    void button_loadClick();
    void button_saveClick();
    void button_importClick();
    void button_exportClick();
    void button_upClick();

signals:
    // Any change of the group (the statistics must be computed afresh).
    void GroupChanged();

private:
    QString Ask(bool save, const QString& start, const QString& filter, const QString& title);
    // True when the file may be written: it does not exist, or the user agreed to replace it.
    bool MayReplace(const QString& file);
    void FillDirs();
    void Changed();

    tMessages* msg_;
    QString dataDir_, folder_, importFile_;
};

}  // namespace zd
