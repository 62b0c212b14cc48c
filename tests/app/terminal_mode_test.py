#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""zembocalc-eval at a terminal (a pseudo-terminal here): a prompt, line editing
with the arrow keys, UTF-8 typing, and a history kept between runs in
$XDG_STATE_HOME/zembocalc/history, or ~/.local/state/zembocalc/history.

Usage: terminal_mode_test.py path/to/zembocalc-eval
"""
import os
import pty
import select
import shutil
import sys
import tempfile
import time

UP, LEFT, BACKSPACE, CTRL_D = b"\x1b[A", b"\x1b[D", b"\x7f", b"\x04"


class Session:
    def __init__(self, binary, env):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.execve(binary, [binary, "--separator", "."], env)
        self.seen = b""

    def expect(self, text, timeout=15):
        """Reads until text has appeared after what was expected before."""
        want = text.encode()
        deadline = time.monotonic() + timeout
        while want not in self.seen:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                raise AssertionError(f"waited for {text!r}, the terminal shows {self.seen!r}")
            try:
                chunk = os.read(self.fd, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                raise AssertionError(f"ended while waiting for {text!r}: {self.seen!r}")
            self.seen += chunk
        self.seen = self.seen[self.seen.index(want) + len(want):]

    def type(self, keys):
        os.write(self.fd, keys)

    def close(self):
        # Once the prompt is out, editline has the terminal in its own mode: a Ctrl+D
        # typed before that is dropped when it switches.
        self.expect("> ")
        self.type(CTRL_D)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                os.close(self.fd)
                return os.waitstatus_to_exitcode(status)
            try:
                if select.select([self.fd], [], [], 0.1)[0]:
                    os.read(self.fd, 4096)
            except OSError:
                pass
        raise AssertionError("zembocalc-eval did not end on Ctrl+D")


def history(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def main():
    binary = sys.argv[1]
    home = tempfile.mkdtemp(prefix="zembo-terminal-")
    try:
        env = {"PATH": "/usr/bin:/bin", "HOME": home, "TERM": "xterm", "LANG": "C.UTF-8",
               "XDG_STATE_HOME": os.path.join(home, "state")}
        s = Session(binary, env)
        s.expect("> ")
        s.type(b"2+3\r")
        s.expect("5\r\n")
        s.expect("> ")
        # The arrow keys edit the line: the last line back, its end changed.
        s.type(UP + BACKSPACE + b"4\r")
        s.expect("6\r\n")
        s.expect("> ")
        s.type(b"1+1" + LEFT + LEFT + b"0\r")
        s.expect("11\r\n")
        s.expect("> ")
        s.type("2×3\r".encode())
        s.expect("6\r\n")
        assert s.close() == 0, "every line succeeded"

        kept = os.path.join(home, "state", "zembocalc", "history")
        for line in ("2+3", "2+4", "10+1", "2×3"):
            assert line in history(kept), f"{line!r} not in the history: {history(kept)!r}"
        assert os.stat(kept).st_mode & 0o077 == 0, "the history is the user's alone"

        # The next run has it: Up brings back the last line.
        s = Session(binary, env)
        s.expect("> ")
        s.type(UP + UP + b"\r")
        s.expect("11\r\n")
        s.expect("> ")
        s.type(b"1/0\r")
        s.expect("<!> division by zero")
        assert s.close() == 1, "a failed line gives exit status 1, as from a pipe"

        # Without XDG_STATE_HOME: ~/.local/state.
        del env["XDG_STATE_HOME"]
        s = Session(binary, env)
        s.expect("> ")
        s.type(b"7*6\r")
        s.expect("42\r\n")
        assert s.close() == 0
        assert "7*6" in history(os.path.join(home, ".local", "state", "zembocalc", "history"))
    finally:
        shutil.rmtree(home, ignore_errors=True)
    print("terminal mode: ok")


if __name__ == "__main__":
    main()
