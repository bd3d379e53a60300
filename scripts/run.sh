#!/usr/bin/env bash
# Installs what Tessel needs, builds it optimised and starts it from its program folder.
# Without any video capture device the simulated document camera stands in, and we say so.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTESSEL_BUILD_TESTS=OFF -DTESSEL_BUILD_BENCHMARKS=OFF
cmake --build build-release

has_camera=no
for node in /sys/class/video4linux/video*; do
  [ -e "$node" ] || continue
  # A camera's first node has index 0; its metadata node is not a camera.
  if [ "$(cat "$node/index" 2>/dev/null || echo 0)" = "0" ]; then
    has_camera=yes
    break
  fi
done

args=("$@")
if [ "$has_camera" = no ] && [ -z "${TESSEL_SIMULATED_CAMERA:-}" ]; then
  echo "No video device found: starting Tessel with the simulated document camera (--simulated-camera)."
  args=(--simulated-camera "${args[@]}")
fi
exec build-release/program/Tessel "${args[@]}"
