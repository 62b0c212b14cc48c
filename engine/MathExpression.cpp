// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/MathExpression.h"

#include "engine/EngineText.h"
#include "engine/Exceptions.h"
#include "engine/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace MathExpression {

using zembo::FormatFloat;
using zembo::kMaxFloatText;
using zembo::TextToFloat;
using zembo::TryTextToFloat;

namespace {

// Every text of one bracket-free expression lives in one store; entries refer
// to it by offset, so a long line costs no allocation per token.
class ExprChain {
public:
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::size_t kKeep = 1 << 16;

    // Empties the chain and returns its store for the new text; capacity is kept.
    std::string& Reset(std::size_t textSize)
    {
        store_.clear();
        entries_.clear();
        // No text gives more entries than characters (plus a leading "0").
        store_.reserve(textSize + 64);
        entries_.reserve(textSize + 2);
        head_ = tail_ = none;
        cached_ = none;
        count_ = 0;
        return store_;
    }
    // Gives back what an unusually long line took.
    void Trim()
    {
        if (store_.capacity() > kKeep) std::string().swap(store_);
        if (entries_.capacity() > kKeep) std::vector<Entry>().swap(entries_);
    }
    const std::string& Store() const { return store_; }

    // capacity: the bytes of the store the entry owns and may overwrite.
    void Push(std::size_t offset, std::size_t length, std::size_t capacity)
    {
        entries_.push_back({std::uint32_t(offset), std::uint32_t(length), std::uint32_t(capacity), none});
        const auto index = std::uint32_t(entries_.size() - 1);
        if (head_ == none) head_ = index;
        else entries_[tail_].next = index;
        tail_ = index;
        ++count_;
    }
    void Push(std::size_t offset, std::size_t length) { Push(offset, length, length); }
    void PushText(std::string_view text)
    {
        const std::size_t offset = store_.size();
        store_.append(text);
        Push(offset, text.size());
    }
    // The last pushed entries, newest first; none where there are fewer.
    std::uint32_t FromTail(std::size_t back) const
    {
        return back < entries_.size() ? std::uint32_t(entries_.size() - 1 - back) : none;
    }
    void PopTail()
    {
        entries_.pop_back();
        --count_;
        if (entries_.empty()) {
            head_ = tail_ = none;
        } else {
            tail_ = std::uint32_t(entries_.size() - 1);
            entries_[tail_].next = none;
        }
    }

