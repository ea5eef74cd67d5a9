#include "model/panelogic.h"

#include "core/lang.h"

namespace zd {

std::string LockMarkCaption(const std::string& caption, bool locked, bool keptTag, char slotMark) {
    if (caption.size() < 2 || caption[0] != '(') return caption;
    std::string c = caption;
    c[1] = locked ? 'o' : (keptTag ? '-' : slotMark);
    return c;
}

std::string CopiedMessage(const std::string& caption) {
    // The slot mark is plain ASCII, so four characters are four bytes.
    std::string rest = caption.size() > 4 ? caption.substr(4) : std::string();
    return "\"" + rest + "\" " + Text("copied");
}

std::string SlotMark(int slot) {
    static const char* marks[3] = {"(1)", "(2)", "(C)"};
    return (slot >= 0 && slot < 3) ? marks[slot] : "";
}

}  // namespace zd
