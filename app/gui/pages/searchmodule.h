// The collection pages as one page of the window: the name search on the input box's search
// page, and the right-hand "Search" page with the position search and the analysis. They start
// in the chart folder, share the chosen folder between the position search and the analysis,
// and ask the host to load a found chart.
#pragma once

#include <QObject>
#include <QTabWidget>
#include <QWidget>

#include "app/gui/pages/pagemodule.h"
#include "app/gui/pages/searchpages.h"

namespace zd {

class TSearchModule : public QObject, public TPageModule {
    Q_OBJECT
public:
    // nameSearchPage: the input box's page the name search fills; searchPage: the right-hand
    // page the position search and the analysis share (both with a box layout).
    TSearchModule(QWidget* nameSearchPage, QWidget* searchPage, QObject* parent);

    void Init(TPageHost& host) override;
    void Retranslate() override;

    TIncSearchPage* NameSearch = nullptr;
    TPositionSearchPage* PositionSearch = nullptr;
    TAnalyzePage* Analyze = nullptr;
    QTabWidget* Tabs = nullptr;

private:
    TPageHost* host_ = nullptr;
};

}  // namespace zd
