/*
 * Reads and writes an INI document line by line, keeping each raw line so that Text gives back the
 * file with only set values changed. Parse records each line's section and lowercased key. Find,
 * Get, Set and GetInt then match section and key case-insensitively against that record.
 * ReadStartSettings turns the document into start settings, with helpers that resolve directories
 * and convert place texts.
 */
#include "model/settings.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "core/dirs.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"

namespace zd {

bool tIniDocument::Load(const std::string& path) {
    lines_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    Parse(ss.str());
    return true;
}

void tIniDocument::Parse(const std::string& bytesIn) {
    lines_.clear();
    std::string bytes = bytesIn;
    // Strips a UTF-8 byte order mark.
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    std::string section;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string raw = bytes.substr(pos, end - pos);
        // A last line without a newline is still read, and a trailing newline adds no empty line.
        pos = end + 1;
        // Accepts CRLF line ends.
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        tLine l;
        l.Raw = raw;
        std::string t = TrimBlanks(raw);
        // A section name is trimmed and lowercased. Section lines never get a key.
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            section = AsciiLower(TrimBlanks(t.substr(1, t.size() - 2)));
            l.IsSection = true;
        } else if (!t.empty() && t[0] != ';') {
            size_t eq = t.find('=');
            if (eq != std::string::npos) l.Key = AsciiLower(TrimBlanks(t.substr(0, eq)));
        }
        l.Section = section;
        lines_.push_back(std::move(l));
    }
}

int tIniDocument::Find(const std::string& section, const std::string& key) const {
    const std::string s = AsciiLower(section), k = AsciiLower(key);
    for (size_t i = 0; i < lines_.size(); ++i)
        if (!lines_[i].IsSection && !lines_[i].Key.empty() && lines_[i].Section == s && lines_[i].Key == k)
            return static_cast<int>(i);
    return -1;
}

bool tIniDocument::Has(const std::string& section, const std::string& key) const {
    return Find(section, key) >= 0;
}

std::string tIniDocument::Get(const std::string& section, const std::string& key,
                              const std::string& def) const {
    int i = Find(section, key);
    if (i < 0) return def;
    const std::string& raw = lines_[i].Raw;
    // The value is the trimmed text after the first '='. Any line with a key holds one, so the
    // find always succeeds.
    return TrimBlanks(raw.substr(raw.find('=') + 1));
}

void tIniDocument::Set(const std::string& section, const std::string& key, const std::string& value) {
    // A new or replaced line keeps the key's case as given.
    const std::string line = key + "=" + value;
    int i = Find(section, key);
    if (i >= 0) {
        lines_[i].Raw = line;
        return;
    }
    const std::string s = AsciiLower(section);
    tLine l{line, s, AsciiLower(key), false};
    // After the last key line of the section, or as a new section at the end.
    int last = -1;
    for (size_t j = 0; j < lines_.size(); ++j)
        if (lines_[j].Section == s && (lines_[j].IsSection || !lines_[j].Key.empty()))
            last = static_cast<int>(j);
    if (last >= 0) {
        lines_.insert(lines_.begin() + last + 1, l);
        return;
    }
    // A blank line separates the new section, unless the document already ends with one.
    if (!lines_.empty() && !TrimBlanks(lines_.back().Raw).empty()) lines_.push_back({"", "", "", false});
    lines_.push_back({"[" + section + "]", s, "", true});
    lines_.push_back(l);
}

std::string tIniDocument::Text() const {
    std::string out;
    // Lines are always written with CRLF, whatever the file used.
    for (const tLine& l : lines_) out += l.Raw + "\r\n";
    return out;
}

int tIniDocument::GetInt(const std::string& section, const std::string& key, int def) const {
    std::string v = TrimBlanks(Get(section, key));
    if (v.empty()) return def;
    try {
        size_t used = 0;
        int n = std::stoi(v, &used);
        // Input only partly numeric is refused. Example: "12x" stops after 2 of 3 characters, so
        // def is returned.
        return used == v.size() ? n : def;
    } catch (const std::logic_error&) {  // not a number, or out of range
        return def;
    }
}

std::string PlaceTextForFile(const std::string& utf8) {
    if (utf8.size() <= 255) return utf8;
    size_t n = 255;
    // Do not cut inside a multi-byte character: step back over continuation bytes.
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    return utf8.substr(0, n);
}

