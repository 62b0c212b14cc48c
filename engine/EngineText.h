// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text rules shared by the variable substitution and the evaluator.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace MathExpression {

// The bytes at which the rewriting of a bracket-free text may change something:
// the signs, the square brackets and "*" it joins in runs, the ":" it replaces.
inline constexpr std::array<bool, 256> kRewrittenBytes = [] {
    std::array<bool, 256> table{};
    for (const char c : std::string_view("+-[]*:")) table[static_cast<unsigned char>(c)] = true;
    return table;
}();
inline bool isRewrittenByte(char c) { return kRewrittenBytes[static_cast<unsigned char>(c)]; }

// True when text[open] is the "(" of an argument that a base-conversion function
// (hexdec, bindec, ...) reads as a text: the name stands right before it, the group
// holds only letters, digits and blanks. close receives the position of its ")".
// Blanks are skipped, letters compared in either case, so the raw line and the
// lowered line without blanks give the same answer.
bool baseArgumentGroup(std::string_view text, std::size_t open, std::size_t& close);

// True for the base-conversion functions, which read their argument as a text in
// another base (so "1e4940" is a number of theirs, not one beyond the range).
bool readsArgumentText(std::string_view name);

// parseForVariables from text into out.
void substituteVariables(std::string_view text, std::string& out);

// What the evaluator's form of a line is like.
struct CompactText {
    bool balanced;  // the round brackets balance (else the text is of no further use)
    bool groups;    // there is a "(" at all
    bool rewriting; // the rewriting may change some text the bracket pass makes of it
};
// substituteVariables into the evaluator's form of the line, in the same pass:
// blanks removed and the letters of the 8-bit code page lowered.
CompactText substituteCompacted(std::string_view text, std::string& out);

} // namespace MathExpression
