// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in functions: one table of names and what each computes.
#include "engine/MathExpression.h"

#include "base/CharClass.h"
#include "convert/ConvertNums.h"
#include "convert/ExactSteps.h"
#include "convert/FloatGuard.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <variant>

namespace MathExpression {

namespace {

struct Argument {
    std::string_view text;
    Extended value;
};

// A formula of the argument value; its faults come from the floating-point flags.
using Formula = Extended (*)(Extended);
// A row that checks its argument: no value means CalcError::FunctionError.
using CheckedFormula = std::optional<Extended> (*)(const Argument&);
// A conversion whose answer is a text: no value means CalcError::FunctionError.
using TextConversion = std::optional<std::string> (*)(const Argument&);
// A text in another base read as a number: no value means CalcError::FunctionError.
// Integer work only, so it runs outside the flag test: vectorised integer code
// may set the invalid-operation flag.
using TextToNumber = std::optional<std::int32_t> (*)(std::string_view);

// Below this the hyperbolic rows give their limits.
constexpr Extended tiny = 1E-16L;
constexpr Extended infinity = std::numeric_limits<Extended>::infinity();
constexpr Extended halfPi = 1.570796326794896619231321691639751442099L;
// The angle units' factors with pi, to twice the extended precision: each row
// rounds once from the true conversion. The other angle rows convert with the
// exact ratio of their units.
struct Pair {
    Extended hi;
    Extended lo;
};
constexpr Pair radToDeg{0xE52EE0D31E0FBDC3p-58L, 0xA97537F40D257D73p-126L};
constexpr Pair radToGrad{0xFEA5DD5C5A4A6112p-58L, -0xCC050D8FE1BACB05p-123L};
constexpr Pair radToCycle{0xA2F9836E4E44152Ap-66L, -0xF62A0B82B2C88FC9p-136L};
constexpr Pair degToRad{0x8EFA351294E9C8AEp-69L, 0xEC5F66E9485C4D90p-137L};
constexpr Pair gradToRad{0x80ADFC90B938CE36p-69L, 0x80FDEEC70B572F20p-134L};
constexpr Pair twoPi{0xC90FDAA22168C235p-61L, -0xECE675D1FC8F8CBBp-127L};

// A unit conversion held as data: one operation with a constant.
enum class Step { times, over, plus, timesPair, ratio };

struct Scaling {
    Step step;
    Extended constant;   // the factor, divisor or addend; a pair's hi; a ratio's numerator
    Extended second = 0; // a pair's lo; a ratio's denominator
};

constexpr Scaling times(Extended factor) { return {Step::times, factor}; }

constexpr Scaling over(Extended divisor) { return {Step::over, divisor}; }

constexpr Scaling plus(Extended addend) { return {Step::plus, addend}; }

constexpr Scaling times(Pair factor) { return {Step::timesPair, factor.hi, factor.lo}; }

// x * numerator / denominator, whole numbers.
constexpr Scaling ratio(Extended numerator, Extended denominator) { return {Step::ratio, numerator, denominator}; }

Extended scale(const Scaling& s, Extended x)
{
    switch (s.step) {
    case Step::times: return x * s.constant;
    case Step::over: return x / s.constant;
    case Step::plus: return x + s.constant;
    case Step::timesPair: return zembo::timesPair(x, s.constant, s.second);
    case Step::ratio: return zembo::ratio(x, s.constant, 0, s.second);
    }
    return x;
}

struct Row {
    std::string_view name;
    std::variant<Formula, Scaling, CheckedFormula, TextConversion, TextToNumber> compute;
};

// Outside a function's domain, as the arithmetic would report it. Tested
// before the formula, whose own intermediates may overflow first.
[[noreturn]] void outsideDomain() { throw zembo::EInvalidOp(); }

// (1 - x)(1 + x) rather than 1 - x^2: the same value, without losing the
// digits of arguments near 1.
Extended arcSin(Extended x)
{
    if (std::fabs(x) > 1) outsideDomain();
    return std::atan2(x, std::sqrt((1 - x) * (1 + x)));
}

Extended arcCos(Extended x)
{
    if (std::fabs(x) > 1) outsideDomain();
    return std::atan2(std::sqrt((1 - x) * (1 + x)), x);
}

// acos(1/x) and asin(1/x) from x itself, with the tangent's sides scaled by
// |x|: rounding 1/x first loses the digits of arguments near 1, and x^2 - 1
// overflows for large ones.
Extended arcSec(Extended x)
{
    const Extended a = std::fabs(x);
    if (a < 1) outsideDomain();
    return std::atan2(std::sqrt(a - 1) * std::sqrt(a + 1), std::copysign(1.0L, x));
}

Extended arcCsc(Extended x)
{
    const Extended a = std::fabs(x);
    if (a < 1) outsideDomain();
    return std::atan2(std::copysign(1.0L, x), std::sqrt(a - 1) * std::sqrt(a + 1));
}

// Beyond this e^x would overflow while e^x / 2 may still be in range.
constexpr Extended largeExponent = 11356;

// e^a / 2 as e^(a/2) * e^(a/2) / 2, for a > largeExponent.
Extended halfExp(Extended a)
{
    const Extended h = std::exp(a / 2);
    return h * (h / 2);
}

// 2 e^-a as 2 e^(-a/2) * e^(-a/2), for a > largeExponent: no intermediate
// below the normal range while the result is within it. sech and csch there,
// since e^-2a is far below the last digit.
Extended twiceExpMinus(Extended a)
{
    const Extended h = std::exp(-a / 2);
    return (2 * h) * h;
}

Extended cosh(Extended x)
{
    const Extended a = std::fabs(x);
    if (a <= tiny) return 1;
    if (a > largeExponent) return halfExp(a);
    return (std::exp(x) + std::exp(-x)) / 2;
}

// expm1 keeps the digits that e^x - e^-x loses for small x.
Extended sinh(Extended x)
{
    const Extended a = std::fabs(x);
    if (a <= tiny) return 0;
    if (a > largeExponent) return std::copysign(halfExp(a), x);
    return (std::expm1(x) - std::expm1(-x)) / 2;
}

// From 64 on tanh x is 1 to the last bit (1 - 2e^-128).
Extended tanh(Extended x)
{
    if (std::fabs(x) <= tiny) return 0;
    if (std::fabs(x) >= 64) return std::copysign(1.0L, x);
    return sinh(x) / cosh(x);
}

// coth x = 1/x + x/3 - ...: below the limit of tanh, x/3 is far below the
// last digit of 1/x. At 0 the division raises the zero divide.
Extended coth(Extended x)
{
    if (std::fabs(x) <= tiny) return 1 / x;
    return 1 / tanh(x);
}

Extended sech(Extended x)
{
    const Extended a = std::fabs(x);
    if (a > largeExponent) return twiceExpMinus(a);
    return 1 / cosh(x);
}

Extended csch(Extended x)
{
    const Extended a = std::fabs(x);
    if (a <= tiny) return 1 / x;
    if (a > largeExponent) return std::copysign(twiceExpMinus(a), x);
    return 1 / sinh(x);
}

// ln 2, for ln(2x), which 2x itself would overflow.
constexpr Extended ln2 = 0.6931471805599453094172321214581765680755L;
// From here on the 1/x^2 terms of asinh and acosh are below the last bit.
constexpr Extended largeArgument = 0x1p32L;

// The logarithm rows are written as ln(1 + t) with log1p, so that results
// near 0 keep their digits.
Extended arcCosh(Extended x)
{
    if (!(x >= 1)) outsideDomain();
    if (x > largeArgument) return std::log(x) + ln2;
    return std::log1p((x - 1) + (x + 1) * std::sqrt((x - 1) / (x + 1)));
}

// The odd functions are computed for |x| and given the sign back, so that
// negative arguments do not cancel.
Extended arcSinh(Extended x)
{
    const Extended a = std::fabs(x);
    const Extended r = a > largeArgument ? std::log(a) + ln2 : std::log1p(a + a * a / (1 + std::sqrt(a * a + 1)));
    return std::copysign(r, x);
}

// atanh and acoth are infinite within 1E-16 of 1 and of -1; no value otherwise.
std::optional<Extended> poleOfArcTanh(Extended x)
{
    if (std::fabs(x - 1) <= tiny) return infinity;
    if (std::fabs(x + 1) <= tiny) return -infinity;
    return std::nullopt;
}

Extended arcTanh(Extended x)
{
    if (const auto pole = poleOfArcTanh(x)) return *pole;
    const Extended a = std::fabs(x);
    if (!(a < 1)) outsideDomain();
    return std::copysign(std::log1p(2 * a / (1 - a)) / 2, x);
}

Extended arcCoth(Extended x)
{
    if (const auto pole = poleOfArcTanh(x)) return *pole;
    const Extended a = std::fabs(x);
    if (!(a > 1)) outsideDomain();
    return std::copysign(std::log1p(2 / (a - 1)) / 2, x);
}

// The nearest whole number, halves to even, of any magnitude.
Extended roundHalfEven(Extended x) { return std::nearbyint(x); }

// x (n-1)(n-2)...1 carried as hi + lo and rounded once at the end: the whole
// factors are gathered exactly in 63 bits, and the rounding error of each
// product with hi goes into lo. hi and lo are scaled down by 2^8000 whenever
// hi grows past it, so that the splitting of the products cannot overflow.
class FactorialProduct {
public:
    explicit FactorialProduct(Extended x) : hi_(x) {}

