/*
 * Builds and runs the program's main window: the top panel of menus, the left panel of input pages
 * for charts One, Two and the composite, and the right panel of data, wheel, geography, search,
 * preferences and tutorial pages. FormCreate assembles everything once, from the locale, the
 * language files and the settings; the first showEvent then runs FormShow, which fills slot One
 * with the present moment and opens a chart file named on the command line. A computation reads
 * the active slot's fields into Ws.Slots (ReadSlotForm), passes a request to Ctl and writes each
 * returned slot run into the panes and wheels (ShowSlotRun). The layout follows the available
 * screen size, and the window's event filter checks each input field when it loses the focus.
 */
#include "app/gui/window/mainwindow.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <map>

#include "app/gui/pages/aspectspane.h"
#include "app/gui/pages/comppage.h"
#include "app/gui/pages/datapage.h"
#include "app/gui/pages/geopage.h"
#include "app/gui/pages/prefspage.h"
#include "app/gui/pages/tutorialpage.h"
#include "app/gui/pages/wheelpage.h"
#include "app/gui/widgets/atlaslink.h"
#include "app/gui/widgets/flowlayout.h"
#include "app/gui/widgets/geoform.h"
#include "app/gui/widgets/lotspane.h"
#include "app/gui/window/qtmessages.h"
#include "core/chartcalc.h"
#include "core/dirs.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"
#include "core/minorbodies.h"
#include "core/validate.h"
#include "core/version.h"
#include "files/chartfile.h"
#include "model/panelogic.h"
#include "render/qtstr.h"
#include "render/wheel.h"

namespace zd {
namespace {

// Indexed by slot 0, 1 or 2 to name the wheel space labels; slot 2 gives "WheelSpaceComp".
const char* const kSlotSuffix[3] = {"One", "Two", "Comp"};

// Margins, frames and spacing around the right panel's pages, in pixels.
constexpr int kWindowChrome = 14;

// The program's own font files, registered for this process only.
QList<int> gFontIds;

// The window's content in its scrolling area: as large as the area, never below the content's
// minimum. (The content's rows that wrap would otherwise have the area size it by their widest
// preference.)
class TContentHolder : public QWidget {
public:
    // Takes the content as its child: the scroll area sizes the holder, and the holder in turn
    // sizes the content.
    explicit TContentHolder(QWidget* content) : content_(content) { content->setParent(this); }
    QSize minimumSizeHint() const override { return content_->minimumSizeHint(); }
    // The preferred size is the minimum as well, so the scroll area never asks for more than the
    // content's minimum.
    QSize sizeHint() const override { return content_->minimumSizeHint(); }

protected:
    bool event(QEvent* e) override {
        // When the content's layout changes, the new minimum is passed up to the scroll area and
        // the content is stretched over the holder again.
        if (e->type() == QEvent::LayoutRequest) {
            updateGeometry();
            content_->setGeometry(rect());
        }
        return QWidget::event(e);
    }
    // Each resize stretches the content over the whole holder.
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        content_->setGeometry(rect());
    }

private:
    QWidget* content_;
};

}  // namespace

// Drops a slot input's list of stored relocation places and its stored events.
void DropStoredPlacesAndEvents(tSlotInput& in) {
    // Every stored list is emptied and both indexes go back to -1.
    in.RelocPlaces.clear();
    in.CountryList.clear();
    in.LonList.clear();
    in.LatList.clear();
    in.RelocIndex = -1;
    in.Events.clear();
    in.EventIndex = -1;
}

int RegisterProgramFonts(const QString& dir) {
    QStringList files;
    // Paths are joined without a separator, so dir must end in '/'.
    for (const char* f : {"HamburgSymbols.ttf", "moon_phases.ttf", "strfnsan.ttf"}) files << dir + f;
    // The fonts shipped in "fonts/" (glyphs and text of the wheel).
    const QDir shipped(dir + "fonts");
    // Sorted by name, so the fonts are registered in the same order on every run.
    for (const QString& f : shipped.entryList({"*.ttf", "*.otf"}, QDir::Files, QDir::Name))
        files << shipped.filePath(f);
    for (const QString& path : files) {
        // Missing files are skipped. A file Qt cannot load returns a negative id and is skipped
        // too. gFontIds is not emptied first, so the count returned includes fonts from earlier
        // calls.
        if (!QFile::exists(path)) continue;
        int id = QFontDatabase::addApplicationFont(path);
        if (id >= 0) gFontIds << id;
    }
    return gFontIds.size();
}

void UnregisterProgramFonts() {
    // Every id registered so far is removed and the list is emptied, so a later registration
    // starts a fresh count.
    for (int id : gFontIds) QFontDatabase::removeApplicationFont(id);
    gFontIds.clear();
}

// =============================================================================================
// Construction and life cycle
// =============================================================================================

TMainWindow::TMainWindow(const tStartOptions& options) : options_(options) {
    setObjectName("TMainWindow");
    // The window filters its own events to catch its first paint (see eventFilter).
    installEventFilter(this);
    // Messages passed in the options are used but not owned; otherwise the window creates a Qt
    // message implementation, which ownMessages_ keeps alive for the window's lifetime.
    if (options_.Messages) {
        messages_ = options_.Messages;
    } else {
        ownMessages_ = std::make_unique<tQtMessages>(this);
        messages_ = ownMessages_.get();
    }
    FormCreate();
}

TMainWindow::~TMainWindow() {
    // Widgets going away lose their focus and their pages: no field checks and no handlers of
    // the window from here on, while the window is still whole. Afterwards the child widgets are
    // destroyed with nothing left that reaches back into the window.
    closing_ = true;
    for (QObject* o : findChildren<QObject*>()) {
        o->removeEventFilter(this);
        QObject::disconnect(o, nullptr, this, nullptr);
    }
    delete prefsWatch_;
    prefsWatch_ = nullptr;
    FormDestroy();
    // The central widget is taken and deleted here, while the window's members still exist, rather
    // than later by QMainWindow's destructor.
    delete takeCentralWidget();
}

