// libFuzzer target: large chart files built from a few fuzzed numbers and a fuzzed piece of
// text: many events, many line ends, very long lines, long comments. Reading must stay
// linear in time and bounded in memory (run with -timeout and -rss_limit_mb).
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "files/aaf.h"
#include "files/chartfile.h"
#include "tools/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zd::fuzz::LoadEnglish();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // The shape: what repeats, how often (up to about 8 MB of file), and the text it repeats.
    const int kind = data[0] % 5;
    const size_t count = (static_cast<size_t>(data[1]) << 8 | data[2]) * (1 + data[3] % 16);
    const std::string piece(reinterpret_cast<const char*>(data + 4), size - 4);
    std::string file = "#A93:Big,*,m,1.1.2000,12:00,Here,There\r\n#B93:*,47n22,8e33,1e00,0\r\n";
    auto repeat = [&](const std::string& unit) {
        const size_t n = std::min(count, (8u << 20) / std::max<size_t>(unit.size(), 1));
        file.reserve(file.size() + n * unit.size());
        for (size_t i = 0; i < n; ++i) file += unit;
    };
    switch (kind) {
        case 0:  // events
            repeat("#SUB1_EV:E" + piece + ",*,e,2.2.2001,10:00,*,*\r\n#B93:*,1n00,2e00,0e00,0\r\n");
            break;
        case 1:  // a comment followed by line ends
            file += "#COM:" + piece;
            repeat("\r\n");
            break;
        case 2:  // a comment of many short lines
            file += "#COM:x\r\n";
            repeat(piece.empty() ? std::string("y\r\n") : piece.substr(0, 8) + "\r\n");
            break;
        case 3:  // one very long line
            file += "#COM:";
            repeat(piece.empty() ? std::string("z") : piece);
            break;
        default:  // relocation places
            repeat("#SUB1_OH:^,^,^,^,^,P" + piece + ",*\r\n#B93:^,35n41,139e45,^,^\r\n");
            break;
    }
    std::vector<std::string> lines = zd::SplitAafLines(file);
    file.clear();
    file.shrink_to_fit();
    zd::tSlotInput slot;
    std::vector<std::string> messages;
    const int rc = zd::ReadAAF(lines, slot, &messages);
    Check(rc >= zd::kAafOk && rc <= zd::kAafBadNumber);
    return 0;
}
