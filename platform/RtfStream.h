// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pad's rich-text stream: a writer and a reader between QTextDocument and
// Rich Text Format. Each paragraph is a line; per character the writer keeps
// colour, boldness, font and size, which other RTF readers open as written.
// The reader takes what common writers produce, skips what it does not use, and
// holds its groups on an explicit stack: no input makes it crash, recurse or hang.
#include <QByteArray>
#include <QString>
#include <QTextCharFormat>

class QTextDocument;

namespace platform {

struct RtfReadOptions {
    // put font names and sizes on the characters. The pad leaves them off: its
    // font is a setting that applies to all of its text.
    bool fonts = true;
    // The format of text read from a file that is not RTF.
    QTextCharFormat plainTextFormat;
};

QByteArray writeRtf(const QTextDocument& document);

// Data is taken as RTF when it starts with "{\rtf".
bool isRtf(const QByteArray& data);

// Each reader sets lossy when what it read is not all the data held: RTF that is cut
// short or malformed, bytes that no code page maps, or "plain text" that is no text.

// Replaces the document's content with the RTF data (which must start as RTF). Text
// bytes are read in the code page of their font's character set, or of the document
// (\ansicpg, 1252 when none or unknown). The undo history starts afresh.
void readRtf(const QByteArray& data, QTextDocument& document, const RtfReadOptions& options = {},
             bool* lossy = nullptr);

// Replaces the document's content with plain text: UTF-8 when the data is valid
// UTF-8 (a byte-order mark skipped), otherwise Latin-1.
void readPlainText(const QByteArray& data, QTextDocument& document, const QTextCharFormat& format = {},
                   bool* lossy = nullptr);

// RTF when the data starts as RTF, plain text otherwise. True when it was RTF.
bool readRichOrPlain(const QByteArray& data, QTextDocument& document, const RtfReadOptions& options = {},
                     bool* lossy = nullptr);

// The file is replaced durably (see writeFileDurably), keeping its permissions, unless
// it already holds what would be written. False, with the system's reason, when it
// cannot be written.
bool saveRtfFile(const QString& fileName, const QTextDocument& document, QString* errorText = nullptr);
// Only a regular file of at most 256 MiB is read. False, with the system's reason, when
// the file cannot be read; the document is then unchanged.
bool loadRichOrPlainFile(const QString& fileName, QTextDocument& document, const RtfReadOptions& options = {},
                         QString* errorText = nullptr, bool* lossy = nullptr);

} // namespace platform
