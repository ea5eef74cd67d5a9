// Time searches against independent computations on the bare ephemeris.
#include <gtest/gtest.h>
#include <swephexp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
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
#include "tests/core_transits/moving_birth_check.h"
#include "tests/core_transits/transit_chart.h"
#include "tests/support/angles.h"

using namespace zd;

namespace {

const double kMinute = 1.0 / 1440.0;
const double kSecond = 1.0 / 86400.0;

class Transits : public ::testing::Test {
protected:
    static void SetUpTestSuite() { PrepareTransitTests(); }
    static tTransitRun Run(const tChartResult& ch, int B, int T, int M = -1, bool cycle = false,
                           bool event = false, bool shortOutput = false) {
        tTransitRequest rq;
        rq.Points = {B, T, M};
        rq.CycleMode = cycle;
        rq.IsEvent = event;
        rq.ShortOutput = shortOutput;
        rq.CurrentYear = 2026;
        rq.Chart = &ch;
        rq.Settings.EphDir = ZD_SWE_EPHE_DIR;
        return CalcTransitList(rq);
    }
};

double Lon(int body, double jd, double* speed = nullptr) {
    double x[6];
    char err[256];
    swe_calc_ut(jd, body, SEFLG_SPEED, x, err);
    if (speed) *speed = x[3];
    return x[0];
}

double AspectAngle(char glyph) {
    switch (glyph) {
        case 'q':
            return 0;
        case 'w':
            return 180;
        case 'e':
            return 120;
        case 'r':
            return 90;
        case 't':
            return 60;
        case 'o':
            return 150;
        case 'y':
            return 45;
        case 'u':
            return 135;
    }
    return -1;
}

// Deviation from the nearest exact form of the aspect angle A between the two longitudes.
double AspectError(double pb, double pt, double A) {
    const double d = Wrap(pb - pt);
    return std::fabs(d) - A;  // both signs of the aspect (d and -d) are the same aspect
}

// The same with a sign on both sides of the conjunction and the opposition (the distance to 0
// or 180 degrees changes sign only as a signed difference).
double SignedAspectError(double pb, double pt, double A) {
    if (A == 0) return Wrap(pb - pt);
    if (A == 180) return Wrap(pb - pt - 180);
    return AspectError(pb, pt, A);
}

// Bisection of f over [a, b] with f(a), f(b) of opposite sign.
template <class F>
double Bisect(F f, double a, double b) {
    double fa = f(a);
    for (int i = 0; i < 60; ++i) {
        const double m = (a + b) / 2, fm = f(m);
        if ((fm < 0) == (fa < 0)) {
            a = m;
            fa = fm;
        } else b = m;
    }
    return (a + b) / 2;
}

bool EndsWith(const std::string& s, const std::string& e) {
    return s.size() >= e.size() && s.compare(s.size() - e.size(), e.size(), e) == 0;
}

}  // namespace

