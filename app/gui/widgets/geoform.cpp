/*
 * Shows the globe: TGlobeView owns the OpenGL scene drawn from a shared tGlobeModel and hands
 * mouse, wheel and pinch input to callbacks that TGeoForm installs. TGeoForm turns that input into
 * changes of the model (orbit, focal length, political map), and every Model.Changed repaints the
 * view through the OnChanged subscription made in its constructor. When OpenGL is switched off or
 * unavailable, or the scene cannot be built, a label with the reason stands in the view's place.
 * The form can leave its page for a frameless full-screen window and return to the page given to
 * PlaceOn. RelocateActiveChart turns a clicked place into the relocation of the active slot.
 */
#include "app/gui/widgets/geoform.h"

#include <QWheelEvent>

#include <QApplication>
#include <QGestureEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPinchGesture>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "app/gui/pages/pagemodule.h"
#include "core/catalogue.h"
#include "core/format.h"
#include "globe/globemath.h"
#include "globe/globescene.h"
#include "render/qtstr.h"

namespace zd {

namespace {
// The form's place and size in a page that has no "GlobeHost" child.
constexpr int kEmbeddedLeft = 12, kEmbeddedTop = 12, kEmbeddedWidth = 538, kEmbeddedHeight = 508;
// In focal-length units; a wheel turn of two notches zooms by 20.
constexpr double kZoomStep = 10;  // one press of a zoom button
}  // namespace

// ---- the view -------------------------------------------------------------------------------

TGlobeView::TGlobeView(tGlobeModel& model, QString imgDir, QWidget* parent)
    : QOpenGLWidget(parent), Model(model), ImgDir(std::move(imgDir)) {
    QSurfaceFormat f = format();
    // The format has to be set before the widget gets its context: four samples for smooth edges
    // and a 24-bit depth buffer.
    f.setSamples(4);
    f.setDepthBufferSize(24);
    setFormat(f);
    setObjectName("GLSceneViewer");
    // Without grabbing the pinch gesture, no Gesture events for it would reach event().
    grabGesture(Qt::PinchGesture);
    setAttribute(Qt::WA_AcceptTouchEvents);
}

TGlobeView::~TGlobeView() {
    // The scene's OpenGL resources are released with the view's own context current.
    makeCurrent();
    ReleaseScene();
    doneCurrent();
}

void TGlobeView::ReleaseScene() {
    if (Scene) Scene->Release();
    Scene.reset();
}

void TGlobeView::initializeGL() {
    // The context is made anew when the view changes its window (full screen and back).
    disconnect(ContextGone);
    ContextGone = connect(context(), &QOpenGLContext::aboutToBeDestroyed, this, [this] {
        makeCurrent();
        ReleaseScene();
        doneCurrent();
    });
    // A scene left from an earlier context is released before a new one is built.
    ReleaseScene();
    Scene = std::make_unique<tGlobeScene>(ImgDir);
    if (!Scene->Initialize()) {
        SceneError = Scene->Error();
        Scene->Release();
        Scene.reset();
        // Queued so the handler runs after initializeGL has returned, outside the OpenGL setup;
        // the form's handler creates and shows a label.
        if (OnSceneFailed)
            QMetaObject::invokeMethod(
                this, [this] { OnSceneFailed(); }, Qt::QueuedConnection);
        return;
    }
    SceneError.clear();
}

void TGlobeView::paintGL() {
    if (!Scene) {
        // Without a scene the view is cleared to white.
        QOpenGLFunctions* f = context()->functions();
        f->glClearColor(1, 1, 1, 1);
        f->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    // The hourglass while a frame is drawn.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The scene renders in device pixels: 538 × 508 at a ratio of 2 becomes 1076 × 1016.
    const QSize px = size() * devicePixelRatio();
    Scene->Render(Model, px);
    QApplication::restoreOverrideCursor();
}

const tTileWindow* TGlobeView::Tiles() const { return Scene ? Scene->Tiles() : nullptr; }

std::optional<tGeoPoint> TGlobeView::PlaceAt(QPointF pixel) const {
    return tGlobeScene::PlaceAt(Model, size(), pixel);
}

void TGlobeView::VerifySlices() {
    if (!Scene) return;
    makeCurrent();
    Scene->VerifySlices(Model, size() * devicePixelRatio());
    doneCurrent();
}

void TGlobeView::mousePressEvent(QMouseEvent* e) {
    if (OnPress) OnPress(e);
}

void TGlobeView::mouseMoveEvent(QMouseEvent* e) {
    if (OnMove) OnMove(e);
}

void TGlobeView::wheelEvent(QWheelEvent* e) {
    // A notch of the wheel is 120 units of angleDelta, so 240 is two steps; a purely horizontal
    // turn gives 0 and goes to the base class.
    const double steps = e->angleDelta().y() / 120.0;
    if (OnWheel && steps != 0) {
        OnWheel(steps);
        e->accept();
        return;
    }
    QOpenGLWidget::wheelEvent(e);
}

bool TGlobeView::event(QEvent* e) {
    // A pinch as a gesture (touch screens) or as a native zoom (touch pads): a distance that
    // grows with the fingers' spread, starting at 100.
    if (e->type() == QEvent::Gesture && OnPinch) {
        auto* g = static_cast<QGestureEvent*>(e);
        if (auto* pinch = static_cast<QPinchGesture*>(g->gesture(Qt::PinchGesture))) {
            const bool begin = pinch->state() == Qt::GestureStarted;
            // The total scale from the gesture's start: a spread of 1.5 gives a distance of 150.
            OnPinch(begin, static_cast<int>(std::lround(100 * pinch->totalScaleFactor())));
            g->accept(pinch);
            return true;
        }
    }
    if (e->type() == QEvent::NativeGesture && OnPinch) {
        auto* g = static_cast<QNativeGestureEvent*>(e);
        if (g->gestureType() == Qt::BeginNativeGesture) {
            // Native zoom values are increments, so the scale is accumulated: two steps of 0.1
            // give 1.21, a distance of 121.
            PinchScale = 1;
            OnPinch(true, 100);
            return true;
        }
        if (g->gestureType() == Qt::ZoomNativeGesture) {
            PinchScale *= 1 + g->value();
            OnPinch(false, static_cast<int>(std::lround(100 * PinchScale)));
            return true;
        }
    }
    return QOpenGLWidget::event(e);
}

// ---- the form -------------------------------------------------------------------------------

bool TGeoForm::OpenGLAvailable() {
    // The machine passes only when a context can be created and made current on an offscreen
    // surface.
    QOpenGLContext ctx;
    if (!ctx.create()) return false;
    QOffscreenSurface surface;
    surface.setFormat(ctx.format());
    surface.create();
    const bool ok = surface.isValid() && ctx.makeCurrent(&surface);
    if (ok) ctx.doneCurrent();
    return ok;
}

TGeoForm::TGeoForm(tGlobeModel& model, const QString& imgDir, bool enabled, QWidget* parent)
    : QWidget(parent), Model(model) {
    setObjectName("GeoForm");
    resize(kEmbeddedWidth, kEmbeddedHeight);
    QString why;
    // With a reason the form holds only the label: no view and no buttons, so LayoutButtons stops
    // after placing the label.
    if (!enabled) why = Tx("GLOff");
    else if (!OpenGLAvailable()) why = Tx("GLErr");
    if (!why.isEmpty()) {
        NoGlobe = new QLabel(why, this);
        NoGlobe->setObjectName("NoGlobe");
        NoGlobe->setWordWrap(true);
        NoGlobe->setAlignment(Qt::AlignCenter);
        NoGlobe->setGeometry(rect());
        return;
    }
    // Set before the view is created, so the scene starts with the model's hi-res flag already
    // known.
    Model.HiResGlobe = tGlobeScene::HasTiles(imgDir);
    View = new TGlobeView(Model, imgDir, this);
    View->setGeometry(rect());
    View->OnPress = [this](QMouseEvent* e) { MouseDown(e); };
    View->OnMove = [this](QMouseEvent* e) { MouseMove(e); };
    View->OnPinch = [this](bool begin, int d) { Pinch(begin, d); };
    View->OnWheel = [this](double steps) { Zoom(steps * kZoomStep); };
    View->OnSceneFailed = [this] {
        // Without its pictures the globe cannot be drawn: the page says so instead.
        if (NoGlobe) return;
        NoGlobe = new QLabel(Tx("GLNoMap") + "\n" + View->Error(), this);
        NoGlobe->setObjectName("NoGlobe");
        NoGlobe->setWordWrap(true);
        NoGlobe->setAlignment(Qt::AlignCenter);
        NoGlobe->setGeometry(rect());
        NoGlobe->show();
        NoGlobe->raise();
    };

    button_fullscreen = new QPushButton(Tx("Fullscreen"), this);
    button_fullscreen->setObjectName("button_fullscreen");
    button_zoomin = new QPushButton("+", this);
    button_zoomin->setObjectName("button_zoomin");
    button_zoomout = new QPushButton("-", this);
    button_zoomout->setObjectName("button_zoomout");
    button_toggleborders = new QPushButton(QString::fromUtf8("\u25A6"), this);
    button_toggleborders->setObjectName("button_toggleborders");
    for (QPushButton* b : {button_zoomin, button_zoomout}) {
        b->setAutoRepeat(true);
        // While held, each button repeats every 75 ms, each repetition one zoom step.
        b->setAutoRepeatInterval(75);
    }
    connect(button_fullscreen, &QPushButton::clicked, this, [this] { button_fullscreenClick(); });
    connect(button_zoomin, &QPushButton::clicked, this, [this] { Zoom(kZoomStep); });
    connect(button_zoomout, &QPushButton::clicked, this, [this] { Zoom(-kZoomStep); });
    connect(button_toggleborders, &QPushButton::clicked, this, [this] {
        // A handler given by the owner takes over the switch; without it the form flips the
        // model's flag itself.
        if (TogglePolitical) {
            TogglePolitical();
        } else {
            Model.MapIsPol = !Model.MapIsPol;
            Model.Changed();
        }
    });
    // Zoom and border buttons are shown only in full screen.
    for (QPushButton* b : {button_zoomin, button_zoomout, button_toggleborders}) b->hide();
    LayoutButtons();
    QPointer<TGeoForm> self(this);
    // The model outlives the form, so the callback checks the guarded pointer and does nothing
    // once the form is gone.
    Model.OnChanged([self] {
        if (self && self->View) self->View->update();
    });
}

void TGeoForm::PlaceOn(QWidget* page) {
    Home = page;
    // A full-screen form has no parent: it goes with its page all the same.
    connect(page, &QObject::destroyed, this, [this] {
        // Only a parentless (full-screen) form deletes itself; an embedded one goes with its page
        // as a child.
        if (!parent()) delete this;
    });
    setParent(page);
    EmbeddedPlace();
    show();
}

void TGeoForm::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    LayoutButtons();
}

void TGeoForm::EmbeddedPlace() {
    // Where the page keeps the globe's place ("GlobeHost"), or at the designed place.
    const QWidget* place =
        Home ? Home->findChild<QWidget*>("GlobeHost", Qt::FindDirectChildrenOnly) : nullptr;
    // Only a direct child of the page counts as the globe's place.
    setGeometry(place ? place->geometry()
                      : QRect(kEmbeddedLeft, kEmbeddedTop, kEmbeddedWidth, kEmbeddedHeight));
}

void TGeoForm::LayoutButtons() {
    if (View) View->setGeometry(rect());
    if (NoGlobe) NoGlobe->setGeometry(rect());
    if (!button_fullscreen) return;
    button_fullscreen->adjustSize();
    // The full-screen button sits in the lower left corner, 32 pixels above the bottom.
    button_fullscreen->move(4, height() - 32);
    // Full screen: the three buttons in the lower right corner.
    button_zoomin->setGeometry(width() - 38, height() - 32, 30, 22);
    button_zoomout->setGeometry(width() - 38, height() - 56, 30, 22);
    button_toggleborders->setGeometry(width() - 38, height() - 84, 30, 22);
}

void TGeoForm::button_fullscreenClick() {
    if (!FullScreen) {
        // A form without a screen of its own falls back to the primary screen.
        QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QRect s = screen->geometry();
        // Without a parent, and with window flags, the form becomes a top-level window of its own.
        setParent(nullptr);
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(s.x(), s.y(), s.width(), s.height() + 1);
        FullScreen = true;
        button_fullscreen->setText(Tx("Back"));
        show();
    } else {
        // Back in its page, the form takes its embedded place again.
        setParent(Home);
        setWindowFlags(Qt::Widget);
        EmbeddedPlace();
        FullScreen = false;
        button_fullscreen->setText(Tx("Fullscreen"));
        show();
    }
    for (QPushButton* b : {button_zoomin, button_zoomout, button_toggleborders}) b->setVisible(FullScreen);
    LayoutButtons();
    // The change repaints the view in its new window.
    Model.Changed();
}

void TGeoForm::Zoom(double step) {
    double v = Model.FocalLength + step;
    // The focal length stays within the model's range; a zoom at the limit changes nothing and
    // causes no repaint.
    v = std::clamp(v, Model.kZoomMin, Model.ZoomMax());
    if (v == Model.FocalLength) return;
    Model.FocalLength = v;
    Model.Changed();
}

void TGeoForm::Pinch(bool begin, int distance) {
    // A pinch that begins sets the reference; each later step moves the zoom by half the
    // change of distance (cut toward zero).
    if (!begin) Zoom(static_cast<double>((distance - FLast) / 2));
    FLast = distance;
}

void TGeoForm::MouseDown(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    mx = p.x();
    my = p.y();
    // Every press records the starting point of a drag; only a Shift-press goes on to relocate.
    if (!(e->modifiers() & Qt::ShiftModifier)) return;
    // The globe itself is hit, not the arrows standing on it; beside the globe nothing happens.
    const auto place = View->PlaceAt(e->position());
    if (!place) return;
    // After a relocation, full screen ends.
    if (Relocate) Relocate(*place);
    if (FullScreen) button_fullscreenClick();
}

void TGeoForm::MouseMove(QMouseEvent* e) {
    // Only a left-button drag without Shift or Alt turns the globe.
    if (!(e->buttons() & Qt::LeftButton) || (e->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))) return;
    const QPoint p = e->position().toPoint();
    // The globe follows the mouse: dragging right brings the west into view, dragging down the north.
    Model.Orbit((mx - p.x()) / 5.0, (p.y() - my) / 5.0);
    mx = p.x();
    my = p.y();
    // The tile window is checked only when zoomed in at or past the model's threshold.
    if (Model.FocalLength >= Model.ZoomThreshold()) View->VerifySlices();
    Model.Changed();
}

// ---- relocation of the active chart ---------------------------------------------------------

void RelocateActiveChart(TPageHost& host, const tGeoPoint& place) {
    const std::string deg = GlyphSet(host.Workspace().Settings.LowGlyphs).glDeg;
    // Any active slot other than 0 relocates slot 1.
    const int slot = host.ActiveInputSlot() == 0 ? 0 : 1;
    const tSlotInput f = host.SlotFields(slot);
    // Local mean time: the birth longitude's own offset keeps the moment when the place changes.
    std::string tz;
    // Only the zone text "L" (spaces ignored) is replaced; any other zone leaves tz empty.
    if (QString::fromStdString(f.TZ).trimmed() == "L") {
        double lon = 0, lat = 0;
        ParseGeoPair(f.Lon, f.Lat, deg, lon, lat);
        tz = LocalMeanZoneText(lon);
    }
    // The place is formatted with the same degree glyph that the longitude was parsed with.
    const tRelocTexts t = RelocationTexts(place, deg);
    host.RelocateSlot(slot, tz, t.Lon, t.Lat);
}

}  // namespace zd
