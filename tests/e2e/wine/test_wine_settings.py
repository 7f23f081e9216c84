"""The settings file under Wine: the shared table of settings files through the
system's private-profile functions beside ours, and a Zolen.ini written by the
Linux build read the same by the Windows build under a Japanese and an English
system locale."""

import os
import subprocess
import sys
import time
import unittest
from pathlib import Path

import wine_harness
from wine_harness import harness

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from test_music import FILE_TONE, runs, sox, tone_windows  # noqa: E402
from test_saver import is_entry_frame  # noqa: E402
from test_settings_dialog import KEYS, SAVE, SCREEN, dialog_windows  # noqa: E402
from test_wine_music import windows_path  # noqa: E402

DENSITY = 3


def build_file(*parts):
    build = os.environ.get("ZOLEN_BUILD_DIR")
    path = Path(build or "", *parts)
    if not build or not path.is_file():
        raise unittest.SkipTest(f"ZOLEN_BUILD_DIR holds no {'/'.join(parts)}")
    return path


class WineSettings(wine_harness.PrefixTestCase):
    def test_the_system_profile_functions_read_the_table_as_ours_do(self):
        program = build_file("tests", "system_profile_tests.exe")
        with self.wine.session(320, 240, lang="ja") as x:
            done = subprocess.run(["wine", str(program)], env=x.env, capture_output=True, timeout=240)
        output = done.stdout.decode("utf-8", "replace")
        self.assertEqual(done.returncode, 0, output[-4000:])
        self.assertRegex(output, r"\[  PASSED  \] 3 tests")


    def linux_settings_file(self, song):
        """Zolen.ini as the Linux build's settings dialog saves it: music file `song`, density 3.

        The Linux build checks that the music file exists; the Windows path is,
        on Linux, a name relative to the program's folder, so a file of that
        name is put there for the check.
        """
        linux = os.environ.get("ZOLEN_LINUX_BINARY")
        if not linux or not Path(linux).is_file():
            raise unittest.SkipTest("ZOLEN_LINUX_BINARY does not name the Linux build's Zolen.scr")
        with harness.XSession(*SCREEN) as x:
            # The dialog opens on these settings and saves what it shows.
            folder = x.program_folder(list(zip(KEYS, [2, 0, song, DENSITY])), binary=linux)
            (folder / song).write_bytes(b"RIFF")
            proc = x.start(["/c"], folder)
            window = harness.wait_until(lambda: dialog_windows(x), 20, "the Linux settings dialog")[0]
            time.sleep(2)  # the opening animation
            info = x.window_info(window)
            x.xdotool("mousemove", info["x"] + SAVE[0], info["y"] + SAVE[1])
            x.xdotool("click", "1")
            self.assertEqual(x.wait_exit(proc, 15), 0, x.log("zolen"))
            return (folder / "Zolen.ini").read_bytes()

    def test_a_settings_file_of_the_linux_build_reads_the_same_under_japanese_and_english(self):
        for lang in ("ja", "en"):
            with self.subTest(lang), self.wine.session(320, 240, with_sound=True, lang=lang) as x:
                # An MP3: Wine's PlaySound opens wave files by their ANSI name,
                # which has no form for these characters under English.
                song = x.tmp / "曲の音.mp3"
                wav = x.tmp / "tone.wav"
                sox("-n", "-r", 44100, "-c", 2, "-b", 16, wav, "synth", 1.0, "sine", FILE_TONE, "vol", 0.5)
                subprocess.run(["lame", "--quiet", "-b", "128", str(wav), str(song)], check=True)
                written = self.linux_settings_file(windows_path(song))
                # The music file's name is CP932 in the file, whatever the system's code page.
                self.assertIn(windows_path(song).encode("cp932"), written)
                self.assertIn("描画密度= 3".encode("cp932"), written)
                folder = x.program_folder()
                (folder / "Zolen.ini").write_bytes(written)
                saver = x.start(["/s"], folder)
                harness.wait_until(lambda: is_entry_frame(x.screenshot(), DENSITY), 30,
                                   f"light fields of {DENSITY}-pixel cells", 0.05)
                heard = runs(tone_windows(x.sound.record(3), FILE_TONE))
                self.assertTrue(heard, "the music file named in the settings file is not heard")
                x.xdotool("key", "a")
                self.assertEqual(x.wait_exit(saver, 15), 0, x.log("zolen"))


if __name__ == "__main__":
    unittest.main()
