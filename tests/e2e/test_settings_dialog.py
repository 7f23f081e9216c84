"""The settings dialog on a private X display: it opens centred with the
stored settings, its marks, arrows and buttons work with real clicks, "設定"
writes the settings file in CP932, "ｷｬﾝｾﾙ" and the close box leave it alone,
and a second start ends at once while the dialog is open.

A screenshot of the dialog is kept as <ZOLEN_BUILD_DIR>/artifacts/settings_dialog.png.
"""

import ctypes
import ctypes.util
import os
import subprocess
import time
import unittest
from pathlib import Path

import harness

SCREEN = (800, 600)
CLIENT = (425, 229)
# The panel's border: controls inside it sit 2 pixels further in.
BORDER = 2

KEYS = ("BGM区分", "BGMﾘﾋﾟｰﾄ", "BGMﾌｧｲﾙ", "描画密度")


def inside(x, y):
    """A point of the panel's inside as a point of the client area."""
    return x + BORDER, y + BORDER


# Points to click, in client coordinates (centres of the controls).
MARKS = [inside(24 + 6, 76 + 6), inside(24 + 6, 56 + 6), inside(24 + 6, 96 + 6)]
SOURCE_CAPTIONS = [inside(50, 82), inside(55, 62), inside(60, 102)]
ARROW_UP = inside(336 + 14, 52 + 6)
ARROW_DOWN = inside(336 + 14, 52 + 19)
COMBO_TEXT = inside(92 + 8, 52 + 10)
SAVE = inside(212 + 46, 192 + 8)
CANCEL = inside(312 + 46, 192 + 8)


def dialog_windows(x):
    """The viewable windows titled "Zolenの設定".

    xdotool's --name pattern does not match this title's UTF-8, so candidates
    are found by their ASCII start and checked by their decoded titles.
    """
    found = x.xdotool("search", "--name", "^Zolen", check=False).split()
    return [int(w) for w in found
            if harness.DIALOG_TITLE in x.window_titles(int(w))
            and x.window_info(int(w)).get("map_state") == "IsViewable"]


def space_keeps_its_meaning_then_enter_saves(test, x, proc, timeout):
    """On a dialog opened with the combo box holding the keyboard: Space types into the combo box
    and does nothing on the scroll bar (the dialog stays); then Enter saves and ends it."""
    x.xdotool("type", "4")
    x.xdotool("key", "space")
    time.sleep(0.5)
    test.assertIsNone(proc.poll(), "Space in the combo box ended the dialog")
    x.xdotool("key", "Tab", "space")
    time.sleep(0.5)
    test.assertIsNone(proc.poll(), "Space on the scroll bar ended the dialog")
    x.xdotool("key", "Up", "Return")
    test.assertEqual(x.wait_exit(proc, timeout), 0, x.log("zolen"))


def ini_bytes(values):
    lines = ["[Section]"] + [f"{k}={v}" for k, v in zip(KEYS, values)]
    return ("\r\n".join(lines) + "\r\n").encode("cp932")


