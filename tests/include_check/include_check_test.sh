#!/bin/sh
# The include check on small trees laid out in the project's layers: a clean
# tree passes, a faulty one fails and names each offending include and cycle.
#
#   include_check_test.sh PATH_TO_include_check.sh
set -eu
check="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0

# Reads lines "file [include ...]" and makes the tree under $1, one
# `#include "..."` line per include.
tree() {
  while read -r file includes; do
    mkdir -p "$1/$(dirname "$file")"
    : >"$1/$file"
    for inc in $includes; do printf '#include "%s"\n' "$inc" >>"$1/$file"; done
  done
}

# expect NAME STATUS: runs the check on $work/NAME and compares its exit
# status and output with STATUS and the expected text on stdin.
expect() {
  status=0
  (cd "$work" && sh "$check" "$1") </dev/null >"$work/$1.out" 2>&1 || status=$?
  same=0
  diff -u - "$work/$1.out" || same=$?
  if [ "$status" -ne "$2" ] || [ "$same" -ne 0 ]; then
    echo "FAIL: $1 (exit status $status, expected $2)"
    failures=$((failures + 1))
  fi
}

# Downward includes only; a folder below another is its own module
# (serial/modem above serial), includes are found next to the including file
# too, and headers outside the tree are left out.
tree "$work/clean" <<'EOF'
platform/clock.h
platform/clock.cpp clock.h platform/clock.h
console/screen.h platform/clock.h
serial/port.h console/screen.h
serial/modem/modem.h serial/port.h
serial/modem/modem.cpp modem.h ../port.h
session/core/session.h serial/modem/modem.h
session/remote/parser.h session/core/session.h
keys/key_file.cpp session/remote/parser.h
transfer/xmodem.h session/core/session.h gtest/gtest.h
dialing/dialer.cpp transfer/xmodem.h keys/key_file.h
session/commands/hangup.h dialing/dialer.h
session/loop.cpp session/commands/hangup.h session/core/session.h
main.cpp session/loop.h version.h
version.h
EOF
printf '#include <vector>\n// #include "session/loop.h"\n' >>"$work/clean/console/screen.cpp"
expect clean 0 <<'EOF'
include check: 0 upward includes, 0 same-level includes, 0 component cycles, 0 module cycles
EOF

# Upward (also from serial up to serial/modem, and written with blanks
# around the #), between two modules of one level, cycles of components inside
# one module and across modules, and a folder with no level.
tree "$work/faulty" <<'EOF'
platform/clock.h console/screen.h
console/screen.h platform/clock.h
serial/port.cpp serial/modem/modem.h
serial/modem/modem.h
keys/key_file.cpp transfer/capture.h
keys/key_file.h
transfer/capture.cpp keys/key_file.h
transfer/capture.h
session/a.h session/b.h
session/b.cpp session/c.h
session/b.h
session/c.h session/a.h
extra/thing.h
EOF
printf '\n  #  include "session/b.h"\n' >>"$work/faulty/transfer/capture.h"
expect faulty 1 <<'EOF'
no layer: faulty/extra/thing.h (give its folder a level in the layer table)
same-level include: faulty/keys/key_file.cpp:1 -> transfer/capture.h (keys and transfer are both 7)
upward include: faulty/platform/clock.h:1 -> console/screen.h (platform 1 -> console 2)
upward include: faulty/serial/port.cpp:1 -> serial/modem/modem.h (serial 3 -> serial/modem 4)
same-level include: faulty/transfer/capture.cpp:1 -> keys/key_file.h (transfer and keys are both 7)
upward include: faulty/transfer/capture.h:2 -> session/b.h (transfer 7 -> session 10)
component cycle: console/screen platform/clock
  faulty/console/screen.h:1 -> platform/clock.h
  faulty/platform/clock.h:1 -> console/screen.h
component cycle: keys/key_file transfer/capture
  faulty/keys/key_file.cpp:1 -> transfer/capture.h
  faulty/transfer/capture.cpp:1 -> keys/key_file.h
component cycle: session/a session/b session/c
  faulty/session/a.h:1 -> session/b.h
  faulty/session/b.cpp:1 -> session/c.h
  faulty/session/c.h:1 -> session/a.h
module cycle: console platform
  faulty/console/screen.h:1 -> platform/clock.h
  faulty/platform/clock.h:1 -> console/screen.h
module cycle: keys transfer
  faulty/keys/key_file.cpp:1 -> transfer/capture.h
  faulty/transfer/capture.cpp:1 -> keys/key_file.h
component cycles hold 7 components with 3 simple cycles
module cycles hold 4 modules with 2 simple cycles
include check: 3 upward includes, 2 same-level includes, 3 component cycles, 2 module cycles, 1 file without a layer
EOF

[ "$failures" -eq 0 ]
