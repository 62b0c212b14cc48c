// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/NumberText.h"

#include "base/CharClass.h"
#include "base/Exceptions.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <vector>

namespace zembo {

char DecimalSeparator = '.';

namespace {

using u128 = unsigned __int128;

constexpr std::uint64_t kPow10[20] = {
    1ull,
    10ull,
    100ull,
    1000ull,
    10000ull,
    100000ull,
    1000000ull,
    10000000ull,
    100000000ull,
    1000000000ull,
    10000000000ull,
    100000000000ull,
    1000000000000ull,
    10000000000000ull,
    100000000000000ull,
    1000000000000000ull,
    10000000000000000ull,
    100000000000000000ull,
    1000000000000000000ull,
    10000000000000000000ull,
};

// 5^k for k <= 27 fits in 63 bits, so 10^k = 5^k * 2^k is exact in extended.
constexpr int kMaxExactPow10 = 27;

constexpr std::uint64_t pow5(int k)
{
    std::uint64_t r = 1;
    for (int i = 0; i < k; ++i) r *= 5;
    return r;
}

struct Pow5Table {
    std::uint64_t v[kMaxExactPow10 + 1];
    constexpr Pow5Table() : v()
    {
        for (int k = 0; k <= kMaxExactPow10; ++k) v[k] = pow5(k);
    }
};
constexpr Pow5Table kPow5;

struct Pow10LTable {
    long double v[kMaxExactPow10 + 1];
    constexpr Pow10LTable() : v()
    {
        long double p = 1;
        for (int k = 0; k <= kMaxExactPow10; ++k) {
            v[k] = p;
            p *= 10;
        }
    }
};
constexpr Pow10LTable kPow10L;

u128 pow10U128(int k)
{
    u128 r = 1;
    for (int i = 0; i < k; ++i) r *= 10;
    return r;
}

// The raw fields of an 80-bit extended value.
struct ExtendedBits {
    std::uint64_t mantissa; // explicit integer bit on top for normal values
    int exponent;           // value = mantissa * 2^exponent
};

// Where the exact value stands between two neighbouring integers.
enum class Rest { Zero, BelowHalf, Half, AboveHalf };

// 18 significant digits of a positive normal value: value ~ digits * 10^exp10,
// 10^17 <= digits < 10^18, rounded to nearest (ties to even).
struct Digits18 {
    std::uint64_t digits;
    int exp10;
};

Digits18 roundDigits(std::uint64_t floor, Rest rest, int exp10)
{
    // Too many digits: drop the last one into the rest.
    while (floor >= kPow10[18]) {
        unsigned d = unsigned(floor % 10);
        floor /= 10;
        ++exp10;
        if (d > 5 || (d == 5 && rest != Rest::Zero)) rest = Rest::AboveHalf;
        else if (d == 5) rest = Rest::Half;
        else if (d > 0 || rest != Rest::Zero) rest = Rest::BelowHalf;
        else rest = Rest::Zero;
    }
    if (rest == Rest::AboveHalf || (rest == Rest::Half && (floor & 1))) ++floor;
    if (floor == kPow10[18]) {
        floor = kPow10[17];
        ++exp10;
    }
    return {floor, exp10};
}

Rest restOf(u128 remainder, u128 half)
{
    if (remainder == 0) return Rest::Zero;
    if (remainder < half) return Rest::BelowHalf;
    if (remainder == half) return Rest::Half;
    return Rest::AboveHalf;
}

enum class Scaled { Ok, TooFew, Unsupported };

// floor(v * 10^k) exactly, with what is left over, rounded to 18 digits.
Scaled scaledDigits(const ExtendedBits& b, int k, Digits18& out)
{
    std::uint64_t floor;
    Rest rest;
    if (k >= 0) {
        if (k > kMaxExactPow10) return Scaled::Unsupported;
        const u128 p = u128(b.mantissa) * kPow5.v[k];
        const int s = b.exponent + k; // v * 10^k = p * 2^s
        if (s >= 0) {
            if (s > 63 || (p >> (64 - s)) != 0) return Scaled::Unsupported;
            floor = std::uint64_t(p << s);
            rest = Rest::Zero;
        } else {
            const int sh = -s;
            if (sh > 127) return Scaled::TooFew;
            const u128 q = p >> sh;
            if (q >= u128(kPow10[19])) return Scaled::Unsupported;
            floor = std::uint64_t(q);
            rest = restOf(p & ((u128(1) << sh) - 1), u128(1) << (sh - 1));
        }
    } else {
        // Values of 10^18 and more: the integer part, divided by 10^j.
        const int j = -k;
        if (b.exponent > 63) return Scaled::Unsupported;
        u128 intPart;
        bool fraction = false;
        if (b.exponent >= 0) {
            intPart = u128(b.mantissa) << b.exponent;
        } else {
            intPart = b.mantissa >> -b.exponent;
            fraction = (b.mantissa & ((std::uint64_t(1) << -b.exponent) - 1)) != 0;
        }
        const u128 p10 = pow10U128(j);
        const u128 q = intPart / p10;
        if (q >= u128(kPow10[19])) return Scaled::Unsupported;
        floor = std::uint64_t(q);
        rest = restOf(intPart % p10, p10 / 2);
        if (rest == Rest::Half && fraction) rest = Rest::AboveHalf;
        if (rest == Rest::Zero && fraction) rest = Rest::BelowHalf;
    }
    if (floor < kPow10[17]) return Scaled::TooFew;
    out = roundDigits(floor, rest, -k);
    return Scaled::Ok;
}

// Exact integer arithmetic for the magnitudes that occur in practice
// (about 1E-10 to 1.7E38); false when the value lies outside.
bool fastDigits18(const ExtendedBits& b, Digits18& out)
{
    const std::int64_t binExp = b.exponent + 63; // v in [2^binExp, 2^(binExp+1))
    // About floor(binExp * log10(2)); one off either way is caught below.
    const int e10 = int((binExp * 1292913986ll) >> 32);
    for (int k = 17 - e10, tries = 0; tries < 3; ++k, ++tries) {
        switch (scaledDigits(b, k, out)) {
        case Scaled::Ok: return true;
        case Scaled::Unsupported: return false;
        case Scaled::TooFew: break;
        }
    }
    return false;
}

Digits18 slowDigits18(long double v)
{
    // Exact decimal expansion of the library, independent of the locale.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 17);
    *res.ptr = '\0';
    std::uint64_t digits = 0;
    const char* p = buf;
    for (; *p && *p != 'e'; ++p)
        if (isDigit(*p)) digits = digits * 10 + unsigned(*p - '0');
    const int exp = std::atoi(p + 1);
    return {digits, exp - 17};
}

// The fields of an 80-bit extended value as it is stored.
struct StoredExtended {
    bool negative;
    int field;              // the biased exponent; 0x7fff for infinities and NaNs
    std::uint64_t mantissa; // with its explicit integer bit on top
};

StoredExtended unpack(Extended value)
{
    unsigned char raw[sizeof(long double)];
    std::memcpy(raw, &value, sizeof raw);
    std::uint16_t se;
    std::memcpy(&se, raw + 8, 2);
    StoredExtended x;
    std::memcpy(&x.mantissa, raw, 8);
    x.negative = (se & 0x8000) != 0;
    x.field = se & 0x7fff;
    return x;
}

// From 18 to 15 digits: only the 16th digit decides, a 5 rounds away from zero.
// digits receives 10^14 <= digits < 10^15; returns the new exponent.
int roundTo15(const Digits18& d18, std::uint64_t& digits)
{
    digits = d18.digits / 1000;
    int exp10 = d18.exp10 + 3;
    if ((d18.digits % 1000) >= 500) ++digits;
    if (digits == kPow10[15]) {
        digits = kPow10[14];
        ++exp10;
    }
    return exp10;
}

// The digits without their trailing zeros (at most 14 of them), and how many are left.
std::uint64_t stripTrailingZeros(std::uint64_t digits, int& count)
{
    count = 15;
    // 8, 4, 2 and 1 at a time, by constant divisors: the compiler multiplies instead of dividing.
    const auto strip = [&](std::uint64_t power, int zeros) {
        if (digits % power == 0) {
            digits /= power;
            count -= zeros;
        }
    };
    strip(100000000, 8);
    strip(10000, 4);
    strip(100, 2);
    strip(10, 1);
    return digits;
}

// Rounds the decimal text up by one unit of its last digit, in place.
void roundUpLastDigit(std::string& digits)
{
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '.') continue;
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
}

} // namespace

