// Edge cases of the time searches, the menu checks, midpoints, Sabian symbols and the click logic.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/chartcalc.h"
#include "core/ephemeris.h"
#include "core/format.h"
#include "core/lang.h"
#include "core/midpoints.h"
#include "core/sabian.h"
#include "core/transitclick.h"
#include "core/transits.h"
#include "tests/core_transits/transit_chart.h"

using namespace zd;

namespace {

// Prepares the transit tests once: the function-local static in Chart builds it on the first call,
// before any chart is made.
struct Fixture {
    Fixture() { PrepareTransitTests(); }
};

// The defaults give the shared test birth chart; other dates and times give other charts, and an
// empty time gives one of unknown time, as the Sabian test relies on.
tChartResult Chart(const std::string& date = kTestBirthDate, const std::string& time = kTestBirthTime) {
    static Fixture f;
    return TransitTestChart(date, time);
}

// M of -1 leaves the midpoint partner unset; comp is only given for the composite slot in the
// refusal tests.
struct Opts {
    int M = -1;
    bool cycle = false, event = false, shortOutput = false;
    tOneTwoCo slot = tOneTwoCo::one;
    const tPlanetList* comp = nullptr;
};

// The current year is fixed at 2026 so the span of every list, and the years checked below, do not
// depend on the day the tests run.
tTransitRun List(const tChartResult& ch, int B, int T, Opts o = {}) {
    tTransitRequest rq;
    rq.Slot = o.slot;
    rq.Points = {B, T, o.M};
    rq.CycleMode = o.cycle;
    rq.IsEvent = o.event;
    rq.ShortOutput = o.shortOutput;
    rq.CurrentYear = 2026;
    rq.Chart = &ch;
    rq.CompList = o.comp;
    rq.Settings.EphDir = ZD_SWE_EPHE_DIR;
    return CalcTransitList(rq);
}

// Year of the moment one hour after jd, so at the turn of a year it can be the next one: a jd of
// 31 December 23:30 UT gives the following year.
int YearOf(double jd) {
    int y, m, d;
    double h;
    RevJul(jd + 1.0 / 24, 1, &y, &m, &d, &h);
    return y;
}

bool Has(const std::string& s, const std::string& part) { return s.find(part) != std::string::npos; }

}  // namespace

TEST(TransitEdges, EveryLineHasOneRecordAndNonEventsCarryMinusOne) {
    const tChartResult ch = Chart();
    // Each triple is a birth point, a moving point and a midpoint partner; the set covers a plain
    // transit, one with a midpoint, two other birth points and the moving point 301.
    for (auto [B, T, M] : std::vector<std::tuple<int, int, int>>{
             {0, 6, -1}, {0, 6, 1}, {120, 6, -1}, {150, 4, -1}, {180, 2, -1}, {0, 301, -1}}) {
        const tTransitRun run = List(ch, B, T, {.M = M});
        SCOPED_TRACE(run.CaptionText);
        ASSERT_EQ(run.Lines.size(), run.List.size());
        ASSERT_FALSE(run.Lines.empty());
        for (size_t i = 0; i < run.Lines.size(); ++i) {
            // A line is an event when it has text and a style other than Arial; every other line
            // must carry a negative Pos and a When of 0.
            const bool isEvent = !run.Lines[i].Text.empty() && run.Lines[i].Style != tOutStyle::Arial;
            EXPECT_EQ(run.List[i].Pos < 0, !isEvent) << run.Lines[i].Text;
            EXPECT_EQ(run.List[i].When == 0, !isEvent) << run.Lines[i].Text;
        }
        // With a midpoint partner the small line is expected at index 2 instead of 0.
        EXPECT_TRUE(run.Lines[M >= 0 ? 2 : 0].Small);
    }
}

