// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// zembocalc-eval at a terminal: a prompt, line editing and a history kept
// between runs, through the BSD editline library.
#include <cstdio>
#include <string>

namespace evalterm {

// Where the history lives: $XDG_STATE_HOME/zembocalc/history, or
// ~/.local/state/zembocalc/history; empty when neither can be told.
std::string HistoryPath();

// Lines typed at the terminal. The prompt and the editing go to out.
class TerminalInput {
public:
    explicit TerminalInput(std::FILE* out);
    ~TerminalInput();
    TerminalInput(const TerminalInput&) = delete;
    TerminalInput& operator=(const TerminalInput&) = delete;

    // The next line, kept in the history; false at the end (Ctrl+D).
    bool Next(std::string& line);

private:
    void Remember(const std::string& line);
    void SaveHistory();

    std::string historyPath_;
    std::string last_;
    bool saveFailed_ = false;
};

} // namespace evalterm
