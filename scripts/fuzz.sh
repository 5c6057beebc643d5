#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for a fixed
# number of inputs. Any crash or sanitizer report fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
runs="${QUILLMOOR_FUZZ_RUNS:-20000}"
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLMOOR_FUZZ=ON
fi
cmake --build "$build"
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
echo "fuzz: $count targets passed"
