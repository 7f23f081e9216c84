#!/usr/bin/env python3
"""The saver beside the X server's floors for full-screen frames, on one private Xvfb.

Usage:
  python3 bench/compare_with_floor.py [--build build/release] [--seconds 15]
                                      [--runs 3] [--density 6] [--folder DIR]

For 1920x1080 and then 3840x2160, on the same private X server one after the
other, `--runs` times: Zolen.scr /s, then bench/zolen_full_screen_floor in
its two modes: `stretch`, a bare client whose every frame is the server's
RENDER nearest stretch of one held screen-sized pixmap over a full-screen
window (its left W/6 .. W-1 columns, widening by 8 per frame), and `copy`, the
pixmap copied as it is. Every frame of the floors is drawn before the next is
sent, at most one per refresh. Each program runs two seconds before its CPU
and the X server's are taken over `--seconds` (utime + stime from /proc).

Prints every run and the medians over the runs of client, X server and their
total, and the saver's total over the stretch floor's total (target <= 1.1 at
both sizes). The machine's other load moves every figure; the medians damp it.
"""

import statistics
import sys

import compare_with_hacks as hacks

PROGRAMS = ["zolen", "stretch", "copy"]
TARGET = 1.1


def one_run(x, args, parent):
    rows = {"zolen": hacks.run_saver(x, args, parent)}
    for mode in PROGRAMS[1:]:
        rows[mode] = hacks.run_floor(x, args.build, args.seconds, mode)
    return rows


def median(runs, name, key):
    return statistics.median(run[name][key] for run in runs)


def main(argv):
    args = hacks.parse_arguments(argv, __doc__.splitlines()[0], "runs", 3)
    args.cycles = 0  # no display cycles are counted for the disk
    parent = args.parent

    results = {}
    for width, height in hacks.SIZES:
        size = f"{width}x{height}"
        runs = []
        with hacks.harness.XSession(width, height) as x:
            for run in range(args.runs):
                runs.append(one_run(x, args, parent))
                print(f"{size} run {run + 1}: " + "  ".join(
                    f"{name} {runs[-1][name]['cpu']:.1f} + {runs[-1][name]['server']:.1f} = "
                    f"{runs[-1][name]['total']:.1f} %" for name in PROGRAMS), flush=True)
        results[size] = runs

    print(f"\nCPU over {args.seconds:g} s, medians of {args.runs} runs "
          "(% of one core: client + X server = total):")
    for size, runs in results.items():
        for name in PROGRAMS:
            label = "zolen" if name == "zolen" else f"{name} floor"
            print(f"  {size:>9} {label:<13} {median(runs, name, 'cpu'):5.1f} + "
                  f"{median(runs, name, 'server'):5.1f} = {median(runs, name, 'total'):5.1f} %")
    print("\nSaver + X server over the stretch floor (medians):")
    for size, runs in results.items():
        ratio = median(runs, "zolen", "total") / median(runs, "stretch", "total")
        server = median(runs, "zolen", "server") / median(runs, "stretch", "server")
        print(f"  {size:>9} total {ratio:5.2f} x (target <= {TARGET:g})  {hacks.verdict(ratio <= TARGET)}"
              f"   X server alone {server:5.2f} x")


if __name__ == "__main__":
    main(sys.argv)
