"""Faults around the running saver: its folder, its settings file, its music,
its sound server and its X server misbehave.

The saver must never crash or hang: it goes on, or stalls on its last frame
when a cycle cannot be completed, and a key still ends it; Zolen.ini is never
damaged.  Without an X server it ends with a message and a non-zero status.
"""

import contextlib
import math
import os
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time
import unittest
from pathlib import Path

import harness
import test_soak
from test_saver import SaverTestCase

STARTUP = 15  # seconds for the saver window to appear
ENDING = 10  # seconds for the saver to end after a key
STALL_CHECK = 2.0  # seconds without a new cycle that make a stall

SETTINGS = {"BGM区分": 0, "BGMﾘﾋﾟｰﾄ": 0, "BGMﾌｧｲﾙ": "", "描画密度": 4}


# --------------------------------------------------------------------------
# Helpers


def start_saver(session, folder, args=("/s",), argv_prefix=()):
    """Starts the saver of `folder` and waits for its window; returns the process."""
    if argv_prefix:
        saver = session.spawn([*argv_prefix, folder / harness.BINARY_NAME, *args], "zolen", cwd=folder)
    else:
        saver = session.start(list(args), folder)
    harness.wait_until(lambda: saver.poll() is not None or session.find_windows(harness.SAVER_TITLE),
                       STARTUP, "the saver window")
    if saver.poll() is not None:
        raise AssertionError(f"the saver ended on its own ({saver.returncode}): {session.log('zolen')}")
    return saver


def run_cycles(folder, saver, count, timeout=60):
    """Waits until the saver has completed `count` more display cycles."""
    counter = test_soak.CycleCounter(folder / harness.TEMPORARY_BITMAP)
    counter.poll()
    counter.run_until(counter.count + count, time.monotonic() + timeout, saver)


def bitmap_version(folder):
    with contextlib.suppress(FileNotFoundError):
        st = (folder / harness.TEMPORARY_BITMAP).stat()
        return st.st_ino, st.st_mtime_ns
    return None


def read_bitmap(path):
    """A 24-bit bottom-up Windows bitmap file as an Image."""
    blob = Path(path).read_bytes()
    offset = int.from_bytes(blob[10:14], "little")
    width = int.from_bytes(blob[18:22], "little", signed=True)
    height = int.from_bytes(blob[22:26], "little", signed=True)
    stride = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = blob[offset + y * stride:offset + y * stride + width * 3]
        rows.append(b"".join(row[i + 2:i + 3] + row[i + 1:i + 2] + row[i:i + 1] for i in range(0, len(row), 3)))
    return harness.Image(width, height, b"".join(rows))


def cell_size(image):
    """The grid step of a light field: cells start at 1, 1 + step, ... along both axes."""
    step = 0
    for y in range(image.height):
        row = image.row(y)
        for x in range(1, image.width):
            if row[x] != row[x - 1]:
                step = math.gcd(step, x - 1)
    for x in range(image.width):
        column = image.column(x)
        for y in range(1, image.height):
            if column[y] != column[y - 1]:
                step = math.gcd(step, y - 1)
    return step


def density_in_use(folder, saver):
    """The cell size of the image the saver is drawing, from its temporary bitmap."""
    run_cycles(folder, saver, 2)
    for _ in range(20):
        with contextlib.suppress(FileNotFoundError, ValueError, IndexError):
            return cell_size(read_bitmap(folder / harness.TEMPORARY_BITMAP))
        time.sleep(0.05)
    raise AssertionError("the temporary bitmap could not be read")


def mount_tmpfs(test, size):
    """A fresh tmpfs of `size` (e.g. "32m"), unmounted when the test is done."""
    if shutil.which("mount") is None:
        raise unittest.SkipTest("no mount command")
    point = Path(tempfile.mkdtemp(prefix="zolen-tmpfs-"))
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", f"size={size},mode=0755", "tmpfs", str(point)],
                          capture_output=True, timeout=20)
    if done.returncode != 0:
        point.rmdir()
        raise unittest.SkipTest("cannot mount a tmpfs here (needs root with mount rights): "
                                + done.stderr.decode("utf-8", "replace").strip())

    def unmount():
        subprocess.run(["umount", "-l", str(point)], capture_output=True, timeout=20)
        shutil.rmtree(point, ignore_errors=True)

    test.addCleanup(unmount)
    return point


