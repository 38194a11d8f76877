#!/usr/bin/env python3
"""Road step: the rack window leaves every state it can be in under each window manager that the
road knows (window_manager.py; the one named as the argument, else each in turn), on screens of
1366 x 768 and 1920 x 1080, from a fresh home each time. Every frame is the manager's own, read
from outside; the one from before a state is given back within a pixel when the state is left:

- full screen from the View menu, left by Escape, three times in a row, and a start in full
  screen (quit in it), left by Escape;
- maximised and restored, by a double click on the title bar and by the desktop's command;
- a start after quitting maximised is maximised in the manager's own state, and restoring it
  gives back the frame stored at the quit, wholly on the screen;
- a start after an ordinary quit shows the frame stored at the quit.

Ctrl+Q ends the program with status 0 each time. The quit box and the preferences window name a
parent the manager accepts (a top-level window it manages, or none), and the manager's messages
name no window the program gave it as a parent that it refused. Each frame measured is printed
and each step's screenshot saved. Skips (77) where the manager or a tool to read it is missing."""
import sys
import time

import road
from road import SET_UP, StepFailed, check, wait_for
from window_manager import MANAGERS, ManagedRoad, missing_tools

SCREENS = ((1366, 768), (1920, 1080))
CYCLES = 3  # maximise and restore cycles, alternately by the title bar and by the command
DOUBLE_CLICK_TRIES = 3
DOUBLE_CLICK_WAIT = 15  # seconds for the manager to act on a double click
# How the frame is moved and shortened before the states: away from the screen's corner by its
# title bar, then dropped and made shorter than the screen.
MOVED = (150, 0)
DROPPED = (0, 40)
SHORT_HEIGHT = 618  # the frame's, in pixels
TOLERANCE = 1  # pixels a frame given back may differ from the frame before
# The View menu's title on the menu bar, and its Full Screen item below it, from the client
# area's top-left corner (the font is DejaVu Sans, as on every road machine).
VIEW_MENU = (127, 9)
FULL_SCREEN_ITEM = (40, 12)  # from the open menu's top-left corner


def close_to(a, b):
    return all(abs(x - y) <= TOLERANCE for x, y in zip(a, b))


def on_screen(box, width, height):
    left, top, w, h = box
    return left >= 0 and top >= 0 and left + w <= width and top + h <= height


