"""The settings dialog on a desktop with a window manager (Debian's openbox):
the hand pointer follows the mouse, the combo box keeps its text in view, the
music-file chooser, the opening and closing animation, the frame, the focus, a
second start bringing the dialog back, and the dialog at a high resolution;
and under a tiling window manager (i3), which floats it.

Screenshots are kept in <ZOLEN_BUILD_DIR>/artifacts/: settings_dialog_96dpi.png,
settings_dialog_192dpi.png, settings_dialog_resized.png (900 x 600).
"""

import json
import os
import re
import shutil
import subprocess
import time
import unittest
from pathlib import Path

import harness
import test_settings_dialog as dialog
import xprobe

SCREEN = (800, 600)
FORM_FACE = (212, 208, 200)
HAND = ((32, 32), (12, 1))  # size and hot spot of the dialog's hand at 96 dpi

# Centres of controls in client coordinates at 96 dpi (the panel's border is 2 pixels).
def inside(x, y):
    return dialog.inside(x, y)


HAND_CONTROLS = {
    "Img_BGM(1)": inside(30, 62), "Img_BGM(0)": inside(30, 82), "Img_BGM(2)": inside(30, 102),
    "lbl_BGM(1)": inside(60, 62), "lbl_BGM(0)": inside(62, 82), "lbl_BGM(2)": inside(68, 102),
    "BGM_Repeat": inside(100, 62), "VS_Den": inside(350, 64),
    "lbl_Button(1)": inside(258, 200), "lbl_Button(2)": inside(358, 200),
    "lbl_URL": inside(220, 166),
}
BARE = {
    "the bare panel": inside(200, 100), "the frame lbl(0)": inside(13, 100),
    "lbl(2)": inside(160, 62), "lbl_Fname": inside(250, 128), "lbl(3)": inside(40, 166),
    "the face under a caption": inside(213, 189), "the header plate": inside(30, 30),
}
BROWSE = inside(86, 124)


def shape(c):
    return (c.width, c.height), c.hot


def wait_cursor(x, predicate, what, timeout=3):
    return harness.wait_until(lambda: predicate(xprobe.cursor(x.display)), timeout, what, 0.05)


