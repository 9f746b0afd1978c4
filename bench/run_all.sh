#!/bin/sh
# Runs every benchmark and prints the table of figures: each path of the
# program against its peer in the same run. About six minutes.
#
#   bench/run_all.sh [BUILD_DIR]     (default: build-release, made with
#                                     -DCMAKE_BUILD_TYPE=Release when missing)
#
# The whole output goes to BUILD_DIR/bench-output.txt as well. Each benchmark
# also runs on its own (see bench/README.md). ZL_BENCH_RUNS sets the number of
# runs of those that take a median.
set -eu

root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-release}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
build="$(cd "$build" && pwd)"
grep -q '^CMAKE_BUILD_TYPE:STRING=Release$' "$build/CMakeCache.txt" ||
  echo "warning: $build is not a Release build; the figures will not be today's" >&2
grep -q '^ZL_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" &&
  echo "warning: $build has the sanitizers on; the figures will not be today's" >&2

missing=""
for tool in tmux telnet nc picocom minicom sx rx strace valgrind; do
  command -v "$tool" >/dev/null 2>&1 || missing="$missing $tool"
done
if [ -n "$missing" ]; then
  echo "missing:$missing (scripts/deps.sh test installs them)" >&2
  exit 1
fi

cmake --build "$build" >/dev/null
out="$build/bench-output.txt"
: >"$out"
step() {  # title command...: runs one benchmark, its output to the screen and the log
  echo "== $1" | tee -a "$out"
  shift
  { "$@" 2>&1 || echo "FAILED: $* exited with status $?"; } | tee -a "$out"
}

step "receive over a pty" "$build/bench/receive_throughput"
step "built-in modem" "$build/bench/modem_throughput"
step "capture" "$build/bench/capture_throughput"
step "XMODEM end of file" "$build/bench/xmodem_receive_end"
step "XMODEM through zl-linesim at 115200" env ZL_BENCH_LINES=115200:0 \
  PAIRS="sx:rx sx:zephlink" sh "$root/bench/xmodem_throughput.sh" "$build"
step "remote screen commands" "$build/bench/remote_commands"
step "one-pixel PAINT" "$build/bench/paint_allocations"
step "graphics output" "$build/bench/graphics_output"
step "start-up" "$build/bench/startup_time"

# The XMODEM script prints one line per pair; its row is made here.
xmodem_row="$(awk '
  / -> rx / { rx = $(NF - 4) }
  / -> zephlink / { zl = $(NF - 4); zlok = $NF }
  END {
    printf "| sx → zephlink through zl-linesim at 115200 | %s of the XMODEM limit%s | sx → rx %s |",
      zl, (zlok == "ok" ? "" : " (FAILED)"), rx
  }' "$out")"

echo
echo "| Path | Now (same run) | Peer (same run) |"
echo "|---|---|---|"
grep '^| ' "$out" | grep -v '^| Path '
echo "$xmodem_row"
