#include "app/gui/window/prefsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "core/format.h"
#include "core/lang.h"
#include "files/savefile.h"

namespace zd {
namespace {

bool DirWritable(const QString& dir) {
    QFileInfo fi(dir);
    return fi.isDir() && fi.isWritable();
}

}  // namespace

QString PrefsFilePath(const QString& programDirIn) {
    QString programDir = programDirIn;
    if (!programDir.endsWith('/')) programDir += '/';
    const QString local = programDir + "settings/zodiarch.ini";
    const QString shipped = programDir + "zodiarch.default.ini";
    auto install = [&](const QString& target) {
        if (QFile::exists(target)) return;
        QString source = QFile::exists(local) && target != local ? local : shipped;
        QFile in(source);
        if (!in.open(QIODevice::ReadOnly)) return;
        WriteFileAtomically(target, in.readAll());
    };
    // The program directory (as a portable installation) when it can be written.
    QDir(programDir).mkpath("settings");
    if (DirWritable(programDir + "settings") && (!QFile::exists(local) || QFileInfo(local).isWritable())) {
        install(local);
        return local;
    }
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty()) return local;
    const QString user = base + "/zodiarch/settings/zodiarch.ini";
    QDir().mkpath(QFileInfo(user).absolutePath());
    install(user);
    return user;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const tStatus st = WriteFileAtomic(path.toStdString(), bytes.toStdString());
    if (!st && error) *error = QString::fromStdString(st.Message);
    return st.IsOk();
}

}  // namespace zd
