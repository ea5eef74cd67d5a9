#include "model/controller.h"

#include <algorithm>
#include <map>

#include "model/combined.h"

namespace zd {

tCalcSettings tChartController::CalcSettings() const {
    tCalcSettings cs;
    cs.HouseSys = ws_.HouseSys;
    cs.Sidereal = ws_.Settings.ZodiacMode == 1;
    cs.LilithOsculating = ws_.LilithOsculating();
    cs.LowGlyphs = ws_.Settings.LowGlyphs;
    cs.EphDir = ws_.Settings.EphDir;
    cs.Ayanamsa = ws_.Settings.Ayanamsa;
    return cs;
}

void tChartController::SettleSelection(tOneTwoCo slot) {
    tSlotState& st = ws_.Slot(slot);
    if (st.SelByClick && st.LastSelPlanet == st.SelPlanet && st.SelPlanet != 200) st.SelPlanet = 0;
    st.SelByClick = false;
    st.LastSelPlanet = st.SelPlanet;
}

void tChartController::KeepOneDerived(tOneTwoCo slot) {
    if (slot == tOneTwoCo::co) return;
    if (ws_.Slot(slot).CalcWhat >= 1) ws_.Slot(Partner(slot)).CalcWhat = 0;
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
    st.Planets.reset();

    tDerivedInput derived;
    derived.CalcWhat = st.CalcWhat;
    derived.Natal = BirthInputOf(partner.Input);
    derived.NatalList = partner.Planets.get();

    const tChartResult r = ComputeChart(ChartInputOf(st.Input), CalcSettings(), derived);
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
    if (r.Derived.Err13) {
        st.CalcWhat = 0;
        out.DerivedRefused = true;
    } else {
        // A derived chart is named after its kind and date; back on the radix such a name
        // becomes the transit date's name.
        const std::string named = DerivedPersonText(st.CalcWhat, st.Input.Person, st.Input.Date);
        out.Renamed = named != st.Input.Person;
        st.Input.Person = named;
    }
    st.TimeUnknown = r.Moment.TimeUnknown;
    tSlotState& comp = ws_.Slot(tOneTwoCo::co);
    if (!ws_.CompFrozen) comp.TimeUnknown = ws_.Slots[0].TimeUnknown || ws_.Slots[1].TimeUnknown;
    out.Lon = r.Lon;
    out.Lat = r.Lat;
    out.Eclipse = r.Eclipse;

    st.Extended = false;
    st.Planets = std::make_unique<tPlanetList>(r.Planets);
    st.Night = r.Night;
    st.Chart = std::make_shared<const tChartResult>(r);
    ws_.WheelOffset = r.WheelOffset;
    st.Data = r.ChartData;
    return out;
}

tCompositeOutcome tChartController::ComputeComposite(int compSyn) {
    tCompositeOutcome out;
    const tSlotState& one = ws_.Slots[0];
    const tSlotState& two = ws_.Slots[1];
    if (!one.Planets || !two.Planets) return out;
    tSlotState& co = ws_.Slot(tOneTwoCo::co);
    // While frozen the composite, its cusps and the Davison data stay as they were; only the
    // drawing follows.
    out.Frozen = ws_.CompFrozen && co.Planets;
    if (!out.Frozen) {
        tComposite comp = CompositeList(*one.Planets, *two.Planets);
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
    } else {
        CompositeCusps(*co.Planets, ws_.CompCusps.data());
    }
    co.Night = CompositeNight(*co.Planets, co.TimeUnknown);
    ws_.SynListComp = compSyn == 1 ? one.Planets.get() : compSyn == 2 ? two.Planets.get() : nullptr;
    out.Done = true;
    return out;
}

tTransitRequest tChartController::TransitRequest(tOneTwoCo slot, const tListPoints& points, int currentYear) {
    tTransitRequest rq;
    rq.Slot = slot;
    rq.Points = points;
    rq.CycleMode = ws_.CycleMode;
    rq.ShortOutput = ws_.ShortOutput;
    rq.IsEvent = slot != tOneTwoCo::co && ws_.Slot(slot).Input.Kind == tChartKind::event;
    rq.CurrentYear = currentYear;
    rq.Settings = CalcSettings();
    rq.Format = CurrentListFormat(ws_.Settings.LowGlyphs);
    if (slot == tOneTwoCo::co) {
        const tPlanetList* cl = ws_.Slots[2].Planets.get();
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
    st.Transits = std::move(run.List);
    st.Data.TransitBody = run.TransitBody;
    st.ListNewChartMode = run.NewChartMode;
    st.TransitListChart = st.Data;
}

void tChartController::NoteListModes(tOneTwoCo slot, int birthCode, int transitCode) {
    tSlotState& st = ws_.Slot(slot);
    st.Data.TransitBody = transitCode;
    st.Data.ProgrMode = IsProgressedCode(birthCode);
}

}  // namespace zd
