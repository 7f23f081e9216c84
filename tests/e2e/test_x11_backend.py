"""The X11 backend as the real binary uses it: finding windows by title, the
resolution behind twips, the saver's keyboard grab, a preview that goes with
its host, and the ends of the X connection."""

import os
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

import harness

class TopLevelTitleTest(unittest.TestCase):
    """A window of another program with the saver's or the dialog's title stops
    the program at once; other windows do not."""

    def _host(self, x, title):
        x.spawn(["xlogo", "-title", title, "-geometry", "120x90+20+20"], f"xlogo-{time.monotonic_ns()}")
        return harness.wait_until(lambda: x.find_windows(title), 10, f"the window titled {title!r}")[0]

    def _top_level(self, x, title):
        self._host(x, title)

    def _utf8_title_set_by_xdotool(self, x, title):
        window = self._host(x, "placeholder")
        # xdotool writes the UTF-8 bytes into both properties, typed STRING:
        # only _NET_WM_NAME, which is UTF-8 by definition, reads right.
        x.xdotool("set_window", "--name", title, str(window))

    def _client_in_frame(self, x, title, managed=True):
        frame = self._host(x, "frame")
        client = self._host(x, title)
        if managed:
            x.run(["xprop", "-id", str(client), "-f", "WM_STATE", "32c", "-set", "WM_STATE", "1, 0"])
        x.xdotool("windowreparent", str(client), str(frame))
        harness.wait_until(lambda: self._parent(x, client) == frame, 10, "the reparenting")

    def _plain_child(self, x, title):
        self._client_in_frame(x, title, managed=False)

    @staticmethod
    def _parent(x, window):
        for line in x.run(["xwininfo", "-children", "-id", str(window)]).splitlines():
            if line.strip().startswith("Parent window id:"):
                return int(line.split()[3], 16)
        return None

    def test_windows_by_title(self):
        cases = [
            ("top-level window, WM_NAME only", self._top_level, harness.SAVER_TITLE, True),
            ("dialog title in _NET_WM_NAME", self._utf8_title_set_by_xdotool,
             harness.DIALOG_TITLE, True),
            ("client inside a window manager's frame", self._client_in_frame, harness.SAVER_TITLE, True),
            ("child window of another program", self._plain_child, harness.SAVER_TITLE, False),
            ("title with a trailing blank", self._top_level, harness.SAVER_TITLE + " ", False),
        ]
        for name, make, title, ends in cases:
            with self.subTest(name), harness.XSession(320, 240) as x:
                make(x, title)
                saver = x.start(["/s"], x.program_folder())
                if ends:
                    self.assertEqual(x.wait_exit(saver, 10), 0)
                    continue
                harness.wait_until(lambda: self._full_screen_saver(x), 15, "the saver window")
                self.assertIsNone(saver.poll())
                x.xdotool("key", "space")
                self.assertEqual(x.wait_exit(saver, 15), 0)

    @staticmethod
    def _full_screen_saver(x):
        return [w for w in x.viewable_windows(harness.SAVER_TITLE)
                if x.window_info(w).get("width") == x.width]


class TwipsFromResolutionTest(unittest.TestCase):
    """Twips per pixel follow the display's resolution: 15 at 96 dpi, 12 at
    120. The preview's size in twips must fit 16 bits, so the widest host it
    accepts tells the twips per pixel."""

    def test_widest_preview_host(self):
        cases = [(96, 2184, True), (96, 2185, False), (120, 2730, True), (120, 2731, False)]
        for dpi, width, fits in cases:
            with self.subTest(dpi=dpi, width=width), harness.XSession(640, 480, dpi=dpi) as x:
                x.spawn(["xlogo", "-bw", "0", "-title", "host", "-geometry", f"{width}x60+0+0"], "host")
                host = harness.wait_until(lambda: x.find_windows("host"), 10, "the host window")[0]
                preview = x.start(["/p", str(host)], x.program_folder())
                if not fits:
                    self.assertNotEqual(x.wait_exit(preview, 10), 0)
                    self.assertIn("conversion", x.log("zolen").lower())
                    continue
                window = harness.wait_until(lambda: x.viewable_windows("Preview Window"), 10,
                                            "the preview window")[0]
                self.assertEqual(x.window_info(window).get("width"), width)
                self.assertIsNone(preview.poll())


class SaverHoldsKeyboardTest(unittest.TestCase):
    """While it runs, the saver sees every key, even when another window has
    the input focus."""

    def test_key_typed_into_another_window_ends_the_saver(self):
        with harness.XSession(320, 240) as x:
            x.spawn(["xlogo", "-title", "other", "-geometry", "100x80+10+10"], "other")
            other = harness.wait_until(lambda: x.find_windows("other"), 10, "the other window")[0]
            saver = x.start([], x.program_folder())
            harness.wait_until(lambda: x.viewable_windows(harness.SAVER_TITLE), 15, "the saver window")
            x.xdotool("windowfocus", str(other))
            self.assertIsNone(saver.poll())
            x.xdotool("key", "a")
            self.assertEqual(x.wait_exit(saver, 15), 0)


class PreviewGoesWithHostTest(unittest.TestCase):
    def test_program_ends_when_the_host_is_destroyed(self):
        with harness.XSession(320, 240) as x:
            host_process = x.spawn(["xlogo", "-title", "host", "-geometry", "160x120+0+0"], "host")
            host = harness.wait_until(lambda: x.find_windows("host"), 10, "the host window")[0]
            preview = x.start(["/p", str(host)], x.program_folder())
            harness.wait_until(lambda: x.viewable_windows("Preview Window"), 10, "the preview window")
            self.assertIsNone(preview.poll())
            os.killpg(host_process.pid, signal.SIGTERM)
            self.assertEqual(x.wait_exit(preview, 10), 0)


class DisplayConnectionTest(unittest.TestCase):
    def test_server_going_away_ends_the_saver_with_a_message(self):
        with harness.XSession(320, 240) as x:
            saver = x.start([], x.program_folder())
            harness.wait_until(lambda: x.viewable_windows(harness.SAVER_TITLE), 15, "the saver window")
            # The session's own X server, started by the harness.
            os.killpg(x.server.pid, signal.SIGTERM)
            self.assertEqual(x.wait_exit(saver, 10), 1)
            self.assertIn("the X server went away", x.log("zolen"))

    def test_missing_display_is_reported(self):
        unused = next(n for n in range(4000, 5000) if not Path(f"/tmp/.X11-unix/X{n}").exists())
        with tempfile.TemporaryDirectory() as parent:
            folder = harness.program_folder(parent)
            env = dict(os.environ, DISPLAY=f":{unused}")
            done = subprocess.run([str(folder / harness.BINARY_NAME), "/s"], capture_output=True,
                                  env=env, timeout=30, cwd=folder)
        self.assertEqual(done.returncode, 1)
        self.assertIn(f'cannot open the X display ":{unused}"', done.stderr.decode("utf-8", "replace"))


if __name__ == "__main__":
    unittest.main()
