// The tutorial page: the program's tutorial (tutorial.html in the help folder, in the language in
// use where there is one) in a browser. It stays hidden when there is no tutorial or the program
// was started without a browser.
#pragma once

#include <QTextBrowser>
#include <QWidget>

#include "app/gui/pages/pagemodule.h"

namespace zd {

class TTutorialPage : public QWidget, public TPageModule {
public:
    // wanted: false when the program runs without a browser.
    TTutorialPage(bool wanted, QWidget* parent);

    void Init(TPageHost& host) override;  // the English tutorial
    void Retranslate() override;          // the tutorial of the language in use, when there is one

    // A tutorial was found and has text: the page's tab is shown.
    bool HasTutorial() const { return shown_; }

private:
    QString File(const std::string& suffix) const;

    TPageHost* host_ = nullptr;
    bool wanted_ = true, shown_ = false;
    QTextBrowser* browser_ = nullptr;
};

}  // namespace zd
