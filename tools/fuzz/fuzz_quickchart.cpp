// libFuzzer target: any bytes as a Quick*Chart list. Each line becomes a chart file or is refused
// with a reason; a chart file made reads back cleanly and its name is a plain file name.
#include <cstdint>
#include <string>
#include <vector>

#include "core/slotinput.h"
#include "files/aaf.h"
#include "files/group.h"
#include "tools/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zd::fuzz::LoadEnglish();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& line : zd::SplitAafLines(bytes)) {
        const zd::tResult<zd::tQuickChartFile> chart = zd::QuickChartToAaf(line);
        if (!chart) {
            Check(!chart.Message().empty());
            continue;
        }
        const std::string& name = chart->FileName;
        Check(name.size() > 4 && name.compare(name.size() - 4, 4, ".aaf") == 0);
        Check(name.find('/') == std::string::npos && name.find('\0') == std::string::npos);
        Check(name != ".aaf" && name[0] != '.');
        std::vector<std::string> lines = chart->Lines;
        zd::tSlotInput slot;
        Check(zd::ReadAAF(lines, slot) == zd::kAafOk);
        Check(zd::IsValidUtf8(slot.Person + slot.Place + slot.Country + slot.TZName));
    }
    return 0;
}
