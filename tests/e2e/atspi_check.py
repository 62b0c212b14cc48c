#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the running window through AT-SPI, as a screen reader sees it: the window
is a frame, its controls carry names and descriptions, keys typed through the
accessibility bus reach the pad and evaluate, text put in through the editable-text
interface behind an answer looks as typed text does, Shift+F10 and the Menu key open
the command menu, Tab reaches both buttons of the function list, and the item the
keyboard reaches in the list is described to the reader and in the status bar."""
import subprocess
import sys
import time

import pyatspi

TITLE = "zemboCalc - zemboWare"
NAMED = [
    (pyatspi.ROLE_TEXT, "scratch pad"),
    (pyatspi.ROLE_TREE, "function list"),
    (pyatspi.ROLE_PUSH_BUTTON, "paste function"),
    (pyatspi.ROLE_PUSH_BUTTON, "close function list"),
    (None, "function list splitter"),
    (pyatspi.ROLE_STATUS_BAR, "status"),
    (pyatspi.ROLE_STATUS_BAR, "variables"),
]
failures = []


def fail(message):
    print("atspi: " + message, file=sys.stderr)
    failures.append(message)


def wait_for(probe, seconds=15):
    end = time.monotonic() + seconds
    while True:
        try:
            found = probe()
        except Exception:  # an object that went away while we looked
            found = None
        if found or time.monotonic() > end:
            return found
        time.sleep(0.1)


def walk(root, depth=0):
    yield root
    if depth > 12:
        return
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def find(root, role, name):
    for acc in walk(root):
        if acc.name == name and (role is None or acc.getRole() == role):
            return acc
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "zemboCalc":
            return app
    return None


def has_state(acc, state):
    return acc.getState().contains(state)


def keys(*steps):
    """Through the accessibility bus: a text typed as it stands, or a key by its keysym."""
    for step in steps:
        if isinstance(step, str):
            pyatspi.Registry.generateKeyboardEvent(0, step, pyatspi.KEY_STRING)
        else:
            pyatspi.Registry.generateKeyboardEvent(step, None, pyatspi.KEY_SYM)
        time.sleep(0.15)


def x_keys(*names):
    """From the keyboard, as the X server reports it (modifiers held)."""
    subprocess.run(["xdotool", "key", "--delay", "80", *names], check=True)
    time.sleep(0.2)


def pad_text(pad):
    text = pad.queryText()
    return text.getText(0, text.characterCount)


def focused(frame):
    """The named control that holds the focus, itself or (the list) in one of its items."""
    frame.clearCache()
    controls = [acc for acc in walk(frame) if acc.name in FOCUSABLE]
    for acc in controls:
        if has_state(acc, pyatspi.STATE_FOCUSED):
            return acc.name
    for acc in controls:
        if any(has_state(item, pyatspi.STATE_FOCUSED) for item in walk(acc)):
            return acc.name
    return None


RETURN, TAB, SPACE, DOWN = 0xFF0D, 0xFF09, 0x20, 0xFF54
FOCUSABLE = ("scratch pad", "function list", "paste function", "close function list")

app = wait_for(application)
if app is None:
    sys.exit("atspi: the program is not on the accessibility bus")
frame = wait_for(lambda: find(app, pyatspi.ROLE_FRAME, TITLE))
if frame is None:
    sys.exit("atspi: no frame named \"%s\" (roles: %s)" % (
        TITLE, [c.getRoleName() for c in walk(app, 11)][:5]))

for role, name in NAMED:
    acc = find(frame, role, name)
    if acc is None:
        fail("no %s named \"%s\"" % (pyatspi.Role(role).name if role else "control", name))
    elif not acc.description:
        fail("\"%s\" has no description" % name)
for name in ("paste function", "close function list"):
    button = find(frame, pyatspi.ROLE_PUSH_BUTTON, name)
    if button is not None and not has_state(button, pyatspi.STATE_FOCUSABLE):
        fail("\"%s\" cannot take the keyboard focus" % name)

pad = find(frame, pyatspi.ROLE_TEXT, "scratch pad")
if pad is None:
    sys.exit("atspi: " + "; ".join(failures))
pad.queryComponent().grabFocus()
wait_for(lambda: has_state(pad, pyatspi.STATE_FOCUSED), 5)

keys("6*7", RETURN)
if not wait_for(lambda: pad_text(pad) == "6*7\n 42", 10):
    fail("typing through the bus left the pad as %r" % pad_text(pad))

# Text put in through the editable-text interface right behind an answer takes the
# look of typed text, not the answer's.
def look(acc, offset):
    attributes, _, _ = acc.queryText().getAttributeRun(offset, True)
    found = dict(a.split(":", 1) for a in attributes if ":" in a)
    return found.get("fg-color"), found.get("weight")


end = pad.queryText().characterCount
pad.queryEditableText().insertText(end, "*2", 2)
if not wait_for(lambda: pad_text(pad) == "6*7\n 42*2", 5):
    fail("the editable-text insertion left the pad as %r" % pad_text(pad))
elif look(pad, end + 1) != look(pad, 0) or look(pad, end + 1) == look(pad, end - 1):
    fail("text put in behind an answer looks %s, typed text %s, the answer %s" % (
        look(pad, end + 1), look(pad, 0), look(pad, end - 1)))

# The command menu is a popup, which the bus lists under no window: its first item
# ("clear screen"), chosen with Down and Return, shows that it opened. Had it not,
# Return would have broken the line and evaluated it.
for label, key in (("Shift+F10", "shift+F10"), ("the Menu key", "Menu")):
    x_keys(key)
    keys(DOWN, RETURN)
    if not wait_for(lambda: pad_text(pad) == "", 5):
        fail("%s did not open the command menu: the pad holds %r" % (label, pad_text(pad)))
    keys("2+3", RETURN)
    if not wait_for(lambda: pad_text(pad) == "2+3\n 5", 5):
        fail("after the menu the pad evaluated to %r" % pad_text(pad))

order = []
for _ in range(3):
    keys(TAB)
    order.append(wait_for(lambda: focused(frame), 3))
if order != ["function list", "paste function", "close function list"]:
    fail("Tab from the pad went through %s" % order)

# The item the keyboard reaches is described in the status bar and to the reader.
keys(0xFE20, 0xFE20)  # Shift+Tab twice, back onto the list
tree = find(frame, pyatspi.ROLE_TREE, "function list")
status = find(frame, pyatspi.ROLE_STATUS_BAR, "status")


def status_text():
    status.clearCache()
    return " ".join(status.getChildAtIndex(i).name for i in range(status.childCount))


def current_item():
    tree.clearCache()
    return next((acc for acc in walk(tree) if acc.getRole() in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_TREE_ITEM)
                 and has_state(acc, pyatspi.STATE_FOCUSED)), None)


keys(DOWN)
item = wait_for(lambda: current_item() if current_item() is not None and current_item().name == "acos" else None, 3)
if item is None:
    fail("Down on the list did not reach \"acos\"")
elif item.description != "ArcCoSine":
    fail("the item \"acos\" is described as %r" % item.description)
if not wait_for(lambda: status_text() == "ArcCoSine", 3):
    fail("the status bar shows %r for the item \"acos\"" % status_text())
keys(TAB, TAB)
keys(SPACE)
tree = find(frame, pyatspi.ROLE_TREE, "function list")
if tree is not None and not wait_for(lambda: not has_state(tree, pyatspi.STATE_SHOWING), 5):
    fail("Space on \"close function list\" left the list showing")

if failures:
    sys.exit(1)
print("atspi: frame, names, typing, inserted text, menu keys, Tab order and item descriptions as expected")
