// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/EvalTerminal.h"

#include "files/DurableWrite.h"
#include "files/SystemReason.h"

#include <editline/readline.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

namespace evalterm {

namespace {

constexpr int kHistoryLines = 1000;
// A history file beyond this is no history of ours.
constexpr off_t kHistoryBytes = 1 << 20;

// Creates the folders of path that are missing, private to the user.
bool MakeFolders(const std::string& path)
{
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

} // namespace

std::string HistoryPath()
{
    // Relative paths in the variables are to be ignored.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return std::string(state) + "/zembocalc/history";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::string(home) + "/.local/state/zembocalc/history";
    return std::string();
}

TerminalInput::TerminalInput(std::FILE* out) : historyPath_(HistoryPath())
{
    // The editor reads multi-byte characters by the locale's character type; numbers
    // never go through the C library's locale, so only this category is taken.
    std::setlocale(LC_CTYPE, "");
    rl_readline_name = "zembocalc-eval";
    rl_instream = stdin;
    rl_outstream = out;
    using_history();
    stifle_history(kHistoryLines);
    struct stat st;
    if (!historyPath_.empty() && stat(historyPath_.c_str(), &st) == 0 && S_ISREG(st.st_mode)
        && st.st_size <= kHistoryBytes)
        read_history(historyPath_.c_str());
}

TerminalInput::~TerminalInput() { clear_history(); }

bool TerminalInput::Next(std::string& line)
{
    char* typed = readline("> ");
    if (!typed) return false;
    line.assign(typed);
    std::free(typed);
    Remember(line);
    return true;
}

void TerminalInput::Remember(const std::string& line)
{
    if (line.find_first_not_of(' ') == std::string::npos || line == last_) return;
    last_ = line;
    add_history(line.c_str());
    SaveHistory();
}

// The whole history replaces the old file durably, so that an interrupted save or
// a power cut never leaves half of it; private to the user.
void TerminalInput::SaveHistory()
{
    if (historyPath_.empty() || saveFailed_) return;
    std::string reason;
    if (!MakeFolders(historyPath_)) reason = zembo::SystemReason(errno);
    const auto fill = [](int, const std::string& temporary) {
        // The editor writes the file by its name; the descriptor flushes it after.
        const int error = write_history(temporary.c_str());
        errno = error;
        return error == 0;
    };
    if (reason.empty() && zembo::ReplaceFileDurably(historyPath_, fill, &reason, 0600)) return;
    saveFailed_ = true;
    std::fprintf(stderr, "zembocalc-eval: the history cannot be kept in %s: %s\n", historyPath_.c_str(),
                 reason.c_str());
}

} // namespace evalterm
