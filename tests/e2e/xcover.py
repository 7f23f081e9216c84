"""What another client sees of the saver, through libX11, libXdamage and libXss
(ctypes): a full-screen override-redirect window mapped over it as a locker
maps one, the frames drawn into a window (XDamage events on it), and the
server's idle time (MIT-SCREEN-SAVER)."""

import ctypes
import ctypes.util
import time

from xclient import _Event, _Window, _open, _x

_damage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
_xss = ctypes.CDLL(ctypes.util.find_library("Xss") or "libXss.so.1")

_x.XDefaultScreen.argtypes = [ctypes.c_void_p]
_x.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x.XBlackPixel.restype = ctypes.c_ulong
_x.XBlackPixel.argtypes = [ctypes.c_void_p, ctypes.c_int]
_x.XCreateWindow.restype = _Window
_x.XCreateWindow.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                             ctypes.c_uint, ctypes.c_int, ctypes.c_uint, ctypes.c_void_p, ctypes.c_ulong,
                             ctypes.c_void_p]
_x.XUnmapWindow.argtypes = [ctypes.c_void_p, _Window]
_damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int)]
_damage.XDamageCreate.restype = ctypes.c_ulong
_damage.XDamageCreate.argtypes = [ctypes.c_void_p, _Window, ctypes.c_int]
_damage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
_xss.XScreenSaverAllocInfo.restype = ctypes.c_void_p
_xss.XScreenSaverQueryInfo.argtypes = [ctypes.c_void_p, _Window, ctypes.c_void_p]
_x.XFree.argtypes = [ctypes.c_void_p]

_INPUT_OUTPUT = 1
_CW_BACK_PIXEL = 1 << 1
_CW_OVERRIDE_REDIRECT = 1 << 9
_DAMAGE_REPORT_NON_EMPTY = 3
_DAMAGE_NOTIFY = 0


class _SetWindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong),
                ("bit_gravity", ctypes.c_int), ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("cursor", ctypes.c_ulong)]


class _ScreenSaverInfo(ctypes.Structure):
    _fields_ = [("window", _Window), ("state", ctypes.c_int), ("kind", ctypes.c_int),
                ("til_or_since", ctypes.c_ulong), ("idle", ctypes.c_ulong), ("event_mask", ctypes.c_ulong)]


class Client:
    """One connection to `display`."""

    def __init__(self, display):
        self.display = _open(display)
        self.root = _x.XDefaultRootWindow(self.display)
        self.cover = None
        self.damage = None
        self.frames = 0

    def close(self):
        _x.XCloseDisplay(self.display)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def map_cover(self):
        """Maps a black full-screen override-redirect window above every other one."""
        if self.cover is None:
            screen = _x.XDefaultScreen(self.display)
            attributes = _SetWindowAttributes()
            attributes.override_redirect = 1
            attributes.background_pixel = _x.XBlackPixel(self.display, screen)
            self.cover = _x.XCreateWindow(self.display, self.root, 0, 0, _x.XDisplayWidth(self.display, screen),
                                          _x.XDisplayHeight(self.display, screen), 0, 0, _INPUT_OUTPUT, None,
                                          _CW_BACK_PIXEL | _CW_OVERRIDE_REDIRECT, ctypes.byref(attributes))
        _x.XMapRaised(self.display, self.cover)
        _x.XSync(self.display, 0)

    def unmap_cover(self):
        _x.XUnmapWindow(self.display, self.cover)
        _x.XSync(self.display, 0)

    def watch_frames(self, window):
        """Counts from now on the drawings into `window` (one XDamage event each)."""
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not _damage.XDamageQueryExtension(self.display, ctypes.byref(event_base), ctypes.byref(error_base)):
            raise AssertionError("the X server has no DAMAGE extension")
        self.damage_event = event_base.value + _DAMAGE_NOTIFY
        self.damage = _damage.XDamageCreate(self.display, window, _DAMAGE_REPORT_NON_EMPTY)
        _x.XSync(self.display, 0)
        self.count_frames()
        self.frames = 0

    def count_frames(self):
        """The drawings into the watched window since it was watched."""
        _x.XSync(self.display, 0)
        event = _Event()
        drawn = False
        while _x.XPending(self.display):
            _x.XNextEvent(self.display, ctypes.byref(event))
            drawn |= event.type == self.damage_event
        if drawn:
            # Reported again only once the damage so far is taken away.
            _damage.XDamageSubtract(self.display, self.damage, 0, 0)
            self.frames += 1
        return self.frames

    def wait_for_frame(self, timeout):
        """Seconds until the watched window is drawn into again; None when it is not within `timeout`."""
        start = time.monotonic()
        self.count_frames()
        before = self.frames
        while time.monotonic() - start < timeout:
            if self.count_frames() != before:
                return time.monotonic() - start
            time.sleep(0.002)
        return None

    def idle_ms(self):
        """The server's idle time: milliseconds since the last input."""
        info = _xss.XScreenSaverAllocInfo()
        try:
            _xss.XScreenSaverQueryInfo(self.display, self.root, info)
            return _ScreenSaverInfo.from_address(info).idle
        finally:
            _x.XFree(info)
