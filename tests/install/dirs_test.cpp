// The layout of the program's files: a program directory of its own (the build folder) against
// an installed tree, and the user's folders from the environment.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/dirs.h"
#include "tests/install/support.h"

namespace fs = std::filesystem;
using namespace zd;

namespace {

void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// Sets environment variables for one scope and puts the old values back.
class tEnv {
public:
    void Set(const char* name, const std::optional<std::string>& value) {
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    }
    ~tEnv() {
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
            it->second ? setenv(it->first, it->second->c_str(), 1) : unsetenv(it->first);
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

}  // namespace

TEST(ProgramDirs, InstalledTreeAgainstProgramDirectory) {
    tTempDir t;
    const std::string p = t.Str() + "prefix/";
    Touch(p + "share/zodiarch/res.lng");
    Touch(t.Path / "build/bin/res.lng");
    Touch(t.Path / "bare/bin/zodiarch");
    struct Case {
        std::string exe;
        bool installed;
        std::string programDir, helperDir;
    } cases[] = {
        // Installed: the programs and the helper alike find the data of their prefix.
        {p + "bin/zodiarch-cli", true, p + "share/zodiarch/", p + "libexec/zodiarch/"},
        {p + "libexec/zodiarch/zodiarch-cli-draw", true, p + "share/zodiarch/", p + "libexec/zodiarch/"},
        // The build folder is a program directory although its folder is called "bin".
        {t.Str() + "build/bin/zodiarch", false, t.Str() + "build/bin/", t.Str() + "build/bin/"},
        // A "bin" without installed data beside it, and any other folder.
        {t.Str() + "bare/bin/zodiarch", false, t.Str() + "bare/bin/", t.Str() + "bare/bin/"},
        {t.Str() + "portable/zodiarch", false, t.Str() + "portable/", t.Str() + "portable/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe);
        const tProgramDirs d = FindProgramDirs(c.exe);
        EXPECT_EQ(d.Installed, c.installed);
        EXPECT_EQ(d.ProgramDir, c.programDir);
        EXPECT_EQ(d.HelperDir, c.helperDir);
        EXPECT_EQ(IsInstalledProgramDir(d.ProgramDir), c.installed);
    }
}

TEST(ProgramDirs, UserFoldersFollowTheDesktopsVariables) {
    tTempDir t;
    const std::string home = t.Str() + "home";
    tEnv env;
    env.Set("HOME", home);
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    env.Set("XDG_CACHE_HOME", std::nullopt);
    EXPECT_EQ(UserConfigDir(), home + "/.config/Zodiarch/");
    EXPECT_EQ(UserCacheDir(), home + "/.cache/Zodiarch/");
    EXPECT_EQ(UserChartsDir(), home + "/Documents/Zodiarch/charts/");

    // A localized documents folder from user-dirs.dirs; a relative variable is ignored.
    Touch(t.Path / "cfg/user-dirs.dirs");
    std::ofstream(t.Path / "cfg/user-dirs.dirs") << "# comment\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
                                                    "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n";
    env.Set("XDG_CONFIG_HOME", t.Str() + "cfg");
    env.Set("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(UserConfigDir(), t.Str() + "cfg/Zodiarch/");
    EXPECT_EQ(UserCacheDir(), home + "/.cache/Zodiarch/");
    EXPECT_EQ(UserDocumentsDir(), home + "/Dokumente/Zodiarch/");
    EXPECT_EQ(UserChartsDir(), home + "/Dokumente/Zodiarch/charts/");

    // Without a home there is no user folder to offer.
    env.Set("HOME", std::nullopt);
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    EXPECT_EQ(UserConfigDir(), "");
    EXPECT_EQ(UserChartsDir(), "");
}

TEST(ProgramDirs, SettingsFileNeverBelowAnInstalledPrefix) {
    tTempDir t;
    tEnv env;
    env.Set("HOME", t.Str() + "home");
    env.Set("XDG_CONFIG_HOME", std::nullopt);
    const std::string user = t.Str() + "home/.config/Zodiarch/zodiarch.ini";
    // Installed: the user's folder, even when the prefix could be written (as by root).
    const std::string installed = t.Str() + "usr/share/zodiarch/";
    fs::create_directories(installed);
    EXPECT_EQ(SettingsFilePath(installed), user);
    // A program directory of its own keeps its settings when it can.
    const std::string portable = t.Str() + "portable/";
    fs::create_directories(portable);
    EXPECT_EQ(SettingsFilePath(portable), portable + "settings/zodiarch.ini");
    if (geteuid() != 0) {
        // One that cannot be written: the user's folder.
        fs::permissions(portable, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ(SettingsFilePath(portable), user);
        fs::permissions(portable, fs::perms::owner_write, fs::perm_options::add);
    }
}
