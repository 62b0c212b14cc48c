// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EvalTerminal.h"

#include "base/CharClass.h"
#include "engine/FunctionDescriptions.h"
#include "engine/MathExpression.h"
#include "files/DurableWrite.h"
#include "files/SystemReason.h"

#include <histedit.h>

#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace evalterm {

namespace {

constexpr int kHistoryLines = 1000;
// Longer lines are pasted data rather than lines to bring back; they would make
// the file too large to be read again.
constexpr std::size_t kHistoryLineBytes = 1000;
// A history file beyond this is no history of ours (every byte of a kept line
// may be written as four).
constexpr off_t kHistoryBytes = off_t(kHistoryLines) * kHistoryLineBytes * 4 + (1 << 16);
// A paste beyond this is not put into the editor, whose buffers take many times
// its size: it completes the line at once.
constexpr std::size_t kEditablePaste = 1 << 16;
constexpr std::string_view kPasteStart = "\x1b[200~";
constexpr std::string_view kPasteEnd = "\x1b[201~";

volatile std::sig_atomic_t interruptSeen = 0;
volatile std::sig_atomic_t atPrompt = 0;
int terminalOut = -1;

extern "C" void onInterrupt(int)
{
    interruptSeen = 1;
    MathExpression::interruptRequested.store(true, std::memory_order_relaxed);
    // During an evaluation the terminal echoes "^C": the report goes below it.
    if (!atPrompt && terminalOut >= 0) {
        const int saved = errno;
        [[maybe_unused]] const ssize_t n = write(terminalOut, "\n", 1);
        errno = saved;
    }
}

// Creates the folders of path that are missing, private to the user.
bool makeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

TerminalInput* self(EditLine* el)
{
    void* self = nullptr;
    el_get(el, EL_CLIENTDATA, &self);
    return static_cast<TerminalInput*>(self);
}

char* prompt(EditLine*) { return const_cast<char*>("> "); }

bool isWordChar(char c) { return zembo::isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool isUtf8Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t characterCount(std::string_view text)
{
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) { return !isUtf8Continuation(c); }));
}

} // namespace

std::string historyPath()
{
    // Relative paths in the variables are to be ignored.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/zembocalc/history";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/zembocalc/history";
    return std::string();
}

Completion completeAt(std::string_view beforeCursor)
{
    std::size_t start = beforeCursor.size();
    while (start > 0 && isWordChar(beforeCursor[start - 1])) --start;
    // A name begins with a letter: "2si" completes "si".
    while (start < beforeCursor.size() && zembo::isDigit(beforeCursor[start])) ++start;
    std::string word(beforeCursor.substr(start));
    for (char& c : word) c = zembo::toLowerLetter(c);

    Completion completion;
    completion.wordLength = word.size();
    const auto& listed = MathExpression::listedFunctions();
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string_view name = listed[i].name;
        if (name.substr(0, word.size()) != word) continue;
        if (completion.candidates.empty()) {
            completion.common = name;
        } else {
            std::size_t same = 0;
            while (same < completion.common.size() && same < name.size() && completion.common[same] == name[same])
                ++same;
            completion.common.resize(same);
        }
        completion.candidates.push_back(i);
    }
    return completion;
}

