/*
 * Checks the chart counter against cells worked out by hand and against a second count written
 * from scratch. The first test builds one chart's text with Chart, parses it with ReadStoredChart
 * and adds it to a tAnalyzeResult with CountStoredChart. It then reads single cells with Cell and
 * sums over bodies with CombineBodies. The second test has the generator write 600 charts under
 * Root(), counts them with the local RecordItems, Value and IndependentCount, and compares every
 * cell of every statistic with AnalyzeCollection's tables. Both sides use TestWeights, so weight
 * totals are compared as well as counts.
 */
#include "analysis/statistics.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/analysis/analysis_fixture.h"

namespace {

using zd::test::AnalysisTest;

// Weights that differ for every body, so that a body counted under another's index shows.
zd::tPlanetWeights TestWeights() {
    // Value-initialised, then body i weighs 100 + i: the Sun 100, the Moon 101, the AC (index 19)
    // 119 and the MC (index 20) 120, as the expected cells below use.
    zd::tPlanetWeights w{};
    for (int i = 0; i < zd::kSearchBodies; ++i) w[static_cast<size_t>(i)] = 100 + i;
    return w;
}

TEST_F(AnalysisTest, OneChartIsCountedInEveryCellOnce) {
    // Positions are split over two LPOS lines, with an unknown code Xx and a '*' item. The HPOS
    // record gives four values after the PL code; they stand for cusps 2, 3, 11 and 12, and cusps
    // 1 and 10 come from the AC and MC.
    const std::string bytes =
        Chart("A",
              {"#LPOS:So29ar59:59,Mo08cp00:00,Sd10ar00:00,TN10ar00:00,Ll10ar00:00,Xx01ar00:00,*",
               "#LPOS:AC20ar00:00,MC10cp00:00"},
              {"#HPOS:PL,", "*,20ta00:00,20ge00:00,", "*,10aq00:00,10pi00:00"});
    zd::tStoredChart c;
    // An ASSERT, so no cell is read when parsing fails.
    ASSERT_EQ(zd::ReadStoredChart(bytes, c), zd::tStoredStatus::Ok);
    zd::tAnalyzeResult r;
    zd::CountStoredChart(c, TestWeights(), r);
    EXPECT_EQ(r.Charts, 1u);
    // The Sun at 29 59 59 Aries: sign 0, fire, cardinal, decanate 2, degree 29, house 1.
    struct {
        // One expected cell: the statistic, the body index, the cell within that statistic, and
        // the count and weight it must hold.
        zd::tStatistic s;
        int body, cell;
        std::int64_t count, weight;
    } cells[] = {
        {zd::tStatistic::Signs, 0, 0, 1, 100},
        {zd::tStatistic::Elements, 0, 0, 1, 100},
        {zd::tStatistic::Qualities, 0, 0, 1, 100},
        {zd::tStatistic::Decanates, 0, 2, 1, 100},
        {zd::tStatistic::Degrees, 0, 29, 1, 100},
        {zd::tStatistic::Houses, 0, 0, 1, 100},
        // The Moon 2 degrees before the MC (10 Capricorn): house 10.
        {zd::tStatistic::Houses, 1, 9, 1, 101},
        {zd::tStatistic::Elements, 1, 1, 1, 101},
        // Sedna, True Node and Lilith are counted but weigh nothing.
        {zd::tStatistic::Signs, 12, 0, 1, 0},
        {zd::tStatistic::Signs, 17, 0, 1, 0},
        {zd::tStatistic::Signs, 18, 0, 1, 0},
        // AC and MC: everywhere but in the houses.
        {zd::tStatistic::Signs, 19, 0, 1, 119},
        {zd::tStatistic::Degrees, 20, 10, 1, 120},
    };
    // Cells are read by statistic, body and cell index, so the Moon's house 10 is cell 9: at 278
    // degrees plus 2 it reaches the MC at 280. Its sign 9 (Capricorn) gives element cell 9 % 4 =
    // 1.
    for (const auto& t : cells) {
        EXPECT_EQ(r.Cell(t.s, t.body, t.cell).Count, t.count) << t.body << "/" << t.cell;
        EXPECT_EQ(r.Cell(t.s, t.body, t.cell).Weight, t.weight) << t.body << "/" << t.cell;
    }
    // The AC and MC get no house count, as the b < 19 test in IndependentCount also requires.
    for (int h = 0; h < 12; ++h) {
        EXPECT_EQ(r.Houses[19][static_cast<size_t>(h)].Count, 0);
        EXPECT_EQ(r.Houses[20][static_cast<size_t>(h)].Count, 0);
    }
    // Each body once per statistic: 7 valued bodies (Sun, Moon, Sedna, True Node, Lilith, AC, MC).
    for (auto s : {zd::tStatistic::Elements, zd::tStatistic::Qualities, zd::tStatistic::Signs,
                   zd::tStatistic::Decanates, zd::tStatistic::Degrees}) {
        std::int64_t n = 0;
        // Mercury (2) has no position in this chart and adds nothing, and the unknown Xx is not
        // counted, so the eight listed indices sum to 7. Houses is left out because the AC and MC
        // have none.
        for (const auto& cell : zd::CombineBodies(r, s, {0, 1, 2, 12, 17, 18, 19, 20})) n += cell.Count;
        EXPECT_EQ(n, 7);
    }
    // Combining: Sun and Moon summed per cell.
    const auto el = zd::CombineBodies(r, zd::tStatistic::Elements, {0, 1});
    EXPECT_EQ(el[0].Count, 1);
    EXPECT_EQ(el[1].Count, 1);
    EXPECT_EQ(el[0].Weight + el[1].Weight, 201);
}

// ---- an independent count -------------------------------------------------------------------

struct tCount {
    // Keys join a statistic prefix (el, qu, si, de, dg, ho), the body index and the cell index,
    // for example "si/0/0" for the Sun in Aries.
    std::map<std::string, std::int64_t> cells;  // "stat/body/cell" -> count
    // Same keys as cells, summing the weight of each counted body.
    std::map<std::string, std::int64_t> weights;
    size_t charts = 0;
};

// Collects the comma-separated items of the record named tag. The record starts at a line
// beginning "#tag:", runs on over following lines that do not start with '#', and ends at the next
// '#' line. Consecutive "#tag:" lines join into one list, as a chart's two LPOS lines do, and a
// "#tag:" line after another record stops reading. Empty items are dropped.
std::vector<std::string> RecordItems(const std::string& bytes, const std::string& tag) {
    std::vector<std::string> items;
    std::istringstream in(bytes);
    std::string line;
    bool inside = false, done = false;
    while (std::getline(in, line)) {
        // Strips the CR so CRLF files split like LF ones.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string rest;
        if (line.rfind("#" + tag + ":", 0) == 0) {
            // A second record of this tag after some other record is not read.
            if (done) break;
            inside = true;
            // Skips the '#', the tag and the ':'.
            rest = line.substr(tag.size() + 2);
        } else if (!line.empty() && line[0] == '#') {
            // Any other record ends ours, and its own lines are skipped.
            if (inside) done = true;
            inside = false;
            continue;
        } else if (inside) {
            rest = line;
        } else {
            continue;
        }
        std::istringstream parts(rest);
        std::string item;
        while (std::getline(parts, item, ','))
            if (!item.empty()) items.push_back(item);
    }
    return items;
}

// Turns "DDssMM:SS" into a longitude: sign index times 30 plus degrees, minutes and seconds.
// "29ar59:59" gives about 29.9997 and "10cp00:00" gives 9 * 30 + 10 = 280. It returns -1 when the
// text does not give four fields or the sign code is unknown, and callers use that to drop items
// such as "PL" or "*".
double Value(const std::string& t) {
    static const char* const signs[] = {"ar", "ta", "ge", "cn", "le", "vi",
                                        "li", "sc", "sg", "cp", "aq", "pi"};
    int d = 0, m = 0, s = 0;
    // %2c writes two chars with no terminator; the zeroed third byte ends the string.
    char code[3] = {};
    if (std::sscanf(t.c_str(), "%2d%2c%2d:%2d", &d, code, &m, &s) != 4) return -1;
    for (int i = 0; i < 12; ++i)
        if (std::string(code) == signs[i]) return i * 30 + d + m / 60.0 + s / 3600.0;
    return -1;
}

// Reads each file itself and counts the same cells the library fills, with its own house and
// weight rules. It is the reference that the second test compares against.
tCount IndependentCount(const std::vector<std::string>& files, const zd::tPlanetWeights& w) {
    // A body's index is its position here: So 0, Sd 12, TN 17, Ll 18, AC 19, MC 20. Items with
    // other codes are not counted.
    static const char* const codes[] = {"So", "Mo", "Me", "Ve", "Ma", "Ce", "Ju", "Sa", "Ur", "Ne", "Pl",
                                        "Qu", "Sd", "Ch", "Ph", "Ns", "As", "TN", "Ll", "AC", "MC"};
    tCount c;
    for (const std::string& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string bytes = ss.str();
        std::vector<double> hv;
        for (const std::string& h : RecordItems(bytes, "HPOS"))
            if (Value(h) >= 0) hv.push_back(Value(h));
        std::vector<std::pair<int, double>> bodies;
        for (const std::string& item : RecordItems(bytes, "LPOS"))
            for (int b = 0; b < 21; ++b)
                if (item.compare(0, 2, codes[b]) == 0) bodies.push_back({b, Value(item.substr(2))});
        double cusp[12] = {};
        bool houses = false;
        // Longitude of the first item for body b, or -1 when the chart has none.
        auto body = [&](int b) {
            for (auto& [i, v] : bodies)
                if (i == b) return v;
            return -1.0;
        };
        // Four values are cusps 2, 3, 11 and 12, with cusps 1 and 10 taken from the AC and MC. Six
        // values are cusps 1, 2, 3, 10, 11 and 12. Any other count leaves the chart without
        // houses.
        if (hv.size() == 4) {
            const double quad[] = {body(19), hv[0], hv[1], body(20), hv[2], hv[3]};
            for (int i = 0; i < 3; ++i) cusp[i] = quad[i], cusp[9 + i] = quad[3 + i];
            houses = true;
        } else if (hv.size() == 6) {
            for (int i = 0; i < 3; ++i)
                cusp[i] = hv[static_cast<size_t>(i)], cusp[9 + i] = hv[static_cast<size_t>(3 + i)];
            houses = true;
        }
        // The other six cusps lie opposite: cusp 7 = cusp 1 + 180 mod 360, so an AC at 20 gives
        // 200.
        for (int i : {0, 1, 2, 9, 10, 11}) cusp[(i + 6) % 12] = std::fmod(cusp[i] + 180, 360);
        auto add = [&](const std::string& key, int b) {
            c.cells[key] += 1;
            // Sedna (12), True Node (17) and Lilith (18) are counted with weight 0.
            c.weights[key] += (b == 12 || b == 17 || b == 18) ? 0 : w[static_cast<size_t>(b)];
        };
        for (auto& [b, v] : bodies) {
            const std::string k = "/" + std::to_string(b) + "/";
            // The sign runs 0..11. The element cell is s % 4 and the quality cell s % 3. Decanates
            // span the whole circle (0..35), and degrees count within the sign (0..29).
            const int s = static_cast<int>(v / 30);
            add("el" + k + std::to_string(s % 4), b);
            add("qu" + k + std::to_string(s % 3), b);
            add("si" + k + std::to_string(s), b);
            add("de" + k + std::to_string(static_cast<int>(v / 10)), b);
            add("dg" + k + std::to_string(static_cast<int>(v) % 30), b);
            // Houses are counted only when cusps were found, and never for the AC or MC.
            if (houses && b < 19) {
                // Moving the body on by 2 degrees puts a body less than 2 degrees before a cusp
                // into that cusp's house.
                const double x = std::fmod(v + 2, 360);
                for (int h = 0; h < 12; ++h) {
                    const double from = cusp[h], to = cusp[(h + 1) % 12];
                    // Arc test modulo 360, so a house across 0 degrees still matches. For the Moon
                    // at 278, x = 280: the house from the MC (280) gives 0 < span, so cell 9. The
                    // house before it, from 260, gives 20 < 20, which is false.
                    if (std::fmod(x - from + 360, 360) < std::fmod(to - from + 360, 360)) {
                        add("ho" + k + std::to_string(h), b);
                        break;
                    }
                }
            }
        }
        ++c.charts;
    }
    return c;
}

TEST_F(AnalysisTest, CountsOfAGeneratedCollectionEqualAnIndependentCount) {
    // The generator from ZD_BIN_DIR writes 600 chart files under Root(); its output is discarded.
    const std::string cmd = std::string(ZD_BIN_DIR) + "/zodiarch-gencharts --out " + Root() +
                            " --count 600 --seed 42 --per-dir 150 > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::vector<zd::tSkippedFile> skipped;
    const std::vector<std::string> files = zd::ListChartFiles(Root(), skipped);
    // Every generated file must be listed, so both counts see the same 600 files.
    ASSERT_EQ(files.size(), 600u);
    const zd::tPlanetWeights w = TestWeights();
    const tCount expect = IndependentCount(files, w);
    const zd::tAnalyzeResult r = zd::AnalyzeCollection(files, w, skipped);
    // No generated file may be rejected by the reader.
    EXPECT_TRUE(skipped.empty());
    EXPECT_EQ(r.Charts, 600u);

    // Pairs IndependentCount's key prefixes with the statistics. The loops walk every body and
    // every cell, so a cell that only one side fills also fails.
    const std::pair<const char*, zd::tStatistic> stats[] = {
        {"el", zd::tStatistic::Elements},  {"qu", zd::tStatistic::Qualities}, {"si", zd::tStatistic::Signs},
        {"de", zd::tStatistic::Decanates}, {"dg", zd::tStatistic::Degrees},   {"ho", zd::tStatistic::Houses}};
    std::int64_t houses = 0;
    for (const auto& [key, s] : stats)
        for (int b = 0; b < zd::kSearchBodies; ++b)
            for (int cell = 0; cell < zd::StatisticCells(s); ++cell) {
                const std::string k = std::string(key) + "/" + std::to_string(b) + "/" + std::to_string(cell);
                // Keys the reference never touched count as zero.
                const auto count = expect.cells.count(k) ? expect.cells.at(k) : 0;
                const auto weight = expect.weights.count(k) ? expect.weights.at(k) : 0;
                EXPECT_EQ(r.Cell(s, b, cell).Count, count) << k;
                EXPECT_EQ(r.Cell(s, b, cell).Weight, weight) << k;
                if (s == zd::tStatistic::Houses) houses += count;
            }
    // The collection has charts with and without times, and both cusp forms.
    EXPECT_GT(houses, 0);
    // 600 * 19 would be the total if every chart gave all 19 non-angle bodies a house.
    EXPECT_LT(houses, 600 * 19);

    // The same collection read by one thread gives the same tables.
    const zd::tAnalyzeResult one = zd::AnalyzeCollection(files, w, skipped, {}, 1);
    for (int b = 0; b < zd::kSearchBodies; ++b)
        for (int cell = 0; cell < 36; ++cell)
            EXPECT_EQ(one.Decanates[static_cast<size_t>(b)][static_cast<size_t>(cell)].Count,
                      r.Decanates[static_cast<size_t>(b)][static_cast<size_t>(cell)].Count);

    // The generator is reproducible: the same seed writes the same bytes.
    const std::string again = Root() + "/again";
    // Writes 20 charts with the same seed into Root()/again, using one thread.
    ASSERT_EQ(std::system((std::string(ZD_BIN_DIR) + "/zodiarch-gencharts --out " + again +
                           " --count 20 --seed 42 --per-dir 150 --threads 1 > /dev/null")
                              .c_str()),
              0);
    std::vector<zd::tSkippedFile> s2;
    const std::vector<std::string> small = zd::ListChartFiles(again, s2);
    ASSERT_EQ(small.size(), 20u);
    for (const std::string& f : small) {
        // The file at the same relative path from the 600-chart run, which must match byte for
        // byte.
        const std::string twin = Root() + f.substr(again.size());
        std::ifstream a(f, std::ios::binary), b(twin, std::ios::binary);
        std::stringstream sa, sb;
        sa << a.rdbuf();
        sb << b.rdbuf();
        EXPECT_EQ(sa.str(), sb.str()) << f;
    }
}

}  // namespace
