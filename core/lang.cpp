/*
 * Turns the raw bytes of language files into UTF-8 text and looks up language texts by key. The
 * bytes are decoded by their byte-order mark (UTF-8, or UTF-16 little or big endian), or else read
 * as Windows-1252, and bad UTF-8 is replaced rather than passed on. The decoded text is split into
 * key=value lines and kept in a map. A tLanguage holds two such maps, the loaded language and a
 * fallback, and its Text looks in them in that order. CurrentLanguage is the single process-wide
 * instance behind the free Text function. Beside this sit UTF-8 helpers for encoding, checking,
 * case folding and converting back to Windows-1252, plus a comma-list reader and writer whose
 * quoting round-trips.
 */
#include "core/lang.h"
#include "core/utf8.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string_view>

namespace zd {
namespace {

// Lowercases byte by byte, so UTF-8 lead and continuation bytes pass through as they are. Text and
// Has use it so that lookups match the keys ParseLanguageBytes stored, which were lowercased for
// A-Z only.
std::string LowerAscii(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Windows-1252 code points 0x80..0x9F (0 where the code page leaves the byte undefined).
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Reads 16-bit units from start on and joins a high surrogate with a following low one into one
// code point. A trailing odd byte is ignored, because the loop needs two bytes per unit.
std::string DecodeUtf16(const std::string& bytes, size_t start, bool bigEndian) {
    std::string out;
    auto unit = [&](size_t i) -> char16_t {
        unsigned char a = static_cast<unsigned char>(bytes[i]);
        unsigned char b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? static_cast<char16_t>((a << 8) | b) : static_cast<char16_t>((b << 8) | a);
    };
    for (size_t i = start; i + 1 < bytes.size(); i += 2) {
        char32_t cp = unit(i);
        // A high surrogate needs a full second unit after it. When it is the last unit, it falls
        // to the branch below and becomes U+FFFD.
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < bytes.size()) {
            char32_t lo = unit(i + 2);
            if (lo >= 0xDC00 && lo < 0xE000) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                i += 2;
            } else {
                // Only the high unit is replaced, and i is not advanced, so the unit that followed
                // is decoded on the next pass.
                cp = 0xFFFD;
            }
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace

// Encodes one code point in 1 to 4 bytes by its size. For example, 0xE9 gives 0xC0|(0xE9>>6) =
// 0xC3, then 0x80|(0xE9&0x3F) = 0xA9.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// ASCII bytes are not appended one by one. Each run of them is copied in one append when the next
// high byte, or the end, is reached.
std::string Cp1252ToUtf8(const std::string& bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    size_t plain = 0;  // start of the run of ASCII bytes not yet copied
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) continue;
        out.append(bytes, plain, i - plain);
        plain = i + 1;
        // Bytes 0x80..0x9F go through the table. Bytes 0xA0..0xFF have the same number as their
        // code point, so they are encoded directly.
        if (c < 0xA0) {
            char16_t cp = kCp1252High[c - 0x80];
            AppendUtf8(out, cp ? cp : c);  // undefined bytes keep their C1 code point
        } else {
            AppendUtf8(out, c);
        }
    }
    out.append(bytes, plain, std::string::npos);
    return out;
}

// Accepts only well-formed UTF-8. It rejects stray continuation bytes, truncated sequences,
// overlong forms (C0 80 decodes to 0 in two bytes, below 0x80, so it fails), values above 0x10FFFF
// and surrogate code points.
bool IsValidUtf8(const std::string& s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int len;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else return false;
        if (i + len > n) return false;
        for (int k = 1; k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000))
            return false;
        i += len;
    }
    return true;
}

