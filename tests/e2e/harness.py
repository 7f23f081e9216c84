"""Shared harness for Zolen's end-to-end tests.

Everything here uses the Python 3 standard library and command-line tools
from the project's Debian package list (Xvfb, xdotool, x11-utils,
ImageMagick, PulseAudio, sox).  A test typically reads::

    with harness.XSession(640, 480) as x:
        x.show_desktop(harness.test_pattern(640, 480))
        folder = x.program_folder({"描画密度": 6})
        saver = x.start(["/s"], folder)
        harness.wait_until(lambda: x.find_windows("Zolen_Main"), 10, "saver window")
        x.xdotool("key", "a")
        assert x.wait_exit(saver, 10) == 0

`XSession` owns a private X server (and, on request, a private PulseAudio
with a null sink) and stops every process it started when the `with` block
ends, also when a test fails.  Nothing talks to the user's own servers: the
display number comes from Xvfb itself, TCP is off, and the sound server
listens on a socket inside the session's temporary folder.
"""

import array
import contextlib
import math
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

import vnc_monitors

__all__ = [
    "Image", "SoundServer", "XSession", "cpu_seconds", "dominant_frequency", "make_unwritable", "parse_ppm",
    "program_folder", "rms", "rms_windows", "test_pattern", "tone_power",
    "wait_until", "write_ini", "write_ppm",
]

BINARY_NAME = "Zolen.scr"
SETTINGS_NAME = "Zolen.ini"
TEMPORARY_BITMAP = "Zolen_Mas.bmp"
SAVER_TITLE = "Zolen_Main"
DIALOG_TITLE = "Zolenの設定"


# --------------------------------------------------------------------------
# Waiting


def wait_until(predicate, timeout, message="condition", interval=0.05):
    """Calls `predicate` until it returns a true value and returns that value.

    Raises AssertionError naming `message` when `timeout` seconds pass first.
    """
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {message}")
        time.sleep(interval)


# --------------------------------------------------------------------------
# Images


class Image:
    """An RGB image: `width`, `height` and `data`, 3 bytes per pixel, rows top down."""

    def __init__(self, width, height, data):
        if len(data) != width * height * 3:
            raise ValueError(f"{width}x{height} image needs {width * height * 3} bytes, got {len(data)}")
        self.width = width
        self.height = height
        self.data = bytes(data)

    def pixel(self, x, y):
        """The (r, g, b) tuple at column x, row y."""
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def region(self, x, y, width, height):
        """The sub-image with top-left corner (x, y)."""
        rows = []
        for row in range(y, y + height):
            start = (row * self.width + x) * 3
            rows.append(self.data[start:start + width * 3])
        return Image(width, height, b"".join(rows))

    def row(self, y):
        """The pixels of row y as a list of (r, g, b)."""
        return [self.pixel(x, y) for x in range(self.width)]

    def column(self, x):
        """The pixels of column x as a list of (r, g, b)."""
        return [self.pixel(x, y) for y in range(self.height)]

    def colours(self):
        """The set of distinct (r, g, b) colours."""
        d = self.data
        return {d[i:i + 3] for i in range(0, len(d), 3)}

    def is_uniform(self, colour=None):
        """True when every pixel has one colour (and it is `colour`, if given)."""
        first = self.data[:3]
        if colour is not None and first != bytes(colour):
            return False
        return self.data == first * (self.width * self.height)

    def mean(self):
        """The mean (r, g, b), as floats."""
        n = self.width * self.height
        return tuple(sum(self.data[c::3]) / n for c in range(3))

    def differing_pixels(self, other):
        """How many pixels differ from `other`, an image of the same size."""
        if (self.width, self.height) != (other.width, other.height):
            raise ValueError("images differ in size")
        a, b = self.data, other.data
        if a == b:
            return 0
        return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])

    def __eq__(self, other):
        return (isinstance(other, Image) and (self.width, self.height) == (other.width, other.height)
                and self.data == other.data)

    def __hash__(self):
        return hash((self.width, self.height, self.data))

    def __repr__(self):
        return f"Image({self.width}x{self.height}, mean={tuple(round(v) for v in self.mean())})"


