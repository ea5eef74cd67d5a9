// The "Geography" page: the controls of the astro-cartography lines and of the globe. The page
// changes the globe's model (owned by the main window) and tells it; the globe view, placed in
// the page's globe host, draws the model.
#pragma once

#include <QWidget>

#include "app/gui/pages/pagemodule.h"
#include "geo/acg.h"
#include "geo/globemodel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace zd {

class TGeoPage : public QWidget, public TPageModule {
    Q_OBJECT
public:
    TGeoPage(TPageHost& host, tGlobeModel* model, QWidget* parent);

    // Where the globe view goes: 538 x 508 pixels at (12, 12) of the page.
    QWidget* GlobeHost() const { return host_; }
    tGlobeModel& Model() const { return *model_; }

    // Computes the lines of chart One and, when it has been computed, chart Two for the chosen
    // body, midpoint partner and axis, and shows them.
    void ShowACG();
    // Hides both line sets.
    void ClearACG();
    // Turns the globe to a place (camera there, zoomed out) and points an arrow at it.
    void GLTurnTo(double lon, double lat, tArrowStyle arrow);
    // "Go!": the place of the two coordinate fields, with the yellow arrow.
    void button_gotoClick();
    // Writes a place into the coordinate fields and turns there ("Go!").
    void GoTo(double lon, double lat);
    void button_togglegeopolClick();
    void button_westClick();
    void button_eastClick();
    void button_northClick();
    void button_southClick();
    void ZoomBarChange(int value);
    // The menus' items in the current language, their choices kept.
    void Retranslate() override;

    QComboBox *combo_GeoPlanet, *combo_GeoMidpoint, *combo_GeoAxis;
    QPushButton *button_showACG, *button_clearACG, *button_goto, *geo_button_atlas, *button_togglegeopol;
    QPushButton *button_west, *button_east, *button_north, *button_south;
    QLineEdit *geo_lon, *geo_lat;
    QSlider* ZoomBar;
    QLabel *LabelPlanet, *LabelMidpoint, *LabelAxis, *GeoLabelLon, *GeoLabelLat, *LabelMove, *LabelShiftClick;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    // The globe takes the page's room left of the controls, which keep the right edge.
    void resizeEvent(QResizeEvent* e) override;

private:
    void FillMenus();
    // The field check on leaving a coordinate field; false when it failed (message shown,
    // field reset).
    bool CheckField(QLineEdit* e);
    std::string Deg() const;

    TPageHost& h_;
    tGlobeModel* model_;
    QWidget* host_;
    QWidget* panel_;
    bool checking_ = false;
};

}  // namespace zd
