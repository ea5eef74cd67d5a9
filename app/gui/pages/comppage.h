// The "Composite" input page: the Davison data of charts One and Two (their mean moment and
// place, read only), the buttons that compute the combined chart (alone or with its list) and
// the buttons that load the Davison chart into slot One or Two.
#pragma once

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include "app/gui/pages/pagemodule.h"

namespace zd {

class TCompPage : public QWidget, public TPageModule {
public:
    explicit TCompPage(QWidget* parent);

    void Init(TPageHost& host) override;
    // The combined chart was made: the Davison data of its two charts (kept while frozen).
    void Update(tOneTwoCo slot) override;

    QLineEdit *comp_date = nullptr, *comp_time = nullptr, *comp_lon = nullptr, *comp_lat = nullptr,
              *comp_tz = nullptr;
    QPushButton *comp_button_radix = nullptr, *comp_button_list = nullptr;
    QPushButton *comp_button_gen1 = nullptr, *comp_button_gen2 = nullptr;
    QLabel *laPerson1 = nullptr, *laPerson2 = nullptr, *CompLabelGen1 = nullptr, *CompLabelGen2 = nullptr,
           *HelpOnComposites = nullptr, *HelpOnDavison = nullptr;

private:
    void BuildDavisonControls(QGridLayout* g, int row);

    TPageHost* host_ = nullptr;
};

}  // namespace zd
