// SPDX-License-Identifier: GPL-3.0-or-later
// Any line, any variables: the engine answers with a code or one of its own
// exceptions. Anything else, a crash, a hang or a sanitizer report is a finding.
#include "engine/Exceptions.h"
#include "engine/InputText.h"
#include "engine/MathExpression.h"
#include "engine/NumberText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the separator and a variable state; the rest are lines.
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    zembo::DecimalSeparator = (control & 1) ? ',' : '.';
    MathExpression::ResetVars();
    if (control & 2) {
        const long double values[] = {2, -3, 0.5L, 1e20L, -1.5e-7L, 1e4000L, 0};
        for (int i = 0; i < MathExpression::VariableCount; ++i)
            MathExpression::variableValues[std::size_t(i)] = values[std::size_t(i) % 7];
    }
    std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    while (true) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // The streaming way and the passes agree on everything the line gives.
        const auto saved = MathExpression::variableValues;
        std::string byPasses;
        std::string fault;
        int passesCode = -1;
        try {
            passesCode = MathExpression::CalcExpressionByPasses(line, byPasses);
        } catch (const zembo::Exception& e) {
            fault = std::string(e.ClassName()) + e.Message();
        }
        const auto afterPasses = MathExpression::variableValues;
        MathExpression::variableValues = saved;
        std::string answer;
        try {
            const MathExpression::CalcError code = MathExpression::CalcExpression(line, answer);
            if (!fault.empty() || code != passesCode || answer != byPasses) std::abort();
            if (code < MathExpression::ceNoError || code > MathExpression::ceAssignedVariable) std::abort();
            if ((code == MathExpression::ceEmptyExpression || code == MathExpression::ceBrackets) && !answer.empty())
                std::abort();
        } catch (const zembo::EAssertionFailed&) {
            // A broken precondition is a fault of ours, never of the line.
            std::abort();
        } catch (const zembo::Exception& e) {
            // Conversion, floating-point and digit-weight errors are answers.
            if (fault != std::string(e.ClassName()) + e.Message()) std::abort();
        }
        if (MathExpression::variableValues != afterPasses) std::abort();
        // The typed text's mapping refuses the line or gives engine bytes, never more of them.
        std::string mapped(line);
        try {
            zembo::ToEngineText(mapped);
            if (mapped.size() > line.size()) std::abort();
            for (const char c : mapped)
                if (zembo::EngineByte(static_cast<unsigned char>(c)) != static_cast<unsigned char>(c)) std::abort();
        } catch (const zembo::EConvertError&) {}
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    // Text to number and back agree with themselves.
    long double v;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (zembo::TryTextToFloat(text, v)) {
        const std::string written = zembo::FloatToText(v);
        long double again;
        if (written != "INF" && written != "-INF" && written != "NAN" && !zembo::TryTextToFloat(written, again))
            std::abort();
    }
    return 0;
}
