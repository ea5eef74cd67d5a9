// The chart model: slots, computed bodies, the body catalogue, point codes and signs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zd {

// Chart slots: two personal charts and the combined chart.
enum class tOneTwoCo { one = 0, two = 1, co = 2 };
constexpr int kSlotCount = 3;

// One computed body, point or house cusp of a chart.
struct tPlanet {
    double PlanetPos = 0;   // ecliptic longitude, 0 <= x < 360
    double PlanetLat = 0;   // ecliptic latitude (0 for AC, MC and cusps)
    double PlanetDecl = 0;  // declination (0 for AC, MC and cusps)
    double H12 = 0;         // longitude within its sign
    double MCPos = 0;       // the MC entry: true MC longitude; 0 elsewhere
    // The AC entry where the ascendant is not cusp 1 (whole-sign, Vehlow, Morinus ... houses):
    // the ascendant's longitude; -1 where cusp 1 is the ascendant, and elsewhere.
    double ACPos = -1;
    double RelSpeed = -1;  // |speed| / mean daily speed; -1 without a mean speed or when directed
    int OrderNo = 0;       // sort key within the list
    int PlanetNo = 0;      // ephemeris body number or point code
    bool Retrograde = false;
    bool OutOfBounds = false;
    bool Progressed = false;
    bool Directed = false;
    int MoonPhase = -1;    // Moon: phase index 0..23 or eclipse code 24..29; -1 elsewhere
    std::string StdLine;   // line of the short positions list
    std::string ExtdLine;  // line of the extended positions list
    bool Valid = true;     // false when the ephemeris call failed
};

// A slot's planet list: after a computation exactly 31 entries in the layout below.
using tPlanetList = std::vector<tPlanet>;
constexpr int kPlanetListSize = 31;
constexpr int kIdxAC = 19;  // cusp 1
constexpr int kIdxMC = 28;  // cusp 10
constexpr int kBodyCount = 19;

// Summary of a slot's last computation.
struct tChartData {
    int TransitBody = -1;
    double JD = 0;
    double ZoneHours = 0;  // 99 = local mean time
    double Lat = 0;
    double Lon = 0;
    double SidTime = 0;    // Greenwich sidereal time, hours
    double Obliquity = 0;  // true obliquity, degrees
    bool TimeUnknown = false;
    bool ProgrMode = false;
    int GregFlag = 1;
};

// The ascendant of a chart's AC entry (which holds cusp 1).
inline double AscendantOf(const tPlanet& ac) { return ac.ACPos >= 0 ? ac.ACPos : ac.PlanetPos; }

// Body numbers of the catalogue and the program's point codes.
namespace body {
constexpr int Sun = 0, Moon = 1, Mercury = 2, Venus = 3, Mars = 4, Jupiter = 5, Saturn = 6, Uranus = 7,
              Neptune = 8, Pluto = 9, MeanNode = 10, TrueNode = 11, MeanLilith = 12, Chiron = 15, Pholus = 16,
              Ceres = 17, OscuLilith = 21, Nessus = 17066, Asbolus = 18405, Quaoar = 60000, Sedna = 100377;
constexpr int AC = 101, IC = 104, MC = 110, AllHouses = 120, AllPlanets = 150, SouthNode = 160,
              NorthNode = 161, EphemerisOnly = 180, SabianSymbols = 181, MidpointMarker = 190,
              ProgrFirst = 200, ProgrAC = 220, ProgrMC = 221, ArcFirst = 300, ArcAC = 320, ArcMC = 321;
}  // namespace body

inline bool IsHouseCode(int no) { return no >= 101 && no <= 112; }
inline bool IsProgressedCode(int no) { return no >= 200 && no <= 221; }
inline bool IsDirectedCode(int no) { return no >= 301 && no <= 321; }

// The body at catalogue order 0..18; order 18 is Lilith, mean (12) or osculating (21).
int CatalogueBody(int order, bool lilithOsculating = false);
// Catalogue order of a body number, or -1.
int CatalogueOrder(int no);
// Mean daily speed in degrees, or -1 for bodies without one.
double MeanDailySpeed(int no);

// Name of a body number through the language look-up (ephemeris name for unknown numbers).
std::string BodyName(int no);
// The angle labels shown for cusps 4 and 10 (they depend on the house system; empty = default keys).
void SetAngleLabels(const std::string& mcString, const std::string& icString);
// The English language key of a body number's name, or "" when it has none.
std::string BodyNameKey(int no);
// Two-letter code ("so", "mo", ..., "ac", "mc", case-insensitive) -> order 0..18, 19 (AC), 20 (MC); else 255.
int BodyCodeIndex(const std::string& code);
// Two-letter sign code -> 0..11; any unknown code reads as 11 (Pisces).
int SignCodeIndex(const std::string& code);
// The code column for a body number ("So", ..., "Ll" for both Lilith numbers, "AC", "MC"); "" otherwise.
std::string BodyAbbrev(int no);
// 1-based position in the wheel selection list, 0 for any other body.
int WheelIndex(int no);

// Glyph strings of the symbol font. The named glyphs switch with the "Asian" (low glyph) option.
struct tGlyphSet {
    std::string glDeg, glUr, glQu, glSd, glPh, glNe, glNN, glSN;
};
// Symbol-font characters (UTF-8 of the Windows-1252 code points) or plain ASCII substitutes.
const tGlyphSet& GlyphSet(bool lowGlyphs);
// Glyph string of a body number ("" for bodies outside the catalogue).
std::string BodyGlyph(int no, const tGlyphSet& gs);

// Sign tables (index 0..11 from Aries).
extern const std::array<const char*, 12> SignCodes;     // "ar" .. "pi" ("sg" for Sagittarius)
extern const std::array<const char*, 12> SignNameKeys;  // "Aries" .. "Pisces"
extern const std::array<const char*, 12> SignGlyphs;    // symbol-font captions "a" .. "c"
inline int SignOf(double lon) { return static_cast<int>(lon / 30.0); }

// Fixed body lists of the program, in catalogue order.
// Mode menus start with -1 (no item selected); the midpoint menu with -1, -1 (its blank first item).
std::vector<int> ComputationList(bool lilithOsculating);  // also the birth-planet menu
std::vector<int> TransitMenuList();
std::vector<int> MidpointMenuList(bool lilithOsculating);
std::vector<int> SearchList(bool lilithOsculating);
std::vector<int> WheelSelectionList(bool lilithOsculating);

}  // namespace zd