    std::uint32_t Head() const { return head_; }
    std::uint32_t Next(std::uint32_t e) const { return entries_[e].next; }
    std::size_t Count() const { return count_; }
    std::string_view Text(std::uint32_t e) const
    {
        return std::string_view(store_).substr(entries_[e].offset, entries_[e].length);
    }
    void SetText(std::uint32_t e, std::string_view text)
    {
        if (e == cached_) cached_ = none;
        Entry& entry = entries_[e];
        if (text.size() <= entry.capacity) {
            // In place: a long line of operations does not grow the store.
            std::memcpy(&store_[entry.offset], text.data(), text.size());
            entry.length = std::uint32_t(text.size());
            return;
        }
        entry.offset = std::uint32_t(store_.size());
        entry.length = entry.capacity = std::uint32_t(text.size());
        store_.append(text);
    }
    void SetNumber(std::uint32_t e, Extended value)
    {
        char buf[kMaxFloatText];
        zembo::Reread reread;
        SetText(e, std::string_view(buf, FormatFloat(value, buf, &reread)));
        if (reread.known) {
            cached_ = e;
            cachedValue_ = reread.value;
        }
    }
    // The value of an entry that SetNumber wrote last, without reading its text.
    bool CachedValue(std::uint32_t e, Extended& value) const
    {
        if (e != cached_) return false;
        value = cachedValue_;
        return true;
    }
    // Unlinks the entry after e.
    void KillValue(std::uint32_t e)
    {
        const std::uint32_t dead = entries_[e].next;
        Absorb(e, dead);
        entries_[e].next = entries_[dead].next;
        --count_;
    }
    // Unlinks the operator cur and its right operand; prev takes their place.
    void KillPV(std::uint32_t prev, std::uint32_t cur)
    {
        const std::uint32_t right = entries_[cur].next;
        if (Absorb(prev, cur)) Absorb(prev, right);
        entries_[prev].next = entries_[right].next;
        count_ -= 2;
    }

private:
    struct Entry {
        std::uint32_t offset;
        std::uint32_t length;
        std::uint32_t capacity;
        std::uint32_t next;
    };
    // The bytes of a dead entry that follow e's own become e's.
    bool Absorb(std::uint32_t e, std::uint32_t dead)
    {
        Entry& a = entries_[e];
        const Entry& d = entries_[dead];
        if (a.offset + a.capacity != d.offset || d.capacity == 0) return false;
        a.capacity += d.capacity;
        return true;
    }
    std::string store_;
    std::vector<Entry> entries_;
    std::uint32_t head_ = none;
    std::uint32_t tail_ = none;
    std::uint32_t cached_ = none;
    Extended cachedValue_ = 0;
    std::size_t count_ = 0;
};

enum class Cls : unsigned char { None, Word, Number, Plus, Minus, Times, Divide, Power, Factorial, Group, Unlisted };

Cls ClassOf(char c)
{
    if (c >= 'a' && c <= 'z') return Cls::Word;
    if ((c >= '0' && c <= '9') || c == ',') return Cls::Number;
    switch (c) {
    case '+': return Cls::Plus;
    case '-': return Cls::Minus;
    case '*': return Cls::Times;
    case '/': return Cls::Divide;
    case '^': return Cls::Power;
    case '!': return Cls::Factorial;
    case '[': return Cls::Group;
    default: return Cls::Unlisted;
    }
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// No name of the function table is longer.
constexpr std::size_t kLongestName = 32;

// The rewriting rounds, repeated until nothing changes, in one pass: a run of
// signs becomes one sign ("-" for an odd count of "-"), runs of "[" and of "]"
// become one, ":" becomes "/", and a run of k "*" becomes k/2 "^" and k%2 "*".
void Rewrite(std::string_view in, std::string& out)
{
    out.clear();
    const std::size_t n = in.size();
    for (std::size_t i = 0; i < n;) {
        const char c = in[i];
        if (c == '+' || c == '-') {
            bool minus = false;
            while (i < n && (in[i] == '+' || in[i] == '-')) minus ^= in[i++] == '-';
            out += minus ? '-' : '+';
        } else if (c == '[' || c == ']') {
            while (i < n && in[i] == c) ++i;
            out += c;
        } else if (c == '*') {
            std::size_t k = 0;
            while (i < n && in[i] == '*') ++i, ++k;
            out.append(k / 2, '^');
            if (k % 2) out += '*';
        } else if (c == ':') {
            out += '/';
            ++i;
        } else {
            // Copy the run of ordinary characters at once.
            std::size_t j = i + 1;
            while (j < n) {
                const char d = in[j];
                if (d == '+' || d == '-' || d == '[' || d == ']' || d == '*' || d == ':') break;
                ++j;
            }
            out.append(in, i, j - i);
            i = j;
        }
    }
}

// True when "[" value "]" evaluates to value again: the rewriting leaves it as it
// is and it stays one verbatim entry.
bool StableInBrackets(std::string_view v)
{
    if (!v.empty() && v.front() == '[') return false;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const char c = v[i];
        if (c == ']' || c == ':') return false;
        if (i + 1 == v.size()) break;
        const char d = v[i + 1];
        if ((c == '+' || c == '-') && (d == '+' || d == '-')) return false;
        if ((c == '*' || c == '[') && d == c) return false;
    }
    return true;
}

class Evaluator {
public:
    CalcError DoMathCalc(std::string_view text, std::string& result);
    // Leaves the text with its groups replaced in Groups(); on a failure in a group,
    // failed receives what that group's evaluation left.
    CalcError DoCalc(std::string_view text, std::string& failed);
    std::string_view Groups() const { return groups_; }
    std::string& Line() { return line_; }
    void Trim()
    {
        chain_.Trim();
        if (groups_.capacity() > ExprChain::kKeep) std::string().swap(groups_);
        if (line_.capacity() > ExprChain::kKeep) std::string().swap(line_);
        if (starts_.capacity() > ExprChain::kKeep) std::vector<std::size_t>().swap(starts_);
    }

private:
    void Tokenise();
    void PushToken(std::size_t offset, std::size_t length, Cls cls);
    CalcError SolveChain(std::string& result);
    void CountCandidates(std::size_t counts[8]) const;
    bool ApplyPass(int pass, std::uint32_t& cur, std::uint32_t prev, CalcError& code);

