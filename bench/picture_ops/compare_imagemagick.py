#!/usr/bin/env python3
"""Times our picture operations against ImageMagick `convert` doing the same job on the same
2592 x 1944 picture, in the same run, and prints the ratios.

Usage: compare_imagemagick.py <path to picture_ops_bench> [repetitions]
Build the benchmark in a Release build for meaningful figures. ImageMagick reads the picture
from its own memory-mapped cache format, and the time of a bare read and discard is taken off
its figures, so both sides are timed on the operation alone (as closely as a command allows).
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# (our benchmark, ImageMagick operator arguments, what is compared)
CASES = [
    ("BM_Light", ["-brightness-contrast", "10x0"], "brightness +10"),
    ("BM_Negative", ["-negate"], "negative"),
    ("BM_Grey", ["-colorspace", "gray"], "grey"),
    ("BM_SaturateHsl", ["-modulate", "100,125"], "saturation (HSL)"),
    ("BM_AdaptiveThreshold", ["-colorspace", "gray", "-lat", "64x64+0%"], "adaptive threshold"),
    ("BM_Rotate7", ["-rotate", "7"], "free rotation 7 degrees"),
    ("BM_Rotate90", ["-rotate", "90"], "rotation 90 degrees"),
    ("BM_ShrinkHalf", ["-scale", "50%"], "box-average shrink 50%"),
    ("BM_EnlargeDouble", ["-filter", "Triangle", "-resize", "200%"], "bilinear enlarge 200%"),
]


def run_convert(args, repetitions):
    times = []
    for _ in range(repetitions):
        start = time.perf_counter()
        subprocess.run(["convert", *args], check=True, stdout=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    bench = sys.argv[1]
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    if shutil.which("convert") is None:
        print("ImageMagick convert not found")
        return 1
    work = tempfile.mkdtemp(prefix="picture_ops_bench_")
    try:
        ppm = os.path.join(work, "camera.ppm")
        mpc = os.path.join(work, "camera.mpc")
        subprocess.run([bench, f"--write-ppm={ppm}"], check=True)
        subprocess.run(["convert", ppm, mpc], check=True)

        result = subprocess.run(
            [bench, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}",
             "--benchmark_report_aggregates_only=true"],
            check=True, capture_output=True, text=True)
        ours = {}
        for entry in json.loads(result.stdout)["benchmarks"]:
            if entry.get("aggregate_name") == "median":
                ours[entry["run_name"].split("/")[0]] = entry["real_time"] / 1000.0  # ms -> s

        base = run_convert([mpc, "null:"], repetitions)
        threads = os.environ.get("MAGICK_THREAD_LIMIT", "ImageMagick default")
        print(f"picture 2592 x 1944, 24 bits; ImageMagick threads: {threads}; "
              f"bare read of the cached picture {base * 1000:.1f} ms (taken off)")
        print(f"{'operation':28} {'ours ms':>9} {'IM ms':>9} {'IM / ours':>10}")
        for name, args, label in CASES:
            mine = ours.get(name)
            theirs = max(run_convert([mpc, *args, "null:"], repetitions) - base, 1e-4)
            if mine is None:
                print(f"{label:28} {'n/a':>9} {theirs * 1000:9.1f}")
                continue
            print(f"{label:28} {mine * 1000:9.1f} {theirs * 1000:9.1f} {theirs / mine:10.2f}")
        return 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