TEST(TransitEdges, CaptionsTitlesAndLineRules) {
    const tChartResult ch = Chart();
    struct Case {
        int B, T, M;
        bool cycle;
        std::string caption, title;
        std::string forbiddenGlyphs;  // first characters that must not occur
    };
    // Captions and titles are built from the language texts, so the cases hold whatever those
    // texts say; forbiddenGlyphs lists first characters that no glyph line of that pair may start
    // with.
    const std::vector<Case> cases = {
        {0, 0, -1, false, "(1) " + Text("Solar"), Text("Head07"), ""},
        {0, 6, -1, false, "(1) " + BodyName(6) + " " + Text("over") + " " + BodyName(0), Text("Head07"), ""},
        {0, 6, 1, false, "(1) " + BodyName(6) + " " + Text("over") + " " + BodyName(0) + " / " + BodyName(1),
         Text("Head07"), "et"},
        {0, 1, -1, false, "(1) " + BodyName(1) + " " + Text("over") + " " + BodyName(0), Text("Head07"),
         "eto"},
        {6, 5, -1, true, "(1) " + Text("BtnCycle") + " " + BodyName(5) + "/" + BodyName(6),
         Text("Planetary Cycle"), ""},
        {0, 2, -1, true, "(1) " + Text("BtnCycle") + " " + BodyName(2) + "/" + BodyName(0),
         Text("Planetary Cycle"), "wertoyu"},
        {0, 1, -1, true, "(1) " + Text("Lunation"), Text("Planetary Cycle"), "eto"},
        {180, 4, -1, false, "(1) " + BodyName(4), BodyName(4) + " " + Text("Head01"), "qwertoyu"},
        {0, 201, -1, false, "(1) " + BodyName(201) + " " + Text("over") + " " + BodyName(0), Text("Head04"),
         ""},
        {0, 301, -1, false, "(1) " + BodyName(301) + " " + Text("over") + " " + BodyName(0), Text("Head08"),
         ""},
        {150, 6, -1, false, "(1) " + BodyName(6) + " " + Text("over") + " " + BodyName(150), Text("Head05"),
         "qwertoyu"},
        {120, 6, -1, false, "(1) " + BodyName(6) + " " + Text("over") + " " + BodyName(120), Text("Head06"),
         "qwertoyu"},
    };
    for (const Case& c : cases) {
        const tTransitRun run = List(ch, c.B, c.T, {.M = c.M, .cycle = c.cycle});
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(run.TabCaption, c.caption);
        EXPECT_EQ(run.Title, c.title);
        EXPECT_EQ(run.Subtitle, Text("Head99"));
        int events = 0;
        for (size_t i = 0; i < run.Lines.size(); ++i) {
            const std::string& l = run.Lines[i].Text;
            if (l.empty()) continue;
            ++events;
            // Only lines of the form glyph then tab are checked for the forbidden first character.
            if (l.size() > 1 && l[1] == '\t') {
                EXPECT_EQ(c.forbiddenGlyphs.find(l[0]), std::string::npos) << l;
            }
            // Cycle lists keep a direction of 0 on every record.
            if (c.cycle) {
                EXPECT_EQ(run.List[i].Dir, 0) << l;
            }
        }
        // More than three non-empty lines shows the list was filled and not only headed.
        EXPECT_GT(events, 3);
    }
}

TEST(TransitEdges, SolarReturnsEveryYear) {
    const tChartResult ch = Chart();
    const tTransitRun run = List(ch, 0, 0);
    int returns = 0;
    for (const tPaneLine& l : run.Lines)
        if (l.Text.rfind("q\t", 0) == 0) {
            ++returns;
            EXPECT_TRUE(Has(l.Text, "23 pi 15")) << l.Text;
        }
    // At least 100 returns, one a year, means the list spans a century or more.
    EXPECT_GE(returns, 100);
}

TEST(TransitEdges, AllHousesRunThroughTheCuspsInOrder) {
    const tChartResult ch = Chart();
    for (int T : {body::Saturn, body::MeanNode}) {
        const tTransitRun run = List(ch, body::AllHouses, T);
        int prev = 0, n = 0;
        for (size_t i = 0; i < run.Lines.size(); ++i) {
            const std::string& l = run.Lines[i].Text;
            const size_t tab = l.find('\t');
            if (tab == std::string::npos) continue;
            if (Has(l, " " + Text("near"))) continue;  // turned before the cusp: the next line names it again
            // The house number stands before the tab.
            const int h = std::stoi(l.substr(0, tab));
            if (prev) {
                // Saturn meets the cusps forward, 12 then 1; the mean node runs backward, so after
                // 1 comes 12 and after 3 comes 2.
                EXPECT_EQ(h, T == body::MeanNode ? (prev == 1 ? 12 : prev - 1) : prev % 12 + 1) << l;
            }
            // The cusp is reached: the moving point stands on it within the refinement limit.
            EXPECT_LT(std::fabs(std::remainder(run.List[i].Pos - ch.hcusps[h], 360.0)), 0.001) << l;
            prev = h;
            ++n;
        }
        // The mean node passes the cusps quicker, so more lines are expected from it than from
        // Saturn.
        EXPECT_GT(n, T == body::MeanNode ? 60 : 30);
    }
}

TEST(TransitEdges, AllPlanetsHitsDegreesOfTheNatalBodies) {
    const tChartResult ch = Chart();
    for (int T : {body::Saturn, body::Mars}) {
        const tTransitRun run = List(ch, body::AllPlanets, T);
        int hits = 0;
        for (size_t i = 0; i < run.Lines.size(); ++i) {
            // Records with a direction of 0 are not hits, such as headings or the near lines
            // checked further down.
            if (run.List[i].Dir == 0) continue;
            ++hits;
            // The named natal point stands at the moving point's degree (within the sign for Saturn).
            const std::string& l = run.Lines[i].Text;
            bool found = false;
            // Only catalogue entries 0 to 19 and 28 are candidates, each found by its name after
            // two spaces; for Saturn the moving degree within its sign (95.3 gives 5.3) is
            // compared with H12 modulo 30, for Mars the full longitude with PlanetPos.
            for (int k = 0; k < 31; ++k) {
                const tPlanet& p = ch.Planets[k];
                if (k > 19 && k != 28) continue;
                if (!Has(l, "  " + BodyName(p.PlanetNo))) continue;
                const double d = T == body::Saturn
                                     ? std::remainder(std::fmod(run.List[i].Pos, 30.0) - p.H12, 30.0)
                                     : std::remainder(run.List[i].Pos - p.PlanetPos, 360.0);
                if (std::fabs(d) < 0.001) found = true;
            }
            EXPECT_TRUE(found) << l;
        }
        EXPECT_GT(hits, 100);
    }
}

