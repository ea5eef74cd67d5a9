/*
 * Works out where the running program's own files lie and where the user's files go.
 * FindProgramDirs tells an installed tree from a program directory of its own by checking for
 * P/share/zodiarch/res.lng above the executable's folder. ProgramDirs does this once, starting
 * from /proc/self/exe. The user folders come from the XDG variables with HOME fallbacks, and the
 * documents folder also comes from user-dirs.dirs. SettingsFilePath combines both to choose the
 * settings file, and an empty string marks a folder that cannot be found.
 */
#include "core/dirs.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace zd {
namespace fs = std::filesystem;

namespace {

constexpr const char* kOwnFolder = "Zodiarch/";

std::string WithSlash(std::string dir) {
    // An empty string stays empty, so callers can still test emptiness for "unknown" instead of
    // getting "/".
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// An XDG base folder: the variable when it holds an absolute path, else HOME + fallback.
std::string BaseDir(const char* variable, const char* fallback) {
    const std::string v = Env(variable);
    // A relative value is ignored: XDG_CONFIG_HOME="cfg" with HOME=/home/u gives /home/u/.config/.
    if (!v.empty() && v[0] == '/') return WithSlash(v);
    const std::string home = Env("HOME");
    if (home.empty()) return {};
    return WithSlash(home) + fallback;
}

// XDG_DOCUMENTS_DIR from the user's user-dirs.dirs ("$HOME/Dokumente" or an absolute path);
// empty when the file or the line is missing.
std::string DocumentsFromUserDirs(const std::string& home) {
    const std::string config = BaseDir("XDG_CONFIG_HOME", ".config/");
    if (config.empty()) return {};
    std::ifstream in(config + "user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        // An rfind at position 0 is a prefix test, so only lines that begin with the key are read.
        if (line.rfind(key, 0) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // substr(5) drops only "$HOME" and keeps what follows: "$HOME/Dokumente" becomes home +
        // "/Dokumente".
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        // The home folder itself means "no documents folder".
        if (v.empty() || v[0] != '/' || WithSlash(v) == WithSlash(home)) return {};
        return WithSlash(v);
    }
    return {};
}

// A path that does not exist counts as not writable.
bool Writable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }

}  // namespace

tProgramDirs FindProgramDirs(const std::string& exePath) {
    const fs::path dir = fs::path(exePath).parent_path();
    tProgramDirs d;
    // All three stay at the executable's folder unless an installed prefix is confirmed below.
    d.ProgramDir = d.BinDir = d.HelperDir = WithSlash(dir.string());
    fs::path prefix;
    // /usr/local/bin/zodiarch gives the prefix /usr/local, and /usr/libexec/zodiarch/x gives /usr.
    if (dir.filename() == "bin") prefix = dir.parent_path();
    else if (dir.filename() == "zodiarch" && dir.parent_path().filename() == "libexec")
        prefix = dir.parent_path().parent_path();
    std::error_code ec;
    // Passing ec keeps a filesystem error from throwing, and such an error counts as not
    // installed.
    if (prefix.empty() || !fs::is_regular_file(prefix / "share/zodiarch/res.lng", ec)) return d;
    d.Installed = true;
    d.ProgramDir = WithSlash((prefix / "share/zodiarch").string());
    d.BinDir = WithSlash((prefix / "bin").string());
    d.HelperDir = WithSlash((prefix / "libexec/zodiarch").string());
    return d;
}

std::string OwnExecutable() {
    std::error_code ec;
    const fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : p.string();
}

const tProgramDirs& ProgramDirs() {
    // The lambda runs only on the first call; later calls return the same object.
    static const tProgramDirs dirs = [] {
        const std::string exe = OwnExecutable();
        // Without /proc: the working folder stands in as the program directory.
        return exe.empty() ? FindProgramDirs("./program") : FindProgramDirs(exe);
    }();
    return dirs;
}

bool IsInstalledProgramDir(const std::string& programDir) {
    const std::string d = WithSlash(programDir);
    const std::string tail = "/share/zodiarch/";
    // The strict comparison means "/share/zodiarch/" alone, with nothing before it, is not an
    // installed data folder.
    return d.size() > tail.size() && d.compare(d.size() - tail.size(), tail.size(), tail) == 0;
}

std::string UserConfigDir() {
    const std::string base = BaseDir("XDG_CONFIG_HOME", ".config/");
    return base.empty() ? base : base + kOwnFolder;
}

std::string UserCacheDir() {
    const std::string base = BaseDir("XDG_CACHE_HOME", ".cache/");
    return base.empty() ? base : base + kOwnFolder;
}

std::string UserDocumentsDir() {
    const std::string home = Env("HOME");
    if (home.empty()) return {};
    std::string docs = DocumentsFromUserDirs(home);
    // This fallback is used when user-dirs.dirs is missing, has no entry, or names the home folder
    // itself.
    if (docs.empty()) docs = WithSlash(home) + "Documents/";
    return docs + kOwnFolder;
}

std::string UserChartsDir() {
    const std::string docs = UserDocumentsDir();
    return docs.empty() ? docs : docs + "charts/";
}

std::string SettingsFilePath(const std::string& programDirIn) {
    const std::string programDir = WithSlash(programDirIn);
    const std::string local = programDir + "settings/zodiarch.ini";
    const std::string user = UserConfigDir();
    if (user.empty()) return local;
    if (IsInstalledProgramDir(programDir)) return user + "zodiarch.ini";
    // The settings folder when it is there; the program directory, to make it in, when it is not;
    // anything else standing in its place leaves no room.
    std::error_code ec;
    const fs::file_status folder = fs::status(programDir + "settings", ec);
    const bool folderUsable = fs::is_directory(folder) ? Writable(programDir + "settings")
                                                       : !fs::exists(folder) && Writable(programDir);
    // An existing file must be writable, while a missing one only needs a usable folder to be
    // created in.
    const bool fileUsable = !fs::exists(local, ec) || Writable(local);
    return folderUsable && fileUsable ? local : user + "zodiarch.ini";
}

std::string LegacyUserSettingsPath() {
    const std::string base = BaseDir("XDG_CONFIG_HOME", ".config/");
    return base.empty() ? base : base + "zodiarch/settings/zodiarch.ini";
}

}  // namespace zd
