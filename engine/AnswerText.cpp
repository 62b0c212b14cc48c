// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/AnswerText.h"

#include "base/CharClass.h"

namespace zembo {

namespace {

// Start of a trailing exponent ("E", optional sign, at least one digit) after
// position from, or npos.
std::size_t exponentStart(const std::string& s, std::size_t from)
{
    std::size_t e = from;
    while (e < s.size() && s[e] != 'E' && s[e] != 'e') ++e;
    if (e == s.size()) return std::string::npos;
    std::size_t i = e + 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i == s.size()) return std::string::npos;
    // Digits must run to the end: searched from 2, "1.5E+10" returns 3, the index of "E", while
    // "2.5EX" has no exponent.
    for (std::size_t k = i; k < s.size(); ++k)
        if (!isDigit(s[k])) return std::string::npos;
    return e;
}

std::string_view trimmedOfControls(std::string_view text)
{
    // Without the cast, bytes above 127 would be negative where char is signed and would count as
    // blanks.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

} // namespace

std::string formatAnswer(std::string answer, int decimalPlaces)
{
    if (DecimalSeparator != '.')
        for (char& c : answer)
            if (c == '.') c = DecimalSeparator;
    const std::size_t point = answer.find(DecimalSeparator);
    if (point == std::string::npos) return answer;
    // The count includes the separator: 3.14159 with two places has point = 1 and keep = 4, giving
    // 3.14. With no places the separator itself stays.
    const std::size_t keep = point + 1 + std::size_t(decimalPlaces < 0 ? 0 : decimalPlaces);
    const std::size_t exponent = exponentStart(answer, point + 1);
    if (exponent == std::string::npos) {
        if (answer.size() > keep) answer.resize(keep);
        return answer;
    }
    // A mantissa that already fits stays whole. Otherwise 1.23456E+10 with two places has keep = 4
    // and exponent = 7, and 1.23 is joined to E+10.
    if (exponent <= keep) return answer;
    return answer.substr(0, keep) + answer.substr(exponent);
}

bool isOwnAnswer(std::string_view line, std::string_view answer)
{
    return trimmedOfControls(line) == trimmedOfControls(answer);
}

} // namespace zembo
