"""Works the program on weston as a user would, and asks weston to maximize and fullscreen each
of its dialogs with weston's own key bindings (Super+Shift+M, Super+Shift+F), typed into the
virtual X display that weston's output window lives in.

The moments come from the program's own Wayland protocol log (WAYLAND_DEBUG=client on its
standard error, read here line by line): a request is answered once the program has asked to
be normal again, acknowledged the compositor's next configure and committed after it; the
window menu is open once weston has answered its grab. The windows are read through the
accessibility bus, which works the same on Wayland.

Usage: drive-on-weston.py PROGRAM FOLDER OUTPUT_WINDOW   (WAYLAND_DISPLAY and DISPLAY set, in a D-Bus session)
"""
import collections
import os
import queue
import re
import subprocess
import sys
import threading
import time

import pyatspi
from gi.repository import GLib

PATIENCE = 60  # seconds: a loaded machine is slow, a missing answer fails the test anyway
process = None
protocol = queue.Queue()  # the program's protocol log, line by line
protocol_errors = []
recent_protocol = collections.deque(maxlen=30)  # the last lines, which a failure shows
surfaces = {}  # the wl_surface of each xdg_surface, by protocol id


def read_protocol(stream):
    for line in stream:
        if "error" in line or "Protocol error" in line:
            protocol_errors.append(line.rstrip())
        created = re.search(r"get_xdg_surface\(new id xdg_surface@(\d+), wl_surface@(\d+)\)", line)
        if created:
            surfaces[created[1]] = created[2]
        recent_protocol.append(line.rstrip())
        protocol.put(line)
    protocol.put(None)


def pump_events():
    context = GLib.MainContext.default()
    while context.iteration(False):
        pass


def fail(message):
    sys.exit("drive-on-weston.py: " + message +
             ("\n" + "\n".join(protocol_errors) if protocol_errors else "") +
             "\nThe program's last Wayland messages:\n" + "\n".join(recent_protocol))


def wait_for(what, find):
    deadline = time.monotonic() + PATIENCE
    while time.monotonic() < deadline:
        if process.poll() is not None:
            fail(f"the program ended ({process.returncode}) before {what}")
        pump_events()
        found = find()
        if found:
            return found
        time.sleep(0.05)
    fail(f"no {what} after {PATIENCE} s")


def wait_for_exit():
    """The program's exit status once it has ended; as in every other wait here, the
    accessibility bus's events are taken meanwhile."""
    deadline = time.monotonic() + PATIENCE
    while process.poll() is None:
        if time.monotonic() > deadline:
            fail(f"the program did not end within {PATIENCE} s of its last Escape")
        pump_events()
        time.sleep(0.05)
    return process.returncode


def wait_for_requests(what, patterns):
    """Waits until the program's protocol log has shown each pattern, in this order, and returns
    the line that matched the last."""
    deadline = time.monotonic() + PATIENCE
    for pattern in patterns:
        while True:
            try:
                line = protocol.get(timeout=max(0.1, deadline - time.monotonic()))
            except queue.Empty:
                fail(f"{what}: no {pattern} after {PATIENCE} s")
            if line is None:
                fail(f"{what}: the program ended ({process.wait()}) before {pattern}")
            if re.search(pattern, line):
                break
    return line


def drain_protocol():
    while not protocol.empty():
        if protocol.get() is None:
            fail(f"the program ended ({process.wait()})")


def active(window):
    """The window once weston gives it the keyboard, which the keys typed next go to."""
    wait_for(f'"{window.name}" active', lambda: window.getState().contains(pyatspi.STATE_ACTIVE))
    return window


def child_named(parent, name):
    for child in parent:
        if child is not None and child.name == name:
            return child
    return None


def text_of(accessible):
    text = accessible.queryText()
    return text.getText(0, text.characterCount)


def keys(*names):
    subprocess.run(["xdotool", "key", "--clearmodifiers", *names], check=True)


def press_keys(combination, direction):
    """Holds a combination down ("keydown") or lets it go ("keyup")."""
    subprocess.run(["xdotool", direction, combination], check=True)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)


def size_of(window):
    return window.queryComponent().getSize()


def survives_compositor_requests(window):
    """weston's maximize, then its fullscreen, on the focused window: the program answers each
    and asks to be normal again, and the window keeps its size."""
    size = size_of(window)
    for binding, state in (("super+shift+m", "maximized"), ("super+shift+f", "fullscreen")):
        drain_protocol()
        keys(binding)
        # What weston asks, the program's way through fullscreen back to normal, and the
        # compositor's normal configure acknowledged.
        acknowledged = wait_for_requests(f"{binding} on {window.name}", [
            r"xdg_toplevel@\d+\.configure\(\d+, \d+, array\[[1-9]",
            r"-> xdg_toplevel@\d+\.unset_fullscreen\(\)",
            r"xdg_toplevel@\d+\.configure\(0, 0,",
            r"-> xdg_surface@\d+\.ack_configure",
        ])
        # weston takes an acknowledged state from the window's next commit; until then it holds
        # the window fullscreen, and its next binding would toggle that.
        surface = surfaces[re.search(r"xdg_surface@(\d+)", acknowledged)[1]]
        wait_for_requests(f"{binding} on {window.name}, normal again",
                          [rf"-> wl_surface@{surface}\.commit\(\)"])
        if process.poll() is not None:
            fail(f"the program ended ({process.returncode}) after {binding}")
        if size_of(window) != size:
            fail(f"{window.name}: {size_of(window)} after {state}, not {size}")


