#!/usr/bin/env python3
"""The saver beside the XScreenSaver hacks distort and ripples, on one private Xvfb.

Usage:
  python3 bench/compare_with_hacks.py [--build build/release] [--seconds 15]
                                      [--cycles 10] [--density 6] [--folder DIR]

For 1920x1080 and then 3840x2160, on the same private X server one after the
other: Zolen.scr /s, `distort -root` and `ripples -root`. Each runs two seconds
before its CPU time (utime + stime from /proc) is taken over the measuring
period; its resident memory (VmRSS, and the peak VmHWM) is read at the end of
it. The X server's CPU over the same period is taken too (it copies or
stretches every presented frame): each program's total is its own CPU plus the
server's. The saver then runs on until `--cycles` more display cycles
are done (a cycle replaces Zolen_Mas.bmp), and the bytes its cycle sent to the
disk over them are write_bytes - cancelled_write_bytes of /proc/<pid>/io,
beside the bytes of the bitmaps written. The program folder lives in --folder
(default: the build folder), which must be on the machine's own disk, not on
tmpfs: the script says which file system it is on.

The X server's floors for such frames are measured too: bench/zolen_full_screen_floor
copies a pixmap over a full-screen window at the refresh rate, which is the
least a saver whose every frame covers the screen costs the server (the hacks
redraw only what changes), and, with `stretch`, has the server stretch it over
the window with RENDER's nearest filter as the saver's transition frames are
(bench/compare_with_floor.py measures only the saver and the floors, in medians
of several runs).

Then bench/zolen_cycle_pace runs the display cycle in-process on the same
server: at 3840x2160 the time from the process start to the first light-field
frame, at 1920x1080 the presents of two whole cycles that missed their slot.

Targets: total CPU (saver + X server) at most the cheaper hack's total at
1920x1080 and at most 1.3 times it at 3840x2160; the saver's own CPU at most a
quarter of the cheaper hack's own (the cheaper by total); RSS at
3840x2160 at most 110 MB (printed also with the server's pixmap of the picture
added, which the saver's frames are drawn from), disk bytes under 1 % of the bitmaps
written, total CPU at most 1.1 times the stretch floor's, first light-field frame at
3840x2160 within 200 ms, no late frame in a whole cycle at 1920x1080. The machine's other load moves every figure: run it more than once.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import harness  # noqa: E402

SIZES = [(1920, 1080), (3840, 2160)]
HACKS = ["distort", "ripples"]
FLOORS = ["copy", "stretch"]
HACK_FOLDER = Path("/usr/libexec/xscreensaver")
WARM_UP = 2.0
# A replacement is followed at once by the removal of the old file; the next
# write starts seconds later, after the next image is drawn.
SETTLE = 0.3


def status_kib(pid, key):
    match = re.search(rf"^{key}:\s+(\d+) kB", Path(f"/proc/{pid}/status").read_text(), re.M)
    return int(match.group(1)) if match else 0


def disk_bytes(pid):
    fields = dict(line.split(": ") for line in Path(f"/proc/{pid}/io").read_text().splitlines())
    return int(fields["write_bytes"]) - int(fields["cancelled_write_bytes"])


def file_system_of(path):
    """The file-system type of the mount holding `path`."""
    best, kind = "", "?"
    for line in Path("/proc/self/mounts").read_text().splitlines():
        _, mount, fstype = line.split()[:3]
        if str(path).startswith(mount.rstrip("/") + "/") and len(mount) > len(best):
            best, kind = mount, fstype
    return kind


def measure(x, proc, seconds, what):
    """CPU % of one core of `proc` and of the X server over `seconds`, and RSS in MB."""
    time.sleep(WARM_UP)
    if proc.poll() is not None:
        raise SystemExit(f"{what} ended early: {x.log(what)}")
    pids = (proc.pid, x.server.pid)
    before, start = [harness.cpu_seconds(p) for p in pids], time.monotonic()
    time.sleep(seconds)
    after, end = [harness.cpu_seconds(p) for p in pids], time.monotonic()
    if proc.poll() is not None:
        raise SystemExit(f"{what} ended while being measured: {x.log(what)}")
    cpu, server = (100.0 * (a - b) / (end - start) for a, b in zip(after, before))
    return {"cpu": cpu, "server": server, "total": cpu + server,
            "rss": status_kib(proc.pid, "VmRSS") / 1024,
            "peak": status_kib(proc.pid, "VmHWM") / 1024}


class CycleWatch:
    """Counts the display cycles by the replacements of the temporary bitmap."""

    def __init__(self, path):
        self.path = path
        self.inode = self._inode()

    def _inode(self):
        try:
            return os.stat(self.path).st_ino
        except FileNotFoundError:
            return None

    def wait_for_next(self, timeout):
        """Returns a moment after the next replacement, once the old file is gone too."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            inode = self._inode()
            if inode is not None and inode != self.inode:
                self.inode = inode
                time.sleep(SETTLE)
                return
            time.sleep(0.005)
        raise SystemExit(f"no new {self.path.name} within {timeout} s")


