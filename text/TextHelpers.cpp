// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextHelpers.h"

#include <cmath>
#include <cstdint>

namespace zembo {

bool IsWholeNumber(float value)
{
    // Beyond the 64-bit range a float has no fraction bits left: it is whole.
    // NaN is not a number, let alone a whole one.
    if (std::isnan(value)) return false;
    if (!(std::fabs(value) < 9223372036854775808.0f)) return true;
    const std::int64_t rounded = std::llrint(value);
    return static_cast<float>(rounded) == value;
}

} // namespace zembo
