"""The files the saver and the dialog write, where they meet other sessions,
odd file systems and a dying X server.

- Two savers of one program folder, on two X displays, each keep a bitmap of
  their own (Zolen_Mas.bmp for the first, Zolen_Mas-2.bmp for the second), and
  one ending never stalls the other.
- On a file system that refuses locks (ENOLCK) or changes of modes (ENOSYS),
  served by the FUSE pass-through tests/e2e/fuse/refusing_fs.cpp, the saver
  cycles, the dialog saves, and no temporary files are left behind.
- Savers killed (kill -9) leave their numbered bitmaps; the next start removes
  every one whose name no running saver holds.
- The X server killed: the saver deletes its bitmap and ends with status 1.
- A world-writable runtime folder of another user is passed over for the
  user's cache folder, and nothing is made in it.
- A read-only (0444) Zolen.ini is not replaced by the dialog, which says so;
  the dialog runs as the user nobody, as root would write any file.

The message box is kept as <ZOLEN_BUILD_DIR>/artifacts/settings_read_only.png, the two
displays' light fields as shared_files_display_a.png and shared_files_display_b.png.
"""

import contextlib
import os
import pwd
import shutil
import signal
import subprocess
import tempfile
import time
import unittest
from pathlib import Path

import harness
import test_faults
import test_settings_dialog
import test_soak
from test_faults import read_bitmap, start_saver
from test_saver import is_entry_frame

DENSITY = test_faults.SETTINGS["描画密度"]

NOBODY = 65534
SECOND_BITMAP = "Zolen_Mas-2.bmp"


def cycles(path, saver, count, timeout=60):
    """Waits until the saver has written its bitmap at `path` `count` more times."""
    counter = test_soak.CycleCounter(Path(path))
    counter.poll()
    counter.run_until(counter.count + count, time.monotonic() + timeout, saver)


def leftovers(folder):
    """Files in `folder` that are neither the program, its settings nor a bitmap."""
    keep = {harness.BINARY_NAME, harness.SETTINGS_NAME, harness.TEMPORARY_BITMAP}
    return sorted(p.name for p in Path(folder).iterdir() if p.name not in keep)


def keep_if(predicate, image):
    return image if predicate(image, DENSITY) else None


def keep(session, image, name):
    """Keeps `image` as <ZOLEN_BUILD_DIR>/artifacts/<name>.png."""
    artifacts = Path(os.environ.get("ZOLEN_BUILD_DIR", session.tmp)) / "artifacts"
    artifacts.mkdir(parents=True, exist_ok=True)
    ppm = session.tmp / f"{name}.ppm"
    harness.write_ppm(ppm, image)
    subprocess.run(["convert", str(ppm), str(artifacts / f"{name}.png")], check=True)


def require_root(what):
    if os.geteuid() != 0:
        raise unittest.SkipTest(f"{what} needs root")


def open_path_for(user_id, path):
    """Lets `user_id` reach `path` through the folders above it, up to the temporary folder."""
    for parent in Path(path).parents:
        if parent == Path(tempfile.gettempdir()) or parent == Path("/"):
            break
        os.chmod(parent, os.stat(parent).st_mode | 0o011)


def mark_is_set(x, origin, point):
    r, _, b = x.screenshot().pixel(origin[0] + point[0], origin[1] + point[1])
    return b - r > 60


def open_dialog(x, folder, prefix=(), env=None):
    """Starts the dialog of `folder` (its settings with no music source); returns (process, origin)."""
    proc = x.spawn([*prefix, folder / harness.BINARY_NAME, "/c"], "zolen", env=env, cwd=folder)
    window = harness.wait_until(lambda: test_settings_dialog.dialog_windows(x), 20, "the settings dialog")[0]
    info = x.window_info(window)
    origin = (info["x"], info["y"])
    harness.wait_until(lambda: mark_is_set(x, origin, test_settings_dialog.MARKS[0]), 10, "the dialog to paint")
    return proc, origin


def click(x, origin, point):
    x.xdotool("mousemove", origin[0] + point[0], origin[1] + point[1])
    x.xdotool("click", "1")