Rounded15 round15(Extended value)
{
    const StoredExtended x = unpack(value);
    if (x.field == 0x7fff)
        return {(x.mantissa << 1) != 0 ? Rounded15::Kind::Nan : Rounded15::Kind::Infinity, x.negative, 0, 0, 0, 0};
    if (x.field == 0) return {Rounded15::Kind::Zero, false, 0, 0, 0, 0};       // zero, or too small to be normalised
    if (!(x.mantissa >> 63)) return {Rounded15::Kind::Nan, false, 0, 0, 0, 0}; // not a valid extended encoding

    // Whole numbers below 10^15 are written as they are.
    const int binExp = x.field - 16383 - 63;
    if (binExp < 0 && binExp > -64 && (x.mantissa & ((std::uint64_t(1) << -binExp) - 1)) == 0) {
        const std::uint64_t whole = x.mantissa >> -binExp;
        if (whole < kPow10[15]) return {Rounded15::Kind::Whole, x.negative, whole, 0, 0, 0};
    }
    // The bits are split once: storing an extended value and loading its parts stalls.
    Digits18 d18;
    if (!fastDigits18(ExtendedBits{x.mantissa, binExp}, d18)) d18 = slowDigits18(std::fabs(value));
    std::uint64_t digits;
    const int exp10 = roundTo15(d18, digits);
    int count;
    const std::uint64_t stripped = stripTrailingZeros(digits, count);
    return {Rounded15::Kind::Digits, x.negative, digits, stripped, count, exp10 + 15};
}

