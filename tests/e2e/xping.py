"""The main thread's answer time, measured from outside: a window manager's ping
(_NET_WM_PING) sent to the program's window is answered by Qt's event handling on the
program's main thread, so the time to the answer is how long that thread keeps events
waiting. Speaks X through libX11 (ctypes), as no Python X library is a package here."""
import ctypes
import select
import time

CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY = 1 << 17
SUBSTRUCTURE_NOTIFY = 1 << 19


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


class Pinger:
    def __init__(self, display_name, window):
        self.x = x = ctypes.CDLL("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x.XConnectionNumber.argtypes = [ctypes.c_void_p]
        self.display = x.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display_name}")
        self.window = int(window)
        self.protocols = x.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        self.ping = x.XInternAtom(self.display, b"_NET_WM_PING", 0)
        # The answer goes to the root window, to clients listening for its changes (Qt sends it
        # with the structure masks a window manager listens with).
        x.XSelectInput(self.display, x.XDefaultRootWindow(self.display), STRUCTURE_NOTIFY | SUBSTRUCTURE_NOTIFY)
        self.fd = x.XConnectionNumber(self.display)
        self.count = 0

    def round_trip(self, timeout=10.0):
        """Seconds until the program answered a ping; `timeout` when it did not."""
        self.count += 1
        event = _Event()
        message = event.xclient
        message.type, message.window, message.message_type, message.format = (
            CLIENT_MESSAGE, self.window, self.protocols, 32)
        message.data[0], message.data[1], message.data[2], message.data[3] = self.ping, 0, self.window, self.count
        sent = time.monotonic()
        self.x.XSendEvent(self.display, self.window, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.display)
        answer = _Event()
        while time.monotonic() - sent < timeout:
            if not self.x.XPending(self.display):
                select.select([self.fd], [], [], max(0.0, timeout - (time.monotonic() - sent)))
                continue
            self.x.XNextEvent(self.display, ctypes.byref(answer))
            reply = answer.xclient
            if (answer.type == CLIENT_MESSAGE and reply.message_type == self.protocols and
                    reply.data[0] == self.ping and reply.data[3] == self.count):
                return time.monotonic() - sent
        return timeout
