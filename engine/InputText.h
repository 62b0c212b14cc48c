// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lines as the user typed them (UTF-8) and the engine's 8-bit text, both ways.
#include <cstddef>
#include <string>
#include <string_view>

namespace zembo {

// The first character of UTF-8 text: its code point and its length in bytes.
// The length is 0 when the text does not start with a whole, shortest-form
// UTF-8 character (a stray byte, a cut sequence, a surrogate).
struct Utf8Char {
    char32_t code;
    std::size_t length;
};
Utf8Char decodeUtf8(std::string_view text) noexcept;

// True for the bytes of the expression language: the letters, the digits, the
// points of numbers, the operators, both kinds of brackets, "=", "$" and the blank.
bool isExpressionByte(char c) noexcept;

// The engine's byte for a character, or -1 when the engine cannot take it.
// The characters of the expression language and the decimal separator stand
// for themselves; the typographic operators read as what they mean ("×" "*",
// "÷" "/", "−" "-") and a no-break space as a blank.
int engineByte(char32_t code) noexcept;

// Turns a line of UTF-8 text into the engine's text, in place (it never grows).
// Throws EConvertError naming the first character that the engine cannot take,
// or the first byte that is not UTF-8; the line is then left as it was.
void toEngineText(std::string& line);
// The same on size bytes at text; returns the new size.
std::size_t toEngineText(char* text, std::size_t size);

// The engine's text as UTF-8: its only byte beyond ASCII can be a decimal
// separator from the Latin-1 range.
std::string fromEngineText(std::string_view text);

// How a message names a character: "'√' (U+221A)", or only the code point for
// one that cannot be seen (a control, a blank, a format character).
std::string nameOfCharacter(char32_t code);

} // namespace zembo
