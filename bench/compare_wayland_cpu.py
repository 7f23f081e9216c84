#!/usr/bin/env python3
"""The saver's cost on Wayland beside X11, at one size, in one run.

Usage:
  python3 bench/compare_wayland_cpu.py [--build build/release] [--seconds 15] [--size 1920x1080]

Zolen.scr /s runs on a private Xvfb, then on a private headless sway (pixman
renderer, one output) of the same size, as the Wayland end-to-end tests start
it. Over each measuring period the CPU of the saver and of its display server
is taken from /proc; the time to the first light field is the time from the
start to the first image's bitmap, which the first transition shows at once.
Target: saver + sway at most 1.5 times saver + Xvfb. The machine's other load
moves every figure: run it more than once.
"""

import argparse
import os
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import harness  # noqa: E402
from wayland_harness import CompositorSession  # noqa: E402

WARM_UP = 3.0
TARGET = 1.5


def measure(pids, seconds):
    time.sleep(WARM_UP)
    before, start = [harness.cpu_seconds(p) for p in pids], time.monotonic()
    time.sleep(seconds)
    after, end = [harness.cpu_seconds(p) for p in pids], time.monotonic()
    return [100.0 * (a - b) / (end - start) for a, b in zip(after, before)]


def first_light_field(session, folder):
    started = time.monotonic()
    saver = session.start(["/s"], folder)
    bitmap = folder / harness.TEMPORARY_BITMAP
    harness.wait_until(lambda: saver.poll() is not None or bitmap.exists(), 30, "the first image", 0.005)
    if saver.poll() is not None:
        raise SystemExit("the saver ended: " + session.log("zolen"))
    return saver, time.monotonic() - started


def on_x11(args, width, height):
    with harness.XSession(width, height) as x:
        saver, first = first_light_field(x, x.program_folder())
        figures = measure([saver.pid, x.server.pid], args.seconds)
        saver.terminate()
        x.wait_exit(saver, 10)
        return figures, first


def on_sway(args, width, height):
    with CompositorSession("sway", [(width, height)]) as w:
        saver, first = first_light_field(w, w.program_folder())
        figures = measure([saver.pid, w.server.pid], args.seconds)
        saver.terminate()
        w.wait_exit(saver, 10)
        return figures, first


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", type=Path, default=ROOT / "build" / "release")
    parser.add_argument("--seconds", type=float, default=15.0)
    parser.add_argument("--size", default="1920x1080")
    args = parser.parse_args(argv[1:])
    width, height = (int(v) for v in args.size.split("x"))
    os.environ["ZOLEN_BINARY"] = str(args.build.resolve() / "app" / harness.BINARY_NAME)
    # The seat's pointer, there before the saver as on a desktop.
    os.environ["ZOLEN_WL_TEST_CLIENT"] = str(args.build.resolve() / "tests" / "wl_test_client")
    (x_saver, xvfb), x_first = on_x11(args, width, height)
    (w_saver, sway), w_first = on_sway(args, width, height)
    print(f"CPU over {args.seconds:g} s at {args.size} (% of one core):")
    print(f"  X11      saver {x_saver:5.1f} %  Xvfb {xvfb:5.1f} %  together {x_saver + xvfb:5.1f} %  "
          f"first light field after {x_first:5.2f} s")
    print(f"  Wayland  saver {w_saver:5.1f} %  sway {sway:5.1f} %  together {w_saver + sway:5.1f} %  "
          f"first light field after {w_first:5.2f} s")
    ratio = (w_saver + sway) / (x_saver + xvfb)
    print(f"  (saver + sway) / (saver + Xvfb) {ratio:6.3f} (target <= {TARGET})  "
          f"{'meets target' if ratio <= TARGET else 'MISSES TARGET'}")


if __name__ == "__main__":
    main(sys.argv)
