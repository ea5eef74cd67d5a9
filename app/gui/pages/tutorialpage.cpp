/*
 * Shows the tutorial HTML from the help folder in a text browser. Init needs the host and loads
 * the base file, deciding whether the page has a tutorial. Retranslate later swaps in the
 * language-suffixed file.
 */
#include "app/gui/pages/tutorialpage.h"

#include <QFile>
#include <QUrl>
#include <QVBoxLayout>

#include "render/qtstr.h"

namespace zd {

TTutorialPage::TTutorialPage(bool wanted, QWidget* parent) : QWidget(parent), wanted_(wanted) {
    setObjectName("TutorialPage");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
}

// No separator is added, so HelpDir must end with one. An empty suffix gives "tutorial.html".
QString TTutorialPage::File(const std::string& suffix) const {
    return Q(host_->Workspace().Settings.HelpDir) + "tutorial" + Q(suffix) + ".html";
}

void TTutorialPage::Init(TPageHost& host) {
    host_ = &host;
    shown_ = false;
    if (!wanted_) return;
    const QString file = File("");
    if (!QFile::exists(file)) return;
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("Tutorial");
    browser_->setOpenExternalLinks(true);
    browser_->setSource(QUrl::fromLocalFile(file));
    layout()->addWidget(browser_);
    // An empty loaded document keeps the tab hidden.
    shown_ = !browser_->toPlainText().isEmpty();
}

void TTutorialPage::Retranslate() {
    if (!shown_ || !browser_) return;
    const QString file = File(host_->TutorialSuffix());
    // A missing translated file leaves the current page shown.
    if (QFile::exists(file)) browser_->setSource(QUrl::fromLocalFile(file));
}

}  // namespace zd
