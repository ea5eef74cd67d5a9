// The main window: input box with the slots One, Two and Comp, top panel with the mode menus,
// right area with the Data, wheel, geography, search, preferences and tutorial pages.
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolButton>

#include <array>
#include <functional>
#include <memory>

#include "app/gui/pages/pagemodule.h"
#include "app/gui/pages/slotpanel.h"
#include "app/gui/widgets/textpane.h"
#include "app/gui/window/messages.h"
#include "app/gui/window/quickactions.h"
#include "core/aspects.h"
#include "core/catalogue.h"
#include "core/midpoints.h"
#include "core/sabian.h"
#include "core/transits.h"
#include "geo/globemodel.h"
#include "model/controller.h"
#include "model/modemenus.h"
#include "model/settings.h"
#include "model/workspace.h"
#include "render/qtstr.h"

class QBoxLayout;
class QGridLayout;
class QHBoxLayout;
class QProgressDialog;
class QSslConfiguration;

namespace zd {

struct tChartResult;
class TKeyboardForm;
class TUpdateCheck;
class TAtlasDialog;
enum class tAtlasCaller;

// How the program was started.
struct tStartOptions {
    QStringList Arguments;          // command line without the program name
    QString ProgramDir;             // CurrDir; empty = the program's data folder (ProgramDirs)
    tMessages* Messages = nullptr;  // null = message boxes on screen
    QSize Screen;                   // screen size for the layout; empty = the primary screen's
    QString SettingsFile;           // settings file to use; empty = the usual place (PrefsFilePath)
    std::shared_ptr<QSslConfiguration> UpdateSsl;  // TLS of the update check; null = the system's
};

enum class tLayout { Full, Medium, Compact };

// What a wheel shortcut asks of the wheel page in view (or of the input page's wheel).
enum class tWheelKey { Print, Copy, Export, Earlier, Later };

// Position of a slot in the window's per-slot arrays (One, Two, Comp).
inline int Idx(tOneTwoCo s) { return static_cast<int>(s); }

class TMainWindow : public QMainWindow, public TPageHost {
    Q_OBJECT
public:
    explicit TMainWindow(const tStartOptions& options = {});
    ~TMainWindow() override;

    // ---- Directories (each ending in "/") ----------------------------------------------
    QString CurrDir;  // the program directory
    // The directories of the settings (Ws.Settings), the data folder as it could be made.
    QString DataDir() const { return Q(Ws.Settings.DataDir); }
    QString HelpDir() const { return Q(Ws.Settings.HelpDir); }
    QString ImgDir() const { return Q(Ws.Settings.ImgDir); }
    QString AtlasDir() const { return Q(Ws.Settings.AtlasDir); }
    QString EphDir() const { return Q(Ws.Settings.EphDir); }

    // ---- Start-up state ----------------------------------------------------------------
    bool TouchHintMode = false;
    bool ShowTutorial = false, OpenGL = false, DSTisActive = false;
    bool NewAnalysis = true, InitLanguage = true;
    int TimeDiff = 0;
    tLayout Layout = tLayout::Full;
    QString InboxHeadline, WheelHeadline, MCString;
    QStringList PlanetPhaseShort, StdListNow, ExtdListNow;

    // ---- Preferences and languages (prefspage.cpp, mainwindow_prefs.cpp, translate.cpp) ----
    class TPrefsPage* Prefs = nullptr;              // the controls of the "Preferences" page
    QStringList LanList, LanTutList, LanSabList;    // code and file suffixes per language item
    QString LanSuffix, LanTutSuffix, LanSabSuffix;  // of the language in use ("" for English)
    QString MCStringH, ICStringH;
    void BuildLanguageList();
    void LoadPrefsClick(QObject* Sender);
    void def_combo_hsysChange();
    void rgLanguageClick();
    void TranslateWithCare();
    void ShowTextMessage(const std::string& key, int count, tMsgType kind);
    // Loads a language file over the built-in English texts; a file that cannot be read or
    // lacks texts is reported once (false when it could not be read: the old texts stay).
    bool LoadLanguageFile(const QString& file);
    QString PrefsPath() const;      // the settings file in use
    QString AboutFileName() const;  // the about text of the language, in HelpDir
    // The settings the computations and drawings read, taken from the page's controls.
    tOrbs PrefOrbs() const;
    tMinorDisplay PrefMinors() const;
    bool PrefBlackWhite() const;
    int PrefRulership() const;
    // Mirrors what the drawings read (the page's colour mode, orbs, minor bodies, zodiac mode
    // and default place, and the language's texts) into Ws.Prefs.
    void PrefsToWorkspace();
    void updateweightsum();
    void PrefsToSettings();  // mirrors the page into Ws.Settings (and Ws.Prefs)

