// libFuzzer target: any bytes as a group file. The entries read are written and read back the same.
#include <cstdint>
#include <string>
#include <vector>

#include "files/group.h"
#include "tools/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zd::fuzz::LoadEnglish();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> entries = zd::GroupEntriesOfBytes(bytes);
    for (const std::string& e : entries) {
        Check(!e.empty() && e.find_first_of("\r\n") == std::string::npos);
        (void)zd::GroupEntryFile(e, "/data");
    }
    Check(zd::GroupEntriesOfBytes(zd::GroupFileBytes(entries)) == entries);
    return 0;
}
