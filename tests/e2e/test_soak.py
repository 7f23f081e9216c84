"""A long run of the saver: a thousand display cycles on a tiny screen.

Every cycle saves the temporary bitmap anew (a new file renamed over the old
one), so each new inode of Zolen_Mas.bmp is one cycle.  After a warm-up the
resident memory, the open file descriptors, the shared-memory segments and
the X resources of the client are taken, and again after the cycles; they
must not grow.  At the end a key ends the saver and the temporary file is
gone.
"""

import os
import re
import time
import unittest
from pathlib import Path

import harness

WIDTH, HEIGHT = 16, 12
WARM_UP_CYCLES = 20
CYCLES = 1000
TIME_LIMIT = 280  # seconds for all the cycles
# Allocator noise stays well below this; one leaked picture of the screen per
# cycle would pass it (16 x 12 x 4 bytes x 1000 cycles is 750 KiB).
RSS_SLACK_KIB = 256


def rss_kib(pid):
    status = Path(f"/proc/{pid}/status").read_text()
    return int(re.search(r"^VmRSS:\s+(\d+) kB", status, re.M).group(1))


def steady_descriptors(pid, folder):
    """Targets of the open descriptors, less the files of a cycle in progress."""
    targets = []
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            target = os.readlink(f"/proc/{pid}/fd/{fd}")
        except FileNotFoundError:
            continue
        if not target.startswith(str(folder)):
            targets.append(re.sub(r"\[\d+\]", "[]", target))
    return sorted(targets)


def shared_memory_segments(pid):
    return sum(1 for line in Path(f"/proc/{pid}/maps").read_text().splitlines() if "SYSV" in line)


def x_resources(session):
    """The xrestop counts of the saver's client, by resource name."""
    report = session.run(["xrestop", "-b", "-m", "1"])
    blocks = re.split(r"^\d+ - ", report, flags=re.M)
    for block in blocks:
        if block.startswith(harness.SAVER_TITLE + " "):
            counts = {}
            for line in block.splitlines()[1:]:
                name, _, value = line.strip().partition(":")
                value = value.strip().lstrip("~")
                if value.isdigit():
                    counts[name.strip()] = int(value)
            return counts
    raise AssertionError("xrestop lists no client named " + harness.SAVER_TITLE + ":\n" + report)


class CycleCounter:
    """Counts new versions of the temporary bitmap by polling its inode."""

    def __init__(self, path):
        self.path = path
        self.count = 0
        self._last = None

    def poll(self):
        try:
            st = self.path.stat()
        except FileNotFoundError:
            return
        key = (st.st_ino, st.st_mtime_ns)
        if key != self._last:
            self._last = key
            self.count += 1

    def run_until(self, count, deadline, proc):
        while self.count < count:
            if proc.poll() is not None:
                raise AssertionError(f"the saver ended after {self.count} cycles")
            if time.monotonic() > deadline:
                raise AssertionError(f"only {self.count} of {count} cycles in the time limit")
            self.poll()
            time.sleep(0.002)


class SoakTest(unittest.TestCase):
    def test_a_thousand_cycles_leave_memory_descriptors_and_x_resources_flat(self):
        with harness.XSession(WIDTH, HEIGHT) as x:
            folder = x.program_folder({"描画密度": 2})
            saver = x.start(["/s"], folder)
            harness.wait_until(lambda: x.find_windows(harness.SAVER_TITLE), 15, "the saver window")
            cycles = CycleCounter(folder / harness.TEMPORARY_BITMAP)
            deadline = time.monotonic() + TIME_LIMIT
            cycles.run_until(WARM_UP_CYCLES, deadline, saver)

            start = (rss_kib(saver.pid), steady_descriptors(saver.pid, folder),
                     shared_memory_segments(saver.pid), x_resources(x))
            started_at = time.monotonic()
            cycles.run_until(WARM_UP_CYCLES + CYCLES, deadline, saver)
            end = (rss_kib(saver.pid), steady_descriptors(saver.pid, folder),
                   shared_memory_segments(saver.pid), x_resources(x))
            elapsed = time.monotonic() - started_at

            print(f"\nsoak: {cycles.count - WARM_UP_CYCLES} cycles in {elapsed:.0f} s at {WIDTH}x{HEIGHT}; "
                  f"RSS {start[0]} -> {end[0]} KiB; descriptors {len(start[1])} -> {len(end[1])}; "
                  f"shared-memory segments {start[2]} -> {end[2]}; "
                  f"X resources {sum(v for k, v in start[3].items() if 'bytes' not in k)} -> "
                  f"{sum(v for k, v in end[3].items() if 'bytes' not in k)}")
            self.assertLessEqual(end[0] - start[0], RSS_SLACK_KIB, "resident memory grew")
            self.assertEqual(end[1], start[1], "open file descriptors changed")
            self.assertEqual(end[2], start[2], "shared-memory segments changed")
            self.assertEqual(end[3], start[3], "X resources changed")

            x.xdotool("key", "a")
            self.assertEqual(x.wait_exit(saver, 10), 0, x.log("zolen"))
            self.assertFalse((folder / harness.TEMPORARY_BITMAP).exists(), "the temporary bitmap is left")
            leftovers = [p.name for p in folder.iterdir() if p.name not in (harness.BINARY_NAME, harness.SETTINGS_NAME)]
            self.assertEqual(leftovers, [], "files left in the program folder")


if __name__ == "__main__":
    unittest.main()