namespace {

// Maps one code point to its small form for case-insensitive comparison. Code points that are not
// handled are returned unchanged.
char32_t FoldCodePoint(char32_t c) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 0x20 : c;
    // 0xD7 is the one code point in this block that is skipped.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
    if (c == 0xB5) return 0x3BC;  // micro sign: Greek mu
    if (c >= 0x100 && c <= 0x17F) {
        if (c == 0x130 || c == 0x131 || c == 0x138 || c == 0x149) return c;  // dotted/dotless i, kra, 'n
        if (c == 0x178) return 0xFF;
        if (c == 0x17F) return 's';
        // In 0x100..0x17F the capital and small forms alternate. Usually the even one folds to the
        // next odd one (0x100 -> 0x101), but in these two runs the odd one folds to the next even
        // one (0x139 -> 0x13A).
        const bool oddCapitals = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddCapitals) return (c & 1) ? c + 1 : c;
        return (c & 1) ? c : c + 1;
    }
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
    if (c == 0x386) return 0x3AC;  // Greek capitals with tonos
    if (c >= 0x388 && c <= 0x38A) return c + 0x25;
    if (c == 0x38C) return 0x3CC;
    if (c == 0x38E || c == 0x38F) return c + 0x3F;
    if (c == 0x3C2) return 0x3C3;  // final sigma
    if (c >= 0x410 && c <= 0x42F) return c + 0x20;
    if (c >= 0x400 && c <= 0x40F) return c + 0x50;
    return c;
}

}  // namespace

// Folds only well-formed two- and three-byte sequences and ASCII. Anything else is copied one byte
// at a time, so a bad lead byte is kept and scanning resumes at the byte after it.
std::string FoldCaseUtf8(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    while (i < n) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            out += static_cast<char>(FoldCodePoint(c));
            ++i;
            continue;
        }
        // Two- and three-byte characters hold every letter folded; others are copied.
        int len = (c & 0xE0) == 0xC0 ? 2 : ((c & 0xF0) == 0xE0 ? 3 : 0);
        if (len == 0 || i + len > n) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        char32_t cp = len == 2 ? (c & 0x1F) : (c & 0x0F);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            const unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok || (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800)) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        AppendUtf8(out, FoldCodePoint(cp));
        i += len;
    }
    return out;
}

// Equal when both sides fold to the same bytes. Code points that FoldCodePoint leaves alone must
// therefore match exactly.
bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    return FoldCaseUtf8(a) == FoldCaseUtf8(b);
}

// Code points below 0x80 and from 0xA0 to 0xFF become the same byte. Others are looked up in the
// Windows-1252 table, and any without a slot become '?'.
std::string Utf8ToCp1252(const std::string& utf8) {
    std::string out;
    size_t i = 0, n = utf8.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        char32_t cp;
        int len;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        } else {
            out += '?';
            ++i;
            continue;
        }
        // A sequence cut off by the end of the text gives a single '?' and ends the conversion.
        if (i + len > n) {
            out += '?';
            break;
        }
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += len;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        char mapped = '?';
        // A zero slot maps back the C1 code point that Cp1252ToUtf8 produced for that undefined
        // byte, so those bytes round-trip.
        for (int k = 0; k < 32; ++k)
            if (kCp1252High[k] == cp || (kCp1252High[k] == 0 && cp == char32_t(0x80 + k)))
                mapped = static_cast<char>(0x80 + k);
        out += mapped;
    }
    return out;
}

// Returns the text unchanged when it is all valid. Otherwise each sequence is checked on its own,
// and every byte that does not start a valid sequence is replaced by one replacement sequence.
std::string ValidUtf8(const std::string& s) {
    if (IsValidUtf8(s)) return s;
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t len = c < 0x80             ? 1
                           : (c & 0xE0) == 0xC0 ? 2
                           : (c & 0xF0) == 0xE0 ? 3
                           : (c & 0xF8) == 0xF0 ? 4
                                                : 0;
        if (len > 0 && i + len <= s.size() && IsValidUtf8(s.substr(i, len))) {
            out.append(s, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    return out;
}

// Checks the marks in this order: UTF-8, then UTF-16 little endian (FF FE), then big endian (FE
// FF). Text without a mark is taken as Windows-1252, and that path never fails.
std::string DecodeTextBytes(const std::string& bytes) {
    // Marked as UTF-8: bytes that are not are shown as U+FFFD, never handed on as they are.
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        return ValidUtf8(bytes.substr(3));
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE)
        return DecodeUtf16(bytes, 2, false);
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF)
        return DecodeUtf16(bytes, 2, true);
    return Cp1252ToUtf8(bytes);
}

