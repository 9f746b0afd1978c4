#!/bin/sh
# `cmake --install` puts the program, its manual page and the README where
# man and the shell find them. Usage: install_test.sh BUILD_DIR
set -eu
build="$1"
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
DESTDIR="$root" cmake --install "$build" --prefix /usr/local >/dev/null
prefix="$root/usr/local"
"$prefix/bin/zephlink" --version | grep -q "^zephlink (ZEPH-LINK) "
[ "$(MANPATH="$prefix/share/man" man -w zephlink)" = "$prefix/share/man/man1/zephlink.1" ]
MANPATH="$prefix/share/man" MANWIDTH=80 man zephlink 2>/dev/null | grep -q "EXIT STATUS"
[ -s "$prefix/share/doc/zephlink/README.md" ]
echo "installed: $(cd "$root" && find . -type f | sort | tr '\n' ' ')"
