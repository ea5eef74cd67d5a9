// The contract between the main window and its pages. A page is a module: the window builds
// it, registers it, and then tells it when a slot was computed and drawn (Update) and when the
// language changed (Retranslate). A page reads the program's state from the workspace and asks
// for anything beyond its own widgets through its host (TPageHost), never through another
// page's widgets.
#pragma once

#include <string>

#include "app/gui/window/messages.h"
#include "core/slotinput.h"
#include "model/workspace.h"

namespace zd {

enum class tAtlasCaller;

// What the window offers its pages: the state they read, and requests.
class TPageHost {
public:
    virtual ~TPageHost() = default;

    // ---- State ---------------------------------------------------------------------------
    virtual tWorkspace& Workspace() = 0;
    virtual tMessages& Messages() = 0;
    // The input fields of slot One (0) or Two (1) as they stand, computed or not.
    virtual tSlotInput SlotFields(int slot) const = 0;
    // The slot whose input page is in front (0 One, 1 Two, 2 Comp).
    virtual int ActiveInputSlot() const = 0;
    // The chart files' directory (ending in "/") and the file suffix of the language in use.
    virtual std::string ChartDir() const = 0;
    virtual std::string LanguageSuffix() const = 0;
    // The file suffix of the tutorial in the language in use ("" the English one).
    virtual std::string TutorialSuffix() const { return ""; }
    // Tablet mode, and its touch-hint mode (a tap on a body label shows its hint).
    virtual bool TabletMode() const = 0;
    virtual bool TouchHintsOn() const = 0;

    // ---- Requests ------------------------------------------------------------------------
    virtual void ShowInputPage(int slot) = 0;
    virtual void ShowWheelPage(int slot) = 0;
    // Computes the slot again with its input page in front (the combined slot with its
    // overlay as chosen).
    virtual void ComputeAgain(int slot) = 0;
    // A new moment for slot One or Two: its input page in front, date and time written, the
    // slot marked as moved and computed again.
    virtual void SetSlotMoment(int slot, const std::string& date, const std::string& time) = 0;
    // Relocation of slot One or Two: the zone field (unless empty), the relocation place's
    // coordinates, the slot's input and wheel pages in front, the relocation switched on.
    virtual void RelocateSlot(int slot, const std::string& tz, const std::string& lon,
                              const std::string& lat) = 0;
    // The mode menus: birth-chart mode instead of cycles, and the items chosen (-1: kept).
    virtual void LeaveCycleMode() = 0;
    virtual void ChooseModes(int birth, int transit, int midpoint) = 0;
    // The overlay switches of a slot's wheel (and the composite's lock) shown or hidden with
    // the wheel view; switching the overlay as its button would, when the button is shown.
    virtual void ShowOverlaySwitches(int slot, bool wheelView) = 0;
    virtual void ToggleOverlay(int slot) = 0;
    virtual void ToggleTouchHints() = 0;
    virtual void OpenAtlas(tAtlasCaller caller) = 0;
    // The computation of a slot's input page: its chart (and the partner's overlay), or with
    // withList its chart and list, as the page's buttons ask.
    virtual void ComputeSlot(int slot, bool withList) = 0;
    // The combined chart's Davison data into slot One (0) or Two (1) as a chart of its own.
    virtual void LoadDavisonInto(int slot) = 0;
    // A chart file into slot One (0) or Two (1), after the question about unsaved changes.
    virtual void LoadChartFile(const std::string& file, int slot) = 0;
    // Draws a slot's wheel again from the workspace, nothing computed (after its highlight
    // changed).
    virtual void RedrawWheel(int slot) = 0;
    // A slot's wheel was drawn: the aspects in the workspace (tSlotState::Aspects) are new; every
    // page is told (WheelDrawn).
    virtual void WheelDrawn(int slot) = 0;
};

// A page of the window.
class TPageModule {
public:
    virtual ~TPageModule() = default;
    // Once, after the window registered the page.
    virtual void Init(TPageHost&) {}
    // A slot was computed and drawn in the workspace.
    virtual void Update(tOneTwoCo) {}
    // A slot's wheel was drawn: its aspects and patterns in the workspace are new.
    virtual void WheelDrawn(tOneTwoCo) {}
    // The language changed.
    virtual void Retranslate() {}
    // Tablet mode or its touch-hint mode changed.
    virtual void TouchModeChanged() {}
    // The preferences in the workspace (Ws.Prefs, Ws.Settings) changed.
    virtual void PreferencesChanged() {}
};

}  // namespace zd
