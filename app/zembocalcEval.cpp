// SPDX-License-Identifier: GPL-3.0-or-later
// zembocalc-eval: evaluates expressions with the calculator's engine, one per line.
#include "engine/AnswerText.h"
#include "engine/Exceptions.h"
#include "engine/InputText.h"
#include "engine/MathExpression.h"
#include "engine/NumberText.h"
#include "platform/LocaleSeparator.h"
#include "zemboVersion.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Evaluates expressions from the command line, or from standard input when there are none, and
// prints one result line for each. The arguments are parsed completely before anything is
// evaluated, so a bad option stops the run with no results printed. The decimal separator, a
// global of the engine, is set next, because the output code consults it. Each line then passes
// through one printer, which converts UTF-8 to the engine's text, evaluates it and prints an
// answer, a status or an error. A failed line does not stop the run; it only turns the exit status
// to 1.
const char kUsage[] =
    "Usage: zembocalc-eval [OPTION]... [EXPRESSION]...\n"
    "Evaluates each EXPRESSION (one argument is one line) with the calculator's engine,\n"
    "or, when none is given, every line of standard input. The letter variables A to Z\n"
    "start at 0 and keep their values from line to line. Lines are UTF-8 text: \"\u00D7\",\n"
    "\"\u00F7\" and \"\u2212\" read as \"*\", \"/\" and \"-\", a no-break space as a blank; a line\n"
    "with another character that no expression uses is an error that names it.\n"
    "\n"
    "Output, one line per input line, as the calculator's pad shows it: the answer with\n"
    "the decimal separator and cut (not rounded) to the decimal places, or the status\n"
    "text (\"<ok>\", \"<ok> assigned variable\", \"<!> division by zero\", ...). An empty\n"
    "line prints an empty line and is not evaluated; a line of blanks prints \"<ok>\".\n"
    "\n"
    "Options:\n"
    "  --raw            print CODE<TAB>ANSWER: the engine's result code and its answer\n"
    "                   text unchanged, or the exception's class name and message;\n"
    "                   empty lines are evaluated too\n"
    "  --separator C    the decimal separator, one character (default: the LC_NUMERIC\n"
    "                   locale's, or \".\")\n"
    "  --decimals N     decimal places shown (default 10)\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n"
    "  --               every later argument is an expression\n"
    "\n"
    "Exit status: 0 when every line succeeded (an answer, an assignment or \"<ok>\"),\n"
    "1 when any line gave an error code or raised an error, 2 for a usage error.\n";

struct Options {
    bool raw = false;
    int decimals = 10;
};

class LinePrinter {
public:
    explicit LinePrinter(const Options& options) : options_(options) {}

    // Evaluates one line of UTF-8 text and prints its result; false when the line
    // failed, that is when the pad would report an error rather than an answer or "<ok>".
    bool Run(std::string line)
    {
        // Raw mode skips this shortcut, so an empty line there reaches the engine and prints a
        // code like any other.
        if (!options_.raw && line.empty()) {
            Emit("");
            return true;
        }
        try {
            // Conversion comes before evaluation and has its own handler: its message is already
            // UTF-8 and goes out through EmitText, while engine messages go through Emit, which
            // may convert them.
            zembo::ToEngineText(line);
        } catch (const zembo::EConvertError& e) {
            // Already UTF-8: it names what the user typed.
            if (options_.raw) EmitText(std::string(e.ClassName()) + "\t" + e.Message());
            else EmitText("<!> " + e.Message());
            return false;
        }
        // Declared outside the try because the EMathError handler compares the line with whatever
        // the engine had put here before throwing.
        std::string answer;
        MathExpression::CalcError code = MathExpression::ceNoError;
        try {
            // EMathError derives from Exception, so its handler has to stay first; behind the
            // general one it would never run.
            code = MathExpression::CalcExpression(line, answer);
        } catch (const zembo::EMathError& e) {
            // The pad reports these in its status panel.
            const bool same = Trim(line) == Trim(answer);
            if (options_.raw) EmitFault(e);
            else Emit(same ? std::string("<ok>") : "<!> " + Lower(e.Message()));
            return same;
        } catch (const zembo::Exception& e) {
            if (options_.raw) EmitFault(e);
            else Emit("<!> " + e.Message());
            return false;
        }
        // A line that is its own answer (a line of blanks among them) is "<ok>".
        const bool same = Trim(line) == Trim(answer);
        // Taken before the answer is moved away below. An echoed line counts as a success whatever
        // its code, so raw mode can print an error code and still leave the exit status at 0.
        const bool ok = same || code == MathExpression::ceNoError || code == MathExpression::ceAssignedVariable;
        if (options_.raw) {
            Emit(std::to_string(int(code)) + "\t" + answer);
        } else if (same) {
            // The echo test precedes the code test: if the engine answers "5" to the line "5", the
            // output is "<ok>" and not the number.
            Emit("<ok>");
        } else if (code != MathExpression::ceNoError) {
            Emit(MathExpression::CalcErrorToStr(code));
        } else {
            Emit(zembo::FormatAnswer(std::move(answer), options_.decimals));
        }
        return ok;
    }

private:
    static void EmitFault(const zembo::Exception& e)
    {
        Emit(std::string(e.ClassName()) + "\t" + e.Message());
    }