class DesktopDialogTest(unittest.TestCase):
    def open_dialog(self, x, values, name="zolen"):
        folder = x.program_folder(list(zip(dialog.KEYS, values)))
        proc = x.start(["/c"], folder, name=name)
        window = harness.wait_until(lambda: dialog.dialog_windows(x), 20, "the settings dialog")[0]
        # Painted, and placed by the window manager: the panel's tile shows many colours.
        harness.wait_until(lambda: len(self.client_colours(x, window)) > 200, 10, "the dialog to paint")
        return proc, folder, window

    @staticmethod
    def client_shot(x, window):
        info = x.window_info(window)
        return x.screenshot().region(info["x"], info["y"], info["width"], info["height"])

    def client_colours(self, x, window):
        try:
            return self.client_shot(x, window).colours()
        except ValueError:  # not yet where the window manager puts it
            return set()

    @staticmethod
    def move(x, window, point):
        info = x.window_info(window)
        x.xdotool("mousemove", info["x"] + point[0], info["y"] + point[1])

    def test_the_hand_follows_the_pointer_over_exactly_the_clickable_controls(self):
        with harness.XSession(*SCREEN, window_manager=True) as x:
            x.env["BROWSER"] = "true"
            proc, folder, window = self.open_dialog(x, [1, 3, "", 6])
            is_hand = lambda c: shape(c) == HAND
            self.move(x, window, BARE["the bare panel"])
            default = wait_cursor(x, lambda c: not is_hand(c) and c, "the default pointer")
            # Back and forth: every motion changes the pointer, not only entering the window.
            for name, point in HAND_CONTROLS.items():
                self.move(x, window, point)
                wait_cursor(x, is_hand, f"the hand over {name}")
                self.move(x, window, BARE["the bare panel"])
                wait_cursor(x, lambda c: c == default, f"the default pointer after {name}")
            for name, point in BARE.items():
                self.move(x, window, HAND_CONTROLS["lbl_BGM(1)"])
                wait_cursor(x, is_hand, "the hand")
                self.move(x, window, point)
                wait_cursor(x, lambda c: c == default, f"the default pointer over {name}")
            # 参照 is disabled with the CD source: no hand; with the file source it has one,
            # and the combo box, now disabled, has none.
            self.move(x, window, BROWSE)
            wait_cursor(x, lambda c: c == default, "the default pointer over the disabled 参照")
            self.move(x, window, HAND_CONTROLS["Img_BGM(2)"])
            x.xdotool("click", "1")
            self.move(x, window, BROWSE)
            wait_cursor(x, is_hand, "the hand over 参照")
            self.move(x, window, HAND_CONTROLS["BGM_Repeat"])
            wait_cursor(x, lambda c: c == default, "the default pointer over the disabled combo box")

            # The hourglass while the link label is held, wherever the pointer goes.
            self.move(x, window, HAND_CONTROLS["lbl_URL"])
            wait_cursor(x, is_hand, "the hand over the link")
            x.xdotool("mousedown", "1")
            busy = wait_cursor(x, lambda c: shape(c) not in (HAND, shape(default)) and c.width > 1 and c,
                               "the hourglass")
            self.move(x, window, BARE["the bare panel"])
            time.sleep(0.3)
            # An animated hourglass changes its pixels, not its size and hot spot.
            self.assertEqual(shape(xprobe.cursor(x.display)), shape(busy))
            self.move(x, window, HAND_CONTROLS["lbl_URL"])
            x.xdotool("mouseup", "1")
            wait_cursor(x, is_hand, "the hand after the release")

            self.move(x, window, dialog.CANCEL)
            x.xdotool("click", "1")
            self.assertEqual(x.wait_exit(proc, 10), 0)

    def test_the_combo_box_keeps_its_number_in_view_when_clicked_and_typed_into(self):
        with harness.XSession(*SCREEN, window_manager=True) as x:
            proc, folder, window = self.open_dialog(x, [1, 12, "", 6])
            # The text area: inside the box's edge, left of the drop-down button.
            area = (dialog.inside(92, 52)[0] + 2, dialog.inside(92, 52)[1] + 2, 22, 17)
            shot_dark = lambda shot: {(px, py) for py in range(area[3]) for px in range(area[2])
                                      if max(shot.region(*area).pixel(px, py)) < 100}
            x.xdotool("key", "Home")
            time.sleep(0.3)
            before = shot_dark(self.client_shot(x, window))
            self.assertGreater(len(before), 20, "the number shows")
            self.move(x, window, dialog.COMBO_TEXT)
            x.xdotool("click", "1")
            time.sleep(0.3)
            # Only the caret may have come or gone: the digits are all still there.
            after = shot_dark(self.client_shot(x, window))
            # The caret is a column taller than any digit; it may cover one.
            glyphs = lambda points: {p for p in points if sum(1 for q in points if q[0] == p[0]) < 12}
            carets = {c for points in (before, after) for c in range(area[2])
                      if sum(1 for p in points if p[0] == c) >= 12}
            self.assertEqual({p for p in after if p[0] not in carets}, {p for p in before if p[0] not in carets})
            x.xdotool("key", "End", "shift+Home", "BackSpace")
            x.xdotool("type", "42")
            x.xdotool("key", "Home")
            time.sleep(0.3)
            typed = glyphs(shot_dark(self.client_shot(x, window)))
            columns = sorted({p[0] for p in typed})
            self.assertLessEqual(columns[0], 4, "the 4 is not cut off")
            self.assertGreaterEqual(columns[-1] - columns[0], 10, "both digits show")
            save_artifact(x, self.client_shot(x, window), "settings_dialog_combo_typed.png")
            self.move(x, window, dialog.SAVE)
            x.xdotool("click", "1")
            self.assertEqual(x.wait_exit(proc, 10), 0)
            self.assertIn(" 42".encode(), (folder / "Zolen.ini").read_bytes())

    @staticmethod
    def frame_rect(x, window):
        """The dialog's rectangle with the window manager's frame (left, top, right, bottom)."""
        info = x.window_info(window)
        text = x.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"])
        left, right, top, bottom = (int(v) for v in text.split("=")[1].split(","))
        return (info["x"] - left, info["y"] - top, info["x"] + info["width"] + right,
                info["y"] + info["height"] + bottom)

    def test_opens_focused_centred_on_the_primary_monitor_and_animates_with_its_frame(self):
        with harness.XSession(1600, 600, window_manager=True) as x:
            x.run(["xrandr", "--setmonitor", "left", "800/200x600/150+0+0", "none"])
            x.run(["xrandr", "--setmonitor", "*right", "800/200x600/150+800+0", "none"])
            x.xdotool("mousemove", 100, 50)
            watch = xprobe.OverrideRedirectWatch(x.display).start()
            proc, folder, window = self.open_dialog(x, [0, 0, "", 6])
            frame = self.frame_rect(x, window)
            self.assertAlmostEqual((frame[0] + frame[2]) / 2, 1200, delta=1)
            self.assertAlmostEqual((frame[1] + frame[3]) / 2, 300, delta=1)
            info = x.window_info(window)
            self.assertEqual((info["width"], info["height"]), dialog.CLIENT)
            self.assertEqual(int(x.xdotool("getwindowfocus")), window)
            # An ordinary top-level window: listed for the task bar.
            self.assertNotIn("SKIP_TASKBAR", x.run(["xprop", "-id", str(window), "_NET_WM_STATE"]))
            self.assertIn(hex(window), x.run(["xprop", "-root", "_NET_CLIENT_LIST"]))

            # A caption bar grows from the mouse to the framed window and shrinks back there.
            self.move(x, window, dialog.CANCEL)
            x.xdotool("click", "1")
            self.assertEqual(x.wait_exit(proc, 10), 0)
            watch.stop()
            bars = [watch.rects[w][1:] for w in watch.order if len(watch.rects[w]) > 2]
            self.assertEqual(len(bars), 2, watch.rects)
            caption = lambda r: (r[0], r[1], r[2], r[1] + 18)
            self.assertEqual(bars[0][0], (100, 50, 101, 51))
            self.assertEqual(bars[0][-1], caption(frame))
            self.assertEqual(bars[1][0], caption(frame))
            self.assertEqual(bars[1][-1], (100, 50, 101, 51))

    def test_the_frame_is_sizable_and_outside_the_panel_only_the_forms_face_shows(self):
        with harness.XSession(1200, 800, window_manager=True) as x:
            proc, folder, window = self.open_dialog(x, [0, 0, "", 6])
            before = self.client_shot(x, window)
            x.xdotool("windowsize", window, 900, 600)
            harness.wait_until(lambda: (x.window_info(window)["width"], x.window_info(window)["height"]) == (900, 600),
                               5, "the larger window")
            time.sleep(0.3)
            after = self.client_shot(x, window)
            save_artifact(x, after, "settings_dialog_resized.png")
            self.assertEqual(after.region(0, 0, *dialog.CLIENT), before)
            # Right of the panel and below it (where the picture templates lie): the form's own face.
            width, height = dialog.CLIENT
            self.assertTrue(after.region(width, 0, 900 - width, 600).is_uniform(FORM_FACE))
            self.assertTrue(after.region(0, height, width, 600 - height).is_uniform(FORM_FACE))
            self.move(x, window, dialog.CANCEL)
            x.xdotool("click", "1")
            self.assertEqual(x.wait_exit(proc, 10), 0)

    def test_a_tiling_window_manager_floats_the_dialog_at_its_size_and_it_stays_sizable(self):
        if not shutil.which("i3"):
            raise unittest.SkipTest("i3 is not installed")
        with harness.XSession(1200, 800) as x:
            home = x.tmp / "i3-home"
            home.mkdir()
            config = x.tmp / "i3.config"
            config.write_text("font pango:monospace 8\n")
            x.spawn(["i3", "-c", config], "i3", env=dict(x.env, HOME=str(home), XDG_CONFIG_HOME=str(home)))
            harness.wait_until(lambda: "window id" in x.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                            check=False), 20, "i3 to start", 0.1)
            # A terminal-like window takes the whole workspace, so a tiled dialog would share it.
            x.spawn(["xclock", "-title", "tiled"], "tiled")
            harness.wait_until(lambda: x.viewable_windows("tiled"), 10, "the tiled window")
            proc, folder, window = self.open_dialog(x, [0, 0, "", 6])
            info = x.window_info(window)
            self.assertEqual((info["width"], info["height"]), dialog.CLIENT)
            self.assertIn(window, floating_windows(json.loads(x.run(["i3-msg", "-t", "get_tree"]))))
            self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG", x.run(["xprop", "-id", str(window), "_NET_WM_WINDOW_TYPE"]))
            x.xdotool("windowsize", window, 600, 400)
            harness.wait_until(lambda: x.window_info(window)["width"] == 600, 5, "the larger window")
            self.move(x, window, dialog.CANCEL)
            x.xdotool("click", "1")
            self.assertEqual(x.wait_exit(proc, 10), 0)

    def test_a_second_start_brings_back_the_minimized_dialog(self):
        with harness.XSession(*SCREEN, window_manager=True) as x:
            proc, folder, window = self.open_dialog(x, [0, 0, "", 6])
            x.xdotool("windowminimize", window)
            harness.wait_until(lambda: x.window_info(window).get("map_state") != "IsViewable", 5,
                               "the dialog to be minimized")
            second = x.start(["/c"], folder, name="second")
            self.assertEqual(x.wait_exit(second, 10), 0)
            harness.wait_until(lambda: x.window_info(window).get("map_state") == "IsViewable", 5,
                               "the dialog to come back")
            harness.wait_until(lambda: x.xdotool("getwindowfocus").strip() == str(window), 5,
                               "the dialog to have the focus")
            self.assertIsNone(proc.poll())
            harness.wait_until(lambda: len(self.client_colours(x, window)) > 200, 5,
                               "the dialog to paint again")
            time.sleep(0.2)
            self.move(x, window, dialog.CANCEL)
            x.xdotool("click", "1")
            self.assertEqual(x.wait_exit(proc, 10), 0)

    def test_the_chooser_lists_the_music_files_of_the_current_files_folder_and_takes_a_typed_name(self):
        with harness.XSession(*SCREEN, window_manager=True) as x:
            music = x.tmp / "曲"
            music.mkdir()
            for name in ("a.wav", "B.MP3", "c.txt", "d.ogg", "e.Mp3"):
                (music / name).write_bytes(b"\0" * 16)
            proc, folder, window = self.open_dialog(x, [2, 0, str(music / "a.wav"), 6])
            self.move(x, window, BROWSE)
            x.xdotool("click", "1")
            chooser = harness.wait_until(lambda: x.viewable_windows("ﾌｧｲﾙを開く"), 10, "the file chooser")[0]
            time.sleep(0.5)
            shot = self.client_shot(x, chooser)
            save_artifact(x, shot, "settings_dialog_chooser.png")
            # The list: the parent folder, B.MP3, a.wav and e.Mp3; neither c.txt nor d.ogg.
            self.assertEqual(text_lines(shot.region(14, 42, 300, 220)), 4)
            # The name field holds the folder; a name typed after it is taken, existing or not.
            x.xdotool("key", "End")
            x.xdotool("type", "/new.mp3")
            x.xdotool("key", "Return")
            harness.wait_until(lambda: not x.viewable_windows("ﾌｧｲﾙを開く"), 10, "the chooser to close")
            self.move(x, window, dialog.SAVE)
            x.xdotool("click", "1")
            self.assertEqual(x.wait_exit(proc, 10), 0)
            self.assertIn(f"BGMﾌｧｲﾙ={music}/new.mp3\r\n".encode("cp932"), (folder / "Zolen.ini").read_bytes())

    def open_chooser(self, x, music_file, scale=1):
        proc, folder, window = self.open_dialog(x, [2, 0, str(music_file), 6])
        self.move(x, window, tuple(2 + (v - 2) * scale for v in BROWSE))
        x.xdotool("click", "1")
        chooser = harness.wait_until(lambda: x.viewable_windows("ﾌｧｲﾙを開く"), 10, "the file chooser")[0]
        harness.wait_until(lambda: text_lines(self.client_shot(x, chooser).region(14, 42, 300, 220)) > 0, 10,
                           "the chooser's list")
        return proc, folder, window, chooser

    def test_at_192_dots_per_inch_the_chooser_is_scaled_like_the_dialog(self):
        shots, sizes = {}, {}
        for dpi in (96, 192):
            scale = dpi // 96
            with harness.XSession(1600, 1000, window_manager=True, xft_dpi=dpi) as x:
                music = x.tmp / "曲"
                music.mkdir()
                for name in ("a.wav", "b.mp3", "c.mp3"):
                    (music / name).write_bytes(b"\0" * 16)
                proc, folder, window, chooser = self.open_chooser(x, music / "a.wav", scale)
                time.sleep(0.5)
                info = x.window_info(chooser)
                sizes[dpi] = (info["width"], info["height"])
                shots[dpi] = self.client_shot(x, chooser)
                if dpi == 192:
                    save_artifact(x, x.screenshot(), "settings_dialog_chooser_192dpi.png")
                x.xdotool("key", "Escape")
                harness.wait_until(lambda: not x.viewable_windows("ﾌｧｲﾙを開く"), 10, "the chooser to close")
                self.move(x, window, tuple(2 + (v - 2) * scale for v in dialog.CANCEL))
                x.xdotool("click", "1")
                self.assertEqual(x.wait_exit(proc, 10), 0)
        self.assertLessEqual(abs(sizes[192][0] - 2 * sizes[96][0]), 2, sizes)
        self.assertLessEqual(abs(sizes[192][1] - 2 * sizes[96][1]), 2, sizes)
        # The list's text is twice as tall: its four lines (the parent folder and three files)
        # fill twice the rows.
        small = text_rows(shots[96].region(14, 42, 300, 220))
        large = text_rows(shots[192].region(28, 84, 600, 440))
        self.assertEqual(text_lines(shots[96].region(14, 42, 300, 220)), 4)
        self.assertEqual(text_lines(shots[192].region(28, 84, 600, 440)), 4)
        self.assertGreaterEqual((large[-1] - large[0]) / (small[-1] - small[0]), 1.8)

    def test_a_typed_path_with_spaces_and_japanese_is_taken_as_typed(self):
        with harness.XSession(1600, 1000, window_manager=True, xft_dpi=192) as x:
            start = x.tmp / "start"
            start.mkdir()
            (start / "a.wav").write_bytes(b"\0" * 16)
            target = x.tmp / "music dir" / "日本語"
            target.mkdir(parents=True)
            (target / "tone.wav").write_bytes(b"\0" * 16)
            (start / "sub dir").mkdir()
            cases = [
                ("an absolute path", str(target / "tone.wav"), target / "tone.wav"),
                ("a new name in an absolute folder", str(target / "新しい 曲.mp3"), target / "新しい 曲.mp3"),
                ("a relative path", "sub dir/歌 1.mp3", start / "sub dir" / "歌 1.mp3"),
            ]
            for name, typed, expected in cases:
                with self.subTest(name):
                    proc, folder, window, chooser = self.open_chooser(x, start / "a.wav", 2)
                    x.xdotool("key", "End", "shift+Home", "BackSpace")
                    type_text(x, typed)
                    x.xdotool("key", "Return")
                    harness.wait_until(lambda: not x.viewable_windows("ﾌｧｲﾙを開く"), 10, "the chooser to close")
                    harness.wait_until(lambda: x.xdotool("getwindowfocus", check=False).strip() == str(window), 10,
                                       "the dialog to have the focus again")
                    self.move(x, window, tuple(2 + (v - 2) * 2 for v in dialog.SAVE))
                    x.xdotool("click", "1")
                    self.assertEqual(x.wait_exit(proc, 10), 0)
                    self.assertIn(f"BGMﾌｧｲﾙ={expected}\r\n".encode("cp932"), (folder / "Zolen.ini").read_bytes())

    def test_at_192_dots_per_inch_the_dialog_is_the_96_dpi_one_twice_as_large(self):
        shots = {}
        for dpi in (96, 192):
            with harness.XSession(1200, 800, window_manager=True, xft_dpi=dpi) as x:
                proc, folder, window = self.open_dialog(x, [1, 12, "/home/user/曲.mp3", 6])
                time.sleep(0.3)
                shots[dpi] = self.client_shot(x, window)
                save_artifact(x, shots[dpi], f"settings_dialog_{dpi}dpi.png")
                scale = dpi // 96
                self.move(x, window, tuple(2 + (v - 2) * scale for v in dialog.CANCEL))
                x.xdotool("click", "1")
                self.assertEqual(x.wait_exit(proc, 10), 0)
        small, large = shots[96], shots[192]
        self.assertEqual((large.width, large.height), (2 * small.width, 2 * small.height))
        # Pictures inside the panel (whose border stays 2 pixels wide): a radio
        # mark, the left end of a button face, a stretch of the tile, a header plate's end.
        for left, top, width, height in ((24, 76, 13, 13), (212, 188, 16, 22), (140, 78, 120, 30),
                                         (24, 24, 12, 22)):
            part = small.region(2 + left, 2 + top, width, height)
            twice = large.region(2 + 2 * left, 2 + 2 * top, 2 * width, 2 * height)
            differing = twice.differing_pixels(doubled(part))
            self.assertLessEqual(differing, twice.width * twice.height // 50, (left, top))

    def test_at_100_dots_per_inch_the_credit_line_keeps_clear_of_the_address(self):
        with harness.XSession(*SCREEN, window_manager=True, xft_dpi=100) as x:
            proc, folder, window = self.open_dialog(x, [0, 0, "", 6])
            shot = self.client_shot(x, window)
            scale = 100 / 96
            # The row of the credit line and the address: the columns just left
            # of where the address begins hold no text of the credit line.
            top, bottom = int(2 + 158 * scale), int(2 + 175 * scale)
            address = round(2 + 192 * scale)
            band = shot.region(address - 4, top, 4, bottom - top)
            self.assertTrue(all(max(band.pixel(c, r)) >= 100 for r in range(band.height) for c in range(4)),
                            "the credit line runs into the address")
            self.move(x, window, tuple(int(2 + (v - 2) * scale) for v in dialog.CANCEL))
            x.xdotool("click", "1")
            self.assertEqual(x.wait_exit(proc, 10), 0)


def floating_windows(node):
    """The X windows of i3's floating containers in its layout tree."""
    found = []
    for child in node.get("floating_nodes", []):
        found += [n["window"] for n in walk(child) if n.get("window")]
    for child in node.get("nodes", []):
        found += floating_windows(child)
    return found


def walk(node):
    yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from walk(child)


def doubled(image):
    """`image` at twice its size, each pixel a 2 x 2 block."""
    rows = []
    for y in range(image.height):
        row = b"".join(image.data[i:i + 3] * 2 for i in range(y * image.width * 3, (y + 1) * image.width * 3, 3))
        rows += [row, row]
    return harness.Image(2 * image.width, 2 * image.height, b"".join(rows))


def type_text(x, text):
    """Types `text` with xdotool. A character the keyboard map lacks is typed through a spare
    key that xdotool maps to it first; a client that reads the map after the next such
    change would see another character, so those go slowly."""
    runs = re.findall(r"[\x20-\x7e]+|[^\x20-\x7e]+", text)
    for run in runs:
        x.xdotool("type", "--delay", "12" if run.isascii() else "150", run)


def text_rows(image, dark=160):
    """The rows that hold dark (text) pixels; a row dark from end to end is a border."""
    return [y for y in range(image.height)
            if 0 < sum(1 for p in image.row(y) if max(p) < dark) < image.width * 4 // 5]


def text_lines(image, dark=160, gap=3):
    """How many bands of rows hold dark (text) pixels, bands closer than `gap` rows
    counting as one; a row dark from end to end is a border, not text."""
    lines, blank = 0, gap
    for y in range(image.height):
        count = sum(1 for p in image.row(y) if max(p) < dark)
        if 0 < count < image.width * 4 // 5:
            if blank >= gap:
                lines += 1
            blank = 0
        else:
            blank += 1
    return lines


def save_artifact(x, image, name):
    artifacts = Path(os.environ.get("ZOLEN_BUILD_DIR", x.tmp)) / "artifacts"
    artifacts.mkdir(parents=True, exist_ok=True)
    ppm = x.tmp / (name + ".ppm")
    harness.write_ppm(ppm, image)
    subprocess.run(["convert", str(ppm), str(artifacts / name)], check=True)


if __name__ == "__main__":
    unittest.main()
