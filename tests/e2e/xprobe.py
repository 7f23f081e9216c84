"""Small X clients for the end-to-end tests, through ctypes and the Debian
libraries the program links anyway (libX11, libXfixes).

cursor(display)          -- the pointer's current cursor image (XFixes)
OverrideRedirectWatch    -- records the geometry of every override-redirect
                            top-level window while it lives (e.g. an animation)
"""

import ctypes
import ctypes.util
import hashlib
import threading

_xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
_xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))

_xlib.XOpenDisplay.restype = ctypes.c_void_p
_xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
_xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
_xlib.XDefaultRootWindow.restype = ctypes.c_ulong
_xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
_xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
_xlib.XFlush.argtypes = [ctypes.c_void_p]
_xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
_xlib.XPending.argtypes = [ctypes.c_void_p]
_xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
_xlib.XFree.argtypes = [ctypes.c_void_p]
_xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


_xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
_xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]


class Cursor:
    """A cursor image: its size, hot spot and a digest of its pixels."""

    def __init__(self, width, height, hot, digest):
        self.width, self.height, self.hot, self.digest = width, height, hot, digest

    def __eq__(self, other):
        return isinstance(other, Cursor) and (self.width, self.height, self.hot, self.digest) == (
            other.width, other.height, other.hot, other.digest)

    def __repr__(self):
        return f"Cursor({self.width}x{self.height}, hot={self.hot}, {self.digest[:8]})"


def _open(display):
    dpy = _xlib.XOpenDisplay(display.encode())
    if not dpy:
        raise AssertionError(f"cannot open {display}")
    return dpy


def cursor(display):
    """The cursor the pointer shows now."""
    dpy = _open(display)
    try:
        image = _xfixes.XFixesGetCursorImage(dpy)
        if not image:
            raise AssertionError("XFixesGetCursorImage failed")
        c = image.contents
        count = c.width * c.height
        pixels = bytes(ctypes.string_at(c.pixels, count * ctypes.sizeof(ctypes.c_ulong)))
        result = Cursor(c.width, c.height, (c.xhot, c.yhot), hashlib.sha1(pixels).hexdigest())
        _xlib.XFree(image)
        return result
    finally:
        _xlib.XCloseDisplay(dpy)


# Event types and the fields of the events read here (Xlib's layouts on LP64).
_CREATE_NOTIFY, _DESTROY_NOTIFY, _CONFIGURE_NOTIFY = 16, 17, 22
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19


class _Any(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong), ("window", ctypes.c_ulong)]


class _Create(ctypes.Structure):
    # In XCreateWindowEvent the field after `display` is `parent`, then `window`.
    _fields_ = _Any._fields_[:4] + [("parent", ctypes.c_ulong), ("window", ctypes.c_ulong),
                                    ("x", ctypes.c_int), ("y", ctypes.c_int),
                                    ("width", ctypes.c_int), ("height", ctypes.c_int),
                                    ("border_width", ctypes.c_int), ("override_redirect", ctypes.c_int)]


class _Configure(ctypes.Structure):
    _fields_ = _Any._fields_ + [("x", ctypes.c_int), ("y", ctypes.c_int),
                                ("width", ctypes.c_int), ("height", ctypes.c_int),
                                ("border_width", ctypes.c_int), ("above", ctypes.c_ulong),
                                ("override_redirect", ctypes.c_int)]


class OverrideRedirectWatch:
    """Records, from start() to stop(), the rectangles (left, top, right, bottom)
    every override-redirect child of the root window takes, in order, per window."""

    def __init__(self, display):
        self.display = display
        self.rects = {}  # window -> [rect, ...]
        self.order = []  # windows in the order they were created
        self._stop = threading.Event()
        self._thread = None

    def start(self):
        ready = threading.Event()
        self._thread = threading.Thread(target=self._run, args=(ready,), daemon=True)
        self._thread.start()
        if not ready.wait(10):
            raise AssertionError("the X watch did not start")
        return self

    def stop(self):
        self._stop.set()
        self._thread.join(10)

    def _run(self, ready):
        import select
        dpy = _open(self.display)
        try:
            _xlib.XSelectInput(dpy, _xlib.XDefaultRootWindow(dpy), _SUBSTRUCTURE_NOTIFY_MASK)
            _xlib.XSync(dpy, 0)
            ready.set()
            buffer = (ctypes.c_long * 24)()
            fd = _xlib.XConnectionNumber(dpy)
            while not self._stop.is_set():
                if not _xlib.XPending(dpy):
                    select.select([fd], [], [], 0.02)
                    continue
                _xlib.XNextEvent(dpy, buffer)
                kind = _Any.from_buffer(buffer).type
                if kind == _CREATE_NOTIFY:
                    e = _Create.from_buffer(buffer)
                    if e.override_redirect:
                        self.order.append(e.window)
                        self.rects[e.window] = [(e.x, e.y, e.x + e.width, e.y + e.height)]
                elif kind == _CONFIGURE_NOTIFY:
                    e = _Configure.from_buffer(buffer)
                    if e.window in self.rects:
                        self.rects[e.window].append((e.x, e.y, e.x + e.width, e.y + e.height))
        finally:
            _xlib.XCloseDisplay(dpy)
