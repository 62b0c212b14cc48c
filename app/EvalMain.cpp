// SPDX-License-Identifier: GPL-3.0-or-later
// zembocalc-eval: evaluates expressions with the calculator's engine, one per line.
#include "base/CharClass.h"
#include "base/Exceptions.h"
#include "base/LocaleSeparator.h"
#include "base/NumberText.h"
#include "engine/AnswerText.h"
#include "engine/InputText.h"
#include "engine/MathExpression.h"
#include "files/SystemReason.h"
#include "text/TextHelpers.h"
#include "zemboVersion.h"

#if ZEMBO_HAVE_LIBEDIT
#include "app/EvalTerminal.h"
#endif

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char kUsage[] = "Usage: zembocalc-eval [OPTION]... [EXPRESSION]...\n"
                      "Evaluates each EXPRESSION (one argument is one line) with the calculator's engine,\n"
                      "or, when none is given, every line of standard input. The letter variables A to Z\n"
                      "start at 0 and keep their values from line to line. Lines are UTF-8 text: \"\u00D7\",\n"
                      "\"\u00F7\" and \"\u2212\" read as \"*\", \"/\" and \"-\", a no-break space as a blank; a line\n"
                      "with another character that no expression uses is an error that names it.\n"
                      "\n"
                      "A 0 goes in front of every decimal point that follows the start of the line, \"(\",\n"
                      "\"+\", \"-\", \"*\", \"/\" or \"^\" (\".5\", \"2*.5\"), as the pad puts it in while one types.\n"
                      "\n"
                      "Output, one line per input line, as the calculator's pad shows it: the answer with\n"
                      "the decimal separator and cut (not rounded) to the decimal places, or the status\n"
                      "text (\"<ok> assigned variable\", \"<!> division by zero\", ...). A line that is a\n"
                      "number prints that number in the same way (\"1.50\" prints 1.50), so that\n"
                      "x=$(zembocalc-eval \"$expr\") is a number or a status. An empty line prints an\n"
                      "empty line and is not evaluated; a line of blanks prints \"<ok>\".\n"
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
#if ZEMBO_HAVE_LIBEDIT
                      "\n"
                      "At a terminal, lines are read with the prompt \"> \", line editing and a history\n"
                      "kept in $XDG_STATE_HOME/zembocalc/history (by default in\n"
                      "~/.local/state/zembocalc/history). Tab completes a function name; a second Tab\n"
                      "lists the names that fit, with their descriptions. Ctrl+C drops the line being\n"
                      "typed, or stops the line being evaluated (\"<!> interrupted\"); Ctrl+D on an empty\n"
                      "line ends. A line end in pasted text ends the line as Enter does; a paste of more\n"
                      "than 64 KiB is evaluated at once. Pipes and files are read as they are, without a\n"
                      "prompt, and Ctrl+C ends the program there.\n"
#endif
                      "\n"
                      "Exit status: 0 when every line succeeded (an answer, an assignment or \"<ok>\"),\n"
                      "1 when any line gave an error code, raised an error or was interrupted, 2 for a\n"
                      "usage error.\n";

struct Options {
    bool raw = false;
    int decimals = 10;
};

// Standard output through one buffer, written in large blocks; at a terminal
// (or when asked) after every line.
class Output {
public:
    explicit Output(bool eachLine) : eachLine_(eachLine) {}
    ~Output() { flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void Line(std::string_view text)
    {
        buffer_.append(text);
        buffer_ += '\n';
        if (eachLine_ || buffer_.size() >= kBlock) flush();
    }
    void flush()
    {
        std::size_t done = 0;
        while (done < buffer_.size() && !failed_) {
            const ssize_t n = write(STDOUT_FILENO, buffer_.data() + done, buffer_.size() - done);
            if (n > 0) done += std::size_t(n);
            else if (n < 0 && errno != EINTR) failed_ = true;
        }
        buffer_.clear();
    }
    bool failed() const { return failed_; }

private:
    static constexpr std::size_t kBlock = 1 << 16;
    std::string buffer_;
    bool eachLine_;
    bool failed_ = false;
};

class LinePrinter {
public:
    LinePrinter(const Options& options, Output& output) : options_(options), output_(output) {}

