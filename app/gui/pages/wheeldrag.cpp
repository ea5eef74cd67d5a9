// Dragging a body label of a wheel page: dropped on the wheel or on another body, the moment the
// dragged body stands there is searched and written into the moved chart's date and time, the
// chart is marked as moved and everything is computed again.
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>

#include "app/gui/pages/wheelpage.h"
#include "core/dragsearch.h"
#include "core/format.h"
#include "render/qtstr.h"
#include "render/surface.h"

namespace zd {

void TWheelPage::DragStarted() {
    // The first half second of a drag is not taken as a swipe of the page.
    DragDropOngoing = true;
    dragDropSince_ = QDateTime::currentMSecsSinceEpoch();
    if (!waitALittle_) {
        waitALittle_ = new QTimer(this);
        waitALittle_->setInterval(100);
        connect(waitALittle_, &QTimer::timeout, this, [this] {
            if (QDateTime::currentMSecsSinceEpoch() - dragDropSince_ > 500) {
                waitALittle_->stop();
                DragDropOngoing = false;
            }
        });
    }
    waitALittle_->start();
}

void TWheelPage::BodyDropped(int tag, QPoint globalPos) {
    // The combined chart has no moment of its own to move.
    if (Slot == 2 || !drawn_) return;
    const QPoint at = Space->mapFromGlobal(globalPos);
    if (!Space->rect().contains(at)) return;
    const int s = tag % 100;
    const bool overlay = tag >= 100;
    const bool lil = Ws().Settings.Lilith == 1;
    int code, entry;
    if (!DragBodyOfIndex(s, lil, &code, &entry)) return;
    // The moved chart: this wheel's own for its own ring, the other slot's for the second ring.
    const int moved = overlay ? 1 - Slot : Slot;
    const int base = 1 - moved;
    const tPlanetList* L = Ws().Slots[moved].Planets.get();
    if (!L || entry >= static_cast<int>(L->size()) || !(*L)[entry].Valid) return;
    const tChartData& cd = Ws().Slots[moved].Data;
    // The wheel's rotation: its chart's AC, or 0 Aries with an unknown time.
    const double wheelAC = pic_.WheelOffset;

    // Dropped on another visible label: onto that body; else on the wheel at that angle.
    double g;
    const TBodyLabel* onto = nullptr;
    for (int ring = 0; ring < 2 && !onto; ++ring)
        for (TBodyLabel* l : labels_[ring])
            if (l->isVisible() && l->Tag() != tag && l->geometry().contains(at)) {
                onto = l;
                break;
            }
    if (onto) {
        const int t = onto->Tag(), s2 = t % 100;
        const tPlanetList* list = Ws().Slots[t >= 100 ? 1 - Slot : Slot].Planets.get();
        int c2, e2;
        if (!list || !DragBodyOfIndex(s2, lil, &c2, &e2) || e2 >= static_cast<int>(list->size())) return;
        g = (*list)[e2].PlanetPos;
        if (s2 == 19) g = ReduceMod(g + 180.0, 360.0);
    } else {
        const QPointF unit = ToPicture(at);  // the picture is shown scaled
        g = DropLongitude(unit.x(), unit.y(), ScreenMetrics().RadiusOuter, wheelAC);
    }

    tDragRequest rq;
    rq.Code = code;
    rq.Target = g;
    rq.X0 = (*L)[entry].PlanetPos;
    rq.S0 = (*L)[0].PlanetPos;
    rq.Progressed = (*L)[entry].Progressed;
    rq.Directed = (*L)[entry].Directed;
    rq.SecondRing = overlay;
    rq.Ascendant = cd.TimeUnknown ? 0.0 : wheelAC;
    rq.Chart = cd;
    rq.BaseJD = Ws().Slots[base].Data.JD;
    rq.Settings =
        tCalcSettings{Ws().Settings.HouseSystem, Ws().Settings.ZodiacMode == 1, lil,
                      Ws().Settings.LowGlyphs,   Ws().Settings.EphDir,          Ws().Settings.Ayanamsa};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const tDragResult r = SearchDragMoment(rq);
    QApplication::restoreOverrideCursor();
    if (!r.Found) return;  // the chart stays as it is

    h_.SetSlotMoment(moved, r.Date, r.Time);
}

}  // namespace zd