def parse_ppm(blob):
    """Parses a binary PPM (P6) with maxval 255 or 65535 into an Image."""
    fields = []
    pos = 0
    while len(fields) < 4:
        while blob[pos:pos + 1].isspace():
            pos += 1
        if blob[pos:pos + 1] == b"#":
            pos = blob.index(b"\n", pos) + 1
            continue
        end = pos
        while not blob[end:end + 1].isspace():
            end += 1
        fields.append(blob[pos:end])
        pos = end
    pos += 1  # the single blank after maxval
    magic, width, height, maxval = fields[0], int(fields[1]), int(fields[2]), int(fields[3])
    if magic != b"P6":
        raise ValueError(f"not a binary PPM: {magic!r}")
    samples = width * height * 3
    if maxval < 256:
        data = blob[pos:pos + samples]
        if maxval != 255:
            data = bytes(v * 255 // maxval for v in data)
    else:
        wide = array.array("H", blob[pos:pos + samples * 2])
        if wide.itemsize != 2:
            raise ValueError("unsupported platform word size")
        wide.byteswap()  # PPM stores big-endian samples
        data = bytes(v * 255 // maxval for v in wide)
    return Image(width, height, data)


def write_ppm(path, image):
    """Writes `image` as a binary PPM file."""
    Path(path).write_bytes(b"P6\n%d %d\n255\n" % (image.width, image.height) + image.data)


def test_pattern(width, height):
    """A desktop picture that no saver frame resembles.

    Red grows to the right, green downwards, and blue alternates between two
    levels on a 32-pixel checkerboard, so every pixel is non-black and most
    rows and columns are unique.  Row 0 and column 0 are far from black.
    """
    rows = []
    for y in range(height):
        g = 40 + y * 215 // max(height - 1, 1)
        row = bytearray()
        for x in range(width):
            r = 40 + x * 215 // max(width - 1, 1)
            b = 220 if ((x >> 5) + (y >> 5)) & 1 else 90
            row += bytes((r, g, b))
        rows.append(bytes(row))
    return Image(width, height, b"".join(rows))


# --------------------------------------------------------------------------
# Program folder


def format_ini_value(value):
    """A settings value as the program writes it: numbers >= 0 get one leading blank."""
    if isinstance(value, int):
        return f" {value}" if value >= 0 else str(value)
    return str(value)


def write_ini(path, settings, section="Section"):
    """Writes a settings file in CP932 with CRLF line ends.

    `settings` is a mapping or a sequence of (key, value) pairs; integers are
    written the way the program writes them ("BGM区分= 1").
    """
    pairs = settings.items() if hasattr(settings, "items") else settings
    lines = [f"[{section}]"] + [f"{key}={format_ini_value(value)}" for key, value in pairs]
    Path(path).write_bytes(("\r\n".join(lines) + "\r\n").encode("cp932"))


def program_folder(parent, settings=None, binary=None):
    """Makes a private program folder inside `parent` and returns its Path.

    The folder holds a copy of the binary (default: the ZOLEN_BINARY
    environment variable) named Zolen.scr, and a Zolen.ini written from
    `settings` when given (see write_ini).  The program keeps its settings
    file and its temporary bitmap beside itself, so each test gets its own.
    """
    source = binary or os.environ.get("ZOLEN_BINARY")
    if not source or not Path(source).is_file():
        raise unittest.SkipTest("ZOLEN_BINARY does not name a built Zolen.scr")
    folder = Path(tempfile.mkdtemp(prefix="program-", dir=parent))
    shutil.copy2(source, folder / BINARY_NAME)
    if settings is not None:
        write_ini(folder / SETTINGS_NAME, settings)
    return folder


def _probe_unwritable(folder):
    probe = Path(folder) / ".write-probe"
    try:
        probe.write_bytes(b"x")
    except OSError:
        return True
    probe.unlink()
    return False


def _run_quietly(argv):
    try:
        return subprocess.run(argv, capture_output=True, timeout=20).returncode == 0
    except (OSError, subprocess.SubprocessError):
        return False


def make_unwritable(folder):
    """Makes `folder` refuse new files, also for root; returns the undo function.

    Tries, in order: dropping write permission (enough for ordinary users),
    the immutable attribute (chattr +i, root on ext2/3/4, xfs, btrfs), and a
    read-only bind mount of the folder onto itself (root with mount rights).
    Each way is checked by trying to create a file.  Raises
    unittest.SkipTest when none works.
    """
    folder = str(folder)
    mode = os.stat(folder).st_mode
    os.chmod(folder, 0o555)
    if _probe_unwritable(folder):
        return lambda: os.chmod(folder, mode)
    os.chmod(folder, mode)

    if _run_quietly(["chattr", "+i", folder]):
        if _probe_unwritable(folder):
            return lambda: _run_quietly(["chattr", "-i", folder])
        _run_quietly(["chattr", "-i", folder])

    if _run_quietly(["mount", "--bind", folder, folder]):
        if _run_quietly(["mount", "-o", "remount,bind,ro", folder, folder]) and _probe_unwritable(folder):
            return lambda: _run_quietly(["umount", folder])
        _run_quietly(["umount", folder])

    raise unittest.SkipTest("no way to make a folder unwritable here "
                            "(chmod, chattr +i and a read-only bind mount all failed)")


# --------------------------------------------------------------------------
# Sound


def rms(samples):
    """Root mean square of a sequence of signed samples (0.0 when empty)."""
    if not samples:
        return 0.0
    return math.sqrt(sum(s * s for s in samples) / len(samples))


def rms_windows(samples, window):
    """RMS of consecutive windows of `window` samples (the last partial one dropped)."""
    return [rms(samples[i:i + window]) for i in range(0, len(samples) - window + 1, window)]


def tone_power(samples, rate, frequency):
    """Normalised power of `frequency` in `samples` (Goertzel); a full-scale sine gives ~0.25."""
    n = len(samples)
    if n == 0:
        return 0.0
    coefficient = 2.0 * math.cos(2.0 * math.pi * frequency / rate)
    s1 = s2 = 0.0
    for sample in samples:
        s0 = sample / 32768.0 + coefficient * s1 - s2
        s2, s1 = s1, s0
    power = s1 * s1 + s2 * s2 - coefficient * s1 * s2
    return power / (n * n)


def dominant_frequency(samples, rate, low=50.0, high=4000.0, step=10.0, window=4096):
    """The strongest frequency in [low, high] Hz, to `step` Hz, over the loudest window.

    Scans a coarse grid and refines around the best bin to 1 Hz, which is
    plenty to tell test tones apart.
    """
    if len(samples) > window:
        windows = [samples[i:i + window] for i in range(0, len(samples) - window + 1, window)]
        samples = max(windows, key=rms)
    best = max((tone_power(samples, rate, low + i * step), low + i * step)
               for i in range(int((high - low) / step) + 1))[1]
    fine = max((tone_power(samples, rate, best + d), best + d)
               for d in range(-int(step), int(step) + 1))
    return fine[1]


class SoundServer:
    """A private PulseAudio whose default sink is the null sink `zolen_null`.

    Started by XSession(with_sound=True).  Clients reach it through
    `env["PULSE_SERVER"]`.  `record` captures what is played into the sink
    from its monitor source.
    """

    SINK = "zolen_null"

    def __init__(self, folder, spawn, rate=16000):
        self.folder = Path(folder)
        self.rate = rate
        self.socket = self.folder / "native"
        home = self.folder / "home"
        runtime = self.folder / "runtime"
        home.mkdir(parents=True)
        runtime.mkdir(mode=0o700)
        config = self.folder / "server.pa"
        config.write_text(
            f"load-module module-null-sink sink_name={self.SINK} rate={rate}\n"
            f"load-module module-native-protocol-unix auth-anonymous=1 socket={self.socket}\n"
            f"set-default-sink {self.SINK}\n")
        self.client_env = {
            "PULSE_SERVER": f"unix:{self.socket}",
            "PULSE_RUNTIME_PATH": str(runtime),
            "XDG_RUNTIME_DIR": str(runtime),
        }
        server_env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "PULSE_SERVER")}
        server_env.update(HOME=str(home), XDG_RUNTIME_DIR=str(runtime),
                          PULSE_RUNTIME_PATH=str(runtime), DBUS_SESSION_BUS_ADDRESS="disabled:")
        # --system=no and --disallow-exit keep it a private per-test server when run as root.
        self.process = spawn(
            ["pulseaudio", "-n", "--daemonize=no", "--system=no", "--exit-idle-time=-1",
             "--disallow-exit", "--disable-shm=yes", "--log-target=stderr", "-F", str(config)],
            "pulseaudio", env=server_env)
        self._env = dict(server_env, **self.client_env)
        wait_until(self._ready, 15, "the private PulseAudio to answer", interval=0.1)

    def _ready(self):
        if self.process.poll() is not None:
            raise AssertionError(f"pulseaudio exited with status {self.process.returncode}")
        return self.socket.exists() and _run_quietly_env(["pactl", "info"], self._env)

    def record(self, seconds):
        """Records `seconds` of the sink's monitor from now; returns mono s16 samples (array 'h').

        Counting starts when the first data arrive, so the server's start-up
        and buffering latency do not shorten the recording.
        """
        out = self.folder / f"record-{time.monotonic_ns()}.raw"
        wanted = int(seconds * self.rate) * 2
        with open(out, "wb") as sink:
            proc = subprocess.Popen(
                ["parec", f"--device={self.SINK}.monitor", "--format=s16le", f"--rate={self.rate}",
                 "--channels=1", "--latency-msec=50"],
                stdout=sink, stderr=subprocess.DEVNULL, env=self._env, start_new_session=True)
            try:
                size = lambda: out.stat().st_size
                first = wait_until(size, 15, "the recording to start", 0.01) // 2 * 2
                wait_until(lambda: size() >= first + wanted, seconds + 15, "the recorded samples", 0.02)
            finally:
                proc.kill()
                proc.wait()
        samples = array.array("h", out.read_bytes()[first:first + wanted])
        out.unlink()
        return samples


