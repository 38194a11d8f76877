"""A window manager's close request, sent from outside: the WM_DELETE_WINDOW message of the
WM_PROTOCOLS a window takes part in (ICCCM), which a window manager sends when the user
clicks a window's close button or `wmctrl -c` asks it to close the window. The road's display
runs no window manager, so the step sends the message itself. Speaks X through libX11
(ctypes), as xping.py does."""
import ctypes

from xping import CLIENT_MESSAGE, _Event

CURRENT_TIME = 0


def request_close(display_name, window):
    """Asks the window `window` (an X window id) on `display_name` to close."""
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError(f"cannot open display {display_name}")
    try:
        event = _Event()
        message = event.xclient
        message.type, message.window, message.format = CLIENT_MESSAGE, int(window), 32
        message.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
        message.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        message.data[1] = CURRENT_TIME
        x.XSendEvent(display, int(window), 0, 0, ctypes.byref(event))
        x.XFlush(display)
    finally:
        x.XCloseDisplay(display)
