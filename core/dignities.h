// Essential dignities: the ruler, exaltation, triplicity, bound, face, fall and detriment tables
// of the classical and the modern system, the classification of each holder (the body's own
// dignity, a mutual reception or plain), the chain of rulers to the final dispositor(s), the
// sect of a chart and the element and quality of a sign.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/catalogue.h"

namespace zd {

// Table codes besides body numbers.
constexpr int kNoHolder = -10;        // the dignity has no holder in this sign
constexpr int kJupiterNeptune = -11;  // Jupiter and Neptune hold it together

// The ruler systems, in the order of the ruler switch items.
enum class tRulerSystem { Classical = 0, Modern = 1 };

// The dignity columns, in the order of the table.
enum class tDignity { Ruler = 0, Exaltation, Triplicity, Bound, Face, Fall, Detriment };
constexpr int kDignityCount = 7;
// The JSON names of the columns ("ruler", "exaltation", ...).
const char* DignityName(tDignity d);
// Triplicity, bound and face exist only in the classical system.
inline bool ClassicalOnly(tDignity d) {
    return d == tDignity::Triplicity || d == tDignity::Bound || d == tDignity::Face;
}

// Sign index 0..11 of a table look-up: Trunc(x) div 30.
int DignitySign(double lon);
// Holder of a sign table: table[row][sign of x]. Row: the ruler system (0 classical, 1 modern),
// for the triplicity the sect (0 day, 1 night). Bound and face ignore the row.
int DignityHolder(tDignity table, int row, double lon);
// Bound (Egyptian term) ruler of a longitude, looked up by its whole degree.
int BoundRuler(double lon);
// Face (decan) ruler: the Chaldean order from Mars at 0 Aries through the 36 decans.
int FaceRuler(double lon);

// The bodies a table code stands for: none for -10, Jupiter and Neptune for -11.
std::vector<int> HolderBodies(int code);

// Position of a dignity holder in a chart's list: the entry with that body number, the South
// Node (160) as the True Node + 180. False when the list has no valid entry for it.
bool HolderPosition(int holder, const tPlanetList& list, double& pos);

// Mutual reception: the holder h of the planet's dignity stands where the same table (same
// row) gives the planet, or Jupiter + Neptune when the planet is one of the two. False for -10
// and for holders missing from the list.
bool IsReception(tDignity table, int row, int holder, int planet, const tPlanetList& list);

// The chain of rulers from the ruler of x's sign, each next the ruler of the sign the last one
// stands in, ended at the first repetition: the cycle found (one body ruling its own sign, or
// the bodies in mutual reception by rulership). Empty when a ruler is missing from the list.
std::vector<int> FinalDispositors(double lon, tRulerSystem system, const tPlanetList& list);

// How a shown holder relates to the row's body.
enum class tDignityMark { Plain = 0, Own = 1, Reception = 2 };

struct tDignityHolder {
    int Body = kNoHolder;
    tDignityMark Mark = tDignityMark::Plain;
};

// One column of a row: the table code and the bodies shown (two for -11, Jupiter first).
struct tDignityCell {
    int Code = kNoHolder;  // the table entry; kNoHolder also where the column is not shown
    std::vector<tDignityHolder> Holders;
};

// One body's row of the dignity table.
struct tDignityRow {
    int Order = 0;  // row number as the wheel drawing gives it (0..14, 5 unused)
    int PlanetNo = 0;
    double Pos = 0;
    std::array<tDignityCell, kDignityCount> Cells{};
    std::vector<int> FinalDispositors;
};

tDignityRow DignityRow(int order, int planetNo, double pos, const tPlanetList& list, bool night,
                       tRulerSystem system);

// The rows of a chart: Sun to Pluto (orders 0..4, 6..10), the True Node (11), the South Node
// (12) and, when the time is known, the ascendant (13) and the MC (14). Bodies missing from
// the list or not computed are left out.
std::vector<tDignityRow> DignityRows(const tPlanetList& list, bool night, tRulerSystem system,
                                     bool timeUnknown);

// Sect: a night chart has the Sun below the horizon, between the ascendant and the descendant
// through the lower heaven; a chart without known time counts as a night chart.
bool IsNightChart(double sunPos, double ascendant, bool timeUnknown);

// Element (0 fire, 1 earth, 2 air, 3 water) and quality (0 cardinal, 1 fixed, 2 mutable).
inline int SignElement(int sign) { return sign % 4; }
inline int SignQuality(int sign) { return sign % 3; }

}  // namespace zd