def window_menu_opened(application):
    """The window menu, opened with Shift+F10 and on its first entry. The keys are held until
    weston has taken the menu: weston grants a menu's grab only for the newest key event, so a
    release that came first would close it at once."""
    shown_menus = []

    def on_shown(event):
        if event.detail1 and event.source.getRole() == pyatspi.ROLE_POPUP_MENU:
            shown_menus.append(event.source)
    pyatspi.Registry.registerEventListener(on_shown, "object:state-changed:showing")
    drain_protocol()
    press_keys("shift+F10", "keydown")
    answer = wait_for_requests("shift+F10", [r"-> xdg_popup@\d+\.grab",
                                             r"xdg_popup@\d+\.(configure|popup_done)"])
    press_keys("shift+F10", "keyup")
    if "popup_done" in answer:
        fail("weston closed the window menu at once")
    menu = wait_for("window menu", lambda: shown_menus and shown_menus[-1])
    pyatspi.Registry.deregisterEventListener(on_shown, "object:state-changed:showing")
    # The menu takes its first entry just after it opens; an Up typed before would end elsewhere.
    wait_for("the window menu's first entry",
             lambda: menu[0].getState().contains(pyatspi.STATE_FOCUSED))
    return menu


def session(application, folder):
    converter = active(wait_for("converter dialog",
                         lambda: child_named(application, "Keyboard Macro to Text Converter")))
    source = wait_for("controls", lambda: child_named(converter, "Source"))
    destination = child_named(converter, "Destination")

    type_text("demo.mac")
    wait_for("the typed Source", lambda: text_of(source) == "demo.mac")
    keys("Tab", "Tab")
    type_text("demo.txt")
    wait_for("the typed Destination", lambda: text_of(destination) == "demo.txt")
    keys("Return")
    converted = os.path.join(folder, "demo.txt")

    def conversion_done():
        return os.path.exists(converted) and open(converted, "rb").read() == b"P 5 7\r\n"
    wait_for("the converted file", conversion_done)

    survives_compositor_requests(converter)

    active(converter)
    menu = window_menu_opened(application)
    if [item.name for item in menu][-1] != "About Vantrel...":
        fail("the window menu does not end with its About entry")
    keys("Up", "Return")
    about = active(wait_for("About box", lambda: child_named(application, "About Vantrel")))
    survives_compositor_requests(about)
    keys("Return")
    wait_for("About box closed", lambda: child_named(application, "About Vantrel") is None)
    active(converter)

    source.queryEditableText().setTextContents("missing.mac")
    keys("alt+s")
    error = active(wait_for("error box", lambda: child_named(application, "Error")))
    survives_compositor_requests(error)
    keys("Return")
    wait_for("error box closed", lambda: child_named(application, "Error") is None)
    active(converter)
    keys("Escape")


def main():
    program, folder, output = sys.argv[1:]
    with open(os.path.join(folder, "demo.mac"), "wb") as macro:
        macro.write(b"Zyl-KeyMacro\0\0\0\0\x07\0\x05\x01")
    environment = dict(os.environ, QT_QPA_PLATFORM="wayland", WAYLAND_DEBUG="client",
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    environment.pop("DISPLAY")  # the program sees weston only
    # In a sanitizer build: the keyboard library's strndup reads within its bound, which the
    # strict string check does not allow, and Qt leaves a few of its own objects (from
    # libQt6Gui, under the accessibility bridge) to the exit, which the leak check reports.
    # Every other report still ends the program.
    environment["ASAN_OPTIONS"] = (environment.get("ASAN_OPTIONS", "") +
                                   ":strict_string_checks=0:detect_leaks=0")
    global process
    process = subprocess.Popen([program], cwd=folder, env=environment, stderr=subprocess.PIPE,
                               text=True, errors="replace")
    threading.Thread(target=read_protocol, args=(process.stderr,), daemon=True).start()
    # Keys typed into the display go to weston's output window, under the pointer.
    subprocess.run(["xdotool", "mousemove", "--window", output, "500", "380"], check=True)
    try:
        desktop = pyatspi.Registry.getDesktop(0)
        name = os.path.basename(program)
        session(wait_for("application", lambda: child_named(desktop, name)), folder)
        status = wait_for_exit()
    finally:
        if process.poll() is None:
            process.kill()
    if protocol_errors:
        fail("the program met protocol errors")
    if status != 0:
        fail(f"the program exited with {status}")


main()
