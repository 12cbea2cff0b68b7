#!/usr/bin/env bash
# Builds everything and runs the whole test suite twice: the normal build in
# build/, then a clang build with AddressSanitizer, UndefinedBehaviorSanitizer
# and LeakSanitizer in build-asan/; then the tests of what runs on several
# threads once more with ThreadSanitizer in build-tsan/.
# QORIN_SKIP_SANITIZE=1 skips the sanitizer runs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
jobs=$(nproc 2>/dev/null || echo 2)

scripts/build.sh
(cd build && ctest -j "$jobs" --output-on-failure --timeout 600)

if [ "${QORIN_SKIP_SANITIZE:-0}" != "1" ]; then
  scripts/build-asan.sh
  # intercept_tls_get_addr=0: clang 14's runtime takes a small dynamic
  # thread-local block of the X and OpenGL drivers' threads for a glibc 2.19
  # one and reads its bounds from the allocator's chunk header before it; the
  # leak check then scans a range made of those bits and its tracer dies
  # ("Tracer caught signal 11"), now and then, after a test has passed
  # (tests/support/LeakCheckSmallTls.cpp shows it every time).
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  (cd build-asan && ctest -j "$jobs" --output-on-failure --timeout 900)

  scripts/build-tsan.sh
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
  for t in platform/test_platform archive/test_archive sheets/test_sheets chara/test_chara; do
    echo "ThreadSanitizer: $t"
    build-tsan/tests/$t --gtest_brief=1
  done
fi
