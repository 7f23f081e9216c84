"""The Debian package: built with CPack from the build tree, unpacked into a
scratch root with dpkg-deb -x and run from there with its folder read-only, as
an installed copy is. The dialog saves into the user's configuration folder
and the saver cycles with its bitmap in the user's runtime folder.

The package is kept as <ZOLEN_BUILD_DIR>/artifacts/zolen_<version>_<arch>.deb.
"""

import os
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import harness
import test_settings_dialog as dialog
from test_saver import is_entry_frame

EXPECTED_FILES = [
    "./usr/bin/Zolen.scr",
    "./usr/share/applications/zolen.desktop",
    "./usr/share/icons/hicolor/scalable/apps/zolen.svg",
    "./usr/share/man/man1/Zolen.scr.1.gz",
    "./usr/share/doc/zolen/copyright",
    "./usr/share/doc/zolen/changelog.gz",
    "./usr/share/xscreensaver/config/zolen.scr.xml",
]


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        build = os.environ.get("ZOLEN_BUILD_DIR")
        if not build or not (Path(build) / "CPackConfig.cmake").is_file():
            raise unittest.SkipTest("ZOLEN_BUILD_DIR holds no CPackConfig.cmake")
        cls.packages = Path(tempfile.mkdtemp(prefix="zolen-package-"))
        done = subprocess.run(["cpack", "-G", "DEB", "--config", str(Path(build) / "CPackConfig.cmake"),
                               "-B", str(cls.packages)], capture_output=True, timeout=300)
        if done.returncode != 0:
            shutil.rmtree(cls.packages)
            raise AssertionError("cpack failed: " + done.stdout.decode()[-2000:] + done.stderr.decode()[-2000:])
        cls.deb = next(cls.packages.glob("zolen_*.deb"))
        artifacts = Path(build) / "artifacts"
        artifacts.mkdir(exist_ok=True)
        shutil.copy2(cls.deb, artifacts / cls.deb.name)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.packages, True)

    def setUp(self):
        self.x = self.enterContext(harness.XSession(*dialog.SCREEN))

    def dpkg_deb(self, *args):
        return subprocess.run(["dpkg-deb", *args], capture_output=True, check=True, timeout=60).stdout.decode()

    def test_the_readme_manual_page_and_changelog_name_the_version_that_is_built(self):
        version = self.dpkg_deb("-f", self.deb, "Version").strip()
        readme = (Path(__file__).resolve().parents[2] / "README.md").read_text()
        self.assertIn(f"sudo apt-get install ./build/release/{self.deb.name}", readme)
        self.assertIn(f"_{version}_", self.deb.name)
        root = self.x.tmp / "root"
        self.dpkg_deb("-x", self.deb, root)
        page, changelog = (subprocess.run(["gzip", "-dc", str(root / name)], capture_output=True, check=True)
                           .stdout.decode() for name in ("usr/share/man/man1/Zolen.scr.1.gz",
                                                         "usr/share/doc/zolen/changelog.gz"))
        self.assertIn(f'"Zolen {version}"', page.splitlines()[0])
        self.assertTrue(changelog.startswith(f"zolen ({version})"), changelog.splitlines()[0])

    def test_the_package_declares_its_dependencies_and_holds_its_files(self):
        depends = self.dpkg_deb("-f", self.deb, "Depends")
        for library in ("libfltk1.3", "libsdl2-mixer-2.0-0", "libcdio", "libx11-6", "fonts-ipafont-gothic"):
            self.assertIn(library, depends)
        listing = [line.split()[-1] for line in self.dpkg_deb("-c", self.deb).splitlines()]
        for path in EXPECTED_FILES:
            self.assertIn(path, listing)
        root = self.x.tmp / "root"
        self.dpkg_deb("-x", self.deb, root)
        desktop = (root / "usr/share/applications/zolen.desktop").read_text(encoding="utf-8")
        self.assertIn("Name=Zolenの設定\n", desktop)
        self.assertIn("Exec=Zolen.scr /c\n", desktop)

    def test_lintian_finds_no_error_or_warning_and_the_manual_page_is_compressed_reproducibly(self):
        done = subprocess.run(["lintian", "--fail-on", "error,warning", "--no-tag-display-limit", str(self.deb)],
                              capture_output=True, timeout=240)
        self.assertEqual(done.returncode, 0, done.stdout.decode() + done.stderr.decode())
        root = self.x.tmp / "root"
        self.dpkg_deb("-x", self.deb, root)
        for name in ("usr/share/man/man1/Zolen.scr.1.gz", "usr/share/doc/zolen/changelog.gz"):
            header = (root / name).read_bytes()[:10]
            flags, mtime, extra = header[3], int.from_bytes(header[4:8], "little"), header[8]
            # No file name, no time stamp, best compression (gzip -9n).
            self.assertEqual((flags & 0x08, mtime, extra), (0, 0, 2), name)
        page = subprocess.run(["gzip", "-dc", str(root / "usr/share/man/man1/Zolen.scr.1.gz")],
                              capture_output=True, check=True).stdout
        self.assertTrue(page.startswith(b".TH ZOLEN.SCR 1"))

    def test_run_from_a_read_only_folder_it_saves_into_the_users_folders_and_cycles(self):
        root = self.x.tmp / "root"
        self.dpkg_deb("-x", self.deb, root)
        program = root / "usr" / "bin"
        self.x.make_unwritable(program)
        home = self.x.tmp / "home"
        runtime = self.x.tmp / "runtime"
        home.mkdir()
        runtime.mkdir(mode=0o700)
        self.x.env.update(HOME=str(home), XDG_CONFIG_HOME=str(home / "config"), XDG_RUNTIME_DIR=str(runtime))
        self.x.env.pop("XDG_CACHE_HOME", None)

        settings = self.x.start(["/c"], program, name="dialog")
        window = harness.wait_until(lambda: dialog.dialog_windows(self.x), 20, "the settings dialog")[0]
        info = self.x.window_info(window)
        origin = (info["x"], info["y"])
        for point in (dialog.ARROW_UP, dialog.ARROW_UP, dialog.SAVE):
            self.x.xdotool("mousemove", origin[0] + point[0], origin[1] + point[1])
            self.x.xdotool("click", "1")
        self.assertEqual(self.x.wait_exit(settings, 10), 0, self.x.log("dialog"))
        saved = home / "config" / "zolen" / harness.SETTINGS_NAME
        self.assertEqual(saved.read_bytes(), dialog.ini_bytes([" 0", " 0", "", " 8"]))
        self.assertFalse((program / harness.SETTINGS_NAME).exists())

        saver = self.x.start(["/s"], program, name="saver")
        harness.wait_until(lambda: is_entry_frame(self.x.screenshot(), 8), 20, "light fields of density 8")
        bitmap = runtime / "zolen" / harness.TEMPORARY_BITMAP
        self.assertTrue(bitmap.exists())
        self.assertEqual(os.stat(runtime / "zolen").st_mode & 0o777, 0o700)
        self.x.xdotool("key", "a")
        self.assertEqual(self.x.wait_exit(saver, 10), 0, self.x.log("saver"))
        self.assertFalse(bitmap.exists())


if __name__ == "__main__":
    unittest.main()
