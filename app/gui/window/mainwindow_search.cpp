// The main window's part of the collection pages: where they sit, the folder they start in, the
// shared folder of the search and analysis pages, and loading a found chart into a slot.
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/gui/pages/searchpages.h"
#include "app/gui/window/mainwindow.h"
#include "render/qtstr.h"

namespace zd {

void TMainWindow::BuildSearchPages() {
    // The name search fills the input box's search page.
    auto* inc = new QVBoxLayout(PageIncSearch);
    inc->setContentsMargins(0, 0, 0, 0);
    IncSearch = new TIncSearchPage(PageIncSearch);
    inc->addWidget(IncSearch);
    IncSearch->IncSearchDir->setText(WithTrailingSlash(DataDir()));

    // The right-hand search page: the position search and the analysis.
    SearchTabs = new QTabWidget(PageSearch);
    SearchTabs->setObjectName("SearchTabs");
    PositionSearch = new TPositionSearchPage(SearchTabs);
    Analyze = new TAnalyzePage(SearchTabs);
    SearchTabs->addTab(PositionSearch, Tx("tabSearch"));
    SearchTabs->addTab(Analyze, Tx("tabAnalyze"));
    PageSearch->layout()->addWidget(SearchTabs);
    PositionSearch->diredit_search->setText(WithTrailingSlash(DataDir()));
    Analyze->diredit_analyze->setText(WithTrailingSlash(DataDir()));
    Analyze->Weights = [this] {
        tPlanetWeights w{};
        for (size_t i = 0; i < w.size(); ++i) w[i] = Ws.PlanetWeights[i];
        return w;
    };

    connect(Analyze, &TAnalyzePage::Inform, this, [this](const QString& text, bool error) {
        if (error) Msg().Error(S(text));
        else Msg().Information(S(text));
    });

    // A folder chosen on either page is the source of both.
    connect(PositionSearch, &TPositionSearchPage::FolderChosen, this,
            [this](const QString& dir) { Analyze->diredit_analyze->setText(dir); });
    connect(Analyze, &TAnalyzePage::FolderChosen, this,
            [this](const QString& dir) { PositionSearch->diredit_search->setText(dir); });
    for (TCollectionPage* page :
         {static_cast<TCollectionPage*>(IncSearch), static_cast<TCollectionPage*>(PositionSearch)})
        connect(page, &TCollectionPage::LoadChart, this, &TMainWindow::LoadFoundChart);
}

void TMainWindow::LoadFoundChart(const QString& file, bool two) {
    InBox->setCurrentWidget(two ? PageTwo : PageOne);
    if (AskSaveChart(false)) return;
    LoadHoroscope(file);
}

}  // namespace zd
