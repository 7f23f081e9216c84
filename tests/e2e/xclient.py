"""A small X client of the tests' own, through libX11 and ctypes.

As a module: `grabs_free(display)` tells whether keyboard and pointer can be
grabbed; `ask_to_close(display, window)` sends WM_DELETE_WINDOW as a window
manager's close button does.  As a program (`python3 xclient.py hold-keyboard SECONDS`): maps a
window, holds the keyboard for SECONDS, then lets it go, takes the input focus
and prints "key <keycode>" for every key that reaches it, flushing each line.
`python3 xclient.py fill-with-pixmaps WIDTH HEIGHT` takes the X server's memory
in pixmaps of that size until it refuses one, prints "held N", and gives them
back when its standard input ends.
"""

import ctypes
import ctypes.util
import sys
import time

_x = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")

_Window = ctypes.c_ulong
_x.XOpenDisplay.restype = ctypes.c_void_p
_x.XOpenDisplay.argtypes = [ctypes.c_char_p]
_x.XDefaultRootWindow.restype = _Window
_x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_x.XCreateSimpleWindow.restype = _Window
_x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                   ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
_x.XSelectInput.argtypes = [ctypes.c_void_p, _Window, ctypes.c_long]
_x.XMapRaised.argtypes = [ctypes.c_void_p, _Window]
_x.XGrabKeyboard.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
_x.XGrabPointer.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_uint, ctypes.c_int, ctypes.c_int,
                            _Window, ctypes.c_ulong, ctypes.c_ulong]
_x.XUngrabKeyboard.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x.XSetInputFocus.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_ulong]
_x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x.XPending.argtypes = [ctypes.c_void_p]
_x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_x.XCloseDisplay.argtypes = [ctypes.c_void_p]
_x.XCreatePixmap.restype = ctypes.c_ulong
_x.XCreatePixmap.argtypes = [ctypes.c_void_p, _Window, ctypes.c_uint, ctypes.c_uint, ctypes.c_uint]
_x.XFreePixmap.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
_x.XSetErrorHandler.restype = ctypes.c_void_p
_x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_x.XInternAtom.restype = ctypes.c_ulong
_x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
_x.XSendEvent.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]

_GRAB_SUCCESS = 0
_GRAB_MODE_ASYNC = 1
_KEY_PRESS = 2
_CLIENT_MESSAGE = 33
_KEY_PRESS_MASK = 1
_BUTTON_PRESS_MASK = 4
_REVERT_TO_PARENT = 2


class _KeyEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", _Window), ("root", _Window),
                ("subwindow", _Window), ("time", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("x_root", ctypes.c_int), ("y_root", ctypes.c_int), ("state", ctypes.c_uint),
                ("keycode", ctypes.c_uint), ("same_screen", ctypes.c_int)]


class _ClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", _Window), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("xkey", _KeyEvent), ("xclient", _ClientMessageEvent),
                ("pad", ctypes.c_long * 24)]


def _open(display):
    handle = _x.XOpenDisplay(display.encode())
    if not handle:
        raise RuntimeError(f"cannot open display {display}")
    return handle


def grabs_free(display):
    """True when this client can grab both keyboard and pointer (then lets them go)."""
    d = _open(display)
    try:
        root = _x.XDefaultRootWindow(d)
        keyboard = _x.XGrabKeyboard(d, root, 0, _GRAB_MODE_ASYNC, _GRAB_MODE_ASYNC, 0)
        pointer = _x.XGrabPointer(d, root, 0, _BUTTON_PRESS_MASK, _GRAB_MODE_ASYNC, _GRAB_MODE_ASYNC, 0, 0, 0)
        _x.XUngrabKeyboard(d, 0)
        _x.XUngrabPointer(d, 0)
        _x.XSync(d, 0)
        return keyboard == _GRAB_SUCCESS and pointer == _GRAB_SUCCESS
    finally:
        _x.XCloseDisplay(d)


def ask_to_close(display, window):
    """Sends `window` the WM_DELETE_WINDOW message of the window-manager protocols."""
    d = _open(display)
    try:
        event = _Event()
        event.xclient.type = _CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = _x.XInternAtom(d, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.l[0] = _x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
        _x.XSendEvent(d, window, 0, 0, ctypes.byref(event))
        _x.XSync(d, 0)
    finally:
        _x.XCloseDisplay(d)


def hold_keyboard(seconds):
    import os
    d = _open(os.environ["DISPLAY"])
    root = _x.XDefaultRootWindow(d)
    window = _x.XCreateSimpleWindow(d, root, 0, 0, 50, 50, 0, 0, 0)
    _x.XSelectInput(d, window, _KEY_PRESS_MASK)
    _x.XMapRaised(d, window)
    _x.XSync(d, 0)
    while _x.XGrabKeyboard(d, window, 0, _GRAB_MODE_ASYNC, _GRAB_MODE_ASYNC, 0) != _GRAB_SUCCESS:
        time.sleep(0.01)
    print("grabbed", flush=True)
    time.sleep(seconds)
    _x.XUngrabKeyboard(d, 0)
    _x.XSetInputFocus(d, window, _REVERT_TO_PARENT, 0)
    _x.XSync(d, 0)
    print("released", flush=True)
    event = _Event()
    while True:
        while _x.XPending(d):
            _x.XNextEvent(d, ctypes.byref(event))
            if event.type == _KEY_PRESS:
                print(f"key {event.xkey.keycode}", flush=True)
        time.sleep(0.01)


def fill_with_pixmaps(width, height):
    import os
    errors = []
    handler = _ERROR_HANDLER(lambda display, event: errors.append(1) or 0)
    _x.XSetErrorHandler(ctypes.cast(handler, ctypes.c_void_p))
    d = _open(os.environ["DISPLAY"])
    pixmaps = []
    while not errors and len(pixmaps) < 1000:
        pixmaps.append(_x.XCreatePixmap(d, _x.XDefaultRootWindow(d), width, height, 24))
        _x.XSync(d, 0)
    print(f"held {len(pixmaps) - 1}", flush=True)
    sys.stdin.read()
    for pixmap in pixmaps:
        _x.XFreePixmap(d, pixmap)
    _x.XSync(d, 0)
    _x.XCloseDisplay(d)


if __name__ == "__main__":
    if sys.argv[1:2] == ["hold-keyboard"]:
        hold_keyboard(float(sys.argv[2]))
    elif sys.argv[1:2] == ["fill-with-pixmaps"]:
        fill_with_pixmaps(int(sys.argv[2]), int(sys.argv[3]))
    else:
        sys.exit("usage: xclient.py hold-keyboard SECONDS | fill-with-pixmaps WIDTH HEIGHT")