// Every aspect line is within a second of the exact aspect; every station within the seconds
// the library's speed takes to change its sign, every ingress within a second of the sign boundary.
TEST_F(Transits, AspectAndStationMomentsAreExact) {
    const tChartResult ch = TransitTestChart();
    for (int B : {body::Sun, body::Moon}) {
        const double pb = ch.Planets[CatalogueOrder(B)].PlanetPos;
        for (int T :
             {body::Saturn, body::Jupiter, body::Mars, body::Venus, body::Mercury, body::Sun, body::Moon}) {
            const tTransitRun run = Run(ch, B, T);
            int aspects = 0, stations = 0, ingresses = 0;
            ASSERT_EQ(run.Lines.size(), run.List.size());
            for (size_t i = 0; i < run.Lines.size(); ++i) {
                const std::string& text = run.Lines[i].Text;
                const tTransit& r = run.List[i];
                SCOPED_TRACE("B=" + std::to_string(B) + " T=" + std::to_string(T) + " line: " + text);
                if (r.Dir != 0) {
                    ++aspects;
                    const double A = AspectAngle(text[0]);
                    ASSERT_GE(A, 0);
                    // Independent root of the aspect around the listed moment.
                    auto f = [&](double jd) { return SignedAspectError(pb, Lon(T, jd), A); };
                    double speed = 0;
                    Lon(T, r.When, &speed);
                    // The listed moment is the exact one to a second (a Julian day holds
                    // about 10 microseconds of rounding).
                    const double tol = kSecond * 1.01;
                    const double w = 2 * kMinute;
                    if ((f(r.When - w) < 0) != (f(r.When + w) < 0)) {
                        const double root = Bisect(f, r.When - w, r.When + w);
                        EXPECT_LE(std::fabs(root - r.When), tol);
                    } else {
                        // A grazing contact at a turn: the listed moment still holds the aspect.
                        EXPECT_LE(std::fabs(f(r.When)), 0.0001);
                    }
                    EXPECT_EQ(r.Dir, speed < 0 ? -1 : 1);
                    EXPECT_EQ(EndsWith(text, " R"), r.Dir == -1);
                }
                if (EndsWith(text, "   S") || EndsWith(text, " R S")) {
                    ++stations;
                    auto v = [&](double jd) {
                        double s;
                        Lon(T, jd, &s);
                        return s;
                    };
                    ASSERT_NE(v(r.When - 1) < 0, v(r.When + 1) < 0);
                    const double root = Bisect(v, r.When - 1, r.When + 1);
                    // The library's speed changes its sign a few times within a second or
                    // two of a turn (its numerical noise near zero): the turn holds to that.
                    EXPECT_LE(std::fabs(root - r.When), 3 * kSecond);
                    // "   S" turns direct, " R S" turns retrograde.
                    EXPECT_EQ(EndsWith(text, "   S"), v(r.When + 0.5) > 0);
                }
                if (text.rfind("-  ", 0) == 0 && r.When > 0) {
                    // An ingress: the sign boundary crossed within a second of the moment.
                    ++ingresses;
                    const double at = Lon(T, r.When);
                    const double boundary = std::round(at / 30) * 30;
                    auto g = [&](double jd) { return Wrap(Lon(T, jd) - boundary); };
                    ASSERT_NE(g(r.When - 0.5) < 0, g(r.When + 0.5) < 0);
                    const double root = Bisect(g, r.When - 0.5, r.When + 0.5);
                    EXPECT_LE(std::fabs(root - r.When), kSecond * 1.01);
                }
            }
            EXPECT_GT(aspects, 5);
            if (T != body::Sun && T != body::Moon) {
                EXPECT_GT(stations, 0);
            }
            if (T == body::Saturn || T == body::Jupiter) {
                EXPECT_GT(ingresses, 0);
            }
        }
    }
}

// Cycles of two moving bodies and the lunations: every listed aspect of the pair within a
// second of the root of their elongation on the bare ephemeris.
TEST_F(Transits, CycleMomentsAreExact) {
    const tChartResult ch = TransitTestChart();
    struct tPair {
        int B, T;
    } pairs[] = {{body::Saturn, body::Jupiter}, {body::Sun, body::Moon}, {body::Sun, body::Mars}};
    for (const tPair& pr : pairs) {
        const tTransitRun run = Run(ch, pr.B, pr.T, -1, true);
        int checked = 0;
        for (size_t i = 0; i < run.Lines.size(); ++i) {
            const tTransit& r = run.List[i];
            const std::string& text = run.Lines[i].Text;
            const double A = AspectAngle(text[0]);
            if (r.When <= 0 || A < 0 || text.find(Text("near")) != std::string::npos) continue;
            SCOPED_TRACE("B=" + std::to_string(pr.B) + " T=" + std::to_string(pr.T) + " line: " + text);
            auto f = [&](double jd) { return SignedAspectError(Lon(pr.B, jd), Lon(pr.T, jd), A); };
            const double w = 2 * kMinute;
            ASSERT_NE(f(r.When - w) < 0, f(r.When + w) < 0);
            EXPECT_LE(std::fabs(Bisect(f, r.When - w, r.When + w) - r.When), kSecond * 1.01);
            ++checked;
        }
        EXPECT_GT(checked, 20);
    }
}

