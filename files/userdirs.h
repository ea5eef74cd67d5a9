// The program's folders in the user's home.
#pragma once

#include <string>

namespace zd {

// The folder for files the program can always make again (the position cache):
// $XDG_CACHE_HOME/Zodiarch, or ~/.cache/Zodiarch when that is not set to an absolute path.
// Empty when neither the variable nor HOME gives a folder. The folder is not created.
std::string UserCacheDir();

}  // namespace zd
