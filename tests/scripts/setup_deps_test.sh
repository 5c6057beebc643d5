#!/usr/bin/env bash
# Once the set-up has run, running it again must leave apt alone, print nothing and ask
# the package database once for the whole list (a query per package takes seconds):
# scripts/run.sh and scripts/test.sh run it on every start.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
setup="$root/scripts/setup-deps.sh"

bash "$setup"

# Stand-ins for the package tools that note each call: the ones that change the system
# fail, the ones that only ask run the real tool.
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
for tool in apt-get apt aptitude sudo; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\nexit 1\n' "$tool" "$stubs" > "$stubs/$tool"
  chmod +x "$stubs/$tool"
done
for tool in dpkg-query dpkg apt-cache; do
  real=$(command -v "$tool" || true)
  [ -n "$real" ] || continue
  printf '#!/bin/sh\necho "%s" >> "%s/calls"\nexec "%s" "$@"\n' "$tool" "$stubs" "$real" > "$stubs/$tool"
  chmod +x "$stubs/$tool"
done

PATH="$stubs:$PATH" bash "$setup" > "$stubs/output" 2>&1 || { echo "FAIL: second run failed"; cat "$stubs/output"; exit 1; }

failed=0
if [ "$(cat "$stubs/calls" 2>/dev/null)" != dpkg-query ]; then
  echo "FAIL: second run called, where one dpkg-query was expected:"; cat "$stubs/calls" 2>/dev/null; failed=1
fi
if [ -s "$stubs/output" ]; then
  echo "FAIL: second run printed:"; cat "$stubs/output"; failed=1
fi
[ "$failed" -eq 0 ] || exit 1
echo "setup-deps second run: silent, no apt, one query of the package database"
