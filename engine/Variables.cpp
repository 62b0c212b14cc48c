// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/CharClass.h"
#include "base/NumberText.h"
#include "engine/EngineText.h"
#include "engine/MathExpression.h"

#include <array>
#include <cstdint>

namespace MathExpression {

std::array<Extended, VariableCount> variableValues{};

namespace {
std::string lastAnswerText;
} // namespace

const std::string& lastAnswer() { return lastAnswerText; }

void setLastAnswer(std::string_view answer)
{
    if (answer.size() <= kMaxAnswerText) lastAnswerText.assign(answer);
}

namespace {

using zembo::isDigit;
using zembo::isLetter;
using zembo::isLetterOrDigit;
using zembo::toLowerLetter;

// What may follow a letter that stands alone, besides the end and ")".
bool endsAVariable(char c) { return c == '!' || c == '*' || c == '+' || c == '-' || c == '/' || c == ']' || c == '^'; }

constexpr const char* kBaseNames[] = {
    "hexdec", "hexbin", "hexoct", "bindec", "binhex", "binoct", "octdec", "octbin", "octhex",
};

} // namespace

bool readsArgumentText(std::string_view name)
{
    for (const char* base : kBaseNames)
        if (name == base) return true;
    return false;
}

bool baseArgumentGroup(std::string_view text, std::size_t open, std::size_t& close)
{
    // Every base name ends in one of these; most words before "(" do not.
    if (open == 0) return false;
    const char last = toLowerLetter(text[open - 1]);
    if (last != 'c' && last != 'n' && last != 't' && last != 'x' && last != ' ') return false;
    // The name: the six letters before "(", blanks aside.
    char name[6];
    int got = 0;
    std::size_t i = open;
    while (got < 6) {
        if (i == 0) return false;
        const char c = text[--i];
        if (c == ' ') continue;
        if (!isLetter(c)) return false;
        name[5 - got++] = toLowerLetter(c);
    }
    // ... and no letter before it, or it is a longer word.
    while (i > 0) {
        const char c = text[--i];
        if (c == ' ') continue;
        if (isLetter(c)) return false;
        break;
    }
    if (!readsArgumentText(std::string_view(name, 6))) return false;
    for (std::size_t k = open + 1; k < text.size(); ++k) {
        const char c = text[k];
        if (c == ')') {
            close = k;
            return true;
        }
        if (!isLetterOrDigit(c) && c != ' ') return false;
    }
    return false;
}

// Every letter that stands alone (see standsAlone) becomes its variable's number.
void parseForVariables(std::string& text)
{
    std::string out;
    substituteVariables(text, out);
    text.swap(out);
}

namespace {

// Writes the substituted text as it is.
struct PlainWriter {
    std::string& out;
    void put(char c) { out += c; }
    void append(const char* p, std::size_t n) { out.append(p, n); }
};

// Writes the evaluator's form of the substituted text: blanks dropped, the letters
// of the 8-bit code page (Latin-1) lowered, and it notes what CompactText tells.
class CompactWriter {
public:
    CompactWriter(std::string& out, std::size_t expected) : out_(out) { out_.resize(expected); }

    void put(char c)
    {
        if (w_ == out_.size()) out_.resize(2 * out_.size() + 16);
        write(c);
    }
    void append(const char* p, std::size_t n)
    {
        if (out_.size() - w_ < n) out_.resize(2 * out_.size() + n);
        for (std::size_t k = 0; k < n; ++k) write(p[k]);
    }
    CompactText finish()
    {
        out_.resize(w_);
        if (depth_ != 0) result_.balanced = false;
        return result_;
    }

private:
    void write(char c)
    {
        const auto u = static_cast<unsigned char>(c);
        if (u <= ')') {
            // No letter here, nothing the rewriting shortens: only the brackets count.
            if (u == ' ') return;
            if (u == '(') {
                ++depth_;
                result_.groups = true;
                if (before_ == '[') result_.rewriting = true;
            } else if (u == ')') {
                if (depth_ == 0) result_.balanced = false;
                else --depth_;
            }
            before_ = c;
            out_[w_++] = c;
            return;
        }
        const char lowered = kLowered[u];
        if (kRewrittenBytes[u]) {
            // What the rewriting shortens, and what lets a group's "[" value "]"
            // make such a run with a bracket beside it: a "[" right before the group,
            // or a "]" anywhere (a value, otherwise rewritten text, may end in one).
            const char b = before_;
            const bool sign = lowered == '+' || lowered == '-';
            if (lowered == ':' || lowered == ']' || (sign && (b == '+' || b == '-'))
                || ((lowered == '[' || lowered == '*') && b == lowered))
                result_.rewriting = true;
        }
        before_ = lowered;
        out_[w_++] = lowered;
    }