namespace {

// What reading the text of r back gives, when that is one correctly rounded
// operation as in tryTextToFloat: its digits times a power of ten.
Reread rereadOf(const Rounded15& r, Extended value)
{
    switch (r.kind) {
    case Rounded15::Kind::Zero: return {0.0L, true};
    case Rounded15::Kind::Whole: return {value, true};
    case Rounded15::Kind::Digits: {
        const int x = r.e - r.count;
        if (x < -kMaxExactPow10 || x > kMaxExactPow10) return {0, false};
        const long double d = static_cast<long double>(r.stripped);
        const long double v = x >= 0 ? d * kPow10L.v[x] : d / kPow10L.v[-x];
        return {r.negative ? -v : v, true};
    }
    default: return {0, false};
    }
}

// NAN, INF, 0 and whole numbers: the text of the kinds other than Digits.
std::size_t writeOtherKind(const Rounded15& r, char* out)
{
    char* p = out;
    switch (r.kind) {
    case Rounded15::Kind::Nan: std::memcpy(p, "NAN", 3); return 3;
    case Rounded15::Kind::Infinity:
        if (r.negative) *p++ = '-';
        std::memcpy(p, "INF", 3);
        return std::size_t(p - out) + 3;
    case Rounded15::Kind::Zero: *p = '0'; return 1;
    default: break;
    }
    if (r.negative) *p++ = '-';
    std::uint64_t whole = r.digits;
    int n = 1;
    while (n < 15 && whole >= kPow10[n]) ++n;
    char* q = p + n;
    do {
        *--q = char('0' + whole % 10);
        whole /= 10;
    } while (whole);
    return std::size_t(p - out) + std::size_t(n);
}

// The count significant digits into text, two at a time from the end.
void writeDigits(std::uint64_t digits, int count, char* text)
{
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    int i = count;
    for (; i >= 2; i -= 2) {
        const auto pair = unsigned(digits % 100) * 2;
        digits /= 100;
        text[i - 2] = kPairs[pair];
        text[i - 1] = kPairs[pair + 1];
    }
    if (i == 1) text[0] = char('0' + digits);
}

// value = 0.digits * 10^e in fixed notation: "123.45", "1200", "0.000123".
char* writeFixed(const char* digits, int count, int e, char* p)
{
    if (e <= 0) {
        *p++ = '0';
        *p++ = DecimalSeparator;
        for (int k = 0; k < -e; ++k) *p++ = '0';
        std::memcpy(p, digits, std::size_t(count));
        return p + count;
    }
    const int whole = count < e ? count : e;
    std::memcpy(p, digits, std::size_t(whole));
    p += whole;
    for (int k = whole; k < e; ++k) *p++ = '0';
    if (count > e) {
        *p++ = DecimalSeparator;
        std::memcpy(p, digits + e, std::size_t(count - e));
        p += count - e;
    }
    return p;
}

// value = 0.digits * 10^e in scientific notation: "1.5E20", "1E-5".
char* writeScientific(const char* digits, int count, int e, char* p)
{
    *p++ = digits[0];
    if (count > 1) {
        *p++ = DecimalSeparator;
        std::memcpy(p, digits + 1, std::size_t(count - 1));
        p += count - 1;
    }
    *p++ = 'E';
    int x = e - 1;
    if (x < 0) {
        *p++ = '-';
        x = -x;
    }
    char buf[8];
    int k = 0;
    do {
        buf[k++] = char('0' + x % 10);
        x /= 10;
    } while (x);
    while (k) *p++ = buf[--k];
    return p;
}

} // namespace

