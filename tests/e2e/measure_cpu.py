#!/usr/bin/env python3
"""Prints the saver's CPU use on a private 1920x1080 X server.

Usage: ZOLEN_BINARY=build/<dir>/app/Zolen.scr python3 tests/e2e/measure_cpu.py [seconds] [density]

Starts the saver with /s, lets it warm up for two seconds, then reads the
process's user and system time from /proc over the measuring period and
prints it as a percentage of one CPU, with the X server's share beside it
(the server does the copying of every presented frame).
"""

import sys
import time

import harness

WIDTH, HEIGHT = 1920, 1080
WARM_UP = 2.0


def measure(seconds, density):
    with harness.XSession(WIDTH, HEIGHT) as x:
        folder = x.program_folder({"描画密度": density})
        saver = x.start(["/s"], folder)
        harness.wait_until(lambda: x.viewable_windows(harness.SAVER_TITLE), 15, "the saver window")
        time.sleep(WARM_UP)
        if saver.poll() is not None:
            raise SystemExit("the saver ended early: " + x.log("zolen"))
        pids = (saver.pid, x.server.pid)
        before, wall_before = [harness.cpu_seconds(p) for p in pids], time.monotonic()
        time.sleep(seconds)
        after, wall_after = [harness.cpu_seconds(p) for p in pids], time.monotonic()
        if saver.poll() is not None:
            raise SystemExit("the saver ended while being measured: " + x.log("zolen"))
        wall = wall_after - wall_before
        return [100.0 * (a - b) / wall for a, b in zip(after, before)]


def main(argv):
    seconds = float(argv[1]) if len(argv) > 1 else 10.0
    density = int(argv[2]) if len(argv) > 2 else 6
    saver, server = measure(seconds, density)
    print(f"Zolen.scr /s at {WIDTH}x{HEIGHT}, density {density}, over {seconds:g} s: "
          f"saver {saver:.1f} % of one CPU, X server {server:.1f} %")


if __name__ == "__main__":
    main(sys.argv)
