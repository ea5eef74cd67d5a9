// libFuzzer target: any bytes as a time-zone rule file, read and evaluated at a few moments
// (in and around summer time, long ago, far ahead), with both answers to the questions asked.
#include <cstdint>
#include <string>
#include <vector>

#include "atlas/tzrules.h"
#include "files/aaf.h"
#include "tools/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zd::fuzz::LoadEnglish();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const bool german = data[0] & 1;
    const bool yes = data[0] & 2;
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string> lines = zd::SplitAafLines(bytes);
    (void)zd::ReadTZFile(lines, german);
    zd::tTZQuestions ui;
    ui.Ask = [yes](const std::string&) { return yes; };
    for (const char* when : {"1.1.1850", "30.3.1980", "26.10.1980", "1.7.2000", "31.12.2400"}) {
        const zd::tTZResult r = zd::EvaluateTZ(lines, when, "2:30", german, ui);
        Check(r.Ok || !r.Error.empty());
    }
    return 0;
}