    // ---- Chart state: the workspace (slots, settings) ---------------------------------------
    tWorkspace Ws;
    tChartController Ctl{Ws};  // computes the workspace's slots

    // ---- Chart computation ---------------------------------------------------------------
    // A request for the slot of the active input page; CalcSlot runs a request and shows it
    // (clicked: asked for by a button, so a Sabian list brings the Data page forward).
    tComputeRequest Request(tOneTwoCo slot, tComputeScope scope, bool again) const;
    void CalcAll(tComputeScope scope, bool again, bool clicked);
    void RefreshAll(bool clicked);
    void OneCalcClick(QObject* Sender);
    void MarkMovedOne();

    // ---- Now and Clear -------------------------------------------------------------------
    void one_button_nowClick();

    // ---- Window behaviour ------------------------------------------------------------------
    void InBoxChange(bool byUser);
    void RightAreaChange();

    // ---- Text panes --------------------------------------------------------------------------
    void SetRightOne(const QString& name);

    // ---- Field checks when leaving a field ---------------------------------------------------
    // Runs the check of the field; false when it failed (message shown, field reset).
    bool CheckField(QWidget* field);

    // ---- Operations of later parts (hooks that do nothing yet) -------------------------------
    void CalcTransitList(tOneTwoCo slot);
    void WriteSabianList(tOneTwoCo slot);
    void WriteMidpointList(tOneTwoCo slot);
    void ClearACG();

    // ---- Geography (geopage.cpp) -------------------------------------------------------------
    tGlobeModel Globe;                  // what the globe view draws
    class TGeoPage* GeoPage = nullptr;  // the "Geography" page
    void LoadHoroscope(const QString& file);

    // ---- Time-search lists, midpoints and Sabian symbols (mainwindow_transits.cpp) ----------
    bool CalcStop = false;                   // set by the progress dialog's Cancel
    QProgressDialog* Calculating = nullptr;  // progress of the running list; nil between runs
    bool LoadSabians();                      // for LanSabSuffix; false when not available

    // ---- Composite, Davison and synastry (mainwindow_composite.cpp) ---------------------------
    void RefreshMultipleLabels(int slot);  // after an overlay switch, with several bodies selected

    // ---- Chart files, stored relocation places and events (mainwindow_files.cpp) ------------
    // Asks for a chart file name: save = false with the directory to open in, save = true with
    // the proposed name. Returns the chosen name, empty when cancelled. Unset: the file dialogs.
    std::function<QString(bool save, const QString& start, const QString& filter)> AskFileName;
    tOneTwoCo ActiveSlot() const;
    void button_loadClick();
    void button_saveClick();

    // ---- Atlas dialog (mainwindow_files.cpp) -------------------------------------------------
    TAtlasDialog* atlas = nullptr;

    // ---- Chart groups (mainwindow_groups.cpp) -------------------------------------------------
    class TGroupDialog* GroupDialog = nullptr;
    // The groups of the search page, the analysis page and the name search (entries relative to
    // DataDir where inside it), and the source texts of those pages: DataDir or "Group" + name.
    QStringList GroupSearch, GroupLeftbox;
    QString IncSearchSource;
    QPushButton *IncSearchGroup = nullptr, *button_selgroups = nullptr, *button_selgroups_analyze = nullptr;