def remount_read_only(point):
    """Remounts the tmpfs read-only; retries while the saver has a file open for writing."""
    for _ in range(200):
        if subprocess.run(["mount", "-o", "remount,ro", str(point)], capture_output=True,
                          timeout=20).returncode == 0:
            return
        time.sleep(0.01)
    raise AssertionError("the tmpfs could not be remounted read-only")


def fill_up(folder):
    """Fills the file system of `folder` until it refuses more bytes."""
    chunk = b"\0" * (1 << 16)
    with contextlib.suppress(OSError):
        with open(folder / "filler", "wb") as out:
            while True:
                out.write(chunk)
                out.flush()
    # The last partial page may still take a few bytes; take them too.
    with contextlib.suppress(OSError):
        with open(folder / "filler-tail", "wb") as out:
            while True:
                out.write(b"\0")
                out.flush()


def assert_stalled(test, session, saver, folder):
    """The saver is alive, draws no more cycles and shows one still frame."""
    time.sleep(0.5)
    version = bitmap_version(folder)
    first = session.screenshot()
    time.sleep(STALL_CHECK)
    test.assertIsNone(saver.poll(), "the saver ended: " + session.log("zolen"))
    test.assertEqual(bitmap_version(folder), version, "the saver still completes cycles")
    test.assertEqual(session.screenshot(), first, "the screen still changes")


def end_with_key(test, session, saver):
    session.xdotool("key", "a")
    test.assertEqual(session.wait_exit(saver, ENDING), 0, session.log("zolen"))


def stop(proc):
    if proc.poll() is None:
        with contextlib.suppress(ProcessLookupError):
            os.killpg(proc.pid, signal.SIGKILL)
        proc.wait(10)


def sox(*args):
    subprocess.run(["sox", *map(str, args)], check=True, capture_output=True)


# --------------------------------------------------------------------------
# The program's folder


class ProgramFolderFaults(unittest.TestCase):
    def run_into(self, fault, key_removes_bitmap):
        point = mount_tmpfs(self, "48m")
        with harness.XSession(64, 48) as x:
            folder = harness.program_folder(point, SETTINGS)
            settings = (folder / harness.SETTINGS_NAME).read_bytes()
            saver = start_saver(x, folder)
            run_cycles(folder, saver, 3)
            fault(point, folder)
            assert_stalled(self, x, saver, folder)
            self.assertEqual(x.log("zolen").count("the saver stays on its last frame"), 1, x.log("zolen"))
            end_with_key(self, x, saver)
            self.assertEqual((folder / harness.SETTINGS_NAME).read_bytes(), settings, "Zolen.ini changed")
            if key_removes_bitmap:
                self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists(), "the temporary bitmap is left")

    def test_folder_made_read_only_while_the_saver_runs(self):
        # A read-only file system keeps the last temporary bitmap: nothing can delete it.
        self.run_into(lambda point, folder: remount_read_only(point), key_removes_bitmap=False)

    def test_folder_filled_up_while_the_saver_runs(self):
        self.run_into(lambda point, folder: fill_up(point), key_removes_bitmap=True)


# --------------------------------------------------------------------------
# The settings file


def make_unreadable_for(path):
    """Makes `path` unreadable for the program; returns the argv prefix to run it with.

    An ordinary user loses the read permission.  Root reads anything, so the
    program then runs as the user nobody, with the folders it needs opened
    up for that user.
    """
    os.chmod(path, 0)
    if os.geteuid() != 0:
        return ()
    if shutil.which("setpriv") is None:
        raise unittest.SkipTest("root reads every file, and setpriv is missing to run the saver as nobody")
    folder = path.parent
    os.chmod(folder, 0o777)
    for parent in folder.parents:
        if parent == Path(tempfile.gettempdir()):
            break
        os.chmod(parent, os.stat(parent).st_mode | 0o011)
    return ("setpriv", "--reuid=65534", "--regid=65534", "--clear-groups")


