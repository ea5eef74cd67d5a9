// The main window's time-search lists: the transit, progression, direction and cycle lists of
// a slot's right pane with their progress dialog, the clicks on their lines (Sabian block and
// orb window on the left button, the chart of the line's moment on the right button), the
// midpoint list and selected midpoint, the Sabian list, and the derived-chart buttons.
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QProgressDialog>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <ctime>
#include <exception>

#include "app/gui/pages/datapage.h"
#include "app/gui/window/mainwindow.h"
#include "core/chartcalc.h"
#include "core/lang.h"
#include "core/transitclick.h"
#include "model/panelogic.h"
#include "render/qtstr.h"

namespace zd {
namespace {

// Copies every line of the pane into plain strings. The click handler compares block numbers with
// indexes into this vector and passes it to the Sabian functions of the core.
std::vector<std::string> PaneLines(const TTextPane* pane) {
    std::vector<std::string> out;
    for (const QString& l : pane->AllLines()) out.push_back(S(l));
    return out;
}

// Removes lines first..last (inclusive) of the pane.
void RemoveLines(TTextPane* pane, int first, int last) {
    // Takes blocks first to last as one selection. Block numbers past the document's end leave the
    // pane unchanged.
    QTextDocument* doc = pane->document();
    QTextBlock a = doc->findBlockByNumber(first), b = doc->findBlockByNumber(last);
    if (!a.isValid() || !b.isValid()) return;
    QTextCursor c(doc);
    QTextBlock after = b.next();
    if (after.isValid()) {
        c.setPosition(a.position());
        c.setPosition(after.position(), QTextCursor::KeepAnchor);
    } else {
        // The last lines: take the line break before them with them.
        c.setPosition(std::max(0, a.position() - 1));
        // With first at 0 the anchor stays at 0, so the whole document from the start is removed.
        c.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    }
    c.removeSelectedText();
    // Both editing helpers call this after changing the document, so the pane's count follows
    // every removal and insertion.
    pane->SyncLineCount();
}

// Inserts lines before line at (or at the end) in plain 8-point sans serif.
void InsertLines(TTextPane* pane, int at, const std::vector<std::string>& lines) {
    QTextDocument* doc = pane->document();
    // A fixed format is used so the inserted lines do not take on the style of the block the
    // cursor lands in.
    QTextCharFormat f;
    f.setFontFamilies({SansFamily()});
    f.setFontPointSize(8);
    f.setFontWeight(QFont::Normal);
    f.setForeground(pane->palette().color(QPalette::WindowText));
    QTextBlock b = doc->findBlockByNumber(at);
    QTextCursor c(doc);
    if (b.isValid() && at < pane->LinesWritten()) {
        c.setPosition(b.position());
        for (const std::string& l : lines) {
            c.insertText(Q(l), f);
            c.insertBlock();
        }
    } else {
        // At the end the break comes first, so no empty block is left after the last inserted
        // line.
        c.movePosition(QTextCursor::End);
        for (const std::string& l : lines) {
            c.insertBlock();
            c.insertText(Q(l), f);
        }
    }
    pane->SyncLineCount();
}

// Writes one list line in its own style; only lines marked Small get the extra block format below.
void PaneLineOut(TTextPane* pane, const tPaneLine& l) {
    LineOut(pane, l.Style, Q(l.Text));
    if (!l.Small) return;
    // The narrow separator line: its empty block takes the height of a 7-point font.
    QTextCursor c(pane->document());
    c.movePosition(QTextCursor::End);
    QTextCharFormat f = c.blockCharFormat();
    f.setFontPointSize(7);
    c.setBlockCharFormat(f);
}

// The year is taken in UTC via gmtime_r, so around the turn of the year it can differ from the
// local year. It goes into the transit request as the current year.
int CurrentYear() {
    std::time_t now = std::time(nullptr);
    std::tm t{};
    gmtime_r(&now, &t);
    return t.tm_year + 1900;
}

}  // namespace

// ---- Sabian symbols ---------------------------------------------------------------------

bool TMainWindow::LoadSabians() {
    // Symbols are cached per language suffix. Asking again for the same suffix only reports the
    // state of the set already held.
    if (Ws.SabiansLoadedFor == S(LanSabSuffix)) return Ws.Sabians.Enabled();
    // The suffix is recorded before loading, so a failed load is not tried again until the suffix
    // changes.
    Ws.SabiansLoadedFor = S(LanSabSuffix);
    // Starts from an empty set, so nothing of an earlier language is kept alongside a new load.
    Ws.Sabians = tSabians{};
    return Ws.Sabians.Load(S(HelpDir()) + SabianFileName(S(LanSabSuffix))).IsOk();
}

// A locked slot is left untouched. Otherwise the tab caption and heading are set even when the
// slot has no planets; the pane is then left cleared and empty.
void TMainWindow::WriteSabianList(tOneTwoCo slot) {
    const int s = Idx(slot);
    if (Ws.Slots[s].Locked) return;
    LoadSabians();
    SetRight(s, Q(SlotMark(s)) + " " + Tx("Sabian Symbols"));
    DataPage->ListHeading(s, Tx("Sabian Symbols"), "");
    reText[s]->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    reText[s]->Clear();
    const tPlanetList* list = Ws.Slots[s].Planets.get();
    if (!list) return;
    const bool unknown = slot == tOneTwoCo::one   ? Ws.Slots[0].TimeUnknown
                         : slot == tOneTwoCo::two ? Ws.Slots[1].TimeUnknown
                                                  : Ws.Slots[2].TimeUnknown;
    // The last argument marks the combined slot; the time-unknown flag is chosen per slot just
    // above.
    for (const tPaneLine& l : zd::WriteSabianList(*list, unknown, Ws.Sabians, slot == tOneTwoCo::co))
        PaneLineOut(reText[s], l);
    // The cursor goes back to the start so the pane shows the top of the list.
    QTextCursor c(reText[s]->document());
    c.setPosition(0);
    reText[s]->setTextCursor(c);
}

// ---- Midpoints ------------------------------------------------------------------------------

void TMainWindow::WriteMidpointList(tOneTwoCo slot) {
    // Unlike the Sabian list, a slot without planets returns before the caption, heading or pane
    // are changed.
    const int s = Idx(slot);
    if (Ws.Slots[s].Locked) return;
    const tPlanetList* list = Ws.Slots[s].Planets.get();
    if (!list) return;
    tMidpointList ml = zd::WriteMidpointList(
        slot, *list, BirthMenuCode(combo_Birthplanet->currentIndex(), LilithOsculating()));
    SetRight(s, Q(ml.TabCaption));
    DataPage->ListHeading(s, Q(ml.Title), "");
    reText[s]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    reText[s]->Clear();
    // Every midpoint line is written in Courier; the scroll bar was switched off above.
    for (const std::string& l : ml.Lines) LineOut(reText[s], tOutStyle::Courier, Q(l));
    QTextCursor c(reText[s]->document());
    c.setPosition(0);
    reText[s]->setTextCursor(c);
}

// ---- The time-search list ---------------------------------------------------------------------

void TMainWindow::CalcTransitList(tOneTwoCo slot) {
    const int s = Idx(slot);
    TTextPane* pane = reText[s];

    // The slot's input kind decides the search span of an event chart.
    if (slot != tOneTwoCo::co) Ws.Slots[s].Input.Kind = (slot == tOneTwoCo::two ? Two : One)->Kind();
    // The request combines the three menu selections with the current year. A request without a
    // chart returns before the pane or the progress dialog are touched.
    const tTransitRequest rq =
        Ctl.TransitRequest(slot,
                           {BirthMenuCode(combo_Birthplanet->currentIndex(), LilithOsculating()),
                            TransitMenuCode(combo_transits->currentIndex()),
                            MidpointMenuCode(combo_midpoint->currentIndex(), LilithOsculating())},
                           CurrentYear());
    if (!rq.Chart) return;

    // The hooks capture s and pane by reference, so they hold only for the duration of the
    // calculation call below.
    tTransitHooks hooks;
    hooks.Locked = Ws.Slots[s].Locked;
    // Only a Yes answer unticks the lock, runs the data page's lock handling and clears the pane;
    // returning false keeps the locked pane.
    hooks.AskUnlock = [&](const std::string& q) {
        if (Msg().Show(tMsgType::Warning, tMsgButtons::YesNo, q) != tMsgAnswer::Yes) return false;
        Lock[s]->setChecked(false);
        DataPage->LockClick(s);
        pane->Clear();
        pane->viewport()->setCursor(Qt::ArrowCursor);
        return true;
    };
    // The dialog is reused when one still exists; the stop flag is reset at every start.
    hooks.ProgressStart = [&](const std::string& caption, int maximum) {
        CalcStop = false;
        if (!Calculating) {
            Calculating = new QProgressDialog(this);
            Calculating->setObjectName("Calculating");
            Calculating->setWindowModality(Qt::WindowModal);
            // With auto-close and auto-reset off, reaching the maximum neither hides nor resets
            // the dialog; only EndProgress ends it.
            Calculating->setAutoClose(false);
            Calculating->setAutoReset(false);
            connect(Calculating, &QProgressDialog::canceled, this, [this] { CalcStop = true; });
        }
        Calculating->reset();
        // A list still running after this long shows its progress (the window's property
        // "progressAfterMs" shortens it for the tests).
        const QVariant after = property("progressAfterMs");
        Calculating->setMinimumDuration(after.isValid() ? after.toInt() : 4000);
        Calculating->setWindowTitle(Tx("Calculating"));
        Calculating->setLabelText(Q(caption));
        // A maximum of at least 1 avoids the 0..0 range, which Qt shows as a busy indicator.
        Calculating->setRange(0, std::max(maximum, 1));
        Calculating->setValue(0);
        // The pane stays hidden while the run writes into it; both exit paths below show it again.
        pane->hide();
    };
    // The position is clamped to the range. Processing events lets the Cancel button and its
    // canceled signal act. Returning false asks the calculation to stop.
    hooks.Progress = [&](int position) {
        if (Calculating) Calculating->setValue(std::min(position, Calculating->maximum()));
        QApplication::processEvents();
        if (Calculating && Calculating->wasCanceled()) CalcStop = true;
        return !CalcStop;
    };
    hooks.LineOut = [&](const tPaneLine& l) { PaneLineOut(pane, l); };

    // The wait cursor is restored on both the error path and the normal path.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    tTransitRun run;
    try {
        run = zd::CalcTransitList(rq, hooks);
    } catch (const std::exception& e) {
        // The lines written so far stay; the window stays usable.
        QApplication::restoreOverrideCursor();
        EndProgress();
        pane->show();
        Msg().Error(e.what());
        return;
    }
    QApplication::restoreOverrideCursor();
    EndProgress();
    pane->show();
    if (!run.Done) return;  // the locked pane was kept

    // Only a finished run is kept and changes the tab caption, heading and scroll bar.
    Ctl.KeepTransitRun(slot, run);
    SetRight(s, Q(run.TabCaption));
    DataPage->ListHeading(s, Q(run.Title), Q(run.Subtitle));
    pane->setVerticalScrollBarPolicy(run.ScrollBar ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // The pointing-hand cursor is set only when the run carries no refusal key.
    if (run.RefusalKey.empty()) pane->viewport()->setCursor(Qt::PointingHandCursor);
    // -1 means no Sabian block is open; the click handler ignores clicks while the value is -2.
    Ws.Slots[s].SabiansActive = -1;

    // The line of the scroll year stands five lines below the top.
    QTextCursor c(pane->document());
    c.setPosition(0);
    pane->setTextCursor(c);
    // Example: a scroll line of 12 puts block 7 at the top, and a scroll line of 3 puts block 0
    // there. The scroll bar is set to the block's top in document coordinates.
    if (run.ScrollLine >= 0) {
        QTextBlock b = pane->document()->findBlockByNumber(std::max(0, run.ScrollLine - 5));
        if (b.isValid()) {
            const qreal y = pane->document()->documentLayout()->blockBoundingRect(b).top();
            pane->verticalScrollBar()->setValue(static_cast<int>(y));
        }
    }
}

void TMainWindow::EndProgress() {
    if (!Calculating) return;
    // The dialog would show itself once its delay has passed if a run ended before that:
    // stop that timer and let the dialog go with the run.
    Calculating->reset();
    Calculating->hide();
    Calculating->deleteLater();
    // Clearing the pointer makes the next progress start build a new dialog.
    Calculating = nullptr;
}

// ---- Clicks on the lines of a list --------------------------------------------------------------

void TMainWindow::reTextMouseDown(TTextPane* sender, Qt::MouseButton button, QPoint pos) {
    // Any pane other than the first two is treated as the combined slot.
    const int s = sender == reText[0] ? 0 : sender == reText[1] ? 1 : 2;
    const tOneTwoCo slot = static_cast<tOneTwoCo>(s);
    // While text is selected a click does nothing, so selecting text in a list triggers no action.
    if (Ws.Slots[s].SabiansActive == -2 || sender->textCursor().hasSelection()) return;
    // Any other button than the left one acts on the list's line, not on the pane's text.
    if (button != Qt::LeftButton) sender->SkipContextMenu();
    const int k = sender->cursorForPosition(pos).blockNumber();
    std::vector<std::string> lines = PaneLines(sender);
    // Clicks outside the pane's lines are ignored.
    if (k < 0 || k >= static_cast<int>(lines.size())) return;
    const tChartData& cd = Ws.Slots[s].TransitListChart;

    if (button == Qt::LeftButton) {
        LoadSabians();
        const int before = Ws.Slots[s].SabiansActive;
        const std::vector<std::string> old = lines;
        auto orb = [&](const tTransit& r) {
            return TransitOrbWindow(
                r, cd.TransitBody, cd.ProgrMode, cd.ZoneHours, cd.Lon, cd.GregFlag,
                tCalcSettings{Ws.Settings.HouseSystem, Ws.Settings.ZodiacMode == 1, LilithOsculating(),
                              Ws.Settings.LowGlyphs, S(EphDir()), Ws.Settings.Ayanamsa});
        };
        // SabianLeftClick updates the line copy and the active block index; false means there is
        // nothing to change in the pane.
        if (!SabianLeftClick(lines, Ws.Slots[s].SabiansActive, k, Ws.Slots[s].Transits, Ws.Sabians, orb))
            return;
        if (before >= 0) {
            // The old block's end is looked up in the unchanged copy, since that copy matches what
            // the pane still shows.
            int e = SabianBlockEnd(old, before);
            if (e >= 0) RemoveLines(sender, before, e);
        }
        const int L = Ws.Slots[s].SabiansActive;
        if (L >= 0) {
            int e = SabianBlockEnd(lines, L);
            if (e >= L) {
                // Lines L..e of the updated copy are written into the pane. SabiansStart records
                // the character position where the block begins.
                InsertLines(sender, L, std::vector<std::string>(lines.begin() + L, lines.begin() + e + 1));
                Ws.Slots[s].SabiansStart = sender->document()->findBlockByNumber(L).position();
            }
        }
        return;
    }

    // Right (or middle) button: the chart of the line's moment in the other input.
    int line = k;
    const int L = Ws.Slots[s].SabiansActive;
    if (L >= 0) {
        const int e = SabianBlockEnd(lines, L);
        if (e >= L) {
            RemoveLines(sender, L, e);
            if (line >= L && line <= e) {
                Ws.Slots[s].SabiansActive = -1;
                return;
            }
            if (line > e) line -= e - L + 1;
        }
    }
    Ws.Slots[s].SabiansActive = -1;
    // Lines past the end of the kept transits do nothing, and the open block stays closed.
    if (line >= static_cast<int>(Ws.Slots[s].Transits.size())) return;
    const tClickChart cc =
        ClickChart(Ws.Slots[s].Transits[line], slot, cd.TransitBody, cd.ZoneHours, cd.Lon, cd.GregFlag);
    if (!cc.Valid) return;
    // Leaves the cycle mode, so the chart is computed in the birth-chart mode.
    if (Ws.CycleMode) button_mundaneClick();
    TSlotPanel* target = Panel(cc.Target);
    TSlotPanel* other = cc.Target == tOneTwoCo::one ? Two : One;
    InBox->setCurrentWidget(cc.Target == tOneTwoCo::one ? PageOne : PageTwo);
    // A true answer from the save question stops the load.
    if (AskSaveChart(false)) return;
    tSlotInput in = target->ToInput();
    const tSlotInput from = other->ToInput();
    // Person, date and time come from the clicked line. Zone, place and relocation lists come from
    // the other panel; relocation is reset and the chart becomes an event.
    in.Person = cc.Person;
    in.Date = cc.Date;
    in.Time = cc.Time;
    in.TZ = from.TZ;
    in.Place = from.Place;
    in.Lon = from.Lon;
    in.Lat = from.Lat;
    in.TZName = from.TZName;
    in.Country = from.Country;
    in.DST = from.DST;
    in.Via.clear();
    in.Comment.clear();
    in.Kind = tChartKind::event;
    in.Source = 0;
    in.RelocPlaces = from.RelocPlaces;
    in.CountryList = from.CountryList;
    in.LonList = from.LonList;
    in.LatList = from.LatList;
    in.RelocIndex = -1;
    in.RelocOn = false;
    // Filling is true only while the panel is filled from the input and its list labels are
    // refreshed.
    target->Filling = true;
    target->FromInput(in);
    target->RefreshListLabels();
    target->Filling = false;
    (cc.Target == tOneTwoCo::one ? Ws.Slots[0].CalcWhat : Ws.Slots[1].CalcWhat) =
        static_cast<tDerivedMode>(cc.CalcWhat);
    target->SetCalcWhat(static_cast<tDerivedMode>(cc.CalcWhat));
    const int t = Idx(cc.Target);
    LeftBox->setTabText(LeftBox->indexOf(tabNatal[t]), target->person->text());
    RefreshAll(false);
    RightArea->setCurrentWidget(cc.Target == tOneTwoCo::one ? PageWheelOne : PageWheelTwo);
}

// ---- Derived-chart buttons ------------------------------------------------------------------------

void TMainWindow::DerivedModeClick(tOneTwoCo pressed, QObject* Sender) {
    // The button's tag is its derived mode (0 the radix).
    const int tag =
        Sender ? std::clamp(Sender->property("Tag").toInt(), 0, static_cast<int>(cwLunarReturn)) : 0;
    const tDerivedMode mode = static_cast<tDerivedMode>(tag);
    const bool one = pressed == tOneTwoCo::one;
    InBox->setCurrentWidget(one ? PageOne : PageTwo);
    if (mode == tDerivedMode::radix) {
        (one ? Ws.Slots[0].CalcWhat : Ws.Slots[1].CalcWhat) = tDerivedMode::radix;
        Panel(pressed)->SetCalcWhat(tDerivedMode::radix);
    } else {
        // The target slot is chosen from the pressed side, whether each panel holds an event and
        // the two names. Err13 shows a message and changes no mode.
        const tDerivedTarget d = DerivedModeTarget(pressed, One->IsEvent(), Two->IsEvent(),
                                                   S(One->person->text()), S(Two->person->text()));
        if (d.Err13) {
            Msg().Information(MultiPartText("Err13"));
        } else {
            (d.Slot == tOneTwoCo::one ? Ws.Slots[0].CalcWhat : Ws.Slots[1].CalcWhat) = mode;
            Panel(d.Slot)->SetCalcWhat(mode);
            InBox->setCurrentWidget(d.Slot == tOneTwoCo::one ? PageOne : PageTwo);
            if (IsReturnMode(mode)) {
                // A return chart is shown on its own wheel with the natal chart as second ring.
                const int s = Idx(d.Slot);
                // The other slot's chart becomes the second ring, and the synastry button reads
                // off.
                Ws.Slots[s].Overlay = s == 0 ? tOverlay::chartTwo : tOverlay::chartOne;
                QPushButton* syn = s == 0 ? SynButtonOne : SynButtonTwo;
                if (syn) syn->setText(Tx("SynOff"));
                RightArea->setCurrentWidget(s == 0 ? PageWheelOne : PageWheelTwo);
            }
        }
    }
    // The refresh runs on every path, also after Err13; the argument is true only for calls coming
    // from a button.
    RefreshAll(Sender != nullptr);
}

}  // namespace zd
