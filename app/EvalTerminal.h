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
std::string HistoryPath();

// The names of the function list that the word before the cursor begins: the
// letters and digits that end the text, from the first letter among them.
struct Completion {
    std::size_t wordLength = 0;
    std::vector<std::size_t> candidates; // indices into MathExpression::ListedFunctions()
    std::string common;                  // the longest start all candidates share
};
Completion CompleteAt(std::string_view beforeCursor);

// Lines typed at the terminal. The prompt and the editing go to out. While it
// lives, Ctrl+C (SIGINT) discards the line being typed, and during the work
// between two lines asks the engine to stop (MathExpression::interruptRequested).
class TerminalInput {
public:
    explicit TerminalInput(std::FILE* out);
    ~TerminalInput();
    TerminalInput(const TerminalInput&) = delete;
    TerminalInput& operator=(const TerminalInput&) = delete;

    // The next line, kept in the history; false at the end (Ctrl+D on an empty line).
    bool Next(std::string& line);

private:
    static int ReadChar(editline* el, wchar_t* c);
    static unsigned char OnTab(editline* el, int key);
    static unsigned char OnPaste(editline* el, int key);
    static unsigned char OnSuspend(editline* el, int key);

    int ReadWide(wchar_t& c);
    int NextByte();
    int Fill();
    bool ReadPaste(std::string* text);
    unsigned char Complete();
    unsigned char Paste();
    void InsertText(std::string_view text);
    void ListCandidates(const Completion& completion);
    void Write(std::string_view text);
    void Remember(const std::string& line);
    void SaveHistory();

    std::FILE* out_;
    int in_;
    editline* el_ = nullptr;
    history* history_ = nullptr;
    std::string historyPath_;
    std::string last_;
    bool saveFailed_ = false;
    bool bracketedPaste_ = false;
    bool handlesInterrupt_ = false;
    struct sigaction previousInterrupt_ {};
    std::string pending_; // bytes read from the terminal and not yet taken
    std::size_t at_ = 0;
    std::string lastTab_; // the line and cursor after the last Tab
    std::string taken_;   // a line that a long paste completed
    bool hasTaken_ = false;
};

} // namespace evalterm
