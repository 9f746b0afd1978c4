#!/bin/sh
# Prints the size and layering figures of a source tree:
# - the largest functions of src/ (qualified name, place, lines), measured by
#   clang-tidy's readability-function-size over a compile_commands.json made
#   by configuring the tree into a temporary directory (nothing is built);
# - the includes that run upward, the same-level includes and the component
#   and module cycles, from scripts/include_check.sh with this checkout's
#   layer table.
#
#   code_metrics.sh [TREE]     (TREE defaults to this checkout; TOP=n lists
#                               n functions, 5 unless set)
#
# Needs cmake, clang and clang-tidy (apt-get install clang-tidy).
set -eu

here="$(cd "$(dirname "$0")" && pwd)"
tree="$(cd "${1:-$here/..}" && pwd)"
top="${TOP:-5}"
for tool in cmake clang++ clang-tidy; do
  command -v "$tool" >/dev/null || { echo "code_metrics.sh: $tool is missing" >&2; exit 2; }
done

work="$(mktemp -d)"
export TREE="$tree"
trap 'rm -rf "$work"' EXIT
CC=clang CXX=clang++ cmake -S "$tree" -B "$work/build" -DZL_TESTS=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >"$work/cmake.log" 2>&1 ||
  { cat "$work/cmake.log" >&2; exit 2; }

# Every function of more than 10 lines is reported with its length; inline
# functions of headers come once for each file that includes them. Each run
# writes a file of its own, so that parallel runs do not mix their lines.
mkdir "$work/tidy"
find "$tree/src" -name '*.cpp' | sort | awk '{ print NR, $0 }' |
  xargs -P "$(nproc)" -n 2 sh -c 'clang-tidy -p "$0/build" --quiet \
    --checks="-*,readability-function-size" --header-filter="^$TREE/src/" \
    --config="{CheckOptions: [{key: readability-function-size.LineThreshold, value: 10}]}" \
    "$2" >"$0/tidy/$1.txt" 2>/dev/null || true' "$work"
cat "$work"/tidy/*.txt >"$work/tidy.txt"

echo "Tree: $tree"
echo "Largest functions (lines from the opening brace to the closing one):"
awk -v tree="$tree/" -v q="'" '
  / warning: function .* exceeds recommended size/ {
    split($1, at, ":")
    file = at[1]; line = at[2]; col = at[3]
    name = $0
    sub("^[^" q "]*" q, "", name)
    sub(q ".*", "", name)
    next
  }
  / note: [0-9]+ lines including whitespace and comments/ && file != "" {
    lines = $3 + 1  # clang-tidy leaves out the line of the opening brace
    key = file ":" line
    if (!(key in seen)) {
      seen[key] = 1
      # The qualifier (Class::) stands in the source just before the name.
      text = ""
      for (i = 0; i < line && (getline text < file) > 0; i++) {}
      close(file)
      qualifier = substr(text, 1, col - 1)
      if (match(qualifier, /[A-Za-z_0-9:]+::$/)) name = substr(qualifier, RSTART) name
      shown = index(file, tree) == 1 ? substr(file, length(tree) + 1) : file
      print lines "\t" name "\t" shown ":" line
    }
    file = ""
  }
' "$work/tidy.txt" | sort -t "$(printf '\t')" -k1,1nr -k2 | head -n "$top" |
  awk -F '\t' '{ printf "  %4d  %s  (%s)\n", $1, $2, $3 }'

echo "Includes and cycles (layers of scripts/layers.txt):"
sh "$here/include_check.sh" -t "$here/layers.txt" "$tree/src" >"$work/check.txt" || true
grep -E '^(component|module) cycles hold|^include check:' "$work/check.txt" | sed 's/^/  /'
