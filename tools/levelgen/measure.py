#!/usr/bin/env python3
"""Rides every time-race level with the careful autopilot through the headless
runner and prints how much of each allowance is left at the finish.

  tools/levelgen/measure.py --bin build/release/app/bikerace [--levels 1,2] [--vehicle 0]

The timer runs from the scene's start, so the time left is the allowance minus
the seconds from loading to the end of the path (the countdown included)."""
import sys

sys.dont_write_bytecode = True

import argparse  # noqa: E402
import json  # noqa: E402
import math  # noqa: E402
import os  # noqa: E402
import subprocess  # noqa: E402
import tempfile  # noqa: E402

import tables  # noqa: E402
from course import Course  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = """prefs set "Selected Level" int {level}
prefs set Mode int 0
set Game_Constant_Script.vehicle_no {vehicle}
load main_scene
wait 5
autopilot on
until VehicleAI.finished true {limit}
time
get Vexo_Time_Script.TimerVal
print /Vehicles/Bike_{vehicle}
"""


def ride(binary, level, vehicle, seed, limit=400):
    with tempfile.TemporaryDirectory() as data:
        script = os.path.join(data, "ride.script")
        with open(script, "w") as f:
            f.write(SCRIPT.format(level=level, vehicle=vehicle, limit=limit))
        out = subprocess.run([binary, "--headless", "--scene", "none", "--seed", str(seed), "--data-dir",
                              os.path.join(data, "store"), "--script", script],
                             cwd=ROOT, capture_output=True, text=True)
    lines = [json.loads(x) for x in out.stdout.splitlines() if x.startswith("{")]
    if out.returncode != 0:
        return None, out.stderr.strip().splitlines()[-1:]
    clock = next(x for x in lines if "time_scale" in x)
    timer = next(x for x in lines if x.get("get") == "Vexo_Time_Script.TimerVal")["value"]
    bike = next(x for x in lines if "print" in x)["components"]["VehicleController"]
    return {"elapsed": clock["time"], "timer": timer, "damage": bike["damage"]}, []


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", required=True, help="a (release) build of the bikerace executable")
    ap.add_argument("--levels", default="", help="comma-separated level numbers (default: all)")
    ap.add_argument("--vehicle", type=int, default=0)
    ap.add_argument("--seeds", default="1", help="comma-separated runner seeds; the worst one counts")
    args = ap.parse_args()
    levels = [int(x) for x in args.levels.split(",") if x] or list(range(1, len(tables.COURSES) + 1))
    seeds = [int(x) for x in args.seeds.split(",")]
    print("| level | length (m) | allowance (s) | rides finished | finish after (s) | time left (s) | quarter (s) |"
          " suggested (s) |")
    print("|---|---|---|---|---|---|---|---|")
    ok = True
    for n in levels:
        allowance = tables.TIME_ALLOW[n - 1]
        rides, failures = [], []
        for seed in seeds:
            r, err = ride(os.path.abspath(args.bin), n, args.vehicle, seed)
            if r is None:
                failures.append(f"seed {seed}: {' '.join(err)}")
            else:
                rides.append(r)
        length = Course(tables.COURSES[n - 1]).length
        if not rides:
            print(f"| {n} | {length:.0f} | {allowance} | 0/{len(seeds)} | | | | |")
            ok = False
            continue
        worst = max(rides, key=lambda r: r["elapsed"])
        left = min(allowance - worst["elapsed"], worst["timer"])
        suggested = 5 * math.ceil(worst["elapsed"] * 4 / 3 / 5 + 1)
        ok = ok and not failures and left >= allowance // 4
        print(f"| {n} | {length:.0f} | {allowance} | {len(rides)}/{len(seeds)} | {worst['elapsed']:.1f} | {left:.1f} "
              f"| {allowance // 4} | {suggested} |")
        for f in failures:
            print(f"  level {n}, {f}", file=sys.stderr)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