void TMainWindow::FormCreate() {
    // 1. Platform flags and the date format from the user's locale.
    QLocale loc = QLocale::system();
    std::array<std::string, 7> days;
    // QLocale numbers the days from 1 (Monday) to 7 (Sunday); index 0 takes day 7, so the array
    // runs Sunday to Saturday.
    for (int d = 0; d < 7; ++d) days[d] = S(loc.dayName(d == 0 ? 7 : d, QLocale::ShortFormat));
    // The C locale (no language set) has no usable short date: day.month.year then.
    const bool cLocale = loc.language() == QLocale::C;
    SetCurrentDateFormat(
        MakeDateFormat(cLocale ? std::string("dd.MM.yyyy") : S(loc.dateFormat(QLocale::ShortFormat)),
                       S(loc.timeFormat(QLocale::LongFormat)), days, S(loc.amText()), S(loc.pmText())));

    // 2. Program directory.
    CurrDir = options_.ProgramDir.isEmpty() ? QString::fromStdString(ProgramDirs().ProgramDir)
                                            : options_.ProgramDir;
    // Paths are built by appending file names to CurrDir, so it always ends with '/'.
    if (!CurrDir.endsWith('/')) CurrDir += '/';
    // Only -nobrowser is recognized, in any letter case; other dash arguments are ignored. The
    // first non-dash argument becomes the chart file and later ones are ignored.
    for (const QString& a : options_.Arguments) {
        if (a.compare("-nobrowser", Qt::CaseInsensitive) == 0) noBrowser_ = true;
        else if (!a.startsWith('-') && chartFileArg_.isEmpty()) chartFileArg_ = a;
    }

    // Language texts (the language choice itself belongs to the preferences). The built-in
    // English texts stand in for whatever the file lacks.
    {
        // The built-in texts from the Qt resource are set as the fallback before the file next to
        // the program is loaded, so keys missing from that file still have a text.
        QFile builtIn(":/zodiarch/res.lng");
        if (builtIn.open(QIODevice::ReadOnly))
            CurrentLanguage().SetFallbackBytes(builtIn.readAll().toStdString());
    }
    LoadLanguageFile(CurrDir + "res.lng");

    // Settings needed at start-up.
    tIniDocument ini;
    (void)ini.Load(S(PrefsPath()));
    // The result of loading the settings file is not checked; start-up goes on with whatever the
    // document holds.
    Ws.Settings = ReadStartSettings(ini, S(CurrDir));
    Ws.Settings.DataDir = S(UsableDataDir(Q(Ws.Settings.DataDir)));
    // The own ephemeris of the distant minor bodies lies next to the program.
    SetMinorBodyDataDir(S(CurrDir + "ephe"));
    // House system 5, or any system whose angles lie apart from the cusps, uses the "E" variants
    // of the MC and IC captions.
    const bool equalAngles =
        Ws.Settings.HouseSystem == 5 || AnglesApartFromCusps(HouseSysLetter(Ws.Settings.HouseSystem));
    std::string mcKey = equalAngles ? "MCStringE" : "MCString";
    std::string icKey = equalAngles ? "ICStringE" : "ICString";
    MCString = Tx(mcKey);
    ICString = Tx(icKey);
    InboxHeadline = Tx("LeftPanel");
    WheelHeadline = Tx("RightPanel");
    for (const std::string& p : CommaTextToList(Text("PlanetPhaseShort"))) PlanetPhaseShort << Q(p);
    PrefsToWorkspace();

    setWindowTitle("Zodiarch");
    // On a screen smaller than the smallest layout (a high scale factor on a small screen) the
    // window scrolls rather than reaching past the screen; elsewhere it never needs to.
    auto* windowScroll = new QScrollArea(this);
    windowScroll->setObjectName("WindowScroll");
    windowScroll->setFrameShape(QFrame::NoFrame);
    windowScroll->setWidgetResizable(true);
    Central = new QWidget;
    Central->setObjectName("Central");
    // The holder sits between the scroll area and the content, so the content fills the area but
    // never shrinks below its minimum.
    windowScroll->setWidget(new TContentHolder(Central));
    // Filtered as well, for its first paint (see eventFilter).
    Central->installEventFilter(this);
    setCentralWidget(windowScroll);
    // The three panels are created with Central as parent here and placed into the layout just
    // below.
    BuildTopPanel();
    BuildLeftPanel();
    BuildRightPanel();
    BuildSearchPages();
    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    body->addWidget(LeftPanel);
    // Only the right panel stretches; the left panel is fixed at 340 pixels wide.
    body->addWidget(RightPanel, 1);
    auto* v = new QVBoxLayout(Central);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    v->addWidget(TopPanel);
    v->addLayout(body, 1);

    // 3. Layout by the logical size the screen leaves for windows (panels and docks taken off).
    QSize screen = AvailableArea().size();
    // Without screen information a 1280 × 800 screen is assumed, which gives the Full layout
    // (wider than 999, higher than 739).
    if (screen.isEmpty()) screen = QSize(1280, 800);
    ApplyLayout(screen);

    // 5. Tutorial page.
    RegisterPage(TutorialPage);
    ShowTutorial = TutorialPage->HasTutorial();
    // With no tutorial, its tab stays hidden.
    if (!ShowTutorial) RightArea->setTabVisible(RightArea->indexOf(PageTutorial), false);

    // 6.-8. The language list and the preferences page filled from the settings file (which
    // applies the language and the glyph option without their follow-up messages).
    OpenGL = false;
    // Set only around the three calls below and cleared right after, so later preference changes
    // get the normal handling.
    InitGlyphs = InitLanguage = true;
    BuildPrefsPage();
    BuildLanguageList();
    LoadPrefsClick(nullptr);
    InitGlyphs = InitLanguage = false;
    // The globe on the geography page (or the reason why there is none).
    // It takes the place the page keeps for it (the page's own controls stand beside it).
    GeoForm = new TGeoForm(Globe, ImgDir(), OpenGL, GeoPage);
    GeoForm->PlaceOn(GeoPage);
    // A point picked on the globe relocates the active chart.
    GeoForm->Relocate = [this](const tGeoPoint& p) { RelocateActiveChart(*this, p); };
    // 9. The picture of the preferences page.
    {
        QSvgRenderer svg(ImgDir() + "prefslogo.svg");
        QPixmap pic;
        if (svg.isValid()) {
            // Rendered in device pixels and then marked with the ratio, so the logo stays sharp on
            // dense screens. For example, a 100 × 50 picture at ratio 2 becomes a 200 × 100 pixmap
            // shown at 100 × 50.
            const qreal dpr = devicePixelRatioF();
            pic = QPixmap(svg.defaultSize() * dpr);
            pic.fill(Qt::transparent);
            QPainter p(&pic);
            svg.render(&p);
            p.end();
            pic.setDevicePixelRatio(dpr);
        }
        Prefs->PrefsLogo->setPixmap(pic);
        // Without a usable SVG the pixmap is null and the label is hidden.
        Prefs->PrefsLogo->setVisible(!pic.isNull());
    }

    // 10. The system's time zone.
    tLocalMoment m = LocalNow();
    DSTisActive = m.DSTisActive;
    TimeDiff = m.TimeDiff;

    // 11.-12. Per-slot state; the pages of slot Two and the composite wait for a chart Two.
    for (tSlotState& st : Ws.Slots) {
        // Every slot starts with no planets, no extended list, no overlay and no midpoint string.
        st.Planets.reset();
        st.Extended = false;
        st.Overlay = tOverlay::none;
        st.MidpointString.clear();
        st.SabiansActive = -2;
    }
    // Slot Two starts with its time marked unknown.
    Ws.Slots[1].TimeUnknown = true;
    RightArea->setTabVisible(RightArea->indexOf(PageWheelTwo), false);
    RightArea->setTabVisible(RightArea->indexOf(PageWheelComp), false);
    // The menus are filled only after the preferences were loaded, since their captions use
    // MCString, ICString and the Lilith setting.
    FillMenus();
    // InBoxChange(false) only sets the left heading; RightAreaChange then sets the right heading
    // and brings the matching input page forward.
    InBoxChange(false);
    RightAreaChange();
    ConnectChartFileButtons();
    CreateAtlasDialog();
    CreateGroupDialog();
    BuildKeyboard();
    // Hints stay visible for five seconds.
    for (QWidget* c : findChildren<QWidget*>())
        if (!c->toolTip().isEmpty()) c->setToolTipDuration(5000);
}

void TMainWindow::FormShow() {
    // Language files found unusable while the window was built.
    for (const auto& [unreadable, m] : languagePending_) {
        // Messages collected while the window was built are shown only now, when the window is on
        // screen: unreadable files as errors, the rest as warnings.
        if (unreadable) Msg().Error(S(m));
        else Msg().Warning(S(m));
    }
    languagePending_.clear();
    // 2. Without the globe the geography page stays hidden.
    if (!OpenGL) RightArea->setTabVisible(RightArea->indexOf(PageGeo), false);
    // 3.
    NewAnalysis = true;
    // A fresh start counts as unchanged for slot One.
    One->SetModified(false);
    // 4. The present sky in slot one.
    one_button_nowClick();
    // 5. Slot two waits as an empty event chart.
    PrepareSlotTwo();
    // 6. A chart file named on the command line.
    // A file of several charts opens the group dialog once the window is up.
    if (!chartFileArg_.isEmpty()) {
        // A group file is opened from the event loop, so its dialog appears after the window has
        // finished showing; a single chart loads at once.
        if (IsGroupFile(chartFileArg_)) QTimer::singleShot(0, this, [this] { OpenGroupFile(chartFileArg_); });
        else LoadHoroscope(chartFileArg_);
    }
    // 7. The about text in the right pane of slot one.
    TTextPane* pane = reText[0];
    pane->Clear();
    QString about = HelpDir() + AboutFileName();
    QFile f(about);
    // The about texts name the version as "{version}"; the program fills in its own.
    if (f.open(QIODevice::ReadOnly))
        pane->setHtml(QString::fromUtf8(f.readAll())
                          .replace("{version}", QString(kProgramVersion) + " (Build " + ZD_BUILD_TEXT + ")"));
    RightBox->setTabText(RightBox->indexOf(tabText[0]), Tx("About"));
    DataPage->ListHeading(0, "Zodiarch", "");
    // Only the first text tab stays visible, showing the about text.
    RightBox->setTabVisible(RightBox->indexOf(tabText[1]), false);
    RightBox->setTabVisible(RightBox->indexOf(tabText[2]), false);
    RightBox->setCurrentWidget(tabText[0]);
    // 8. Tablet mode from the preferences.
    rgTabletClick();
    // 9. The check for a newer build, when the user asked for it.
    if (Ws.Settings.LookForUpdates) StartUpdateCheck();
}

void TMainWindow::PrepareSlotTwo() {
    // Filling is raised around the texts the program puts in and lowered afterwards; CheckField
    // marks a change as unsaved only while it is down.
    Two->Filling = true;
    Two->SetKind(tChartKind::event);
    Two->person->setText("???");
    // A fixed placeholder date and time, the same values ClearButtonTwoClick writes; the place is
    // the default place from the settings.
    Two->date->setText(Q(FormatDate(1999, 10, 30)));
    Two->time->setText(Q(FormatTime(22, 45, 0)));
    Two->lon->setText(
        Q(FormatGeoDMS(Ws.Settings.LonDeg, Ws.Settings.LonMin, Ws.Settings.LonSec,
                       GlyphSet(Ws.Settings.LowGlyphs).glDeg, Ws.Settings.LonWest ? dirWest : dirEast)));
    Two->lat->setText(
        Q(FormatGeoDMS(Ws.Settings.LatDeg, Ws.Settings.LatMin, Ws.Settings.LatSec,
                       GlyphSet(Ws.Settings.LowGlyphs).glDeg, Ws.Settings.LatSouth ? dirSouth : dirNorth)));
    Two->Filling = false;
    Ws.Slots[1].CalcWhat = tDerivedMode::radix;
    Two->SetCalcWhat(tDerivedMode::radix);
    Two->SetModified(false);
    InBox->setTabVisible(InBox->indexOf(PageComp), false);
    // Slot Two's positions tab is emptied and hidden, along with the composite's, until
    // ReadSlotForm reads a chart Two.
    LeftBox->setTabText(LeftBox->indexOf(tabNatal[1]), "");
    LeftBox->setTabVisible(LeftBox->indexOf(tabNatal[1]), false);
    LeftBox->setTabVisible(LeftBox->indexOf(tabNatal[2]), false);
}

// True means the window may close; AskSaveChart answers true when the user cancelled or a save
// failed.
bool TMainWindow::FormClose() { return !AskSaveChart(true); }

void TMainWindow::FormDestroy() {
    // The cleanup runs only once, however often it is called.
    if (destroyed_) return;
    destroyed_ = true;
    CloseEphemeris();
    for (tSlotState& st : Ws.Slots) st.Planets.reset();
    StdListNow.clear();
    ExtdListNow.clear();
}

void TMainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // Only the first show runs the start-up work.
    if (!shown_) {
        shown_ = true;
        FormShow();
        // Maximized once it is on the screen (asked before, the state can get lost on the way).
        if (startMaximized_)
            QTimer::singleShot(0, this, [this] { setWindowState(windowState() | Qt::WindowMaximized); });
        // Fitted at once with the frame size known so far; the timed calls below repeat the fit as
        // the real frame becomes known.
        FitToScreen();
        // The frame is known once the window manager has framed the window.
        for (int ms : {0, 300, 1000}) QTimer::singleShot(ms, this, &TMainWindow::FitToScreen);
        // Moving to another screen fits the window to that screen's area.
        if (QWindow* win = windowHandle())
            connect(win, &QWindow::screenChanged, this, &TMainWindow::FitToScreen);
    }
}

void TMainWindow::closeEvent(QCloseEvent* e) {
    // The window closes only if no unsaved chart stopped it.
    if (FormClose()) e->accept();
    else e->ignore();
}

