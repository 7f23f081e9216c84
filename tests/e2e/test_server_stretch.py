"""The stretch frames as the X server draws them with RENDER, read back from
the server and compared with the client-side stretch pixel by pixel: every one
within one source column or row, the first and last of a transition exact;
without RENDER the client draws them. The exit transition's last frame, where
the saver stays, is exact, and painted again when a window laid over it goes,
though the saver's own copy of the window's pixels is given back meanwhile. The saver's window asks compositors to let it bypass them.
An X server short of memory for the picture's pixmap leaves the transitions to
the client, and gets the next picture again once it has memory. A screenshot of a frame drawn by the server is kept as
<ZOLEN_BUILD_DIR>/artifacts/server_stretch_frame.png."""

import os
import re
import subprocess
import sys
import time
import unittest
from pathlib import Path

import harness
import test_faults
import test_soak

LINE = re.compile(r"^(\w+) frames (\d+) checked (\d+) exact (\d+) first (\w+) last (\w+) "
                  r"max column (\d+) max row (\d+) differing pixels (\d+) drawn by (\w+)$")
TRANSITIONS = {"ZoomEnterH", "ZoomLeaveH", "ZoomEnterV", "ZoomLeaveV"}


def build_dir():
    build = os.environ.get("ZOLEN_BUILD_DIR")
    if not build or not (Path(build) / "tests" / "e2e" / "server_stretch_probe").is_file():
        raise unittest.SkipTest("ZOLEN_BUILD_DIR has no tests/e2e/server_stretch_probe")
    return Path(build)


def probe(x, every):
    done = subprocess.run([str(build_dir() / "tests" / "e2e" / "server_stretch_probe"), str(every)],
                          env=x.env, capture_output=True, text=True, timeout=400)
    if done.returncode != 0:
        raise AssertionError("server_stretch_probe failed: " + done.stderr)
    rows = {}
    for line in done.stdout.splitlines():
        match = LINE.match(line)
        if match:
            name, *numbers = match.groups()
            rows[name] = {"frames": int(numbers[0]), "checked": int(numbers[1]),
                          "exact": int(numbers[2]), "first": numbers[3], "last": numbers[4],
                          "column": int(numbers[5]), "row": int(numbers[6]),
                          "pixels": int(numbers[7]), "drawn": numbers[8]}
    if set(rows) != TRANSITIONS:
        raise AssertionError("unexpected probe output: " + done.stdout)
    return rows


class ServerStretchTest(unittest.TestCase):
    def test_server_frames_stay_within_one_source_column_or_row(self):
        # Every frame at the common sizes; every 16th (and the first and last)
        # at 3840 x 2160, where a frame takes long to read back.
        for width, height, every in [(1920, 1080, 1), (1366, 768, 1), (1280, 1024, 1),
                                     (3840, 2160, 16)]:
            with self.subTest(f"{width}x{height}"), harness.XSession(width, height) as x:
                for name, r in probe(x, every).items():
                    with self.subTest(name):
                        self.assertEqual(r["drawn"], "server")
                        self.assertEqual((r["first"], r["last"]), ("exact", "exact"))
                        self.assertLessEqual(r["column"], 1)
                        self.assertLessEqual(r["row"], 1)
                        print(f"{width}x{height} {name}: {r['exact']} of {r['checked']} checked "
                              f"frames exact, {r['pixels']} pixels off")

    def test_without_render_the_client_draws_the_reference(self):
        with harness.XSession(1024, 768, server_args=["-extension", "RENDER"]) as x:
            for name, r in probe(x, 1).items():
                with self.subTest(name):
                    self.assertEqual(r["drawn"], "client")
                    self.assertEqual(r["exact"], r["checked"])

    def test_saver_window_asks_compositors_to_bypass_it(self):
        with harness.XSession(640, 480) as x:
            folder = x.program_folder()
            saver = x.start(["/s"], folder)
            window = harness.wait_until(lambda: x.viewable_windows(harness.SAVER_TITLE), 15,
                                        "the saver window")[0]
            value = x.run(["xprop", "-id", str(window), "_NET_WM_BYPASS_COMPOSITOR"])
            self.assertRegex(value, r"_NET_WM_BYPASS_COMPOSITOR\(CARDINAL\) = 1$")
            # A frame of the first transition, drawn by the server.
            time.sleep(4)
            shot = x.screenshot()
            artifacts = build_dir() / "artifacts"
            artifacts.mkdir(exist_ok=True)
            harness.write_ppm(x.tmp / "frame.ppm", shot)
            x.run(["convert", str(x.tmp / "frame.ppm"), str(artifacts / "server_stretch_frame.png")])
            self.assertGreater(len(shot.colours()), 8)
            x.xdotool("key", "Escape")
            x.wait_exit(saver, 10)

    def test_a_frame_drawn_by_the_server_is_painted_again_when_uncovered(self):
        # 1366 wide: one RENDER transform cannot sample the last horizontal
        # exit frame exactly; cells of one pixel show a column sampled amiss.
        with harness.XSession(1366, 768) as x:
            folder = x.program_folder({"描画密度": 1})
            saver = x.start(["/s"], folder)
            bitmap = folder / harness.TEMPORARY_BITMAP
            harness.wait_until(bitmap.exists, 15, "the first bitmap")
            # The next cycle cannot save its bitmap: the saver stays on the last
            # frame of an exit transition of the picture the file keeps, which
            # the server drew, exactly.
            x.make_unwritable(folder)
            last = harness.wait_until(lambda: self._settled(x), 20, "a frame that stays")
            self.assertGreater(len(last.colours()), 8)
            picture = harness.parse_ppm(subprocess.run(
                ["convert", str(bitmap), "-depth", "8", "ppm:-"], capture_output=True,
                check=True, timeout=30).stdout)
            self.assertIn(last, exit_transition_ends(picture))
            cover = x.tmp / "cover.ppm"
            harness.write_ppm(cover, harness.test_pattern(320, 240))
            viewer = x.spawn(["display", "-geometry", "+0+0", cover], "cover")
            harness.wait_until(lambda: x.screenshot() != last, 20, "a window over the saver")
            viewer.terminate()
            viewer.wait(10)
            harness.wait_until(lambda: x.screenshot() == last, 10, "the last frame painted again")
            x.xdotool("key", "Escape")
            x.wait_exit(saver, 10)

    @staticmethod
    def _settled(x):
        first = x.screenshot()
        time.sleep(0.5)
        return first if x.screenshot() == first else None


