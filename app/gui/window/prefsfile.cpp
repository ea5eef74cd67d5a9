#include "app/gui/window/prefsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/dirs.h"
#include "core/format.h"
#include "core/lang.h"
#include "files/savefile.h"

namespace zd {

QString PrefsFilePath(const QString& programDirIn) {
    QString programDir = programDirIn;
    if (!programDir.endsWith('/')) programDir += '/';
    const QString path = QString::fromStdString(SettingsFilePath(programDir.toStdString()));
    if (QFile::exists(path)) return path;
    // A first copy: the program directory's own settings when the user's copy is made because
    // that one cannot be written, the user's copy of an older version, or the shipped defaults.
    const QString local = programDir + "settings/zodiarch.ini";
    const QString legacy = QString::fromStdString(LegacyUserSettingsPath());
    QString source = programDir + "zodiarch.default.ini";
    if (path != local && QFile::exists(local)) source = local;
    else if (!legacy.isEmpty() && path != legacy && QFile::exists(legacy)) source = legacy;
    QFile in(source);
    if (in.open(QIODevice::ReadOnly)) WriteFileAtomically(path, in.readAll());
    return path;
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const tStatus st = WriteFileAtomic(path.toStdString(), bytes.toStdString());
    if (!st && error) *error = QString::fromStdString(st.Message);
    return st.IsOk();
}

}  // namespace zd