namespace {

// Splits the text at '\n' and drops a trailing '\r'. Lines without '=' are skipped. The key is
// everything before the first '=' with only A-Z lowercased and no trimming, so "Key =x" stores
// "key ". The value is the rest of the line as it stands, for example "East=Ost" gives "east" ->
// "Ost".
std::map<std::string, std::string> ParseLanguageBytes(const std::string& bytes) {
    std::map<std::string, std::string> texts;
    const std::string text = DecodeTextBytes(bytes);
    const std::string_view all(text);
    std::string key;
    size_t start = 0;
    while (start < all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        std::string_view line = all.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        key.assign(line.data(), eq);
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        texts.try_emplace(key, line.substr(eq + 1));  // first line wins
    }
    return texts;
}

}  // namespace

// Replaces all loaded texts and leaves the fallback as it is.
void tLanguage::LoadBytes(const std::string& bytes) { texts_ = ParseLanguageBytes(bytes); }

void tLanguage::SetFallbackBytes(const std::string& bytes) { fallback_ = ParseLanguageBytes(bytes); }

// Counts fallback keys that the loaded language lacks. These are the texts that Text would take
// from the fallback.
size_t tLanguage::MissingKeys() const {
    size_t n = 0;
    for (const auto& [k, v] : fallback_) n += texts_.count(k) == 0;
    return n;
}

// Reads the whole file in binary so that DecodeTextBytes sees the byte-order mark. On either error
// the texts loaded before stay in place.
tStatus tLanguage::LoadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return tStatus::Error(tStatusCode::readFailed, "Cannot open language file " + path);
    std::ostringstream ss;
    ss << f.rdbuf();
    if (f.bad()) return tStatus::Error(tStatusCode::readFailed, "Cannot read language file " + path);
    LoadBytes(ss.str());
    return tStatus::Ok();
}

// The key is lowercased to match the stored keys. A key found in neither map gives "N/A" instead
// of an empty text.
std::string tLanguage::Text(const std::string& key) const {
    const std::string k = LowerAscii(key);
    if (auto it = texts_.find(k); it != texts_.end()) return it->second;
    if (auto it = fallback_.find(k); it != fallback_.end()) return it->second;
    return "N/A";
}

bool tLanguage::Has(const std::string& key) const {
    const std::string k = LowerAscii(key);
    return texts_.count(k) != 0 || fallback_.count(k) != 0;
}

// Created on first use. Texts are only available after something has been loaded into it.
tLanguage& CurrentLanguage() {
    static tLanguage lang;
    return lang;
}

std::string Text(const std::string& key) { return CurrentLanguage().Text(key); }

// Empty text gives no items, but a trailing comma adds an empty one. For example, ` a , "b""c" x,`
// gives "a", `b"c` and "". Leading blanks are skipped, and unquoted items lose trailing blanks.
std::vector<std::string> CommaTextToList(const std::string& text) {
    std::vector<std::string> items;
    size_t i = 0, n = text.size();
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    if (n == 0) return items;
    while (true) {
        while (i < n && isBlank(text[i])) ++i;
        std::string item;
        if (i < n && text[i] == '"') {
            ++i;
            // Inside quotes a doubled quote stands for one quote. A quote that is never closed
            // takes the rest of the text.
            while (i < n) {
                if (text[i] == '"') {
                    if (i + 1 < n && text[i + 1] == '"') {
                        item += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            while (i < n && text[i] != ',') ++i;  // anything after the closing quote is dropped
        } else {
            size_t start = i;
            while (i < n && text[i] != ',') ++i;
            item = text.substr(start, i - start);
            while (!item.empty() && isBlank(item.back())) item.pop_back();
        }
        items.push_back(item);
        if (i >= n) break;
        ++i;  // skip the comma
    }
    return items;
}

// An item is quoted when it is empty or holds a blank, tab, comma or quote, and its quotes are
// doubled. This keeps empty items and items with edge blanks intact when CommaTextToList reads
// them back.
std::string ListToCommaText(const std::vector<std::string>& items) {
    std::string out;
    for (size_t k = 0; k < items.size(); ++k) {
        if (k) out += ',';
        const std::string& s = items[k];
        bool quote = s.empty() || s.find_first_of(" ,\"\t") != std::string::npos;
        if (!quote) {
            out += s;
            continue;
        }
        out += '"';
        for (char c : s) {
            if (c == '"') out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

}  // namespace zd
