// Dignity tables, receptions, final dispositors and sect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "core/dignities.h"

namespace zd {
namespace {

constexpr int Su = 0, Mo = 1, Me = 2, Ve = 3, Ma = 4, Ju = 5, Sa = 6, Ur = 7, Ne = 8, Pl = 9, TN = 11,
              SN = 160;
constexpr auto Classical = tRulerSystem::Classical;
constexpr auto Modern = tRulerSystem::Modern;

// A chart list in the computed layout: the given bodies at their longitudes, the others at 0
// Aries unless left out (missing), cusps of equal houses from the ascendant, the MC entry's
// true MC at the given longitude.
tPlanetList Chart(std::map<int, double> at, double ac = 0, double mc = 270, std::vector<int> missing = {}) {
    tPlanetList list;
    for (int i = 0; i < kBodyCount; ++i) {
        tPlanet p;
        p.PlanetNo = CatalogueBody(i);
        p.OrderNo = i;
        if (std::find(missing.begin(), missing.end(), p.PlanetNo) != missing.end()) p.Valid = false;
        if (at.count(p.PlanetNo)) p.PlanetPos = at[p.PlanetNo];
        list.push_back(p);
    }
    for (int c = 1; c <= 12; ++c) {
        tPlanet p;
        p.PlanetNo = p.OrderNo = 100 + c;
        p.PlanetPos = std::fmod(ac + 30.0 * (c - 1), 360.0);
        if (c == 10) p.MCPos = mc;
        list.push_back(p);
    }
    return list;
}

const tDignityRow* RowOf(const std::vector<tDignityRow>& rows, int body) {
    for (const tDignityRow& r : rows)
        if (r.PlanetNo == body) return &r;
    return nullptr;
}

tDignityMark MarkOf(const tDignityRow& r, tDignity d, int holder) {
    for (const tDignityHolder& h : r.Cells[static_cast<int>(d)].Holders)
        if (h.Body == holder) return h.Mark;
    ADD_FAILURE() << "holder " << holder << " not shown";
    return tDignityMark::Plain;
}

TEST(DignityTables, SignTablesOfBothSystems) {
    struct Case {
        tDignity table;
        int row;
        double lon;
        int holder;
    };
    const Case cases[] = {
        {tDignity::Ruler, 0, 0.0, Ma},
        {tDignity::Ruler, 0, 215.0, Ma},
        {tDignity::Ruler, 1, 215.0, Pl},
        {tDignity::Ruler, 0, 315.0, Sa},
        {tDignity::Ruler, 1, 315.0, Ur},
        {tDignity::Ruler, 0, 345.0, Ju},
        {tDignity::Ruler, 1, 345.0, Ne},
        {tDignity::Ruler, 1, 359.999, Ne},
        {tDignity::Exaltation, 0, 75.0, TN},
        {tDignity::Exaltation, 0, 255.0, SN},
        {tDignity::Exaltation, 0, 100.0, Ju},
        {tDignity::Exaltation, 1, 100.0, kJupiterNeptune},
        {tDignity::Exaltation, 0, 130.0, kNoHolder},
        {tDignity::Exaltation, 1, 130.0, kNoHolder},
        {tDignity::Exaltation, 0, 220.0, kNoHolder},
        {tDignity::Exaltation, 1, 220.0, Ur},
        {tDignity::Exaltation, 0, 310.0, kNoHolder},
        {tDignity::Exaltation, 1, 310.0, Pl},
        {tDignity::Fall, 0, 40.0, kNoHolder},
        {tDignity::Fall, 1, 40.0, Ur},
        {tDignity::Fall, 1, 130.0, Pl},
        {tDignity::Fall, 0, 280.0, Ju},
        {tDignity::Fall, 1, 280.0, kJupiterNeptune},
        {tDignity::Fall, 0, 65.0, SN},
        {tDignity::Fall, 0, 245.0, TN},
        {tDignity::Fall, 1, 320.0, kNoHolder},
        {tDignity::Detriment, 0, 40.0, Ma},
        {tDignity::Detriment, 1, 40.0, Pl},
        {tDignity::Detriment, 0, 170.0, Ju},
        {tDignity::Detriment, 1, 170.0, Ne},
        {tDignity::Detriment, 1, 140.0, Ur},
        {tDignity::Detriment, 0, 350.0, Me},
        {tDignity::Triplicity, 0, 10.0, Su},
        {tDignity::Triplicity, 1, 10.0, Ju},
        {tDignity::Triplicity, 0, 70.0, Sa},
        {tDignity::Triplicity, 1, 70.0, Me},
        {tDignity::Triplicity, 0, 100.0, Ma},
        {tDignity::Triplicity, 1, 100.0, Ma},
        {tDignity::Triplicity, 0, 280.0, Ve},
        {tDignity::Triplicity, 1, 280.0, Mo},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DignityHolder(c.table, c.row, c.lon), c.holder)
            << DignityName(c.table) << " row " << c.row << " at " << c.lon;
}

TEST(DignityTables, BoundsAndFacesAtTheirEdges) {
    const std::pair<double, int> bounds[] = {
        {0.0, Ju},   {5.99, Ju},   {6.0, Ve},   {11.99, Ve}, {12.0, Me},   {24.99, Ma},
        {25.0, Sa},  {29.99, Sa},  {30.0, Ve},  {57.0, Ma},  {240.0, Ju},  {251.99, Ju},
        {252.0, Ve}, {341.99, Ve}, {342.0, Ju}, {358.0, Sa}, {359.999, Sa}};
    for (auto [lon, ruler] : bounds) EXPECT_EQ(BoundRuler(lon), ruler) << lon;
    const std::pair<double, int> faces[] = {{0.0, Ma},  {9.99, Ma}, {10.0, Su},  {20.0, Ve},  {69.9, Ju},
                                            {70.0, Ma}, {80.0, Su}, {120.0, Sa}, {350.0, Ma}, {359.9, Ma}};
    for (auto [lon, ruler] : faces) EXPECT_EQ(FaceRuler(lon), ruler) << lon;
    // A sum that reached a full turn reads as 0 Aries.
    EXPECT_EQ(BoundRuler(360.0), Ju);
    EXPECT_EQ(FaceRuler(360.0), Ma);
}

// Every bound of every sign, on its first degree and just before its end: the Egyptian terms
// as the reference books give them.
TEST(DignityTables, EveryBoundOfTheTable) {
    const std::pair<int, int> terms[12][5] = {
        {{Ju, 6}, {Ve, 12}, {Me, 20}, {Ma, 25}, {Sa, 30}},
        {{Ve, 8}, {Me, 14}, {Ju, 22}, {Sa, 27}, {Ma, 30}},
        {{Me, 6}, {Ju, 12}, {Ve, 17}, {Ma, 24}, {Sa, 30}},
        {{Ma, 7}, {Ve, 13}, {Me, 19}, {Ju, 26}, {Sa, 30}},
        {{Ju, 6}, {Ve, 11}, {Sa, 18}, {Me, 24}, {Ma, 30}},
        {{Me, 7}, {Ve, 17}, {Ju, 21}, {Ma, 28}, {Sa, 30}},
        {{Sa, 6}, {Me, 14}, {Ju, 21}, {Ve, 28}, {Ma, 30}},
        {{Ma, 7}, {Ve, 11}, {Me, 19}, {Ju, 24}, {Sa, 30}},
        {{Ju, 12}, {Ve, 17}, {Me, 21}, {Sa, 26}, {Ma, 30}},
        {{Me, 7}, {Ju, 14}, {Ve, 22}, {Sa, 26}, {Ma, 30}},
        {{Me, 7}, {Ve, 13}, {Ju, 20}, {Ma, 25}, {Sa, 30}},
        {{Ve, 12}, {Ju, 16}, {Me, 19}, {Ma, 28}, {Sa, 30}},
    };
    for (int sign = 0; sign < 12; ++sign) {
        int from = 0;
        for (const auto& [ruler, upto] : terms[sign]) {
            const double base = 30.0 * sign;
            EXPECT_EQ(BoundRuler(base + from), ruler) << "sign " << sign << " at " << from;
            EXPECT_EQ(BoundRuler(base + upto - 0.01), ruler) << "sign " << sign << " before " << upto;
            from = upto;
        }
    }
}

TEST(DignityRows, OwnSignAndReceptionByRulership) {
    // Sun in Leo rules itself; the Moon in Leo with the Sun in Cancer: mutual by rulership.
    const tPlanetList leo = Chart({{Su, 125}, {Mo, 130}});
    const tDignityRow sun = DignityRow(0, Su, 125, leo, false, Classical);
    EXPECT_EQ(sun.Cells[0].Code, Su);
    EXPECT_EQ(MarkOf(sun, tDignity::Ruler, Su), tDignityMark::Own);
    EXPECT_EQ(sun.FinalDispositors, std::vector<int>{Su});

    const tPlanetList swap = Chart({{Su, 100}, {Mo, 130}});
    const tDignityRow moon = DignityRow(1, Mo, 130, swap, false, Classical);
    EXPECT_EQ(MarkOf(moon, tDignity::Ruler, Su), tDignityMark::Reception);
    EXPECT_EQ(moon.FinalDispositors, (std::vector<int>{Su, Mo}));

    // Venus in Aries and Mars in Taurus: each the other's ruler, both blue.
    const tPlanetList vm = Chart({{Ve, 10}, {Ma, 40}});
    EXPECT_EQ(MarkOf(DignityRow(3, Ve, 10, vm, true, Classical), tDignity::Ruler, Ma),
              tDignityMark::Reception);
    EXPECT_EQ(MarkOf(DignityRow(4, Ma, 40, vm, true, Classical), tDignity::Ruler, Ve),
              tDignityMark::Reception);
    // Mars elsewhere: plain, and Venus's detriment holder Mars is no reception either.
    const tPlanetList vm2 = Chart({{Ve, 10}, {Ma, 100}});
    const tDignityRow venus = DignityRow(3, Ve, 10, vm2, true, Classical);
    EXPECT_EQ(MarkOf(venus, tDignity::Ruler, Ma), tDignityMark::Plain);
    EXPECT_EQ(MarkOf(venus, tDignity::Detriment, Ve), tDignityMark::Own);
}

TEST(DignityRows, ReceptionsInTheDegreeTables) {
    struct Case {
        const char* what;
        std::map<int, double> at;
        int body;
        bool night;
        tDignity column;
        int holder;
        tDignityMark mark;
    };
    const Case cases[] = {
        // Mercury at 10 Taurus stands in its own bound; at 4 Taurus in Venus's, and Venus at
        // 2 Gemini in Mercury's: mutual by bound.
        {"own bound", {{Me, 40}}, Me, true, tDignity::Bound, Me, tDignityMark::Own},
        {"bound mutual", {{Me, 34}, {Ve, 62}}, Me, true, tDignity::Bound, Ve, tDignityMark::Reception},
        {"bound one-sided", {{Me, 34}, {Ve, 72}}, Me, true, tDignity::Bound, Ve, tDignityMark::Plain},
        // Jupiter at 15 Aries is in the Sun's face; the Sun at 5 Gemini in Jupiter's.
        {"face mutual", {{Ju, 15}, {Su, 65}}, Ju, true, tDignity::Face, Su, tDignityMark::Reception},
        {"face one-sided", {{Ju, 15}, {Su, 95}}, Ju, true, tDignity::Face, Su, tDignityMark::Plain},
        // Mars in Aries: by night Jupiter holds the fire triplicity; Jupiter in Cancer is in
        // Mars's water triplicity. By day the Sun holds it; the Sun in Scorpio receives Mars.
        {"night triplicity mutual",
         {{Ma, 10}, {Ju, 100}},
         Ma,
         true,
         tDignity::Triplicity,
         Ju,
         tDignityMark::Reception},
        {"night triplicity plain",
         {{Ma, 10}, {Ju, 130}},
         Ma,
         true,
         tDignity::Triplicity,
         Ju,
         tDignityMark::Plain},
        {"day triplicity mutual",
         {{Ma, 10}, {Su, 220}},
         Ma,
         false,
         tDignity::Triplicity,
         Su,
         tDignityMark::Reception},
        // The Sun in Libra is in Saturn's exaltation, Saturn in Aries in the Sun's.
        {"exaltation mutual",
         {{Su, 190}, {Sa, 10}},
         Su,
         true,
         tDignity::Exaltation,
         Sa,
         tDignityMark::Reception},
        {"own fall", {{Sa, 10}, {Su, 190}}, Sa, true, tDignity::Fall, Sa, tDignityMark::Own},
    };
    for (const Case& c : cases) {
        const tPlanetList list = Chart(c.at);
        const tDignityRow row = DignityRow(0, c.body, c.at.at(c.body), list, c.night, Classical);
        EXPECT_EQ(MarkOf(row, c.column, c.holder), c.mark) << c.what;
    }
}

TEST(DignityRows, TriplicityFollowsTheSect) {
    const tPlanetList list = Chart({{Ma, 10}, {Su, 200}});
    EXPECT_EQ(DignityRow(4, Ma, 10, list, false, Classical).Cells[2].Code, Su);
    EXPECT_EQ(DignityRow(4, Ma, 10, list, true, Classical).Cells[2].Code, Ju);
}

TEST(DignityRows, ModernSystemLeavesTheDegreeColumnsEmpty) {
    const tPlanetList list = Chart({{Me, 100}, {Ju, 105}, {Ne, 110}});
    const tDignityRow classical = DignityRow(2, Me, 100, list, true, Classical);
    const tDignityRow modern = DignityRow(2, Me, 100, list, true, Modern);
    for (tDignity d : {tDignity::Triplicity, tDignity::Bound, tDignity::Face}) {
        const int c = static_cast<int>(d);
        EXPECT_FALSE(classical.Cells[c].Holders.empty()) << DignityName(d);
        EXPECT_TRUE(modern.Cells[c].Holders.empty()) << DignityName(d);
        EXPECT_EQ(modern.Cells[c].Code, kNoHolder);
    }
    // Cancer: Jupiter alone in the classical, Jupiter then Neptune in the modern system.
    const auto ex = static_cast<int>(tDignity::Exaltation);
    ASSERT_EQ(classical.Cells[ex].Holders.size(), 1u);
    EXPECT_EQ(classical.Cells[ex].Holders[0].Body, Ju);
    ASSERT_EQ(modern.Cells[ex].Holders.size(), 2u);
    EXPECT_EQ(modern.Cells[ex].Holders[0].Body, Ju);
    EXPECT_EQ(modern.Cells[ex].Holders[1].Body, Ne);
}

TEST(DignityRows, JupiterAndNeptuneMarkedEachOnItsOwn) {
    // Jupiter and Neptune both in Cancer under the modern system: in Jupiter's row Jupiter is
    // its own exaltation, and Neptune, standing where Jupiter + Neptune are exalted, receives.
    const tPlanetList cancer = Chart({{Ju, 100}, {Ne, 110}});
    const tDignityRow ju = DignityRow(6, Ju, 100, cancer, true, Modern);
    EXPECT_EQ(MarkOf(ju, tDignity::Exaltation, Ju), tDignityMark::Own);
    EXPECT_EQ(MarkOf(ju, tDignity::Exaltation, Ne), tDignityMark::Reception);
    // Neptune elsewhere: plain.
    const tPlanetList apart = Chart({{Ju, 100}, {Ne, 200}});
    EXPECT_EQ(MarkOf(DignityRow(6, Ju, 100, apart, true, Modern), tDignity::Exaltation, Ne),
              tDignityMark::Plain);
    // Both in Pisces: Neptune rules Pisces in the modern system, Jupiter in the classical.
    const tPlanetList pisces = Chart({{Ju, 340}, {Ne, 350}});
    const tDignityRow juM = DignityRow(6, Ju, 340, pisces, true, Modern);
    EXPECT_EQ(juM.Cells[0].Code, Ne);
    EXPECT_EQ(MarkOf(juM, tDignity::Ruler, Ne), tDignityMark::Plain);
    EXPECT_EQ(juM.FinalDispositors, std::vector<int>{Ne});
    const tDignityRow neM = DignityRow(9, Ne, 350, pisces, true, Modern);
    EXPECT_EQ(MarkOf(neM, tDignity::Ruler, Ne), tDignityMark::Own);
    const tDignityRow juC = DignityRow(6, Ju, 340, pisces, true, Classical);
    EXPECT_EQ(MarkOf(juC, tDignity::Ruler, Ju), tDignityMark::Own);
    EXPECT_EQ(DignityRow(9, Ne, 350, pisces, true, Classical).FinalDispositors, std::vector<int>{Ju});
}

TEST(DignityRows, SouthNodeStandsOppositeTheTrueNode) {
    // True Node in Gemini (its exaltation): the South Node is in Sagittarius (its own).
    const tPlanetList list = Chart({{TN, 70}, {Me, 250}});
    double pos = 0;
    ASSERT_TRUE(HolderPosition(SN, list, pos));
    EXPECT_DOUBLE_EQ(pos, 250.0);
    const tDignityRow me = DignityRow(2, Me, 250, list, true, Classical);
    EXPECT_EQ(me.Cells[static_cast<int>(tDignity::Exaltation)].Code, SN);
    EXPECT_EQ(MarkOf(me, tDignity::Exaltation, SN), tDignityMark::Plain);
    // A body in Gemini whose exaltation holder, the node, stands in the body's exaltation sign.
    const tPlanetList node = Chart({{TN, 250}, {Me, 70}});
    EXPECT_FALSE(IsReception(tDignity::Exaltation, 0, TN, Me, node));  // Sg exalts the South Node
    // Mercury in Sagittarius, exalted there the South Node, which stands in Virgo (Mercury's
    // exaltation) with the True Node in Pisces: mutual.
    EXPECT_TRUE(IsReception(tDignity::Exaltation, 0, SN, Me, Chart({{TN, 340}, {Me, 250}})));
}

TEST(FinalDispositors, ChainsAndCycles) {
    struct Case {
        const char* what;
        std::map<int, double> at;
        int body;
        tRulerSystem sys;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"Mars in Aries", {{Ma, 15}}, Ma, Classical, {Ma}},
        {"Venus in Scorpio, Mars in Libra", {{Ve, 220}, {Ma, 190}}, Ve, Classical, {Ma, Ve}},
        {"the chain enters the cycle", {{Su, 5}, {Ve, 220}, {Ma, 190}}, Su, Classical, {Ma, Ve}},
        // Moon in Gemini -> Mercury in Capricorn -> Saturn in Leo -> Sun in Aquarius -> Saturn.
        {"cycle of two after a lead-in",
         {{Mo, 70}, {Me, 280}, {Sa, 130}, {Su, 310}},
         Mo,
         Classical,
         {Sa, Su}},
        {"three in a ring", {{Me, 10}, {Ma, 130}, {Su, 70}}, Me, Classical, {Ma, Su, Me}},
        {"modern ruler of Scorpio", {{Su, 220}, {Pl, 220}}, Su, Modern, {Pl}},
        {"classical ruler of Scorpio", {{Su, 220}, {Pl, 220}}, Su, Classical, {Ma}},
        {"modern: Pluto in Aries", {{Su, 220}, {Pl, 10}, {Ma, 10}}, Su, Modern, {Ma}},
    };
    for (const Case& c : cases) {
        const tPlanetList list = Chart(c.at);
        EXPECT_EQ(FinalDispositors(c.at.at(c.body), c.sys, list), c.expected) << c.what;
    }
    // A ruler the list does not have (ephemeris failure): no dispositor rather than a guess.
    const tPlanetList missing = Chart({{Su, 10}}, 0, 270, {Ma});
    EXPECT_TRUE(FinalDispositors(10, Classical, missing).empty());
    EXPECT_FALSE(IsReception(tDignity::Ruler, 0, Ma, Su, missing));
}

TEST(DignityRows, RowsOfAChart) {
    const tPlanetList list = Chart({{TN, 70}}, 15, 283);
    const auto known = DignityRows(list, false, Classical, false);
    std::vector<int> orders, bodies;
    for (const tDignityRow& r : known) {
        orders.push_back(r.Order);
        bodies.push_back(r.PlanetNo);
    }
    EXPECT_EQ(orders, (std::vector<int>{0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(bodies, (std::vector<int>{Su, Mo, Me, Ve, Ma, Ju, Sa, Ur, Ne, Pl, TN, SN, 101, 110}));
    // The MC row is the true MC (here in Capricorn), not the tenth cusp of equal houses.
    const tDignityRow* mc = RowOf(known, 110);
    ASSERT_NE(mc, nullptr);
    EXPECT_DOUBLE_EQ(mc->Pos, 283.0);
    EXPECT_EQ(mc->Cells[0].Code, Sa);
    EXPECT_DOUBLE_EQ(RowOf(known, SN)->Pos, 250.0);
    // Without a known time there are no angle rows.
    const auto unknown = DignityRows(list, true, Classical, true);
    EXPECT_EQ(unknown.size(), 12u);
    EXPECT_EQ(RowOf(unknown, 101), nullptr);
    // A body not computed has no row.
    const auto partial = DignityRows(Chart({}, 0, 270, {Pl}), true, Classical, false);
    EXPECT_EQ(RowOf(partial, Pl), nullptr);
    EXPECT_EQ(partial.size(), 13u);
}

TEST(Sect, NightWhenTheSunIsBelowTheHorizon) {
    const struct {
        double sun, ac;
        bool unknown, night;
    } cases[] = {{100, 90, false, true},   {269.9, 90, false, true}, {270, 90, false, false},
                 {80, 90, false, false},   {90, 90, false, true},    {10, 300, false, true},
                 {290, 300, false, false}, {200, 90, true, true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsNightChart(c.sun, c.ac, c.unknown), c.night) << c.sun << " " << c.ac;
}

}  // namespace
}  // namespace zd