TEST(TransitEdges, ShortOutputKeepsConjunctionsOnly) {
    const tChartResult ch = Chart();
    const tTransitRun run = List(ch, 0, 4, {.shortOutput = true});
    int conj = 0;
    for (const tPaneLine& l : run.Lines) {
        // The "~" marks bounds lines, which short output leaves out; every glyph line left must
        // open with q.
        EXPECT_FALSE(Has(l.Text, "~")) << l.Text;
        if (l.Text.size() > 1 && l.Text[1] == '\t') {
            EXPECT_EQ(l.Text[0], 'q');
            ++conj;
        }
    }
    EXPECT_GT(conj, 10);
}

TEST(TransitEdges, BoundsChangeLines) {
    const tChartResult ch = Chart();
    // Birth point 180 gives bounds lines marked with "~", each ending in " +" or " -".
    const tTransitRun run = List(ch, 180, 4);
    int n = 0;
    for (size_t i = 0; i < run.Lines.size(); ++i) {
        const std::string& l = run.Lines[i].Text;
        if (!Has(l, "~")) continue;
        ++n;
        EXPECT_TRUE(l.size() > 2 && (l.substr(l.size() - 2) == " +" || l.substr(l.size() - 2) == " -")) << l;
        // The declination stands on the limit at the listed moment.
        double dd[6], xx[6];
        // dd[1] is read as the declination of the moving point at the listed moment.
        CalcEphemeris(4, 256, run.List[i].When, xx, dd);
        // The limit is the true obliquity on 1 December of the year before the listed one, times
        // 1.00007, and must match the declination to within 0.01 degrees.
        const double lim = TrueObliquity(JulDay(YearOf(run.List[i].When) - 1, 12, 1, 0, 1)) * 1.00007;
        EXPECT_NEAR(std::fabs(dd[1]), lim, 0.01) << l;
        // " +": now beyond the limit. The limit follows the year of the previous line (nutation moves
        // it by up to 0.003 degrees), so only clear cases are judged.
        if (std::fabs(std::fabs(dd[1]) - lim) > 0.003) {
            EXPECT_EQ(l.substr(l.size() - 2) == " +", std::fabs(dd[1]) > lim) << l;
        }
    }
    EXPECT_GT(n, 10);
}

TEST(TransitEdges, NearLinesAreStoredWithoutDirection) {
    const tChartResult ch = Chart();
    const tTransitRun run = List(ch, 0, 6);
    int near = 0;
    // Near lines are contacts the moving point turns before reaching; they must be stored with a
    // direction of 0, and the list must hold at least one.
    for (size_t i = 0; i < run.Lines.size(); ++i)
        if (Has(run.Lines[i].Text, " " + Text("near"))) {
            ++near;
            EXPECT_EQ(run.List[i].Dir, 0);
        }
    EXPECT_GT(near, 0);
}

TEST(TransitEdges, EventChartSpanAndScrollYear) {
    // For an event chart the list starts between 1460 and 1640 days before the chart, 1460 days
    // being four years of 365; the middle records fall by 2025, the last in the current year 2026,
    // and the view scrolls to a 2005 line.
    const tChartResult ev = Chart("10.6.2005", "12:00");
    const tTransitRun run = List(ev, 0, body::Jupiter, {.event = true});
    ASSERT_GT(run.List.size(), 3u);
    const double first = run.List[1].When;
    EXPECT_GE(first, ev.ChartData.JD - 1460 - 180);
    EXPECT_LT(first, ev.ChartData.JD - 1460);
    EXPECT_EQ(YearOf(run.List.back().When), 2026);
    for (size_t i = 1; i + 1 < run.List.size(); ++i) EXPECT_LE(YearOf(run.List[i].When), 2025);
    EXPECT_EQ(run.ScrollYear, 2005);
    ASSERT_GE(run.ScrollLine, 0);
    EXPECT_TRUE(Has(run.Lines[run.ScrollLine].Text, "2005"));
    EXPECT_EQ(run.ProgressMax, 24);

    // A chart of 2000 with Quaoar as the moving point keeps its middle records within 2095.
    const tChartResult late = Chart("1.1.2000", "12:00");
    const tTransitRun q = List(late, 0, body::Quaoar, {.event = true});
    for (size_t i = 1; i + 1 < q.List.size(); ++i) EXPECT_LE(YearOf(q.List[i].When), 2095);
}

