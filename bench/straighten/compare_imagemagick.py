#!/usr/bin/env python3
"""Times Deskew + TrimToPaper and the whole photograph step against ImageMagick's
`-deskew 40% -trim` on the same 2592 x 1944 photograph in the same run and prints the ratios.

usage: compare_imagemagick.py <build>/bench/straighten/straighten_bench [runs] [photo.bmp]

Without a photograph the benchmark's own synthetic one (a turned page) is used; give a desk
photograph with a lean (a desk set page as BMP) to time the flattening.

ImageMagick's time includes reading and writing the BMP; a plain `convert in.bmp out.bmp` is
timed as well so that the file work can be taken out of its figure.
"""
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def median_seconds(command, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
        times.append(time.perf_counter() - start)
    return statistics.median(times)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    bench = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    convert = shutil.which("convert")
    if not convert:
        sys.exit("ImageMagick's convert is not installed")

    with tempfile.TemporaryDirectory() as tmp:
        photo = os.path.join(tmp, "photo.bmp")
        out = os.path.join(tmp, "out.bmp")
        if len(sys.argv) > 3:
            shutil.copyfile(sys.argv[3], photo)
        else:
            subprocess.run([bench, "--write-photo=" + photo], check=True)

        magick = median_seconds([convert, photo, "-deskew", "40%", "-trim", out], runs)
        size = subprocess.run(["identify", "-format", "%wx%h", out], check=True,
                              capture_output=True, text=True).stdout.strip()
        copy = median_seconds([convert, photo, out], runs)

        def ours(name):
            result = subprocess.run([bench, "--photo=" + photo, "--benchmark_filter=^%s(/|$)" % name,
                                     "--benchmark_format=json", "--benchmark_repetitions=%d" % runs,
                                     "--benchmark_report_aggregates_only=true"],
                                    check=True, capture_output=True, text=True)
            report = json.loads(result.stdout)
            median = next(b for b in report["benchmarks"] if b.get("aggregate_name") == "median")
            return median["real_time"] / 1000.0, "%dx%d" % (median["width"], median["height"])
        ours_seconds, ours_size = ours("BM_DeskewThenTrim")
        trim_seconds, trim_size = ours("BM_DeskewAndTrim")
        steps_seconds, steps_size = ours("BM_PhotographSteps")

    magick_work = max(magick - copy, 1e-6)
    print("picture: 2592x1944, 24 bits, median of %d runs" % runs)
    print("Tessel Deskew + TrimToPaper:          %8.1f ms -> %s" % (ours_seconds * 1000, ours_size))
    print("ImageMagick -deskew 40%% -trim:        %8.1f ms -> %s (incl. BMP read/write)" % (magick * 1000, size))
    print("ImageMagick BMP read/write only:      %8.1f ms" % (copy * 1000))
    print("ratio ImageMagick / Tessel:           %8.1f x" % (magick / ours_seconds))
    print("ratio without ImageMagick's file I/O: %8.1f x" % (magick_work / ours_seconds))
    print("Tessel DeskewAndTrim:                 %8.1f ms -> %s" % (trim_seconds * 1000, trim_size))
    print("Tessel photograph step:               %8.1f ms -> %s" % (steps_seconds * 1000, steps_size))
    print("photograph step / DeskewAndTrim:      %8.2f x" % (steps_seconds / trim_seconds))
    print("ratio ImageMagick / photograph step:  %8.1f x" % (magick / steps_seconds))


if __name__ == "__main__":
    main()