class WindowStates:
    """One run: a manager, a screen size, a home; what went wrong is gathered, so that every
    state is measured before the run fails."""

    def __init__(self, road, width, height):
        self.road, self.width, self.height = road, width, height
        self.wrong = []
        self.started = time.monotonic()

    def expect(self, condition, message):
        if not condition:
            print(f"WRONG: {message}")
            self.wrong.append(message)

    def label(self, text):
        return f"{self.road.manager} {self.width}x{self.height}: {text}"

    def report(self, text):
        print(f"[{time.monotonic() - self.started:5.1f} s] {self.label(text)}")

    def client_corner(self, window):
        left, top, _, _ = self.road.frame(window)
        extent_left, _, extent_top, _ = self.road.frame_extents(window)
        return left + extent_left, top + extent_top

    def title_bar(self, window):
        """A point of the title bar, clear of its buttons and title."""
        left, top, _, _ = self.road.frame(window)
        _, _, extent_top, _ = self.road.frame_extents(window)
        return left + 300, top + max(extent_top // 2, 1)

    def choose_full_screen(self, window):
        """View > Full Screen, by the mouse."""
        x, y = self.client_corner(window)
        shown = self.road.shown_windows()
        self.road.click(x + VIEW_MENU[0], y + VIEW_MENU[1])
        menu = self.road.wait_new_window(shown, timeout=30)
        left, top, _, _ = self.road.window_geometry(menu)
        self.road.click(left + FULL_SCREEN_ITEM[0], top + FULL_SCREEN_ITEM[1])
        self.road.park_pointer()

    def enter_full_screen(self, window, what):
        self.choose_full_screen(window)
        wait_for("full screen", lambda: self.road.full_screen(window))
        full = self.road.settled_frame(window)
        self.road.screenshot(f"{what}-full-screen")
        self.expect(full == (0, 0, self.width, self.height), self.label(f"{what}: full screen shows {full}"))

    def leave_full_screen(self, window, before, what):
        """Escape; the frame must be the one from before full screen."""
        self.road.key("Escape")
        wait_for("full screen left", lambda: not self.road.full_screen(window))
        after = self.road.settled_frame(window)
        self.road.screenshot(f"{what}-escape")
        self.report(f"{what}: Escape gives {after}, {before} before full screen")
        self.expect(close_to(after, before), self.label(f"{what}: Escape gave {after}, {before} before"))
        return after

    def toggle_maximised(self, window, on, how):
        what = "the window to be " + ("maximised" if on else "restored")
        if how == "title bar":
            # A busy machine can part the two clicks by more than the manager's double-click
            # time (two single clicks, which change nothing): the double click is tried again.
            for attempt in range(DOUBLE_CLICK_TRIES):
                x, y = self.title_bar(window)
                self.road.xdotool("mousemove", "--sync", x, y)
                self.road.xdotool("click", "--repeat", 2, "--delay", 80, 1)
                self.road.park_pointer()
                try:
                    wait_for(what, lambda: self.road.maximised(window) == on, timeout=DOUBLE_CLICK_WAIT)
                    break
                except StepFailed:
                    if attempt == DOUBLE_CLICK_TRIES - 1:
                        raise
                    self.report("a double click on the title bar left the window as it was; again")
        else:
            self.road.set_maximised(window, on)
            wait_for(what, lambda: self.road.maximised(window) == on)
        return self.road.settled_frame(window)

    def check_transient(self, window, what):
        """The window's WM_TRANSIENT_FOR names a top-level window the manager manages, or none."""
        parent = self.road.transient_parent(window)
        managed = self.road.managed_windows()
        self.report(f"{what} names {parent or 'no parent'}; the manager's windows {sorted(map(hex, managed))}")
        self.expect(parent is None or int(parent, 16) in managed,
                    self.label(f"{what} names {parent}, which the manager does not manage"))

    def quit_by_keys(self, window, what):
        """Ctrl+Q, the question "Are you sure" answered with Return (Quit); the program ends with
        status 0."""
        self.road.focus(window)
        shown = self.road.shown_windows()
        self.road.key("ctrl+q")
        question = self.road.wait_new_window(shown, timeout=30)
        self.road.screenshot(f"quit-question-{what.replace(' ', '-')}")
        self.check_transient(question, f"the quit box {what}")
        self.road.focus(question)
        self.road.key("Return")
        status = self.road.wait_ended(60)
        self.report(f"{what}: Ctrl+Q and Quit ended the program with status {status}")
        check(status == 0, self.label(f"{what}: the program ended with status {status}"))

    def stored_placement(self):
        stored = self.road.preferences()
        keys = ("XPosition", "YPosition", "Width", "Height")
        return tuple(int(stored[f"PrefsDisplayPreviousRack{key}"]) for key in keys)

    def check_stored(self, frame, extents, what):
        """The stored placement is the frame's corner and its client area's size."""
        stored = self.stored_placement()
        left, right, top, bottom = extents
        expected = (frame[0], frame[1], frame[2] - left - right, frame[3] - top - bottom)
        self.report(f"{what}: stored {stored} (frame {frame}, extents {extents})")
        self.expect(stored == expected, self.label(f"{what}: stored {stored}, the frame's {expected}"))

    def drag_title_bar(self, window, by):
        x, y = self.title_bar(window)
        self.road.drag((x, y), (x + by[0], y + by[1]))
        self.road.park_pointer()
        return self.road.settled_frame(window)

    def first_start(self):
        """Fresh settings: moved by the title bar, full screen three times; shortened and
        dropped, maximise cycles; full screen, quit in it."""
        window = self.road.start_with_window_manager()
        first = self.road.settled_frame(window)
        self.road.screenshot("first-start")
        self.report(f"frame at the first start {first}")
        self.expect(on_screen(first, self.width, self.height), self.label(f"the first frame {first} is off the screen"))
        moved = self.drag_title_bar(window, MOVED)
        self.report(f"moved by the title bar {moved}")
        for turn in range(1, 4):
            self.enter_full_screen(window, f"menu{turn}")
            self.leave_full_screen(window, moved, f"full screen from the menu, time {turn}")

        left, right, top, bottom = self.road.frame_extents(window)
        self.road.xdotool("windowsize", window, moved[2] - left - right, SHORT_HEIGHT - top - bottom)
        self.road.settled_frame(window)
        before = self.drag_title_bar(window, DROPPED)
        self.road.screenshot("shortened-and-dropped")
        self.report(f"shortened and dropped {before}")
        check(before[3] == SHORT_HEIGHT and before[1] == moved[1] + DROPPED[1],
              self.label(f"shortening and dropping the window left its frame at {before}"))
        for cycle in range(1, CYCLES + 1):
            how = "title bar" if cycle % 2 else "command"
            big = self.toggle_maximised(window, True, how)
            self.road.screenshot(f"cycle{cycle}-maximised-by-{how.replace(' ', '-')}")
            after = self.toggle_maximised(window, False, how)
            self.road.screenshot(f"cycle{cycle}-restored-by-{how.replace(' ', '-')}")
            self.report(f"cycle {cycle} by the {how}: maximised {big}, restored {after}")
            self.expect(big[2] >= self.width - TOLERANCE, self.label(f"cycle {cycle}: the maximised frame {big} is narrow"))
            self.expect(close_to(after, before), self.label(f"cycle {cycle} by the {how}: restored to {after}, {before} before"))
        extents = self.road.frame_extents(window)
        self.enter_full_screen(window, "before-quit")
        self.quit_by_keys(window, "in full screen")
        self.check_stored(before, extents, "a quit in full screen")
        return before

    def full_screen_start(self, before):
        """A start in full screen, left by Escape; then maximised and quit."""
        window = self.road.start_with_window_manager()
        wait_for("full screen", lambda: self.road.full_screen(window))
        full = self.road.settled_frame(window)
        self.road.screenshot("full-screen-start")
        self.report(f"full-screen start shows {full}")
        self.expect(full == (0, 0, self.width, self.height), self.label(f"a full-screen start shows {full}"))
        self.leave_full_screen(window, before, "after a start in full screen")
        big = self.toggle_maximised(window, True, "title bar")
        self.report(f"maximised before the quit {big}")
        self.quit_by_keys(window, "maximised")

    def maximised_start(self, before):
        """A start after quitting maximised: maximised for the manager, restored to the frame
        from before; the preferences window; an ordinary quit and the next start."""
        window = self.road.start_with_window_manager()
        big = self.road.settled_frame(window)
        states = self.road.states(window)
        self.road.screenshot("maximised-start")
        self.report(f"start after a maximised quit: frame {big}, state {sorted(states)}")
        self.expect(self.road.maximised(window), self.label(f"a start after a maximised quit is not maximised: {sorted(states)}"))
        if self.road.maximised(window):
            after = self.toggle_maximised(window, False, "command")
        else:
            after = big
        self.road.screenshot("maximised-start-restored")
        self.report(f"start after a maximised quit: restored {after}, {before} before")
        self.expect(close_to(after, before) and on_screen(after, self.width, self.height),
                    self.label(f"restoring the maximised start gave {after}, {before} before"))

        shown = self.road.shown_windows()
        self.road.key("ctrl+comma")
        preferences = self.road.wait_new_window(shown, timeout=30)
        self.road.screenshot("preferences-window")
        self.check_transient(preferences, "the preferences window")
        self.road.focus(preferences)
        self.road.key("Escape")
        wait_for("the preferences window to close", lambda: preferences not in self.road.shown_windows(), timeout=30)

        shown_frame = self.road.frame(window)
        shown_extents = self.road.frame_extents(window)
        self.quit_by_keys(window, "after restoring")
        self.check_stored(shown_frame, shown_extents, "an ordinary quit")

        window = self.road.start_with_window_manager()
        again = self.road.settled_frame(window)
        self.road.screenshot("next-start")
        self.report(f"frame at the next start {again}, {shown_frame} at the quit")
        self.expect(again == shown_frame and on_screen(again, self.width, self.height),
                    self.label(f"the next start's frame {again}, {shown_frame} at the quit"))
        self.quit_by_keys(window, "at the next start")

    def run(self):
        before = self.first_start()
        self.full_screen_start(before)
        self.maximised_start(before)
        refused = [line for line in self.road.manager_log().splitlines() if "WM_TRANSIENT_FOR" in line]
        self.expect(not refused, self.label(f"the manager refused a parent: {refused}"))
        check(not self.wrong, "; ".join(self.wrong))


def run_under(manager):
    """Runs the states at each screen size; whether every run passed."""
    passed = True
    for width, height in SCREENS:
        road.SCREEN_WIDTH, road.SCREEN_HEIGHT = width, height
        try:
            with ManagedRoad(f"road7_window_states_{manager}_{width}x{height}", manager) as managed:
                managed.make_home(preferences=SET_UP)
                WindowStates(managed, width, height).run()
        except StepFailed:
            passed = False  # the road has said what; the other size is measured all the same
    return passed


managers = sys.argv[1:] or list(MANAGERS)
missing = sorted({tool for manager in managers for tool in missing_tools(manager)})
if missing:
    print(f"skipped: missing {' '.join(missing)}")
    sys.exit(road.SKIPPED)
results = [run_under(manager) for manager in managers]
sys.exit(0 if all(results) else 1)
