// SPDX-License-Identifier: GPL-3.0-or-later
// The same lines through the command-line evaluator, as a user of it sees them.
#include "FunctionCases.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace functionCases;

namespace {

// Runs the shared function tables through the command-line evaluator as a separate process and
// compares what it prints. EvaluateLines writes a family's lines to a file, feeds that to the
// program as standard input and splits the output. Results are matched by position, so the program
// must print one line per input line.
std::vector<std::string> EvaluateLines(std::string_view name, std::span<const Case> cases)
{
    // ctest runs the families in parallel: one input file each.
    const auto input = std::filesystem::path(testing::TempDir()) / ("functions-eval-" + std::string(name) + ".txt");
    {
        // The inner block closes the file, so its content is flushed before the program reads it.
        std::ofstream file(input, std::ios::binary);
        for (const auto& c : cases) file << c.line << '\n';
    }
    // Thirty decimals keep the 15-digit answers uncut.
    const std::string command =
        std::string("'") + ZEMBO_EVAL_PATH + "' --separator . --decimals 30 < '" + input.string() + "'";
    std::vector<std::string> lines;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return lines;
    std::string output;
    char buffer[4096];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    pclose(pipe);
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

class EvalFamily : public testing::TestWithParam<Family> {};

TEST_P(EvalFamily, PrintsWhatThePadShows)
{
    const auto cases = GetParam().cases;
    const auto lines = EvaluateLines(GetParam().name, cases);
    // Fatal, because the loop indexes both lists; it also catches a pipe that failed to open.
    ASSERT_EQ(lines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(lines[i], cases[i].shown) << cases[i].line;
}

INSTANTIATE_TEST_SUITE_P(Functions, EvalFamily, testing::ValuesIn(families),
                         [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

} // namespace
