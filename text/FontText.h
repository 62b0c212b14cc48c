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

enum class FontStyle : unsigned {
    Bold = 1u << 0,
    Italic = 1u << 1,
    Underline = 1u << 2,
    StrikeOut = 1u << 3,
};

// A set of font styles, one bit each.
using FontStyles = unsigned;
constexpr FontStyles styleBit(FontStyle style) { return static_cast<FontStyles>(style); }
constexpr FontStyles operator|(FontStyle a, FontStyle b) { return styleBit(a) | styleBit(b); }
constexpr FontStyles operator|(FontStyles a, FontStyle b) { return a | styleBit(b); }
constexpr bool hasStyle(FontStyles styles, FontStyle style) { return (styles & styleBit(style)) != 0; }

// The four font properties the font text carries.
struct FontRecord {
    std::string name;
    int size = 10; // points
    ColorRef color = 0;
    FontStyles styles = 0;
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
