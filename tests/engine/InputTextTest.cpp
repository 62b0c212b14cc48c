// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/InputText.h"
#include "base/Exceptions.h"
#include "base/NumberText.h"
#include "engine/MathExpression.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SeparatorScope {
    char saved = zembo::DecimalSeparator;
    explicit SeparatorScope(char c) { zembo::DecimalSeparator = c; }
    ~SeparatorScope() { zembo::DecimalSeparator = saved; }
};

std::string Mapped(std::string line)
{
    zembo::toEngineText(line);
    return line;
}

} // namespace

TEST(InputText, TypographicOperatorsReadAsWhatTheyMean)
{
    struct Case {
        const char* typed;
        const char* engine;
        const char* answer;
    };
    const Case cases[] = {
        {"2×3", "2*3", "6"},
        {"9÷2", "9/2", "4.5"},
        {"5−2", "5-2", "3"},
        {"1\u00A0000+1", "1 000+1", "1001"}, // no-break space
        {"1\u202F000+1", "1 000+1", "1001"}, // narrow no-break space
        {"2\u2007×\u20073", "2 * 3", "6"},   // figure space
        {"(1−3)×(8÷2)", "(1-3)*(8/2)", "-8"},
    };
    const SeparatorScope point('.');
    for (const Case& c : cases) {
        const std::string engine = Mapped(c.typed);
        EXPECT_EQ(engine, c.engine) << c.typed;
        std::string answer;
        EXPECT_EQ(MathExpression::calcExpression(engine, answer), MathExpression::CalcError::NoError) << c.typed;
        EXPECT_EQ(answer, c.answer) << c.typed;
    }
    // Everything the expression language uses passes unchanged.
    const std::string language = "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 .,+-*/:^!()[]=$";
    EXPECT_EQ(Mapped(language), language);
}

TEST(InputText, ALineWithACharacterTheEngineCannotTakeIsRefusedNamingIt)
{
    struct Case {
        const char* typed;
        const char* message;
    };
    const Case cases[] = {
        {"√4", "'√' (U+221A) cannot be part of an expression"},
        {"€5+1", "'€' (U+20AC) cannot be part of an expression"},
        {"5+1 😀", "'😀' (U+1F600) cannot be part of an expression"},
        // Latin-1 letters are no part of any name, variable or base text.
        {"5+é", "'é' (U+00E9) cannot be part of an expression"},
        {"sin(30°)", "'°' (U+00B0) cannot be part of an expression"},
        // ASCII that means nothing to the engine ended as an error or a made-up answer.
        {"5+?", "'?' (U+003F) cannot be part of an expression"},
        {"50%", "'%' (U+0025) cannot be part of an expression"},
        // What cannot be seen is named by its code point alone.
        {"1\t+2", "U+0009 cannot be part of an expression"},
        {"\u200B1+1", "U+200B cannot be part of an expression"},
        {"\uFEFF1+1", "U+FEFF cannot be part of an expression"},
        // Bytes that are no UTF-8 character.
        {"1+\xFF", "the byte 0xFF is not part of a UTF-8 character"},
        {"1+\xE2\x88", "the byte 0xE2 is not part of a UTF-8 character"},     // cut short
        {"1+\xC0\xAF", "the byte 0xC0 is not part of a UTF-8 character"},     // overlong
        {"1+\xED\xA0\x80", "the byte 0xED is not part of a UTF-8 character"}, // a surrogate
        {"\xE9t\xE9", "the byte 0xE9 is not part of a UTF-8 character"},      // Latin-1 text
    };
    const SeparatorScope point('.');
    for (const Case& c : cases) {
        std::string line = c.typed;
        try {
            zembo::toEngineText(line);
            ADD_FAILURE() << c.typed << " was taken as " << line;
        } catch (const zembo::EConvertError& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_EQ(line, c.typed) << "a refused line stays as it was";
    }
}

TEST(InputText, TheDecimalSeparatorIsTheEnginesOwn)
{
    {
        const SeparatorScope comma(',');
        EXPECT_EQ(Mapped("1,5×2"), "1,5*2");
    }
    {
        // A separator from the Latin-1 range: one engine byte, UTF-8 again on the way out.
        const SeparatorScope middleDot('\xB7');
        EXPECT_EQ(Mapped("1·5×2"), "1\xB7"
                                   "5*2");
        std::string answer;
        MathExpression::calcExpression("7/2", answer);
        EXPECT_EQ(zembo::fromEngineText(answer), "3·5");
    }
    const SeparatorScope point('.');
    EXPECT_THROW(Mapped("1·5"), zembo::EConvertError);
}
