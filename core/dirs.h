// Where the programs find their own files and where they keep the user's.
//
// Two layouts, told apart by where the running program lies:
// - a program directory (the build's bin/ folder, or a copy of it anywhere): programs, data,
//   settings and charts side by side; what cannot be written there goes to the user's folders;
// - an installed tree below a prefix P (/usr, /usr/local or any folder the tree was moved to):
//   programs in P/bin/, helper programs in P/libexec/zodiarch/, data in P/share/zodiarch/.
//   Nothing is ever written below P: settings, charts and caches live in the user's folders.
// Every directory ends in '/'.
#pragma once

#include <string>

namespace zd {

struct tProgramDirs {
    bool Installed = false;
    std::string ProgramDir;  // the program's own files: languages, texts, atlas, img, fonts, ephe
    std::string BinDir;      // zodiarch, zodiarch-cli
    std::string HelperDir;   // zodiarch-cli-draw
};

// The layout of the program at exePath (an absolute file name). A program in P/bin/ or in
// P/libexec/zodiarch/ is installed when P/share/zodiarch/res.lng exists; anything else is a
// program directory of its own.
tProgramDirs FindProgramDirs(const std::string& exePath);

// The running program's file (resolved through /proc/self/exe; empty when that cannot be read)
// and its layout, found once.
std::string OwnExecutable();
const tProgramDirs& ProgramDirs();

// True for the data folder of an installed tree (P/share/zodiarch/).
bool IsInstalledProgramDir(const std::string& programDir);

// The user's folders, found the way desktop programs find them: $XDG_CONFIG_HOME or ~/.config,
// $XDG_CACHE_HOME or ~/.cache, and the documents folder named by XDG_DOCUMENTS_DIR in
// user-dirs.dirs or ~/Documents. Empty when neither the variable nor HOME is set.
std::string UserConfigDir();     // .../Zodiarch/
std::string UserCacheDir();      // .../Zodiarch/
std::string UserDocumentsDir();  // <documents>/Zodiarch/: relative data folders are taken below it
std::string UserChartsDir();     // <documents>/Zodiarch/charts/

// The settings file: settings/zodiarch.ini below a program directory of its own when that can
// be written (or made), zodiarch.ini in the user's configuration folder otherwise and always
// for an installed program. LegacyUserSettingsPath is where older versions kept the user's copy.
std::string SettingsFilePath(const std::string& programDir);
std::string LegacyUserSettingsPath();

}  // namespace zd