// The typed events of a list: one for each line below the heading, carrying the line's record,
// and each true on the bare ephemeris by its kind (Saturn over the Sun: aspects, stations,
// ingresses and bounds changes).
TEST_F(Transits, EventsAreTheLinesTyped) {
    const tChartResult ch = TransitTestChart();
    const double sun = ch.Planets[0].PlanetPos;
    const tTransitRun run = Run(ch, body::Sun, body::Saturn);
    size_t eventLines = 0;
    for (const tPaneLine& l : run.Lines) eventLines += l.Style != tOutStyle::Arial;
    ASSERT_EQ(run.Events.size(), eventLines);
    std::map<tTimeEventKind, int> kinds;
    int lastLine = -1;
    for (const tTimeEvent& e : run.Events) {
        ASSERT_GT(e.Line, lastLine);
        lastLine = e.Line;
        const std::string& text = run.Lines[e.Line].Text;
        const tTransit& r = run.List[e.Line];
        SCOPED_TRACE(text);
        EXPECT_EQ(r.When, e.When);
        EXPECT_EQ(r.Pos, e.Pos);
        EXPECT_EQ(r.Dir, e.Dir);
        EXPECT_EQ(e.Moving, body::Saturn);
        ++kinds[e.Kind];
        double speed = 0;
        const double lon = Lon(body::Saturn, e.When, &speed);
        EXPECT_NEAR(Wrap(lon - e.Pos), 0, 1e-6);
        if (e.Kind != tTimeEventKind::Bounds) {
            EXPECT_NE(text.find(FormatZodiac(e.Pos, e.OutOfBounds, true)), std::string::npos);
        }
        switch (e.Kind) {
            case tTimeEventKind::Aspect: {
                static const double kAngle[] = {-1, 0, 180, 120, 90, -1, 60, 150, 45, 135};
                ASSERT_TRUE(e.Aspect >= 1 && e.Aspect <= 9 && kAngle[e.Aspect] >= 0);
                EXPECT_EQ(e.Birth, body::Sun);
                EXPECT_EQ(AspectAngle(text[0]), kAngle[e.Aspect]);
                if (e.Near) break;
                EXPECT_EQ(e.Dir, speed < 0 ? -1 : 1);
                EXPECT_NEAR(SignedAspectError(sun, lon, kAngle[e.Aspect]), 0, 1e-4);
                break;
            }
            case tTimeEventKind::Station:
                EXPECT_NEAR(speed, 0, 1e-4);
                EXPECT_TRUE(EndsWith(text, e.Motion == 1 ? "   S" : " R S"));
                break;
            case tTimeEventKind::Ingress:
                EXPECT_NEAR(Wrap(lon - 30 * std::round(lon / 30)), 0, 1e-4);
                break;
            case tTimeEventKind::Bounds:
                EXPECT_TRUE(EndsWith(text, e.NowOut ? " +" : " -"));
                break;
            default:
                ADD_FAILURE() << "no such event in this list";
        }
    }
    EXPECT_GT(kinds[tTimeEventKind::Aspect], 20);
    EXPECT_GT(kinds[tTimeEventKind::Station], 20);
    EXPECT_GT(kinds[tTimeEventKind::Ingress], 5);
}

