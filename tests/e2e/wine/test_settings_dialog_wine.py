"""The settings dialog of the Windows program under Wine on a private X
display: it opens centred with the stored settings, looks like the Linux
program's dialog (its pictures pixel for pixel, its texts up to the font
rasteriser), its marks, arrows, buttons and combo box work with real clicks,
the hand shows over exactly the clickable controls, "設定" writes the settings
file in CP932, "ｷｬﾝｾﾙ" and the close box leave it alone, a second start
ends at once while the dialog is open, and a copy in a folder it cannot write
saves into %APPDATA%\\Zolen and runs the saver with those settings.

The prefix names the dialog's font after IPA P Gothic (the Linux program's
fallback) and links Wine's own user-interface font to it, so that both
programs draw their texts with the same face.

Screenshots, beside the Linux program's one in <ZOLEN_LINUX_BUILD_DIR>/artifacts:
settings_dialog_wine.png (the Windows dialog with its frame),
settings_dialog_wine_resized.png (sized larger by its frame),
settings_dialog_wine_client.png and settings_dialog_x11_same_settings.png (the
two client areas compared), settings_dialog_wine_vs_x11.png (white where they
differ, the text regions shaded).
"""

import os
import shutil
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

import test_settings_dialog as dialog  # noqa: E402
import test_saver as saver_test  # noqa: E402
import test_settings_dialog_desktop as desktop  # noqa: E402
import wine_harness  # noqa: E402
import xprobe  # noqa: E402
from wine_harness import harness, windows_path  # noqa: E402

SCREEN = (800, 600)
CLIENT = dialog.CLIENT
inside = dialog.inside


def box(left, top, width, height, grow=(3, 3)):
    """A region of the panel's inside as (left, top, right, bottom) in client pixels."""
    x, y = inside(left, top)
    return (x - grow[0], y - grow[1], x + width + grow[0], y + height + grow[1])


# Where the texts and the native controls are: everything else is pictures and
# edges, drawn by the shared code from the same pictures.
# Captions that do not size themselves may run past their boxes: IPA P Gothic is
# wider than the face the layout was made for.
TEXT_REGIONS = {
    "BGM": box(24, 28, 95, 17), "音楽CD": box(40, 56, 51, 13), "曲目をﾘﾋﾟｰﾄ": box(136, 56, 76, 13),
    "設定無し": box(40, 76, 57, 13), "MP3、WAV": box(40, 96, 68, 13), "参照...": box(40, 116, 93, 17),
    "file name": box(142, 114, 253, 29, (0, 0)), "描画密度": box(268, 28, 95, 17),
    "density": box(372, 60, 16, 13), "↓ﾊｲPCｽﾍﾟｯｸ": box(312, 80, 90, 13), "credit": box(12, 160, 175, 13),
    "address": box(192, 160, 214, 13, (3, 4)), "設定": box(212, 192, 93, 17), "ｷｬﾝｾﾙ": box(312, 192, 93, 17),
}
NATIVE_REGIONS = {"BGM_Repeat": box(92, 52, 41, 21, (2, 2)), "VS_Den": box(336, 52, 29, 25, (2, 2))}
# Texts drawn in both dialogs (the file name differs: a Windows and a Linux path).
SAME_TEXTS = [name for name in TEXT_REGIONS if name != "file name"]


def in_regions(x, y, regions):
    return any(l <= x < r and t <= y < b for l, t, r, b in regions)


def dark_pixels(image, region):
    l, t, r, b = region
    return sum(1 for y in range(max(t, 0), min(b, image.height)) for x in range(max(l, 0), min(r, image.width))
               if max(image.pixel(x, y)) < 140)


# The dialog's font named after IPA P Gothic, and Wine's own user-interface fonts
# (captions, message boxes, the open-file dialog) replaced or linked to it.
_LINK = ",".join(f"{b:02x}" for b in "ipagp.ttf,IPAPGothic\0\0".encode("utf-16-le"))
FONT_REGISTRY = "\r\n".join([
    "Windows Registry Editor Version 5.00", "",
    r"[HKEY_CURRENT_USER\Software\Wine\Fonts\Replacements]", '"ＭＳ Ｐゴシック"="IPAPGothic"',
    '"MS UI Gothic"="IPAPGothic"', "",
    r"[HKEY_LOCAL_MACHINE\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink]",
    f'"Tahoma"=hex(7):{_LINK}', f'"Tahoma Bold"=hex(7):{_LINK}', "", ""])


