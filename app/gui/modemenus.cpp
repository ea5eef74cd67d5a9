/*
 * Turns item indexes of the birth, transit and midpoint menus into body codes from the catalogue
 * lists, and checks a chosen combination for a cycle or progressed run. CheckModeMenus edits the
 * menus in place, swapping birth and transit or clearing the midpoint where needed. Its result
 * reports whether a swap was made, whether the midpoint was reset, the midpoint code that is left
 * and any error key.
 */
#include "app/gui/modemenus.h"

#include <utility>

#include "core/catalogue.h"
#include "core/lang.h"

namespace zd {
namespace {

// The item sits at list[item + lead], past the list's leading entries. A negative item or one past
// the end gives -1. For example, item 0 with lead 1 returns list[1], and item 5 in a list of size
// 6 gives -1.
int Pick(const std::vector<int>& list, int item, int lead) {
    int i = item + lead;  // the lists begin with their "no item" entries
    if (item < 0 || i >= static_cast<int>(list.size())) return -1;
    return list[i];
}

}  // namespace

int BirthMenuCode(int item, bool lilith) { return Pick(ComputationList(lilith), item, 1); }
int TransitMenuCode(int item) { return Pick(TransitMenuList(), item, 1); }
int MidpointMenuCode(int item, bool lilith) {
    // The midpoint list starts with -1 (no item) and -1 (the blank first item).
    if (item < 0) return -1;
    return Pick(MidpointMenuList(lilith), item, 1);
}
// Each count leaves out the one leading entry that Pick skips, and each is taken from the list
// built without lilith.
int BirthMenuCount() { return static_cast<int>(ComputationList(false).size()) - 1; }
int TransitMenuCount() { return static_cast<int>(TransitMenuList().size()) - 1; }
int MidpointMenuCount() { return static_cast<int>(MidpointMenuList(false).size()) - 1; }

// CheckModeMenus moves the higher rank into the birth menu, and a rank of 100 or more bars an item
// from cycle mode. A negative item ranks 100, items past the table up to 35 rank 100, 36 and 37
// rank 210, and any later item ranks 100.
int SpeedRank(int item) {
    static const int ranks[] = {3,  0, 1,  2,  4, 5,   6,   7,   10,  13,  14,  15,
                                16, 8, 11, 12, 9, 100, 100, 203, 200, 201, 202, 204};
    if (item < 0) return 100;
    if (item < static_cast<int>(sizeof ranks / sizeof ranks[0])) return ranks[item];
    if (item <= 35) return 100;
    if (item <= 37) return 210;
    return 100;
}

// Err01 and Err02 leave both menus as they are, but the midpoint checks below still run on them.
tModeCheck CheckModeMenus(tModeMenus& m, bool natalOnly, bool lilith) {
    tModeCheck r;
    auto resetMidpoint = [&] {
        m.Midpoint = 0;
        r.MidpointReset = true;
    };
    auto exchangeWhenFaster = [&] {
        if (SpeedRank(m.Birth) < SpeedRank(m.Transit)) {
            std::swap(m.Birth, m.Transit);
            r.Exchanged = true;
        }
    };
    if (m.CycleMode) {
        if (!natalOnly && m.Birth == m.Transit) {
            r.ErrorKey = "Err01";
        } else if (SpeedRank(m.Birth) >= 100 || SpeedRank(m.Transit) >= 100) {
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
    // Birth items from kBodyCount on clear the midpoint, unless their code is AC or MC.
    if (m.Birth >= kBodyCount && b != body::AC && b != body::MC) resetMidpoint();
    int mp = MidpointMenuCode(m.Midpoint, lilith);
    // A midpoint equal to the birth body is cleared and reported as code -1.
    if (mp >= 0 && mp == b) {
        resetMidpoint();
        mp = -1;
    }
    r.MidpointCode = mp;
    // The progressed checks run only when cycle mode set no error, so the first error found
    // stands.
    if (r.ErrorKey.empty()) {
        if (IsProgressedCode(b) && IsProgressedCode(t) && b == t) r.ErrorKey = "Err03";
        else if (IsProgressedCode(b) && (t == body::ProgrAC || t == body::ProgrMC)) r.ErrorKey = "Err031";
    }
    return r;
}

std::string MenuCaption(int code, const std::string& mcString, const std::string& icString) {
    if (code == -1) return "";
    if (code == body::MC) return mcString;
    if (code == body::IC) return icString;
    return BodyName(code);
}

}  // namespace zd
