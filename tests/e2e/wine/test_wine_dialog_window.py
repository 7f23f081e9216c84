"""The settings dialog of the Windows program as the display control panel
starts it and as a keyboard user works it, under Wine: /c:<handle> gives a
dialog owned by that window, centred over it, with the window disabled while
the dialog is open and enabled after; with its owner at any corner of either
of two monitors of different sizes, the whole dialog lies on the owner's
monitor; Esc acts as "ｷｬﾝｾﾙ" and Alt+F4 as the close box (Zolen.ini
unchanged), Enter as "設定" (saved), while Space keeps its own meaning in the
combo box and on the scroll bar; Tab, Shift+Tab and the arrow keys work the
combo box and the scroll bar; WM_DPICHANGED (a move to a monitor of 144 dots
per inch) makes the open dialog what it is when it opens at 144 dots per inch.

Screenshots in <ZOLEN_BUILD_DIR>/wine-screenshots/: settings_dialog_owned.png,
settings_dialog_dpi_changed.png (the dialog after WM_DPICHANGED for 144 dots
per inch) beside settings_dialog_opened_at_144dpi.png.
"""

import os
import re
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

import test_settings_dialog as dialog  # noqa: E402
import test_settings_dialog_wine as wine_dialog  # noqa: E402
import wine_harness  # noqa: E402
from wine_harness import harness  # noqa: E402

OWNER = (100, 80, 500, 400)  # left, top, width, height
# A primary monitor and a smaller one right of it.
MONITORS = [(0, 0, 1280, 800), (1280, 0, 1024, 768)]
# Small owners in the corners of the two monitors (left, top, width, height).
CORNER_OWNERS = [(0, 0, 240, 160), (0, 640, 240, 160), (1280, 0, 240, 160), (2064, 608, 240, 160)]


def monitor_under(point):
    return next((m for m in MONITORS if m[0] <= point[0] < m[0] + m[2] and m[1] <= point[1] < m[1] + m[3]))


def test_program(name):
    build = os.environ.get("ZOLEN_BUILD_DIR")
    path = Path(build or "") / "tests" / name
    if not build or not path.is_file():
        raise unittest.SkipTest(f"ZOLEN_BUILD_DIR holds no tests/{name}")
    return path


def differing(a, b):
    """The share of pixels that differ between two images of one size."""
    return sum(1 for y in range(a.height) for x in range(a.width) if a.pixel(x, y) != b.pixel(x, y)) / (
        a.width * a.height)


