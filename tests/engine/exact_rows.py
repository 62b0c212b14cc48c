#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks every number row of the function table against an arbitrary-precision
reference: for each argument of a grid over the row's whole domain, the answer
of `zembocalc-eval --raw` must be the true value of the row at the exact 80-bit
argument it receives, correctly rounded to 15 significant digits; or, where the
value is out of range or the argument out of the domain, the fault or code the
row must raise.

One answer other than the correctly rounded one is accepted and counted: what
the number-to-text conversion makes of the correctly rounded 80-bit value. That
conversion rounds to 18 digits before it rounds to 15, so a value just below a
half-way point of the 15th digit can come out rounded up; no row can do better
while its result is an 80-bit value.

With --values, the rows that round once, those of plain arithmetic and the
square root, are checked below the 15 digits as well: ROW_VALUES prints the
row's 80-bit value, which must be the correctly rounded one (where it is a
normal number; the text of a subnormal one is 0).

Usage: exact_rows.py ZEMBOCALC_EVAL [--values ROW_VALUES] [--list]   (--list
prints every accepted difference as well)."""

import math
import random
import subprocess
import sys
from decimal import Decimal
from fractions import Fraction

try:
    import mpmath
    from mpmath import mp, mpf
except ImportError:
    sys.exit("exact_rows.py needs mpmath (Debian package python3-mpmath)")

mp.prec = 256

# The 80-bit extended format: 64-bit significand, exponents of normal values
# from -16382 to 16383, subnormals down to 2^-16445.
MIN_NORMAL = Fraction(1, 2**16382)
MIN_QUANTUM_EXP = -16445
MAX_LD = Fraction(2**64 - 1) * 2**16320


def round_half_even(f):
    q, r = divmod(f.numerator, f.denominator)
    twice = 2 * r
    if twice > f.denominator or (twice == f.denominator and q % 2):
        q += 1
    return q


def rounded_quotient(n, d, half_even):
    """n / d rounded to an integer: ties to even, or away from zero."""
    q, r = divmod(n, d)
    twice = 2 * r
    if twice > d or (twice == d and (not half_even or q % 2)):
        q += 1
    return q


# Exact values are Fractions; the helpers below work on their numerators and
# denominators, since Fraction arithmetic on 16,000-bit numbers is slow.
def scaled(a, base, e):
    """Numerator and denominator of a / base^e."""
    if e >= 0:
        return a.numerator, a.denominator * base**e
    return a.numerator * base**-e, a.denominator


def to_ld(f):
    """The 80-bit value nearest f (ties to even); None beyond the range."""
    if f == 0:
        return Fraction(0)
    a = abs(f)
    e = a.numerator.bit_length() - a.denominator.bit_length()  # 2^e <= a < 2^(e+2)
    if Fraction(2) ** e > a:
        e -= 1
    q = max(e - 63, MIN_QUANTUM_EXP)
    man = rounded_quotient(*scaled(a, 2, q), half_even=True)
    r = Fraction(man << q) if q >= 0 else Fraction(man, 1 << -q)
    if r > MAX_LD:
        return None
    return r if f > 0 else -r


def round_digits(a, digits, half_even):
    """a > 0 rounded to `digits` significant digits, as (integer, exponent)."""
    e = math.floor((a.numerator.bit_length() - a.denominator.bit_length()) * math.log10(2)) - digits + 1
    while True:
        q = rounded_quotient(*scaled(a, 10, e), half_even)
        if q >= 10**digits:
            e += 1
        elif q < 10 ** (digits - 1):
            e -= 1
        else:
            return q, e


def decimal(q, e):
    return Fraction(q * 10**e) if e >= 0 else Fraction(q, 10**-e)


def fifteen(f):
    """The correctly rounded 15 significant digits (a tie away from zero, as the
    text conversion does), 0 for what is too small to be normalised."""
    if abs(f) < MIN_NORMAL:
        return Fraction(0)
    r = decimal(*round_digits(abs(f), 15, half_even=False))
    return r if f > 0 else -r


def shown(v):
    """What the number-to-text conversion writes for the 80-bit value v: 18
    digits rounded to nearest, then 15 with a 16th digit of 5 rounding up."""
    if abs(v) < MIN_NORMAL:
        return Fraction(0)
    q, e = round_digits(abs(v), 18, half_even=True)
    q, rest = divmod(q, 1000)
    r = decimal(q + (rest >= 500), e + 3)
    return r if v > 0 else -r


def to_fraction(x):
    sign, man, exp, _ = mpf(x)._mpf_
    f = Fraction(man) * Fraction(2) ** exp
    return -f if sign else f


# Outcomes a row can have besides a finite value.
class Fault:
    def __init__(self, name):
        self.name = name


INVALID, ZERO_DIVIDE, OVERFLOW = Fault("EInvalidOp"), Fault("EZeroDivide"), Fault("EOverflow")
FUNCTION_ERROR = Fault("4")  # ceFunctionError
POS_INF, NEG_INF = Fault("INF"), Fault("-INF")


def ld(text):
    return to_ld(Fraction(text))


TINY = ld("1E-16")
HALF_PI = ld("1.570796326794896619231321691639751442099")
LN2 = mpmath.log(2)


def exact(f):
    """A finite true value given as a Fraction (rows of plain arithmetic)."""
    return ("exact", f)


# The reference of each number row: a function of the exact argument (a
# Fraction) returning a Fault, ("exact", Fraction) or an mpf value. Rows with
# constants use them as the table holds them, the 80-bit values nearest their
# decimals; but the angle rows convert exactly (pi to the working precision)
# and celsfahr multiplies by 9/5 itself.
def m(x):
    d = x.denominator
    if d & (d - 1) == 0:
        return mpf((x.numerator, 1 - d.bit_length()))
    return mpf(x.numerator) / d


def ln_row(x):
    return mpmath.log(m(x)) if x > 0 else FUNCTION_ERROR


def log_row(base):
    def row(x):
        if x == 0:
            return ZERO_DIVIDE
        if x < 0:
            return INVALID
        return mpmath.log(m(x), base) if base != 10 else mpmath.log10(m(x))
    return row


def inverse_unit(f):
    def row(x):
        return f(m(x)) if abs(x) <= 1 else INVALID
    return row


def reciprocal(f, zero_divides=True):
    def row(x):
        return ZERO_DIVIDE if x == 0 and zero_divides else 1 / f(m(x))
    return row


def cosh_row(x):
    if abs(x) <= TINY:
        return exact(Fraction(1))
    return OVERFLOW if abs(x) >= 10**6 else mpmath.cosh(m(x))


def sinh_row(x):
    if abs(x) <= TINY:
        return exact(Fraction(0))
    return (OVERFLOW if abs(x) >= 10**6 else mpmath.sinh(m(x)))


def tanh_row(x):
    if abs(x) <= TINY:
        return exact(Fraction(0))
    return exact(Fraction(1 if x > 0 else -1)) if abs(x) >= 10**6 else mpmath.tanh(m(x))


def coth_row(x):
    if x == 0:
        return ZERO_DIVIDE
    return exact(Fraction(1 if x > 0 else -1)) if abs(x) >= 10**6 else mpmath.coth(m(x))


def sech_row(x):
    return exact(Fraction(0)) if abs(x) >= 10**6 else mpmath.sech(m(x))


def csch_row(x):
    if x == 0:
        return ZERO_DIVIDE
    return exact(Fraction(0)) if abs(x) >= 10**6 else mpmath.csch(m(x))


def acot_row(x):
    return exact(HALF_PI) if abs(x) <= TINY else mpmath.atan(1 / m(x))


def arc_of_reciprocal(f):
    def row(x):
        if abs(x) <= TINY:
            return POS_INF
        return f(1 / m(x)) if abs(x) >= 1 else INVALID
    return row


def acosh_row(x):
    return mpmath.acosh(m(x)) if x >= 1 else INVALID


def pole_windows(inside, f):
    """atanh and acoth: +INF and -INF within 1E-16 of 1 and -1."""
    def row(x):
        if abs(x - 1) <= TINY:
            return POS_INF
        if abs(x + 1) <= TINY:
            return NEG_INF
        return f(m(x)) if inside(abs(x)) else INVALID
    return row


def logxp1_row(x):
    if x == -1:
        return ZERO_DIVIDE
    return mpmath.log1p(m(x)) if x > -1 else INVALID


def trunc_row(x):
    q = abs(x.numerator) // x.denominator
    return exact(Fraction(q if x >= 0 else -q))


def sqrt_row(x):
    return mpmath.sqrt(m(x)) if x >= 0 else FUNCTION_ERROR


def exp_row(x):
    if x >= 10**6:
        return OVERFLOW
    return exact(Fraction(0)) if x <= -(10**6) else mpmath.exp(m(x))


def ctg_row(x):
    return FUNCTION_ERROR if x == 0 else mpmath.cot(m(x))


def fact_inverse(n):
    return lambda t: t / math.factorial(n - 1)


def fact_row(x):
    if x < 0:
        return FUNCTION_ERROR
    if x == 0:
        return exact(Fraction(1))
    n = round_half_even(x)
    if n > 2000:  # 1754.5 * 1753! is already beyond the range
        return OVERFLOW
    return exact(x * math.factorial(max(n - 1, 0)))


def linear(factor, addend=Fraction(0)):
    """The row x * factor + addend, with its inverse for the near-tie grid."""
    def row(x):
        return exact(x * factor + addend)
    row.inverse = lambda t: (t - addend) / factor
    return row


def constant(c):
    return ld(c) if isinstance(c, str) else c


def times(*factors):
    return linear(math.prod(constant(f) for f in factors))


def over(divisor):
    return linear(1 / constant(divisor))


def plus(addend):
    return linear(Fraction(1), constant(addend))


PI = to_fraction(mpmath.pi)

ROWS = {
    "ln": ln_row,
    "sin": lambda x: mpmath.sin(m(x)),
    "cos": lambda x: mpmath.cos(m(x)),
    "tan": lambda x: mpmath.tan(m(x)),
    "asin": inverse_unit(mpmath.asin),
    "acos": inverse_unit(mpmath.acos),
    "atan": lambda x: mpmath.atan(m(x)),
    "sec": reciprocal(mpmath.cos, zero_divides=False),
    "csc": reciprocal(mpmath.sin),
    "cot": reciprocal(mpmath.tan),
    "cosh": cosh_row,
    "sinh": sinh_row,
    "tanh": tanh_row,
    "coth": coth_row,
    "sech": sech_row,
    "csch": csch_row,
    "acot": acot_row,
    "asec": arc_of_reciprocal(mpmath.acos),
    "acsc": arc_of_reciprocal(mpmath.asin),
    "acosh": acosh_row,
    "asinh": lambda x: mpmath.asinh(m(x)),
    "atanh": pole_windows(lambda a: a < 1, mpmath.atanh),
    "acoth": pole_windows(lambda a: a > 1, mpmath.acoth),
    "logxp1": logxp1_row,
    "log10": log_row(10),
    "log2": log_row(2),
    "trunc": trunc_row,
    "round": lambda x: exact(Fraction(round_half_even(x))),
    "abs": lambda x: exact(abs(x)),
    "sqr": lambda x: exact(x * x),
    "sqrt": sqrt_row,
    "exp": exp_row,
    "ctg": ctg_row,
    "fact": fact_row,
    "raddeg": linear(180 / PI),
    "radgrad": linear(200 / PI),
    "radcycle": linear(1 / (2 * PI)),
    "degrad": linear(PI / 180),
    "deggrad": linear(Fraction(10, 9)),
    "degcycle": linear(Fraction(1, 360)),
    "graddeg": linear(Fraction(9, 10)),
    "gradrad": linear(PI / 200),
    "gradcycle": linear(Fraction(1, 400)),
    "cyclerad": linear(2 * PI),
    "cyclegrad": linear(Fraction(400)),
    "cycledeg": linear(Fraction(360)),
    "fahrcels": linear(to_ld(Fraction(5, 9)), -32 * to_ld(Fraction(5, 9))),
    "fahrrank": plus("459.7"),
    "celsfahr": linear(Fraction(9, 5), Fraction(32)),
    "celskel": plus("273.15"),
    "kelrank": times("1.8"),
    "rankkel": times("0.5556"),
    "meteryard": times("1.0936132983377"),
    "yardmeter": times("0.9144"),
    "meterfeet": times("3.2808398950131"),
    "feetmeter": times("0.3048"),
    "feetmile": over("5280"),
    "milefeet": times("5280"),
    "metermile": over("1609.344"),
    "milemeter": times("1609.344"),
    "milenmile": times("0.868"),
    "nmilemile": times("1.15208"),
    "yardmile": over("1760"),
    "mileyard": times("1760"),
    "inchmilli": times("25.4"),
    "milliinch": times("0.0393701"),
    "inchfeet": times("0.0833"),
    "feetinch": times("12"),
    "quartlit": times("0.9463"),
    "litquart": times("1.057"),
    "poundkg": times("0.4536"),
    "kgpound": times("2.205"),
    "poundton": times("0.0005"),
    "tonpound": times("2000"),
    "galoilbarrel": times("0.02381"),
    "oilbarrelgal": times("42"),
    "beercase": times("0.0416666666666667"),
    "beerhalfbarrel": times("0.00520833333333333"),
    "halfbarrelbeer": times("192"),
    "ouncegram": times("28.3495"),
    "gramounce": times("0.035274"),
}

# ---------------------------------------------------------------------------
# The grid: the extremes of the format, the edges of each row's domain and of
# its special cases, the points where an intermediate would leave the range,
# and seeded random arguments spread over the row's domain.

EXTREMES = [
    "0", "1.18973149535723176502E4932", "1.1897314953572317E4932", "1E4932", "1E4000",
    "3.36210314311209350626E-4932", "3.3621031431120935E-4932", "1E-4935", "2E-4940",
    "3.64519953188247460253E-4951", "1E-4950",
]
SMALL = ["1E-16", "1.0000000000000001E-16", "9.99999999999999999E-17", "1E-17", "1E-20",
         "1E-300", "1E-1000", "8.40525785778023376566E-4933", "8.4052578577802337E-4933",
         "8.405257857780234E-4933"]
NEAR_ONE = ["1", "0.5", "0.9999999999999999", "0.99999999999999999", "0.999999999999999",
            "0.9999999999999999999", "0.99999999999999988898", "0.9999999999999998",
            "0.9999999999", "1.0000000000000001", "1.00000000000000011", "1.0000000000000002",
            "1.000000000000001", "1.0000000000000000001", "1.000001", "1.0000001",
            "1.00000000000000010842", "0.99999999999999989158", "1.1", "2", "0.9"]
HUGE = ["1E10", "4294967296", "4294967297", "1E20", "1E300", "1.09074813561941592946E2466",
        "1.0907481356194159E2466", "1.09074813561942E2466", "2E2466", "1E2466", "1E3000",
        "6E4931", "1.18E4932"]
EXP_EDGES = ["11356.5234062941439488", "11356.52340629414394", "11356.523406294144",
             "11356.5234062941440", "11356.53", "11357", "11357.2165534747038948",
             "11357.216553474703895", "11357.2165534747039", "11357.2", "11357.3", "11400",
             "12000", "11355.1371991049", "11355.137111933024058", "11355.13711193302406",
             "11355.8302", "11355.830259113", "11355.8302591130233", "11355.83025911302406",
             "11355.8302591130240585", "11399.4", "11399.9", "11420", "100000", "22", "23",
             "32", "64", "65", "710", "1000", "11350"]
TRIG_EDGES = ["1.5707963267948966192", "1.57079632679489661923", "3.14159265358979323846",
              "3.1415926535897932385", "4.71238898038468985769", "6.28318530717958647692",
              "1E22", "1E300", "9.2233720368547758E18", "9.223372036854775808E18",
              "1.8446744073709551616E19", "355", "103993", "1E-5", "0.1", "1", "10"]
ROUND_EDGES = ["0.5", "1.5", "2.5", "3.5", "0.49999999999999999", "0.4", "2.7",
               "9.2233720368547758075E18", "9.2233720368547758085E18",
               "9.223372036854775807E18", "9.223372036854775808E18", "1.8446744073709551616E19",
               "4503599627370496.5", "1E19", "1E20", "123456789012345.5"]
FACT_EDGES = ["0", "0.4", "0.5", "0.6", "1", "1.5", "2.5", "3.5", "5", "20", "21", "27", "28",
              "100", "170", "171", "1000", "1753", "1754", "1754.4", "1754.5", "1754.6", "1755",
              "2000", "1E20", "9.3E18"]
TEMPERATURES = ["-459.7", "-459.67", "-273.15", "-273.2", "32", "-17.7777777777777778",
                "-17.777777777777777", "98.6", "100", "212", "-40"]
ANGLES = ["90", "180", "360", "400", "100", "200", "45", "30", "0.25", "3.14159265358979"]


def signed(texts):
    return texts + [t[1:] if t.startswith("-") else "-" + t for t in texts if t != "0"]


def typed(text):
    """The argument as the engine takes it in square brackets: a letter E
    followed by a sign would be the variable E, so negative exponents are
    written out in fixed notation."""
    return format(Decimal(text), "f") if "E-" in text else text


def text_of(f, digits):
    """A decimal text of `digits` significant digits for the Fraction f."""
    if f == 0:
        return "0"
    q, e = round_digits(abs(f), digits, half_even=True)
    return ("-" if f < 0 else "") + f"{q}E{e}"


def random_magnitude(rng, low, high):
    """A positive value log-uniform between 10^low and 10^high."""
    e = rng.uniform(low, high)
    whole = math.floor(e)
    return Fraction(10**17 + rng.randrange(9 * 10**17)) / 10**17 * Fraction(10) ** whole


def samples(rng, kind, count):
    out = []
    for _ in range(count):
        digits = rng.choice([15, 17, 20])
        sign = -1 if rng.random() < 0.5 else 1
        if kind == "all":
            f = sign * random_magnitude(rng, -4951, 4932)
        elif kind == "moderate":
            f = sign * random_magnitude(rng, -5, 4.1)
        elif kind == "positive":
            f = random_magnitude(rng, -4951, 4932)
        elif kind == "unit":
            f = sign * (1 - random_magnitude(rng, -19, -0.31) if rng.random() < 0.5
                        else random_magnitude(rng, -4951, 0))
        elif kind == "outside":
            f = sign * (1 + random_magnitude(rng, -19, 0) if rng.random() < 0.5
                        else random_magnitude(rng, 0, 4932))
        elif kind == "above1":
            f = 1 + random_magnitude(rng, -19, 4932)
        elif kind == "aboveminus1":
            f = -1 + random_magnitude(rng, -19, 4932)
        elif kind == "exp":
            f = sign * random_magnitude(rng, -5, 4.06)
        elif kind == "fact":
            f = Fraction(rng.randrange(1, 1760)) + Fraction(rng.randrange(10**6), 10**6) \
                if rng.random() < 0.8 else random_magnitude(rng, -5, 0)
        else:
            raise ValueError(kind)
        out.append(text_of(f, digits))
    return out


def near_ties(rng, name, count):
    """Arguments of the rows of plain arithmetic whose true value lies at a
    half-way point of the 15th digit, or half a unit of the 18th below it,
    where the text conversion decides: the row must round as if once."""
    out = []
    for i in range(count):
        sign = -1 if rng.random() < 0.5 else 1
        if name == "fact":
            n = rng.randrange(2, 1755)
            t0 = (n + Fraction(rng.randrange(-400, 400), 1000)) * math.factorial(n - 1)
            inverse = fact_inverse(n)
        else:
            t0 = sign * random_magnitude(rng, *((-5, 20) if i % 2 else (-4900, 4900)))
            inverse = ROWS[name].inverse
        q, e = round_digits(abs(t0), 15, half_even=False)
        target = (q + Fraction(1, 2)) * Fraction(10) ** e
        if i % 4 >= 2:
            target -= Fraction(5) * Fraction(10) ** (e - 4)
        x = to_ld(inverse(target if t0 > 0 else -target))
        if x and (name != "fact" or round_half_even(x) == n):
            out.append(text_of(x, 21))
    return out


# Which random arguments each row gets, and which fixed edges.
HYPERBOLIC = signed(EXP_EDGES + SMALL + ["0.5", "1", "2", "10"])
DOMAINS = {
    "ln": ("positive", signed(NEAR_ONE + SMALL)),
    "sin": ("all", signed(TRIG_EDGES)), "cos": ("all", signed(TRIG_EDGES)),
    "tan": ("all", signed(TRIG_EDGES)), "sec": ("all", signed(TRIG_EDGES)),
    "csc": ("all", signed(TRIG_EDGES + SMALL)), "cot": ("all", signed(TRIG_EDGES + SMALL)),
    "ctg": ("all", signed(TRIG_EDGES + SMALL)), "atan": ("all", signed(SMALL + NEAR_ONE)),
    "asin": ("unit", signed(NEAR_ONE + HUGE + SMALL)),
    "acos": ("unit", signed(NEAR_ONE + HUGE + SMALL)),
    "cosh": ("exp", HYPERBOLIC), "sinh": ("exp", HYPERBOLIC), "tanh": ("exp", HYPERBOLIC),
    "coth": ("exp", HYPERBOLIC), "sech": ("exp", HYPERBOLIC), "csch": ("exp", HYPERBOLIC),
    "exp": ("exp", HYPERBOLIC),
    "acot": ("all", signed(SMALL + NEAR_ONE)),
    "asec": ("outside", signed(SMALL + NEAR_ONE + HUGE)),
    "acsc": ("outside", signed(SMALL + NEAR_ONE + HUGE)),
    "acosh": ("above1", signed(NEAR_ONE + HUGE + SMALL)),
    "asinh": ("all", signed(NEAR_ONE + HUGE + SMALL)),
    "atanh": ("unit", signed(NEAR_ONE + HUGE + SMALL)),
    "acoth": ("outside", signed(NEAR_ONE + HUGE + SMALL)),
    "logxp1": ("aboveminus1", signed(NEAR_ONE + SMALL + HUGE)),
    "log10": ("positive", signed(NEAR_ONE + SMALL)),
    "log2": ("positive", signed(NEAR_ONE + SMALL)),
    "trunc": ("all", signed(ROUND_EDGES)), "round": ("all", signed(ROUND_EDGES)),
    "abs": ("all", []), "sqr": ("all", signed(HUGE + SMALL)),
    "sqrt": ("positive", signed(NEAR_ONE)),
    "fact": ("fact", signed(FACT_EDGES)),
    "fahrcels": ("all", signed(TEMPERATURES)), "fahrrank": ("all", signed(TEMPERATURES)),
    "celsfahr": ("all", signed(TEMPERATURES)), "celskel": ("all", signed(TEMPERATURES)),
}
DEFAULT = ("all", signed(ANGLES + HUGE[-4:]))


# ---------------------------------------------------------------------------
# The points where a row's formula cancels: its zeros and poles, and where a
# difference of nearly equal terms leaves a small result. Each is given as the
# 80-bit values nearest it and at relative distances down to the last bit.

def quantum(v):
    """The unit in the last place of the 80-bit value v (not 0)."""
    a = abs(v)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    return Fraction(2) ** max(e - 63, MIN_QUANTUM_EXP)


def around(point, units=3, decades=range(4, 19)):
    """Texts of the 80-bit values within `units` units of `point` (a Fraction),
    and of point * (1 +- 10^-k) for each k of `decades`."""
    nearest = to_ld(point)
    values = [nearest + k * quantum(nearest) for k in range(-units, units + 1)]
    values += [point * (1 + sign * Fraction(1, 10**k)) for k in decades for sign in (1, -1)]
    return [text_of(to_ld(v), 21) for v in values]


def near_multiples(step):
    """The 80-bit values nearest k * step for small k, and in each binade up
    to 2^64 the one nearest a multiple of step (from the continued fraction of
    step / quantum: its last convergent whose numerator is a significand)."""
    out = [t for k in range(1, 17) for t in around(k * step, units=1, decades=[])]
    for e in range(0, 65):
        alpha = step / Fraction(2) ** (e - 63)
        best, (p0, q0), (p1, q1), rest = None, (1, 0), (math.floor(alpha), 1), alpha - math.floor(alpha)
        while p1 < 2**64 and rest:
            if p1 >= 2**63:
                best = p1
            a = math.floor(1 / rest)
            rest = 1 / rest - a
            (p0, q0), (p1, q1) = (p1, q1), (a * p1 + p0, a * q1 + q0)
        if best:
            out.append(text_of(Fraction(best) * Fraction(2) ** (e - 63), 21))
    return out


def one_and_minus_one():
    return around(Fraction(1), units=4, decades=range(10, 20)) + around(Fraction(-1), units=4, decades=range(10, 20))


SMALL_RESULTS = [f"1E-{k}" for k in range(4, 16)]
TRIG_POINTS = near_multiples(PI / 2)
CANCELLATIONS = {
    "celsfahr": around(Fraction(-160, 9)) + ["-17.77777757206333263480916695"],
    "fahrcels": around(Fraction(32)),
    "fahrrank": around(Fraction(-4597, 10)),
    "celskel": around(Fraction(-27315, 100)),
    "graddeg": ["-0.0000002147647946782794439"],
    "gradcycle": ["-2195033025570.885998", "-2093.39691712768999804"],
    "ln": one_and_minus_one(), "log10": one_and_minus_one(), "log2": one_and_minus_one(),
    "acosh": one_and_minus_one(), "asin": one_and_minus_one(), "acos": one_and_minus_one(),
    "atanh": one_and_minus_one() + SMALL_RESULTS, "acoth": one_and_minus_one(),
    "asec": one_and_minus_one(), "acsc": one_and_minus_one(), "acot": one_and_minus_one(),
    "logxp1": around(Fraction(-1), units=4, decades=range(10, 20)) + SMALL_RESULTS,
    "sinh": SMALL_RESULTS, "tanh": SMALL_RESULTS, "asinh": SMALL_RESULTS,
    **{name: TRIG_POINTS for name in ("sin", "cos", "tan", "sec", "csc", "cot", "ctg")},
}
RANDOM_PER_ROW = 300
# Rows over the whole range also get arguments where most of their digits show.
MODERATE_PER_ROW = 100
NEAR_TIES_PER_ROW = 60


def grid():
    """(row, argument, near tie) for every case, each argument once per row."""
    cases = []
    for name in ROWS:
        kind, edges = DOMAINS.get(name, DEFAULT)
        rng = random.Random(name)
        args = signed(EXTREMES) + edges + signed(CANCELLATIONS.get(name, [])) + samples(rng, kind, RANDOM_PER_ROW)
        if kind in ("all", "exp"):
            args += samples(rng, "moderate", MODERATE_PER_ROW)
        ties = near_ties(rng, name, NEAR_TIES_PER_ROW) if hasattr(ROWS[name], "inverse") or name == "fact" else []
        seen = set()
        for a, tie in [(a, False) for a in args] + [(a, True) for a in ties]:
            if a not in seen:
                seen.add(a)
                cases.append((name, a, tie))
    return cases


# ---------------------------------------------------------------------------

def expected(name, arg):
    """The accepted answers: a Fault, or (correct, shown) finite values."""
    x = to_ld(Fraction(arg))
    r = ROWS[name](x)
    if isinstance(r, Fault):
        return r
    if isinstance(r, tuple):
        t = r[1]
    else:
        if not mpmath.isfinite(r):
            raise ValueError(f"{name}({arg}): reference is not finite")
        if r != 0 and mpmath.mag(r) > 16400:
            return OVERFLOW
        if r != 0 and mpmath.mag(r) < -16500:
            return (Fraction(0), Fraction(0))
        t = to_fraction(r)
    best = to_ld(t)
    if best is None:
        return OVERFLOW
    return (fifteen(t), shown(best))


def number_text(f):
    """A 15-digit value written as the engine writes numbers."""
    if f == 0:
        return "0"
    q, e = round_digits(abs(f), 15, half_even=False)
    digits = str(q).rstrip("0")
    point = e + 15  # value = 0.digits * 10^point
    sign = "-" if f < 0 else ""
    if -3 <= point <= 15:
        if point > 0:
            whole, rest = digits[:point].ljust(point, "0"), digits[point:]
            return sign + whole + ("." + rest if rest else "")
        return sign + "0." + "0" * -point + digits
    return sign + digits[0] + ("." + digits[1:] if len(digits) > 1 else "") + f"E{point - 1}"


def parse_answer(text):
    if text in ("INF", "-INF", "NAN"):
        return text
    return Fraction(text)


def run_engine(evaluator, lines):
    try:
        result = subprocess.run([evaluator, "--raw", "--separator", "."], input="\n".join(lines) + "\n",
                                capture_output=True, text=True, check=False)
    except OSError as e:
        sys.exit(f"cannot run {evaluator}: {e}")
    out = result.stdout.split("\n")
    if len(out) < len(lines):
        sys.exit(f"zembocalc-eval printed {len(out)} lines for {len(lines)}: {result.stderr}")
    return [line.split("\t", 1) for line in out[: len(lines)]]


def from_hex(text):
    """The value of a C "%La" text ("-0xc.90fdaa22168c235p-2", "0x0p+0")."""
    sign = -1 if text.startswith("-") else 1
    significand, exponent = text.lstrip("-")[2:].split("p")
    whole, _, fraction = significand.partition(".")
    return sign * Fraction(int(whole + fraction, 16), 16 ** len(fraction)) * Fraction(2) ** int(exponent)


def rounds_once(name):
    return hasattr(ROWS[name], "inverse") or name in ("abs", "sqr", "trunc", "round", "fact", "sqrt")


def correctly_rounded(name, arg):
    """The row's true value rounded to 80 bits; None for a fault, a value
    beyond the range or below the normal ones."""
    r = ROWS[name](to_ld(Fraction(arg)))
    if isinstance(r, Fault):
        return None
    best = to_ld(r[1] if isinstance(r, tuple) else to_fraction(r))
    return None if best is None or abs(best) < MIN_NORMAL else best


def value_failures(program, cases):
    """The cases whose 80-bit value is not the correctly rounded one."""
    cases = [(name, arg) for name, arg, _ in cases if rounds_once(name)]
    try:
        result = subprocess.run([program], input="".join(f"{name} {arg}\n" for name, arg in cases),
                                capture_output=True, text=True, check=False)
    except OSError as e:
        sys.exit(f"cannot run {program}: {e}")
    out = result.stdout.split("\n")
    if len(out) < len(cases):
        sys.exit(f"{program} printed {len(out)} lines for {len(cases)}: {result.stderr}")
    failures = []
    for (name, arg), line in zip(cases, out):
        best = correctly_rounded(name, arg)
        code, value = line.split("\t")
        if best is None or code != "0":
            continue  # faults and codes are the answers' part
        got = from_hex(value)
        if got != best:
            failures.append(f"{name}({arg}): 80-bit value {(got - best) / quantum(best)} units off")
    return len(cases), failures


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    evaluator, options = sys.argv[1], sys.argv[2:]
    listing = "--list" in options
    values = options[options.index("--values") + 1] if "--values" in options[:-1] else None
    cases = grid()
    answers = run_engine(evaluator, [f"{name}([{typed(arg)}])" for name, arg, _ in cases])
    failures, conversion, conversion_at_ties = [], [], 0
    exact_rows = set(ROWS)
    for (name, arg, tie), (code, text) in zip(cases, answers):
        want = expected(name, arg)
        line = f"{name}([{arg}])"
        if isinstance(want, Fault):
            got = text if code == "0" and want.name in ("INF", "-INF") else code
            if got != want.name:
                failures.append(f"{line}: {code} {text}, expected {want.name}")
                exact_rows.discard(name)
            continue
        correct, from_best = want
        value = parse_answer(text) if code == "0" else None
        if value == correct:
            continue
        if value == from_best:
            conversion.append(f"{line}: {text}, correctly rounded {number_text(correct)}")
            conversion_at_ties += tie
            continue
        failures.append(f"{line}: {code} {text}, expected {number_text(correct)}")
        exact_rows.discard(name)
    ties = sum(tie for _, _, tie in cases)
    print(f"{len(cases)} arguments over {len(ROWS)} rows ({ties} at near ties of rows of plain arithmetic); "
          f"{len(exact_rows)} rows exact everywhere")
    print(f"{len(conversion)} answers differ only through the 18-digit step of the text conversion "
          f"({conversion_at_ties} of them at the near ties)")
    if listing:
        for c in conversion:
            print("  " + c)
    if values:
        checked, wrong_values = value_failures(values, cases)
        print(f"{checked} 80-bit values of the rows that round once, {len(wrong_values)} not correctly rounded")
        failures += wrong_values
    for f in failures:
        print("FAIL " + f)
    print(f"{len(failures)} wrong answers")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
