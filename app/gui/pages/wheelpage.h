// The wheel page of one slot: the slot's picture (view bitmap and text column), the 2 x 22 body
// labels laid over it, the aspect, harmonic and "M" check groups, the multiple-aspect slider
// with its two selection labels, the ruler switch and the three view buttons.
//
// The page keeps the slot's drawn surfaces (tSlotPicture): a computation of the slot draws them
// once (Draw); a view change only composes the picture again and shows or hides the labels.
// The picture fills the page's space as far as its aspect ratio allows and is drawn at that
// size and the screen's device pixel ratio; the surfaces kept for the layout, the labels'
// places and the composed Image() stay in picture units (kPictureW x kPictureH).
#pragma once

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <array>
#include <vector>

#include "app/gui/pages/pagemodule.h"
#include "app/gui/widgets/flowlayout.h"
#include "render/selection.h"
#include "render/wheel.h"

namespace zd {

// One on-screen body label: the glyph picture with the body's hint and the hand cursor; a left
// click (press and release on the label) reports the label's tag.
class TBodyLabel : public QLabel {
    Q_OBJECT
public:
    TBodyLabel(int tag, QWidget* parent);
    int Tag() const { return tag_; }
    // Refills the label from a drawn label (picture coordinates of the glyph: X + 14, Y), for
    // a picture shown at scale space pixels per unit on a screen of device pixel ratio dpr.
    void Fill(const tBodyLabel& l, double scale = 1.0, double dpr = 1.0);
    const tBodyLabel& Data() const { return data_; }

signals:
    void Clicked(int tag);
    // Pressed and moved: the body is being dragged; released at a point (global coordinates).
    void DragStarted(int tag);
    void Dropped(int tag, QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    int tag_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressAt_;
    tBodyLabel data_;
};

// The hint of a label: the position, speed and declination parts each on a line of their own.
QString LabelHintText(const std::string& hint);

class TWheelPage : public QObject, public TPageModule {
    Q_OBJECT
public:
    // Builds the slot's controls on page (made by the window, holding the picture label space).
    TWheelPage(TPageHost& host, int slot, QWidget* page, QLabel* space);

    // The module: a computation of the page's slot draws it; a change of tablet mode shows or
    // hides the touch-hint switch.
    void Update(tOneTwoCo slot) override {
        if (static_cast<int>(slot) == Slot) Draw();
    }
    void TouchModeChanged() override { ShowTouchHints(); }
    // A change of the fixed stars' marks draws the wheel again.
    void PreferencesChanged() override;
    TPageHost& Host() const { return h_; }

    // Draws the slot from the workspace (list, overlay, switches, selection, names,
    // preferences), then composes the picture and places the labels.
    void Draw();
    // What a drawing of the slot reads from the workspace (false when the slot has no chart).
    bool DrawingInput(tSlotDrawing& in, tWheelSettings& ws) const;
    // Composes the picture of the current view and shows the labels it allows.
    void Compose();
    // View change: switches picture and controls, never draws.
    void SetView(tWheelView v);
    tWheelView View() const { return ui_.View; }

    // The slot's aspect switches from its check groups.
    tAspectSwitches Switches() const;
    // The preferences the drawing reads (the preferences page and the window's settings).
    tWheelSettings Settings() const;

    // The multiple-aspect selection labels again, after the second ring was switched on or
    // off (the selection's second-ring bodies count only with a second ring).
    void RefreshMultipleLabels();

    // Handlers of the page's controls.
    void PlanetClick(int tag);
    // A click on the aspect grid (space coordinates): the pair of its cell selected on the wheel.
    void GridClick(QPoint spacePos);
    void cgAHClick();
    void tbShowMultipleAspectsChange(int value);
    // A body label dropped at a point of the picture, on the wheel or on another label: the
    // moment the body stands there goes into the moved slot's date and time (wheeldrag.cpp).
    void BodyDropped(int tag, QPoint globalPos);
    // True from the start of a drag until half a second has passed (gestures wait for it).
    bool DragDropOngoing = false;
    // Where the controls stand: in a column right of the picture, or in a strip above it when
    // the page is too narrow for picture and column side by side.
    void SetControlsAbove(bool above);
    bool ControlsAbove() const { return above_; }
    // The width picture and control column need side by side.
    static int SideBySideWidth();

