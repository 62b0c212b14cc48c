// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the pad's status or answer shows for a line, before it cuts decimals.
#include "base/Exceptions.h"
#include "engine/MathExpression.h"

#include <cctype>
#include <string>
#include <string_view>

// Turns one typed line into the single text a test compares: the answer, "<ok>", or a status text.
// ShownText evaluates the line, converts math and conversion exceptions to messages, and uses this
// trimming to compare answer and input without regard to outer blanks and control characters.
// Other exception types pass through to the caller.
inline std::string_view TrimmedForCompare(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

inline std::string ShownText(std::string_view line)
{
    using namespace MathExpression;
    std::string answer;
    CalcError code = CalcError::NoError;
    try {
        code = calcExpression(line, answer);
    } catch (const zembo::EMathError& e) {
        std::string message = e.message();
        // The cast to unsigned char is needed because std::tolower is undefined for negative
        // values other than EOF.
        for (char& c : message) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return "<!> " + message;
    } catch (const zembo::EConvertError& e) {
        return "<!> " + e.message();
    }
    // A line that is its own answer, such as 5, has nothing new to show. This test comes before
    // the error code, so a match gives "<ok>" whatever the code says.
    if (TrimmedForCompare(answer) == TrimmedForCompare(line)) return "<ok>";
    if (code != CalcError::NoError) return calcErrorToStr(code);
    return answer;
}
