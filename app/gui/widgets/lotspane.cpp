/*
 * Renders the lots of slots One and Two as HTML in a read-only text browser. Each slot that has a
 * chart gets a block: the person's name, then either a "no lots" text or one table row per lot
 * with its translated name, zodiac position, house and formula. Init stores the page host and
 * calls Retranslate, which renames the enclosing tab and rebuilds. Update rebuilds for every slot
 * except the composite. Refresh reads the host's workspace on each call, so the pane keeps no
 * chart state of its own and does nothing before Init.
 */
#include "app/gui/widgets/lotspane.h"

#include <QTabWidget>

#include <sstream>

#include "core/format.h"
#include "core/lang.h"
#include "core/lots.h"
#include "render/qtstr.h"

namespace zd {

namespace {

// A formula in the language in use: the lots' and bodies' names for the English ones.
std::string FormulaText(tLot lot, bool night) {
    // Each English body name a formula may contain, paired with the body number whose localized
    // name replaces it.
    static const std::pair<const char*, int> kBodies[] = {
        {"Sun", body::Sun},   {"Moon", body::Moon},       {"Mercury", body::Mercury}, {"Venus", body::Venus},
        {"Mars", body::Mars}, {"Jupiter", body::Jupiter}, {"Saturn", body::Saturn}};
    std::string out;
    // The formula is split at whitespace and each word is translated on its own; words not found
    // in the table pass through unchanged.
    std::istringstream words(LotFormula(lot, night));
    for (std::string w; words >> w;) {
        // Fortune and Spirit are looked up under the language keys "LotFortune" and "LotSpirit".
        if (w == "Fortune" || w == "Spirit") w = Text("Lot" + w);
        for (const auto& [name, no] : kBodies)
            if (w == name) w = BodyName(no);
        if (w == "-") w = "\xE2\x88\x92";  // minus sign
        // A space goes only between words, so for the three words Sun, -, Moon the result is the
        // localized Sun name, the minus sign and the localized Moon name, with no leading or
        // trailing blank.
        out += (out.empty() ? "" : " ") + w;
    }
    return out;
}

// Every text from the language file or the chart passes through this before it enters the HTML, so
// a name containing < or & shows as typed.
QString Escaped(const std::string& s) { return Q(s).toHtmlEscaped(); }

}  // namespace

TLotsPane::TLotsPane(QWidget* parent) : QTextBrowser(parent) {
    setObjectName("reLots");
    setFrameShape(QFrame::NoFrame);
    setOpenLinks(false);
}

void TLotsPane::Init(TPageHost& host) {
    h_ = &host;
    Retranslate();
}

// The composite slot has no lots list here; a change in slot One or Two rebuilds the whole pane.
void TLotsPane::Update(tOneTwoCo slot) {
    if (slot != tOneTwoCo::co) Refresh();
}

void TLotsPane::Retranslate() {
    // The pane sits in a tab page whose parent is the tab widget's internal stack, so the tab
    // widget is two parents up; outside a tab widget the caption step is skipped.
    if (auto* tabs = qobject_cast<QTabWidget*>(parentWidget() ? parentWidget()->parentWidget() : nullptr))
        tabs->setTabText(tabs->indexOf(this), Q(Text("LotsTitle")));
    Refresh();
}

void TLotsPane::Refresh() {
    // Before Init there is no host to read from, so the pane stays as it is.
    if (!h_) return;
    const tWorkspace& ws = h_->Workspace();
    QString html;
    // Only slots 0 and 1 are listed; a slot without a chart contributes nothing, not even its
    // heading.
    for (int s = 0; s < 2; ++s) {
        const tSlotState& st = ws.Slots[s];
        if (!st.Chart) continue;
        html += "<p><b>" + Escaped(h_->SlotFields(s).Person) + "</b></p>";
        if (st.Chart->Lots.empty()) {
            html += "<p>" + Escaped(Text("LotsNone")) + "</p>";
            continue;
        }
        html += "<table cellspacing=\"0\" cellpadding=\"1\">";
        for (const tLotPosition& l : st.Chart->Lots) {
            // One row: the name under the "Lot" + name language key, the zodiac position trimmed
            // and in monospace, the house right-aligned, and the formula for the day or night
            // variant recorded in the lot.
            html += "<tr><td>" + Escaped(Text(std::string("Lot") + LotName(l.Lot))) + "&nbsp;</td><td><tt>" +
                    Escaped(TrimBlanks(FormatZodiac(l.Lon))) + "</tt>&nbsp;</td><td align=\"right\">" +
                    QString::number(l.House) + "&nbsp;</td><td>" + Escaped(FormulaText(l.Lot, l.Night)) +
                    "</td></tr>";
        }
        html += "</table>";
    }
    // The whole document is replaced on every refresh.
    setHtml(html);
}

}  // namespace zd
