"""Background music heard through a private PulseAudio null sink.

The saver plays a WAV file in a loop and restarts an MP3 file when it ends; a
key stops the sound as the saver ends.  The audio-CD player plays a generated
disc image through the cdaudio device (in the small probe program, as there
is no drive here), and the next-track key moves to the next track's tone.
"""

import os
import shutil
import subprocess
import threading
import time
import unittest
from pathlib import Path

import harness

RATE = 16000
WINDOW = RATE // 20  # 50 ms
FILE_TONE = 660.0
END_TONE = 990.0
CD_TONES = (440.0, 880.0)
# tone_power of a sine at half scale is about 0.06; other tones and silence stay far below.
TONE_ON = 0.005


def tone_windows(samples, frequency):
    """For each 50 ms window of the recording: does it carry `frequency`?"""
    return [harness.tone_power(samples[i:i + WINDOW], RATE, frequency) > TONE_ON
            for i in range(0, len(samples) - WINDOW + 1, WINDOW)]


def runs(flags):
    """(start, length) in windows of each run of True."""
    found, start = [], None
    for i, flag in enumerate(flags + [False]):
        if flag and start is None:
            start = i
        elif not flag and start is not None:
            found.append((start, i - start))
            start = None
    return found


def seconds(windows):
    return windows * WINDOW / RATE


def sox(*args):
    subprocess.run(["sox", *map(str, args)], check=True, capture_output=True)


class Recorder(threading.Thread):
    """Records the sink's monitor in the background."""

    def __init__(self, session, duration):
        super().__init__(daemon=True)
        self.session, self.duration = session, duration
        self.samples = None

    def run(self):
        self.samples = self.session.sound.record(self.duration)


class MusicFileTest(unittest.TestCase):
    def saver(self, session, music_file):
        folder = session.program_folder({"BGM区分": 2, "BGMﾘﾋﾟｰﾄ": 0, "BGMﾌｧｲﾙ": str(music_file)})
        proc = session.start(["/S"], folder)
        harness.wait_until(lambda: session.find_windows(harness.SAVER_TITLE), 15, "the saver window")
        return proc

    def end_saver(self, session, proc):
        session.xdotool("key", "space")
        self.assertEqual(session.wait_exit(proc, 10), 0)

    def test_wav_file_plays_over_and_over(self):
        with harness.XSession(320, 240, with_sound=True, sample_rate=RATE) as x:
            wav = x.tmp / "tone.wav"
            sox("-n", "-r", 44100, "-c", 1, "-b", 16, wav, "synth", 0.4, "sine", FILE_TONE,
                "vol", 0.5, "pad", 0, 0.3)
            proc = self.saver(x, wav)
            bursts = runs(tone_windows(x.sound.record(6), FILE_TONE))
            self.end_saver(x, proc)
        # A 0.4 s tone with 0.3 s of silence after it, heard again and again.
        whole = [length for start, length in bursts[1:-1]]
        self.assertGreaterEqual(len(whole), 3, bursts)
        for length in whole:
            self.assertAlmostEqual(seconds(length), 0.4, delta=0.15, msg=bursts)

    def test_mp3_file_starts_again_within_a_second_of_its_end(self):
        if shutil.which("lame") is None:
            self.fail("lame is missing (scripts/debian-packages.txt)")
        with harness.XSession(320, 240, with_sound=True, sample_rate=RATE) as x:
            # Its beginning and its end sound different: 0.3 s of one tone, 0.7 s of another.
            wav = x.tmp / "tone.wav"
            mp3 = x.tmp / "My Music" / "tone one.mp3"
            mp3.parent.mkdir()
            sox("-n", "-r", 44100, "-c", 2, "-b", 16, wav, "synth", 0.3, "sine", FILE_TONE,
                "vol", 0.5, ":", "synth", 0.7, "sine", END_TONE, "vol", 0.5)
            subprocess.run(["lame", "--quiet", "-b", "128", str(wav), str(mp3)], check=True)
            proc = self.saver(x, mp3)
            samples = x.sound.record(8)
            self.end_saver(x, proc)
        heard = [("start" if begin else "end" if end else None)
                 for begin, end in zip(tone_windows(samples, FILE_TONE), tone_windows(samples, END_TONE))]
        # Each end of the file is followed by its beginning, after less than about a second.
        restarts, last_end = [], None
        for i, what in enumerate(heard):
            if what == "end":
                last_end = i
            elif what == "start" and last_end is not None:
                restarts.append(seconds(i - last_end))
                last_end = None
        self.assertGreaterEqual(len(restarts), 4, heard)
        for gap in restarts:
            self.assertLess(gap, 1.3, restarts)

    def test_a_key_stops_the_sound_as_the_saver_ends(self):
        with harness.XSession(320, 240, with_sound=True, sample_rate=RATE) as x:
            wav = x.tmp / "tone.wav"
            sox("-n", "-r", 44100, "-c", 1, "-b", 16, wav, "synth", 0.5, "sine", FILE_TONE, "vol", 0.5)
            proc = self.saver(x, wav)
            recorder = Recorder(x, 7)
            recorder.start()
            time.sleep(3)
            pressed = time.monotonic()
            self.end_saver(x, proc)
            self.assertLess(time.monotonic() - pressed, 2.0)
            recorder.join(15)
        # The recording's clock runs behind the wall clock by the sound server's
        # start-up latency, so only the shape is checked: a steady tone, then
        # silence for good, within the seconds recorded after the key.
        heard = tone_windows(recorder.samples, FILE_TONE)
        tone = runs(heard)
        self.assertEqual(len(tone), 1, tone)
        start, length = tone[0]
        self.assertGreater(seconds(length), 1.0, tone)
        self.assertGreater(seconds(len(heard) - start - length), 1.5, tone)

    def test_a_sound_library_that_cannot_be_loaded_leaves_the_saver_silent_with_a_message(self):
        with harness.XSession(320, 240, with_sound=True, sample_rate=RATE) as x:
            wav = x.tmp / "tone.wav"
            sox("-n", "-r", 44100, "-c", 1, "-b", 16, wav, "synth", 0.5, "sine", FILE_TONE, "vol", 0.5)
            broken = x.tmp / "broken-libraries"
            broken.mkdir()
            (broken / "libSDL2_mixer-2.0.so.0").write_bytes(b"not a library")
            x.env["LD_LIBRARY_PATH"] = str(broken)
            proc = self.saver(x, wav)
            heard = tone_windows(x.sound.record(3), FILE_TONE)
            self.assertIsNone(proc.poll(), x.log("zolen"))
            self.end_saver(x, proc)
            log = x.log("zolen")
        self.assertFalse(any(heard))
        self.assertIn("Zolen: no sound, libSDL2_mixer-2.0.so.0 cannot be loaded", log)


