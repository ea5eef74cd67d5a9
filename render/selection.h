// Selection on the wheel and the view state of a slot's wheel page, without widgets: body
// clicks (a second click deselects, the south node selects the north node), the multiple-aspect
// slider and its two selection labels, the check-group clicks, and the four views.
#pragma once

#include <string>
#include <utility>

#include "core/aspects.h"
#include "render/wheel.h"

namespace zd {

// Preferences with their start values (orbs 10, 4, 10, 4, 2; all minor bodies shown; weights
// summing to 100 over the main bodies and the angles; the Moon phase marks and the MC label of
// the language in use).
tWheelSettings DefaultWheelSettings();

// Per-slot interaction state of a wheel page.
struct tSlotUi {
    tSelection Sel;
    int LastSelPlanet = 0;
    int MultipleAspects = 0;  // slider value, 0 or 1
    tWheelView View = tWheelView::Wheel;
    std::string Mult1, Mult2;  // texts of the two multiple-selection labels
};

// The effect of a user action: whether the slot is to be recomputed and drawn again.
struct tUiEffect {
    bool Recompute = false;  // CalcAll with natal output only
    bool HideHints = false;
    bool ActivateInputPage = false;
    bool ResetMidpointChoice = false;
};

// A body label was clicked (tag = ring * 100 + label number).
tUiEffect PlanetClick(tSlotUi& ui, int tag, bool touchHintMode, bool isSyn, bool lowGlyphs,
                      bool lilithOsculating);
// Selection bookkeeping at the start of a computation: a second click on the same body
// deselects it.
void ApplySelectionBookkeeping(tSlotUi& ui);
// The multiple-aspect slider moved to value (0 or 1).
tUiEffect MultipleAspectsChange(tSlotUi& ui, int value);
// A click in the aspect, harmonic or "M" box group or the ruler switch.
tUiEffect AspectGroupClick();
// Glyph texts of the multiple-selection labels: own-ring bodies, second-ring bodies.
std::pair<std::string, std::string> MultipleSelectionTexts(const tPlanetSet& set, bool isSyn, bool lowGlyphs,
                                                           bool lilithOsculating);

// What a view shows on the wheel page.
struct tViewControls {
    bool RulerSwitch = false;
    bool WheelOnly = false;      // print, copy, step toggle, slider, harmonic boxes
    bool AspectBoxes = false;    // aspect and "M" boxes (slider at 0)
    bool MultiplePanel = false;  // slider at 1
    bool OwnLabels = false;
    bool SecondLabels = false;
};
tViewControls ViewControls(tWheelView view, int sliderValue, bool hasSecondChart, bool composite);
// Gesture steps between the views: left wheel -> aspects -> dignity -> grid -> wheel, right
// backwards.
tWheelView NextView(tWheelView v, bool left);

}  // namespace zd
