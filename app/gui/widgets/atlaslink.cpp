/*
 * Builds the online atlas address from the configured site address and opens it in the browser
 * when a watched frame gets a right mouse press.
 */
#include "app/gui/widgets/atlaslink.h"

#include <QEvent>
#include <QMouseEvent>
#include <QUrl>

#include "app/gui/pages/pagemodule.h"

namespace zd {

QString OnlineAtlasAddress(const QString& siteAddress, const QString& lanSuffix) {
    const QUrl site(siteAddress.trimmed());
    // Only a valid https address with a host is used; anything else yields an empty text, which
    // the event filter treats as nothing to open.
    if (!site.isValid() || site.scheme() != "https" || site.host().isEmpty()) return {};
    QUrl page;
    page.setScheme("https");
    page.setHost(site.host());
    // The port is carried over only when the site address names one; otherwise the scheme's
    // default applies.
    if (site.port() != -1) page.setPort(site.port());
    page.setPath(lanSuffix == "_de" ? "/atlas/horoskop" : "/atlas/horoscope");
    return page.toString();
}

TPersonMouseDown::TPersonMouseDown(TPageHost& host, std::initializer_list<QWidget*> frames, QObject* parent)
    : QObject(parent), h_(host) {
    for (QWidget* frame : frames)
        if (frame) frame->installEventFilter(this);
}

bool TPersonMouseDown::eventFilter(QObject* obj, QEvent* e) {
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        const QString address =
            OnlineAtlasAddress(QString::fromStdString(h_.Workspace().Settings.UpdateAddress),
                               QString::fromStdString(h_.LanguageSuffix()));
        if (!address.isEmpty()) h_.Messages().OpenUrl(address.toStdString());
        // The right press is consumed even when no address could be built, so it never reaches the
        // frame itself.
        return true;
    }
    return QObject::eventFilter(obj, e);
}

}  // namespace zd