std::size_t writeRounded(const Rounded15& r, char* out)
{
    if (r.kind != Rounded15::Kind::Digits) return writeOtherKind(r, out);
    char* p = out;
    if (r.negative) *p++ = '-';
    char digits[16];
    writeDigits(r.stripped, r.count, digits);
    // Fixed notation for 1E-4 <= |v| < 1E15.
    p = r.e >= -3 && r.e <= 15 ? writeFixed(digits, r.count, r.e, p) : writeScientific(digits, r.count, r.e, p);
    return std::size_t(p - out);
}

std::size_t formatFloat(Extended value, char* out, Reread* reread)
{
    const Rounded15 r = round15(value);
    if (reread) *reread = rereadOf(r, value);
    return writeRounded(r, out);
}

Reread roundTrip(const Rounded15& r, Extended value)
{
    Reread reread = rereadOf(r, value);
    if (reread.known || r.kind != Rounded15::Kind::Digits) return reread;
    char text[kMaxFloatText];
    const std::size_t n = writeRounded(r, text);
    reread.known = tryTextToFloat(std::string_view(text, n), reread.value);
    return reread;
}

std::string floatToText(Extended value)
{
    char buf[kMaxFloatText];
    return std::string(buf, formatFloat(value, buf));
}

namespace {

locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Exact conversion of the rare long or far-out numbers: the significant digits
// in normalised form, handed to the C library in the C locale.
bool slowConvert(bool negative, std::string_view digits, std::int64_t exp10, long double& value)
{
    // value = 0.digits * 10^(exp10 + digits.size())
    std::int64_t x = exp10 + std::int64_t(digits.size());
    if (x > 100000) return false;
    if (x < -100000) {
        value = negative ? -0.0L : 0.0L;
        return true;
    }
    std::string text;
    text.reserve(digits.size() + 32);
    if (negative) text += '-';
    text += "0.";
    text.append(digits);
    text += 'e';
    text += std::to_string(x);
    char* end = nullptr;
    const long double r = strtold_l(text.c_str(), &end, cLocale());
    if (std::isinf(r)) return false;
    value = r;
    return true;
}

} // namespace

