// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Floating-point faults as exceptions. The hardware does not trap them, so the
// status flags are cleared before an operation and tested after it.
#include "engine/Exceptions.h"
#include "engine/NumberText.h"

#include <cfenv>

namespace zembo {

// Underflow and inexact results are not faults. When a chain of operations
// set several flags, an overflow or a zero divide came first: their infinity
// is what later turns into an invalid operation.
inline void RaiseFloatFaults()
{
    const int flags = std::fetestexcept(FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID);
    if (flags & FE_OVERFLOW)
        throw EOverflow();
    if (flags & FE_DIVBYZERO)
        throw EZeroDivide();
    if (flags & FE_INVALID)
        throw EInvalidOp();
}

// Computes f(x) and raises the fault it caused. The volatile accesses keep the
// computation between the clearing and the testing of the flags.
template <class F>
Extended Guarded(F&& f, Extended x)
{
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile Extended in = x;
    volatile Extended out = f(in);
    RaiseFloatFaults();
    return out;
}

} // namespace zembo
