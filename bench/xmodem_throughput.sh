#!/bin/sh
# XMODEM throughput through the line simulator (tools/zl-linesim).
#
# Sends the same file of random bytes (1 MiB unless ZL_BENCH_BYTES says
# otherwise) through the simulator at 9600 baud, at 115200 baud, and at 115200
# baud with 10 ms of round-trip delay (5 ms each way), once for every
# sender/receiver pair listed in PAIRS, and prints each throughput as a share
# of the XMODEM limit: one block of 128 bytes per 133 bytes on the wire (132 of
# frame, 1 of ACK) plus one round trip.
#
# Run from the source tree after building (the 9600 baud run of 1 MiB takes
# about 20 minutes):
#   bench/xmodem_throughput.sh [BUILD_DIR]        (default: build)
#   ZL_BENCH_BYTES=65536 bench/xmodem_throughput.sh build
#
# A pair is SENDER:RECEIVER, naming the functions send_SENDER and
# receive_RECEIVER below. To add a program, write its two functions with the
# same arguments and add its pairs to PAIRS.
set -eu

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
linesim="$build/zl-linesim"
bytes="${ZL_BENCH_BYTES:-1048576}"
PAIRS="${PAIRS:-sx:rx zephlink:rx sx:zephlink}"

# Line settings: baud rate and latency of each direction in milliseconds.
LINES="${ZL_BENCH_LINES:-9600:0 115200:0 115200:5}"

# send_X TERMINAL FILE LOG: send FILE over XMODEM with stdin and stdout on
# TERMINAL, writing messages to LOG; it may be stopped once the receiver is done.
send_sx() { exec /usr/bin/sx "$2" <>"$1" >&0 2>"$3"; }

# receive_X TERMINAL DIRECTORY NAME LOG: receive into DIRECTORY/NAME (checksum
# mode) with stdin and stdout on TERMINAL; the run is timed until it ends.
receive_rx() { cd "$2" && exec /usr/bin/rx "$3" <>"$1" >&0 2>"$4"; }

# zephlink is driven in a tmux session at 80 x 25, its line on TERMINAL, on the
# benchmarks' own tmux server, so that no session of the user is touched.
tmux() { command tmux -L zl-bench "$@"; }
zephlink="$build/zephlink"
. "$root/bench/zl_settings.sh"  # zl_settings PORT: the settings file
zl_wait_for() {  # session text: until the screen shows text
  while ! tmux capture-pane -p -t "$1" 2>/dev/null | grep -q "$2"; do sleep 0.1; done
}
zl_run() {  # session dir terminal key transfer: start zephlink, give it the transfer
  zl_settings "$3" >"$2/ra-comm.def"
  tmux new-session -d -s "$1" -x 80 -y 25 -c "$2" "$zephlink"
  zl_wait_for "$1" "Proceed"
  tmux send-keys -t "$1" "$4"
  zl_wait_for "$1" "specification:"
  tmux send-keys -t "$1" "$5" Enter
}
send_zephlink() {
  dir="$(mktemp -d)"
  cp "$2" "$dir/DATA.BIN"
  zl_run zlsend "$dir" "$1" PPage "DATA.BIN=X"
  zl_wait_for zlsend "Transmission Of File\|End Of File"
  tmux kill-session -t zlsend
  rm -rf "$dir"
}
receive_zephlink() {
  zl_run zlreceive "$2" "$1" NPage "$3=X"
  zl_wait_for zlreceive "Receipt Of File"
  tmux kill-session -t zlreceive
  # The prompt works in capitals, and a new file takes the name as typed.
  upper="$(echo "$3" | tr a-z A-Z)"
  [ "$upper" = "$3" ] || mv "$2/$upper" "$2/$3"
}

[ -x "$linesim" ] || { echo "no $linesim: build first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
head -c "$bytes" /dev/urandom >"$work/data.bin"

now() { date +%s.%N; }

# run_one SENDER RECEIVER BAUD LATENCY_MS
run_one() {
  rm -rf "$work/to" && mkdir "$work/to"
  rm -f "$work/paths" && mkfifo "$work/paths"
  "$linesim" --baud "$3" --latency-ms "$4" >"$work/paths" 2>"$work/linesim.log" &
  sim=$!
  { read -r side_a && read -r side_b; } <"$work/paths"
  start=$(now)
  ("send_$1" "$side_a" "$work/data.bin" "$work/send.log") &
  sender=$!
  status=0
  ("receive_$2" "$side_b" "$work/to" data.bin "$work/receive.log") || status=$?
  end=$(now)
  kill "$sender" 2>/dev/null || true
  wait "$sender" 2>/dev/null || true
  tmux kill-session -t zlsend 2>/dev/null || true
  kill "$sim" && wait "$sim" || true

  result="ok"
  if [ "$status" -ne 0 ]; then
    result="FAILED (receiver status $status, see below)"
  elif ! cmp -s -n "$bytes" "$work/data.bin" "$work/to/data.bin"; then
    result="FAILED (file differs)"
  fi
  awk -v pair="$1 -> $2" -v baud="$3" -v lat="$4" -v n="$bytes" -v t0="$start" -v t1="$end" \
    -v result="$result" 'BEGIN {
      blocks = int((n + 127) / 128); if (blocks == 0) blocks = 1
      limit = blocks * (133 * 10 / baud + 2 * lat / 1000)
      took = t1 - t0
      printf "%-16s %6d baud  rtt %2d ms  %8d bytes  %8.1f s  %5.1f%% of the limit  %s\n",
        pair, baud, 2 * lat, n, took, 100 * limit / took, result
    }'
  if [ "$result" != "ok" ]; then
    tail -c 2000 "$work/receive.log" "$work/send.log" "$work/linesim.log" >&2 || true
  fi
}

for pair in $PAIRS; do
  for line in $LINES; do
    run_one "${pair%%:*}" "${pair#*:}" "${line%%:*}" "${line#*:}"
  done
done
