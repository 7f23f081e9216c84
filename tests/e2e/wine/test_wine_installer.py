"""The Windows installer under Wine, run silently as an administrator's
deployment runs it: for the current user and for all users it copies Zolen.scr,
makes it the chosen screen saver (HKCU\\Control Panel\\Desktop, SCRNSAVE.EXE)
and lists its uninstaller among the installed programs; the uninstaller, run
silently with the command the list gives, removes all of it, what the saver
keeps beside itself, and the user's %APPDATA%\\Zolen and %LOCALAPPDATA%\\Zolen
folders. A silent upgrade ends a running saver or settings dialog of the
installation and replaces its program; one whose program a preview still holds ends with the
"restart needed" status 3010 and the replacement pending."""

import os
import re
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))

import wine_harness  # noqa: E402
from wine_harness import harness  # noqa: E402

DESKTOP = r"HKCU\Control Panel\Desktop"
UNINSTALL = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Zolen"
SESSION_MANAGER = r"HKLM\System\CurrentControlSet\Control\Session Manager"
# ERROR_SUCCESS_REBOOT_REQUIRED, as a Unix parent of Wine sees it: its low 8 bits.
RESTART_NEEDED = 3010 & 0xFF


def installer():
    build = os.environ.get("ZOLEN_BUILD_DIR")
    found = sorted(Path(build or ".").glob("Zolen-*-setup.exe")) if build else []
    if not found:
        raise unittest.SkipTest("ZOLEN_BUILD_DIR holds no Zolen-<version>-setup.exe")
    return found[-1]


