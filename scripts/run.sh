#!/bin/sh
# Installs what is missing, builds zephlink and runs it in the current directory.
set -e
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target zephlink
exec "$root/build/zephlink"
