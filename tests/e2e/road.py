"""What every end-to-end road step shares: a private X display, a home of the program's
own with a generated iTunes library and a sound card that records, the program started
there, and a person's hands (xdotool). Steps check only what can be seen from outside:
the screen, the recorded sound, the preferences file and the song database.

A step is a script: `with Road("name") as road: ...`. A missing tool skips it (exit 77);
a failure saves a screenshot and the program's console in the step's output folder.
"""
import array
import contextlib
import fcntl
import math
import os
import plistlib
import shutil
import signal
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse

import track_ends

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAM = os.environ.get("QUENDAL_PROGRAM", "")
OUTPUT = os.environ.get("QUENDAL_E2E_OUTPUT", os.path.join(tempfile.gettempdir(), "quendal-e2e"))
TOOLS = ("Xvfb", "xdotool", "ffmpeg", "sox")
SKIPPED = 77

SCREEN_WIDTH, SCREEN_HEIGHT = 1600, 1000
RATE = 44100  # the sound card's frames per second
# How long a window may take to come up in a sanitizer build on a loaded machine.
WINDOW_TIMEOUT = 90
# How long a track may take to load, be analysed and warm up: a sanitizer build on one core
# beside two busy processes took over a minute.
LOAD_TIMEOUT = 240
# How long a change may take to reach the card: the program's buffer and the card's one-page
# pipe hold a few tens of ms; a sanitizer build on a loaded machine may lag behind for a while.
HEAR_TIMEOUT = 30
WINDOW = 8192  # frames analysed at a time: 0.19 s, 5.4 Hz between a Goertzel's bins

PREFERENCES = "config/Quendal/Quendal preferences"
ITUNES_LIBRARY = "Music/iTunes/iTunes Music Library.xml"
SONG_DATABASE_FOLDER = "data/Quendal"


class StepFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise StepFailed(message)


