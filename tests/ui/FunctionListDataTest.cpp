// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FunctionListData.h"

#include "engine/MathExpression.h"

#include <QImage>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

// Checks the data behind the function list: captions against the names the engine itself reports,
// the wording of descriptions, a rule shared by two-unit conversions, and a few pixels of the two
// glyphs. The tests call free functions, open no window and share no state, so their order does
// not matter. A function added to the engine fails the first test until the list has a caption and
// description for it and the expected count is raised.
TEST(FunctionListData, EveryFunctionOfTheEngineOnceSortedAndDescribed)
{
    const auto& items = functionListItems();
    QStringList captions;
    for (const auto& item : items) {
        captions << item.caption;
        EXPECT_FALSE(item.description.isEmpty()) << item.caption.toStdString();
    }
    QStringList engineNames;
    // A string_view carries its length and need not end in a null byte, so pointer and size both
    // go to fromLatin1.
    for (std::string_view name : MathExpression::functionNames())
        engineNames << QString::fromLatin1(name.data(), qsizetype(name.size()));
    // The count is pinned before pi and ans join: 93 engine names make 95 captions.
    ASSERT_EQ(engineNames.size(), 93);
    // And the two words that stand for numbers.
    engineNames << "pi"
                << "ans";
    engineNames.sort();
    // Compares order as well as content. The engine's names are sorted here and the captions are
    // not, so the list has to arrive sorted.
    EXPECT_EQ(captions, engineNames);
    // removeDuplicates() changes captions and returns how many it dropped, so it comes after the
    // comparison.
    EXPECT_EQ(captions.removeDuplicates(), 0);
    EXPECT_TRUE(functionListConstant("pi"));
    EXPECT_TRUE(functionListConstant("ans"));
    EXPECT_FALSE(functionListConstant("sin"));
}

// Texts are compared character for character, spacing and final stop included.
TEST(FunctionListData, Descriptions)
{
    struct Case {
        const char* name;
        const char* description;
    };
    const Case cases[] = {
        {"bindec", "converts Binary numbers to Decimal"},
        {"decbin", "converts Decimal to Binary"},
        {"hexoct", "converts Hexidecimal to Octal"},
        {"celsfahr", "converts Celcius to Fahrenheit"},
        {"degrad", "converts Degree to Rad"},
        {"radgrad", "converts Rad to Grad"},
        {"milemeter", "converts Miles to Meters"},
        {"milliinch", "converts Millimeters to Inches."},
        {"inchmilli", "converts Inches to Millimeters."},
        {"feetinch", "converts Feet to Inches."},
        {"inchfeet", "converts Inches to Feet."},
        {"kgpound", "converts Kilograms to Pounds."},
        {"poundkg", "converts Pounds to Kilograms"},
        {"ouncegram", "converts Ounces to Grams."},
        {"gramounce", "converts Grams to Ounces"},
        {"poundton", "converts Pounds to Tons."},
        {"tonpound", "convert Tons to Pounds"},
        {"raddeg", "converts Rad to Deg"},
        {"beercase", "converts cases to number of  brews!"},
        {"litquart", "coverts Liters to Quarts."},
        {"acoth", "hyperbolic ArcCosTangent"},
        {"sqrt", "returns the square root of a number."},
        {"trunc", "returns the truncated representation of a number."},
        {"acosh", "hyperbolic ArcCoSine"},
        {"ctg", "CosTangent"},
        {"logxp1", "returns the natural logarithm of 1 plus a number."},
        {"celskel", "converts Celcius to Kelvin"},
        {"fahrrank", "converts Fahrenheit to Rankine"},
        {"kelrank", "converts Kelvin to Rankine"},
        {"rankkel", "converts Rankine to Kelvin"},
        {"feetmeter", "converts Feet to Meters"},
        {"meterfeet", "converts Meters to Feet"},
        {"milenmile", "converts Miles to Nautical Miles"},
        {"nmilemile", "converts Nautical Miles to Miles"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(functionListDescription(QString::fromLatin1(c.name)), QString::fromLatin1(c.description)) << c.name;
    // A name without an entry gives an empty text instead of an error.
    EXPECT_TRUE(functionListDescription(QStringLiteral("foo")).isEmpty());
}

// tonpound and litquart are not among the names: their texts in Descriptions do not start with
// "converts ", which the rule here asks for.
TEST(FunctionListData, TwoUnitNamesFollowTheRuleAndSevenEndWithAFullStop)
{
    const QStringList twoUnitNames =
        QStringLiteral("bindec binhex binoct celsfahr cycledeg cyclegrad cyclerad decbin dechex decoct degcycle "
                       "deggrad degrad fahrcels feetinch feetmile gradcycle graddeg gradrad gramounce hexbin hexdec "
                       "hexoct inchfeet inchmilli kgpound metermile meteryard milefeet milemeter mileyard milliinch "
                       "octbin octdec octhex ouncegram poundkg poundton radcycle radgrad yardmeter yardmile "
                       "celskel fahrrank kelrank rankkel feetmeter meterfeet milenmile nmilemile")
            .split(QLatin1Char(' '));
    ASSERT_EQ(twoUnitNames.size(), 50);
    QStringList withStop;
    for (const QString& name : twoUnitNames) {
        const QString text = functionListDescription(name);
        EXPECT_TRUE(text.startsWith(QStringLiteral("converts ")) && text.contains(QStringLiteral(" to ")))
            << name.toStdString() << ": " << text.toStdString();
        if (text.endsWith(QLatin1Char('.'))) withStop << name;
    }
    // Names were collected in the order of twoUnitNames, so the expected text has that order too.
    EXPECT_EQ(withStop.join(QLatin1Char(' ')),
              QStringLiteral("feetinch inchfeet inchmilli kgpound milliinch ouncegram poundton"));
}

TEST(FunctionListData, GlyphsAreDrawn)
{
    const QImage page = pasteFunctionGlyph().toImage();
    const QImage cross = closeFunctionListGlyph().toImage();
    // Sizes are asserted first because the pixel reads below are valid only inside the image.
    ASSERT_EQ(page.size(), QSize(16, 16));
    ASSERT_EQ(cross.size(), QSize(16, 16));
    // The page is white with dark lines; corners stay transparent.
    EXPECT_EQ(qAlpha(page.pixel(0, 15)), 0);
    // A QColor made from a QRgb ignores its alpha, so this compares the colour alone.
    EXPECT_EQ(QColor(page.pixel(7, 3)), QColor(Qt::white));
    EXPECT_LT(QColor(page.pixel(7, 8)).lightness(), 128);
    // The cross is red where its arms meet, transparent in the corners.
    const QColor centre(cross.pixel(8, 8));
    EXPECT_GT(centre.red(), 150);
    EXPECT_LT(centre.green(), 80);
    EXPECT_EQ(qAlpha(cross.pixel(0, 0)), 0);
}
