#!/usr/bin/env python3
"""Road step: every window the first start shows without Cancel can be left. In a fresh home
with no iTunes library file, the setup assistant, the box that says the library file is
missing, the General Preferences window on its iTunes pane and the Output Preferences window
(a saved device gone) each take a window manager's close request (or Ctrl+Q) as Quit: the
program ends with status 0 within 2 s, and the preferences file is as it was before."""
import os
import shutil
import time

from road import ITUNES_LIBRARY, SET_UP, Road, check, wait_for
from xclose import request_close

# How long the program may take to end once asked to close a start-up window.
QUIT_SECONDS = 2
# The progress window is up behind the start-up windows; every other window is the one asked for.
PROGRESS_TITLES = ("Initializing application", "Loading preferences")


def fresh_home(road, preferences=None):
    """A new home with the test's sound card and no iTunes library file."""
    shutil.rmtree(road.home, ignore_errors=True)
    road.make_home(tracks=[], preferences=preferences)
    os.remove(os.path.join(road.home, ITUNES_LIBRARY))


def preferences_file(road):
    """The preferences file's bytes, or None when there is none."""
    if not os.path.exists(road.preferences_path()):
        return None
    with open(road.preferences_path(), "rb") as stored:
        return stored.read()


def wait_box(road):
    """The message box start-up shows: a new window that is not the progress window."""
    def box():
        for window in road.shown_windows():
            if road.xdotool("getwindowname", window) not in PROGRESS_TITLES and road.window_geometry(window)[2] >= 100:
                return window
        return None
    return wait_for("a message box", lambda: box() or ("ended" if road.ended() else None))


def wait_painted(road, window):
    """Waits until the window shows more than the display's blank: a screenshot of it then
    shows what the user sees."""
    def painted():
        left, top, width, height = road.window_geometry(window)
        screen = road.grab()
        return any(screen.rgb(x, y) != (255, 255, 255)
                   for y in range(top, top + height, 7) for x in range(left, left + width, 7))
    wait_for("the window to paint", painted, timeout=30)


def leave(road, window, how, before, what):
    """Leaves `window` by `how` ("close" or "ctrl+q") and checks the program ended at once,
    cleanly, with the preferences file as it was while the window was up, and that as it was
    before the start (`before`; a first start makes an empty one before its first window)."""
    shown = preferences_file(road)
    check(shown == before, f"{what}: the preferences file changed before the window came up")
    if how == "close":
        request_close(road.display, window)
    else:
        road.focus(window)
        road.key("ctrl+q")
    asked = time.monotonic()
    wait_for(f"the program to end after {how} on {what}", road.ended, timeout=QUIT_SECONDS + 30, interval=0.02)
    took = time.monotonic() - asked
    print(f"{what}, {how}: ended after {took:.2f} s with status {road.program.returncode}")
    check(took <= QUIT_SECONDS, f"{what}: the program took {took:.2f} s to end after {how}")
    check(road.program.returncode == 0, f"{what}: the program ended with status {road.program.returncode}")
    check(preferences_file(road) == shown, f"{what}: the preferences file changed")


with Road("road1_ways_out") as road:
    # The setup assistant, on a first start with nothing stored.
    for how in ("close", "ctrl+q"):
        fresh_home(road)
        road.start_program()
        assistant = road.wait_window("Setup Assistant")
        wait_painted(road, assistant)
        road.screenshot(f"assistant-before-{how}")
        leave(road, assistant, how, b"", "the setup assistant")

    # The box that says the library file is missing, then the General Preferences window on its
    # iTunes pane, once the assistant was walked through.
    fresh_home(road, SET_UP)
    before = preferences_file(road)
    road.start_program()
    box = wait_box(road)
    check(box != "ended", "the program ended before its message box")
    wait_painted(road, box)
    road.screenshot("library-missing-box")
    leave(road, box, "close", before, "the library box")
    for how in ("close", "ctrl+q"):
        road.start_program()
        box = wait_box(road)
        road.focus(box)
        road.key("Return")
        general = road.wait_window("^General Preferences")
        wait_painted(road, general)
        road.focus(general)
        road.key("Escape")
        time.sleep(0.5)
        check(road.windows("^General Preferences") and not road.ended(), "Escape ended the General Preferences")
        road.screenshot(f"general-preferences-before-{how}")
        leave(road, general, how, before, "the General Preferences window")

    # The Output Preferences window, when the saved device is gone.
    fresh_home(road, {**SET_UP, "Mode1StereoOutputDeviceUniqueID": "alsa:gone"})
    before = preferences_file(road)
    for how in ("close", "ctrl+q"):
        road.start_program()
        box = road.wait_window("^Output Device missing$")
        wait_painted(road, box)
        road.screenshot(f"output-device-missing-box-{how}")
        road.focus(box)
        road.key("Return")
        output = road.wait_window("^Output Preferences$")
        wait_painted(road, output)
        road.screenshot(f"output-preferences-before-{how}")
        leave(road, output, how, before, "the Output Preferences window")
