"""The settings dialog as a window on a private X display: `/c <window id>`
makes it a transient of that window, centred over it, yet with its owner at a
corner of either of two monitors of different sizes the whole dialog lies on
the owner's monitor, and opened without an owner on a primary monitor smaller
than itself, it starts at that monitor's corner; its keyboard: Esc acts as
"ｷｬﾝｾﾙ" (nothing written), Enter as "設定" (saved), Space keeps its own
meaning in the combo box and on the scroll bar, Alt+F4 acts as the close box,
Tab and Shift+Tab move between the combo box and the scroll bar, and the arrow
keys step through the combo box's list and act as the scroll bar's arrows;
with and without a window manager.
"""

import re
import time
import unittest

import harness
import test_settings_dialog as dialog
import test_settings_dialog_desktop as desktop

# A primary monitor and a smaller one right of it.
MONITORS = [(0, 0, 1280, 800), (1280, 0, 1024, 768)]
# Small owners in the corners of the two monitors: xclock geometries and their centres.
CORNER_OWNERS = {"240x160+0+0": (120, 80), "240x160+0+640": (120, 720), "240x160+1280+0": (1400, 80),
                 "240x160+2064+608": (2184, 688)}


def monitor_under(point, monitors=MONITORS):
    return next(m for m in monitors if m[0] <= point[0] < m[0] + m[2] and m[1] <= point[1] < m[1] + m[3])


def outer_rect(x, window, window_manager):
    """The dialog with the window manager's frame, or the bare window without one."""
    if window_manager:
        return desktop.DesktopDialogTest.frame_rect(x, window)
    info = x.window_info(window)
    return info["x"], info["y"], info["x"] + info["width"], info["y"] + info["height"]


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

    def test_enter_saves_while_space_keeps_its_meaning_in_the_combo_box_and_on_the_scroll_bar(self):
        for window_manager in (False, True):
            with self.subTest(window_manager=window_manager), \
                    harness.XSession(*dialog.SCREEN, window_manager=window_manager) as x:
                proc, folder, window, origin = self.open_dialog(x, [1, 0, "", 5])
                # The combo box holds the keyboard: "4 ".
                dialog.space_keeps_its_meaning_then_enter_saves(self, x, proc, 10)
                self.assertEqual((folder / "Zolen.ini").read_bytes(), dialog.ini_bytes([" 1", " 4", "", " 6"]))
                self.assertEqual(dialog.dialog_windows(x), [])

    def test_with_its_owner_at_a_corner_of_a_monitor_the_whole_dialog_lies_on_that_monitor(self):
        width, height = max(m[0] + m[2] for m in MONITORS), max(m[1] + m[3] for m in MONITORS)
        for window_manager in (False, True):
            with harness.XSession(width, height, window_manager=window_manager, monitors=MONITORS) as x:
                folder = x.program_folder(list(zip(dialog.KEYS, [0, 0, "", 6])))
                for n, (geometry, centre) in enumerate(CORNER_OWNERS.items()):
                    with self.subTest(window_manager=window_manager, owner=geometry):
                        owner_proc = x.spawn(["xclock", "-title", f"owner{n}", "-geometry", geometry], f"owner{n}")
                        owner = harness.wait_until(lambda: x.viewable_windows(f"owner{n}"), 10, "the owner")[0]
                        proc = x.start(["/c", f"{owner:#x}"], folder, f"zolen{n}")
                        window = harness.wait_until(lambda: dialog.dialog_windows(x), 20, "the dialog")[0]
                        harness.wait_until(lambda: x.window_info(window).get("map_state") == "IsViewable", 10,
                                           "the dialog to show")
                        time.sleep(0.5)
                        left, top, right, bottom = outer_rect(x, window, window_manager)
                        # Closed before the verdict, so that the next owner gets a dialog of its own.
                        x.xdotool("key", "--window", str(window), "Escape")
                        self.assertEqual(x.wait_exit(proc, 10), 0)
                        owner_proc.kill()
                        owner_proc.wait(10)
                        mx, my, mw, mh = monitor_under(centre)
                        self.assertTrue(mx <= left and right <= mx + mw and my <= top and bottom <= my + mh,
                                        ((left, top, right, bottom), (mx, my, mw, mh)))

    def test_without_an_owner_on_a_primary_monitor_smaller_than_the_dialog_it_starts_at_its_corner(self):
        monitors = [(0, 100, 400, 200), (400, 0, 1024, 768)]
        for window_manager in (False, True):
            with self.subTest(window_manager=window_manager), \
                    harness.XSession(1424, 768, window_manager=window_manager, monitors=monitors) as x:
                proc, folder, window, origin = self.open_dialog(x, [0, 0, "", 6])
                left, top, right, bottom = outer_rect(x, window, window_manager)
                x.xdotool("key", "Escape")
                self.assertEqual(x.wait_exit(proc, 10), 0)
                self.assertEqual((left, top), (0, 100))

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