TEST(TransitEdges, RefusalsAndMenuChecks) {
    const tChartResult ch = Chart();
    // The composite slot with all houses is refused before any search: the refusal key is set, the
    // title is its text, and there is no scroll bar and no record.
    const tTransitRun co = List(ch, body::AllHouses, 6, {.slot = tOneTwoCo::co, .comp = &ch.Planets});
    EXPECT_EQ(co.RefusalKey, "NoComposites");
    EXPECT_EQ(co.Title, Text("NoComposites"));
    EXPECT_FALSE(co.ScrollBar);
    EXPECT_TRUE(co.List.empty());
    const tTransitRun arcs = List(ch, body::AllPlanets, 301);
    EXPECT_EQ(arcs.RefusalKey, "NoArcs");
    const tTransitRun coProg = List(ch, 0, 201, {.slot = tOneTwoCo::co, .comp = &ch.Planets});
    EXPECT_EQ(coProg.RefusalKey, "NoComposites");

    struct Case {
        int B, T, M;
        bool cycle;
        tOneTwoCo slot;
        bool haveTwo;
        std::string error;
        int wantB, wantT, wantM;
    };
    // Each case runs CheckTransitPoints and expects the error key and the points after it: cycle
    // mode puts the slower body first and drops the midpoint, equal bodies or a node give an
    // error, and a partner equal to the birth point or beside AllHouses is cleared to -1 while one
    // beside AC is kept.
    const std::vector<Case> cases = {
        {6, 6, -1, true, tOneTwoCo::one, true, "Err01", 6, 6, -1},
        {0, body::MeanNode, -1, true, tOneTwoCo::one, true, "Err02", 0, body::MeanNode, -1},
        {body::TrueNode, 0, -1, true, tOneTwoCo::one, true, "Err02", body::TrueNode, 0, -1},
        // Two different nodes are no pair of moving bodies, not the same body twice.
        {body::TrueNode, body::MeanNode, -1, true, tOneTwoCo::one, true, "Err02", body::TrueNode,
         body::MeanNode, -1},
        {5, 6, 1, true, tOneTwoCo::one, true, "", 6, 5, -1},  // Saturn is the slower body
        {0, 1, 2, true, tOneTwoCo::one, true, "", 0, 1, -1},
        {201, 201, -1, false, tOneTwoCo::one, true, "Err03", 201, 201, -1},
        {201, 220, -1, false, tOneTwoCo::one, true, "Err031", 201, 220, -1},
        {201, 200, 1, false, tOneTwoCo::one, true, "", 200, 201, -1},  // progressed pair: slower first
        {0, 6, 0, false, tOneTwoCo::one, true, "", 0, 6, -1},          // partner equal to B is dropped
        {body::AllHouses, 6, 1, false, tOneTwoCo::one, true, "", body::AllHouses, 6, -1},
        {body::AC, 6, 1, false, tOneTwoCo::one, true, "", body::AC, 6, 1},
        {0, 6, -1, false, tOneTwoCo::co, false, "Err12", 0, 6, -1},
    };
    for (const Case& c : cases) {
        tListPoints m{c.B, c.T, c.M};
        const std::string err = CheckTransitPoints(m, c.cycle, true, c.slot, c.haveTwo);
        SCOPED_TRACE(std::to_string(c.B) + "/" + std::to_string(c.T));
        EXPECT_EQ(err, c.error);
        EXPECT_EQ(m.Birth, c.wantB);
        EXPECT_EQ(m.Moving, c.wantT);
        EXPECT_EQ(m.Midpoint, c.wantM);
    }
}

TEST(TransitEdges, ProgressedAndDirectedPointsMove) {
    const tChartResult ch = Chart();
    // Directed Moon: natal Moon + solar arc at the progressed moment of the listed date.
    const tTransitRun dir = List(ch, 0, 301);
    int n = 0;
    for (size_t i = 0; i < dir.List.size(); ++i) {
        if (dir.List[i].When <= 0) continue;
        double sun[6];
        // YearsToDays gives the progressed moment of the listed date from the birth JD; the arc is
        // the Sun's progressed move since birth.
        CalcUt(YearsToDays(dir.List[i].When, ch.ChartData.JD), 0, 256, sun);
        double arc = sun[0] - ch.Planets[0].PlanetPos;
        // Brings the arc into 0..360: a natal Sun at 350 and a progressed one at 10 give -340,
        // then 20.
        if (arc < 0) arc += 360;
        // remainder keeps the comparison right across 0 Aries, where a raw difference would be
        // near 360.
        EXPECT_NEAR(std::remainder(dir.List[i].Pos - ch.Planets[1].PlanetPos - arc, 360.0), 0, 1e-6);
        ++n;
    }
    EXPECT_GT(n, 3);
    // Progressed Moon: the Moon at the progressed moment.
    const tTransitRun pr = List(ch, 0, 201);
    n = 0;
    for (size_t i = 0; i < pr.List.size(); ++i) {
        if (pr.List[i].When <= 0) continue;
        double moon[6];
        CalcUt(YearsToDays(pr.List[i].When, ch.ChartData.JD), 1, 256, moon);
        EXPECT_NEAR(std::remainder(pr.List[i].Pos - moon[0], 360.0), 0, 1e-6);
        ++n;
    }
    EXPECT_GT(n, 50);
}

