"""End-to-end tests of saver mode: the real binary on a private X server."""

import os
import signal
import time
import unittest

import harness

WIDTH, HEIGHT = 640, 480
DENSITY = 6
STARTUP = 15  # seconds for the saver window to appear
ENDING = 10  # seconds for the saver to end after input
SETTLE = 1.5  # seconds of frames that must pass without the saver ending


def _has_cells_along_rows(image, step):
    """Every row changes colour only where a cell starts (x = 1, 1 + step, ...)."""
    w = image.width * 3
    d = image.data
    for y in range(1, image.height):
        row = d[y * w:(y + 1) * w]
        for x in range(2, image.width):
            if (x - 1) % step and row[3 * x:3 * x + 3] != row[3 * x - 3:3 * x]:
                return False
    return True


def _has_cells_along_columns(image, step):
    """Every column changes colour only where a cell starts (y = 1, 1 + step, ...)."""
    w = image.width * 3
    d = image.data
    for y in range(2, image.height):
        if (y - 1) % step == 0:
            continue
        if d[y * w:(y + 1) * w][3:] != d[(y - 1) * w:y * w][3:]:
            return False
    return True


def is_entry_frame(image, step=DENSITY):
    """A light field as an entry transition shows it.

    Row 0 and column 0 are black (they belong to no cell), the picture is
    stretched along at most one axis, so along the other it is still made of
    cells of `step` pixels, and it is colourful, not a flat fill.
    """
    black = (0, 0, 0)
    if any(p != black for p in image.row(0)) or any(p != black for p in image.column(0)):
        return False
    if len(image.colours()) < 50:
        return False
    return _has_cells_along_rows(image, step) or _has_cells_along_columns(image, step)


class SaverTestCase(unittest.TestCase):
    """Starts a session with a patterned desktop for each test."""

    width, height = WIDTH, HEIGHT

    def setUp(self):
        self.x = self.enterContext(harness.XSession(self.width, self.height))
        self.desktop = harness.test_pattern(self.width, self.height)
        self.x.show_desktop(self.desktop)

    def launch(self, args=("/s",), settings=None, unwritable=False):
        """Starts the saver from a fresh program folder; returns (process, folder)."""
        folder = self.x.program_folder({"描画密度": DENSITY} if settings is None else settings)
        if unwritable:
            self.x.make_unwritable(folder)
        saver = self.x.start(list(args), folder)
        harness.wait_until(lambda: saver.poll() is not None or self.x.viewable_windows(harness.SAVER_TITLE),
                           STARTUP, "the saver window")
        self.assertIsNone(saver.poll(), "the saver ended on its own: " + self.x.log("zolen"))
        return saver, folder

    def wait_for_light_fields(self):
        """Waits until an entry transition frame shows, so input is being served."""
        return harness.wait_until(lambda: (lambda shot: is_entry_frame(shot) and shot)(self.x.screenshot()),
                                  20, "a light field on screen", 0.02)

    def assert_keeps_running(self, saver, seconds=SETTLE):
        time.sleep(seconds)
        self.assertIsNone(saver.poll(), "the saver ended")
        self.assertTrue(self.x.viewable_windows(harness.SAVER_TITLE), "the saver window is gone")

    def assert_ended_cleanly(self, saver, folder):
        self.assertEqual(self.x.wait_exit(saver, ENDING), 0, self.x.log("zolen"))
        self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists(), "the temporary bitmap is left")
        self.assertEqual(self.x.find_windows(harness.SAVER_TITLE), [])


class FirstFrame(SaverTestCase):
    # A larger screen and the finest grid make the first image slow enough to
    # stop the saver while that image is being computed.
    width, height = 1024, 768

    def test_the_desktop_stays_until_the_first_light_field(self):
        folder = self.x.program_folder({"描画密度": 1})
        caught = None
        for _ in range(4):
            saver = self.x.start(["/s"], folder)
            harness.wait_until(lambda: self.x.find_windows(harness.SAVER_TITLE), STARTUP,
                               "the saver window", 0.002)
            os.kill(saver.pid, signal.SIGSTOP)
            shot = self.x.screenshot()
            os.kill(saver.pid, signal.SIGCONT)
            if not is_entry_frame(shot, 1):
                caught = shot
                break
            self.x.xdotool("key", "Escape")
            self.x.wait_exit(saver, ENDING)
        self.assertIsNotNone(caught, "the first light field came before any screenshot")
        self.assertEqual(caught, self.desktop, "the screen changed before the first light field")
        harness.wait_until(lambda: is_entry_frame(self.x.screenshot(), 1), 30, "a light field")