    // ---- Quick actions (mainwindow_shell.cpp) -------------------------------------------------
    tActionList ActionList;  // played by btn0 .. btn7
    std::array<QPushButton*, kActionCount> btn{};
    void LoadActions();  // from the settings file; sets the captions
    void btnClick(int n);

    // ---- Touch keyboard and tablet mode (mainwindow_shell.cpp) ---------------------------------
    TKeyboardForm* Keyboard = nullptr;  // made by the first rgTabletClick, then hidden/shown
    bool TabletMode() const override;
    // Tablet mode only: shows the keyboard for a tapped field, placed by the field's class
    // (TouchPlacementClass) or at offset from the main window's top-left corner.
    void ActivateTouchKeyboard(QWidget* field);
    void ActivateTouchKeyboardAt(QWidget* field, QPoint offset);

    // ---- Update check (mainwindow_shell.cpp) -------------------------------------------------
    TUpdateCheck* UpdateCheck = nullptr;  // the running check; null when none runs

    // ---- Widgets ---------------------------------------------------------------------------
    QFrame *TopPanel = nullptr, *LeftPanel = nullptr, *RightPanel = nullptr;
    QFrame *ControlPanel8x6 = nullptr, *ControlPanel10x6 = nullptr, *MidpointPanel = nullptr;
    QLabel *LabelInbox = nullptr, *LabelRightHead = nullptr;
    QToolButton* LeftPanelClose = nullptr;
    QTabWidget *InBox = nullptr, *RightArea = nullptr, *LeftBox = nullptr, *RightBox = nullptr;
    TSlotPanel *One = nullptr, *Two = nullptr;
    QWidget *PageOne = nullptr, *PageTwo = nullptr, *PageComp = nullptr, *PageIncSearch = nullptr;
    QLineEdit *comp_date = nullptr, *comp_time = nullptr, *comp_lon = nullptr, *comp_lat = nullptr,
              *comp_tz = nullptr;
    QPushButton *comp_button_radix = nullptr, *comp_button_list = nullptr;
    QPushButton *comp_button_gen1 = nullptr, *comp_button_gen2 = nullptr;
    QLabel *laPerson1 = nullptr, *laPerson2 = nullptr, *CompLabelGen1 = nullptr, *CompLabelGen2 = nullptr,
           *HelpOnComposites = nullptr, *HelpOnDavison = nullptr;
    QComboBox *combo_Birthplanet = nullptr, *combo_transits = nullptr, *combo_midpoint = nullptr;
    QLabel *LabelBirthPlanetCombo = nullptr, *LabelTransitCombo = nullptr;
    QPushButton* button_mundane = nullptr;
    QPushButton* Logo = nullptr;
    std::array<TTextPane*, 3> reNatal{};  // reNatalOne, reNatalTwo, reComp
    TTextPane* reNow = nullptr;
    std::array<QWidget*, 3> tabNatal{};  // tabNatalOne, tabNatalTwo, tabComp
    QWidget* tabNow = nullptr;
    std::array<QLabel*, 3> LabelPlanets{};
    std::array<TTextPane*, 3> reText{};  // reTextOne, reTextTwo, reTextComp
    std::array<QWidget*, 3> tabText{};
    std::array<QToolButton*, 3> Lock{};
    std::array<QToolButton*, 3> Copy{};
    std::array<QLabel*, 3> LabelListhead{}, LabelListsub{};
    QWidget *PageData = nullptr, *PageWheelOne = nullptr, *PageWheelTwo = nullptr, *PageWheelComp = nullptr,
            *PageGeo = nullptr, *PageSearch = nullptr, *PagePrefs = nullptr, *PageTutorial = nullptr;
    std::array<class TWheelPage*, 3> WheelPages{};  // picture, labels and controls (wheelpage.cpp)
    class TGeoForm* GeoForm = nullptr;              // the globe view on the geography page (geoform.cpp)
    QPushButton *ClearButtonTwo = nullptr, *SynButtonOne = nullptr, *SynButtonTwo = nullptr;
    QToolButton* LockButtonComp = nullptr;
    QPushButton *SynButtonCompOne = nullptr, *SynButtonCompTwo = nullptr;
    class TTutorialPage* TutorialPage = nullptr;  // the "Tutorial" page (tutorialpage.h)
    // Collections of chart files (mainwindow_search.cpp, searchpages.cpp).
    class TIncSearchPage* IncSearch = nullptr;
    class TPositionSearchPage* PositionSearch = nullptr;
    class TAnalyzePage* Analyze = nullptr;
    QTabWidget* SearchTabs = nullptr;
    class TSearchModule* Search = nullptr;  // the three pages as one module (searchmodule.h)

