// Messages and questions of the program: errors, warnings, information and confirmations with
// the buttons OK, Yes/No or Yes/No/Cancel. The window shows them through one tMessages object:
// the dialog implementation in normal use, a scripted one in tests.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace zd {

enum class tMsgType { Error, Warning, Information, Confirmation };
// YesNoDefaultNo: a question where Yes would lose data; Enter and Escape answer No.
enum class tMsgButtons { OK, YesNo, YesNoCancel, YesNoDefaultNo };
enum class tMsgAnswer { OK, Yes, No, Cancel };

class tMessages {
public:
    virtual ~tMessages() = default;
    // Shows text (UTF-8, lines separated by CR LF or LF) modally and returns the button pressed.
    virtual tMsgAnswer Show(tMsgType kind, tMsgButtons buttons, const std::string& text) = 0;

    void Error(const std::string& text) { Show(tMsgType::Error, tMsgButtons::OK, text); }
    void Warning(const std::string& text) { Show(tMsgType::Warning, tMsgButtons::OK, text); }
    void Information(const std::string& text) { Show(tMsgType::Information, tMsgButtons::OK, text); }
    tMsgAnswer Ask(const std::string& text, tMsgButtons buttons) {
        return Show(tMsgType::Confirmation, buttons, text);
    }
    // Opens a web address with the system's handler (the browser); false when that failed.
    virtual bool OpenUrl(const std::string& url) = 0;
};

// Records every message and answers questions from a script (first in, first out).
// A question without a scripted answer is answered Cancel (or No for Yes/No) and counted in
// Unanswered, so a test notices a question it did not expect.
class tScriptedMessages : public tMessages {
public:
    struct tShown {
        tMsgType Kind;
        tMsgButtons Buttons;
        std::string Text;
    };
    std::vector<tShown> Shown;
    std::deque<tMsgAnswer> Answers;
    int Unanswered = 0;
    std::vector<std::string> Opened;  // addresses that would have been opened

    tMsgAnswer Show(tMsgType kind, tMsgButtons buttons, const std::string& text) override;
    bool OpenUrl(const std::string& url) override {
        Opened.push_back(url);
        return true;
    }
    void Clear() {
        Shown.clear();
        Answers.clear();
        Opened.clear();
        Unanswered = 0;
    }
    int Count(tMsgType kind) const;
};

// Text of a multi-part message: the texts of key + "*1", key + "*2", ... joined by CR LF,
// as long as the language has them.
std::string MultiPartText(const std::string& key);

}  // namespace zd
