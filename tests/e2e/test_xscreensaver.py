"""The saver run by XScreenSaver: inside another client's window at its size,
taking no grab, deaf to input, ended by SIGTERM; then under Debian's real
xscreensaver daemon, run as an unprivileged user with a private home.

A screenshot of the daemon's blanked screen is kept as
<ZOLEN_BUILD_DIR>/artifacts/xscreensaver.png, one of its settings program
showing Zolen's description as xscreensaver_settings.png.
"""

import os
import pwd
import shutil
import subprocess
import time
import unittest
from pathlib import Path

import harness
import xclient
import xcover
from test_saver import is_entry_frame

HOST = (40, 30, 320, 240)  # left, top, width, height


def light_field_in(shot, left, top, width, height):
    """The host's area shows a light field (row 0 and column 0 black, many colours)."""
    return is_entry_frame(shot.region(left, top, width, height))


class InsideAnotherWindow(unittest.TestCase):
    def setUp(self):
        self.x = self.enterContext(harness.XSession(640, 480))
        self.desktop = harness.test_pattern(640, 480)
        self.x.show_desktop(self.desktop)

    def open_host(self):
        left, top, width, height = HOST
        self.x.spawn(["xclock", "-bw", "0", "-title", "host", "-geometry", f"{width}x{height}+{left}+{top}"],
                     "host")
        return harness.wait_until(lambda: self.x.viewable_windows("host"), 10, "the host window")[0]

    def test_each_way_xscreensaver_names_the_window(self):
        ways = [
            ("-window-id in hexadecimal", lambda host: (["-window-id", hex(host)], {})),
            ("--window-id in decimal", lambda host: (["--window-id", str(host)], {})),
            ("--root with XSCREENSAVER_WINDOW", lambda host: (["--root"], {"XSCREENSAVER_WINDOW": hex(host)})),
            ("-root with XSCREENSAVER_WINDOW", lambda host: (["-root"], {"XSCREENSAVER_WINDOW": hex(host)})),
        ]
        left, top, width, height = HOST
        for name, invocation in ways:
            with self.subTest(name):
                host = self.open_host()
                folder = self.x.program_folder({"描画密度": 6})
                args, env = invocation(host)
                saver = self.x.spawn([folder / harness.BINARY_NAME, *args], "hosted",
                                     env=dict(self.x.env, **env), cwd=folder)
                shot = harness.wait_until(
                    lambda: (lambda s: light_field_in(s, *HOST) and s)(self.x.screenshot()), 20,
                    "a light field inside the host", 0.05)
                # Nothing outside the host changes.
                self.assertEqual(shot.region(left + width, top, 8, height),
                                 self.desktop.region(left + width, top, 8, height))
                self.assertEqual(shot.region(0, 0, 640, top), self.desktop.region(0, 0, 640, top))
                # No grab: another client can take keyboard and pointer; input does not end it.
                self.assertTrue(xclient.grabs_free(self.x.display))
                self.x.xdotool("mousemove", str(left + 10), str(top + 10))
                self.x.xdotool("mousemove", str(left + 100), str(top + 90), "click", "1", "key", "a")
                time.sleep(1)
                self.assertIsNone(saver.poll(), "input ended the saver")
                saver.terminate()
                self.assertEqual(self.x.wait_exit(saver, 5), 0, self.x.log("hosted"))
                self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists())
                self.x.xdotool("search", "--name", "^host$", "windowkill", check=False)
                harness.wait_until(lambda: not self.x.viewable_windows("host"), 10, "the host to go")

    def test_it_rests_while_the_window_it_draws_into_is_covered_or_unmapped(self):
        host = self.open_host()
        folder = self.x.program_folder({"描画密度": 6})
        bitmap = folder / harness.TEMPORARY_BITMAP
        saver = self.x.spawn([folder / harness.BINARY_NAME, "-window-id", hex(host)], "hosted", cwd=folder)
        harness.wait_until(lambda: light_field_in(self.x.screenshot(), *HOST), 20, "a light field inside the host")

        def written():
            return bitmap.stat().st_mtime_ns, bitmap.stat().st_ino

        def assert_rests(why):
            time.sleep(1.0)  # the frame and the bitmap under way
            before, cpu = written(), harness.cpu_seconds(saver.pid)
            time.sleep(4.0)
            self.assertEqual(written(), before, f"the bitmap was written {why}")
            self.assertLess(harness.cpu_seconds(saver.pid) - cpu, 0.03, f"the saver works {why}")
            return before

        with xcover.Client(self.x.display) as client:
            client.map_cover()
            rested = assert_rests("with the window covered")
            client.unmap_cover()
            harness.wait_until(lambda: written() != rested, 10, "the next bitmap once uncovered")
        self.x.xdotool("windowunmap", str(host))
        rested = assert_rests("with the window unmapped")
        self.x.xdotool("windowmap", str(host))
        harness.wait_until(lambda: written() != rested, 10, "the next bitmap once mapped again")
        saver.terminate()
        self.assertEqual(self.x.wait_exit(saver, 5), 0, self.x.log("hosted"))

    def test_a_window_id_that_is_no_number_or_no_window_ends_with_a_message(self):
        folder = self.x.program_folder()
        for args in (["-window-id", "zz"], ["-window-id", "0x7fffff00"]):
            with self.subTest(args[1]):
                proc = self.x.start(args, folder, name="bad-id")
                self.assertEqual(self.x.wait_exit(proc, 10), 1)
                self.assertIn("Zolen:", self.x.log("bad-id"))


