// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/FunctionDescriptions.h"

#include "engine/MathExpression.h"

#include <algorithm>
#include <array>
#include <utility>

namespace MathExpression {

namespace {

// Builds the sorted list of names a user can look up, each with a one-line text, and answers
// look-ups in it. A text comes from a table of fixed sentences or, failing that, is put together
// from two unit words found by splitting the name. The list is made on the first call to either
// public function and then shared unchanged, so both hand out references into the same storage.
struct UnitWord {
    const char* part;
    // The wording depends on the side of the conversion. Only "bin" differs: "bindec" gives
    // "converts Binary numbers to Decimal", "hexbin" gives "converts Hexidecimal to Binary".
    const char* asFirst;
    const char* asSecond;
};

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

// Matches the whole part, case included, so "mile" does not match "nmile". The pointer goes into a
// constant table and stays valid; null means no such unit.
const UnitWord* unitWord(std::string_view part)
{
    for (const UnitWord& w : unitWords) {
        if (part == w.part) return &w;
    }
    return nullptr;
}

// "converts <first> to <second>" for a name made of two unit parts.
std::string twoUnitDescription(std::string_view name)
{
    // Tries each split that leaves both parts non-empty; names of zero or one character skip the
    // loop. "degrad" fails at "d" and "de", then splits at 3 into "deg" and "rad". The first split
    // with two known parts wins.
    for (std::size_t cut = 1; cut < name.size(); ++cut) {
        const UnitWord* first = unitWord(name.substr(0, cut));
        const UnitWord* second = unitWord(name.substr(cut));
        if (!first || !second) continue;
        std::string text = std::string("converts ") + first->asFirst + " to " + second->asSecond;
        for (const char* n : fullStopNames) {
            if (name == n) text += '.';
        }
        return text;
    }
    return {};
}

// The fixed table must come first, because some of its names also split into units: "raddeg" would
// otherwise read "converts Rad to Degree" instead of "converts Rad to Deg". A name that neither
// way covers gets an empty text.
std::string describe(std::string_view name)
{
    for (const auto& [n, text] : fixedDescriptions) {
        if (name == n) return text;
    }
    return twoUnitDescription(name);
}

} // namespace

// The static local is initialised once, even when threads call together, and the reference stays
// valid until the program ends.
const std::vector<ListedFunction>& listedFunctions()
{
    // Every function of the engine once and the two words, sorted by name.
    static const std::vector<ListedFunction> items = [] {
        std::vector<ListedFunction> list;
        // The entry holds only a view of the name, so the characters behind functionNames() must
        // outlive this list. A function without a description is still listed, with an empty text.
        for (std::string_view name : functionNames()) list.push_back({name, describe(name)});
        list.push_back({"pi", "the number pi, 3.14159265358979", true});
        list.push_back({"ans", "the last answer (0 before the first)", true});
        // Needed because the two words are appended after the functions. The order is by
        // character, so "log10" comes before "log2".
        std::sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        return list;
    }();
    return items;
}

// The view points into the shared list and needs no copy. An empty result can also mean a listed
// name that has no text.
std::string_view functionDescription(std::string_view name)
{
    for (const ListedFunction& item : listedFunctions()) {
        if (item.name == name) return item.description;
    }
    return {};
}

} // namespace MathExpression