# The screen's resolution Wine reports, in dots per inch.
LOG_PIXELS = "\r\n".join([
    "Windows Registry Editor Version 5.00", "", r"[HKEY_CURRENT_USER\Control Panel\Desktop]",
    '"LogPixels"=dword:{:08x}', "", ""])


class WineDialogCase(wine_harness.PrefixTestCase):
    """A Japanese prefix with the dialog's font, and the helpers that open and look at the dialog."""

    fonts = FONT_REGISTRY

    @classmethod
    def setUpClass(cls):
        binary = os.environ.get("ZOLEN_BINARY", "")
        if not binary.endswith(".scr") or not Path(binary).is_file():
            raise unittest.SkipTest("ZOLEN_BINARY does not name the built Windows Zolen.scr")
        super().setUpClass()
        if cls.fonts:
            cls.wine.import_registry(cls.fonts)

    def setUp(self):
        # A Japanese system, as the program's users have.
        self.x = self.enterContext(self.wine.session(*SCREEN, lang="ja"))

    # -- helpers -----------------------------------------------------------

    def open_dialog(self, values, name="zolen", client=CLIENT):
        """Starts /c with `values` in key order; returns (process, folder, window, client origin)."""
        folder = self.x.program_folder(list(zip(dialog.KEYS, values)))
        return self.start_dialog(folder, name, client)

    def start_dialog(self, folder, name="zolen", client=CLIENT):
        """Starts /c from `folder`; returns (process, folder, window, client origin)."""
        x = self.x
        proc = x.start(["/c"], folder, name)
        window = harness.wait_until(lambda: dialog.dialog_windows(x), 60, "the settings dialog")[0]
        origin = self.client_origin(window, client)
        harness.wait_until(lambda: self.panel_painted(origin, client), 20, "the dialog to paint")
        return proc, folder, window, origin

    def client_origin(self, window, client=CLIENT):
        """Wine draws the frame inside its X window: the client area is its lower middle part."""
        info = self.x.window_info(window)
        border = (info["width"] - client[0]) // 2
        return info["x"] + border, info["y"] + info["height"] - client[1] - border

    def panel_painted(self, origin, client=CLIENT):
        shot = self.x.screenshot()
        corners = [shot.pixel(origin[0], origin[1]), shot.pixel(origin[0] + 1, origin[1] + 1),
                   shot.pixel(origin[0] + client[0] - 1, origin[1] + client[1] - 1)]
        return corners == [(128, 128, 128), (64, 64, 64), (255, 255, 255)] and len(
            shot.region(origin[0], origin[1], *client).colours()) > 200

    def client_shot(self, origin):
        return self.x.screenshot().region(origin[0], origin[1], *CLIENT)

    def click(self, origin, point, button="1"):
        self.x.xdotool("mousemove", origin[0] + point[0], origin[1] + point[1])
        self.x.xdotool("click", button)