def _unprivileged_user():
    try:
        return pwd.getpwnam("nobody")
    except KeyError:
        raise unittest.SkipTest("no user 'nobody' to run the daemon as") from None


class UnderTheDaemon(unittest.TestCase):
    """Debian's xscreensaver, as `nobody`, with a home whose .xscreensaver lists only Zolen."""

    def setUp(self):
        if not shutil.which("xscreensaver") or not shutil.which("setpriv"):
            raise unittest.SkipTest("xscreensaver or setpriv is missing")
        self.user = _unprivileged_user()
        # Large enough for the whole settings window, preview included.
        self.x = self.enterContext(harness.XSession(1024, 768))
        self.x.show_desktop(harness.test_pattern(1024, 768))
        os.chmod(self.x.tmp, 0o711)  # the user reaches its own folders inside
        self.home = self.x.tmp / "home"
        self.home.mkdir()
        self.folder = self.x.program_folder()
        (self.home / ".xscreensaver").write_text(
            "mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\nsplash: False\n"
            "timeout: 0:30:00\n"
            f'programs: "Zolen" {self.folder / harness.BINARY_NAME} --root \\n\n')
        for path in (self.home, self.home / ".xscreensaver", self.folder, self.folder / harness.BINARY_NAME):
            os.chown(path, self.user.pw_uid, self.user.pw_gid)

    def as_user(self, argv, path="/usr/bin:/bin"):
        return ["setpriv", f"--reuid={self.user.pw_uid}", f"--regid={self.user.pw_gid}", "--clear-groups",
                "env", "-i", f"HOME={self.home}", f"DISPLAY={self.x.display}", f"PATH={path}", *argv]

    def command(self, *args):
        return subprocess.run(self.as_user(["xscreensaver-command", *args]), capture_output=True,
                              timeout=20).returncode

    def savers(self):
        """Pids of the program started from this test's folder."""
        found = []
        for entry in Path("/proc").iterdir():
            try:
                if entry.name.isdigit() and Path(os.readlink(entry / "exe")).parent == self.folder:
                    found.append(int(entry.name))
            except OSError:
                pass
        return found

    def start_daemon(self):
        self.x.spawn(self.as_user(["xscreensaver", "-no-splash"]), "xscreensaver", cwd="/")
        harness.wait_until(lambda: self.command("-time") == 0, 20, "the daemon to answer", 0.2)

    def test_activate_shows_light_fields_and_deactivate_ends_the_program(self):
        self.start_daemon()
        self.assertEqual(self.command("-activate"), 0)
        shot = harness.wait_until(lambda: (lambda s: is_entry_frame(s) and s)(self.x.screenshot()), 30,
                                  "light fields on the blanked screen", 0.05)
        artifacts = Path(os.environ.get("ZOLEN_BUILD_DIR", self.x.tmp)) / "artifacts"
        artifacts.mkdir(parents=True, exist_ok=True)
        harness.write_ppm(self.x.tmp / "xscreensaver.ppm", shot)
        subprocess.run(["convert", str(self.x.tmp / "xscreensaver.ppm"), str(artifacts / "xscreensaver.png")],
                       check=True)
        self.assertEqual(len(self.savers()), 1, self.x.log("xscreensaver"))
        self.assertTrue((self.folder / harness.TEMPORARY_BITMAP).exists())

        self.assertEqual(self.command("-deactivate"), 0)
        harness.wait_until(lambda: not self.savers(), 10, "the program to end")
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()), [harness.BINARY_NAME],
                         "something was left in the program's folder")

    def test_the_settings_preview_shows_light_fields_and_ends_with_the_settings(self):
        self.start_daemon()
        settings = self.x.spawn(self.as_user(["xscreensaver-settings"]), "settings", cwd="/")
        window = harness.wait_until(lambda: self.x.viewable_windows(harness.SAVER_TITLE), 30,
                                    "the saver inside the settings' preview")[0]
        info = self.x.window_info(window)
        self.assertLess(info["width"], self.x.width, "the preview is drawn at the preview's size")
        harness.wait_until(
            lambda: light_field_in(self.x.screenshot(), info["x"], info["y"], info["width"], info["height"]),
            20, "a light field in the preview", 0.05)
        settings.terminate()
        harness.wait_until(lambda: not self.savers(), 10, "the preview to end with the settings")
        self.assertEqual(sorted(p.name for p in self.folder.iterdir()), [harness.BINARY_NAME])

    def test_the_settings_program_reads_the_description_the_package_installs(self):
        """The settings program looks for <config folder>/<command's first word in lower case>.xml;
        it is shown the installed files in place of its own folder (a private mount) and says
        with --debug which file it read."""
        config = Path("/usr/share/xscreensaver/config")
        if os.geteuid() != 0 or not shutil.which("unshare") or not config.is_dir():
            raise unittest.SkipTest("a private mount needs root, unshare and XScreenSaver's config folder")
        build = os.environ.get("ZOLEN_BUILD_DIR")
        if not build:
            raise unittest.SkipTest("ZOLEN_BUILD_DIR is not set")
        prefix = self.x.tmp / "installed"
        subprocess.run(["cmake", "--install", build, "--prefix", str(prefix)], check=True, capture_output=True,
                       timeout=60)
        installed = prefix / "share" / "xscreensaver" / "config"
        # The command as the README gives it: the program found through the PATH.
        (self.home / ".xscreensaver").write_text(
            "mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\nsplash: False\n"
            'timeout: 0:30:00\nprograms: "Zolen" Zolen.scr --root \\n\n')
        os.chown(self.home / ".xscreensaver", self.user.pw_uid, self.user.pw_gid)
        self.start_daemon()
        argv = self.as_user(["xscreensaver-settings", "--debug"], path=f"{self.folder}:/usr/bin:/bin")
        self.x.spawn(["unshare", "--mount", "--propagation", "private", "sh", "-c",
                      'mount --bind "$0" "$1" && shift && exec "$@"', installed, config, *argv],
                     "settings", cwd="/")
        wanted = config / "zolen.scr.xml"
        log = lambda: self.x.log("settings")
        harness.wait_until(lambda: str(wanted) in log(), 30, "the settings program to look for the description")
        self.assertIn(f"reading {wanted}...", log())
        self.assertNotIn("does not exist", log())
        self.assertNotIn("WARNING", log())
        # Its preview runs the program found through the PATH.
        harness.wait_until(lambda: self.x.viewable_windows(harness.SAVER_TITLE), 30, "the preview")
        artifacts = Path(os.environ.get("ZOLEN_BUILD_DIR", self.x.tmp)) / "artifacts"
        artifacts.mkdir(parents=True, exist_ok=True)
        harness.write_ppm(self.x.tmp / "settings.ppm", self.x.screenshot())
        subprocess.run(["convert", str(self.x.tmp / "settings.ppm"), str(artifacts / "xscreensaver_settings.png")],
                       check=True)


if __name__ == "__main__":
    unittest.main()
