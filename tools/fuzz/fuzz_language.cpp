// libFuzzer target: any bytes as a language file (UTF-8, UTF-16 or Windows-1252). Every text it
// gives is UTF-8.
#include <cstdint>
#include <string>

#include "core/lang.h"
#include "tools/fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    zd::tLanguage lang;
    lang.LoadBytes(bytes);
    // The first key of the file, whatever it is, and a few the program asks for.
    const std::string key = bytes.substr(0, bytes.find('='));
    for (const std::string& k : {key, std::string("ErrNotSaved"), std::string("Err04")})
        Check(zd::IsValidUtf8(lang.Text(k)));
    return 0;
}
