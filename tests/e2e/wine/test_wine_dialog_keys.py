"""The settings dialog of the Windows program as the display control panel
starts it and as a keyboard user works it, under Wine: /c:<handle> gives a
dialog owned by that window, centred over it, with the window disabled while
the dialog is open and enabled after; Esc acts as "ｷｬﾝｾﾙ" and Alt+F4 as the
close box (Zolen.ini unchanged); Tab, Shift+Tab and the arrow keys work the
combo box and the scroll bar.

Screenshot: <ZOLEN_BUILD_DIR>/wine-screenshots/settings_dialog_owned.png.
"""

import os
import re
import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

import test_settings_dialog as dialog  # noqa: E402
import test_settings_dialog_wine as wine_dialog  # noqa: E402
import wine_harness  # noqa: E402
from wine_harness import harness  # noqa: E402

OWNER = (100, 80, 500, 400)  # left, top, width, height


def owner_program():
    build = os.environ.get("ZOLEN_BUILD_DIR")
    path = Path(build or "") / "tests" / "dialog_owner.exe"
    if not build or not path.is_file():
        raise unittest.SkipTest("ZOLEN_BUILD_DIR holds no tests/dialog_owner.exe")
    return path


class WineDialogKeysTest(wine_harness.PrefixTestCase):
    open_dialog = wine_dialog.WineSettingsDialogTest.open_dialog
    start_dialog = wine_dialog.WineSettingsDialogTest.start_dialog
    client_origin = wine_dialog.WineSettingsDialogTest.client_origin
    panel_painted = wine_dialog.WineSettingsDialogTest.panel_painted
    click = wine_dialog.WineSettingsDialogTest.click

    @classmethod
    def setUpClass(cls):
        binary = os.environ.get("ZOLEN_BINARY", "")
        if not binary.endswith(".scr") or not Path(binary).is_file():
            raise unittest.SkipTest("ZOLEN_BINARY does not name the built Windows Zolen.scr")
        super().setUpClass()
        cls.wine.import_registry(wine_dialog.FONT_REGISTRY)

    def setUp(self):
        self.x = self.enterContext(self.wine.session(*wine_dialog.SCREEN, lang="ja"))

    def seen(self, name):
        return self.x.log(name, "out").replace("\r", "")

    def test_the_window_that_asks_owns_the_dialog_and_is_disabled_while_it_is_open(self):
        x = self.x
        owner = x.start_program(owner_program(), [*map(str, OWNER), "40"], "owner")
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


if __name__ == "__main__":
    unittest.main()
