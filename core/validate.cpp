/*
 * Each check returns a tValidation. Text that passes goes through Accept unchanged. Text that
 * fails gets Accepted false, a warning or error kind, its language keys in order, a message built
 * from Text lookups joined by CR LF pairs, and a reset value set through ResetTo. The date check
 * is the only one that can accept the text and still change the field.
 */
#include "core/validate.h"

#include "core/lang.h"

namespace zd {

namespace {

// Separates the parts of every composed message; two in a row leave an empty line between the hint
// line and the explanation.
const char* const kCrLf = "\r\n";

tValidation Accept(const std::string& text) {
    tValidation v;
    v.FieldText = text;
    return v;
}

// "Input <hint>\r\n\r\n<text(key)>" as a warning.
tValidation InputWarning(const std::string& text, const std::string& hint, const std::string& key) {
    tValidation v;
    v.Accepted = false;
    v.Kind = tMsgKind::warning;
    v.Keys = {"Input", key};
    v.Message = Text("Input") + " " + hint + kCrLf + kCrLf + Text(key);
    v.FieldText = text;
    return v;
}

// Changed compares the reset value with the text as typed, so the caller rewrites the field only
// when they differ.
void ResetTo(tValidation& v, const std::string& original, const std::string& reset) {
    v.FieldText = reset;
    v.Changed = reset != original;
}

}  // namespace

tValidation CheckIfValidGeo(const std::string& text, const std::string& hint, bool longitude,
                            const std::string& glDeg) {
    if (ParseGeo(text, glDeg, longitude).Direction != dirInvalid) return Accept(text);
    tValidation v = InputWarning(text, hint, "Err08");
    // For example, with glDeg "d" a bad latitude resets to "0d00 N".
    ResetTo(v, text, "0" + glDeg + "00 " + (longitude ? Text("East") : std::string("N")));
    return v;
}

tValidation CheckIfValidDate(const std::string& text, const std::string& hint, const tLocalMoment& now,
                             const tDateFormat& fs) {
    tDate d;
    if (ParseDate(text, d, now, fs)) {
        tValidation v = Accept(text);
        const std::string lower = AsciiLower(text);
        // Any 'j' or 'g' in the text, in either case, counts as a calendar mark and leaves the
        // text alone. Otherwise, if IsJulianEra holds, trailing blanks are trimmed and "j" is
        // appended, and Changed becomes true.
        if (lower.find('j') == std::string::npos && lower.find('g') == std::string::npos &&
            IsJulianEra(text, fs)) {
            // Dates before the Gregorian reform are counted in the Julian calendar.
            ResetTo(v, text, TrimBlanks(text) + "j");
        }
        return v;
    }
    tValidation v;
    v.Accepted = false;
    v.Kind = tMsgKind::error;
    v.Keys = {"Input", "Err06", "Err06a", "Err06b", "BCStr"};
    // The message shows two sample entries in the current format: today's date, and year 40, month
    // 4, day 5 followed by the BCStr text. The field is reset to the first.
    const std::string today = FormatDate(now.Year, now.Month, now.Day, false, false, false, false, fs);
    v.Message = Text("Input") + " " + hint + kCrLf + kCrLf + Text("Err06") + kCrLf + Text("Err06a") + kCrLf +
                kCrLf + today + kCrLf + kCrLf + Text("Err06b") + kCrLf +
                FormatDate(40, 4, 5, false, false, false, false, fs) + Text("BCStr");
    ResetTo(v, text, today);
    return v;
}

tValidation CheckIfValidTime(const std::string& text, const std::string& hint, const tLocalMoment& now,
                             const tDateFormat& fs) {
    tTime t;
    if (ParseTime(text, t, now, fs)) return Accept(text);
    tValidation v;
    v.Accepted = false;
    v.Kind = tMsgKind::error;
    v.Keys = {"Input", "Err07", "Err07a"};
    const std::string current = FormatTime(now.Hour, now.Minute, now.Second, fs);
    v.Message = Text("Input") + " " + hint + kCrLf + kCrLf + Text("Err07") + kCrLf + Text("Err07a") + kCrLf +
                kCrLf + current;
    ResetTo(v, text, current);
    return v;
}

tValidation CheckIfValidTimezone(const std::string& text, const std::string& hint) {
    if (IsValidZoneText(text)) return Accept(text);
    tValidation v = InputWarning(text, hint, "Err09");
    ResetTo(v, text, "0");
    return v;
}

tValidation CheckIfValidName(const std::string& text, const std::string& hint) {
    size_t commas = 0;
    // "Smith, John" has one comma and passes; "a,b,c" has two and fails.
    for (char c : text) commas += c == ',';
    // The comma test runs first, so a name with two commas and a "#" reports only Err10.
    if (commas >= 2) return InputWarning(text, hint, "Err10");
    if (text.find('#') != std::string::npos) return InputWarning(text, hint, "# not allowed here.");
    return Accept(text);
}

tValidation CheckIfValidText(const std::string& text, const std::string& hint) {
    if (text.find_first_of("#,") != std::string::npos) return InputWarning(text, hint, "Err17");
    return Accept(text);
}

tValidation CheckIfValidComment(const std::string& text, const std::string& hint) {
    if (text.find('#') != std::string::npos) return InputWarning(text, hint, "Err18");
    return Accept(text);
}

tValidation CheckIfValidOrb(const std::string& text) {
    bool ok = true;
    // Only the lower bound is tested here, so "0" fails and resets to "5".
    int v = ParseBoundedInt(text, 16, ok);
    if (ok && v >= 1) return Accept(text);
    tValidation r;
    r.Accepted = false;
    r.Kind = tMsgKind::warning;
    r.Keys = {"Err20"};
    r.Message = Text("Err20");
    ResetTo(r, text, "5");
    return r;
}

}  // namespace zd
