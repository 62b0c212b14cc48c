#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""zembocalc-eval at a terminal (a pseudo-terminal here): a prompt, line editing
with the arrow keys, UTF-8 typing, a history kept between runs in
$XDG_STATE_HOME/zembocalc/history, or ~/.local/state/zembocalc/history, and a
shell's manners: Ctrl+C, Ctrl+D, Tab, pastes. With "long-line": Ctrl+C during
the evaluation of a pasted 100 MB line.

Usage: terminal_mode_test.py path/to/zembocalc-eval [long-line]
"""
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

UP, LEFT, BACKSPACE, TAB, CTRL_C, CTRL_D = b"\x1b[A", b"\x1b[D", b"\x7f", b"\t", b"\x03", b"\x04"
PASTE_START, PASTE_END = b"\x1b[200~", b"\x1b[201~"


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
        # A large paste is written as the terminal takes it, its echo read meanwhile.
        keys, done = memoryview(keys), 0
        while done < len(keys):
            readable, writable, _ = select.select([self.fd], [self.fd], [], 15)
            if readable:
                self.seen += os.read(self.fd, 1 << 16)
            if writable:
                done += os.write(self.fd, keys[done:done + (1 << 16)])

    def close(self):
        # Once the prompt is out, editline has the terminal in its own mode: a Ctrl+D
        # typed before that is dropped when it switches.
        self.expect("> ")
        self.type(CTRL_D)
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                try:
                    while select.select([self.fd], [], [], 0)[0]:
                        chunk = os.read(self.fd, 4096)
                        if not chunk:
                            break
                        self.seen += chunk
                except OSError:
                    pass
                os.close(self.fd)
                # The shell's prompt that follows goes on a line of its own.
                assert self.seen.endswith(b"\r\n"), f"no newline after Ctrl+D: {self.seen!r}"
                return os.waitstatus_to_exitcode(status)
            try:
                if select.select([self.fd], [], [], 0.1)[0]:
                    self.seen += os.read(self.fd, 4096)
            except OSError:
                pass
        raise AssertionError("zembocalc-eval did not end on Ctrl+D")


def history(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def manners(binary, env):
    s = Session(binary, env)
    s.expect("> ")
    # Ctrl+C at the prompt drops the line typed and starts a fresh prompt.
    s.type(b"12+3")
    s.expect("12+3")
    s.type(CTRL_C)
    s.expect("^C\r\n")
    s.expect("> ")
    s.type(b"2+2\r")
    s.expect("2+2\r\n")
    s.expect("4\r\n")
    s.expect("> ")
    # Tab completes a name as far as the candidates agree; a second Tab lists them
    # with their descriptions.
    s.type(b"2*sq" + TAB + TAB)
    s.expect("sqr   returns the square of a number.\r\n")
    s.expect("sqrt  returns the square root of a number.\r\n")
    s.expect("> 2*sqr")
    s.type(b"t(16)\r")
    s.expect("8\r\n")
    s.expect("> ")
    s.type(b"HEXB" + TAB + b"(ff)\r")
    s.expect("11111111\r\n")
    s.expect("> ")
    s.type(b"xyz" + TAB + TAB + b"\x15" + b"1+1\r")  # nothing to complete: the line stays
    s.expect("2\r\n")
    # A paste: each pasted line end is an Enter; what follows the last one stays to edit.
    s.type(PASTE_START + b"1+1\n2*3\n(.5" + PASTE_END + b")*4\r")
    s.expect("2\r\n")
    s.expect("6\r\n")
    s.expect("2\r\n")
    assert s.close() == 0, "Ctrl+C at the prompt is no failed line"


def long_line(binary, env):
    s = Session(binary, env)
    s.expect("> ")
    s.type(b"a=5\r")
    s.expect("<ok> assigned variable")
    s.expect("> ")
    # 100 MB that take seconds to evaluate, pasted as the terminal sends a paste.
    s.type(PASTE_START + b"a=" + b"sin(1)+" * 14_285_714 + b"1" + PASTE_END)
    s.expect("characters pasted)\r\n")
    time.sleep(0.5)
    sent = time.monotonic()
    s.type(CTRL_C)
    s.expect("<!> interrupted\r\n")
    s.expect("> ")
    print(f"Ctrl+C to the prompt during a 100 MB line: {(time.monotonic() - sent) * 1000:.1f} ms")
    # The assignment did not happen, and the next line is evaluated as usual.
    s.type(b"a+1\r")
    s.expect("6\r\n")
    assert s.close() == 1, "the interrupted line failed"


def main():
    binary = sys.argv[1]
    home = tempfile.mkdtemp(prefix="zembo-terminal-")
    try:
        env = {"PATH": "/usr/bin:/bin", "HOME": home, "TERM": "xterm", "LANG": "C.UTF-8",
               "XDG_STATE_HOME": os.path.join(home, "state")}
        if sys.argv[2:] == ["long-line"]:
            long_line(binary, env)
            return
        manners(binary, env)

        # Outside a terminal Ctrl+C (SIGINT) ends the program as before.
        piped = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
        piped.stdin.write(b"1+1\n")
        piped.stdin.flush()
        assert piped.stdout.readline() == b"2\n"
        piped.send_signal(signal.SIGINT)
        assert piped.wait(15) == -signal.SIGINT, f"ended with {piped.returncode}"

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
