// SPDX-License-Identifier: GPL-3.0-or-later
// zembocalc-eval: evaluates expressions with the calculator's engine, one per line.
#include "engine/AnswerText.h"
#include "engine/Exceptions.h"
#include "engine/MathExpression.h"
#include "engine/NumberText.h"
#include "platform/LocaleSeparator.h"
#include "zemboVersion.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "Usage: zembocalc-eval [OPTION]... [EXPRESSION]...\n"
    "Evaluates each EXPRESSION (one argument is one line) with the calculator's engine,\n"
    "or, when none is given, every line of standard input. The letter variables A to Z\n"
    "start at 0 and keep their values from line to line.\n"
    "\n"
    "Output, one line per input line, as the calculator's pad shows it: the answer with\n"
    "the decimal separator and cut (not rounded) to the decimal places, or the status\n"
    "text (\"<ok>\", \"<ok> assigned variable\", \"<!> division by zero\", ...). An empty\n"
    "line prints an empty line and is not evaluated.\n"
    "\n"
    "Options:\n"
    "  --raw            print CODE<TAB>ANSWER: the engine's result code and its answer\n"
    "                   text unchanged, or the exception's class name and message;\n"
    "                   empty lines are evaluated too\n"
    "  --separator C    the decimal separator (default: the LC_NUMERIC locale's, or \".\")\n"
    "  --decimals N     decimal places shown (default 10)\n"
    "  --help           show this help and exit\n"
    "  --version        show the version and exit\n"
    "  --               every later argument is an expression\n"
    "\n"
    "Exit status: 0 when every line succeeded, 1 when any line gave an error code\n"
    "(an assignment is a success) or raised an error, 2 for a usage error.\n";

struct Options {
    bool raw = false;
    int decimals = 10;
};

class LinePrinter {
public:
    explicit LinePrinter(const Options& options) : options_(options) {}

    // Evaluates one line and prints its result; false when the line failed.
    bool Run(const std::string& line)
    {
        if (!options_.raw && line.empty()) {
            Emit("");
            return true;
        }
        std::string answer;
        MathExpression::CalcError code = MathExpression::ceNoError;
        try {
            code = MathExpression::CalcExpression(line, answer);
        } catch (const zembo::EMathError& e) {
            // The pad reports these in its status panel.
            if (options_.raw) return EmitFault(e);
            Emit(Trim(line) == Trim(answer) ? std::string("<ok>") : "<!> " + Lower(e.Message()));
            return false;
        } catch (const zembo::Exception& e) {
            if (options_.raw) return EmitFault(e);
            Emit("<!> " + e.Message());
            return false;
        }
        const bool ok = code == MathExpression::ceNoError || code == MathExpression::ceAssignedVariable;
        if (options_.raw) {
            Emit(std::to_string(int(code)) + "\t" + answer);
        } else if (Trim(line) == Trim(answer)) {
            Emit("<ok>");
        } else if (code != MathExpression::ceNoError) {
            Emit(MathExpression::CalcErrorToStr(code));
        } else {
            Emit(zembo::FormatAnswer(std::move(answer), options_.decimals));
        }
        return ok;
    }

private:
    bool EmitFault(const zembo::Exception& e)
    {
        Emit(std::string(e.ClassName()) + "\t" + e.Message());
        return false;
    }

    static void Emit(const std::string& text)
    {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fputc('\n', stdout);
    }

    // Blanks and control characters off both ends, as the pad compares.
    static std::string_view Trim(std::string_view s)
    {
        while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
        while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
        return s;
    }

    static std::string Lower(std::string s)
    {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
        return s;
    }

    const Options& options_;
};

bool ParseDecimals(const char* text, int& value)
{
    if (!*text) return false;
    long v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        if (v > 1000000) return false;
    }
    value = int(v);
    return true;
}

bool ValidSeparator(const char* text)
{
    if (std::strlen(text) != 1) return false;
    const auto c = static_cast<unsigned char>(text[0]);
    if (c <= ' ' || c == 127) return false;
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return false;
    // Characters that the expression language itself uses.
    return std::strchr("+-*/^!:()[]=$", c) == nullptr;
}

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "zembocalc-eval: %s\nTry 'zembocalc-eval --help'.\n", message.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    std::vector<std::string> expressions;
    bool separatorGiven = false;
    char separator = '.';
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            expressions.push_back(arg);
            continue;
        }
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        if (const auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (arg == "--") {
            optionsEnded = true;
        } else if (name == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (name == "--version") {
            std::printf("%s %s\n", ZEMBO_PRODUCT_NAME, ZEMBO_VERSION);
            return 0;
        } else if (name == "--raw") {
            options.raw = true;
        } else if (name == "--separator") {
            if (!takeValue()) return UsageError("--separator needs a character");
            if (!ValidSeparator(value.c_str()))
                return UsageError("'" + value + "' cannot be the decimal separator");
            separator = value[0];
            separatorGiven = true;
        } else if (name == "--decimals") {
            if (!takeValue()) return UsageError("--decimals needs a number");
            if (!ParseDecimals(value.c_str(), options.decimals))
                return UsageError("'" + value + "' is not a number of decimal places");
        } else {
            return UsageError("unknown option '" + arg + "'");
        }
    }
    zembo::DecimalSeparator = separatorGiven ? separator : platform::LocaleDecimalSeparator();

    LinePrinter printer(options);
    bool allOk = true;
    if (!expressions.empty()) {
        for (const std::string& line : expressions) allOk &= printer.Run(line);
    } else {
        std::ios::sync_with_stdio(false);
        std::string line;
        while (std::getline(std::cin, line)) {
            // Lines from a file written elsewhere may end in CR LF.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            allOk &= printer.Run(line);
        }
    }
    std::fflush(stdout);
    return allOk ? 0 : 1;
}
