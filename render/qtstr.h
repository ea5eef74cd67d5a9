// Small conversions between the core's UTF-8 std::string texts and Qt's QString, and the
// current language's text as a QString (or its list of items).
#pragma once

#include <QString>
#include <QStringList>

#include <string>

#include "core/lang.h"

namespace zd {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& q) { return q.toStdString(); }
inline QString Tx(const std::string& key) { return QString::fromStdString(Text(key)); }
// A language text that holds a comma-separated list (the ".Items" keys), item by item.
inline QStringList TxItems(const std::string& key) {
    QStringList out;
    for (const std::string& s : CommaTextToList(Text(key))) out << Q(s);
    return out;
}

}  // namespace zd
