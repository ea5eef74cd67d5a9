// Shared by the fuzz targets: the English texts loaded once, and a check that aborts (a finding)
// with the line that failed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/format.h"
#include "core/lang.h"

namespace zd::fuzz {

// The folder of the program's data files: $ZD_FUZZ_DATA, else "data".
inline std::string DataDir() {
    const char* dir = std::getenv("ZD_FUZZ_DATA");
    return dir ? dir : "data";
}

inline void LoadEnglish() {
    (void)CurrentLanguage().LoadFile(DataDir() + "/res.lng");
    ReloadDirectionTexts();
}

inline void CheckAt(bool ok, const char* file, int line) {
    if (ok) return;
    std::fprintf(stderr, "check failed at %s:%d\n", file, line);
    std::abort();
}

}  // namespace zd::fuzz

#define Check(x) ::zd::fuzz::CheckAt((x), __FILE__, __LINE__)