    void times(std::int64_t factor)
    {
        const auto f = static_cast<Extended>(factor);
        const Extended p = hi_ * f;
        lo_ = lo_ * f + zembo::productError(hi_, f, p);
        hi_ = p;
        if (std::fabs(hi_) > 0x1p8000L) {
            hi_ = std::ldexp(hi_, -scaleStep);
            lo_ = std::ldexp(lo_, -scaleStep);
            ++scaled_;
        }
    }

    // Three scalings are beyond the range whatever follows.
    bool overflows() const { return scaled_ >= 3; }

    Extended value() const { return std::ldexp(hi_ + lo_, scaleStep * scaled_); }

private:
    static constexpr int scaleStep = 8000;
    Extended hi_;
    Extended lo_ = 0;
    int scaled_ = 0;
};

std::optional<Extended> factorial(const Argument& a)
{
    const Extended x = a.value;
    if (x < 0) return std::nullopt;
    if (x == 0) return 1;
    // Every count beyond the 64-bit range overflows the product.
    const Extended n = roundHalfEven(x);
    if (n >= 0x1p63L) throw zembo::EOverflow();
    FactorialProduct product(x);
    std::int64_t gathered = 1;
    for (auto k = static_cast<std::int64_t>(n) - 1; k >= 1 && !product.overflows(); --k) {
        std::int64_t more = 0;
        if (__builtin_mul_overflow(gathered, k, &more)) {
            product.times(gathered);
            more = k;
        }
        gathered = more;
    }
    product.times(gathered);
    return product.value();
}

// The argument of decbin and decoct: x rounded, within the 32-bit signed range.
std::optional<std::int32_t> whole32(Extended x)
{
    const std::int64_t r = convertNums::roundToInt64(x);
    if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(r);
}

std::string upperCase(std::string_view s)
{
    std::string upper(s);
    for (char& c : upper) c = zembo::toUpperLetter(c);
    return upper;
}

using TextRoutine = void (*)(std::string_view, std::string&, std::string&);

// The routine's message is passed on nowhere; that it was set is the failure.
template <TextRoutine Routine, bool Upper = false>
std::optional<std::string> fromText(const Argument& a)
{
    std::string message;
    std::string result;
    Routine(Upper ? std::string_view(upperCase(a.text)) : a.text, message, result);
    if (!message.empty()) return std::nullopt;
    return result;
}

template <void (*Routine)(std::int32_t, std::string&)>
std::optional<std::string> fromWhole(const Argument& a)
{
    const auto n = whole32(a.value);
    if (!n) return std::nullopt;
    std::string result;
    Routine(*n, result);
    return result;
}

std::optional<std::string> decimalToHex(const Argument& a)
{
    std::string message;
    std::string result;
    convertNums::decToHex(a.value, message, result);
    if (!message.empty()) return std::nullopt;
    return result;
}

template <std::int32_t (*Routine)(std::string_view, std::string&)>
std::optional<std::int32_t> toDecimal(std::string_view text)
{
    std::string message;
    const std::int32_t n = Routine(text, message);
    if (!message.empty()) return std::nullopt;
    return n;
}

using namespace convertNums;

constexpr auto rows = std::to_array<Row>({
    {"ln",
     +[](const Argument& a) -> std::optional<Extended> {
         if (!(a.value > 0)) return std::nullopt;
         return std::log(a.value);
     }},
    {"sin", +[](Extended x) { return std::sin(x); }},
    {"cos", +[](Extended x) { return std::cos(x); }},
    {"tan",
     +[](const Argument& a) -> std::optional<Extended> {
         const Extended c = std::cos(a.value);
         if (c == 0) return std::nullopt;
         return std::sin(a.value) / c;
     }},
    {"asin", &arcSin},
    {"acos", &arcCos},
    {"atan", +[](Extended x) { return std::atan(x); }},
    {"sec", +[](Extended x) { return 1 / std::cos(x); }},
    {"csc", +[](Extended x) { return 1 / std::sin(x); }},
    {"cot", +[](Extended x) { return 1 / std::tan(x); }},
    {"cosh", &cosh},
    {"sinh", &sinh},
    {"tanh", &tanh},
    {"coth", &coth},
    {"sech", &sech},
    {"csch", &csch},
    {"acot", +[](Extended x) { return std::fabs(x) <= tiny ? halfPi : std::atan(1 / x); }},
    {"asec", +[](Extended x) { return std::fabs(x) <= tiny ? infinity : arcSec(x); }},
    {"acsc", +[](Extended x) { return std::fabs(x) <= tiny ? infinity : arcCsc(x); }},
    {"acosh", &arcCosh},
    {"asinh", &arcSinh},
    {"atanh", &arcTanh},
    {"acoth", &arcCoth},
    {"logxp1", +[](Extended x) { return std::log1p(x); }},
    {"log10", +[](Extended x) { return std::log10(x); }},
    {"log2", +[](Extended x) { return std::log2(x); }},
    // Beyond the 64-bit integer range every extended value is already whole.
    {"trunc", +[](Extended x) { return std::trunc(x); }},
    {"round", &roundHalfEven},
    {"abs", +[](Extended x) { return std::fabs(x); }},
    {"sqr", +[](Extended x) { return x * x; }},
    {"sqrt",
     +[](const Argument& a) -> std::optional<Extended> {
         if (a.value < 0) return std::nullopt;
         return std::sqrt(a.value);
     }},
    {"exp", +[](Extended x) { return std::exp(x); }},
    {"ctg",
     +[](const Argument& a) -> std::optional<Extended> {
         const Extended s = std::sin(a.value);
         if (s == 0) return std::nullopt;
         return std::cos(a.value) / s;
     }},
    {"fact", &factorial},
    {"hexdec", &toDecimal<hexToDec>},
    {"dechex", &decimalToHex},
    {"hexoct", &fromText<hexToOct, true>},
    {"octhex", &fromText<octToHex>},
    {"binhex", &fromText<binToHex>},
    {"hexbin", &fromText<hexToBin, true>},
    {"bindec", &toDecimal<binToDec>},
    {"decbin", &fromWhole<decToBin>},
    {"octdec", &fromText<octToDec>},
    {"decoct", &fromWhole<decToOct>},
    {"octbin", &fromText<octToBin>},
    {"binoct", &fromText<binToOct>},
    {"raddeg", times(radToDeg)},
    {"radgrad", times(radToGrad)},
    {"radcycle", times(radToCycle)},
    {"degrad", times(degToRad)},
    {"deggrad", ratio(10, 9)},
    {"degcycle", over(360)},
    {"graddeg", ratio(9, 10)},
    {"gradrad", times(gradToRad)},
    {"gradcycle", over(400)},
    {"cyclerad", times(twoPi)},
    {"cyclegrad", times(400.0L)},
    {"cycledeg", times(360.0L)},
    {"fahrcels", &farhToCels},
    {"fahrrank", plus(459.7L)},
    {"celsfahr", &celsToFarh},
    {"celskel", plus(273.15L)},
    {"kelrank", times(1.8L)},
    {"rankkel", times(0.5556L)},
    {"meteryard", &meterToYard},
    {"yardmeter", &yardToMeter},
    {"meterfeet", &feetToMeter},
    {"feetmeter", &meterToFeet},
    {"feetmile", &feetToMile},
    {"milefeet", &mileToFeet},
    {"metermile", &meterToMile},
    {"milemeter", &mileToMeter},
    {"milenmile", times(0.868L)},
    {"nmilemile", times(1.15208L)},
    {"yardmile", &yardToMile},
    {"mileyard", &mileToYard},
    {"inchmilli", times(25.4L)},
    {"milliinch", times(0.0393701L)},
    {"inchfeet", times(0.0833L)},
    {"feetinch", times(12.0L)},
    {"quartlit", times(0.9463L)},
    {"litquart", times(1.057L)},
    {"poundkg", times(0.4536L)},
    {"kgpound", times(2.205L)},
    {"poundton", times(0.0005L)},
    {"tonpound", times(2000.0L)},
    {"galoilbarrel", times(0.02381L)},
    {"oilbarrelgal", times(42.0L)},
    {"beercase", times(0.0416666666666667L)},
    {"beerhalfbarrel", times(0.00520833333333333L)},
    {"halfbarrelbeer", times(192.0L)},
    {"ouncegram", times(28.3495L)},
    {"gramounce", times(0.035274L)},
});

static_assert(rows.size() == 93);

// Every function entry of a line looks its name up: a hash table of a few
// characters, not a search through the sorted names.
std::size_t nameHash(std::string_view name)
{
    const auto at = [&](std::size_t i) { return std::size_t(static_cast<unsigned char>(name[i])); };
    return name.size() * 31 + at(0) * 7 + at(name.size() / 2) * 131 + at(name.size() - 1);
}

const Row* findRow(std::string_view name)
{
    constexpr std::size_t kSlots = 512; // a power of two well above the rows
    static const auto slots = [] {
        std::array<const Row*, kSlots> table{};
        for (const Row& row : rows) {
            std::size_t i = nameHash(row.name) % kSlots;
            while (table[i]) i = (i + 1) % kSlots;
            table[i] = &row;
        }
        return table;
    }();
    if (name.empty()) return nullptr;
    for (std::size_t i = nameHash(name) % kSlots; slots[i]; i = (i + 1) % kSlots)
        if (slots[i]->name == name) return slots[i];
    return nullptr;
}

struct Evaluate {
    const Argument& argument;
    Extended& value;
    std::string& textResult;

