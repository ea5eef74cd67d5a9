// The right-click shortcut of the input frames and the geography frame: an online atlas page
// in the system's browser, on the site of the program's version file.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>

#include <initializer_list>

namespace zd {

class TPageHost;

// The atlas page of a site: "atlas/horoskop" for the German language ("_de"), otherwise
// "atlas/horoscope", at the scheme and host of siteAddress (any https address of the site).
// Empty when no usable https address is given.
QString OnlineAtlasAddress(const QString& siteAddress, const QString& lanSuffix);

// Watches frames (the input pages One, Two and Comp and the geography page) for a right click on
// the frame itself (a click on a field keeps the field's own menu).
class TPersonMouseDown : public QObject {
    Q_OBJECT
public:
    TPersonMouseDown(TPageHost& host, std::initializer_list<QWidget*> frames, QObject* parent);

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    TPageHost& h_;
};

}  // namespace zd
