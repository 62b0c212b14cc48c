// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextHelpers.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace zembo {

namespace {

// The characters after which a point is bare, in the order the pad fixes them.
constexpr std::array<char, 6> kBeforeBarePoint{'(', '+', '-', '*', '/', '^'};

} // namespace

bool isWholeNumber(float value)
{
    // Beyond the 64-bit range a float has no fraction bits left: it is whole.
    // NaN is not a number, let alone a whole one.
    if (std::isnan(value)) return false;
    if (!(std::fabs(value) < 9223372036854775808.0f)) return true;
    const std::int64_t rounded = std::llrint(value);
    return static_cast<float>(rounded) == value;
}

template <typename Char>
std::vector<std::size_t> barePointZeros(std::basic_string_view<Char> line)
{
    std::vector<std::size_t> zeros;
    if (!line.empty() && line[0] == Char('.')) {
        zeros.push_back(0);
        return zeros;
    }
    for (const char before : kBeforeBarePoint) {
        for (std::size_t at = 1; at < line.size(); ++at)
            if (line[at] == Char('.') && line[at - 1] == Char(before)) zeros.push_back(at);
        if (!zeros.empty()) break;
    }
    return zeros;
}

template std::vector<std::size_t> barePointZeros<char>(std::string_view);
template std::vector<std::size_t> barePointZeros<char16_t>(std::u16string_view);

namespace {

bool isBarePoint(std::string_view line, std::size_t at)
{
    if (line[at] != '.') return false;
    if (at == 0) return true;
    for (const char before : kBeforeBarePoint)
        if (line[at - 1] == before) return true;
    return false;
}

} // namespace

bool hasBarePoint(std::string_view line)
{
    for (std::size_t at = line.find('.'); at != std::string_view::npos; at = line.find('.', at + 1))
        if (isBarePoint(line, at)) return true;
    return false;
}

std::string withoutBarePoints(std::string_view line)
{
    // A zero put in never makes a new bare point, so one pass fixes them all.
    std::string fixed;
    fixed.reserve(line.size() + 8);
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (isBarePoint(line, at)) fixed += '0';
        fixed += line[at];
    }
    return fixed;
}

} // namespace zembo