class LightFields(SaverTestCase):
    def test_light_fields_replace_the_desktop(self):
        saver, folder = self.launch()
        frame = self.wait_for_light_fields()
        self.assertNotEqual(frame, self.desktop)
        self.assertTrue((folder / harness.TEMPORARY_BITMAP).exists())
        # Further images are different pictures, not one image shown again.
        later = harness.wait_until(
            lambda: (lambda s: is_entry_frame(s) and s.differing_pixels(frame) > s.width * s.height // 4 and s)(
                self.x.screenshot()), 20, "another light field", 0.05)
        self.assertNotEqual(later, frame)
        self.assertIsNone(saver.poll())


class Ending(SaverTestCase):
    def test_input_ends_the_saver(self):
        cases = [
            ("a key", ["key", "a"]),
            ("an arrow key without music", ["key", "Left"]),
            ("a click", ["click", "1"]),
            ("a right click", ["click", "3"]),
        ]
        for name, command in cases:
            with self.subTest(name):
                saver, folder = self.launch()
                self.wait_for_light_fields()
                self.assertTrue((folder / harness.TEMPORARY_BITMAP).exists())
                self.x.xdotool(*command)
                self.assert_ended_cleanly(saver, folder)

    def test_movement_must_change_both_coordinates_of_the_first_one(self):
        saver, folder = self.launch()
        self.wait_for_light_fields()
        steps = [
            ((100, 100), "the first movement only records its place"),
            ((300, 100), "a movement along x only"),
            ((100, 350), "a movement along y only"),
            ((500, 100), "another movement along x only, from a different place"),
        ]
        for (px, py), what in steps:
            self.x.xdotool("mousemove", str(px), str(py))
            self.assertEqual(self.x.pointer(), (px, py))
            with self.subTest(what):
                self.assert_keeps_running(saver)
        self.x.xdotool("mousemove", "101", "101")
        self.assert_ended_cleanly(saver, folder)

    def test_without_a_switch_movement_never_ends_it_but_a_key_does(self):
        saver, folder = self.launch(args=())
        self.wait_for_light_fields()
        for px, py in [(50, 60), (400, 300), (20, 450), (600, 30)]:
            self.x.xdotool("mousemove", str(px), str(py))
        self.assert_keeps_running(saver, 2 * SETTLE)
        self.x.xdotool("key", "space")
        self.assert_ended_cleanly(saver, folder)


class SecondInstance(SaverTestCase):
    def test_a_second_start_exits_at_once(self):
        saver, folder = self.launch()
        self.wait_for_light_fields()
        second = self.x.start(["/s"], folder, name="second")
        self.assertEqual(self.x.wait_exit(second, 5), 0, self.x.log("second"))
        self.assertEqual(len(self.x.find_windows(harness.SAVER_TITLE)), 1)
        self.assert_keeps_running(saver, 0.5)
        self.x.xdotool("key", "Return")
        self.assert_ended_cleanly(saver, folder)


class ReadOnlyFolder(SaverTestCase):
    def test_the_saver_stays_on_the_frozen_desktop_and_still_ends_on_a_key(self):
        # An installed copy falls back to the user's folders: none of them can be written either.
        nowhere = self.x.tmp / "nowhere"
        nowhere.mkdir()
        self.x.make_unwritable(nowhere)
        for name in ("HOME", "XDG_CONFIG_HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME"):
            self.x.env[name] = str(nowhere / name.lower())
        saver, folder = self.launch(unwritable=True)
        time.sleep(2)
        self.assertIsNone(saver.poll(), self.x.log("zolen"))
        self.assertEqual(self.x.screenshot(), self.desktop)
        self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists())

        # The saver shows its own copy: a new desktop picture does not show
        # through, and a window laid over it and taken away is painted over
        # with the frozen desktop again.
        other = harness.test_pattern(self.width // 2, self.height // 2)
        self.x.set_root_background(harness.Image(self.width, self.height, bytes(self.width * self.height * 3)))
        cover = self.x.tmp / "cover.ppm"
        harness.write_ppm(cover, other)
        viewer = self.x.spawn(["display", "-geometry", "+0+0", cover], "cover")
        harness.wait_until(lambda: self.x.screenshot() != self.desktop, 20, "a window over the saver")
        viewer.terminate()
        viewer.wait(10)
        harness.wait_until(lambda: self.x.screenshot() == self.desktop, 10, "the frozen desktop repainted")

        self.x.xdotool("key", "q")
        self.assert_ended_cleanly(saver, folder)


if __name__ == "__main__":
    unittest.main()