TerminalInput::TerminalInput(std::FILE* out) : out_(out), in_(fileno(stdin)), historyPath_(historyPath())
{
    // The editor reads multi-byte characters by the locale's character type; numbers
    // never go through the C library's locale, so only this category is taken.
    std::setlocale(LC_CTYPE, "");
    el_ = el_init("zembocalc-eval", stdin, out, stderr);
    history_ = history_init();
    if (!ready()) return;
    HistEvent event;
    history(history_, &event, H_SETSIZE, kHistoryLines);
    el_set(el_, EL_HIST, history, history_);
    el_set(el_, EL_EDITOR, "emacs");
    el_set(el_, EL_PROMPT, prompt);
    // The editor restores the terminal when the program is stopped or continued.
    el_set(el_, EL_SIGNAL, 1);
    el_set(el_, EL_CLIENTDATA, this);
    el_set(el_, EL_GETCFN, readChar);
    // The wide form keeps the names as they are; the narrow one copies them and never frees the copies.
    el_wset(el_, EL_ADDFN, L"zembo-complete", L"Complete a function name or list the candidates", onTab);
    el_set(el_, EL_BIND, "^I", "zembo-complete", nullptr);
    el_wset(el_, EL_ADDFN, L"zembo-paste", L"Take pasted text", onPaste);
    el_set(el_, EL_BIND, "\\e[200~", "zembo-paste", nullptr);
    el_wset(el_, EL_ADDFN, L"zembo-suspend", L"Stop the program as the shell's Ctrl+Z does", onSuspend);
    el_set(el_, EL_BIND, "^Z", "zembo-suspend", nullptr);
    // The keys that readline users expect.
    const char* const bindings[][2] = {
        {"^R", "em-inc-search-prev"}, {"\\e[1~", "ed-move-to-beg"},      {"\\e[4~", "ed-move-to-end"},
        {"\\e[7~", "ed-move-to-beg"}, {"\\e[8~", "ed-move-to-end"},      {"\\e[H", "ed-move-to-beg"},
        {"\\e[F", "ed-move-to-end"},  {"\\e[3~", "ed-delete-next-char"}, {"\\e[2~", "ed-quoted-insert"},
        {"\\e[1;5C", "em-next-word"}, {"\\e[1;5D", "ed-prev-word"},      {"\\e[5C", "em-next-word"},
        {"\\e[5D", "ed-prev-word"},   {"\\e\\e[C", "em-next-word"},      {"\\e\\e[D", "ed-prev-word"},
    };
    for (const auto& binding : bindings) el_set(el_, EL_BIND, binding[0], binding[1], nullptr);
    el_source(el_, nullptr);

    const char* term = std::getenv("TERM");
    bracketedPaste_ = term && *term && std::strcmp(term, "dumb") != 0;

    struct stat st;
    if (!historyPath_.empty() && stat(historyPath_.c_str(), &st) == 0 && S_ISREG(st.st_mode)
        && st.st_size <= kHistoryBytes)
        history(history_, &event, H_LOAD, historyPath_.c_str());

    // A program started with Ctrl+C ignored keeps ignoring it.
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0; // no restart: a wait for a key ends at once
    if (sigaction(SIGINT, nullptr, &previousInterrupt_) == 0 && previousInterrupt_.sa_handler != SIG_IGN) {
        terminalOut = fileno(out);
        handlesInterrupt_ = sigaction(SIGINT, &action, nullptr) == 0;
    }
}

TerminalInput::~TerminalInput()
{
    if (historyChanged_) saveHistory();
    if (handlesInterrupt_) sigaction(SIGINT, &previousInterrupt_, nullptr);
    terminalOut = -1;
    if (el_) el_end(el_);
    if (history_) history_end(history_);
}

bool TerminalInput::next(std::string& line)
{
    for (;;) {
        // A Ctrl+C that came during the last line is spent.
        interruptSeen = 0;
        MathExpression::interruptRequested.store(false, std::memory_order_relaxed);
        lastTab_.clear();
        hasTaken_ = false;
        atPrompt = 1;
        if (bracketedPaste_) write("\x1b[?2004h");
        int count = 0;
        const char* typed = el_gets(el_, &count);
        if (bracketedPaste_) write("\x1b[?2004l");
        atPrompt = 0;
        if (hasTaken_) {
            line = std::move(taken_);
            taken_ = std::string();
        } else if (typed && count > 0) {
            line.assign(typed, std::size_t(count));
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
        } else if (interruptSeen) {
            // As shells do: the line is dropped and a fresh prompt starts below it;
            // so are the lines of a paste still to come.
            if (!interruptShown_) {
                write("^C\n");
                pending_.clear();
                at_ = 0;
            }
            // Else the paste is skipped, and what follows it was typed after Ctrl+C.
            interruptShown_ = false;
            dropPaste();
            continue;
        } else {
            // Ctrl+D: the shell's prompt goes on a line of its own.
            write("\n");
            return false;
        }
        remember(line);
        return true;
    }
}

int TerminalInput::readChar(EditLine* el, wchar_t* c) { return self(el)->readWide(*c); }

unsigned char TerminalInput::onTab(EditLine* el, int) { return self(el)->complete(); }

unsigned char TerminalInput::onPaste(EditLine* el, int) { return self(el)->paste(); }

unsigned char TerminalInput::onSuspend(EditLine*, int)
{
    // The editor's handler puts the terminal back before the stop and after it.
    kill(0, SIGTSTP);
    return CC_NORM;
}