class RefusingFileSystem:
    """The FUSE pass-through over a fresh folder, mounted for one test."""

    def __init__(self, test, *refusals):
        helper = os.environ.get("ZOLEN_REFUSING_FS")
        if not helper or not Path(helper).is_file():
            raise unittest.SkipTest("ZOLEN_REFUSING_FS does not name the built FUSE pass-through")
        if not Path("/dev/fuse").exists():
            raise unittest.SkipTest("no /dev/fuse here")
        require_root("mounting the FUSE pass-through")
        self.source = Path(tempfile.mkdtemp(prefix="zolen-fuse-source-"))
        self.point = Path(tempfile.mkdtemp(prefix="zolen-fuse-"))
        test.addCleanup(shutil.rmtree, self.source, True)
        test.addCleanup(shutil.rmtree, self.point, True)
        self.process = subprocess.Popen([helper, str(self.source), str(self.point), *refusals, "-f"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        start_new_session=True)
        test.addCleanup(self.unmount)
        try:
            harness.wait_until(lambda: self.process.poll() is not None or os.path.ismount(self.point), 10,
                               "the FUSE pass-through to mount")
        except AssertionError:
            raise unittest.SkipTest("the FUSE pass-through does not mount here") from None
        if self.process.poll() is not None:
            raise unittest.SkipTest("FUSE cannot be mounted here: "
                                    + self.process.stderr.read().decode("utf-8", "replace").strip())

    def unmount(self):
        subprocess.run(["umount", "-l", str(self.point)], capture_output=True, timeout=20)
        if self.process.poll() is None:
            self.process.terminate()
        with contextlib.suppress(subprocess.TimeoutExpired):
            self.process.wait(10)
        self.process.stderr.close()

    def program_folder(self):
        """A program folder inside the mount; returns (its path in the mount, the same folder underneath).

        It is made underneath: a copy through a mount that refuses modes
        could not be made executable.
        """
        underneath = harness.program_folder(self.source, test_faults.SETTINGS)
        return self.point / underneath.name, underneath


class TwoDisplays(unittest.TestCase):
    def test_two_savers_of_one_folder_keep_their_own_bitmaps(self):
        with harness.XSession(96, 72) as a, harness.XSession(160, 120) as b:
            folder = a.program_folder(test_faults.SETTINGS)
            first = start_saver(a, folder)
            cycles(folder / harness.TEMPORARY_BITMAP, first, 2)
            second = b.spawn([folder / harness.BINARY_NAME, "/s"], "zolen", cwd=folder)
            harness.wait_until(lambda: (folder / SECOND_BITMAP).exists(), 15, "the second saver's own bitmap")
            # Each screen shows light fields of its own cells, none stretched from the other's.
            for name, session in (("a", a), ("b", b)):
                shot = harness.wait_until(lambda: keep_if(is_entry_frame, session.screenshot()), 20,
                                          "a light field of the saver's own", 0.02)
                keep(session, shot, f"shared_files_display_{name}")
            for _ in range(3):
                cycles(folder / harness.TEMPORARY_BITMAP, first, 1)
                cycles(folder / SECOND_BITMAP, second, 1)
                with contextlib.suppress(FileNotFoundError, ValueError, IndexError):
                    self.assertEqual(read_bitmap(folder / harness.TEMPORARY_BITMAP).width, 96)
                with contextlib.suppress(FileNotFoundError, ValueError, IndexError):
                    self.assertEqual(read_bitmap(folder / SECOND_BITMAP).width, 160)

            test_faults.end_with_key(self, b, second)
            self.assertFalse((folder / SECOND_BITMAP).exists(), "the second saver's bitmap is left")
            self.assertTrue((folder / harness.TEMPORARY_BITMAP).exists(), "the first saver's bitmap went too")
            cycles(folder / harness.TEMPORARY_BITMAP, first, 3)
            test_faults.end_with_key(self, a, first)
            self.assertEqual(leftovers(folder), [])
            self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists())


class KilledSavers(unittest.TestCase):
    def test_a_start_removes_the_bitmaps_of_killed_savers(self):
        def name(index):
            return harness.TEMPORARY_BITMAP if index == 1 else f"Zolen_Mas-{index}.bmp"

        with contextlib.ExitStack() as stack:
            sessions = [stack.enter_context(harness.XSession(64 + 8 * i, 48 + 6 * i)) for i in range(6)]
            folder = sessions[0].program_folder(test_faults.SETTINGS)
            savers = []
            for index, session in enumerate(sessions[:5], start=1):
                savers.append(start_saver(session, folder))
                harness.wait_until(lambda: (folder / name(index)).exists(), 20, f"the bitmap {name(index)}")
            for index in (1, 3):
                os.killpg(savers[index - 1].pid, signal.SIGKILL)
                savers[index - 1].wait(10)
            self.assertTrue((folder / name(3)).exists())

            # The next start takes the first name over and removes the killed third's bitmap.
            sixth = start_saver(sessions[5], folder)
            harness.wait_until(lambda: not (folder / name(3)).exists(), 10, "the left bitmap to go")
            self.assertFalse((folder / f".{name(3)}.owner").exists(), "the left owner mark stays")
            for index in (2, 4, 5):
                self.assertTrue((folder / name(index)).exists(), f"a running saver's {name(index)} went")
            for index, session in ((2, sessions[1]), (4, sessions[3]), (5, sessions[4])):
                test_faults.end_with_key(self, session, savers[index - 1])
            test_faults.end_with_key(self, sessions[5], sixth)
            self.assertEqual(leftovers(folder), [])
            self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists())


