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
    if (flags & FE_OVERFLOW) throw EOverflow();
    if (flags & FE_DIVBYZERO) throw EZeroDivide();
    if (flags & FE_INVALID) throw EInvalidOp();
}

// All flags cleared at once: the x87 instruction for it, and the SSE status
// word's flag bits, without the full environment load feclearexcept does.
inline void ClearFloatFlags()
{
#if defined(__x86_64__)
    __asm__ volatile("fnclex");
    unsigned mxcsr;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr));
    mxcsr &= ~unsigned(FE_ALL_EXCEPT);
    __asm__ volatile("ldmxcsr %0" : : "m"(mxcsr));
#else
    std::feclearexcept(FE_ALL_EXCEPT);
#endif
}

// Computes f(x) and raises the fault it caused. The volatile accesses keep the
// computation between the clearing and the testing of the flags.
template <class F>
Extended Guarded(F&& f, Extended x)
{
    ClearFloatFlags();
    volatile Extended in = x;
    volatile Extended out = f(in);
    RaiseFloatFaults();
    return out;
}

} // namespace zembo
