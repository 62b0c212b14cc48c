// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/NumberText.h"
#include "text/TextHelpers.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Exceptions.h"

namespace zembo {

bool isNum(std::string_view text) noexcept
{
    zembo::Extended value;
    return zembo::TryTextToFloat(text, value);
}

bool IsWholeNumber(float value)
{
    // Beyond the 64-bit range a float has no fraction bits left: it is whole.
    // NaN is not a number, let alone a whole one.
    if (std::isnan(value)) return false;
    if (!(std::fabs(value) < 9223372036854775808.0f)) return true;
    const std::int64_t rounded = std::llrint(value);
    return static_cast<float>(rounded) == value;
}

void Replace(std::string& text, std::string_view pattern, std::string_view replacement)
{
    if (pattern.empty() || replacement.find(pattern) != std::string_view::npos) return;
    if (text.find(pattern) == std::string::npos) return;
    // Replacing the first occurrence again and again, in one pass: out never holds
    // an occurrence, so the next one to replace is the first to be completed while
    // characters are appended. A replacement goes back in front of the rest, since
    // it may form a new occurrence with what stood before it.
    std::string out;
    out.reserve(text.size());
    std::string pending; // replacement characters still to scan, reversed
    std::size_t next = 0;
    const std::size_t n = pattern.size();
    while (!pending.empty() || next < text.size()) {
        if (!pending.empty()) {
            out += pending.back();
            pending.pop_back();
        } else {
            out += text[next++];
        }
        if (out.size() >= n && out.back() == pattern.back()
            && out.compare(out.size() - n, n, pattern) == 0) {
            out.resize(out.size() - n);
            pending.append(replacement.rbegin(), replacement.rend());
        }
    }
    text.swap(out);
}

} // namespace zembo