    // A text of the engine: 8-bit, its only byte beyond ASCII the decimal separator.
    static void Emit(const std::string& text)
    {
        // With an ASCII separator the engine's text is valid UTF-8 as it stands. A separator such
        // as byte 0xB7 needs converting; the unsigned cast makes it 183 where a signed char would
        // be negative and pass as ASCII.
        if (static_cast<unsigned char>(zembo::DecimalSeparator) < 0x80) EmitText(text);
        else EmitText(zembo::FromEngineText(text));
    }

    static void EmitText(const std::string& utf8)
    {
        // Written by length, so a zero byte inside the text would not cut the line short.
        std::fwrite(utf8.data(), 1, utf8.size(), stdout);
        std::fputc('\n', stdout);
    }

    // Blanks and control characters off both ends, as the pad compares.
    static std::string_view Trim(std::string_view s)
    {
        while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
        while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
        // A view into the caller's string, good only while that string lives unchanged. The
        // unsigned casts above keep a byte such as 0xB7 from counting as negative and being
        // trimmed as a blank.
        return s;
    }

    static std::string Lower(std::string s)
    {
        // Changes ASCII letters only ('D', 68, becomes 'd', 100), so a separator byte beyond ASCII
        // survives.
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c + 32);
        return s;
    }

    // A reference, not a copy: the options must outlive the printer, as those in main do.
    const Options& options_;
};

// Accepts digits only, so a sign, a blank or an empty text fails, and value is then left
// untouched. "007" gives 7.
bool ParseDecimals(const char* text, int& value)
{
    if (!*text) return false;
    long v = 0;
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v * 10 + (*p - '0');
        // Checked after each digit, which bounds v at 10000009 before the return and rules out
        // overflow however long the text is. 1000000 itself is accepted.
        if (v > 1000000) return false;
    }
    value = int(v);
    return true;
}

// The decimal separator: one character that no expression uses otherwise, from
// ASCII or from the signs of the Latin-1 range, which the engine's 8-bit text holds.
std::optional<std::string> ParseSeparator(const std::string& text, char& separator)
{
    const zembo::Utf8Char c = zembo::DecodeUtf8(text);
    // Length 0 for a text that is not empty means that its first byte starts no valid character.
    if (c.length == 0 && !text.empty()) {
        char message[96];
        std::snprintf(message, sizeof message, "--separator: the byte 0x%02X is not part of a UTF-8 character",
                      static_cast<unsigned char>(text[0]));
        return std::string(message);
    }
    // Catches the empty text and anything after the first character: "ab" decodes with length 1
    // but has size 2.
    if (c.length == 0 || c.length != text.size()) return "--separator takes one character, not '" + text + "'";
    const char32_t code = c.code;
    // The range test comes first for strchr's sake, which would find code 0 at the end of its
    // list.
    const bool ascii = code > ' ' && code < 127 && !(code >= '0' && code <= '9') && !(code >= 'a' && code <= 'z')
                       && !(code >= 'A' && code <= 'Z') && std::strchr("+-*/^!:()[]=$", int(code)) == nullptr;
    // Leaves out the no-break space (0xA0), the invisible soft hyphen (0xAD) and the letters from
    // 0xC0 on.
    const bool latin1Sign = code >= 0xA1 && code <= 0xBF && code != 0xAD;
    if (!ascii && !latin1Sign) return zembo::NameOfCharacter(code) + " cannot be the decimal separator";
    // Latin-1 codes equal their byte values, so U+00B7 becomes the byte 0xB7.
    separator = char(code);
    return std::nullopt;
}

