/*
 * Turns wheel page actions into changes of a slot's tSlotUi plus a tUiEffect that tells the caller
 * what to redo. A body click stores its tag in Sel.SelPlanet, or toggles a bit of SelPlanetSet
 * while the slider is at 1. ApplySelectionBookkeeping, run at the next computation, compares
 * SelPlanet with LastSelPlanet and turns a repeated click into a deselection.
 */
#include "render/selection.h"

#include "core/lang.h"

namespace zd {

// The weights follow list rows and add up to 100; the text column reads entries 19 and 20 for the
// AC and MC.
tWheelSettings DefaultWheelSettings() {
    tWheelSettings s;
    // Sun, Moon, Mercury, Venus, Mars, Ceres, Jupiter, Saturn, Uranus, Neptune, Pluto, Quaoar,
    // Sedna, Chiron, Pholus, Nessus, Asbolus, True Node, Lilith, AC, MC.
    s.PlanetWeights = {15, 15, 8, 8, 8, 0, 6, 6, 3, 3, 3, 0, 0, 2, 0, 0, 0, 0, 0, 12, 11};
    // Texts of the language in use.
    if (CurrentLanguage().Has("PlanetPhaseShort"))
        s.PlanetPhaseShort = CommaTextToList(Text("PlanetPhaseShort"));
    // A language text replaces the built-in default only when the language defines that key.
    if (CurrentLanguage().Has("MCString")) s.MCString = Text("MCString");
    return s;
}

tUiEffect PlanetClick(tSlotUi& ui, int tag, bool touchHintMode, bool isSyn, bool lowGlyphs,
                      bool lilithOsculating) {
    tUiEffect e;
    // With touch hints on, a tap changes nothing and every flag of the effect stays false.
    if (touchHintMode) return e;  // a tap only shows the hint
    e.HideHints = true;
    e.ResetMidpointChoice = true;
    e.ActivateInputPage = true;
    int t = tag;
    // Example: tag 119 (ring 1, label 19) becomes 118.
    if (t % 100 == 19) t -= 1;  // the south node stands for the north node
    if (ui.MultipleAspects == 1) {
        ui.Sel.SelPlanet = kSelMultiple;
        // flip toggles, so a second click on a body in the set takes it out again.
        if (t >= 0 && t < 256) ui.Sel.SelPlanetSet.flip(t);
        auto texts = MultipleSelectionTexts(ui.Sel.SelPlanetSet, isSyn, lowGlyphs, lilithOsculating);
        ui.Mult1 = texts.first;
        ui.Mult2 = texts.second;
    } else {
        // A repeated click is resolved later, by ApplySelectionBookkeeping.
        ui.Sel.SelPlanet = t;
    }
    e.Recompute = true;
    return e;
}

void ApplySelectionBookkeeping(tSlotUi& ui) {
    // Example: the first click on tag 1 leaves SelPlanet and LastSelPlanet at 1; clicking it again
    // sets 1, which matches and becomes 0. The multiple marker is exempt.
    if (ui.LastSelPlanet == ui.Sel.SelPlanet && ui.Sel.SelPlanet != kSelMultiple) ui.Sel.SelPlanet = 0;
    ui.LastSelPlanet = ui.Sel.SelPlanet;
}

tUiEffect MultipleAspectsChange(tSlotUi& ui, int value) {
    // Any positive value counts as 1; the mode starts with an empty set and empty labels.
    ui.MultipleAspects = value > 0 ? 1 : 0;
    if (ui.MultipleAspects) {
        ui.Sel.SelPlanetSet.reset();
        ui.Mult1.clear();
        ui.Mult2.clear();
        ui.Sel.SelPlanet = kSelMultiple;
    } else {
        ui.Sel.SelPlanet = 0;
    }
    tUiEffect e;
    e.Recompute = true;
    e.ActivateInputPage = true;
    return e;
}

tUiEffect AspectGroupClick() {
    tUiEffect e;
    e.Recompute = true;
    e.HideHints = true;
    e.ActivateInputPage = true;
    return e;
}

// Bits 1..22 are own-ring bodies and 101..122 second-ring bodies; bit i names entry i - 1 of
// WheelSelectionList.
std::pair<std::string, std::string> MultipleSelectionTexts(const tPlanetSet& set, bool isSyn, bool lowGlyphs,
                                                           bool lilithOsculating) {
    const std::vector<int> bodies = WheelSelectionList(lilithOsculating);
    const tGlyphSet& gs = GlyphSet(lowGlyphs);
    std::string own, second;
    auto glyphOf = [&](int index) -> std::string {
        if (index < 1 || index > static_cast<int>(bodies.size())) return "";
        std::string g = BodyGlyph(bodies[index - 1], gs);
        // Only one-character glyphs fit the label's symbol font.
        int chars = 0;
        // Counts UTF-8 code points: each byte that is not a continuation byte (10xxxxxx) starts
        // one.
        for (unsigned char c : g)
            if ((c & 0xC0) != 0x80) ++chars;
        const bool single = chars == 1;
        return single ? g : std::string("!! ");
    };
    for (int i = 1; i <= 22; ++i)
        if (set.test(i)) {
            const std::string g = glyphOf(i);
            own += g;
            if (!isSyn && g != "!! ") own += " ";
        }
    for (int i = 101; i <= 122; ++i)
        if (set.test(i)) second += glyphOf(i - 100);
    return {own, second};
}

tViewControls ViewControls(tWheelView view, int sliderValue, bool hasSecondChart, bool composite) {
    tViewControls c;
    const bool wheel = view == tWheelView::Wheel;
    c.RulerSwitch = view == tWheelView::Dignity;
    c.WheelOnly = wheel;
    c.AspectBoxes = wheel && sliderValue == 0;
    c.MultiplePanel = wheel && sliderValue == 1;
    c.OwnLabels = wheel;
    c.SecondLabels = wheel && hasSecondChart && !composite;
    return c;
}

tWheelView NextView(tWheelView v, bool left) {
    const int i = static_cast<int>(v);
    // Adding 3 modulo 4 steps back one view: Wheel (0) to the right gives Grid (3).
    return static_cast<tWheelView>(left ? (i + 1) % 4 : (i + 3) % 4);
}

}  // namespace zd
