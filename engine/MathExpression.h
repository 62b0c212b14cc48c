// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The expression engine: evaluator, built-in functions and letter variables.
#include "base/Exceptions.h"
#include "base/NumberText.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace MathExpression {

using zembo::Extended;

enum class CalcError : std::int16_t {
    NoError = 0,
    Brackets = 1,
    EmptyExpression = 2,
    UnknownFunction = 3,
    FunctionError = 4,
    DivisionByZero = 5,
    ExpressionError = 6,
    IncorrectNumber = 7,
    AssignedVariable = 8,
};

// Evaluates one line. Throws EConvertError and the EMathError family.
CalcError calcExpression(std::string_view text, std::string& answer);

// Set (from a signal handler or another thread) to stop the evaluation under way:
// it ends with EInterrupted within a few milliseconds, the variables unchanged.
// The caller clears it before the next line.
extern std::atomic<bool> interruptRequested;
inline void checkInterrupt()
{
    if (interruptRequested.load(std::memory_order_relaxed)) [[unlikely]]
        throw zembo::EInterrupted();
}
std::string calcErrorToStr(int code);
inline std::string calcErrorToStr(CalcError code) { return calcErrorToStr(int(code)); }

// calcExpression by the reduction passes alone, without the streaming way that
// evaluates the common lines; both give the same answers, codes and faults.
// For the tests.
CalcError calcExpressionByPasses(std::string_view text, std::string& answer);

// Internal operations, exposed for the tests.
bool isNumber(std::string_view text);
bool isFunction(std::string_view text);
Extended factorial(std::string_view text);
Extended power(Extended base, Extended exponent);

// Built-in functions. name is lower case as the engine holds it.
CalcError doFuncCalc(const std::string& name, const std::string& argumentText, Extended& value, Extended argumentValue,
                     std::string& textResult);
// True when name is a row of the function table (assignments excluded).
bool isFunctionName(std::string_view name);
// Every name of the function table, in the table's order.
std::vector<std::string_view> functionNames();

// Letter variables A..Z.
inline constexpr int VariableCount = 26;
extern std::array<Extended, VariableCount> variableValues;
void parseForVariables(std::string& text);
CalcError assignVariable(std::string_view name, Extended value);
void resetVars();

// The last answer of this run, which the word "ans" stands for; empty (read as 0)
// before the first. Only a number's text is kept.
inline constexpr std::size_t kMaxAnswerText = 64;
const std::string& lastAnswer();
void setLastAnswer(std::string_view answer);

} // namespace MathExpression
