"""Background music of the Windows program under Wine: winmm's MPEGVideo device
and PlaySound heard through a private PulseAudio null sink."""

import shutil
import subprocess
import sys
import time
import unittest
from pathlib import Path

import wine_harness
from wine_harness import harness, windows_path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
from test_music import END_TONE, FILE_TONE, RATE, Recorder, runs, seconds, sox, tone_windows  # noqa: E402


class WineMusic(wine_harness.PrefixTestCase):
    def saver(self, x, music_file):
        folder = x.program_folder({"BGM区分": 2, "BGMﾘﾋﾟｰﾄ": 0, "BGMﾌｧｲﾙ": windows_path(music_file)})
        proc = x.start(["/S"], folder)
        harness.wait_until(lambda: x.viewable_windows(harness.SAVER_TITLE), 30, "the saver window")
        return proc

    def end_saver_and_listen(self, x, proc, recorder):
        time.sleep(1)
        x.xdotool("key", "space")
        self.assertEqual(x.wait_exit(proc, 15), 0, x.log("zolen"))
        recorder.join(30)
        return recorder.samples

    def test_a_wav_file_plays_over_and_over_and_stops_with_the_saver(self):
        with self.wine.session(320, 240, with_sound=True) as x:
            wav = x.tmp / "tone.wav"
            sox("-n", "-r", 44100, "-c", 1, "-b", 16, wav, "synth", 0.4, "sine", FILE_TONE,
                "vol", 0.5, "pad", 0, 0.3)
            proc = self.saver(x, wav)
            recorder = Recorder(x, 9)
            recorder.start()
            time.sleep(5)
            samples = self.end_saver_and_listen(x, proc, recorder)
        bursts = runs(tone_windows(samples, FILE_TONE))
        whole = [length for start, length in bursts[1:-1]]
        self.assertGreaterEqual(len(whole), 3, bursts)
        for length in whole:
            self.assertAlmostEqual(seconds(length), 0.4, delta=0.15, msg=bursts)
        # Silence for good once the saver ended.
        last_start, last_length = bursts[-1]
        self.assertGreater(seconds(len(tone_windows(samples, FILE_TONE)) - last_start - last_length), 1.5, bursts)

    def test_an_mp3_file_starts_again_after_its_end_and_stops_with_the_saver(self):
        if shutil.which("lame") is None:
            self.fail("lame is missing (scripts/debian-packages.txt)")
        with self.wine.session(320, 240, with_sound=True) as x:
            wav = x.tmp / "tone.wav"
            mp3 = x.tmp / "My Music" / "tone one.mp3"
            mp3.parent.mkdir()
            sox("-n", "-r", 44100, "-c", 2, "-b", 16, wav, "synth", 0.3, "sine", FILE_TONE,
                "vol", 0.5, ":", "synth", 0.7, "sine", END_TONE, "vol", 0.5)
            subprocess.run(["lame", "--quiet", "-b", "128", str(wav), str(mp3)], check=True)
            proc = self.saver(x, mp3)
            recorder = Recorder(x, 11)
            recorder.start()
            time.sleep(7)
            samples = self.end_saver_and_listen(x, proc, recorder)
        starts, ends = tone_windows(samples, FILE_TONE), tone_windows(samples, END_TONE)
        heard = ["start" if b else "end" if e else None for b, e in zip(starts, ends)]
        restarts, last_end = 0, None
        for i, what in enumerate(heard):
            if what == "end":
                last_end = i
            elif what == "start" and last_end is not None:
                restarts += 1
                last_end = None
        self.assertGreaterEqual(restarts, 2, heard)
        last_sound = max(i for i, what in enumerate(heard) if what)
        self.assertGreater(seconds(len(heard) - last_sound), 1.5, heard)


if __name__ == "__main__":
    unittest.main()