    ExprChain chain_;
    Cls lastCls_ = Cls::None; // class of the last pushed entry, for the sign rule
    std::string line_;                 // the line being evaluated
    std::string groups_;               // the text with the groups done so far
    std::vector<std::size_t> starts_;  // where each open group begins in it
};

// A "+" or "-" right after "*", "/" or "^" goes with the number or group that
// follows it: "-" negates that entry, "+" is dropped.
void Evaluator::PushToken(std::size_t offset, std::size_t length, Cls cls)
{
    if (cls == Cls::Number || cls == Cls::Group) {
        const std::uint32_t sign = chain_.FromTail(0);
        const std::uint32_t op = chain_.FromTail(1);
        if (op != ExprChain::none && (lastCls_ == Cls::Plus || lastCls_ == Cls::Minus)) {
            const std::string_view s = chain_.Text(sign);
            const std::string_view o = chain_.Text(op);
            if (s.size() == 1 && o.size() == 1 && (o[0] == '*' || o[0] == '/' || o[0] == '^')) {
                const bool minus = s[0] == '-';
                const std::size_t signOffset = offset - 1;
                chain_.PopTail();
                if (!minus) {
                    chain_.Push(offset, length);
                } else if (cls == Cls::Number) {
                    // The sign stands right before the digits.
                    chain_.Push(signOffset, length + 1);
                } else {
                    const std::string_view g = std::string_view(chain_.Store()).substr(offset, length);
                    std::string negated;
                    if (!g.empty() && g[0] == '-') negated.assign(g.substr(1));
                    else if (!g.empty() && g[0] == '+') negated = "-" + std::string(g.substr(1));
                    else negated = "-" + std::string(g);
                    chain_.PushText(negated);
                }
                lastCls_ = cls;
                return;
            }
        }
    }
    chain_.Push(offset, length);
    lastCls_ = cls;
}

void Evaluator::Tokenise()
{
    const std::string& s = chain_.Store();
    const std::size_t n = s.size();
    lastCls_ = Cls::None;
    Cls cls = Cls::None;
    bool nothingListed = true;
    bool inGroup = false;
    std::size_t start = 0; // token = s[start, i)
    std::size_t i = 0;
    for (; i < n; ++i) {
        const char c = s[i];
        if (inGroup) {
            if (c == ']') {
                PushToken(start, i - start, Cls::Group);
                start = i + 1;
                cls = Cls::None;
                inGroup = false;
            }
            continue;
        }
        const Cls old = cls;
        const Cls listed = ClassOf(c);
        if (listed != Cls::Unlisted) cls = listed;
        if ((c == '+' || c == '-') && nothingListed) {
            // "0" for a leading sign (once: the sign clears the flag).
            chain_.PushText("0");
            lastCls_ = Cls::Number;
        }
        if (listed != Cls::Unlisted) nothingListed = false;
        if (old == Cls::Word && cls == Cls::Number && IsDigit(c)) {
            // A name with digits ("log10") stays one word.
            std::size_t j = i;
            while (j < n && IsDigit(s[j])) ++j;
            if (j - start <= kLongestName && IsFunctionName(std::string_view(s).substr(start, j - start))) {
                cls = Cls::Word;
                i = j - 1;
                continue;
            }
        }
        if (cls != old && i > start) {
            PushToken(start, i - start, old);
            start = i;
        }
        if (cls == Cls::Group) {
            inGroup = true;
            start = i + 1;
        }
    }
    if (i > start) PushToken(start, i - start, inGroup ? Cls::Group : cls);
}

bool IsOperatorText(std::string_view t, char op) { return t.size() == 1 && t[0] == op; }

bool Evaluator::ApplyPass(int pass, std::uint32_t& cur, std::uint32_t prev, CalcError& code)
{
    const std::uint32_t next = chain_.Next(cur);
    const std::string_view text = chain_.Text(cur);
    if (pass == 1) {
        if (!IsFunction(text)) return false;
        const std::string argText(chain_.Text(next));
        Extended argValue = 0;
        if (IsNumber(argText) && !TryTextToFloat(argText, argValue)) argValue = 0;
        Extended value = 0;
        std::string textResult;
        code = DoFuncCalc(std::string(text), argText, value, argValue, textResult);
        chain_.KillValue(cur);
        if (!textResult.empty()) chain_.SetText(cur, textResult);
        else chain_.SetNumber(cur, value);
        return true;
    }
    if (pass == 2) {
        if (!IsOperatorText(chain_.Text(next), '!')) return false;
        if (!IsNumber(text)) {
            code = ceIncorrectNumber;
            return false;
        }
        if (TextToFloat(text) < 0) {
            code = ceExpressionError;
            return false;
        }
        const Extended r = Factorial(text);
        chain_.KillValue(cur);
        chain_.SetNumber(cur, r);
        return true;
    }
    static constexpr char ops[] = {'^', '/', '*', '-', '+'};
    const char op = ops[pass - 3];
    if (!IsOperatorText(text, op)) return false;
    const std::string_view right = chain_.Text(next);
    // The left operand is mostly the result just written: its value is known.
    Extended a;
    const bool known = chain_.CachedValue(prev, a);
    if ((!known && !IsNumber(chain_.Text(prev))) || !IsNumber(right)) {
        code = ceIncorrectNumber;
        return false;
    }
    if (!known) a = TextToFloat(chain_.Text(prev));
    const Extended b = TextToFloat(right);
    Extended r;
    switch (op) {
    case '^':
        if (b > 0 && b < 1 && a < 0) {
            code = ceExpressionError;
            return false;
        }
        r = Power(a, b);
        break;
    case '/':
        if (b == 0) {
            code = ceDivisionByZero;
            return false;
        }
        r = a / b;
        break;
    case '*': r = a * b; break;
    case '-': r = a - b; break;
    default: r = a + b; break;
    }
    if (std::isinf(r)) throw zembo::EOverflow();
    if (std::isnan(r)) throw zembo::EInvalidOp();
    chain_.KillPV(prev, cur);
    chain_.SetNumber(prev, r);
    cur = prev;
    return true;
}

// How many entries each pass could match; a pass with none is not scanned.
void Evaluator::CountCandidates(std::size_t counts[8]) const
{
    std::fill(counts, counts + 8, 0);
    for (std::uint32_t e = chain_.Head(); e != ExprChain::none; e = chain_.Next(e)) {
        const std::string_view t = chain_.Text(e);
        if (IsFunction(t)) ++counts[1];
        else if (t.size() == 1) {
            switch (t[0]) {
            case '!': ++counts[2]; break;
            case '^': ++counts[3]; break;
            case '/': ++counts[4]; break;
            case '*': ++counts[5]; break;
            case '-': ++counts[6]; break;
            case '+': ++counts[7]; break;
            default: break;
            }
        }
    }
}

CalcError Evaluator::SolveChain(std::string& result)
{
    CalcError code = ceNoError;
    // A reduction of passes 2 to 7 removes exactly one entry that its pass matches
    // and leaves numbers; only a function may write any text, so pass 1 recounts.
    std::size_t counts[8];
    CountCandidates(counts);
    int pass = 1;
    while (chain_.Count() > 1 && code == ceNoError && pass <= 7) {
        if (counts[pass] == 0) {
            ++pass;
            continue;
        }
        std::size_t reductions = 0;
        std::uint32_t cur = chain_.Head();
        std::uint32_t prev = cur;
        while (chain_.Next(cur) != ExprChain::none) {
            if (ApplyPass(pass, cur, prev, code)) ++reductions;
            prev = cur;
            if (code != ceNoError) break;
            if (chain_.Next(cur) != ExprChain::none) cur = chain_.Next(cur);
        }
        if (reductions == 0) ++pass;
        else if (pass == 1) CountCandidates(counts);
        else counts[pass] -= reductions;
    }
    result.assign(chain_.Text(chain_.Head()));
    return code;
}

CalcError Evaluator::DoMathCalc(std::string_view text, std::string& result)
{
    result.clear();
    if (text.empty()) return ceNoError;
    Rewrite(text, chain_.Reset(text.size()));
    Tokenise();
    if (chain_.Count() == 0) return ceNoError;
    return SolveChain(result);
}

// Replaces each round-bracket group, innermost first, by "[" its value "]".
// The open groups are suffixes of one buffer instead of one call per level, so
// deep nesting costs neither stack nor a string per level.
CalcError Evaluator::DoCalc(std::string_view text, std::string& failed)
{
    std::string& out = groups_;
    out.clear();
    starts_.clear();
    std::string value;
    // The last group replaced, "[" value "]", when evaluating it again as the only
    // content of its enclosing group gives the same value: deep nesting around one
    // long value then does not copy it once per level.
    std::size_t lastStart = std::string::npos;
    std::size_t lastEnd = std::string::npos;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '(') {
            std::size_t close;
            if (BaseArgumentGroup(text, i, close)) {
                out += '[';
                out.append(text, i + 1, close - i - 1);
                out += ']';
                i = close;
                lastStart = std::string::npos;
                continue;
            }
            starts_.push_back(out.size());
        } else if (c == ')') {
            if (starts_.empty()) continue; // unbalanced; TestBrackets keeps this out
            const std::size_t start = starts_.back();
            starts_.pop_back();
            if (start == lastStart && out.size() == lastEnd) continue;
            const CalcError code = DoMathCalc(std::string_view(out).substr(start), value);
            if (code != ceNoError) {
                failed = value;
                return code;
            }
            out.resize(start);
            out += '[';
            out += value;
            out += ']';
            if (StableInBrackets(value)) {
                lastStart = start;
                lastEnd = out.size();
            } else {
                lastStart = std::string::npos;
            }
        } else {
            std::size_t j = i + 1;
            while (j < n && text[j] != '(' && text[j] != ')') ++j;
            out.append(text, i, j - i);
            i = j - 1;
            lastStart = std::string::npos;
        }
    }
    return ceNoError;
}

