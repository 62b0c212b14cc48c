// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The whole-number test of the variables bar. Core: no Qt here.

namespace zembo {

// True when the single-precision value has no fraction (NaN has one).
bool IsWholeNumber(float value);

} // namespace zembo
