// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The answer as the pad and the command-line evaluator show it.
#include "base/NumberText.h"

#include <string>
#include <string_view>

namespace zembo {

// Replaces every "." by DecimalSeparator and cuts the answer to decimalPlaces
// digits behind the first separator, without rounding. An exponent ("E" or "e",
// an optional sign and digits up to the end) stays behind the cut mantissa.
// A negative count is taken as 0.
std::string formatAnswer(std::string answer, int decimalPlaces);

// True when the line is its own answer, blanks and control characters at either
// end aside: the pad and the command-line evaluator report "<ok>" for it.
bool isOwnAnswer(std::string_view line, std::string_view answer);

} // namespace zembo
