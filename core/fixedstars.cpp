/*
 * Looks up fixed stars in the Swiss Ephemeris star catalogue and relates them to a chart.
 * FixedStarAt asks the library for one star's ecliptic position and magnitude, and sorts any
 * failure into either an unreadable catalogue or an unknown star. ChartFixedStars runs FixedStarAt
 * over a name list and stops the whole list at the first catalogue failure. It collects the names
 * the catalogue lacks and records each list entry within orb of a star. SplitStarList and
 * JoinStarList convert the ";"-separated form used in settings.
 */
#include "core/fixedstars.h"

#include <swephexp.h>

#include <cmath>
#include <cstring>

#include "core/aspects.h"
#include "core/format.h"

namespace zd {

// Built once on first call; the returned reference stays valid for the life of the program.
const std::vector<std::string>& DefaultFixedStars() {
    static const std::vector<std::string> kStars = {
        // The royal stars.
        "Aldebaran,alTau", "Regulus,alLeo", "Antares,alSco", "Fomalhaut,alPsA",
        // The Behenian stars besides them.
        "Algol,bePer", "Alcyone,etTau", "Capella,alAur", "Sirius,alCMa", "Procyon,alCMi", "Alkaid,etUMa",
        "Algorab,deCrv", "Spica,alVir", "Arcturus,alBoo", "Alphecca,alCrB", "Vega,alLyr",
        "Deneb Algedi,deCap",
        // The other stars of the first magnitude.
        "Canopus,alCar", "Rigil Kentaurus,alCen", "Rigel,beOri", "Achernar,alEri", "Betelgeuse,alOri",
        "Hadar,beCen", "Altair,alAql", "Acrux,alCru", "Pollux,beGem", "Deneb,alCyg", "Mimosa,beCru"};
    return kStars;
}

std::vector<std::string> SplitStarList(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // The bound is <= so the item after a final ";" is still visited; "a;;b;" yields "a" and "b",
    // and empty text yields an empty list.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const std::string item = TrimBlanks(text.substr(start, end - start));
        if (!item.empty()) out.push_back(item);
        start = end + 1;
    }
    return out;
}

std::string JoinStarList(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ";") + n;
    return out;
}

namespace {

// Whether the library's message says the catalogue file is missing (rather than the star).
bool CatalogueMissing(const char* serr) {
    // Both substrings must appear; a message naming only the star does not count as a missing
    // catalogue.
    return std::strstr(serr, "not found") && std::strstr(serr, "sefstars");
}

}  // namespace

tResult<tFixedStar> FixedStarAt(const std::string& name, double jdUt, int32_t flags) {
    // The library writes the catalogue's full entry, "Name,nomenclature", back into this buffer,
    // so it has room for two names; strncpy copies at most size - 1 bytes, so the zero-filled last
    // byte stays a terminator.
    char star[SE_MAX_STNAME * 2 + 2] = {0};
    std::strncpy(star, name.c_str(), sizeof star - 1);
    char serr[AS_MAXCH] = {0};
    double xx[6] = {0};
    // Positions only: no speeds.
    const int32_t f = flags & ~SEFLG_SPEED;
    // A negative return means failure, and serr then holds the library's message.
    if (swe_fixstar2_ut(star, jdUt, f, xx, serr) < 0) {
        if (CatalogueMissing(serr)) return tStatus::Error(tStatusCode::readFailed, serr);
        // Without its catalogue the library may only say that it cannot find the star: a star
        // every catalogue holds tells the two apart.
        char probe[SE_MAX_STNAME * 2 + 2] = "Aldebaran";
        char probeErr[AS_MAXCH] = {0};
        double px[6] = {0};
        // If even the probe fails, the catalogue itself is unusable; otherwise only the asked-for
        // name is unknown.
        if (swe_fixstar2_ut(probe, jdUt, f, px, probeErr) < 0)
            return tStatus::Error(tStatusCode::readFailed,
                                  std::string("star catalogue sefstars.txt: ") + serr);
        return tStatus::Error(tStatusCode::notFound, "star " + name + ": " + serr);
    }
    tFixedStar s;
    s.Query = name;
    // star now holds the catalogue's own entry: "Aldebaran,alTau" gives Name "Aldebaran" and
    // Nomenclature "alTau", and an entry without a comma becomes the whole Name.
    const std::string found = star;
    const size_t comma = found.find(',');
    s.Name = TrimBlanks(found.substr(0, comma));
    if (comma != std::string::npos) s.Nomenclature = TrimBlanks(found.substr(comma + 1));
    s.Lon = xx[0];
    s.Lat = xx[1];
    char magName[SE_MAX_STNAME * 2 + 2] = {0};
    // A fresh copy of the query is needed because star was overwritten above. Magnitude stays 0
    // when this lookup fails.
    std::strncpy(magName, name.c_str(), sizeof magName - 1);
    double mag = 0;
    if (swe_fixstar2_mag(magName, &mag, serr) >= 0) s.Magnitude = mag;
    return s;
}

tStarList ChartFixedStars(const std::vector<std::string>& names, double jdUt, int32_t flags,
                          const tPlanetList& list, bool timeUnknown, double orb) {
    tStarList out;
    for (const std::string& name : names) {
        tResult<tFixedStar> r = FixedStarAt(name, jdUt, flags);
        if (!r) {
            // A catalogue failure discards the stars already gathered and returns only the status;
            // any other failure just lists the name as unknown.
            if (r.Status().Code == tStatusCode::readFailed) {
                out.Stars.clear();
                out.Status = r.Status();
                return out;
            }
            out.Unknown.push_back(name);
            continue;
        }
        tFixedStar s = std::move(r).Value();
        for (int i = 0; i < static_cast<int>(list.size()); ++i) {
            const tPlanet& p = list[i];
            // Invalid entries are skipped, and so are house codes (angles and cusps) when the
            // birth time is unknown.
            if (!p.Valid || (timeUnknown && IsHouseCode(p.PlanetNo))) continue;
            // Signed difference in [-180, 180): an entry at 359 and a star at 1 give
            // ReduceMod(538, 360) = 178, minus 180 = -2.
            const double d = ReduceMod(AspectPos(p) - s.Lon + 180.0, 360.0) - 180.0;
            // Entry keeps the index in list so callers can find the entry again.
            if (std::fabs(d) <= orb) s.Conjunctions.push_back({i, p.PlanetNo, d});
        }
        out.Stars.push_back(std::move(s));
    }
    return out;
}

}  // namespace zd