// One character for the editor: 1, 0 at the end of the input, -1 when the wait
// was interrupted by Ctrl+C or failed.
int TerminalInput::readWide(wchar_t& c)
{
    char bytes[MB_LEN_MAX];
    std::size_t n = 0;
    for (;;) {
        const int byte = nextByte();
        if (byte < 0) {
            c = L'\0';
            return byte == -2 ? 0 : -1;
        }
        bytes[n++] = char(byte);
        std::mbstate_t state{};
        const std::size_t length = std::mbrtowc(&c, bytes, n, &state);
        if (length == std::size_t(-2) && n < sizeof bytes) continue;
        if (length == std::size_t(-1) || length == std::size_t(-2)) {
            // A byte that starts no character is dropped, as the editor does.
            n = 0;
            continue;
        }
        return 1;
    }
}

// The next byte typed, -2 at the end of the input, -1 on Ctrl+C or an error.
int TerminalInput::nextByte()
{
    if (replayAt_ < replay_.size()) return static_cast<unsigned char>(replay_[replayAt_++]);
    if (at_ == pending_.size()) {
        const int filled = fill();
        if (filled <= 0) return filled == 0 ? -2 : -1;
    }
    return static_cast<unsigned char>(pending_[at_++]);
}

// Waits for the terminal and reads what it has: 1, 0 at the end, -1 with errno.
// Ctrl+C blocked until the wait starts: one that came just before still ends it.
int TerminalInput::fill()
{
    if (historyChanged_) {
        historyChanged_ = false;
        saveHistory();
    }
    if (at_ > 0) {
        pending_.erase(0, at_);
        at_ = 0;
    }
    sigset_t blocked;
    sigset_t previous;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGINT);
    pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    sigset_t waiting = previous;
    sigdelset(&waiting, SIGINT);
    int result = 1;
    for (;;) {
        if (interruptSeen) {
            errno = EINTR;
            result = -1;
            break;
        }
        pollfd terminal{in_, POLLIN, 0};
        // Another signal (a resize, a continue after a stop) only starts the wait again.
        if (ppoll(&terminal, 1, nullptr, &waiting) < 0) {
            if (errno == EINTR) continue;
            result = -1;
            break;
        }
        char buffer[1 << 16];
        const ssize_t n = read(in_, buffer, sizeof buffer);
        if (n > 0) {
            pending_.append(buffer, std::size_t(n));
            break;
        }
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        result = n == 0 ? 0 : -1;
        break;
    }
    const int saved = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    errno = saved;
    return result;
}

// The pasted bytes up to the terminal's end mark, into text (or dropped when text
// is null); false when Ctrl+C or the end of the input came first.
bool TerminalInput::readPaste(std::string* text)
{
    for (;;) {
        const std::size_t end = pending_.find(kPasteEnd, at_);
        if (end != std::string::npos) {
            if (text) text->append(pending_, at_, end - at_);
            at_ = end + kPasteEnd.size();
            return true;
        }
        // The end of what came may be the start of the mark.
        const std::size_t keep = std::min(pending_.size() - at_, kPasteEnd.size() - 1);
        if (text) text->append(pending_, at_, pending_.size() - keep - at_);
        at_ = pending_.size() - keep;
        if (fill() <= 0) return false;
    }
}

unsigned char TerminalInput::paste()
{
    if (!pasteReplayed_) {
        dropPaste();
        if (!readPaste(&pasted_)) {
            if (interruptSeen) {
                // Ctrl+C: the rest of the paste, still coming, is no typing. A
                // second Ctrl+C stops the wait for its end.
                write("^C\n");
                interruptShown_ = true;
                interruptSeen = 0;
                // The editor's own handler has given the terminal back its echo.
                el_set(el_, EL_PREP_TERM, 1);
                readPaste(nullptr);
                interruptSeen = 1;
            }
            return CC_EOF;
        }
    }
    pasteReplayed_ = false;
    replay_.clear();
    replayAt_ = 0;
    // A pasted line end ends the line, as Enter would; the text after it comes
    // back as a paste of its own at the next prompt.
    std::string_view text = std::string_view(pasted_).substr(pastedAt_);
    const std::size_t cut = text.find_first_of("\r\n");
    std::size_t next = text.size();
    if (cut != std::string_view::npos) {
        next = cut + 1;
        if (text[cut] == '\r' && next < text.size() && text[next] == '\n') ++next;
        text = text.substr(0, cut);
    }
    pastedAt_ += next;
    const bool more = pastedAt_ < pasted_.size();
    if (more) pasteReplayed_ = true;
    if (text.size() > kEditablePaste) {
        const LineInfo* info = el_line(el_);
        taken_.assign(info->buffer, info->cursor);
        taken_ += text;
        taken_.append(info->cursor, info->lastchar);
        hasTaken_ = true;
        // Its beginning and its length stand for it on the screen.
        std::size_t shown = 40;
        while (shown < text.size() && isUtf8Continuation(text[shown])) ++shown;
        write(std::string(text.substr(0, shown)) + "... (" + std::to_string(characterCount(text))
              + " characters pasted)\n");
        if (!more) dropPaste();
        else replay_ = kPasteStart;
        return CC_EOF;
    }
    insertText(text);
    if (!more) dropPaste();
    if (cut != std::string_view::npos) replay_ = more ? "\r" + std::string(kPasteStart) : "\r";
    return CC_REFRESH;
}