int UsageError(const std::string& message)
{
    std::fprintf(stderr, "zembocalc-eval: %s\nTry 'zembocalc-eval --help'.\n", message.c_str());
    return 2;
}

// What the command line asks for.
struct CommandLine {
    Options options;
    std::vector<std::string> expressions;
    // Kept apart from the separator because a typed "." must override the locale, which the
    // default "." must not.
    bool separatorGiven = false;
    char separator = '.';
    bool help = false;
    bool version = false;
};

// Parses argv into commandLine; a usage error returns its message.
std::optional<std::string> ParseCommandLine(int argc, char** argv, CommandLine& commandLine)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && (arg == "-h" || arg == "-V")) {
            (arg == "-h" ? commandLine.help : commandLine.version) = true;
            continue;
        }
        // A single dash does not make an option, so "-5+2" is an expression. One that starts with
        // two dashes has to follow "--".
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            commandLine.expressions.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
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
        // Takes the text after "=" or else the next argument, advancing i so that the loop does
        // not read it again. That argument is taken whatever it looks like, even "--raw".
        auto takeValue = [&]() -> bool {
            if (hasValue) return true;
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };
        if (name == "--help" || name == "--version" || name == "--raw") {
            if (hasValue) return "option '" + name + "' takes no value";
            if (name == "--help") commandLine.help = true;
            else if (name == "--version") commandLine.version = true;
            else commandLine.options.raw = true;
        } else if (name == "--separator") {
            if (!takeValue()) return std::string("--separator needs a character");
            if (auto error = ParseSeparator(value, commandLine.separator)) return error;
            commandLine.separatorGiven = true;
        } else if (name == "--decimals") {
            if (!takeValue()) return std::string("--decimals needs a number");
            if (!ParseDecimals(value.c_str(), commandLine.options.decimals))
                return "'" + value + "' is not a number of decimal places";
        } else {
            return "unknown option '" + arg + "'";
        }
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv)
{
    CommandLine commandLine;
    // Errors win over help and version: "--help --bogus" is a usage error.
    if (const auto error = ParseCommandLine(argc, argv, commandLine)) return UsageError(*error);
    if (commandLine.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (commandLine.version) {
        std::printf("%s %s\n", ZEMBO_PRODUCT_NAME, ZEMBO_VERSION);
        return 0;
    }
    zembo::DecimalSeparator =
        commandLine.separatorGiven ? commandLine.separator : platform::LocaleDecimalSeparator();

    LinePrinter printer(commandLine.options);
    bool allOk = true;
    if (!commandLine.expressions.empty()) {
        // The &= does not short-circuit, so later lines still run after a failure; && would skip
        // them.
        for (const std::string& line : commandLine.expressions) allOk &= printer.Run(line);
    } else {
        // Has to precede the first read. Input uses only cin and output only stdio, so the two
        // need no common buffering.
        std::ios::sync_with_stdio(false);
        std::string line;
        bool first = true;
        while (std::getline(std::cin, line)) {
            // A byte order mark says UTF-8; it is no character of the first line.
            if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
            first = false;
            // Lines from a file written elsewhere may end in CR LF.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            allOk &= printer.Run(line);
        }
    }
    std::fflush(stdout);
    return allOk ? 0 : 1;
}
