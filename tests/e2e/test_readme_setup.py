"""The README's set-up commands as a newcomer types them: each command block of
its set-up sections alone, in a fresh clone of the repository (its committed
state) with no build/ folder, its lines in the README's order.

`scripts/run.sh /s` runs the saver on a private Xvfb and is ended with a key;
`scripts/test.sh`, the whole test run that CI itself is, is left out; the
package's installation is simulated (`apt-get install --simulate`), so that
nothing is installed on this machine. The clones share a compiler cache of
this test's own (ccache), so that the same sources are compiled once.
"""

import os
import re
import shutil
import subprocess
import tempfile
import unittest
from pathlib import Path

import harness

SOURCE = Path(__file__).resolve().parents[2]
SECTIONS = ("## Set-up on a fresh Debian 12 machine", "## The Windows program", "## Installing on Linux")
# What each command leaves that the README names.
RESULTS = {
    "scripts/run.sh": "build/release/app/Zolen.scr",
    "scripts/build-windows.sh": "build/windows/Zolen.scr",
    "cpack -G DEB": "build/release/zolen_1.1.0_amd64.deb",
}
BUILD_TIMEOUT = 1200


def command_blocks(readme):
    """The indented blocks of the set-up sections, each a list of command lines."""
    blocks = []
    for section in re.split(r"^(?=## )", readme, flags=re.M):
        if not section.startswith(SECTIONS):
            continue
        for block in re.findall(r"(?:^ {4}\S.*\n)+", section, flags=re.M):
            blocks.append([line.strip() for line in block.splitlines()])
    return blocks


def as_run_here(line):
    """The line as this test runs it: an installation only simulated, which needs no sudo."""
    if "apt-get install" not in line:
        return line
    return re.sub(r"^sudo\s+", "", line.replace("apt-get install", "apt-get install --simulate"))


class ReadmeSetUp(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not (SOURCE / ".git").exists() or not shutil.which("git"):
            raise unittest.SkipTest("not a git checkout")
        cls.blocks = command_blocks((SOURCE / "README.md").read_text(encoding="utf-8"))

    def setUp(self):
        self.clones = Path(tempfile.mkdtemp(prefix="zolen-clones-"))
        self.addCleanup(shutil.rmtree, self.clones, True)
        self.cache = {}
        if shutil.which("ccache"):
            # Paths below the clones' folder count as relative, so each clone finds the others' objects.
            self.cache = dict(CMAKE_C_COMPILER_LAUNCHER="ccache", CMAKE_CXX_COMPILER_LAUNCHER="ccache",
                              CCACHE_DIR=str(self.clones / "ccache"), CCACHE_BASEDIR=str(self.clones),
                              CCACHE_NOHASHDIR="true")

    def fresh_clone(self):
        folder = Path(tempfile.mkdtemp(prefix="clone-", dir=self.clones))
        clone = folder / "zolen"
        subprocess.run(["git", "clone", "--quiet", str(SOURCE), str(clone)], check=True, timeout=120)
        self.assertFalse((clone / "build").exists())
        return clone

    def run_line(self, clone, line, log):
        with open(log, "ab") as out:
            done = subprocess.run(["bash", "-c", line], cwd=clone, stdout=out, stderr=subprocess.STDOUT,
                                  stdin=subprocess.DEVNULL, env=dict(os.environ, **self.cache),
                                  timeout=BUILD_TIMEOUT)
        self.assertEqual(done.returncode, 0, f"{line!r} failed:\n" + log.read_text(errors="replace")[-4000:])

    def run_saver_line(self, clone, line, log):
        """run.sh builds, then starts the saver on the session's display; a key ends it."""
        with harness.XSession(640, 480) as x:
            proc = x.spawn(["bash", "-c", line], "run", cwd=clone, env=dict(x.env, **self.cache))
            harness.wait_until(lambda: proc.poll() is not None or x.find_windows(harness.SAVER_TITLE),
                               BUILD_TIMEOUT, "the saver's window", 1)
            self.assertIsNone(proc.poll(), f"{line!r} ended early:\n" + x.log("run", "out")[-3000:]
                              + x.log("run")[-3000:])
            x.xdotool("key", "a")
            self.assertEqual(x.wait_exit(proc, 20), 0, x.log("run"))
            log.write_text(x.log("run", "out") + x.log("run"))

    def test_each_set_up_block_works_alone_in_a_fresh_clone(self):
        self.assertGreaterEqual(len(self.blocks), 3, "the README's set-up sections hold no commands")
        for block in self.blocks:
            with self.subTest(block[0]):
                if any("scripts/test.sh" in line for line in block):
                    continue  # the whole test run: CI runs it already
                clone = self.fresh_clone()
                log = clone.parent / "commands.log"
                for line in block:
                    if line.startswith("scripts/run.sh"):
                        self.run_saver_line(clone, line, log)
                    else:
                        self.run_line(clone, as_run_here(line), log)
                    for command, result in RESULTS.items():
                        if command in line:
                            self.assertTrue((clone / result).is_file(), f"{line!r} left no {result}")
                shutil.rmtree(clone.parent, True)  # its builds are large


if __name__ == "__main__":
    unittest.main()
