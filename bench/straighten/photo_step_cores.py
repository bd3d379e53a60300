#!/usr/bin/env python3
"""The whole photograph step on a 2592 x 1944 camera JPEG (decode, find the page, flatten or
turn, trim, even the light, encode the JPEG) against ImageMagick's
`convert in.jpg -deskew 40% -trim out.jpg` on the same file, side by side on 2, 4, 8 and 15
cores (taskset), medians of several runs, with the load average before and after each line.

usage: photo_step_cores.py [build folder] [--runs N] [--cores 2,4,8,15] [--photo in.jpg]...

Without --photo two photographs are used: the benchmark's own turned page (the turn and trim
path) and, when `desk_set_make` is built, a leaning, curled desk photograph (the flattening
path; page_03 of a desk set: lean 14 %, curl 0.5 %, a lamp from one side). Build first:

    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSEL_BUILD_TESTS=OFF
    cmake --build build-bench --target straighten_bench desk_set_make

Our figure is BM_JpegPhotographStep of straighten_bench (in one process, as the window and
tessel-batch run the step); ImageMagick's includes starting `convert`, which is a few
milliseconds. The goal is a ratio of at least 10 on every line. Run it on an idle machine: a
load average well above zero makes both figures meaningless.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def load():
    return "%.2f" % os.getloadavg()[0]


def taskset(cores, command):
    return ["taskset", "-c", "0-%d" % (cores - 1)] + command


def magick_ms(cores, photo, out, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(taskset(cores, ["convert", photo, "-deskew", "40%", "-trim", out]), check=True,
                       stdout=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return statistics.median(times) * 1000.0


def ours_ms(bench, cores, photo, runs):
    result = subprocess.run(taskset(cores, [bench, "--jpeg=" + photo, "--benchmark_filter=^BM_JpegPhotographStep/",
                                            "--benchmark_format=json", "--benchmark_repetitions=%d" % runs,
                                            "--benchmark_report_aggregates_only=true"]),
                            check=True, capture_output=True, text=True)
    report = json.loads(result.stdout)
    median = next(b for b in report["benchmarks"] if b.get("aggregate_name") == "median")
    return median["real_time"], "%dx%d" % (median["width"], median["height"])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", default="build-bench")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--cores", default="2,4,8,15")
    parser.add_argument("--photo", action="append", default=[])
    args = parser.parse_args()

    bench = os.path.join(args.build, "bench", "straighten", "straighten_bench")
    desk_make = os.path.join(args.build, "bench", "deskset", "desk_set_make")
    if not os.access(bench, os.X_OK):
        sys.exit("not built: %s" % bench)
    if not shutil.which("convert"):
        sys.exit("ImageMagick's convert is not installed")
    available = len(os.sched_getaffinity(0))
    cores = [c for c in (int(x) for x in args.cores.split(",")) if c <= available]
    print("machine: %d cores usable, load %s; medians of %d runs" % (available, load(), args.runs))

    with tempfile.TemporaryDirectory() as tmp:
        photos = list(args.photo)
        if not photos:
            turned = os.path.join(tmp, "turned.jpg")
            subprocess.run([bench, "--write-photo=" + turned], check=True)
            photos.append(turned)
            if os.access(desk_make, os.X_OK):
                desk = os.path.join(tmp, "desk")
                subprocess.run([desk_make, desk, "3"], check=True, stdout=subprocess.DEVNULL,
                               env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
                photos.append(os.path.join(desk, "page_03.jpg"))
            else:
                print("(desk_set_make not built: the leaning desk photograph is left out)")
        out = os.path.join(tmp, "magick.jpg")
        for photo in photos:
            print("\n== %s" % os.path.basename(photo))
            print("cores | photograph step | ImageMagick -deskew 40% -trim | ratio (goal >= 10) | load before, after")
            for n in cores:
                before = load()
                ours, size = ours_ms(bench, n, photo, args.runs)
                theirs = magick_ms(n, photo, out, args.runs)
                print("%5d | %8.1f ms -> %-9s | %8.1f ms | %6.1f x | %s, %s" % (
                    n, ours, size, theirs, theirs / ours if ours else 0, before, load()))


if __name__ == "__main__":
    main()