// Tests the round brackets, removes the spaces and lowers the letters of the
// 8-bit code page (Latin-1), in one pass; false when the brackets do not
// balance (the text is then of no further use).
bool CompactLine(std::string& s)
{
    std::size_t depth = 0;
    bool balanced = true;
    std::size_t w = 0;
    for (std::size_t r = 0; r < s.size(); ++r) {
        const auto u = static_cast<unsigned char>(s[r]);
        if (u == ' ') continue;
        if (u == '(') ++depth;
        else if (u == ')') {
            if (depth == 0) balanced = false;
            else --depth;
        }
        const bool upper = (u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7);
        s[w++] = char(upper ? u + 0x20 : u);
    }
    if (!balanced || depth != 0) return false;
    s.resize(w);
    return true;
}

} // namespace

CalcError CalcExpression(std::string_view input, std::string& answer)
{
    // One evaluator per thread keeps its buffers from line to line; a nested call
    // (from within a function) gets its own.
    static thread_local Evaluator shared;
    static thread_local bool busy = false;
    std::optional<Evaluator> local;
    Evaluator& eval = busy ? local.emplace() : shared;
    struct Release {
        bool& flag;
        bool mine;
        Evaluator& e;
        ~Release()
        {
            if (mine) {
                e.Trim();
                flag = false;
            }
        }
    } release{busy, !busy, eval};
    busy = true;

    std::string& text = eval.Line();
    SubstituteVariables(input, text);
    answer.clear();
    if (text.empty()) return ceEmptyExpression;
    if (!CompactLine(text)) return ceBrackets;
    if (text.empty()) return ceEmptyExpression;

    // A letter, "=" and a rest: the rest is a whole expression whose number is stored.
    const bool assignment = text.size() > 2 && text[0] >= 'a' && text[0] <= 'z' && text[1] == '=';
    const std::string_view expr = assignment ? std::string_view(text).substr(2) : std::string_view(text);

    CalcError code = eval.DoCalc(expr, answer);
    if (code != ceNoError) return code;
    code = eval.DoMathCalc(eval.Groups(), answer);
    if (!assignment || code != ceNoError) return code;
    Extended value;
    if (!IsNumber(answer) || !TryTextToFloat(answer, value)) return ceFunctionError;
    return AssignVariable(text, value);
}

