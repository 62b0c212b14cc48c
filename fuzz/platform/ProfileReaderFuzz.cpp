// SPDX-License-Identifier: GPL-3.0-or-later
// The profile-file rules on any file contents: lookups, writes that must read back, and
// the changes of a save applied to one document giving what they give one at a time.
#include "platform/Profile.h"

#include <cstdlib>

namespace {

// Builds a fresh document from the bytes and serializes it again, so nothing a document remembers
// between edits can reach the next call.
QByteArray Written(const QByteArray& file, const char* section, const char* key, const char* value)
{
    platform::ProfileDocument document(file);
    document.write(section, key, value);
    return document.bytes();
}

QByteArray Deleted(const QByteArray& file, const char* section, const char* key)
{
    platform::ProfileDocument document(file);
    document.remove(section, key);
    return document.bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    const platform::ProfileDocument read(file);
    // The results are dropped: these lookups only have to survive any bytes, including "top" where
    // the section has no such key.
    for (const char* section : {"pad", "form", "vars"}) {
        for (const QString& key : read.keys(section)) read.value(section, key);
        read.value(section, "top");
    }
    const QByteArray written = Written(file, "form", "top", "123");
    if (platform::ProfileDocument(written).value("form", "top") != "123") std::abort();
    // Starts as true so that the lookup itself must clear it; a lookup that left it alone would
    // abort here.
    bool found = true;
    platform::ProfileDocument(Deleted(written, "form", "top")).value("form", "top", &found);
    if (found) std::abort();

    platform::ProfileDocument document(file);
    QByteArray oneAtATime = file;
    // Makes the same edit on both sides: document keeps its state across the whole sequence, while
    // oneAtATime goes through bytes after each edit.
    const auto write = [&](const char* section, const char* key, const char* value) {
        document.write(section, key, value);
        oneAtATime = Written(oneAtATime, section, key, value);
    };
    const auto remove = [&](const char* section, const char* key) {
        document.remove(section, key);
        oneAtATime = Deleted(oneAtATime, section, key);
    };
    write("form", "top", "1");
    write("pad", "color", "FFFFFF");
    write("PAD", "font", "\"Verdana\", 10, [Bold], [clWhite]");
    remove("vars", "A");
    write("vars", "b", "2");
    // Removing a key and then writing it, here and for "color" below, makes a later edit depend on
    // an earlier one.
    remove("display", "alwaysontop");
    write("display", "alwaysontop", "0");
    remove("pad", "color");
    write("pad", "color", "000000");
    // Compares whole bytes, so line order and untouched lines must match too, not just values.
    if (document.bytes() != oneAtATime) std::abort();
    return 0;
}
