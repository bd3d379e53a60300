#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Tessel and camctl need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
PKGS=(
  build-essential cmake ninja-build pkg-config git
  file
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools libqt6opengl6-dev
  qt6-l10n-tools qt6-translations-l10n libgl-dev libxkbcommon-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libjpeg62-turbo-dev libjpeg-turbo-progs libpng-dev libtiff-dev zlib1g-dev
  libtesseract-dev libleptonica-dev tesseract-ocr
  tesseract-ocr-eng tesseract-ocr-chi-sim tesseract-ocr-chi-tra tesseract-ocr-por
  tesseract-ocr-jpn tesseract-ocr-fra tesseract-ocr-deu tesseract-ocr-kor
  tesseract-ocr-spa tesseract-ocr-eus tesseract-ocr-cat tesseract-ocr-pol
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-tools
  fonts-noto-cjk fonts-dejavu-core
  xdg-utils
  clang libclang-rt-14-dev
  imagemagick img2pdf xvfb
  poppler-utils qpdf
  libreoffice-calc-nogui
  lintian desktop-file-utils appstream
)
if ! dpkg -s "${PKGS[@]}" >/dev/null 2>&1; then
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${PKGS[@]}"
fi
