// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Profile.h"

#include "engine/NumberText.h"

#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <functional>
#include <optional>

namespace platform {

namespace {

constexpr qsizetype kMaxValueLength = 2047;
// How long a write waits for another instance that holds the file.
constexpr int kLockWaitMs = 5000;

enum class Kind { Blank, Comment, Section, Key, Other };

struct Line {
    qsizetype start = 0; // first byte of the text
    qsizetype end = 0;   // one past the text, before "\r\n" or "\n"
    qsizetype next = 0;  // first byte of the next line
    Kind kind = Kind::Other;
    QString name;        // section name or key
    QString value;       // key lines only, trimmed, quotes kept
};

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The lines of a file, classified; the bytes themselves stay untouched so that a
// write can splice one line in and keep every other byte.
class ProfileText {
public:
    explicit ProfileText(const QByteArray& bytes) : bytes_(bytes)
    {
        qsizetype pos = bytes_.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        QStringDecoder probe(QStringDecoder::Utf8);
        const QString decoded = probe(QByteArrayView(bytes_).sliced(pos));
        utf8_ = !probe.hasError();
        while (pos < bytes_.size()) {
            Line line;
            line.start = pos;
            qsizetype nl = bytes_.indexOf('\n', pos);
            line.next = nl < 0 ? bytes_.size() : nl + 1;
            line.end = nl < 0 ? bytes_.size() : nl;
            if (line.end > line.start && bytes_[line.end - 1] == '\r') --line.end;
            if (nl >= 0 && !crlfKnown_) {
                crlf_ = line.end < nl;
                crlfKnown_ = true;
            }
            Classify(line);
            lines_.push_back(std::move(line));
            pos = lines_.back().next;
        }
    }

    // The index of the first section of that name, or -1.
    qsizetype FindSection(const QString& section) const
    {
        for (qsizetype i = 0; i < lines_.size(); ++i)
            if (lines_[i].kind == Kind::Section && SameName(lines_[i].name, section)) return i;
        return -1;
    }

    // One past the last line of the section whose header is at index header.
    qsizetype SectionEnd(qsizetype header) const
    {
        qsizetype i = header + 1;
        while (i < lines_.size() && lines_[i].kind != Kind::Section) ++i;
        return i;
    }

    qsizetype FindKey(qsizetype header, const QString& key) const
    {
        if (header < 0) return -1;
        const qsizetype end = SectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i)
            if (lines_[i].kind == Kind::Key && SameName(lines_[i].name, key)) return i;
        return -1;
    }

