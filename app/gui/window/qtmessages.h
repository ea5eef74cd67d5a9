// Message boxes on screen.
#pragma once

#include "app/gui/window/messages.h"

class QWidget;

namespace zd {

// Shows messages on screen as Qt message boxes. parent_ is only stored and handed to each box;
// nothing here deletes it.
class tQtMessages : public tMessages {
public:
    explicit tQtMessages(QWidget* parent) : parent_(parent) {}
    tMsgAnswer Show(tMsgType kind, tMsgButtons buttons, const std::string& text) override;
    bool OpenUrl(const std::string& url) override;

private:
    QWidget* parent_;
};

}  // namespace zd
