// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The exception family the engine and the settings raise. Nothing of Qt here:
// the window catches these in its handler guard and shows the message.
#include <exception>
#include <string>

namespace zembo {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& message() const noexcept { return message_; }
    // The class name as the command-line evaluator prints it in raw mode.
    virtual const char* className() const noexcept { return "Exception"; }

private:
    std::string message_;
};

// A text that does not convert to a number.
class EConvertError : public Exception {
public:
    using Exception::Exception;
    const char* className() const noexcept override { return "EConvertError"; }
};

// Floating-point faults.
class EMathError : public Exception {
public:
    using Exception::Exception;
    const char* className() const noexcept override { return "EMathError"; }
};

class EInvalidOp : public EMathError {
public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
    const char* className() const noexcept override { return "EInvalidOp"; }
};

class EZeroDivide : public EMathError {
public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
    const char* className() const noexcept override { return "EZeroDivide"; }
};

class EOverflow : public EMathError {
public:
    EOverflow() : EMathError("Floating point overflow") {}
    const char* className() const noexcept override { return "EOverflow"; }
};

// An evaluation stopped at the user's request (Ctrl+C at a terminal).
class EInterrupted : public Exception {
public:
    EInterrupted() : Exception("interrupted") {}
    const char* className() const noexcept override { return "EInterrupted"; }
};

// A broken precondition of a routine (base out of range and the like).
class EAssertionFailed : public Exception {
public:
    using Exception::Exception;
    const char* className() const noexcept override { return "EAssertionFailed"; }
};

} // namespace zembo
