#!/bin/sh
# The tools bench/batch/batch_bench.py compares tessel-batch with. Only for benchmarks: the
# build, the tests and CI never need them.
set -eu
sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends img2pdf ocrmypdf imagemagick tesseract-ocr tesseract-ocr-eng \
  poppler-utils util-linux
