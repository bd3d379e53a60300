#!/usr/bin/env python3
"""tessel-batch against the usual tools on the same camera photographs, side by side in one
run: medians of several rounds, with the load average before and after each figure.

usage: batch_bench.py BUILD [--counts 10,50] [--runs 3] [--cores 2,4,8,16] [--pdf-pages 50,500]
                      [--only end-to-end,recognition,photo-step,pdf] [--dry-run]

--cores takes counts and ranges ("2-16" is every count from 2 to 16); counts above the cores
this process may use are left out, and that number itself is always measured.

BUILD is a Release build folder (see README, "Benchmarks") in which `tessel-batch` and
`batch_photos` are built:
    cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSEL_BUILD_TESTS=OFF
    cmake --build build-bench --target tessel-batch batch_photos
The other tools come from bench/batch/install-bench-deps.sh (img2pdf, ocrmypdf, ImageMagick,
tesseract); a figure whose tool is missing is left out and says so.

Figures:
  end-to-end   N photographs -> straightened pages + searchable PDF: tessel-batch against
               img2pdf + ocrmypdf --deskew -j <cores>; also the words pdftotext finds in each.
  recognition  the same photographs read: tessel-batch --unprocessed --text-folder against
               <cores> tesseract processes with OMP_THREAD_LIMIT=1, on each core count (taskset),
               with the words each found: tesseract reads less of a page turned on a desk and
               spends less time on it, so the time per word read is printed beside the ratio,
               and both read the pages tessel-batch straightened from the photographs too
               (the same text for both: the ratio of the engines alone).
  photo-step   the photograph step per picture: tessel-batch --no-recognition against
               ImageMagick `convert -deskew 40% -trim`, <cores> at a time, on each core count.
  pdf          PDF export of the pictures as they are (--unprocessed --no-recognition) of 50
               and 500 pages: peak memory and time against `cat` of the JPEG bytes.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def load():
    return "%.2f" % os.getloadavg()[0]


def run(command, env=None, dry=False, shell=False):
    """Seconds and peak resident memory (KiB) of one run of `command` and its children."""
    if dry:
        print("  would run:", command if shell else " ".join(command))
        return 0.0, 0
    with tempfile.TemporaryFile() as errors:
        start = time.perf_counter()
        process = subprocess.Popen(command, env=env, shell=shell, stdout=subprocess.DEVNULL, stderr=errors)
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.perf_counter() - start
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            errors.seek(0)
            sys.exit("failed (%d): %s\n%s" % (code, command, errors.read().decode(errors="replace")[-2000:]))
    return seconds, usage.ru_maxrss


def median(command, runs, env=None, dry=False, shell=False, before=None):
    times, peaks = [], []
    for _ in range(runs):
        if before:
            before()
        seconds, peak = run(command, env, dry, shell)
        times.append(seconds)
        peaks.append(peak)
    return statistics.median(times), max(peaks)


def taskset(cores, command):
    return ["taskset", "-c", "0-%d" % (cores - 1)] + command


def words_in(pdf):
    text = subprocess.run(["pdftotext", pdf, "-"], capture_output=True, text=True).stdout
    return len(text.split())


def pdf_pages(pdf):
    """Pages of a PDF by pdfinfo; None when it cannot tell."""
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
    for line in info.splitlines():
        if line.startswith("Pages:"):
            return int(line.split()[1])
    return None


def words_in_texts(folder):
    total = 0
    for name in os.listdir(folder):
        if name.endswith(".txt"):
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as text:
                total += len(text.read().split())
    return total


def core_list(text, available):
    counts = set()
    for part in text.split(","):
        if "-" in part:
            low, high = (int(x) for x in part.split("-", 1))
            counts.update(range(low, high + 1))
        elif part:
            counts.add(int(part))
    return sorted({c for c in counts if 1 <= c <= available} | {available})


def fresh(folder):
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build")
    parser.add_argument("--counts", default="10,50")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--cores", default="2,4,8,16")
    parser.add_argument("--pdf-pages", default="50,500")
    parser.add_argument("--only", default="end-to-end,recognition,photo-step,pdf")
    parser.add_argument("--dry-run", action="store_true")
    args = parser.parse_args()

    batch = os.path.join(args.build, "program", "tessel-batch")
    photos_tool = os.path.join(args.build, "bench", "batch", "batch_photos")
    for tool in (batch, photos_tool):
        if not os.access(tool, os.X_OK):
            sys.exit("not built: %s" % tool)
    available = len(os.sched_getaffinity(0))
    core_counts = core_list(args.cores, available)
    counts = [int(x) for x in args.counts.split(",")]
    only = set(args.only.split(","))
    dry = args.dry_run
    have = {tool: shutil.which(tool) is not None for tool in ("img2pdf", "ocrmypdf", "convert", "tesseract", "pdftotext")}
    print("machine: %d cores usable, load %s; runs: %d (median); tools: %s" %
          (available, load(), args.runs, ", ".join(t for t, ok in have.items() if ok) or "none"))

    with tempfile.TemporaryDirectory() as tmp:
        largest = max(counts + [int(x) for x in args.pdf_pages.split(",")])
        source = os.path.join(tmp, "photos")
        made = min(largest, 50)
        # The photographs are drawn with Qt's painter, which needs no display.
        run([photos_tool, source, str(made)], env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), dry=dry)
        everything = sorted(os.path.join(source, n) for n in os.listdir(source)) if not dry else []

        def photos(count):
            # More pages than photographs made: hard links under new names, so each is a page.
            folder = os.path.join(tmp, "set-%d" % count)
            if not os.path.isdir(folder) and not dry:
                os.makedirs(folder)
                for i in range(count):
                    os.link(everything[i % len(everything)], os.path.join(folder, "p%05d.jpg" % i))
            return sorted(os.path.join(folder, n) for n in os.listdir(folder)) if not dry else ["%s/*.jpg" % folder]

        out = os.path.join(tmp, "out")
        plain_env = dict(os.environ, OMP_THREAD_LIMIT="1")

        if "end-to-end" in only:
            print("\n== photographs -> straightened pages + searchable PDF (all %d cores)" % available)
            for count in counts:
                files = photos(count)
                pdf = os.path.join(out, "tessel.pdf")
                ours, _ = median([batch, "--quiet", "--pdf", pdf, "--pictures-folder", os.path.join(out, "pages")] + files,
                                 args.runs, dry=dry, before=lambda: fresh(out))
                ours_words = words_in(pdf) if not dry and have["pdftotext"] else 0
                line = "%3d photos: tessel-batch %7.2f s (%d words)" % (count, ours, ours_words)
                if have["img2pdf"] and have["ocrmypdf"]:
                    joined = os.path.join(out, "in.pdf")
                    theirs_pdf = os.path.join(out, "ocrmypdf.pdf")
                    command = "img2pdf %s -o %s && ocrmypdf --quiet --deskew -j %d %s %s" % (
                        " ".join("'%s'" % f for f in files), joined, available, joined, theirs_pdf)
                    theirs, _ = median(command, args.runs, dry=dry, shell=True, before=lambda: fresh(out))
                    theirs_words = words_in(theirs_pdf) if not dry and have["pdftotext"] else 0
                    line += " | img2pdf + ocrmypdf %7.2f s (%d words) | %.1fx faster (target >= 3, words >= theirs)" % (
                        theirs, theirs_words, theirs / ours if ours else 0)
                else:
                    line += " | img2pdf/ocrmypdf not installed"
                print(line + "  [load %s]" % load())

        def recognition(label, count, files, cores):
            ours, _ = median(taskset(cores, [batch, "--quiet", "--unprocessed", "--jobs", str(cores),
                                             "--text-folder", out] + files),
                             args.runs, dry=dry, before=lambda: fresh(out))
            ours_words = words_in_texts(out) if not dry else 0
            line = "%3d %s, %2d cores: tessel-batch %7.2f s (%d words)" % (count, label, cores, ours, ours_words)
            if have["tesseract"]:
                command = "printf '%%s\\n' %s | taskset -c 0-%d xargs -P %d -I{} sh -c " \
                          "'tesseract \"$1\" \"%s/$(basename \"$1\" .jpg)\" >/dev/null 2>&1' _ {}" % (
                              " ".join("'%s'" % f for f in files), cores - 1, cores, out)
                theirs, _ = median(command, args.runs, env=plain_env, dry=dry, shell=True, before=lambda: fresh(out))
                theirs_words = words_in_texts(out) if not dry else 0
                per_word = (ours / ours_words) / (theirs / theirs_words) if ours_words and theirs_words else 0
                line += " | %d x tesseract %7.2f s (%d words) | ratio %.2f (target <= 1.1), per word read %.2f" % (
                    cores, theirs, theirs_words, ours / theirs if theirs else 0, per_word)
            print(line + "  [load %s]" % load())

        if "recognition" in only:
            print("\n== recognition of the photographs as shot, and of the pages tessel-batch straightened from them")
            print("   (as shot, tesseract reads less of a turned page and spends less time on it; the straightened")
            print("   pages give both the same text to read)")
            for count in counts:
                files = photos(count)
                straight = os.path.join(tmp, "straight-%d" % count)
                if not dry:
                    fresh(straight)
                run([batch, "--quiet", "--no-recognition", "--naming", "input", "--format", "jpg", "--quality", "95",
                     "--pictures-folder", straight] + files, dry=dry)
                pages = sorted(os.path.join(straight, n) for n in os.listdir(straight)) if not dry else ["%s/*.jpg" % straight]
                for cores in core_counts:
                    recognition("photos", count, files, cores)
                    recognition("pages ", count, pages, cores)

        if "photo-step" in only:
            print("\n== photograph step per picture")
            files = photos(counts[-1])
            for cores in core_counts:
                ours, _ = median(taskset(cores, [batch, "--quiet", "--no-recognition", "--jobs", str(cores),
                                                 "--pictures-folder", out] + files),
                                 args.runs, dry=dry, before=lambda: fresh(out))
                per = ours / len(files) * 1000
                line = "%2d cores: tessel-batch %7.1f ms a picture" % (cores, per)
                if have["convert"]:
                    command = "printf '%%s\\n' %s | taskset -c 0-%d xargs -P %d -I{} sh -c " \
                              "'convert \"$1\" -deskew 40%% -trim \"%s/$(basename \"$1\")\"' _ {}" % (
                                  " ".join("'%s'" % f for f in files), cores - 1, cores, out)
                    theirs, _ = median(command, args.runs, dry=dry, shell=True, before=lambda: fresh(out))
                    line += " | ImageMagick %7.1f ms a picture | %.1fx faster (target >= 10)" % (
                        theirs / len(files) * 1000, theirs / ours if ours else 0)
                print(line + "  [load %s]" % load())

        if "pdf" in only:
            print("\n== PDF export of the pictures as they are")
            peaks = {}
            for pages in (int(x) for x in args.pdf_pages.split(",")):
                files = photos(pages)
                pdf = os.path.join(out, "pages.pdf")
                ours, peak = median([batch, "--quiet", "--unprocessed", "--no-recognition", "--pdf", pdf] + files,
                                    args.runs, dry=dry, before=lambda: fresh(out))
                if not dry and pdf_pages(pdf) != pages:
                    sys.exit("the PDF of %d pictures has %s pages" % (pages, pdf_pages(pdf)))
                cat, _ = median("cat %s > %s" % (" ".join("'%s'" % f for f in files), os.path.join(out, "all.jpg")),
                                args.runs, dry=dry, shell=True, before=lambda: fresh(out))
                peaks[pages] = peak
                print("%4d pages: tessel-batch %7.2f s, peak %6.1f MiB | cat %6.2f s | %.2fx cat (target <= 1.5)  [load %s]" % (
                    pages, ours, peak / 1024.0, cat, ours / cat if cat else 0, load()))
            if len(peaks) > 1 and min(peaks.values()) > 0:
                print("peak memory of %d pages / %d pages: %.2f (target within 10 %%)" % (
                    max(peaks), min(peaks), peaks[max(peaks)] / peaks[min(peaks)]))


if __name__ == "__main__":
    main()
