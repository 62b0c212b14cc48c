// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/EngineText.h"
#include "engine/MathExpression.h"
#include "engine/NumberText.h"

#include <cstring>

namespace MathExpression {

std::array<Extended, VariableCount> variableValues{};

namespace {

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c + 32) : c; }
bool IsAlnum(char c) { return IsLetter(c) || (c >= '0' && c <= '9'); }

constexpr const char* kBaseNames[] = {
    "hexdec", "hexbin", "hexoct", "bindec", "binhex", "binoct", "octdec", "octbin", "octhex",
};

} // namespace

bool BaseArgumentGroup(std::string_view text, std::size_t open, std::size_t& close)
{
    // The name: the six letters before "(", blanks aside.
    char name[6];
    int got = 0;
    std::size_t i = open;
    while (got < 6) {
        if (i == 0) return false;
        const char c = text[--i];
        if (c == ' ') continue;
        if (!IsLetter(c)) return false;
        name[5 - got++] = Lower(c);
    }
    // ... and no letter before it, or it is a longer word.
    while (i > 0) {
        const char c = text[--i];
        if (c == ' ') continue;
        if (IsLetter(c)) return false;
        break;
    }
    bool known = false;
    for (const char* base : kBaseNames)
        if (std::memcmp(base, name, 6) == 0) known = true;
    if (!known) return false;
    for (std::size_t k = open + 1; k < text.size(); ++k) {
        const char c = text[k];
        if (c == ')') {
            close = k;
            return true;
        }
        if (!IsAlnum(c) && c != ' ') return false;
    }
    return false;
}

Extended GetVariable(std::string_view name)
{
    if (name.empty() || !IsLetter(name[0])) return 0;
    return variableValues[std::size_t(Lower(name[0]) - 'a')];
}

// A letter stands alone when, blanks aside, the end of the text or one of
// "!*+-/]^" follows it, or ")" follows it and no letter precedes it.
void ParseForVariables(std::string& text)
{
    std::string out;
    SubstituteVariables(text, out);
    text.swap(out);
}

void SubstituteVariables(std::string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size() + 16);
    // The substituted texts of this call, one per letter, made when first needed.
    std::string values[VariableCount];
    bool made[VariableCount] = {};
    char before = 0; // the last character that is not a blank
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (!IsLetter(c) && c != '(') {
            // Copy the run up to the next letter or "(" at once.
            std::size_t j = i + 1;
            while (j < n && !IsLetter(text[j]) && text[j] != '(') ++j;
            out.append(text, i, j - i);
            for (std::size_t k = j; k > i; --k) {
                if (text[k - 1] != ' ') {
                    before = text[k - 1];
                    break;
                }
            }
            i = j - 1;
            continue;
        }
        if (c == '(') {
            std::size_t close;
            if (BaseArgumentGroup(text, i, close)) {
                // A number in another base, not letter variables.
                out.append(text, i, close - i + 1);
                before = ')';
                i = close;
                continue;
            }
        }
        if (IsLetter(c)) {
            std::size_t j = i + 1;
            while (j < n && text[j] == ' ') ++j;
            const char after = j < n ? text[j] : '\0';
            const bool alone = j == n || (after != '\0' && std::strchr("!*+-/]^", after) != nullptr)
                               || (after == ')' && !IsLetter(before));
            if (alone) {
                const auto v = std::size_t(Lower(c) - 'a');
                if (!made[v]) {
                    values[v] = zembo::FloatToText(variableValues[v]);
                    // Scientific notation would fall apart into number and word.
                    if (values[v].find('E') != std::string::npos) values[v] = "[" + values[v] + "]";
                    made[v] = true;
                }
                out += values[v];
            } else {
                out += c;
            }
        } else {
            out += c;
        }
        if (c != ' ') before = c;
    }
}

CalcError AssignVariable(std::string_view name, Extended value)
{
    if (name.empty() || name[0] < 'a' || name[0] > 'z') return ceFunctionError;
    variableValues[std::size_t(name[0] - 'a')] = value;
    return ceAssignedVariable;
}

void ResetVars()
{
    variableValues.fill(0);
}

} // namespace MathExpression
