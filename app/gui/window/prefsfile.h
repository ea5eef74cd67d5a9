// The settings file on disk: where it lives and how it is written. The document and its texts
// are model/settings.h's.
#pragma once

#include <QString>

#include "model/settings.h"

namespace zd {

// Where the settings file is: "settings/zodiarch.ini" below the program directory when that
// directory can be written, else below the user's configuration directory. When no settings
// file exists there yet, the one shipped as "zodiarch.default.ini" next to the program (or an
// existing read-only program settings file) is copied there first.
QString PrefsFilePath(const QString& programDir);

// WriteFileAtomic for Qt texts, with the folder of path made first: the old file stays
// byte-identical when writing fails, and *error names the file and the reason.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace zd