def _run_quietly_env(argv, env):
    try:
        return subprocess.run(argv, capture_output=True, timeout=10, env=env).returncode == 0
    except (OSError, subprocess.SubprocessError):
        return False


# --------------------------------------------------------------------------
# X session


class XSession:
    """A private X server (and optional sound server) for one test.

    Use as a context manager.  Attributes once entered:
      display  -- the display name, ":N"
      env      -- os.environ with DISPLAY (and PULSE_SERVER etc. with sound) set
      tmp      -- a private temporary folder (Path), removed on exit
      sound    -- the SoundServer, or None
      server   -- the X server process (Popen): Xvfb, or TigerVNC's Xvnc when
                  the session is `resizable` (xrandr can change its size) or
                  has `monitors`; `server_args` go to Xvfb after its own
    `server_memory`, in bytes, limits the X server's address space (as a machine
    short of memory would).
    `monitors`, a list of (x, y, width, height) on the width x height screen,
    makes one RandR output each (VNC-0, VNC-1, ...), the first one primary.
    Every process started through `spawn`/`start` runs in its own process
    group; on exit each group gets SIGTERM, then SIGKILL.
    """

    def __init__(self, width=640, height=480, dpi=96, with_sound=False, sample_rate=16000,
                 window_manager=False, xft_dpi=None, resizable=False, monitors=None,
                 server_args=(), server_memory=None):
        self.width = width
        self.server_memory = server_memory
        self.server_args = list(server_args)
        self.resizable = resizable
        self.monitors = monitors
        self.height = height
        self.dpi = dpi
        self.window_manager = window_manager
        self.xft_dpi = xft_dpi
        self.with_sound = with_sound
        self.sample_rate = sample_rate
        self.display = None
        self.env = None
        self.tmp = None
        self.sound = None
        self.server = None
        self._processes = []
        self._logs = []
        self._undo = []
        self._stack = None

    # -- lifetime ----------------------------------------------------------

    def __enter__(self):
        self._stack = contextlib.ExitStack()
        try:
            self.tmp = Path(tempfile.mkdtemp(prefix="zolen-e2e-"))
            self._stack.callback(shutil.rmtree, self.tmp, True)
            self._stack.callback(self._stop_all)
            self._start_x()
            if self.xft_dpi is not None:
                resources = self.tmp / "resources"
                resources.write_text(f"Xft.dpi: {self.xft_dpi}\n")
                self.run(["xrdb", "-nocpp", "-merge", resources])
            if self.window_manager:
                self._start_window_manager()
            if self.with_sound:
                self.sound = SoundServer(self.tmp / "sound", self.spawn, self.sample_rate)
                self.env.update(self.sound.client_env)
        except BaseException:
            self._stack.close()
            raise
        return self

    def __exit__(self, *exc):
        self._stack.close()
        return False

    def _start_x(self):
        read_end, write_end = os.pipe()
        try:
            if self.resizable or self.monitors:
                # Xvfb's screen keeps its size and has one monitor; TigerVNC's server lets
                # xrandr change it, and a VNC client lay out monitors. No VNC port is
                # opened; the client of `monitors` talks through a private socket.
                argv = ["Xtigervnc", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                        "-geometry", f"{self.width}x{self.height}", "-depth", "24", "-dpi", str(self.dpi),
                        "-SecurityTypes", "None", "-rfbport", "-1", "-localhost"]
                if self.monitors:
                    argv += ["-rfbunixpath", str(self.tmp / "vnc.socket"), "-rfbunixmode", "0600"]
            else:
                argv = ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-noreset",
                        "-screen", "0", f"{self.width}x{self.height}x24", "-dpi", str(self.dpi),
                        "+extension", "MIT-SHM", "+extension", "RANDR"] + self.server_args
            if self.server_memory:
                argv = ["prlimit", f"--as={self.server_memory}", "--", *argv]
            self.server = self.spawn(argv, "xvfb", env=os.environ.copy(), pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            number = b""
            deadline = time.monotonic() + 20
            os.set_blocking(read_end, False)
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline or self.server.poll() is not None:
                    raise RuntimeError("Xvfb did not start: " + self.log("xvfb")[-2000:])
                try:
                    chunk = os.read(read_end, 16)
                except BlockingIOError:
                    time.sleep(0.02)
                    continue
                if not chunk:
                    raise RuntimeError("Xvfb closed its display pipe: " + self.log("xvfb")[-2000:])
                number += chunk
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)
        self.display = ":" + number.decode().strip()
        self.env = os.environ.copy()
        self.env["DISPLAY"] = self.display
        self.env.pop("XAUTHORITY", None)
        for key in ("PULSE_SERVER", "WAYLAND_DISPLAY"):
            self.env.pop(key, None)
        if self.monitors:
            self._lay_out_monitors()

    def _lay_out_monitors(self):
        vnc_monitors.set_monitors(self.tmp / "vnc.socket", self.width, self.height, self.monitors)
        expected = [f"VNC-{n} connected {w}x{h}+{x}+{y}" for n, (x, y, w, h) in enumerate(self.monitors)]
        wait_until(lambda: all(line in self.run(["xrandr"]) for line in expected), 20, "the monitors' layout")
        self.run(["xrandr", "--output", "VNC-0", "--primary"])

    def _start_window_manager(self):
        """Starts Debian's openbox with its stock configuration and waits until it manages the screen."""
        home = self.tmp / "wm-home"
        home.mkdir()
        env = dict(self.env, HOME=str(home), XDG_CONFIG_HOME=str(home / ".config"))
        self.spawn(["openbox", "--sm-disable"], "openbox", env=env)
        wait_until(lambda: "window id" in self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                                   check=False), 20, "openbox to start", 0.1)

    def _stop_all(self):
        for proc in reversed(self._processes):
            self._stop_group(proc)
        for handle in self._logs:
            handle.close()
        for undo in reversed(self._undo):
            undo()

    @staticmethod
    def _stop_group(proc, grace=3.0):
        if proc.poll() is None:
            with contextlib.suppress(ProcessLookupError, PermissionError):
                os.killpg(proc.pid, signal.SIGCONT)
                os.killpg(proc.pid, signal.SIGTERM)
            try:
                proc.wait(grace)
            except subprocess.TimeoutExpired:
                pass
        # The group may hold children that outlived its leader.
        with contextlib.suppress(ProcessLookupError, PermissionError):
            os.killpg(proc.pid, signal.SIGKILL)
        with contextlib.suppress(subprocess.TimeoutExpired):
            proc.wait(grace)

    # -- processes ---------------------------------------------------------

    def spawn(self, argv, name, env=None, cwd=None, pass_fds=()):
        """Starts `argv` in its own process group, stdout/stderr to tmp/<name>.out/.err.

        The process is stopped when the session ends.  `env` defaults to
        the session's environment.
        """
        out = open(self.tmp / f"{name}.out", "ab")
        err = open(self.tmp / f"{name}.err", "ab")
        self._logs += [out, err]
        proc = subprocess.Popen([str(a) for a in argv], stdout=out, stderr=err,
                                stdin=subprocess.DEVNULL, env=env if env is not None else self.env,
                                cwd=cwd, pass_fds=pass_fds, start_new_session=True)
        proc.log_name = name
        self._processes.append(proc)
        return proc

    def start(self, args, folder, name="zolen"):
        """Starts folder/Zolen.scr with the command-line `args` (a list); returns the Popen."""
        return self.spawn([Path(folder) / BINARY_NAME, *args], name, cwd=folder)

    def wait_exit(self, proc, timeout):
        """Waits for `proc` to end and returns its exit status.

        Raises AssertionError with the tail of its output when it is still
        running after `timeout` seconds.
        """
        try:
            return proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{proc.args[0]} still runs after {timeout} s; "
                                 f"stderr: {self.log(getattr(proc, 'log_name', ''))[-1000:]!r}") from None

    def log(self, name, stream="err"):
        """The text written so far by the process started as `name` ("err" or "out")."""
        path = self.tmp / f"{name}.{stream}"
        return path.read_bytes().decode("utf-8", "replace") if path.exists() else ""

    def run(self, argv, timeout=30, check=True):
        """Runs a short command on the session's display; returns its stdout text."""
        done = subprocess.run([str(a) for a in argv], capture_output=True, env=self.env,
                              timeout=timeout, start_new_session=True)
        if check and done.returncode != 0:
            raise AssertionError(f"{argv[0]} failed ({done.returncode}): "
                                 f"{done.stderr.decode('utf-8', 'replace')[-500:]}")
        return done.stdout.decode("utf-8", "replace")

    # -- the screen --------------------------------------------------------

    def screenshot(self):
        """The whole screen as an Image (ImageMagick `import -window root`)."""
        done = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                              capture_output=True, env=self.env, timeout=60, start_new_session=True)
        if done.returncode != 0 or not done.stdout:
            raise AssertionError("screenshot failed: " + done.stderr.decode("utf-8", "replace")[-500:])
        return parse_ppm(done.stdout)

    def resize_screen(self, width, height):
        """Changes the screen's size with xrandr (a session started with resizable=True)."""
        self.run(["xrandr", "-s", f"{width}x{height}"])
        self.width, self.height = width, height

    def show_desktop(self, image, timeout=20):
        """Makes `image` the desktop (the root window's background) and waits until it shows."""
        path = self.tmp / f"desktop-{time.monotonic_ns()}.ppm"
        write_ppm(path, image)
        # `display -window root` sets the background and exits; its status is not reliable.
        subprocess.run(["display", "-window", "root", str(path)], capture_output=True,
                       env=self.env, timeout=60, start_new_session=True)
        wait_until(lambda: self.screenshot() == image, timeout, "the desktop picture to show", 0.2)

    def set_root_background(self, image):
        """Changes the root window's background without waiting for it to show."""
        path = self.tmp / f"desktop-{time.monotonic_ns()}.ppm"
        write_ppm(path, image)
        subprocess.run(["display", "-window", "root", str(path)], capture_output=True,
                       env=self.env, timeout=60, start_new_session=True)

    # -- windows and input -------------------------------------------------

    def xdotool(self, *args, check=True):
        """Runs xdotool with `args` on this display; returns its stdout text."""
        return self.run(["xdotool", *args], check=check)

    def find_windows(self, title):
        """Ids of the windows, at any depth, whose title is exactly `title` (UTF-8 aware)."""
        done = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True,
                              env=dict(self.env, LC_ALL="C.UTF-8"), timeout=10)
        found = []
        for line in done.stdout.decode("utf-8", "replace").splitlines():
            match = re.match(r'^\s*(0x[0-9a-f]+) "(.*)": \(', line)
            if match and match.group(2) == title:
                found.append(int(match.group(1), 16))
        return found

    def window_titles(self, window):
        """The titles of `window`: the values of WM_NAME and _NET_WM_NAME, as xprop shows them."""
        done = subprocess.run(["xprop", "-id", str(window), "WM_NAME", "_NET_WM_NAME"],
                              capture_output=True, env=dict(self.env, LC_ALL="C.UTF-8"), timeout=10)
        titles = set()
        for line in done.stdout.decode("utf-8", "replace").splitlines():
            match = re.match(r'^\w+\(\w+\) = "(.*)"$', line)
            if match:
                titles.add(match.group(1))
        return titles

    def window_info(self, window):
        """xwininfo facts about `window`: x, y, width, height (ints), map_state, override_redirect."""
        text = self.run(["xwininfo", "-id", str(window)], check=False)
        info = {}
        keys = {"Absolute upper-left X": "x", "Absolute upper-left Y": "y", "Width": "width",
                "Height": "height", "Map State": "map_state", "Override Redirect State": "override_redirect"}
        for line in text.splitlines():
            name, _, value = line.strip().partition(":")
            if name in keys:
                value = value.strip()
                info[keys[name]] = int(value) if value.lstrip("-").isdigit() else value
        return info

    def viewable_windows(self, title):
        """The windows titled `title` that are mapped and viewable."""
        return [w for w in self.find_windows(title) if self.window_info(w).get("map_state") == "IsViewable"]

    def pointer(self):
        """The pointer position (x, y)."""
        values = dict(line.split("=", 1) for line in self.xdotool("getmouselocation", "--shell").split())
        return int(values["X"]), int(values["Y"])

    # -- program folders ---------------------------------------------------

    def program_folder(self, settings=None, binary=None):
        """A private program folder inside this session's tmp (see module `program_folder`)."""
        return program_folder(self.tmp, settings, binary)

    def make_unwritable(self, folder):
        """Makes `folder` unwritable for the rest of the session (see module `make_unwritable`)."""
        # Undone after the processes stop and before the temporary folder goes.
        self._undo.append(make_unwritable(folder))


# Helpers for processes outside a session.


def cpu_seconds(pid):
    """User plus system CPU time of process `pid` so far, in seconds (from /proc)."""
    fields = Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
