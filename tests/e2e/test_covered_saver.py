"""The saver while nobody sees it: covered by a full-screen window (as a
locker covers it), it draws no frame, writes no bitmap and takes next to no
CPU, of its own or of the X server; uncovered, it draws again at once; a key
still ends it; and it never holds back the server's idle time."""

import time
import unittest

import harness
import xcover

WIDTH, HEIGHT = 1440, 600
MONITORS = [(0, 0, 800, 600), (800, 0, 640, 480)]
DENSITY = 6
STARTUP = 20
ENDING = 10
COVERED = 10.0  # seconds measured under the cover
SETTLE = 0.5  # for the frame under way when the cover comes
# Share of one CPU, in per cent, the saver and the server together may take
# while covered (drawing, they take several per cent).
COVERED_CPU = 0.5


class CoveredSaver(unittest.TestCase):
    def setUp(self):
        self.x = self.enterContext(harness.XSession(WIDTH, HEIGHT, window_manager=True, monitors=MONITORS))
        self.folder = self.x.program_folder({"描画密度": DENSITY})
        self.saver = self.x.start(["/s"], self.folder)
        windows = harness.wait_until(lambda: self.saver.poll() is not None or
                                     self.x.viewable_windows(harness.SAVER_TITLE), STARTUP, "the saver window")
        self.assertIsNone(self.saver.poll(), self.x.log("zolen"))
        self.client = self.enterContext(xcover.Client(self.x.display))
        self.client.watch_frames(windows[0])
        self.bitmap = self.folder / harness.TEMPORARY_BITMAP
        harness.wait_until(self.bitmap.exists, STARTUP, "the first bitmap")
        self.assertIsNotNone(self.client.wait_for_frame(STARTUP), "the saver draws no frames")

    def written(self):
        return self.bitmap.stat().st_mtime_ns, self.bitmap.stat().st_ino

    def cpu_over(self, seconds):
        """The saver's and the X server's shares of one CPU, in per cent, over the next `seconds`."""
        pids = (self.saver.pid, self.x.server.pid)
        before, since = [harness.cpu_seconds(p) for p in pids], time.monotonic()
        time.sleep(seconds)
        after, wall = [harness.cpu_seconds(p) for p in pids], time.monotonic() - since
        return [100.0 * (a - b) / wall for a, b in zip(after, before)]

    def test_covered_it_rests_and_uncovered_it_goes_on_at_once(self):
        for round_ in range(2):
            self.client.map_cover()
            time.sleep(SETTLE)
            written = self.written()
            saver_cpu, server_cpu = self.cpu_over(COVERED)
            print(f"covered {COVERED:g} s: saver {saver_cpu:.2f} %, X server {server_cpu:.2f} % of one CPU")
            self.assertIsNone(self.saver.poll(), self.x.log("zolen"))
            self.assertEqual(self.written(), written, f"the bitmap was written under the cover (round {round_})")
            self.assertLess(saver_cpu + server_cpu, COVERED_CPU, f"CPU under the cover (round {round_})")

            self.client.unmap_cover()
            # The first damage may be the repaint of the frame it rested on; the next is a new frame.
            first = self.client.wait_for_frame(1.0)
            self.assertIsNotNone(first, "nothing drawn once uncovered")
            second = self.client.wait_for_frame(1.0)
            self.assertIsNotNone(second, "no frame once uncovered")
            self.assertLess(first + second, 0.1, "frames came back too late")
            harness.wait_until(lambda: self.written() != written, 20, "the next bitmap once uncovered")

    def test_a_key_under_the_cover_ends_it(self):
        self.client.map_cover()
        time.sleep(SETTLE)
        self.assertLess(sum(self.cpu_over(4.0)), COVERED_CPU, "the saver does not rest under the cover")
        self.x.xdotool("key", "a")
        self.assertEqual(self.x.wait_exit(self.saver, ENDING), 0, self.x.log("zolen"))
        self.assertFalse(self.bitmap.exists(), "the temporary bitmap is left")

    def test_the_servers_idle_time_grows_while_it_draws(self):
        start = self.client.idle_ms()
        time.sleep(3.0)
        self.assertGreater(self.client.count_frames(), 0, "the saver does not draw")
        self.assertGreaterEqual(self.client.idle_ms() - start, 2800, "the saver resets the idle time")


if __name__ == "__main__":
    unittest.main()
