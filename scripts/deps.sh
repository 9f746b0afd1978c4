#!/bin/sh
# Installs the Debian packages that are missing for one purpose:
#   deps.sh run    what building and running zephlink need
#   deps.sh test   that, and the tools of the tests, the benchmarks and code_metrics.sh
set -e
run="cmake ninja-build g++ pkg-config libasound2-dev libsixel-dev"
test="$run clang libclang-rt-14-dev libgtest-dev libgmock-dev libvterm-dev \
lrzsz picocom minicom tio tmux inetutils-telnetd man-db groff-base clang-tidy \
inetutils-telnet netcat-openbsd strace valgrind"
case "$1" in
  run) want="$run" ;;
  test) want="$test" ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac
missing=""
for p in $want; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
