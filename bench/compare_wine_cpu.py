#!/usr/bin/env python3
"""The Windows saver under Wine beside the Linux saver, on one private Xvfb.

Usage:
  python3 bench/compare_wine_cpu.py [--linux build/release] [--windows build/windows]
                                    [--seconds 15] [--size 1920x1080]

On the same private X server one after the other: the Linux build's
Zolen.scr /s and the Windows build's Zolen.scr /s under Wine (a fresh prefix).
Each runs two seconds before the CPU time (utime + stime from /proc) of its
process, of the X server and, under Wine, of wineserver is taken over the
measuring period. Target: the Windows saver's own CPU at most 1.2 times the
Linux one's. The Linux saver leaves its stretches to the X server where it has
RENDER, while Wine stretches on the CPU of the saver's process, so the totals
(the saver with the X server, and wineserver under Wine) are compared too. The machine's other load moves every figure: run it more than once.
"""

import argparse
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
sys.path.insert(0, str(ROOT / "tests" / "e2e" / "wine"))
import harness  # noqa: E402
import wine_harness  # noqa: E402

WARM_UP = 2.0


def wineserver_pid(prefix):
    """The wineserver of the Wine prefix `prefix`."""
    wanted = f"WINEPREFIX={prefix}".encode()
    for comm in Path("/proc").glob("[0-9]*/comm"):
        try:
            if comm.read_text().strip().startswith("wineserver") and \
                    wanted in (comm.parent / "environ").read_bytes().split(b"\0"):
                return int(comm.parent.name)
        except OSError:
            continue
    raise SystemExit("no wineserver of the prefix")


def measure(x, proc, seconds, extra=()):
    time.sleep(WARM_UP)
    if proc.poll() is not None:
        raise SystemExit("the saver ended early")
    pids = (proc.pid, x.server.pid, *extra)
    before, start = [harness.cpu_seconds(p) for p in pids], time.monotonic()
    time.sleep(seconds)
    after, end = [harness.cpu_seconds(p) for p in pids], time.monotonic()
    return [100.0 * (a - b) / (end - start) for a, b in zip(after, before)]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--linux", type=Path, default=ROOT / "build" / "release")
    parser.add_argument("--windows", type=Path, default=ROOT / "build" / "windows")
    parser.add_argument("--seconds", type=float, default=15.0)
    parser.add_argument("--size", default="1920x1080")
    args = parser.parse_args(argv[1:])
    width, height = (int(v) for v in args.size.split("x"))

    with harness.XSession(width, height) as x:
        folder = harness.program_folder(x.tmp, None, str(args.linux / "app" / harness.BINARY_NAME))
        saver = x.start(["/s"], folder)
        harness.wait_until(lambda: x.viewable_windows(harness.SAVER_TITLE), 15, "the saver window")
        linux, linux_server = measure(x, saver, args.seconds)
        x.xdotool("key", "Escape")
        x.wait_exit(saver, 10)

    wine = wine_harness.WinePrefix()
    try:
        with wine.session(width, height) as x:
            folder = harness.program_folder(x.tmp, None, str(args.windows / harness.BINARY_NAME))
            saver = x.start(["/s"], folder)
            harness.wait_until(lambda: x.viewable_windows(harness.SAVER_TITLE), 60, "the saver window")
            server = wineserver_pid(wine.prefix)
            windows, windows_server, wineserver = measure(x, saver, args.seconds, (server,))
            x.xdotool("key", "Escape")
            x.wait_exit(saver, 20)
    finally:
        wine.close()

    print(f"CPU over {args.seconds:g} s at {args.size} (% of one core):")
    print(f"  Linux saver    {linux:6.1f} %  X server {linux_server:5.1f} %")
    print(f"  Windows saver  {windows:6.1f} %  X server {windows_server:5.1f} %  "
          f"wineserver {wineserver:5.1f} %")
    ratio = windows / linux
    print(f"  Windows / Linux saver {ratio:6.3f} (target <= 1.2)  "
          f"{'meets target' if ratio <= 1.2 else 'MISSES TARGET'}")
    total = (windows + windows_server + wineserver) / (linux + linux_server)
    print(f"  Windows / Linux, totals with the servers {total:6.3f}")


if __name__ == "__main__":
    main(sys.argv)
