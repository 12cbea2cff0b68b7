#!/usr/bin/env bash
# Configures build-tsan/ (clang with ThreadSanitizer) and builds the tests of
# the parts that hand work to other threads and of what loads characters
# through them: the platform's worker pool, the archive, sheets
# and characters. The tests that draw are left out: the OpenGL drivers'
# threads are not built with the sanitizer, so it cannot see their order.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQORIN_SANITIZE_THREAD=ON \
  -DQORIN_BUILD_BENCH=OFF -DCMAKE_CXX_FLAGS="-O1" >/dev/null
cmake --build build-tsan -j "$jobs" --target test_platform test_archive test_sheets test_chara
