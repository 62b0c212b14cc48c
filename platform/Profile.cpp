// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Profile.h"

#include "base/NumberText.h"
#include "platform/DurableFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <string_view>

namespace platform {

namespace {

// Holds INI text as a list of lines that keep offsets into byte buffers, so lookups and edits work
// on single lines and the rest goes out byte for byte. Sections store line ids in file order, and
// those ids are positions in a list that grows but does not shrink. Lookups go from the
// case-folded section name to a key index that is built on demand. A save takes the lock, reads
// the file afresh, applies the collected changes in order and writes only if the bytes differ. A
// snapshot takes no lock and answers from the document it built at construction.
constexpr qsizetype kMaxValueLength = 2047;
// How long a write waits for another instance that holds the file.
constexpr int kLockWaitMs = 5000;

bool isAscii(QByteArrayView bytes)
{
    // Plain char may be signed, in which case bytes from 0x80 up would compare as negative numbers
    // and pass for ASCII without the cast.
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool validUtf8(QByteArrayView bytes)
{
    // ASCII is valid UTF-8 as it stands, so the common line skips the decoder.
    if (isAscii(bytes)) return true;
    // The decoded text is thrown away; only the error flag counts. In stateless mode a sequence
    // cut off at the end of the bytes is an error too, as with a lone Latin-1 "é" (E9).
    QStringDecoder probe(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QVarLengthArray<QChar, 256> decoded(probe.requiredSpace(bytes.size()));
    probe.appendToBuffer(decoded.data(), bytes);
    return !probe.hasError();
}

// Both overloads copy, so a parsed name or value outlives the decoded line it was cut from.
QString toString(QStringView text) { return text.toString(); }

QString toString(QLatin1StringView text) { return QString(text); }

// A line break inside a name or value would add lines of its own to the file.
QString oneLine(QString text)
{
    // Each break character becomes a blank of its own, so "a\r\nb" is stored as "a", two blanks
    // and "b".
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

// A value that reading would change (blanks at its ends trimmed, a pair of quotes
// around it taken off) goes in quotes, so that it reads back as written.
QString quoted(const QString& value)
{
    // An empty value has no first or last character to look at, and it reads back as empty without
    // quotes.
    if (value.isEmpty()) return value;
    const QChar first = value.front();
    // A lone quote character is not a pair, and unquoted leaves it alone as well, so it can be
    // written bare. A value that is itself "x" with its quotes gets a second pair, of which
    // reading takes off just the outer one.
    const bool quoted = value.size() >= 2 && (first == u'"' || first == u'\'') && value.back() == first;
    if (!quoted && !first.isSpace() && !value.back().isSpace()) return value;
    return u'"' + value + u'"';
}

QString unquoted(const QString& value)
{
    // Without this check a single quote character would match itself as both ends of a pair.
    if (value.size() < 2) return value;
    const QChar first = value.front();
    // The two ends must be the same character: "x' keeps both of its marks.
    if ((first == u'"' || first == u'\'') && value.back() == first) return value.mid(1, value.size() - 2);
    return value;
}

} // namespace

// ---------------------------------------------------------------- document

QByteArrayView ProfileDocument::textOf(const Line& line) const
{
    // Lines store offsets, not pointers, because added_ may move when it grows. For the same
    // reason the returned view must not be kept across an append to added_.
    return QByteArrayView(line.added ? added_ : original_).sliced(line.start, line.length);
}

// Each line by itself: UTF-8 when it is valid UTF-8 (a byte-order mark inside the
// file kept as a character), else Latin-1. So a change of one line never changes how
// another line reads.
ProfileDocument::Parsed ProfileDocument::parse(const Line& line) const
{
    // Generic over the two view types, so ASCII and Latin-1 lines are classified without first
    // being converted to a QString. An early return before kind is set yields Kind::Other: such a
    // line has no meaning for lookups but is still written back.
    const auto classify = [](auto text) {
        Parsed p;
        text = text.trimmed();
        if (text.isEmpty()) {
            p.kind = Kind::Blank;
            return p;
        }
        const QChar first(text.front());
        if (first == u';' || first == u'#') {
            p.kind = Kind::Comment;
        } else if (first == u'[') {
            // The first "]" ends the name and what follows it is ignored: "[ View ] x" names the
            // section "View". Without a "]" the line opens no section and stays in the body of the
            // current one.
            const qsizetype close = text.indexOf(QChar(u']'));
            if (close < 0) return p;
            p.kind = Kind::Section;
            p.name = toString(text.sliced(1, close - 1).trimmed());
        } else {
            // The first "=" splits the line, so "a=b=c" is key "a" with the value "b=c". The value
            // still has its quotes here; value() takes them off.
            const qsizetype eq = text.indexOf(QChar(u'='));
            if (eq < 0) return p;
            p.name = toString(text.first(eq).trimmed());
            if (p.name.isEmpty()) return p;
            p.kind = Kind::Key;
            p.value = toString(text.sliced(eq + 1).trimmed());
        }
        return p;
    };
    const QByteArrayView raw = textOf(line);
    // ASCII bytes mean the same in both encodings, so the cheap Latin-1 view serves for them too.
    if (!line.utf8 || isAscii(raw)) return classify(QLatin1StringView(raw));
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const QString text = utf8(raw);
    return classify(QStringView(text));
}

ProfileDocument::ProfileDocument(const QByteArray& bytes) : original_(bytes)
{
    qsizetype pos = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bom_ = true;
        pos = 3;
    }
    // This entry has no header and is not put in sectionIndex_, so a lookup by name, even by an
    // empty one, cannot reach the lines before the first header.
    sections_.emplace_back(); // the lines before the first section
    const qsizetype size = bytes.size();
    while (pos < size) {
        Line line;
        line.start = pos;
        // Only "\n" separates lines. For "a=1\r\n" at offset 0, nl is 4, the "\r" before it moves
        // end to 3, the length is 3 with Eol::CrLf, and the next line starts at 5. A "\r" in
        // mid-line stays part of the text.
        const qsizetype nl = bytes.indexOf('\n', pos);
        qsizetype end = nl < 0 ? size : nl;
        // The test end > pos keeps an empty line from taking a "\r" that lies before its own
        // start.
        const bool cr = end > pos && bytes[end - 1] == '\r';
        if (cr) --end;
        line.length = end - pos;
        line.eol = nl >= 0 ? (cr ? Eol::CrLf : Eol::Lf) : (cr ? Eol::Cr : Eol::None);
        pos = nl < 0 ? size : nl + 1;
        const QByteArrayView raw = textOf(line);
        // parse chooses the decoding by this flag, so it has to be set first.
        line.utf8 = validUtf8(raw);
        Parsed parsed = parse(line);
        line.kind = parsed.kind;
        const qsizetype id = qsizetype(lines_.size());
        lines_.push_back(line);
        if (!line.utf8) ++latin1Lines_;
        if (line.kind == Kind::Section) {
            // Sections with the same folded name are listed in file order, which is what lets
            // findSection take the front one as the first in the file.
            sectionIndex_[parsed.name.toCaseFolded()].push_back(qsizetype(sections_.size()));
            sections_.emplace_back().header = id;
        } else {
            sections_.back().body.push_back(id);
        }
    }
}

qsizetype ProfileDocument::addLine(const QByteArray& text, Eol eol)
{
    // The new line is not yet part of the output: the caller must put the returned id in a
    // section, as header or in its body. The push into lines_ can move the vector, so a reference
    // to a Line must not be held across this call.
    Line line;
    line.start = added_.size();
    line.length = text.size();
    line.eol = eol;
    // Has to be set before parse, which would otherwise look up the offsets in original_.
    line.added = true;
    added_ += text;
    line.utf8 = validUtf8(text);
    line.kind = parse(line).kind;
    if (!line.utf8) ++latin1Lines_;
    lines_.push_back(line);
    return qsizetype(lines_.size()) - 1;
}

void ProfileDocument::removeLine(qsizetype id)
{
    Line& line = lines_[id];
    // A second removal must not count down latin1Lines_ again. The entry itself stays in lines_,
    // since erasing it would shift the ids that the sections hold.
    if (line.removed) return;
    line.removed = true;
    if (!line.utf8) --latin1Lines_;
}

qsizetype ProfileDocument::findSection(const QString& section) const
{
    const auto found = sectionIndex_.constFind(section.toCaseFolded());
    return found == sectionIndex_.constEnd() || found->empty() ? -1 : found->front();
}

void ProfileDocument::indexKeys(qsizetype section) const
{
    const Section& s = sections_[section];
    if (s.indexed) return;
    // An index dropped by replaceLine may still hold old entries, so it is rebuilt from nothing.
    s.keys.clear();
    for (qsizetype id : s.body) {
        const Line& line = lines_[id];
        if (line.removed || line.kind != Kind::Key) continue;
        // Ids are pushed in body order, so the front of each list is the first line of that key,
        // the one that lookups read and write replaces.
        s.keys[parse(line).name.toCaseFolded()].push_back(id);
    }
    s.indexed = true;
}

qsizetype ProfileDocument::firstKey(qsizetype section, const QString& foldedKey) const
{
    // Lets callers pass the result of findSection straight on. The key must already be
    // case-folded, as the index holds folded names.
    if (section < 0) return -1;
    indexKeys(section);
    const Section& s = sections_[section];
    const auto found = s.keys.constFind(foldedKey);
    return found == s.keys.constEnd() || found->empty() ? -1 : found->front();
}

// The line end of the first line that has one; CR LF, as Windows writes it, when none has.
QByteArray ProfileDocument::documentEol() const
{
    const auto eolOf = [&](qsizetype id) -> const char* {
        const Line& line = lines_[id];
        // A removed line will not be written, so its line end has no say. A last line with no line
        // end, or with just "\r", does not decide either.
        if (line.removed) return nullptr;
        if (line.eol == Eol::Lf) return "\n";
        if (line.eol == Eol::CrLf) return "\r\n";
        return nullptr;
    };
    for (const Section& s : sections_) {
        if (s.header >= 0)
            if (const char* eol = eolOf(s.header)) return eol;
        for (qsizetype id : s.body)
            if (const char* eol = eolOf(id)) return eol;
    }
    return QByteArrayLiteral("\r\n");
}

// What a line needs before another line can follow it: nothing when it has its "\n",
// the rest of the line end when it stops after "\r", else the file's line end.
void ProfileDocument::endLine(qsizetype id, const QByteArray& eol)
{
    // Only the end mark changes, not the text. A line that already has its "\n" is left alone,
    // even if its style differs from the rest of the file.
    Line& line = lines_[id];
    if (line.eol == Eol::Cr) line.eol = Eol::CrLf;
    else if (line.eol == Eol::None) line.eol = eol == "\r\n" ? Eol::CrLf : Eol::Lf;
}

// A new line in the file's own encoding where it can carry the text. A line is read
// as UTF-8 whenever its bytes are valid UTF-8, so Latin-1 bytes that happen to be
// valid UTF-8 («Ã©») would read back as other characters: such a line is UTF-8.
QByteArray ProfileDocument::encode(const QString& text) const
{
    // Without a live Latin-1 line the file counts as UTF-8 and new text follows suit. With one,
    // text that has a character above U+00FF still has to be UTF-8, as Latin-1 cannot hold it.
    if (latin1Lines_ > 0) {
        bool latin1 = true;
        for (QChar c : text) latin1 = latin1 && c.unicode() < 0x100;
        if (latin1) {
            QByteArray bytes = text.toLatin1();
            // "é" becomes the single byte E9, which is not valid UTF-8, so it is kept and reads
            // back as Latin-1. ASCII text falls through to toUtf8, which gives the same bytes.
            if (!validUtf8(bytes)) return bytes;
        }
    }
    return text.toUtf8();
}

QString ProfileDocument::value(const QString& section, const QString& key, bool* found) const
{
    const qsizetype at = firstKey(findSection(section), key.toCaseFolded());
    // A key with an empty value is found; this flag is what tells it from a missing key, as both
    // return an empty string.
    if (found) *found = at >= 0;
    if (at < 0) return QString();
    // The quotes come off before the cut, so they do not use up the limit. The cut affects this
    // result only; the line keeps its full text.
    return unquoted(parse(lines_[at]).value).left(kMaxValueLength);
}

QStringList ProfileDocument::keys(const QString& section) const
{
    QStringList keys;
    const qsizetype at = findSection(section);
    if (at < 0) return keys;
    // The body is walked instead of the key index because a hash has no order. Of names differing
    // only in case, the first spelling in the file is returned.
    QSet<QString> seen;
    for (qsizetype id : sections_[at].body) {
        const Line& line = lines_[id];
        if (line.removed || line.kind != Kind::Key) continue;
        const QString name = parse(line).name;
        const QString folded = name.toCaseFolded();
        if (seen.contains(folded)) continue;
        seen.insert(folded);
        keys.push_back(name);
    }
    return keys;
}

void ProfileDocument::write(const QString& section, const QString& key, const QString& value)
{
    // Line end and encoding are both derived from the live lines, so they are settled before any
    // line is changed or added.
    const QByteArray eol = documentEol();
    const QByteArray text = encode(oneLine(key) + u'=' + quoted(oneLine(value)));
    const qsizetype at = findSection(section);
    const qsizetype existing = at < 0 ? -1 : firstKey(at, key.toCaseFolded());
    if (existing >= 0) replaceLine(at, existing, key, text);
    else if (at >= 0) addToSection(at, text, eol);
    else addSection(section, text, eol);
}

// The text of the line is replaced, its line end kept.
void ProfileDocument::replaceLine(qsizetype section, qsizetype id, const QString& key, const QByteArray& text)
{
    Line& line = lines_[id];
    // The count must drop for the old text before utf8 is overwritten, and rise again below if the
    // new text is Latin-1 too.
    if (!line.utf8) --latin1Lines_;
    // The old bytes stay unused in their buffer; the line now points to the end of added_, so this
    // offset is taken before the append.
    line.start = added_.size();
    line.length = text.size();
    line.added = true;
    added_ += text;
    line.utf8 = validUtf8(text);
    if (!line.utf8) ++latin1Lines_;
    const Parsed parsed = parse(line);
    line.kind = parsed.kind;
    // The index remains right only while the line still parses as the same key. Otherwise it is
    // dropped, and the next lookup rebuilds it.
    if (parsed.kind != Kind::Key || parsed.name.toCaseFolded() != key.toCaseFolded())
        sections_[section].indexed = false;
}

// After the last key of the section, so that blank lines before the next one stay.
void ProfileDocument::addToSection(qsizetype section, const QByteArray& text, const QByteArray& eol)
{
    Section& s = sections_[section];
    // If no live key is found, the new line goes directly below the header. With a body of key,
    // comment and blank, insertAt becomes 1 and the comment and blank end up after the new key.
    qsizetype insertAt = 0;
    // The section was found by name, so it has a header and this is a real line id.
    qsizetype previous = s.header;
    for (qsizetype i = qsizetype(s.body.size()) - 1; i >= 0; --i) {
        const Line& line = lines_[s.body[size_t(i)]];
        if (!line.removed && line.kind == Kind::Key) {
            insertAt = i + 1;
            previous = s.body[size_t(i)];
            break;
        }
    }
    // If that line is the last of the file and has no line end, the new text would otherwise run
    // on in the same line.
    endLine(previous, eol);
    const qsizetype id = addLine(text, eolOf(eol));
    s.body.insert(s.body.begin() + insertAt, id);
    // The line stands after every live key of the section, so adding its id at the back keeps the
    // index in file order.
    if (s.indexed && lines_[id].kind == Kind::Key) s.keys[parse(lines_[id]).name.toCaseFolded()].push_back(id);
}

// A new section at the end, right after the last line, as Windows adds one.
void ProfileDocument::addSection(const QString& section, const QByteArray& text, const QByteArray& eol)
{
    // The last line is sought through the sections, since the highest id in lines_ may belong to a
    // line inserted further up. Removed lines are passed over: they are not written, so ending
    // them would separate nothing.
    qsizetype last = -1;
    for (qsizetype i = qsizetype(sections_.size()) - 1; i >= 0 && last < 0; --i) {
        const Section& s = sections_[size_t(i)];
        for (auto it = s.body.rbegin(); it != s.body.rend() && last < 0; ++it)
            if (!lines_[*it].removed) last = *it;
        if (last < 0 && s.header >= 0) last = s.header;
    }
    if (last >= 0) endLine(last, eol);
    const qsizetype header = addLine(encode(u'[' + oneLine(section) + u']'), eolOf(eol));
    const qsizetype line = addLine(text, eolOf(eol));
    const qsizetype id = qsizetype(sections_.size());
    Section& added = sections_.emplace_back();
    added.header = header;
    added.body.push_back(line);
    // Indexed under the name the header parses to, as the constructor does, so this document
    // answers like one reread from its bytes.
    const Parsed parsed = parse(lines_[header]);
    if (parsed.kind == Kind::Section) sectionIndex_[parsed.name.toCaseFolded()].push_back(id);
}

void ProfileDocument::remove(const QString& section, const QString& key)
{
    const qsizetype at = findSection(section);
    if (at < 0) return;
    indexKeys(at);
    Section& s = sections_[at];
    const auto found = s.keys.constFind(key.toCaseFolded());
    if (found == s.keys.cend()) return;
    // Duplicates go as well; if one were left, the next lookup would find it and the key would
    // seem to return with an older value.
    for (qsizetype id : *found) removeLine(id);
    s.keys.erase(found);
}

QByteArray ProfileDocument::bytes() const
{
    QByteArray out;
    out.reserve(original_.size() + added_.size() + 64);
    if (bom_) out += "\xEF\xBB\xBF";
    const auto append = [&](qsizetype id) {
        const Line& line = lines_[id];
        if (line.removed) return;
        out += textOf(line);
        switch (line.eol) {
        case Eol::None: break;
        case Eol::Lf: out += '\n'; break;
        case Eol::CrLf: out += "\r\n"; break;
        case Eol::Cr: out += '\r'; break;
        }
    };
    // Output follows the sections and not lines_, where added lines stand at the end wherever they
    // belong. With no change made, the result equals the input bytes, which updateProfile relies
    // on to skip a write.
    for (const Section& s : sections_) {
        if (s.header >= 0) append(s.header);
        for (qsizetype id : s.body) append(id);
    }
    return out;
}

// ---------------------------------------------------------------- on files

namespace {

void apply(ProfileDocument& document, const ProfileChange& change)
{
    switch (change.kind) {
    case ProfileChange::Write: document.write(change.section, change.key, change.value); break;
    case ProfileChange::Delete: document.remove(change.section, change.key); break;
    }
}

} // namespace

bool updateProfile(const QString& fileName, const std::vector<ProfileChange>& changes, QString* errorText)
{
    if (changes.empty()) return true;
    // A link whose target is missing does not count as an absent file: QFile::exists follows the
    // link and reports false, hence the extra isSymLink test.
    bool removalsOnly = true;
    for (const ProfileChange& change : changes) removalsOnly = removalsOnly && change.kind != ProfileChange::Write;
    // Nothing to remove from a file that is not there: not even a lock is needed.
    if (removalsOnly && !QFile::exists(fileName) && !QFileInfo(fileName).isSymLink()) return true;

    // The lock must come before the read. A copy read earlier could lack what another instance
    // saved during the wait, and writing it back would undo that.
    FileLock lock(fileName + QStringLiteral(".lock"));
    if (!lock.lock(kLockWaitMs, errorText)) return false;
    // A file that exists but cannot be read is never replaced: what it holds would be lost.
    const FileContents old = readRegularFile(fileName, kMaxSettingsFileBytes);
    if (old.status == FileContents::Unreadable) {
        if (errorText) *errorText = old.error;
        return false;
    }
    ProfileDocument document(old.data);
    // Order matters: each change sees the ones before it, so a write after a delete of the same
    // key adds the key anew.
    for (const ProfileChange& change : changes) apply(document, change);
    const QByteArray updated = document.bytes();
    // Writing "a=1" over the same line yields equal bytes and leaves the file alone, while over "a
    // = 1" it does rewrite it. If nothing was read, an empty result means there is no file worth
    // creating.
    if (old.status == FileContents::Read ? updated == old.data : updated.isEmpty()) return true;
    return writeFileDurably(fileName, updated, errorText);
}

int getProfileInt(const QString& fileName, const QString& section, const QString& key, int defaultValue)
{
    return IniSnapshot(fileName).readInteger(section, key, defaultValue);
}

EIniFileException::EIniFileException(const QString& fileName, const QString& reason)
    : zembo::Exception((QStringLiteral("Unable to write to %1").arg(fileName)
                        + (reason.isEmpty() ? QString() : QStringLiteral(". ") + reason))
                           .toStdString()),
      reason_(reason)
{}

// ---------------------------------------------------------------- snapshot

IniSnapshot::IniSnapshot(const QString& fileName)
{
    FileContents contents = readRegularFile(fileName, kMaxSettingsFileBytes);
    if (contents.status == FileContents::Unreadable) {
        // readable() judges by error_ being empty, so a failure without a text needs one here or
        // it would pass for a file that was read.
        error_ = contents.error.isEmpty() ? QStringLiteral("Unknown error") : contents.error;
        return;
    }
    document_ = ProfileDocument(contents.data);
}

QString IniSnapshot::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    bool found = false;
    // A key that is present but empty returns the empty string, not the default.
    QString value = document_.value(section, key, &found);
    return found ? value : defaultValue.left(kMaxValueLength);
}

int IniSnapshot::readInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool found = false;
    const QString value = document_.value(section, key, &found);
    if (!found) return defaultValue;
    // Reading trims only outside the quotes, so a value stored as " 5 " in quotes still has its
    // blanks at this point.
    const QByteArray text = value.trimmed().toLatin1();
    int number = 0;
    return zembo::tryTextToInt(std::string_view(text.constData(), std::size_t(text.size())), number) ? number
                                                                                                     : defaultValue;
}

bool IniSnapshot::readBool(const QString& section, const QString& key, bool defaultValue) const
{
    // The default goes through as 1 or 0, so a value that is no integer gives the default and not
    // false.
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

long double IniSnapshot::readFloat(const QString& section, const QString& key, long double defaultValue) const
{
    const std::string text = readString(section, key, QString()).toLatin1().toStdString();
    // The empty default passed above makes a missing key and an empty value look alike, and both
    // give defaultValue.
    if (text.empty()) return defaultValue;
    zembo::Extended value = 0;
    if (zembo::tryTextToFloat(text, value)) return value;
    std::string other = text;
    const char separator = zembo::DecimalSeparator;
    // With "," as separator, a stored "1.5" that fails the first try is tried again as "1,5".
    const char alternative = separator == ',' ? '.' : ',';
    for (char& c : other)
        if (c == alternative) c = separator;
    // If nothing was swapped, the second try would only repeat the first.
    if (other != text && zembo::tryTextToFloat(other, value)) return value;
    return defaultValue;
}

bool IniSnapshot::valueExists(const QString& section, const QString& key) const
{
    bool found = false;
    document_.value(section, key, &found);
    return found;
}

// ---------------------------------------------------------------- update

void IniUpdate::writeString(const QString& section, const QString& key, const QString& value)
{
    // Only collected here: the file is not touched, and no error can show, until updateFile.
    changes_.push_back({ProfileChange::Write, section, key, value});
}

void IniUpdate::writeInteger(const QString& section, const QString& key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniUpdate::writeBool(const QString& section, const QString& key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniUpdate::writeFloat(const QString& section, const QString& key, long double value)
{
    // The engine's own text: within the double range it reads as the double did, and
    // values beyond it (1754!, 1E-600) keep their magnitude instead of turning into INF or 0.
    writeString(section, key, QString::fromLatin1(zembo::floatToText(value)));
}

void IniUpdate::deleteKey(const QString& section, const QString& key)
{
    // The value stays empty, as a delete looks only at section and key.
    changes_.push_back({ProfileChange::Delete, section, key, {}});
}

void IniUpdate::updateFile()
{
    QString reason;
    if (!updateProfile(fileName_, changes_, &reason)) throw EIniFileException(fileName_, reason);
    // Reached only on success. After a throw the changes are still held, so calling updateFile
    // again retries them; after a success they are not applied twice.
    changes_.clear();
}

// ---------------------------------------------------------------- immediate

void IniFile::writeBool(const QString& section, const QString& key, bool value) const
{
    // The update lives for this call only, so each call costs a full lock, read and write. Several
    // settings belong together in one IniUpdate.
    IniUpdate update(fileName_);
    update.writeBool(section, key, value);
    update.updateFile();
}

} // namespace platform
