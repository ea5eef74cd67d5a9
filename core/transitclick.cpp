/*
 * Builds and removes the Sabian text block that opens under a clicked line of a transit list, and
 * turns a clicked event into the date, time and slot of a chart. SabianLeftClick keeps at most one
 * block open. state holds the index of its first line, -1 when none is open, and -2 refuses
 * clicks. Each click first closes the open block and shifts the clicked index past it, then opens
 * a block under the clicked row.
 */
#include "core/transitclick.h"

#include <algorithm>
#include <cmath>

#include "core/ephemeris.h"
#include "core/format.h"

namespace zd {

std::string SabianBlockText(const tTransit& r, const tSabians& sab, const tOrbWindow& orb,
                            const std::string& nl) {
    if (r.Pos < 0 || !sab.Enabled()) return "";
    std::string block;
    if (!orb.WindowLine.empty()) {
        block += orb.WindowLine + nl;
        if (!orb.SecondLine.empty()) block += orb.SecondLine + nl;
    }
    // The closing marker keeps a trailing space, so SabianBlockEnd finds it and never the opening
    // "***".
    block += "***" + nl + sab.OfLongitude(r.Pos) + nl + "*** " + nl;
    return block;
}

// The scan starts at L+2 because the opening marker and the longitude text come before the closing
// marker.
int SabianBlockEnd(const std::vector<std::string>& lines, int L) {
    for (int i = L + 2; i < static_cast<int>(lines.size()); ++i)
        if (lines[i] == "*** ") return i;
    return -1;
}

bool SabianLeftClick(std::vector<std::string>& lines, int& state, int k, const tTransitList& list,
                     const tSabians& sab, const std::function<tOrbWindow(const tTransit&)>& orb) {
    if (state == -2 || k < 0) return false;
    bool changed = false;
    if (state >= 0) {
        const int L = state;
        const int end = SabianBlockEnd(lines, L);
        if (end >= 0) {
            lines.erase(lines.begin() + L, lines.begin() + end + 1);
            changed = true;
            if (k >= L) {
                if (k <= end) {  // the click was inside the removed block
                    state = -1;
                    return true;
                }
                k -= end - L + 1;
            }
        }
        state = -1;
    }
    if (k >= static_cast<int>(list.size())) return changed;
    const tTransit& r = list[k];
    if (r.Pos < 0) {
        state = -1;
        return changed;
    }
    const std::string block = SabianBlockText(r, sab, orb ? orb(r) : tOrbWindow{}, "\n");
    if (block.empty()) return changed;
    std::vector<std::string> add;
    size_t from = 0;
    for (size_t nl = block.find('\n'); nl != std::string::npos; nl = block.find('\n', from)) {
        add.push_back(block.substr(from, nl - from));
        from = nl + 1;
    }
    // The block goes right below the clicked row, clamped to the end, and state records where it
    // starts.
    lines.insert(lines.begin() + std::min<size_t>(k + 1, lines.size()), add.begin(), add.end());
    state = k + 1;
    return true;
}

tClickChart ClickChart(const tTransit& r, tOneTwoCo clicked, int T, double zoneHours, double lon,
                       int gregflag) {
    tClickChart c;
    if (r.When <= 0) return c;
    // Uses the same local shift as LocalJulianDay and adds one second, so truncating to h:m:s does
    // not drop a second.
    const double local = r.When + (zoneHours == 99 ? lon / 360.0 : zoneHours / 24.0) + 1.0 / 3600.0;
    int y, mo, d;
    double h;
    RevJul(local, gregflag, &y, &mo, &d, &h);
    const int hh = static_cast<int>(std::trunc(h));
    const double fm = (h - hh) * 60.0;
    const int mm = static_cast<int>(std::trunc(fm));
    const int ss = static_cast<int>(std::trunc((fm - mm) * 60.0));
    c.Valid = true;
    // The chart fills the slot that was not clicked.
    c.Target = clicked == tOneTwoCo::one ? tOneTwoCo::two : tOneTwoCo::one;
    c.Date = FormatDate(y, mo, d, false, false, gregflag == 0, false);
    c.Time = FormatTime(hh, mm, ss);
    c.Person = "Tr " + c.Date;
    c.CalcWhat = IsProgressedCode(T) ? 1 : (IsDirectedCode(T) ? 3 : 0);
    return c;
}

tDerivedTarget DerivedModeTarget(tOneTwoCo pressed, bool oneEvent, bool twoEvent,
                                 const std::string& onePerson, const std::string& twoPerson) {
    tDerivedTarget t;
    const bool one = pressed == tOneTwoCo::one;
    const bool selfEvent = one ? oneEvent : twoEvent;
    const bool otherEvent = one ? twoEvent : oneEvent;
    const std::string& otherPerson = one ? twoPerson : onePerson;
    const tOneTwoCo other = one ? tOneTwoCo::two : tOneTwoCo::one;
    if (!selfEvent && otherEvent && otherPerson != "???") t.Slot = other;
    else if (selfEvent && !otherEvent) t.Slot = pressed;
    else t.Err13 = true;
    return t;
}

}  // namespace zd
