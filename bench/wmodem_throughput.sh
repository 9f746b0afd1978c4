#!/bin/sh
# WMODEM throughput through the line simulator (tools/zl-linesim), against
# our XMODEM and lrzsz in the same run.
#
# The same file of random bytes (1 MiB unless ZL_BENCH_BYTES says otherwise)
# goes through the simulator on each line of LINES, once by every method of
# METHODS, all runs at once (each line is paced on its own, so they do not
# slow each other; each copy of zephlink runs in its own tmux server):
#   wm512, wm1024, wm3686  two copies of zephlink, one in host mode, the other
#                          sending: "=N" for 512, a table row for the others
#   xmodem                 zephlink to zephlink, "=X"
#   zmodem                 lrzsz sz to rz
#   sx                     lrzsz sx to rx
# Each is printed as a share of the line rate (10 bits a byte). For WMODEM
# the streaming of the blocks is timed apart from the rest (the time between
# the first and the last block shown by the receiver), against the limit of
# the block size (512 data bytes per 518 on the wire); the rest of the run,
# the fixed cost of the file (the handshake, the MES, DON, CON and ESC
# records with their pauses of up to one second), is shown beside it.
#
# Run from the source tree after a Release build (XMODEM at 100 ms each way
# takes about 29 minutes, the 9600 baud runs of 1 MiB about 19, the others
# two or three; the whole run lasts as long as the longest):
#   bench/wmodem_throughput.sh [BUILD_DIR]          (default: build-release)
#   ZL_BENCH_BYTES=65536 METHODS="wm512 zmodem" bench/wmodem_throughput.sh
set -eu

root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build-release}" && pwd)"
linesim="$build/zl-linesim"
zephlink="$build/zephlink"
bytes="${ZL_BENCH_BYTES:-1048576}"
METHODS="${METHODS:-wm512 wm1024 wm3686 xmodem zmodem sx}"
# A line: name:baud:latency of each direction in ms:bit error rate.
LINES="${ZL_BENCH_LINES:-9600:9600:0:0 115200:115200:0:0 115200+10ms:115200:10:0
  115200+100ms:115200:100:0 115200,1e-5:115200:0:1e-5}"
# A run that has not ended after this many times its limit (and two minutes)
# is stalled.
STALL_FACTOR="${STALL_FACTOR:-3}"