// An event is listed once: no line twice, and no change of bounds of the same kind twice within
// a day (a step back over a bounds change just before an aspect found both again and again, or
// the same change a few minutes later). Lists where that happened, birth chart and cycles.
TEST_F(Transits, NoEventIsListedTwice) {
    const tChartResult ch = TransitTestChart();
    struct tCase {
        int B, T;
        bool cycle;
    } cases[] = {
        {body::Ceres, body::Mercury, true},    {body::Saturn, body::Venus, true},
        {100377, body::Venus, true},           {body::Moon, body::Mars, false},
        {body::Mercury, body::Mercury, false}, {body::Venus, body::Uranus, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE("B=" + std::to_string(c.B) + " T=" + std::to_string(c.T) + (c.cycle ? " cycle" : ""));
        const tTransitRun run = Run(ch, c.B, c.T, -1, c.cycle);
        std::set<std::string> seen;
        double lastOut = -1e9, lastIn = -1e9;
        int bounds = 0;
        for (size_t i = 0; i < run.Lines.size(); ++i) {
            const std::string& text = run.Lines[i].Text;
            if (text.empty() || run.Lines[i].Style == tOutStyle::Arial) continue;
            EXPECT_TRUE(seen.insert(text).second) << "again: " << text;
            if (text.find('~') == std::string::npos) continue;
            ++bounds;
            double& last = text.back() == '+' ? lastOut : lastIn;
            EXPECT_GT(run.List[i].When - last, 1.0) << "the same change again: " << text;
            last = run.List[i].When;
        }
        EXPECT_GT(bounds, 2);
    }
}

// Over a hundred years of Saturn no exact aspect to the natal Sun is missing, none is listed twice.
TEST_F(Transits, SaturnListIsComplete) {
    const tChartResult ch = TransitTestChart();
    const double pb = ch.Planets[0].PlanetPos;
    const tTransitRun run = Run(ch, body::Sun, body::Saturn);
    struct Hit {
        double When;
        double A;
    };
    std::vector<Hit> listed;
    for (size_t i = 0; i < run.Lines.size(); ++i)
        if (run.List[i].Dir != 0) listed.push_back({run.List[i].When, AspectAngle(run.Lines[i].Text[0])});
    ASSERT_GT(listed.size(), 50u);
    const double from = ch.ChartData.JD, to = JulDay(1979 + 99, 1, 1, 0, 1);
    EXPECT_GT(listed.back().When, to);
    int found = 0;
    for (double A : {0.0, 45.0, 60.0, 90.0, 120.0, 135.0, 150.0, 180.0}) {
        auto f = [&](double jd) { return AspectError(pb, Lon(body::Saturn, jd), A); };
        double prev = f(from);
        for (double jd = from + 0.5; jd < to; jd += 0.5) {
            const double cur = f(jd);
            // A sign change of the error close to zero (not the jump at the far side).
            if ((cur < 0) != (prev < 0) && std::fabs(cur) < 1 && std::fabs(prev) < 1) {
                const double root = Bisect(f, jd - 0.5, jd);
                ++found;
                int matches = 0;
                for (const Hit& h : listed)
                    if (h.A == A && std::fabs(h.When - root) < 2 * kMinute) ++matches;
                EXPECT_EQ(matches, 1) << "aspect " << A << " at JD " << root;
            }
            prev = cur;
        }
    }
    EXPECT_GT(found, 50);
    // Nothing twice.
    for (size_t i = 0; i < listed.size(); ++i)
        for (size_t j = i + 1; j < listed.size(); ++j)
            EXPECT_FALSE(listed[i].A == listed[j].A && std::fabs(listed[i].When - listed[j].When) < 0.01);
}

// Two years of lunations: every new and full moon, eclipse marks exactly on eclipse lunations.
TEST_F(Transits, LunationListWithEclipseMarks) {
    const tChartResult ch = TransitTestChart();
    const tTransitRun run = Run(ch, body::Sun, body::Moon, -1, true);
    EXPECT_EQ(run.TabCaption, "(1) " + Text("Lunation"));
    const std::vector<std::string> marks = CommaTextToList(Text("PlanetPhaseShort"));
    ASSERT_EQ(marks.size(), 31u);
    struct Syzygy {
        double When;
        bool NewMoon;
        std::string Mark;
    };
    std::vector<Syzygy> listed;
    for (size_t i = 0; i < run.Lines.size(); ++i) {
        const std::string& text = run.Lines[i].Text;
        if (text.empty()) continue;
        EXPECT_EQ(run.List[i].Dir, 0);
        EXPECT_TRUE(text[0] == 'q' || text[0] == 'w' || text[0] == 'r' || text[0] == 'y' || text[0] == 'u')
            << text;
        EXPECT_EQ(run.Lines[i].Style, (text[0] == 'q' || text[0] == 'w') ? tOutStyle::CourierAspect
                                                                         : tOutStyle::CourierAspectGray);
        if (text[0] == 'q' || text[0] == 'w')
            listed.push_back({run.List[i].When, text[0] == 'q', text.substr(text.size() - 3)});
    }
    const double from = run.List[1].When, to = run.List.back().When;
    auto elong = [](double jd) { return Wrap(Lon(SE_MOON, jd) - Lon(SE_SUN, jd)); };
    int count = 0;
    double prev = elong(from);
    for (double jd = from + 0.25; jd <= to; jd += 0.25) {
        const double cur = elong(jd);
        for (int phase = 0; phase < 2; ++phase) {
            const double a = phase == 0 ? prev : Wrap(prev - 180), b = phase == 0 ? cur : Wrap(cur - 180);
            if (a < 0 && b >= 0 && b - a < 90) {
                const double root = Bisect(
                    [&](double t) { return phase == 0 ? elong(t) : Wrap(elong(t) - 180); }, jd - 0.25, jd);
                ++count;
                const Syzygy* hit = nullptr;
                for (const Syzygy& s : listed)
                    if (s.NewMoon == (phase == 0) && std::fabs(s.When - root) < kMinute) hit = &s;
                ASSERT_NE(hit, nullptr) << (phase == 0 ? "new" : "full") << " moon at JD " << root;
                // Eclipse of this syzygy by the library's own searches.
                double tret[10], attr[20];
                char err[256];
                bool eclipse;
                if (phase == 0) {
                    swe_sol_eclipse_when_glob(root - 2, SEFLG_SWIEPH, 0, tret, 0, err);
                    eclipse = std::fabs(tret[0] - root) < 0.5;
                } else {
                    swe_lun_eclipse_when(root - 2, SEFLG_SWIEPH, 0, tret, 0, err);
                    eclipse = std::fabs(tret[0] - root) < 0.5;
                    // A lunar eclipse is described as seen from the chart's place: with the Moon
                    // below the horizon there it carries no mark.
                    double geo[3] = {8.55, 47.3667, 0}, moon[6], azalt[3];
                    swe_calc_ut(root, SE_MOON, SEFLG_EQUATORIAL, moon, err);
                    swe_azalt(root, SE_EQU2HOR, geo, 0, 10, moon, azalt);
                    if (std::fabs(azalt[1]) < 1) continue;  // too close to the horizon to judge
                    if (azalt[1] < 0) eclipse = false;
                }
                (void)attr;
                EXPECT_EQ(hit->Mark != marks[0], eclipse) << "JD " << root << " mark '" << hit->Mark << "'";
            }
        }
        prev = cur;
    }
    EXPECT_GE(count, 2 * 24);
    EXPECT_EQ(static_cast<size_t>(count), listed.size());
}

namespace {

using check::ProgressedBirthLon;

// The independent check of one list; its faults are the test's failures.
int CheckMovingBirthList(const tChartResult& ch, const tTransitRun& run, int B, int T, bool event) {
    const check::tListCheck c = check::CheckMovingBirthList(ch, run, B, T, ch.ChartData.JD, event);
    for (const std::string& f : c.Faults) ADD_FAILURE() << "B=" << B << " T=" << T << ": " << f;
    return c.Roots;
}

}  // namespace

// The progressed Moon of a birth chart against Jupiter and Chiron: both points move, and the
// contact turns where their speeds meet. Every exact aspect is listed once at its moment; the
// square of July 2077 perfects twice and is not a near miss.
TEST_F(Transits, ProgressedBirthPointListsEveryExactAspectOnce) {
    const tChartResult ch = TransitTestChart("15.6.1980", "14:30");
    for (int T : {body::Jupiter, body::Chiron}) {
        const tTransitRun run = Run(ch, 201, T);
        ASSERT_EQ(run.Lines.size(), run.List.size());
        EXPECT_GT(CheckMovingBirthList(ch, run, 201, T, false), 40);
        EXPECT_LT(run.Lines.size(), 1000u);
        if (T != body::Jupiter) continue;
        int squares = 0;
        for (size_t i = 0; i < run.Lines.size(); ++i) {
            const std::string& text = run.Lines[i].Text;
            if (text.find(".07.2077") == std::string::npos) continue;
            EXPECT_EQ(text.find(Text("near")), std::string::npos) << text;
            if (text[0] == 'r' && run.List[i].Dir != 0 &&
                (text.find("03.07.2077") != std::string::npos ||
                 text.find("24.07.2077") != std::string::npos))
                ++squares;
        }
        EXPECT_EQ(squares, 2);
    }
}

// The progressed AC and MC of an event chart progress from the event's own moment, although
// the search starts four years before it: as moving points (every aspect line exact against the
// MC progressed from the event, the sextile of October 2012 on its day) and as birth points,
// also in the years before the event.
TEST_F(Transits, ProgressedAnglesOfAnEventChartProgressFromItsOwnMoment) {
    const tChartResult ch = TransitTestChart("15.6.1980", "14:30");
    const double J0 = ch.ChartData.JD, lat = ch.ChartData.Lat, lon = ch.ChartData.Lon;
    const double sun = ch.Planets[0].PlanetPos;

    const tTransitRun mc = Run(ch, body::Sun, body::ProgrMC, -1, false, true);
    int exact = 0, sextiles2012 = 0;
    for (size_t i = 0; i < mc.List.size(); ++i) {
        const std::string& text = mc.Lines[i].Text;
        if (text.size() < 2 || text[1] != '\t') continue;
        ++exact;
        const double d = Wrap(sun - ProgressedBirthLon(body::ProgrMC, mc.List[i].When, J0, lat, lon));
        EXPECT_LT(std::fabs(std::fabs(d) - AspectAngle(text[0])), 0.0001) << text;
        if (text[0] == 't' && text.find("04.10.2012") != std::string::npos) ++sextiles2012;
    }
    EXPECT_GT(exact, 3);
    EXPECT_EQ(sextiles2012, 1);

    const tTransitRun ac = Run(ch, body::ProgrAC, body::Saturn, -1, false, true);
    EXPECT_GT(CheckMovingBirthList(ch, ac, body::ProgrAC, body::Saturn, true), 10);
}

// Progressed Venus against Uranus: the trine of autumn 2000 turns within the orb without
// perfecting, and its closest approach lies before the step in which the search sees it turn,
// where the moving point has a line of its own. The "near" line keeps its place in time, in the
// birth chart's list and in the event chart's (whose search starts four years earlier).
TEST_F(Transits, NearMissOfAProgressedBirthPointKeepsItsPlaceInTime) {
    const tChartResult ch = TransitTestChart("15.6.1980", "14:30");
    for (bool event : {false, true}) {
        const tTransitRun run = Run(ch, 203, body::Uranus, -1, false, event);
        ASSERT_EQ(run.Lines.size(), run.List.size());
        EXPECT_GT(CheckMovingBirthList(ch, run, 203, body::Uranus, event), 40);
        int nearLines = 0;
        for (size_t i = 0; i < run.Lines.size(); ++i) {
            const std::string& text = run.Lines[i].Text;
            if (text.find("26.10.2000") == std::string::npos || text.find(Text("near")) == std::string::npos)
                continue;
            ++nearLines;
            EXPECT_EQ(text[0], 'e') << text;
            EXPECT_EQ(run.List[i].Dir, 0) << text;
            // Neighbours in time on both sides.
            if (i > 0) {
                EXPECT_LE(run.List[i - 1].When, run.List[i].When) << run.Lines[i - 1].Text << " / " << text;
            }
            if (i + 1 < run.List.size()) {
                EXPECT_GE(run.List[i + 1].When, run.List[i].When) << text << " / " << run.Lines[i + 1].Text;
            }
        }
        EXPECT_EQ(nearLines, 1) << (event ? "event" : "birth");
    }
}

// Every progressed birth point against a body, a progressed body (searched in progressed days,
// where the progressed Moon is the faster) and a directed point, each list against the
// exact aspects found here: nothing repeated, nothing lost. (The scan tool tools/transit_scan
// runs every pair of the menus.)
TEST_F(Transits, EveryProgressedBirthPointAgainstMovingPoints) {
    const tChartResult ch = TransitTestChart("15.6.1980", "14:30");
    int roots = 0;
    for (int B : {200, 201, 202, 203, 204, body::ProgrAC, body::ProgrMC}) {
        for (int T : {body::Mars, 206, body::ArcMC}) {
            const tTransitRun run = Run(ch, B, T, -1, false, true);
            const check::tListCheck c = check::CheckMovingBirthList(ch, run, B, T, ch.ChartData.JD, true);
            for (const std::string& f : c.Faults) ADD_FAILURE() << "B=" << B << " T=" << T << ": " << f;
            roots += c.Roots;
        }
    }
    EXPECT_GT(roots, 100);
}
