#!/bin/sh
# Checks the includes of a source tree against its layers.
#
#   include_check.sh [-t LAYER_TABLE] SRC_DIR
#
# Fails (exit 1) on
# - an include that runs upward: to a module of a higher level;
# - an include between two modules of the same level;
# - a cycle between components (a component is a .h/.cpp pair: the same
#   stem in the same folder) or between modules;
# - a file whose module has no level in the table.
# The layer table is scripts/layers.txt unless -t names another; its header
# says how it reads. Only quoted includes count; each is looked for next to
# the including file first, then under SRC_DIR, and one that names no file of
# the tree (a system or generated header) is left out.
#
# A cycle is reported as a set of components (or modules) that all reach each
# other through includes, with one shortest cycle through them, each include
# as file:line -> target. The last line gives the counts; code_metrics.sh
# reads it.
set -eu

table="$(dirname "$0")/layers.txt"
if [ "${1:-}" = "-t" ]; then
  table="$2"
  shift 2
fi
if [ $# -ne 1 ] || [ ! -d "$1" ] || [ ! -f "$table" ]; then
  echo "usage: include_check.sh [-t LAYER_TABLE] SRC_DIR" >&2
  exit 2
fi
case "$table" in /*) ;; *) table="$PWD/$table" ;; esac
shown="${1%/}"

cd "$1"
export LC_ALL=C
find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort |
  awk -v table="$table" -v shown="$shown" '
function trim(s) {
  sub(/^[ \t]+/, "", s)
  sub(/[ \t]+$/, "", s)
  return s
}

# "a/./b/../c.h" -> "a/c.h"
function normalize(path,    n, part, out, k, i) {
  n = split(path, part, "/")
  k = 0
  for (i = 1; i <= n; i++) {
    if (part[i] == "" || part[i] == ".") continue
    if (part[i] == ".." && k > 0) { k--; continue }
    out[++k] = part[i]
  }
  path = ""
  for (i = 1; i <= k; i++) path = path (i > 1 ? "/" : "") out[i]
  return path
}

function dirOf(path) {
  return path ~ /\// ? substr(path, 1, match(path, /\/[^\/]*$/) - 1) : ""
}

function componentOf(path) {
  sub(/\.(h|cpp)$/, "", path)
  return path
}

# The longest table path that is the file or a folder holding it.
function moduleOf(path,    best, p) {
  best = ""
  for (p in level)
    if ((path == p || index(path, p "/") == 1) && length(p) > length(best)) best = p
  return best
}

function addEdge(g, from, to, where) {
  if (from == to || ((g, from, to) in edgeAt)) return
  edgeAt[g, from, to] = where
  adj[g, from] = adj[g, from] " " to
  if (!((g, from) in isNode)) { isNode[g, from] = 1; nodes[g, ++nodeCount[g]] = from }
  if (!((g, to) in isNode)) { isNode[g, to] = 1; nodes[g, ++nodeCount[g]] = to }
}

# Tarjan: each strongly connected set of more than one node becomes a cycle.
function strong(g, v,    n, nb, i, w, members, size) {
  idx[g, v] = low[g, v] = ++counter
  stack[++sp] = v
  onStack[g, v] = 1
  n = split(adj[g, v], nb, " ")
  for (i = 1; i <= n; i++) {
    w = nb[i]
    if (!((g, w) in idx)) {
      strong(g, w)
      if (low[g, w] < low[g, v]) low[g, v] = low[g, w]
    } else if (onStack[g, w] && idx[g, w] < low[g, v]) {
      low[g, v] = idx[g, w]
    }
  }
  if (low[g, v] != idx[g, v]) return
  size = 0
  do {
    w = stack[sp--]
    onStack[g, w] = 0
    members[++size] = w
  } while (w != v)
  if (size < 2) return
  sortWords(members, size)
  cycles[g, ++cycleCount[g]] = joinWords(members, size)
}

function sortWords(a, n,    i, j, t) {
  for (i = 2; i <= n; i++) {
    t = a[i]
    for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]
    a[j + 1] = t
  }
}

function joinWords(a, n,    s, i) {
  s = a[1]
  for (i = 2; i <= n; i++) s = s " " a[i]
  return s
}

# The includes of one shortest cycle from the first member back to it.
function shortestCycle(g, memberList,    inSet, m, n, i, start, queue, head, tail, parent, v, nb, k, w, path, steps) {
  n = split(memberList, m, " ")
  for (i = 1; i <= n; i++) inSet[m[i]] = 1
  start = m[1]
  queue[tail = 1] = start
  parent[start] = ""
  for (head = 1; head <= tail; head++) {
    v = queue[head]
    k = split(adj[g, v], nb, " ")
    for (i = 1; i <= k; i++) {
      w = nb[i]
      if (!(w in inSet)) continue
      if (w == start) {
        path = edgeAt[g, v, w]
        for (steps = v; steps != start; steps = parent[steps])
          path = edgeAt[g, parent[steps], steps] "\n" path
        return path
      }
      if (!(w in parent)) { parent[w] = v; queue[++tail] = w }
    }
  }
  return ""
}

# The simple cycles through the members (each counted once, from its first
# member in order), to show how tangled a set is; stops counting at 100000.
function countSimpleCycles(g, memberList,    m, n, i, rank) {
  n = split(memberList, m, " ")
  for (i = 1; i <= n; i++) rank[m[i]] = i
  for (i = 1; i <= n; i++) walk(g, m[i], m[i], rank)
}

function walk(g, start, v, rank,    nb, n, i, w) {
  onPath[v] = 1
  n = split(adj[g, v], nb, " ")
  for (i = 1; i <= n && simpleCycles[g] < 100000; i++) {
    w = nb[i]
    if (w == start) simpleCycles[g]++
    else if ((w in rank) && rank[w] > rank[start] && !onPath[w]) walk(g, start, w, rank)
  }
  onPath[v] = 0
}

function report(g,    i, order, n, text, members, parts) {
  n = cycleCount[g] + 0
  for (i = 1; i <= n; i++) order[i] = cycles[g, i]
  sortWords(order, n)
  for (i = 1; i <= n; i++) {
    printf "%s cycle: %s\n", g, order[i]
    text = shortestCycle(g, order[i])
    gsub(/\n/, "\n  ", text)
    printf "  %s\n", text
    members += split(order[i], parts, " ")
    countSimpleCycles(g, order[i])
  }
  inCycles[g] = members + 0
  return n
}

function plural(n, word) {
  return n " " word (n == 1 ? "" : "s")
}

BEGIN {
  while ((getline line < table) > 0) {
    tableLine++
    sub(/#.*/, "", line)
    line = trim(line)
    if (line == "") continue
    if (split(line, f, /[ \t]+/) != 2 || f[1] !~ /^[0-9]+$/) {
      printf "%s:%d: not a level and a path: %s\n", table, tableLine, line
      badTable = 1
      exit 2
    }
    level[normalize(f[2])] = f[1] + 0
  }
  close(table)
}

