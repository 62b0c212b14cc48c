// SPDX-License-Identifier: GPL-3.0-or-later
#include "files/SystemReason.h"

#include <clocale>
#include <cstring>
#include <locale.h>

namespace zembo {

std::string systemReason(int error)
{
    // Only the categories the text needs, from the environment as the user set it;
    // the process's own locale stays as it is. Made anew each time: errors are rare.
    locale_t user = newlocale(LC_CTYPE_MASK | LC_MESSAGES_MASK, "", locale_t(nullptr));
    if (!user) return std::strerror(error);
    std::string reason = strerror_l(error, user);
    freelocale(user);
    return reason;
}

} // namespace zembo
