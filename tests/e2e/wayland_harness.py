"""A private Wayland compositor for Zolen's end-to-end tests.

    with wayland_harness.CompositorSession("sway", [(1024, 768), (640, 480)]) as w:
        folder = w.program_folder({"描画密度": 6})
        saver = w.start(["/s"], folder)
        w.wtype("-s", "800", "q")
        assert w.wait_exit(saver, 1) == 0

A session starts sway (headless, pixman renderer), KWin (virtual), or one of
the compositors without the layer shell: weston (its X11 backend, one window
per output) or mutter (nested, its outputs side by side in one window) on a
private Xvfb, whose real X input (xdotool) is their seat's keyboard and
pointer; each has a private XDG_RUNTIME_DIR.  As on every real desktop, sway's seat has a keyboard
and a pointer before any program of the test starts: a virtual keyboard
(a sleeping wtype) and the session's virtual pointer (``pointer``).  sway refuses to run as root, so
when the tests run as root every process of the session (the compositor,
the program, the clients) runs as the unprivileged user ``zolen-e2e``, which
the session adds to the system when it is missing.  Input comes from the
compositor's virtual devices: keys from wtype, the pointer from the test
client ``wl_test_client`` (ZOLEN_WL_TEST_CLIENT).  Screenshots come from grim.
Every process the session starts is stopped when the ``with`` block ends,
also when a test fails.
"""

import contextlib
import os
import pwd
import shutil
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

import harness

TEST_USER = "zolen-e2e"
STARTUP = 20


def _test_user():
    """(uid, gid) of the user the session runs as: ourselves, or TEST_USER for root."""
    if os.geteuid() != 0:
        return os.getuid(), os.getgid()
    try:
        entry = pwd.getpwnam(TEST_USER)
    except KeyError:
        # Another test may add it at the same moment: its existence is what counts.
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin",
                        TEST_USER], capture_output=True, timeout=30)
        entry = pwd.getpwnam(TEST_USER)
    return entry.pw_uid, entry.pw_gid


