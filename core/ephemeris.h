// Thin adapter over the Swiss Ephemeris: the calls a chart computation needs, with the
// program's flag conventions, and the fall-back to the own ephemeris of four minor bodies.
#pragma once

#include <cstdint>
#include <string>

namespace zd {

// Calculation flags.
constexpr int32_t kFlagSpeed = 256;        // SEFLG_SPEED: daily speeds
constexpr int32_t kFlagEquatorial = 2048;  // SEFLG_EQUATORIAL: right ascension / declination
constexpr int32_t kFlagSidereal = 65536;   // SEFLG_SIDEREAL: library default ayanamsa

// Result vector of one ephemeris call: longitude, latitude, distance and their speeds
// (or right ascension, declination, distance and speeds).
using txx = double[6];

// The flags of a chart: speeds, plus the sidereal zodiac when asked for.
inline int32_t ChartFlags(bool sidereal) { return kFlagSpeed + (sidereal ? kFlagSidereal : 0); }

// Tells the library where its data files are. Every computation calls this first. All code of
// the program sets the path through this function; setting the same path again is a no-op,
// because the library closes and reopens all its files on every change.
void SetEphePath(const std::string& dir);
const std::string& CurrentEphePath();

// What an ephemeris folder offers. Without data files the library computes the planets with
// its built-in analytical ephemeris (less precise, and much slower in the time searches) and
// cannot compute the asteroids at all.
enum class tEpheDirState { ok, missing, noFiles };
// The folder's state: missing when it is not a directory, noFiles when it holds no ephemeris
// data file ("*.se1"). A path list ("a:b") is ok when any of its folders is.
tEpheDirState EphemerisDirState(const std::string& dir);

// swe_calc_ut with the fall-back for Nessus, Asbolus, Quaoar and Sedna: when the library has
// no asteroid file for one of them, the own minor-body ephemeris answers. Returns the flags
// used or -1 (then err, when given, holds the library's message).
int32_t CalcUt(double jd, int body, int32_t flags, double* xx, std::string* err = nullptr);

// Ecliptic (xx) and equatorial (dd) coordinates of a body at jd: 0, or -1 when either call failed.
int CalcEphemeris(int body, int32_t flags, double jd, double* xx, double* dd, std::string* err = nullptr);

// Julian day of a calendar date and decimal hour (gregflag 1 Gregorian, 0 Julian).
double JulDay(int year, int month, int day, double hour, int gregflag);
// Calendar date and decimal hour of a Julian day.
void RevJul(double jd, int gregflag, int* year, int* month, int* day, double* hour);

// True obliquity of the ecliptic at jd (degrees).
double TrueObliquity(double jd);
// Greenwich sidereal time at jd (hours).
double SidTime(double jd);
// The house systems of the menu, by index: the first six (P K R C O E) keep their places, the
// others follow; each has 12 cusps.
constexpr int kHouseSysCount = 22;
// House-system letter of the index 0..kHouseSysCount-1 (Placidus for any other index).
char HouseSysLetter(int index);
// Index of a house-system letter, or -1 when the menu does not hold it.
int HouseSysIndex(char letter);
// The library's name of a house system ("Placidus", "equal/ whole sign", ...).
std::string HouseSysLibraryName(char letter);
// True for the systems that place a point by its ecliptic longitude alone (the equal and sign
// systems and Porphyry): a body's latitude never moves it to another house.
bool HousePosByLongitude(char hsys);

// The ayanamsas of the library, 0 .. kAyanamsaCount-1 (0 Fagan/Bradley, the library's default).
constexpr int kAyanamsaCount = 47;
// The library's name of an ayanamsa ("" outside the range).
std::string AyanamsaName(int mode);
// Makes mode the ayanamsa of every sidereal computation that follows (a no-op when it already is).
void SetAyanamsa(int mode);
int CurrentAyanamsa();
// swe_houses_ex: cusps 1..12 in hcusps[1..12] and the angles in ascmc (ascmc[0] AC, [1] MC).
// Returns 0 or -1 (a system that fails at this latitude falls back to Porphyry inside the library).
int Houses(double jd, int32_t flags, double lat, double lon, char hsys, double* hcusps, double* ascmc);
// House position 1.0 <= h < 13.0 of an ecliptic point (lon, lat) for ARMC, geographic latitude
// and obliquity.
double HousePos(double armc, double geolat, double eps, char hsys, double lon, double lat);
// Ayanamsa (degrees, with nutation, as the sidereal positions use it) at jd.
double Ayanamsa(double jd, int32_t flags);

// Where a solar eclipse is central at jd: the library's return flags (<= 0: none), and the
// geographic longitude and latitude of the central point.
int32_t SolEclipseWhere(double jd, int32_t flags, double* geolon, double* geolat);
// How a lunar eclipse appears at jd from (geolon, geolat): return flags (<= 0: none).
int32_t LunEclipseHow(double jd, int32_t flags, double geolon, double geolat);

// Name of a body as the library knows it.
std::string EphemerisBodyName(int body);

// Closes the library's files (at shutdown).
void CloseEphemeris();

}  // namespace zd
