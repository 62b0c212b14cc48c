// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// INI profile functions. Sections and keys match without regard to case; blanks around
// keys, values and section names are trimmed; a value in one pair of double or single
// quotes is read without them. Lines starting with ";" or "#" are comments; CRLF and LF
// both end a line; a UTF-8 byte-order mark is skipped. of duplicate sections or keys
// the first is read.
//
// A file is read once for any number of lookups (IniSnapshot) and written once for any
// number of changes (IniUpdate): under a lock the file is read as it is then, every
// change is applied to its lines in memory, and the result replaces the file in one
// durable write. Only a regular file of at most 16 MiB is read; one that cannot be read
// is never replaced.
#include "base/Exceptions.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// The lines of a settings file in memory. A change touches only the lines it is
// about: the bytes of every other line stay as they were.
class ProfileDocument {
public:
    ProfileDocument() = default;
    explicit ProfileDocument(const QByteArray& bytes);

    // At most 2047 characters, quotes removed; found tells whether the key is there.
    QString value(const QString& section, const QString& key, bool* found = nullptr) const;
    // The keys of the first section of that name, in file order, each name once.
    QStringList keys(const QString& section) const;

    // Replaces the first line of the key, or adds the key after the last key of its
    // section, creating the section at the end when missing.
    void write(const QString& section, const QString& key, const QString& value);
    // Removes every line of the key in its section.
    void remove(const QString& section, const QString& key);

    QByteArray bytes() const;

private:
    enum class Kind : unsigned char { Blank, Comment, Section, Key, Other };
    enum class Eol : unsigned char { None, Lf, CrLf, Cr };
    struct Line {
        qsizetype start = 0;  // in original_ or added_
        qsizetype length = 0; // the text, without its line end
        Eol eol = Eol::None;
        Kind kind = Kind::Other;
        bool utf8 = true; // else read as Latin-1
        bool added = false;
        bool removed = false;
    };
    struct Section {
        qsizetype header = -1;       // a line; -1 for the lines before the first section
        std::vector<qsizetype> body; // lines, in file order
        // Folded key name -> its key lines in file order, built at the first lookup.
        mutable bool indexed = false;
        mutable QHash<QString, std::vector<qsizetype>> keys;
    };
    struct Parsed {
        Kind kind = Kind::Other;
        QString name;
        QString value;
    };

    QByteArrayView textOf(const Line& line) const;
    Parsed parse(const Line& line) const;
    qsizetype addLine(const QByteArray& text, Eol eol);
    void removeLine(qsizetype id);
    qsizetype findSection(const QString& section) const;
    qsizetype firstKey(qsizetype section, const QString& foldedKey) const;
    void indexKeys(qsizetype section) const;
    QByteArray documentEol() const;
    static Eol eolOf(const QByteArray& eol) { return eol == "\r\n" ? Eol::CrLf : Eol::Lf; }
    void replaceLine(qsizetype section, qsizetype id, const QString& key, const QByteArray& text);
    void addToSection(qsizetype section, const QByteArray& text, const QByteArray& eol);
    void addSection(const QString& section, const QByteArray& text, const QByteArray& eol);
    void endLine(qsizetype id, const QByteArray& eol);
    QByteArray encode(const QString& text) const;

    QByteArray original_;
    QByteArray added_;
    bool bom_ = false;
    std::vector<Line> lines_;
    std::vector<Section> sections_;
    QHash<QString, std::vector<qsizetype>> sectionIndex_; // folded name -> sections in order
    qsizetype latin1Lines_ = 0;                           // live lines that are not valid UTF-8
};

// One change of a settings file, as IniUpdate collects them.
struct ProfileChange {
    enum Kind { Write, Delete } kind;
    QString section;
    QString key;
    QString value;
};

// One read of the file per call; the default when the key is missing, is not an
// integer or the file cannot be read.
int getProfileInt(const QString& fileName, const QString& section, const QString& key, int defaultValue);

// All changes in one locked read and one durable write, creating the file when a key
// is written to a missing one. False (with errorText set) when the file cannot be read
// or written; it is then as it was.
bool updateProfile(const QString& fileName, const std::vector<ProfileChange>& changes, QString* errorText = nullptr);

// A write to the settings file failed: "Unable to write to <path>", and the system's
// reason after it.
class EIniFileException : public zembo::Exception {
public:
    EIniFileException(const QString& fileName, const QString& reason);
    const char* className() const noexcept override { return "EIniFileException"; }
    const QString& reason() const noexcept { return reason_; }

private:
    QString reason_;
};

// The settings file read once: every lookup answers from that read.
class IniSnapshot {
public:
    explicit IniSnapshot(const QString& fileName);
    // False when the file exists but could not be read (then every lookup gives its
    // default); a missing file is readable and empty.
    bool readable() const noexcept { return error_.isEmpty(); }
    const QString& readError() const noexcept { return error_; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // The value read as zembo::textToInt reads it (decimal, or hexadecimal after
    // "0x"/"$"); the default when missing or not an integer.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    // An integer, any value other than 0 meaning true.
    bool readBool(const QString& section, const QString& key, bool defaultValue) const;
    // The locale's decimal separator first, then the other of "." and ",", so that a
    // value written under either separator reads back; the default when neither does.
    long double readFloat(const QString& section, const QString& key, long double defaultValue) const;
    bool valueExists(const QString& section, const QString& key) const;

private:
    QString error_;
    ProfileDocument document_;
};

// Changes of the settings file collected in memory and written by updateFile.
class IniUpdate {
public:
    explicit IniUpdate(QString fileName) : fileName_(std::move(fileName)) {}

    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    void writeBool(const QString& section, const QString& key, bool value);
    // The engine's number text: 15 significant digits, the locale's decimal separator,
    // exponent notation for large and small magnitudes; the whole extended range.
    void writeFloat(const QString& section, const QString& key, long double value);
    void deleteKey(const QString& section, const QString& key);

    // One lock, one read of the file as it is now, every change applied, one durable
    // write; nothing at all when nothing was collected. Throws EIniFileException.
    void updateFile();

private:
    QString fileName_;
    std::vector<ProfileChange> changes_;
};

// A setting written at once, in an update of its own (the program's switch of a
// single instance). Reads go through an IniSnapshot.
class IniFile {
public:
    explicit IniFile(QString fileName) : fileName_(std::move(fileName)) {}

    // Throws EIniFileException when the file cannot be written.
    void writeBool(const QString& section, const QString& key, bool value) const;

private:
    QString fileName_;
};

} // namespace platform
