// The chart controller computes the workspace's slots from their inputs, without any window.
#include <gtest/gtest.h>

#include <cmath>

#include "core/format.h"
#include "model/combined.h"
#include "model/controller.h"

namespace zd {
namespace {

// Builds a slot input for a birth at the given date and time, in zone +1, at 8°33 E and 47°22 N.
// The date goes through FormatDate and the degree sign comes from GlyphSet(false), so the fields
// are written in the form the controller reads. An empty time string is how a later test makes a
// chart without a birth time.
tSlotInput Birth(int year, int month, int day, const char* time) {
    tSlotInput in;
    in.Person = "Test";
    in.Date = FormatDate(year, month, day);
    in.Time = time;
    in.TZ = "+1";
    const std::string deg = GlyphSet(false).glDeg;
    in.Lon = "8" + deg + "33 E";
    in.Lat = "47" + deg + "22 N";
    return in;
}

// Each test gets a fresh workspace and a controller bound to it. ws is declared before ctl, so it
// is built first and already exists when ctl{ws} takes it.
struct Controller : ::testing::Test {
    tWorkspace ws;
    tChartController ctl{ws};
};

TEST_F(Controller, SlotIsComputedFromItsInputAsTheCoreComputesIt) {
    ws.Slots[0].Input = Birth(1990, 6, 15, "14:30");
    // The zone is changed after Birth, so a zone other than Birth's +1 must also reach the
    // computation.
    ws.Slots[0].Input.TZ = "+2";
    const tComputeOutcome out = ctl.Compute(tOneTwoCo::one);
    ASSERT_TRUE(out.Status) << out.Status.Message;
    ASSERT_TRUE(out.Computed);
    ASSERT_TRUE(ws.Slots[0].Planets);

    // The same input is computed directly with ComputeChart and the controller's own CalcSettings.
    // The slot's JD, lines, every planet position, sect and wheel offset must match it, which ties
    // the controller to the core calculation rather than to fixed numbers.
    const tChartResult r = ComputeChart(ChartInputOf(ws.Slots[0].Input), ctl.CalcSettings());
    ASSERT_EQ(r.BadField, tInputField::none);
    EXPECT_DOUBLE_EQ(ws.Slots[0].Data.JD, r.Moment.JD);
    EXPECT_EQ(ws.Slots[0].Chart->Lines, r.Lines);
    for (size_t i = 0; i < r.Planets.size(); ++i)
        EXPECT_DOUBLE_EQ((*ws.Slots[0].Planets)[i].PlanetPos, r.Planets[i].PlanetPos) << i;
    EXPECT_EQ(ws.Slots[0].Night, r.Night);
    EXPECT_DOUBLE_EQ(ws.WheelOffset, r.WheelOffset);
    // A radix slot is not renamed, so the person stays "Test".
    EXPECT_EQ(out.Renamed, false);
    EXPECT_EQ(ws.Slots[0].Input.Person, "Test");

    // The workspace's settings reach the computation: another house system, other cusps.
    ws.Settings.HouseSystem = 5;  // equal houses: cusp 2 is 30 degrees after the AC
    ASSERT_TRUE(ctl.Compute(tOneTwoCo::one).Computed);
    const tChartResult& eq = *ws.Slots[0].Chart;
    // fmod(x + 360, 360) wraps the difference into 0..360. For example, cusp 1 at 335 and cusp 2
    // at 5 give fmod(5 - 335 + 360, 360) = 30.
    EXPECT_NEAR(std::fmod(eq.hcusps[2] - eq.hcusps[1] + 360, 360), 30, 1e-9);
}

// Each case first computes a good chart in slot Two, then spoils one field. A failed compute must
// then report badInput with that field's message key and leave no planets in the slot.
TEST_F(Controller, BadFieldsAreReportedWithTheirMessageKeyAndLeaveNoChart) {
    struct Case {
        const char* what;
        void (*spoil)(tSlotInput&);
        const char* key;
    } cases[] = {
        {"date", [](tSlotInput& in) { in.Date = "xx"; }, "Err06"},
        {"time", [](tSlotInput& in) { in.Time = "25:99"; }, "Err07"},
        {"zone", [](tSlotInput& in) { in.TZ = "Q"; }, "Err09"},
        {"longitude", [](tSlotInput& in) { in.Lon = "east"; }, "Err08"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws.Slots[1].Input = Birth(1970, 3, 21, "06:00");
        // This good compute gives the slot planets first, so the final check shows that a failed
        // compute clears them.
        ASSERT_TRUE(ctl.Compute(tOneTwoCo::two).Computed);
        c.spoil(ws.Slots[1].Input);
        const tComputeOutcome out = ctl.Compute(tOneTwoCo::two);
        EXPECT_FALSE(out.Status);
        EXPECT_FALSE(out.Computed);
        EXPECT_EQ(out.Status.Code, tStatusCode::badInput);
        EXPECT_EQ(out.Status.Key, c.key);
        EXPECT_FALSE(ws.Slots[1].Planets);
    }
}

TEST_F(Controller, DerivedChartsComeFromThePartnersNatalChart) {
    // Without a natal chart in the partner slot the derived chart is refused: back to the radix.
    ws.Slots[0].Input = Birth(2020, 6, 15, "12:00");
    // Slot Two has no chart yet. The compute still succeeds, but it reports DerivedRefused, resets
    // CalcWhat to radix and marks no planet as progressed.
    ws.Slots[0].CalcWhat = tDerivedMode::progressed;
    tComputeOutcome out = ctl.Compute(tOneTwoCo::one);
    ASSERT_TRUE(out.Computed);
    EXPECT_TRUE(out.DerivedRefused);
    EXPECT_EQ(ws.Slots[0].CalcWhat, tDerivedMode::radix);
    EXPECT_FALSE((*ws.Slots[0].Planets)[0].Progressed);

    // With one: progressed, named after the kind and the date; the partner stays a radix.
    ws.Slots[1].Input = Birth(1970, 3, 21, "06:00");
    ASSERT_TRUE(ctl.Compute(tOneTwoCo::two).Computed);
    ws.Slots[1].CalcWhat = tDerivedMode::directed;  // a derived chart in One makes Two a radix again
    ws.Slots[0].CalcWhat = tDerivedMode::progressed;
    // KeepOneDerived is called after both slots are set to derived modes. Slot Two must fall back
    // to radix while slot One keeps progressed.
    ctl.KeepOneDerived(tOneTwoCo::one);
    EXPECT_EQ(ws.Slots[1].CalcWhat, tDerivedMode::radix);
    out = ctl.Compute(tOneTwoCo::one);
    ASSERT_TRUE(out.Status);
    EXPECT_FALSE(out.DerivedRefused);
    EXPECT_TRUE(out.Renamed);
    // A derived chart takes the name "Pr " followed by its date.
    EXPECT_EQ(ws.Slots[0].Input.Person, "Pr " + ws.Slots[0].Input.Date);
    EXPECT_TRUE((*ws.Slots[0].Planets)[0].Progressed);
    // The progressed Sun moves about a degree a year: 50 years after birth, about 50 degrees on.
    const double natalSun = (*ws.Slots[1].Planets)[0].PlanetPos;
    const double progressedSun = (*ws.Slots[0].Planets)[0].PlanetPos;
    // From 1970-03-21 to 2020-06-15 is about 50.2 years. With a tolerance of 2 around 49.5, any
    // offset from 47.5 to 51.5 degrees passes. The offset is wrapped into 0..360 as in the cusp
    // check.
    EXPECT_NEAR(std::fmod(progressedSun - natalSun + 360, 360), 49.5, 2.0);

    // Back on the radix the derived name becomes the transit date's name.
    ws.Slots[0].CalcWhat = tDerivedMode::radix;
    ASSERT_TRUE(ctl.Compute(tOneTwoCo::one).Computed);
    // The name started as "Pr ..." and is now replaced by "Tr " plus the date.
    EXPECT_EQ(ws.Slots[0].Input.Person, "Tr " + ws.Slots[0].Input.Date);
    EXPECT_FALSE((*ws.Slots[0].Planets)[0].Progressed);
}

TEST_F(Controller, UnknownTimeIsCarriedToTheCombinedChartUnlessItIsFrozen) {
    // A slot that was never computed counts as having an unknown time.
    EXPECT_TRUE(ws.Slots[1].TimeUnknown) << "slot Two starts empty";
    ws.Slots[0].Input = Birth(1980, 1, 1, "");
    ws.Slots[1].Input = Birth(1981, 1, 1, "10:00");
    ASSERT_TRUE(ctl.Compute(tOneTwoCo::one).Computed);
    EXPECT_TRUE(ws.Slots[0].TimeUnknown);
    EXPECT_EQ(ws.WheelOffset, 0) << "no AC without a birth time";
    ASSERT_TRUE(ctl.Compute(tOneTwoCo::two).Computed);
    EXPECT_FALSE(ws.Slots[1].TimeUnknown);
    // Slot index 2, the combined chart, inherits the unknown time from slot One even though slot
    // Two has a time.
    EXPECT_TRUE(ws.Slots[2].TimeUnknown);

    ws.CompFrozen = true;
    ws.Slots[0].Input.Time = "08:00";
    ASSERT_TRUE(ctl.Compute(tOneTwoCo::one).Computed);
    EXPECT_FALSE(ws.Slots[0].TimeUnknown);
    // While CompFrozen is set, recomputing slot One updates only its own TimeUnknown. Once it is
    // cleared, the next compute carries the new state into slot 2.
    EXPECT_TRUE(ws.Slots[2].TimeUnknown) << "a frozen combined chart keeps its state";
    ws.CompFrozen = false;
    ASSERT_TRUE(ctl.Compute(tOneTwoCo::one).Computed);
    EXPECT_FALSE(ws.Slots[2].TimeUnknown);
}

TEST_F(Controller, ASecondClickOnTheSameBodyDeselectsIt) {
    struct Case {
        bool byClick;
        int last, selected, expected;
    } cases[] = {
        {true, 3, 3, 0},        // the same body clicked again
        {true, 2, 3, 3},        // another body
        {false, 3, 3, 3},       // a recomputation without a click keeps the selection
        {true, 200, 200, 200},  // the multiple-aspect selection stays
    };
    for (const Case& c : cases) {
        tSlotState& st = ws.Slots[0];
        st.SelByClick = c.byClick;
        st.LastSelPlanet = c.last;
        st.SelPlanet = c.selected;
        // After each call the click flag is cleared and LastSelPlanet follows SelPlanet. Each case
        // sets all three fields afresh, so the cases do not depend on one another.
        ctl.SettleSelection(tOneTwoCo::one);
        EXPECT_EQ(st.SelPlanet, c.expected) << c.byClick << " " << c.last << " " << c.selected;
        EXPECT_FALSE(st.SelByClick);
        EXPECT_EQ(st.LastSelPlanet, st.SelPlanet);
    }
}

TEST_F(Controller, CompositeFollowsItsTwoChartsUntilItIsFrozen) {
    // Both personal slots are still empty here, so nothing is done.
    EXPECT_FALSE(ctl.ComputeComposite(tOverlay::none).Done) << "no composite without both charts";
    ws.Slots[0].Input = Birth(1980, 1, 1, "08:00");
    ws.Slots[1].Input = Birth(1990, 7, 1, "20:00");
    ASSERT_TRUE(ctl.Compute(tOneTwoCo::one).Computed);
    ASSERT_TRUE(ctl.Compute(tOneTwoCo::two).Computed);
    tCompositeOutcome out = ctl.ComputeComposite(tOverlay::chartTwo);
    ASSERT_TRUE(out.Done);
    EXPECT_FALSE(out.Frozen);
    const tPlanetList& co = *ws.Slots[2].Planets;
    const tComposite expected = CompositeList(*ws.Slots[0].Planets, *ws.Slots[1].Planets);
    EXPECT_DOUBLE_EQ(co[0].PlanetPos, expected.Planets[0].PlanetPos);
    // The composite takes chart One's moment as its JD. The Davison moment is the midpoint of the
    // two JDs, checked to within 1e-6 days.
    EXPECT_DOUBLE_EQ(ws.Slots[2].Data.JD, ws.Slots[0].Data.JD) << "chart One's moment";
    EXPECT_NEAR(out.Davison.JD, (ws.Slots[0].Data.JD + ws.Slots[1].Data.JD) / 2, 1e-6);
    // With the overlay set to chartTwo, the comparison list is the very object that holds slot
    // Two's planets, compared by pointer.
    EXPECT_EQ(ws.SynListComp, ws.Slots[1].Planets.get());
    // The command line's composite is the same chart, with the same sect rule.
    const tChartResult cli = CompositeChart(*ws.Slots[0].Chart, *ws.Slots[1].Chart);
    EXPECT_DOUBLE_EQ(cli.Planets[0].PlanetPos, co[0].PlanetPos);
    EXPECT_EQ(cli.Night, ws.Slots[2].Night);
    EXPECT_EQ(cli.Night, CompositeNight(co, ws.Slots[2].TimeUnknown));

    // Frozen: chart Two changes, the composite and its Davison data stay.
    const double sun = co[0].PlanetPos;
    ws.CompFrozen = true;
    ws.Slots[1].Input = Birth(2000, 1, 1, "12:00");
    ASSERT_TRUE(ctl.Compute(tOneTwoCo::two).Computed);
    // Frozen: slot Two is recomputed for a different birth, yet the composite Sun stays put. With
    // no overlay requested, SynListComp is null.
    out = ctl.ComputeComposite(tOverlay::none);
    EXPECT_TRUE(out.Frozen);
    EXPECT_DOUBLE_EQ((*ws.Slots[2].Planets)[0].PlanetPos, sun);
    EXPECT_EQ(ws.SynListComp, nullptr);
    ws.CompFrozen = false;
    out = ctl.ComputeComposite(tOverlay::none);
    // Once unfrozen, the composite follows the new chart Two, so its Sun moves.
    EXPECT_NE((*ws.Slots[2].Planets)[0].PlanetPos, sun);
}

// The mode menus with a birth point and a moving point chosen by their codes.
tModeMenus Menus(int birth, int moving) {
    tModeMenus m;
    m.Birth = BirthMenuItem(birth, false);
    m.Transit = TransitMenuItem(moving);
    // No midpoint item is chosen in these menus.
    m.Midpoint = 0;
    return m;
}

TEST_F(Controller, RunDecidesWhichListFollowsTheChart) {
    ws.Slots[0].Input = Birth(1990, 6, 15, "14:30");
    struct Case {
        const char* what;
        tComputeScope scope;
        int birth;
        bool midpoints, clearList;
        tFollowUp followUp;
    } cases[] = {
        {"natal chart", tComputeScope::chart, body::Sun, true, true, tFollowUp::none},
        {"time search", tComputeScope::chartAndList, body::Sun, false, true, tFollowUp::transits},
        {"Sabian symbols", tComputeScope::chartAndList, body::SabianSymbols, false, true, tFollowUp::sabians},
        {"overlay", tComputeScope::overlayOnly, body::Sun, false, false, tFollowUp::none},
    };
    // Every case runs the same slot One input, so only the scope and the birth menu item decide
    // midpoints, list clearing and the follow-up. Each run must compute the chart, and none may
    // ask for a composite while slot Two is empty.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tComputeRequest rq;
        rq.Slot = tOneTwoCo::one;
        rq.Scope = c.scope;
        rq.Menus = Menus(c.birth, body::Saturn);
        const tComputeReply reply = ctl.Run(rq);
        ASSERT_TRUE(reply.Status) << reply.Status.Message;
        ASSERT_EQ(reply.Runs.size(), 1u);
        const tSlotRun& run = reply.Runs[0];
        EXPECT_TRUE(run.Chart.Computed);
        EXPECT_EQ(run.Midpoints, c.midpoints);
        EXPECT_EQ(run.ClearList, c.clearList);
        EXPECT_EQ(run.FollowUp, c.followUp);
        EXPECT_FALSE(run.CompositeAfter) << "no composite without chart Two";
    }

    // A failed chart: its message key, and no list after it.
    ws.Slots[0].Input.Date = "xx";
    // This request leaves Slot at its default. The bad date yields Err06, as in the bad-field
    // test, and the failed run gets no follow-up.
    tComputeRequest rq;
    rq.Scope = tComputeScope::chartAndList;
    rq.Menus = Menus(body::Sun, body::Saturn);
    const tComputeReply bad = ctl.Run(rq);
    EXPECT_EQ(bad.Status.Key, "Err06");
    ASSERT_EQ(bad.Runs.size(), 1u);
    EXPECT_TRUE(bad.Runs[0].Failed);
    EXPECT_EQ(bad.Runs[0].FollowUp, tFollowUp::none);
}

TEST_F(Controller, TheCombinedSlotIsMadeFromChartOneAfreshAndTheCompositeRule) {
    tComputeRequest co;
    co.Slot = tOneTwoCo::co;
    co.Menus = Menus(body::Sun, body::Saturn);
    // With slot Two empty, running the combined slot fails with Err12 and flags NeedsTwo.
    const tComputeReply without = ctl.Run(co);
    EXPECT_EQ(without.Status.Key, "Err12") << "the combined chart needs chart Two";
    ASSERT_EQ(without.Runs.size(), 1u);
    EXPECT_TRUE(without.Runs[0].NeedsTwo);

    ws.Slots[0].Input = Birth(1980, 1, 1, "08:00");
    ws.Slots[1].Input = Birth(1990, 7, 1, "20:00");
    tComputeRequest two;
    two.Slot = tOneTwoCo::two;
    two.Menus = co.Menus;
    ASSERT_TRUE(ctl.Compute(tOneTwoCo::one).Computed);
    const tComputeReply personal = ctl.Run(two);
    ASSERT_EQ(personal.Runs.size(), 1u);
    EXPECT_TRUE(personal.Runs[0].CompositeAfter) << "the combined chart follows its sources";
    // Again marks a run that only makes the chart again, and such a run does not trigger the
    // composite.
    two.Again = true;
    EXPECT_FALSE(ctl.Run(two).Runs[0].CompositeAfter) << "not when only made again";

    // Chart One's fields changed since it was computed: the combined slot computes it afresh.
    ws.Slots[0].Input = Birth(1980, 1, 1, "20:00");
    co.Overlay = tOverlay::chartTwo;
    const tComputeReply reply = ctl.Run(co);
    ASSERT_TRUE(reply.Status) << reply.Status.Message;
    ASSERT_EQ(reply.Runs.size(), 2u);
    EXPECT_EQ(reply.Runs[0].Slot, tOneTwoCo::one);
    EXPECT_EQ(reply.Runs[1].Slot, tOneTwoCo::co);
    EXPECT_TRUE(reply.Runs[1].CompositeFirst);
    ASSERT_TRUE(reply.Composite.Done);
    const tChartResult expected = CompositeChart(*ws.Slots[0].Chart, *ws.Slots[1].Chart);
    EXPECT_DOUBLE_EQ(ws.Slots[0].Data.JD,
                     ComputeChart(ChartInputOf(ws.Slots[0].Input), ctl.CalcSettings()).Moment.JD);
    EXPECT_DOUBLE_EQ((*ws.Slots[2].Planets)[0].PlanetPos, expected.Planets[0].PlanetPos);
    // The composite's planets and sect match CompositeChart built from the two slot charts.
    EXPECT_EQ(ws.Slots[2].Night, expected.Night) << "one sect rule for the window and the command line";
    EXPECT_EQ(ws.SynListComp, ws.Slots[1].Planets.get());
}

TEST_F(Controller, TheCombinedSlotIsNotComputedAsAPersonalChart) {
    // Asking Compute for the combined slot fails and leaves it without planets, since that slot is
    // only built through the composite path.
    const tComputeOutcome out = ctl.Compute(tOneTwoCo::co);
    EXPECT_FALSE(out.Status);
    EXPECT_FALSE(ws.Slots[2].Planets);
}

}  // namespace
}  // namespace zd
