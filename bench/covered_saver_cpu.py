#!/usr/bin/env python3
"""The saver's CPU while nobody sees it, on a private 1920x1080 X server.

Usage: python3 bench/covered_saver_cpu.py [--binary build/release/app/Zolen.scr] [--seconds 30]
                                          [--density 6]

Starts Zolen.scr /s, lets it draw for two seconds, maps a full-screen
override-redirect window over it (as a screen locker does) and takes the CPU
time (utime + stime from /proc) of the saver and of the X server over the
measuring period. Target: both together at most 0.2 % of one CPU. For
comparison the same is measured with the saver uncovered.
"""

import argparse
import os
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import harness  # noqa: E402
import xcover  # noqa: E402

WIDTH, HEIGHT = 1920, 1080
WARM_UP = 2.0
SETTLE = 1.0  # the frame under way when the cover comes
TARGET = 0.2


def shares(pids, seconds):
    before, since = [harness.cpu_seconds(p) for p in pids], time.monotonic()
    time.sleep(seconds)
    after, wall = [harness.cpu_seconds(p) for p in pids], time.monotonic() - since
    return [100.0 * (a - b) / wall for a, b in zip(after, before)]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=str(ROOT / "build" / "release" / "app" / "Zolen.scr"))
    parser.add_argument("--seconds", type=float, default=30.0)
    parser.add_argument("--density", type=int, default=6)
    args = parser.parse_args(argv[1:])
    os.environ["ZOLEN_BINARY"] = str(Path(args.binary).resolve())
    with harness.XSession(WIDTH, HEIGHT) as x:
        folder = x.program_folder({"描画密度": args.density})
        saver = x.start(["/s"], folder)
        harness.wait_until(lambda: x.viewable_windows(harness.SAVER_TITLE), 15, "the saver window")
        time.sleep(WARM_UP)
        pids = (saver.pid, x.server.pid)
        drawing = shares(pids, min(args.seconds, 5.0))
        with xcover.Client(x.display) as client:
            client.map_cover()
            time.sleep(SETTLE)
            covered = shares(pids, args.seconds)
        if saver.poll() is not None:
            raise SystemExit("the saver ended while being measured: " + x.log("zolen"))
    total = sum(covered)
    print(f"Zolen.scr /s at {WIDTH}x{HEIGHT}, density {args.density}: drawing, saver {drawing[0]:.1f} % "
          f"and X server {drawing[1]:.1f} % of one CPU; covered for {args.seconds:g} s, saver {covered[0]:.3f} % "
          f"and X server {covered[1]:.3f} %, together {total:.3f} % (target <= {TARGET} %): "
          f"{'met' if total <= TARGET else 'MISSED'}")
    return 0 if total <= TARGET else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
