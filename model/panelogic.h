// Widget-free rules of the text panes: tab-caption markers of the lock buttons, the copy
// message, the right-pane captions of the slots.
#pragma once

#include <string>

namespace zd {

// The tab caption after its lock button was toggled. Only a caption beginning with "(" is
// changed: its second character becomes "o" while locked, "-" when unlocked after the pane kept
// its content across a calculation (keptTag), else the slot mark ('1', '2' or 'C').
std::string LockMarkCaption(const std::string& caption, bool locked, bool keptTag, char slotMark);

// The information shown after a pane was copied: the caption without its slot mark "(1) ",
// in double quotation marks, a blank and the text of "copied".
std::string CopiedMessage(const std::string& caption);

// Slot marks of the right-pane captions: "(1)", "(2)", "(C)".
std::string SlotMark(int slot);

}  // namespace zd
