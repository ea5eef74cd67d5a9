// Small conversions between the core's UTF-8 std::string texts and Qt's QString, and the
// current language's text as a QString.
#pragma once

#include <QString>

#include <string>

#include "core/lang.h"

namespace zd {

inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline std::string S(const QString& q) { return q.toStdString(); }
inline QString Tx(const std::string& key) { return QString::fromStdString(Text(key)); }

}  // namespace zd
