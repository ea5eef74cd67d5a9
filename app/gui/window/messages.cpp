/*
 * Records every shown message in Shown and answers questions from the Answers queue, oldest first.
 * MultiPartText joins the numbered texts of a language key.
 */
#include "app/gui/window/messages.h"

#include "core/lang.h"

namespace zd {

tMsgAnswer tScriptedMessages::Show(tMsgType kind, tMsgButtons buttons, const std::string& text) {
    Shown.push_back({kind, buttons, text});
    // A message with only OK takes no scripted answer from the queue.
    if (buttons == tMsgButtons::OK) return tMsgAnswer::OK;
    if (!Answers.empty()) {
        tMsgAnswer a = Answers.front();
        Answers.pop_front();
        return a;
    }
    ++Unanswered;
    // With no answer left, a question is counted and gets the answer that loses nothing: No for
    // Yes/No questions, otherwise Cancel.
    return buttons == tMsgButtons::YesNo || buttons == tMsgButtons::YesNoDefaultNo ? tMsgAnswer::No
                                                                                   : tMsgAnswer::Cancel;
}

int tScriptedMessages::Count(tMsgType kind) const {
    int n = 0;
    for (const auto& s : Shown)
        if (s.Kind == kind) ++n;
    return n;
}

std::string MultiPartText(const std::string& key) {
    std::string out;
    for (int i = 1;; ++i) {
        std::string k = key + "*" + std::to_string(i);
        if (!CurrentLanguage().Has(k)) break;
        if (i > 1) out += "\r\n";
        out += Text(k);
    }
    // When key + "*1" is missing, the text of the plain key is used instead.
    return out.empty() ? Text(key) : out;
}

}  // namespace zd
