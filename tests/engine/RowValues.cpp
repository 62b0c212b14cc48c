// SPDX-License-Identifier: GPL-3.0-or-later
// Each input line "name argument" goes to the function table as the engine
// hands it over; the output line is the result code and the exact 80-bit
// value in hexadecimal, or the fault's class name: what the reference check
// compares unit by unit, below the answer's 15 digits.
#include "base/Exceptions.h"
#include "base/NumberText.h"
#include "engine/MathExpression.h"

#include <cstdio>
#include <iostream>
#include <string>

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        const auto blank = line.find(' ');
        const std::string name = line.substr(0, blank);
        const std::string argument = blank == std::string::npos ? "" : line.substr(blank + 1);
        MathExpression::Extended x = 0;
        if (!zembo::tryTextToFloat(argument, x)) x = 0;
        MathExpression::Extended value = 0;
        std::string text;
        try {
            const int code = int(MathExpression::doFuncCalc(name, argument, value, x, text));
            std::printf("%d\t%La\n", code, value);
        } catch (const zembo::Exception& e) {
            std::printf("%s\t\n", e.className());
        }
    }
    return 0;
}
