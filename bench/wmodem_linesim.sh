#!/bin/sh
# WMODEM through the line simulator with large files: the runs of the test
# command (tests/wmodem/linesim_test.cpp: clean lines at 9600 and 115200 baud,
# 10 and 100 ms of latency each way, bit errors at 1e-5 and 1e-4, dropped and
# duplicated bytes, a burst of 2,000 lost bytes), each with a file of 1 MiB
# unless ZL_SOAK_BYTES says otherwise, several at once.
#
# Each run prints one line: whether the file arrived whole or the exchange
# was cancelled cleanly, how many blocks arrived damaged yet passed the
# checksum (it leaves the last two bytes of a block uncovered), the time, and
# what the simulator did to the line. The 9600 baud run of 1 MiB takes about
# 20 minutes.
#
#   bench/wmodem_linesim.sh [BUILD_DIR] [NAME_PATTERN]   (default build-test, all runs)
#   ZL_SOAK_BYTES=262144 bench/wmodem_linesim.sh build-test 'bitErrors*'
set -eu

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build-test}" && pwd)"
pattern="${2:-*}"
tests="$build/tests/zl_tests"
[ -x "$tests" ] || { echo "no $tests: build the tests first" >&2; exit 1; }
ZL_SOAK_BYTES="${ZL_SOAK_BYTES:-1048576}"
export ZL_SOAK_BYTES

"$tests" --gtest_list_tests --gtest_filter="Runs/WmodemLineSim.*/$pattern" |
  awk '/^[^ ]/ { suite = $1 } /^  / { print suite $1 }' |
  xargs -P "${ZL_BENCH_JOBS:-8}" -I{} sh -c \
    '"$0" --gtest_filter="$1" | grep -E "^wmodem-linesim|Failure|FAILED  \]" || true' "$tests" {}
