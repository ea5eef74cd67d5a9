// Aspects between the bodies of one chart (or of two charts overlaid): the circular orb test,
// the pair filter, the selection filter and the twelve aspect tests in drawing order.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "core/catalogue.h"
#include "core/format.h"

namespace zd {

// A set of small integers: wheel selection indices, partner bodies as index + 100.
using tPlanetSet = std::bitset<256>;

// The five orb settings in whole degrees ("4", "8", "3", "Q", "H").
struct tOrbs {
    int se4 = 10;  // squares and oppositions
    int se8 = 4;   // semi-squares and sesquiquadrates
    int se3 = 10;  // trines
    int seQ = 4;   // sextiles and quincunxes
    int seH = 2;   // harmonic series 5, 7, 9
};
// The orb of an orb class: '4', '8', '3', 'Q', anything else the harmonic series' one.
int OrbOf(const tOrbs& orbs, char orbClass);

// "Minor planets to be displayed in graphics", items in their order.
struct tMinorDisplay {
    bool Pholus = true;
    bool NessAs = true;  // Nessus and Asbolus
    bool Ceres = true;
    bool Quaoar = true;
    bool Lilith = true;
    bool Sedna = true;
    bool AllLots = false;  // every lot on the wheel, not only Fortune
};

// One slot's aspect switches: the four aspect boxes, the three harmonic boxes and "M".
struct tAspectSwitches {
    std::array<bool, 4> Aspects{};    // 0 "w r", 1 "y u", 2 "e", 3 "t o"
    std::array<bool, 3> Harmonics{};  // 0 "5", 1 "7", 2 "9"
    bool ShowMinors = false;          // "M"
    bool AnyChecked() const;
};
// The groups a new chart starts with: conjunctions, oppositions and squares; trines; sextiles
// and quincunxes (the semi-squares and the harmonics stay off).
tAspectSwitches DefaultAspectSwitches();

// One slot's selection on the wheel: 0 none, 1..22 own body, 101..122 partner body, 200 multiple.
struct tSelection {
    int SelPlanet = 0;
    tPlanetSet SelPlanetSet;
};
constexpr int kSelMultiple = 200;

// Line width classes by exactness, from the most exact.
enum class tAspectWidth { Black, Bold, Thick, Middle };

// One aspect test: a family is one or more of these.
struct tAspectTest {
    double N;        // positions are compared modulo N
    double Not1;     // no aspect when the positions modulo Not1 meet on a circle of 2N (0: unreduced)
    double Not2;     // the same modulo Not2 on a circle of 3N
    char Orb;        // '4', '8', '3', 'Q', 'H'
    uint32_t Color;  // colour number, red in the low byte
    bool Harmonic;   // switched by a harmonic box (else by an aspect box or a selection)
    int Switch;      // item index in its box group
};
// The twelve tests in evaluation order (later ones are drawn over earlier ones).
const std::array<tAspectTest, 12>& AspectTests();

constexpr uint32_t kAspectGrey = 8421504, kAspectBlue = 14253618, kAspectGreen = 6147943,
                   kAspectOrange = 4308975, kAspectRed = 6379479;

// Circular closeness of two values reduced to [0, N): the circle is closed at N.
bool AspectWithin(double orb, double N, double a, double b);

// Whether two bodies (PlanetNo values) take part in aspects at all.
bool IsAspectPair(int first, int second, bool timeUnknown, bool showMinors, const tMinorDisplay& minors);

// The selection filter: whether the pair is shown under the slot's selection.
bool AspectSelected(int first, int second, const tSelection& sel, bool isSyn);

// Position used for aspects: the true MC for the MC entry, else the longitude.
double AspectPos(const tPlanet& p);

// One aspect chord found by the tests.
struct tAspectLine {
    int First;   // index in the first list (the partner list when overlaid)
    int Second;  // index in the own list
    double FirstPos;
    double SecondPos;
    int Test;  // 0..11
    tAspectWidth Width;
    uint32_t Color;
};

// All aspect chords of a chart in drawing order: for every valid body of firstList the
// twelve tests in order. firstList is the partner's list when isSyn, else ownList.
// (The chords of EvaluateAspects.)
std::vector<tAspectLine> FindAspects(const tPlanetList& firstList, const tPlanetList& ownList, bool isSyn,
                                     bool timeUnknown, const tAspectSwitches& sw, const tSelection& sel,
                                     const tOrbs& orbs, const tMinorDisplay& minors);

// ---- Aspects as data ------------------------------------------------------------------------

// The aspects a list can name: by the angle of the separation (the harmonic tests' multiples
// get names of their own; 120 found by the nine series is the trine), and the parallels of
// declination.
enum class tAspectKind {
    Conjunction,
    Opposition,
    Square,
    Trine,
    Sextile,
    SemiSquare,
    Sesquiquadrate,
    Quincunx,
    Quintile,
    BiQuintile,
    Septile,
    BiSeptile,
    TriSeptile,
    Novile,
    BiNovile,
    QuadNovile,
    Parallel,
    ContraParallel,
};
constexpr int kAspectKindCount = 18;

struct tAspectKindInfo {
    double Angle;       // degrees of separation (0 for both parallels)
    const char* Key;    // English key and JSON name ("trine", "parallel", ...)
    const char* Glyph;  // symbol-font code ("q", "w", "e", "r", "t", "o", "y", "u"), else ""
    const char* Short;  // short caption where there is no glyph ("Q", "bQ", "S", "N", ...)
    uint32_t Color;     // colour of its family
};
const tAspectKindInfo& AspectKindInfo(tAspectKind kind);
inline bool IsDeclinationAspect(tAspectKind k) {
    return k == tAspectKind::Parallel || k == tAspectKind::ContraParallel;
}

// Whether the orb of an aspect is shrinking (applying) or growing (separating); exact within one
// minute of arc; unknown without speeds (directed and composite charts).
enum class tAspectMotion { Applying, Separating, Exact, Unknown };

// One aspect between two entries of the lists (A in the first list: the partner's when overlaid).
struct tAspect {
    int A = 0, B = 0;          // indices as in tAspectLine
    int BodyA = 0, BodyB = 0;  // their PlanetNo values
    tAspectKind Kind = tAspectKind::Conjunction;
    double Orb = 0;  // separation minus the angle, degrees (|decl A| - |decl B| for parallels)
    tAspectMotion Motion = tAspectMotion::Unknown;
    bool Drawn = false;  // drawn as one or more chords under the switches and the selection
    uint32_t Color = 0;  // colour of the chord drawn last (of its family when not drawn)
    tAspectWidth Width = tAspectWidth::Middle;
};

// Everything the aspect evaluation needs.
struct tAspectRequest {
    const tPlanetList* First = nullptr;  // the partner's list when IsSyn, else the own list
    const tPlanetList* Own = nullptr;
    bool IsSyn = false;
    bool TimeUnknown = false;
    tAspectSwitches Switches;
    tSelection Selection;
    tOrbs Orbs;
    tMinorDisplay Minors;
    double ParallelOrb = 1.0;  // degrees of declination
};

// The aspects of a chart (or between two charts) and the chords that draw them.
//   Aspects: one entry per pair and kind, ordered by A, then B, then kind. Listed are the aspects
//     of the ticked groups between the bodies that take part (minor bodies with "M"), the
//     conjunctions (orb "4") and the parallels (ParallelOrb) whenever an aspect group is ticked,
//     and whatever a selection draws besides.
//   Chords: the chords in drawing order (exactly FindAspects), each naming its aspect.
struct tAspectSet {
    std::vector<tAspect> Aspects;
    struct tChord {
        tAspectLine Line;
        int Aspect = -1;  // index in Aspects
    };
    std::vector<tChord> Chords;
};
tAspectSet EvaluateAspects(const tAspectRequest& req);

// Whether a body takes part in aspects at all (the pair filter for the body on its own).
bool IsAspectBody(int no, bool timeUnknown, bool showMinors, const tMinorDisplay& minors);

}  // namespace zd
