// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's reason for an error number as the user's locale words it (its
// messages and character set, UTF-8 under a UTF-8 locale), whatever locale the
// program itself runs in: numbers are never read or written through it.
#include <string>

namespace zembo {

std::string systemReason(int error);

} // namespace zembo
