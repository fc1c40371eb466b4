"""Sondrel as a screen reader finds it through AT-SPI.

Started against the simulated NRD-535, the main window is walked: every
push button, toggle, check box, slider, combo box, page tab, editable text
and dial that shows must have a name. Then "9", "9", "5", "5", "kHz" are
pressed by their accessible actions: the tuning command must reach the
receiver, and the frequency display's name become "9955.000 kHz".
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_SLIDER, pyatspi.ROLE_COMBO_BOX,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_DIAL,
}


def until(condition, seconds):
    """Waits for the condition, delivering the bus's events meanwhile."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    return None


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid and app.childCount > 0:
                return app
        except Exception:
            pass
    return None


def walk(node, found, depth=0):
    if node is None or depth > 60:
        return
    try:
        states = node.getState()
        role = node.getRole()
        name = node.name or ""
    except Exception:
        return
    if depth > 0 and not states.contains(pyatspi.STATE_SHOWING):
        return
    editable = role == pyatspi.ROLE_TEXT and states.contains(pyatspi.STATE_EDITABLE)
    if role in CONTROLS or editable:
        found.append((node.getRoleName(), name))
    for i in range(node.childCount):
        walk(node.getChildAtIndex(i), found, depth + 1)


def named(node, wanted, role=None, depth=0):
    """The first showing object of that name (and role) below node."""
    if node is None or depth > 60:
        return None
    try:
        if node.name == wanted and (role is None or node.getRole() == role):
            return node
        count = node.childCount
    except Exception:
        return None
    for i in range(count):
        hit = named(node.getChildAtIndex(i), wanted, role, depth + 1)
        if hit is not None:
            return hit
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i).lower() == "press":
            action.doAction(i)
            return True
    return False


def main():
    bin_dir = sys.argv[1]
    home = tempfile.mkdtemp(prefix="sondrel-a11y-")
    record = os.path.join(home, "received.txt")
    sim = subprocess.Popen([os.path.join(bin_dir, "nrdsim"), "--model", "535", "--khz", "7205",
                            "--link", os.path.join(home, "nrd.pty"), "--record", record],
                           stdout=subprocess.DEVNULL)
    until(lambda: os.path.exists(os.path.join(home, "nrd.pty")), 5)
    with open(os.path.join(home, "sondrel.ini"), "w") as ini:
        ini.write("[Radio]\nmodel=535\nComPort=./nrd.pty\n")
    subprocess.run([os.path.join(bin_dir, "sondrel"), "--init", "--home", home], check=True,
                   stdout=subprocess.DEVNULL)
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    program = subprocess.Popen([os.path.join(bin_dir, "sondrel"), "--home", home], env=env)
    failures = []
    try:
        app = until(lambda: find_app(program.pid), 20)
        if app is None:
            print("atspi: Sondrel never appeared on the accessibility bus")
            return 1
        window = until(lambda: named(app, "Sondrel  ( v8.0 )"), 10)
        display = until(lambda: named(app, "7205.000 kHz"), 15)
        if window is None or display is None:
            print("atspi: no main window, or no frequency display saying 7205.000 kHz")
            return 1
        found = []
        walk(window, found)
        unnamed = [role for role, name in found if not name.strip()]
        print(f"atspi: {len(found)} controls showing, {len(found) - len(unnamed)} of them named")
        if unnamed:
            failures.append(f"controls without a name: {unnamed}")

        # What a screen reader following the display is told.
        names_told = []
        pyatspi.Registry.registerEventListener(
            lambda e: names_told.append(e.source.name if e.source else ""),
            "object:property-change:accessible-name")
        for key in ["9", "9", "5", "5", "kHz"]:
            node = named(window, key, pyatspi.ROLE_PUSH_BUTTON)
            if node is None or not press(node):
                failures.append(f"no key {key!r} with a press action")
                break
        sent = until(lambda: "F09955000" in open(record).read(), 5)
        if not sent:
            failures.append("the tuning command did not reach the receiver")
        heard = until(lambda: display.name == "9955.000 kHz", 5)
        if not heard:
            failures.append(f"the display says {display.name!r}, not '9955.000 kHz'")
        if not until(lambda: "9955.000 kHz" in names_told, 5):
            failures.append(f"no name change told for the display: {names_told}")
        print(f"atspi: name changes told while tuning: {names_told}")
    finally:
        program.terminate()
        try:
            program.wait(10)
        except subprocess.TimeoutExpired:
            program.kill()
        sim.terminate()
        sim.wait(5)
    for f in failures:
        print("atspi: FAILED:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