    // The context menu of a label, rebuilt each time: the body as birth planet or as the moving
    // body of its ring's list, the midpoints it stands on, and "Reset".
    void FillLabelMenu(const TBodyLabel* label, QMenu* menu);

    const tSlotPicture& Picture() const { return pic_; }
    const QImage& Image() const { return image_; }
    // Space pixels per picture unit, and the picture as shown (device pixels: the scale times
    // the device pixel ratio).
    double Scale() const { return scale_; }
    const QImage& ShownImage() const;
    // A point of the space in picture units.
    QPointF ToPicture(QPoint spacePos) const;
    const tSlotUi& Ui() const { return ui_; }
    TBodyLabel* Label(int ring, int labelNo) const { return labels_[ring][labelNo - 1]; }
    bool HasPicture() const { return drawn_; }

    int Slot;
    QLabel* Space;
    QFrame *cgAspects, *cgHarmonics, *cgShowAspectsToMinors, *RulerSwitch, *MultipleAspects;
    std::array<QCheckBox*, 4> AspectBoxes{};
    std::array<QCheckBox*, 3> HarmonicBoxes{};
    QCheckBox* MinorsBox;
    std::array<QRadioButton*, 2> RulerItems{};
    QSlider* tbShowMultipleAspects;
    QLabel *l1MultPlanets, *l2MultPlanets;
    QToolButton *ShowRadix, *ShowAspects, *ShowDignity, *ShowGrid;
    QToolButton* TouchHints;             // tablet mode only, on the wheel view
    class TWheelTools* Tools = nullptr;  // print, copy, export and the step panel
    // Caption and visibility of the touch-hint button from the host's modes.
    void ShowTouchHints();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    TPageHost& h_;
    tWorkspace& Ws() const { return h_.Workspace(); }
    QWidget* page_;
    QButtonGroup* views_;
    std::array<std::array<TBodyLabel*, 22>, 2> labels_{};
    tSlotPicture pic_;
    QImage image_;
    tSlotUi ui_;
    bool drawn_ = false;
    tStarPrefs starsDrawn_;  // the fixed stars' preferences of the last drawing
    double scale_ = 1.0;     // space pixels per picture unit
    double ratio_ = 1.0;     // device pixel ratio of the last drawing
    tSlotPicture shown_;     // the surfaces at scale_ x ratio_ (when that is not 1)
    QImage shownImage_;
    double FitScale() const;
    // Draws the shown surfaces and refills the labels at the space's scale.
    void DrawShown(const tSlotDrawing& in, const tWheelSettings& ws);
    // After a new size or pixel density: the shown picture again, nothing else.
    void Rescale();
    bool ShownScaled() const { return scale_ * ratio_ != 1.0; }
    bool hasSecond_ = false;          // the last drawing placed a second ring
    bool above_ = false;              // the controls stand in a strip above the picture
    QBoxLayout* row_ = nullptr;       // picture and controls
    TFlowLayout* controls_ = nullptr;  // the controls one after the other
    QWidget* controlsWidget_ = nullptr;
    QScrollArea* columnScroll_ = nullptr;    // holds the controls beside the picture
    std::vector<QBoxLayout*> groupLayouts_;  // the check groups' own rows
    QTimer* waitALittle_ = nullptr;          // clears DragDropOngoing 500 ms after a drag starts
    qint64 dragDropSince_ = 0;
    void DragStarted();

    void ActivateInputPage();
    void Recompute();
    void ShowPlanetLabels(bool v, bool vsyn);
    void ApplyViewControls();
    void SetMultipleTexts();
    bool IsSynOn() const;
    const tPlanetList* PartnerList() const;
};

}  // namespace zd