namespace {

// A number text cut into its parts.
struct NumberParts {
    bool negative = false;
    std::uint64_t mantissa = 0;                 // the first 19 significant digits (leading zeros skipped)
    int taken = 0;                              // how many those are
    bool droppedNonZero = false;                // a significant digit after them is not 0
    std::int64_t exp10 = 0;                     // value = mantissa * 10^(exp10 + exponent), dropped digits aside
    std::int64_t exponent = 0;                  // the number after "E"
    std::string_view digits;                    // the digits and the point, for the long conversion
    std::size_t point = std::string_view::npos; // where the point stands in digits
};

void addDigit(NumberParts& n, char c, bool afterPoint)
{
    const unsigned d = unsigned(c - '0');
    if (n.taken == 0 && d == 0) {
        if (afterPoint) --n.exp10;
        return;
    }
    if (n.taken < 19) {
        n.mantissa = n.mantissa * 10 + d;
        ++n.taken;
        if (afterPoint) --n.exp10;
    } else {
        if (d) n.droppedNonZero = true;
        if (!afterPoint) ++n.exp10;
    }
}

// "E" or "e", an optional sign and any number of digits, from text[i] on.
std::int64_t scanExponent(std::string_view text, std::size_t& i)
{
    const std::size_t n = text.size();
    if (i == n || (text[i] != 'E' && text[i] != 'e')) return 0;
    ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::int64_t exponent = 0;
    for (; i < n && isDigit(text[i]); ++i)
        // Saturate: far beyond the extended range either way.
        if (exponent < 1000000000) exponent = exponent * 10 + (text[i] - '0');
    return negative ? -exponent : exponent;
}

// Blanks, a sign, digits, DecimalSeparator and digits (a digit or the separator at
// least), an exponent, blanks; false for any other text.
bool scanNumber(std::string_view text, NumberParts& parts)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) parts.negative = text[i++] == '-';
    const std::size_t start = i;
    while (i < n && isDigit(text[i])) addDigit(parts, text[i++], false);
    if (i < n && text[i] == DecimalSeparator) {
        parts.point = i++ - start;
        while (i < n && isDigit(text[i])) addDigit(parts, text[i++], true);
    }
    if (i == start) return false;
    parts.digits = text.substr(start, i - start);
    parts.exponent = scanExponent(text, i);
    while (i < n && text[i] == ' ') ++i;
    return i == n;
}

enum class Exactly { Read, Overflow, NotExact };

// One correctly rounded operation on exact operands, where the significant digits
// and the power of ten allow it.
Exactly exactValue(const NumberParts& parts, Extended& value)
{
    if (parts.droppedNonZero) return Exactly::NotExact;
    std::uint64_t m = parts.mantissa;
    std::int64_t x = parts.exp10 + parts.exponent;
    // Move surplus powers of ten into the mantissa while it stays exact.
    while (x > kMaxExactPow10 && m <= UINT64_MAX / 10) {
        m *= 10;
        --x;
    }
    if (x < -kMaxExactPow10 || x > kMaxExactPow10) return Exactly::NotExact;
    long double r = static_cast<long double>(m);
    r = x >= 0 ? r * kPow10L.v[x] : r / kPow10L.v[-x];
    if (std::isinf(r)) return Exactly::Overflow;
    value = parts.negative ? -r : r;
    return Exactly::Read;
}

// The rare long or far-out numbers: every significant digit, without the point and
// the leading and trailing zeros, converted exactly.
bool longValue(const NumberParts& parts, Extended& value)
{
    std::string digits;
    std::int64_t fracCount = 0;
    for (std::size_t k = 0; k < parts.digits.size(); ++k) {
        if (k == parts.point) continue;
        if (parts.point != std::string_view::npos && k > parts.point) ++fracCount;
        if (digits.empty() && parts.digits[k] == '0') continue;
        digits += parts.digits[k];
    }
    std::size_t trailing = digits.size();
    while (trailing > 0 && digits[trailing - 1] == '0') --trailing;
    const std::int64_t shift = std::int64_t(digits.size() - trailing);
    digits.resize(trailing);
    return slowConvert(parts.negative, digits, parts.exponent - fracCount + shift, value);
}

} // namespace

