// UTF-8 text from bytes that may not be: every byte that is not part of a valid UTF-8 sequence
// becomes U+FFFD, so that what reaches JSON, a file or the window is text.
#pragma once

#include <string>

namespace zd {

std::string ValidUtf8(const std::string& bytes);

}  // namespace zd