class CdImageTest(unittest.TestCase):
    def probe(self):
        build = os.environ.get("ZOLEN_BUILD_DIR")
        probe = Path(build) / "tests" / "unit" / "cd_tone_probe" if build else None
        if probe is None or not probe.is_file():
            raise unittest.SkipTest("ZOLEN_BUILD_DIR has no tests/unit/cd_tone_probe")
        return probe

    def disc_image(self, folder, track_seconds):
        """A BIN/CUE image with one track per tone of CD_TONES."""
        cue, start = ['FILE "disc.bin" BINARY'], 0
        with open(folder / "disc.bin", "wb") as image:
            for number, tone in enumerate(CD_TONES, 1):
                raw = folder / f"track{number}.raw"
                sox("-n", "-r", 44100, "-c", 2, "-b", 16, "-e", "signed-integer", "-L", "-t", "raw", raw,
                    "synth", track_seconds, "sine", tone, "vol", 0.3)
                image.write(raw.read_bytes())
                cue += [f"  TRACK {number:02d} AUDIO",
                        f"    INDEX 01 {start // 4500:02d}:{start // 75 % 60:02d}:{start % 75:02d}"]
                start += track_seconds * 75
        (folder / "disc.cue").write_text("\n".join(cue) + "\n")
        return folder / "disc.cue"

    def test_cd_image_is_heard_and_next_track_moves_to_its_tone(self):
        probe = self.probe()
        with harness.XSession(320, 240, with_sound=True, sample_rate=RATE) as x:
            cue = self.disc_image(x.tmp, 10)
            proc = x.spawn([probe, cue, "wait:4", "next", "wait:3", "stop", "wait:1"], "probe")
            samples = x.sound.record(9.5)
            self.assertEqual(x.wait_exit(proc, 10), 0)
            report = x.log("probe", "out")
        self.assertIn("next 2", report)
        first = runs(tone_windows(samples, CD_TONES[0]))
        second = runs(tone_windows(samples, CD_TONES[1]))
        self.assertTrue(first, "the first track was not heard")
        self.assertTrue(second, "the second track was not heard")
        first_end = first[-1][0] + first[-1][1]
        self.assertLessEqual(first_end, second[0][0] + 1, (first, second))
        self.assertGreater(seconds(second[0][1]), 2.0, second)
        # Stopped: silence to the end.
        self.assertLess(second[-1][0] + second[-1][1], len(tone_windows(samples, CD_TONES[1])) - 10)


if __name__ == "__main__":
    unittest.main()