    tMessages& Msg() { return *messages_; }

signals:
    void FirstPainted();
    // A group was chosen in the group dialog: 0 name search, 1 search page, 2 analysis page.
    void GroupsSelected(int page);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* obj, QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void UpdatePositionsHead();
    // The row names beside a positions list (of the combined chart: composite).
    QStringList PositionRowLabels(bool composite) const;
    // ---- The pages' host (pagemodule.h): pages reach it through TPageHost only -------------
    tWorkspace& Workspace() override { return Ws; }
    tMessages& Messages() override { return *messages_; }
    tSlotInput SlotFields(int slot) const override;
    int ActiveInputSlot() const override;
    std::string ChartDir() const override;
    std::string LanguageSuffix() const override;
    std::string TutorialSuffix() const override { return S(LanTutSuffix); }
    bool TouchHintsOn() const override { return TouchHintMode; }
    void ShowInputPage(int slot) override;
    void ShowWheelPage(int slot) override;
    void ComputeAgain(int slot) override;
    void SetSlotMoment(int slot, const std::string& date, const std::string& time) override;
    void RelocateSlot(int slot, const std::string& tz, const std::string& lon,
                      const std::string& lat) override;
    void LeaveCycleMode() override;
    void ChooseModes(int birth, int transit, int midpoint) override;
    void ShowOverlaySwitches(int slot, bool wheelView) override;
    void ToggleOverlay(int slot) override;
    void ToggleTouchHints() override { TouchHintsClick(); }
    void OpenAtlas(tAtlasCaller caller) override { button_atlasClick(caller); }
    void ComputeSlot(int slot, bool withList) override;
    void LoadDavisonInto(int slot) override { LoadDavison(slot == 1 ? tOneTwoCo::two : tOneTwoCo::one); }
    void LoadChartFile(const std::string& file, int slot) override { LoadFoundChart(Q(file), slot == 1); }
    void RedrawWheel(int slot) override;
    void WheelDrawn(int slot) override;

