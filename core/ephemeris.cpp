#include "core/ephemeris.h"

#include <swephexp.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "core/minorbodies.h"

namespace zd {

namespace {

std::string g_ephePath;
bool g_pathSet = false;

// The four bodies the library computes only from per-asteroid files.
bool IsFileAsteroid(int body) { return body == 17066 || body == 18405 || body == 60000 || body == 100377; }

// Per body: the library has already failed for it on the current path, so the own ephemeris
// answers directly (saves a failing file search on every call).
std::array<bool, 4> g_noFile{};
int FileAsteroidSlot(int body) {
    switch (body) {
        case 17066:
            return 0;
        case 18405:
            return 1;
        case 60000:
            return 2;
        default:
            return 3;
    }
}

}  // namespace

void SetEphePath(const std::string& dir) {
    if (g_pathSet && dir == g_ephePath) return;
    g_ephePath = dir;
    g_pathSet = true;
    g_noFile.fill(false);
    swe_set_ephe_path(dir.c_str());
}

const std::string& CurrentEphePath() { return g_ephePath; }

tEpheDirState EphemerisDirState(const std::string& dir) {
    namespace fs = std::filesystem;
    tEpheDirState best = tEpheDirState::missing;
    size_t start = 0;
    for (;;) {
        const size_t sep = dir.find(':', start);
        const std::string one = dir.substr(start, sep == std::string::npos ? std::string::npos : sep - start);
        std::error_code ec;
        if (!one.empty() && fs::is_directory(one, ec)) {
            best = tEpheDirState::noFiles;
            for (fs::directory_iterator it(one, ec), end; !ec && it != end; it.increment(ec)) {
                const fs::path& p = it->path();
                if (p.extension() == ".se1" && it->is_regular_file(ec)) return tEpheDirState::ok;
            }
        }
        if (sep == std::string::npos) break;
        start = sep + 1;
    }
    return best;
}

int32_t CalcUt(double jd, int body, int32_t flags, double* xx, std::string* err) {
    char serr[AS_MAXCH] = {0};
    const bool asteroid = IsFileAsteroid(body);
    if (asteroid && g_noFile[FileAsteroidSlot(body)]) {
        int32_t r = MinorBodyCalcUt(jd, body, flags, xx, serr);
        if (r < 0 && err) *err = serr;
        return r;
    }
    int32_t r = swe_calc_ut(jd, body, flags, xx, serr);
    if (r < 0 && asteroid) {
        g_noFile[FileAsteroidSlot(body)] = true;
        serr[0] = 0;
        r = MinorBodyCalcUt(jd, body, flags, xx, serr);
    }
    if (r < 0 && err) *err = serr;
    return r;
}

int CalcEphemeris(int body, int32_t flags, double jd, double* xx, double* dd, std::string* err) {
    int32_t r1 = CalcUt(jd, body, flags, xx, err);
    int32_t r2 = CalcUt(jd, body, flags + kFlagEquatorial, dd, err);
    return (r1 < 0 || r2 < 0) ? -1 : 0;
}

double JulDay(int year, int month, int day, double hour, int gregflag) {
    return swe_julday(year, month, day, hour, gregflag);
}

void RevJul(double jd, int gregflag, int* year, int* month, int* day, double* hour) {
    swe_revjul(jd, gregflag, year, month, day, hour);
}

double TrueObliquity(double jd) {
    double x[6] = {0};
    char serr[AS_MAXCH];
    swe_calc_ut(jd, SE_ECL_NUT, 0, x, serr);
    return x[0];
}

double SidTime(double jd) { return swe_sidtime(jd); }

namespace {
// The menu's order: the six systems of old first, then the others as the library names them.
constexpr char kHouseLetters[kHouseSysCount + 1] = "PKRCOEWDNBTMXVHUYFSILQ";
// -1: not told to the library yet (its default is Fagan/Bradley, 0).
int g_ayanamsa = -1;
}  // namespace

char HouseSysLetter(int index) {
    if (index < 0 || index >= kHouseSysCount) return 'P';
    return kHouseLetters[index];
}

int HouseSysIndex(char letter) {
    for (int i = 0; i < kHouseSysCount; ++i)
        if (kHouseLetters[i] == letter) return i;
    return -1;
}

std::string HouseSysLibraryName(char letter) {
    const char* n = swe_house_name(letter);
    return n ? n : "";
}

bool HousePosByLongitude(char hsys) {
    switch (hsys) {
        case 'E':
        case 'O':
        case 'W':
        case 'D':
        case 'N':
        case 'V':
            return true;
        default:
            return false;
    }
}

std::string AyanamsaName(int mode) {
    if (mode < 0 || mode >= kAyanamsaCount) return "";
    const char* n = swe_get_ayanamsa_name(mode);
    return n ? n : "";
}

void SetAyanamsa(int mode) {
    if (mode < 0 || mode >= kAyanamsaCount) mode = 0;
    // The library drops its saved positions on every call: only call it for a change.
    if (mode == g_ayanamsa) return;
    g_ayanamsa = mode;
    swe_set_sid_mode(mode, 0, 0);
}

int CurrentAyanamsa() { return g_ayanamsa; }

int Houses(double jd, int32_t flags, double lat, double lon, char hsys, double* hcusps, double* ascmc) {
    return swe_houses_ex(jd, flags, lat, lon, hsys, hcusps, ascmc) < 0 ? -1 : 0;
}

namespace {

// Placidus house position (1 <= h < 13) from the point's semi-arcs: the share of its diurnal or
// nocturnal semi-arc it has run through since the last angle. False for a point that never
// rises or sets at this latitude; the library has its own answer for those.
bool PlacidusHousePos(double armc, double geolat, double eps, double lon, double lat, double& h) {
    constexpr double kRad = 3.14159265358979323846 / 180.0;
    double ecl[3] = {lon, lat, 1}, equ[3] = {0, 0, 0};
    swe_cotrans(ecl, equ, -eps);
    const double sinad = std::tan(equ[1] * kRad) * std::tan(geolat * kRad);
    if (!(sinad > -1.0 && sinad < 1.0)) return false;
    const double ad = std::asin(sinad) / kRad;
    const double day = 90 + ad, night = 90 - ad;  // semi-arcs above and below the horizon
    double md = std::fmod(armc - equ[0], 360.0);  // hour angle west of the upper meridian
    if (md < 0) md += 360.0;
    if (md < day) h = 10 - 3 * md / day;                                    // MC .. DSC
    else if (md < day + night) h = 7 - 3 * (md - day) / night;              // DSC .. IC
    else if (md < day + 2 * night) h = 4 - 3 * (md - day - night) / night;  // IC .. ASC
    else h = 13 - 3 * (md - day - 2 * night) / day;                         // ASC .. MC
    if (h < 1) h += 12;
    if (h >= 13) h -= 12;
    return true;
}

}  // namespace

double HousePos(double armc, double geolat, double eps, char hsys, double lon, double lat) {
    // The library finds Placidus positions by a costly iteration; the semi-arcs give them in
    // closed form (the same values to 1e-8 of a house).
    double h = 0;
    if (hsys == 'P' && std::fabs(geolat) < 90.0 - eps && PlacidusHousePos(armc, geolat, eps, lon, lat, h))
        return h;
    double xpin[2] = {lon, lat};
    char serr[AS_MAXCH];
    return swe_house_pos(armc, geolat, eps, hsys, xpin, serr);
}

double Ayanamsa(double jd, int32_t flags) {
    double daya = 0;
    char serr[AS_MAXCH];
    if (swe_get_ayanamsa_ex_ut(jd, (flags | SEFLG_SIDEREAL) & ~SEFLG_SPEED, &daya, serr) < 0)
        return swe_get_ayanamsa_ut(jd);
    return daya;
}

int32_t SolEclipseWhere(double jd, int32_t flags, double* geolon, double* geolat) {
    double geopos[10] = {0};
    double attr[20] = {0};
    char serr[AS_MAXCH];
    int32_t r = swe_sol_eclipse_where(jd, flags, geopos, attr, serr);
    if (geolon) *geolon = geopos[0];
    if (geolat) *geolat = geopos[1];
    return r;
}

int32_t LunEclipseHow(double jd, int32_t flags, double geolon, double geolat) {
    double geopos[3] = {geolon, geolat, 0};
    double attr[20] = {0};
    char serr[AS_MAXCH];
    return swe_lun_eclipse_how(jd, flags, geopos, attr, serr);
}

std::string EphemerisBodyName(int body) {
    char name[AS_MAXCH] = {0};
    swe_get_planet_name(body, name);
    return name;
}

void CloseEphemeris() {
    swe_close();
    g_ayanamsa = -1;
    g_pathSet = false;
    g_noFile.fill(false);
}

}  // namespace zd