void TerminalInput::dropPaste()
{
    pasted_ = std::string();
    pastedAt_ = 0;
    pasteReplayed_ = false;
    replay_.clear();
    replayAt_ = 0;
}

// Puts text in at the cursor, in pieces of whole characters; control
// characters other than a tab are dropped, as no line holds them.
void TerminalInput::insertText(std::string_view text)
{
    std::string piece;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.size(), at + 4096);
        while (end < text.size() && isUtf8Continuation(text[end])) ++end;
        piece.clear();
        for (const char c : text.substr(at, end - at))
            if (static_cast<unsigned char>(c) >= ' ' || c == '\t') piece += c;
        if (!piece.empty()) el_insertstr(el_, piece.c_str());
        at = end;
    }
}

unsigned char TerminalInput::complete()
{
    const LineInfo* info = el_line(el_);
    const Completion completion = completeAt(std::string_view(info->buffer, std::size_t(info->cursor - info->buffer)));
    if (completion.candidates.empty()) return CC_ERROR;
    if (completion.common.size() > completion.wordLength) {
        el_insertstr(el_, completion.common.substr(completion.wordLength).c_str());
    }
    info = el_line(el_);
    std::string now(info->buffer, info->lastchar);
    now += '\0' + std::to_string(info->cursor - info->buffer);
    // A second Tab where the first could do no more lists what there is to choose.
    const bool again = now == lastTab_;
    lastTab_ = std::move(now);
    if (completion.candidates.size() == 1 || completion.common.size() > completion.wordLength) return CC_REFRESH;
    if (!again) return CC_ERROR;
    listCandidates(completion);
    return CC_REDISPLAY;
}

void TerminalInput::listCandidates(const Completion& completion)
{
    const auto& listed = MathExpression::listedFunctions();
    std::size_t width = 0;
    for (const std::size_t i : completion.candidates) width = std::max(width, listed[i].name.size());
    std::string text = "\n";
    for (const std::size_t i : completion.candidates) {
        const std::string_view name = listed[i].name;
        text.append(name);
        text.append(width + 2 - name.size(), ' ');
        text += listed[i].description;
        text += '\n';
    }
    write(text);
}

void TerminalInput::write(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), out_);
    std::fflush(out_);
}

void TerminalInput::remember(const std::string& line)
{
    if (line.find_first_not_of(' ') == std::string::npos || line == last_ || line.size() > kHistoryLineBytes) return;
    last_ = line;
    HistEvent event;
    history(history_, &event, H_ENTER, line.c_str());
    // Saved before the next wait for a key: once for all the lines of a paste.
    historyChanged_ = true;
}

// The whole history replaces the old file durably, so that an interrupted save or
// a power cut never leaves half of it; private to the user.
void TerminalInput::saveHistory()
{
    if (historyPath_.empty() || saveFailed_) return;
    std::string reason;
    if (!makeFolders(historyPath_)) reason = zembo::systemReason(errno);
    const auto fill = [this](int, const std::string& temporary) {
        // The editor writes the file by its name; the descriptor flushes it after.
        HistEvent event;
        errno = 0;
        if (history(history_, &event, H_SAVE, temporary.c_str()) != -1) return true;
        if (errno == 0) errno = EIO;
        return false;
    };
    if (reason.empty() && zembo::replaceFileDurably(historyPath_, fill, &reason, 0600)) return;
    saveFailed_ = true;
    std::fprintf(stderr, "zembocalc-eval: the history cannot be kept in %s: %s\n", historyPath_.c_str(),
                 reason.c_str());
}

} // namespace evalterm
