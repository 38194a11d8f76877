#!/usr/bin/env python3
"""Road step: the rack window under a window manager (openbox) leaves every state it can be in,
on screens of 1366 x 768 and 1920 x 1080. Moved by its title bar, then through five maximise
and restore cycles, by the title bar's maximise button and by the desktop's command (wmctrl),
it comes back to the frame from before each time (within 4 pixels); what Ctrl+Q stores is the
frame on the screen, and the next start shows that frame, wholly on the screen. A start in full
screen leaves it by Escape and quits by Ctrl+Q with status 0. Each frame measured is printed and
each step's screenshot saved. Skips (77) where openbox, wmctrl or x11-utils is missing."""
import os
import shutil
import subprocess
import sys
import time

import road
from road import SET_UP, Road, check, eventually, wait_for

SCREENS = ((1366, 768), (1920, 1080))
CYCLES = 5
MOVED = 150  # pixels the frame is dragged right before the cycles
TOLERANCE = 4  # pixels a restored frame may differ from the frame before maximise
# openbox's title bar: its buttons (iconify, maximise, close) at its right; the maximise
# button's centre this far left of the frame's right edge.
MAXIMISE_BUTTON_FROM_RIGHT = 24


def frame(road, window):
    """(left, top, width, height) of the window manager's frame around `window`: the client
    area as the X server places it, grown by the extents openbox states."""
    output = subprocess.run(["xwininfo", "-id", window], env=road.x_environment(),
                            capture_output=True, text=True).stdout
    values = {}
    for line in output.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    left, right, top, bottom = road.frame_extents(window)
    return (int(values["Absolute upper-left X"]) - left, int(values["Absolute upper-left Y"]) - top,
            int(values["Width"]) + left + right, int(values["Height"]) + top + bottom)


def maximised(road, window):
    state = subprocess.run(["xprop", "-id", window, "_NET_WM_STATE"], env=road.x_environment(),
                           capture_output=True, text=True).stdout
    return "_NET_WM_STATE_MAXIMIZED_HORZ" in state and "_NET_WM_STATE_MAXIMIZED_VERT" in state


def on_screen(box, width, height):
    left, top, w, h = box
    return left >= 0 and top >= 0 and left + w <= width and top + h <= height


def close_to(a, b):
    return all(abs(x - y) <= TOLERANCE for x, y in zip(a, b))


def toggle_maximised(road, window, how):
    """Maximises or restores the window as a person does: the title bar's button, or the
    desktop's command."""
    if how == "button":
        left, top, width, _ = frame(road, window)
        road.click(left + width - MAXIMISE_BUTTON_FROM_RIGHT, top + 10)
        road.park_pointer()
    else:
        subprocess.run(["wmctrl", "-i", "-r", window, "-b", "toggle,maximized_vert,maximized_horz"],
                       env=road.x_environment(), check=True)


def settled_frame(road, window):
    """The frame once it has stayed the same for half a second."""
    last = [None]

    def still():
        time.sleep(0.5)
        now = frame(road, window)
        same = now == last[0]
        last[0] = now
        return now if same else None
    return wait_for("the frame to settle", still, interval=0)


def stored_placement(road):
    stored = road.preferences()
    keys = ("XPosition", "YPosition", "Width", "Height")
    return tuple(int(stored[f"PrefsDisplayPreviousRack{key}"]) for key in keys)


def quit_by_keys(road, window, what):
    """Ctrl+Q, the question "Are you sure" answered with Return (Quit); the program ends with
    status 0."""
    road.focus(window)
    shown = road.shown_windows()
    road.key("ctrl+q")
    question = road.wait_new_window(shown, timeout=30)
    road.screenshot(f"quit-question-{what.replace(' ', '-')}")
    road.focus(question)
    road.key("Return")
    status = road.wait_ended(60)
    print(f"{what}: Ctrl+Q and Quit ended the program with status {status}")
    check(status == 0, f"{what}: the program ended with status {status}")


