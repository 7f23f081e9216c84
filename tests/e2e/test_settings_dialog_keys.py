"""The settings dialog's keyboard on a private X display: Esc acts as "ｷｬﾝｾﾙ"
(nothing written), Alt+F4 as the close box, Tab and Shift+Tab move between the
combo box and the scroll bar, and the arrow keys step through the combo box's
list and act as the scroll bar's arrows; with and without a window manager.
"""

import unittest

import harness
import test_settings_dialog as dialog


class SettingsDialogKeysTest(unittest.TestCase):
    open_dialog = dialog.SettingsDialogTest.open_dialog
    mark_is_set = dialog.SettingsDialogTest.mark_is_set
    pixel = staticmethod(dialog.SettingsDialogTest.pixel)
    click = dialog.SettingsDialogTest.click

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


if __name__ == "__main__":
    unittest.main()
