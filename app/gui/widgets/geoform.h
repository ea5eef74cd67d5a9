// The globe window: the OpenGL view of a tGlobeModel embedded in the geography page (or spread
// over the whole screen), turned by dragging, zoomed by its buttons and a pinch, and a
// Shift-click relocates the active chart to the place clicked.
#pragma once

#include <QOpenGLWidget>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "geo/globemodel.h"

class QLabel;
class QPushButton;

namespace zd {

class tGlobeScene;
class tTileWindow;
class TPageHost;

// The view proper: draws the model and passes the mouse and the pinch to its form.
class TGlobeView : public QOpenGLWidget {
    Q_OBJECT
public:
    TGlobeView(tGlobeModel& model, QString imgDir, QWidget* parent);
    ~TGlobeView() override;
    // The place under a pixel of the view, or nothing beside the globe.
    std::optional<tGeoPoint> PlaceAt(QPointF pixel) const;
    // False (with a reason) once the scene could not be built in the view's context.
    bool SceneOk() const { return SceneError.isEmpty(); }
    const QString& Error() const { return SceneError; }
    // The tile window as last drawn (nothing while hidden).
    const tTileWindow* Tiles() const;

    std::function<void(QMouseEvent*)> OnPress;
    std::function<void(QMouseEvent*)> OnMove;
    std::function<void(bool begin, int distance)> OnPinch;
    // The mouse wheel turned by steps notches (positive: away from the user, zoom in).
    std::function<void(double steps)> OnWheel;
    // Told once the scene could not be built (e.g. the map pictures are missing).
    std::function<void()> OnSceneFailed;

    // Moves the tile window after a turn (needs the view's context).
    void VerifySlices();

protected:
    void initializeGL() override;
    void paintGL() override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool event(QEvent* e) override;

private:
    void ReleaseScene();
    tGlobeModel& Model;
    QString ImgDir;
    std::unique_ptr<tGlobeScene> Scene;
    QString SceneError;
    QMetaObject::Connection ContextGone;
    double PinchScale = 1;
};

class TGeoForm : public QWidget {
    Q_OBJECT
public:
    // model: owned by the main window, outlives the form. imgDir: the pictures' folder.
    // enabled: the [OpenGL] Enabled setting; off (or without OpenGL) the form shows why there
    // is no globe instead of it.
    TGeoForm(tGlobeModel& model, const QString& imgDir, bool enabled, QWidget* parent);

    // Embeds the form in a page (its home when full screen ends), over the page's child
    // "GlobeHost" (at (12, 12), 538 × 508 in a page without one).
    void PlaceOn(QWidget* page);

    // True when the globe is drawn (enabled and OpenGL available).
    bool HasGlobe() const { return View != nullptr; }
    bool IsFullScreen() const { return FullScreen; }

    // Called with the place of a Shift-click on the globe (the main window relocates).
    std::function<void(const tGeoPoint&)> Relocate;
    // The borders button; without a handler it switches the political map itself.
    std::function<void()> TogglePolitical;

    // Whether this machine can make an OpenGL context at all.
    static bool OpenGLAvailable();

    TGlobeView* View = nullptr;
    QLabel* NoGlobe = nullptr;
    QPushButton *button_fullscreen = nullptr, *button_zoomin = nullptr, *button_zoomout = nullptr,
                *button_toggleborders = nullptr;
    int mx = 0, my = 0;  // the last mouse position
    int FLast = 0;       // the last pinch distance

protected:
    // The globe and its buttons follow the form's size.
    void resizeEvent(QResizeEvent* e) override;

private:
    void EmbeddedPlace();
    void button_fullscreenClick();
    void Zoom(double step);
    void MouseDown(QMouseEvent* e);
    void MouseMove(QMouseEvent* e);
    void Pinch(bool begin, int distance);
    void LayoutButtons();

    tGlobeModel& Model;
    QPointer<QWidget> Home;
    bool FullScreen = false;
};

// The Shift-click relocation of the host's active chart (slot One when its input page is in
// front, else Two): a local-mean-time zone becomes the fixed offset of the birth longitude, the
// place goes into the relocation fields and the relocation is switched on and computed.
void RelocateActiveChart(TPageHost& host, const tGeoPoint& place);

}  // namespace zd
