/*
 * Converts between mode-menu item indices and body codes through the catalogue lists, and checks
 * the three menus before a computation. Each list begins with a no-item entry, so item i reads
 * list[i + 1]. CheckModeMenus may edit the menus in place, by exchanging birth and transit or by
 * resetting the midpoint, and returns an error key and the midpoint code that remains.
 */
#include "model/modemenus.h"

#include <utility>

#include "core/catalogue.h"
#include "core/lang.h"
#include "core/transits.h"

namespace zd {
namespace {

int Pick(const std::vector<int>& list, int item, int lead) {
    int i = item + lead;  // the lists begin with their "no item" entries
    // Example: with lead 1, item 0 reads list[1]; item -1, or an item past the end, gives -1.
    if (item < 0 || i >= static_cast<int>(list.size())) return -1;
    return list[i];
}

// The item of code in a list (-1 when it holds none), its entries before `from` skipped.
int ItemOf(const std::vector<int>& list, int code, int from) {
    for (size_t i = from; i < list.size(); ++i)
        if (list[i] == code) return static_cast<int>(i) - 1;
    return -1;
}

}  // namespace

int BirthMenuCode(int item, bool lilith) { return Pick(ComputationList(lilith), item, 1); }
int TransitMenuCode(int item) { return Pick(TransitMenuList(), item, 1); }
int MidpointMenuCode(int item, bool lilith) {
    // The midpoint list starts with -1 (no item) and -1 (the blank first item).
    if (item < 0) return -1;
    return Pick(MidpointMenuList(lilith), item, 1);
}
// Each count leaves out the leading no-item entry.
int BirthMenuCount() { return static_cast<int>(ComputationList(false).size()) - 1; }
int TransitMenuCount() { return static_cast<int>(TransitMenuList().size()) - 1; }
int MidpointMenuCount() { return static_cast<int>(MidpointMenuList(false).size()) - 1; }

int BirthMenuItem(int code, bool lilith) { return ItemOf(ComputationList(lilith), code, 1); }
int TransitMenuItem(int code) { return ItemOf(TransitMenuList(), code, 1); }
int MidpointMenuItem(int code, bool lilith) {
    // A negative code maps to item 0, the blank item.
    if (code < 0) return 0;
    return ItemOf(MidpointMenuList(lilith), code, 2);
}

tModeCheck CheckModeMenus(tModeMenus& m, bool natalOnly, bool lilith) {
    tModeCheck r;
    auto resetMidpoint = [&] {
        m.Midpoint = 0;
        r.MidpointReset = true;
    };
    auto birthRank = [&] { return SpeedRank(BirthMenuCode(m.Birth, lilith), false); };
    auto movingRank = [&] { return SpeedRank(TransitMenuCode(m.Transit), true); };
    auto exchangeWhenFaster = [&] {
        // Exchanged tells the caller that the two menus were swapped.
        if (birthRank() < movingRank()) {
            std::swap(m.Birth, m.Transit);
            r.Exchanged = true;
        }
    };
    if (m.CycleMode) {
        if (!natalOnly && m.Birth == m.Transit) {
            r.ErrorKey = "Err01";
        } else if (birthRank() >= 100 || movingRank() >= 100) {
            r.ErrorKey = "Err02";
        } else {
            resetMidpoint();
            exchangeWhenFaster();  // the birth menu always holds the slower body
        }
    } else if (IsProgressedCode(BirthMenuCode(m.Birth, lilith)) &&
               IsProgressedCode(TransitMenuCode(m.Transit))) {
        resetMidpoint();
        exchangeWhenFaster();
    }
    int b = BirthMenuCode(m.Birth, lilith);
    int t = TransitMenuCode(m.Transit);
    // A birth item at or past kBodyCount clears the midpoint, unless its code is AC or MC.
    if (m.Birth >= kBodyCount && b != body::AC && b != body::MC) resetMidpoint();
    int mp = MidpointMenuCode(m.Midpoint, lilith);
    // A midpoint partner equal to the birth point is cleared, and the code reported becomes -1.
    if (mp >= 0 && mp == b) {
        resetMidpoint();
        mp = -1;
    }
    r.MidpointCode = mp;
    // The progression errors are set only when cycle mode raised none. Err03 is the same
    // progressed body in both menus; Err031 is a progressed birth point with a progressed AC or MC
    // as the transit.
    if (r.ErrorKey.empty()) {
        if (IsProgressedCode(b) && IsProgressedCode(t) && b == t) r.ErrorKey = "Err03";
        else if (IsProgressedCode(b) && (t == body::ProgrAC || t == body::ProgrMC)) r.ErrorKey = "Err031";
    }
    return r;
}

std::string MenuCaption(int code, const std::string& mcString, const std::string& icString) {
    // Code -1 gives an empty caption.
    if (code == -1) return "";
    if (code == body::MC) return mcString;
    if (code == body::IC) return icString;
    return BodyName(code);
}

}  // namespace zd
