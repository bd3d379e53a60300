#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build folder (build-fuzz) and runs each
# for TESSEL_FUZZ_SECONDS (60 unless set) over its corpus and its kept crash inputs. A crash,
# leak, hang or out-of-memory input fails the run; libFuzzer leaves it in
# build-fuzz/fuzz/<fuzzer>/ (crash-*, leak-*, timeout-*, oom-*).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${TESSEL_FUZZ_SECONDS:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DTESSEL_BUILD_FUZZERS=ON -DTESSEL_BUILD_BENCHMARKS=OFF -DTESSEL_FUZZ_SECONDS="$seconds"
cmake --build build-fuzz --target tessel_fuzzers
status=0
ctest --test-dir build-fuzz -L fuzz --output-on-failure -j"$(nproc)" || status=$?
# How much each fuzzer ran, for the log.
grep -E '^[0-9]+/[0-9]+ Testing: |^stat::(number_of_executed_units|new_units_added)' \
  build-fuzz/Testing/Temporary/LastTest.log || true
exit "$status"