class CompositorSession:
    """A private compositor: "sway" or "kwin" (with the layer shell) or "weston" or "mutter" (without).

    Attributes once entered: ``tmp`` (the session's folder), ``env`` (the
    environment of its clients), ``outputs`` (the output names; for weston and
    mutter the names that ``screenshot`` takes), ``x`` (the XSession that hosts
    weston or mutter).
    """

    def __init__(self, compositor="sway", outputs=((640, 480),)):
        self.compositor = compositor
        self.output_sizes = list(outputs)
        self.outputs = []
        self.x = None
        self.tmp = None
        self.env = None
        self._processes = []
        self._logs = []
        self._stack = None

    # -- lifetime ----------------------------------------------------------

    def __enter__(self):
        if not shutil.which({"kwin": "kwin_wayland"}.get(self.compositor, self.compositor)):
            raise unittest.SkipTest(f"{self.compositor} is not installed")
        self._stack = contextlib.ExitStack()
        try:
            self.uid, self.gid = _test_user()
            self.tmp = Path(tempfile.mkdtemp(prefix=f"zolen-{self.compositor}-"))
            self._stack.callback(shutil.rmtree, self.tmp, True)
            self._stack.callback(self._stop_all)
            os.chown(self.tmp, self.uid, self.gid)
            self.runtime = self._private_folder("runtime")
            self.home = self._private_folder("home")
            self._start_compositor()
        except BaseException:
            self._stack.close()
            raise
        return self

    def __exit__(self, *exc):
        self._stack.close()
        return False

    def _private_folder(self, name):
        folder = self.tmp / name
        folder.mkdir(mode=0o700)
        os.chown(folder, self.uid, self.gid)
        return folder

    def _base_env(self):
        keep = ("PATH", "LANG", "LC_ALL", "ZOLEN_BINARY", "ZOLEN_BUILD_DIR", "ZOLEN_WL_TEST_CLIENT")
        env = {k: v for k, v in os.environ.items() if k in keep}
        env.update(HOME=str(self.home), XDG_RUNTIME_DIR=str(self.runtime), DBUS_SESSION_BUS_ADDRESS="disabled:")
        return env

    def _start_compositor(self):
        env = self._base_env()
        if self.compositor == "sway":
            config = self.tmp / "sway.config"
            config.write_text("xwayland disable\n")
            env.update(WLR_BACKENDS="headless", WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1")
            self.server = self.spawn(["sway", "--config", config], "sway", env=env)
        elif self.compositor == "kwin":
            # The installed binary carries a file capability that an unprivileged
            # user cannot start it with; a plain copy has none.
            binary = self.tmp / "kwin_wayland"
            shutil.copyfile(shutil.which("kwin_wayland"), binary)
            binary.chmod(0o755)
            width, height = self.output_sizes[0]
            env.update(KWIN_WAYLAND_NO_PERMISSION_CHECKS="1", XDG_CONFIG_HOME=str(self.home / ".config"))
            self.server = self.spawn([binary, "--virtual", "--socket", "kwin-test", "--no-lockscreen",
                                      "--no-global-shortcuts", "--width", width, "--height", height,
                                      "--output-count", len(self.output_sizes)], "kwin", env=env)
        elif self.compositor == "weston":
            env["DISPLAY"] = self._x_host().display
            config = self.tmp / "weston.ini"
            config.write_text("[core]\nidle-time=0\n[shell]\nlocking=false\n" + "".join(
                f"[output]\nname=X{n + 1}\nmode={w}x{h}\n" for n, (w, h) in enumerate(self.output_sizes)))
            self.server = self.spawn(["weston", "--backend=x11-backend.so", f"--config={config}",
                                      f"--output-count={len(self.output_sizes)}", "--socket=weston-test"],
                                     "weston", env=env)
        else:
            # Nested mutter lays out outputs of one size side by side in its window.
            env.update(DISPLAY=self._x_host().display, MUTTER_DEBUG_NUM_DUMMY_MONITORS=str(len(self.output_sizes)))
            self.server = self.spawn(["dbus-run-session", "--", "mutter", "--nested", "--wayland", "--no-x11",
                                      "--wayland-display=mutter-test"], "mutter", env=env)
        socket = harness.wait_until(self._socket, STARTUP, f"{self.compositor} to open its socket", 0.05)
        self.env = dict(env, WAYLAND_DISPLAY=socket.name)
        if self.compositor == "sway":
            self.env["SWAYSOCK"] = str(harness.wait_until(
                lambda: next(self.runtime.glob("sway-ipc.*.sock"), None), STARTUP, "sway's IPC socket"))
            harness.wait_until(lambda: self._swaymsg_ok("-t", "get_version"), STARTUP, "sway to answer")
            self.outputs = [self._output_names()[0]]
            for _ in self.output_sizes[1:]:
                self.add_output()
            for name, (width, height) in zip(self.outputs, self.output_sizes):
                self.swaymsg("output", name, "resolution", f"{width}x{height}")
            self._seat_devices()
        if self.compositor == "kwin":
            self.outputs = [f"Virtual-{index}" for index in range(len(self.output_sizes))]
            self._fake_input_devices()
        if self.compositor in ("weston", "mutter"):
            self._lay_out_host_windows()
        # The compositor's globals are all announced once a client gets an answer.
        self.run(["true"])

    def _seat_devices(self):
        """A keyboard and a pointer on the seat, as a user's session has them before any program."""
        self.spawn(["wtype", "-s", "3600000", "x"], "keyboard")
        self.pointer = self.virtual_pointer()
        self.pointer("sleep 0")
        harness.wait_until(lambda: {"keyboard", "pointer"} <= self.input_types(), STARTUP,
                           "a keyboard and a pointer on the seat")

    def _x_host(self):
        width = sum(w for w, _ in self.output_sizes)
        height = max(h for _, h in self.output_sizes)
        self.x = self._stack.enter_context(harness.XSession(width, height))
        # The compositor and its clients stop before their X server does.
        self._stack.callback(self._stop_all)
        return self.x

    def _lay_out_host_windows(self):
        """Puts weston's output windows side by side; the X keyboard's focus goes to the first, and
        the X pointer into it, as the seat's devices."""
        if self.compositor == "weston":
            titles = [f"Weston Compositor - X{n + 1}" for n in range(len(self.output_sizes))]
            windows = harness.wait_until(lambda: (lambda found: all(found) and found)(
                [self.x.find_windows(t) for t in titles]), STARTUP, "weston's output windows")
            left = 0
            self._regions = {}
            for title, found, (width, height) in zip(titles, windows, self.output_sizes):
                self.x.xdotool("windowmove", "--sync", str(found[0]), str(left), "0")
                self._regions[title] = (left, 0, width, height)
                left += width
            self.outputs = titles
        else:
            harness.wait_until(lambda: self.x.find_windows("mutter"), STARTUP, "mutter's window")
            self.outputs = [f"Meta-{n}" for n in range(len(self.output_sizes))]
            self._regions = {}
            left = 0
            for name, (width, height) in zip(self.outputs, self.output_sizes):
                self._regions[name] = (left, 0, width, height)
                left += width
        self.x.xdotool("mousemove", "20", "20")
        host = (self.x.find_windows(self.outputs[0]) if self.compositor == "weston" else self.x.find_windows("mutter"))
        self.x.xdotool("windowfocus", "--sync", str(host[0]))

    def key(self, name):
        """Presses and lets go the X key `name` (weston and mutter: their seat's keyboard)."""
        self.x.xdotool("key", name)

    def _fake_input_devices(self):
        """KWin's fake input device, made before any program: the seat's keyboard, pointer and touch."""
        err = open(self.tmp / "fake-input.err", "ab")
        self._logs.append(err)
        proc = subprocess.Popen([self.test_client(), "fake-input"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=err, env=self.env, start_new_session=True, **self._as_user())
        proc.log_name = "fake-input"
        self._processes.append(proc)
        self.pointer = VirtualPointer(proc)
        self.pointer("sleep 0")

    def input_types(self, seat=None):
        """The types of the input devices sway has ("keyboard", "pointer", ...), on `seat` when given."""
        import json
        if seat:
            seats = json.loads(self.swaymsg("-t", "get_seats"))
            return {d["type"] for s in seats if s["name"] == seat for d in s["devices"]}
        return {d["type"] for d in json.loads(self.swaymsg("-t", "get_inputs"))}

    def _socket(self):
        if self.server.poll() is not None:
            raise AssertionError(f"{self.compositor} ended: {self.log(self.compositor)[-2000:]}")
        pattern = {"sway": "wayland-*", "kwin": "kwin-test", "mutter": "mutter-test"}.get(self.compositor,
                                                                                          "weston-test")
        for path in self.runtime.glob(pattern):
            if not path.name.endswith(".lock") and path.is_socket():
                return path
        return None

    def _stop_all(self):
        for proc in reversed(self._processes):
            harness.XSession._stop_group(proc)
            for pipe in (proc.stdin, proc.stdout):
                if pipe:
                    pipe.close()
        for handle in self._logs:
            handle.close()

    # -- processes ---------------------------------------------------------

    def _as_user(self):
        if os.geteuid() != 0:
            return {}
        return {"user": self.uid, "group": self.gid, "extra_groups": []}

    def spawn(self, argv, name, env=None, cwd=None):
        """Starts `argv` as the session's user in its own process group; output to tmp/<name>.out/.err."""
        out = open(self.tmp / f"{name}.out", "ab")
        err = open(self.tmp / f"{name}.err", "ab")
        self._logs += [out, err]
        proc = subprocess.Popen([str(a) for a in argv], stdout=out, stderr=err, stdin=subprocess.DEVNULL,
                                env=env if env is not None else self.env, cwd=cwd, start_new_session=True,
                                **self._as_user())
        proc.log_name = name
        self._processes.append(proc)
        return proc

    def run(self, argv, timeout=30, check=True, env=None):
        """Runs a short command as the session's user; returns its CompletedProcess."""
        done = subprocess.run([str(a) for a in argv], capture_output=True, env=env or self.env, timeout=timeout,
                              start_new_session=True, **self._as_user())
        if check and done.returncode != 0:
            raise AssertionError(f"{argv[0]} failed ({done.returncode}): "
                                 f"{done.stderr.decode('utf-8', 'replace')[-500:]}")
        return done

    def log(self, name, stream="err"):
        path = self.tmp / f"{name}.{stream}"
        return path.read_bytes().decode("utf-8", "replace") if path.exists() else ""

    def wait_exit(self, proc, timeout):
        """The exit status of `proc`; AssertionError with its output when it still runs after `timeout` s."""
        try:
            return proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{proc.args[0]} still runs after {timeout} s; "
                                 f"stderr: {self.log(getattr(proc, 'log_name', ''))[-1000:]!r}") from None

    # -- the program ---------------------------------------------------------

    def program_folder(self, settings=None):
        """A private program folder (see harness.program_folder) that the session's user owns."""
        folder = harness.program_folder(self.tmp, settings)
        for path in (folder, *folder.iterdir()):
            os.chown(path, self.uid, self.gid)
        return folder

    def start(self, args, folder, name="zolen", env=None):
        """Starts folder/Zolen.scr with `args` on the compositor; returns the Popen."""
        return self.spawn([Path(folder) / harness.BINARY_NAME, *args], name, env=env, cwd=folder)

    # -- sway ----------------------------------------------------------------

    def swaymsg(self, *args):
        return self.run(["swaymsg", *args]).stdout.decode()

    def _swaymsg_ok(self, *args):
        return self.run(["swaymsg", *args], check=False).returncode == 0

    def _output_names(self):
        import json
        return [o["name"] for o in json.loads(self.swaymsg("-t", "get_outputs"))]

    def add_output(self, size=None):
        """A new headless output (swaymsg create_output); returns its name."""
        before = set(self._output_names())
        self.swaymsg("create_output")
        name = harness.wait_until(lambda: next(iter(set(self._output_names()) - before), None), 10,
                                  "the new output")
        self.outputs.append(name)
        if size:
            self.swaymsg("output", name, "resolution", f"{size[0]}x{size[1]}")
        return name

    # -- input and screenshots -------------------------------------------------

    def wtype(self, *args):
        """Types with wtype (a virtual keyboard of the compositor)."""
        self.run(["wtype", *args])

    def test_client(self):
        client = os.environ.get("ZOLEN_WL_TEST_CLIENT")
        if not client or not Path(client).is_file():
            raise unittest.SkipTest("ZOLEN_WL_TEST_CLIENT does not name the built test client")
        return client

    def virtual_pointer(self, seat=None):
        """A new virtual pointer of the compositor (on the seat named `seat`, else the first), alive
        until the session ends (see VirtualPointer)."""
        err = open(self.tmp / "pointer.err", "ab")
        self._logs.append(err)
        proc = subprocess.Popen([self.test_client(), "pointer", *([seat] if seat else [])],
                                stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=err, env=self.env, start_new_session=True, **self._as_user())
        proc.log_name = "pointer"
        self._processes.append(proc)
        return VirtualPointer(proc)

    def focused_window(self, name="window"):
        """Starts the test client's window, which the compositor focuses; returns the Popen once it shows.
        Its output goes to tmp/<name>.out."""
        window = self.spawn([self.test_client(), "window"], name)
        harness.wait_until(lambda: window.poll() is not None or "ready" in self.log(name, "out"), STARTUP,
                           "the test client's window")
        self.assertRunning(window)
        return window

    def wait_for_keyboard(self, name="window"):
        """Waits until the keyboard has entered the test client's window `name`: a key pressed
        before the compositor has focused it goes nowhere."""
        harness.wait_until(lambda: "enter" in self.log(name, "out"), STARTUP, "the keyboard on the test window")

    @staticmethod
    def assertRunning(proc):
        if proc.poll() is not None:
            raise AssertionError(f"{proc.args[0]} ended with status {proc.returncode}")

    def keys_received(self):
        """The key codes the test client's window was given, in order."""
        return [int(line.split()[1]) for line in self.log("window", "out").splitlines() if line.startswith("key ")]

    def spot(self, x=8, y=8, size=4):
        """The raw pixels of a small square of the layout: quick enough to watch for a change."""
        return self.run(["grim", "-t", "ppm", "-g", f"{x},{y} {size}x{size}", "-"]).stdout

    def screenshot(self, output, keep_as=None):
        """The output `output` as an Image (grim; for weston and mutter its part of the X screen); also
        kept as a PNG at `keep_as` when given."""
        if self.x:
            x, y, width, height = self._regions[output]
            shot = self.x.screenshot().region(x, y, width, height)
            if keep_as:
                Path(keep_as).parent.mkdir(parents=True, exist_ok=True)
                harness.write_ppm(Path(keep_as).with_suffix(".ppm"), shot)
            return shot
        if keep_as:
            Path(keep_as).parent.mkdir(parents=True, exist_ok=True)
            png = self.run(["grim", "-o", output, "-"]).stdout
            Path(keep_as).write_bytes(png)
        return harness.parse_ppm(self.run(["grim", "-t", "ppm", "-o", output, "-"]).stdout)


class VirtualPointer:
    """Moves and clicks: each command ("move DX DY", "click", "sleep MS") returns once the compositor has it."""

    def __init__(self, proc):
        self.proc = proc

    def __call__(self, *commands):
        for command in commands:
            self.proc.stdin.write(command.encode() + b"\n")
            self.proc.stdin.flush()
            answer = self.proc.stdout.readline()
            if answer.strip() != b"ok":
                raise AssertionError(f"the virtual pointer did not do {command!r}: {answer!r}")


def bitmap_size(path):
    """(width, height) of a Windows bitmap file, None when it cannot be read."""
    try:
        header = Path(path).read_bytes()[:26]
    except OSError:
        return None
    if len(header) < 26 or header[:2] != b"BM":
        return None
    return int.from_bytes(header[18:22], "little", signed=True), abs(int.from_bytes(header[22:26], "little", signed=True))


def _sample(image, step=4):
    """Every `step`-th pixel of every `step`-th row, as (r, g, b) tuples."""
    return [image.pixel(x, y) for y in range(0, image.height, step) for x in range(0, image.width, step)]


def black_share(image):
    """The share of pure black pixels in `image` (sampled on a 4-pixel grid)."""
    pixels = _sample(image)
    return sum(1 for p in pixels if p == (0, 0, 0)) / len(pixels)


def shows_light_field(image):
    """A light field covers most of `image`: many colours, little pure black."""
    pixels = _sample(image)
    return len(set(pixels)) > 50 and sum(1 for p in pixels if p == (0, 0, 0)) < len(pixels) // 2
