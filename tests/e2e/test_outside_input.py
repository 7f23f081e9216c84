"""Files and programs of outside origin, as an attacker who can write the
program's folder or the user's unusual files present them.

A named pipe swapped in for the music file never blocks the saver; the
temporary bitmap replaces a planted link instead of writing through it; a
program folder whose name is not UTF-8 ends with a message instead of using
another folder; the link label never runs an opener planted in the current
folder.
"""

import contextlib
import ctypes
import os
import shutil
import subprocess
import threading
import unittest
from pathlib import Path

import harness
import test_faults
import test_settings_dialog as dialog

STARTUP = 15  # seconds for the saver window to appear
ENDING = 10  # seconds for the saver to end after a key
RACING_STARTS = 6

_libc = ctypes.CDLL(None, use_errno=True)
_AT_FDCWD = -100
_RENAME_EXCHANGE = 2


class Swapper(threading.Thread):
    """Exchanges a regular file and a named pipe at `target` until stopped."""

    def __init__(self, target, content):
        super().__init__(daemon=True)
        self.target = Path(target)
        self.spare = self.target.with_name(self.target.name + ".spare")
        self.target.write_bytes(content)
        os.mkfifo(self.spare)
        self.stopping = threading.Event()

    def run(self):
        a, b = os.fsencode(self.spare), os.fsencode(self.target)
        while not self.stopping.is_set():
            _libc.renameat2(_AT_FDCWD, a, _AT_FDCWD, b, _RENAME_EXCHANGE)

    def stop(self):
        self.stopping.set()
        self.join(5)
        for path in (self.target, self.spare):
            with contextlib.suppress(FileNotFoundError):
                path.unlink()


def mark_is_set(x, origin, point):
    r, _, b = x.screenshot().pixel(origin[0] + point[0], origin[1] + point[1])
    return b - r > 60


class OutsideInputTest(unittest.TestCase):

    def test_a_named_pipe_swapped_in_for_the_wave_file_never_blocks_the_saver(self):
        with harness.XSession(with_sound=True) as x:
            wav = x.tmp / "race" / "song.wav"
            wav.parent.mkdir()
            source = x.tmp / "tone.wav"
            subprocess.run(["sox", "-n", "-r", "44100", "-c", "1", "-b", "16", str(source),
                                    "synth", "0.2", "sine", "660"], check=True, capture_output=True)
            folder = x.program_folder({"BGM区分": 2, "BGMﾘﾋﾟｰﾄ": 0, "BGMﾌｧｲﾙ": str(wav), "描画密度": 8})
            for start in range(RACING_STARTS):
                with self.subTest(start=start):
                    swapper = Swapper(wav, source.read_bytes())
                    swapper.start()
                    try:
                        saver = x.spawn([folder / harness.BINARY_NAME, "/s"], f"zolen-{start}", cwd=folder)
                        harness.wait_until(lambda: saver.poll() is not None
                                           or x.viewable_windows(harness.SAVER_TITLE), STARTUP, "the saver window")
                        self.assertIsNone(saver.poll(), x.log(f"zolen-{start}"))
                        x.xdotool("key", "space")
                        self.assertEqual(x.wait_exit(saver, ENDING), 0)
                    finally:
                        swapper.stop()

    def test_the_temporary_bitmap_replaces_a_planted_link_and_never_its_target(self):
        with harness.XSession() as x:
            folder = x.program_folder({"描画密度": 8})
            important = x.tmp / "important.txt"
            important.write_bytes(b"important")
            (folder / harness.TEMPORARY_BITMAP).symlink_to(important)
            saver = test_faults.start_saver(x, folder)
            test_faults.run_cycles(folder, saver, 2)
            self.assertFalse((folder / harness.TEMPORARY_BITMAP).is_symlink())
            self.assertEqual(important.read_bytes(), b"important")
            x.xdotool("key", "space")
            self.assertEqual(x.wait_exit(saver, ENDING), 0)
            self.assertEqual(important.read_bytes(), b"important")
            self.assertFalse(os.path.lexists(folder / harness.TEMPORARY_BITMAP))

    def test_a_program_folder_whose_name_is_not_utf8_ends_with_a_message(self):
        with harness.XSession() as x:
            binary = os.environ.get("ZOLEN_BINARY")
            if not binary:
                raise unittest.SkipTest("ZOLEN_BINARY does not name a built Zolen.scr")
            folder = x.tmp / os.fsdecode(b"program-\xff")
            folder.mkdir()
            shutil.copy2(binary, folder / harness.BINARY_NAME)
            # The folder the name would become with the bad byte replaced.
            elsewhere = x.tmp / "program-\ufffd"
            elsewhere.mkdir()
            harness.write_ini(elsewhere / harness.SETTINGS_NAME, {"描画密度": 8})
            for mode in ("/s", "/c"):
                with self.subTest(mode=mode):
                    name = f"zolen-{mode[1:]}"
                    proc = x.spawn([folder / harness.BINARY_NAME, mode], name, cwd=folder)
                    self.assertNotEqual(x.wait_exit(proc, ENDING), 0)
                    self.assertIn("UTF-8", x.log(name))
                    self.assertEqual(sorted(p.name for p in elsewhere.iterdir()), [harness.SETTINGS_NAME])
                    self.assertEqual(sorted(p.name for p in folder.iterdir()), [harness.BINARY_NAME])
                    self.assertEqual(x.find_windows(harness.SAVER_TITLE), [])

    def test_the_link_label_never_runs_an_opener_planted_in_the_current_folder_or_path(self):
        with harness.XSession(*dialog.SCREEN) as x:
            folder = x.program_folder(list(zip(dialog.KEYS, [0, 0, "", 6])))
            planted = x.tmp / "bin"
            planted.mkdir()
            for place in (folder, planted):
                opener = place / "xdg-open"
                opener.write_text('#!/bin/sh\ntouch "$0.ran"\n')
                opener.chmod(0o755)
            env = dict(x.env, PATH=f":{planted}:/usr/bin:/bin")
            proc = x.spawn([folder / harness.BINARY_NAME, "/c"], "zolen", env=env, cwd=folder)
            window = harness.wait_until(lambda: dialog.dialog_windows(x), 20, "the settings dialog")[0]
            info = x.window_info(window)
            origin = (info["x"], info["y"])
            harness.wait_until(lambda: mark_is_set(x, origin, dialog.MARKS[0]), 10, "the dialog to paint")
            x.xdotool("mousemove", origin[0] + LINK_LABEL[0], origin[1] + LINK_LABEL[1])
            x.xdotool("click", "1")
            with contextlib.suppress(AssertionError):
                harness.wait_until(lambda: list(folder.glob("*.ran")) or list(planted.glob("*.ran")),
                                   3, "a planted opener")
            self.assertEqual(list(folder.glob("*.ran")) + list(planted.glob("*.ran")), [])
            x.xdotool("mousemove", origin[0] + dialog.CANCEL[0], origin[1] + dialog.CANCEL[1])
            x.xdotool("click", "1")
            self.assertEqual(x.wait_exit(proc, ENDING), 0)


# The middle of the link label's first letters, in client coordinates.
LINK_LABEL = dialog.inside(192 + 12, 160 + 6)

if __name__ == "__main__":
    unittest.main()