void TMainWindow::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // The wheel controls and the floating left panel depend on the window's width, so both are
    // placed again on every resize.
    PlaceWheelControls();
    PlaceLeftPanel();
}

bool TMainWindow::eventFilter(QObject* obj, QEvent* e) {
    // The first paint of the window's content (the window itself lies under its scroll area).
    if ((obj == this || obj == Central) && e->type() == QEvent::Paint && !firstPaint_) {
        firstPaint_ = true;
        emit FirstPainted();
    }
    // Every filtered field is checked when it loses the focus. checking_ keeps the message box and
    // the setFocus inside CheckField from starting a second check, and closing_ stops all checks
    // once the destructor has begun.
    if (e->type() == QEvent::FocusOut && !checking_ && !closing_) {
        auto* w = qobject_cast<QWidget*>(obj);
        if (w) CheckField(w);
    }
    // A press on the compact command panel hides the top panel and, in the Compact layout, the
    // input panel.
    if (e->type() == QEvent::MouseButtonPress && obj == ControlPanel8x6) ControlPanel8x6Click();
    return QMainWindow::eventFilter(obj, e);
}

// =============================================================================================
// Building the window
// =============================================================================================

void TMainWindow::BuildTopPanel() {
    TopPanel = new QFrame(Central);
    TopPanel->setObjectName("TopPanel");
    TopPanel->setFrameShape(QFrame::StyledPanel);
    auto* rows = new QVBoxLayout(TopPanel);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    auto* h = new QHBoxLayout;
    h->setSpacing(6);
    rows->addLayout(h);

    LabelBirthPlanetCombo = new QLabel(TopPanel);
    LabelBirthPlanetCombo->setObjectName("LabelBirthPlanetCombo");
    combo_Birthplanet = new QComboBox(TopPanel);
    combo_Birthplanet->setObjectName("combo_Birthplanet");
    combo_Birthplanet->setMaxVisibleItems(24);
    LabelTransitCombo = new QLabel(TopPanel);
    LabelTransitCombo->setObjectName("LabelTransitCombo");
    combo_transits = new QComboBox(TopPanel);
    combo_transits->setObjectName("combo_transits");
    combo_transits->setMaxVisibleItems(24);
    MidpointPanel = new QFrame(TopPanel);
    MidpointPanel->setObjectName("MidpointPanel");
    auto* mp = new QHBoxLayout(MidpointPanel);
    mp->setContentsMargins(0, 0, 0, 0);
    LabelMidpointCombo = new QLabel(Tx("LabelMidpointCombo"), MidpointPanel);
    LabelMidpointCombo->setObjectName("LabelMidpointCombo");
    combo_midpoint = new QComboBox(MidpointPanel);
    combo_midpoint->setObjectName("combo_midpoint");
    combo_midpoint->setMaxVisibleItems(24);
    // The workspace keeps the items chosen.
    connect(combo_Birthplanet, &QComboBox::currentIndexChanged, this, [this](int i) { Ws.Modes.Birth = i; });
    connect(combo_transits, &QComboBox::currentIndexChanged, this, [this](int i) { Ws.Modes.Transit = i; });
    connect(combo_midpoint, &QComboBox::currentIndexChanged, this, [this](int i) { Ws.Modes.Midpoint = i; });
    // The menus take the width of a usual item; the longest show in full in the open list.
    for (QComboBox* c : {combo_Birthplanet, combo_transits, combo_midpoint}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(12);
    }
    mp->addWidget(LabelMidpointCombo);
    mp->addWidget(combo_midpoint);
    button_mundane = new QPushButton(TopPanel);
    button_mundane->setObjectName("button_mundane");
    button_mundane->setAutoDefault(false);
    connect(button_mundane, &QPushButton::clicked, this, &TMainWindow::button_mundaneClick);

    auto* toggleTop = new QToolButton(TopPanel);
    toggleTop->setObjectName("ToggleCommandsTop");
    toggleTop->setText(">>>");
    connect(toggleTop, &QToolButton::clicked, this, &TMainWindow::ToggleCommandsClick);

    Logo = new QPushButton("Zodiarch", TopPanel);
    Logo->setObjectName("Logo");
    Logo->setFlat(true);
    Logo->setStyleSheet("font-weight: bold; color: #1f4e8c;");
    connect(Logo, &QPushButton::clicked, this, &TMainWindow::LogoClick);

    combo_Birthplanet->setToolTip(Tx("combo_BirthPlanet.Hint"));
    combo_transits->setToolTip(Tx("combo_Transits.Hint"));
    combo_midpoint->setToolTip(Tx("combo_midpoint.Hint"));

    // The menus with their captions wrap into a second row where the window is narrow.
    auto* menus = new TFlowLayout(nullptr, 6, 2);
    // Each caption and its combo go into the flow as one unit, so a wrap never separates them.
    for (auto [label, combo] : {std::pair<QLabel*, QComboBox*>{LabelBirthPlanetCombo, combo_Birthplanet},
                                {LabelTransitCombo, combo_transits}}) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(6);
        pair->addWidget(label);
        pair->addWidget(combo);
        menus->AddLayout(pair);
    }
    menus->AddWidget(MidpointPanel);
    menus->AddWidget(button_mundane);
    h->addLayout(menus, 1);
    h->addWidget(Logo, 0, Qt::AlignTop);
    h->addWidget(toggleTop, 0, Qt::AlignTop);
    BuildQuickActions(rows);
    // The mode captions follow the mode switch; start in birth-chart mode.
    Ws.CycleMode = true;
    // button_mundaneClick flips CycleMode, so setting it true first leaves it false afterwards,
    // with the captions for mode 0.
    button_mundaneClick();
}

void TMainWindow::FillMenus() {
    // The Lilith setting changes the birth and midpoint menu codes, so all three menus are
    // refilled from scratch and set back to item 0.
    bool lil = LilithOsculating();
    combo_Birthplanet->clear();
    // Captions that name the MC or IC use the current MCString and ICString.
    for (int i = 0; i < BirthMenuCount(); ++i)
        combo_Birthplanet->addItem(Q(MenuCaption(BirthMenuCode(i, lil), S(MCString), S(ICString))));
    combo_transits->clear();
    for (int i = 0; i < TransitMenuCount(); ++i)
        combo_transits->addItem(Q(MenuCaption(TransitMenuCode(i), S(MCString), S(ICString))));
    combo_midpoint->clear();
    for (int i = 0; i < MidpointMenuCount(); ++i)
        combo_midpoint->addItem(Q(MenuCaption(MidpointMenuCode(i, lil), S(MCString), S(ICString))));
    combo_Birthplanet->setCurrentIndex(0);
    combo_transits->setCurrentIndex(0);
    combo_midpoint->setCurrentIndex(0);
}

void TMainWindow::BuildLeftPanel() {
    LeftPanel = new QFrame(Central);
    LeftPanel->setObjectName("LeftPanel");
    LeftPanel->setFrameShape(QFrame::StyledPanel);
    LeftPanel->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(LeftPanel);
    v->setContentsMargins(2, 2, 2, 2);
    v->setSpacing(2);
    auto* head = new QHBoxLayout;
    LabelInbox = new QLabel(LeftPanel);
    LabelInbox->setObjectName("LabelInbox");
    LabelInbox->setStyleSheet("font-weight: bold;");
    LeftPanelClose = new QToolButton(LeftPanel);
    LeftPanelClose->setObjectName("LeftPanelClose");
    LeftPanelClose->setText("X");
    connect(LeftPanelClose, &QToolButton::clicked, this, &TMainWindow::ToggleInputPanelClick);
    head->addWidget(LabelInbox, 1);
    head->addWidget(LeftPanelClose);
    v->addLayout(head);

    InBox = new QTabWidget(LeftPanel);
    InBox->setObjectName("InBox");
    One = new TSlotPanel("one", InBox);
    Two = new TSlotPanel("two", InBox);
    // The panels scroll when the window is too low for them.
    auto scrolled = [&](QWidget* w, const char* name) {
        auto* sa = new QScrollArea(InBox);
        sa->setObjectName(name);
        sa->setWidget(w);
        sa->setWidgetResizable(true);
        sa->setFrameShape(QFrame::NoFrame);
        // No horizontal scrolling: the slot panel takes the panel's width and scrolls only
        // vertically.
        sa->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        return sa;
    };
    PageOne = scrolled(One, "One");
    PageTwo = scrolled(Two, "Two");
    PageComp = BuildCompPage();
    PageIncSearch = new QWidget(InBox);
    PageIncSearch->setObjectName("IncSearch");
    InBox->addTab(PageOne, Tx("Person1"));
    InBox->addTab(PageTwo, Tx("Person2"));
    InBox->addTab(PageComp, Tx("Composite"));
    InBox->addTab(PageIncSearch, Tx("IncSearch"));
    v->addWidget(InBox, 1);
    // Fixed at 340 pixels; PlaceWheelControls subtracts this width from the window's.
    LeftPanel->setFixedWidth(340);

    // tabBarClicked comes before currentChanged, so the flag tells a user's tab click from a
    // change made by code, and it is reset at every change. Being a function-local static, it is
    // shared by every main window.
    static bool userClick = false;
    connect(InBox->tabBar(), &QTabBar::tabBarClicked, this, [] { userClick = true; });
    connect(InBox, &QTabWidget::currentChanged, this, [this] {
        bool byUser = userClick;
        userClick = false;
        InBoxChange(byUser);
    });

    for (TSlotPanel* p : {One, Two}) {
        // Each edit and the comment are filtered, so CheckField runs when they lose the focus.
        for (QLineEdit* e : p->Edits()) e->installEventFilter(this);
        p->comment->installEventFilter(this);
        for (QPushButton* b : {p->button_radix, p->button_progr, p->button_prtr, p->button_dir,
                               p->button_solret, p->button_lunret}) {
            // All six calculation buttons go to the slot's handler, which tells them apart by the
            // sender.
            connect(b, &QPushButton::clicked, this,
                    [this, p, b] { p == One ? OneCalcClick(b) : TwoCalcClick(b); });
        }
        connect(p->button_list, &QPushButton::clicked, this, [this, p] { ListCalcClick(p->button_list); });
        // The previous and next buttons share one handler, and next picks the direction.
        for (const bool next : {false, true})
            connect(next ? p->button_retnext : p->button_retprev, &QPushButton::clicked, this,
                    [this, p, next] {
                        const int s = p == One ? 0 : 1;
                        // Acts only in a return mode with a chart already computed; any other
                        // click does nothing.
                        if (!IsReturnMode(Ws.Slots[s].CalcWhat) || !Ws.Slots[s].Chart) return;
                        ShowInputPage(s);
                        // ReturnStepDate gives the date to step to from the current chart. The
                        // time is emptied and RefreshAll computes the slot again.
                        p->date->setText(Q(ReturnStepDate(*Ws.Slots[s].Chart, next)));
                        p->time->clear();
                        RefreshAll(false);
                    });
        connect(p->relocoff, &QToolButton::clicked, this, [this, p] { button_relocoffClick(p); });
        connect(p->relocon, &QToolButton::clicked, this, [this, p] { button_reloconClick(p); });
    }
    connect(One->button_now, &QPushButton::clicked, this, &TMainWindow::one_button_nowClick);
    connect(Two->button_now, &QPushButton::clicked, this, &TMainWindow::two_button_nowClick);
}