class WineDialogWindowTest(wine_dialog.WineDialogCase):
    def settled_client(self, window, origin, client, name):
        """The client area once the mouse has left it; the whole window is kept as `name`."""
        self.x.xdotool("mousemove", 5, 5)
        time.sleep(0.5)
        shot = self.x.screenshot()
        info = self.x.window_info(window)
        wine_harness.keep_screenshot(shot.region(info["x"], info["y"], info["width"], info["height"]), name)
        return shot.region(origin[0], origin[1], *client)

    def seen(self, name):
        return self.x.log(name, "out").replace("\r", "")

    def test_the_window_that_asks_owns_the_dialog_and_is_disabled_while_it_is_open(self):
        x = self.x
        owner = x.start_program(test_program("dialog_owner.exe"), [*map(str, OWNER), "40"], "owner")
        handle = harness.wait_until(lambda: re.search(r"^owner (-?\d+)$", self.seen("owner"), re.M), 30,
                                    "the owner window").group(1)
        folder = x.program_folder(list(zip(dialog.KEYS, [1, 3, "", 5])))
        before = (folder / "Zolen.ini").read_bytes()
        proc = x.start([f"/c:{handle}"], folder)
        shown = harness.wait_until(lambda: re.search(r"^enabled (\d)\ndialog (-?\d+) (-?\d+) (-?\d+) (-?\d+) (-?\d+)$",
                                                     self.seen("owner"), re.M), 60, "the dialog over its owner")
        enabled, dialog_owner, left, top, right, bottom = map(int, shown.groups())
        self.assertEqual((enabled, dialog_owner), (0, int(handle)), self.seen("owner"))
        self.assertAlmostEqual((left + right) / 2, OWNER[0] + OWNER[2] / 2, delta=1)
        self.assertAlmostEqual((top + bottom) / 2, OWNER[1] + OWNER[3] / 2, delta=1)
        window = harness.wait_until(lambda: dialog.dialog_windows(x), 30, "the dialog's X window")[0]
        origin = self.client_origin(window)
        harness.wait_until(lambda: self.panel_painted(origin), 20, "the dialog to paint")
        wine_harness.keep_screenshot(x.screenshot(), "settings_dialog_owned")

        self.click(origin, dialog.MARKS[2])
        x.xdotool("key", "Escape")
        self.assertEqual(x.wait_exit(proc, 20), 0, x.log("zolen"))
        self.assertEqual((folder / "Zolen.ini").read_bytes(), before)
        harness.wait_until(lambda: self.seen("owner").endswith("enabled 1\ngone\n"), 10, "the owner enabled again")
        owner.kill()
        owner.wait(10)

    def test_enter_saves_while_space_keeps_its_meaning_in_the_combo_box_and_on_the_scroll_bar(self):
        proc, folder, window, origin = self.open_dialog([1, 0, "", 5])
        x = self.x
        # Typed into the combo box, whose text is selected: "4 ".
        dialog.space_keeps_its_meaning_then_enter_saves(self, x, proc, 20)
        self.assertEqual((folder / "Zolen.ini").read_bytes(), dialog.ini_bytes([" 1", " 4", "", " 6"]))

    def test_a_handle_that_names_no_window_opens_the_dialog_on_the_screen(self):
        x = self.x
        folder = x.program_folder(list(zip(dialog.KEYS, [0, 0, "", 6])))
        proc = x.start(["/c:12345"], folder)
        window = harness.wait_until(lambda: dialog.dialog_windows(x), 60, "the dialog")[0]
        info = x.window_info(window)
        self.assertAlmostEqual(info["x"] + info["width"] / 2, wine_dialog.SCREEN[0] / 2, delta=1)
        self.assertAlmostEqual(info["y"] + info["height"] / 2, wine_dialog.SCREEN[1] / 2, delta=1)
        x.xdotool("key", "Escape")
        self.assertEqual(x.wait_exit(proc, 20), 0, x.log("zolen"))

    def test_alt_f4_closes_without_writing(self):
        proc, folder, window, origin = self.open_dialog([0, 0, "", 6])
        before = (folder / "Zolen.ini").read_bytes()
        self.click(origin, dialog.MARKS[1])
        self.x.xdotool("key", "alt+F4")
        self.assertEqual(self.x.wait_exit(proc, 20), 0, self.x.log("zolen"))
        self.assertEqual((folder / "Zolen.ini").read_bytes(), before)

    def test_tab_and_the_arrows_work_the_combo_box_and_the_scroll_bar(self):
        proc, folder, window, origin = self.open_dialog([1, 0, "", 5])
        x = self.x
        x.xdotool("key", "Down", "Down", "Down", "Up")      # "" -> 1 -> 2 -> 3 -> 2
        x.xdotool("key", "Tab", "Up", "Up", "Up", "Down")   # the scroll bar: 5 -> 7
        x.xdotool("key", "shift+Tab", "Down")               # the combo box again: 3
        x.xdotool("key", "shift+Tab", "Down")               # round to the scroll bar: 6
        self.click(origin, dialog.SAVE)
        self.assertEqual(x.wait_exit(proc, 20), 0, x.log("zolen"))
        self.assertEqual((folder / "Zolen.ini").read_bytes(), dialog.ini_bytes([" 1", " 3", "", " 6"]))

        # Without the combo box, the keyboard is nowhere until Tab takes it to the scroll bar.
        proc, folder, window, origin = self.open_dialog([0, 0, "", 5], name="no-combo")
        x.xdotool("key", "Up", "Tab", "Up", "Up")
        self.click(origin, dialog.SAVE)
        self.assertEqual(x.wait_exit(proc, 20), 0, x.log("no-combo"))
        self.assertEqual((folder / "Zolen.ini").read_bytes(), dialog.ini_bytes([" 0", " 0", "", " 7"]))

    def test_a_move_to_a_monitor_of_144_dots_per_inch_rescales_the_open_dialog(self):
        x = self.x
        # 6375 x 3435 twips at 10 twips to the pixel, halves to even.
        client = (638, 344)
        helper = x.start_program(test_program("dialog_dpi.exe"), ["144", "3000"], "dpi")
        window = harness.wait_until(lambda: dialog.dialog_windows(x), 60, "the dialog")[0]
        before = x.window_info(window)
        rescaled = harness.wait_until(lambda: re.search(r"^rescaled (-?\d+) (-?\d+) (-?\d+) (-?\d+)$",
                                                        self.seen("dpi"), re.M), 30, "the rescaled dialog")
        left, top, right, bottom = map(int, rescaled.groups())
        # Centred where it was.
        self.assertAlmostEqual((left + right) / 2, before["x"] + before["width"] / 2, delta=1)
        self.assertAlmostEqual((top + bottom) / 2, before["y"] + before["height"] / 2, delta=1)
        harness.wait_until(lambda: x.window_info(window)["width"] > before["width"], 10, "the larger window")
        origin = self.client_origin(window, client)
        harness.wait_until(lambda: self.panel_painted(origin, client), 20, "the rescaled dialog to paint")
        changed = self.settled_client(window, origin, client, "settings_dialog_dpi_changed")
        x.xdotool("key", "Escape")
        self.assertEqual(x.wait_exit(helper, 20), 0, x.log("dpi"))

        # The same dialog opened at 144 dots per inch.
        self.wine.import_registry(wine_dialog.LOG_PIXELS.format(144))
        self.addCleanup(self.wine.import_registry, wine_dialog.LOG_PIXELS.format(96))
        proc, folder, window, origin = self.open_dialog([0, 0, "", 6], name="at144", client=client)
        opened = self.settled_client(window, origin, client, "settings_dialog_opened_at_144dpi")
        x.xdotool("key", "Escape")
        self.assertEqual(x.wait_exit(proc, 20), 0)
        # Pictures, texts and controls alike; the tiled background is stretched
        # rather than tiled anew, and the caret may blink in one of them.
        self.assertLess(differing(changed, opened), 0.02)


