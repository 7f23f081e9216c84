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

        # -locknow reaches the daemon only once it has announced itself on the display.
        harness.wait_until(lock_now, 15, "xautolock to accept -locknow", 0.2)
        harness.wait_until(lambda: x.viewable_windows(harness.SAVER_TITLE), 15, "the saver window")
        self.assertEqual(len(processes_running(binary)), 1)
        harness.wait_until(lambda: is_entry_frame(x.screenshot()), 20, "a light field on screen", 0.02)

        x.xdotool("key", "Escape")
        harness.wait_until(lambda: not processes_running(binary), 10, "the saver to end")
        self.assertEqual(x.find_windows(harness.SAVER_TITLE), [])
        self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists())
        self.assertIsNone(daemon.poll(), "xautolock should outlive the saver")


if __name__ == "__main__":
    unittest.main()
