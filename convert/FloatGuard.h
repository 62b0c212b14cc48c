// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Floating-point faults as exceptions. The hardware does not trap them, so the
// fault flags are cleared before an operation and tested after it. The
// assembly clobbers memory: the volatile argument and result of the operation
// stay between the clearing and the testing.
#include "base/Exceptions.h"
#include "base/NumberText.h"

#include <cfenv>

namespace zembo {

// The flags of the faults: invalid operation, zero divide and overflow. Read
// from the x87 status word and the SSE status register at once, without the
// library call.
inline int faultFlags()
{
    constexpr int faults = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
#if defined(__x86_64__)
    unsigned short status;
    __asm__ volatile("fnstsw %0" : "=m"(status) : : "memory");
    unsigned mxcsr;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr) : : "memory");
    return (status | mxcsr) & faults;
#else
    return std::fetestexcept(faults);
#endif
}

// Underflow and inexact results are not faults. When a chain of operations
// set several flags, an overflow or a zero divide came first: their infinity
// is what later turns into an invalid operation.
inline void raiseFloatFaults()
{
    const int flags = faultFlags();
    if (flags & FE_OVERFLOW) throw EOverflow();
    if (flags & FE_DIVBYZERO) throw EZeroDivide();
    if (flags & FE_INVALID) throw EInvalidOp();
}

// Clears the flags only when a fault flag is set, which is rare: the inexact
// flag stays, since the processor takes tens of nanoseconds to set it again
// after each clearing. Then all at once: the x87 instruction for it, and the
// SSE status word's flag bits, without the full environment load
// feclearexcept does.
inline void clearFloatFlags()
{
    if (faultFlags() == 0) return;
#if defined(__x86_64__)
    __asm__ volatile("fnclex" : : : "memory");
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
Extended guarded(F&& f, Extended x)
{
    clearFloatFlags();
    volatile Extended in = x;
    volatile Extended out = f(in);
    raiseFloatFaults();
    return out;
}

} // namespace zembo
