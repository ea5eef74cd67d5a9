#include "app/gui/window/prefsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/dirs.h"
#include "core/format.h"
#include "core/lang.h"
#include "files/savefile.h"

namespace zd {

void tIniDocument::Parse(const std::string& bytesIn) {
    lines_.clear();
    std::string bytes = bytesIn;
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    std::string section;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) end = bytes.size();
        std::string raw = bytes.substr(pos, end - pos);
        pos = end + 1;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        tLine l;
        l.Raw = raw;
        std::string t = TrimBlanks(raw);
        if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
            section = AsciiLower(TrimBlanks(t.substr(1, t.size() - 2)));
            l.IsSection = true;
        } else if (!t.empty() && t[0] != ';') {
            size_t eq = t.find('=');
            if (eq != std::string::npos) l.Key = AsciiLower(TrimBlanks(t.substr(0, eq)));
        }
        l.Section = section;
        lines_.push_back(std::move(l));
    }
}

int tIniDocument::Find(const std::string& section, const std::string& key) const {
    const std::string s = AsciiLower(section), k = AsciiLower(key);
    for (size_t i = 0; i < lines_.size(); ++i)
        if (!lines_[i].IsSection && !lines_[i].Key.empty() && lines_[i].Section == s && lines_[i].Key == k)
            return static_cast<int>(i);
    return -1;
}

bool tIniDocument::Has(const std::string& section, const std::string& key) const {
    return Find(section, key) >= 0;
}

std::string tIniDocument::Get(const std::string& section, const std::string& key,
                              const std::string& def) const {
    int i = Find(section, key);
    if (i < 0) return def;
    const std::string& raw = lines_[i].Raw;
    return TrimBlanks(raw.substr(raw.find('=') + 1));
}

void tIniDocument::Set(const std::string& section, const std::string& key, const std::string& value) {
    const std::string line = key + "=" + value;
    int i = Find(section, key);
    if (i >= 0) {
        lines_[i].Raw = line;
        return;
    }
    const std::string s = AsciiLower(section);
    tLine l{line, s, AsciiLower(key), false};
    // After the last key line of the section, or as a new section at the end.
    int last = -1;
    for (size_t j = 0; j < lines_.size(); ++j)
        if (lines_[j].Section == s && (lines_[j].IsSection || !lines_[j].Key.empty()))
            last = static_cast<int>(j);
    if (last >= 0) {
        lines_.insert(lines_.begin() + last + 1, l);
        return;
    }
    if (!lines_.empty() && !TrimBlanks(lines_.back().Raw).empty()) lines_.push_back({"", "", "", false});
    lines_.push_back({"[" + section + "]", s, "", true});
    lines_.push_back(l);
}

std::string tIniDocument::Text() const {
    std::string out;
    for (const tLine& l : lines_) out += l.Raw + "\r\n";
    return out;
}

std::string PlaceTextForFile(const std::string& utf8) {
    if (utf8.size() <= 255) return utf8;
    size_t n = 255;
    // Do not cut inside a multi-byte character: step back over continuation bytes.
    while (n > 0 && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80) --n;
    return utf8.substr(0, n);
}

std::string PlaceTextFromFile(const std::string& raw) { return IsValidUtf8(raw) ? raw : Cp1252ToUtf8(raw); }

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