QWidget* TMainWindow::BuildCompPage() {
    CompPage = new TCompPage(InBox);
    RegisterPage(CompPage);
    // The page's widgets are copied into window members, so the rest of the window reaches them by
    // these names.
    comp_date = CompPage->comp_date;
    comp_time = CompPage->comp_time;
    comp_tz = CompPage->comp_tz;
    comp_lon = CompPage->comp_lon;
    comp_lat = CompPage->comp_lat;
    comp_button_radix = CompPage->comp_button_radix;
    comp_button_list = CompPage->comp_button_list;
    comp_button_gen1 = CompPage->comp_button_gen1;
    comp_button_gen2 = CompPage->comp_button_gen2;
    laPerson1 = CompPage->laPerson1;
    laPerson2 = CompPage->laPerson2;
    CompLabelGen1 = CompPage->CompLabelGen1;
    CompLabelGen2 = CompPage->CompLabelGen2;
    HelpOnComposites = CompPage->HelpOnComposites;
    HelpOnDavison = CompPage->HelpOnDavison;
    return CompPage;
}

QWidget* TMainWindow::EmptyPage(const char* name, const char* captionKey) {
    auto* page = new QWidget(RightArea);
    page->setObjectName(name);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(4, 4, 4, 4);
    // Appended to RightArea, so the order of the calls fixes the order of the tabs.
    RightArea->addTab(page, Tx(captionKey));
    return page;
}

void TMainWindow::BuildRightPanel() {
    RightPanel = new QFrame(Central);
    RightPanel->setObjectName("RightPanel");
    auto* v = new QVBoxLayout(RightPanel);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);

    auto* head = new QHBoxLayout;
    head->setSpacing(4);
    // Builds a command strip with a button that toggles the top panel and, when withInput is set,
    // one that toggles the input panel, and adds it to the head row.
    auto commandPanel = [&](const char* name, bool withInput) {
        auto* f = new QFrame(RightPanel);
        f->setObjectName(name);
        f->setFrameShape(QFrame::StyledPanel);
        auto* h = new QHBoxLayout(f);
        h->setContentsMargins(2, 1, 2, 1);
        auto* sel = new QToolButton(f);
        sel->setObjectName(QString(name) + "_ToggleCommands");
        sel->setText(Tx("ToggleCommands"));
        connect(sel, &QToolButton::clicked, this, &TMainWindow::ToggleCommandsClick);
        h->addWidget(sel);
        if (withInput) {
            auto* inp = new QToolButton(f);
            inp->setObjectName(QString(name) + "_ToggleInputPanel");
            inp->setText(Tx("ToggleInputPanel"));
            connect(inp, &QToolButton::clicked, this, &TMainWindow::ToggleInputPanelClick);
            h->addWidget(inp);
        }
        head->addWidget(f);
        return f;
    };
    ControlPanel8x6 = commandPanel("ControlPanel8x6", true);
    ControlPanel10x6 = commandPanel("ControlPanel10x6", false);
    // Filtered for mouse presses (see eventFilter).
    ControlPanel8x6->installEventFilter(this);
    LabelRightHead = new QLabel(RightPanel);
    LabelRightHead->setObjectName("LabelRightHead");
    LabelRightHead->setStyleSheet("font-weight: bold;");
    head->addWidget(LabelRightHead, 1);
    v->addLayout(head);

    RightArea = new QTabWidget(RightPanel);
    RightArea->setObjectName("RightArea");
    v->addWidget(RightArea, 1);

    // Tabs are added in this order: data, the three wheels, geography, search, preferences and
    // tutorial. Elsewhere they are always found with indexOf.
    PageData = BuildDataPage();
    RightArea->addTab(PageData, Tx("TextArea"));
    PageWheelOne = BuildWheelPage(0);
    RightArea->addTab(PageWheelOne, Tx("WheelOne"));
    PageWheelTwo = BuildWheelPage(1);
    RightArea->addTab(PageWheelTwo, Tx("WheelTwo"));
    PageWheelComp = BuildWheelPage(2);
    RightArea->addTab(PageWheelComp, Tx("WheelComp"));
    GeoPage = new TGeoPage(*this, &Globe, RightArea);
    RegisterPage(GeoPage);
    PageGeo = GeoPage;
    RightArea->addTab(PageGeo, Tx("Geo"));
    PageSearch = EmptyPage("Search", "Search");
    PagePrefs = EmptyPage("Preferences", "Prefs");
    // Whether the tutorial may use a browser comes from noBrowser_, so the arguments must be read
    // before this runs, as FormCreate does.
    TutorialPage = new TTutorialPage(!noBrowser_, RightArea);
    PageTutorial = TutorialPage;
    RightArea->addTab(PageTutorial, Tx("Tutorial"));
    // Right click on the input and geography frames.
    new TPersonMouseDown(*this, {PageOne, PageTwo, PageComp, PageGeo}, this);
    connect(RightArea, &QTabWidget::currentChanged, this, &TMainWindow::RightAreaChange);
}

QWidget* TMainWindow::BuildDataPage() {
    DataPage = new TDataPage(MCString, RightArea);
    RegisterPage(DataPage);
    // The lots and aspects panes are registered as page modules alongside the data page itself.
    RegisterPage(DataPage->Lots);
    RegisterPage(DataPage->Aspects);
    LeftBox = DataPage->LeftBox;
    RightBox = DataPage->RightBox;
    reNatal = DataPage->reNatal;
    reNow = DataPage->reNow;
    tabNatal = DataPage->tabNatal;
    tabNow = DataPage->tabNow;
    LabelPlanets = DataPage->LabelPlanets;
    reText = DataPage->reText;
    tabText = DataPage->tabText;
    Lock = DataPage->Lock;
    Copy = DataPage->Copy;
    LabelListhead = DataPage->LabelListhead;
    LabelListsub = DataPage->LabelListsub;
    // The present moment's pane and the clicks on list lines are the window's.
    connect(reNow, &TTextPane::MouseDown, this, [this] { reNowMouseDown(); });
    for (TTextPane* pane : reText)
        connect(pane, &TTextPane::MouseDown, this,
                [this](TTextPane* p, Qt::MouseButton b, QPoint pos) { reTextMouseDown(p, b, pos); });
    // Switching the positions tab updates the heading for that tab's chart.
    connect(LeftBox, &QTabWidget::currentChanged, this, [this] { UpdatePositionsHead(); });
    return DataPage;
}

QWidget* TMainWindow::BuildWheelPage(int slot) {
    // Object names by slot; slot must be 0, 1 or 2.
    static const char* names[3] = {"WheelOne", "WheelTwo", "WheelComp"};
    auto* page = new QWidget(RightArea);
    page->setObjectName(names[slot]);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(2, 2, 2, 2);
    auto* bar = new QHBoxLayout;
    if (slot == 0) {
        SynButtonOne = new QPushButton(Tx("SynOn"), page);
        SynButtonOne->setObjectName("SynButtonOne");
        // Starts hidden; ReadSlotForm shows it once a chart Two is read while slot One holds a
        // radix chart.
        SynButtonOne->hide();
        connect(SynButtonOne, &QPushButton::clicked, this, &TMainWindow::SynButtonOneClick);
        bar->addWidget(SynButtonOne);
    } else if (slot == 1) {
        SynButtonTwo = new QPushButton(Tx("SynOn"), page);
        SynButtonTwo->setObjectName("SynButtonTwo");
        connect(SynButtonTwo, &QPushButton::clicked, this, &TMainWindow::SynButtonTwoClick);
        bar->addWidget(SynButtonTwo);
        ClearButtonTwo = new QPushButton(page);
        ClearButtonTwo->setObjectName("ClearButtonTwo");
        ClearButtonTwo->setText(QString::fromUtf8("\u2715"));
        ClearButtonTwo->setToolTip(Tx("ClearButtonTwo.Hint"));
        connect(ClearButtonTwo, &QPushButton::clicked, this, &TMainWindow::ClearButtonTwoClick);
        bar->addWidget(ClearButtonTwo);
    } else {
        LockButtonComp = new QToolButton(page);
        LockButtonComp->setObjectName("LockButtonComp");
        LockButtonComp->setText(Tx("LockButton"));
        LockButtonComp->setToolTip(Tx("LockCompHint"));
        LockButtonComp->setCheckable(true);
        bar->addWidget(LockButtonComp);
        // Checking the lock sets Ws.CompFrozen; ClearButtonTwoClick unchecks it.
        connect(LockButtonComp, &QToolButton::toggled, this, [this](bool on) { Ws.CompFrozen = on; });
        BuildCompSynButtons(page, bar);
    }
    bar->addStretch();
    v->addLayout(bar);
    auto* space = new QLabel(page);
    space->setObjectName(QString("WheelSpace") + kSlotSuffix[slot]);
    space->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    space->setMinimumSize(320, 240);
    // With the Ignored policy the label never grows the page to fit its picture; it only takes the
    // space the layout gives it, at least 320 × 240.
    space->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    WheelSpace[slot] = space;
    v->addWidget(space, 1);
    WheelPages[slot] = new TWheelPage(*this, slot, page, space);
    RegisterPage(WheelPages[slot]);
    return page;
}

