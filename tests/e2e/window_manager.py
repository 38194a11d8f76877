"""A window manager on the road's display, as a Linux desktop runs one, and what a step reads
of it from outside: the frame it draws around a window (the client area as the X server places
it, grown by the `_NET_FRAME_EXTENTS` the manager states) and the state it holds the window in
(`_NET_WM_STATE`).

Each manager runs with compositing off, in a D-Bus session and a home of its own (xfwm4 reads
its settings through xfconf, metacity through dconf), its messages kept in the step's output
folder: a manager reports there what it refuses of a window."""
import contextlib
import os
import shutil
import signal
import subprocess
import time

from road import Road, wait_for

# The managers the road runs under, by name: the command that starts one on $DISPLAY.
MANAGERS = {
    "openbox": ["openbox", "--sm-disable"],
    "xfwm4": ["xfwm4", "--compositor=off"],
    "metacity": ["metacity", "--compositor=none", "--sm-disable"],
}
# What the road runs them with, and reads their windows with (wmctrl, xwininfo, xprop).
TOOLS = ("dbus-run-session", "wmctrl", "xwininfo", "xprop")


def missing_tools(manager):
    return [tool for tool in (MANAGERS[manager][0], *TOOLS) if shutil.which(tool) is None]


class ManagedRoad(Road):
    """The road with a window manager managing the display's windows."""

    def __init__(self, name, manager):
        super().__init__(name)
        self.manager = manager
        self.manager_process = None

    def x_environment(self):
        return {**os.environ, "DISPLAY": self.display}

    def manager_log_path(self):
        return os.path.join(self.output, f"{self.manager}.txt")

    def start_display(self):
        super().start_display()
        home = os.path.join(self.temporary.name, "manager-home")
        os.makedirs(home)
        environment = {**self.x_environment(), "HOME": home, "XDG_CONFIG_HOME": home + "/config",
                       "XDG_DATA_HOME": home + "/data", "XDG_CACHE_HOME": home + "/cache",
                       # No accessibility bus: it would outlive the session.
                       "NO_AT_BRIDGE": "1"}
        with open(self.manager_log_path(), "wb") as log:
            # A process group of its own: the session's bus and the settings services it starts
            # end with the manager.
            self.manager_process = subprocess.Popen(
                ["dbus-run-session", "--", *MANAGERS[self.manager]], env=environment, stdout=log,
                stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL, start_new_session=True)
        wait_for(self.manager, lambda: subprocess.run(["wmctrl", "-m"], env=self.x_environment(),
                                                      capture_output=True).returncode == 0)

    def __exit__(self, kind, error, trace):
        try:
            return super().__exit__(kind, error, trace)
        finally:
            if self.manager_process is not None:
                # The display is gone, and the manager with it: its session's services are not.
                with contextlib.suppress(ProcessLookupError):
                    os.killpg(self.manager_process.pid, signal.SIGTERM)
                self.manager_process.wait(10)

    def manager_log(self):
        with open(self.manager_log_path(), errors="replace") as log:
            return log.read()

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

    def focus(self, window):
        # A window manager gives the focus to the window it activates.
        self.xdotool("windowactivate", "--sync", window)

    def property(self, window, name):
        """The text xprop prints after the property's name and its "=" or ":"."""
        output = subprocess.run(["xprop", "-id", window, name], env=self.x_environment(),
                                capture_output=True, text=True).stdout
        return output.partition("=")[2].strip() if "=" in output else ""

    def frame_extents(self, window):
        """The manager's frame around the window: left, right, top, bottom."""
        values = self.property(window, "_NET_FRAME_EXTENTS")
        return tuple(int(value) for value in values.split(",")) if values else (0, 0, 0, 0)

    def frame(self, window):
        """(left, top, width, height) of the manager's frame around `window`."""
        output = subprocess.run(["xwininfo", "-id", window], env=self.x_environment(),
                                capture_output=True, text=True).stdout
        values = {}
        for line in output.splitlines():
            key, _, value = line.strip().partition(":")
            values[key] = value.strip()
        left, right, top, bottom = self.frame_extents(window)
        return (int(values["Absolute upper-left X"]) - left, int(values["Absolute upper-left Y"]) - top,
                int(values["Width"]) + left + right, int(values["Height"]) + top + bottom)

    def settled_frame(self, window):
        """The frame once it has stayed the same for half a second."""
        last = [None]

        def still():
            time.sleep(0.5)
            now = self.frame(window)
            same = now == last[0]
            last[0] = now
            return now if same else None
        return wait_for("the frame to settle", still, interval=0)

    def states(self, window):
        """The `_NET_WM_STATE` atoms the manager holds the window in, without the prefix."""
        return {atom.strip().removeprefix("_NET_WM_STATE_") for atom in self.property(window, "_NET_WM_STATE").split(",")
                if atom.strip()}

    def maximised(self, window):
        return {"MAXIMIZED_HORZ", "MAXIMIZED_VERT"} <= self.states(window)

    def full_screen(self, window):
        return "FULLSCREEN" in self.states(window)

    def set_maximised(self, window, on):
        """Maximises or restores the window by the desktop's command."""
        subprocess.run(["wmctrl", "-i", "-r", window, "-b", f"{'add' if on else 'remove'},maximized_vert,maximized_horz"],
                       env=self.x_environment(), check=True)

    def transient_parent(self, window):
        """The window `window` names in WM_TRANSIENT_FOR ("0x..."), or None."""
        output = subprocess.run(["xprop", "-id", window, "WM_TRANSIENT_FOR"], env=self.x_environment(),
                                capture_output=True, text=True).stdout
        return output.split("#")[1].strip() if "#" in output else None

    def managed_windows(self):
        """The top-level windows the manager manages, as hexadecimal ids (`_NET_CLIENT_LIST`)."""
        output = subprocess.run(["xprop", "-root", "_NET_CLIENT_LIST"], env=self.x_environment(),
                                capture_output=True, text=True).stdout
        return {int(value.strip(), 16) for value in output.partition("#")[2].split(",") if value.strip()}
