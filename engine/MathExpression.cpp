// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/MathExpression.h"

#include "base/CharClass.h"
#include "base/Exceptions.h"
#include "base/NumberText.h"
#include "engine/EngineText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace MathExpression {

std::atomic<bool> interruptRequested{false};

using zembo::formatFloat;
using zembo::isDigit;
using zembo::isLowerLetter;
using zembo::kMaxFloatText;
using zembo::textToFloat;
using zembo::tryTextToFloat;

namespace {

// Every text of one bracket-free expression lives in one store; entries refer
// to it by offset, so a long line costs no allocation per token.
class ExprChain {
public:
    static constexpr std::uint32_t none = std::numeric_limits<std::uint32_t>::max();
    static constexpr std::size_t kKeep = 1 << 16;

    // Empties the chain and returns its store for the new text; capacity is kept.
    std::string& reset(std::size_t textSize)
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
    void trim()
    {
        if (store_.capacity() > kKeep) std::string().swap(store_);
        if (entries_.capacity() > kKeep) std::vector<Entry>().swap(entries_);
    }

    // capacity: the bytes of the store the entry owns and may overwrite.
    void push(std::size_t offset, std::size_t length, std::size_t capacity)
    {
        entries_.push_back({std::uint32_t(offset), std::uint32_t(length), std::uint32_t(capacity), none});
        const auto index = std::uint32_t(entries_.size() - 1);
        if (head_ == none) head_ = index;
        else entries_[tail_].next = index;
        tail_ = index;
        ++count_;
    }
    void push(std::size_t offset, std::size_t length) { push(offset, length, length); }
    void pushText(std::string_view text)
    {
        const std::size_t offset = store_.size();
        store_.append(text);
        push(offset, text.size());
    }

