#!/usr/bin/env bash
# Runs each libFuzzer target of the sanitizer tree (scripts/build-san.sh) for a fixed
# number of inputs, as many at once as there are cores. Any crash or sanitizer report
# fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${QUILLMOOR_SAN_BUILD_DIR:-$root/build-san}"
export QUILLMOOR_FUZZ_RUNS="${QUILLMOOR_FUZZ_RUNS:-20000}"
export QUILLMOOR_ROOT="$root"
bash "$root/scripts/build-san.sh"

# One target: its corpus copied to a scratch folder, the log shown only on failure.
fuzz_one() {
  local target=$1 name work
  name=$(basename "$target")
  work=$(mktemp -d)
  local corpus="$QUILLMOOR_ROOT/fuzz/corpus/${name%_fuzz}"
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/"
  if UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$target" -runs="$QUILLMOOR_FUZZ_RUNS" -max_len=4096 -seed=1 \
    "$work" > "$work.log" 2>&1; then
    echo "fuzz: $name passed ($QUILLMOOR_FUZZ_RUNS runs)"
    rm -rf "$work" "$work.log"
    return 0
  fi
  echo "fuzz: $name FAILED"
  cat "$work.log"
  rm -rf "$work" "$work.log"
  return 1
}
export -f fuzz_one

shopt -s nullglob
targets=("$build"/fuzz/*_fuzz)
[ ${#targets[@]} -gt 0 ] || { echo "fuzz: no targets in $build/fuzz" >&2; exit 1; }
if ! printf '%s\0' "${targets[@]}" | xargs -0 -n 1 -P "$(nproc)" bash -c 'fuzz_one "$1"' _; then
  echo "fuzz: a target failed" >&2
  exit 1
fi
echo "fuzz: ${#targets[@]} targets passed"
