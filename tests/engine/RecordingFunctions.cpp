// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the function table that records what reaches it.
#include "RecordingFunctions.h"

#include <algorithm>

namespace recording {
// Collects each call the engine makes to its function table, in order, until a test clears the
// list. doFuncCalc resets its outputs, records the call and then answers just a few names with
// simple results, while isFunctionName decides which words the engine may treat as known.
std::vector<Call> calls;
} // namespace recording

namespace MathExpression {

CalcError doFuncCalc(const std::string& name, const std::string& argumentText, Extended& value, Extended argumentValue,
                     std::string& textResult)
{
    value = 0;
    textResult.clear();
    // Recorded before the name is looked at, so calls that end in UnknownFunction are logged as
    // well.
    recording::calls.push_back({name, argumentText, argumentValue});
    // The length is tested first so that name[1] exists. Assignments go on to the engine's own
    // assignVariable and really change the variables.
    if (name.size() > 1 && name[1] == '=') return assignVariable(name, argumentValue);
    if (name == "twice" || name == "log10" || name == "log2" || name == "hexdec") {
        value = 2 * argumentValue;
        return CalcError::NoError;
    }
    if (name == "upper") {
        textResult = argumentText;
        std::transform(textResult.begin(), textResult.end(), textResult.begin(), ::toupper);
        return CalcError::NoError;
    }
    return CalcError::UnknownFunction;
}

bool isFunctionName(std::string_view name)
{
    // Wider than what doFuncCalc can answer: logxp1 and abc1 are recognized as words but still
    // yield UnknownFunction when called.
    return name == "twice" || name == "log10" || name == "log2" || name == "logxp1" || name == "hexdec"
           || name == "upper" || name == "abc1";
}

} // namespace MathExpression
