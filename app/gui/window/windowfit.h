// The main window on its screen and at the keyboard: the window kept, frame included, within the
// part of its screen the desktop leaves free, and the window's standard keys.
#pragma once

#include <QSize>

namespace zd {

class TMainWindow;

// Keeps the window and its frame within the available geometry of its screen (or of a screen of
// the given logical size, for tests): no larger than that, moved inside it; maximized windows
// keep their state.
void FitWindowToScreen(TMainWindow& w, QSize simulatedScreen);

// The window's keys: Ctrl+O open, Ctrl+S save, Ctrl+Shift+S save as, Ctrl+P print, Ctrl+E export,
// Ctrl+C copy the wheel (outside text fields), F5 compute, F1 tutorial, Ctrl+Q quit, Alt+Left and
// Alt+Right a day back or on, Ctrl+Tab / Ctrl+PgDn and their reverses the next or previous page.
// The buttons' hints show their keys.
void InstallWindowShortcuts(TMainWindow& w);

}  // namespace zd
