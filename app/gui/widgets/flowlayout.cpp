/*
 * Lays out items in wrapping rows through one routine, Place, which serves both measuring
 * (heightForWidth, and minimumSize in column mode) and laying out (setGeometry), so the height
 * reported for a width is the height the items really take. Items keep their insertion order; a
 * row is committed once the next item would pass the right edge, or after every item in column
 * mode. A small event filter lets a scroll area refit its widget whenever that widget's layout
 * asks for a new layout.
 */
#include "app/gui/widgets/flowlayout.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>

#include <QWidget>
#include <algorithm>

namespace zd {

TFlowLayout::TFlowLayout(QWidget* parent, int hSpacing, int vSpacing)
    : QLayout(parent), hSpace_(hSpacing), vSpace_(vSpacing) {
    setContentsMargins(0, 0, 0, 0);
}

TFlowLayout::~TFlowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void TFlowLayout::SetColumn(bool column) {
    if (column_ == column) return;
    column_ = column;
    // Invalidating makes the next layout pass measure and place the items again in the new mode.
    invalidate();
}

void TFlowLayout::addItem(QLayoutItem* item) { items_.append(item); }

void TFlowLayout::AddLayout(QLayout* layout) {
    // The sub-layout is made a child of this one before it is stored as an item.
    addChildLayout(layout);
    addItem(layout);
}

void TFlowLayout::AddWidget(QWidget* w, Qt::Alignment align) {
    addWidget(w);
    if (align) setAlignment(w, align);
}

QLayoutItem* TFlowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_.at(index) : nullptr;
}

QLayoutItem* TFlowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

// A rect of height 0 at the origin with apply false only measures, so no item is moved.
int TFlowLayout::heightForWidth(int width) const { return Place(QRect(0, 0, width, 0), false); }

QSize TFlowLayout::minimumSize() const {
    // As narrow as the widest item; as high as the items need at that width.
    QSize size;
    for (const QLayoutItem* item : items_)
        if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    size += QSize(m.left() + m.right(), m.top() + m.bottom());
    // In column mode the items stack, so the minimum height is the full stacked height at the
    // widest item's width.
    if (column_) size.setHeight(heightForWidth(size.width()));
    return size;
}

QSize TFlowLayout::sizeHint() const {
    // All items in one row (or, in column mode, one below the other).
    int w = 0, h = 0, shown = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        const QSize s = item->sizeHint();
        if (column_) {
            w = std::max(w, s.width());
            h += s.height() + (shown ? vSpace_ : 0);
        } else {
            w += s.width() + (shown ? hSpace_ : 0);
            h = std::max(h, s.height());
        }
        ++shown;
    }
    const QMargins m = contentsMargins();
    return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

void TFlowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    Place(rect, true);
}

int TFlowLayout::Place(const QRect& rect, bool apply) const {
    const QRect r = rect.marginsRemoved(contentsMargins());
    int x = r.x(), y = r.y(), rowHeight = 0;
    // The items of the current row, placed once the row's height is known (aligned at its top).
    QList<QPair<QLayoutItem*, QRect>> row;
    auto flush = [&] {
        if (apply)
            for (auto& [item, g] : row) {
                QRect at = g;
                // In column mode an item that expands horizontally and has no alignment takes the
                // whole width; a centred item is moved to the middle.
                if (column_ && (item->expandingDirections() & Qt::Horizontal) && !item->alignment())
                    at.setWidth(r.width());
                else if (column_ && (item->alignment() & Qt::AlignHCenter))
                    at.moveLeft(r.x() + (r.width() - at.width()) / 2);
                item->setGeometry(at);
            }
        row.clear();
    };
    for (QLayoutItem* item : items_) {
        if (item->isEmpty()) continue;
        // An item is at most as wide as the rect (at least 1) but never narrower than its own
        // minimum: a 120-wide hint in an 80-wide rect becomes 80 unless its minimum is wider.
        QSize s = item->sizeHint().boundedTo(QSize(std::max(1, r.width()), QWIDGETSIZE_MAX));
        s = s.expandedTo(item->minimumSize().boundedTo(QSize(std::max(1, r.width()), QWIDGETSIZE_MAX)));
        if (item->hasHeightForWidth()) s.setHeight(item->heightForWidth(s.width()));
        // An empty row always takes the item, so an item wider than the rect still gets a row of
        // its own.
        const bool newRow = !row.isEmpty() && (column_ || x + s.width() > r.x() + r.width());
        if (newRow) {
            flush();
            x = r.x();
            y += rowHeight + vSpace_;
            rowHeight = 0;
        }
        row.append({item, QRect(QPoint(x, y), s)});
        x += s.width() + hSpace_;
        rowHeight = std::max(rowHeight, s.height());
    }
    flush();
    const QMargins m = contentsMargins();
    // The height used from the rect's top: rows of 20 and 30 with spacing 4 and no margins give 20
    // + 4 + 30 = 54.
    return y + rowHeight - rect.y() + m.bottom();
}

namespace {
class TRelayout : public QObject {
public:
    explicit TRelayout(QScrollArea* area) : QObject(area), area_(area) {}

protected:
    // The widget's new layout, or the area shown again after a change made while it was hidden:
    // the area fits the widget afresh.
    bool eventFilter(QObject* obj, QEvent* e) override {
        // The request is posted rather than sent, so the area refits after the current event;
        // returning false lets every event go on to its target.
        if ((obj != area_ && e->type() == QEvent::LayoutRequest) || (obj == area_ && e->type() == QEvent::Show))
            QCoreApplication::postEvent(area_, new QEvent(QEvent::LayoutRequest));
        return false;
    }

private:
    QScrollArea* area_;
};
}  // namespace

void FollowHeightForWidth(QScrollArea* area) {
    // The filter is a child of the area and goes with it.
    auto* relayout = new TRelayout(area);
    area->installEventFilter(relayout);
    if (QWidget* w = area->widget()) w->installEventFilter(relayout);
}

}  // namespace zd