class WineSettingsDialogTest(WineDialogCase):
    def marks(self, origin):
        shot = self.x.screenshot()
        return [shot.pixel(origin[0] + p[0], origin[1] + p[1])[2] - shot.pixel(origin[0] + p[0], origin[1] + p[1])[0]
                > 60 for p in dialog.MARKS]

    def save(self, origin, proc, folder):
        """Clicks 設定 and returns the settings file's bytes once the program has ended."""
        self.click(origin, dialog.SAVE)
        self.assertEqual(self.x.wait_exit(proc, 20), 0)
        return (folder / harness.SETTINGS_NAME).read_bytes()

    def wait_marks(self, origin, expected, what):
        harness.wait_until(lambda: self.marks(origin) == expected, 10, what)

    @staticmethod
    def artifacts():
        folder = Path(os.environ.get("ZOLEN_LINUX_BUILD_DIR") or os.environ.get("ZOLEN_BUILD_DIR", ".")) / "artifacts"
        folder.mkdir(parents=True, exist_ok=True)
        return folder

    def keep(self, image, name):
        ppm = self.x.tmp / (name + ".ppm")
        harness.write_ppm(ppm, image)
        subprocess.run(["convert", str(ppm), str(self.artifacts() / (name + ".png"))], check=True)

    def linux_dialog_shot(self, values, song):
        """The Linux program's client area with the same settings, on its own display."""
        binary = os.environ.get("ZOLEN_LINUX_BINARY", "")
        if not Path(binary).is_file():
            self.fail(f"ZOLEN_LINUX_BINARY ({binary!r}) names no Linux Zolen.scr: build it first "
                      "(scripts/build.sh release)")
        with harness.XSession(*SCREEN) as lx:
            lx.env.update(LC_ALL="C.UTF-8")
            linux_song = lx.tmp / song.name
            linux_song.write_bytes(song.read_bytes())
            folder = lx.program_folder(list(zip(dialog.KEYS, values[:2] + [str(linux_song)] + values[3:])),
                                       binary=binary)
            proc = lx.start(["/c"], folder)
            window = harness.wait_until(lambda: dialog.dialog_windows(lx), 20, "the Linux dialog")[0]
            info = lx.window_info(window)
            origin = (info["x"], info["y"])
            harness.wait_until(lambda: len(lx.screenshot().region(*origin, *CLIENT).colours()) > 200, 10,
                               "the Linux dialog to paint")
            time.sleep(0.5)
            shot = lx.screenshot().region(*origin, *CLIENT)
            lx.xdotool("mousemove", origin[0] + dialog.CANCEL[0], origin[1] + dialog.CANCEL[1])
            lx.xdotool("click", "1")
            self.assertEqual(lx.wait_exit(proc, 10), 0)
            return shot

    # -- tests -------------------------------------------------------------

    def test_opens_centred_with_the_stored_settings_and_looks_like_the_linux_dialog(self):
        x = self.x
        song = x.tmp / "曲.mp3"
        song.write_bytes(b"\0" * 16)
        values = [1, 5, windows_path(song), 7]
        proc, folder, window, origin = self.open_dialog(values)
        info = x.window_info(window)
        # The whole window, frame included, is centred on the screen.
        self.assertAlmostEqual(info["x"] + info["width"] / 2, SCREEN[0] / 2, delta=1)
        self.assertAlmostEqual(info["y"] + info["height"] / 2, SCREEN[1] / 2, delta=1)
        self.assertEqual(self.marks(origin), [False, True, False])
        # Ready when the mouse has left and the caret blinks no more in the picture.
        x.xdotool("mousemove", 5, 5)
        time.sleep(0.5)
        shot = x.screenshot()
        wine = shot.region(origin[0], origin[1], *CLIENT)
        self.keep(shot.region(info["x"], info["y"], info["width"], info["height"]), "settings_dialog_wine")
        self.keep(wine, "settings_dialog_wine_client")
        self.click(origin, dialog.CANCEL)
        self.assertEqual(x.wait_exit(proc, 20), 0)

        linux = self.linux_dialog_shot(values, song)
        self.keep(linux, "settings_dialog_x11_same_settings")
        texts = list(TEXT_REGIONS.values())
        natives = list(NATIVE_REGIONS.values())
        # Pictures, tile and edges: pixel for pixel.
        differing = [(px, py) for py in range(CLIENT[1]) for px in range(CLIENT[0])
                     if not in_regions(px, py, texts + natives) and wine.pixel(px, py) != linux.pixel(px, py)]
        diff = harness.Image(CLIENT[0], CLIENT[1], bytearray(
            c for py in range(CLIENT[1]) for px in range(CLIENT[0])
            for c in ((255, 255, 255) if wine.pixel(px, py) != linux.pixel(px, py) and not in_regions(
                px, py, texts + natives) else (96, 96, 96) if in_regions(px, py, texts + natives) else (0, 0, 0))))
        self.keep(diff, "settings_dialog_wine_vs_x11")
        self.assertEqual(differing[:20], [], f"{len(differing)} picture pixels differ")
        # Texts: the same captions drawn in both, in black, where the layout puts them.
        for name in SAME_TEXTS:
            region = TEXT_REGIONS[name]
            self.assertGreater(dark_pixels(wine, region), 8, f"no text {name} in the Windows dialog")
            self.assertGreater(dark_pixels(linux, region), 8, f"no text {name} in the Linux dialog")

    def test_at_144_dots_per_inch_the_whole_dialog_is_half_as_large_again(self):
        x = self.x
        self.wine.import_registry(LOG_PIXELS.format(144))
        self.addCleanup(self.wine.import_registry, LOG_PIXELS.format(96))
        # 6375 x 3435 twips at 10 twips to the pixel, halves to even.
        client = (638, 344)
        proc, folder, window, origin = self.open_dialog([0, 0, "", 6], client=client)
        info = x.window_info(window)
        self.assertAlmostEqual(info["x"] + info["width"] / 2, SCREEN[0] / 2, delta=1)
        self.assertAlmostEqual(info["y"] + info["height"] / 2, SCREEN[1] / 2, delta=1)
        x.xdotool("mousemove", 5, 5)
        time.sleep(0.5)
        shot = x.screenshot()
        self.keep(shot.region(info["x"], info["y"], info["width"], info["height"]), "settings_dialog_wine_144dpi")
        scaled = lambda p: (p[0] * 3 // 2, p[1] * 3 // 2)  # noqa: E731
        # The set mark, grown with the layout, lies where the layout puts it.
        mark = shot.pixel(origin[0] + scaled(dialog.MARKS[0])[0], origin[1] + scaled(dialog.MARKS[0])[1])
        self.assertGreater(mark[2] - mark[0], 60)
        self.click(origin, scaled(dialog.CANCEL))
        self.assertEqual(x.wait_exit(proc, 20), 0)

    def test_sized_larger_by_its_frame_it_shows_only_the_forms_face_around_the_panel(self):
        x = self.x
        proc, folder, window, origin = self.open_dialog([0, 0, "", 6])
        before = self.client_shot(origin)
        info = x.window_info(window)
        # Dragged by the lower right corner of the frame Wine draws, to a 600 x 400 client area.
        corner = (info["x"] + info["width"] - 2, info["y"] + info["height"] - 2)
        x.xdotool("mousemove", *corner)
        x.xdotool("mousedown", "1")
        for step in (0.5, 1):
            x.xdotool("mousemove", corner[0] + int((600 - CLIENT[0]) * step), corner[1] + int((400 - CLIENT[1]) * step))
            time.sleep(0.2)
        x.xdotool("mouseup", "1")
        harness.wait_until(lambda: x.window_info(window)["width"] >= info["width"] + 600 - CLIENT[0] - 4, 10,
                           "the larger window")
        time.sleep(0.5)
        info = x.window_info(window)
        width, height = 600 - 2, 400 - 2  # within two pixels of the drag
        shot = x.screenshot()
        self.keep(shot.region(info["x"], info["y"], info["width"], info["height"]), "settings_dialog_wine_resized")
        self.assertEqual(shot.region(origin[0], origin[1], *CLIENT), before)
        face = desktop.FORM_FACE
        self.assertTrue(shot.region(origin[0] + CLIENT[0], origin[1], width - CLIENT[0], height).is_uniform(face))
        self.assertTrue(shot.region(origin[0], origin[1] + CLIENT[1], CLIENT[0], height - CLIENT[1]).is_uniform(face))
        self.click(origin, dialog.CANCEL)
        self.assertEqual(x.wait_exit(proc, 20), 0)

    def test_clicks_change_the_settings_and_save_writes_cp932(self):
        x = self.x
        proc, folder, window, origin = self.open_dialog([0, 0, "", 6])
        self.assertEqual(self.marks(origin), [True, False, False])
        self.click(origin, dialog.SOURCE_CAPTIONS[1])
        self.wait_marks(origin, [False, True, False], "the CD mark")
        self.click(origin, dialog.MARKS[2], "3")
        self.wait_marks(origin, [False, False, True], "the file mark")
        self.click(origin, dialog.MARKS[1])
        self.wait_marks(origin, [False, True, False], "the CD mark again")
        for point in (dialog.ARROW_UP, dialog.ARROW_UP, dialog.ARROW_UP, dialog.ARROW_DOWN):
            self.click(origin, point)
            time.sleep(0.2)
        self.click(origin, dialog.COMBO_TEXT)
        x.xdotool("key", "ctrl+a")
        x.xdotool("type", "12")
        self.assertEqual(self.save(origin, proc, folder), dialog.ini_bytes([" 1", " 12", "", " 8"]))

    def test_in_a_program_folder_past_max_path_save_writes_the_settings_file(self):
        deep = self.x.tmp.joinpath("設定" * 40, "z" * 120, "フォルダ" * 20)
        deep.mkdir(parents=True)
        folder = harness.program_folder(deep, list(zip(dialog.KEYS, [0, 0, "", 6])))
        self.assertGreater(len(windows_path(folder / harness.SETTINGS_NAME)), 300)
        proc, folder, window, origin = self.start_dialog(folder)
        self.click(origin, dialog.SOURCE_CAPTIONS[1])
        self.wait_marks(origin, [False, True, False], "the CD mark")
        self.assertEqual(self.save(origin, proc, folder), dialog.ini_bytes([" 1", " 0", "", " 6"]))
        self.assertEqual(sorted(p.name for p in folder.iterdir()), [harness.SETTINGS_NAME, harness.BINARY_NAME])

    def test_the_combo_box_has_the_keyboard_its_list_gives_its_item_and_the_arrows_stop_at_the_ends(self):
        x = self.x
        proc, folder, window, origin = self.open_dialog([1, 3, "", 9])
        # The combo box has the keyboard from the start, its text selected.
        x.xdotool("type", "7")
        for _ in range(3):
            self.click(origin, dialog.ARROW_UP)
            time.sleep(0.2)
        # The drop-down arrow opens the list at the shown item, 7; the item above it is taken.
        arrow = inside(92 + 33, 52 + 10)
        self.click(origin, arrow)
        time.sleep(0.5)
        x.xdotool("key", "Up", "Return")
        time.sleep(0.3)
        self.assertEqual(self.save(origin, proc, folder), dialog.ini_bytes([" 1", " 6", "", " 10"]))

    def test_the_hand_shows_over_exactly_the_clickable_controls(self):
        x = self.x
        proc, folder, window, origin = self.open_dialog([1, 3, "", 6])

        def move(point):
            x.xdotool("mousemove", origin[0] + point[0], origin[1] + point[1])

        def wait_cursor(predicate, what):
            return harness.wait_until(lambda: predicate(xprobe.cursor(x.display)), 5, what, 0.05)

        is_hand = lambda c: desktop.shape(c) == desktop.HAND  # noqa: E731
        move(desktop.BARE["the bare panel"])
        default = wait_cursor(lambda c: not is_hand(c) and c, "the default pointer")
        for name, point in desktop.HAND_CONTROLS.items():
            move(point)
            wait_cursor(is_hand, f"the hand over {name}")
            move(desktop.BARE["the bare panel"])
            wait_cursor(lambda c: c == default, f"the default pointer after {name}")
        for name, point in desktop.BARE.items():
            move(point)
            wait_cursor(lambda c: c == default, f"the default pointer over {name}")
        move(desktop.BROWSE)
        wait_cursor(lambda c: c == default, "the default pointer over the disabled 参照")
        self.click(origin, dialog.CANCEL)
        self.assertEqual(x.wait_exit(proc, 20), 0)

    def test_the_link_holds_the_hourglass_and_opens_the_address(self):
        x = self.x
        # Wine's browser launcher runs this recorder instead of a browser.
        opened = x.tmp / "opened"
        recorder = x.tmp / "browser.sh"
        recorder.write_text(f'#!/bin/sh\nprintf "%s" "$1" > "{opened}"\n')
        recorder.chmod(0o755)
        self.wine.import_registry("\r\n".join([
            "Windows Registry Editor Version 5.00", "", r"[HKEY_CURRENT_USER\Software\Wine\WineBrowser]",
            f'"Browsers"="{recorder}"', "", ""]))
        proc, folder, window, origin = self.open_dialog([0, 0, "", 6])
        link = desktop.HAND_CONTROLS["lbl_URL"]
        x.xdotool("mousemove", origin[0] + link[0], origin[1] + link[1])
        hand = harness.wait_until(lambda: desktop.shape(c := xprobe.cursor(x.display)) == desktop.HAND and c, 5,
                                  "the hand over the link")
        x.xdotool("mousedown", "1")
        busy = harness.wait_until(lambda: (c := xprobe.cursor(x.display)) != hand and c.width > 1 and c, 5,
                                  "the hourglass")
        x.xdotool("mousemove", origin[0] + 200, origin[1] + 100)
        time.sleep(0.3)
        self.assertEqual(desktop.shape(xprobe.cursor(x.display)), desktop.shape(busy))
        x.xdotool("mousemove", origin[0] + link[0], origin[1] + link[1])
        x.xdotool("mouseup", "1")
        harness.wait_until(lambda: opened.exists() and opened.read_text() == "https://zolen.example.com/", 30,
                           "the address to be opened")
        harness.wait_until(lambda: desktop.shape(xprobe.cursor(x.display)) == desktop.HAND, 5, "the hand again")
        self.assertIsNone(proc.poll())
        self.click(origin, dialog.CANCEL)
        self.assertEqual(x.wait_exit(proc, 20), 0)

    def test_cancel_released_off_the_button_and_the_close_box_leave_the_file(self):
        x = self.x
        proc, folder, window, origin = self.open_dialog([1, 3, "", 5])
        before = (folder / harness.SETTINGS_NAME).read_bytes()
        self.click(origin, dialog.MARKS[0])
        self.click(origin, dialog.ARROW_DOWN)
        x.xdotool("mousemove", origin[0] + dialog.CANCEL[0], origin[1] + dialog.CANCEL[1])
        x.xdotool("mousedown", "1")
        x.xdotool("mousemove", origin[0] - 150, origin[1] + 300)
        x.xdotool("mouseup", "1")
        self.assertEqual(x.wait_exit(proc, 20), 0)
        self.assertEqual((folder / harness.SETTINGS_NAME).read_bytes(), before)

        proc = x.start(["/c"], folder, "zolen-close")
        window = harness.wait_until(lambda: dialog.dialog_windows(x), 60, "the dialog")[0]
        origin = self.client_origin(window)
        harness.wait_until(lambda: self.panel_painted(origin), 20, "the dialog to paint")
        self.click(origin, dialog.MARKS[2])
        # The close box at the right end of the caption Wine draws.
        info = x.window_info(window)
        border = (info["width"] - CLIENT[0]) // 2
        caption = origin[1] - info["y"] - border
        x.xdotool("mousemove", info["x"] + info["width"] - border - caption // 2 - 1,
                  info["y"] + border + caption // 2)
        x.xdotool("click", "1")
        self.assertEqual(x.wait_exit(proc, 20), 0)
        self.assertEqual((folder / harness.SETTINGS_NAME).read_bytes(), before)

    def wait_message(self, what):
        """The message box the dialog shows (titled like the dialog) once it is painted."""
        x = self.x
        box = harness.wait_until(lambda: [w for w in dialog.dialog_windows(x)
                                          if x.window_info(w)["width"] != self.dialog_width], 20, what)[0]
        info = x.window_info(box)
        harness.wait_until(lambda: len(x.screenshot().region(info["x"], info["y"], info["width"],
                                                              info["height"]).colours()) > 20, 10, what)
        return box, x.screenshot().region(info["x"], info["y"], info["width"], info["height"])

    def choose_in_chooser(self, origin, name):
        """Clicks 参照..., types `name` into the open-file dialog and takes it."""
        x = self.x
        self.click(origin, desktop.BROWSE)
        chooser = harness.wait_until(lambda: x.viewable_windows("ﾌｧｲﾙを開く"), 30, "the open-file dialog")[0]
        info = x.window_info(chooser)
        harness.wait_until(lambda: len(x.screenshot().region(info["x"], info["y"], info["width"],
                                                              info["height"]).colours()) > 20, 10, "its paint")
        time.sleep(0.5)
        shot = x.screenshot().region(info["x"], info["y"], info["width"], info["height"])
        x.xdotool("type", "--delay", "20", name)
        x.xdotool("key", "Return")
        harness.wait_until(lambda: not x.viewable_windows("ﾌｧｲﾙを開く"), 20, "the open-file dialog to close")
        return shot

    def test_the_chooser_takes_a_typed_file_and_refuses_one_too_long_for_the_settings_file(self):
        x = self.x
        song = x.tmp / "曲.mp3"
        song.write_bytes(b"\0" * 16)
        proc, folder, window, origin = self.open_dialog([2, 0, windows_path(song), 6])
        self.dialog_width = x.window_info(window)["width"]
        self.keep(self.choose_in_chooser(origin, windows_path(x.tmp / "new.wav")), "settings_dialog_wine_chooser")

        # Too long for the record's 255 bytes: refused with its message, the chosen file stays.
        # (A name without a CP932 form takes the same way; xdotool cannot type one into Wine.)
        long_name = windows_path(x.tmp / "a") + "a" * (256 - len(windows_path(x.tmp / "a"))) + ".wav"
        self.choose_in_chooser(origin, long_name)
        box, shot = self.wait_message("the message about the length")
        self.keep(shot, "settings_dialog_wine_name_refused")
        x.xdotool("key", "Return")
        harness.wait_until(lambda: len(dialog.dialog_windows(x)) == 1, 10, "the message to close")

        self.assertEqual(self.save(origin, proc, folder),
                         dialog.ini_bytes([" 2", " 0", windows_path(x.tmp / "new.wav"), " 6"]))

    def test_a_failed_save_is_told_in_japanese_before_the_program_ends(self):
        x = self.x
        proc, folder, window, origin = self.open_dialog([1, 4, "", 6])
        self.dialog_width = x.window_info(window)["width"]
        before = (folder / harness.SETTINGS_NAME).read_bytes()
        undo = harness.make_unwritable(folder)
        self.addCleanup(undo)
        (folder / harness.SETTINGS_NAME).chmod(0o444)
        self.click(origin, dialog.ARROW_UP)
        self.click(origin, dialog.SAVE)
        box, shot = self.wait_message("the message about the failed save")
        self.keep(shot, "settings_dialog_wine_save_failed")
        self.assertIsNone(proc.poll())
        x.xdotool("key", "Return")
        self.assertEqual(x.wait_exit(proc, 20), 0)
        self.assertEqual((folder / harness.SETTINGS_NAME).read_bytes(), before)

    def test_a_read_only_settings_file_is_not_replaced_and_the_dialog_says_so(self):
        x = self.x
        proc, folder, window, origin = self.open_dialog([1, 4, "", 6])
        self.dialog_width = x.window_info(window)["width"]
        settings = folder / harness.SETTINGS_NAME
        before = settings.read_bytes()
        settings.chmod(0o444)  # Wine gives a file nobody may write the read-only attribute
        self.click(origin, dialog.ARROW_UP)
        self.click(origin, dialog.SAVE)
        self.wait_message("the message that the read-only file cannot be saved")
        self.assertIsNone(proc.poll())
        x.xdotool("key", "Return")
        self.assertEqual(x.wait_exit(proc, 20), 0)
        self.assertEqual(settings.read_bytes(), before)
        self.assertEqual(settings.stat().st_mode & 0o777, 0o444)
        self.assertEqual(sorted(p.name for p in folder.iterdir()), sorted([harness.BINARY_NAME, harness.SETTINGS_NAME]))

    def test_a_second_start_ends_at_once_while_the_dialog_is_open(self):
        x = self.x
        proc, folder, window, origin = self.open_dialog([0, 0, "", 6])
        for args in (["/c"], ["/s"]):
            second = x.start(args, folder, "second" + args[0][1])
            self.assertEqual(x.wait_exit(second, 30), 0)
            self.assertEqual(len(dialog.dialog_windows(x)), 1)
            self.assertEqual(x.find_windows(harness.SAVER_TITLE), [])
        self.assertIsNone(proc.poll())
        self.click(origin, dialog.CANCEL)
        self.assertEqual(x.wait_exit(proc, 20), 0)

    def app_data(self, which):
        """The prefix user's %APPDATA% ("Roaming") or %LOCALAPPDATA% ("Local") folder."""
        return next(self.wine.prefix.glob("drive_c/users/*/AppData")) / which

    def test_in_a_folder_it_cannot_write_the_settings_go_to_app_data_and_the_saver_uses_them(self):
        # C:\Windows, where users put screen savers, is such a folder for a normal user.
        x = self.x
        folder = x.program_folder()
        x.make_unwritable(folder)
        settings = self.app_data("Roaming") / "Zolen"
        temporary = self.app_data("Local") / "Zolen"
        for made in (settings, temporary):
            self.addCleanup(shutil.rmtree, made, True)
        proc, _, _, origin = self.start_dialog(folder)
        self.click(origin, dialog.ARROW_UP)
        self.click(origin, dialog.SAVE)
        self.assertEqual(x.wait_exit(proc, 20), 0, x.log("zolen"))
        self.assertEqual((settings / harness.SETTINGS_NAME).read_bytes(),
                         dialog.ini_bytes([" 0", " 0", "", " 7"]))
        self.assertEqual(sorted(p.name for p in folder.iterdir()), [harness.BINARY_NAME])

        saver = x.start(["/s"], folder, "saver")
        harness.wait_until(lambda: saver.poll() is not None or saver_test.is_entry_frame(x.screenshot(), 7),
                           60, "a light field of 7-pixel cells", 0.05)
        self.assertIsNone(saver.poll(), x.log("saver"))
        harness.wait_until(lambda: (temporary / harness.TEMPORARY_BITMAP).exists(), 20,
                           "the temporary bitmap in %LOCALAPPDATA%\\Zolen")
        x.xdotool("key", "a")
        self.assertEqual(x.wait_exit(saver, 15), 0, x.log("saver"))
        self.assertFalse((temporary / harness.TEMPORARY_BITMAP).exists(), "the temporary bitmap is left")
        self.assertEqual(sorted(p.name for p in folder.iterdir()), [harness.BINARY_NAME])


class WinePlainPrefixDialogTest(WineDialogCase):
    """A Japanese prefix as Wine makes it, without the dialog's font ＭＳ Ｐゴシック."""

    fonts = None

    def setUp(self):
        # Room for the dialog at 192 dots per inch.
        self.x = self.enterContext(self.wine.session(1200, 800, lang="ja"))

    def test_the_credit_line_keeps_clear_of_the_address_at_96_120_144_and_192_dots_per_inch(self):
        x = self.x
        self.addCleanup(self.wine.import_registry, LOG_PIXELS.format(96))
        for dpi in (96, 120, 144, 192):
            with self.subTest(dpi=dpi):
                self.wine.import_registry(LOG_PIXELS.format(dpi))
                scale = dpi / 96
                client = (round(CLIENT[0] * scale), round(CLIENT[1] * scale))
                proc, folder, window, origin = self.open_dialog([0, 0, "", 6], f"zolen{dpi}", client)
                x.xdotool("mousemove", 5, 5)
                time.sleep(0.5)
                footer = x.screenshot().region(origin[0], origin[1], *client)
                wine_harness.keep_screenshot(footer, f"settings_dialog_plain_prefix_{dpi}dpi")
                # The row of the credit line and the address: the columns just left
                # of where the address begins hold no text of the credit line.
                top, bottom = int(2 + 158 * scale), int(2 + 175 * scale)
                address = round(2 + 192 * scale)
                band = footer.region(address - 3, top, 3, bottom - top)
                clear = all(max(band.pixel(c, r)) >= 100 for r in range(band.height) for c in range(3))
                x.xdotool("key", "Escape")
                self.assertEqual(x.wait_exit(proc, 20), 0)
                self.assertTrue(clear, "the credit line runs into the address")


if __name__ == "__main__":
    unittest.main()