class WineDialogOnTwoMonitorsTest(wine_dialog.WineDialogCase):
    def setUp(self):
        width = max(m[0] + m[2] for m in MONITORS)
        height = max(m[1] + m[3] for m in MONITORS)
        self.x = self.enterContext(self.wine.session(width, height, lang="ja", monitors=MONITORS))

    def test_with_its_owner_at_a_corner_of_a_monitor_the_whole_dialog_lies_on_that_monitor(self):
        x = self.x
        folder = x.program_folder(list(zip(dialog.KEYS, [0, 0, "", 6])))
        for n, owner_rect in enumerate(CORNER_OWNERS):
            with self.subTest(owner=owner_rect):
                owner = x.start_program(test_program("dialog_owner.exe"), [*map(str, owner_rect), "60"], f"owner{n}")
                handle = harness.wait_until(lambda: re.search(r"^owner (-?\d+)$", x.log(f"owner{n}", "out")
                                                              .replace("\r", ""), re.M), 30, "the owner").group(1)
                proc = x.start([f"/c:{handle}"], folder, f"zolen{n}")
                shown = harness.wait_until(lambda: re.search(r"^dialog -?\d+ (-?\d+) (-?\d+) (-?\d+) (-?\d+)$",
                                                             x.log(f"owner{n}", "out").replace("\r", ""), re.M),
                                           60, "the dialog over its owner")
                left, top, right, bottom = map(int, shown.groups())
                harness.wait_until(lambda: dialog.dialog_windows(x), 30, "the dialog's X window")
                time.sleep(1)
                wine_harness.keep_screenshot(x.screenshot(), f"settings_dialog_owner_corner_{n}")
                # Closed before the verdict, so that the next owner gets a dialog of its own.
                x.xdotool("key", "Escape")
                self.assertEqual(x.wait_exit(proc, 20), 0, x.log(f"zolen{n}"))
                owner.kill()
                owner.wait(10)
                centre = (owner_rect[0] + owner_rect[2] // 2, owner_rect[1] + owner_rect[3] // 2)
                mx, my, mw, mh = monitor_under(centre)
                self.assertTrue(mx <= left and right <= mx + mw and my <= top and bottom <= my + mh,
                                ((left, top, right, bottom), (mx, my, mw, mh)))


if __name__ == "__main__":
    unittest.main()