for f in "$linesim" "$zephlink"; do
  [ -x "$f" ] || { echo "no $f: build first" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
head -c "$bytes" /dev/urandom >"$work/data.bin"

now() { date +%s.%N; }

# --- zephlink in tmux, one server per copy ---------------------------------
tm() { server="$1"; shift; command tmux -L "$server" "$@"; }
. "$root/bench/zl_settings.sh"  # zl_settings PORT BAUD: the settings file
shows() { tm "$1" capture-pane -p -t zl 2>/dev/null | grep -q -- "$2"; }
wait_for() { while ! shows "$1" "$2"; do sleep 0.05; done; }
zl_start() {  # server dir terminal
  zl_settings "$3" 115200 >"$2/ra-comm.def"
  tm "$1" new-session -d -s zl -x 80 -y 25 -c "$2" "$zephlink"
  wait_for "$1" "Proceed"
}
keys() { server="$1"; shift; tm "$server" send-keys -t zl "$@"; }
zl_stop() { tm "$1" kill-server 2>/dev/null || true; }

# A row of the table, sent with the block size given, all blocks.
zl_row() {  # server name blocksize
  keys "$1" M-n && wait_for "$1" "<A>dd"
  keys "$1" A && wait_for "$1" "filename :"
  keys "$1" "$2" Enter && wait_for "$1" "<S>end or <R>eceive"
  keys "$1" S && wait_for "$1" "Standard Defaults OK"
  keys "$1" N && wait_for "$1" "Blocksize to use"
  keys "$1" "$3" Enter && wait_for "$1" "First block"
  keys "$1" Enter && wait_for "$1" "Last block"
  keys "$1" Enter && wait_for "$1" "Use error detection"
  keys "$1" Enter && wait_for "$1" "Is this entry correct"
  keys "$1" Enter && wait_for "$1" "<A>dd"
  keys "$1" W
}

# --- one run ---------------------------------------------------------------
# run METHOD LINE_NAME BAUD LATENCY BIT_ERRORS: prints one result line.
run() {
  method="$1" name="$2" baud="$3" lat="$4" ber="$5"
  dir="$work/$method-$(echo "$name" | tr -c 'a-zA-Z0-9\n' _)"
  mkdir -p "$dir/from" "$dir/to"
  cp "$work/data.bin" "$dir/from/DATA.BIN"
  mkfifo "$dir/paths"
  set -- --baud "$baud" --latency-ms "$lat" --seed 11
  [ "$ber" = 0 ] || set -- "$@" --bit-errors "$ber"
  "$linesim" "$@" >"$dir/paths" 2>"$dir/linesim.log" &
  sim=$!
  { read -r side_a && read -r side_b; } <"$dir/paths"
  # Bound: the run's limit (XMODEM waits a round trip for each 128-byte
  # block) times the stall factor, plus two minutes.
  cap=$(awk -v m="$method" -v n="$bytes" -v b="$baud" -v lat="$lat" -v f="$STALL_FACTOR" 'BEGIN {
    t = n * 10 / b
    if (m == "xmodem" || m == "sx") t = int((n + 127) / 128) * (133 * 10 / b + 2 * lat / 1000)
    print int(t * f + 120) }')
  host="zlb-$$-$method-h-$(echo "$name" | tr -c 'a-zA-Z0-9' _)"
  caller="zlb-$$-$method-c-$(echo "$name" | tr -c 'a-zA-Z0-9' _)"
  first="" firstBlock=1 last="" result=ok got="$dir/to/DATA.BIN"
  case "$method" in
    wm*)
      bs="${method#wm}"
      blocks=$(((bytes + bs - 1) / bs))
      zl_start "$host" "$dir/to" "$side_a"
      zl_start "$caller" "$dir/from" "$side_b"
      if [ "$bs" = 512 ]; then
        keys "$caller" PPage && wait_for "$caller" "specification:"
        keys "$caller" "DATA.BIN=N" Enter
      else
        zl_row "$caller" DATA.BIN "$bs"
      fi
      wait_for "$caller" "HOST signals ready"
      start=$(now)
      keys "$host" M-n && wait_for "$host" "<A>dd"
      keys "$host" H
      deadline=$(($(date +%s) + cap))
      while :; do
        screen="$(tm "$host" capture-pane -p -t zl 2>/dev/null)"
        t=$(now)
        # The receiver writes each block's line over the last: the first
        # line seen stamps the start, with the block it names.
        if [ -z "$first" ]; then
          seen="$(echo "$screen" | sed -n 's/.*Rcvd= \([0-9]*\) .*/\1/p' | head -n 1)"
          [ -z "$seen" ] || { first=$t firstBlock=$seen; }
        fi
        [ -n "$last" ] || ! echo "$screen" | grep -q "Rcvd= $blocks " || last=$t
        shows "$caller" "WMODEM now cancelled" && break
        [ "$(date +%s)" -lt "$deadline" ] || { result="stalled"; break; }
        sleep 0.05
      done
      end=$(now)
      ;;
    xmodem)
      zl_start "$host" "$dir/to" "$side_a"
      zl_start "$caller" "$dir/from" "$side_b"
      # The sender first: it waits for the receiver's first NAK, which the
      # receiver sends at once.
      keys "$caller" PPage && wait_for "$caller" "specification:"
      keys "$caller" "DATA.BIN=X" Enter
      keys "$host" NPage && wait_for "$host" "specification:"
      start=$(now)
      keys "$host" "DATA.BIN=X" Enter
      deadline=$(($(date +%s) + cap))
      until shows "$host" "Receipt Of File"; do
        [ "$(date +%s)" -lt "$deadline" ] || { result="stalled"; break; }
        sleep 0.05
      done
      end=$(now)
      ;;
    zmodem | sx)
      if [ "$method" = zmodem ]; then send="sz -b" receive="rz -b -y"; else send="sx" receive="rx"; fi
      start=$(now)
      (cd "$dir/from" && exec timeout "$cap" $send DATA.BIN <>"$side_b" >&0 2>"$dir/send.log") &
      sender=$!
      if [ "$method" = zmodem ]; then
        (cd "$dir/to" && exec timeout "$cap" $receive <>"$side_a" >&0 2>"$dir/receive.log") || result="stalled"
      else
        (cd "$dir/to" && exec timeout "$cap" $receive DATA.BIN <>"$side_a" >&0 2>"$dir/receive.log") || result="stalled"
      fi
      end=$(now)
      kill "$sender" 2>/dev/null || true
      wait "$sender" 2>/dev/null || true
      ;;
  esac
  zl_stop "$host"
  zl_stop "$caller"
  kill "$sim" 2>/dev/null && wait "$sim" 2>/dev/null || true
  if [ "$result" = ok ] && ! cmp -s -n "$bytes" "$work/data.bin" "$got"; then
    result="FAILED (file differs)"
  fi
  flips="$(grep -o '[0-9]* bits flipped' "$dir/linesim.log" | awk '{ n += $1 } END { print n + 0 }')"
  awk -v m="$method" -v line="$name" -v baud="$baud" -v n="$bytes" -v t0="$start" -v t1="$end" \
    -v first="$first" -v k="$firstBlock" -v last="$last" -v result="$result" -v flips="$flips" 'BEGIN {
      rate = baud / 10; took = t1 - t0
      total = 100 * n / rate / took
      if (m ~ /^wm/) {
        bs = substr(m, 3) + 0; blocks = int((n + bs - 1) / bs)
        limit = 100 * bs / (bs + 6)
        if (first != "" && last != "" && last > first) {
          stream = 100 * (blocks - k) * bs / rate / (last - first)
          fixed = took - blocks * bs / (stream / 100 * rate)
          detail = sprintf("stream %5.1f%% (limit %4.1f%%, %5.1f%% of it), fixed %4.1f s",
                           stream, limit, 100 * stream / limit, fixed)
        } else detail = sprintf("limit %4.1f%%", limit)
      } else detail = ""
      share = result == "stalled" ? "    -" : sprintf("%5.1f%%", total)
      printf "%-13s %-7s %8d bytes %8.1f s  %s of the line  %-52s %s flipped  %s\n",
        line, m, n, took, share, detail, flips, result
    }'
}

key() { echo "$1-$2" | tr -c 'a-zA-Z0-9\n' _; }
echo "WMODEM, XMODEM and lrzsz through zl-linesim, $bytes bytes each, all at once"
for line in $LINES; do
  old_ifs="$IFS" && IFS=: && set -- $line && IFS="$old_ifs"
  for method in $METHODS; do
    run "$method" "$1" "$2" "$3" "$4" >"$work/result-$(key "$1" "$method")" 2>&1 &
  done
done
wait
for line in $LINES; do
  for method in $METHODS; do cat "$work/result-$(key "${line%%:*}" "$method")"; done
done