    CalcError operator()(Formula f) const
    {
        value = zembo::guarded(f, argument.value);
        return CalcError::NoError;
    }

    CalcError operator()(const Scaling& s) const
    {
        value = zembo::guarded([&s](Extended x) { return scale(s, x); }, argument.value);
        return CalcError::NoError;
    }

    CalcError operator()(CheckedFormula f) const
    {
        bool checked = true;
        value = zembo::guarded(
            [&](Extended x) {
                const auto result = f({argument.text, x});
                checked = result.has_value();
                return result.value_or(0);
            },
            argument.value);
        return checked ? CalcError::NoError : CalcError::FunctionError;
    }

    CalcError operator()(TextToNumber f) const
    {
        const auto n = f(argument.text);
        if (!n) return CalcError::FunctionError;
        value = *n;
        return CalcError::NoError;
    }

    CalcError operator()(TextConversion f) const
    {
        auto result = f(argument);
        if (!result) return CalcError::FunctionError;
        textResult = std::move(*result);
        return CalcError::NoError;
    }
};

} // namespace

CalcError doFuncCalc(const std::string& name, const std::string& argumentText, Extended& value, Extended argumentValue,
                     std::string& textResult)
{
    value = 0;
    textResult.clear();
    if (name.size() > 1 && name[1] == '=') return assignVariable(name, argumentValue);
    const Row* row = findRow(name);
    if (!row) return CalcError::UnknownFunction;
    const Argument argument{argumentText, argumentValue};
    return std::visit(Evaluate{argument, value, textResult}, row->compute);
}

bool isFunctionName(std::string_view name) { return findRow(name) != nullptr; }

std::vector<std::string_view> functionNames()
{
    std::vector<std::string_view> names;
    names.reserve(rows.size());
    for (const Row& row : rows) names.push_back(row.name);
    return names;
}

} // namespace MathExpression
