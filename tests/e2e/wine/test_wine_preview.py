"""Preview mode of the Windows program under Wine, in host windows of a Win32 test program.

Wine draws nothing for a child window whose parent belongs to another process,
so with a host of another process the window structure is checked (a visible
child covering the host's client area, the program ending with the host); the
pixels are checked with the preview run inside the host's own process.
"""

import os
import re
import sys
import time
import unittest
from pathlib import Path

import wine_harness
from wine_harness import harness

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from test_preview import (MAX_CHANNEL_DIFFERENCE, MAX_MEAN_DIFFERENCE, PREVIEW_TITLE,  # noqa: E402
                          differences, embedded_picture, expected_view)

HOST_X, HOST_Y = 40, 30  # where the test program places its host
HOST_LIFE = 6  # seconds the host lives


def host_program():
    build = os.environ.get("ZOLEN_BUILD_DIR")
    path = Path(build or "") / "tests" / "preview_host.exe"
    if not build or not path.is_file():
        raise unittest.SkipTest("ZOLEN_BUILD_DIR holds no tests/preview_host.exe")
    return path


class WinePreview(wine_harness.PrefixTestCase):
    def host_handle(self, x, name):
        line = harness.wait_until(lambda: re.search(r"^host (-?\d+)\r?$", x.log(name, "out"), re.M), 30,
                                  "the host window's handle")
        return line.group(1)

    def children(self, x, name):
        return re.findall(r"^child (.*)\|(\d) (-?\d+) (-?\d+) (\d+) (\d+)\r?$", x.log(name, "out"), re.M)

    def test_a_child_of_a_host_of_another_program_covers_it_and_ends_with_it(self):
        with self.wine.session(640, 480) as x:
            folder = x.program_folder()
            host = x.start_program(host_program(), ["host", "200", "150", str(HOST_LIFE)], "host")
            handle = self.host_handle(x, "host")
            # The form the control panel uses: the handle after a colon.
            preview = x.start([f"/p:{handle}"], folder)
            self.assertEqual(x.wait_exit(host, HOST_LIFE + 30), 0, x.log("host"))
            self.assertEqual(self.children(x, "host"), [(PREVIEW_TITLE, "1", "0", "0", "200", "150")],
                             x.log("host", "out"))
            self.assertEqual(x.wait_exit(preview, 10), 0, x.log("zolen"))

    def test_the_picture_shows_in_a_host_of_the_same_process(self):
        expected = expected_view(embedded_picture(), 200, 150)
        with self.wine.session(640, 480) as x:
            host = x.start_program(host_program(), ["inside", "200", "150", str(HOST_LIFE)], "inside")
            self.host_handle(x, "inside")
            shot = harness.wait_until(
                lambda: (lambda s: differences(s, expected)[1] <= MAX_MEAN_DIFFERENCE and s)(
                    x.screenshot().region(HOST_X, HOST_Y, 200, 150)), HOST_LIFE - 1, "the preview picture", 0.2)
            wine_harness.keep_screenshot(x.screenshot(), "preview-in-host")
            largest, mean = differences(shot, expected)
            self.assertLessEqual(largest, MAX_CHANNEL_DIFFERENCE)
            self.assertLessEqual(mean, MAX_MEAN_DIFFERENCE)
            # Status 0: the preview went with its host.
            self.assertEqual(x.wait_exit(host, HOST_LIFE + 30), 0, x.log("inside"))


if __name__ == "__main__":
    unittest.main()
