// Shared by the installation tests: a temporary folder and shell quoting.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace zd {

// A fresh folder below the test's temporary folder, removed at the end.
struct tTempDir {
    std::filesystem::path Path;
    tTempDir() {
        std::string tpl = testing::TempDir() + "/zd_install_XXXXXX";
        if (mkdtemp(tpl.data())) Path = tpl;
    }
    ~tTempDir() {
        std::error_code ec;
        if (!Path.empty()) std::filesystem::remove_all(Path, ec);
    }
    std::string Str() const { return Path.string() + "/"; }
};

// A word for the shell, in single quotes.
inline std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// True when the shell finds the program.
inline bool HaveTool(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace zd