class SettingsFileFaults(unittest.TestCase):
    def test_a_broken_settings_file_gives_the_defaults_and_stays_as_it_was(self):
        junk = bytes((i * 7919 + 13) % 256 for i in range(4096))
        # Megabytes of other lines, the density last.
        mega = (b"[Other]\r\n" + b"Key=" + b"x" * 200 + b"\r\n") * 20000 + \
               "[Section]\r\n描画密度= 3\r\n".encode("cp932")
        cases = [
            ("a folder", lambda p: p.mkdir(), 6),
            ("unreadable", lambda p: p.write_bytes("[Section]\r\n描画密度= 3\r\n".encode("cp932")), 6),
            ("binary junk", lambda p: p.write_bytes(junk), 6),
            ("megabytes long", lambda p: p.write_bytes(mega), 3),
        ]
        with harness.XSession(64, 48) as x:
            for name, make, density in cases:
                with self.subTest(name):
                    folder = x.program_folder()
                    settings = folder / harness.SETTINGS_NAME
                    make(settings)
                    prefix = make_unreadable_for(settings) if name == "unreadable" else ()
                    before = settings.read_bytes() if settings.is_file() and not prefix else None
                    saver = start_saver(x, folder, argv_prefix=prefix)
                    try:
                        self.assertEqual(density_in_use(folder, saver), density)
                        end_with_key(self, x, saver)
                    finally:
                        # A saver left running would make the next one end at once.
                        stop(saver)
                    if name == "a folder":
                        self.assertTrue(settings.is_dir())
                    elif before is not None:
                        self.assertEqual(settings.read_bytes(), before)
                    self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists())


# --------------------------------------------------------------------------
# Music and the sound server


class MusicFaults(unittest.TestCase):
    def music_folder(self, session, music_file):
        return session.program_folder({"BGM区分": 2, "BGMﾘﾋﾟｰﾄ": 0, "BGMﾌｧｲﾙ": str(music_file), "描画密度": 4})

    def short_mp3(self, session):
        if shutil.which("lame") is None:
            self.fail("lame is missing (scripts/debian-packages.txt)")
        wav = session.tmp / "tone.wav"
        mp3 = session.tmp / "tone.mp3"
        sox("-n", "-r", 44100, "-c", 2, "-b", 16, wav, "synth", 0.6, "sine", 660, "vol", 0.5)
        subprocess.run(["lame", "--quiet", "-b", "128", str(wav), str(mp3)], check=True)
        return mp3

    def assert_heard(self, session):
        level = harness.wait_until(lambda: harness.rms(session.sound.record(0.5)) > 500 or None, 10,
                                   "the music to be heard")
        self.assertTrue(level)

    def test_the_music_file_vanishes_while_it_plays(self):
        with harness.XSession(64, 48, with_sound=True) as x:
            mp3 = self.short_mp3(x)
            folder = self.music_folder(x, mp3)
            saver = start_saver(x, folder)
            self.assert_heard(x)
            mp3.unlink()
            # The loop timer tries to start the file again every second.
            time.sleep(3)
            run_cycles(folder, saver, 5)
            end_with_key(self, x, saver)

    def test_no_sound_server(self):
        with harness.XSession(64, 48) as x:
            mp3 = self.short_mp3(x)
            x.env["PULSE_SERVER"] = f"unix:{x.tmp / 'no-such-server'}"
            folder = self.music_folder(x, mp3)
            saver = start_saver(x, folder)
            run_cycles(folder, saver, 5)
            end_with_key(self, x, saver)

    def test_the_sound_server_is_killed_while_music_plays(self):
        with harness.XSession(64, 48, with_sound=True) as x:
            mp3 = self.short_mp3(x)
            folder = self.music_folder(x, mp3)
            saver = start_saver(x, folder)
            self.assert_heard(x)
            os.killpg(x.sound.process.pid, signal.SIGKILL)
            x.sound.process.wait(10)
            time.sleep(2)
            run_cycles(folder, saver, 5)
            end_with_key(self, x, saver)


class NeverAnsweringServer:
    """A Unix socket that accepts every connection and never sends a byte."""

    def __init__(self, path):
        self.path = str(path)
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        self.listener.listen(16)
        self.listener.settimeout(0.1)
        self.connections = []
        self.stopping = threading.Event()
        self.thread = threading.Thread(target=self._serve, daemon=True)
        self.thread.start()

    def _serve(self):
        while not self.stopping.is_set():
            with contextlib.suppress(socket.timeout):
                self.connections.append(self.listener.accept()[0])

    def stop(self):
        self.stopping.set()
        self.thread.join(5)
        for connection in self.connections + [self.listener]:
            connection.close()


# A library whose loading never ends: its constructor waits for ever.
NEVER_RETURNING_CONSTRUCTOR = """
#include <unistd.h>
__attribute__((constructor)) static void never_returns(void) { for (;;) pause(); }
"""


