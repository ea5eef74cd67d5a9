/*
 * Answers essential-dignity questions from constant tables: the sign tables are read as
 * [row][sign], the bounds by whole degree within the sign, and the faces by ten-degree steps.
 * DignityRow fills each column from DignityHolder, then marks every holder as the row's own body
 * or as a reception. A reception is found by looking up the holder's position in the list through
 * HolderPosition and checking the same table there. FinalDispositors walks the rulership table
 * through those positions until a code repeats. DignityRows picks the bodies, skips those without
 * a valid entry and builds one row each.
 */
#include "core/dignities.h"

#include <algorithm>
#include <cmath>

#include "core/aspects.h"
#include "core/format.h"

namespace zd {

namespace {

// Short aliases keep the tables readable: N and JN are the non-body codes, and the node numbers
// fill the nodes' places.
constexpr int N = kNoHolder, JN = kJupiterNeptune, SN = body::SouthNode, NN = body::TrueNode;

// [row][sign], rows classical / modern.
constexpr int kRuler[2][12] = {{4, 3, 2, 1, 0, 2, 3, 4, 5, 6, 6, 5}, {4, 3, 2, 1, 0, 2, 3, 9, 5, 6, 7, 8}};
constexpr int kExaltation[2][12] = {{0, 1, NN, 5, N, 2, 6, N, SN, 4, N, 3},
                                    {0, 1, NN, JN, N, 2, 6, 7, SN, 4, 9, 3}};
// Rows day / night.
constexpr int kTriplicity[2][12] = {{0, 3, 6, 4, 0, 3, 6, 4, 0, 3, 6, 4},
                                    {5, 1, 2, 4, 5, 1, 2, 4, 5, 1, 2, 4}};
// Each fall entry equals the exaltation entry six signs on, in both rows: fall[s] == exaltation[(s
// + 6) % 12].
constexpr int kFall[2][12] = {{6, N, SN, 4, N, 3, 0, 1, NN, 5, N, 2},
                              {6, 7, SN, 4, 9, 3, 0, 1, NN, JN, N, 2}};
// Each detriment entry equals the ruler entry of the opposite sign, in both rows: detriment[s] ==
// ruler[(s + 6) % 12].
constexpr int kDetriment[2][12] = {{3, 4, 5, 6, 6, 5, 4, 3, 2, 1, 0, 2},
                                   {3, 9, 5, 6, 7, 8, 4, 3, 2, 1, 0, 2}};

// The Egyptian terms of each sign: (ruler, upper bound in degrees of the sign, excluded).
struct tTerm {
    int Ruler;
    // Exclusive bound: a degree belongs to the first term whose Upto exceeds its degree within the
    // sign.
    int Upto;
};
constexpr int Me = 2, Ve = 3, Ma = 4, Ju = 5, Sa = 6;
// Every row's last term ends at 30, so BoundRuler's loop finds a term for any degree 0..29.
constexpr tTerm kBounds[12][5] = {
    {{Ju, 6}, {Ve, 12}, {Me, 20}, {Ma, 25}, {Sa, 30}},   // Aries
    {{Ve, 8}, {Me, 14}, {Ju, 22}, {Sa, 27}, {Ma, 30}},   // Taurus
    {{Me, 6}, {Ju, 12}, {Ve, 17}, {Ma, 24}, {Sa, 30}},   // Gemini
    {{Ma, 7}, {Ve, 13}, {Me, 19}, {Ju, 26}, {Sa, 30}},   // Cancer
    {{Ju, 6}, {Ve, 11}, {Sa, 18}, {Me, 24}, {Ma, 30}},   // Leo
    {{Me, 7}, {Ve, 17}, {Ju, 21}, {Ma, 28}, {Sa, 30}},   // Virgo
    {{Sa, 6}, {Me, 14}, {Ju, 21}, {Ve, 28}, {Ma, 30}},   // Libra
    {{Ma, 7}, {Ve, 11}, {Me, 19}, {Ju, 24}, {Sa, 30}},   // Scorpio
    {{Ju, 12}, {Ve, 17}, {Me, 21}, {Sa, 26}, {Ma, 30}},  // Sagittarius
    {{Me, 7}, {Ju, 14}, {Ve, 22}, {Sa, 26}, {Ma, 30}},   // Capricorn
    {{Me, 7}, {Ve, 13}, {Ju, 20}, {Ma, 25}, {Sa, 30}},   // Aquarius
    {{Ve, 12}, {Ju, 16}, {Me, 19}, {Ma, 28}, {Sa, 30}},  // Pisces
};

// Mars, Sun, Venus, Mercury, Moon, Saturn, Jupiter.
constexpr int kFaces[7] = {4, 0, 3, 2, 1, 6, 5};

// Returns nullptr for Bound and Face, which DignityHolder handles before calling this.
const int (*SignTable(tDignity t))[12] {
    switch (t) {
        case tDignity::Ruler:
            return kRuler;
        case tDignity::Exaltation:
            return kExaltation;
        case tDignity::Triplicity:
            return kTriplicity;
        case tDignity::Fall:
            return kFall;
        case tDignity::Detriment:
            return kDetriment;
        default:
            return nullptr;
    }
}

}  // namespace

const char* DignityName(tDignity d) {
    static const char* const names[kDignityCount] = {"ruler", "exaltation", "triplicity", "bound",
                                                     "face",  "fall",       "detriment"};
    // Indexed by the enum value, so the names follow the order of tDignity.
    return names[static_cast<int>(d)];
}

// Truncates the reduced longitude to its whole degree before dividing, e.g. 359.9 gives 359 / 30 =
// 11.
int DignitySign(double lon) { return static_cast<int>(ReduceMod(lon, 360.0)) / 30; }

int DignityHolder(tDignity table, int row, double lon) {
    if (table == tDignity::Bound) return BoundRuler(lon);
    if (table == tDignity::Face) return FaceRuler(lon);
    // The row is clamped to 0..1, so an out-of-range row reads one of the two table rows.
    return SignTable(table)[std::clamp(row, 0, 1)][DignitySign(lon)];
}

// Example: 77.5 gives degree 77, sign 2 and degree 17 within it; 17 is not below 6, 12 or 17 but
// is below 24, so Mars (4).
int BoundRuler(double lon) {
    const int deg = static_cast<int>(ReduceMod(lon, 360.0));
    for (const tTerm& t : kBounds[deg / 30])
        if (deg % 30 < t.Upto) return t.Ruler;
    return kNoHolder;  // not reached: every sign's terms end at 30
}

// The seven rulers repeat every 70 degrees. Example: 100 reduces to 30 and gives index 3. Both
// 350..360 and 0..10 reduce to 0..10, so they share entry 0.
int FaceRuler(double lon) { return kFaces[static_cast<int>(ReduceMod(ReduceMod(lon, 360.0), 70.0)) / 10]; }

std::vector<int> HolderBodies(int code) {
    if (code == kNoHolder) return {};
    if (code == kJupiterNeptune) return {body::Jupiter, body::Neptune};
    return {code};
}

// Only the first entry with the wanted number counts; on false, pos is left as it was.
bool HolderPosition(int holder, const tPlanetList& list, double& pos) {
    const int wanted = holder == body::SouthNode ? body::TrueNode : holder;
    for (const tPlanet& p : list) {
        if (p.PlanetNo != wanted) continue;
        if (!p.Valid) return false;
        pos = AspectPos(p);  // the MC entry stands for the true MC
        if (holder == body::SouthNode) pos = ReduceMod(pos + 180.0, 360.0);
        return true;
    }
    return false;
}

bool IsReception(tDignity table, int row, int holder, int planet, const tPlanetList& list) {
    // A negative holder also covers kJupiterNeptune, but DignityRow passes the bodies from
    // HolderBodies one by one.
    if (holder < 0) return false;
    double y = 0;
    if (!HolderPosition(holder, list, y)) return false;
    const int e = DignityHolder(table, row, y);
    return e == planet || (e == kJupiterNeptune && (planet == body::Jupiter || planet == body::Neptune));
}

// A code is appended only when it is not in the chain yet, so the loop ends. Example: A stands in
// B's sign and B in A's, so the chain [A, B] meets A again and {A, B} is returned.
std::vector<int> FinalDispositors(double lon, tRulerSystem system, const tPlanetList& list) {
    const int row = static_cast<int>(system);
    std::vector<int> chain{kRuler[row][DignitySign(lon)]};
    for (;;) {
        double y = 0;
        if (!HolderPosition(chain.back(), list, y)) return {};
        const int next = kRuler[row][DignitySign(y)];
        const auto earlier = std::find(chain.begin(), chain.end(), next);
        if (earlier != chain.end()) return std::vector<int>(earlier, chain.end());
        chain.push_back(next);
    }
}

tDignityRow DignityRow(int order, int planetNo, double pos, const tPlanetList& list, bool night,
                       tRulerSystem system) {
    tDignityRow r;
    r.Order = order;
    r.PlanetNo = planetNo;
    r.Pos = pos;
    const int s = static_cast<int>(system);
    for (int c = 0; c < kDignityCount; ++c) {
        const tDignity d = static_cast<tDignity>(c);
        tDignityCell& cell = r.Cells[c];
        // Skipped columns keep Code kNoHolder and no holders.
        if (ClassicalOnly(d) && system != tRulerSystem::Classical) continue;
        // Only the triplicity row follows the sect; the other tables use the ruler system.
        const int row = d == tDignity::Triplicity ? (night ? 1 : 0) : s;
        cell.Code = DignityHolder(d, row, pos);
        for (int h : HolderBodies(cell.Code)) {
            tDignityHolder dh{h, tDignityMark::Plain};
            if (h == planetNo) dh.Mark = tDignityMark::Own;
            else if (IsReception(d, row, h, planetNo, list)) dh.Mark = tDignityMark::Reception;
            cell.Holders.push_back(dh);
        }
    }
    r.FinalDispositors = FinalDispositors(pos, system, list);
    return r;
}

std::vector<tDignityRow> DignityRows(const tPlanetList& list, bool night, tRulerSystem system,
                                     bool timeUnknown) {
    struct tWanted {
        int Order, Body;
    };
    // Order 5 has no body.
    std::vector<tWanted> wanted = {{0, body::Sun},    {1, body::Moon},      {2, body::Mercury},
                                   {3, body::Venus},  {4, body::Mars},      {6, body::Jupiter},
                                   {7, body::Saturn}, {8, body::Uranus},    {9, body::Neptune},
                                   {10, body::Pluto}, {11, body::TrueNode}, {12, body::SouthNode}};
    if (!timeUnknown) {
        wanted.push_back({13, body::AC});
        wanted.push_back({14, body::MC});
    }
    std::vector<tDignityRow> rows;
    for (const tWanted& w : wanted) {
        double pos = 0;
        if (!HolderPosition(w.Body, list, pos)) continue;
        rows.push_back(DignityRow(w.Order, w.Body, pos, list, night, system));
    }
    return rows;
}

bool IsNightChart(double sunPos, double ascendant, bool timeUnknown) {
    if (timeUnknown) return true;
    // Example: AC 100 and Sun 190 give 90, below 180, so the Sun lies under the horizon and the
    // chart is a night chart.
    return ReduceMod(sunPos - ascendant, 360.0) < 180.0;
}

}  // namespace zd