bool tryTextToFloat(std::string_view text, Extended& value) noexcept
{
    NumberParts parts;
    if (!scanNumber(text, parts)) return false;
    if (parts.mantissa == 0) {
        value = parts.negative ? -0.0L : 0.0L;
        return true;
    }
    switch (exactValue(parts, value)) {
    case Exactly::Read: return true;
    case Exactly::Overflow: return false;
    case Exactly::NotExact: break;
    }
    return longValue(parts, value);
}

bool isNumberText(std::string_view text) noexcept
{
    NumberParts parts;
    return scanNumber(text, parts);
}

EConvertError notAFloatValue(std::string_view text)
{
    return EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

Extended textToFloat(std::string_view text)
{
    Extended value;
    if (!tryTextToFloat(text, value)) throw notAFloatValue(text);
    return value;
}

bool readNumber(std::string_view text, Extended& value)
{
    if (tryTextToFloat(text, value)) return true;
    if (isNumberText(text)) throw notAFloatValue(text);
    return false;
}

namespace {

// Decimal or hexadecimal digits, at most 32 bits of them (leading zeros do not
// count); false on any other character or when there is no digit.
bool readMagnitude(std::string_view digits, unsigned base, std::uint32_t& magnitude)
{
    if (digits.empty()) return false;
    std::uint64_t acc = 0;
    for (const char c : digits) {
        const int d = hexDigitValue(c);
        if (d < 0 || unsigned(d) >= base) return false;
        acc = acc * base + unsigned(d);
        if (acc > 0xffffffffull) return false;
    }
    magnitude = std::uint32_t(acc);
    return true;
}

// Hexadecimal covers the 32 bits, two's complement ($FFFFFFFF is -1, -$FFFFFFFF
// is 1); a decimal value must lie within the signed range.
bool signedValue(std::uint32_t magnitude, unsigned base, bool negative, int& value)
{
    if (base == 16) {
        value = int(std::int32_t(negative ? 0u - magnitude : magnitude));
        return true;
    }
    const std::int64_t v = negative ? -std::int64_t(magnitude) : std::int64_t(magnitude);
    if (v < INT32_MIN || v > INT32_MAX) return false;
    value = int(v);
    return true;
}

} // namespace

bool tryTextToInt(std::string_view text, int& value) noexcept
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ') ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned base = 10;
    if (i < n && text[i] == '$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    std::uint32_t magnitude;
    return readMagnitude(text.substr(i), base, magnitude) && signedValue(magnitude, base, negative, value);
}

bool tryHexToInt(std::string_view digits, int& value) noexcept
{
    std::uint32_t magnitude;
    return readMagnitude(digits, 16, magnitude) && signedValue(magnitude, 16, false, value);
}

int textToInt(std::string_view text)
{
    int value;
    if (!tryTextToInt(text, value)) throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return value;
}

std::string fixedText(Extended value, int decimals)
{
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (decimals < 0) decimals = 0;
    // The exact binary value to 30 more digits than kept, then the decimal text
    // rounded: a value of 64 significant bits lies further than that from a tie
    // unless it is one. The largest extended value has 4933 integer digits.
    std::vector<char> buffer(std::size_t(LDBL_MAX_10_EXP) + std::size_t(decimals) + 64);
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                                            std::chars_format::fixed, decimals + 30);
    if (error != std::errc()) return "?";
    std::string digits(buffer.data(), end);
    const std::size_t point = digits.find('.');
    const bool roundUp = digits[point + std::size_t(decimals) + 1] >= '5';
    digits.resize(decimals > 0 ? point + std::size_t(decimals) + 1 : point);
    if (roundUp) roundUpLastDigit(digits);
    const bool zero = digits.find_first_not_of("0.") == std::string::npos;
    if (std::signbit(value) && !zero) digits.insert(digits.begin(), '-');
    for (char& c : digits)
        if (c == '.') c = DecimalSeparator;
    return digits;
}

} // namespace zembo
