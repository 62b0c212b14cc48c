// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for zembocalc-eval's throughput: a plain evaluator of the same
// arithmetic lines in long double, one line in, one line out, printed with
// snprintf. No text round trip between operations, no functions, no variables.
//   plain_eval < lines.txt
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Evaluates each input line by recursive descent and prints its value or "error". Sum calls
// Product, Product calls power, and power calls Primary, which returns to Sum for a bracket, so
// the depth of the calls gives the precedence. They share the cursor p, which only moves forward,
// and the flag ok, which stays false once cleared while parsing runs on.
struct Parser {
    const char* p;
    bool ok = true;

    void Blanks()
    {
        while (*p == ' ') ++p;
    }

    long double Primary()
    {
        Blanks();
        if (*p == '(') {
            ++p;
            const long double v = Sum();
            Blanks();
            if (*p == ')') ++p;
            else ok = false;
            return v;
        }
        if (*p == '-') {
            ++p;
            // The sign belongs to the operand and so binds tighter than "^": -2^2 is (-2)^2 = 4.
            return -Primary();
        }
        char* end = nullptr;
        const long double v = std::strtold(p, &end);
        // Without a number strtold leaves end at p, so the cursor stays put and only the flag
        // records the failure.
        if (end == p) ok = false;
        p = end;
        return v;
    }

    long double power()
    {
        long double v = Primary();
        // Powers group from the left: 2^3^2 is 8^2 = 64.
        for (Blanks(); *p == '^'; Blanks()) {
            ++p;
            const long double e = Primary();
            long double r = 1;
            for (long n = long(e); n > 0; --n) r *= v;
            v = r;
        }
        return v;
    }

    long double Product()
    {
        long double v = power();
        for (Blanks(); *p == '*' || *p == '/'; Blanks()) {
            const char op = *p++;
            const long double r = power();
            v = op == '*' ? v * r : v / r;
        }
        return v;
    }

    long double Sum()
    {
        long double v = Product();
        for (Blanks(); *p == '+' || *p == '-'; Blanks()) {
            const char op = *p++;
            const long double r = Product();
            v = op == '+' ? v + r : v - r;
        }
        return v;
    }
};

} // namespace

int main()
{
    char* line = nullptr;
    std::size_t capacity = 0;
    ssize_t length;
    char out[64];
    while ((length = getline(&line, &capacity, stdin)) >= 0) {
        // getline keeps the newline. Without this the end check below would see it as leftover
        // text.
        if (length > 0 && line[length - 1] == '\n') line[--length] = '\0';
        Parser parser{line};
        const long double v = parser.Sum();
        parser.Blanks();
        // Text left after a complete sum is an error too: for "1 2" Sum stops before the 2.
        if (!parser.ok || *parser.p) std::fputs("error\n", stdout);
        else {
            std::snprintf(out, sizeof out, "%.15Lg\n", v);
            std::fputs(out, stdout);
        }
    }
    // getline allocates and grows this one buffer across all lines, so it is freed once, after the
    // loop.
    std::free(line);
    return 0;
}
