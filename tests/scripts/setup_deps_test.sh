#!/usr/bin/env bash
# Once the set-up has run, running it again must leave apt alone, print nothing and
# finish within a second: scripts/run.sh and scripts/test.sh run it on every start.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
setup="$root/scripts/setup-deps.sh"

bash "$setup"

# apt-get and sudo stand-ins that only note being called.
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
for tool in apt-get apt sudo; do
  printf '#!/bin/sh\necho "%s $*" >> "%s/calls"\nexit 1\n' "$tool" "$stubs" > "$stubs/$tool"
  chmod +x "$stubs/$tool"
done

start=$(date +%s%N)
PATH="$stubs:$PATH" bash "$setup" > "$stubs/output" 2>&1 || { echo "FAIL: second run failed"; cat "$stubs/output"; exit 1; }
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))

failed=0
if [ -s "$stubs/calls" ]; then
  echo "FAIL: second run called:"; cat "$stubs/calls"; failed=1
fi
if [ -s "$stubs/output" ]; then
  echo "FAIL: second run printed:"; cat "$stubs/output"; failed=1
fi
if [ "$elapsed_ms" -ge 1000 ]; then
  echo "FAIL: second run took $elapsed_ms ms (budget 1000 ms)"; failed=1
fi
[ "$failed" -eq 0 ] || exit 1
echo "setup-deps second run: silent, no apt, $elapsed_ms ms (budget 1000 ms)"