    // Evaluates one line of UTF-8 text, changed in place, and prints its result;
    // false when the line failed, that is when the pad would report an error
    // rather than an answer or "<ok>".
    bool Run(char* data, std::size_t size)
    {
        if (!options_.raw && size == 0) {
            output_.Line("");
            return true;
        }
        try {
            size = zembo::toEngineText(data, size);
        } catch (const zembo::EConvertError& e) {
            // Already UTF-8: it names what the user typed.
            if (options_.raw) output_.Line(std::string(e.className()) + "\t" + e.message());
            else output_.Line("<!> " + e.message());
            return false;
        }
        std::string_view line(data, size);
        // The pad puts a 0 in front of every bare decimal point as it is typed; the
        // engine would read ".5" as "." and "2*.5" as 2.
        if (zembo::hasBarePoint(line)) {
            fixed_ = zembo::withoutBarePoints(line);
            line = fixed_;
        }
        answer_.clear();
        MathExpression::CalcError code = MathExpression::CalcError::NoError;
        try {
            code = MathExpression::calcExpression(line, answer_);
        } catch (const zembo::EMathError& e) {
            // The pad reports these in its status panel.
            const bool same = zembo::isOwnAnswer(line, answer_);
            if (options_.raw) emitFault(e);
            else emit(same ? std::string("<ok>") : "<!> " + lower(e.message()));
            return same;
        } catch (const zembo::Exception& e) {
            if (options_.raw) emitFault(e);
            else emit("<!> " + e.message());
            return false;
        }
        // A line of blanks is "<ok>"; a number that is its own answer prints as
        // any answer does, so that a script reads a number.
        const bool blank = zembo::isOwnAnswer(line, answer_) && zembo::isOwnAnswer(answer_, "");
        const bool ok =
            blank || code == MathExpression::CalcError::NoError || code == MathExpression::CalcError::AssignedVariable;
        if (options_.raw) {
            emit(std::to_string(int(code)) + "\t" + answer_);
        } else if (blank) {
            emit("<ok>");
        } else if (code != MathExpression::CalcError::NoError) {
            emit(MathExpression::calcErrorToStr(code));
        } else {
            answer_ = zembo::formatAnswer(std::move(answer_), options_.decimals);
            emit(answer_);
        }
        return ok;
    }

private:
    void emitFault(const zembo::Exception& e) { emit(std::string(e.className()) + "\t" + e.message()); }

    // A text of the engine: 8-bit, its only byte beyond ASCII the decimal separator.
    void emit(std::string_view text)
    {
        if (static_cast<unsigned char>(zembo::DecimalSeparator) < 0x80) output_.Line(text);
        else output_.Line(zembo::fromEngineText(text));
    }

    static std::string lower(std::string s)
    {
        for (char& c : s) c = zembo::toLowerLetter(c);
        return s;
    }

    const Options& options_;
    Output& output_;
    std::string answer_;
    std::string fixed_;
};

// Standard input in large reads, cut into lines of any length.
class LineReader {
public:
    explicit LineReader(Output& output) : output_(output) {}
    ~LineReader() { std::free(buffer_); }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line without its end ("\n", "\r\n" or the end of the input), in the
    // reader's buffer until the next call; false at the end or on a read error.
    bool next(char*& data, std::size_t& size)
    {
        for (;;) {
            char* end = filled_ > scanned_
                            ? static_cast<char*>(std::memchr(buffer_ + scanned_, '\n', filled_ - scanned_))
                            : nullptr;
            if (end) return take(end, std::size_t(end - buffer_) + 1, data, size);
            scanned_ = filled_;
            if (ended_) {
                if (begin_ == filled_) return false;
                return take(buffer_ + filled_, filled_, data, size);
            }
            fill();
        }
    }
    // The error that ended the input early, or 0.
    int error() const { return error_; }

private:
    bool take(char* end, std::size_t next, char*& data, std::size_t& size)
    {
        data = buffer_ + begin_;
        size = std::size_t(end - data);
        if (size > 0 && data[size - 1] == '\r') --size; // a file written elsewhere
        if (first_) {
            // A byte order mark says UTF-8; it is no character of the first line.
            first_ = false;
            if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) {
                data += 3;
                size -= 3;
            }
        }
        begin_ = scanned_ = next;
        return true;
    }

    void fill()
    {
        if (begin_ > 0) {
            // The unfinished line to the front.
            std::memmove(buffer_, buffer_ + begin_, filled_ - begin_);
            filled_ -= begin_;
            scanned_ -= begin_;
            begin_ = 0;
        }
        if (capacity_ - filled_ < kRead) {
            // realloc moves a large buffer by remapping it, without a copy beside it.
            const std::size_t capacity = std::max(capacity_ * 2, filled_ + kRead);
            char* grown = static_cast<char*>(std::realloc(buffer_, capacity));
            if (!grown) throw std::bad_alloc();
            buffer_ = grown;
            capacity_ = capacity;
        }
        // Whoever feeds the lines may wait for the answers before sending more.
        output_.flush();
        for (;;) {
            const ssize_t n = read(STDIN_FILENO, buffer_ + filled_, capacity_ - filled_);
            if (n > 0) {
                filled_ += std::size_t(n);
                return;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) error_ = errno;
            ended_ = true;
            return;
        }
    }

