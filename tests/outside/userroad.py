"""The program as a user meets it: the real vorpane under Xvfb, driven only
through what a user sees. A generated deck comes in through the file
dialog, is converted with the MP4 profile into a folder typed by hand; then
a three-slide deck is recorded with keys pressed as a presenter would, and
both videos are checked with ffprobe.

    userroad.py <vorpane> <outsidedeck>

Run on an X server of its own (tests/support/on-own-display.sh) and a fresh
dbus-run-session (see zodriver)."""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import zodriver  # noqa: E402
from zodriver import wait_for  # noqa: E402


def probe(path):
    out = subprocess.run(["ffprobe", "-v", "error", "-show_streams", "-show_format", "-of", "json", path],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def streams(info, kind):
    return [s for s in info["streams"] if s["codec_type"] == kind]


def artifacts():
    root = os.environ.get("VORPANE_TEST_ARTIFACTS") or os.path.join(os.environ.get("VORPANE_BUILD_DIR", "."),
                                                                     "test-artifacts")
    folder = os.path.join(root, "outside")
    os.makedirs(folder, exist_ok=True)
    return folder




def shot(name):
    return os.path.join(artifacts(), name + ".png")


class Road:
    def __init__(self, vorpane, home):
        self.home = home
        env = {
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(home, "run"),
            "TMPDIR": os.path.join(home, "tmp"),
            "VORPANE_CAPTURE": "synthetic",
            "LANG": "C.UTF-8",
        }
        for key in ("XDG_RUNTIME_DIR", "TMPDIR"):
            os.makedirs(env[key], mode=0o700, exist_ok=True)
        self.ui = zodriver.Program([vorpane], env, log=os.path.join(artifacts(), "vorpane.out"))

    def start(self):
        self.ui.start(limit=120)
        self.main = self.ui.app
        self.ui.find("push button", "Convert", self.main, 60)
        self.dismiss_first_notices()

    def dismiss_first_notices(self):
        """Notices a first start may show are closed as a user would: OK."""
        for _ in range(5):
            dialogs = [w for w in self.ui.app if w is not None and w.getRoleName() == "dialog"]
            if not dialogs:
                return
            for d in dialogs:
                ok = self.ui.find_all("push button", "OK", d)
                if ok:
                    self.ui.press(ok[0])
            time.sleep(0.5)

    def task_rows(self):
        views = self.ui.find_all("tree", None, self.main)
        return self.ui.table_rows(views[0]) if views else []

    def add_through_file_dialog(self, path):
        self.ui.press(self.ui.find("push button", "Add File(s)", self.main))
        dialog = self.ui.find("dialog", None, self.ui.app)
        name = self.ui.find("text", lambda n: n.startswith("File name"), dialog)
        self.ui.set_text(name, path)
        self.ui.key("Return")
        wait_for("the file dialog to close", lambda: not self.ui.find_all("dialog", None, self.ui.app))
        base = os.path.splitext(os.path.basename(path))[0]
        return wait_for("the task of %s" % base,
                        lambda: next((r for r in self.task_rows() if any(base in c for c in r)), None), 60)

    def select_task(self, base):
        """Selects the task as a keyboard user does: a click into the list,
        then Down to its row (the bus gives every row the first row's place)."""
        view = self.ui.find("tree", None, self.main)
        cells = view.queryTable()
        for r in range(cells.nRows):
            for c in range(cells.nColumns):
                cell = cells.getAccessibleAt(r, c)
                if cell is not None and cell.name == base:
                    self.ui.click(cells.getAccessibleAt(0, c))
                    for _ in range(r):
                        self.ui.key("Down")
                    wait_for("%s selected" % base, lambda: cells.isRowSelected(r))
                    return
        raise zodriver.DriverError("no task named %s: %r" % (base, self.task_rows()))

    def choose_profile(self, row, profile_name):
        """The selector's pop-up is a pop-up window, which the accessibility
        bus does not list, and its panes take no keys: a user clicks the
        profile's row (rows of 40 px right of the 185 px group pane)."""
        combo = self.beside("Profile:")
        box = combo.queryComponent().getExtents(self.ui.pyatspi.DESKTOP_COORDS)
        before = set(self.ui.windows())
        self.ui.click(combo)
        popup = wait_for("the profile pop-up", lambda: [w for w in self.ui.windows()
                                                        if w not in before and abs(w[0] - box.x) < 4])[0]
        x, y = popup[0] + 1 + 185 + 1 + 100, popup[1] + 1 + 40 * row + 20
        self.ui.click_at(x, y)
        wait_for("the profile %s chosen" % profile_name,
                 lambda: (self.beside("Profile:").name or "").startswith(profile_name))

    def beside(self, label_text):
        """The control after a label: on this desktop a combo box is named by
        its current text, the label is what a user reads."""
        label = self.ui.find("label", label_text, self.main)
        return label.parent[label.getIndexInParent() + 1]

    def set_output_folder(self, folder):
        editor = self.ui.find("text", None, self.beside("Output Folder:"))
        self.ui.set_text(editor, folder)
        self.ui.key("Tab")

    def wait_done(self, base, limit):
        """Waits for the run to complete, closing notices with OK as they
        come; the status bar says it (the status cell reads "Unknown" on the
        bus, whatever it shows)."""
        seen = []

        def done():
            self.dismiss_first_notices()
            seen[:] = self.task_rows()
            for r in seen:
                if any(base in c for c in r) and any(c.startswith("Failed") for c in r):
                    raise zodriver.DriverError("task %s failed: %r" % (base, r))
            return self.ui.find_all("label", "Conversion Completed", self.main)
        try:
            wait_for("%s converted" % base, done, limit, 0.5)
        except zodriver.DriverError as error:
            raise zodriver.DriverError("%s; the rows: %r" % (error, seen))

    def wait_row_status(self, base, status, limit):
        """Waits for the task's status, closing notices with OK as they come."""
        seen = []

        def row():
            self.dismiss_first_notices()
            rows = self.task_rows()
            seen[:] = rows
            for r in rows:
                if any(base in c for c in r):
                    if any(c.startswith("Failed") for c in r):
                        raise zodriver.DriverError("task %s failed: %r" % (base, r))
                    return r if any(c.startswith(status) for c in r) else None
            return None
        try:
            return wait_for("%s to be %s" % (base, status), row, limit, 0.5)
        except zodriver.DriverError as error:
            raise zodriver.DriverError("%s; the rows: %r" % (error, seen))


def convert_one(road, deck, out):
    base = os.path.splitext(os.path.basename(deck))[0]
    road.add_through_file_dialog(deck)
    road.select_task(base)
    # The third of the general video profiles, after the preselected H.264 one.
    road.choose_profile(2, "MPEG-4 MP4")
    road.set_output_folder(out)
    road.ui.screenshot(shot("01-ready-to-convert"))
    road.ui.press(road.ui.find("push button", "Convert", road.main))
    road.wait_done(base, 300)
    road.ui.screenshot(shot("02-converted"))
    videos = [f for f in os.listdir(out) if f.endswith(".mp4")]
    assert videos, "no video in %s: %r" % (out, os.listdir(out))
    info = probe(os.path.join(out, videos[0]))
    video = streams(info, "video")
    assert video and video[0]["codec_name"] == "mpeg4", info
    seconds = float(info["format"]["duration"])
    assert 1.5 < seconds < 6.0, "two one-second slides gave %.2f s" % seconds
    print("converted %s: %.2f s" % (videos[0], seconds))


def record_three(road, deck, out):
    base = os.path.splitext(os.path.basename(deck))[0]
    road.add_through_file_dialog(deck)
    road.select_task(base)
    road.ui.press(road.ui.find("push button", "Presentation Record", road.main))
    # The show fills the screen and starts paused, the record panel over it;
    # neither is a window the bus lists: the presenter uses the keys.
    show = wait_for("the show", lambda: [w for w in road.ui.window_ids() if w[3] >= 1280 and w[4] >= 1024], 180)[0]
    zodriver.xdotool("windowfocus", "--sync", show[0])
    time.sleep(1.0)
    road.ui.screenshot(shot("03-record-panel"))
    road.ui.key("ctrl+shift+r")
    time.sleep(1.5)
    for _ in range(2):
        road.ui.key("Right")
        time.sleep(1.0)
    road.ui.key("ctrl+shift+s")
    # Stopped before the show's end: the recorded parts are converted.
    road.ui.press(wait_for("the question after the stop", lambda: [
        b for b in road.ui.find_all("push button", "Convert") if b.parent.getRoleName() == "dialog"], 30)[0])
    road.wait_done(base, 300)
    videos = sorted((f for f in os.listdir(out) if f.endswith(".mp4") and base in f),
                    key=lambda f: os.path.getmtime(os.path.join(out, f)))
    assert videos, "no recorded video in %s: %r" % (out, os.listdir(out))
    info = probe(os.path.join(out, videos[-1]))
    audio = streams(info, "audio")
    assert audio, "the recorded video has no sound: %r" % info
    seconds = float(info["format"]["duration"])
    assert 2.5 < seconds < 30.0, "three recorded slides gave %.2f s" % seconds
    print("recorded %s: %.2f s" % (videos[-1], seconds))


def main(vorpane, outsidedeck):
    made = subprocess.run([outsidedeck], check=True, capture_output=True, text=True).stdout.splitlines()
    home = tempfile.mkdtemp(prefix="userroad-")
    # Names as a user gives them, spaces included.
    decks = [os.path.join(home, name) for name in ("quarterly talk.pptx", "three slides.pptx")]
    for source, target in zip(made, decks):
        shutil.copyfile(source, target)
    out = os.path.join(home, "videos by hand")
    os.makedirs(out)
    for stale in ("failed.png", "tree.txt"):
        if os.path.exists(os.path.join(artifacts(), stale)):
            os.remove(os.path.join(artifacts(), stale))
    road = Road(vorpane, home)
    try:
        road.start()
        convert_one(road, decks[0], out)
        record_three(road, decks[1], out)
    except Exception:
        traceback.print_exc()
        road.ui.screenshot(shot("failed"))
        if road.ui.app is not None:
            with open(os.path.join(artifacts(), "tree.txt"), "w") as f:
                f.write(road.ui.dump())
        return 1
    finally:
        road.ui.stop()
    shutil.rmtree(home, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
