"""Saver mode of the Windows program under Wine."""

import os
import signal
import sys
import unittest
from pathlib import Path

import wine_harness
from wine_harness import harness

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from test_saver import is_entry_frame  # noqa: E402

STARTUP = 30  # seconds for the saver window to appear
ENDING = 15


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


if __name__ == "__main__":
    unittest.main()
