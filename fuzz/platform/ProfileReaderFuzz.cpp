// SPDX-License-Identifier: GPL-3.0-or-later
// The profile-file rules on any file contents: lookups, writes that must read back, and
// the changes of a save applied to one document giving what they give one at a time.
#include "platform/Profile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* section : {"pad", "form", "vars"}) {
        for (const QString& key : platform::ProfileTextKeys(file, section)) platform::ProfileTextValue(file, section, key);
        platform::ProfileTextValue(file, section, "top");
    }
    const QByteArray written = platform::ProfileTextWrite(file, "form", "top", "123");
    if (platform::ProfileTextValue(written, "form", "top") != "123") std::abort();
    const QByteArray deleted = platform::ProfileTextDelete(written, "form", "top");
    bool found = true;
    platform::ProfileTextValue(deleted, "form", "top", &found);
    if (found) std::abort();
    if (platform::ProfileTextSectionExists(platform::ProfileTextEraseSection(file, "vars"), "vars")) std::abort();

    platform::ProfileDocument document(file);
    QByteArray oneAtATime = file;
    const auto write = [&](const char* section, const char* key, const char* value) {
        document.Write(section, key, value);
        oneAtATime = platform::ProfileTextWrite(oneAtATime, section, key, value);
    };
    const auto remove = [&](const char* section, const char* key) {
        document.Delete(section, key);
        oneAtATime = platform::ProfileTextDelete(oneAtATime, section, key);
    };
    write("form", "top", "1");
    write("pad", "color", "FFFFFF");
    write("PAD", "font", "\"Verdana\", 10, [Bold], [clWhite]");
    remove("vars", "A");
    write("vars", "b", "2");
    document.EraseSection("display");
    oneAtATime = platform::ProfileTextEraseSection(oneAtATime, "display");
    write("display", "alwaysontop", "0");
    remove("pad", "color");
    write("pad", "color", "000000");
    if (document.Bytes() != oneAtATime) std::abort();
    return 0;
}
