// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ASCII character classes, the same in every locale: the expression language, the
// number texts and the files are read byte by byte, never by the C library's
// locale-dependent <cctype>.

namespace zembo {

constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
constexpr bool isLowerLetter(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool isUpperLetter(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool isLetter(char c) { return isLowerLetter(c) || isUpperLetter(c); }
constexpr bool isLetterOrDigit(char c) { return isLetter(c) || isDigit(c); }

constexpr char toLowerLetter(char c) { return isUpperLetter(c) ? char(c + ('a' - 'A')) : c; }
constexpr char toUpperLetter(char c) { return isLowerLetter(c) ? char(c - ('a' - 'A')) : c; }

// The value of a hexadecimal digit in either letter case, or -1.
constexpr int hexDigitValue(char c)
{
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace zembo