def maximise_and_restore(road, width, height):
    window = road.start_with_window_manager()
    first = settled_frame(road, window)
    road.screenshot("first-start")
    print(f"{width}x{height}: frame at the start {first}")
    check(on_screen(first, width, height), f"the first start's frame {first} is not on the screen")
    # Away from the screen's corner, by its title bar, as a person moves it.
    road.drag((first[0] + 300, first[1] + 10), (first[0] + 300 + MOVED, first[1] + 10))
    road.park_pointer()
    before = settled_frame(road, window)
    road.screenshot("moved")
    print(f"{width}x{height}: frame moved by its title bar {before}")
    check(before[:2] == (first[0] + MOVED, first[1]), f"the title bar's drag left the frame at {before}")
    wrong = []
    for cycle in range(1, CYCLES + 1):
        how = "button" if cycle % 2 else "command"
        toggle_maximised(road, window, how)
        wait_for("the window to be maximised", lambda: maximised(road, window))
        big = settled_frame(road, window)
        big_extents = road.frame_extents(window)
        road.screenshot(f"cycle{cycle}-maximised-by-{how}")
        toggle_maximised(road, window, how)
        wait_for("the window to be restored", lambda: not maximised(road, window))
        after = settled_frame(road, window)
        road.screenshot(f"cycle{cycle}-restored-by-{how}")
        print(f"{width}x{height}: cycle {cycle} by {how}: maximised {big} (extents {big_extents}), "
              f"restored {after}")
        if big[2] < width - TOLERANCE:
            wrong.append(f"cycle {cycle}: the maximised frame {big} does not fill the screen")
        if not close_to(after, before):
            wrong.append(f"cycle {cycle} by {how}: restored to {after}, {before} before maximise")
    # Every cycle is measured before the step fails on what went wrong.
    check(not wrong, "; ".join(wrong))
    shown = frame(road, window)
    extents = road.frame_extents(window)
    quit_by_keys(road, window, f"{width}x{height} after the cycles")
    stored = stored_placement(road)
    print(f"{width}x{height}: stored after quitting {stored} (frame {shown}, extents {extents})")
    left, right, top, bottom = extents
    check(stored[:2] == shown[:2], f"stored corner {stored[:2]}, the frame's {shown[:2]}")
    check((stored[2] + left + right, stored[3] + top + bottom) == shown[2:],
          f"stored size {stored[2:]} in extents {extents}, the frame {shown[2:]}")

    window = road.start_with_window_manager()
    again = settled_frame(road, window)
    road.screenshot("next-start")
    print(f"{width}x{height}: frame at the next start {again}")
    check(on_screen(again, width, height), f"the next start's frame {again} is not wholly on the screen")
    check(again == shown, f"the next start's frame {again}, {shown} at the quit")
    quit_by_keys(road, window, f"{width}x{height} at the next start")


def full_screen_start(road, width, height):
    preferences = road.preferences()
    preferences["PrefsDisplayFullScreen"] = "true"
    road.write_preferences(preferences)
    window = road.start_with_window_manager()
    full = settled_frame(road, window)
    road.screenshot("full-screen-start")
    print(f"{width}x{height}: full-screen start, the frame is {full}")
    check(full == (0, 0, width, height), f"a full-screen start shows {full}")
    road.key("Escape")
    eventually(lambda: frame(road, window)[2] < width, "Escape did not leave full screen")
    out = settled_frame(road, window)
    road.screenshot("full-screen-left-by-escape")
    print(f"{width}x{height}: full-screen start, after Escape the frame is {out}")
    check(on_screen(out, width, height), f"the frame {out} after Escape is not on the screen")
    quit_by_keys(road, window, f"{width}x{height} after a full-screen start")
    check(road.preferences()["PrefsDisplayFullScreen"] == "false", "full screen is still stored")


class ManagedRoad(Road):
    """The road with openbox managing the display's windows."""

    def x_environment(self):
        return {**os.environ, "DISPLAY": self.display}

    def start_display(self):
        super().start_display()
        self.window_manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.x_environment(),
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for("openbox", lambda: subprocess.run(["wmctrl", "-m"], env=self.x_environment(),
                                                   capture_output=True).returncode == 0)

    def __exit__(self, kind, error, trace):
        answer = super().__exit__(kind, error, trace)
        self.window_manager.terminate()
        self.window_manager.wait(10)
        return answer

    def start_with_window_manager(self):
        """Starts the program and waits for its rack to come up; the rack's window id."""
        # Each start's console of its own: the rack's "up" line of an earlier start is there.
        self.starts = getattr(self, "starts", 0) + 1
        if os.path.exists(self.console_path):
            os.rename(self.console_path, self.console_path.replace(".txt", f"-{self.starts - 1}.txt"))
        self.start_program()
        self.wait_console("-iiiiiiii- Done Rack")
        window = self.wait_window("^Quendal$")
        self.focus(window)
        return window

    def frame_extents(self, window):
        """openbox's frame around the window: left, right, top, bottom."""
        output = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], env=self.x_environment(),
                                capture_output=True, text=True).stdout
        return tuple(int(value) for value in output.split("=")[1].split(","))

    def focus(self, window):
        # openbox gives the focus to the window it activates.
        self.xdotool("windowactivate", "--sync", window)


missing = [tool for tool in ("openbox", "wmctrl", "xwininfo", "xprop") if shutil.which(tool) is None]
if missing:
    print(f"skipped: missing {' '.join(missing)}")
    sys.exit(road.SKIPPED)
for width, height in SCREENS:
    road.SCREEN_WIDTH, road.SCREEN_HEIGHT = width, height
    with ManagedRoad(f"road7_window_states_{width}x{height}") as managed:
        managed.make_home(preferences=SET_UP)
        maximise_and_restore(managed, width, height)
        full_screen_start(managed, width, height)
