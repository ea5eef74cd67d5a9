/*
 * Finds the user's cache folder from XDG_CACHE_HOME, else HOME, and takes either only when it is
 * an absolute path.
 */
#include "files/userdirs.h"

#include <cstdlib>

namespace zd {

std::string UserCacheDir() {
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/Zodiarch";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.cache/Zodiarch";
    return {};
}

}  // namespace zd
