// Checks of the chart input fields, run when the user leaves a field.
//
// Each check is a pure function of the field text (and, where the message names it, the
// field's hint text): it says whether the text is accepted, which message to show and what the
// field should hold afterwards. Showing the message and putting the focus back is the caller's.
#pragma once

#include "core/format.h"

#include <string>
#include <vector>

namespace zd {

enum class tMsgKind { none, warning, error };

struct tValidation {
    bool Accepted = true;
    tMsgKind Kind = tMsgKind::none;
    std::vector<std::string> Keys;  // language keys of the message, in order
    std::string Message;            // the composed message text ("" when accepted)
    // The field's text afterwards: the input as typed, the input corrected (a date of the
    // Julian era gets "j"), or the safe value the field is reset to after a failure.
    std::string FieldText;
    bool Changed = false;  // FieldText differs from the input
};

// Longitude or latitude field: ParseGeo must not find it invalid (an empty field passes).
// Reset: "0" + glDeg + "00 " + text("East") for longitudes, "0" + glDeg + "00 N" for latitudes.
tValidation CheckIfValidGeo(const std::string& text, const std::string& hint, bool longitude,
                            const std::string& glDeg);
// Date field: ParseDate must succeed; an unmarked date of the Julian era gets "j" appended.
// The message names the field by its hint, as the time field's does. Reset: today's date.
tValidation CheckIfValidDate(const std::string& text, const std::string& hint,
                             const tLocalMoment& now = LocalNow(),
                             const tDateFormat& fs = CurrentDateFormat());
// Time field: ParseTime must succeed (empty passes). Reset: the current time.
tValidation CheckIfValidTime(const std::string& text, const std::string& hint,
                             const tLocalMoment& now = LocalNow(),
                             const tDateFormat& fs = CurrentDateFormat());
// Zone field: "L", or hours with optional ":" minutes ("+1", "-5:30", "5:45"), hours up to 23
// and minutes below 60. Reset: "0".
tValidation CheckIfValidTimezone(const std::string& text, const std::string& hint);
// Person name: at most one "," (surname, first name) and no "#".
tValidation CheckIfValidName(const std::string& text, const std::string& hint);
// Place, country, zone name, source and relocation texts: no "#" and no ",".
tValidation CheckIfValidText(const std::string& text, const std::string& hint);
// Comment: no "#" in any of its lines.
tValidation CheckIfValidComment(const std::string& text, const std::string& hint);
// Orb: a whole number from 1 to 15. Reset: "5".
tValidation CheckIfValidOrb(const std::string& text);

}  // namespace zd
