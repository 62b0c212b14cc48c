// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rounding errors of extended sums and products as exact extended values,
// so that a formula of two steps can carry the first step's error into the
// second and be rounded as if once.
#include "engine/NumberText.h"

#include <cmath>

namespace zembo {

// The splitting of a product overflows near the end of the range and loses
// its exactness near the start; operands stay within these bounds.
inline constexpr Extended kSplitMax = 0x1p8000L;

inline bool Splittable(Extended a, Extended b) { return std::fabs(a) < kSplitMax && std::fabs(b) < kSplitMax; }

// a * b - p exactly, where p is the rounded product a * b (Dekker: each
// operand in two halves of 32 bits, whose products are exact).
inline Extended ProductError(Extended a, Extended b, Extended p)
{
    constexpr Extended splitter = 0x1p32L + 1;
    const Extended as = splitter * a;
    const Extended ah = as - (as - a);
    const Extended al = a - ah;
    const Extended bs = splitter * b;
    const Extended bh = bs - (bs - b);
    const Extended bl = b - bh;
    return ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

// a + b - s exactly, where s is the rounded sum a + b (Knuth).
inline Extended SumError(Extended a, Extended b, Extended s)
{
    const Extended back = s - a;
    return (a - (s - back)) + (b - back);
}

} // namespace zembo
