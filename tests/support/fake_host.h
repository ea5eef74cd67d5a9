// A page host that is not the window: it keeps a workspace, computes slot One when a page asks,
// and notes every request, so a page can be built and driven alone.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/gui/pages/pagemodule.h"
#include "core/format.h"
#include "model/controller.h"

namespace zd {

class tFakeHost : public TPageHost {
public:
    tWorkspace Ws;
    // Ws must stay declared above Ctl: members are built in declaration order, and Ctl is handed
    // Ws when it is built.
    tChartController Ctl{Ws};
    tScriptedMessages Msg;
    std::vector<TPageModule*> Pages;  // told of each computation, as the window tells its pages
    // Each entry is the request's name and slot, plus any extra text, such as "ChooseModes 0 1 2
    // 3" for ChooseModes(1, 2, 3).
    std::vector<std::string> Requests;
    // Returned by ActiveInputSlot; tests set it directly to choose the slot a page treats as
    // active.
    int ActiveSlot = 0;

    // The page is listed before Init runs, so a computation that Init sets off already reaches it.
    void Register(TPageModule* page) {
        Pages.push_back(page);
        page->Init(*this);
    }

    tWorkspace& Workspace() override { return Ws; }
    tMessages& Messages() override { return Msg; }
    // slot must be a valid index into Ws.Slots; there is no range check.
    tSlotInput SlotFields(int slot) const override { return Ws.Slots[slot].Input; }
    int ActiveInputSlot() const override { return ActiveSlot; }
    std::string ChartDir() const override { return "/tmp/"; }
    std::string LanguageSuffix() const override { return ""; }
    bool TabletMode() const override { return false; }
    bool TouchHintsOn() const override { return false; }

    void ShowInputPage(int slot) override { Note("ShowInputPage", slot); }
    void ShowWheelPage(int slot) override { Note("ShowWheelPage", slot); }
    // Only slot One is recomputed whatever slot is asked; the note keeps the slot the page named.
    void ComputeAgain(int slot) override {
        Note("ComputeAgain", slot);
        Compute();
    }
    void SetSlotMoment(int slot, const std::string& date, const std::string& time) override {
        Note("SetSlotMoment", slot, date + " " + time);
        // The moment goes into the asked slot, but Compute then recomputes slot One only.
        Ws.Slots[slot].Input.Date = date;
        Ws.Slots[slot].Input.Time = time;
        Compute();
    }
    // Only noted: the workspace and the slot's place stay unchanged.
    void RelocateSlot(int slot, const std::string&, const std::string&, const std::string&) override {
        Note("RelocateSlot", slot);
    }
    void LeaveCycleMode() override { Note("LeaveCycleMode", 0); }
    void ChooseModes(int birth, int transit, int midpoint) override {
        Note("ChooseModes", 0,
             std::to_string(birth) + " " + std::to_string(transit) + " " + std::to_string(midpoint));
    }
    void ShowOverlaySwitches(int, bool) override {}
    void ToggleOverlay(int slot) override { Note("ToggleOverlay", slot); }
    void ToggleTouchHints() override { Note("ToggleTouchHints", 0); }
    void OpenAtlas(tAtlasCaller) override { Note("OpenAtlas", 0); }
    void ComputeSlot(int slot, bool withList) override {
        Note(withList ? "ComputeSlotList" : "ComputeSlot", slot);
    }
    void LoadDavisonInto(int slot) override { Note("LoadDavisonInto", slot); }
    void LoadChartFile(const std::string& file, int slot) override { Note("LoadChartFile", slot, file); }
    void RedrawWheel(int slot) override { Note("RedrawWheel", slot); }
    void WheelDrawn(int slot) override {
        // Every registered page hears of the drawn wheel, in the order the pages were registered.
        for (TPageModule* p : Pages) p->WheelDrawn(static_cast<tOneTwoCo>(slot));
    }

    // Slot One computed from its input, and every page told.
    void Compute() {
        // The selection of slot One is settled before it is computed.
        Ctl.SettleSelection(tOneTwoCo::one);
        // On failure ASSERT_TRUE leaves Compute at once, so no page gets Update.
        ASSERT_TRUE(Ctl.Compute(tOneTwoCo::one).Computed);
        for (TPageModule* p : Pages) p->Update(tOneTwoCo::one);
    }

private:
    void Note(const char* what, int slot, const std::string& more = "") {
        // An empty more adds no trailing space.
        Requests.push_back(std::string(what) + " " + std::to_string(slot) + (more.empty() ? "" : " " + more));
    }
};

// A birth chart's fields in their display forms.
inline void FillBirth(tSlotInput& in) {
    in.Person = "Test";
    in.Date = FormatDate(1990, 6, 15);
    in.Time = "14:30";
    in.TZ = "+2";
    // The coordinates are built with this degree glyph, so they read as 8, the glyph and "33 E",
    // and the same for the latitude.
    const std::string deg = GlyphSet(false).glDeg;
    in.Lon = "8" + deg + "33 E";
    in.Lat = "47" + deg + "22 N";
}

}  // namespace zd
