// Window tests start from the shipped default settings in a file of their own, so that settings
// saved by a user of the built program never change what the tests see.
#pragma once

#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace zd {

inline QString TestSettingsFile() {
    static QTemporaryDir dir;
    const QString path = dir.path() + "/zodiarch.ini";
    if (!QFile::exists(path)) QFile::copy(QString(ZD_BIN_DIR) + "/zodiarch.default.ini", path);
    return path;
}

}  // namespace zd