std::string CalcErrorToStr(int code)
{
    static const char* const texts[] = {
        "<!> no error",
        "<!> could not parse brackets",
        "<!> empty expression",
        "<!> unknown function",
        "<!> error while evaluating function",
        "<!> division by zero",
        "<!> error while evaluating expression",
        "<!> incorrect number",
        "<ok> assigned variable",
    };
    if (code < 0 || code > 8) return "Unknown error";
    return texts[code];
}

bool TestBrackets(std::string_view text)
{
    // Deleting "()" until none is left empties exactly the balanced sequences.
    std::size_t depth = 0;
    for (const char c : text) {
        if (c == '(') ++depth;
        else if (c == ')') {
            if (depth == 0) return false;
            --depth;
        }
    }
    return depth == 0;
}

bool IsNumber(std::string_view text)
{
    if (text.empty()) return false;
    const char c = text[0];
    if (!(c == '+' || c == ',' || c == '-' || c == '.' || IsDigit(c))) return false;
    if ((c == '+' || c == '-') && text.size() > 1 && IsDigit(text[1])) return true;
    // No "..", and the second "." not two places after the first.
    std::size_t first = std::string_view::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '.') continue;
        if (i + 1 < text.size() && text[i + 1] == '.') return false;
        if (first == std::string_view::npos) first = i;
        else if (i == first + 2) return false;
        else {
            // Only the second "." counts; look on for ".." alone.
            for (std::size_t k = i + 1; k + 1 < text.size(); ++k)
                if (text[k] == '.' && text[k + 1] == '.') return false;
            return true;
        }
    }
    return true;
}

