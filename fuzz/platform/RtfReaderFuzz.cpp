// SPDX-License-Identifier: GPL-3.0-or-later
// The RTF reader on any bytes, and what the writer makes of its result read again.
#include "platform/RtfStream.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "rtf_reader_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    QTextDocument doc;
    platform::readRichOrPlain(input, doc);
    const QString text = doc.toPlainText();
    QTextDocument again;
    platform::readRtf(platform::writeRtf(doc), again);
    // Whatever was read, the writer keeps it.
    if (again.toPlainText() != text) std::abort();
    return 0;
}