class RefusingFileSystems(unittest.TestCase):
    def cycle_on(self, *refusals):
        fs = RefusingFileSystem(self, *refusals)
        folder, underneath = fs.program_folder()
        settings = (underneath / harness.SETTINGS_NAME).read_bytes()
        with harness.XSession(64, 48) as x:
            saver = start_saver(x, folder)
            # Counted underneath: the mount's attributes may be cached.
            cycles(underneath / harness.TEMPORARY_BITMAP, saver, 5, timeout=30)
            test_faults.end_with_key(self, x, saver)
        self.assertEqual(leftovers(underneath), [])
        self.assertFalse((underneath / harness.TEMPORARY_BITMAP).exists())
        self.assertEqual((underneath / harness.SETTINGS_NAME).read_bytes(), settings)

    def test_without_locks_the_saver_cycles_and_leaves_no_temporary_files(self):
        self.cycle_on("--refuse-locks")

    def test_without_locks_the_dialog_saves(self):
        fs = RefusingFileSystem(self, "--refuse-locks")
        folder, underneath = fs.program_folder()
        with harness.XSession(*test_settings_dialog.SCREEN) as x:
            proc, origin = open_dialog(x, folder)
            click(x, origin, test_settings_dialog.MARKS[1])
            click(x, origin, test_settings_dialog.SAVE)
            self.assertEqual(x.wait_exit(proc, 10), 0, x.log("zolen"))
        self.assertIn("BGM区分= 1".encode("cp932"), (underneath / harness.SETTINGS_NAME).read_bytes())
        self.assertEqual(leftovers(underneath), [])

    def test_without_modes_the_saver_cycles(self):
        self.cycle_on("--refuse-modes")


class ServerDeath(unittest.TestCase):
    def test_the_x_server_killed_deletes_the_bitmap(self):
        with harness.XSession(64, 48) as x:
            folder = x.program_folder(test_faults.SETTINGS)
            saver = start_saver(x, folder)
            cycles(folder / harness.TEMPORARY_BITMAP, saver, 3)
            os.killpg(x.server.pid, signal.SIGKILL)
            self.assertEqual(x.wait_exit(saver, 10), 1, x.log("zolen"))
            self.assertIn("X server went away", x.log("zolen"))
            self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists(), "the bitmap is left behind")
            self.assertEqual(leftovers(folder), [])


class PrivateFolders(unittest.TestCase):
    def test_a_world_writable_runtime_folder_of_another_user_is_passed_over(self):
        require_root("giving a folder to another user")
        with harness.XSession(64, 48) as x:
            folder = x.program_folder(test_faults.SETTINGS)
            x.make_unwritable(folder)
            runtime = x.tmp / "runtime-of-nobody"
            runtime.mkdir()
            os.chown(runtime, NOBODY, NOBODY)
            os.chmod(runtime, 0o777)
            cache = x.tmp / "cache"
            x.env.update(XDG_RUNTIME_DIR=str(runtime), XDG_CACHE_HOME=str(cache),
                         XDG_CONFIG_HOME=str(x.tmp / "config"), HOME=str(x.tmp))
            saver = start_saver(x, folder)
            cycles(cache / "zolen" / harness.TEMPORARY_BITMAP, saver, 3)
            self.assertEqual(list(runtime.iterdir()), [], "something was made in the other user's folder")
            self.assertEqual(os.stat(cache / "zolen").st_mode & 0o777, 0o700)
            test_faults.end_with_key(self, x, saver)
            self.assertFalse((cache / "zolen" / harness.TEMPORARY_BITMAP).exists())


class ReadOnlySettings(unittest.TestCase):
    def test_the_dialog_does_not_replace_a_read_only_settings_file_and_says_so(self):
        if shutil.which("setpriv") is None:
            raise unittest.SkipTest("setpriv is missing to run the dialog as nobody")
        try:
            pwd.getpwuid(NOBODY)
        except KeyError:
            raise unittest.SkipTest("no user nobody") from None
        with harness.XSession(*test_settings_dialog.SCREEN) as x:
            folder = x.program_folder(list(zip(test_settings_dialog.KEYS, (0, 0, "", 6))))
            settings = folder / harness.SETTINGS_NAME
            before = settings.read_bytes()
            home = x.tmp / "home-of-nobody"
            home.mkdir()
            for path in (folder, settings, home):
                os.chown(path, NOBODY, NOBODY)
            os.chmod(settings, 0o444)
            open_path_for(NOBODY, folder)
            env = {k: v for k, v in x.env.items() if not k.startswith("XDG_")}
            env["HOME"] = str(home)
            prefix = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"]
            proc, origin = open_dialog(x, folder, prefix, env)
            click(x, origin, test_settings_dialog.MARKS[1])  # a change to save
            click(x, origin, test_settings_dialog.SAVE)
            harness.wait_until(lambda: len(test_settings_dialog.dialog_windows(x)) == 2, 10,
                               "the message that the settings cannot be saved")
            keep(x, x.screenshot(), "settings_read_only")
            self.assertEqual(settings.read_bytes(), before)
            self.assertEqual(os.stat(settings).st_mode & 0o777, 0o444)
            x.xdotool("key", "Return")
            self.assertEqual(x.wait_exit(proc, 10), 0, x.log("zolen"))
            self.assertEqual(settings.read_bytes(), before)
            self.assertEqual(leftovers(folder), [])


if __name__ == "__main__":
    unittest.main()
