/*
 * Converts quick actions between tActionRecord and their stored text. ParseAction splits the
 * fields and maps stored menu numbers to menu item indices; FormatAction does the reverse.
 * ReadActions and WriteActions run over Action0 to Action7 of the "Actions" section, and
 * ReadActions uses the default value when a key is missing.
 */
#include "app/gui/window/quickactions.h"

#include <charconv>

#include "app/gui/window/prefsfile.h"
#include "core/format.h"
#include "core/lang.h"

namespace zd {
namespace {

// A decimal integer; def when the text is not one.
int ToInt(const std::string& s, int def) {
    int v = 0;
    const std::string t = TrimBlanks(s);
    auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Only a text that is a number from end to end is accepted. "12x", an empty text or a value
    // too large for int all give def.
    return ec == std::errc() && p == t.data() + t.size() && !t.empty() ? v : def;
}

// Cuts s to at most n bytes at a UTF-8 character boundary.
std::string CutUtf8(const std::string& s, size_t n) {
    if (s.size() <= n) return s;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

}  // namespace

// Stored 0–11 keep their numbers, stored 12–40 move up by one, and stored 41 becomes item 12. For
// example, stored 12 gives item 13.
int BodyMenuIndex(int s) {
    if (s >= 0 && s <= 11) return s;
    if (s >= 12 && s <= 40) return s + 1;
    if (s == 41) return 12;
    return -1;
}

// Inverse of BodyMenuIndex: item 12 gives stored 41, and item 13 gives stored 12.
int BodyMenuStored(int i) {
    if (i >= 0 && i <= 11) return i;
    if (i == 12) return 41;
    if (i >= 13 && i <= 41) return i - 1;
    return -1;
}

// Examples: stored 23 gives item 34, stored 42 gives item 24, and stored 41 gives item 12.
int TransitMenuIndex(int s) {
    if (s >= 0 && s <= 11) return s;
    if (s >= 12 && s <= 22) return s + 1;
    if (s >= 23 && s <= 40) return s + 11;
    if (s == 41) return 12;
    if (s >= 42 && s <= 51) return s - 18;
    return -1;
}

// Inverse of TransitMenuIndex: items 24–33 give stored 42–51, and items 34–51 give stored 23–40.
int TransitMenuStored(int i) {
    if (i >= 0 && i <= 11) return i;
    if (i == 12) return 41;
    if (i >= 13 && i <= 23) return i - 1;
    if (i >= 24 && i <= 33) return i + 18;
    if (i >= 34 && i <= 51) return i - 11;
    return -1;
}

std::string DefaultActionValue(int index) {
    static const char* const kDefaults[kActionCount] = {")]1, -, 0, 1, 0, 2, 0", ")]2, -, 18, 19, 0, 1, 0",
                                                        ")]3, -, 0, 2, 0, 2, 0", ")]4, -, 18, 20, 0, 1, 0",
                                                        ")]5, -, 0, 3, 0, 2, 0", ")]6, -, 40, 10, 0, 0, 0",
                                                        ")]7, -, 0, 0, 0, 1, 1", ")]8, -, 1, 1, 0, 1, 1"};
    // An index outside 0–7 gives an empty text, which ParseAction reads as an unused action.
    return index >= 0 && index < kActionCount ? kDefaults[index] : std::string();
}

tActionRecord ParseAction(const std::string& value) {
    tActionRecord r;
    std::string rest = value;
    // Fields from the left, each cut at the next comma; the last is whatever remains.
    auto next = [&rest]() {
        size_t c = rest.find(',');
        std::string f = TrimBlanks(rest.substr(0, c));
        // With no comma left, the whole remainder becomes the field and rest is emptied, so all
        // later fields read as empty and fall back to their defaults.
        rest = c == std::string::npos ? std::string() : rest.substr(c + 1);
        return f;
    };
    std::string caption = next();
    next();  // "-"
    const int b = ToInt(next(), -1), t = ToInt(next(), -1), m = ToInt(next(), -1);
    // A missing kind yields akUnused, which the range check below rejects.
    const int a = ToInt(next(), akUnused);
    const std::string sb = TrimBlanks(rest);
    // A kind outside akNatal to akCycle gives a default record: empty caption, unused action.
    if (a < akNatal || a > akCycle) return tActionRecord{};
    if (caption.find(")]") != std::string::npos) caption = Text(caption);
    r.caption = caption;
    r.b = BodyMenuIndex(b);
    r.t = TransitMenuIndex(t);
    r.m = BodyMenuIndex(m);
    r.a = a;
    // Any nonzero number counts as true; an empty or unreadable field counts as false.
    r.sb = ToInt(sb, 0) != 0;
    return r;
}

std::string FormatAction(const tActionRecord& r) {
    if (r.a < akNatal || r.a > akCycle) return std::string();
    std::string caption = r.caption;
    for (char& c : caption)
        if (c == ',' || c == '\r' || c == '\n') c = ' ';
    const std::string tail =
        ",-," + std::to_string(BodyMenuStored(r.b)) + "," + std::to_string(TransitMenuStored(r.t)) + "," +
        std::to_string(BodyMenuStored(r.m)) + "," + std::to_string(r.a) + "," + (r.sb ? "1" : "0");
    // The tail is built first so the caption can be cut to whatever room is left. The tail
    // ",-,0,1,0,2,0" is 12 bytes, which leaves at most 243 bytes for the caption.
    return TrimBlanks(CutUtf8(caption, 255 - tail.size())) + tail;
}

tActionList ReadActions(const tIniDocument& doc) {
    tActionList list;
    for (int i = 0; i < kActionCount; ++i) {
        const std::string key = "Action" + std::to_string(i);
        // A key that is present but empty is not replaced by the default; it reads as an unused
        // action.
        list[i] = ParseAction(doc.Has("Actions", key) ? doc.Get("Actions", key) : DefaultActionValue(i));
    }
    return list;
}

// An unused action is written as an empty value, and its key is still set.
void WriteActions(tIniDocument& doc, const tActionList& list) {
    for (int i = 0; i < kActionCount; ++i)
        doc.Set("Actions", "Action" + std::to_string(i), FormatAction(list[i]));
}

}  // namespace zd