def run_saver(x, args, parent):
    folder = harness.program_folder(parent, {"描画密度": args.density}, args.binary)
    try:
        saver = x.start(["/s"], folder)
        harness.wait_until(lambda: x.viewable_windows(harness.SAVER_TITLE), 15, "the saver window")
        result = measure(x, saver, args.seconds, "zolen")
        if args.cycles > 0:
            bitmap = folder / harness.TEMPORARY_BITMAP
            watch = CycleWatch(bitmap)
            watch.wait_for_next(120)
            before = disk_bytes(saver.pid)
            for _ in range(args.cycles):
                watch.wait_for_next(120)
            result["disk"] = disk_bytes(saver.pid) - before
            result["written"] = args.cycles * bitmap.stat().st_size
        x.xdotool("key", "Escape")
        x.wait_exit(saver, 10)
        return result
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def run_hack(x, name, seconds):
    hack = x.spawn([str(HACK_FOLDER / name), "-root"], name)
    result = measure(x, hack, seconds, name)
    hack.terminate()
    hack.wait(10)
    return result


def run_floor(x, build, seconds, mode):
    """The X server's floor for full-screen frames: `mode` is copy or stretch."""
    name = f"floor-{mode}"
    floor = x.spawn([str(build / "bench" / "zolen_full_screen_floor"),
                     str(WARM_UP + seconds + 1), mode], name)
    result = measure(x, floor, seconds, name)
    if floor.wait(seconds + 30) != 0:
        raise SystemExit("zolen_full_screen_floor failed: " + x.log(name))
    return result


def cycle_pace(x, build, cycles):
    done = subprocess.run([str(build / "bench" / "zolen_cycle_pace"), str(cycles)], env=x.env,
                          capture_output=True, text=True, timeout=600)
    if done.returncode != 0:
        raise SystemExit("zolen_cycle_pace failed: " + done.stderr)
    return done.stdout


def verdict(met):
    return "meets target" if met else "MISSES TARGET"


