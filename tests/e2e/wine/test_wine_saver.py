"""Saver mode of the Windows program under Wine."""

import os
import re
import signal
import struct
import sys
import time
import unittest
from pathlib import Path

import wine_harness
from wine_harness import harness

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from test_saver import is_entry_frame  # noqa: E402

STARTUP = 30  # seconds for the saver window to appear
ENDING = 15
SYSTEM_ENDING = 2  # seconds for the saver to end once the system wants it gone
SC_CLOSE, SC_SCREENSAVE, SC_MONITORPOWER = 0xF060, 0xF140, 0xF170
MONITOR_OFF = 2


def bitmap_size(path):
    """Width and height of the Windows bitmap file `path`."""
    width, height = struct.unpack("<ii", path.read_bytes()[18:26])
    return width, abs(height)


class WineSaver(wine_harness.PrefixTestCase):
    width, height = 1024, 768

    def setUp(self):
        self.x = self.enterContext(self.wine.session(self.width, self.height))
        self.desktop = harness.test_pattern(self.width, self.height)
        self.x.show_desktop(self.desktop)

    def assert_ended_cleanly(self, saver, folder):
        self.assertEqual(self.x.wait_exit(saver, ENDING), 0, self.x.log("zolen"))
        self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists(), "the temporary bitmap is left")
        self.assertEqual(self.x.viewable_windows(harness.SAVER_TITLE), [])

    def test_the_desktop_then_light_fields_and_a_key_ends_it(self):
        # The finest grid makes the first image slow enough to see the desktop first.
        folder = self.x.program_folder({"描画密度": 1})
        saver = self.x.start(["/s"], folder)
        harness.wait_until(lambda: saver.poll() is not None or self.x.viewable_windows(harness.SAVER_TITLE),
                           STARTUP, "the saver window", 0.002)
        self.assertIsNone(saver.poll(), self.x.log("zolen"))
        os.kill(saver.pid, signal.SIGSTOP)
        first = self.x.screenshot()
        os.kill(saver.pid, signal.SIGCONT)
        wine_harness.keep_screenshot(first, "saver-first")
        self.assertEqual(first, self.desktop, "the screen changed before the first light field")
        frame = harness.wait_until(lambda: (lambda s: is_entry_frame(s, 1) and s)(self.x.screenshot()),
                                   30, "a light field on screen", 0.02)
        wine_harness.keep_screenshot(frame, "saver-light-field")
        self.assertTrue((folder / harness.TEMPORARY_BITMAP).exists())
        self.x.xdotool("key", "a")
        self.assert_ended_cleanly(saver, folder)

    def test_a_click_ends_it_and_a_second_start_ends_at_once(self):
        folder = self.x.program_folder({"描画密度": 6})
        saver = self.x.start(["-S"], folder)
        harness.wait_until(lambda: is_entry_frame(self.x.screenshot()), STARTUP, "a light field", 0.05)
        second = self.x.start(["/s"], folder, name="second")
        self.assertEqual(self.x.wait_exit(second, ENDING), 0, self.x.log("second"))
        self.assertEqual(len(self.x.find_windows(harness.SAVER_TITLE)), 1)
        self.assertIsNone(saver.poll())
        self.x.xdotool("click", "1")
        self.assert_ended_cleanly(saver, folder)

    def start_running_saver(self):
        folder = self.x.program_folder({"描画密度": 6})
        saver = self.x.start(["/s"], folder)
        harness.wait_until(lambda: is_entry_frame(self.x.screenshot()), STARTUP, "a light field", 0.05)
        self.assertTrue((folder / harness.TEMPORARY_BITMAP).exists())
        return saver, folder

    def assert_ended_by_the_system(self, saver, folder, since):
        try:
            status = saver.wait(SYSTEM_ENDING - (time.monotonic() - since))
        except Exception:
            self.fail(f"the saver still runs {SYSTEM_ENDING} s later: {self.x.log('zolen')[-500:]}")
        self.assertEqual(status, 0, self.x.log("zolen"))
        self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists(), "the temporary bitmap is left")
        self.assertEqual(self.x.viewable_windows(harness.SAVER_TITLE), [])

    def system_command(self, code, parameter=0):
        name = f"syscommand-{code:X}"
        helper = self.x.start_program(wine_harness.test_program("other_program"),
                                      ["syscommand", f"{code:X}", str(parameter)], name)
        self.assertEqual(self.x.wait_exit(helper, ENDING), 0, self.x.log(name))
        self.assertIn("posted 1", self.x.log(name, "out"))

    def test_another_program_brought_to_the_front_ends_it(self):
        saver, folder = self.start_running_saver()
        self.x.start_program(wine_harness.test_program("other_program"), ["front", "10"], "other")
        front = harness.wait_until(lambda: re.search(r"^front (\d)", self.x.log("other", "out"), re.M), STARTUP,
                                   "the other program to come to the front", 0.01)
        since = time.monotonic()
        self.assertEqual(front.group(1), "1", "the other program did not get the front")
        self.assert_ended_by_the_system(saver, folder, since)

    def test_a_close_command_ends_it_and_screen_saving_or_display_off_does_not(self):
        saver, folder = self.start_running_saver()
        self.system_command(SC_SCREENSAVE)
        self.system_command(SC_MONITORPOWER, MONITOR_OFF)
        # Still running and still drawing.
        before = self.x.screenshot()
        harness.wait_until(lambda: self.x.screenshot() != before, 10, "the next frame", 0.05)
        self.assertIsNone(saver.poll(), self.x.log("zolen"))
        self.assertTrue((folder / harness.TEMPORARY_BITMAP).exists())
        self.system_command(SC_CLOSE)
        self.assert_ended_by_the_system(saver, folder, time.monotonic())

    def test_in_a_program_folder_past_max_path_it_reads_writes_and_deletes_its_files(self):
        deep = self.x.tmp.joinpath("深い" * 40, "z" * 120, "フォルダ" * 20)
        deep.mkdir(parents=True)
        folder = harness.program_folder(deep, {"描画密度": 2})
        self.assertGreater(len(wine_harness.windows_path(folder / harness.TEMPORARY_BITMAP)), 300)
        saver = self.x.start(["/s"], folder)
        # Light fields of 2-pixel cells: the settings file was read.
        harness.wait_until(lambda: is_entry_frame(self.x.screenshot(), 2), STARTUP, "a light field", 0.05)
        bitmap = folder / harness.TEMPORARY_BITMAP
        first = bitmap.stat().st_ino
        harness.wait_until(lambda: bitmap.exists() and bitmap.stat().st_ino != first, 30, "the bitmap replaced")
        self.assertEqual(bitmap_size(bitmap), (self.width, self.height))
        self.x.xdotool("key", "a")
        self.assert_ended_cleanly(saver, folder)
        self.assertEqual(sorted(p.name for p in folder.iterdir()), [harness.SETTINGS_NAME, harness.BINARY_NAME])