def send_close_request(display, window):
    """Asks `window` to close as a window manager's close box does (WM_DELETE_WINDOW)."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 24)]

    dpy = xlib.XOpenDisplay(display.encode())
    if not dpy:
        raise AssertionError(f"cannot open {display}")
    try:
        event = ClientMessage()
        event.type = 33  # ClientMessage
        event.window = window
        event.message_type = xlib.XInternAtom(dpy, b"WM_PROTOCOLS", 0)
        event.format = 32
        event.data[0] = xlib.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0  # CurrentTime
        xlib.XSendEvent(dpy, window, 0, 0, ctypes.byref(event))
        xlib.XFlush(dpy)
    finally:
        xlib.XCloseDisplay(dpy)


class SettingsDialogTest(unittest.TestCase):
    def open_dialog(self, x, values):
        """Starts /c with the settings `values` (in key order); returns (process, folder, window, origin)."""
        folder = x.program_folder(list(zip(KEYS, values)))
        proc = x.start(["/c"], folder)
        windows = harness.wait_until(lambda: dialog_windows(x), 20, "the settings dialog")
        window = windows[0]
        info = x.window_info(window)
        # Let the opening animation end and the first frame paint.
        harness.wait_until(lambda: self.mark_is_set(x, (info["x"], info["y"]), MARKS[0])
                           or self.mark_is_set(x, (info["x"], info["y"]), MARKS[1])
                           or self.mark_is_set(x, (info["x"], info["y"]), MARKS[2])
                           or values[0] not in (0, 1, 2), 10, "the dialog to paint")
        return proc, folder, window, (info["x"], info["y"])

    @staticmethod
    def pixel(x, origin, point):
        return x.screenshot().pixel(origin[0] + point[0], origin[1] + point[1])

    def mark_is_set(self, x, origin, point):
        r, g, b = self.pixel(x, origin, point)
        return b - r > 60

    def click(self, x, origin, point, button="1"):
        x.xdotool("mousemove", origin[0] + point[0], origin[1] + point[1])
        x.xdotool("click", button)

    def marks(self, x, origin):
        shot = x.screenshot()
        return [shot.pixel(origin[0] + p[0], origin[1] + p[1])[2] - shot.pixel(origin[0] + p[0], origin[1] + p[1])[0] > 60
                for p in MARKS]

    def test_opens_centred_with_the_stored_settings_shown(self):
        with harness.XSession(*SCREEN) as x:
            song = x.tmp / "曲.mp3"
            song.write_bytes(b"\0" * 16)
            proc, folder, window, origin = self.open_dialog(x, [1, 5, str(song), 7])
            info = x.window_info(window)
            self.assertEqual((info["width"], info["height"]), CLIENT)
            # The outer window (4 + 23 pixels of classic frame) is centred.
            self.assertAlmostEqual(info["x"] - 4 + 433 / 2, SCREEN[0] / 2, delta=1)
            self.assertAlmostEqual(info["y"] - 23 + 256 / 2, SCREEN[1] / 2, delta=1)
            self.assertEqual(self.marks(x, origin), [False, True, False])

            shot = x.screenshot().region(origin[0], origin[1], *CLIENT)
            # A skinned, finished panel: many colours, not one flat fill.
            self.assertGreater(len(shot.colours()), 200)
            artifacts = Path(os.environ.get("ZOLEN_BUILD_DIR", x.tmp)) / "artifacts"
            artifacts.mkdir(parents=True, exist_ok=True)
            ppm = x.tmp / "settings_dialog.ppm"
            harness.write_ppm(ppm, shot)
            subprocess.run(["convert", str(ppm), str(artifacts / "settings_dialog.png")], check=True)

            self.click(x, origin, CANCEL)
            self.assertEqual(x.wait_exit(proc, 10), 0)

    def test_clicks_change_the_settings_and_save_writes_cp932(self):
        with harness.XSession(*SCREEN) as x:
            proc, folder, window, origin = self.open_dialog(x, [0, 0, "", 6])
            self.assertEqual(self.marks(x, origin), [True, False, False])
            self.click(x, origin, SOURCE_CAPTIONS[1])
            harness.wait_until(lambda: self.marks(x, origin) == [False, True, False], 5, "the CD mark")
            self.click(x, origin, MARKS[2], "3")
            harness.wait_until(lambda: self.marks(x, origin) == [False, False, True], 5, "the file mark")
            self.click(x, origin, MARKS[1])
            harness.wait_until(lambda: self.marks(x, origin) == [False, True, False], 5, "the CD mark again")

            for point in (ARROW_UP, ARROW_UP, ARROW_UP, ARROW_DOWN):
                self.click(x, origin, point)
            self.click(x, origin, COMBO_TEXT)
            x.xdotool("key", "ctrl+a")
            x.xdotool("type", "12")
            self.click(x, origin, SAVE)
            self.assertEqual(x.wait_exit(proc, 10), 0)
            self.assertEqual((folder / "Zolen.ini").read_bytes(), ini_bytes([" 1", " 12", "", " 8"]))
            self.assertEqual(ini_bytes([" 1", " 12", "", " 8"])[11:18], bytes.fromhex("42474d8be695aa"))

    def test_cancel_released_off_the_button_and_the_close_box_leave_the_file(self):
        with harness.XSession(*SCREEN) as x:
            proc, folder, window, origin = self.open_dialog(x, [1, 3, "", 5])
            before = (folder / "Zolen.ini").read_bytes()
            self.click(x, origin, MARKS[0])
            self.click(x, origin, ARROW_DOWN)
            x.xdotool("mousemove", origin[0] + CANCEL[0], origin[1] + CANCEL[1])
            x.xdotool("mousedown", "1")
            x.xdotool("mousemove", origin[0] - 150, origin[1] + 300)
            x.xdotool("mouseup", "1")
            self.assertEqual(x.wait_exit(proc, 10), 0)
            self.assertEqual((folder / "Zolen.ini").read_bytes(), before)

            proc = x.start(["/c"], folder, name="zolen-close")
            window = harness.wait_until(lambda: dialog_windows(x), 20, "the dialog")[0]
            self.click(x, origin, MARKS[2])
            send_close_request(x.display, window)
            self.assertEqual(x.wait_exit(proc, 10), 0)
            self.assertEqual((folder / "Zolen.ini").read_bytes(), before)

    def test_a_second_start_ends_at_once_while_the_dialog_is_open(self):
        with harness.XSession(*SCREEN) as x:
            proc, folder, window, origin = self.open_dialog(x, [0, 0, "", 6])
            for args in (["/c"], ["/s"]):
                second = x.start(args, folder, name="second" + args[0][1])
                self.assertEqual(x.wait_exit(second, 10), 0)
                self.assertEqual(len(dialog_windows(x)), 1)
                self.assertEqual(x.find_windows(harness.SAVER_TITLE), [])
            self.assertIsNone(proc.poll())
            self.click(x, origin, CANCEL)
            self.assertEqual(x.wait_exit(proc, 10), 0)


if __name__ == "__main__":
    unittest.main()
