// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// INI profile functions: the file is opened and closed by every call, nothing is cached.
// Sections and keys match without regard to case; blanks around keys, values and
// section names are trimmed; a value in one pair of double quotes is read without them.
// Lines starting with ";" or "#" are comments; CRLF and LF both end a line; a UTF-8
// byte-order mark is skipped. Of duplicate sections or keys the first is read.
#include "engine/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

// At most 2047 characters are returned; the default when the key is missing.
QString GetProfileString(const QString& fileName, const QString& section, const QString& key,
                         const QString& defaultValue);
// Decimal, or hexadecimal after "0x"; the default when missing or not an integer.
int GetProfileInt(const QString& fileName, const QString& section, const QString& key, int defaultValue);
bool ProfileKeyExists(const QString& fileName, const QString& section, const QString& key);
bool ProfileSectionExists(const QString& fileName, const QString& section);
QStringList GetProfileKeys(const QString& fileName, const QString& section);

// Each write replaces the first matching line or adds the key at the end of its
// section, creating the file or the section, and leaves every other line as it was.
// The file is locked against other instances and replaced atomically.
// Returns false (with errorText set) when the file cannot be written.
bool WriteProfileString(const QString& fileName, const QString& section, const QString& key,
                        const QString& value, QString* errorText = nullptr);
// Removes every line of the key in its section.
bool DeleteProfileKey(const QString& fileName, const QString& section, const QString& key,
                      QString* errorText = nullptr);
// Removes every section of that name with its lines.
bool EraseProfileSection(const QString& fileName, const QString& section, QString* errorText = nullptr);

// The same rules on file contents in memory (for the file functions and the fuzzer).
QString ProfileTextValue(const QByteArray& contents, const QString& section, const QString& key,
                         bool* found = nullptr);
QByteArray ProfileTextWrite(const QByteArray& contents, const QString& section, const QString& key,
                            const QString& value);
QByteArray ProfileTextDelete(const QByteArray& contents, const QString& section, const QString& key);
QByteArray ProfileTextEraseSection(const QByteArray& contents, const QString& section);
QStringList ProfileTextKeys(const QByteArray& contents, const QString& section);
bool ProfileTextSectionExists(const QByteArray& contents, const QString& section);

// A write to the settings file failed: "Unable to write to <path>".
class EIniFileException : public zembo::Exception {
public:
    EIniFileException(const QString& fileName, const QString& reason);
    const char* ClassName() const noexcept override { return "EIniFileException"; }
    // The system's reason, for a second line in the message box.
    const QString& Reason() const noexcept { return reason_; }

private:
    QString reason_;
};

// The settings-file object of the class library over the profile functions: it keeps
// only the file name, every call goes to the file.
class IniFile {
public:
    explicit IniFile(QString fileName) : fileName_(std::move(fileName)) {}
    const QString& FileName() const noexcept { return fileName_; }

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Decimal, or hexadecimal after "0x"/"$"; the default when missing or not an integer.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // An integer, any value other than 0 meaning true.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    // The locale's decimal separator first, then the other of "." and ",", so that a
    // value written under either separator reads back; the default when neither does.
    long double ReadFloat(const QString& section, const QString& key, long double defaultValue) const;
    bool ValueExists(const QString& section, const QString& key) const;
    bool SectionExists(const QString& section) const;
    QStringList ReadSection(const QString& section) const;

    // Each throws EIniFileException when the file cannot be written.
    void WriteString(const QString& section, const QString& key, const QString& value) const;
    void WriteInteger(const QString& section, const QString& key, int value) const;
    void WriteBool(const QString& section, const QString& key, bool value) const;
    // The engine's number text: 15 significant digits, the locale's decimal separator,
    // exponent notation for large and small magnitudes; the whole extended range.
    void WriteFloat(const QString& section, const QString& key, long double value) const;
    void DeleteKey(const QString& section, const QString& key) const;
    void EraseSection(const QString& section) const;

private:
    QString fileName_;
};

} // namespace platform