{
  file = $0
  files[file] = 1
  fileList[++fileCount] = file
  lineNo = 0
  while ((getline text < file) > 0) {
    lineNo++
    if (text !~ /^[ \t]*#[ \t]*include[ \t]*"/) continue
    sub(/^[^"]*"/, "", text)
    sub(/".*/, "", text)
    n = ++includeCount
    includeFrom[n] = file
    includeLine[n] = lineNo
    includeText[n] = text
  }
  close(file)
}

END {
  if (badTable) exit 2
  for (i = 1; i <= fileCount; i++) {
    file = fileList[i]
    fileModule[file] = moduleOf(file)
    if (fileModule[file] == "") {
      printf "no layer: %s/%s (give its folder a level in the layer table)\n", shown, file
      unplaced++
    }
  }
  for (n = 1; n <= includeCount; n++) {
    from = includeFrom[n]
    target = normalize(dirOf(from) "/" includeText[n])
    if (!(target in files)) target = normalize(includeText[n])
    if (!(target in files)) continue
    where = sprintf("%s/%s:%d -> %s", shown, from, includeLine[n], includeText[n])
    addEdge("component", componentOf(from), componentOf(target), where)
    fromModule = fileModule[from]
    toModule = fileModule[target]
    if (fromModule == "" || toModule == "" || fromModule == toModule) continue
    addEdge("module", fromModule, toModule, where)
    if (level[toModule] > level[fromModule]) {
      printf "upward include: %s (%s %d -> %s %d)\n", where, fromModule, level[fromModule], toModule, level[toModule]
      upward++
    } else if (level[toModule] == level[fromModule]) {
      printf "same-level include: %s (%s and %s are both %d)\n", where, fromModule, toModule, level[toModule]
      sideways++
    }
  }
  split("component module", graphs, " ")
  for (k = 1; k <= 2; k++)
    for (i = 1; i <= nodeCount[graphs[k]]; i++)
      if (!((graphs[k], nodes[graphs[k], i]) in idx)) strong(graphs[k], nodes[graphs[k], i])
  componentCycles = report("component")
  moduleCycles = report("module")
  for (k = 1; k <= 2; k++)
    if (cycleCount[graphs[k]])
      printf "%s cycles hold %s with %s\n", graphs[k], plural(inCycles[graphs[k]], graphs[k]), \
        plural(simpleCycles[graphs[k]], "simple cycle")
  printf "include check: %s, %s, %s, %s", plural(upward + 0, "upward include"), \
    plural(sideways + 0, "same-level include"), plural(componentCycles, "component cycle"), \
    plural(moduleCycles, "module cycle")
  if (unplaced) printf ", %s without a layer", plural(unplaced, "file")
  printf "\n"
  exit (upward + sideways + componentCycles + moduleCycles + unplaced > 0)
}'
