"""The preview window inside host windows of another X client.

Hosts are xclock windows of exact sizes.  `Zolen.scr /p <id>` must cover the
host with the embedded picture at its own size in the top-left corner and
black beyond, end as soon as the host is destroyed, and end at once with a
message for a host too large for its size arithmetic.
"""

import os
import subprocess
import time
import unittest
from pathlib import Path

import harness

PICTURE_WIDTH, PICTURE_HEIGHT = 152, 112
PREVIEW_TITLE = "Preview Window"
HOST_BACKGROUND = (0, 192, 0)
# Two JPEG decoders (the program's and ImageMagick's) may differ by a few
# levels in a pixel; a picture that is shifted, stretched or missing differs
# by far more.
MAX_CHANNEL_DIFFERENCE = 8
MAX_MEAN_DIFFERENCE = 0.5
BLACK = (0, 0, 0)


def embedded_picture():
    """The preview picture as the build wrote it beside the embedded bytes."""
    build = os.environ.get("ZOLEN_BUILD_DIR")
    path = Path(build or "") / "resources" / "preview.jpg"
    if not build or not path.is_file():
        raise unittest.SkipTest("ZOLEN_BUILD_DIR holds no resources/preview.jpg")
    done = subprocess.run(["convert", str(path), "-depth", "8", "ppm:-"], capture_output=True,
                          timeout=60, check=True)
    return harness.parse_ppm(done.stdout)


def expected_view(picture, width, height):
    """The host's area as the preview should show it: the picture, black beyond."""
    rows = []
    for y in range(height):
        row = bytearray(BLACK * width)
        if y < picture.height:
            shown = min(width, picture.width)
            start = y * picture.width * 3
            row[:shown * 3] = picture.data[start:start + shown * 3]
        rows.append(bytes(row))
    return harness.Image(width, height, b"".join(rows))


def differences(image, expected):
    """(largest channel difference, mean channel difference) of two images of one size."""
    a, b = image.data, expected.data
    diffs = [abs(p - q) for p, q in zip(a, b)]
    return max(diffs), sum(diffs) / len(diffs)


