// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/InputText.h"

#include "base/Exceptions.h"
#include "base/NumberText.h"

#include <array>
#include <cstdio>

namespace zembo {

namespace {

// The bytes that can take part in an expression: the letters of names, variables
// and base texts, the digits, the points of numbers, the operators, both kinds of
// brackets, "=" of an assignment, "$" that the word class keeps, and the blank.
// Nothing else ever reaches a number, a name or a base text: any other byte
// ended as an error or, worse, as a made-up answer.
constexpr std::array<bool, 128> kExpressionBytes = [] {
    std::array<bool, 128> table{};
    for (char c = 'a'; c <= 'z'; ++c) table[std::size_t(c)] = true;
    for (char c = 'A'; c <= 'Z'; ++c) table[std::size_t(c)] = true;
    for (char c = '0'; c <= '9'; ++c) table[std::size_t(c)] = true;
    for (const char c : std::string_view(" .,+-*/:^!()[]=$")) table[std::size_t(c)] = true;
    return table;
}();

struct Mapped {
    char32_t code;
    char byte;
};

// What users paste from documents, read as what it means.
constexpr Mapped kTypographic[] = {
    {0x00D7, '*'}, // multiplication sign
    {0x00F7, '/'}, // division sign
    {0x2212, '-'}, // minus sign
    {0x00A0, ' '}, // no-break space
    {0x2007, ' '}, // figure space (no-break)
    {0x202F, ' '}, // narrow no-break space (a thousands separator in some locales)
};

struct Range {
    char32_t first;
    char32_t last;
};

// Characters that show nothing of their own in a message: controls, blanks,
// format and joining characters, variation selectors.
// clang-format off
constexpr Range kInvisible[] = {
    {0x0000, 0x0020}, {0x007F, 0x00A0}, {0x00AD, 0x00AD}, {0x034F, 0x034F}, {0x061C, 0x061C},
    {0x115F, 0x1160}, {0x1680, 0x1680}, {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x2000, 0x200F},
    {0x2028, 0x202F}, {0x205F, 0x206F}, {0x3000, 0x3000}, {0x3164, 0x3164}, {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB}, {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
};
// clang-format on

bool invisible(char32_t code)
{
    for (const Range& r : kInvisible)
        if (code >= r.first && code <= r.last) return true;
    return false;
}

bool fits(unsigned char byte)
{
    return isExpressionByte(char(byte)) || byte == static_cast<unsigned char>(DecimalSeparator);
}

void appendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

[[noreturn]] void rejectByte(unsigned char byte)
{
    char text[64];
    std::snprintf(text, sizeof text, "the byte 0x%02X is not part of a UTF-8 character", byte);
    throw EConvertError(text);
}

[[noreturn]] void rejectCharacter(char32_t code)
{
    throw EConvertError(nameOfCharacter(code) + " cannot be part of an expression");
}

} // namespace

bool isExpressionByte(char c) noexcept
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x80 && kExpressionBytes[byte];
}

Utf8Char decodeUtf8(std::string_view text) noexcept
{
    if (text.empty()) return {0, 0};
    const auto b0 = static_cast<unsigned char>(text[0]);
    if (b0 < 0x80) return {b0, 1};
    std::size_t length;
    char32_t code;
    char32_t least;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        code = b0 & 0x1F;
        least = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        code = b0 & 0x0F;
        least = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        code = b0 & 0x07;
        least = 0x10000;
    } else {
        return {0, 0};
    }
    if (text.size() < length) return {0, 0};
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if ((b & 0xC0) != 0x80) return {0, 0};
        code = (code << 6) | (b & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {0, 0};
    return {code, length};
}

int engineByte(char32_t code) noexcept
{
    if (code < 0x100 && fits(static_cast<unsigned char>(code))) return int(code);
    for (const Mapped& m : kTypographic)
        if (m.code == code) return static_cast<unsigned char>(m.byte);
    return -1;
}

std::size_t toEngineText(char* text, std::size_t size)
{
    // Most lines are plain ASCII of the expression language: nothing to change.
    // One look-up per byte, in a table made again when the separator changes.
    thread_local char separator = 0;
    thread_local std::array<bool, 256> plain{};
    if (separator != DecimalSeparator || !plain['0']) {
        separator = DecimalSeparator;
        for (int b = 0; b < 256; ++b) plain[std::size_t(b)] = b < 0x80 && fits(static_cast<unsigned char>(b));
    }
    std::size_t first = 0;
    while (first < size && plain[static_cast<unsigned char>(text[first])]) ++first;
    if (first == size) return size;

    // Check the rest before changing a byte, so that a refused line stays as it was.
    const std::string_view line(text, size);
    for (std::size_t r = first; r < size;) {
        const Utf8Char c = decodeUtf8(line.substr(r));
        if (c.length == 0) rejectByte(static_cast<unsigned char>(text[r]));
        if (engineByte(c.code) < 0) rejectCharacter(c.code);
        r += c.length;
    }
    std::size_t w = first;
    for (std::size_t r = first; r < size;) {
        const Utf8Char c = decodeUtf8(line.substr(r));
        text[w++] = char(engineByte(c.code));
        r += c.length;
    }
    return w;
}

void toEngineText(std::string& line) { line.resize(toEngineText(line.data(), line.size())); }

std::string fromEngineText(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 8);
    for (const char c : text) appendUtf8(out, static_cast<unsigned char>(c));
    return out;
}

std::string nameOfCharacter(char32_t code)
{
    char hex[16];
    std::snprintf(hex, sizeof hex, "U+%04X", unsigned(code));
    if (invisible(code)) return hex;
    std::string name = "'";
    appendUtf8(name, code);
    return name + "' (" + hex + ")";
}

} // namespace zembo
