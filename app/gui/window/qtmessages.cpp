/*
 * Shows each message as a modal QMessageBox over parent_. The icon and caption come from the kind,
 * the text has its line breaks normalised, the box is widened by a spacer, and its buttons come
 * from the buttons value. The standard button that closed the box is mapped back to a tMsgAnswer.
 * OpenUrl hands the address to QDesktopServices.
 */
#include "app/gui/window/qtmessages.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QString>
#include <QSpacerItem>
#include <QUrl>

#include <algorithm>

#include "core/lang.h"

namespace zd {

tMsgAnswer tQtMessages::Show(tMsgType kind, tMsgButtons buttons, const std::string& text) {
    QMessageBox box(parent_);
    QString caption;
    switch (kind) {
        case tMsgType::Error:
            box.setIcon(QMessageBox::Critical);
            caption = QString::fromStdString(Text("MSG_CAP_ERROR"));
            break;
        case tMsgType::Warning:
            box.setIcon(QMessageBox::Warning);
            caption = QString::fromStdString(Text("MSG_CAP_WARNING"));
            break;
        case tMsgType::Information:
            box.setIcon(QMessageBox::Information);
            caption = QString::fromStdString(Text("MSG_CAP_INFORMATION"));
            break;
        case tMsgType::Confirmation:
            box.setIcon(QMessageBox::Question);
            caption = QString::fromStdString(Text("MSG_CAP_CONFIRM"));
            break;
    }
    box.setWindowTitle(caption);
    QString t = QString::fromStdString(text);
    // Every CR LF pair becomes a single LF, so a CR LF text and an LF text show the same line
    // breaks.
    t.replace("\r\n", "\n");
    box.setText(t);
    // A short message makes a narrow box whose frame would cut its title ("Info…ion"): the box
    // is at least as wide as its title with the frame's buttons beside it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        // The title is measured in the font Qt uses for MDI sub-window title bars.
        const int titleWidth = QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption);
        // The spacer fills a new bottom row across all columns. Its width is the larger of 280 and
        // the title width plus 160 for the frame's buttons: a 150-pixel title gives 310.
        grid->addItem(new QSpacerItem(std::max(280, titleWidth + 160), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    switch (buttons) {
        case tMsgButtons::OK:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case tMsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case tMsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        case tMsgButtons::YesNoDefaultNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            box.setDefaultButton(QMessageBox::No);
            // Escape then also answers No, so the question never ends without an answer.
            box.setEscapeButton(QMessageBox::No);
            break;
    }
    int r = box.exec();
    switch (r) {
        case QMessageBox::Yes:
            return tMsgAnswer::Yes;
        case QMessageBox::No:
            return tMsgAnswer::No;
        case QMessageBox::Cancel:
            return tMsgAnswer::Cancel;
        default:
            // An OK box reports QMessageBox::Ok, which lands here and gives OK. For a question,
            // any result other than Yes, No or Cancel counts as Cancel.
            return buttons == tMsgButtons::OK ? tMsgAnswer::OK : tMsgAnswer::Cancel;
    }
}

bool tQtMessages::OpenUrl(const std::string& url) {
    // The result is the one from QDesktopServices::openUrl, which is false when the system could
    // not open the address.
    return QDesktopServices::openUrl(QUrl(QString::fromStdString(url)));
}

}  // namespace zd