class WineSaverUnseen(wine_harness.PrefixTestCase):
    """The saver, run in a helper's process, told by its window's messages that
    the display went off or the session was locked, rests; display on and
    unlocked, it draws again."""

    width, height = 800, 600
    RESTING = 2.0  # seconds watched for a frame while it rests

    def setUp(self):
        self.x = self.enterContext(self.wine.session(self.width, self.height))
        self.control = self.x.tmp / "control"
        self.bitmap = wine_harness.test_program("unseen_saver").parent / harness.TEMPORARY_BITMAP

    def tell(self, word):
        staged = self.control.with_suffix(".new")
        staged.write_text(word)
        staged.replace(self.control)
        harness.wait_until(lambda: f"sent {word}" in self.x.log("unseen", "out"), 10, f"the helper to send {word}")

    def assert_rests(self, why):
        time.sleep(0.5)  # the frame under way
        shot, written = self.x.screenshot(), self.bitmap.stat().st_mtime_ns
        time.sleep(self.RESTING)
        later = self.x.screenshot()
        wine_harness.keep_screenshot(later, "saver-resting")
        self.assertEqual(later, shot, f"a frame was drawn {why}")
        self.assertEqual(self.bitmap.stat().st_mtime_ns, written, f"the bitmap was written {why}")

    def assert_draws(self, why):
        shot = self.x.screenshot()
        harness.wait_until(lambda: self.x.screenshot() != shot, 5, f"a frame {why}", 0.02)

    def test_display_off_and_a_locked_session_rest_and_display_on_and_unlocked_resume(self):
        saver = self.x.start_program(wine_harness.test_program("unseen_saver"),
                                     [wine_harness.windows_path(self.control)], "unseen")
        harness.wait_until(lambda: saver.poll() is not None or is_entry_frame(self.x.screenshot(), 6) or
                           self.x.viewable_windows(harness.SAVER_TITLE) and self.bitmap.exists(),
                           STARTUP, "the saver drawing", 0.05)
        self.assertIsNone(saver.poll(), self.x.log("unseen"))
        self.assert_draws("before anything was sent")
        self.tell("off")
        self.assert_rests("with the display off")
        self.tell("on")
        self.assert_draws("with the display on again")
        self.tell("lock")
        self.assert_rests("in a locked session")
        self.tell("unlock")
        self.assert_draws("once unlocked")
        self.x.xdotool("key", "a")
        self.assertEqual(self.x.wait_exit(saver, ENDING), 0, self.x.log("unseen"))
        self.assertFalse(self.bitmap.exists(), "the temporary bitmap is left")


class WineSaverOnTwoMonitors(wine_harness.PrefixTestCase):
    """The primary monitor at (640, 200) of the X screen, a second one left of it
    reaching higher: Windows puts the virtual screen's corner at (-640, -200)."""

    width, height = 1440, 800
    monitors = [(640, 200, 800, 600), (0, 0, 640, 480)]

    def test_the_saver_covers_the_monitors_left_of_and_above_the_primary(self):
        with self.wine.session(self.width, self.height, monitors=self.monitors) as x:
            desktop = harness.test_pattern(self.width, self.height)
            x.show_desktop(desktop)
            folder = x.program_folder({"描画密度": 2})
            saver = x.start(["/s"], folder)
            windows = harness.wait_until(lambda: saver.poll() is not None or x.viewable_windows(harness.SAVER_TITLE),
                                         STARTUP, "the saver window", 0.002)
            self.assertIsNone(saver.poll(), x.log("zolen"))
            os.kill(saver.pid, signal.SIGSTOP)
            first = x.screenshot()
            info = x.window_info(windows[0])
            os.kill(saver.pid, signal.SIGCONT)
            self.assertEqual((info["x"], info["y"], info["width"], info["height"]), (0, 0, self.width, self.height))
            self.assertEqual(first, desktop, "the frozen desktop is not where the monitors show it")
            # Entry frames of light fields over the whole X screen: its row 0 and column 0,
            # on the second monitor and above the primary one, are black.
            frame = harness.wait_until(lambda: (lambda s: is_entry_frame(s, 2) and s)(x.screenshot()), 60,
                                       "a light field over both monitors", 0.02)
            wine_harness.keep_screenshot(frame, "saver-two-monitors")
            self.assertEqual(bitmap_size(folder / harness.TEMPORARY_BITMAP), (self.width, self.height))
            x.xdotool("key", "a")
            self.assertEqual(x.wait_exit(saver, ENDING), 0, x.log("zolen"))
            self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists())


if __name__ == "__main__":
    unittest.main()
