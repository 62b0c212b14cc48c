// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/FontText.h"

#include "base/Exceptions.h"
#include "base/NumberText.h"

#include <array>
#include <cstdio>
#include <optional>
#include <span>
#include <strings.h>

namespace zembo {

namespace {

// Turns a font record into one line of text and back, turns colours into six hex digits and back,
// and picks a family that is installed. fontToString and stringToFont share one layout, a quoted
// name, the size, the styles in brackets and the colour in brackets, so a change to one needs the
// same change in the other. The reader cuts the text at its commas from the front, with small
// helpers that count positions from 1. Both directions use the same colour and style tables.
// screenFamily stands apart and changes no font record.
struct NamedColor {
    const char* name;
    ColorRef value;
};

constexpr ColorRef kSystemColor = 0xFF000000u;

// The colour-name table of the font text: 20 fixed colours, 30 system colours
// (their value is the system-colour index over the top byte $FF) and the two specials.
constexpr std::array<NamedColor, 52> kColorNames{{
    {"clBlack", 0x000000},
    {"clMaroon", 0x000080},
    {"clGreen", 0x008000},
    {"clOlive", 0x008080},
    {"clNavy", 0x800000},
    {"clPurple", 0x800080},
    {"clTeal", 0x808000},
    {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},
    {"clLime", 0x00FF00},
    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},
    {"clFuchsia", 0xFF00FF},
    {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},
    {"clMoneyGreen", 0xC0DCC0},
    {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},
    {"clMedGray", 0xA4A0A0},
    {"clScrollBar", kSystemColor | 0},
    {"clBackground", kSystemColor | 1},
    {"clActiveCaption", kSystemColor | 2},
    {"clInactiveCaption", kSystemColor | 3},
    {"clMenu", kSystemColor | 4},
    {"clWindow", kSystemColor | 5},
    {"clWindowFrame", kSystemColor | 6},
    {"clMenuText", kSystemColor | 7},
    {"clWindowText", kSystemColor | 8},
    {"clCaptionText", kSystemColor | 9},
    {"clActiveBorder", kSystemColor | 10},
    {"clInactiveBorder", kSystemColor | 11},
    {"clAppWorkSpace", kSystemColor | 12},
    {"clHighlight", kSystemColor | 13},
    {"clHighlightText", kSystemColor | 14},
    {"clBtnFace", kSystemColor | 15},
    {"clBtnShadow", kSystemColor | 16},
    {"clGrayText", kSystemColor | 17},
    {"clBtnText", kSystemColor | 18},
    {"clInactiveCaptionText", kSystemColor | 19},
    {"clBtnHighlight", kSystemColor | 20},
    {"cl3DDkShadow", kSystemColor | 21},
    {"cl3DLight", kSystemColor | 22},
    {"clInfoText", kSystemColor | 23},
    {"clInfoBk", kSystemColor | 24},
    {"clHotLight", kSystemColor | 26},
    {"clGradientActiveCaption", kSystemColor | 27},
    {"clGradientInactiveCaption", kSystemColor | 28},
    {"clMenuHighlight", kSystemColor | 29},
    {"clMenuBar", kSystemColor | 30},
    {"clNone", 0x1FFFFFFF},
    {"clDefault", 0x20000000},
}};

// The sizes are compared first because strncasecmp looks only at the given number of characters;
// without that check "clBlue" would equal the start of a longer name. Upper and lower case count
// as the same.
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// An empty result means the text is no known name, and stringToFont then reads it as a number.
std::optional<ColorRef> colorOfName(std::string_view name)
{
    for (const NamedColor& c : kColorNames)
        if (sameName(c.name, name)) return c.value;
    return std::nullopt;
}

// A colour in the table gives its name, so 0x0000FF is "clRed"; another such as 0x123456 gives
// "$00123456", which stringToFont reads back as a number.
std::string colorToString(ColorRef color)
{
    for (const NamedColor& c : kColorNames)
        if (c.value == color) return c.name;
    // Room for the dollar sign, eight digits and the closing null.
    char text[10];
    std::snprintf(text, sizeof text, "$%08X", static_cast<unsigned>(color));
    return text;
}

// The run-time library's Copy: positions from 1; a count that is not positive or a
// start beyond the end gives an empty text, a count past the end stops there.
std::string_view copy(std::string_view s, long long index, long long count)
{
    // A start below 1 is moved to 1 without shortening the count: copy("abc", 0, 2) gives "ab".
    if (index < 1) index = 1;
    // Must come before substr, which throws when the start lies past the end, and before the cast,
    // which would turn a negative count into a huge one.
    if (count <= 0 || index > static_cast<long long>(s.size())) return {};
    return s.substr(static_cast<std::size_t>(index - 1), static_cast<std::size_t>(count));
}

// Delete(s, 1, count): drops the first count characters.
std::string_view dropFront(std::string_view s, long long count)
{
    // A text without a comma gives position 0, and dropping 0 characters leaves it as it is.
    if (count <= 0) return s;
    return count >= static_cast<long long>(s.size()) ? std::string_view() : s.substr(static_cast<std::size_t>(count));
}

// Pos: position of the first comma from 1, 0 when there is none.
long long commaPos(std::string_view s)
{
    const std::size_t at = s.find(',');
    return at == std::string_view::npos ? 0 : static_cast<long long>(at) + 1;
}

struct StyleWord {
    const char* word;
    FontStyle style;
};
// The order here is the order in which the words are written.
constexpr std::array<StyleWord, 4> kStyleWords{{
    {"Bold", FontStyle::Bold},
    {"Italic", FontStyle::Italic},
    {"Underline", FontStyle::Underline},
    {"Strikeout", FontStyle::StrikeOut},
}};

// Stand-ins for the families a Linux desktop usually lacks, metric-compatible ones
// first, so that what the pad shows is chosen here rather than by a fallback search.
// An empty entry is the desktop's own font.
constexpr std::string_view kArialLike[] = {"Liberation Sans", "Arimo", "Nimbus Sans", "Nimbus Sans L", "DejaVu Sans"};
constexpr std::string_view kVerdanaLike[] = {"DejaVu Sans", "Bitstream Vera Sans", "Liberation Sans", "Arimo"};
constexpr std::string_view kSystemLike[] = {"", "DejaVu Sans", "Liberation Sans", "Arimo"};

struct FamilySubstitute {
    std::string_view name;
    std::span<const std::string_view> standIns;
};
constexpr std::array<FamilySubstitute, 6> kFamilySubstitutes{{
    {"Arial", kArialLike},
    {"MS Sans Serif", kArialLike}, // its metrics follow Arial's
    {"Verdana", kVerdanaLike},
    {"Tahoma", kVerdanaLike},
    {"MS Shell Dlg 2", kVerdanaLike}, // a dialog alias of Tahoma
    {"System", kSystemLike},
}};

} // namespace

