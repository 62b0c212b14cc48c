// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Small text helpers. Core: no Qt here.
#include <string>
#include <string_view>

namespace zembo {

bool isNum(std::string_view text) noexcept;
bool IsWholeNumber(float value);
void Replace(std::string& text, std::string_view pattern, std::string_view replacement);

} // namespace zembo
