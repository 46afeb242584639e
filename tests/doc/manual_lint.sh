#!/usr/bin/env bash
# The manual page passes groff's and mandoc's checks without a single
# warning. Exits 77 (skipped) when neither formatter is installed.
#
# Usage: manual_lint.sh PAGE
set -uo pipefail

page=$1
checked=0 failed=0

if command -v groff >/dev/null; then
  checked=1
  out=$(groff -ww -man -z "$page" 2>&1)
  if [ $? -ne 0 ] || [ -n "$out" ]; then echo "groff -ww -man -z $page:"; echo "$out"; failed=1; fi
fi
if command -v mandoc >/dev/null; then
  checked=1
  out=$(mandoc -Tlint "$page" 2>&1)
  if [ $? -ne 0 ] || [ -n "$out" ]; then echo "mandoc -Tlint $page:"; echo "$out"; failed=1; fi
fi

[ "$checked" -eq 1 ] || { echo "SKIP: neither groff nor mandoc found"; exit 77; }
exit "$failed"
