// The settings file as a document: sections in brackets and key=value lines, read and changed
// without disturbing the lines the program does not know (comments, the quick actions, keys of
// later versions). Where the file lives and how it is written.
#pragma once

#include <QString>

#include <string>
#include <vector>

namespace zd {

class tIniDocument {
public:
    // Reads the bytes of a settings file (any bytes: lines that are neither a section nor a
    // key=value pair are kept but ignored). Section and key look-ups ignore case; the first
    // occurrence of a key in a section wins.
    void Parse(const std::string& bytes);
    bool Has(const std::string& section, const std::string& key) const;
    // The raw value (everything after the first "=", blanks at both ends removed).
    std::string Get(const std::string& section, const std::string& key, const std::string& def = "") const;
    // Replaces the value of an existing key or appends the key to its section (the section is
    // appended when missing).
    void Set(const std::string& section, const std::string& key, const std::string& value);
    // The document as text, lines ended by CR LF.
    std::string Text() const;

private:
    struct tLine {
        std::string Raw;      // the line as read (without its line end) or as set
        std::string Section;  // lower-case section the line belongs to
        std::string Key;      // lower-case key; empty for other lines
        bool IsSection = false;
    };
    int Find(const std::string& section, const std::string& key) const;
    std::vector<tLine> lines_;
};

// Place texts of the settings file: UTF-8, cut to at most 255 bytes at a character boundary.
std::string PlaceTextForFile(const std::string& utf8);
// A place text read from the file: valid UTF-8 as it is, anything else as Windows-1252.
std::string PlaceTextFromFile(const std::string& raw);

// Where the settings file is (SettingsFilePath: below a program directory of its own when that
// can be written, else in the user's configuration folder). When no settings file exists there
// yet, a first one is copied there: an existing read-only program settings file, the user's
// file of an older version, or the defaults shipped as "zodiarch.default.ini".
QString PrefsFilePath(const QString& programDir);

// WriteFileAtomic for Qt texts, with the folder of path made first: the old file stays
// byte-identical when writing fails, and *error names the file and the reason.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace zd
