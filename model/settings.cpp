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
namespace {

std::string Key(const std::string& section, const std::string& key) {
    return AsciiLower(TrimBlanks(section)) + "\n" + AsciiLower(TrimBlanks(key));
}

}  // namespace

bool tIniFile::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    Parse(ss.str());
    return true;
}

void tIniFile::Parse(const std::string& textIn) {
    std::string text = textIn;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    std::istringstream in(text);
    std::string line, section;
    while (std::getline(in, line)) {
        std::string t = TrimBlanks(line);
        if (t.empty() || t[0] == ';') continue;
        if (t.front() == '[' && t.back() == ']') {
            section = t.substr(1, t.size() - 2);
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos) continue;
        std::string k = Key(section, t.substr(0, eq));
        if (!values_.count(k)) values_[k] = t.substr(eq + 1);  // the first occurrence wins
    }
}

bool tIniFile::Has(const std::string& section, const std::string& key) const {
    return values_.count(Key(section, key)) > 0;
}

std::string tIniFile::Get(const std::string& section, const std::string& key, const std::string& def) const {
    auto it = values_.find(Key(section, key));
    return it == values_.end() ? def : it->second;
}

int tIniFile::GetInt(const std::string& section, const std::string& key, int def) const {
    std::string v = TrimBlanks(Get(section, key));
    if (v.empty()) return def;
    try {
        size_t used = 0;
        int n = std::stoi(v, &used);
        return used == v.size() ? n : def;
    } catch (const std::logic_error&) {  // not a number, or out of range
        return def;
    }
}

std::string ResolveDir(const std::string& value, const std::string& programDir) {
    std::string v = TrimBlanks(value);
    std::replace(v.begin(), v.end(), '\\', '/');
    std::string dir = (!v.empty() && v[0] == '/') ? v : programDir + v;
    if (dir.empty() || dir.back() != '/') dir += '/';
    return dir;
}

tStartSettings ReadStartSettings(const tIniFile& ini, const std::string& programDir) {
    tStartSettings s;
    auto dir = [&](const char* key, const char* def) {
        return ResolveDir(ini.Has("Directories", key) ? ini.Get("Directories", key) : def, programDir);
    };
    // An installed program keeps the user's charts in the user's documents, never below itself.
    const std::string userDocs = IsInstalledProgramDir(programDir) ? UserDocumentsDir() : std::string();
    s.DataDir = ResolveDir(ini.Has("Directories", "DataDir") ? ini.Get("Directories", "DataDir") : "charts",
                           userDocs.empty() ? programDir : userDocs);
    s.HelpDir = dir("HelpDir", "");
    s.ImgDir = s.HelpDir + "img/";
    s.AtlasDir = dir("AtlasDir", "atlas");
    // Without a setting the ephemeris library's own data directory is used.
    s.EphDir = ini.Has("Directories", "EpheDir") ? dir("EpheDir", "") : std::string();

    const char* loc = "Default Location";
    if (ini.Has(loc, "Lon Deg")) {
        s.LonDeg = ini.GetInt(loc, "Lon Deg", 0);
        s.LonMin = ini.GetInt(loc, "Lon Min", 0);
        s.LonSec = ini.GetInt(loc, "Lon Sec", 0);
        s.LonWest = ini.Get(loc, "Lon EW", "1") != "0";  // anything but "0" is west
        s.LatDeg = ini.GetInt(loc, "Lat Deg", 0);
        s.LatMin = ini.GetInt(loc, "Lat Min", 0);
        s.LatSec = ini.GetInt(loc, "Lat Sec", 0);
        s.LatSouth = ini.Get(loc, "Lat NS", "1") != "0";
        // Place texts are UTF-8; older files hold them in the Windows code page.
        auto text = [](const std::string& v) { return IsValidUtf8(v) ? v : Cp1252ToUtf8(v); };
        s.Place = text(ini.Get(loc, "Place"));
        s.Country = text(ini.Get(loc, "Country"));
    }
    s.HouseSystem = std::clamp(ini.GetInt("House Settings", "House System", 0), 0, kHouseSysCount - 1);
    s.LowGlyphs = ini.Get("Glyphs", "Asian", "0") == "1";
    s.LanguageCode = ini.Get("Language Settings", "LanguageCode", "_en");
    s.ZodiacMode = ini.GetInt("Zodiac", "Mode", 0);
    s.Ayanamsa = std::clamp(ini.GetInt(kAyanamsaSection, kAyanamsaKey, 0), 0, kAyanamsaCount - 1);
    s.Lilith = ini.GetInt("Lilith", "CalcMode", 0);
    s.Rulership = ini.GetInt("Rulership", "Default", 0);
    s.OpenGL = ini.Get("OpenGL", "Enabled", "1") == "1";
    s.Tablet = ini.GetInt("Tablet", "OnOff", 1);
    s.LookForUpdates = ini.Get("Updates", "Verify", "0") == "1";
    s.UpdateAddress = ini.Get("Updates", "Address");
    return s;
}

}  // namespace zd
