/*
 * Turns body numbers and point codes into catalogue order, names, codes, glyphs and mean speeds,
 * and builds the program's fixed body lists. The kBodies table is the single catalogue;
 * CatalogueOrder searches it, and MeanDailySpeed, BodyNameKey, BodyAbbrev and WheelIndex all go
 * through that search. Catalogue order 18 is Lilith, whose body number depends on the osculating
 * flag, so both Lilith numbers map back to order 18. The angle labels are file-level state:
 * SetAngleLabels stores them and BodyName reads them.
 */
#include "core/catalogue.h"

#include <swephexp.h>

#include <algorithm>
#include <cctype>

#include "core/lang.h"

namespace zd {
namespace {

// One catalogue row: the body number, the two-letter code matched by BodyCodeIndex and shown by
// BodyAbbrev, the language key, and the mean daily speed in degrees that MeanDailySpeed returns.
struct tBodyInfo {
    int no;
    const char* code;
    const char* nameKey;
    double meanSpeed;  // -1: none
};

// The 19 bodies in catalogue order (order 18 is Lilith; its number follows the preference).
constexpr tBodyInfo kBodies[kBodyCount] = {
    {body::Sun, "So", "Sun", 1.014601},         {body::Moon, "Mo", "Moon", 13.17716},
    {body::Mercury, "Me", "Mercury", 1.014601}, {body::Venus, "Ve", "Venus", 1.014601},
    {body::Mars, "Ma", "Mars", 0.524033},       {body::Ceres, "Ce", "Ceres", 0.21421},
    {body::Jupiter, "Ju", "Jupiter", 0.083089}, {body::Saturn, "Sa", "Saturn", 0.033459},
    {body::Uranus, "Ur", "Uranus", 0.011732},   {body::Neptune, "Ne", "Neptune", 0.005981},
    {body::Pluto, "Pl", "Pluto", 0.003976},     {body::Quaoar, "Qu", "Quaoar", 0.003447},
    {body::Sedna, "Sd", "Sedna", 0.000089},     {body::Chiron, "Ch", "Chiron", 0.01951},
    {body::Pholus, "Ph", "Pholus", 0.010713},   {body::Nessus, "Ns", "Nessus", 0.008079},
    {body::Asbolus, "As", "Asbolus", 0.01297},  {body::TrueNode, "TN", "True Node", -1},
    {body::MeanLilith, "Ll", "mLilith", -1},
};

// Indexed by no - 200, so only progressed codes 200..214 reach it; 200 + catalogue order names the
// same body, e.g. 204 gives "Progr. Mars".
const char* const kProgrKeys[15] = {"Progr. Sun",    "Progr. Moon",    "Progr. Mercury", "Progr. Venus",
                                    "Progr. Mars",   "Progr. Ceres",   "Progr. Jupiter", "Progr. Saturn",
                                    "Progr. Uranus", "Progr. Neptune", "Progr. Pluto",   "Progr. Quaoar",
                                    "Progr. Sedna",  "Progr. Chiron",  "Progr. Pholus"};
// Indexed by no - 300 for codes 301..314, e.g. 305 gives "Arc Ceres" (order 5); index 0 is never
// reached.
const char* const kArcKeys[15] = {"",          "Arc Moon",    "Arc Mercury", "Arc Venus",  "Arc Mars",
                                  "Arc Ceres", "Arc Jupiter", "Arc Saturn",  "Arc Uranus", "Arc Neptune",
                                  "Arc Pluto", "Arc Quaoar",  "Arc Sedna",   "Arc Chiron", "Arc Pholus"};
// Indexed by no - 101 for house codes 101..112, e.g. 104 gives "4. House".
const char* const kHouseKeys[12] = {"1. House", "2. House",  "3. House",  "4. House",
                                    "5. House", "6. House",  "7. House",  "8. House",
                                    "9. House", "10. House", "11. House", "12. House"};

// Works on a copy; the cast to unsigned char keeps std::tolower's argument in range for bytes
// above 127.
std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

const std::array<const char*, 12> SignCodes = {"ar", "ta", "ge", "cn", "le", "vi",
                                               "li", "sc", "sg", "cp", "aq", "pi"};
const std::array<const char*, 12> SignNameKeys = {"Aries",       "Taurus",    "Gemini",   "Cancer",
                                                  "Leo",         "Virgo",     "Libra",    "Scorpio",
                                                  "Sagittarius", "Capricorn", "Aquarius", "Pisces"};
const std::array<const char*, 12> SignGlyphs = {"a", "s", "d", "f", "g", "h", "j", "k", "l", "v", "x", "c"};

// Out-of-range orders give -1; order 18 chooses the Lilith number, e.g. (18, true) gives 21.
int CatalogueBody(int order, bool lilithOsculating) {
    if (order < 0 || order >= kBodyCount) return -1;
    if (order == 18) return lilithOsculating ? body::OscuLilith : body::MeanLilith;
    return kBodies[order].no;
}

// OscuLilith is tested first because the table only holds MeanLilith, so both 12 and 21 give 18;
// AC, MC and other codes give -1.
int CatalogueOrder(int no) {
    if (no == body::OscuLilith) return 18;
    for (int i = 0; i < kBodyCount; ++i)
        if (kBodies[i].no == no) return i;
    return -1;
}

// Gives -1 both for numbers outside the catalogue and for the True Node and Lilith rows, e.g. Mars
// (4) gives 0.524033.
double MeanDailySpeed(int no) {
    int order = CatalogueOrder(no);
    return order < 0 ? -1.0 : kBodies[order].meanSpeed;
}

// Point codes with fixed names are handled first, so MeanNode (10), which is not in the table,
// still gets a key.
std::string BodyNameKey(int no) {
    switch (no) {
        case body::MeanNode:
            return "Mean Node";
        case body::OscuLilith:
            return "iLilith";
        case body::AllHouses:
            return "All Houses";
        case body::AllPlanets:
            return "All Planets";
        case body::SouthNode:
            return "South Node";
        case body::NorthNode:
            return "North Node";
        case body::EphemerisOnly:
            return "Ephemeris Only";
        case body::SabianSymbols:
            return "Sabian Symbols";
        case body::ProgrAC:
            return "Progr. AC";
        case body::ProgrMC:
            return "Progr. MC";
        case body::ArcAC:
            return "Arc AC";
        case body::ArcMC:
            return "Arc MC";
        default:
            break;
    }
    int order = CatalogueOrder(no);
    if (order >= 0) return kBodies[order].nameKey;
    // AC (101) also lands here as "1. House"; BodyName catches IC and MC before calling this
    // function.
    if (IsHouseCode(no)) return kHouseKeys[no - 101];
    // ProgrAC and ProgrMC (220, 221) were already named by the switch, so this range stops at 214.
    if (no >= 200 && no <= 214) return kProgrKeys[no - 200];
    if (no >= 301 && no <= 314) return kArcKeys[no - 300];
    return "";
}

namespace {
// Set only by SetAngleLabels and read only by BodyName; an empty label falls back to the
// language's default key.
std::string gMCLabel, gICLabel;  // empty: the language's default labels
}  // namespace

void SetAngleLabels(const std::string& mcString, const std::string& icString) {
    gMCLabel = mcString;
    gICLabel = icString;
}

// IC and MC must be tested before BodyNameKey, which would otherwise return the house keys "4.
// House" and "10. House".
std::string BodyName(int no) {
    // Cusps 4 and 10 carry the angle labels of the house system in use.
    if (no == body::IC) return gICLabel.empty() ? Text("ICString") : gICLabel;
    if (no == body::MC) return gMCLabel.empty() ? Text("MCString") : gMCLabel;
    std::string key = BodyNameKey(no);
    if (!key.empty()) return Text(key);
    // Numbers without a key, such as asteroids outside the catalogue, take the ephemeris name,
    // written into a buffer of the size the ephemeris library declares.
    char name[AS_MAXCH] = {0};
    swe_get_planet_name(no, name);
    return name;
}

// Both sides are lowercased, so "SO", "So" and "so" all give 0; the results 19 and 20 line up with
// AC and MC in SearchList.
int BodyCodeIndex(const std::string& code) {
    const std::string c = Lower(code);
    for (int i = 0; i < kBodyCount; ++i)
        if (c == Lower(kBodies[i].code)) return i;
    if (c == "ac") return 19;
    if (c == "mc") return 20;
    return 255;
}

// An unknown code gives 11, the same result as "pi", so callers cannot tell the two apart.
int SignCodeIndex(const std::string& code) {
    const std::string c = Lower(code);
    for (int i = 0; i < 12; ++i)
        if (c == SignCodes[i]) return i;
    return 11;
}

// AC and MC are not in the catalogue and need explicit tests; both Lilith numbers give "Ll".
std::string BodyAbbrev(int no) {
    if (no == body::AC) return "AC";
    if (no == body::MC) return "MC";
    int order = CatalogueOrder(no);
    return order < 0 ? std::string() : std::string(kBodies[order].code);
}

// Matches the positions in WheelSelectionList plus one. Orders 0..16 map directly, e.g. Pluto
// (order 10) gives 11. The nodes, Lilith and the angles go through the switch because the South
// Node takes wheel index 19, which pushes Lilith to 20.
int WheelIndex(int no) {
    int order = CatalogueOrder(no);
    if (order >= 0 && order <= 16) return order + 1;
    switch (no) {
        case body::TrueNode:
            return 18;
        case body::SouthNode:
            return 19;
        case body::MeanLilith:
        case body::OscuLilith:
            return 20;
        case body::AC:
            return 21;
        case body::MC:
            return 22;
        default:
            return 0;
    }
}

// Function-local statics, so the returned references stay valid for the whole run. The initialiser
// order follows the tGlyphSet fields from glDeg to glSN.
const tGlyphSet& GlyphSet(bool lowGlyphs) {
    // Symbol-font characters are kept as the UTF-8 form of their Windows-1252 code points.
    static const tGlyphSet symbol{
        "\xC2\xB0",      // 0xB0 degree sign
        "\xE2\x80\x9A",  // 0x82
        "\xC2\xBD",      // 0xBD
        "\xC2\xBA",      // 0xBA
        "\xC2\xAC",      // 0xAC
        "\xC2\xAD",      // 0xAD
        "\xE2\x80\xB9",  // 0x8B
        "\xC5\x92",      // 0x8C
    };
    static const tGlyphSet ascii{"^", "I", "Qu", "Sd", "Ph", "Ne", "{", "}"};
    return lowGlyphs ? ascii : symbol;
}

// Only glyphs that change with the low-glyph option come from gs; the rest are fixed symbol-font
// letters. MeanNode and cusps other than AC and MC give "".
std::string BodyGlyph(int no, const tGlyphSet& gs) {
    switch (no) {
        case body::Sun:
            return "Q";
        case body::Moon:
            return "W";
        case body::Mercury:
            return "E";
        case body::Venus:
            return "R";
        case body::Mars:
            return "T";
        case body::Ceres:
            return "C";
        case body::Jupiter:
            return "Y";
        case body::Saturn:
            return "U";
        case body::Uranus:
            return gs.glUr;
        case body::Neptune:
            return "O";
        case body::Pluto:
            return "P";
        case body::Quaoar:
            return gs.glQu;
        case body::Sedna:
            return gs.glSd;
        case body::Chiron:
            return "M";
        case body::Pholus:
            return gs.glPh;
        case body::Nessus:
            return gs.glNe;
        case body::Asbolus:
            return "Asb";  // "As" reads as the ascendant
        case body::TrueNode:
            return gs.glNN;
        case body::MeanLilith:
        case body::OscuLilith:
            return "`";
        case body::AC:
            return "Z";
        case body::MC:
            return "X";
        case body::SouthNode:
            return gs.glSN;
        case body::MidpointMarker:
            return "+";
        default:
            return "";
    }
}

namespace {
// With a count of 17 it stops before the True Node and Lilith rows, so lilithOsc then has no
// effect.
void AppendBodies(std::vector<int>& v, int count, bool lilithOsc) {
    for (int i = 0; i < count; ++i) v.push_back(CatalogueBody(i, lilithOsc));
}
}  // namespace

// Holds 43 entries: the blank item, the 19 bodies, progressed codes 200..204, houses 101..112,
// then ProgrAC, ProgrMC, AllHouses, AllPlanets, EphemerisOnly and SabianSymbols.
std::vector<int> ComputationList(bool lilithOsculating) {
    std::vector<int> v{-1};
    AppendBodies(v, kBodyCount, lilithOsculating);
    for (int c = 200; c <= 204; ++c) v.push_back(c);
    for (int c = 101; c <= 112; ++c) v.push_back(c);
    for (int c : {220, 221, 120, 150, 180, 181}) v.push_back(c);
    return v;
}

// Always uses the mean node and mean Lilith, whatever the Lilith preference.
std::vector<int> TransitMenuList() {
    std::vector<int> v{-1};
    AppendBodies(v, 17, false);
    v.push_back(body::MeanNode);
    v.push_back(body::MeanLilith);
    for (int c = 200; c <= 214; ++c) v.push_back(c);
    v.push_back(220);
    v.push_back(221);
    for (int c = 301; c <= 314; ++c) v.push_back(c);
    v.push_back(320);
    v.push_back(321);
    return v;
}

// Two -1 entries come first, so a body's catalogue order is its menu index minus 2.
std::vector<int> MidpointMenuList(bool lilithOsculating) {
    std::vector<int> v{-1, -1};
    AppendBodies(v, kBodyCount, lilithOsculating);
    v.push_back(body::AC);
    v.push_back(body::MC);
    return v;
}

// Has no blank entry, so the indices 0..20 returned by BodyCodeIndex index this list directly.
std::vector<int> SearchList(bool lilithOsculating) {
    std::vector<int> v;
    AppendBodies(v, kBodyCount, lilithOsculating);
    v.push_back(body::AC);
    v.push_back(body::MC);
    return v;
}

// Holds 22 entries in the order that WheelIndex numbers from 1, matching the 1..22 own-body
// selection values.
std::vector<int> WheelSelectionList(bool lilithOsculating) {
    std::vector<int> v;
    AppendBodies(v, 17, lilithOsculating);
    v.push_back(body::TrueNode);
    v.push_back(body::SouthNode);
    v.push_back(lilithOsculating ? body::OscuLilith : body::MeanLilith);
    v.push_back(body::AC);
    v.push_back(body::MC);
    return v;
}

}  // namespace zd
