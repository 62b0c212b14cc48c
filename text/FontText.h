// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The text forms of fonts and colours. Core: no Qt here.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zembo {

// A 32-bit colour value: low byte red, then green, then blue.
using ColorRef = std::uint32_t;

enum FontStyle : unsigned {
    fsBold = 1u << 0,
    fsItalic = 1u << 1,
    fsUnderline = 1u << 2,
    fsStrikeOut = 1u << 3,
};

// The four font properties the font text carries.
struct FontRecord {
    std::string name;
    int size = 10; // points
    ColorRef color = 0;
    unsigned styles = 0; // FontStyle bits
    bool operator==(const FontRecord&) const = default;
};

std::string fontToString(const FontRecord& font);
// Changes font in place, field by field; throws EConvertError on a bad field.
void stringToFont(std::string_view text, FontRecord& font);
std::string colorToHex(ColorRef color);
// Throws EConvertError on a bad pair.
ColorRef hexToColor(std::string_view text);

// The family that shows a font name on screen: the name itself where it is installed,
// else the first installed stand-in of the substitution table ("System" stands first
// for the desktop's own font), else the name as it is.
std::string screenFamily(std::string_view name, std::string_view desktopFamily,
                         const std::function<bool(std::string_view)>& installed);

} // namespace zembo