def exit_transition_ends(picture):
    """The last frames of both exit transitions of `picture`: its right (bottom)
    strip of the last width (height) not below a sixth, stretched over it all."""
    w, h = picture.width, picture.height

    def last(side, step):
        sixth = round(side / 6)  # half to even, as the saver rounds
        return side - (side - sixth) // step * step

    v = last(w, 8)
    columns = [w - v + i * v // w for i in range(w)]
    rows = []
    for j in range(h):
        line = picture.data[j * w * 3:(j + 1) * w * 3]
        rows.append(b"".join(line[c * 3:c * 3 + 3] for c in columns))
    horizontal = harness.Image(w, h, b"".join(rows))
    v = last(h, 6)
    vertical = harness.Image(w, h, b"".join(
        picture.data[(h - v + j * v // h) * w * 3:(h - v + j * v // h + 1) * w * 3] for j in range(h)))
    return [horizontal, vertical]


if __name__ == "__main__":
    unittest.main()


class ServerOutOfMemory(unittest.TestCase):
    # Xvfb with a 4K screen and room for a few 4K pixmaps.
    MEMORY = 400_000_000
    PIXMAP = 3840 * 2160 * 4

    def test_the_client_draws_the_transitions_and_the_next_picture_tries_the_server_again(self):
        with harness.XSession(3840, 2160, server_memory=self.MEMORY) as x:
            # Another client holds all the memory a pixmap of the picture's size could have.
            hog = subprocess.Popen([sys.executable, str(Path(__file__).with_name("xclient.py")),
                                    "fill-with-pixmaps", "3840", "2160"],
                                   env=x.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            try:
                self.assertRegex(hog.stdout.readline().decode(), r"^held [1-9]")
                folder = x.program_folder({"描画密度": 6})
                saver = test_faults.start_saver(x, folder)
                harness.wait_until(lambda: "cannot keep the picture" in x.log("zolen"), 20, "the message")
                harness.wait_until(lambda: shows_colours(x.screenshot()), 20, "a light field on the screen")
                self.assertLess(pixmap_bytes(x), self.PIXMAP)
            finally:
                hog.communicate(timeout=10)
            harness.wait_until(lambda: pixmap_bytes(x) >= self.PIXMAP, 60,
                               "the next picture in a pixmap of the server", 0.5)
            harness.wait_until(lambda: shows_colours(x.screenshot()), 20, "a light field on the screen")
            self.assertEqual(x.log("zolen").count("cannot keep the picture"), 1, x.log("zolen"))
            test_faults.end_with_key(self, x, saver)


def pixmap_bytes(x):
    """The bytes of the saver's pixmaps in the X server."""
    return test_soak.x_resources(x)["pixmap bytes"]


def shows_colours(image):
    """Many colours on a sparse grid, little pure black: a light field, not a blank screen."""
    pixels = [image.pixel(x, y) for y in range(0, image.height, 97) for x in range(0, image.width, 89)]
    return len(set(pixels)) > 50 and sum(p == (0, 0, 0) for p in pixels) < len(pixels) // 2
