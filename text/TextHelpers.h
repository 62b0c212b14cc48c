// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole-number test of the variables bar and the pad's fix of bare decimal
// points. Core: no Qt here.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zembo {

// True when the single-precision value has no fraction (NaN has one).
bool isWholeNumber(float value);

// The offsets where one key release in the pad puts a "0" in front of a bare
// decimal point: the "." that begins the line, or else every point of the first
// of the pairs "(." "+." "-." "*." "/." "^." that occurs. Empty when the line has
// none. For the pad's UTF-16 text and the engine's 8-bit text alike.
template <typename Char>
std::vector<std::size_t> barePointZeros(std::basic_string_view<Char> line);

// True when the line has a bare decimal point that barePointZeros would fix.
bool hasBarePoint(std::string_view line);

// The line with a "0" in front of every bare decimal point, as the pad leaves a
// line typed key by key: all the kinds of barePointZeros at once.
std::string withoutBarePoints(std::string_view line);

} // namespace zembo
