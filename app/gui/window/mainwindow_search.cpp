// The main window's part of the collection pages: where they sit and loading a found chart into
// a slot (the pages themselves are the search module, searchmodule.h).
#include "app/gui/pages/searchmodule.h"
#include "app/gui/window/mainwindow.h"
#include "render/qtstr.h"

namespace zd {

void TMainWindow::BuildSearchPages() {
    Search = new TSearchModule(PageIncSearch, PageSearch, this);
    RegisterPage(Search);
    IncSearch = Search->NameSearch;
    PositionSearch = Search->PositionSearch;
    Analyze = Search->Analyze;
    SearchTabs = Search->Tabs;
}

void TMainWindow::LoadFoundChart(const QString& file, bool two) {
    InBox->setCurrentWidget(two ? PageTwo : PageOne);
    if (AskSaveChart(false)) return;
    LoadHoroscope(file);
}

}  // namespace zd