    // ---- The window's own steps and state: called and read only by the window itself ----
    bool InitGlyphs = true;
    QString ICString;
    QStringList GroupAnalyze;
    QString SearchSource, AnalyzeSource;
    QLabel* LabelMidpointCombo = nullptr;
    void FormCreate();
    void FormShow();
    bool FormClose();  // true: may close
    void FormDestroy();
    void BuildPrefsPage();
    bool button_saveprefsClick();
    void rgSkinClick();
    // The logo of the top panel: the picture file, or the name in text when it cannot be read.
    void ShowLogo(const QString& file);
    void LowGlyphsChange();
    void PrefsPageToWorkspace();  // the page's part of PrefsToWorkspace
    // The fixed stars' list and orb of the page into the workspace when the catalogue knows
    // every name and the orb is one; else one message and false.
    bool ApplyStarPrefs();
    void ShowStarPrefs();  // the workspace's fixed-star preferences into the page
    void CalcSlot(const tComputeRequest& rq, bool clicked);
    void RefreshSyn();
    void ListCalcClick(QObject* Sender);
    void TwoCalcClick(QObject* Sender);
    void MarkMovedTwo();
    void two_button_nowClick();
    void ClearButtonTwoClick();
    // The unsaved-changes question; true when the caller must stop.
    bool AskSaveChart(bool all);
    // The layout for the logical size the screen leaves for windows, the window sized to it.
    void ApplyLayout(QSize screen);
    // The part of its screen the window may take (the simulated screen of a test).
    QRect AvailableArea() const;
    // Keeps the window with its frame within AvailableArea: never larger, moved inside it.
    void FitToScreen();
    // The wheel's controls beside the picture or above it, by the width the wheel pages have.
    void PlaceWheelControls();
    void ToggleCommandsClick();
    void ToggleInputPanelClick();
    void ControlPanel8x6Click();
    void LogoClick();
    void button_mundaneClick();
    void SetRightTwo(const QString& name);
    void SetRightComp(const QString& name);
    void reNowMouseDown();
    void FillNowPane();
    void DrawWheelPage(tOneTwoCo slot);
    void ShowComposite(const tCompositeOutcome& out, tOverlay overlay);
    void TurnGlobeTo(tOneTwoCo slot, double lon, double lat);
    bool SaveSlotChart(tOneTwoCo slot);  // the chart-file save; returns Ws.SaveResult
    void EndProgress();                  // closes the progress dialog for good
    void reTextMouseDown(TTextPane* sender, Qt::MouseButton button, QPoint pos);
    void DerivedModeClick(tOneTwoCo pressed, QObject* Sender);
    void LoadDavison(tOneTwoCo slot);  // the Davison data into slot one or two
    void SynButtonOneClick();
    void SynButtonTwoClick();
    void SynButtonCompOneClick();
    void SynButtonCompTwoClick();
    void ConnectChartFileButtons();
    bool SaveChartFile(tOneTwoCo slot);  // sets and returns Ws.SaveResult
    void button_saverelocClick(TSlotPanel* p);
    void button_loadrelocClick(TSlotPanel* p);
    void button_delrelocClick(TSlotPanel* p);
    void button_reloconClick(TSlotPanel* p);
    void button_relocoffClick(TSlotPanel* p);
    void ShowRelocColours(TSlotPanel* p);
    void button_saveeventClick(TSlotPanel* from);
    void button_loadeventClick(TSlotPanel* from);
    void button_deleventClick(TSlotPanel* p);
    // Creates the atlas dialog anew (at start-up and after a change of the language).
    void CreateAtlasDialog();
    void button_atlasClick(tAtlasCaller caller);
    void CreateGroupDialog();
    // Shows the group dialog with the group (and a file of several charts ready to import);
    // true with the new group when closed with OK.
    bool ShowGroupDialog(QStringList& group, const QString& importFile = {});
    QString GroupSourceText() const;  // "Group" + " " + group file name; empty for no group
    QStringList GroupChartFiles(const QStringList& group) const;  // absolute file names
    void button_selgroupsClick(bool analysis);
    void IncSearchGroupClick(const QString& importFile = {});
    void ShowGroupsOnPages(int page);
    // A file of several charts, or a .qck list: the group dialog, ready to import it.
    bool IsGroupFile(const QString& file) const;
    void OpenGroupFile(const QString& file);  // the groups' files and source texts on the collection pages
    void BuildQuickActions(QBoxLayout* into);
    void ShowActionCaptions();
    bool SaveActions();  // all eight into the settings file
    void button_editshortcutsClick();
    void rgTabletClick();    // tablet mode from the preference "Tablet"
    void TouchHintsClick();  // any of the three touch-hint buttons
    void DeactivateTouchKeyboard();
    // The text fields of a dialog below root open the keyboard at offset when tapped.
    void WatchTouchFields(QWidget* root, QPoint offset);
    // ---- The keyboard (mainwindow_keys.cpp) -------------------------------------------------
    void BuildKeyboard();  // the shortcuts of the window and the mnemonics of its main buttons
    void WheelKey(tWheelKey key);
    void StepPage(int delta);  // the next (+1) or previous (-1) visible page of the right area
    // The main buttons' mnemonics: taken off before the language changes (its texts are found
    // by their captions) and set again for the new captions.
    void ClearMnemonics();
    void AssignMnemonics();
    void StartUpdateCheck();  // in the background; silent unless a newer build is found
    QWidget* Central = nullptr;
    class TCompPage* CompPage = nullptr;  // the "Composite" input page (comppage.h)
    class TDataPage* DataPage = nullptr;  // the "Data" page (datapage.h); the members below are its
    std::array<QLabel*, 3> WheelSpace{};
    void BuildSearchPages();
    // Loads a chart file found by a search into slot One or Two (after asking about unsaved changes).
    void LoadFoundChart(const QString& file, bool two);
    // Registers a page: it is initialised now, then told of each drawn slot and each change of
    // the language or of tablet mode.
    void RegisterPage(TPageModule* page);
    TSlotPanel* Panel(tOneTwoCo slot) { return slot == tOneTwoCo::two ? Two : One; }
    bool FirstPaintDone() const { return firstPaint_; }
    void BuildTopPanel();
    void BuildLeftPanel();
    void BuildRightPanel();
    QWidget* BuildDataPage();
    QWidget* BuildWheelPage(int slot);
    QWidget* BuildCompPage();
    void BuildCompSynButtons(QWidget* page, QHBoxLayout* bar);
    QWidget* EmptyPage(const char* name, const char* captionKey);
    void FillMenus();
    void RefillMenusKeepingChoice();  // FillMenus with the three body menus' selections kept
    void PrepareSlotTwo();
    void NowInto(tOneTwoCo slot);
    void CalcError(tOneTwoCo slot, const std::string& key);
    // The form of a slot read into the workspace (fields checked as when left, tabs opened).
    void ReadSlotForm(tOneTwoCo slot);
    // What a computation did to one slot: panes, lists, wheel, pages.
    void ShowSlotRun(const tSlotRun& run, const tCompositeOutcome& composite, tOverlay overlay, bool clicked);
    // One warning per folder: an ephemeris folder that does not exist or holds no ephemeris
    // file, and a minor-body folder without its data; the computation goes on without them.
    void CheckEphemerisDirs(const std::string& epheDir);
    void SetRight(int slot, const QString& name);
    void PlaceLeftPanel();
    QString InputHint(QWidget* field) const;
    bool LilithOsculating() const { return Ws.Settings.Lilith == 1; }

