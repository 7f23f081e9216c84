"""Running the Windows program under Wine on the private servers of harness.XSession.

A test class makes one Wine prefix in a temporary folder (wineboot once) and
runs each of its tests in it::

    class SaverTest(wine_harness.PrefixTestCase):
        def test_x(self):
            with self.wine.session(640, 480) as x:
                folder = x.program_folder({"描画密度": 6})
                saver = x.start(["/s"], folder)

The prefix's X11 driver manages no window (Managed=N), so hiding a window does
not wait for a window manager that is not there. The system locale is Wine's
view of LANG; Japanese and English ones are made by localedef into the prefix's
folder, so the machine needs no generated locales.
"""

import contextlib
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import harness  # noqa: E402

LOCALES = {"ja": ("ja_JP", "ja_JP.UTF-8"), "en": ("en_US", "en_US.UTF-8")}


def _wine_env(base, prefix, locale_dir, lang):
    env = dict(base)
    env.update(WINEPREFIX=str(prefix), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               LOCPATH=str(locale_dir), LANG=LOCALES[lang][1], LC_ALL=LOCALES[lang][1])
    return env


class WinePrefix:
    """A Wine prefix in a temporary folder, removed by `close` (or at exit)."""

    def __init__(self):
        self.folder = Path(tempfile.mkdtemp(prefix="zolen-wine-"))
        self.prefix = self.folder / "prefix"
        self.locales = self.folder / "locales"
        self.locales.mkdir()
        for source, name in LOCALES.values():
            subprocess.run(["localedef", "-i", source, "-f", "UTF-8", str(self.locales / name)],
                           check=False, capture_output=True, timeout=120)
        env = _wine_env(os.environ, self.prefix, self.locales, "en")
        env.pop("DISPLAY", None)
        subprocess.run(["wineboot", "--init"], env=env, capture_output=True, timeout=300, check=True)
        subprocess.run(["wine", "reg", "add", r"HKCU\Software\Wine\X11 Driver", "/v", "Managed",
                        "/d", "N", "/f"], env=env, capture_output=True, timeout=120, check=True)
        self.stop_server(env)

    def import_registry(self, text):
        """Imports `text`, a registry file in regedit's format, into the prefix."""
        env = _wine_env(os.environ, self.prefix, self.locales, "en")
        env.pop("DISPLAY", None)
        registry = self.folder / "import.reg"
        registry.write_text(text, encoding="utf-16")
        subprocess.run(["wine", "regedit", "/S", str(registry)], env=env, capture_output=True, timeout=120,
                       check=True)
        self.stop_server(env)

    def stop_server(self, env=None):
        env = env or _wine_env(os.environ, self.prefix, self.locales, "en")
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=60, check=False)
        subprocess.run(["wineserver", "-w"], env=env, capture_output=True, timeout=60, check=False)

    def close(self):
        self.stop_server()
        shutil.rmtree(self.folder, ignore_errors=True)

    @contextlib.contextmanager
    def session(self, width=640, height=480, with_sound=False, lang="en", monitors=None):
        """An XSession whose programs run under Wine in this prefix with the system locale `lang`."""
        with WineSession(self, lang, width=width, height=height, with_sound=with_sound, monitors=monitors) as x:
            try:
                yield x
            finally:
                self.stop_server(x.env)


class WineSession(harness.XSession):
    """harness.XSession whose `start` runs the Windows program (and `wine` anything)."""

    def __init__(self, wine, lang, **kwargs):
        super().__init__(**kwargs)
        self.wine = wine
        self.lang = lang

    def __enter__(self):
        super().__enter__()
        self.env = _wine_env(self.env, self.wine.prefix, self.wine.locales, self.lang)
        return self

    def start(self, args, folder, name="zolen"):
        return self.spawn(["wine", Path(folder) / harness.BINARY_NAME, *args], name, cwd=folder)

    def start_program(self, program, args, name):
        """Runs another Windows program (a test helper) under Wine."""
        return self.spawn(["wine", program, *args], name)


class PrefixTestCase(unittest.TestCase):
    """Tests that share one Wine prefix (`self.wine`), made before them and removed after."""

    @classmethod
    def setUpClass(cls):
        cls.wine = WinePrefix()

    @classmethod
    def tearDownClass(cls):
        cls.wine.close()


def windows_path(path):
    """`path` as the Windows program sees it: Wine's drive Z: is the root folder."""
    return "Z:" + str(path).replace("/", "\\")


def test_program(name):
    """The path of the Windows test helper `name` (tests/win32/<name>.cpp) of this build."""
    path = Path(os.environ.get("ZOLEN_BUILD_DIR", "")) / "tests" / f"{name}.exe"
    if not path.is_file():
        raise AssertionError(f"{path} is missing: build the Windows program with scripts/build-windows.sh")
    return path


def keep_screenshot(image, name):
    """Keeps `image` as <build>/wine-screenshots/<name>.png for people to look at."""
    build = os.environ.get("ZOLEN_BUILD_DIR")
    if not build:
        return
    folder = Path(build) / "wine-screenshots"
    folder.mkdir(exist_ok=True)
    ppm = folder / f"{name}.ppm"
    harness.write_ppm(ppm, image)
    subprocess.run(["convert", str(ppm), str(folder / f"{name}.png")], capture_output=True, timeout=60)
    ppm.unlink()
