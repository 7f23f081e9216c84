"""The saver started by a standard X idle daemon (xautolock), ended by a key."""

import os
import shutil
import subprocess
import unittest
from pathlib import Path

import harness
from test_saver import DENSITY, is_entry_frame


def processes_running(executable):
    """Pids of live processes whose executable is `executable`."""
    pids = []
    for entry in Path("/proc").iterdir():
        if entry.name.isdigit():
            try:
                if os.readlink(entry / "exe") == str(executable):
                    pids.append(int(entry.name))
            except OSError:
                continue
    return pids


@unittest.skipUnless(shutil.which("xautolock"), "xautolock is not installed")
class IdleDaemon(unittest.TestCase):
    def test_xautolock_starts_the_saver_and_a_key_ends_it(self):
        x = self.enterContext(harness.XSession(640, 480))
        x.show_desktop(harness.test_pattern(640, 480))
        folder = x.program_folder({"描画密度": DENSITY})
        binary = folder / harness.BINARY_NAME

        daemon = x.spawn(["xautolock", "-time", "1", "-locker", f"{binary} /s", "-nocloseout", "-nocloseerr"],
                         "xautolock")

        def lock_now():
            self.assertIsNone(daemon.poll(), "xautolock ended: " + x.log("xautolock"))
            done = subprocess.run(["xautolock", "-locknow"], env=x.env, capture_output=True, timeout=10)
            return done.returncode == 0

        def saver_started():
            try:
                harness.wait_until(lambda: x.viewable_windows(harness.SAVER_TITLE), 5, "the saver window")
                return True
            except AssertionError:
                return False

        # -locknow reaches the daemon only once it has announced itself on the
        # display, and one sent while it is still settling may go unanswered:
        # it is sent again until the saver shows (a second saver would end at once).
        harness.wait_until(lambda: lock_now() and saver_started(), 30, "xautolock to start the saver", 0.2)
        harness.wait_until(lambda: len(processes_running(binary)) == 1, 5, "a single saver")
        harness.wait_until(lambda: is_entry_frame(x.screenshot()), 20, "a light field on screen", 0.02)

        x.xdotool("key", "Escape")
        harness.wait_until(lambda: not processes_running(binary), 10, "the saver to end")
        # The server forgets the window once it has handled the closed connection.
        harness.wait_until(lambda: x.find_windows(harness.SAVER_TITLE) == [], 2, "the saver window to go")
        self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists())
        self.assertIsNone(daemon.poll(), "xautolock should outlive the saver")


if __name__ == "__main__":
    unittest.main()
