#pragma once
// INI profile functions: the file is opened and closed by every call, nothing is cached.
// Sections and keys match without regard to case; blanks around keys, values and
// section names are trimmed; a value in one pair of double quotes is read without them.
#include <QString>
#include <QStringList>

namespace platform {

// At most 2047 characters are returned; the default when the key is missing.
QString GetProfileString(const QString& fileName, const QString& section, const QString& key,
                         const QString& defaultValue);
// Decimal, or hexadecimal after "0x"; the default when missing or not an integer.
int GetProfileInt(const QString& fileName, const QString& section, const QString& key, int defaultValue);
bool ProfileKeyExists(const QString& fileName, const QString& section, const QString& key);
QStringList GetProfileKeys(const QString& fileName, const QString& section);

// Each write replaces the first matching line or adds the key at the end of its
// section, creating the file or the section, and leaves every other line as it was.
// The file is locked against other instances and replaced atomically.
// Returns false (with errorText set) when the file cannot be written.
bool WriteProfileString(const QString& fileName, const QString& section, const QString& key,
                        const QString& value, QString* errorText = nullptr);
bool DeleteProfileKey(const QString& fileName, const QString& section, const QString& key,
                      QString* errorText = nullptr);

} // namespace platform
