// Language files: key=value texts looked up by key (case-insensitive), "N/A" for a missing key.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "core/status.h"

namespace zd {

class tLanguage {
public:
    // Reads a language file. A byte-order mark selects UTF-8 or UTF-16 (LE/BE); without one the
    // file is read as Windows-1252. On failure the old texts stay (readFailed, naming the file).
    tStatus LoadFile(const std::string& path);
    // Same from bytes already in memory.
    void LoadBytes(const std::string& bytes);
    // The texts that stand in, key by key, for the keys the loaded file lacks (the program's
    // built-in English texts); kept across loads.
    void SetFallbackBytes(const std::string& bytes);
    // The value for key; the first line with the key wins; a key the loaded texts lack comes
    // from the fallback texts; "N/A" when neither has it.
    std::string Text(const std::string& key) const;
    bool Has(const std::string& key) const;
    size_t Size() const { return texts_.size(); }
    // How many keys of the fallback texts the loaded texts lack.
    size_t MissingKeys() const;

private:
    std::map<std::string, std::string> texts_;     // lower-case key -> UTF-8 value
    std::map<std::string, std::string> fallback_;  // the same for the stand-in texts
};

// The language in use by the whole program (one user-interface thread).
tLanguage& CurrentLanguage();
// Text(key) of the current language.
std::string Text(const std::string& key);

// Comma-text lists: items separated by commas; an item may be enclosed in double quotes
// (with doubled inner quotes) to hold commas. Unquoted items are trimmed of blanks.
std::vector<std::string> CommaTextToList(const std::string& text);
std::string ListToCommaText(const std::vector<std::string>& items);

// Decodes file bytes to UTF-8 by byte-order mark; without one as Windows-1252.
std::string DecodeTextBytes(const std::string& bytes);
// Windows-1252 <-> UTF-8. Characters that Windows-1252 cannot hold become "?".
std::string Cp1252ToUtf8(const std::string& bytes);
std::string Utf8ToCp1252(const std::string& utf8);
bool IsValidUtf8(const std::string& bytes);
// Appends the UTF-8 bytes of one code point.
void AppendUtf8(std::string& out, char32_t cp);
// Case-folded UTF-8 for comparing names without regard to case: Latin (with the Latin-1 and
// Latin Extended-A letters), Greek and Cyrillic capitals become small letters (the long s, the
// micro sign and the final sigma their plain forms). Other characters and bytes that are not
// UTF-8 stay as they are.
std::string FoldCaseUtf8(const std::string& utf8);
// True when a and b are equal after FoldCaseUtf8.
bool SameTextIgnoringCase(const std::string& a, const std::string& b);

}  // namespace zd
