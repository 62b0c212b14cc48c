// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/FontText.h"

#include "base/Exceptions.h"

#include <gtest/gtest.h>

#include <strings.h>
#include <vector>

using namespace zembo;

namespace {

// Checks the text form of a font, the hex form of a colour, and the choice of a family to show for
// one that is not installed. Tables of cases drive the tests. Reading goes into a record that
// already holds other values, so a field that stringToFont() skips or leaves alone can be seen.
// Conversion errors come as exceptions, which ConvertError() turns into their message so that a
// table can list them.
FontRecord Font(std::string name, int size, ColorRef color, FontStyles styles)
{
    FontRecord f;
    f.name = std::move(name);
    f.size = size;
    f.color = color;
    f.styles = styles;
    return f;
}

// Takes a single style and turns it into a set with styleBit(). A plain 0 for no style goes to the
// overload above.
FontRecord Font(std::string name, int size, ColorRef color, FontStyle style)
{
    return Font(std::move(name), size, color, styleBit(style));
}

// Catches only EConvertError; another exception escapes and fails the test. No case expects the
// text "no error", so a call that does not throw fails as well.
std::string ConvertError(auto&& call)
{
    try {
        call();
    } catch (const zembo::EConvertError& e) {
        return e.message();
    }
    return "no error";
}

TEST(FontText, WrittenAndReadBack)
{
    struct Case {
        FontRecord font;
        const char* text;
    };
    // Styles are written in a fixed order. A colour is written by its name where it has one, else
    // as a dollar sign and eight hex digits. Negative sizes and UTF-8 names pass unchanged.
    const Case cases[] = {
        {Font("Verdana", 10, 0xFFFFFF, FontStyle::Bold), "\"Verdana\", 10, [Bold], [clWhite]"},
        {Font("Arial", 12, 0x0099FF, FontStyle::Bold | FontStyle::Underline),
         "\"Arial\", 12, [Bold|Underline], [$000099FF]"},
        {Font("Sans", 8, 0x000000, 0), "\"Sans\", 8, [], [clBlack]"},
        {Font("DejaVu Sans Mono", 72, 0xFF00000F,
              FontStyle::Bold | FontStyle::Italic | FontStyle::Underline | FontStyle::StrikeOut),
         "\"DejaVu Sans Mono\", 72, [Bold|Italic|Underline|Strikeout], [clBtnFace]"},
        {Font("Serif", 9, 0x00A4A0A0, FontStyle::Italic | FontStyle::StrikeOut),
         "\"Serif\", 9, [Italic|Strikeout], [clMedGray]"},
        {Font("x", 10, 0xFF000019, 0), "\"x\", 10, [], [$FF000019]"}, // index 25 has no name
        {Font("x", 10, 0x1FFFFFFF, 0), "\"x\", 10, [], [clNone]"},
        {Font("x", 10, 0x20000000, 0), "\"x\", 10, [], [clDefault]"},
        {Font("x", 10, 0xFF00001E, 0), "\"x\", 10, [], [clMenuBar]"},
        {Font("Caf\xC3\xA9", -3, 0xF0CAA6, 0), "\"Caf\xC3\xA9\", -3, [], [clSkyBlue]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fontToString(c.font), c.text);
        // No case has this name, size or colour, so equality afterwards proves that they were read
        // and not left over.
        FontRecord read = Font("other", 1, 0x123456, FontStyle::Italic);
        stringToFont(c.text, read);
        EXPECT_EQ(read, c.font) << c.text;
    }
}

TEST(FontText, LenientReading)
{
    struct Case {
        const char* text;
        FontRecord expected;
    };
    // The reader takes the first and last character off the name without asking whether they are
    // quotes, so Verdana without quotes becomes "erdan". An unknown style word is passed over in
    // silence and a repeated one counts once. Numbers may be decimal or hex: 255, $FF and 0x10 are
    // all read.
    const Case cases[] = {
        {"\"Verdana\", 10, [Bold], [clwhite]", Font("Verdana", 10, 0xFFFFFF, FontStyle::Bold)},
        {"\"Verdana\",  10, [Bold], [CLWHITE]", Font("Verdana", 10, 0xFFFFFF, FontStyle::Bold)},
        {"Verdana, 10, [Bold], [clWhite]", Font("erdan", 10, 0xFFFFFF, FontStyle::Bold)},
        {"\"\", 10, [], [255]", Font("before", 10, 0x0000FF, 0)},                    // an empty name keeps the old one
        {"\"x\", 10, [bold|Italic], [$FF]", Font("x", 10, 0xFF, FontStyle::Italic)}, // the words are case-sensitive
        {"\"x\", 10, [Strikeout|Bold|Bold], [0x10]", Font("x", 10, 0x10, FontStyle::Bold | FontStyle::StrikeOut)},
    };
    for (const Case& c : cases) {
        // No case expects Underline, so the styles read must replace the old set and not add to
        // it.
        FontRecord read = Font("before", 1, 0, FontStyle::Underline);
        stringToFont(c.text, read);
        EXPECT_EQ(read, c.expected) << c.text;
    }
}

TEST(FontText, ConversionErrorsKeepTheFieldsReadBefore)
{
    struct Case {
        const char* text;
        const char* message;
        FontRecord after;
    };
    const FontRecord before = Font("before", 1, 0x111111, FontStyle::Underline);
    // The text is split at the first comma, quoted or not: "Ver,dana" leaves the name "Ve" after
    // its outer characters are cut, and the size starts two characters behind the comma, at ana".
    // Styles are stored only once the colour has converted, so a bad colour leaves Underline in
    // place although [Bold] came before it.
    const Case cases[] = {
        {"\"Verdana\", 10 , [Bold], [clWhite]", "'10 ' is not a valid integer value",
         Font("Verdana", 1, 0x111111, FontStyle::Underline)},
        {"\"Ver,dana\", 10, [Bold], [clWhite]", "'ana\"' is not a valid integer value",
         Font("Ve", 1, 0x111111, FontStyle::Underline)},
        {"\"Verdana\"", "'' is not a valid integer value", before},
        {"", "'' is not a valid integer value", before},
        {"\"Verdana\", 10, [Bold], [clPink]", "'clPink' is not a valid integer value",
         Font("Verdana", 10, 0x111111, FontStyle::Underline)},
        {"\"Verdana\", 10, [Bold]", "'Bold' is not a valid integer value",
         Font("Verdana", 10, 0x111111, FontStyle::Underline)},
        {"\"Verdana\", ten, [Bold], [clWhite]", "'ten' is not a valid integer value",
         Font("Verdana", 1, 0x111111, FontStyle::Underline)},
    };
    for (const Case& c : cases) {
        FontRecord read = before;
        EXPECT_EQ(ConvertError([&] { stringToFont(c.text, read); }), c.message) << c.text;
        EXPECT_EQ(read, c.after) << c.text;
    }
}

// The number holds red in its lowest byte, the text starts with red: 0x00FF9900 has red 00, green
// 99 and blue FF, hence "0099FF". The top byte is not written, so 0xFF00000F comes back as
// 0x0000000F.
TEST(ColorHex, BothWays)
{
    struct Case {
        ColorRef color;
        const char* hex;
        ColorRef readBack;
    };
    // clang-format off
    const Case cases[] = {
        {0x0000FFFF, "FFFF00", 0x0000FFFF}, {0x000000FF, "FF0000", 0x000000FF},
        {0x00000000, "000000", 0x00000000}, {0x00FFFFFF, "FFFFFF", 0x00FFFFFF},
        {0x00FF9900, "0099FF", 0x00FF9900}, {0xFF00000F, "0F0000", 0x0000000F},
    };
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(colorToHex(c.color), c.hex);
        EXPECT_EQ(hexToColor(c.hex), c.readBack) << c.hex;
    }
    EXPECT_EQ(hexToColor("FF9900"), 0x000099FFu);
    EXPECT_EQ(hexToColor("ff99aa"), 0x00AA99FFu);
    // The last pair is the single digit 0, which is a valid number, so five digits are enough
    // here. Below, characters after the sixth are ignored.
    EXPECT_EQ(hexToColor("FF990"), 0x000099FFu);
    EXPECT_EQ(hexToColor("FF9900junk"), 0x000099FFu);
}

// The text is cut into pairs by position and blue, the last, is converted first. "GG00ZZ" has two
// bad pairs and reports ZZ; "00 100" splits into "00", " 1" and "00", so green fails; "FF99" has
// nothing left for blue, which gives a bare dollar sign.
TEST(ColorHex, ErrorsNameTheFirstFailingPairBlueFirst)
{
    // clang-format off
    const std::pair<const char*, const char*> cases[] = {
        {"FF99", "'$' is not a valid integer value"},      {"", "'$' is not a valid integer value"},
        {"GG00ZZ", "'$ZZ' is not a valid integer value"},  {"GG0000", "'$GG' is not a valid integer value"},
        {"00 100", "'$ 1' is not a valid integer value"},  {"00-100", "'$-1' is not a valid integer value"},
        {"#FFFF00", "'$#F' is not a valid integer value"},
    };
    // clang-format on
    for (const auto& [text, message] : cases) {
        const char* pair = text; // clang 14 cannot capture a structured binding
        EXPECT_EQ(ConvertError([pair] { hexToColor(pair); }), message) << text;
    }
}

TEST(screenFamily, InstalledNamesStayStandInsFollowTheTable)
{
    // Families of a desktop with DejaVu and the URW fonts but no metric clones of Arial.
    const std::vector<std::string> plain = {"DejaVu Sans", "Nimbus Sans", "Cantarell"};
    const std::vector<std::string> withLiberation = {"DejaVu Sans", "Nimbus Sans", "Liberation Sans"};
    const std::vector<std::string> withVerdana = {"Verdana", "DejaVu Sans"};
    const std::vector<std::string> bare = {"Nimbus Roman"};
    struct Case {
        const char* name;
        const std::vector<std::string>* installed;
        const char* desktop;
        const char* shown;
    };
    // The list of families comes with each case, so the fonts of the machine running the test play
    // no part.
    const Case cases[] = {
        {"Verdana", &withVerdana, "", "Verdana"}, // the family itself where installed
        {"verdana", &withVerdana, "", "verdana"}, // as the user wrote it
        {"Verdana", &plain, "", "DejaVu Sans"},
        {"Tahoma", &plain, "", "DejaVu Sans"},
        {"MS Shell Dlg 2", &plain, "", "DejaVu Sans"},
        {"Arial", &withLiberation, "", "Liberation Sans"}, // metric-compatible first
        {"Arial", &plain, "", "Nimbus Sans"},
        {"ARIAL", &plain, "", "Nimbus Sans"},
        {"MS Sans Serif", &withLiberation, "", "Liberation Sans"},
        {"System", &plain, "Cantarell", "Cantarell"},    // the desktop's own font
        {"System", &plain, "Sans Serif", "DejaVu Sans"}, // a desktop font that is not installed
        {"System", &plain, "", "DejaVu Sans"},
        {"Arial", &bare, "", "Arial"},              // nothing to stand in: the system decides
        {"Courier New", &plain, "", "Courier New"}, // not in the table
        {"", &plain, "", ""},
    };
    for (const Case& c : cases) {
        // Compares without regard to case. The sizes are compared first, because the view need not
        // end in a NUL and a mere beginning of a name must not count as a match.
        const auto installed = [&](std::string_view family) {
            for (const std::string& f : *c.installed)
                if (f.size() == family.size() && strncasecmp(f.data(), family.data(), f.size()) == 0) return true;
            return false;
        };
        EXPECT_EQ(screenFamily(c.name, c.desktop, installed), c.shown) << c.name << " on " << c.installed->front();
    }
}

} // namespace
