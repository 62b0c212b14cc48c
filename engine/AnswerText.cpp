// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/AnswerText.h"

#include "engine/CharClass.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <vector>

namespace zembo {

namespace {

// Start of a trailing exponent ("E", optional sign, at least one digit) after
// position from, or npos.
std::size_t ExponentStart(const std::string& s, std::size_t from)
{
    std::size_t e = from;
    while (e < s.size() && s[e] != 'E' && s[e] != 'e') ++e;
    if (e == s.size()) return std::string::npos;
    std::size_t i = e + 1;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (i == s.size()) return std::string::npos;
    for (std::size_t k = i; k < s.size(); ++k)
        if (!IsDigit(s[k])) return std::string::npos;
    return e;
}

std::string_view TrimmedOfControls(std::string_view text)
{
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// Rounds the decimal text up by one unit of its last digit, in place.
void RoundUpLastDigit(std::string& digits)
{
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '.') continue;
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

std::string FormatAnswer(std::string answer, int decimalPlaces)
{
    if (DecimalSeparator != '.')
        for (char& c : answer)
            if (c == '.') c = DecimalSeparator;
    const std::size_t point = answer.find(DecimalSeparator);
    if (point == std::string::npos) return answer;
    const std::size_t keep = point + 1 + std::size_t(decimalPlaces < 0 ? 0 : decimalPlaces);
    const std::size_t exponent = ExponentStart(answer, point + 1);
    if (exponent == std::string::npos) {
        if (answer.size() > keep) answer.resize(keep);
        return answer;
    }
    if (exponent <= keep) return answer;
    return answer.substr(0, keep) + answer.substr(exponent);
}

std::string FixedText(Extended value, int decimals)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (decimals < 0) decimals = 0;
    // The exact binary value to 30 more digits than kept, then the decimal text
    // rounded: a value of 64 significant bits lies further than that from a tie
    // unless it is one. The largest extended value has 4933 integer digits.
    std::vector<char> buffer(std::size_t(LDBL_MAX_10_EXP) + std::size_t(decimals) + 64);
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                            std::chars_format::fixed, decimals + 30);
    if (error != std::errc()) return "?";
    std::string digits(buffer.data(), end);
    const std::size_t point = digits.find('.');
    const bool roundUp = digits[point + std::size_t(decimals) + 1] >= '5';
    digits.resize(decimals > 0 ? point + std::size_t(decimals) + 1 : point);
    if (roundUp) RoundUpLastDigit(digits);
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    if (std::signbit(value) && !zero) digits.insert(digits.begin(), '-');
    for (char& c : digits)
        if (c == '.') c = DecimalSeparator;
    return digits;
}

bool IsOwnAnswer(std::string_view line, std::string_view answer)
{
    return TrimmedOfControls(line) == TrimmedOfControls(answer);
}

} // namespace zembo
