// The settings the program needs at start-up, read from the settings file (SettingsFilePath in
// core/dirs.h; sections in brackets, key=value lines).
// Missing keys and a missing file give the defaults below; nothing here writes the file.
#pragma once

#include <map>
#include <string>

namespace zd {

// A sectioned key=value text file. Section and key look-ups ignore case.
class tIniFile {
public:
    bool Load(const std::string& path);  // false when the file cannot be read (stays empty)
    void Parse(const std::string& text);
    bool Has(const std::string& section, const std::string& key) const;
    std::string Get(const std::string& section, const std::string& key, const std::string& def = "") const;
    int GetInt(const std::string& section, const std::string& key, int def) const;

private:
    std::map<std::string, std::string> values_;  // "section\nkey" in lower case -> value
};

// Where the settings file keeps the ayanamsa of the sidereal zodiac (a key of this program).
constexpr const char* kAyanamsaSection = "Zodiac";
constexpr const char* kAyanamsaKey = "Ayanamsa";

struct tStartSettings {
    // Directories, each ending in the path separator.
    std::string DataDir, EphDir, HelpDir, ImgDir, AtlasDir;
    // Default location as the deg/min/sec/direction parts of the file.
    int LonDeg = 8, LonMin = 33, LonSec = 0;
    bool LonWest = false;
    int LatDeg = 47, LatMin = 22, LatSec = 0;
    bool LatSouth = false;
    std::string Place = "Zürich";
    std::string Country = "Switzerland";
    int HouseSystem = 0;     // index of the house-system menu (HouseSysLetter; 0..5: P K R C O E)
    bool LowGlyphs = false;  // the "Asian" glyph option
    std::string LanguageCode = "_en";
    int ZodiacMode = 0;  // 0 tropical, 1 sidereal
    int Ayanamsa = 0;    // the library's ayanamsa of the sidereal zodiac (0 Fagan/Bradley)
    int Lilith = 0;      // 0 mean, 1 osculating
    int Rulership = 0;
    bool OpenGL = true;
    int Tablet = 1;  // 0 on, 1 off
    bool LookForUpdates = false;
    std::string UpdateAddress;  // the version file's https address; empty: none set
};

// Resolves a directory value: an absolute path stays as it is, any other value (also an empty
// one) is taken below the program directory; a trailing separator is added when missing.
std::string ResolveDir(const std::string& value, const std::string& programDir);

// Reads the start-up settings from ini (programDir ends in a separator). Directories missing
// from the file default to: data "charts/", help "" (the program directory), atlas "atlas/",
// no ephemeris directory (the library default) — each below the program directory, except that
// an installed program takes a relative data folder below the user's documents (UserDocumentsDir).
tStartSettings ReadStartSettings(const tIniFile& ini, const std::string& programDir);

}  // namespace zd