    std::uint32_t head() const { return head_; }
    std::uint32_t next(std::uint32_t e) const { return entries_[e].next; }
    std::size_t count() const { return count_; }
    std::string_view text(std::uint32_t e) const
    {
        return std::string_view(store_).substr(entries_[e].offset, entries_[e].length);
    }
    void setText(std::uint32_t e, std::string_view text)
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
    void setNumber(std::uint32_t e, Extended value)
    {
        char buf[kMaxFloatText];
        zembo::Reread reread;
        setText(e, std::string_view(buf, formatFloat(value, buf, &reread)));
        if (reread.known) {
            cached_ = e;
            cachedValue_ = reread.value;
        }
    }
    // The value of an entry that setNumber wrote last, without reading its text.
    bool cachedValue(std::uint32_t e, Extended& value) const
    {
        if (e != cached_) return false;
        value = cachedValue_;
        return true;
    }
    // Unlinks the entry after e.
    void killValue(std::uint32_t e)
    {
        const std::uint32_t dead = entries_[e].next;
        absorb(e, dead);
        entries_[e].next = entries_[dead].next;
        --count_;
    }
    // Unlinks the operator cur and its right operand; prev takes their place.
    void killPV(std::uint32_t prev, std::uint32_t cur)
    {
        const std::uint32_t right = entries_[cur].next;
        if (absorb(prev, cur)) absorb(prev, right);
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
    bool absorb(std::uint32_t e, std::uint32_t dead)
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

// The token class of every byte, looked up once per character of a line.
constexpr std::array<Cls, 256> kClasses = [] {
    std::array<Cls, 256> table{};
    table.fill(Cls::Unlisted);
    for (char c = 'a'; c <= 'z'; ++c) table[std::size_t(c)] = Cls::Word;
    for (char c = '0'; c <= '9'; ++c) table[std::size_t(c)] = Cls::Number;
    table[std::size_t(',')] = Cls::Number;
    table[std::size_t('+')] = Cls::Plus;
    table[std::size_t('-')] = Cls::Minus;
    table[std::size_t('*')] = Cls::Times;
    table[std::size_t('/')] = Cls::Divide;
    table[std::size_t('^')] = Cls::Power;
    table[std::size_t('!')] = Cls::Factorial;
    table[std::size_t('[')] = Cls::Group;
    return table;
}();

inline Cls classOf(char c) { return kClasses[static_cast<unsigned char>(c)]; }

// No name of the function table is longer.
constexpr std::size_t kLongestName = 32;

// The rewriting rounds, repeated until nothing changes, in one pass and in
// place (no rule makes the text longer): a run of signs becomes one sign ("-"
// for an odd count of "-"), runs of "[" and of "]" become one, ":" becomes "/",
// and a run of k "*" becomes k/2 "^" and k%2 "*". Returns the new length; the
// result is its own fixed point.
std::size_t rewrite(char* s, std::size_t n)
{
    std::size_t w = 0;
    std::size_t steps = 0;
    for (std::size_t i = 0; i < n;) {
        if ((++steps & 0xFFFF) == 0) checkInterrupt();
        const char c = s[i];
        if (c == '+' || c == '-') {
            bool minus = false;
            while (i < n && (s[i] == '+' || s[i] == '-')) minus ^= s[i++] == '-';
            s[w++] = minus ? '-' : '+';
        } else if (c == '[' || c == ']') {
            while (i < n && s[i] == c) ++i;
            s[w++] = c;
        } else if (c == '*') {
            std::size_t k = 0;
            while (i < n && s[i] == '*') ++i, ++k;
            for (std::size_t p = 0; p < k / 2; ++p) s[w++] = '^';
            if (k % 2) s[w++] = '*';
        } else if (c == ':') {
            s[w++] = '/';
            ++i;
        } else {
            // The run of ordinary characters at once.
            std::size_t j = i + 1;
            while (j < n && !isRewrittenByte(s[j])) ++j;
            if (w != i) std::memmove(s + w, s + i, j - i);
            w += j - i;
            i = j;
        }
    }
    return w;
}

// True when "[" value "]" evaluates to value again: the rewriting leaves it as it
// is and it stays one verbatim entry.
bool stableInBrackets(std::string_view v)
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

bool isProductOperator(std::string_view t) { return t.size() == 1 && (t[0] == '*' || t[0] == '/' || t[0] == '^'); }

// Cuts a rewritten bracket-free text into the chain's entries, in order, and
// hands each to the sink: sink.push(offset, length, cls) for a piece of the
// text, sink.pushText(text, cls) for a text made here (the "0" before a leading
// sign, a negated group). A sink that returns false stops the cutting.
//
// The sign rule: a "+" or "-" right after a one-character "*", "/" or "^" entry,
// or right after a function's name, goes with the number or group that follows
// it: "-" negates that entry, "+" is dropped. Such a sign is held back until the
// next entry shows whether it goes.
//
// What may stand side by side: an operand (a number, a group, any other term) or
// a "!" is followed by an operator, never by another operand or a name; a name is
// followed by its argument; an operator is one character. Whatever else the
// tokeniser meets ends it with the code in error(), before anything is evaluated.
template <class Text, class Sink>
class Tokeniser {
public:
    // first: the text starts the chain (a later piece of it has no leading sign).
    Tokeniser(const Text& s, Sink& sink, bool first = true) : s_(s), sink_(sink), nothingListed_(first) {}
    bool Run();
    CalcError error() const { return error_; }
    // The class of the one entry of a text that is a single term.
    bool lone(Cls& cls) const
    {
        cls = firstCls_;
        return count_ == 1;
    }

private:
    enum class Kind : unsigned char { Start, Operand, Name, Operator, Factorial };

    bool emit(std::size_t offset, std::size_t length, Cls cls)
    {
        if (!check(std::string_view(s_).substr(offset, length), cls, offset)) return false;
        return sink_.push(offset, length, cls);
    }
    bool emitText(std::string_view text, Cls cls)
    {
        if (!check(text, cls, std::string_view::npos)) return false;
        return sink_.pushText(text, cls);
    }
    // offset: where the text stands in s_, npos for a text made here.
    bool check(std::string_view text, Cls cls, std::size_t offset);
    bool fail(CalcError code)
    {
        error_ = code;
        return false;
    }
    // The last name has nothing to apply to: looked up in the table only now.
    bool failName()
    {
        const std::string_view name = nameOffset_ == std::string_view::npos
                                          ? std::string_view(madeName_)
                                          : std::string_view(s_).substr(nameOffset_, nameLength_);
        return fail(name.size() <= kLongestName && isFunctionName(name) ? CalcError::FunctionError
                                                                        : CalcError::UnknownFunction);
    }
    bool token(std::size_t offset, std::size_t length, Cls cls);

    const Text& s_;
    Sink& sink_;
    bool signJoins_ = false; // the last entry is a one-character "*", "/" or "^", or a name
    bool held_ = false;      // a sign of one character waits at heldOffset_
    std::size_t heldOffset_ = 0;
    Cls heldCls_ = Cls::None;
    bool nothingListed_;
    std::string negated_;
    Kind last_ = Kind::Start;
    std::size_t nameOffset_ = 0; // the last name, in s_ or, at npos, in madeName_
    std::size_t nameLength_ = 0;
    std::string madeName_;
    CalcError error_ = CalcError::NoError;
    std::size_t count_ = 0;
    Cls firstCls_ = Cls::None;
};

template <class Text, class Sink>
bool Tokeniser<Text, Sink>::check(std::string_view text, Cls cls, std::size_t offset)
{
    Kind kind = Kind::Operand;
    switch (cls) {
    case Cls::Plus:
    case Cls::Minus:
    case Cls::Times:
    case Cls::Divide:
    case Cls::Power:
    case Cls::Factorial:
        // "//", "^^", "!!": no rule joins them.
        if (text.size() != 1) return fail(CalcError::ExpressionError);
        kind = cls == Cls::Factorial ? Kind::Factorial : Kind::Operator;
        break;
    case Cls::Group:
        // A name in square brackets is still a name, except as an argument.
        if (last_ != Kind::Name && isFunction(text)) kind = Kind::Name;
        break;
    default:
        if (isFunction(text)) kind = Kind::Name;
        break;
    }
    if (last_ == Kind::Name && kind != Kind::Operand) return failName();
    if ((last_ == Kind::Operand || last_ == Kind::Factorial) && (kind == Kind::Operand || kind == Kind::Name))
        return fail(CalcError::ExpressionError);
    if (kind == Kind::Name) {
        nameOffset_ = offset;
        nameLength_ = text.size();
        if (offset == std::string_view::npos) madeName_.assign(text);
    }
    signJoins_ = kind == Kind::Name || (kind == Kind::Operator && isProductOperator(text));
    last_ = kind;
    if (count_++ == 0) firstCls_ = cls;
    return true;
}

template <class Text, class Sink>
bool Tokeniser<Text, Sink>::token(std::size_t offset, std::size_t length, Cls cls)
{
    if (held_) {
        held_ = false;
        if (cls == Cls::Number || cls == Cls::Group) {
            if (s_[heldOffset_] == '+') return emit(offset, length, cls);
            // The sign stands right before the digits.
            if (cls == Cls::Number) return emit(offset - 1, length + 1, cls);
            const std::string_view g = std::string_view(s_).substr(offset, length);
            if (!g.empty() && g[0] == '-') negated_.assign(g.substr(1));
            else if (!g.empty() && g[0] == '+') negated_ = "-" + std::string(g.substr(1));
            else negated_ = "-" + std::string(g);
            return emitText(negated_, cls);
        }
        if (!emit(heldOffset_, 1, heldCls_)) return false;
    }
    if ((cls == Cls::Plus || cls == Cls::Minus) && length == 1 && signJoins_) {
        held_ = true;
        heldOffset_ = offset;
        heldCls_ = cls;
        return true;
    }
    return emit(offset, length, cls);
}

template <class Text, class Sink>
bool Tokeniser<Text, Sink>::Run()
{
    // A view stays where it is: read it from a local, not through the member. The
    // chain's store may move while entries are pushed, so it is read where it is.
    using Local = std::conditional_t<std::is_same_v<Text, std::string_view>, const std::string_view, const Text&>;
    Local s = s_;
    const std::size_t n = s.size();
    Cls cls = Cls::None;
    bool nothingListed = nothingListed_;
    bool inGroup = false;
    std::size_t start = 0; // token = s[start, i)
    std::size_t i = 0;
    for (; i < n; ++i) {
        if ((i & 0xFFFF) == 0) checkInterrupt();
        const char c = s[i];
        if (inGroup) {
            if (c == ']') {
                if (!token(start, i - start, Cls::Group)) return false;
                start = i + 1;
                cls = Cls::None;
                inGroup = false;
            }
            continue;
        }
        const Cls old = cls;
        const Cls listed = classOf(c);
        if (listed != Cls::Unlisted) cls = listed;
        if ((c == '+' || c == '-') && nothingListed) {
            // "0" for a leading sign (once: the sign clears the flag).
            if (!emitText("0", Cls::Number)) return false;
        }
        if (listed != Cls::Unlisted) nothingListed = false;
        if (old == Cls::Word && cls == Cls::Number && isDigit(c)) {
            // A name with digits ("log10") stays one word.
            std::size_t j = i;
            while (j < n && isDigit(s[j])) ++j;
            if (j - start <= kLongestName && isFunctionName(std::string_view(s).substr(start, j - start))) {
                cls = Cls::Word;
                i = j - 1;
                continue;
            }
        }
        if (cls != old && i > start) {
            if (!token(start, i - start, old)) return false;
            start = i;
        }
        if (cls == Cls::Group) {
            inGroup = true;
            start = i + 1;
        }
    }
    if (i > start && !token(start, i - start, inGroup ? Cls::Group : cls)) return false;
    if (held_) {
        held_ = false;
        if (!emit(heldOffset_, 1, heldCls_)) return false;
    }
    // A name with nothing to apply to (a text in square brackets on its own is verbatim).
    if (last_ == Kind::Name && !(count_ == 1 && firstCls_ == Cls::Group)) return failName();
    return true;
}

// Builds the chain from the tokeniser's entries; the text is the chain's store.
struct ChainBuilder {
    ExprChain& chain;
    bool push(std::size_t offset, std::size_t length, Cls)
    {
        chain.push(offset, length);
        return true;
    }
    bool pushText(std::string_view text, Cls)
    {
        chain.pushText(text);
        return true;
    }
};

bool isOperatorText(std::string_view t, char op) { return t.size() == 1 && t[0] == op; }

// The factorial of the count, the value truncated toward zero.
Extended factorialOf(Extended count)
{
    // 1754! is the largest factorial within the extended range.
    constexpr long double largest = 1754;
    const Extended v = std::trunc(count);
    if (v < 0) throw zembo::EInvalidOp();
    if (v > largest) throw zembo::EOverflow();
    const int n = int(v);
    Extended r = 1;
    for (int k = 2; k <= n; ++k) r *= k;
    return r;
}

// The reduction passes over a bracket-free chain, in the order they run: the
// functions are applied, then "!", then one level of operators after the other,
// each pass from left to right until it finds nothing more.
enum class Pass : unsigned char { Functions, Factorials, Powers, Quotients, Products, Differences, Sums, None };
constexpr std::size_t kPassCount = std::size_t(Pass::None);

constexpr Pass nextPass(Pass pass) { return Pass(int(pass) + 1); }

// The operator that an operator pass reduces.
constexpr char operatorOf(Pass pass)
{
    switch (pass) {
    case Pass::Powers: return '^';
    case Pass::Quotients: return '/';
    case Pass::Products: return '*';
    case Pass::Differences: return '-';
    case Pass::Sums: return '+';
    default: return 0;
    }
}

// The pass that reduces an entry of one character: "!" or an operator.
constexpr Pass passOfSign(char c)
{
    switch (c) {
    case '!': return Pass::Factorials;
    case '^': return Pass::Powers;
    case '/': return Pass::Quotients;
    case '*': return Pass::Products;
    case '-': return Pass::Differences;
    case '+': return Pass::Sums;
    default: return Pass::None;
    }
}

// The pass that reduces an entry of this text: a function name, "!" or an operator.
Pass passOf(std::string_view text)
{
    if (isFunction(text)) return Pass::Functions;
    return text.size() == 1 ? passOfSign(text[0]) : Pass::None;
}

// One operation of the chain into r; CalcError::NoError, or the code the passes report
// for an operation they refuse. Power throws the EMathError family. Inline: each
// operation of a long line passes here.
inline CalcError operate(char op, Extended a, Extended b, Extended& r)
{
    switch (op) {
    case '^':
        // A root of a negative number.
        if (b > 0 && b < 1 && a < 0) return CalcError::ExpressionError;
        r = power(a, b);
        return CalcError::NoError;
    case '/':
        if (b == 0) return CalcError::DivisionByZero;
        r = a / b;
        return CalcError::NoError;
    case '*': r = a * b; return CalcError::NoError;
    case '-': r = a - b; return CalcError::NoError;
    default: r = a + b; return CalcError::NoError;
    }
}

// The stream below may stand aside; the tests compare it with the passes.
constexpr std::size_t kPiece = 1 << 16;
thread_local bool streamEnabled = true;

// Evaluates the common chain, operands joined by one-character operators, as it
// is cut: the operators wait on a stack by precedence, so no chain is built and
// a line of megabytes needs no memory of its own. The passes reduce the same
// tree: the functions, then "!", then one level of "^", "/", "*", "-", "+" after
// the other, each from left to right; so the same operations meet the same
// operands, each result through its 15-digit text. A failing operation does not
// stop the stream: it notes the failure and goes on, and of all failures reports
// the one the passes meet first (the earliest pass, then the leftmost), as they
// would report it. Any other shape makes the stream give up with nothing changed
// (the functions it calls have no effects); the passes then decide.
class Stream {
public:
    // Starts a new chain.
    void reset()
    {
        count_ = 0;
        pending_ = 0;
        expectOperand_ = true;
        gaveUp_ = false;
        function_ = {};
        order_ = 0;
        failure_ = Failure{};
    }
    // The text that push offsets refer to: the whole chain, or its next piece.
    void setText(std::string_view text) { text_ = text; }
    // Before the text that pieces refer to goes: operands keep their own copies.
    void detach();

    bool push(std::size_t offset, std::size_t length, Cls cls)
    {
        return take(std::string_view(text_.data() + offset, length), cls, false);
    }
    bool pushText(std::string_view text, Cls cls) { return take(text, cls, true); }
    bool gaveUp() const { return gaveUp_; }
    // The answer, or false when the passes must evaluate the line. A failure the
    // passes would report is returned as its code, or thrown as its fault.
    bool finish(std::string& result, CalcError& code);

private:
    struct Operand {
        std::string_view text; // a term as it stands, or a text of its own in own
        bool computed = false; // a result: raw is the value before its round trip
        bool readable = false; // and value what reading its text gives
        bool failed = false;   // the result of an operation that failed, or of one on such a result
        Extended raw = 0;
        Extended value = 0;
        zembo::Rounded15 rounded{};
        std::string own;
    };
    struct Failure {
        bool set = false;
        Pass pass = Pass::None;
        std::size_t order = 0;
        CalcError code = CalcError::NoError;
        std::exception_ptr fault;
    };
    static constexpr int kDepth = 8; // one operator per precedence level, five levels

    bool take(std::string_view text, Cls cls, bool made);
    bool giveUp()
    {
        gaveUp_ = true;
        return false;
    }
    // Notes a failure of the operation at (pass, order); o becomes a failed result.
    void fail(Operand& o, Pass pass, std::size_t order, CalcError code, std::exception_ptr fault = nullptr);
    // The failure the passes report for an operand that does not read as a number.
    void failUnread(Operand& o, Pass pass, std::size_t order, const Operand& unread);
    void apply(std::string_view argument);
    void applyFactorial();
    void reduce();
    void setResult(Operand& o, Extended r);
    static void own(Operand& o, std::string_view text)
    {
        o.own.assign(text);
        o.text = o.own;
    }
    static bool valueOf(const Operand& o, Extended& value);
    static void markFailed(Operand& o)
    {
        o.failed = true;
        o.computed = false;
        o.text = {};
    }
    static std::string textOf(const Operand& o);

    std::string_view text_;
    Operand operands_[kDepth];
    int count_ = 0;
    char operators_[kDepth];
    std::size_t operatorOrders_[kDepth];
    int pending_ = 0;
    bool expectOperand_ = true;
    bool gaveUp_ = false;
    std::string_view function_; // a name waiting for its argument
    std::size_t functionOrder_ = 0;
    std::string functionOwn_;
    std::size_t order_ = 0; // entries taken so far: the passes' left-to-right order
    Failure failure_;
};

// An operator binds the tighter the earlier its pass runs; 0 for no operator.
constexpr int precedence(char op)
{
    const Pass pass = passOfSign(op);
    return pass >= Pass::Powers && pass != Pass::None ? int(Pass::None) - int(pass) : 0;
}
static_assert(precedence('^') > precedence('/') && precedence('/') > precedence('*')
              && precedence('*') > precedence('-') && precedence('-') > precedence('+') && precedence('+') > 0
              && precedence('!') == 0);

// A name of the table, letters and digits only: no assignment, nothing unknown.
bool plainFunction(std::string_view name)
{
    if (name.size() > kLongestName) return false;
    for (const char c : name)
        if (!(isLowerLetter(c) || isDigit(c))) return false;
    return isFunctionName(name);
}

// An operand the passes take as an operand: not a word they would apply, not a
// text they would take for an operator.
bool plainOperand(std::string_view text, Cls cls)
{
    if (cls != Cls::Number && cls != Cls::Group) return false;
    if (isFunction(text)) return false;
    if (text.size() != 1) return true;
    const char c = text[0];
    return !(c == '+' || c == '-' || c == '*' || c == '/' || c == '^' || c == '!');
}

std::exception_ptr convertFault(std::string_view text) { return std::make_exception_ptr(zembo::notAFloatValue(text)); }

void Stream::setResult(Operand& o, Extended r)
{
    o.computed = true;
    o.failed = false;
    o.raw = r;
    o.text = {};
    // The text itself is written only if the result is the answer.
    o.rounded = zembo::round15(r);
    const zembo::Reread reread = zembo::roundTrip(o.rounded, r);
    o.readable = reread.known;
    o.value = reread.value;
}

bool Stream::valueOf(const Operand& o, Extended& value)
{
    if (o.computed) {
        value = o.value;
        return o.readable;
    }
    // A text that starts with a digit and converts has at most one ".": it
    // passes the number test too.
    if (!o.text.empty() && isDigit(o.text[0])) return tryTextToFloat(o.text, value);
    return isNumber(o.text) && tryTextToFloat(o.text, value);
}

std::string Stream::textOf(const Operand& o)
{
    if (!o.computed) return std::string(o.text);
    char buf[kMaxFloatText];
    return std::string(buf, zembo::writeRounded(o.rounded, buf));
}

void Stream::fail(Operand& o, Pass pass, std::size_t order, CalcError code, std::exception_ptr fault)
{
    markFailed(o);
    if (failure_.set && (failure_.pass < pass || (failure_.pass == pass && failure_.order < order))) return;
    failure_ = Failure{true, pass, order, code, std::move(fault)};
}

void Stream::failUnread(Operand& o, Pass pass, std::size_t order, const Operand& unread)
{
    const std::string text = textOf(unread);
    if (!isNumber(text)) fail(o, pass, order, CalcError::IncorrectNumber);
    else fail(o, pass, order, CalcError::NoError, convertFault(text));
}

void Stream::detach()
{
    for (int k = 0; k < count_; ++k) {
        Operand& o = operands_[k];
        if (!o.computed && !o.failed && o.text.data() != o.own.data()) own(o, o.text);
    }
    if (!function_.empty() && function_.data() != functionOwn_.data()) {
        functionOwn_.assign(function_);
        function_ = functionOwn_;
    }
}

bool Stream::take(std::string_view text, Cls cls, bool made)
{
    if (gaveUp_) return false;
    const std::size_t order = order_++;
    if (!function_.empty()) {
        if (cls != Cls::Number && cls != Cls::Group) return giveUp();
        apply(text);
        return !gaveUp_;
    }
    if (expectOperand_) {
        if (count_ == kDepth) return giveUp();
        if (cls == Cls::Word) {
            if (!plainFunction(text)) return giveUp();
            function_ = text;
            functionOrder_ = order;
            return true;
        }
        if (!plainOperand(text, cls)) return giveUp();
        Operand& o = operands_[count_++];
        o.computed = false;
        o.failed = false;
        // A text made by the tokeniser lives only until its next one.
        if (made) own(o, text);
        else o.text = text;
        expectOperand_ = false;
        return true;
    }
    if (text.size() != 1) return giveUp();
    if (cls == Cls::Factorial) {
        applyFactorial();
        return true;
    }
    const int level = precedence(text[0]);
    if (level == 0 || cls == Cls::Group || cls == Cls::Number) return giveUp();
    while (pending_ > 0 && precedence(operators_[pending_ - 1]) >= level) reduce();
    operators_[pending_] = text[0];
    operatorOrders_[pending_++] = order;
    expectOperand_ = true;
    return true;
}

void Stream::apply(std::string_view argument)
{
    const std::size_t order = functionOrder_;
    const std::string name(function_);
    function_ = {};
    Operand& o = operands_[count_++];
    expectOperand_ = false;
    // As the passes give it: the argument's value when it reads as a number, else 0;
    // a number beyond the range is a fault.
    Extended argumentValue = 0;
    if (isNumber(argument) && !tryTextToFloat(argument, argumentValue)) {
        if (zembo::isNumberText(argument) && !readsArgumentText(name))
            return fail(o, Pass::Functions, order, CalcError::NoError, convertFault(argument));
        argumentValue = 0;
    }
    Extended value = 0;
    std::string textResult;
    try {
        const CalcError code = doFuncCalc(name, std::string(argument), value, argumentValue, textResult);
        if (code != CalcError::NoError) return fail(o, Pass::Functions, order, code);
    } catch (const zembo::Exception&) {
        return fail(o, Pass::Functions, order, CalcError::NoError, std::current_exception());
    }
    if (textResult.empty()) return setResult(o, value);
    // A text the passes would apply as a function again, or take for an operator.
    if (!plainOperand(textResult, Cls::Group)) {
        giveUp();
        return;
    }
    o.computed = false;
    o.failed = false;
    o.own = std::move(textResult);
    o.text = o.own;
}

void Stream::applyFactorial()
{
    const std::size_t order = order_ - 1;
    Operand& o = operands_[count_ - 1];
    if (o.failed) return;
    Extended v;
    if (!valueOf(o, v)) return failUnread(o, Pass::Factorials, order, o);
    if (v < 0) return fail(o, Pass::Factorials, order, CalcError::ExpressionError);
    try {
        setResult(o, factorialOf(v));
    } catch (const zembo::Exception&) {
        fail(o, Pass::Factorials, order, CalcError::NoError, std::current_exception());
    }
}

void Stream::reduce()
{
    --pending_;
    const char op = operators_[pending_];
    const std::size_t order = operatorOrders_[pending_];
    const Pass pass = passOfSign(op);
    Operand& a = operands_[count_ - 2];
    const Operand& right = operands_[count_ - 1];
    --count_;
    // Its failure would come after the one that made the operand.
    if (a.failed || right.failed) return markFailed(a);
    Extended x, y;
    const bool readLeft = valueOf(a, x);
    const bool readRight = valueOf(right, y);
    if (!readLeft || !readRight) {
        // As the passes test them: both texts first, then the left one is read.
        const std::string left = textOf(a);
        if (!isNumber(left) || !isNumber(textOf(right))) return fail(a, pass, order, CalcError::IncorrectNumber);
        return fail(a, pass, order, CalcError::NoError, convertFault(readLeft ? textOf(right) : left));
    }
    Extended r = 0;
    try {
        if (const CalcError code = operate(op, x, y, r); code != CalcError::NoError) return fail(a, pass, order, code);
    } catch (const zembo::Exception&) {
        return fail(a, pass, order, CalcError::NoError, std::current_exception());
    }
    if (std::isinf(r)) return fail(a, pass, order, CalcError::NoError, std::make_exception_ptr(zembo::EOverflow()));
    if (std::isnan(r)) return fail(a, pass, order, CalcError::NoError, std::make_exception_ptr(zembo::EInvalidOp()));
    setResult(a, r);
}

bool Stream::finish(std::string& result, CalcError& code)
{
    if (gaveUp_ || !function_.empty()) return false;
    code = CalcError::NoError;
    if (count_ == 0) {
        result.clear();
        return true;
    }
    // An operator at the end has no right operand: the passes leave it alone.
    if (expectOperand_) --pending_;
    while (pending_ > 0) reduce();
    if (failure_.set) {
        result.clear();
        if (failure_.fault) std::rethrow_exception(failure_.fault);
        code = failure_.code;
        return true;
    }
    const Operand& o = operands_[0];
    if (o.computed) {
        char buf[kMaxFloatText];
        result.assign(buf, zembo::writeRounded(o.rounded, buf));
    } else {
        result.assign(o.text);
    }
    return true;
}

// Where the open groups begin in the output, innermost last; groups opened one
// right after the other begin at the same place and take one record.
class OpenGroups {
public:
    void clear() { runs_.clear(); }
    bool empty() const { return runs_.empty(); }
    void push(std::size_t start)
    {
        if (!runs_.empty() && runs_.back().start == start) ++runs_.back().count;
        else runs_.push_back({start, 1});
    }
    std::size_t pop()
    {
        const std::size_t start = runs_.back().start;
        if (--runs_.back().count == 0) runs_.pop_back();
        return start;
    }
    void trim()
    {
        if (runs_.capacity() > ExprChain::kKeep) std::vector<Run>().swap(runs_);
    }

private:
    struct Run {
        std::size_t start;
        std::size_t count;
    };
    std::vector<Run> runs_;
};

// Digits, points and the separator, starting with a digit or ",": one number
// entry, which the rewriting and the tokeniser leave as it is.
bool plainNumber(std::string_view text)
{
    if (text.empty() || !(isDigit(text[0]) || text[0] == ',')) return false;
    const char separator = zembo::DecimalSeparator;
    const bool plainSeparator = classOf(separator) == Cls::Unlisted && separator != ']' && separator != ':';
    for (const char c : text)
        if (!isDigit(c) && c != ',' && c != '.' && !(c == separator && plainSeparator)) return false;
    return true;
}

// An answer as the engine writes numbers, or a number typed plainly: what "ans" may
// stand for. By its characters alone: every such text reads as a number.
bool numberAnswer(std::string_view answer)
{
    if (answer.empty() || answer.size() > kMaxAnswerText || !isNumber(answer)) return false;
    bool digit = false;
    for (const char c : answer) {
        if (isDigit(c)) digit = true;
        else if (c != '-' && c != 'E' && c != zembo::DecimalSeparator) return false;
    }
    return digit;
}

// Digits with at most one separator: a number that reads, without reading it.
bool plainDigits(std::string_view term)
{
    if (term.empty() || term.size() > 4000) return false;
    int separators = 0;
    for (const char c : term) {
        if (c == zembo::DecimalSeparator) ++separators;
        else if (!isDigit(c)) return false;
    }
    return separators <= 1 && term.size() > std::size_t(separators);
}

// A text that is a single term is its own value, verbatim; a term that should be
// a number and is none is an error, never an answer.
CalcError loneTerm(Cls cls, const std::string& term)
{
    Extended value;
    if (plainDigits(term)) return CalcError::NoError;
    if (cls == Cls::Number || cls == Cls::None) {
        // "." reads as 0 inside an operation, but is no number on its own.
        const bool digit = std::any_of(term.begin(), term.end(), [](char c) { return isDigit(c); });
        // Beyond the range: the same fault as in an operation.
        if (!digit || !isNumber(term) || !zembo::readNumber(term, value)) return CalcError::IncorrectNumber;
    }
    return CalcError::NoError;
}

class Evaluator {
public:
    // Evaluates buffer[from, end); the rewriting happens in place, shortening the buffer.
    CalcError doMathCalc(std::string& buffer, std::size_t from, std::string& result);
    // Leaves the text with its groups replaced in groups_; on a failure in a group,
    // failed receives what that group's evaluation left. With pieces, the finished
    // front of a long result goes to the top-level stream as it is made.
    CalcError doCalc(std::string_view text, std::string& failed, bool pieces);
    // doCalc, then the bracket-free rest it leaves: the answer of a text with groups.
    CalcError evaluateGroups(std::string_view text, std::string& result);
    // Whether the rewriting can change any text that this line gives.
    void setRewriting(bool rewrite) { rewrite_ = rewrite; }
    std::string& Line() { return line_; }
    void trim()
    {
        chain_.trim();
        if (groups_.capacity() > ExprChain::kKeep) std::string().swap(groups_);
        if (line_.capacity() > ExprChain::kKeep) std::string().swap(line_);
        starts_.trim();
    }

private:
    struct Pieces {
        bool fed = false;                       // a piece went to the top-level stream
        std::size_t scanned = 0;                // groups_ is scanned up to here
        bool inGroup = false;                   // the tokeniser's group state there
        std::size_t closed = std::string::npos; // where the last "]" ended a group
        std::size_t cut = 0;                    // the last place to cut before, 0 for none
        CalcError error = CalcError::NoError;   // entries that cannot stand side by side
    };
    // The bracket-free top level after doCalc with pieces: the answer, or false
    // when the stream gave up and the line must be evaluated again by the passes.
    bool finishPieces(std::string& result, CalcError& code);
    void scanForCut();
    void feedPiece(std::size_t end);

    using PassCounts = std::array<std::size_t, kPassCount>;
    CalcError solveChain(std::string& result);
    void countCandidates(PassCounts& counts) const;
    bool applyPass(Pass pass, std::uint32_t& cur, std::uint32_t prev, CalcError& code);
    bool applyFunction(std::uint32_t cur, CalcError& code);
    bool applyFactorial(std::uint32_t cur, CalcError& code);
    bool applyOperator(char op, std::uint32_t& cur, std::uint32_t prev, CalcError& code);

    ExprChain chain_;
    Stream stream_; // a bracket-free expression at a time
    Stream top_;    // the top level, fed in pieces
    Pieces pieces_;
    bool rewrite_ = true;
    std::string line_;   // the line being evaluated
    std::string groups_; // the text with the groups done so far
    OpenGroups starts_;  // where each open group begins in it
};

// One reduction of the pass at cur (prev is the entry before it); false when
// cur is none of the pass's, or when code tells why the chain cannot be reduced.
bool Evaluator::applyPass(Pass pass, std::uint32_t& cur, std::uint32_t prev, CalcError& code)
{
    switch (pass) {
    case Pass::Functions: return applyFunction(cur, code);
    case Pass::Factorials: return applyFactorial(cur, code);
    default: return applyOperator(operatorOf(pass), cur, prev, code);
    }
}

// A function name and its argument after it become the function's result.
bool Evaluator::applyFunction(std::uint32_t cur, CalcError& code)
{
    const std::string_view name = chain_.text(cur);
    if (!isFunction(name)) return false;
    const std::string argText(chain_.text(chain_.next(cur)));
    Extended argValue = 0;
    if (isNumber(argText) && !tryTextToFloat(argText, argValue)) {
        // A number beyond the range is no text that counts as 0.
        if (zembo::isNumberText(argText) && !readsArgumentText(name)) textToFloat(argText);
        argValue = 0;
    }
    Extended value = 0;
    std::string textResult;
    code = doFuncCalc(std::string(name), argText, value, argValue, textResult);
    chain_.killValue(cur);
    if (!textResult.empty()) chain_.setText(cur, textResult);
    else chain_.setNumber(cur, value);
    return true;
}

// A number and the "!" after it become its factorial.
bool Evaluator::applyFactorial(std::uint32_t cur, CalcError& code)
{
    if (!isOperatorText(chain_.text(chain_.next(cur)), '!')) return false;
    const std::string_view text = chain_.text(cur);
    if (!isNumber(text)) {
        code = CalcError::IncorrectNumber;
        return false;
    }
    if (textToFloat(text) < 0) {
        code = CalcError::ExpressionError;
        return false;
    }
    const Extended r = factorial(text);
    chain_.killValue(cur);
    chain_.setNumber(cur, r);
    return true;
}

// The operator op at cur with the numbers on either side becomes their result, in
// prev's place, where cur goes on.
bool Evaluator::applyOperator(char op, std::uint32_t& cur, std::uint32_t prev, CalcError& code)
{
    if (!isOperatorText(chain_.text(cur), op)) return false;
    const std::string_view right = chain_.text(chain_.next(cur));
    // The left operand is mostly the result just written: its value is known.
    Extended a;
    const bool known = chain_.cachedValue(prev, a);
    if ((!known && !isNumber(chain_.text(prev))) || !isNumber(right)) {
        code = CalcError::IncorrectNumber;
        return false;
    }
    if (!known) a = textToFloat(chain_.text(prev));
    const Extended b = textToFloat(right);
    Extended r = 0;
    code = operate(op, a, b, r);
    if (code != CalcError::NoError) return false;
    if (std::isinf(r)) throw zembo::EOverflow();
    if (std::isnan(r)) throw zembo::EInvalidOp();
    chain_.killPV(prev, cur);
    chain_.setNumber(prev, r);
    cur = prev;
    return true;
}

// How many entries each pass could match; a pass with none is not scanned.
void Evaluator::countCandidates(PassCounts& counts) const
{
    counts.fill(0);
    for (std::uint32_t e = chain_.head(); e != ExprChain::none; e = chain_.next(e))
        if (const Pass pass = passOf(chain_.text(e)); pass != Pass::None) ++counts[std::size_t(pass)];
}

CalcError Evaluator::solveChain(std::string& result)
{
    CalcError code = CalcError::NoError;
    // A reduction of any pass but the functions removes exactly one entry that its
    // pass matches and leaves numbers; only a function may write any text, so the
    // functions pass recounts.
    PassCounts counts;
    countCandidates(counts);
    Pass pass = Pass::Functions;
    while (chain_.count() > 1 && code == CalcError::NoError && pass != Pass::None) {
        std::size_t& candidates = counts[std::size_t(pass)];
        if (candidates == 0) {
            pass = nextPass(pass);
            continue;
        }
        std::size_t reductions = 0;
        std::uint32_t cur = chain_.head();
        std::uint32_t prev = cur;
        std::size_t steps = 0;
        while (chain_.next(cur) != ExprChain::none) {
            if ((++steps & 0xFFFF) == 0) checkInterrupt();
            if (applyPass(pass, cur, prev, code)) ++reductions;
            prev = cur;
            if (code != CalcError::NoError) break;
            if (chain_.next(cur) != ExprChain::none) cur = chain_.next(cur);
        }
        if (reductions == 0) pass = nextPass(pass);
        else if (pass == Pass::Functions) countCandidates(counts);
        else candidates -= reductions;
    }
    result.assign(chain_.text(chain_.head()));
    return code;
}

CalcError Evaluator::doMathCalc(std::string& buffer, std::size_t from, std::string& result)
{
    result.clear();
    if (buffer.size() == from) return CalcError::NoError;
    if (rewrite_ || !streamEnabled) buffer.resize(from + rewrite(&buffer[from], buffer.size() - from));
    const std::string_view text = std::string_view(buffer).substr(from);
    Cls lone = Cls::None;
    if (streamEnabled) {
        stream_.reset();
        stream_.setText(text);
        Tokeniser tokens(text, stream_);
        const bool ran = tokens.Run();
        // Entries that cannot stand side by side are found before anything is
        // evaluated, by the stream's cutting as by the passes'.
        if (tokens.error() != CalcError::NoError) return tokens.error();
        CalcError code = CalcError::NoError;
        if (ran && stream_.finish(result, code)) {
            if (code != CalcError::NoError) return code;
            return tokens.lone(lone) ? loneTerm(lone, result) : CalcError::NoError;
        }
    }
    std::string& store = chain_.reset(text.size());
    store.assign(text);
    ChainBuilder builder{chain_};
    Tokeniser tokens(store, builder);
    tokens.Run();
    if (tokens.error() != CalcError::NoError) return tokens.error();
    if (chain_.count() == 0) return CalcError::NoError;
    const CalcError code = solveChain(result);
    if (code == CalcError::NoError && tokens.lone(lone)) return loneTerm(lone, result);
    return code;
}

// Replaces each round-bracket group, innermost first, by "[" its value "]".
// The open groups are suffixes of one buffer instead of one call per level, so
// deep nesting costs neither stack nor a string per level.
CalcError Evaluator::doCalc(std::string_view text, std::string& failed, bool pieces)
{
    std::string& out = groups_;
    out.clear();
    // Most groups are no longer than their value: one allocation for the line.
    out.reserve(text.size() + 64);
    starts_.clear();
    pieces_ = Pieces{};
    if (pieces) {
        top_.reset();
        pieces = streamEnabled;
    }
    std::string value;
    // The last group replaced, "[" value "]", when evaluating it again as the only
    // content of its enclosing group gives the same value: deep nesting around one
    // long value then does not copy it once per level.
    std::size_t lastStart = std::string::npos;
    std::size_t lastEnd = std::string::npos;
    const std::size_t n = text.size();
    std::size_t steps = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if ((++steps & 0xFFFF) == 0) checkInterrupt();
        const char c = text[i];
        if (c == '(') {
            std::size_t close;
            if (baseArgumentGroup(text, i, close)) {
                out += '[';
                out.append(text, i + 1, close - i - 1);
                out += ']';
                i = close;
                lastStart = std::string::npos;
            } else {
                starts_.push(out.size());
                continue;
            }
        } else if (c == ')') {
            if (starts_.empty()) continue; // unbalanced: such a line ends before, as CalcError::Brackets
            const std::size_t start = starts_.pop();
            if (start == lastStart && out.size() == lastEnd) continue;
            const std::string_view inside = std::string_view(out).substr(start);
            if (plainNumber(inside)) {
                // One number entry that no pass touches: its own value.
                value.assign(inside);
            } else if (const CalcError code = doMathCalc(out, start, value); code != CalcError::NoError) {
                failed = value;
                return code;
            }
            out.resize(start);
            out += '[';
            out += value;
            out += ']';
            if (stableInBrackets(value)) {
                lastStart = start;
                lastEnd = out.size();
            } else {
                lastStart = std::string::npos;
            }
        } else {
            // At the top level a long run goes on in pieces, each fed before the next.
            const std::size_t stop = pieces && starts_.empty() ? std::min(n, i + kPiece) : n;
            std::size_t j = i + 1;
            while (j < stop && text[j] != '(' && text[j] != ')') ++j;
            out.append(text, i, j - i);
            i = j - 1;
            lastStart = std::string::npos;
        }
        // What stands outside every group is final: a long front goes to the top level.
        if (pieces && starts_.empty()) {
            if (pieces_.error != CalcError::NoError) {
                // The top level cannot stand: only a group may still fail before it.
                out.clear();
                lastStart = lastEnd = std::string::npos;
            } else if (out.size() >= pieces_.scanned + kPiece && !top_.gaveUp()) {
                scanForCut();
                if (pieces_.cut > 0) {
                    feedPiece(pieces_.cut);
                    lastStart = lastEnd = std::string::npos;
                }
            }
        }
    }
    return CalcError::NoError;
}

// Finds the last place in the finished output before which it can be cut into two
// texts that rewrite and tokenise as the whole does: an operator outside the
// groups, a digit or the end of a group before it, a digit, a group or a word
// after it. No run that the rewriting joins and no entry spans such a place, the
// entry before it cannot be taken for an operator, and no sign is held there.
void Evaluator::scanForCut()
{
    const std::string& out = groups_;
    Pieces& p = pieces_;
    for (std::size_t k = p.scanned; k + 1 < out.size(); ++k) {
        const char c = out[k];
        if (p.inGroup) {
            if (c == ']') {
                p.inGroup = false;
                p.closed = k;
            }
            continue;
        }
        if (c == '[') {
            p.inGroup = true;
            continue;
        }
        if (k == 0 || !(c == '+' || c == '-' || c == '*' || c == '/' || c == '^')) continue;
        const char before = out[k - 1];
        const char after = out[k + 1];
        const bool groupBefore = before == ']' && p.closed == k - 1
                                 && !(k >= 3 && out[k - 3] == '[' && isProductOperator(out.substr(k - 2, 1)));
        if (!isDigit(before) && !groupBefore) continue;
        if (!isDigit(after) && after != '[' && !isLowerLetter(after)) continue;
        p.cut = k;
    }
    p.scanned = out.size() - 1;
}

// Rewrites and tokenises groups_[0, end) into the top-level stream, then drops it.
void Evaluator::feedPiece(std::size_t end)
{
    std::string& out = groups_;
    const std::size_t n = rewrite_ ? rewrite(&out[0], end) : end;
    const std::string_view piece(out.data(), n);
    top_.setText(piece);
    Tokeniser tokens(piece, top_, !pieces_.fed);
    tokens.Run();
    pieces_.error = tokens.error();
    top_.detach();
    pieces_.fed = true;
    out.erase(0, end);
    pieces_.scanned -= end;
    pieces_.closed =
        pieces_.closed != std::string::npos && pieces_.closed >= end ? pieces_.closed - end : std::string::npos;
    pieces_.cut = 0;
}

bool Evaluator::finishPieces(std::string& result, CalcError& code)
{
    if (!pieces_.fed) return false;
    if (!top_.gaveUp() && pieces_.error == CalcError::NoError && !groups_.empty()) feedPiece(groups_.size());
    if (pieces_.error != CalcError::NoError) {
        // As the passes find it in the whole text, before they evaluate anything.
        result.clear();
        code = pieces_.error;
        return true;
    }
    return top_.finish(result, code);
}

CalcError Evaluator::evaluateGroups(std::string_view text, std::string& result)
{
    CalcError code = doCalc(text, result, true);
    if (code != CalcError::NoError) return code;
    if (finishPieces(result, code)) return code;
    if (pieces_.fed) {
        // The stream gave up after pieces of the text were dropped: the whole again.
        if (const CalcError again = doCalc(text, result, false); again != CalcError::NoError) return again;
    }
    return doMathCalc(groups_, 0, result);
}

} // namespace

CalcError calcExpression(std::string_view input, std::string& answer)
{
    // One evaluator per thread keeps its buffers from line to line; a nested call
    // (from within a function) gets its own.
    static thread_local Evaluator shared;
    static thread_local bool busy = false;
    std::unique_ptr<Evaluator> local;
    if (busy) local = std::make_unique<Evaluator>();
    Evaluator& eval = busy ? *local : shared;
    struct Release {
        bool& flag;
        bool mine;
        Evaluator& e;
        ~Release()
        {
            if (!mine) return;
            e.trim();
            flag = false;
        }
    } release{busy, !busy, eval};
    busy = true;

    std::string& text = eval.Line();
    const CompactText compacted = substituteCompacted(input, text);
    answer.clear();
    if (input.empty()) return CalcError::EmptyExpression;
    if (!compacted.balanced) return CalcError::Brackets;
    eval.setRewriting(compacted.rewriting);
    if (text.empty()) return CalcError::EmptyExpression;

    // A letter, "=" and a rest: the rest is a whole expression whose number is stored.
    const bool assignment = text.size() > 2 && isLowerLetter(text[0]) && text[1] == '=';
    const std::string_view expr = assignment ? std::string_view(text).substr(2) : std::string_view(text);
    // Without groups the text is its own result of the bracket pass.
    const CalcError code =
        compacted.groups ? eval.evaluateGroups(expr, answer) : eval.doMathCalc(text, assignment ? 2 : 0, answer);
    if (code != CalcError::NoError) {
        // What the evaluation left behind is no answer.
        answer.clear();
        return code;
    }
    Extended value;
    if (!assignment) {
        // A number typed in scientific notation (the engine writes an upper-case
        // "E", the line is lowered) answers as the engine writes numbers, so that
        // an answer typed back answers the same; beyond the range it is no answer.
        if (answer.find('e') != std::string::npos && isNumber(answer)) {
            if (!zembo::readNumber(answer, value)) return code;
            char buf[kMaxFloatText];
            answer.assign(buf, formatFloat(value, buf));
        }
        if (numberAnswer(answer)) setLastAnswer(answer);
        return code;
    }
    if (!isNumber(answer) || !tryTextToFloat(answer, value)) {
        answer.clear();
        return CalcError::FunctionError;
    }
    return assignVariable(text, value);
}

CalcError calcExpressionByPasses(std::string_view text, std::string& answer)
{
    struct Restore {
        bool saved = streamEnabled;
        ~Restore() { streamEnabled = saved; }
    } restore;
    streamEnabled = false;
    return calcExpression(text, answer);
}

std::string calcErrorToStr(int code)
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

bool isNumber(std::string_view text)
{
    if (text.empty()) return false;
    const char c = text[0];
    if (!(c == '+' || c == ',' || c == '-' || c == '.' || isDigit(c))) return false;
    if ((c == '+' || c == '-') && text.size() > 1 && isDigit(text[1])) return true;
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

bool isFunction(std::string_view text)
{
    if (text.empty()) return false;
    const char c = text[0];
    return c == '$' || c == '=' || isLowerLetter(c);
}

Extended factorial(std::string_view text) { return factorialOf(textToFloat(text)); }

namespace {

// base^n by squaring, for a whole exponent of at most 32 bits; a negative one
// takes the reciprocal. An intermediate beyond the range stops the squaring.
Extended wholePower(Extended base, Extended exponent)
{
    const bool negative = exponent < 0;
    auto n = static_cast<std::uint32_t>(std::fabs(exponent));
    Extended result = 1;
    Extended square = base;
    bool overflow = false;
    while (n && !overflow) {
        if (n & 1) {
            result *= square;
            overflow = std::isinf(result);
        }
        n >>= 1;
        if (n && !overflow) {
            square *= square;
            overflow = std::isinf(square);
        }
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

} // namespace

Extended power(Extended base, Extended exponent)
{
    if (exponent == 0) return 1;
    if (base == 0 && exponent > 0) return 0;
    if (exponent == std::trunc(exponent) && std::fabs(exponent) <= 2147483647.0L) return wholePower(base, exponent);
    if (base < 0) throw zembo::EInvalidOp();
    if (base == 0) throw zembo::EZeroDivide();
    const Extended r = std::exp(exponent * std::log(base));
    if (std::isinf(r)) throw zembo::EOverflow();
    if (std::isnan(r)) throw zembo::EInvalidOp();
    return r;
}

} // namespace MathExpression
