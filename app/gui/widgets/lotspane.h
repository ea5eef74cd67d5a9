// The lots list of the data page: for slots One and Two the seven lots with their positions,
// signs, houses and the formula that was used (by day or by night).
#pragma once

#include <QTextBrowser>

#include "app/gui/pages/pagemodule.h"

namespace zd {

class TLotsPane : public QTextBrowser, public TPageModule {
    Q_OBJECT
public:
    explicit TLotsPane(QWidget* parent = nullptr);

    void Init(TPageHost& host) override;
    void Update(tOneTwoCo slot) override;
    void Retranslate() override;

    // The list as it is shown, as plain text lines (for tests and the clipboard).
    QString PlainList() const { return toPlainText(); }

private:
    void Refresh();
    TPageHost* h_ = nullptr;
};

}  // namespace zd
