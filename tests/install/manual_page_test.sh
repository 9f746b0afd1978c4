#!/bin/sh
# The manual page formats without a warning, both as man shows it and as
# groff checks it (the checks lintian makes). Usage: manual_page_test.sh PAGE
set -u
page="$1"
fail=0
warnings="$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)" || fail=1
[ -z "$warnings" ] || { echo "man: $warnings"; fail=1; }
warnings="$(groff -ww -man -z "$page" 2>&1)" || fail=1
[ -z "$warnings" ] || { echo "groff: $warnings"; fail=1; }
for section in NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" ENVIRONMENT "SEE ALSO"; do
  grep -q "^\.SH \"\{0,1\}$section\"\{0,1\}\$" "$page" || { echo "no section $section"; fail=1; }
done
[ "$fail" -eq 0 ] && echo "manual page: no warnings"
exit "$fail"
