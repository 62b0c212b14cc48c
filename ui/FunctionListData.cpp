// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/FunctionListData.h"

#include "engine/MathExpression.h"

#include <QPainter>
#include <QPen>
#include <algorithm>
#include <array>
#include <utility>

namespace {

// Supplies the function list with its names, descriptions and two small icons. The engine's
// function names are the source: each gets a description from the fixed table or, failing that,
// one composed from two unit words found in the name. The result is sorted and kept for the rest
// of the program, and the lookup by name searches that same list. The icons are painted in code on
// a transparent 16 by 16 pixmap.
struct UnitWord {
    const char* part;
    const char* asFirst;
    const char* asSecond;
};

// The two wordings differ only for "bin": as the first half it reads "Binary numbers", as the
// second "Binary".
constexpr std::array unitWords{
    UnitWord{"bin", "Binary numbers", "Binary"},
    UnitWord{"dec", "Decimal", "Decimal"},
    UnitWord{"hex", "Hexidecimal", "Hexidecimal"},
    UnitWord{"oct", "Octal", "Octal"},
    UnitWord{"cycle", "Cycle", "Cycle"},
    UnitWord{"deg", "Degree", "Degree"},
    UnitWord{"grad", "Grad", "Grad"},
    UnitWord{"rad", "Rad", "Rad"},
    UnitWord{"cels", "Celcius", "Celcius"},
    UnitWord{"fahr", "Fahrenheit", "Fahrenheit"},
    UnitWord{"kel", "Kelvin", "Kelvin"},
    UnitWord{"rank", "Rankine", "Rankine"},
    UnitWord{"feet", "Feet", "Feet"},
    UnitWord{"inch", "Inches", "Inches"},
    UnitWord{"meter", "Meters", "Meters"},
    UnitWord{"mile", "Miles", "Miles"},
    UnitWord{"nmile", "Nautical Miles", "Nautical Miles"},
    UnitWord{"milli", "Millimeters", "Millimeters"},
    UnitWord{"yard", "Yards", "Yards"},
    UnitWord{"gram", "Grams", "Grams"},
    UnitWord{"ounce", "Ounces", "Ounces"},
    UnitWord{"kg", "Kilograms", "Kilograms"},
    UnitWord{"pound", "Pounds", "Pounds"},
    UnitWord{"ton", "Tons", "Tons"},
};

// Two-unit names whose description ends with a full stop.
constexpr std::array fullStopNames{
    "feetinch", "inchfeet", "inchmilli", "kgpound", "milliinch", "ouncegram", "poundton",
};

// Names that are not two unit words, or whose text does not follow the rule.
constexpr std::array<std::pair<const char*, const char*>, 43> fixedDescriptions{{
    {"abs", "absolute value"},
    {"acos", "ArcCoSine"},
    {"acosh", "hyperbolic ArcCoSine"},
    {"acot", "acostangent"},
    {"acoth", "hyperbolic ArcCosTangent"},
    {"acsc", "ArcCosSine"},
    {"asec", "ArcSecant"},
    {"asin", "ArcSine"},
    {"asinh", "hyperbolic ArcSine"},
    {"atan", "ArcTangent"},
    {"atanh", "hyperbolic ArcTangent"},
    {"beercase", "converts cases to number of  brews!"},
    {"beerhalfbarrel", "converts a number of beers to number of half barrels."},
    {"cos", "CoSine"},
    {"cosh", "hyperbolic CoSine"},
    {"cot", "CosTangent"},
    {"coth", "hyperbolic CosTangent"},
    {"csc", "CoSecant"},
    {"csch", "hyperbolic CoSecant"},
    {"ctg", "CosTangent"},
    {"exp", "returns the base of natural logarithms (e) raised to a power."},
    {"fact", "returns Factorial"},
    {"galoilbarrel", "converts Gallons to barrels of oil."},
    {"halfbarrelbeer", "converts half barrels to number of beers"},
    {"litquart", "coverts Liters to Quarts."},
    {"ln", "returns natural logarith of a number."},
    {"log10", "returns the logarithm of a number for base 10."},
    {"log2", "returns the logarithm of a number for base 2."},
    {"logxp1", "returns the natural logarithm of 1 plus a number."},
    {"oilbarrelgal", "converts barrels of oil to gallons."},
    {"quartlit", "convert Quarts to Liters."},
    {"raddeg", "converts Rad to Deg"},
    {"round", "returns a rounded number."},
    {"sec", "Secant"},
    {"sech", "hyperbolic Secant"},
    {"sin", "Sine"},
    {"sinh", "hyperbolic Sine"},
    {"sqr", "returns the square of a number."},
    {"sqrt", "returns the square root of a number."},
    {"tan", "Tangent"},
    {"tanh", "hyperbolic Tangent"},
    {"tonpound", "convert Tons to Pounds"},
    {"trunc", "returns the truncated representation of a number."},
}};

// Compares whole parts, case included. The pointer refers to the static table and stays valid;
// null means the part is not a unit.
const UnitWord* unitWord(QStringView part)
{
    for (const UnitWord& w : unitWords) {
        if (part == QLatin1String(w.part)) return &w;
    }
    return nullptr;
}

// "converts <first> to <second>" for a name made of two unit parts.
QString twoUnitDescription(const QString& name)
{
    // Tries each split that leaves both halves non-empty and takes the first where both are units.
    // "feetinch" splits at 4 into Feet and Inches and, being in the full-stop list, gives
    // "converts Feet to Inches."
    for (qsizetype cut = 1; cut < name.size(); ++cut) {
        const UnitWord* first = unitWord(QStringView(name).left(cut));
        const UnitWord* second = unitWord(QStringView(name).mid(cut));
        if (!first || !second) continue;
        QString text =
            QStringLiteral("converts %1 to %2").arg(QLatin1String(first->asFirst), QLatin1String(second->asSecond));
        for (const char* n : fullStopNames) {
            if (name == QLatin1String(n)) text += QLatin1Char('.');
        }
        return text;
    }
    // Reached when no split fits, which includes names shorter than two characters.
    return {};
}

QString describe(const QString& name)
{
    // The fixed table has to be asked first: "raddeg" would also split into two units, but would
    // then read "converts Rad to Degree" instead of "converts Rad to Deg".
    for (const auto& [n, text] : fixedDescriptions) {
        if (name == QLatin1String(n)) return QString::fromLatin1(text);
    }
    return twoUnitDescription(name);
}

QPixmap blankGlyph()
{
    QPixmap pixmap(16, 16);
    // A new pixmap has undefined contents, so it must be filled before anything is painted on it.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

} // namespace

// The list is built on the first call and never changed afterwards, so the returned reference
// stays valid and later calls cost nothing.
const std::vector<FunctionListItem>& functionListItems()
{
    // Every function of the engine once, sorted by name.
    static const std::vector<FunctionListItem> items = [] {
        std::vector<FunctionListItem> list;
        for (std::string_view name : MathExpression::FunctionNames()) {
            // The length is passed along because a string_view need not end in a null character.
            const QString caption = QString::fromLatin1(name.data(), qsizetype(name.size()));
            // A name that neither table explains is still listed, with an empty description.
            list.push_back({caption, describe(caption)});
        }
        // Compares character by character, not by number: "log10" comes before "log2".
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.caption < b.caption; });
        return list;
    }();
    return items;
}

