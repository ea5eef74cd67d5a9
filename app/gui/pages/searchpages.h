// The pages that work on collections of chart files: the name search of the input box, and on
// the right-hand "Search" page the position search and the analysis with its bar chart. Each
// page reads the collection itself; loading a found chart is asked of the main window through
// LoadChart.
#pragma once

#include <QAbstractTableModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

#include "analysis/chartsearch.h"
#include "analysis/statistics.h"
#include "render/analyzechart.h"

namespace zd {

// The source folder of a page: its text, with a trailing "/".
QString WithTrailingSlash(const QString& dir);

// Common to the three pages: the folder question (a test answers it) and the load request.
class TCollectionPage : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    // Asks for a folder starting in start; empty when cancelled. Null: the system's dialog.
    std::function<QString(const QString& start)> AskFolder;
    // The chart files of the page's group (absolute paths) and the data folder its entries are
    // relative to; read instead of a folder while the source field names a group.
    QStringList Group;
    QString GroupBase;
    // A source text names a group when it begins as the word "Group" does.
    static bool InGroupMode(const QString& source);
    // The progress dialog of a scan shows after this long (ms); a short scan shows none.
    int ProgressAfterMs = 500;
    // Called on the scanning thread before it reads (a test holds the scan here).
    std::function<void(const tScanControl&)> ScanStarted;

signals:
    // Load the chart file into slot One (two = false) or Two.
    void LoadChart(const QString& file, bool two);

protected:
    QString ChooseFolder(const QString& start);
    // The chart files of a source text and the folder their directories are shown relative to:
    // the group's files, or every chart file of the folder tree (unreadable folders skipped).
    std::vector<std::string> SourceFiles(const QString& source, std::vector<tSkippedFile>& skipped,
                                         std::string& base) const;
    // Runs work (a scan of files files under control) on a thread of its own, the window kept
    // responsive, with a progress dialog whose Cancel stops it. False when cancelled.
    bool RunScan(size_t files, tScanControl& control, const std::function<void()>& work);
    // The skipped files of a run: a line each in the list (file and reason).
    static void ShowSkipped(QListWidget* list, const std::vector<tSkippedFile>& skipped);
};

// The rows of the name search: a view of the listing kept in memory, so that a keystroke costs
// the search and not the making of table items (name, "Load One", "Load Two", directory).
class TNameResultsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetRows(const tNameIndex* index, std::vector<size_t> rows);
    const tNameIndex::tEntry* Entry(int row) const;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void Retranslate();  // captions and the "Load" cells in the language now in use

private:
    const tNameIndex* index_ = nullptr;
    std::vector<size_t> rows_;
};

// The search page of the input box: chart files whose name contains the typed text. The folder is
// listed when the page is shown or the folder changes; each keystroke searches that listing.
class TIncSearchPage : public TCollectionPage {
    Q_OBJECT
public:
    explicit TIncSearchPage(QWidget* parent = nullptr);
    QLineEdit *IncSearchEdit, *IncSearchDir;
    QPushButton *IncSearchSeldir, *IncSearchGroup;
    QToolButton* DirStartExplorerButton;  // the folder in the system's file manager
    QLabel *PatternLabel, *label_dirorgroup;
    // Opens a folder's address (unset: the system's file manager).
    std::function<void(const QUrl&)> OpenFolder;
    QTableView* IncSearchResults;  // name, "Load One", "Load Two", directory
    TNameResultsModel* IncSearchModel;

    void SetFolder(const QString& dir);  // lists the folder and searches
    void Relist();                       // reads the folder's listing again
    void Search();                       // the typed text against the listing
    void Retranslate();
    void OpenFolderClick();
    const tNameIndex& Index() const { return index_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void CellClicked(int row, int column);
    QString Listing() const;  // what the listing is of: the folder, or the group and its files
    tNameIndex index_;
    QString listed_;
};

// The position search: a body in a sign or house, over a folder tree.
class TPositionSearchPage : public TCollectionPage {
    Q_OBJECT
public:
    explicit TPositionSearchPage(QWidget* parent = nullptr);
    QLineEdit* diredit_search;
    QPushButton *button_seldir_search, *button_selgroups_search, *button_search;
    QListWidget *list_search_planets, *list_search_signs;
    QTableWidget* sg_search_results;  // position, name, directory, "Load One", "Load Two"
    QLabel* LabelSkipped;
    QListWidget* list_search_skipped;

    void Run();
    void Retranslate();
    QString DefSearchDir;  // the folder of the last run

signals:
    void FolderChosen(const QString& dir);

private:
    void CellClicked(int row, int column);
    std::vector<tSearchMatch> matches_;
};

// The analysis: statistics of the chosen bodies, drawn as bars into AnalyzeSpace.
class TAnalyzePage : public TCollectionPage {
    Q_OBJECT
public:
    explicit TAnalyzePage(QWidget* parent = nullptr);
    QLineEdit* diredit_analyze;
    QPushButton *button_seldir_analyze, *button_selgroups_analyze, *button_analyze;
    QPushButton *AnalyzeCopy, *AnalyzePrint;  // the diagram to the clipboard, to a printer
    QListWidget *list_analyze_planets, *list_analyze, *list_analyze_weighed;
    QLabel* AnalyzeSpace;
    QLabel* LabelSkipped;
    QListWidget* list_analyze_skipped;

    // The body weights used at the next count.
    std::function<tPlanetWeights()> Weights;
    bool NewAnalysis = true;
    const tAnalyzeResult& Result() const { return result_; }
    const tAnalyzeDrawing& Drawing() const { return drawing_; }
    const QImage& Picture() const { return picture_; }

    void Run();     // counts when needed, then draws
    void Redraw();  // draws the chosen statistic from the last count
    void Retranslate();
    void CopyClick();
    void PrintClick();
    // The printer of the page, kept between jobs so that the dialog's choices stay.
    QPrinter& Printer() { return *printer_; }

signals:
    void FolderChosen(const QString& dir);
    // A message for the user: information, or an error.
    void Inform(const QString& text, bool error);

private:
    tAnalyzeResult result_;
    tAnalyzeDrawing drawing_;
    QImage picture_;
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace zd