TEST(TransitEdges, MidpointListAndSelectedMidpoint) {
    const tChartResult ch = Chart();
    // The Moon's midpoint list has 21 lines; the first opens with the phase mark found at index c
    // + 1 of the comma list.
    const tMidpointList ml = WriteMidpointList(tOneTwoCo::one, ch.Planets, body::Moon);
    EXPECT_EQ(ml.Title, BodyName(1) + ": " + Text("midpoints"));
    ASSERT_EQ(ml.Lines.size(), 21u);
    const std::vector<std::string> marks = CommaTextToList(Text("PlanetPhaseShort"));
    const int c = MoonPhaseOf(ch.Planets[0].PlanetPos, ch.Planets[1].PlanetPos);
    EXPECT_EQ(ml.Lines[0].substr(0, marks[c + 1].size()), marks[c + 1]);
    EXPECT_TRUE(
        Has(ml.Lines[1], FormatZodiac(ch.Planets[1].PlanetPos, false, true)));  // the Moon with itself
    // Lines stay under 40 characters, counted by Utf8Length rather than in bytes.
    for (const std::string& l : ml.Lines) EXPECT_LT(Utf8Length(l), 40u);
    // Slot two with point 201 is refused as not implemented, its title naming the point.
    const tMidpointList bad = WriteMidpointList(tOneTwoCo::two, ch.Planets, 201);
    EXPECT_TRUE(bad.NotImplemented);
    EXPECT_EQ(bad.Title, Text("Not implemented for") + " " + BodyName(201));

    const tMidpoint mp = CalcSelectedMidpoint(tOneTwoCo::one, ch.Planets, 0, 1);
    // The pair is given as (0, 1) but MidLongitude gets the Moon first, and the name reads
    // Sun/Moon.
    EXPECT_DOUBLE_EQ(mp.mpPos, MidLongitude(ch.Planets[1].PlanetPos, ch.Planets[0].PlanetPos));
    EXPECT_EQ(mp.mpString, BodyName(0) + "/" + BodyName(1));
    // AC and MC are taken from house cusps 1 and 10, not from the planet list.
    const tMidpoint acmc = CalcSelectedMidpoint(tOneTwoCo::one, ch.Planets, body::AC, body::MC);
    EXPECT_DOUBLE_EQ(acmc.mpPos, MidLongitude(ch.hcusps[10], ch.hcusps[1]));
    // Four axis lines at 90 degrees, only the first thick; its start must be exactly (300, 500).
    const std::vector<tAxisLine> axis = MidpointAxisLines(90, 0, 300, 200);
    ASSERT_EQ(axis.size(), 4u);
    EXPECT_TRUE(axis[0].Thick);
    EXPECT_FALSE(axis[1].Thick);
    EXPECT_NEAR(axis[0].X1, 300, 1e-9);  // vertical diameter at 90 degrees
    EXPECT_NEAR(axis[0].Y1, 500, 1e-9);
}

