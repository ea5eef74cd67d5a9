// The wait cursor for as long as a piece of work runs; the normal cursor comes back however it
// ends.
#pragma once

#include <QApplication>

namespace zd {

struct tWaitCursor {
    tWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~tWaitCursor() { QApplication::restoreOverrideCursor(); }
    tWaitCursor(const tWaitCursor&) = delete;
    tWaitCursor& operator=(const tWaitCursor&) = delete;
};

}  // namespace zd
