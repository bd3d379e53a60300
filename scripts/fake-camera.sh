#!/usr/bin/env bash
# Starts Tessel on the fake V4L2 camera, for trying the real camera path without a camera:
#   bash scripts/fake-camera.sh [PROFILE] [Tessel's arguments...]
# PROFILE is one of document (the default), yuyv, mixed, webcam, large, h264, corrupt, unplug,
# continuous (see tests/support/fakev4l2/FakeCameraRoot.cpp). The camera lives in a folder
# of its own (TESSEL_FAKE_CAMERA_FOLDER, or a new temporary one); Tessel is told to take its
# cameras from there (--v4l2-root) and switches no device of the machine.
# TESSEL_BUILD names the build folder to use (default build-release, configured and built
# here as scripts/run.sh does, with the fake camera).
set -euo pipefail
cd "$(dirname "$0")/.."
profile=document
if [ $# -gt 0 ] && [[ "$1" != -* ]]; then
  profile=$1
  shift
fi
build=${TESSEL_BUILD:-build-release}
if [ -z "${TESSEL_BUILD:-}" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTESSEL_BUILD_TESTS=OFF -DTESSEL_BUILD_BENCHMARKS=OFF -DTESSEL_BUILD_FAKE_CAMERA=ON
  cmake --build "$build"
fi
library="$PWD/$build/tests/support/fakev4l2/libtessel_fakev4l2.so"
folder=${TESSEL_FAKE_CAMERA_FOLDER:-$(mktemp -d -t tessel-fake-camera.XXXXXX)}
"$build/tests/support/fakev4l2/tessel-fake-camera" "$folder" "$profile"
echo "Tessel on the fake camera \"$profile\" in $folder"
# v4l2src must reach the C library, where the fake sits; libv4l2 would go past it. A build
# with the sanitizers wants its runtime first among the libraries, which the fake is not.
exec env -u GST_V4L2_USE_LIBV4L2 LD_PRELOAD="$library" TESSEL_FAKE_V4L2="$folder" \
  ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}" \
  "$build/program/Tessel" --v4l2-root="$folder" "$@"