def parse_arguments(argv, description, count, default):
    """The options of a comparison, with `count` (--cycles, --runs) an integer option."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--build", type=Path, default=ROOT / "build" / "release")
    parser.add_argument("--seconds", type=float, default=15.0)
    parser.add_argument(f"--{count}", type=int, default=default)
    parser.add_argument("--density", type=int, default=6)
    parser.add_argument("--folder", type=Path, default=None)
    args = parser.parse_args(argv[1:])
    args.build = args.build.resolve()
    args.binary = str(args.build / "app" / harness.BINARY_NAME)
    args.parent = (args.folder or args.build).resolve()
    return args


def main(argv):
    args = parse_arguments(argv, __doc__.splitlines()[0], "cycles", 10)
    parent = args.parent
    for name in HACKS:
        if not (HACK_FOLDER / name).is_file():
            raise SystemExit(f"{HACK_FOLDER / name} is missing (Debian packages xscreensaver-data*)")
    print(f"program folder in {parent} ({file_system_of(parent)})", flush=True)

    rows = {}
    pace = {}
    for width, height in SIZES:
        size = f"{width}x{height}"
        with harness.XSession(width, height) as x:
            rows[(size, "zolen")] = run_saver(x, args, parent)
            for name in HACKS:
                rows[(size, name)] = run_hack(x, name, args.seconds)
            for mode in FLOORS:
                rows[(size, f"floor-{mode}")] = run_floor(x, args.build, args.seconds, mode)
            pace[size] = cycle_pace(x, args.build, 1 if width > 1920 else 2)
        print(f"{size} measured", flush=True)

    print(f"\nCPU over {args.seconds:g} s (% of one core: client, X server, total), resident memory:")
    for (size, name), r in rows.items():
        print(f"  {size:>9} {name:<8} client {r['cpu']:6.1f} %  server {r['server']:5.1f} %  "
              f"total {r['total']:6.1f} %  RSS {r['rss']:6.1f} MB  (peak {r['peak']:6.1f} MB)")
    print("\nRatios, saver / hack (total CPU; own CPU; RSS):")
    for width, height in SIZES:
        size = f"{width}x{height}"
        saver = rows[(size, "zolen")]
        for name in HACKS:
            hack = rows[(size, name)]
            print(f"  {size:>9} zolen/{name:<8} total {saver['total'] / hack['total']:6.3f}   "
                  f"own {saver['cpu'] / hack['cpu']:6.3f}   RSS {saver['rss'] / hack['rss']:6.3f}")
        cheaper = min((rows[(size, name)] for name in HACKS), key=lambda r: r["total"])
        limit = 1.0 if width <= 1920 else 1.3
        total = saver["total"] / cheaper["total"]
        own = saver["cpu"] / cheaper["cpu"]
        print(f"  {size:>9} total CPU zolen / cheaper hack {total:6.3f} (target <= {limit:g})  "
              f"{verdict(total <= limit)}")
        print(f"  {size:>9} own CPU zolen / cheaper hack {own:6.3f} (target <= 0.25)  "
              f"{verdict(own <= 0.25)}")
        floor = rows[(size, "floor-copy")]["server"]
        print(f"  {size:>9} floor: X server {floor:.1f} % for a full-screen copy per frame = "
              f"{floor / cheaper['total']:.3f} x the cheaper hack's total; zolen's server "
              f"{saver['server'] / floor:.2f} x the floor")
        stretch = rows[(size, "floor-stretch")]["total"]
        ratio = saver["total"] / stretch
        print(f"  {size:>9} stretch floor: {stretch:.1f} % (client + X server) for a full-screen "
              f"stretch per frame; zolen's total {ratio:.2f} x it (target <= 1.1)  "
              f"{verdict(ratio <= 1.1)}")
    rss = rows[("3840x2160", "zolen")]["rss"]
    pixmap = 3840 * 2160 * 4 / 2**20
    print(f"\nRSS at 3840x2160: {rss:.1f} MB (target <= 110)  {verdict(rss <= 110)}; "
          f"with the server's pixmap of the picture ({pixmap:.1f} MB): {rss + pixmap:.1f} MB  "
          f"{verdict(rss + pixmap <= 110)}")
    print(f"\nBytes sent to disk by {args.cycles} cycles (write_bytes - cancelled_write_bytes):")
    for width, height in SIZES:
        r = rows[(f"{width}x{height}", "zolen")]
        share = 100.0 * r["disk"] / r["written"]
        print(f"  {width}x{height}: {r['disk']} of {r['written']} bitmap bytes written = {share:.3f} % "
              f"(target < 1 %)  {verdict(share < 1)}")
    print("\nDisplay cycle in-process (bench/zolen_cycle_pace):")
    for size, out in pace.items():
        for line in out.splitlines():
            print(f"  {size:>9} {line}")
    first = re.search(r"first light-field frame ([\d.]+) ms", pace["3840x2160"])
    if first:
        ms = float(first.group(1))
        print(f"\nFirst light-field frame at 3840x2160: {ms:.1f} ms (target <= 200)  {verdict(ms <= 200)}")
    late = [int(n) for n in re.findall(r"(\d+) late", pace["1920x1080"])]
    print(f"Late frames per whole cycle at 1920x1080: {late} (target 0)  "
          f"{verdict(bool(late) and max(late) == 0)}")


if __name__ == "__main__":
    main(sys.argv)