TEST(TransitEdges, SabianListAndClickBlock) {
    tSabians sab;
    ASSERT_TRUE(sab.Load(std::string(ZD_BIN_DIR) + "/" + SabianFileName("")));
    EXPECT_FALSE(tSabians().Load(std::string(ZD_BIN_DIR) + "/no-such-file.lng"));
    // An empty time gives a chart of unknown time, so the Sabian list has no AC or MC heading: 19
    // bodies and the South Node, 20 bold lines.
    const tChartResult ch = Chart("14.3.1979", "");
    ASSERT_TRUE(ch.ChartData.TimeUnknown);
    const std::vector<tPaneLine> list = WriteSabianList(ch.Planets, true, sab);
    int bold = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i].Style != tOutStyle::ArialBold) continue;
        ++bold;
        EXPECT_NE(list[i].Text, BodyName(body::AC));
        // The South Node heading comes three lines after the North Node's, and its symbol is that
        // of the degree opposite catalogue entry 11: 100.7 gives (100 + 180) % 360 = 280.
        if (list[i].Text == BodyName(body::SouthNode)) {
            EXPECT_EQ(list[i - 3].Text, BodyName(body::NorthNode));
            const int d = (static_cast<int>(ch.Planets[CatalogueOrder(11)].PlanetPos) + 180) % 360;
            EXPECT_EQ(list[i + 1].Text, sab.Symbol(d));
        }
    }
    EXPECT_EQ(bold, 20);  // 19 bodies and the South Node, no AC and MC

    // The block holds the two orb window lines, then the symbol of degree 123 between "***" marks;
    // a record with Pos -1 gives no block at all.
    const tTransit r{123.4, 2450000.5, 1};
    const std::string block = SabianBlockText(r, sab, tOrbWindow{"W", "S"}, "\n");
    EXPECT_EQ(block, "W\nS\n***\n" + sab.Symbol(123) + "\n*** \n");
    EXPECT_EQ(SabianBlockText(tTransit{-1, 0, 0}, sab, {}, "\n"), "");
    // From the window line at 1 the closing "*** " is found at 4; starting at 4 finds none and
    // gives -1.
    const std::vector<std::string> pane = {"a", "W", "***", "sym", "*** ", "b"};
    EXPECT_EQ(SabianBlockEnd(pane, 1), 4);
    EXPECT_EQ(SabianBlockEnd(pane, 4), -1);

    // Clicks on a pane of four list lines.
    const tTransitList recs = {{-1, 0, 0}, {10.5, 2450000, 1}, {200.2, 2450100, -1}, {300.0, 2450200, 0}};
    // Pane lines and records share their indices; state -2 means no list in the pane, -1 no open
    // block, and otherwise the index where the open block starts.
    const std::vector<std::string> orig = {"", "l1", "l2", "l3"};
    std::vector<std::string> p = orig;
    int state = -2;
    EXPECT_FALSE(SabianLeftClick(p, state, 1, recs, sab, nullptr));  // no list in the pane
    state = -1;
    EXPECT_FALSE(SabianLeftClick(p, state, 0, recs, sab, nullptr));  // heading: no block
    EXPECT_EQ(state, -1);
    // Only records with a direction get the two orb window lines, so the record of l3 (Dir 0)
    // opens a block of three lines instead of five.
    auto orb = [](const tTransit& r) { return r.Dir ? tOrbWindow{"W", "S"} : tOrbWindow{}; };
    ASSERT_TRUE(SabianLeftClick(p, state, 1, recs, sab, orb));
    EXPECT_EQ(state, 2);
    EXPECT_EQ(p, (std::vector<std::string>{"", "l1", "W", "S", "***", sab.Symbol(10), "*** ", "l2", "l3"}));
    // Below the block: removed, then the block of the clicked line (shifted back) is inserted.
    ASSERT_TRUE(SabianLeftClick(p, state, 8, recs, sab, orb));
    EXPECT_EQ(p, (std::vector<std::string>{"", "l1", "l2", "l3", "***", sab.Symbol(300), "*** "}));
    EXPECT_EQ(state, 4);
    // Inside the block: only removed.
    ASSERT_TRUE(SabianLeftClick(p, state, 5, recs, sab, orb));
    EXPECT_EQ(p, orig);
    EXPECT_EQ(state, -1);
}

TEST(TransitEdges, ClickedLinesGiveChartAndOrbWindow) {
    const tChartResult ch = Chart();
    const tTransitRun run = List(ch, 0, 6);
    tCalcSettings s;
    s.EphDir = ZD_SWE_EPHE_DIR;
    int aspects = 0, stations = 0;
    for (size_t i = 0; i < run.List.size(); ++i) {
        const tTransit& r = run.List[i];
        // Aspect records open their window with the MsgOrb1 text and a second line of three spaces
        // and MsgOrb5; stations, ending in " S", with the stationary retrograde or direct text;
        // records with When 0 or less get no window and no valid click chart.
        const tOrbWindow w = TransitOrbWindow(r, run.TransitBody, false, 1, 8.55, 1, s);
        if (r.Dir != 0) {
            ++aspects;
            EXPECT_EQ(w.WindowLine.rfind(Text("MsgOrb1") + " ", 0), 0u) << w.WindowLine;
            EXPECT_EQ(w.SecondLine.rfind("   " + Text("MsgOrb5") + " ", 0), 0u);
        } else if (run.Lines[i].Text.size() > 2 &&
                   run.Lines[i].Text.substr(run.Lines[i].Text.size() - 2) == " S") {
            ++stations;
            EXPECT_TRUE(w.WindowLine.rfind(Text("MsgSR"), 0) == 0 ||
                        w.WindowLine.rfind(Text("MsgSD"), 0) == 0)
                << w.WindowLine;
        }
        if (r.When <= 0) {
            EXPECT_TRUE(w.WindowLine.empty());
            EXPECT_FALSE(ClickChart(r, tOneTwoCo::one, 6, 1, 8.55, 1).Valid);
        }
    }
    EXPECT_GT(aspects, 10);
    EXPECT_GT(stations, 10);
    // Progressed lists give no orb window; their chart is a progressed one.
    EXPECT_TRUE(TransitOrbWindow(tTransit{10, 2450000, 1}, 201, false, 1, 8.55, 1, s).WindowLine.empty());
    // JD 2450000.25 is 18:00 UT on 9 October 1995; a click on a 201 list gives a progressed chart
    // in slot two, calculation 1, named after its date.
    const tClickChart cc = ClickChart(tTransit{10, 2450000.25, 1}, tOneTwoCo::one, 201, 1, 8.55, 1);
    ASSERT_TRUE(cc.Valid);
    EXPECT_EQ(cc.Target, tOneTwoCo::two);
    EXPECT_EQ(cc.CalcWhat, 1);
    EXPECT_EQ(cc.Date, FormatDate(1995, 10, 9, false, false));
    EXPECT_EQ(cc.Time.substr(0, 7), "19:00:2");  // 18:00 UT + 1 h + 24 s, seconds truncated
    EXPECT_EQ(cc.Person, "Tr " + cc.Date);
    // From the composite slot the click on point 305 goes to slot one with calculation 3.
    EXPECT_EQ(ClickChart(tTransit{10, 2450000.25, 1}, tOneTwoCo::co, 305, 1, 8.55, 1).Target, tOneTwoCo::one);
    EXPECT_EQ(ClickChart(tTransit{10, 2450000.25, 1}, tOneTwoCo::co, 305, 1, 8.55, 1).CalcWhat, 3);
}