class SoundThatNeverOpens(SaverTestCase):
    """Sound that never opens: the saver shows and ends as always, silent."""

    GIVE_UP_MESSAGE = "Zolen: no sound, the sound output did not open"

    def setUp(self):
        super().setUp()
        self.wav = self.x.tmp / "tone.wav"
        sox("-n", "-r", 44100, "-c", 1, "-b", 16, self.wav, "synth", 0.5, "sine", 660, "vol", 0.5)

    def never_answering_server(self):
        server = NeverAnsweringServer(self.x.tmp / "silent-sound-server")
        self.addCleanup(server.stop)
        self.x.env["PULSE_SERVER"] = f"unix:{server.path}"

    def library_that_never_loads(self):
        folder = self.x.tmp / "stuck-libraries"
        folder.mkdir()
        source = folder / "stuck.c"
        source.write_text(NEVER_RETURNING_CONSTRUCTOR)
        subprocess.run(["cc", "-shared", "-fPIC", "-o", str(folder / "libSDL2_mixer-2.0.so.0"), str(source)],
                       check=True, capture_output=True)
        self.x.env["LD_LIBRARY_PATH"] = str(folder)

    def saver_with_music(self):
        """Starts the saver with the wave file as music; returns it, its folder and its stderr so far."""
        log_start = len(self.x.log("zolen"))
        saver, folder = self.launch(settings={"描画密度": 6, "BGM区分": 2, "BGMﾌｧｲﾙ": str(self.wav)})
        self.wait_for_light_fields()
        return saver, folder, lambda: self.x.log("zolen")[log_start:]

    def assert_ends_promptly(self, saver, folder, ask):
        asked = time.monotonic()
        ask()
        self.assertEqual(self.x.wait_exit(saver, ENDING), 0, self.x.log("zolen"))
        self.assertLess(time.monotonic() - asked, 2.0)
        self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists(), "the temporary bitmap is left")

    def test_the_saver_shows_and_ends_while_sound_opens_and_gives_it_up_once(self):
        faults = [("a sound server that never answers", self.never_answering_server),
                  ("a sound library that never loads", self.library_that_never_loads)]
        endings = [("a key", lambda saver: self.x.xdotool("key", "a")),
                   ("SIGTERM", lambda saver: saver.send_signal(signal.SIGTERM))]
        for fault, make in faults:
            self.x.env.pop("PULSE_SERVER", None)
            self.x.env.pop("LD_LIBRARY_PATH", None)
            make()
            for ending, end in endings:
                with self.subTest(fault=fault, ending=ending, when="while it opens"):
                    saver, folder, log = self.saver_with_music()
                    self.assertNotIn(self.GIVE_UP_MESSAGE, log())
                    self.assert_ends_promptly(saver, folder, lambda: end(saver))
            with self.subTest(fault=fault, when="given up"):
                saver, folder, log = self.saver_with_music()
                harness.wait_until(lambda: self.GIVE_UP_MESSAGE in log(), 15, "the give-up message")
                time.sleep(1)
                self.assertEqual(log().count("Zolen: no sound"), 1, log())
                self.assertTrue(self.x.viewable_windows(harness.SAVER_TITLE))
                self.assertIsNone(saver.poll())
                self.assert_ends_promptly(saver, folder, lambda: self.x.xdotool("key", "a"))


# --------------------------------------------------------------------------
# The X server


class DisplayFaults(unittest.TestCase):
    def test_the_x_server_killed_while_the_saver_plays_music(self):
        with harness.XSession(64, 48, with_sound=True) as x:
            wav = x.tmp / "tone.wav"
            sox("-n", "-r", 44100, "-c", 1, "-b", 16, wav, "synth", 0.5, "sine", 660, "vol", 0.5)
            folder = x.program_folder({"BGM区分": 2, "BGMﾌｧｲﾙ": str(wav), "描画密度": 4})
            saver = start_saver(x, folder)
            run_cycles(folder, saver, 3)
            os.killpg(x.server.pid, signal.SIGKILL)
            status = x.wait_exit(saver, 5)
            self.assertGreater(status, 0, "ended by a signal, not with a status")
            self.assertIn("X server", x.log("zolen"))
            self.assertEqual([p.name for p in folder.iterdir() if p.name.startswith("core")], [])

    def test_without_display(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        with tempfile.TemporaryDirectory() as parent:
            folder = harness.program_folder(parent)
            for args in ([], ["/s"], ["/c"], ["/p", "5"], ["/a", "5"]):
                with self.subTest(args=args):
                    done = subprocess.run([str(folder / harness.BINARY_NAME), *args], capture_output=True,
                                          env=env, timeout=30, cwd=folder)
                    self.assertGreater(done.returncode, 0)
                    self.assertIn("DISPLAY is not set", done.stderr.decode("utf-8", "replace"))
                    self.assertFalse((folder / harness.SETTINGS_NAME).exists())


if __name__ == "__main__":
    unittest.main()