// =============================================================================================
// Layout and panels
// =============================================================================================

QRect TMainWindow::AvailableArea() const {
    // A screen size given in the options replaces the real screen, placed at the origin.
    if (!options_.Screen.isEmpty()) return QRect(QPoint(0, 0), options_.Screen);
    // The window's own screen, else the primary one; with neither, the rectangle is empty, which
    // callers treat as unknown.
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

void TMainWindow::ApplyLayout(QSize screen) {
    // The body row is item 1 of Central's layout, after the top panel; this relies on the order
    // FormCreate builds it in.
    auto* body = static_cast<QHBoxLayout*>(Central->layout()->itemAt(1)->layout());
    // Each layout's designed size; the window takes that much of the screen, or the whole
    // screen (maximized) where it is larger, so that the pages grow with it.
    QSize designed;
    // Width up to 999 gives Compact (800 × 610). Wider screens get Full (1280 × 800) when the
    // height exceeds 739, else Medium (1280 × 610). For example, 1366 × 768 gives Full, 1280 × 720
    // gives Medium and 960 × 1080 gives Compact.
    if (screen.width() <= 999) {
        Layout = tLayout::Compact;
        designed = QSize(800, 610);
        TopPanel->hide();
        // The input panel floats over the right area at the top left and can be closed.
        body->removeWidget(LeftPanel);
        // Once out of the body row, the panel is no longer laid out; PlaceLeftPanel sets its
        // geometry itself.
        LeftPanel->hide();
        LeftPanelClose->show();
        ControlPanel10x6->hide();
        ControlPanel8x6->show();
    } else {
        // Put back at the front of the row when coming from the Compact layout, unless it is
        // already there.
        if (body->indexOf(LeftPanel) < 0) body->insertWidget(0, LeftPanel);
        LeftPanelClose->hide();
        LeftPanel->show();
        if (screen.height() > 739) {
            Layout = tLayout::Full;
            designed = QSize(1280, 800);
            TopPanel->show();
            ControlPanel8x6->hide();
            ControlPanel10x6->hide();
        } else {
            Layout = tLayout::Medium;
            designed = QSize(1280, 610);
            TopPanel->hide();
            ControlPanel8x6->hide();
            ControlPanel10x6->show();
        }
    }
    if (auto* t = TopPanel->findChild<QToolButton*>("ToggleCommandsTop"))
        t->setVisible(Layout != tLayout::Full);
    // The window takes the designed size but never more than the screen; Medium on a 1280 × 720
    // screen gets 1280 × 610.
    resize(designed.boundedTo(screen));
    // A real screen larger than the design in either direction makes the window start maximized
    // (see showEvent); a size given in the options never does.
    if (options_.Screen.isEmpty() &&
        (screen.width() > designed.width() || screen.height() > designed.height()))
        startMaximized_ = true;
    PlaceWheelControls();
    PlaceLeftPanel();
}

void TMainWindow::PlaceWheelControls() {
    // resizeEvent can arrive before the panels exist.
    if (!LeftPanel) return;
    // The wheel's controls go above the picture when the right panel is too narrow for both
    // side by side (a docked input panel on a screen below some 1140 pixels).
    const int rightWidth = width() - (Layout == tLayout::Compact ? 0 : LeftPanel->width()) - kWindowChrome;
    // For example, at width 1280 in a docked layout, 1280 − 340 − 14 = 926 pixels remain for the
    // right panel; the controls go above the wheel when that is below SideBySideWidth.
    for (TWheelPage* p : WheelPages)
        if (p) p->SetControlsAbove(rightWidth < TWheelPage::SideBySideWidth());
}

void TMainWindow::FitToScreen() {
    const QRect avail = AvailableArea();
    if (avail.isEmpty() || isFullScreen()) return;
    // (Nothing the user opens makes the window larger: what does not fit wraps or scrolls
    // inside it.) A maximized window is the window manager's to place.
    if (isMaximized()) return;
    // The frame size is outer minus inner geometry, which is zero until the window manager has
    // framed the window.
    const QSize frame = frameGeometry().size() - size();
    // The largest client size that fits with the frame, never below 320 × 240. For example, a 1920
    // × 1040 area with a frame adding 2 × 30 gives 1918 × 1010.
    const QSize most = (avail.size() - frame).expandedTo(QSize(320, 240));
    if (width() > most.width() || height() > most.height()) resize(size().boundedTo(most));
    // With a screen given in the options there is no real position to correct.
    if (!options_.Screen.isEmpty()) return;
    const QRect fg = frameGeometry();
    if (avail.contains(fg)) return;
    // Each coordinate is clamped so the frame lies inside the area. When the frame is wider or
    // taller than the area, the max makes it start at the area's left or top edge.
    const QPoint at(
        std::clamp(fg.left(), avail.left(), std::max(avail.left(), avail.right() + 1 - fg.width())),
        std::clamp(fg.top(), avail.top(), std::max(avail.top(), avail.bottom() + 1 - fg.height())));
    move(at);
}

void TMainWindow::PlaceLeftPanel() {
    if (Layout != tLayout::Compact || !LeftPanel) return;
    // Below the command panel and the right panel's head ("Select"), which stay in reach.
    int top = TopPanel->isVisible() ? TopPanel->geometry().bottom() + 2 : 2;
    // The panel goes below the top panel if shown, or below the command panel if shown, whichever
    // is lower, with a 2-pixel gap.
    if (ControlPanel8x6->isVisible())
        top = std::max(top, ControlPanel8x6->mapTo(Central, QPoint(0, ControlPanel8x6->height())).y() + 2);
    // At least 200 pixels high even in a lower window, and raised so it floats above the right
    // panel.
    LeftPanel->setGeometry(2, top, LeftPanel->width(), std::max(200, Central->height() - top - 2));
    LeftPanel->raise();
}

void TMainWindow::ToggleCommandsClick() {
    // isHidden reflects the explicit hide rather than the parent's visibility, so each click flips
    // the panel.
    TopPanel->setVisible(TopPanel->isHidden());
    PlaceLeftPanel();
}

void TMainWindow::ToggleInputPanelClick() {
    LeftPanel->setVisible(LeftPanel->isHidden());
    PlaceLeftPanel();
}

void TMainWindow::ControlPanel8x6Click() {
    TopPanel->hide();
    if (Layout == tLayout::Compact) LeftPanel->hide();
}

void TMainWindow::InBoxChange(bool byUser) {
    QWidget* page = InBox->currentWidget();
    // Any page other than Two or the composite, including the search page, counts as One in the
    // headline.
    if (page == PageComp) LabelInbox->setText(InboxHeadline + " " + Tx("Comp"));
    else if (page == PageTwo) LabelInbox->setText(InboxHeadline + " " + Tx("Chart") + " " + Tx("Two"));
    else LabelInbox->setText(InboxHeadline + " " + Tx("Chart") + " " + Tx("One"));
    // Only a user's tab click moves the right area, and not while the data page is shown; a hidden
    // wheel tab (no chart Two yet) is not opened.
    if (byUser && RightArea->currentWidget() != PageData) {
        if (page == PageTwo) {
            if (RightArea->isTabVisible(RightArea->indexOf(PageWheelTwo)))
                RightArea->setCurrentWidget(PageWheelTwo);
        } else if (page == PageComp) {
            if (RightArea->isTabVisible(RightArea->indexOf(PageWheelComp)))
                RightArea->setCurrentWidget(PageWheelComp);
        } else {
            RightArea->setCurrentWidget(PageWheelOne);
        }
    }
}

void TMainWindow::RightAreaChange() {
    QWidget* page = RightArea->currentWidget();
    bool wheel = page == PageWheelOne || page == PageWheelTwo || page == PageWheelComp;
    LabelRightHead->setText(wheel ? WheelHeadline : QString());
    // A wheel tab brings its input page forward. This reaches InBoxChange with byUser false, so
    // the two tab widgets do not switch each other back and forth.
    if (page == PageWheelOne) InBox->setCurrentWidget(PageOne);
    else if (page == PageWheelTwo) InBox->setCurrentWidget(PageTwo);
    else if (page == PageWheelComp) InBox->setCurrentWidget(PageComp);
}

void TMainWindow::LogoClick() { Msg().Information(kVersionBoxText); }

void TMainWindow::button_mundaneClick() {
    // Each click flips the mode; captions, button text and the midpoint menu's visibility come
    // from MundaneCaptions for 1 or 0.
    Ws.CycleMode = !Ws.CycleMode;
    const tMundaneCaptions c = MundaneCaptions(Ws.CycleMode ? 1 : 0);
    LabelBirthPlanetCombo->setText(Q(c.BirthLabel));
    LabelTransitCombo->setText(Q(c.TransitLabel));
    button_mundane->setText(Q(c.Button));
    MidpointPanel->setVisible(c.MidpointVisible);
}

// =============================================================================================
// Text panes
// =============================================================================================

void TMainWindow::SetRight(int slot, const QString& name) { DataPage->SetRight(slot, name); }
void TMainWindow::SetRightOne(const QString& name) { SetRight(0, name); }
void TMainWindow::SetRightTwo(const QString& name) { SetRight(1, name); }
void TMainWindow::SetRightComp(const QString& name) { SetRight(2, name); }

void TMainWindow::reNowMouseDown() {
    // Does nothing until FillNowPane has stored a full standard list.
    if (StdListNow.size() < kBodyCount) return;
    Ws.CurrExtdNow = !Ws.CurrExtdNow;
    // The flag is flipped and the list for the new state is written over the pane's first lines;
    // the later lines stay as they are.
    ReplaceLeadingLines(reNow, Ws.CurrExtdNow ? ExtdListNow : StdListNow);
}

void TMainWindow::FillNowPane() {
    const tPlanetList* list = Ws.Slots[0].Planets.get();
    reNow->Clear();
    StdListNow.clear();
    ExtdListNow.clear();
    // Without planets in slot One, the pane and both lists stay empty.
    if (!list) return;
    // Both the standard and the extended lines are kept, so a click can switch between them
    // without computing again.
    for (const std::string& l : BodyLines(*list, false)) StdListNow << Q(l);
    for (const std::string& l : BodyLines(*list, true)) ExtdListNow << Q(l);
    const QStringList& shown = Ws.Slots[0].Extended ? ExtdListNow : StdListNow;
    for (const QString& l : shown) LineOut(reNow, tOutStyle::Courier, l);
    Ws.CurrExtdNow = Ws.Slots[0].Extended;
    // After the body lines, slot One's positions list is copied as it stands, from line kBodyCount
    // on.
    for (int i = kBodyCount; i < reNatal[0]->LinesWritten(); ++i)
        LineOut(reNow, tOutStyle::Courier, reNatal[0]->Line(i));
    reNow->viewport()->setCursor(Qt::PointingHandCursor);
    LeftBox->setCurrentWidget(tabNatal[0]);
    // ReadSlotForm shows the Now tab again once slot One holds a chart not named "Now".
    LeftBox->setTabVisible(LeftBox->indexOf(tabNow), false);
}

// =============================================================================================
// Field checks
// =============================================================================================

QString TMainWindow::InputHint(QWidget* field) const {
    // The field's tooltip is passed to the validators as the hint.
    QString hint = field->toolTip();
    return hint;
}

bool TMainWindow::CheckField(QWidget* field) {
    TSlotPanel* p = nullptr;
    // Only fields placed directly on panel One or Two are checked; any other widget passes.
    for (TSlotPanel* s : {One, Two})
        if (field->parentWidget() == s) p = s;
    if (!p) return true;
    std::string hint = S(InputHint(field));
    std::string glDeg = GlyphSet(Ws.Settings.LowGlyphs).glDeg;
    tValidation v;
    if (field == p->comment) {
        v = CheckIfValidComment(S(p->comment->toPlainText()), hint);
    } else {
        auto* e = qobject_cast<QLineEdit*>(field);
        // A widget that is neither the comment nor a line edit passes unchecked.
        if (!e) return true;
        std::string t = S(e->text());
        // Each kind of field has its own validator; fields not listed get the plain text check.
        if (e == p->lon || e == p->lon_reloc) v = CheckIfValidGeo(t, hint, true, glDeg);
        else if (e == p->lat || e == p->lat_reloc) v = CheckIfValidGeo(t, hint, false, glDeg);
        else if (e == p->date) v = CheckIfValidDate(t, hint);
        else if (e == p->time) v = CheckIfValidTime(t, hint);
        else if (e == p->tz) v = CheckIfValidTimezone(t, hint);
        else if (e == p->person) v = CheckIfValidName(t, hint);
        else v = CheckIfValidText(t, hint);
    }
    // The validator can return the text in a tidied form, which is written back into the field.
    if (v.Changed) {
        // A text the user typed stays an unsaved change in its new form; a text the program put
        // there (an empty slot Two tabbed through) is tidied without marking the chart changed.
        auto* edit = qobject_cast<QLineEdit*>(field);
        // Read before the write, since setText and setPlainText reset the modified flags.
        const bool typed = edit ? edit->isModified() : p->comment->document()->isModified();
        // Filling is restored to its value from before the write.
        bool was = p->Filling;
        if (field == p->comment) {
            p->comment->setPlainText(Q(v.FieldText));
        } else {
            auto* e = static_cast<QLineEdit*>(field);
            e->setText(Q(v.FieldText));
        }
        p->Filling = was;
        if (!p->Filling && typed) p->SetModified(true);
    }
    if (v.Accepted) return true;
    // checking_ stays set while the message shows and the focus returns, so the focus-out this
    // causes is not checked again.
    checking_ = true;
    if (v.Kind == zd::tMsgKind::error) Msg().Error(v.Message);
    else Msg().Warning(v.Message);
    // The focus goes back to the rejected field, and false tells the caller the check failed.
    field->setFocus();
    checking_ = false;
    return false;
}

// =============================================================================================
// Chart computation
// =============================================================================================

void TMainWindow::CalcError(tOneTwoCo slot, const std::string& key) {
    int s = Idx(slot);
    DataPage->ListHeading(s, Tx("MSG_CAP_ERROR"), "");
    // The list pane stops showing its vertical scroll bar under the error heading.
    reText[s]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Msg().Error(Text(key));
}

void TMainWindow::CheckEphemerisDirs(const std::string& epheDir) {
    // Each directory is checked only when it differs from the last one checked, so its warning
    // appears once per directory rather than at every computation.
    if (epheDir != epheDirChecked_) {
        epheDirChecked_ = epheDir;
        if (EphemerisDirState(epheDir) != tEpheDirState::ok)
            Msg().Warning(Text("EpheDirWarning") + "\r\n" + epheDir);
    }
    const std::string minorDir = S(CurrDir + "ephe");
    if (minorDir != minorDirChecked_) {
        minorDirChecked_ = minorDir;
        if (!MinorBodyDataPresent(minorDir)) Msg().Warning(Text("MinorEpheWarning") + "\r\n" + minorDir);
    }
}

tComputeRequest TMainWindow::Request(tOneTwoCo slot, tComputeScope scope, bool again) const {
    tComputeRequest rq;
    rq.Slot = slot;
    rq.Scope = scope;
    rq.Again = again;
    rq.Overlay = Ws.Slots[2].Overlay;
    // The three menu indexes and the cycle mode, as currently set, travel with the request.
    rq.Menus = {combo_Birthplanet->currentIndex(), combo_transits->currentIndex(),
                combo_midpoint->currentIndex(), Ws.CycleMode};
    return rq;
}

void TMainWindow::CalcAll(tComputeScope scope, bool again, bool clicked) {
    // The active input page decides which slot is computed.
    if (InBox->currentWidget() == PageIncSearch) InBox->setCurrentWidget(PageOne);
    // The search page belongs to no slot, so page One was made current in its place and is
    // computed.
    const QWidget* page = InBox->currentWidget();
    // Page Two gives slot two, the composite page gives co, and anything else gives one.
    const tOneTwoCo slot = page == PageTwo    ? tOneTwoCo::two
                           : page == PageComp ? tOneTwoCo::co
                                              : tOneTwoCo::one;
    CalcSlot(Request(slot, scope, again), clicked);
}

void TMainWindow::CalcSlot(const tComputeRequest& rq, bool clicked) {
    DeactivateTouchKeyboard();
    // An empty ephemeris path in the settings stands for ZD_SWE_EPHE_DIR.
    CheckEphemerisDirs(Ws.Settings.EphDir.empty() ? std::string(ZD_SWE_EPHE_DIR) : Ws.Settings.EphDir);
    // The combined chart is made with chart One afresh from its fields.
    if (rq.Slot == tOneTwoCo::co && Ws.Slots[1].Planets) ReadSlotForm(tOneTwoCo::one);
    // For the composite, slot One is read first, and only when slot Two has planets.
    ReadSlotForm(rq.Slot);
    // The controller returns one run per slot it computed; each is shown in turn with the shared
    // composite outcome.
    const tComputeReply reply = Ctl.Run(rq);
    for (const tSlotRun& run : reply.Runs) ShowSlotRun(run, reply.Composite, rq.Overlay, clicked);
}

void TMainWindow::ReadSlotForm(tOneTwoCo slot) {
    const int s = Idx(slot);
    // For the composite the panel is One; only RunIsEvent is taken from it before returning.
    TSlotPanel* panel = slot == tOneTwoCo::two ? Two : One;
    TSlotPanel* partner = slot == tOneTwoCo::two ? One : Two;
    Ws.RunIsEvent = panel->IsEvent();
    if (slot == tOneTwoCo::co) return;
    // The slot's tab of the positions lists; slot Two opens the pages that depend on it.
    if (slot == tOneTwoCo::two) {
        int t = LeftBox->indexOf(tabNatal[1]);
        LeftBox->setTabText(t, Two->person->text());
        LeftBox->setTabVisible(t, true);
        LeftBox->setCurrentIndex(t);
        // The overlay button on wheel One shows only while slot One is a radix chart.
        if (Ws.Slots[0].CalcWhat == tDerivedMode::radix) SynButtonOne->show();
        RightArea->setTabVisible(RightArea->indexOf(PageWheelTwo), true);
        RightArea->setTabVisible(RightArea->indexOf(PageWheelComp), true);
        InBox->setTabVisible(InBox->indexOf(PageComp), true);
        if (Two->person->text() == "???") {
            Two->Filling = true;
            Two->person->setText(Tx("Two"));
            Two->Filling = false;
            LeftBox->setTabText(LeftBox->indexOf(tabNatal[1]), Tx("Two"));
        }
    } else {
        LeftBox->setTabText(LeftBox->indexOf(tabNatal[0]), One->person->text());
        // Slot One's Now tab opens for any chart not named "Now".
        if (One->person->text() != Tx("Now")) LeftBox->setTabVisible(LeftBox->indexOf(tabNow), true);
    }
    // Place and time: the fields are checked as when the user leaves them.
    for (QWidget* f : {static_cast<QWidget*>(panel->date), static_cast<QWidget*>(panel->time),
                       static_cast<QWidget*>(panel->tz), static_cast<QWidget*>(panel->lon),
                       static_cast<QWidget*>(panel->lat)})
        CheckField(f);
    // The relocation fields are checked only while relocation is on. Reading goes on whatever any
    // of these checks return.
    if (panel->RelocOn()) {
        CheckField(panel->lon_reloc);
        CheckField(panel->lat_reloc);
    }
    // A name ending in "|" stands for the slot's own name.
    if (panel->person->text().endsWith('|') && Ws.Slots[s].CalcWhat == tDerivedMode::radix) {
        // A radix name such as "x|" is replaced by the word for One or Two, written under Filling
        // so it does not count as typed.
        QString n = Tx(slot == tOneTwoCo::one ? "One" : "Two");
        panel->Filling = true;
        panel->person->setText(n);
        panel->Filling = false;
        LeftBox->setTabText(LeftBox->indexOf(tabNatal[s]), n);
    }
    // The partner slot's input is stored as well, so a run that uses both slots sees the current
    // fields on each side.
    Ws.Slots[s].Input = panel->ToInput();
    Ws.Slot(tChartController::Partner(slot)).Input = partner->ToInput();
}

void TMainWindow::ShowSlotRun(const tSlotRun& run, const tCompositeOutcome& composite, tOverlay overlay,
                              bool clicked) {
    const tOneTwoCo slot = run.Slot;
    const int s = Idx(slot);
    TSlotPanel* panel = slot == tOneTwoCo::two ? Two : One;
    // The positions pane is always rewritten; the list pane is cleared only when the run asks for
    // it.
    reNatal[s]->Clear();
    if (run.ClearList) {
        reText[s]->Clear();
        reText[s]->viewport()->setCursor(Qt::ArrowCursor);
        reText[s]->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    // When the composite comes first, its input page comes forward, then the composite is shown,
    // with its midpoint list if requested.
    if (run.CompositeFirst) {
        InBox->setCurrentWidget(PageComp);
        ShowComposite(composite, overlay);
        if (run.Midpoints) WriteMidpointList(slot);
    }
    const tComputeOutcome& r = run.Chart;
    // A failed status reports the error under its language key.
    if (!r.Status) {
        CalcError(slot, r.Status.Key);
    } else if (r.Computed) {
        if (r.DerivedRefused) Msg().Information(MultiPartText("Err13"));
        // When the controller renamed the chart, the field shows the name stored in the slot's
        // input, without counting as typed.
        if (r.Renamed) {
            panel->Filling = true;
            panel->person->setText(Q(Ws.Slots[s].Input.Person));
            panel->Filling = false;
        }
        panel->SetCalcWhat(Ws.Slots[s].CalcWhat);
        // The positions tab is captioned with the name the chart now has.
        LeftBox->setTabText(LeftBox->indexOf(tabNatal[s]), panel->person->text());
        // The globe turns to the chart's place; a solar eclipse at the chart's moment turns the
        // page to its central point.
        if (run.Scope != tComputeScope::overlayOnly && OpenGL) {
            // Only runs that compute the chart itself turn the globe; overlay-only runs leave the
            // globe and the eclipse location alone.
            TurnGlobeTo(slot, r.Lon, r.Lat);
            ClearACG();
        }
        if (run.Scope != tComputeScope::overlayOnly && r.Eclipse.Found)
            GeoPage->GoTo(r.Eclipse.Lon, r.Eclipse.Lat);
    }
    // The menus take the indexes the run reports; a menu error, if any, is reported after that.
    combo_Birthplanet->setCurrentIndex(run.Menus.Birth);
    combo_transits->setCurrentIndex(run.Menus.Transit);
    combo_midpoint->setCurrentIndex(run.Menus.Midpoint);
    if (!run.MenuErrorKey.empty()) CalcError(slot, run.MenuErrorKey);

    if (r.Computed) {
        // The positions-and-houses list, its heading naming the zodiac and the houses.
        for (const std::string& l : Ws.Slots[s].Chart->Lines) LineOut(reNatal[s], tOutStyle::Courier, Q(l));
        // The positions are written line by line in Courier, then the caret goes back to the top.
        UpdatePositionsHead();
        QTextCursor c(reNatal[s]->document());
        c.setPosition(0);
        reNatal[s]->setTextCursor(c);
        reNatal[s]->viewport()->setCursor(Qt::PointingHandCursor);
        if (run.Midpoints) WriteMidpointList(slot);
        // Every registered page module updates for this slot.
        DrawWheelPage(slot);
    }
    // A run that needs chart Two reports an error and opens slot Two's input page; otherwise a
    // Sabian or transit list may follow.
    if (run.NeedsTwo) {
        Msg().Error(Text("Err12"));
        InBox->setTabVisible(InBox->indexOf(PageTwo), true);
        InBox->setCurrentWidget(PageTwo);
    } else if (run.FollowUp == tFollowUp::sabians) {
        WriteSabianList(slot);
    } else if (run.FollowUp == tFollowUp::transits) {
        CalcTransitList(slot);
    }
    if (run.CompositeAfter) ShowComposite(composite, overlay);

    // A failed run marks the slot's list heading with the slot's mark.
    if (run.Failed) SetRight(s, Q(SlotMark(s)));
    LeftBox->setCurrentWidget(tabNatal[s]);
    // A Sabian symbols choice made by a click turns to the data page. Otherwise, unless the data
    // page is current, the right area switches to this slot's wheel if its tab is visible.
    if (run.BirthCode == body::SabianSymbols && clicked) {
        RightArea->setCurrentWidget(PageData);
    } else if (RightArea->currentWidget() != PageData) {
        QWidget* wheels[3] = {PageWheelOne, PageWheelTwo, PageWheelComp};
        if (RightArea->isTabVisible(RightArea->indexOf(wheels[s]))) RightArea->setCurrentWidget(wheels[s]);
    }
    // In the Compact and Medium layouts, where a command panel is visible, the top panel folds
    // away after each run.
    if (ControlPanel8x6->isVisible() || ControlPanel10x6->isVisible()) TopPanel->hide();
}

void TMainWindow::RefreshAll(bool clicked) {
    CalcAll(tComputeScope::chart, false, clicked);
    RefreshSyn();
}

void TMainWindow::RefreshSyn() {
    // The partner chart overlaid on the wheel of the active slot follows it.
    QWidget* page = InBox->currentWidget();
    // When slot Two is overlaid on wheel One and has planets, only its overlay is computed again.
    // Input page One and wheel One are brought forward afterwards, since CalcSlot can move both.
    if (page == PageOne && Ws.Slots[1].Overlay != tOverlay::none && Ws.Slots[1].Planets) {
        CalcSlot(Request(tOneTwoCo::two, tComputeScope::overlayOnly, false), false);
        InBox->setCurrentWidget(PageOne);
        RightArea->setCurrentWidget(PageWheelOne);
    } else if (page == PageTwo && Ws.Slots[0].Overlay != tOverlay::none && Ws.Slots[0].Planets) {
        CalcSlot(Request(tOneTwoCo::one, tComputeScope::overlayOnly, false), false);
        InBox->setCurrentWidget(PageTwo);
        RightArea->setCurrentWidget(PageWheelTwo);
    }
}

void TMainWindow::ListCalcClick(QObject* Sender) {
    if (Sender == One->button_list) InBox->setCurrentWidget(PageOne);
    else if (Sender == Two->button_list) InBox->setCurrentWidget(PageTwo);
    else if (Sender == comp_button_list) InBox->setCurrentWidget(PageComp);
    // A null Sender means a call from code; only a real button counts as a click.
    CalcAll(tComputeScope::chartAndList, false, Sender != nullptr);
    RefreshSyn();
}

void TMainWindow::OneCalcClick(QObject* Sender) { DerivedModeClick(tOneTwoCo::one, Sender); }

void TMainWindow::TwoCalcClick(QObject* Sender) { DerivedModeClick(tOneTwoCo::two, Sender); }

void TMainWindow::ComputeSlot(int slot, bool withList) {
    ShowInputPage(slot);
    if (!withList) {
        RefreshAll(true);
        return;
    }
    CalcAll(tComputeScope::chartAndList, false, true);
    RefreshSyn();
}

void TMainWindow::MarkMovedOne() {
    // " *" is added only once; a name already ending in '*' keeps it.
    if (!One->person->text().endsWith('*')) One->person->setText(One->person->text() + " *");
    One->SetModified(true);
}

void TMainWindow::MarkMovedTwo() {
    if (!Two->person->text().endsWith('*')) Two->person->setText(Two->person->text() + " *");
    Two->SetModified(true);
}

// =============================================================================================
// Now, Clear, unsaved charts
// =============================================================================================

bool TMainWindow::AskSaveChart(bool all) {
    bool stop = false;
    bool activeTwo = InBox->currentWidget() == PageTwo;
    for (tOneTwoCo slot : {tOneTwoCo::one, tOneTwoCo::two}) {
        TSlotPanel* p = Panel(slot);
        // Only the active slot is asked about unless all is set, and a slot whose save button is
        // hidden is skipped.
        bool active = (slot == tOneTwoCo::two) == activeTwo;
        if (!(active || all) || p->button_save->isHidden()) continue;
        std::string q = " " + Text("TheChart") + " \"" + S(p->person->text()) + "\" " +
                        Text("AbortQuestion1") + "\r\n\r\n " +
                        Text(all ? "AbortQuestionClose" : "AbortQuestion2");
        tMsgAnswer a = Msg().Ask(q, tMsgButtons::YesNoCancel);
        // Cancel stops at once and returns true. Yes saves, and a failed save makes the result
        // true. No goes on to the next slot.
        if (a == tMsgAnswer::Cancel) return true;
        if (a == tMsgAnswer::Yes) stop = stop || !SaveSlotChart(slot);
    }
    return stop;
}

void TMainWindow::NowInto(tOneTwoCo slot) {
    // 1. Unsaved changes first.
    if (AskSaveChart(false)) return;
    // The user may cancel in AskSaveChart above, which leaves the slot as it was.
    TSlotPanel* p = Panel(slot);
    // 2.-3. The present moment at the default place.
    tLocalMoment n = LocalNow();
    // TimeDiff and DSTisActive are refreshed from the system clock and also fill the zone and DST
    // fields below.
    TimeDiff = n.TimeDiff;
    DSTisActive = n.DSTisActive;
    const std::string& glDeg = GlyphSet(Ws.Settings.LowGlyphs).glDeg;
    p->Filling = true;
    p->person->setText(Tx("Now"));
    p->date->setText(Q(FormatDate(n.Year, n.Month, n.Day)));
    p->time->setText(Q(FormatTime(n.Hour, n.Minute, n.Second)));
    p->tz->setText(Q(FormatZone(TimeDiff)));
    p->SetDST(DSTisActive ? 1 : 0);
    p->lon->setText(Q(FormatGeoDMS(Ws.Settings.LonDeg, Ws.Settings.LonMin, Ws.Settings.LonSec, glDeg,
                                   Ws.Settings.LonWest ? dirWest : dirEast)));
    p->lat->setText(Q(FormatGeoDMS(Ws.Settings.LatDeg, Ws.Settings.LatMin, Ws.Settings.LatSec, glDeg,
                                   Ws.Settings.LatSouth ? dirSouth : dirNorth)));
    p->place->setText(Q(Ws.Settings.Place));
    p->country->setText(Q(Ws.Settings.Country));
    p->via->clear();
    p->comment->clear();
    p->tzname->clear();
    p->SetKind(tChartKind::event);
    p->SetSource(0);
    // 5. A radix chart without stored places or events.
    tSlotInput cleared = p->ToInput();
    // Stored places and events and the relocation fields are dropped through a round trip of the
    // panel's input.
    DropStoredPlacesAndEvents(cleared);
    cleared.PlaceReloc.clear();
    cleared.LatReloc.clear();
    cleared.LonReloc.clear();
    cleared.CountryReloc.clear();
    p->FromInput(cleared);
    p->Filling = false;
    // 4. The Now pane starts afresh.
    if (slot == tOneTwoCo::one) {
        reNow->Clear();
        StdListNow.clear();
        ExtdListNow.clear();
    }
    (slot == tOneTwoCo::one ? Ws.Slots[0].CalcWhat : Ws.Slots[1].CalcWhat) = tDerivedMode::radix;
    p->SetCalcWhat(tDerivedMode::radix);
    p->SetModified(false);
    // 6. Back to the birth place, which recomputes the charts.
    p->SetRelocOn(false);
    InBox->setCurrentWidget(slot == tOneTwoCo::one ? PageOne : PageTwo);
    RefreshAll(false);
    // 7. The Now pane keeps this list.
    if (slot == tOneTwoCo::one) FillNowPane();
    // 8.
    if (combo_Birthplanet->currentIndex() <= 40) {
        // The list pane's heading names the present moment's midpoints.
        if (slot == tOneTwoCo::one) SetRightOne(Tx("Now: Midpoints"));
        else SetRightTwo(Tx("Now: Midpoints"));
    }
}

void TMainWindow::one_button_nowClick() { NowInto(tOneTwoCo::one); }
void TMainWindow::two_button_nowClick() { NowInto(tOneTwoCo::two); }

void TMainWindow::ClearButtonTwoClick() {
    // 1.
    if (AskSaveChart(false)) return;
    // 2. Slot two becomes the empty event chart.
    const std::string& glDeg = GlyphSet(Ws.Settings.LowGlyphs).glDeg;
    Two->Filling = true;
    Two->person->setText("???");
    Two->date->setText(Q(FormatDate(1999, 10, 30)));
    Two->time->setText(Q(FormatTime(22, 45, 0)));
    // Unlike PrepareSlotTwo, this also sets the zone from TimeDiff, clears the country and resets
    // DST.
    Two->tz->setText(Q(FormatZone(TimeDiff)));
    Two->lon->setText(Q(FormatGeoDMS(Ws.Settings.LonDeg, Ws.Settings.LonMin, Ws.Settings.LonSec, glDeg,
                                     Ws.Settings.LonWest ? dirWest : dirEast)));
    Two->lat->setText(Q(FormatGeoDMS(Ws.Settings.LatDeg, Ws.Settings.LatMin, Ws.Settings.LatSec, glDeg,
                                     Ws.Settings.LatSouth ? dirSouth : dirNorth)));
    Two->place->setText(Q(Ws.Settings.Place));
    Two->via->clear();
    Two->comment->clear();
    Two->tzname->clear();
    Two->country->clear();
    Two->SetKind(tChartKind::event);
    Two->SetDST(0);
    Two->SetSource(0);
    // 4. No stored places or events.
    tSlotInput cleared = Two->ToInput();
    DropStoredPlacesAndEvents(cleared);
    Two->FromInput(cleared);
    Two->Filling = false;
    // 3. No overlays; slot one comes forward.
    for (tSlotState& st : Ws.Slots) st.Overlay = tOverlay::none;
    // Page One becomes current before NowInto below, so the unsaved-chart question there concerns
    // slot One.
    InBox->setCurrentWidget(PageOne);
    LeftBox->setCurrentWidget(tabNatal[0]);
    RightArea->setCurrentWidget(PageWheelOne);
    Ws.Slots[1].CalcWhat = tDerivedMode::radix;
    Two->SetCalcWhat(tDerivedMode::radix);
    Two->SetModified(false);
    // 5. A derived chart in slot one loses its event: slot one shows the present moment.
    if (Ws.Slots[0].CalcWhat != tDerivedMode::radix) NowInto(tOneTwoCo::one);
    // 6. Back to the birth place; the charts of slot one are recomputed.
    Two->SetRelocOn(false);
    // Computes slot One afresh before everything built on chart Two is removed below.
    RefreshAll(false);
    // 7. Everything built on chart two goes, the records behind the lines of its lists too:
    // a click on a line left in a pane finds no list to act on.
    for (tOneTwoCo s : {tOneTwoCo::two, tOneTwoCo::co}) {
        // Clears the state of slots Two and the composite, so a click on a line left in their
        // panes finds no list to act on.
        Ws.ClearSlot(s);
        reText[Idx(s)]->viewport()->setCursor(Qt::ArrowCursor);
    }
    reNatal[1]->Clear();
    reNatal[2]->Clear();
    // Unchecking the lock also clears Ws.CompFrozen through its toggled handler.
    LockButtonComp->setChecked(false);
    InBox->setTabVisible(InBox->indexOf(PageComp), false);
    RightArea->setTabVisible(RightArea->indexOf(PageWheelTwo), false);
    RightArea->setTabVisible(RightArea->indexOf(PageWheelComp), false);
    LeftBox->setTabText(LeftBox->indexOf(tabNatal[1]), "");
    LeftBox->setTabVisible(LeftBox->indexOf(tabNatal[1]), false);
    LeftBox->setTabVisible(LeftBox->indexOf(tabNatal[2]), false);
    RightBox->setTabVisible(RightBox->indexOf(tabText[1]), false);
    RightBox->setTabVisible(RightBox->indexOf(tabText[2]), false);
    // 8.
    SynButtonOne->hide();
    SynButtonOne->setText(Tx("SynOn"));
    SynButtonTwo->setText(Tx("SynOn"));
    // 9.
    if (OpenGL) ClearACG();
}

// =============================================================================================
// Operations that later parts of the program fill in
// =============================================================================================

void TMainWindow::DrawWheelPage(tOneTwoCo slot) {
    // Every registered page module gets the slot; the lots pane, for one, ignores the composite.
    for (TPageModule* p : pages_) p->Update(slot);
}
void TMainWindow::TurnGlobeTo(tOneTwoCo slot, double lon, double lat) {
    // Slot One's arrow is red; every other slot's is blue.
    GeoPage->GLTurnTo(lon, lat, slot == tOneTwoCo::one ? tArrowStyle::red : tArrowStyle::blue);
}
void TMainWindow::ClearACG() { GeoPage->ClearACG(); }
bool TMainWindow::SaveSlotChart(tOneTwoCo slot) { return SaveChartFile(slot); }
void TMainWindow::LoadHoroscope(const QString& file) {
    const std::string name = S(file);
    // A group file goes to the group dialog instead of into a slot.
    if (IsGroupFile(file)) {
        OpenGroupFile(file);
        return;
    }
    // The file loads into slot Two only while its input page is active; otherwise it loads into
    // slot One.
    bool two = InBox->currentWidget() == PageTwo;
    TSlotPanel* p = two ? Two : One;
    // The loader fills the panel's current input. Each error is shown, and if nothing loaded the
    // panel stays as it was.
    tSlotInput in = p->ToInput();
    tLoadResult r = zd::LoadHoroscope(name, in, GlyphSet(Ws.Settings.LowGlyphs).glDeg);
    for (const std::string& e : r.Errors) Msg().Error(e);
    if (!r.Loaded) return;
    (two ? Ws.Slots[1].CalcWhat : Ws.Slots[0].CalcWhat) = tDerivedMode::radix;
    p->SetCalcWhat(tDerivedMode::radix);
    p->Filling = true;
    p->FromInput(in);
    p->Filling = false;
    // Back to the birth place, which recomputes the charts.
    p->SetRelocOn(false);
    RefreshAll(false);
    p->RefreshListLabels();
    RightArea->setCurrentWidget(two ? PageWheelTwo : PageWheelOne);
    // Marked unmodified only after the computation, so nothing done while loading counts as a
    // change.
    p->SetModified(false);
    RightBox->setTabVisible(RightBox->indexOf(tabText[2]), false);
}

// The heading of the positions lists: the zodiac (with the ayanamsa) and the house system of
// the chart in the tab shown, plain over the tabs without one.
void TMainWindow::UpdatePositionsHead() {
    auto* head = findChild<QLabel*>("LabelHead");
    // Does nothing without the heading label or before LeftBox exists.
    if (!head || !LeftBox) return;
    std::string text = Text("LabelHead");
    const int tab = LeftBox->currentIndex();
    // Tabs 0 to 2 match slots 0 to 2. The zodiac and house system are added only for a slot whose
    // computed chart has planets.
    if (tab >= 0 && tab < 3 && Ws.Slots[tab].Chart && !Ws.Slots[tab].Chart->Planets.empty()) {
        const tChartResult& c = *Ws.Slots[tab].Chart;
        text += " (" + ZodiacCaption(c.Sidereal, c.Ayanamsa) + ", " + HouseSystemName(c.HouseSysUsed) + ")";
    }
    head->setText(Q(text));
}

}  // namespace zd