// Arial in size 10, bold, italic and red becomes "Arial", 10, [Bold|Italic], [clRed].
std::string fontToString(const FontRecord& font)
{
    std::string styles;
    for (const StyleWord& s : kStyleWords)
        if (hasStyle(font.styles, s.style)) styles += std::string("|") + s.word;
    // Each word was added with a bar in front, so the first bar is one too many.
    if (!styles.empty() && styles.front() == '|') styles.erase(0, 1);
    return "\"" + font.name + "\", " + std::to_string(font.size) + ", [" + styles + "], [" + colorToString(font.color)
           + "]";
}

// Traced for "Arial", 10, [Bold], [clRed]: the first comma is at 8, so five characters from
// position 2 are the name. In the rest the comma is at 4, which gives 10, and then at 8, which
// gives Bold. The last part has no comma after it, so its length is used instead and leaves clRed.
// The fixed offsets count on exactly one blank after each comma.
void stringToFont(std::string_view text, FontRecord& font)
{
    long long c = commaPos(text);
    const std::string_view name = copy(text, 2, c - 3);
    // An empty name leaves the record's current name in place.
    if (!name.empty()) font.name = std::string(name);
    text = dropFront(text, c);

    c = commaPos(text);
    font.size = zembo::textToInt(copy(text, 2, c - 2));
    text = dropFront(text, c);

    c = commaPos(text);
    // The bar in front gives the first word the same form as the others, so one search for "|Bold"
    // finds it at the start or further on. Unlike colour names, these words must match in case.
    const std::string styles = "|" + std::string(copy(text, 3, c - 4));
    text = dropFront(text, c);

    const std::string_view colorText = copy(text, 3, static_cast<long long>(text.size()) - 3);
    const std::optional<ColorRef> named = colorOfName(colorText);
    font.color = named ? *named : static_cast<ColorRef>(zembo::textToInt(colorText));

    // Cleared first, so that a style the text does not name is switched off.
    font.styles = 0;
    for (const StyleWord& s : kStyleWords)
        if (styles.find(std::string("|") + s.word) != std::string::npos) font.styles |= styleBit(s.style);
}

// The lowest byte of a colour is red, so writing it first gives the usual red, green, blue order:
// 0x0080FF becomes "FF8000". The top byte is left out.
std::string colorToHex(ColorRef color)
{
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", color & 0xFFu, (color >> 8) & 0xFFu, (color >> 16) & 0xFFu);
    return text;
}

ColorRef hexToColor(std::string_view text)
{
    // The dollar sign makes the two characters a hexadecimal number. "FF8000" gives red 255, green
    // 128 and blue 0, which add up to 255 + 256 * 128 = 33023, or 0x0080FF.
    const auto pair = [&](long long index) {
        return static_cast<ColorRef>(zembo::textToInt("$" + std::string(copy(text, index, 2))));
    };
    const ColorRef blue = pair(5);
    const ColorRef green = pair(3);
    const ColorRef red = pair(1);
    return red + 256 * green + 65536 * blue;
}

std::string screenFamily(std::string_view name, std::string_view desktopFamily,
                         const std::function<bool(std::string_view)>& installed)
{
    if (installed(name)) return std::string(name);
    for (const FamilySubstitute& entry : kFamilySubstitutes) {
        if (!sameName(entry.name, name)) continue;
        for (std::string_view standIn : entry.standIns) {
            // An empty entry is replaced by the desktop's family; if that is empty too, the entry
            // is passed over. The loop variable is a copy, so the table keeps its empty entry.
            if (standIn.empty()) standIn = desktopFamily;
            if (!standIn.empty() && installed(standIn)) return std::string(standIn);
        }
    }
    return std::string(name);
}

} // namespace zembo