class WineInstallerTest(wine_harness.PrefixTestCase):
    @classmethod
    def setUpClass(cls):
        cls.setup = installer()
        cls.binary = Path(os.environ["ZOLEN_BINARY"])
        super().setUpClass()

    def setUp(self):
        self.x = self.enterContext(self.wine.session())

    def wine_run(self, *args, timeout=120):
        return subprocess.run(["wine", *map(str, args)], env=self.x.env, capture_output=True, timeout=timeout)

    def registry_value(self, key, name):
        done = self.wine_run("reg", "query", key, "/v", name)
        found = re.search(rf"^\s+{re.escape(name)}\s+REG_\w+\s+(.*?)\s*$", done.stdout.decode("utf-8", "replace"),
                          re.M)
        return found.group(1) if found else None

    def unix_path(self, windows_path):
        done = subprocess.run(["winepath", "-u", windows_path], env=self.x.env, capture_output=True, timeout=60)
        return Path(done.stdout.decode().strip())

    def folder_of(self, variable):
        done = self.wine_run("cmd", "/c", "echo", f"%{variable}%")
        return done.stdout.decode("utf-8", "replace").strip()

    def install_an_earlier_program(self):
        """Installs for the current user, then makes the installed file differ from the
        new one, as an earlier version's does; returns its Windows path and its Unix path."""
        done = self.wine_run(self.setup, "/S", "/CurrentUser")
        self.assertEqual(done.returncode, 0, done.stderr.decode("utf-8", "replace")[-2000:])
        saver = self.folder_of("LOCALAPPDATA") + r"\Programs\Zolen\Zolen.scr"
        installed = self.unix_path(saver)
        installed.write_bytes(self.binary.read_bytes() + b"an earlier version")
        return saver, installed

    def test_a_silent_install_for_one_and_for_all_users_and_its_uninstaller(self):
        system = self.folder_of("SystemRoot") + r"\system32"
        programs = self.folder_of("LOCALAPPDATA") + r"\Programs\Zolen"
        cases = {"CurrentUser": ("HKCU", programs + r"\Zolen.scr", programs),
                 "AllUsers": ("HKLM", system + r"\Zolen.scr", self.folder_of("ProgramW6432") + r"\Zolen")}
        for mode, (hive, saver, folder) in cases.items():
            with self.subTest(mode=mode):
                done = self.wine_run(self.setup, "/S", f"/{mode}")
                self.assertEqual(done.returncode, 0, done.stderr.decode("utf-8", "replace")[-2000:])
                self.assertEqual(self.unix_path(saver).read_bytes(), self.binary.read_bytes())
                self.assertEqual(self.registry_value(DESKTOP, "SCRNSAVE.EXE"), saver)
                key = rf"{hive}\{UNINSTALL}"
                self.assertEqual(self.registry_value(key, "DisplayName"), "Zolen")
                self.assertRegex(self.registry_value(key, "DisplayVersion"), r"^\d+\.\d+\.\d+$")
                uninstall = self.registry_value(key, "QuietUninstallString")
                self.assertEqual(uninstall, f'"{folder}\\Uninstall.exe" /{mode} /S')

                size = self.registry_value(key, "EstimatedSize")
                self.assertIsNotNone(size, "no EstimatedSize")
                self.assertGreaterEqual(int(size, 16), self.binary.stat().st_size // 1024)
                self.assertLess(int(size, 16), 4 * self.binary.stat().st_size // 1024)

                # What the program leaves beside itself where it can write there.
                beside = self.unix_path(saver).parent
                kept = [beside / name for name in ("Zolen.ini", "Zolen_Mas.bmp", "Zolen_Mas-2.bmp")]
                for made in kept:
                    made.write_bytes(b"x")
                # What the program leaves for the user who ran it.
                settings = self.unix_path(self.folder_of("APPDATA") + r"\Zolen")
                bitmaps = self.unix_path(self.folder_of("LOCALAPPDATA") + r"\Zolen")
                for made in (settings / "Zolen.ini", bitmaps / "Zolen_Mas.bmp"):
                    made.parent.mkdir(parents=True, exist_ok=True)
                    made.write_bytes(b"x")

                program, *arguments = re.findall(r'"[^"]*"|\S+', uninstall)
                self.assertEqual(self.wine_run(program.strip('"'), *arguments).returncode, 0)
                # The uninstaller goes on from a copy of itself: wait until it has done.
                deadline = time.monotonic() + 90
                while self.registry_value(key, "DisplayName") is not None and time.monotonic() < deadline:
                    time.sleep(0.5)
                self.wine.stop_server(self.x.env)
                self.assertIsNone(self.registry_value(key, "DisplayName"))
                self.assertIsNone(self.registry_value(DESKTOP, "SCRNSAVE.EXE"))
                for gone in (saver, folder + r"\Uninstall.exe", folder):
                    self.assertFalse(self.unix_path(gone).exists(), gone)
                for gone in kept:
                    self.assertFalse(gone.exists(), gone)
                if beside.exists():
                    self.assertEqual([p.name for p in beside.iterdir() if "zolen" in p.name.lower()], [])
                self.assertFalse(settings.exists())
                self.assertFalse(bitmaps.exists())

    def test_a_silent_upgrade_ends_the_running_saver_or_dialog_and_replaces_its_program(self):
        for switch, title in (("/s", harness.SAVER_TITLE), ("/c", "Zolenの設定")):
            with self.subTest(switch=switch):
                saver, installed = self.install_an_earlier_program()
                running = self.x.start_program(saver, [switch], "zolen" + switch[1])
                harness.wait_until(lambda: self.x.find_windows(title), 60, f"the running {title}")
                done = self.wine_run(self.setup, "/S", "/CurrentUser")
                self.assertEqual(done.returncode, 0, done.stderr.decode("utf-8", "replace")[-2000:])
                self.assertEqual(installed.read_bytes(), self.binary.read_bytes())
                self.assertEqual(self.x.wait_exit(running, 20), 0, self.x.log("zolen" + switch[1]))

    def test_a_program_still_in_use_is_replaced_at_the_restart_and_the_status_says_so(self):
        saver, installed = self.install_an_earlier_program()
        earlier = installed.read_bytes()
        # A preview, which the installer leaves alone, holds the program.
        self.x.start_program(wine_harness.test_program("preview_host"), ["host", "200", "150", "60"], "host")
        handle = harness.wait_until(lambda: re.search(r"^host (-?\d+)\r?$", self.x.log("host", "out"), re.M), 30,
                                    "the host window").group(1)
        preview = self.x.start_program(saver, [f"/p:{handle}"], "preview")
        time.sleep(5)
        self.assertIsNone(preview.poll(), self.x.log("preview"))
        self.addCleanup(self.wine_run, "reg", "delete", SESSION_MANAGER, "/v", "PendingFileRenameOperations", "/f")
        done = self.wine_run(self.setup, "/S", "/CurrentUser")
        self.assertEqual(done.returncode, RESTART_NEEDED, done.stderr.decode("utf-8", "replace")[-2000:])
        pending = self.registry_value(SESSION_MANAGER, "PendingFileRenameOperations") or ""
        self.assertIn(r"programs\zolen\zolen.scr", pending.lower())
        self.assertEqual(installed.read_bytes(), earlier)


if __name__ == "__main__":
    unittest.main()
