// Midpoints: the selected midpoint pair of a slot (axis and mark on the wheel) and the
// midpoint list of a birth point with every body and angle.
#pragma once

#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/transits.h"

namespace zd {

// The selected midpoint of a slot; mpString empty when none is selected.
struct tMidpoint {
    double mpPos = 0;
    std::string mpZod;
    std::string mpString;
};

// The midpoint of birth point B and partner M (codes: bodies, AC, MC) from a 31-entry planet list.
tMidpoint CalcSelectedMidpoint(tOneTwoCo slot, const tPlanetList& list, int B, int M);

// Colour of everything midpoint-related on the wheel (red 218, green 89, blue 216; red in the
// low byte).
constexpr int kMidpointColour = 14178778;

// One wheel diameter of the midpoint axis.
struct tAxisLine {
    double X1, Y1, X2, Y2;
    bool Thick;
};
// The axis through the midpoint (thick) and its 45, 90 and 135 degree harmonics (thin) on a
// wheel of centre R and radius r whose left edge stands at wheelOffset.
std::vector<tAxisLine> MidpointAxisLines(double mpPos, double wheelOffset, double R, double r);
// The three corner texts beside the axis: position, "Midpoint", pair.
std::vector<std::string> MidpointAxisTexts(const tMidpoint& mp);
// Wheel place of the midpoint mark (point code 190).
int MidpointMarkPlace(double mpPos, double wheelOffset);

// The midpoint list of a slot's right pane.
struct tMidpointList {
    std::string TabCaption;
    std::string Title;               // "<name>: midpoints" or "No midpoint list for <name>"
    bool NotImplemented = false;     // the pane is cleared and stays empty
    std::vector<std::string> Lines;  // style Courier
};
// B is the birth point's code; for slot co list is the composite list.
tMidpointList WriteMidpointList(tOneTwoCo slot, const tPlanetList& list, int B);

}  // namespace zd
