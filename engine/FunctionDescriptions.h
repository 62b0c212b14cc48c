// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The names a user can look up or complete, each with its one-line description:
// the function list of the window and the completion of both programs.
#include <string>
#include <string_view>
#include <vector>

namespace MathExpression {

struct ListedFunction {
    std::string_view name;
    std::string description;
    bool constant = false; // a word that stands for a number: no argument follows it
};

// Every listed name (the functions and the words pi and ans), sorted by name.
const std::vector<ListedFunction>& listedFunctions();

// The description of a listed name; empty for a name the list does not hold.
std::string_view functionDescription(std::string_view name);

} // namespace MathExpression
