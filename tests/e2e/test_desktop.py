"""End-to-end tests of the saver among other clients: ended by signals and by
other clients closing its window, the wheel, another client's grab, and
starts that race."""

import fcntl
import signal
import sys
import time
import unittest
from pathlib import Path

import harness
import test_preview
import xclient
from test_saver import ENDING, SaverTestCase, is_entry_frame

HERE = Path(__file__).resolve().parent


class EndedBySystem(SaverTestCase):
    def assert_ended_by_system(self, saver, folder, ask):
        asked = time.monotonic()
        ask()
        status = self.x.wait_exit(saver, ENDING)
        took = time.monotonic() - asked
        self.assertEqual(status, 0, self.x.log("zolen"))
        self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists(), "the temporary bitmap is left")
        self.assertTrue(xclient.grabs_free(self.x.display), "keyboard or pointer still held")
        # Measured well under 0.1 s on an idle machine; the bound allows for a busy one.
        self.assertLess(took, 1.0)

    def test_signals_end_the_saver_as_the_system_would(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(sig.name):
                saver, folder = self.launch()
                self.wait_for_light_fields()
                self.assertTrue((folder / harness.TEMPORARY_BITMAP).exists())
                self.assert_ended_by_system(saver, folder, lambda: saver.send_signal(sig))

    def test_closing_the_window_from_outside_ends_the_saver(self):
        cases = [
            ("destroyed", lambda window: self.x.xdotool("windowclose", str(window), check=False)),
            ("asked to close", lambda window: xclient.ask_to_close(self.x.display, window)),
        ]
        for name, close in cases:
            with self.subTest(name):
                saver, folder = self.launch()
                self.wait_for_light_fields()
                window = self.x.find_windows(harness.SAVER_TITLE)[0]
                self.assert_ended_by_system(saver, folder, lambda: close(window))


class Input(SaverTestCase):
    def test_a_wheel_turn_is_no_click(self):
        saver, folder = self.launch()
        self.wait_for_light_fields()
        for button in ("4", "5", "6", "7"):
            self.x.xdotool("click", button)
        self.assert_keeps_running(saver)
        self.x.xdotool("click", "2")
        self.assert_ended_cleanly(saver, folder)

    def test_keys_after_another_clients_grab_end_the_saver_and_reach_nobody_else(self):
        holder = self.x.spawn([sys.executable, HERE / "xclient.py", "hold-keyboard", "3"], "holder")
        harness.wait_until(lambda: "grabbed" in self.x.log("holder", "out"), 10, "the other client's grab")
        saver, folder = self.launch()
        harness.wait_until(lambda: "released" in self.x.log("holder", "out"), 10, "the grab to be let go")
        self.wait_for_light_fields()
        self.x.xdotool("key", "a")
        self.assert_ended_cleanly(saver, folder)
        time.sleep(0.3)
        self.assertNotIn("key", self.x.log("holder", "out"),
                         "a key reached the window under the saver")
        self.assertIsNone(holder.poll())


class InputUnderAWindowManager(Input):
    """The same, with openbox managing the other client's window and the focus."""

    def setUp(self):
        self.x = self.enterContext(harness.XSession(self.width, self.height, window_manager=True))
        self.desktop = harness.test_pattern(self.width, self.height)
        self.x.show_desktop(self.desktop)


class RacingStarts(SaverTestCase):
    def test_ten_starts_at_once_give_one_saver(self):
        folder = self.x.program_folder({"描画密度": 6})
        # All ten wait for a shared lock on a file the test holds, so they leave together.
        gate = self.x.tmp / "gate"
        with open(gate, "w") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            starts = [self.x.spawn(["flock", "-s", gate, folder / harness.BINARY_NAME, "/s"], f"start{i}",
                                   cwd=folder) for i in range(10)]
            time.sleep(0.5)
        harness.wait_until(lambda: sum(p.poll() is None for p in starts) <= 1, 15, "the other starts to end")
        running = [p for p in starts if p.poll() is None]
        self.assertEqual(len(running), 1)
        for p in starts:
            if p is not running[0]:
                self.assertEqual(p.returncode, 0, self.x.log(p.log_name))
        self.wait_for_light_fields()
        self.assertEqual(len(self.x.find_windows(harness.SAVER_TITLE)), 1)
        self.x.xdotool("key", "a")
        self.assert_ended_cleanly(running[0], folder)


class ScreenChange(SaverTestCase):
    def setUp(self):
        self.x = self.enterContext(harness.XSession(self.width, self.height, resizable=True))
        self.desktop = harness.test_pattern(self.width, self.height)
        self.x.show_desktop(self.desktop)

    def desktop_pixels_in(self, shot, x0, y0):
        """How many pixels right of x0 or below y0 show the desktop (its picture tiles the root)."""
        same = 0
        for y in range(0, shot.height, 3):
            for x in range(0, shot.width, 3):
                if (x >= x0 or y >= y0) and shot.pixel(x, y) == self.desktop.pixel(x % self.width, y % self.height):
                    same += 1
        return same

    def test_a_larger_screen_is_covered_and_the_next_cycle_draws_at_its_size(self):
        saver, folder = self.launch()
        self.wait_for_light_fields()
        self.x.resize_screen(1024, 768)
        time.sleep(0.2)
        for _ in range(5):
            shot = self.x.screenshot()
            self.assertEqual((shot.width, shot.height), (1024, 768))
            self.assertLess(self.desktop_pixels_in(shot, 640, 480), 50, "the desktop shows in the new area")
            time.sleep(0.1)
        harness.wait_until(lambda: is_entry_frame(self.x.screenshot()), 20, "a light field over the whole screen")
        self.assertEqual(self.x.window_info(self.x.find_windows(harness.SAVER_TITLE)[0])["width"], 1024)
        self.x.xdotool("key", "a")
        self.assert_ended_cleanly(saver, folder)


class HexWindowId(unittest.TestCase):
    def test_a_preview_into_a_window_id_written_in_hexadecimal(self):
        picture = test_preview.embedded_picture()
        x = self.enterContext(harness.XSession(640, 480))
        x.spawn(["xclock", "-bw", "0", "-title", "host", "-geometry", "200x150+40+30"], "host")
        host = harness.wait_until(lambda: x.viewable_windows("host"), 10, "the host window")[0]
        preview = x.start(["/p", hex(host)], x.program_folder())
        expected = test_preview.expected_view(picture, 200, 150)

        def shows():
            largest, mean = test_preview.differences(x.screenshot().region(40, 30, 200, 150), expected)
            return largest <= test_preview.MAX_CHANNEL_DIFFERENCE and mean <= test_preview.MAX_MEAN_DIFFERENCE

        harness.wait_until(shows, 10, "the preview picture in the host", 0.1)
        self.assertIsNone(preview.poll())
        preview.terminate()
        self.assertEqual(x.wait_exit(preview, 5), 0)


if __name__ == "__main__":
    unittest.main()
