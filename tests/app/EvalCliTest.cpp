// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real zembocalc-eval and compares what it prints.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// These tests build a shell command, run the evaluator through popen and check its captured
// output, its exit status or both against literals and golden files. Eval is the one way in: it
// puts optional input into a temporary file, discards standard error and returns an EvalRun. In
// the cases written out here, status 0 goes with lines that all evaluate, 1 with a failing line
// among them and 2 with a rejected option. Because the arguments pass through the shell, quotes
// inside the test strings are shell syntax.
struct EvalRun {
    std::string out;
    // Stays -1 if popen fails, which matches no status expected below.
    int status = -1;
};

// Single quotes cannot be escaped inside single quotes, so each one closes the string, adds an
// escaped quote and reopens it: a'b becomes 'a'\''b'.
std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'') q += "'\\''";
        else q += c;
    }
    return q + "'";
}

// args are passed as shell words, input (if any) through a file on standard input.
EvalRun Eval(const std::string& args, const std::string* input = nullptr)
{
    std::string command = std::string(ZEMBOCALC_EVAL) + " " + args;
    std::string inputPath;
    if (input) {
        // mkstemp writes the chosen name over the X's, so this must be a writable array.
        char name[] = "/tmp/zembo-eval-XXXXXX";
        const int fd = mkstemp(name);
        EXPECT_GE(fd, 0);
        close(fd);
        inputPath = name;
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the shell opens it.
        std::ofstream(inputPath, std::ios::binary) << *input;
        command += " < " + Quote(inputPath);
    }
    command += " 2>/dev/null";
    EvalRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buf[65536];
    // Reading to the end before pclose keeps the child from blocking on a full pipe.
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) run.out.append(buf, n);
    const int raw = pclose(pipe);
    // pclose returns a wait status, so the exit code has to be extracted; an end by signal gives
    // -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (!inputPath.empty()) std::remove(inputPath.c_str());
    return run;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

// Each golden pair: NAME.in goes to standard input, NAME.out is what must come back.
TEST(EvalCli, GoldenFiles)
{
    struct Golden {
        const char* name;
        const char* args;
        int status;
    };
    const Golden cases[] = {
        {"pad", "--separator .", 1},
        {"raw", "--raw --separator .", 1},
        {"comma", "--separator , --decimals 3", 1},
    };
    for (const Golden& g : cases) {
        const std::string input = ReadFile(std::string(GOLDEN_DIR) + "/" + g.name + ".in");
        const EvalRun run = Eval(g.args, &input);
        EXPECT_EQ(run.out, ReadFile(std::string(GOLDEN_DIR) + "/" + g.name + ".out")) << g.name;
        EXPECT_EQ(run.status, g.status) << g.name;
    }
}

TEST(EvalCli, ArgumentsAreLinesAndVariablesPersist)
{
    // The variable set by the second argument is still there for the third, so 7*6 gives 42. After
    // "--" the leading minus of -1+3 no longer marks an option.
    const EvalRun run = Eval("--separator . '2+3' 'a=7' 'a*6' -- '-1+3'");
    EXPECT_EQ(run.out, "5\n<ok> assigned variable\n42\n2\n");
    EXPECT_EQ(run.status, 0);
}

TEST(EvalCli, UsageErrorsAndInformation)
{
    // The separators refused here are a missing one, two characters, a digit, an empty word, the
    // lone byte 0xB7, which is not valid UTF-8, and the multiplication sign.
    for (const char* bad :
         {"--nosuch", "--decimals", "--decimals x", "--separator", "--separator ab", "--separator 5", "--separator ''",
          "--separator \"$(printf '\\267')\"", "--separator ×", "--raw=no", "--help=x", "--version=1"}) {
        EXPECT_EQ(Eval(bad).status, 2) << bad;
    }
    for (const char* help : {"--help", "-h"}) {
        const EvalRun run = Eval(help);
        EXPECT_EQ(run.status, 0);
        EXPECT_NE(run.out.find("--raw"), std::string::npos);
        EXPECT_NE(run.out.find("--separator"), std::string::npos);
    }
    for (const char* version : {"--version", "-V"}) {
        const EvalRun run = Eval(version);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.out.rfind("zemboCalc ", 0), 0u);
    }
    // After "--" they are expressions again.
    EXPECT_EQ(Eval("-- -V").out, "0\n");
}

TEST(EvalCli, ALineOfBlanksIsOkAndNoFailure)
{
    for (const char* args : {"'   '", "--raw '   '"}) {
        const EvalRun run = Eval(std::string("--separator . ") + args);
        EXPECT_EQ(run.status, 0) << args;
    }
    EXPECT_EQ(Eval("--separator . '   ' '2+3'").out, "<ok>\n5\n");
    // A line of blanks answers <ok>, while an empty line answers with an empty line.
    const std::string input = "1+1\n  \n\n";
    const EvalRun piped = Eval("--separator .", &input);
    EXPECT_EQ(piped.out, "2\n<ok>\n\n");
    EXPECT_EQ(piped.status, 0);
}

TEST(EvalCli, Utf8LinesAndCharactersTheEngineCannotTake)
{
    const EvalRun run = Eval("--separator . '2×3' '9÷2' '5−2' '√4' '2+2'");
    // The refused fourth line does not stop the fifth, but it makes the status 1.
    EXPECT_EQ(run.out, "6\n4.5\n3\n<!> '√' (U+221A) cannot be part of an expression\n4\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(Eval("--raw '€5+1'").out, "EConvertError\t'€' (U+20AC) cannot be part of an expression\n");
    // A separator from the Latin-1 range is read and written as UTF-8.
    EXPECT_EQ(Eval("--separator · '1·5*3'").out, "4·5\n");
    // Standard input: a byte order mark at the start is no character of the first line.
    const std::string input = "\xEF\xBB\xBF"
                              "1+1\n\xFF\n1+2\n";
    const EvalRun piped = Eval("--separator .", &input);
    EXPECT_EQ(piped.out, "2\n<!> the byte 0xFF is not part of a UTF-8 character\n3\n");
    EXPECT_EQ(piped.status, 1);
}

TEST(EvalCli, SeparatorFromTheLocale)
{
    // A locale without a decimal comma installed still gives ".".
    const EvalRun run = Eval("'7/2'");
    EXPECT_TRUE(run.out == "3.5\n" || run.out == "3,5\n") << run.out;
}

TEST(EvalCli, ManyLinesAndALongLineInOneProcess)
{
    std::string input;
    for (int i = 0; i < 100000; ++i) input += std::to_string(i) + "+1\n";
    std::string longLine;
    // A million times "1+" and a final 1 add up to 1000001.
    for (int i = 0; i < 1000000; ++i) longLine += "1+";
    input += longLine + "1\n";
    const EvalRun run = Eval("--separator .", &input);
    EXPECT_EQ(run.status, 0);
    std::istringstream lines(run.out);
    std::string line;
    int count = 0;
    // One flag for the whole loop, so that a fault in every line is reported once and not 100001
    // times.
    bool allRight = true;
    while (std::getline(lines, line)) {
        const std::string expected = count < 100000 ? std::to_string(count + 1) : "1000001";
        if (line != expected) allRight = false;
        ++count;
    }
    EXPECT_EQ(count, 100001);
    EXPECT_TRUE(allRight);
}
