#!/bin/sh
# One short run of a fuzz target, as the test command makes it:
#
#   short_run.sh FUZZER WORK_DIR [SEED_DIR]
#
# Inputs may grow to the full 4096 bytes at once (-len_control=0), so long
# sequences are tried from the start, and an input that runs for more than 5
# seconds fails the run (-timeout=5): a hang is a finding like a crash. The
# corpus starts afresh from the seeds each time, so every run takes about the
# same time; new inputs go to WORK_DIR/corpus, findings (crash-*, timeout-*,
# ...) to WORK_DIR/findings.
set -eu
fuzzer="$1"
work="$2"
shift 2
rm -rf "$work/corpus"
mkdir -p "$work/corpus" "$work/findings"
exec "$fuzzer" -runs=20000 -max_total_time=60 -len_control=0 -timeout=5 \
  -artifact_prefix="$work/findings/" "$work/corpus" "$@"