    static constexpr std::array<char, 256> kLowered = [] {
        std::array<char, 256> table{};
        for (int u = 0; u < 256; ++u) {
            const bool upper = zembo::isUpperLetter(char(u)) || (u >= 0xC0 && u <= 0xDE && u != 0xD7);
            table[std::size_t(u)] = char(upper ? u + 0x20 : u);
        }
        return table;
    }();

    std::string& out_;
    std::size_t w_ = 0;
    std::size_t depth_ = 0;
    char before_ = 0;
    CompactText result_{true, false, false};
};

// A letter stands alone when, blanks aside, the end of the text or one of
// "!*+-/]^" follows it, or ")" follows it and no letter precedes it. Inline:
// it is asked for every letter of a line.
inline bool standsAlone(std::string_view text, std::size_t letter, char before)
{
    std::size_t next = letter + 1;
    while (next < text.size() && text[next] == ' ') ++next;
    if (next == text.size()) return true;
    const char after = text[next];
    return endsAVariable(after) || (after == ')' && !isLetter(before));
}

// The texts that stand for the variables in one substitution, each made when first
// needed: "[" the number text "]", one term as a bracketed group is, so that its
// sign binds as a group's does and its digits never join a number's.
class VariableTexts {
public:
    std::string_view of(char letter)
    {
        const auto v = std::size_t(toLowerLetter(letter) - 'a');
        if (!(made_ & (1u << v))) make(v);
        return std::string_view(texts_[v], lengths_[v]);
    }

private:
    void make(std::size_t v)
    {
        char* text = texts_[v];
        const std::size_t length = zembo::formatFloat(variableValues[v], text + 1);
        text[0] = '[';
        text[length + 1] = ']';
        lengths_[v] = static_cast<unsigned char>(length + 2);
        made_ |= 1u << v;
    }

