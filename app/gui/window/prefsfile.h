// The settings file on disk: where it lives and how it is written. The document and its texts
// are model/settings.h's.
#pragma once

#include <QString>

#include "model/settings.h"

namespace zd {

// Where the settings file is (SettingsFilePath: below a program directory of its own when that
// can be written, else in the user's configuration folder). When no settings file exists there
// yet, a first one is copied there: an existing read-only program settings file, the user's
// file of an older version, or the defaults shipped as "zodiarch.default.ini".
QString PrefsFilePath(const QString& programDir);

// WriteFileAtomic for Qt texts, with the folder of path made first: the old file stays
// byte-identical when writing fails, and *error names the file and the reason.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace zd
