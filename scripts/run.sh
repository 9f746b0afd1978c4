#!/bin/sh
# Installs what building and running need, builds zephlink (in build-run/) and
# runs it in the current directory, where it keeps its files. Started from
# inside this clone, it runs in ~/zephlink instead (created when missing), so
# that the settings, logs and downloads do not land among the sources.
set -e
root="$(cd "$(dirname "$0")/.." && pwd -P)"
"$root/scripts/deps.sh" run
cmake -S "$root" -B "$root/build-run" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZL_TESTS=OFF >/dev/null
cmake --build "$root/build-run" --target zephlink
case "$(pwd -P)/" in
  "$root"/*)
    mkdir -p "$HOME/zephlink"
    cd "$HOME/zephlink"
    echo "zephlink runs in $HOME/zephlink, where its files are kept."
    ;;
esac
exec "$root/build-run/zephlink"
