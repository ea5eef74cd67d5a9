#include "app/gui/pages/searchmodule.h"

#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/lang.h"
#include "model/controller.h"
#include "render/qtstr.h"

namespace zd {

TSearchModule::TSearchModule(QWidget* nameSearchPage, QWidget* searchPage, QObject* parent)
    : QObject(parent) {
    // The name search fills the input box's search page.
    auto* inc = new QVBoxLayout(nameSearchPage);
    inc->setContentsMargins(0, 0, 0, 0);
    NameSearch = new TIncSearchPage(nameSearchPage);
    inc->addWidget(NameSearch);

    // The right-hand search page: the position search and the analysis.
    // Both scroll where the page is smaller than they are (a small screen).
    auto* scroll = new QScrollArea(searchPage);
    scroll->setObjectName("SearchScroll");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    Tabs = new QTabWidget;
    Tabs->setObjectName("SearchTabs");
    PositionSearch = new TPositionSearchPage(Tabs);
    Analyze = new TAnalyzePage(Tabs);
    Tabs->addTab(PositionSearch, Tx("tabSearch"));
    Tabs->addTab(Analyze, Tx("tabAnalyze"));
    scroll->setWidget(Tabs);
    searchPage->layout()->addWidget(scroll);

    // A folder chosen on either page is the source of both.
    connect(PositionSearch, &TPositionSearchPage::FolderChosen, this,
            [this](const QString& dir) { Analyze->diredit_analyze->setText(dir); });
    connect(Analyze, &TAnalyzePage::FolderChosen, this,
            [this](const QString& dir) { PositionSearch->diredit_search->setText(dir); });
}

void TSearchModule::Init(TPageHost& host) {
    host_ = &host;
    const QString dir = WithTrailingSlash(Q(host.ChartDir()));
    NameSearch->IncSearchDir->setText(dir);
    PositionSearch->diredit_search->setText(dir);
    Analyze->diredit_analyze->setText(dir);
    // Positions computed where a file stores none: with the settings of the window's charts.
    for (TCollectionPage* page :
         {static_cast<TCollectionPage*>(PositionSearch), static_cast<TCollectionPage*>(Analyze)})
        page->CalcSettings = [this] { return tChartController(host_->Workspace()).CalcSettings(); };
    PositionSearch->Orbs = [this] { return host_->Workspace().Prefs.Orbs; };
    Analyze->Weights = [this] {
        tPlanetWeights w{};
        const tWorkspace& ws = host_->Workspace();
        for (size_t i = 0; i < w.size(); ++i) w[i] = ws.PlanetWeights[i];
        return w;
    };
    connect(Analyze, &TAnalyzePage::Inform, this, [this](const QString& text, bool error) {
        if (error) host_->Messages().Error(S(text));
        else host_->Messages().Information(S(text));
    });
    for (TCollectionPage* page :
         {static_cast<TCollectionPage*>(NameSearch), static_cast<TCollectionPage*>(PositionSearch)})
        connect(page, &TCollectionPage::LoadChart, this,
                [this](const QString& file, bool two) { host_->LoadChartFile(S(file), two ? 1 : 0); });
}

void TSearchModule::Retranslate() {
    Tabs->setTabText(0, Tx("tabSearch"));
    Tabs->setTabText(1, Tx("tabAnalyze"));
    NameSearch->Retranslate();
    PositionSearch->Retranslate();
    Analyze->Retranslate();
}

}  // namespace zd
