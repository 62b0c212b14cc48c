// SPDX-License-Identifier: GPL-3.0-or-later
// Random key writes on random settings files: every value written reads back exactly
// as written, the keys not written keep their values, and every line the writes are
// not about keeps its bytes.
#include "platform/Profile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QList>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

namespace {

// Names as the program uses them (no "]", "=", line break or blank at the ends);
// values any text on one line, including non-Latin-1 characters, quotes and blanks.
QString Name(FuzzedDataProvider& input)
{
    static const char16_t pool[] = u"abcXYZ_09 \u00e9\u00c3\u00a9\u0416\u20ac";
    QString name;
    const int length = input.ConsumeIntegralInRange(1, 6);
    for (int i = 0; i < length; ++i) name += QChar(pool[input.ConsumeIntegralInRange<size_t>(0, std::size(pool) - 2)]);
    return name.trimmed().isEmpty() ? QStringLiteral("k") : name.trimmed();
}

QString value(FuzzedDataProvider& input)
{
    static const char16_t pool[] = u"a1 \t\"';#[]=\u00a0\u00c3\u00a9\u00e9\u00ff\u0100\u0416\u20ac\ufeff";
    QString value;
    const int length = input.ConsumeIntegralInRange(0, 12);
    for (int i = 0; i < length; ++i) value += QChar(pool[input.ConsumeIntegralInRange<size_t>(0, std::size(pool) - 2)]);
    return value;
}

// The lines of a file without their line ends (and without a leading byte-order mark).
QList<QByteArray> Lines(QByteArray bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QList<QByteArray> lines = bytes.split('\n');
    for (QByteArray& line : lines)
        if (line.endsWith('\r')) line.chop(1);
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
    return lines;
}

// A line of the old file that a write may replace: a key line of a name written.
bool MayBeReplaced(const QByteArray& line, const std::vector<QString>& foldedKeys)
{
    for (const QString& text : {QString::fromUtf8(line), QString::fromLatin1(line)}) {
        const qsizetype eq = text.indexOf(u'=');
        if (eq < 0) continue;
        const QString name = text.first(eq).trimmed().toCaseFolded();
        for (const QString& key : foldedKeys)
            if (name == key) return true;
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const int writes = input.ConsumeIntegralInRange(1, 6);
    std::vector<std::pair<QString, QString>> places; // section, key
    std::vector<QString> values;
    for (int i = 0; i < writes; ++i) {
        places.emplace_back(Name(input), Name(input));
        values.push_back(value(input));
    }
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray file(rest.data(), qsizetype(rest.size()));

    const platform::ProfileDocument before(file);
    platform::ProfileDocument document(file);
    std::map<std::pair<QString, QString>, QString> expected;
    std::vector<QString> foldedKeys;
    for (int i = 0; i < writes; ++i) {
        document.write(places[i].first, places[i].second, values[i]);
        expected[{places[i].first.toCaseFolded(), places[i].second.toCaseFolded()}] = values[i];
        foldedKeys.push_back(places[i].second.toCaseFolded());
    }
    const platform::ProfileDocument after(document.bytes());
    for (int i = 0; i < writes; ++i) {
        const QString& want = expected[{places[i].first.toCaseFolded(), places[i].second.toCaseFolded()}];
        if (document.value(places[i].first, places[i].second) != want) std::abort(); // in memory
        if (after.value(places[i].first, places[i].second) != want) std::abort();    // once saved
    }
    // The keys of the sections written keep their values unless written themselves.
    for (const auto& place : places) {
        for (const QString& key : before.keys(place.first)) {
            if (expected.count({place.first.toCaseFolded(), key.toCaseFolded()})) continue;
            if (after.value(place.first, key) != before.value(place.first, key)) std::abort();
        }
    }
    // Every old line that no write is about is there, in order, with its bytes.
    const QList<QByteArray> oldLines = Lines(file);
    const QList<QByteArray> newLines = Lines(document.bytes());
    qsizetype at = 0;
    for (const QByteArray& line : oldLines) {
        if (MayBeReplaced(line, foldedKeys)) continue;
        while (at < newLines.size() && newLines[at] != line) ++at;
        if (at == newLines.size()) std::abort();
        ++at;
    }
    return 0;
}