TEST(TransitEdges, DerivedModeTarget) {
    struct Case {
        tOneTwoCo pressed;
        bool oneEv, twoEv;
        std::string twoPerson;
        bool err;
        tOneTwoCo slot;
    };
    const std::vector<Case> cases = {
        {tOneTwoCo::one, false, true, "Tr 1.1.2020", false, tOneTwoCo::two},
        {tOneTwoCo::one, false, true, "???", true, tOneTwoCo::one},
        {tOneTwoCo::one, true, false, "Anna", false, tOneTwoCo::one},
        {tOneTwoCo::one, true, true, "x", true, tOneTwoCo::one},
        {tOneTwoCo::one, false, false, "x", true, tOneTwoCo::one},
        {tOneTwoCo::two, true, false, "x", false, tOneTwoCo::one},
        {tOneTwoCo::two, false, true, "x", false, tOneTwoCo::two},
    };
    // The slot is only checked when no Err13 is set.
    for (const Case& c : cases) {
        const tDerivedTarget t = DerivedModeTarget(c.pressed, c.oneEv, c.twoEv, "Anna", c.twoPerson);
        EXPECT_EQ(t.Err13, c.err);
        if (!c.err) {
            EXPECT_EQ(t.Slot, c.slot);
        }
    }
}

// A list is written with the language and date format of its request; the program's stay as
// they are.
TEST(TransitEdges, LinesFollowTheFormatOfTheRequest) {
    const tChartResult ch = Chart();
    tLanguage de;
    ASSERT_TRUE(de.LoadFile(std::string(ZD_BIN_DIR) + "/res_de.lng"));
    // An ISO date format with German weekday names makes the request's format easy to tell apart
    // from the program's.
    const tDateFormat iso =
        MakeDateFormat("yyyy-MM-dd", "HH:mm:ss", {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"});
    tTransitRequest rq;
    rq.Points = {body::Sun, body::Saturn, -1};
    rq.CurrentYear = 2026;
    rq.Chart = &ch;
    rq.Settings.EphDir = ZD_SWE_EPHE_DIR;
    const tTransitRun current = CalcTransitList(rq);
    // Only the request's format changes between the two runs, so every record time must be the
    // same and only the words and dates may differ.
    rq.Format.Language = &de;
    rq.Format.Dates = &iso;
    const tTransitRun own = CalcTransitList(rq);
    EXPECT_EQ(own.Title, de.Text("Head07"));
    EXPECT_EQ(current.Title, Text("Head07"));
    EXPECT_NE(own.Title, current.Title);
    EXPECT_EQ(own.CaptionText, BodyName(body::Saturn) + " " + de.Text("over") + " " + BodyName(body::Sun));
    ASSERT_EQ(own.Lines.size(), current.Lines.size());
    const tChartData& cd = ch.ChartData;
    int dated = 0;
    for (size_t i = 0; i < own.Lines.size(); ++i) {
        const double when = own.List[i].When;
        EXPECT_EQ(when, current.List[i].When);
        if (when <= 0 || own.Lines[i].Style == tOutStyle::CourierGray) continue;  // headings, bounds lines
        SCOPED_TRACE(own.Lines[i].Text);
        EXPECT_TRUE(Has(own.Lines[i].Text, FormatTransitDate(when, cd.ZoneHours, cd.Lon, cd.GregFlag, true,
                                                             false, nullptr, iso)));
        EXPECT_TRUE(Has(current.Lines[i].Text, FormatTransitDate(when, cd.ZoneHours, cd.Lon, cd.GregFlag,
                                                                 true, false, nullptr, CurrentDateFormat())));
        ++dated;
    }
    EXPECT_GT(dated, 20);
}

TEST(TransitEdges, LockedPaneAndCancel) {
    const tChartResult ch = Chart();
    tTransitRequest rq;
    rq.Points = {body::Sun, body::Saturn, -1};
    rq.Chart = &ch;
    rq.Settings.EphDir = ZD_SWE_EPHE_DIR;
    // Locked pane, answer No: nothing happens.
    tTransitHooks locked;
    // Locked pane: AskUnlock gets the two question texts joined by two line breaks; answering no
    // leaves the run undone and empty, yes runs it and marks it unlocked.
    locked.Locked = true;
    std::string asked;
    locked.AskUnlock = [&](const std::string& q) {
        asked = q;
        return false;
    };
    const tTransitRun no = CalcTransitList(rq, locked);
    EXPECT_FALSE(no.Done);
    EXPECT_TRUE(no.Lines.empty());
    EXPECT_TRUE(no.TabCaption.empty());
    EXPECT_EQ(asked, Text("Q01A") + "\r\n\r\n" + Text("Q01B"));
    locked.AskUnlock = [](const std::string&) { return true; };
    const tTransitRun yes = CalcTransitList(rq, locked);
    EXPECT_TRUE(yes.Done && yes.Unlocked);
    EXPECT_GT(yes.Lines.size(), 100u);
    // Cancel at the third year: the lines so far stay, each with its record.
    tTransitHooks hk;
    int maxPos = -1, lastPos = 0, written = 0;
    // ProgressStart gets the caption and the maximum, 100 here; Progress returning false at
    // position 3 cancels the run.
    hk.ProgressStart = [&](const std::string& cap, int m) {
        maxPos = m;
        EXPECT_EQ(cap, yes.CaptionText);
    };
    hk.Progress = [&](int pos) {
        lastPos = pos;
        return pos < 3;
    };
    hk.LineOut = [&](const tPaneLine&) { ++written; };
    // Each line written through LineOut must also stay in the run with its record, so lines,
    // records and the LineOut count agree.
    const tTransitRun cut = CalcTransitList(rq, hk);
    EXPECT_EQ(maxPos, 100);
    EXPECT_EQ(lastPos, 3);
    EXPECT_TRUE(cut.Cancelled);
    EXPECT_EQ(static_cast<int>(cut.Lines.size()), written);
    EXPECT_EQ(cut.Lines.size(), cut.List.size());
    EXPECT_LT(cut.Lines.size(), 30u);
    // The lines kept before the cancel are the same as the full run's from index 1 on.
    for (size_t i = 1; i < cut.Lines.size(); ++i) EXPECT_EQ(cut.Lines[i].Text, yes.Lines[i].Text);
}

TEST(TransitEdges, MundaneCaptionsToggle) {
    // With 1 the birth point is labelled the slower planet and the midpoint field hidden; with 0
    // the midpoint field is shown.
    const tMundaneCaptions a = MundaneCaptions(1), b = MundaneCaptions(0);
    EXPECT_EQ(a.Button, Text("Mundane"));
    EXPECT_EQ(a.BirthLabel, Text("Slower Planet"));
    EXPECT_FALSE(a.MidpointVisible);
    EXPECT_EQ(b.Button, Text("Birthchart"));
    EXPECT_EQ(b.TransitLabel, Text("Transit / Progression"));
    EXPECT_TRUE(b.MidpointVisible);
}

// A progressed birth point moves with the search: every aspect line is exact against the
// progressed Moon of its own moment, and the search always moves on after a contact that turns.
TEST(TransitEdges, ProgressedBirthPointAspectsAreExact) {
    const tChartResult ev = Chart("14.3.2010", "11:30");
    // For each aspect line the progressed Moon at its moment and the Sun at When must stand at one
    // of eight angles within 0.0001 degrees: 89.99995 apart passes as 90.
    const tTransitRun run = List(ev, 201, body::Sun, {.event = true});
    int n = 0;
    for (size_t i = 0; i < run.List.size(); ++i) {
        const tTransit& r = run.List[i];
        if (r.Dir == 0) continue;
        double moon[6], sun[6];
        CalcUt(YearsToDays(r.When, ev.ChartData.JD), 1, 256, moon);
        CalcUt(r.When, 0, 256, sun);
        // fabs of remainder gives the separation in 0..180, so 270 degrees apart counts as 90.
        double d = std::fabs(std::remainder(moon[0] - sun[0], 360.0));
        static const double kAngles[] = {0, 45, 60, 90, 120, 135, 150, 180};
        double best = 1e9;
        for (double a : kAngles) best = std::min(best, std::fabs(d - a));
        EXPECT_LT(best, 0.0001) << run.Lines[i].Text;
        ++n;
    }
    EXPECT_GT(n, 5);
    // The list for the 2010 event chart ends by 2016.
    EXPECT_LE(YearOf(run.List.back().When), 2016);
}
