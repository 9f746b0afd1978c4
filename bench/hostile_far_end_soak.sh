#!/bin/sh
# The hostile far-end cases too long for the test command: the real binary
# against a sender that stops in the middle of a block and never comes back
# (given up after the 20 cycles of the receiver's start wait, about 200 s).
# The shorter cases of tests/e2e/hostile_far_end_e2e_test.cpp run with them.
#
#   bench/hostile_far_end_soak.sh [BUILD_DIR]   (default build-test)
set -eu

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build-test}" && pwd)"
tests="$build/tests/zl_tests"
[ -x "$tests" ] || { echo "no $tests: build the tests first" >&2; exit 1; }
exec "$tests" --gtest_also_run_disabled_tests --gtest_filter='HostileFarEnd.*'
