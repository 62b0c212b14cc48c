// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lines as the user types them and what the pad shows for each: the answer,
// or the status text of an error code or a floating-point fault.
#include <span>
#include <string_view>

namespace functionCases {

// Holds the expected results for the calculator's functions: each row pairs a line as typed with
// the exact text shown for it. Rows are grouped into one array per kind of function, and the
// families list at the end gathers the arrays so that a parameterized test can walk them by name.
// Answers are compared as text, so digit count, trailing zeros, exponent form and letter case all
// matter. Rows that must fail name one of the shared status constants instead of a number.
// Everything is constexpr and views static data, so nothing is allocated or owned.
struct Case {
    std::string_view line;
    std::string_view shown;
};

// The span only views its array, which must therefore have static storage, as the tables below do.
// The name becomes part of a test's name, so it has to be unique and made of letters, digits or
// underscores, as GoogleTest requires.
struct Family {
    std::string_view name;
    std::span<const Case> cases;
};

// This text and the next come from calcErrorToStr, for lines where calcExpression returns an error
// code instead of throwing.
inline constexpr std::string_view functionError = "<!> error while evaluating function";
inline constexpr std::string_view unknownFunction = "<!> unknown function";
// The three floating-point texts come from a thrown EMathError. ShownText puts its message in
// lower case and adds the "<!> " prefix, so these constants must stay in lower case to match.
inline constexpr std::string_view invalidOp = "<!> invalid floating point operation";
inline constexpr std::string_view zeroDivide = "<!> floating point division by zero";
inline constexpr std::string_view overflow = "<!> floating point overflow";

// Answers carry up to 15 significant digits with trailing zeros dropped: asin(1) is
// 1.57079632679490 at that length and shows as 1.5707963267949. The arguments just beside 1 and -1
// check that little precision is lost there, where acos(0.9999999) is only about the square root
// of 2E-7. Note that asec(0) and acsc(0) answer INF, while csc(0) further down is a division
// fault.
inline constexpr Case trigonometric[] = {
    {"sin(0.5)", "0.479425538604203"},
    {"SIN(0.5)", "0.479425538604203"},
    {"cos(1)", "0.54030230586814"},
    {"tan(1)", "1.5574077246549"},
    {"tan(0)", "0"},
    {"sec(1)", "1.85081571768093"},
    {"csc(1)", "1.18839510577812"},
    {"cot(1)", "0.642092615934331"},
    {"ctg(1)", "0.642092615934331"},
    {"sin(0.5)^2+cos(0.5)^2", "1"},
    {"asin(0.5)", "0.523598775598299"},
    {"asin(1)", "1.5707963267949"},
    {"acos(0.5)", "1.0471975511966"},
    {"acos(-1)", "3.14159265358979"},
    {"acos(0.9999999)", "0.000447213599226743"},
    {"asec(1.0000001)", "0.000447213576865944"},
    {"acsc(-1.0000001)", "-1.57034911321803"},
    {"atan(1)", "0.785398163397448"},
    {"acot(2)", "0.463647609000806"},
    {"acot(0)", "1.5707963267949"},
    {"asec(2)", "1.0471975511966"},
    {"asec(0)", "INF"},
    {"acsc(2)", "0.523598775598299"},
    {"acsc(0)", "INF"},
};

// The small arguments show whether the low digits survive: sinh(0.0001) is x + x^3/6, or 0.0001 +
// 1.66667E-13, and the second term must appear in the answer. They also fix where the notation
// changes, since 0.0001 and above print plainly while tanh(0.0001), just below it, prints with an
// exponent. The poles of atanh and acoth answer INF here and raise no fault.
inline constexpr Case hyperbolic[] = {
    {"cosh(1)", "1.54308063481524"},
    {"cosh(0)", "1"},
    {"sinh(1)", "1.1752011936438"},
    {"sinh(0)", "0"},
    {"sinh(0.0001)", "0.000100000000166667"},
    {"sinh(1/10^10)", "1E-10"},
    {"tanh(0.5)", "0.46211715726001"},
    {"tanh(0.0001)", "9.99999996666667E-5"},
    {"coth(1)", "1.31303528549933"},
    {"sech(1)", "0.648054273663885"},
    {"csch(1)", "0.850918128239322"},
    {"asinh(1)", "0.881373587019543"},
    {"asinh(-1000)", "-7.60090270954199"},
    {"asinh(0.0001)", "9.99999998333333E-5"},
    {"acosh(1)", "0"},
    {"acosh(2)", "1.31695789692482"},
    {"acosh(1.0000001)", "0.000447213591773062"},
    {"atanh(0.5)", "0.549306144334055"},
    {"atanh(1)", "INF"},
    {"atanh(-1)", "-INF"},
    {"acoth(2)", "0.549306144334055"},
    {"acoth(1)", "INF"},
};

// Finite values whose formulas would overflow or cancel on the way, and the
// odd functions near their poles.
inline constexpr Case hyperbolicAtTheEdges[] = {
    {"cosh(11357)", "9.58078246712971E4931"},
    {"sinh(-11357)", "-9.58078246712971E4931"},
    {"tanh(12000)", "1"},
    {"coth(-11357)", "-1"},
    {"sech(11355)", "7.71237226633779E-4932"},
    {"sech(11357)", "0"},
    {"csch(12000)", "0"},
    {"asinh([2E2466])", "5679.56113368444"},
    {"acosh([6E4931])", "11356.5320002034"},
    {"atanh([-0.9999999999999999])", "-18.7671660899609"},
    {"acoth([-1.000001])", "-7.25432911926204"},
    {"coth(1/10^17)", "1E17"},
    {"csch(-1/10^17)", "-1E17"},
    {"tanh(1/10^17)", "0"},
    {"cosh(1/10^17)", "1"},
};

// logxp1 is the logarithm of 1 + x, and must keep its precision for tiny x: at 1E-10 the result is
// x - x^2/2, or 9.9999999995E-11, whereas adding 1 first would lose those digits. The plain name
// log is deliberately no function, so its row expects an error text.
inline constexpr Case logarithms[] = {
    {"ln(1)", "0"},
    {"LN(1)", "0"},
    {"ln(100)", "4.60517018598809"},
    {"log10(100)", "2"},
    {"log10(2)", "0.301029995663981"},
    {"[log10](100)", "2"},
    {"log2(8)", "3"},
    {"log2(10)", "3.32192809488736"},
    {"logxp1(0)", "0"},
    {"logxp1(1)", "0.693147180559945"},
    {"logxp1(1/10^10)", "9.9999999995E-11"},
    {"exp(1)", "2.71828182845905"},
    {"exp(0)", "1"},
    {"log(100)", unknownFunction},
};

// Ties go to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. The 10^20 rows lie beyond a
// 64-bit integer and must still come back unchanged. For fractions, the fact rows fit x times the
// factorial of round(x) - 1: fact(3.5) is 3.5 * 3! = 21, and fact(2.5) is 2.5 * 1! = 2.5.
inline constexpr Case rounding[] = {
    {"round(2.5)", "2"},
    {"round(3.5)", "4"},
    {"round(-2.5)", "-2"},
    {"round(2.6)", "3"},
    {"trunc(-2.7)", "-2"},
    {"trunc(2.7)", "2"},
    {"trunc(10^20)", "1E20"},
    {"round(10^20)", "1E20"},
    {"abs(-3)", "3"},
    {"sqr(3)", "9"},
    {"sqr(-2)", "4"},
    {"sqrt(16)", "4"},
    {"sqrt(2)", "1.4142135623731"},
    {"fact(5)", "120"},
    {"fact(0)", "1"},
    {"fact(1)", "1"},
    {"fact(2.5)", "2.5"},
    {"fact(3.5)", "21"},
    {"fact(170)", "7.257415615308E306"},
};

// Values are 32-bit two's complement, so ffffffff reads as -1 and decbin(-1) gives 32 ones.
// Leading zeros are part of the expected text and differ by function: hexbin writes four bits for
// each digit (0f gives 00001111), octbin does not pad (17 gives 1111), and the binhex rows grow
// one digit wider at 4 and 8 bits (1010 gives 0A). A fraction is cut by decbin(2.5), while
// dechex(2.5) is an error in the last table.
inline constexpr Case baseConversions[] = {
    {"dechex(255)", "FF"},
    {"dechex(0)", "0"},
    {"dechex(-1)", "FFFFFFFF"},
    {"dechex(2147483647)", "7FFFFFFF"},
    {"hexdec(ff)", "255"},
    {"hexdec(FF)", "255"},
    {"hexdec(1f)", "31"},
    {"hexdec(ffffffff)", "-1"},
    {"hexdec(dechex(4095))", "4095"},
    {"hexbin(ff)", "11111111"},
    {"hexbin(0f)", "00001111"},
    {"hexbin(dechex(255))", "11111111"},
    {"hexoct(ff)", "377"},
    {"hexoct(10)", "20"},
    {"hexoct(0)", "0"},
    {"hexoct(7fffffff)", "17777777777"},
    {"hexoct(dechex(15))", "17"},
    {"binhex(1)", "1"},
    {"binhex(1010)", "0A"},
    {"binhex(11111111)", "0FF"},
    {"bindec(1010)", "10"},
    {"bindec(11111111111111111111111111111111)", "-1"},
    {"decbin(5)", "101"},
    {"decbin(2.5)", "10"},
    {"decbin(-1)", "11111111111111111111111111111111"},
    {"bindec(decbin(-5))", "-5"},
    {"octdec(17)", "15"},
    {"decoct(8)", "10"},
    {"decoct(65536)", "200000"},
    {"decoct(-1)", "37777777777"},
    {"octbin(17)", "1111"},
    {"octbin(0)", "0"},
    {"binoct(111111)", "77"},
    {"octhex(17)", "0F"},
    {"octdec(decoct(511))", "511"},
};

// A full turn is 360 degrees, 400 grads, 2 pi radians or 1 cycle, which gives the round answers
// such as deggrad(90) = 100.
inline constexpr Case angleUnits[] = {
    {"raddeg(1)", "57.2957795130823"},
    {"radgrad(1)", "63.6619772367581"},
    {"radcycle(1)", "0.159154943091895"},
    {"degrad(180)", "3.14159265358979"},
    {"degrad(1)", "0.0174532925199433"},
    {"deggrad(90)", "100"},
    {"degcycle(360)", "1"},
    {"graddeg(100)", "90"},
    {"gradrad(200)", "3.14159265358979"},
    {"gradcycle(100)", "0.25"},
    {"cyclerad(1)", "6.28318530717959"},
    {"cyclegrad(1)", "400"},
    {"cycledeg(0.5)", "180"},
    {"sin(degrad(30))", "0.5"},
    // Half-way cases of the 15th digit: rounded once from the exact conversion.
    {"radgrad([6.79372976236334470039])", "432.502269484261"},
    {"deggrad([27156772.2286009349555])", "30174191.3651121"},
    {"cyclerad([73.0482702035622165349])", "458.975818057906"},
};

// Several factors are short decimals, and the rows pin them as they are, so going there and back
// need not return the start: feetinch(1) is 12, but inchfeet(12) is 12 * 0.0833 = 0.9996. Likewise
// kelrank uses 1.8 and rankkel 0.5556. Swapping in a more exact factor would change these answers.
inline constexpr Case measurementUnits[] = {
    {"fahrcels(212)", "100"},
    {"fahrcels(-40)", "-40"},
    {"fahrcels(100)", "37.7777777777778"},
    {"celsfahr(100)", "212"},
    // Near its zero, with the factor 9/5 exact: a rounded 1.8 would show here.
    {"celsfahr([-17.7777777777777778])", "-4.09394740330526E-17"},
    {"celsfahr([-17.77777757206333263480916695])", "3.7028600125763E-7"},
    {"fahrrank([-459.7])", "0"},
    {"celskel([-273.15])", "0"},
    {"celskel(1)", "274.15"},
    {"fahrrank(0)", "459.7"},
    {"kelrank(1)", "1.8"},
    {"rankkel(1)", "0.5556"},
    {"meteryard(1)", "1.0936132983377"},
    {"yardmeter(1)", "0.9144"},
    {"meterfeet(1)", "3.2808398950131"},
    {"feetmeter(1)", "0.3048"},
    {"feetmile(5280)", "1"},
    {"milefeet(1)", "5280"},
    {"metermile(1609.344)", "1"},
    {"milemeter(1)", "1609.344"},
    {"milenmile(1)", "0.868"},
    {"nmilemile(1)", "1.15208"},
    {"yardmile(1760)", "1"},
    {"mileyard(1)", "1760"},
    {"inchmilli(1)", "25.4"},
    {"milliinch(1)", "0.0393701"},
    {"inchfeet(12)", "0.9996"},
    {"feetinch(1)", "12"},
    {"quartlit(1)", "0.9463"},
    {"litquart(1)", "1.057"},
    {"poundkg(1)", "0.4536"},
    {"kgpound(1)", "2.205"},
    {"poundton(2000)", "1"},
    {"tonpound(1)", "2000"},
    {"galoilbarrel(42)", "1.00002"},
    {"oilbarrelgal(1)", "42"},
    {"beercase(24)", "1"},
    {"beerhalfbarrel(192)", "0.999999999999999"}, // the factor is the decimal, not 1/192
    {"halfbarrelbeer(1)", "192"},
    {"ouncegram(1)", "28.3495"},
    {"gramounce(1)", "0.035274"},
};

// Failures come in two kinds, and the same mathematical mistake can fall into either: ln(0)
// returns an error code while log2(0) raises a division fault, and ctg(0) and cot(0) differ in the
// same way although they agree at 1. For dechex, 2^32 is merely out of range and gives the code,
// but 10^20 raises the invalid-operation fault. The overflow rows exceed the 80-bit limit of about
// 1.19E4932: sqr(10^3000) would be 10^6000.
inline constexpr Case errorsAndFaults[] = {
    {"ln(0)", functionError},
    {"ln(-1)", functionError},
    {"sqrt(-4)", functionError},
    {"ctg(0)", functionError},
    {"fact(-4)", functionError},
    {"foo(1)", unknownFunction},
    {"dechex(2.5)", functionError},
    {"dechex(4294967296)", functionError},
    {"hexdec(zz)", functionError},
    {"hexdec(123456789)", functionError},
    {"bindec(102)", functionError},
    {"binoct(12)", functionError},
    {"octdec(19)", functionError},
    {"octbin(8)", functionError},
    {"hexbin(1g)", functionError},
    {"hexoct(1g)", functionError},
    {"binhex(1021)", functionError},
    {"octhex(8)", functionError},
    {"decbin(4294967296)", functionError},
    {"decoct(-2147483649)", functionError},
    {"asin(2)", invalidOp},
    {"acos(-2)", invalidOp},
    {"acosh(0.5)", invalidOp},
    {"atanh(2)", invalidOp},
    {"atanh([1.18E4932])", invalidOp},
    {"asin([2E2466])", invalidOp},
    {"acos([-2E2466])", invalidOp},
    {"acosh([-1.18E4932])", invalidOp},
    {"log10(-1)", invalidOp},
    {"dechex(10^20)", invalidOp},
    {"cot(0)", zeroDivide},
    {"csc(0)", zeroDivide},
    {"coth(0)", zeroDivide},
    {"csch(0)", zeroDivide},
    {"log2(0)", zeroDivide},
    {"logxp1(-1)", zeroDivide},
    {"exp(20000)", overflow},
    {"cosh(20000)", overflow},
    {"fact(2000)", overflow},
    {"fact(10^30)", overflow},
    {"sqr(10^3000)", overflow},
};

// The test suite is instantiated from this list alone, so a new table has to be entered here or
// its rows are never run.
inline constexpr Family families[] = {
    {"trigonometric", trigonometric},
    {"hyperbolic", hyperbolic},
    {"hyperbolicAtTheEdges", hyperbolicAtTheEdges},
    {"logarithms", logarithms},
    {"rounding", rounding},
    {"baseConversions", baseConversions},
    {"angleUnits", angleUnits},
    {"measurementUnits", measurementUnits},
    {"errorsAndFaults", errorsAndFaults},
};

} // namespace functionCases
