"""Drives a Qt program from outside, as a user would: controls found on the
accessibility bus by role and accessible name, keys and text through the X
server (xdotool).

Qt's bridge registers the program only when the accessibility bus appears
after the program started (it never retries a registration made before its
own connection to that bus exists), so start() runs the program first and
only then lets pyatspi activate the bus."""

import os
import subprocess
import time


class DriverError(AssertionError):
    pass


# How long a condition is waited for unless a step is known to take longer:
# generous, as a loaded machine may be many times slower than an idle one;
# a passing wait ends as soon as its condition holds.
WAIT = 60.0


def wait_for(what, condition, limit=WAIT, step=0.2):
    """Polls condition until it returns something true; fails after limit s."""
    end = time.monotonic() + limit
    while True:
        try:
            value = condition()
        except Exception as error:          # the tree changes under our feet
            value = None
            last = error
        else:
            last = None
        if value:
            return value
        if time.monotonic() > end:
            raise DriverError("timed out waiting for %s%s" % (what, " (%s)" % last if last else ""))
        time.sleep(step)


def xdotool(*args):
    subprocess.run(("xdotool",) + tuple(str(a) for a in args), check=True)


class Program:
    def __init__(self, argv, env=None, log=None):
        self.argv = list(argv)
        self.env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        self.env.update(env or {})
        self.log = log
        self.process = None
        self.app = None

    def start(self, limit=60.0):
        out = open(self.log, "wb") if self.log else subprocess.DEVNULL
        self.process = subprocess.Popen(self.argv, env=self.env, stdout=out, stderr=subprocess.STDOUT)
        # The window is up (the bridge watches for the bus by then).
        wait_for("a window of %s" % self.argv[0],
                 lambda: self._check_alive() and subprocess.run(
                     ["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                     stdout=subprocess.DEVNULL).returncode == 0, limit)
        import pyatspi  # activates the accessibility bus
        self.pyatspi = pyatspi
        pid = self.process.pid
        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            for app in desktop:
                if app is not None and app.get_process_id() == pid:
                    return app
            return None
        self.app = wait_for("the program on the accessibility bus", application, limit)
        return self

    def _check_alive(self):
        if self.process.poll() is not None:
            raise DriverError("%s ended with %s" % (self.argv[0], self.process.returncode))
        return True

    def stop(self, limit=WAIT):
        if self.process and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(limit)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    # Finding -----------------------------------------------------------

    def _matches(self, node, role, name, showing):
        if node is None:
            return False
        if role and node.getRoleName() != role:
            return False
        if name is not None and (node.name or "") != name and not (callable(name) and name(node.name or "")):
            return False
        if showing and not node.getState().contains(self.pyatspi.STATE_SHOWING):
            return False
        return True

    def find_all(self, role=None, name=None, within=None, showing=True):
        found = []

        def walk(node, depth):
            if depth > 40:
                return
            for child in node:
                if child is None:
                    continue
                if self._matches(child, role, name, showing):
                    found.append(child)
                walk(child, depth + 1)
        walk(within or self.app, 0)
        return found

    def find(self, role=None, name=None, within=None, limit=WAIT, showing=True):
        """The one showing control of the role and name, waited for."""
        what = "%s %r" % (role or "control", name)

        def one():
            self._check_alive()
            hits = self.find_all(role, name, within, showing)
            return hits[0] if hits else None
        return wait_for(what, one, limit)

    # Acting ------------------------------------------------------------

    def press(self, node):
        """Presses a button with the mouse: a press through the bus runs the
        button's slot before it answers, and a modal dialog opened there
        would hold the answer."""
        wait_for("%r enabled" % node.name, lambda: node.getState().contains(self.pyatspi.STATE_ENABLED))
        self.click(node)

    def centre(self, node):
        box = node.queryComponent().getExtents(self.pyatspi.DESKTOP_COORDS)
        return box.x + box.width // 2, box.y + box.height // 2

    def click(self, node, button=1, double=False):
        x, y = self.centre(node)
        xdotool("mousemove", "--sync", x, y)
        xdotool("click", "--repeat", 2 if double else 1, button)

    def windows(self):
        """Geometry (x, y, width, height) of the program's shown X windows,
        pop-ups included, which the accessibility bus leaves out."""
        return [w[1:] for w in self.window_ids()]

    def window_ids(self):
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                             capture_output=True, text=True).stdout.split()
        found = []
        for wid in ids:
            out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid],
                                 capture_output=True, text=True).stdout
            values = dict(line.split("=", 1) for line in out.split() if "=" in line)
            if values:
                found.append((wid,) + tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT")))
        return found

    def click_at(self, x, y):
        xdotool("mousemove", "--sync", x, y)
        xdotool("click", 1)

    def set_text(self, node, text):
        """Types into a text field: selects what is there, types the new text."""
        self.click(node)
        wait_for("focus in %r" % node.name,
                 lambda: node.getState().contains(self.pyatspi.STATE_FOCUSED))
        xdotool("key", "--clearmodifiers", "ctrl+a")
        xdotool("type", "--delay", 5, text)
        wait_for("%r to hold %r" % (node.name, text), lambda: self.text(node) == text)

    def screenshot(self, path):
        """The whole screen, as the user sees it."""
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "x11grab", "-i", os.environ["DISPLAY"],
                        "-frames:v", "1", path], stdin=subprocess.DEVNULL)

    def key(self, *keys):
        xdotool("key", "--clearmodifiers", *keys)

    # Reading -----------------------------------------------------------

    def text(self, node):
        try:
            t = node.queryText()
            return t.getText(0, t.characterCount)
        except NotImplementedError:
            return node.name or ""

    def table_rows(self, table):
        cells = table.queryTable()
        rows = []
        for r in range(cells.nRows):
            row = []
            for c in range(cells.nColumns):
                cell = cells.getAccessibleAt(r, c)
                row.append((cell.name or "") if cell is not None else "")
            rows.append(row)
        return rows

    def dump(self, node=None, depth=0, out=None):
        """The tree as text, for the log when a step fails."""
        node = node or self.app
        lines = out if out is not None else []
        try:
            lines.append("%s%s %r" % ("  " * depth, node.getRoleName(), node.name))
            for child in node:
                if child is not None:
                    self.dump(child, depth + 1, lines)
        except Exception as error:
            lines.append("%s<%s>" % ("  " * depth, error))
        return "\n".join(lines) if out is None else None
