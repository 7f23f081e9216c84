"""The settings dialog as a window on a private X display: `/c <window id>`
makes it a transient of that window, centred over it; its keyboard: Esc acts
as "ｷｬﾝｾﾙ" (nothing written), Alt+F4 as the close box, Tab and Shift+Tab move
between the combo box and the scroll bar, and the arrow keys step through the
combo box's list and act as the scroll bar's arrows; with and without a window
manager.
"""

import re
import unittest

import harness
import test_settings_dialog as dialog


class SettingsDialogWindowTest(unittest.TestCase):
    open_dialog = dialog.SettingsDialogTest.open_dialog
    mark_is_set = dialog.SettingsDialogTest.mark_is_set
    pixel = staticmethod(dialog.SettingsDialogTest.pixel)
    click = dialog.SettingsDialogTest.click

    def test_the_window_that_asks_owns_the_dialog(self):
        with harness.XSession(*dialog.SCREEN) as x:
            x.spawn(["xclock", "-title", "dialog-owner", "-geometry", "500x400+100+80"], "owner")
            owner = harness.wait_until(lambda: x.viewable_windows("dialog-owner"), 10, "the owner window")[0]
            folder = x.program_folder(list(zip(dialog.KEYS, [0, 0, "", 6])))
            proc = x.start(["/c", f"{owner:#x}"], folder)
            window = harness.wait_until(lambda: dialog.dialog_windows(x), 20, "the settings dialog")[0]
            transient = x.run(["xprop", "-id", str(window), "WM_TRANSIENT_FOR"], check=False)
            self.assertEqual(int(re.search(r"window id # (0x[0-9a-f]+)", transient).group(1), 16), owner)
            info = x.window_info(window)
            # The outer window (4 + 23 pixels of classic frame) is centred over its owner.
            self.assertAlmostEqual(info["x"] - 4 + 433 / 2, 100 + 500 / 2, delta=1)
            self.assertAlmostEqual(info["y"] - 23 + 256 / 2, 80 + 400 / 2, delta=1)
            x.xdotool("key", "Escape")
            self.assertEqual(x.wait_exit(proc, 10), 0)

    def test_esc_ends_the_dialog_without_writing(self):
        for window_manager in (False, True):
            with self.subTest(window_manager=window_manager), \
                    harness.XSession(*dialog.SCREEN, window_manager=window_manager) as x:
                proc, folder, window, origin = self.open_dialog(x, [1, 3, "", 5])
                before = (folder / "Zolen.ini").read_bytes()
                # Changes that "設定" would write.
                self.click(x, origin, dialog.MARKS[2])
                self.click(x, origin, dialog.ARROW_UP)
                x.xdotool("key", "Escape")
                self.assertEqual(x.wait_exit(proc, 10), 0)
                self.assertEqual((folder / "Zolen.ini").read_bytes(), before)
                self.assertEqual(dialog.dialog_windows(x), [])

    def test_alt_f4_closes_as_the_close_box_does(self):
        for window_manager in (False, True):
            with self.subTest(window_manager=window_manager), \
                    harness.XSession(*dialog.SCREEN, window_manager=window_manager) as x:
                proc, folder, window, origin = self.open_dialog(x, [0, 0, "", 6])
                before = (folder / "Zolen.ini").read_bytes()
                self.click(x, origin, dialog.MARKS[1])
                x.xdotool("key", "alt+F4")
                self.assertEqual(x.wait_exit(proc, 10), 0)
                self.assertEqual((folder / "Zolen.ini").read_bytes(), before)

    def test_tab_and_the_arrows_work_the_combo_box_and_the_scroll_bar(self):
        with harness.XSession(*dialog.SCREEN) as x:
            # The combo box is enabled and holds the keyboard when the dialog opens.
            proc, folder, window, origin = self.open_dialog(x, [1, 0, "", 5])
            x.xdotool("key", "Down", "Down", "Down", "Up")      # "" -> 1 -> 2 -> 3 -> 2
            x.xdotool("key", "Tab", "Up", "Up", "Up", "Down")   # the scroll bar: 5 -> 7
            x.xdotool("key", "shift+Tab", "Down")               # the combo box again: 3
            x.xdotool("key", "shift+Tab", "Down")               # round to the scroll bar: 6
            self.click(x, origin, dialog.SAVE)
            self.assertEqual(x.wait_exit(proc, 10), 0)
            self.assertEqual((folder / "Zolen.ini").read_bytes(), dialog.ini_bytes([" 1", " 3", "", " 6"]))

            # Without the combo box, the keyboard is nowhere until Tab takes it to the scroll bar.
            proc, folder, window, origin = self.open_dialog(x, [0, 0, "", 5])
            x.xdotool("key", "Up", "Tab", "Up", "Up")
            self.click(x, origin, dialog.SAVE)
            self.assertEqual(x.wait_exit(proc, 10), 0)
            self.assertEqual((folder / "Zolen.ini").read_bytes(), dialog.ini_bytes([" 0", " 0", "", " 7"]))


if __name__ == "__main__":
    unittest.main()