    const QList<Line>& Lines() const { return lines_; }
    const QByteArray& Bytes() const { return bytes_; }
    QByteArray Eol() const { return crlf_ ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n"); }
    // What the line needs after it before another line can follow: nothing when it
    // has its "\n", the rest of the line end when it stops after "\r", else a line end.
    QByteArray MissingEol(const Line& line) const
    {
        if (line.next > line.start && bytes_[line.next - 1] == '\n') return {};
        if (line.next > line.end) return QByteArrayLiteral("\n");
        return Eol();
    }

    // A new line in the file's own encoding where it can carry the text.
    QByteArray Encode(const QString& text) const
    {
        if (!utf8_) {
            bool latin1 = true;
            for (QChar c : text) latin1 = latin1 && c.unicode() < 0x100;
            if (latin1) return text.toLatin1();
        }
        return text.toUtf8();
    }

private:
    // Each line by itself: UTF-8 when it is valid UTF-8 (a byte-order mark inside the
    // file kept as a character), else Latin-1. So a write, which changes one line,
    // never changes how another line reads.
    static QString Decode(QByteArrayView raw)
    {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QString text = utf8(raw);
        return utf8.hasError() ? QString::fromLatin1(raw) : text;
    }

    void Classify(Line& line) const
    {
        const QByteArrayView raw = QByteArrayView(bytes_).sliced(line.start, line.end - line.start);
        const QString text = Decode(raw).trimmed();
        if (text.isEmpty()) {
            line.kind = Kind::Blank;
        } else if (text.front() == u';' || text.front() == u'#') {
            line.kind = Kind::Comment;
        } else if (text.front() == u'[') {
            const qsizetype close = text.indexOf(u']');
            if (close < 0) return;
            line.kind = Kind::Section;
            line.name = text.mid(1, close - 1).trimmed();
        } else {
            const qsizetype eq = text.indexOf(u'=');
            if (eq < 0) return;
            line.name = text.left(eq).trimmed();
            if (line.name.isEmpty()) return;
            line.kind = Kind::Key;
            line.value = text.mid(eq + 1).trimmed();
        }
    }

    QByteArray bytes_;
    QList<Line> lines_;
    bool utf8_ = true;
    bool crlf_ = false;
    bool crlfKnown_ = false;
};

// A line break inside a name or value would add lines of its own to the file.
QString OneLine(QString text)
{
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

std::optional<QByteArray> ReadWhole(const QString& fileName, QString* errorText)
{
    QFile file(fileName);
    if (!file.exists()) return QByteArray();
    if (!file.open(QIODevice::ReadOnly)) {
        if (errorText) *errorText = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (errorText) *errorText = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

QByteArray ReadForLookup(const QString& fileName)
{
    return ReadWhole(fileName, nullptr).value_or(QByteArray());
}

// Read, change and replace the file under the lock. A file that exists but cannot
// be read is never replaced: what it holds would be lost.
bool ModifyFile(const QString& fileName, const std::function<QByteArray(const QByteArray&)>& change,
                QString* errorText)
{
    QLockFile lock(fileName + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        if (errorText)
            *errorText = lock.error() == QLockFile::LockFailedError
                             ? QStringLiteral("The file is in use by another instance.")
                             : QStringLiteral("Cannot create the lock file beside it.");
        return false;
    }
    const bool existed = QFile::exists(fileName);
    const std::optional<QByteArray> old = ReadWhole(fileName, errorText);
    if (!old) return false;
    const QByteArray updated = change(*old);
    if (existed && updated == *old) return true;

    QSaveFile out(fileName);
    if (!out.open(QIODevice::WriteOnly)) {
        if (errorText) *errorText = out.errorString();
        return false;
    }
    if (existed) out.setPermissions(QFile::permissions(fileName));
    if (out.write(updated) != updated.size() || !out.commit()) {
        if (errorText) *errorText = out.errorString();
        return false;
    }
    return true;
}

QByteArray KeyLine(const ProfileText& text, const QString& key, const QString& value)
{
    return text.Encode(OneLine(key) + u'=' + OneLine(value));
}

} // namespace

QString ProfileTextValue(const QByteArray& contents, const QString& section, const QString& key, bool* found)
{
    const ProfileText text(contents);
    const qsizetype at = text.FindKey(text.FindSection(section), key);
    if (found) *found = at >= 0;
    if (at < 0) return QString();
    QString value = text.Lines()[at].value;
    if (value.size() >= 2 && value.front() == u'"' && value.back() == u'"') value = value.mid(1, value.size() - 2);
    return value.left(kMaxValueLength);
}

QStringList ProfileTextKeys(const QByteArray& contents, const QString& section)
{
    const ProfileText text(contents);
    QStringList keys;
    const qsizetype header = text.FindSection(section);
    if (header < 0) return keys;
    const qsizetype end = text.SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line& line = text.Lines()[i];
        if (line.kind != Kind::Key) continue;
        bool seen = false;
        for (const QString& k : keys) seen = seen || SameName(k, line.name);
        if (!seen) keys.push_back(line.name);
    }
    return keys;
}

bool ProfileTextSectionExists(const QByteArray& contents, const QString& section)
{
    return ProfileText(contents).FindSection(section) >= 0;
}

QByteArray ProfileTextWrite(const QByteArray& contents, const QString& section, const QString& key,
                            const QString& value)
{
    const ProfileText text(contents);
    const QByteArray& bytes = text.Bytes();
    const QList<Line>& lines = text.Lines();
    const QByteArray eol = text.Eol();
    const qsizetype header = text.FindSection(section);
    const qsizetype at = text.FindKey(header, key);
    QByteArray result;

    if (at >= 0) {
        // Replace the text of the line, keep its line end.
        result = bytes.left(lines[at].start) + KeyLine(text, key, value) + bytes.mid(lines[at].end);
        return result;
    }
    if (header >= 0) {
        // After the last key of the section, so that blank lines before the next one stay.
        qsizetype after = header;
        const qsizetype end = text.SectionEnd(header);
        for (qsizetype i = header + 1; i < end; ++i)
            if (lines[i].kind == Kind::Key) after = i;
        const Line& prev = lines[after];
        result = bytes.left(prev.next);
        result += text.MissingEol(prev);
        result += KeyLine(text, key, value) + eol + bytes.mid(prev.next);
        return result;
    }
    result = bytes;
    if (!lines.isEmpty()) {
        result += text.MissingEol(lines.back());
        if (lines.back().kind != Kind::Blank) result += eol;
    }
    result += text.Encode(u'[' + OneLine(section) + u']') + eol + KeyLine(text, key, value) + eol;
    return result;
}

QByteArray ProfileTextDelete(const QByteArray& contents, const QString& section, const QString& key)
{
    const ProfileText text(contents);
    const qsizetype header = text.FindSection(section);
    if (header < 0) return contents;
    const qsizetype end = text.SectionEnd(header);
    QByteArray result;
    qsizetype copied = 0;
    for (qsizetype i = header + 1; i < end; ++i) {
        const Line& line = text.Lines()[i];
        if (line.kind != Kind::Key || !SameName(line.name, key)) continue;
        result += QByteArrayView(contents).sliced(copied, line.start - copied);
        copied = line.next;
    }
    result += QByteArrayView(contents).sliced(copied);
    return result;
}

QByteArray ProfileTextEraseSection(const QByteArray& contents, const QString& section)
{
    const ProfileText text(contents);
    const QList<Line>& lines = text.Lines();
    QByteArray result;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Kind::Section || !SameName(lines[i].name, section)) continue;
        const qsizetype end = text.SectionEnd(i);
        result += QByteArrayView(contents).sliced(copied, lines[i].start - copied);
        copied = end < lines.size() ? lines[end].start : contents.size();
        i = end - 1;
    }
    result += QByteArrayView(contents).sliced(copied);
    return result;
}

QString GetProfileString(const QString& fileName, const QString& section, const QString& key,
                         const QString& defaultValue)
{
    bool found = false;
    QString value = ProfileTextValue(ReadForLookup(fileName), section, key, &found);
    return found ? value : defaultValue.left(kMaxValueLength);
}

int GetProfileInt(const QString& fileName, const QString& section, const QString& key, int defaultValue)
{
    return IniFile(fileName).ReadInteger(section, key, defaultValue);
}

bool ProfileKeyExists(const QString& fileName, const QString& section, const QString& key)
{
    bool found = false;
    ProfileTextValue(ReadForLookup(fileName), section, key, &found);
    return found;
}

bool ProfileSectionExists(const QString& fileName, const QString& section)
{
    return ProfileTextSectionExists(ReadForLookup(fileName), section);
}

QStringList GetProfileKeys(const QString& fileName, const QString& section)
{
    return ProfileTextKeys(ReadForLookup(fileName), section);
}

bool WriteProfileString(const QString& fileName, const QString& section, const QString& key,
                        const QString& value, QString* errorText)
{
    return ModifyFile(
        fileName, [&](const QByteArray& old) { return ProfileTextWrite(old, section, key, value); }, errorText);
}

bool DeleteProfileKey(const QString& fileName, const QString& section, const QString& key, QString* errorText)
{
    if (!QFile::exists(fileName)) return true;
    return ModifyFile(
        fileName, [&](const QByteArray& old) { return ProfileTextDelete(old, section, key); }, errorText);
}

bool EraseProfileSection(const QString& fileName, const QString& section, QString* errorText)
{
    if (!QFile::exists(fileName)) return true;
    return ModifyFile(
        fileName, [&](const QByteArray& old) { return ProfileTextEraseSection(old, section); }, errorText);
}

EIniFileException::EIniFileException(const QString& fileName, const QString& reason)
    : zembo::Exception(QStringLiteral("Unable to write to %1").arg(fileName).toLatin1().toStdString()),
      reason_(reason)
{
}

namespace {

// Decimal, or hexadecimal after "0x", "0X" or "$" (up to 32 bits, as the run-time
// library's parser reads them); a sign may come first.
std::optional<int> ParseInteger(QString text)
{
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    } else if (text.startsWith(u'$')) {
        base = 16;
        text.remove(0, 1);
    }
    if (text.isEmpty() || text.front() == u'+' || text.front() == u'-' || text.front().isSpace())
        return std::nullopt;
    bool ok = false;
    const qulonglong magnitude = text.toULongLong(&ok, base);
    if (!ok) return std::nullopt;
    if (base == 16) {
        if (magnitude > 0xFFFFFFFFull) return std::nullopt;
        const auto bits = static_cast<quint32>(magnitude);
        return static_cast<int>(negative ? 0u - bits : bits);
    }
    if (magnitude > (negative ? 2147483648ull : 2147483647ull)) return std::nullopt;
    return negative ? static_cast<int>(-static_cast<long long>(magnitude)) : static_cast<int>(magnitude);
}

void Check(bool ok, const QString& fileName, const QString& reason)
{
    if (!ok) throw EIniFileException(fileName, reason);
}

} // namespace

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return GetProfileString(fileName_, section, key, defaultValue);
}

int IniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool found = false;
    const QString value = ProfileTextValue(ReadForLookup(fileName_), section, key, &found);
    if (!found) return defaultValue;
    return ParseInteger(value).value_or(defaultValue);
}

bool IniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

long double IniFile::ReadFloat(const QString& section, const QString& key, long double defaultValue) const
{
    const std::string text = ReadString(section, key, QString()).toLatin1().toStdString();
    if (text.empty()) return defaultValue;
    zembo::Extended value = 0;
    if (zembo::TryTextToFloat(text, value)) return value;
    std::string other = text;
    const char separator = zembo::DecimalSeparator;
    const char alternative = separator == ',' ? '.' : ',';
    for (char& c : other)
        if (c == alternative) c = separator;
    if (other != text && zembo::TryTextToFloat(other, value)) return value;
    return defaultValue;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const
{
    return ProfileKeyExists(fileName_, section, key);
}

bool IniFile::SectionExists(const QString& section) const
{
    return ProfileSectionExists(fileName_, section);
}

QStringList IniFile::ReadSection(const QString& section) const
{
    return GetProfileKeys(fileName_, section);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) const
{
    QString reason;
    Check(WriteProfileString(fileName_, section, key, value, &reason), fileName_, reason);
}

void IniFile::WriteInteger(const QString& section, const QString& key, int value) const
{
    WriteString(section, key, QString::number(value));
}

void IniFile::WriteBool(const QString& section, const QString& key, bool value) const
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::WriteFloat(const QString& section, const QString& key, long double value) const
{
    // The engine's own text: within the double range it reads as the double did, and
    // values beyond it (1754!, 1E-600) keep their magnitude instead of turning into INF or 0.
    WriteString(section, key, QString::fromLatin1(zembo::FloatToText(value)));
}

void IniFile::DeleteKey(const QString& section, const QString& key) const
{
    QString reason;
    Check(DeleteProfileKey(fileName_, section, key, &reason), fileName_, reason);
}

void IniFile::EraseSection(const QString& section) const
{
    QString reason;
    Check(EraseProfileSection(fileName_, section, &reason), fileName_, reason);
}

} // namespace platform
