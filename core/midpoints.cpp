/*
 * Computes midpoints from a chart's planet list in two ways. The first is the selected pair of a
 * slot, whose position then feeds the wheel's axis lines, corner texts and mark place. The second
 * is the per-body midpoint list of a slot's right pane. Both map point codes to list entries, with
 * AC and MC handled apart from catalogue bodies, and take their captions from the current
 * language.
 */
#include "core/midpoints.h"

#include <cmath>

#include "core/chartcalc.h"
#include "core/format.h"
#include "core/lang.h"

namespace zd {

namespace {
// List index of a birth or partner code: AC, MC, else the body's place in the catalogue.
int ListIndex(tOneTwoCo slot, int code) {
    if (code == body::AC) return kIdxAC;
    // Callers treat a negative result as an unknown point.
    if (code == body::MC) return slot == tOneTwoCo::co ? kIdxMC : 20;
    return CatalogueOrder(code);
}
}  // namespace

tMidpoint CalcSelectedMidpoint(tOneTwoCo slot, const tPlanetList& list, int B, int M) {
    tMidpoint mp;
    const int ib = ListIndex(slot, B);
    const int im = ListIndex(slot, M);
    const int n = static_cast<int>(list.size());
    // An unknown code, or a list too short for either index, returns the empty midpoint whose
    // blank mpString means no selection.
    if (ib < 0 || im < 0 || ib >= n || im >= n) return mp;
    // Outside slot co the MC (index 20) is read from its own entry.
    auto pos = [&](int idx, int code) {
        if (code == body::MC && slot != tOneTwoCo::co) return list[kIdxMC].PlanetPos;
        return list[idx].PlanetPos;
    };
    // The partner's longitude is passed first, the birth point's second.
    mp.mpPos = MidLongitude(pos(im, M), pos(ib, B));
    mp.mpZod = FormatZodiac(mp.mpPos);
    mp.mpString = BodyName(B) + "/" + BodyName(M);
    return mp;
}

std::vector<tAxisLine> MidpointAxisLines(double mpPos, double wheelOffset, double R, double r) {
    std::vector<tAxisLine> v;
    // Angles count from the wheel's left edge. With a = 0 the thick line runs from (R - r, R) to
    // (R + r, R), and each further k turns it by 45 degrees.
    const double a = mpPos - wheelOffset;
    for (int k = 0; k < 4; ++k) {
        const double x = (a + 45.0 * k) * M_PI / 180.0;
        v.push_back(
            {R - r * std::cos(x), R + r * std::sin(x), R + r * std::cos(x), R - r * std::sin(x), k == 0});
    }
    return v;
}

std::vector<std::string> MidpointAxisTexts(const tMidpoint& mp) {
    return {mp.mpZod, Text("Midpoint"), mp.mpString};
}

int MidpointMarkPlace(double mpPos, double wheelOffset) {
    // Rounded to whole degrees: mpPos 123.6 with wheelOffset 30 gives 94.
    return static_cast<int>(std::lround(mpPos - wheelOffset));
}

tMidpointList WriteMidpointList(tOneTwoCo slot, const tPlanetList& list, int B) {
    static const char* kCaps[] = {"(1) Midpoints", "(2) Midpoints", "(C) Midpoints"};
    tMidpointList out;
    // The slot's numeric value indexes kCaps in the order 1, 2, co.
    out.TabCaption = Text(kCaps[static_cast<int>(slot)]);
    const std::string N = BodyName(B);
    const int birthIdx = CatalogueOrder(B);
    // Negative codes, codes 20..10000 other than AC and MC, codes without a catalogue place and a
    // short list all give the empty pane.
    if (B < 0 || (B >= 20 && B <= 10000 && B != body::AC && B != body::MC) ||
        (birthIdx < 0 && B != body::AC && B != body::MC) ||
        list.size() < static_cast<size_t>(kPlanetListSize)) {
        out.NotImplemented = true;
        out.Title = Text("Not implemented for") + " " + N;
        return out;
    }
    out.Title = N + ": " + Text("midpoints");
    double P;
    int rB;
    if (B == body::AC) {
        P = list[kIdxAC].PlanetPos;
        // A rank of -1 turns off the phase marks on every line of an angle's list.
        rB = -1;
    } else if (B == body::MC) {
        P = list[kIdxMC].PlanetPos;
        rB = -1;
    } else {
        P = list[birthIdx].PlanetPos;
        rB = SpeedRank(CatalogueBody(list[birthIdx].OrderNo), false);
    }
    const std::vector<std::string> marks = CommaTextToList(Text("PlanetPhaseShort"));
    for (const tPlanet& e : list) {
        if (e.PlanetNo >= 102 && e.PlanetNo <= 112 && e.PlanetNo != body::MC) continue;
        // c stays -1 for angles, for unranked bodies and for B itself (equal ranks), so marks[c +
        // 1] then takes the first entry of the mark list.
        int c = -1;
        if (e.OrderNo < 100 && rB >= 0 && rB < 100) {
            const int r = SpeedRank(CatalogueBody(e.OrderNo), false);
            if (r < 100) {
                // The faster body's angle from the slower one.
                if (r > rB) c = MoonPhaseOf(e.PlanetPos, P);
                else if (r < rB) c = MoonPhaseOf(P, e.PlanetPos);
            }
        }
        // When the language's mark list has fewer than c + 2 items, the mark is left empty instead
        // of reading past its end.
        std::string line = (c + 1 < static_cast<int>(marks.size()) ? marks[c + 1] : std::string()) + " | " +
                           FormatZodiac(MidLongitude(e.PlanetPos, P), false, true) + " - " + N + " / " +
                           BodyName(e.PlanetNo);
        if (Utf8Length(line) >= 40) {
            // Cut to 39 characters (code points).
            size_t i = 0, n = 0;
            // Each pass steps over one lead byte and its continuation bytes (10xxxxxx), so no
            // multibyte character is split.
            while (i < line.size() && n < 39) {
                ++i;
                while (i < line.size() && (static_cast<unsigned char>(line[i]) & 0xC0) == 0x80) ++i;
                ++n;
            }
            line.resize(i);
        }
        out.Lines.push_back(line);
    }
    return out;
}

}  // namespace zd
