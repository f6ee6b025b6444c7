#!/usr/bin/env python3
"""Reads the task list of a running test program through AT-SPI, as a screen
reader does: the names of the cells of two columns in every row and the check
box states, then waits for the first check box change the program announces.

Arguments: the program's process id, the check box column, the status column.
Prints "CELL row column name", "STATE row checkable checked", "READY", then
"CHANGED name checked" (or "NO CHANGE" after a minute)."""
import sys
import time

import pyatspi
from gi.repository import GLib

pid, check_column, status_column = (int(a) for a in sys.argv[1:4])


def say(*words):
    print(*words, flush=True)


def find(node, roles, depth=0):
    if node is None or depth > 12:
        return None
    if node.getRole() in roles:
        return node
    for child in node:
        found = find(child, roles, depth + 1)
        if found is not None:
            return found
    return None


deadline = time.time() + 60
table = None
while table is None and time.time() < deadline:
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            table = find(app, (pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE))
    if table is None:
        time.sleep(0.5)
if table is None:
    say("NO TABLE")
    sys.exit(1)

cells = table.queryTable()
for row in range(cells.nRows):
    for column in (check_column, status_column):
        cell = cells.getAccessibleAt(row, column)
        say("CELL", row, column, cell.name)
    states = cells.getAccessibleAt(row, check_column).getState()
    say("STATE", row, int(states.contains(pyatspi.STATE_CHECKABLE)), int(states.contains(pyatspi.STATE_CHECKED)))


def changed(event):
    say("CHANGED", event.source.name, event.detail1)
    pyatspi.Registry.stop()


def give_up():
    say("NO CHANGE")
    pyatspi.Registry.stop()
    return False


pyatspi.Registry.registerEventListener(changed, "object:state-changed:checked")
GLib.timeout_add_seconds(60, give_up)
say("READY")
pyatspi.Registry.start()
