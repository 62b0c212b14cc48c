// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "engine/MathExpression.h"

#include <string>
#include <vector>

namespace recording {
// Holds one recorded function call, and declares the global list that tests clear and read.
struct Call {
    std::string name;
    std::string argumentText;
    MathExpression::Extended argumentValue;
};
extern std::vector<Call> calls;
} // namespace recording
