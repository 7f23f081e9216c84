#!/usr/bin/env python3
"""The saver's cost to the display with and without the picom compositor.

Usage:
  python3 bench/compare_under_picom.py [--build build/release] [--seconds 15]
                                       [--size 1920x1080] [--picom-args ...]

On a private Xvfb with openbox, Zolen.scr /s runs first without a compositor,
then under picom (xrender backend; by default with --unredir-if-possible, the
setting under which picom honours _NET_WM_BYPASS_COMPOSITOR). Over each
measuring period the CPU of the X server and of picom is taken from /proc.
Target: X server + compositor with picom at most 1.2 times the X server alone.
The machine's other load moves every figure: run it more than once.
"""

import argparse
import os
import shlex
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import harness  # noqa: E402

WARM_UP = 3.0


def measure(x, pids, seconds):
    time.sleep(WARM_UP)
    before, start = [harness.cpu_seconds(p) for p in pids], time.monotonic()
    time.sleep(seconds)
    after, end = [harness.cpu_seconds(p) for p in pids], time.monotonic()
    return [100.0 * (a - b) / (end - start) for a, b in zip(after, before)]


def run(args, width, height, compositor):
    with harness.XSession(width, height, window_manager=True) as x:
        picom = None
        if compositor:
            picom = x.spawn(["picom", "--backend", "xrender", *args.picom_args], "picom")
            time.sleep(2)  # it redirects the screen at once; it has ended if it cannot
            if picom.poll() is not None:
                raise SystemExit("picom ended: " + x.log("picom"))
        folder = x.program_folder()
        saver = x.start(["/s"], folder)
        harness.wait_until(lambda: x.viewable_windows(harness.SAVER_TITLE), 15, "the saver window")
        pids = [saver.pid, x.server.pid] + ([picom.pid] if picom else [])
        figures = measure(x, pids, args.seconds)
        x.xdotool("key", "Escape")
        x.wait_exit(saver, 10)
        return figures + ([] if picom else [0.0])


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build" / "release")
    parser.add_argument("--seconds", type=float, default=15.0)
    parser.add_argument("--size", default="1920x1080")
    parser.add_argument("--picom-args", type=shlex.split, default=["--unredir-if-possible"])
    args = parser.parse_args(argv[1:])
    width, height = (int(v) for v in args.size.split("x"))
    os.environ["ZOLEN_BINARY"] = str(args.build / "app" / harness.BINARY_NAME)
    plain = run(args, width, height, False)
    composited = run(args, width, height, True)
    print(f"CPU over {args.seconds:g} s at {args.size} (% of one core):")
    print(f"  no compositor  saver {plain[0]:5.1f} %  X server {plain[1]:5.1f} %")
    print(f"  picom {' '.join(args.picom_args) or '(defaults)'}  saver {composited[0]:5.1f} %  "
          f"X server {composited[1]:5.1f} %  picom {composited[2]:5.1f} %")
    ratio = (composited[1] + composited[2]) / plain[1]
    print(f"  (X server + picom) / X server alone {ratio:6.3f} (target <= 1.2)  "
          f"{'meets target' if ratio <= 1.2 else 'MISSES TARGET'}")


if __name__ == "__main__":
    main(sys.argv)
