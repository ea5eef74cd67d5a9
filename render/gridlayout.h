// Where an aspect grid put its cells and texts (see aspectgrid.h).
#pragma once

#include <QRect>
#include <vector>

#include "core/aspects.h"

namespace zd {

struct tGridLayout {
    bool Square = false;  // two charts
    QRect Area;
    struct tCell {
        QRect Box;
        int First = -1;   // entry of the first list (the second chart's when Square)
        int Own = -1;     // entry of the own list
        int Aspect = -1;  // index in the set's aspects (the one shown), -1 when empty
    };
    std::vector<tCell> Cells;  // pair cells (not the diagonal or the headers)
    std::vector<QRect> Texts;  // ink boxes of everything written (glyphs, orbs, captions)
    std::vector<QRect> Boxes;  // for each text, the box it has to stay inside
    tAspectSet Set;            // the aspects shown
};

}  // namespace zd
