// The settings the program needs at start-up, read from the settings file (SettingsFilePath in
// core/dirs.h; sections in brackets, key=value lines).
// Missing keys and a missing file give the defaults below; nothing here writes the file.
#pragma once

#include <string>
#include <vector>

namespace zd {

// The settings file as a document: sections in brackets and key=value lines, read and changed
// without disturbing the lines the program does not know (comments, the quick actions, keys of
// later versions). The one reader of the settings file.
class tIniDocument {
public:
    // Reads a settings file; false when it cannot be read (the document stays empty).
    bool Load(const std::string& path);
    // Reads the bytes of a settings file (any bytes: lines that are neither a section nor a
    // key=value pair are kept but ignored; a UTF-8 byte-order mark is dropped). Section and key
    // look-ups ignore case; the first occurrence of a key in a section wins.
    void Parse(const std::string& bytes);
    bool Has(const std::string& section, const std::string& key) const;
    // The raw value (everything after the first "=", blanks at both ends removed).
    std::string Get(const std::string& section, const std::string& key, const std::string& def = "") const;
    // A whole number; def when the key is missing or its value is not a number.
    int GetInt(const std::string& section, const std::string& key, int def) const;
    // Replaces the value of an existing key or appends the key to its section (the section is
    // appended when missing).
    void Set(const std::string& section, const std::string& key, const std::string& value);
    // The document as text, lines ended by CR LF.
    std::string Text() const;

private:
    struct tLine {
        std::string Raw;      // the line as read (without its line end) or as set
        std::string Section;  // lower-case section the line belongs to
        std::string Key;      // lower-case key; empty for other lines
        bool IsSection = false;
    };
    int Find(const std::string& section, const std::string& key) const;
    std::vector<tLine> lines_;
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
    bool Tablet = false;  // tablet mode (the file's "OnOff": 0 on, 1 off)
    bool LookForUpdates = false;
    std::string UpdateAddress;  // the version file's https address; empty: none set
};

// Place texts of the settings file: UTF-8, cut to at most 255 bytes at a character boundary.
std::string PlaceTextForFile(const std::string& utf8);
// A place text read from the file: valid UTF-8 as it is (older files hold them in the Windows
// code page: anything else is read as Windows-1252).
std::string PlaceTextFromFile(const std::string& raw);

// Resolves a directory value: an absolute path stays as it is, any other value (also an empty
// one) is taken below the program directory; a trailing separator is added when missing.
std::string ResolveDir(const std::string& value, const std::string& programDir);

// Reads the start-up settings from ini (programDir ends in a separator). Directories missing
// from the file default to: data "charts/", help "" (the program directory), atlas "atlas/",
// no ephemeris directory (the library default) — each below the program directory, except that
// an installed program takes a relative data folder below the user's documents (UserDocumentsDir).
tStartSettings ReadStartSettings(const tIniDocument& ini, const std::string& programDir);

}  // namespace zd
