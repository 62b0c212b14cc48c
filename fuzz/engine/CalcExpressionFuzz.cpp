// SPDX-License-Identifier: GPL-3.0-or-later
// Any line, any variables: the engine answers with a code or one of its own
// exceptions. Anything else, a crash, a hang or a sanitizer report is a finding.
#include "base/Exceptions.h"
#include "base/NumberText.h"
#include "engine/InputText.h"
#include "engine/MathExpression.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// "-", digits, one separator, "E", "-" and digits: a number as the engine writes it.
bool IsWrittenNumber(const std::string& text)
{
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i > from;
    };
    if (i < text.size() && text[i] == '-') ++i;
    if (!digits()) return false;
    if (i < text.size() && text[i] == zembo::DecimalSeparator) {
        ++i;
        if (!digits()) return false;
    }
    if (i < text.size() && text[i] == 'E') {
        ++i;
        if (i < text.size() && text[i] == '-') ++i;
        if (!digits()) return false;
    }
    return i == text.size();
}

bool HasHex(std::string_view line)
{
    for (std::size_t i = 0; i + 3 <= line.size(); ++i)
        if ((line[i] | 0x20) == 'h' && (line[i + 1] | 0x20) == 'e' && (line[i + 2] | 0x20) == 'x') return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first byte picks the separator and a variable state; the rest are lines.
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    zembo::DecimalSeparator = (control & 1) ? ',' : '.';
    MathExpression::resetVars();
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
        const std::string savedAnswer = MathExpression::lastAnswer();
        std::string byPasses;
        std::string fault;
        int passesCode = -1;
        try {
            passesCode = int(MathExpression::calcExpressionByPasses(line, byPasses));
        } catch (const zembo::Exception& e) {
            fault = std::string(e.className()) + e.message();
        }
        const auto afterPasses = MathExpression::variableValues;
        const std::string answerAfterPasses = MathExpression::lastAnswer();
        MathExpression::variableValues = saved;
        MathExpression::setLastAnswer(savedAnswer);
        std::string answer;
        try {
            const MathExpression::CalcError code = MathExpression::calcExpression(line, answer);
            if (!fault.empty() || int(code) != passesCode || answer != byPasses) std::abort();
            if (code < MathExpression::CalcError::NoError || code > MathExpression::CalcError::AssignedVariable)
                std::abort();
            if ((code == MathExpression::CalcError::EmptyExpression || code == MathExpression::CalcError::Brackets)
                && !answer.empty())
                std::abort();
            // A number the engine answers, typed back, answers the same (a hexadecimal
            // text such as "4E3" only looks like one).
            if (code == MathExpression::CalcError::NoError && IsWrittenNumber(answer)
                && line.find('[') == std::string_view::npos && !HasHex(line)) {
                const std::string savedAgain = MathExpression::lastAnswer();
                std::string again;
                if (MathExpression::calcExpression(answer, again) != MathExpression::CalcError::NoError
                    || again != answer)
                    std::abort();
                MathExpression::setLastAnswer(savedAgain);
            }
        } catch (const zembo::EAssertionFailed&) {
            // A broken precondition is a fault of ours, never of the line.
            std::abort();
        } catch (const zembo::Exception& e) {
            // Conversion, floating-point and digit-weight errors are answers.
            if (fault != std::string(e.className()) + e.message()) std::abort();
        }
        if (MathExpression::variableValues != afterPasses) std::abort();
        if (MathExpression::lastAnswer() != answerAfterPasses) std::abort();
        // The typed text's mapping refuses the line or gives engine bytes, never more of them.
        std::string mapped(line);
        try {
            zembo::toEngineText(mapped);
            if (mapped.size() > line.size()) std::abort();
            for (const char c : mapped)
                if (zembo::engineByte(static_cast<unsigned char>(c)) != static_cast<unsigned char>(c)) std::abort();
        } catch (const zembo::EConvertError&) {}
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    // Text to number and back agree with themselves.
    long double v;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (zembo::tryTextToFloat(text, v)) {
        const std::string written = zembo::floatToText(v);
        long double again;
        if (written != "INF" && written != "-INF" && written != "NAN" && !zembo::tryTextToFloat(written, again))
            std::abort();
    }
    return 0;
}
