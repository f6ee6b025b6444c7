#!/usr/bin/env python3
"""Reads the task list of a running test program through AT-SPI, as a screen
reader does, then waits for the first check box change the program announces.

Arguments: the program's process id, then either the check box column and the
status column of the list view, or "cards" for the thumbnail view.

List view: prints "CELL row column name" for the cells of the two columns in
every row and "STATE row checkable checked" for each check box.
Thumbnail view: prints for every card "CARD name" and, for the controls in it,
"CHECK showing checked name", "TEXT editable name = text", "LABEL showing name"
and "PROGRESS showing value" ("NO CARDS" and what there is when none is found).
Then "READY", then "CHANGED name checked" (or "NO CHANGE" after a minute)."""
import sys
import time

import pyatspi
from gi.repository import GLib

pid = int(sys.argv[1])
cards_mode = sys.argv[2] == "cards"


def say(*words):
    print(*words, flush=True)


def walk(node, depth=0):
    if node is None or depth > 14:
        return
    yield node
    for child in node:
        yield from walk(child, depth + 1)


def find_app():
    deadline = time.time() + 60
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.5)
    return None


def first(nodes, roles):
    return next((node for node in nodes if node.getRole() in roles), None)


def read_list(app):
    check_column, status_column = int(sys.argv[2]), int(sys.argv[3])
    deadline = time.time() + 60
    table = None
    while table is None and time.time() < deadline:
        table = first(walk(app), (pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE))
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


def read_cards(app):
    cards = [node for node in walk(app) if node.getRole() == pyatspi.ROLE_LIST_ITEM]
    if not cards:
        say("NO CARDS")
        for node in walk(app):
            say("SEEN", node.getRoleName(), node.name)
        sys.exit(1)
    for card in cards:
        say("CARD", card.name)
        for node in walk(card):
            role, states = node.getRole(), node.getState()
            showing = int(states.contains(pyatspi.STATE_SHOWING))
            if role == pyatspi.ROLE_CHECK_BOX:
                say("CHECK", showing, int(states.contains(pyatspi.STATE_CHECKED)), node.name)
            elif role in (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY):
                say("TEXT", int(states.contains(pyatspi.STATE_EDITABLE)), node.name, "=",
                    node.queryText().getText(0, -1))
            elif role == pyatspi.ROLE_LABEL:
                say("LABEL", showing, node.name)
            elif role == pyatspi.ROLE_PROGRESS_BAR:
                say("PROGRESS", showing, int(node.queryValue().currentValue))


def changed(event):
    say("CHANGED", event.source.name, event.detail1)
    pyatspi.Registry.stop()


def give_up():
    say("NO CHANGE")
    pyatspi.Registry.stop()
    return False


application = find_app()
if application is None:
    say("NO APPLICATION")
    sys.exit(1)
if cards_mode:
    read_cards(application)
else:
    read_list(application)
pyatspi.Registry.registerEventListener(changed, "object:state-changed:checked")
GLib.timeout_add_seconds(60, give_up)
say("READY")
pyatspi.Registry.start()