    static constexpr std::size_t kRead = 1 << 16;
    Output& output_;
    char* buffer_ = nullptr;
    std::size_t capacity_ = 0;
    std::size_t begin_ = 0;   // start of the next line
    std::size_t scanned_ = 0; // no line end before this
    std::size_t filled_ = 0;
    bool ended_ = false;
    bool first_ = true;
    int error_ = 0;
};

bool parseDecimals(const char* text, int& value)
{
    if (!*text) return false;
    long v = 0;
    for (const char* p = text; *p; ++p) {
        if (!zembo::isDigit(*p)) return false;
        v = v * 10 + (*p - '0');
        if (v > 1000000) return false;
    }
    value = int(v);
    return true;
}

// The decimal separator: one character that no expression uses otherwise, from
// ASCII or from the signs of the Latin-1 range, which the engine's 8-bit text holds.
std::optional<std::string> parseSeparator(const std::string& text, char& separator)
{
    // Every byte of it whole UTF-8 first: a message quotes only valid text.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = zembo::decodeUtf8(std::string_view(text).substr(at)).length;
        if (length == 0) {
            char message[96];
            std::snprintf(message, sizeof message, "--separator: the byte 0x%02X is not part of a UTF-8 character",
                          static_cast<unsigned char>(text[at]));
            return std::string(message);
        }
        at += length;
    }
    const zembo::Utf8Char c = zembo::decodeUtf8(text);
    if (c.length == 0 || c.length != text.size()) return "--separator takes one character, not '" + text + "'";
    const char32_t code = c.code;
    // The points of numbers are the usual separators; no other byte of the language.
    const bool ascii = code > ' ' && code < 127 && (code == '.' || code == ',' || !zembo::isExpressionByte(char(code)));
    const bool latin1Sign = code >= 0xA1 && code <= 0xBF && code != 0xAD;
    if (!ascii && !latin1Sign) return zembo::nameOfCharacter(code) + " cannot be the decimal separator";
    separator = char(code);
    return std::nullopt;
}

int usageError(const std::string& message)
{
    std::fprintf(stderr, "zembocalc-eval: %s\nTry 'zembocalc-eval --help'.\n", message.c_str());
    return 2;
}

// What the command line asks for.
struct CommandLine {
    Options options;
    std::vector<std::string> expressions;
    bool separatorGiven = false;
    char separator = '.';
    bool help = false;
    bool version = false;
};

// Parses argv into commandLine; a usage error returns its message.
std::optional<std::string> parseCommandLine(int argc, char** argv, CommandLine& commandLine)
{
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && (arg == "-h" || arg == "-V")) {
            (arg == "-h" ? commandLine.help : commandLine.version) = true;
            continue;
        }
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
            if (auto error = parseSeparator(value, commandLine.separator)) return error;
            commandLine.separatorGiven = true;
        } else if (name == "--decimals") {
            if (!takeValue()) return std::string("--decimals needs a number");
            if (!parseDecimals(value.c_str(), commandLine.options.decimals))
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
    if (const auto error = parseCommandLine(argc, argv, commandLine)) return usageError(*error);
    if (commandLine.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (commandLine.version) {
        std::printf("%s %s\n", ZEMBO_PRODUCT_NAME, ZEMBO_VERSION);
        return 0;
    }
    zembo::DecimalSeparator = commandLine.separatorGiven ? commandLine.separator : zembo::localeDecimalSeparator();

    const bool terminalOut = isatty(STDOUT_FILENO) == 1;
    Output output(terminalOut);
    LinePrinter printer(commandLine.options, output);
    if (!commandLine.expressions.empty()) {
        bool allOk = true;
        for (std::string& line : commandLine.expressions) allOk &= printer.Run(line.data(), line.size());
        output.flush();
        return allOk && !output.failed() ? 0 : 1;
    }
    bool allOk = true;
    bool typed = false;
#if ZEMBO_HAVE_LIBEDIT
    if (isatty(STDIN_FILENO) == 1 && (terminalOut || isatty(STDERR_FILENO) == 1)) {
        // A person at a terminal: a prompt, line editing and the history.
        evalterm::TerminalInput input(terminalOut ? stdout : stderr);
        if (input.ready()) {
            typed = true;
            Output eachLine(true);
            LinePrinter interactive(commandLine.options, eachLine);
            for (std::string line; input.next(line);) allOk &= interactive.Run(line.data(), line.size());
        }
    }
#endif
    if (!typed) {
        LineReader reader(output);
        char* data;
        std::size_t size;
        while (reader.next(data, size)) allOk &= printer.Run(data, size);
        if (reader.error() != 0) {
            output.flush();
            std::fprintf(stderr, "zembocalc-eval: cannot read standard input: %s\n",
                         zembo::systemReason(reader.error()).c_str());
            allOk = false;
        }
    }
    output.flush();
    return allOk && !output.failed() ? 0 : 1;
}