bool IsFunction(std::string_view text)
{
    if (text.empty()) return false;
    const char c = text[0];
    return c == '$' || c == '=' || (c >= 'a' && c <= 'z');
}

// The factorial of the count, the value truncated toward zero.
Extended Factorial(std::string_view text)
{
    // 1754! is the largest factorial within the extended range.
    constexpr long double largest = 1754;
    const Extended v = std::trunc(TextToFloat(text));
    if (v < 0) throw zembo::EInvalidOp();
    if (v > largest) throw zembo::EOverflow();
    const int n = int(v);
    Extended r = 1;
    for (int k = 2; k <= n; ++k) r *= k;
    return r;
}

Extended Power(Extended base, Extended exponent)
{
    if (exponent == 0) return 1;
    if (base == 0 && exponent > 0) return 0;
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= 2147483647.0L) {
        const bool negative = exponent < 0;
        auto n = static_cast<std::uint32_t>(std::fabs(exponent));
        Extended result = 1;
        Extended square = base;
        bool overflow = false;
        while (n) {
            if (n & 1) {
                result *= square;
                if (std::isinf(result)) overflow = true;
            }
            n >>= 1;
            if (n) {
                square *= square;
                if (std::isinf(square)) overflow = true;
            }
            if (overflow) break;
        }
        if (!negative) {
            if (overflow) throw zembo::EOverflow();
            return result;
        }
        if (base == 0) throw zembo::EZeroDivide();
        // Beyond the range the reciprocal is below the smallest normal value.
        if (overflow) return 0;
        return 1 / result;
    }
    if (base < 0) throw zembo::EInvalidOp();
    if (base == 0) throw zembo::EZeroDivide();
    const Extended r = std::exp(exponent * std::log(base));
    if (std::isinf(r)) throw zembo::EOverflow();
    if (std::isnan(r)) throw zembo::EInvalidOp();
    return r;
}

} // namespace MathExpression
