#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the window over AT-SPI as a screen reader does.

Starts the program under Xvfb with a session bus of its own (dbus-run-session) and the
accessibility bus (at-spi-bus-launcher), with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, and walks
the tree the program shows there, page by page. Fails on a control without a name, a menu or
page tab that is missing or unnamed, a menu without items, a grid without column headers, and
formatting buttons that don't say whether they are on.

    screenreader.py PROGRAM [LANG]

LANG (default de_DE.UTF-8) is the program's language environment; LANGUAGE follows it. The
structure checked is the same in every language.

Without Xvfb, dbus-run-session, at-spi-bus-launcher or pyatspi the test is skipped (exit 77),
but under CI=true it fails: CI installs them (tools/install-deps.sh --test).
"""

import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77
INNER = "LUVE_SCREENREADER_SESSION"

# The window as it is built: menus of the menu bar, pages of the tab widget, grids.
MENUS = 4
PAGES = 4
GRIDS = 2
# The formatting buttons that are on or off: bold, italic, superscript, subscript, Greek.
TOGGLES = 5


def bus_launcher():
    for path in ("/usr/libexec/at-spi-bus-launcher", "/usr/lib/at-spi2-core/at-spi-bus-launcher"):
        if os.access(path, os.X_OK):
            return path
    return None


def missing_tools():
    missing = []
    for tool in ("Xvfb", "dbus-run-session", "dbus-send"):
        if shutil.which(tool) is None:
            missing.append(tool)
    if bus_launcher() is None:
        missing.append("at-spi-bus-launcher (at-spi2-core)")
    if importlib.util.find_spec("pyatspi") is None:
        missing.append("pyatspi (python3-pyatspi, gir1.2-atspi-2.0)")
    return missing


def start_xvfb():
    """Starts Xvfb on a free display; returns the process and the display's name."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
         "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip():
        xvfb.kill()
        raise SystemExit("screenreader: Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


def wait_for(condition, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.2)
    raise SystemExit("screenreader: timed out waiting for " + what)


def a11y_bus_up():
    return subprocess.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
         "org.a11y.Bus.GetAddress"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0


class Walk:
    """What a screen reader finds below one node of the tree."""

    def __init__(self, pyatspi):
        self.pyatspi = pyatspi
        self.problems = []
        r = pyatspi
        # Controls a person operates, and so hears named.
        self.controls = {
            r.ROLE_PUSH_BUTTON, r.ROLE_TOGGLE_BUTTON, r.ROLE_CHECK_BOX, r.ROLE_RADIO_BUTTON,
            r.ROLE_COMBO_BOX, r.ROLE_TEXT, r.ROLE_ENTRY, r.ROLE_PASSWORD_TEXT, r.ROLE_SPIN_BUTTON,
            r.ROLE_SLIDER, r.ROLE_TABLE, r.ROLE_TREE, r.ROLE_TREE_TABLE, r.ROLE_LIST,
            r.ROLE_PAGE_TAB, r.ROLE_MENU, r.ROLE_MENU_ITEM, r.ROLE_CHECK_MENU_ITEM,
            r.ROLE_RADIO_MENU_ITEM, r.ROLE_LINK,
        }

    def nodes(self, root, limit=20000):
        """root and everything below it, depth first (menus' items included)."""
        found = []
        stack = [(root, root.name or root.getRoleName())]
        while stack and len(found) < limit:
            node, path = stack.pop()
            found.append((node, path))
            try:
                count = node.childCount
            except Exception:
                continue
            for i in reversed(range(count)):
                try:
                    child = node.getChildAtIndex(i)
                except Exception:
                    continue
                if child is not None:
                    stack.append((child, path + " / " + (child.name or child.getRoleName())))
        return found

    def check_names(self, root):
        for node, path in self.nodes(root):
            role = node.getRole()
            if role not in self.controls:
                continue
            if not (node.name or "").strip():
                self.problems.append("unnamed %s: %s" % (node.getRoleName(), path))

    def check_grids(self, root):
        grids = 0
        for node, path in self.nodes(root):
            if node.getRole() != self.pyatspi.ROLE_TABLE:
                continue
            grids += 1
            table = node.queryTable()
            if table.nColumns == 0:
                self.problems.append("grid without columns: " + path)
            for column in range(table.nColumns):
                header = table.getColumnHeader(column)
                name = (header.name if header is not None else "") or \
                    table.getColumnDescription(column)
                if not (name or "").strip():
                    self.problems.append("grid without a header for column %d: %s"
                                         % (column + 1, path))
        return grids


def find_app(pyatspi):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and (app.name or "").lower() == "lumaverbund":
            return app
    return None


def find_role(walk, root, role):
    return [node for node, _ in walk.nodes(root) if node.getRole() == role]


def press(node):
    """Runs the node's press (click) action, as a reader's user does with Enter."""
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() in ("press", "click", "activate"):
            action.doAction(i)
            return True
    return False


def read_window(program, language):
    import pyatspi  # only here, on the session's own buses

    home = tempfile.mkdtemp(prefix="luve-screenreader-")
    runtime = os.path.join(home, "runtime")
    os.mkdir(runtime, 0o700)
    env = dict(os.environ)
    env.update({
        "QT_QPA_PLATFORM": "xcb",
        "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
        "QT_ACCESSIBILITY": "1",
        "LANG": language,
        "LC_ALL": language,
        "LANGUAGE": language.split(".")[0],
        "XDG_CONFIG_HOME": os.path.join(home, "config"),
        "XDG_DATA_HOME": os.path.join(home, "data"),
        "XDG_RUNTIME_DIR": runtime,
        "HOME": home,
    })
    window = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE)
    try:
        walk = Walk(pyatspi)
        app = wait_for(lambda: find_app(pyatspi), 60, "the program on the accessibility bus")

        def frame():
            frames = [c for c in (app.getChildAtIndex(i) for i in range(app.childCount))
                      if c is not None and c.getRole() == pyatspi.ROLE_FRAME]
            if frames and find_role(walk, frames[0], pyatspi.ROLE_PAGE_TAB):
                return frames[0]
            return None
        main = wait_for(frame, 60, "the main window and its pages")
        if not (main.name or "").strip():
            walk.problems.append("the main window has no name")

        # The menus of the menu bar, each with its items.
        bars = find_role(walk, main, pyatspi.ROLE_MENU_BAR)
        if not bars:
            walk.problems.append("no menu bar")
        else:
            menus = [bars[0].getChildAtIndex(i) for i in range(bars[0].childCount)]
            if len(menus) != MENUS:
                walk.problems.append("menu bar has %d menus, not %d: %s" % (
                    len(menus), MENUS, ", ".join(m.name or "?" for m in menus)))
            for menu in menus:
                items = [n for n, _ in walk.nodes(menu)[1:]
                         if n.getRole() in (pyatspi.ROLE_MENU_ITEM, pyatspi.ROLE_CHECK_MENU_ITEM,
                                            pyatspi.ROLE_MENU)]
                if not items:
                    walk.problems.append("menu without items: " + (menu.name or "(unnamed)"))

        # Every page, as the reader switches to it by its tab; the tab list is named after the
        # page on screen.
        lists = find_role(walk, main, pyatspi.ROLE_PAGE_TAB_LIST)
        tabs = find_role(walk, main, pyatspi.ROLE_PAGE_TAB)
        if len(lists) != 1 or len(tabs) != PAGES:
            walk.problems.append("%d page tab lists with %d page tabs, not 1 with %d: %s" % (
                len(lists), len(tabs), PAGES, ", ".join(t.name or "?" for t in tabs)))
        for tab in reversed(tabs):
            if not (tab.name or "").strip():
                walk.problems.append("unnamed page tab")
            elif not press(tab):
                walk.problems.append("page tab cannot be chosen: " + tab.name)
            else:
                wait_for(lambda: lists[0].name == tab.name, 10, "the page " + tab.name)

        # Then the whole window, every page built by now.
        walk.check_names(main)
        grids = walk.check_grids(main)
        if grids != GRIDS:
            walk.problems.append("%d grids, not %d" % (grids, GRIDS))
        toggles = 0
        for node, _ in walk.nodes(main):
            role = node.getRole()
            if role in (pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TOGGLE_BUTTON) or (
                    role == pyatspi.ROLE_PUSH_BUTTON and
                    node.getState().contains(pyatspi.STATE_CHECKABLE)):
                toggles += 1
        if toggles != TOGGLES:
            walk.problems.append("%d buttons that say whether they are on, not %d"
                                 % (toggles, TOGGLES))
    finally:
        window.terminate()
        try:
            _, errors = window.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            window.kill()
            _, errors = window.communicate()
        shutil.rmtree(home, ignore_errors=True)
    # Each problem once, in the order found.
    problems = list(dict.fromkeys(walk.problems))
    for problem in problems:
        print("screenreader: " + problem)
    if problems:
        sys.stderr.write(errors.decode(errors="replace")[-3000:])
    return 1 if problems else 0


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    program = os.path.abspath(sys.argv[1])
    language = sys.argv[2] if len(sys.argv) > 2 else "de_DE.UTF-8"

    if os.environ.get(INNER) != "1":
        missing = missing_tools()
        if missing:
            message = "screenreader: missing " + ", ".join(missing)
            if os.environ.get("CI") == "true":
                print(message + " (tools/install-deps.sh --test installs them)")
                return 1
            print(message + "; skipped")
            return SKIP
        env = dict(os.environ, **{INNER: "1"})
        # A session bus of our own: the accessibility bus and the program live and end with it.
        return subprocess.run(["dbus-run-session", "--", sys.executable] + sys.argv,
                              env=env).returncode

    xvfb, display = start_xvfb()
    os.environ["DISPLAY"] = display
    launcher = subprocess.Popen([bus_launcher(), "--launch-immediately"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for(a11y_bus_up, 30, "the accessibility bus")
        return read_window(program, language)
    finally:
        launcher.terminate()
        xvfb.terminate()
        for process in (launcher, xvfb):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()


if __name__ == "__main__":
    sys.exit(main())
