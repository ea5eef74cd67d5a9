/*
 * Computes the workspace's slots, with all state kept in ws_ and Slots[2] as the combined slot.
 * Run sends a request through RunSlot, which settles the selection, applies the one-derived rule
 * and calls Compute for a personal slot. CheckSlotModes then checks the mode menus and picks the
 * list that follows. ComputeComposite builds the combined slot from slots One and Two, which must
 * both already hold planets. TransitRequest and KeepTransitRun carry a time-search list's request
 * in and its records back. A personal slot's chart must exist before its composite or midpoint is
 * made.
 */
#include "model/controller.h"

#include <algorithm>
#include <map>

#include "core/ephemeris.h"
#include "core/format.h"
#include "model/combined.h"

namespace zd {

tCalcSettings tChartController::CalcSettings() const {
    tCalcSettings cs;
    cs.HouseSys = ws_.Settings.HouseSystem;
    // Only mode 1 counts as sidereal; every other stored value gives the tropical zodiac.
    cs.Sidereal = ws_.Settings.ZodiacMode == 1;
    cs.LilithOsculating = ws_.LilithOsculating();
    cs.LowGlyphs = ws_.Settings.LowGlyphs;
    cs.EphDir = ws_.Settings.EphDir;
    cs.Ayanamsa = ws_.Settings.Ayanamsa;
    return cs;
}

void tChartController::SettleSelection(tOneTwoCo slot) {
    tSlotState& st = ws_.Slot(slot);
    // Only a click-driven run on the body clicked last time clears the selection, and kSelMultiple
    // is never cleared this way. Example: clicking body 3 twice sets LastSelPlanet to 3, and the
    // second run sees 3 == 3 and resets the selection to 0.
    if (st.SelByClick && st.LastSelPlanet == st.SelPlanet && st.SelPlanet != kSelMultiple) st.SelPlanet = 0;
    st.SelByClick = false;
    st.LastSelPlanet = st.SelPlanet;
}

void tChartController::KeepOneDerived(tOneTwoCo slot) {
    // The combined slot has no partner, so the rule never touches it.
    if (slot == tOneTwoCo::co) return;
    if (ws_.Slot(slot).CalcWhat != tDerivedMode::radix)
        ws_.Slot(Partner(slot)).CalcWhat = tDerivedMode::radix;
}

tComputeOutcome tChartController::Compute(tOneTwoCo slot) {
    tComputeOutcome out;
    if (slot == tOneTwoCo::co) {
        out.Status =
            tStatus::Error(tStatusCode::badInput, "the combined chart is made from slots One and Two");
        return out;
    }
    tSlotState& st = ws_.Slot(slot);
    const tSlotState& partner = ws_.Slot(Partner(slot));
    // Dropped first, so a failed computation leaves the slot without planets while its other chart
    // fields stay.
    st.Planets.reset();

    tDerivedInput derived;
    derived.CalcWhat = static_cast<int>(st.CalcWhat);
    derived.Natal = BirthInputOf(partner.Input);
    // Null when the partner slot has no planet list.
    derived.NatalList = partner.Planets.get();

    const tChartResult r = ComputeChart(ChartInputOf(st.Input), CalcSettings(), derived);
    // Fields missing from the map fall back to the key Err08.
    if (r.BadField != tInputField::none) {
        static const std::map<tInputField, const char*> keys = {{tInputField::date, "Err06"},
                                                                {tInputField::time, "Err07"},
                                                                {tInputField::zone, "Err09"},
                                                                {tInputField::natal, "Err13"}};
        auto it = keys.find(r.BadField);
        out.Status = tStatus::Error(tStatusCode::badInput, std::string("bad ") + InputFieldName(r.BadField),
                                    it == keys.end() ? "Err08" : it->second);
        return out;
    }
    out.Computed = true;
    // The derived chart was refused. The slot returns to the radix and its person name is left as
    // it was.
    if (r.Derived.Err13) {
        st.CalcWhat = tDerivedMode::radix;
        out.DerivedRefused = true;
    } else {
        // A derived chart is named after its kind and date; back on the radix such a name
        // becomes the transit date's name.
        const std::string named =
            IsReturnMode(st.CalcWhat) && r.Derived.Computed
                ? ReturnChartName(r.Derived.Return, r.Moment.iyear, partner.Input.Person)
                : DerivedPersonText(static_cast<int>(st.CalcWhat), st.Input.Person, st.Input.Date);
        // Compared before the assignment, so Renamed reports a real change of name.
        out.Renamed = named != st.Input.Person;
        st.Input.Person = named;
    }
    st.TimeUnknown = r.Moment.TimeUnknown;
    tSlotState& comp = ws_.Slot(tOneTwoCo::co);
    // The combined slot's time is unknown when either personal slot's is, unless the composite is
    // frozen.
    if (!ws_.CompFrozen) comp.TimeUnknown = ws_.Slots[0].TimeUnknown || ws_.Slots[1].TimeUnknown;
    out.Lon = r.Lon;
    out.Lat = r.Lat;
    out.Eclipse = r.Eclipse;

    st.Extended = false;
    // The planet list and the shared chart are both copies of r, so later edits to one do not
    // reach the other.
    st.Planets = std::make_unique<tPlanetList>(r.Planets);
    st.Night = r.Night;
    st.Chart = std::make_shared<const tChartResult>(r);
    // The wheel offset is workspace-wide, so the slot computed last sets it.
    ws_.WheelOffset = r.WheelOffset;
    st.Data = r.ChartData;
    return out;
}

tSlotRun tChartController::RunSlot(tOneTwoCo slot, tComputeScope scope, bool again) {
    tSlotRun run;
    run.Slot = slot;
    run.Scope = scope;
    run.Again = again;
    tSlotState& st = ws_.Slot(slot);
    const bool overlayOnly = scope == tComputeScope::overlayOnly;
    // Records whether the pane was locked when this run began.
    st.LockKept = st.Locked;
    SettleSelection(slot);
    // The combined slot keeps its list, because ComputeComposite reads its presence to decide
    // whether a frozen composite exists.
    if (slot != tOneTwoCo::co) st.Planets.reset();
    // Only a full run on an unlocked pane empties the list pane.
    if (!overlayOnly && !st.Locked) {
        run.ClearList = true;
        st.SabiansActive = -2;
    }
    KeepOneDerived(slot);
    if (slot != tOneTwoCo::co) {
        run.Chart = Compute(slot);
        // A status that converts to false marks the run as failed.
        run.Failed = !run.Chart.Status;
    }
    return run;
}

void tChartController::CheckSlotModes(tSlotRun& run, tModeMenus& menus) {
    tSlotState& st = ws_.Slot(run.Slot);
    // natalOnly holds for both the chart and the overlayOnly scopes.
    const bool natalOnly = run.Scope != tComputeScope::chartAndList;
    const bool overlayOnly = run.Scope == tComputeScope::overlayOnly;
    const tModeCheck mc = CheckModeMenus(menus, natalOnly, ws_.LilithOsculating());
    run.Menus = menus;
    if (mc.MidpointCode < 0) {
        st.MidpointString.clear();
        st.Midpoint = tMidpoint{};
    }
    if (!mc.ErrorKey.empty()) {
        run.MenuErrorKey = mc.ErrorKey;
        run.Failed = true;
    }
    run.BirthCode = BirthMenuCode(menus.Birth, ws_.LilithOsculating());
    const bool sabians = run.BirthCode == body::SabianSymbols;
    // Short-circuits so that st.Chart is read only after a successful computation.
    const bool derived = run.Chart.Computed && st.Chart->Derived.Computed;
    if (run.Chart.Computed) {
        NoteListModes(run.Slot, run.BirthCode, TransitMenuCode(menus.Transit));
        // Example: with scope chart, natalOnly is true and overlayOnly false, so the midpoint list
        // is made. An overlay run gets it only for a derived chart with no Sabian symbols and no
        // failure.
        run.Midpoints = (natalOnly && !overlayOnly) || (derived && !sabians && !run.Failed);
        // A repeated (Again) run keeps the midpoint that was selected before.
        if (mc.MidpointCode >= 0 && !run.Again) SelectMidpoint(run.Slot, menus);
    }
    // The combined slot without chart Two fails here, before any follow-up list is chosen.
    if (run.Slot == tOneTwoCo::co && !ws_.Slots[1].Planets) {
        run.NeedsTwo = true;
        run.Failed = true;
    } else if (sabians) {
        run.FollowUp = tFollowUp::sabians;
    } else if (!natalOnly && !run.Failed && !derived) {
        run.FollowUp = tFollowUp::transits;
    }
}

void tChartController::SelectMidpoint(tOneTwoCo slot, const tModeMenus& menus) {
    tSlotState& st = ws_.Slot(slot);
    // Without planets the slot keeps its previous midpoint.
    if (!st.Planets) return;
    const bool lil = ws_.LilithOsculating();
    st.Midpoint = CalcSelectedMidpoint(slot, *st.Planets, BirthMenuCode(menus.Birth, lil),
                                       MidpointMenuCode(menus.Midpoint, lil));
    st.MidpointString = st.Midpoint.mpString;
}

void tChartController::SelectCompositeMidpoint(const tCompositeOutcome& out, const tModeMenus& menus) {
    if (!out.Done) return;
    tSlotState& co = ws_.Slot(tOneTwoCo::co);
    // A frozen composite's drawing loses its midpoint axis.
    if (!out.Frozen && MidpointMenuCode(menus.Midpoint, ws_.LilithOsculating()) >= 0) {
        SelectMidpoint(tOneTwoCo::co, menus);
    } else {
        co.Midpoint = tMidpoint{};
        co.MidpointString.clear();
    }
}

tComputeReply tChartController::Run(const tComputeRequest& rq) {
    tComputeReply reply;
    tModeMenus menus = rq.Menus;
    // Keeps only the first failure: once reply.Status is false, later runs leave it alone. Within
    // a run, the chart error comes before the menu error, which comes before NeedsTwo.
    auto noteStatus = [&](const tSlotRun& run) {
        if (!reply.Status) return;
        if (!run.Chart.Status) reply.Status = run.Chart.Status;
        else if (!run.MenuErrorKey.empty())
            reply.Status = tStatus::Error(tStatusCode::badInput, "mode menus", run.MenuErrorKey);
        else if (run.NeedsTwo)
            reply.Status =
                tStatus::Error(tStatusCode::badInput, "the combined chart needs chart Two", "Err12");
    };
    if (rq.Slot == tOneTwoCo::co) {
        tSlotRun co = RunSlot(tOneTwoCo::co, rq.Scope, rq.Again);
        // Without chart Two the composite is skipped, and CheckSlotModes below reports NeedsTwo.
        if (ws_.Slots[1].Planets) {
            // The combined chart takes chart One's moment and place: chart One is made afresh
            // from its fields (as an overlay run), then the composite of One and Two.
            // Chart One's check of the menus is shown first; the combined slot's own check
            // starts again from the menus as asked.
            tModeMenus oneMenus = rq.Menus;
            // Run as an overlay so chart One's list pane stays, and with again set so its midpoint
            // is not selected again.
            tSlotRun one = RunSlot(tOneTwoCo::one, tComputeScope::overlayOnly, true);
            CheckSlotModes(one, oneMenus);
            noteStatus(one);
            reply.Runs.push_back(one);
            reply.Composite = ComputeComposite(rq.Overlay);
            SelectCompositeMidpoint(reply.Composite, oneMenus);
            co.CompositeFirst = true;
            // The midpoint list goes to the combined slot only when its composite exists and the
            // scope is a plain chart.
            co.Midpoints = ws_.Slots[2].Planets && rq.Scope == tComputeScope::chart;
        }
        // CheckSlotModes overwrites Midpoints, so the value chosen above is saved and put back.
        const bool midpoints = co.Midpoints;
        CheckSlotModes(co, menus);
        co.Midpoints = midpoints;
        noteStatus(co);
        reply.Runs.push_back(co);
        return reply;
    }
    tSlotRun run = RunSlot(rq.Slot, rq.Scope, rq.Again);
    CheckSlotModes(run, menus);
    // A repeated (Again) run leaves the composite as it is.
    if (!rq.Again) {
        reply.Composite = ComputeComposite(rq.Overlay);
        SelectCompositeMidpoint(reply.Composite, menus);
        run.CompositeAfter = reply.Composite.Done;
    }
    noteStatus(run);
    reply.Runs.push_back(run);
    return reply;
}

tCompositeOutcome tChartController::ComputeComposite(tOverlay overlay) {
    tCompositeOutcome out;
    const tSlotState& one = ws_.Slots[0];
    const tSlotState& two = ws_.Slots[1];
    // Without both personal lists nothing is made and Done stays false.
    if (!one.Planets || !two.Planets) return out;
    tSlotState& co = ws_.Slot(tOneTwoCo::co);
    // While frozen the composite, its cusps and the Davison data stay as they were; only the
    // drawing follows.
    out.Frozen = ws_.CompFrozen && co.Planets;
    if (!out.Frozen) {
        tComposite comp = CompositeList(*one.Planets, *two.Planets);
        // When the list lengths differ, the combined slot is left untouched and Done stays false.
        if (comp.Planets.size() != static_cast<size_t>(kPlanetListSize)) return out;
        co.Planets = std::make_unique<tPlanetList>(std::move(comp.Planets));
        std::copy(std::begin(comp.hcusps), std::end(comp.hcusps), ws_.CompCusps.begin());
        co.Extended = false;
        // Its moment and place are chart One's: the composite's transit list runs on them.
        const int transitBody = co.Data.TransitBody;
        co.Data = one.Data;
        co.Data.TransitBody = transitBody;
        co.Data.TimeUnknown = co.TimeUnknown;
        out.Davison = CalcDavison(BirthInputOf(one.Input), BirthInputOf(two.Input), co.TimeUnknown,
                                  GlyphSet(ws_.Settings.LowGlyphs).glDeg);
        ws_.DavisonMade = true;
        ws_.Davison = out.Davison;
        ws_.DavisonNames = {one.Input.Person, two.Input.Person};
    } else {
        // A frozen composite keeps its list, and only its cusps are made again from that list.
        CompositeCusps(*co.Planets, ws_.CompCusps.data());
    }
    co.Night = CompositeNight(*co.Planets, co.TimeUnknown);
    // A non-owning pointer to the list drawn over the composite wheel; it is null for every other
    // overlay.
    ws_.SynListComp = overlay == tOverlay::chartOne   ? one.Planets.get()
                      : overlay == tOverlay::chartTwo ? two.Planets.get()
                                                      : nullptr;
    out.Done = true;
    return out;
}

tTransitRequest tChartController::TransitRequest(tOneTwoCo slot, const tListPoints& points, int currentYear) {
    tTransitRequest rq;
    rq.Slot = slot;
    rq.Points = points;
    rq.CycleMode = ws_.CycleMode;
    rq.ShortOutput = ws_.ShortOutput;
    // The combined slot never counts as an event chart.
    rq.IsEvent = slot != tOneTwoCo::co && ws_.Slot(slot).Input.Kind == tChartKind::event;
    rq.CurrentYear = currentYear;
    rq.Settings = CalcSettings();
    rq.Format = CurrentListFormat(ws_.Settings.LowGlyphs);
    if (slot == tOneTwoCo::co) {
        const tPlanetList* cl = ws_.Slots[2].Planets.get();
        // The composite chart is assembled in the member compChart_, so rq.Chart stays valid until
        // the next call. Without a composite list or a chart One, chart Two's chart is used.
        if (cl && ws_.Slots[0].Chart) {
            compChart_ = *ws_.Slots[0].Chart;
            compChart_.ChartData = ws_.Slots[0].Data;
            compChart_.Planets = *cl;
            std::copy(ws_.CompCusps.begin(), ws_.CompCusps.end(), compChart_.hcusps);
            rq.CompList = cl;
            rq.Chart = &compChart_;
        } else {
            rq.Chart = ws_.Slots[1].Chart.get();
        }
    } else {
        rq.Chart = ws_.Slot(slot).Chart.get();
    }
    return rq;
}

void tChartController::KeepTransitRun(tOneTwoCo slot, tTransitRun& run) {
    tSlotState& st = ws_.Slot(slot);
    // Takes the run's records by move, so the caller's run.List is left moved-from.
    st.Transits = std::move(run.List);
    st.Data.TransitBody = run.TransitBody;
    st.ListNewChartMode = run.NewChartMode;
    // A snapshot of the data, with its transit body, that clicks on the list read later.
    st.TransitListChart = st.Data;
}

void tChartController::NoteListModes(tOneTwoCo slot, int birthCode, int transitCode) {
    tSlotState& st = ws_.Slot(slot);
    st.Data.TransitBody = transitCode;
    // Progressed mode is set from the birth code.
    st.Data.ProgrMode = IsProgressedCode(birthCode);
}

tSlotInput ReturnChartInput(const tSlotInput& slot, const tChartResult& r) {
    tSlotInput in = slot;
    const tParsedMoment& m = r.Moment;
    in.Date = FormatDate(m.iyear, m.imonth, m.iday, false, false, m.JulianMark, m.GregorianMark);
    in.Time = FormatTime(m.ihour, m.imin, m.isec);
    in.Kind = tChartKind::event;
    return in;
}

std::string ReturnStepDate(const tChartResult& r, bool next) {
    const tParsedMoment& m = r.Moment;
    // The day after the return, or a little more than a cycle before it (the return before
    // is the first after that day: cycles vary by far less than a day).
    const double days = next ? 1.0 : -(r.Derived.Return == tReturnKind::lunar ? 28.0 : 366.0);
    // Computed at noon, so adding whole days lands on the intended calendar day.
    const double jd = JulDay(m.iyear, m.imonth, m.iday, 12.0, m.gregflag) + days;
    int y = 0, mo = 0, d = 0;
    double hour = 0;
    // The hour is not used; only the date is formatted.
    RevJul(jd, m.gregflag, &y, &mo, &d, &hour);
    return FormatDate(y, mo, d);
}

}  // namespace zd