// Needs the exact caption, case included; an unknown name gives an empty text.
QString functionListDescription(const QString& name)
{
    for (const FunctionListItem& item : functionListItems()) {
        if (item.caption == name) return item.description;
    }
    return {};
}

QPixmap pasteFunctionGlyph()
{
    QPixmap pixmap = blankGlyph();
    QPainter p(&pixmap);
    // A sheet with a folded corner and four lines of text.
    const QPolygon sheet({{3, 1}, {10, 1}, {13, 4}, {13, 14}, {3, 14}});
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
    p.setBrush(Qt::white);
    p.drawPolygon(sheet);
    // The fold is drawn after the sheet, whose white filling would otherwise paint over it.
    p.drawLine(10, 1, 10, 4);
    p.drawLine(10, 4, 13, 4);
    p.setPen(QPen(QColor(0x20, 0x40, 0xA0), 1));
    // Lines at y = 6, 8, 10 and 12; the last stops at x = 9 instead of 11, like the end of a
    // paragraph.
    for (int y = 6; y <= 12; y += 2) p.drawLine(5, y, y == 12 ? 9 : 11, y);
    return pixmap;
}

QPixmap closeFunctionListGlyph()
{
    QPixmap pixmap = blankGlyph();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The round caps reach 1.25 pixels past each end point, so the cross spans about 2.75 to 13.25
    // and stays inside the 16 pixels.
    p.setPen(QPen(QColor(0xD0, 0x10, 0x10), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
    return pixmap;
}
