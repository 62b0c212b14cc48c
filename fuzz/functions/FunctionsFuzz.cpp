// SPDX-License-Identifier: GPL-3.0-or-later
// Lines full of function calls through the whole engine. Every failure must be
// one of the engine's own exceptions; anything else, a crash or a hang is a bug.
#include "engine/Exceptions.h"
#include "engine/MathExpression.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    MathExpression::ResetVars();
    std::string answer;
    try {
        MathExpression::CalcExpression(input, answer);
    } catch (const zembo::Exception&) {
    }

    // The same text straight into a row: "name argument".
    const auto blank = input.find(' ');
    if (blank != std::string_view::npos && MathExpression::IsFunctionName(input.substr(0, blank))) {
        const std::string name(input.substr(0, blank));
        const std::string argument(input.substr(blank + 1));
        MathExpression::Extended argumentValue = 0;
        zembo::TryTextToFloat(argument, argumentValue);
        MathExpression::Extended value = 0;
        std::string text;
        try {
            MathExpression::DoFuncCalc(name, argument, value, argumentValue, text);
        } catch (const zembo::Exception&) {
        }
    }
    return 0;
}