class PreviewTest(unittest.TestCase):

    @classmethod
    def setUpClass(cls):
        cls.picture = embedded_picture()
        cls.session = harness.XSession(2400, 600, dpi=96)
        cls.x = cls.session.__enter__()
        cls.desktop = harness.test_pattern(cls.x.width, cls.x.height)
        cls.x.show_desktop(cls.desktop)
        cls.folder = cls.x.program_folder()
        cls.count = 0

    @classmethod
    def tearDownClass(cls):
        cls.session.__exit__(None, None, None)

    def open_host(self, width, height, left=40, top=30):
        """An xclock window of exactly width x height at (left, top); returns (process, id)."""
        PreviewTest.count += 1
        title = f"preview-host-{self.count}"
        proc = self.x.spawn(["xclock", "-bw", "0", "-bg", "#%02x%02x%02x" % HOST_BACKGROUND,
                             "-title", title, "-geometry", f"{width}x{height}+{left}+{top}"],
                            title)
        host = harness.wait_until(lambda: self.x.viewable_windows(title), 10, title)[0]
        info = self.x.window_info(host)
        self.assertEqual((info["x"], info["y"], info["width"], info["height"]),
                         (left, top, width, height))
        return proc, host

    def viewable_program_windows(self, title):
        """The viewable windows titled `title`, a title that begins with "Zolen".

        xdotool cannot match a title with Japanese letters, so the search is by
        the Latin prefix and the exact title is read back.
        """
        found = self.x.xdotool("search", "--name", "^Zolen", check=False).split()
        return [int(w) for w in found if title in self.x.window_titles(int(w))
                and self.x.window_info(int(w)).get("map_state") == "IsViewable"]

    def start_preview(self, *args):
        PreviewTest.count += 1
        return self.x.start(["/p", *map(str, args)], self.folder, name=f"preview-{self.count}")

    def wait_for_view(self, left, top, width, height, expected):
        """Waits until the screen shows `expected` at (left, top); returns the last screenshot."""
        def shows():
            shot = self.x.screenshot()
            seen = shot.region(left, top, width, height)
            largest, mean = differences(seen, expected)
            self.last = (largest, mean)
            return shot if largest <= MAX_CHANNEL_DIFFERENCE and mean <= MAX_MEAN_DIFFERENCE else None
        self.last = None
        try:
            return harness.wait_until(shows, 10, "the preview picture in the host", 0.1)
        except AssertionError:
            self.fail(f"the host's area never showed the preview; last differences {self.last}")

    def test_hosts_show_the_picture_at_its_own_size_and_ending_with_the_host_ends_the_program(self):
        ways_to_destroy = {
            "windowkill": lambda proc, host: self.x.xdotool("windowkill", str(host)),
            "client exit": lambda proc, host: proc.terminate(),
        }
        cases = [(152, 112, "windowkill"), (200, 150, "client exit"), (100, 80, "windowkill")]
        for width, height, way in cases:
            with self.subTest(host=f"{width}x{height}", destroyed_by=way):
                left, top = 40, 30
                host_proc, host = self.open_host(width, height, left, top)
                preview = self.start_preview(host)
                shot = self.wait_for_view(left, top, width, height,
                                          expected_view(self.picture, width, height))
                # Nothing of the preview lies outside the host.
                outside = shot.region(left + width, top, 4, height)
                self.assertEqual(outside, self.desktop.region(left + width, top, 4, height))
                self.assertEqual(self.x.window_info(self.x.find_windows(PREVIEW_TITLE)[0])["width"],
                                 width)

                started = time.monotonic()
                ways_to_destroy[way](host_proc, host)
                self.assertEqual(self.x.wait_exit(preview, 1.0), 0)
                self.assertLess(time.monotonic() - started, 1.0)
                host_proc.wait(10)

    def test_a_host_too_large_for_the_twips_arithmetic_ends_with_a_conversion_error(self):
        host_proc, host = self.open_host(2185, 100, 0, 0)
        preview = self.start_preview(host)
        self.assertNotEqual(self.x.wait_exit(preview, 5), 0)
        message = self.x.log(preview.log_name)
        self.assertIn("conversion error", message)
        self.assertIn("2185", message)
        self.assertEqual(self.x.find_windows(PREVIEW_TITLE), [])
        host_proc.terminate()
        host_proc.wait(10)

    def test_the_largest_host_at_96_dpi_still_gets_its_preview(self):
        host_proc, host = self.open_host(2184, 100, 0, 0)
        preview = self.start_preview(host)
        shown = harness.wait_until(lambda: self.x.viewable_windows(PREVIEW_TITLE), 10, "the preview")
        self.assertEqual(self.x.window_info(shown[0])["width"], 2184)
        host_proc.terminate()
        self.assertEqual(self.x.wait_exit(preview, 1.0), 0)
        host_proc.wait(10)

    def test_a_handle_that_names_no_window_ends_the_program_without_showing_anything(self):
        for args in ([], ["123456789"]):
            with self.subTest(args=args):
                preview = self.start_preview(*args)
                self.assertEqual(self.x.wait_exit(preview, 5), 0)
                self.assertEqual(self.x.viewable_windows(PREVIEW_TITLE), [])

    def test_preview_ends_at_once_while_a_saver_or_dialog_of_the_program_is_open(self):
        for mode, title in (("/s", harness.SAVER_TITLE), ("/c", harness.DIALOG_TITLE)):
            with self.subTest(open=title):
                other = self.x.start([mode], self.folder, name=f"other-{mode[1:]}")
                try:
                    harness.wait_until(lambda: self.viewable_program_windows(title), 15, title)
                    host_proc, host = self.open_host(152, 112)
                    preview = self.start_preview(host)
                    self.assertEqual(self.x.wait_exit(preview, 3), 0)
                    self.assertEqual(self.x.find_windows(PREVIEW_TITLE), [])
                    host_proc.terminate()
                    host_proc.wait(10)
                finally:
                    other.terminate()
                    other.wait(10)

class RootHostTest(unittest.TestCase):
    def test_the_root_window_as_host_ends_the_program_like_a_handle_that_names_no_window(self):
        # A screen small enough for the twips arithmetic.
        with harness.XSession(640, 480) as x:
            root = int(x.run(["xwininfo", "-root"]).split("Window id:")[1].split()[0], 16)
            preview = x.start(["/p", str(root)], x.program_folder())
            self.assertEqual(x.wait_exit(preview, 5), 0)
            self.assertEqual(x.find_windows(PREVIEW_TITLE), [])


if __name__ == "__main__":
    unittest.main()
