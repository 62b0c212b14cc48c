// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// zembocalc-eval at a terminal: a prompt, line editing, a history kept between
// runs, completion of function names and Ctrl+C as shells take it, through the
// BSD editline library.
#include <cstddef>
#include <cstdio>
#include <signal.h>
#include <string>
#include <string_view>
#include <vector>

struct editline;
struct history;

namespace evalterm {

// Where the history lives: $XDG_STATE_HOME/zembocalc/history, or
// ~/.local/state/zembocalc/history; empty when neither can be told.
std::string historyPath();

// The names of the function list that the word before the cursor begins: the
// letters and digits that end the text, from the first letter among them.
struct Completion {
    std::size_t wordLength = 0;
    std::vector<std::size_t> candidates; // indices into MathExpression::listedFunctions()
    std::string common;                  // the longest start all candidates share
};
Completion completeAt(std::string_view beforeCursor);

// Lines typed at the terminal. The prompt and the editing go to out. While it
// lives, Ctrl+C (SIGINT) discards the line being typed, and during the work
// between two lines asks the engine to stop (MathExpression::interruptRequested).
class TerminalInput {
public:
    explicit TerminalInput(std::FILE* out);
    ~TerminalInput();
    TerminalInput(const TerminalInput&) = delete;
    TerminalInput& operator=(const TerminalInput&) = delete;

    // False when the editor could not be set up: the terminal is then read as a pipe.
    bool ready() const { return el_ && history_; }
    // The next line, kept in the history; false at the end (Ctrl+D on an empty line).
    bool next(std::string& line);

private:
    static int readChar(editline* el, wchar_t* c);
    static unsigned char onTab(editline* el, int key);
    static unsigned char onPaste(editline* el, int key);
    static unsigned char onSuspend(editline* el, int key);

    int readWide(wchar_t& c);
    int nextByte();
    int fill();
    bool readPaste(std::string* text);
    unsigned char complete();
    unsigned char paste();
    void dropPaste();
    void insertText(std::string_view text);
    void listCandidates(const Completion& completion);
    void write(std::string_view text);
    void remember(const std::string& line);
    void saveHistory();

    std::FILE* out_;
    int in_;
    editline* el_ = nullptr;
    history* history_ = nullptr;
    std::string historyPath_;
    std::string last_;
    bool saveFailed_ = false;
    bool historyChanged_ = false;
    bool bracketedPaste_ = false;
    bool handlesInterrupt_ = false;
    struct sigaction previousInterrupt_ {};
    std::string pending_; // bytes read from the terminal and not yet taken
    std::size_t at_ = 0;
    std::string lastTab_; // the line and cursor after the last Tab
    std::string taken_;   // a line that a long paste completed
    bool hasTaken_ = false;
    std::string pasted_; // a paste whose lines are taken one by one
    std::size_t pastedAt_ = 0;
    bool pasteReplayed_ = false; // the next paste start is ours, for the rest of pasted_
    std::string replay_;         // keys given to the editor before the terminal's
    std::size_t replayAt_ = 0;
    bool interruptShown_ = false;
};

} // namespace evalterm
