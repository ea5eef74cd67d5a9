// Computation of one chart: Julian day, the 19 bodies, houses and angles, house positions,
// declinations, out-of-bounds and retrograde states, relative speeds, the Moon's phase and
// eclipse mark, the 31-entry planet list, the positions-and-houses list lines, and the derived
// charts (progressed, transits with progressed personal points, solar-arc directed).
// Qt-free; the main window feeds it the texts of a slot's input fields and its preferences.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/lots.h"
#include "core/returns.h"
#include "core/slotinput.h"

namespace zd {

// Preferences a computation reads.
struct tCalcSettings {
    int HouseSys = 0;               // index into the house-system menu (HouseSysLetter)
    bool Sidereal = false;          // sidereal zodiac, with the ayanamsa below
    bool LilithOsculating = false;  // catalogue entry 18 is body 21 instead of 12
    bool LowGlyphs = false;         // glyph set (degree glyph of the declination texts)
    std::string EphDir;             // ephemeris data directory; empty = the built-in default
    int Ayanamsa = 0;               // the library's ayanamsa number (0 Fagan/Bradley)
};

// The ephemeris flags of a computation with these settings; for the sidereal zodiac it makes
// the settings' ayanamsa the library's first. Every computation takes its flags from here.
int32_t CalcFlags(const tCalcSettings& settings);

// Kind of chart a personal slot shows (CalcWhatOne / CalcWhatTwo). A return chart is cast for
// the slot's own place at the first return on or after the slot's date (and time).
enum tCalcWhat {
    cwRadix = 0,
    cwProgressed = 1,
    cwTrPr = 2,
    cwDirected = 3,
    cwSolarReturn = 4,
    cwLunarReturn = 5
};
inline bool IsReturnMode(int calcWhat) { return calcWhat == cwSolarReturn || calcWhat == cwLunarReturn; }

// The texts of a slot's input fields, as the input panel holds them: date in the short date
// format with optional "BC" marker and "j"/"g" suffix, clock time (empty = unknown), zone
// ("+1", "-5:30", "L"), coordinates in the display form (degrees, degree glyph, minutes,
// optional ' and seconds, blank, direction letter).
// With CodeForm the texts are the chart-file code forms instead: date "D.M.Y" with optional
// "j"/"g" (astronomical year numbering), time "H:MM[:SS]", coordinates "8e33[:ss]", "47n22[:ss]".
struct tChartInput {
    std::string Date, Time, Zone, Lon, Lat;
    bool CodeForm = false;
    bool RelocOn = false;  // houses and angles at the relocation place
    std::string RelocLon, RelocLat;
};

// The computation input of a slot's fields (display forms): houses and angles at the relocation
// place when the slot's relocation is switched on.
tChartInput ChartInputOf(const tSlotInput& slot);
// The same without the relocation: the birth date, time, zone and place.
tChartInput BirthInputOf(const tSlotInput& slot);

// A derived chart: this slot's date is the target, the partner slot holds the natal chart.
struct tDerivedInput {
    int CalcWhat = cwRadix;                  // tCalcWhat
    tChartInput Natal;                       // the partner slot's fields
    const tPlanetList* NatalList = nullptr;  // the partner slot's planet list (31 entries)
};

// Parsed date, time and zone of a slot (CalcJulianDay's by-products).
struct tParsedMoment {
    int iyear = 0, imonth = 1, iday = 1;  // astronomical year numbering
    int ihour = 12, imin = 0, isec = 0;
    int iTZ = 0;       // hours * 100 +- minutes; 9900 local mean time
    double dTZ = 0;    // zone in hours; 99 local mean time
    int gregflag = 1;  // 1 Gregorian, 0 Julian
    bool TimeUnknown = false;
    bool JulianMark = false, GregorianMark = false;
    double JD = 0;  // Julian day (UT)
};

// Field whose text could not be read (names the field in messages).
enum class tInputField { none, date, time, zone, lon, lat, relocLon, relocLat, natal };

// Result of SetupDerivedChart's computation.
struct tDerivedSetup {
    bool Computed = false;  // a derived chart was prepared ("derived chart computed")
    bool Progressed = false, TrPr = false, Directed = false;
    double NatalJD = 0;
    double EventJD = 0;        // the slot's own (target) Julian day: the "second JD"
    double ComputationJD = 0;  // YearsToDays(EventJD, NatalJD)
    double Age = 0;            // years
    double Arc = -1;           // solar arc, degrees (directed charts; -1 otherwise)
    double Lat = 0, Lon = 0;   // the natal place
    bool Err13 = false;        // a mode was asked for without a natal list: mode falls back to 0
    // Return charts: the kind, and the natal longitude of the Sun or Moon it returns to. The
    // chart's moment is the return (EventJD = ComputationJD).
    tReturnKind Return = tReturnKind::none;
    double NatalLongitude = 0;
};

// Central point of a solar eclipse found at the chart moment.
struct tEclipsePoint {
    bool Found = false;
    double Lon = 0, Lat = 0;
};

// Everything one run computes for a slot.
struct tChartResult {
    tInputField BadField = tInputField::none;  // set when an input text could not be parsed
    tParsedMoment Moment;
    tDerivedSetup Derived;
    tPlanetList Planets;  // 31 entries sorted by OrderNo
    // The 28 lines of the positions-and-houses list, and a 29th, the house-system note, when
    // the houses fell back to Porphyry.
    std::vector<std::string> Lines;
    tChartData ChartData;
    double hcusps[13] = {0};
    double ascmc[10] = {0};
    double ARMC = 0;          // not reduced to 0..360
    double Lat = 0, Lon = 0;  // place used for the houses
    bool Night = false;
    double WheelOffset = 0;  // the AC, or 0 with unknown time
    // House system of the cusps and house positions: the chosen one, or 'O' (Porphyry) where
    // Placidus or Koch have no solution (near the poles) and the library falls back.
    char HouseSysUsed = 'P';
    bool HouseFallback = false;  // HouseSysUsed differs from the chosen system
    tEclipsePoint Eclipse;       // for the map's go-to on a solar eclipse
    int32_t Flags = 0;           // ephemeris flags used (iflag)
    // The zodiac: sidereal with the library's ayanamsa number, and its value (degrees) at the
    // chart's moment.
    bool Sidereal = false;
    int Ayanamsa = 0;
    double AyanamsaValue = 0;
    // The Hermetic lots; none without a birth time and in progressed and directed charts.
    std::vector<tLotPosition> Lots;
};

// ---- The whole computation ------------------------------------------------------------------

// Computes a chart from the texts of a slot (and a derived-chart request). Sets the ephemeris
// path first. On a field that cannot be parsed, BadField names it and nothing else is filled.
tChartResult ComputeChart(const tChartInput& in, const tCalcSettings& settings,
                          const tDerivedInput& derived = {});

// Reads the place and moment texts of an input without computing anything: the first field
// that cannot be read, or tInputField::none.
tInputField CheckChartInput(const tChartInput& in);
// The birth place (east and north positive, no relocation) and the moment of an input; the
// first field that cannot be read, or tInputField::none.
tInputField ReadBirthMoment(const tChartInput& in, double* lon, double* lat, tParsedMoment* moment);
// English name of a field for messages ("date", "time", "zone", "longitude", ...).
const char* InputFieldName(tInputField f);

// ---- Steps, usable on their own -------------------------------------------------------------

// Parses date, time and zone and returns the Julian day (UT); lon is the birth longitude for
// local mean time. BadField names a text that could not be parsed.
tParsedMoment CalcJulianDay(const std::string& date, const std::string& time, const std::string& zone,
                            double lon, tInputField* badField = nullptr);

// Parses a coordinate pair in display form; false when one of them cannot be read.
bool ParseChartPlace(const std::string& lonText, const std::string& latText, double* lon, double* lat,
                     tInputField* badField = nullptr);

// The derived-chart preparation: natal JD, age, computation JD, solar arc, flags.
// natalSunLon is entry 0 of the natal list.
tDerivedSetup SetupDerivedChart(int calcWhat, double eventJD, double natalJD, double natalLat,
                                double natalLon, double natalSunLon, const tCalcSettings& settings,
                                bool haveNatalList = true);

// The person text of a slot after SetupDerivedChart: "Pr", "Tr/Pr" or "Dir" + " " + date text;
// for mode 0 a derived name ("Tr/Pr ", "Pr ", "Dir " ...) becomes "Tr " + date text, any other
// name stays.
std::string DerivedPersonText(int calcWhat, const std::string& person, const std::string& dateText);

// A declination beyond the obliquity (with a tolerance factor of 1.00007) is out of bounds.
bool IsOutOfBounds(double decl, double obliquity);

// Moon phase index 0..23 of the elongation Moon - Sun.
int MoonPhaseOf(double sunLon, double moonLon);

// Eclipse code 24..26 (total, annular, partial solar eclipse) or -1; point receives the place
// where the eclipse is central.
int SolarEclipseAt(double jd, int32_t flags, tEclipsePoint* point = nullptr);
// Eclipse code 27..29 (total, partial, penumbral lunar eclipse) or -1, seen from (lon, lat).
int LunarEclipseAt(double jd, int32_t flags, double lon, double lat);
// The Moon's MoonPhase: an eclipse code when an eclipse is in progress near a syzygy, else the
// phase index.
int MoonEclipseMark(double jd, double sunLon, double moonLon, int32_t flags, double lon, double lat,
                    tEclipsePoint* point = nullptr);

// Houses of a progressed chart: interpolated between the progressed moments of the whole
// years of age around it. -1 when the system fell back to Porphyry (as Houses).
int ProgressedHouses(double natalJD, double age, int32_t flags, double lat, double lon, char hsys,
                     double* hcusps, double* ascmc);
// Progressed AC (which 0) or MC (which 1) at t for a chart born at base.
double ProgressedAngle(int which, double t, double base, double lat, double lon,
                       const tCalcSettings& settings);

// House text of a body line: "( " + number + " )" / "+)"; unknown = ".." .
std::string HouseText(double housePos, bool known);

// The 28 positions-and-houses lines from a finished list (the Moon-phase line empty when the
// Moon has no phase); houseFallback appends the note that the houses are Porphyry's.
std::vector<std::string> PositionsListLines(const tPlanetList& list, const double* hcusps, bool timeUnknown,
                                            bool houseFallback = false);

// The ExtdLine / StdLine of the 19 bodies (index 0..18) of a list, for the standard/extended
// toggle of the positions pane.
std::vector<std::string> BodyLines(const tPlanetList& list, bool extended);

}  // namespace zd
