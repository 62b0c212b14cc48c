// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/LocaleSeparator.h"

#include "base/NumberText.h"

#include <clocale>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

namespace zembo {

char localeDecimalSeparator()
{
    // Ask the C library for the user's LC_NUMERIC without touching the process
    // locale, which must stay "C" for every other conversion.
    const char* name = std::getenv("LC_ALL");
    if (!name || !*name) name = std::getenv("LC_NUMERIC");
    if (!name || !*name) name = std::getenv("LANG");
    if (!name || !*name) return '.';
    locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0));
    if (!loc) return '.';
    const char* point = nl_langinfo_l(RADIXCHAR, loc);
    // A multi-byte separator cannot stand in 8-bit text: keep ".".
    char result = (point && point[0] && !point[1]) ? point[0] : '.';
    freelocale(loc);
    return result;
}

void applyLocaleDecimalSeparator() { DecimalSeparator = localeDecimalSeparator(); }

} // namespace zembo