// Text that is valid UTF-8 is kept as it is; anything else is read as Windows-1252.
std::string PlaceTextFromFile(const std::string& raw) { return IsValidUtf8(raw) ? raw : Cp1252ToUtf8(raw); }

std::string ResolveDir(const std::string& value, const std::string& programDir) {
    std::string v = TrimBlanks(value);
    std::replace(v.begin(), v.end(), '\\', '/');
    // Backslashes become slashes, and a relative value is joined to programDir. Example: "atlas"
    // with programDir "/opt/z/" gives "/opt/z/atlas/". An empty value gives programDir.
    std::string dir = (!v.empty() && v[0] == '/') ? v : programDir + v;
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

tStartSettings ReadStartSettings(const tIniDocument& ini, const std::string& programDir) {
    tStartSettings s;
    auto dir = [&](const char* key, const char* def) {
        // A present key is used even when its value is empty, which resolves to programDir itself.
        return ResolveDir(ini.Has("Directories", key) ? ini.Get("Directories", key) : def, programDir);
    };
    // An installed program keeps the user's charts in the user's documents, never below itself.
    const std::string userDocs = IsInstalledProgramDir(programDir) ? UserDocumentsDir() : std::string();
    // A relative DataDir resolves against the user documents directory when one was found, else
    // against programDir.
    s.DataDir = ResolveDir(ini.Has("Directories", "DataDir") ? ini.Get("Directories", "DataDir") : "charts",
                           userDocs.empty() ? programDir : userDocs);
    s.HelpDir = dir("HelpDir", "");
    // The image directory always lies below the help directory.
    s.ImgDir = s.HelpDir + "img/";
    s.AtlasDir = dir("AtlasDir", "atlas");
    // Without a setting the ephemeris library's own data directory is used.
    s.EphDir = ini.Has("Directories", "EpheDir") ? dir("EpheDir", "") : std::string();

    const char* loc = "Default Location";
    // The whole location is read only when "Lon Deg" is present; the other numbers default to 0.
    if (ini.Has(loc, "Lon Deg")) {
        s.LonDeg = ini.GetInt(loc, "Lon Deg", 0);
        s.LonMin = ini.GetInt(loc, "Lon Min", 0);
        s.LonSec = ini.GetInt(loc, "Lon Sec", 0);
        s.LonWest = ini.Get(loc, "Lon EW", "1") != "0";  // anything but "0" is west
        s.LatDeg = ini.GetInt(loc, "Lat Deg", 0);
        s.LatMin = ini.GetInt(loc, "Lat Min", 0);
        s.LatSec = ini.GetInt(loc, "Lat Sec", 0);
        // As with Lon EW, any value except "0" counts as south.
        s.LatSouth = ini.Get(loc, "Lat NS", "1") != "0";
        s.Place = PlaceTextFromFile(ini.Get(loc, "Place"));
        s.Country = PlaceTextFromFile(ini.Get(loc, "Country"));
    }
    // Out-of-range house systems are clamped into the valid range.
    s.HouseSystem = std::clamp(ini.GetInt("House Settings", "House System", 0), 0, kHouseSysCount - 1);
    s.LowGlyphs = ini.Get("Glyphs", "Asian", "0") == "1";
    s.LanguageCode = ini.Get("Language Settings", "LanguageCode", "_en");
    s.ZodiacMode = ini.GetInt("Zodiac", "Mode", 0);
    s.Ayanamsa = std::clamp(ini.GetInt(kAyanamsaSection, kAyanamsaKey, 0), 0, kAyanamsaCount - 1);
    s.Lilith = ini.GetInt("Lilith", "CalcMode", 0);
    s.Rulership = ini.GetInt("Rulership", "Default", 0);
    s.OpenGL = ini.Get("OpenGL", "Enabled", "1") == "1";
    // Tablet is true only when OnOff is 0; a missing key gives 1, and so false.
    s.Tablet = ini.GetInt("Tablet", "OnOff", 1) == 0;
    s.LookForUpdates = ini.Get("Updates", "Verify", "0") == "1";
    s.UpdateAddress = ini.Get("Updates", "Address");
    return s;
}

}  // namespace zd