    tStartOptions options_;
    std::unique_ptr<tMessages> ownMessages_;
    tMessages* messages_ = nullptr;
    bool shown_ = false, firstPaint_ = false, destroyed_ = false, closing_ = false;
    bool startMaximized_ = false;  // the screen is larger than the layout
    bool checking_ = false;
    std::string epheDirChecked_, minorDirChecked_;  // folders already checked (and warned about)
    QObject* prefsWatch_ = nullptr;                 // checks the preference fields when they are left
    QStringList languageReported_;                  // language files already reported as unusable
    std::vector<std::pair<bool, QString>> languagePending_;  // (unreadable, message) to show
                                                             // once the window is up
    bool noBrowser_ = false;
    std::vector<TPageModule*> pages_;  // registered pages, in registration order
    QString chartFileArg_;
};

// The chart data directory to use for wanted (ending in "/"): wanted itself, created when
// missing; when it cannot be made or written, "charts" in the user's documents (or data)
// location, created likewise. Falls back to wanted when nothing can be made.
QString UsableDataDir(const QString& wanted);

// Where the touch keyboard goes for a field of the main window: 0 chart input, comments and
// search fields, 1 weights, default location and relocation, 2 directory fields, 3 the
// geography page's coordinates, 4 the orbs; -1 for a widget that is no text field.
int TouchPlacementClass(const QWidget* field);
QPoint TouchPlacementOffset(int placementClass);

// Drops a slot input's list of stored relocation places and its stored events.
void DropStoredPlacesAndEvents(tSlotInput& in);

// Registers the program's own font files of dir (fonts in the program directory) for this
// process; returns the number registered.
int RegisterProgramFonts(const QString& dir);
void UnregisterProgramFonts();

}  // namespace zd
