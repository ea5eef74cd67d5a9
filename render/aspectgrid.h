// The aspect grid of a slot: the triangle of every pair of the chart's bodies and angles (the
// bodies' glyphs on the diagonal), or with a second chart on the wheel the square of the second
// chart's bodies (columns) against the chart's own (rows). Each cell shows the aspect's glyph in
// its colour and its orb in degrees and minutes with A (applying) or S (separating); a parallel
// or contra-parallel of declination is marked in the cell's corner. Drawn with QPainter onto
// any device at any size; the layout says where each cell and each text went.
#pragma once

#include <QPainter>
#include <QRect>
#include <optional>
#include <string>
#include <vector>

#include "render/gridlayout.h"
#include "render/wheel.h"

namespace zd {

// The bodies of a list that stand on the grid (the valid ones that take part in aspects).
std::vector<int> GridEntries(const tPlanetList& list, bool timeUnknown, bool showMinors,
                             const tMinorDisplay& minors);

// The orb as the grid writes it: degrees and minutes and A, S or nothing (exact, unknown).
std::string GridOrbText(const tAspect& a);

// Paints the grid of a slot's drawing into area (painter units); returns the layout.
tGridLayout PaintAspectGrid(QPainter& p, const tSlotDrawing& in, const tWheelSettings& settings,
                            const QRect& area);

// The pair cell at a point of the grid, if any.
std::optional<tGridLayout::tCell> GridCellAt(const tGridLayout& layout, QPoint pt);

// The size of the grid view on screen: the picture's width from the view's left edge (it
// takes the text column's place), and its height.
QSize GridSurfaceSize();

}  // namespace zd
