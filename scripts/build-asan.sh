#!/usr/bin/env bash
# Configures and builds build-asan/: clang with AddressSanitizer,
# UndefinedBehaviorSanitizer and LeakSanitizer, tests only (no benchmarks).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQORIN_SANITIZE=ON \
  -DQORIN_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1" >/dev/null
cmake --build build-asan -j "$jobs"
