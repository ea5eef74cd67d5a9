// libFuzzer target: any bytes as the settings file, read as the program starts.
#include <cstdint>
#include <string>

#include "model/settings.h"
#include "tools/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    zd::fuzz::LoadEnglish();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zd::tIniDocument ini;
    ini.Parse(std::string(reinterpret_cast<const char*>(data), size));
    const zd::tStartSettings s = zd::ReadStartSettings(ini, "/program");
    (void)s;
    return 0;
}
