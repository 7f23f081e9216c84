"""The saver natively on Wayland: overlays of the layer shell on a private
headless sway and KWin, which hold the keyboard.  As on a real desktop, the seat has its
keyboard and pointer before the saver starts; wtype adds a keyboard with a
keymap of its own for each command."""

import os
import shutil
import signal
import time
import unittest
from pathlib import Path

import harness
from test_idle_daemon import processes_running
from test_saver import is_entry_frame
from wayland_harness import CompositorSession, bitmap_size, shows_light_field

DENSITY = 6
ENDING = 1.0  # a key, a click or a signal ends the saver within this many seconds
# The time a new virtual device needs before the saver, busy with an image,
# has its keymap or has bound it: wtype and a new pointer client wait this
# long before their input.
DEVICE_SETTLE_MS = "800"


def is_stretch_of(frame, picture):
    """`frame` is, pixel for pixel, a strip of `picture` anchored at one edge and stretched over all
    of it by nearest neighbour (column i from column left + floor(i * v / W), rows alike)."""
    if (frame.width, frame.height) != (picture.width, picture.height):
        return False
    width, height = picture.width, picture.height
    rows = [picture.row(y) for y in range(height)]
    frame_rows = [frame.row(y) for y in range(height)]
    probe = height // 2
    for v in range(1, width + 1):
        for left in {0, width - v}:
            columns = [left + i * v // width for i in range(width)]
            if [rows[probe][c] for c in columns] == frame_rows[probe] and all(
                    [rows[y][c] for c in columns] == frame_rows[y] for y in range(height)):
                return True
    for v in range(1, height + 1):
        for top in {0, height - v}:
            if all(rows[top + j * v // height] == frame_rows[j] for j in range(height)):
                return True
    return False


def artifacts():
    build = os.environ.get("ZOLEN_BUILD_DIR")
    return Path(build) / "artifacts" if build else None


class WaylandSaver(unittest.TestCase):
    compositor = "sway"
    outputs = ((800, 600), (640, 480))

    def setUp(self):
        self.w = self.enterContext(CompositorSession(self.compositor, self.outputs))

    def launch(self, settings=None, args=("/s",)):
        folder = self.w.program_folder({"描画密度": DENSITY} if settings is None else settings)
        saver = self.w.start(list(args), folder)
        self.bitmap = folder / harness.TEMPORARY_BITMAP
        harness.wait_until(lambda: saver.poll() is not None or self.bitmap.exists(), 20, "the first image")
        self.assertIsNone(saver.poll(), "the saver ended on its own: " + self.w.log("zolen"))
        return saver

    def wait_for_light_fields(self, output):
        return harness.wait_until(lambda: (lambda s: shows_light_field(s) and s)(self.w.screenshot(output)), 20,
                                  f"a light field on {output}", 0.05)

    def assert_ended_cleanly(self, saver, status=0):
        self.assertEqual(self.w.wait_exit(saver, ENDING), status, self.w.log("zolen"))
        self.assertFalse(self.bitmap.exists(), "the temporary bitmap is left")
        self.assertEqual(list(self.w.runtime.glob("zolen-*.lock")), [], "the instance lock file is left")

    def assert_keeps_running(self, saver, seconds=0.5):
        time.sleep(seconds)
        self.assertIsNone(saver.poll(), "the saver ended: " + self.w.log("zolen"))


class CoversAndHoldsTheKeyboard(WaylandSaver):
    outputs = ((1024, 768), (640, 480))

    def test_every_output_is_covered_and_keys_reach_only_the_saver(self):
        window = self.w.focused_window()
        self.w.wait_for_keyboard()
        # Without the saver the focused client gets the keys: the test can see them.
        self.w.wtype("-s", DEVICE_SETTLE_MS, "a")
        harness.wait_until(lambda: self.w.keys_received(), 5, "the key in the focused client")
        before = {name: self.w.screenshot(name) for name in self.w.outputs}
        received = len(self.w.keys_received())
        saver = self.launch()
        keep = artifacts()
        for name in self.w.outputs:
            shot = self.wait_for_light_fields(name)
            self.assertNotEqual(shot, before[name])
        # One moment on both outputs, while the saver waits: the smaller output
        # shows the whole picture, scaled, not a part of it.
        saver.send_signal(signal.SIGSTOP)
        try:
            large, small = [self.w.screenshot(name, keep / f"wayland_saver_output{index + 1}.png" if keep else None)
                            for index, name in enumerate(self.w.outputs)]
        finally:
            saver.send_signal(signal.SIGCONT)
        for fx, fy in ((0.25, 0.25), (0.5, 0.5), (0.85, 0.2), (0.2, 0.85), (0.9, 0.9)):
            a = large.pixel(int(fx * large.width), int(fy * large.height))
            b = small.pixel(int(fx * small.width), int(fy * small.height))
            self.assertLessEqual(max(abs(p - q) for p, q in zip(a, b)), 24, (fx, fy, a, b))

        self.w.wtype("-s", DEVICE_SETTLE_MS, "q")
        self.assert_ended_cleanly(saver)
        self.assertEqual(len(self.w.keys_received()), received, "a key reached the hidden client")
        # The overlays are gone with the saver: the desktop is back.
        harness.wait_until(lambda: self.w.screenshot(self.w.outputs[0]) == before[self.w.outputs[0]], 5,
                           "the focused client shown again")
        self.w.assertRunning(window)


class FrozenDesktop(WaylandSaver):
    outputs = ((1024, 768), (640, 480))

    def test_the_first_frame_is_the_desktop_of_each_output(self):
        # A window on each output: the desktop differs from output to output.
        self.w.swaymsg("focus", "output", self.w.outputs[1])
        self.w.focused_window("window2")
        self.w.swaymsg("focus", "output", self.w.outputs[0])
        self.w.focused_window()
        before = {name: self.w.screenshot(name) for name in self.w.outputs}
        # No folder takes the first image: the saver stays on its first frame.
        folder = self.w.program_folder({"描画密度": DENSITY})
        folder.chmod(0o555)
        self.addCleanup(folder.chmod, 0o755)
        (self.w.runtime / "zolen").write_text("not a folder")
        nowhere = "/proc/zolen-nowhere"
        saver = self.w.start(["/s"], folder, env=dict(self.w.env, HOME=nowhere, XDG_CACHE_HOME=nowhere))
        self.bitmap = folder / harness.TEMPORARY_BITMAP
        harness.wait_until(lambda: saver.poll() is not None or "leave" in self.w.log("window", "out"), 20,
                           "the saver to take the keyboard")
        self.assert_keeps_running(saver)
        for name in self.w.outputs:
            shot = self.w.screenshot(name)
            self.assertEqual((shot.width, shot.height), (before[name].width, before[name].height))
            self.assertEqual(shot.differing_pixels(before[name]), 0, f"the first frame on {name}")
        self.w.wtype("-s", DEVICE_SETTLE_MS, "q")
        self.assertEqual(self.w.wait_exit(saver, ENDING), 0, self.w.log("zolen"))


class StretchFrames(WaylandSaver):
    outputs = ((800, 600), (640, 480))

    def test_transition_frames_are_the_stretch_of_the_picture_pixel_for_pixel(self):
        from test_faults import read_bitmap
        saver = self.launch()
        # Caught while the saver waits: the output of the picture's size shows
        # the picture of the temporary bitmap stretched as the X11 and the
        # client-side stretch do it, or (between transitions) unstretched.
        stretched = 0
        for _ in range(60):
            saver.send_signal(signal.SIGSTOP)
            try:
                frame = self.w.screenshot(self.w.outputs[0])
                picture = read_bitmap(self.bitmap)
            finally:
                saver.send_signal(signal.SIGCONT)
            if frame != picture and is_stretch_of(frame, picture):
                stretched += 1
                if stretched == 3:
                    break
            time.sleep(0.15)
        self.assertEqual(stretched, 3, "transition frames that are exact stretches of the picture")
        self.w.wtype("-s", DEVICE_SETTLE_MS, "x")
        self.assert_ended_cleanly(saver)


class SigtermEndsIt:
    """The end signal's test, for every compositor (mixed into a WaylandSaver)."""

    def test_sigterm_ends_it_cleanly(self):
        saver = self.launch()
        self.wait_for_light_fields(self.w.outputs[0])
        saver.send_signal(signal.SIGTERM)
        self.assert_ended_cleanly(saver)


class Ending(SigtermEndsIt, WaylandSaver):
    def test_a_click_of_the_seat_s_pointer_ends_it(self):
        saver = self.launch()
        self.wait_for_light_fields(self.w.outputs[0])
        self.w.pointer("click")
        self.assert_ended_cleanly(saver)

    def test_a_click_of_a_pointer_plugged_in_while_it_runs_ends_it(self):
        saver = self.launch()
        self.wait_for_light_fields(self.w.outputs[0])
        pointer = self.w.virtual_pointer()
        pointer(f"sleep {DEVICE_SETTLE_MS}", "click")
        self.assert_ended_cleanly(saver)

    def test_motion_ends_it_only_when_it_changes_both_coordinates(self):
        saver = self.launch()
        self.wait_for_light_fields(self.w.outputs[0])
        # The first movement only records where the pointer is; along one axis
        # of that place it may then go as far as it likes.
        pointer = self.w.pointer
        pointer("move 10 10", "sleep 100", "move 25 0", "sleep 100", "move 40 0")
        self.assert_keeps_running(saver)
        pointer("move -65 0", "sleep 100", "move 0 30")
        self.assert_keeps_running(saver)
        pointer("move 7 5")
        self.assert_ended_cleanly(saver)

    def test_in_cd_mode_the_arrows_do_not_end_it_and_other_keys_do(self):
        # No disc is there: the arrows still only ask the CD for another track.
        # Each wtype brings a keymap of its own in place of the seat's.
        saver = self.launch({"描画密度": DENSITY, "BGM区分": 1})
        self.wait_for_light_fields(self.w.outputs[0])
        self.w.wtype("-s", DEVICE_SETTLE_MS, "-k", "Left", "-k", "Right", "-k", "KP_Left")
        self.assert_keeps_running(saver)
        self.w.wtype("-s", DEVICE_SETTLE_MS, "-k", "Up")
        self.assert_ended_cleanly(saver)

    def test_a_second_saver_ends_at_once(self):
        saver = self.launch()
        second = self.w.start(["/s"], self.w.program_folder({"描画密度": DENSITY}), "second")
        self.assertEqual(self.w.wait_exit(second, 5), 0, self.w.log("second"))
        self.assert_keeps_running(saver)
        self.w.wtype("-s", DEVICE_SETTLE_MS, "x")
        self.assert_ended_cleanly(saver)


class CompositorGoing(WaylandSaver):
    def test_the_saver_ends_with_a_failure_and_cleans_up_when_the_compositor_goes(self):
        saver = self.launch()
        self.wait_for_light_fields(self.w.outputs[0])
        self.w.server.terminate()
        self.assert_ended_cleanly(saver, status=1)
        self.assertIn("compositor went away", self.w.log("zolen"))


class IdleDaemon(WaylandSaver):
    def test_swayidle_starts_the_saver_and_a_key_ends_it(self):
        if not shutil.which("swayidle"):
            self.skipTest("swayidle is not installed")
        folder = self.w.program_folder({"描画密度": DENSITY})
        self.bitmap = folder / harness.TEMPORARY_BITMAP
        binary = folder / harness.BINARY_NAME
        self.w.spawn(["swayidle", "-w", "timeout", "2", f"{binary} /s"], "swayidle", cwd=folder)
        harness.wait_until(self.bitmap.exists, 20, "swayidle to start the saver")
        harness.wait_until(lambda: len(processes_running(binary)) == 1, 5, "one saver")
        self.wait_for_light_fields(self.w.outputs[0])
        self.w.wtype("-s", DEVICE_SETTLE_MS, "q")
        harness.wait_until(lambda: not processes_running(binary), 5, "the saver to end")
        self.assertFalse(self.bitmap.exists(), "the temporary bitmap is left")


class OutputsComingWhileItRuns(WaylandSaver):
    outputs = ((640, 480),)

    def test_a_new_output_is_covered_and_the_picture_grows_to_the_largest(self):
        saver = self.launch()
        self.wait_for_light_fields(self.w.outputs[0])
        added = self.w.add_output((800, 600))
        shot = self.wait_for_light_fields(added)
        self.assertEqual((shot.width, shot.height), (800, 600))
        # The next images are drawn at the new largest size.
        harness.wait_until(lambda: bitmap_size(self.bitmap) == (800, 600), 20,
                           "an image of the largest output's size")
        self.w.wtype("-s", DEVICE_SETTLE_MS, "x")
        self.assert_ended_cleanly(saver)


class ScaledOutputs(WaylandSaver):
    outputs = ((1280, 960), (640, 480))

    def test_a_hidpi_output_shows_the_picture_at_its_own_pixels(self):
        self.w.swaymsg("output", self.w.outputs[0], "scale", "2")
        self.w.swaymsg("output", self.w.outputs[1], "scale", "1.5")
        saver = self.launch()
        self.assertEqual(bitmap_size(self.bitmap), (1280, 960))
        for name, size in zip(self.w.outputs, self.outputs):
            shot = self.wait_for_light_fields(name)
            self.assertEqual((shot.width, shot.height), size)
        # At its own pixels the picture keeps its cells of DENSITY pixels: the
        # buffer is not the surface's size blown up by the compositor.
        harness.wait_until(lambda: is_entry_frame(self.w.screenshot(self.w.outputs[0]), DENSITY), 20,
                           "an entry frame at the output's own pixels", 0.05)
        self.w.wtype("-s", DEVICE_SETTLE_MS, "x")
        self.assert_ended_cleanly(saver)


class InputOnKWin(WaylandSaver):
    """KWin's seat has a keyboard, a pointer and touch (its fake input device) before the saver
    starts; KWin offers no screen copy, so the saver is given a moment to show its first image."""
    compositor = "kwin"
    outputs = ((1024, 768), (1024, 768))
    KEY_Q, KEY_LEFT, KEY_RIGHT, KEY_UP = 16, 105, 106, 103

    def launch_shown(self, settings=None):
        saver = self.launch(settings)
        time.sleep(0.5)
        return saver

    def test_a_key_a_click_a_movement_and_a_touch_each_end_it(self):
        for name, commands in (("key", [f"key {self.KEY_Q}"]),
                               ("click", ["click"]),
                               ("movement", ["move 10 10", "sleep 100", "move 40 30"]),
                               ("touch", ["touch 300 200"])):
            with self.subTest(name):
                saver = self.launch_shown()
                self.w.pointer(*commands)
                self.assert_ended_cleanly(saver)

    def test_in_cd_mode_the_arrows_do_not_end_it_and_other_keys_do(self):
        saver = self.launch_shown({"描画密度": DENSITY, "BGM区分": 1})
        self.w.pointer(f"key {self.KEY_LEFT}", f"key {self.KEY_RIGHT}")
        self.assert_keeps_running(saver)
        self.w.pointer(f"key {self.KEY_UP}")
        self.assert_ended_cleanly(saver)

    def test_the_saver_ends_with_a_failure_when_the_compositor_goes(self):
        saver = self.launch_shown()
        self.w.server.terminate()
        self.assert_ended_cleanly(saver, status=1)
        self.assertIn("compositor went away", self.w.log("zolen"))


class ForcedToX11(WaylandSaver):
    def test_forced_to_x11_it_goes_there_and_says_there_is_no_x_display(self):
        # sway runs without Xwayland here: the session has no X display.
        folder = self.w.program_folder({"描画密度": DENSITY})
        forced = self.w.start(["/s"], folder, "forced", env=dict(self.w.env, ZOLEN_BACKEND="x11"))
        self.assertEqual(self.w.wait_exit(forced, 10), 1)
        self.assertIn("display", self.w.log("forced").lower())
        self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists())


if __name__ == "__main__":
    unittest.main()
