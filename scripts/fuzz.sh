#!/usr/bin/env bash
# Runs each libFuzzer target of the sanitizer tree (scripts/build-san.sh) for a fixed
# number of inputs. Any crash or sanitizer report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${QUILLMOOR_SAN_BUILD_DIR:-$root/build-san}"
runs="${QUILLMOOR_FUZZ_RUNS:-20000}"
bash "$root/scripts/build-san.sh"
shopt -s nullglob
count=0
for target in "$build"/fuzz/*_fuzz; do
  name=$(basename "$target")
  corpus="$root/fuzz/corpus/${name%_fuzz}"
  args=(-runs="$runs" -max_len=4096 -seed=1)
  work=$(mktemp -d)
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
  echo "fuzz: $name ($runs runs)"
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$target" "${args[@]}" "$work" > "$work.log" 2>&1 || { cat "$work.log"; rm -rf "$work" "$work.log"; exit 1; }
  rm -rf "$work" "$work.log"
  count=$((count + 1))
done
[ "$count" -gt 0 ] || { echo "fuzz: no targets in $build/fuzz" >&2; exit 1; }
echo "fuzz: $count targets passed"
