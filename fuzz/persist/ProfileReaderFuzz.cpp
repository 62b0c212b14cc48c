// SPDX-License-Identifier: GPL-3.0-or-later
// The profile-file rules on any file contents: lookups, and writes that must read back.
#include "platform/Profile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const char* section : {"pad", "form", "vars"}) {
        // The lookup results are dropped: these calls only have to return.
        for (const QString& key : platform::ProfileTextKeys(file, section)) platform::ProfileTextValue(file, section, key);
        platform::ProfileTextValue(file, section, "top");
    }
    // The write lands on whatever the input holds, with or without a form section or an earlier
    // top key.
    const QByteArray written = platform::ProfileTextWrite(file, "form", "top", "123");
    if (platform::ProfileTextValue(written, "form", "top") != "123") std::abort();
    const QByteArray deleted = platform::ProfileTextDelete(written, "form", "top");
    // Starts true, so the check passes only if the lookup itself clears it.
    bool found = true;
    platform::ProfileTextValue(deleted, "form", "top", &found);
    if (found) std::abort();
    // Must hold whether or not the input had a vars section.
    if (platform::ProfileTextSectionExists(platform::ProfileTextEraseSection(file, "vars"), "vars")) std::abort();
    return 0;
}