    // Room for "[", the number text and "]".
    char texts_[VariableCount][zembo::kMaxFloatText + 2];
    unsigned char lengths_[VariableCount];
    std::uint32_t made_ = 0;
};

// The last character of text that is not a blank, or before when there is none.
char lastNonBlank(std::string_view text, char before)
{
    for (std::size_t k = text.size(); k > 0; --k)
        if (text[k - 1] != ' ') return text[k - 1];
    return before;
}

bool isMantissaByte(char c) { return isDigit(c) || c == zembo::DecimalSeparator; }

// Where the number in scientific notation that ends the run text[from, e) and goes on
// with the exponent letter at e begins, or npos: a mantissa (digits with at most one
// separator, at least one digit) right before the "E" or "e", which an optional sign
// and at least one digit follow; end receives the position after its last digit. A
// mantissa that a letter, a point or another number character stands against is part
// of a word or of some other text, and stays as it is.
std::size_t scientificNumber(std::string_view text, std::size_t from, std::size_t e, std::size_t& end)
{
    std::size_t k = e + 1;
    if (k < text.size() && (text[k] == '+' || text[k] == '-')) ++k;
    if (k == text.size() || !isDigit(text[k])) return std::string_view::npos;
    std::size_t begin = e;
    int separators = 0;
    bool digit = false;
    while (begin > from && isMantissaByte(text[begin - 1])) {
        --begin;
        digit |= isDigit(text[begin]);
        separators += text[begin] == zembo::DecimalSeparator;
    }
    if (!digit || separators > 1) return std::string_view::npos;
    if (begin > 0) {
        const char c = text[begin - 1];
        if (isLetterOrDigit(c) || c == '.' || c == ',' || c == zembo::DecimalSeparator) return std::string_view::npos;
    }
    while (k < text.size() && isDigit(text[k])) ++k;
    end = k;
    return begin;
}

// Whether a place of the text lies inside square brackets the user typed, which
// hold a verbatim text; asked for places further and further on.
class SquareBrackets {
public:
    bool inside(std::string_view text, std::size_t at)
    {
        for (; scanned_ < at; ++scanned_) {
            if (text[scanned_] == '[') inside_ = true;
            else if (text[scanned_] == ']') inside_ = false;
        }
        return inside_;
    }

private:
    std::size_t scanned_ = 0;
    bool inside_ = false;
};

// Whether a word is the lower-case name, in either case.
bool isWord(std::string_view word, std::string_view lowerName)
{
    if (word.size() != lowerName.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (toLowerLetter(word[k]) != lowerName[k]) return false;
    return true;
}

// Words that stand for a number of their own, "pi" and the last answer ("ans"),
// written as the group of their number; false for any other word.
template <class Writer>
bool appendConstant(std::string_view word, Writer& out)
{
    if (isWord(word, "pi")) {
        // Enough digits to read back as the nearest extended value; the exponent
        // makes it a number that, on its own, answers as the engine writes numbers.
        constexpr std::string_view pi = "[3.14159265358979323846264338e0]";
        out.append(pi.data(), pi.size());
        return true;
    }
    if (!isWord(word, "ans")) return false;
    const std::string& answer = lastAnswer();
    out.put('[');
    if (answer.empty()) out.put('0');
    else out.append(answer.data(), answer.size());
    out.put(']');
    return true;
}

template <class Writer>
void substitute(std::string_view text, Writer& out)
{
    VariableTexts values;
    char before = 0; // the last character that is not a blank
    SquareBrackets square;
    const std::size_t n = text.size();
    std::size_t steps = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if ((++steps & 0xFFFF) == 0) checkInterrupt();
        const char c = text[i];
        if (!isLetter(c) && c != '(') {
            // Copy the run up to the next letter or "(" at once.
            std::size_t j = i + 1;
            while (j < n && !isLetter(text[j]) && text[j] != '(') ++j;
            std::size_t end = 0;
            const std::size_t number = j < n && (text[j] == 'e' || text[j] == 'E') && !square.inside(text, j)
                                           ? scientificNumber(text, i, j, end)
                                           : std::string_view::npos;
            if (number == std::string_view::npos) {
                out.append(text.data() + i, j - i);
                before = lastNonBlank(text.substr(i, j - i), before);
                i = j - 1;
                continue;
            }
            // One number: a group of its own, which no variable and no sign rule enters.
            out.append(text.data() + i, number - i);
            out.put('[');
            out.append(text.data() + number, end - number);
            out.put(']');
            before = ']';
            i = end - 1;
            continue;
        }
        std::size_t close;
        if (c == '(' && baseArgumentGroup(text, i, close)) {
            // A number in another base, not letter variables.
            out.append(text.data() + i, close - i + 1);
            before = ')';
            i = close;
            continue;
        }
        if (c == '(') {
            out.put(c);
            before = c;
            continue;
        }
        // A word: only a letter on its own can be a variable; a letter that follows
        // another letter belongs to a name, also before a sign or an operator.
        std::size_t j = i + 1;
        while (j < n && isLetter(text[j])) ++j;
        const std::string_view word = text.substr(i, j - i);
        if (word.size() == 1 && standsAlone(text, i, before)) {
            const std::string_view value = values.of(c);
            out.append(value.data(), value.size());
        } else if ((j < n && isDigit(text[j])) || !appendConstant(word, out)) {
            out.append(word.data(), word.size());
        }
        before = text[j - 1];
        i = j - 1;
    }
}

} // namespace

void substituteVariables(std::string_view text, std::string& out)
{
    out.clear();
    out.reserve(text.size() + 16);
    PlainWriter writer{out};
    substitute(text, writer);
}

CompactText substituteCompacted(std::string_view text, std::string& out)
{
    CompactWriter writer(out, text.size() + 16);
    substitute(text, writer);
    return writer.finish();
}

CalcError assignVariable(std::string_view name, Extended value)
{
    if (name.empty() || !zembo::isLowerLetter(name[0])) return CalcError::FunctionError;
    variableValues[std::size_t(name[0] - 'a')] = value;
    return CalcError::AssignedVariable;
}

void resetVars() { variableValues.fill(0); }

} // namespace MathExpression
