#!/usr/bin/env bash
# Builds everything and runs the whole test suite twice: the normal build in
# build/, then a clang build with AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer in build-asan/. QORIN_SKIP_SANITIZE=1 skips the second run.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

scripts/build.sh
(cd build && ctest -j "$jobs" --output-on-failure --timeout 600)

if [ "${QORIN_SKIP_SANITIZE:-0}" != "1" ]; then
  scripts/build-asan.sh
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  # One retry here only: LeakSanitizer's exit-time tracer has crashed once
  # after a window test had passed (the machine at full load), a fault of the
  # sanitizer runtime beside the X and GL drivers' threads. A test that fails
  # twice still fails the run.
  (cd build-asan && ctest -j "$jobs" --output-on-failure --timeout 900 --repeat until-pass:2)
fi