def wait_for(what, test, timeout=WINDOW_TIMEOUT, interval=0.2):
    """Polls `test` until it answers something true, which is returned."""
    deadline = time.monotonic() + timeout
    while True:
        answer = test()
        if answer:
            return answer
        if time.monotonic() > deadline:
            raise StepFailed(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


def eventually(condition, message, timeout=30):
    """A check of what the program shows or plays, which may take a while to get there: polls
    `condition` until it holds, and fails with `message` (a text, or a function that makes it
    from what the last poll saw) when it still does not after `timeout` seconds. A slow machine
    makes a step slower, never wrong."""
    try:
        wait_for("a check", condition, timeout)
    except StepFailed:
        raise StepFailed(f"{message() if callable(message) else message} (after {timeout} s)") from None


# --- The generated library -------------------------------------------------------------

class Track:
    """A generated song: a sine `tone` (Hz) under clicks at `bpm`, after `silence` seconds of
    nothing, `seconds` long in all, at `level` (peak, 0-1), stored as `kind` (wav, mp3, m4a).
    A `low` tone (Hz) may sound under it; a `glide` (Hz per second) makes the tone rise all
    through the song, so that no stretch of it sounds like another. With `end_marker`, the song
    ends on the marker tone that tells its end in a recording (track_ends). `rate`: the file's
    frames per second; without `clicks` the song is its tones alone, which a recording can be
    fitted with block by block (soundcard.damaged_blocks)."""

    def __init__(self, number, name, artist, tone, bpm, kind, seconds=40.0, silence=0.0, level=0.5,
                 low=None, glide=0.0, end_marker=False, rate=RATE, clicks=True):
        self.number, self.name, self.artist = number, name, artist
        self.tone, self.bpm, self.kind = tone, bpm, kind
        self.seconds, self.silence, self.level, self.low = seconds, silence, level, low
        self.glide, self.end_marker, self.rate, self.clicks = glide, end_marker, rate, clicks
        self.path = None

    def tone_at(self, seconds):
        """The tone's frequency (Hz) at a moment of the song."""
        return self.tone + self.glide * seconds

    def samples(self):
        """The song's 16-bit samples."""
        rate = self.rate
        frames = int(self.seconds * rate)
        marker_from = frames - int(track_ends.MARKER_SECONDS * rate) if self.end_marker else frames
        start = int(self.silence * rate)
        beat = 60.0 / self.bpm
        click_length = int(0.012 * rate) if self.clicks else 0
        samples = array.array("h", bytes(2 * frames))
        step = 2 * math.pi * self.tone / rate
        glide_step = math.pi * self.glide / (rate * rate)  # the phase's growth from the glide
        low_step = 2 * math.pi * self.low / rate if self.low else 0.0
        for i in range(start, frames):
            t = (i - start) / rate
            value = 0.6 * math.sin(step * i + glide_step * i * i)
            if self.low:
                value = 0.35 * value + 0.35 * math.sin(low_step * i)
            into_beat = int(((t % beat) * rate))
            if into_beat < click_length:
                # A short 3 kHz burst: far above the tones, with a sharp onset.
                value += 0.4 * (1 - into_beat / click_length) * math.sin(2 * math.pi * 3000 * t)
            if i >= marker_from:
                value = 0.6 * track_ends.marker_value(i - marker_from)
            samples[i] = int(max(-1.0, min(1.0, value * self.level)) * 32767)
        return samples

    def write(self, folder):
        """Writes the song as 16-bit WAV, then converts it with ffmpeg when asked for another kind."""
        wav = os.path.join(folder, f"{self.number:02d} {self.name}.wav")
        with open(wav, "wb") as out:
            data = self.samples().tobytes()
            out.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt ")
            out.write(struct.pack("<IHHIIHH", 16, 1, 1, self.rate, self.rate * 2, 2, 16))
            out.write(b"data" + struct.pack("<I", len(data)) + data)
        if self.kind == "wav":
            self.path = wav
            return
        self.path = wav[:-3] + self.kind
        codec = {"mp3": ["-c:a", "libmp3lame", "-b:a", "192k"], "flac": ["-c:a", "flac"]}.get(
            self.kind, ["-c:a", "aac", "-b:a", "160k"])
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", wav, *codec, self.path], check=True)
        os.remove(wav)


DEFAULT_TRACKS = [
    # Deck 1's song: A 440 with a second of silence first; a 55 Hz bass for the EQ's kill.
    Track(1, "Alpha Tone", "Road Artist", 440.0, 120.0, "wav", silence=1.0, low=55.0),
    # Deck 2's song: E 660, a tempo a DJ would mix with the first.
    Track(2, "Bravo Tone", "Road Artist", 660.0, 126.0, "mp3", silence=0.5),
    Track(3, "Charlie Tone", "Other Artist", 550.0, 100.0, "m4a"),
    Track(4, "Delta Tone", "Other Artist", 330.0, 140.0, "wav", level=0.25),
]


def write_itunes_library(path, tracks):
    """The iTunes library file as iTunes writes it (plistlib): every track in "Library",
    the even ones also in a playlist "Road Set"."""
    entries = {}
    for track in tracks:
        entries[str(100 + track.number)] = {
            "Track ID": 100 + track.number, "Name": track.name, "Artist": track.artist,
            "Album": "Road Album", "Genre": "Test", "Kind": "MPEG audio file",
            "Size": os.path.getsize(track.path), "Total Time": int(track.seconds * 1000),
            "Track Number": track.number, "Persistent ID": f"00000000000000{track.number:02X}",
            "Track Type": "File", "Location": "file://" + urllib.parse.quote(track.path),
        }

    def playlist(name, number, items, **values):
        entry = {"Name": name, **values, "Playlist ID": 200 + number,
                 "Playlist Persistent ID": f"A0000000000000{number:02X}", "All Items": True,
                 "Playlist Items": [{"Track ID": 100 + t.number} for t in items]}
        return entry

    library = {
        "Major Version": 1, "Minor Version": 1, "Application Version": "12.9.4.102",
        "Music Folder": "file://" + urllib.parse.quote(os.path.dirname(path)) + "/",
        "Library Persistent ID": "0123456789ABCDEF", "Tracks": entries,
        "Playlists": [playlist("Library", 1, tracks, Master=True, Visible=False),
                      playlist("Road Set", 2, tracks[1::2])],
    }
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        plistlib.dump(library, out, sort_keys=False)


# --- The recorded sound ------------------------------------------------------------------

class Recording:
    """The sound card's capture: stereo float frames at the card's `rate`, appended as they play."""

    def __init__(self, path, rate=RATE):
        self.path, self.rate = path, rate

    def frames(self):
        """How many frames have played so far."""
        return os.path.getsize(self.path) // 8 if os.path.exists(self.path) else 0

    def seconds(self):
        return self.frames() / self.rate

    def channel(self, start, count, which=0):
        """`count` frames of one channel (0 left, 1 right) from frame `start`."""
        with open(self.path, "rb") as capture:
            capture.seek(start * 8)
            values = array.array("f")
            values.frombytes(capture.read(count * 8))
        return values[which::2]

    def silences(self, start, end, which="both"):
        """The runs of exact digital silence (0.2 ms or more) the card heard begin between
        frames `start` and `end`, in the left channel, the right one or both at once
        (`which`), as (first frame, frames); a run still going on is left out until it ends."""
        runs = []
        if os.path.exists(self.path + ".silences"):
            with open(self.path + ".silences") as log:
                for line in log:
                    words = line.split()
                    if len(words) == 3 and words[0] == which and start < int(words[1]) < end:
                        runs.append((int(words[1]), int(words[2])))
        return runs

    def wait_frames(self, frames):
        wait_for(f"{frames} recorded frames", lambda: self.frames() >= frames, timeout=60, interval=0.05)

    def listen(self, channel=0, seconds=None):
        """The card's next `WINDOW` frames (or `seconds`) of a channel."""
        start = self.frames()
        count = int(seconds * self.rate) if seconds else WINDOW
        self.wait_frames(start + count)
        return self.channel(start, count, channel)

    def hear(self, what, test, channel=0, seconds=None):
        """Listens until `test` holds for what the card plays (a change reaches the card
        after the program's and the pipe's buffers); fails after HEAR_TIMEOUT."""
        deadline = time.monotonic() + HEAR_TIMEOUT
        while True:
            samples = self.listen(channel, seconds)
            if test(samples):
                return samples
            check(time.monotonic() < deadline, f"never heard {what}")


def power_at(samples, frequency):
    """The signal's power at `frequency` Hz (Goertzel), over a Hann window, per sample."""
    n = len(samples)
    coefficient = 2 * math.cos(2 * math.pi * frequency / RATE)
    previous = before = 0.0
    for i, sample in enumerate(samples):
        window = 0.5 - 0.5 * math.cos(2 * math.pi * i / n)
        previous, before = sample * window + coefficient * previous - before, previous
    return (previous * previous + before * before - coefficient * previous * before) / (n * n)


def level(samples):
    """Root mean square."""
    return math.sqrt(sum(s * s for s in samples) / max(1, len(samples)))


def strongest(samples, frequencies):
    """Of `frequencies`, the one where the signal is strongest."""
    return max(frequencies, key=lambda f: power_at(samples, f))


def sweep(samples, low, high, step):
    """The frequency with most power between `low` and `high` in steps of `step` Hz."""
    count = int((high - low) / step) + 1
    return strongest(samples, [low + i * step for i in range(count)])


def tone_by_cycles(samples, low, high):
    """The frequency of a tone between `low` and `high` Hz from the length of its whole cycles
    (upward zero crossings, placed between samples), the median one: a dropout (two samples
    of exact silence in a row, where a tone never rests) breaks the cycles it falls in, and
    a click's wiggles make cycles too short, so neither counts. None without a whole cycle."""
    crossings = [i - 1 + samples[i - 1] / (samples[i - 1] - samples[i]) for i in range(1, len(samples))
                 if samples[i - 1] < 0 <= samples[i]]
    dropouts = [i for i in range(1, len(samples)) if samples[i - 1] == 0 == samples[i]]
    lengths = sorted(b - a for a, b in zip(crossings, crossings[1:])
                     if RATE / high <= b - a <= RATE / low and not any(a <= i <= b + 1 for i in dropouts))
    return RATE / lengths[len(lengths) // 2] if lengths else None


def repetition(samples, lag):
    """How alike the signal is to itself `lag` frames later: 1 when it repeats exactly at
    that period, near 0 when the two have nothing in common (normalised correlation)."""
    early, late = samples[:-lag], samples[lag:]
    product = sum(a * b for a, b in zip(early, late))
    energy = math.sqrt(sum(a * a for a in early) * sum(b * b for b in late))
    return product / energy if energy > 0 else 0.0


# --- The screen --------------------------------------------------------------------------

class Screen:
    """One grab of the display, read from Xvfb's framebuffer file (XWD, 32-bit pixels)."""

    def __init__(self, data):
        header = struct.unpack(">25I", data[:100])
        self.width, self.height = header[4], header[5]
        self.stride = header[12]
        self.offset = header[0] + header[19] * 12
        self.pixels = data[self.offset:self.offset + self.stride * self.height]
        self.data = data

    def rgb(self, x, y):
        i = y * self.stride + x * 4
        b, g, r = self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]
        return r, g, b

    def differing(self, other, left, top, width, height):
        """The points of the rectangle whose pixels differ between two grabs."""
        return [(x, y) for y in range(top, top + height) for x in range(left, left + width)
                if self.rgb(x, y) != other.rgb(x, y)]

    def changed(self, other, left, top, width, height):
        """How many pixels of the rectangle differ between two grabs."""
        return len(self.differing(other, left, top, width, height))


# --- The road ----------------------------------------------------------------------------


@contextlib.contextmanager
def xvfb_lock():
    """One virtual X server starts or quits at a time, across every road step and soak of this
    machine."""
    with open(os.path.join(tempfile.gettempdir(), "quendal-e2e-xvfb.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        yield


class Road:
    """One step's world: display, home, sound card and program."""

    def __init__(self, name):
        self.name = name
        self.output = os.path.join(OUTPUT, name)
        self.xvfb = self.program = None
        self.shots = 0

    # The context: skip without tools, save evidence on failure, end what was started.
    def __enter__(self):
        missing = [tool for tool in TOOLS if shutil.which(tool) is None]
        if missing or not os.path.exists(PROGRAM):
            print(f"skipped: missing {' '.join(missing) or PROGRAM}")
            sys.exit(SKIPPED)
        shutil.rmtree(self.output, ignore_errors=True)
        os.makedirs(self.output)
        self.temporary = tempfile.TemporaryDirectory(prefix="quendal-e2e-")
        self.home = os.path.join(self.temporary.name, "home")
        self.console_path = os.path.join(self.output, "console.txt")
        self.recording = Recording(os.path.join(self.temporary.name, "card.raw"))
        self.card_statistics = os.path.join(self.output, "card.txt")
        self.cue_recording = Recording(os.path.join(self.temporary.name, "cue-card.raw"))
        self.cue_card_statistics = os.path.join(self.output, "cue-card.txt")
        self.start_display()
        return self

    def __exit__(self, kind, error, trace):
        if error is not None:
            if self.xvfb:
                self.screenshot("failure")
            print(f"FAILED: {error}\n(screenshots and console in {self.output})", file=sys.stderr)
            self.tail_console()
        # A program still running ends by SIGTERM, as a desktop session ends it: cleanly.
        status = self.stop_program()
        if error is None and status not in (None, 0):
            error = StepFailed(f"the program ended with status {status} on SIGTERM")
            print(f"FAILED: {error}", file=sys.stderr)
            self.tail_console()
        if os.path.exists(self.preferences_path()):
            shutil.copy(self.preferences_path(), os.path.join(self.output, "preferences.txt"))
        if self.xvfb:
            # Under the lock a start takes: a server that quits removes its display's socket
            # by name, and one that started meanwhile on the same number, replacing what it
            # took for a stale socket, would lose its own.
            with xvfb_lock():
                self.xvfb.terminate()
                self.xvfb.wait(10)
        self.temporary.cleanup()
        if error is None:
            print(f"{self.name}: passed")
        elif kind is None:
            sys.exit(1)
        return False

    def tail_console(self, lines=40):
        if os.path.exists(self.console_path):
            with open(self.console_path, errors="replace") as console:
                print("".join(console.readlines()[-lines:]), file=sys.stderr)

    def start_display(self):
        self.framebuffer = os.path.join(self.temporary.name, "framebuffer")
        os.makedirs(self.framebuffer)
        # Xvfb takes the first display whose socket it can make. Two starting at the same moment
        # (ctest starts two steps at once; a soak may run beside) could both take one, and the
        # program then found no server there: one starts at a time, and it has made its sockets
        # when it writes its number.
        with xvfb_lock():
            read, write = os.pipe()
            self.xvfb = subprocess.Popen(
                # -noreset: a server whose last client leaves starts over, and every xdotool call
                # is a client; the program starting or a window looked up while the server starts
                # over finds no display or no window.
                ["Xvfb", "-displayfd", str(write), "-screen", "0", f"{SCREEN_WIDTH}x{SCREEN_HEIGHT}x24",
                 "-fbdir", self.framebuffer, "-nolisten", "tcp", "-noreset"],
                pass_fds=(write,), stderr=subprocess.DEVNULL)
            os.close(write)
            with os.fdopen(read) as numbers:
                self.display = ":" + numbers.readline().strip()
        check(self.display != ":", "Xvfb did not start")

    # The home: preferences, library, and the sound card in ALSA's configuration.
    # The cue card only where a step asks for it: with two devices the setup assistant
    # proposes a mode of its own. The cards take `card_rate` frames per second.
    def make_home(self, tracks=None, preferences=None, cue_card=False, card_rate=RATE):
        self.tracks = DEFAULT_TRACKS if tracks is None else tracks
        self.recording.rate = self.cue_recording.rate = card_rate
        music = os.path.join(self.home, "Music/iTunes/iTunes Media/Music")
        os.makedirs(music)
        for track in self.tracks:
            track.write(music)
        write_itunes_library(os.path.join(self.home, ITUNES_LIBRARY), self.tracks)
        if preferences is not None:
            self.write_preferences(preferences)
        with open(os.path.join(self.home, ".asoundrc"), "w") as asoundrc:
            asoundrc.write(
                "# The default device and, for the modes with a second card, \"cue\": each\n"
                f"# {card_rate} Hz stereo float into a file PCM whose samples go to a sound card of\n"
                "# the test's, which takes them at a real card's pace.\n")
            cards = [("!default", self.recording, self.card_statistics)]
            if cue_card:
                cards.append(("cue", self.cue_recording, self.cue_card_statistics))
            for name, recording, statistics in cards:
                card = f"{sys.executable} {HERE}/soundcard.py {recording.path} {statistics} {card_rate}"
                asoundrc.write(
                    f"pcm.{name} {{\n  type plug\n  slave {{\n"
                    "    pcm { type file slave.pcm \"null\" format \"raw\"\n"
                    f"          file \"|{card}\" }}\n"
                    f"    format FLOAT_LE channels 2 rate {card_rate}\n  }}\n}}\n")

    def preferences_path(self):
        return os.path.join(self.home, PREFERENCES)

    def preferences(self):
        """The stored preferences: key to value (the file alternates key and value lines)."""
        with open(self.preferences_path(), encoding="utf-8") as stored:
            lines = stored.read().split("\n")
        return {lines[i]: lines[i + 1] for i in range(0, len(lines) - 1, 2)}

    def write_preferences(self, values):
        os.makedirs(os.path.dirname(self.preferences_path()), exist_ok=True)
        with open(self.preferences_path(), "w", encoding="utf-8") as stored:
            for key, value in values.items():
                stored.write(f"{key}\n{value}\n")

    def song_database(self):
        """The song database the program keeps, opened read-only."""
        folder = os.path.join(self.home, SONG_DATABASE_FOLDER)
        names = [n for n in os.listdir(folder) if not n.endswith(("-journal", "-wal", "-shm"))]
        check(names, f"no song database in {folder}")
        return sqlite3.connect(f"file:{os.path.join(folder, names[0])}?mode=ro", uri=True)

    # The program.
    def start_program(self):
        environment = dict(os.environ)
        environment.update({
            "HOME": self.home, "DISPLAY": self.display, "QT_QPA_PLATFORM": "xcb",
            "XDG_CONFIG_HOME": self.home + "/config", "XDG_DATA_HOME": self.home + "/data",
            "XDG_CACHE_HOME": self.home + "/cache", "XDG_RUNTIME_DIR": self.home + "/runtime",
            "QUENDAL_TRACE": "1",
            # libdbus leaks a buffer at exit on xcb; the rest of the sanitizers' findings count.
            "ASAN_OPTIONS": environment.get("ASAN_OPTIONS", "") + ":detect_leaks=0",
        })
        os.makedirs(self.home + "/runtime", mode=0o700, exist_ok=True)
        self.console = open(self.console_path, "ab")
        self.program = subprocess.Popen([PROGRAM], env=environment, stdout=self.console,
                                        stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)

    def console_text(self):
        with open(self.console_path, errors="replace") as console:
            return console.read()

    def wait_console(self, line, timeout=WINDOW_TIMEOUT):
        wait_for(f"console line {line!r}", lambda: line in self.console_text() or self.ended(), timeout)
        check(line in self.console_text(), f"the program ended before {line!r}")

    def ended(self):
        return self.program is None or self.program.poll() is not None

    def wait_ended(self, timeout=60):
        wait_for("the program to end", self.ended, timeout)
        return self.program.returncode

    def stop_program(self):
        """Ends a running program by SIGTERM (by SIGKILL after 30 s); its exit status, or
        None when it had ended before."""
        if not self.program or self.program.poll() is not None:
            return None
        self.program.send_signal(signal.SIGTERM)
        try:
            return self.program.wait(30)
        except subprocess.TimeoutExpired:
            self.program.kill()
            self.program.wait()
            return "killed after 30 s"

    # Hands and eyes.
    def xdotool(self, *arguments):
        result = subprocess.run(["xdotool", *map(str, arguments)], env={**os.environ, "DISPLAY": self.display},
                                capture_output=True, text=True)
        return result.stdout.strip()

    def windows(self, name):
        """The ids of the shown windows whose title matches `name` (a regular expression)."""
        return [w for w in self.xdotool("search", "--onlyvisible", "--name", name).split() if w]

    def shown_windows(self):
        """The ids of every shown window, by class: a message box has no title."""
        return set(self.xdotool("search", "--onlyvisible", "--class", ".").split())

    def wait_new_window(self, known, timeout=WINDOW_TIMEOUT):
        """A shown window, at least 100 pixels wide, that is not one of `known` (ids, as
        `shown_windows` gives them)."""
        def new():
            for window in self.shown_windows():
                if window not in known and self.window_geometry(window)[2] >= 100:
                    return window
            return None
        return wait_for("a new window", new, timeout)

    def wait_window(self, name, timeout=WINDOW_TIMEOUT):
        return wait_for(f"a window named {name!r}", lambda: (self.windows(name) or [None])[0]
                        if not self.ended() else "ended", timeout)

    def window_geometry(self, window):
        """(left, top, width, height) of a window."""
        values = dict(line.split("=") for line in self.xdotool("getwindowgeometry", "--shell", window).split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def focus(self, window):
        # Without a window manager the input focus goes where it is set.
        self.xdotool("windowfocus", "--sync", window)

    def key(self, *keys):
        """Presses and lets go of each key in turn, as single presses (Xvfb marks no auto-repeat)."""
        for key in keys:
            self.xdotool("key", "--delay", 60, key)
            time.sleep(0.05)

    def hold(self, keys, seconds=0.3):
        """Holds a key combination down as a hand does (modifiers first), then lets it go;
        shorter than the X server's repeat delay, so no repeats arrive. Returns the seconds it
        was held at most: on a busy machine starting the key's release can take far longer
        than the hold asked for."""
        self.xdotool("keydown", keys)
        pressed = time.monotonic()
        time.sleep(seconds)
        self.xdotool("keyup", keys)
        held = time.monotonic() - pressed
        time.sleep(0.05)
        return held

    def type(self, text):
        self.xdotool("type", "--delay", 40, text)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", button)

    def drag(self, start, end, steps=12):
        """Presses at `start`, moves in steps to `end` as a hand does, and lets go there."""
        self.xdotool("mousemove", "--sync", *start)
        self.xdotool("mousedown", 1)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.xdotool("mousemove", "--sync", x, y)
            time.sleep(0.03)
        time.sleep(0.2)
        self.xdotool("mouseup", 1)

    def wait_still(self, window, interval=0.2):
        """Waits until a window's picture stays the same for `interval` seconds: it has
        painted what it shows; the last grab."""
        previous = [self.grab()]

        def unchanged():
            time.sleep(interval)
            now = self.grab()
            same = not now.changed(previous[0], *self.window_geometry(window))
            previous[0] = now
            return now if same else None
        return wait_for("the window to finish painting", unchanged, interval=0)

    def park_pointer(self):
        """Moves the pointer off every window: the framebuffer shows it where it is."""
        self.xdotool("mousemove", "--sync", SCREEN_WIDTH - 5, SCREEN_HEIGHT - 5)

    def grab(self):
        with open(os.path.join(self.framebuffer, "Xvfb_screen0"), "rb") as framebuffer:
            return Screen(framebuffer.read())

    def screenshot(self, name, screen=None):
        """Saves a grab (`screen`, or the screen as it is now) as a PNG in the step's output
        folder; returns the grab. The grab is taken before the conversion starts, so the
        picture is the moment of the call, however long ffmpeg takes to start."""
        self.shots += 1
        screen = screen or self.grab()
        grabbed = os.path.join(self.temporary.name, "screenshot.xwd")
        with open(grabbed, "wb") as out:
            out.write(screen.data)
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-i", grabbed,
                        os.path.join(self.output, f"{self.shots:02d}-{name}.png")], check=False)
        return screen


# --- The rack ----------------------------------------------------------------------------

# The preferences of a finished setup assistant: the on-screen mixer on the one stereo
# device, master on the left channel, cue on the right.
SET_UP = {
    "PrefsCompletedSetupAssistant": "true",
    "OutputMode": "1",
    "Mode1StereoOutputDeviceUniqueID": "alsa:default",
    "Mode1MasterOutputChannel": "0",
    "Mode1CueOutputChannel": "1",
}
LAYOUT_TABLE = os.path.join(HERE, "../../src/rack/RackLayout.cpp")
FRAME_TOP = (82, 82, 82)  # the top line of every device's frame


def source_constant(header, name):
    """An integer constant as the program's header `header` (below src/) declares it."""
    import re
    with open(os.path.join(HERE, "../../src", header)) as source:
        match = re.search(rf"constexpr int {name} = (\d+);", source.read())
    check(match is not None, f"no constant {name} in {header}")
    return int(match.group(1))


def layout_table():
    """The rack layout table's entries, (name, index) -> (left, top, width, height) at the
    stored content size, read from the program's own source."""
    import re
    with open(LAYOUT_TABLE) as source:
        text = source.read()
    entries = {}
    for match in re.finditer(r'\{"(\w+)",\s*(kNo|\d+),\s*Kind::\w+,\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+),', text):
        name, index = match.group(1), match.group(2)
        entries[(name, None if index == "kNo" else int(index))] = tuple(int(match.group(i)) for i in range(3, 7))
    return entries


class Rack:
    """The rack window as it shows on the screen: its devices found by their frames, and
    the layout table's controls placed in them."""

    # The devices top to bottom as the table lists them, with their table height.
    DEVICES = [("RackDeviceCDPlayerPairs", 1), ("RackDeviceLibraries", 1), ("RackDeviceCDPlayerPairs", 2),
               ("RackDeviceInternalMixers", 1), ("RackDeviceCrossfaders", 1)]

    def __init__(self, road, window):
        self.road, self.window = road, window
        self.table = layout_table()
        self.left, self.top, self.width, self.height = road.window_geometry(window)
        screen = road.grab()
        probe = self.left + 500
        # Device frames are two rows of the frame colour; the first lies below the menu bar.
        self.device_tops = [y for y in range(self.top, self.top + self.height - 1)
                            if screen.rgb(probe, y) == FRAME_TOP and screen.rgb(probe, y + 1) == FRAME_TOP
                            and screen.rgb(probe, y - 1) != FRAME_TOP]
        check(len(self.device_tops) == len(self.DEVICES),
              f"expected {len(self.DEVICES)} device frames, found them at {self.device_tops}")

    def check_layout(self, pitch_lock=True):
        """The devices stand as the table stacks them (the library takes the height the
        others leave, the second deck pair shows minimised), and the deck's own lights and
        title boxes show where the table puts them. The pitch lock light is lit where
        `pitch_lock` is on, dark otherwise."""
        table_height = lambda device: self.table[device][3]
        heights = [b - a for a, b in zip(self.device_tops, self.device_tops[1:])]
        expected = [table_height(self.DEVICES[0]), heights[1], 28, table_height(self.DEVICES[3])]
        check(heights == expected, f"device heights {heights}, the layout table's {expected}")
        for deck in (1, 2):
            if pitch_lock:
                eventually(lambda: self.light(deck, "pitch lock") == "green",
                           f"deck {deck}'s pitch lock light is not at its place")
            else:
                check(self.light(deck, "pitch lock") is None, f"deck {deck}'s pitch lock light is lit, pitch lock off")
            left, top, width, height = self.rectangle("CDCurrentTrackBox", deck)
            # The box's backdrop is dark; the device's face around it is lighter.
            eventually(lambda: max(self.road.grab().rgb(left + 4, top + height // 2)) < 60,
                       f"deck {deck}'s title box is not at its place")

    def device_of(self, table_top):
        """The device a table position lies in: its index, found from the table's tops."""
        tops = [self.table[d][1] for d in self.DEVICES]
        return max(i for i, top in enumerate(tops) if top <= table_top)

    def centre(self, name, index=None):
        """Where the control's centre shows on the screen."""
        left, top, width, height = self.table[(name, index)]
        device = self.device_of(top)
        device_top = self.table[self.DEVICES[device]][1]
        return (self.left + left + width // 2, self.device_tops[device] + top - device_top + height // 2)

    # The deck's lights, from the deck's top-left corner; lit green or red, dark otherwise.
    LIGHTS = {"cue": (308, 112), "play": (372, 112), "pitch lock": (371, 21)}

    def light(self, deck, which, screen=None):
        """"green", "red" or None for one of the deck's lights as it shows now (or on a grab)."""
        left, top, _, _ = self.rectangle("CDPlayer", deck)
        x, y = self.LIGHTS[which]
        r, g, b = (screen or self.road.grab()).rgb(left + x, top + y)
        if g > 220 and r < 180:
            return "green"
        if r > 220 and g < 180:
            return "red"
        return None

    def wait_light(self, deck, which, colour, timeout=60):
        """Waits until one of the deck's lights shows `colour`; the grab that shows it."""
        def showing():
            screen = self.road.grab()
            return screen if self.light(deck, which, screen) == colour else None
        return wait_for(f"deck {deck}'s {which} light to be {colour or 'dark'}", showing, timeout)

    # The deck's buttons: their centres from the deck's top-left corner.
    BUTTONS = {"play": (348, 140)}

    def click_button(self, deck, which):
        left, top, _, _ = self.rectangle("CDPlayer", deck)
        x, y = self.BUTTONS[which]
        self.road.click(left + x, top + y)

    def rectangle(self, name, index=None):
        left, top, width, height = self.table[(name, index)]
        x, y = self.centre(name, index)
        return (x - width // 2, y - height // 2, width, height)

    def grid_row(self, n):
        """Where the library grid's row `n` (from 0) shows: below a header 16 pixels high,
        rows 17 pixels apart."""
        left, top, _, _ = self.rectangle("RackLibraryDataGrid")
        return (left + 60, top + 16 + 17 * n + 8)

    # The display's time readouts, from the deck's top-left corner: dark while a track
    # loads (the cue light is already red while the deck warms the track up, "Cacheing
    # Audio…", and the deck takes no key then), lit once it is loaded.
    TIME_READOUTS = (133, 30, 140, 15)

    def shows_times(self, deck, screen=None):
        left, top, _, _ = self.rectangle("CDPlayer", deck)
        x, y, width, height = self.TIME_READOUTS
        screen = screen or self.road.grab()
        lit = sum(1 for row in range(top + y, top + y + height) for column in range(left + x, left + x + width)
                  if max(screen.rgb(column, row)) > 120)
        return lit > 50

    def wait_loaded(self, deck, timeout=LOAD_TIMEOUT):
        """Waits until the deck is cued (its cue light red) with its track loaded, analysed
        and warmed up (its time readouts lit)."""
        self.wait_light(deck, "cue", "red", timeout)
        wait_for(f"deck {deck}'s time readouts", lambda: self.shows_times(deck), timeout)

    def load_by_key(self, deck, row):
        """Loads the grid's row onto the deck by the keyboard controller (the row selected,
        then Ctrl and the deck's number) and waits until the deck has loaded it."""
        self.road.click(*self.grid_row(row))
        self.road.key(f"ctrl+{deck}")
        self.wait_loaded(deck)


def start_set_up(road, tracks=None):
    """A home whose assistant was walked before, the program started, and its rack."""
    road.make_home(tracks=tracks, preferences=SET_UP)
    return open_rack(road)


def open_rack(road):
    """Starts the program in the home it has and waits for its rack to show."""
    road.start_program()
    return wait_rack(road)


def wait_rack(road):
    """Waits for the program's rack to report itself up and to show; it focused."""
    road.wait_console("-iiiiiiii- Done Rack")
    window = road.wait_window("^Quendal$")
    road.focus(window)
    # The rack paints after it reports itself up: wait for its device frames.
    return wait_for("the rack's device frames", lambda: _painted_rack(road, window), timeout=WINDOW_TIMEOUT)


def _painted_rack(road, window):
    try:
        return Rack(road, window)
    except StepFailed:
        return None


def tracks_in_database(road):
    """Title -> the database's row for each track, as a dictionary of columns."""
    with road.song_database() as database:
        cursor = database.execute("SELECT * FROM Tracks")
        names = [column[0] for column in cursor.description]
        return {row["Title"]: row for row in (dict(zip(names, values)) for values in cursor)}
