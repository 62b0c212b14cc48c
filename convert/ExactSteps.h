// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rounding errors of extended sums and products as exact extended values,
// so that a formula of two steps can carry the first step's error into the
// second and be rounded as if once; and formulas built on them that round
// once: a product with a constant held to twice the extended precision, and
// a linear map with a whole-number ratio.
#include "base/NumberText.h"

#include <cmath>

namespace zembo {

// The splitting of a product overflows near the end of the range and loses
// its exactness near the start; operands stay within these bounds.
inline constexpr Extended kSplitMax = 0x1p8000L;

inline bool splittable(Extended a, Extended b) { return std::fabs(a) < kSplitMax && std::fabs(b) < kSplitMax; }

// a * b - p exactly, where p is the rounded product a * b (Dekker: each
// operand in two halves of 32 bits, whose products are exact).
inline Extended productError(Extended a, Extended b, Extended p)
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
inline Extended sumError(Extended a, Extended b, Extended s)
{
    const Extended back = s - a;
    return (a - (s - back)) + (b - back);
}

// Values beyond these are scaled by a power of two, which is exact, so that the
// splitting neither overflows nor works on subnormal values; back multiplies
// the result back, as exactly where it stays normal.
struct SplitScaling {
    Extended by;
    Extended back;
};

inline SplitScaling splitScale(Extended x)
{
    const Extended a = std::fabs(x);
    if (a > kSplitMax) return {1 / kSplitMax, kSplitMax};
    if (a < 1 / kSplitMax) return {kSplitMax, 1 / kSplitMax};
    return {1, 1};
}

// x * (hi + lo), for a constant c = hi + lo to 128 bits, rounded once: the
// product with hi alone would be off by the rounding of c, one unit in the
// last place for many arguments.
inline Extended timesPair(Extended x, Extended hi, Extended lo)
{
    // Zeros keep their sign, which the sums of the splitting would drop.
    if (x == 0 || !std::isfinite(x)) return x * hi;
    const SplitScaling scale = splitScale(x);
    const Extended y = x * scale.by;
    const Extended p = y * hi;
    return (p + (productError(y, hi, p) + y * lo)) * scale.back;
}

// (n x + m) / k rounded once, for whole numbers n, m and k of a few bits: the
// factor n/k is exact, and near the zero of n x + m nothing cancels but the
// exact argument itself.
inline Extended ratio(Extended x, Extended n, Extended m, Extended k)
{
    if (x == 0 || !std::isfinite(x)) return m == 0 ? x * n / k : (x * n + m) / k;
    const SplitScaling scale = splitScale(x);
    const Extended y = x * scale.by;
    const Extended p = y * n;
    const Extended mm = m * scale.by;
    const Extended s = p + mm;
    const Extended q = s / k;
    const Extended back = q * k;
    // n x + m - q k exactly as c: s - back is exact, back being within a few
    // units of s, and so is its sum with the product's error. The sum's error
    // can lie far below their last bit, where its sign still decides a tie:
    // what the addition loses leaves its mark in the last bit.
    Extended c = ((s - back) - productError(q, k, back)) + productError(y, n, p);
    if (mm != 0) {
        const Extended e = sumError(p, mm, s);
        const Extended sum = c + e;
        const Extended lost = sumError(c, e, sum);
        c = lost == 0 ? sum : std::nextafter(sum, lost > 0 ? HUGE_VALL : -HUGE_VALL);
    }
    return (q + c / k) * scale.back;
}

} // namespace zembo
