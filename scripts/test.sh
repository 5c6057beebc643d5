#!/usr/bin/env bash
# Installs what is missing, then builds and tests two trees: the normal one (build/) and
# the clang sanitizer one (build-san/, AddressSanitizer + UndefinedBehaviorSanitizer).
# Both run every test (unit tests, end-to-end tests under the private test desktop);
# the sanitizer tree then runs each fuzzer briefly. Prints how long each phase took.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
timings=()

# Runs "$@" as the phase named $1 and notes its duration.
phase() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  timings+=("$(printf '%-16s %4d s' "$name" $((SECONDS - start)))")
}

phase setup bash "$root/scripts/setup-deps.sh"
phase build bash "$root/scripts/build.sh"
# A test that fails once gets one more run (a machine may still be unusual); one that
# fails twice fails the whole run. Every failed try stays in the output, and the tests
# that needed the second run are named again at the end: none should.
retry=(--repeat until-pass:2)
retried=()
# Runs every test of the tree $1 and notes those that failed a try.
run_tests() {
  local log
  log=$(mktemp)
  local status=0
  ctest --test-dir "$1" --output-on-failure -j "$jobs" "${retry[@]}" | tee "$log" || status=$?
  mapfile -t -O "${#retried[@]}" retried < <(sed -nE 's/.*Test +#[0-9]+: ([^ ]+) .*\*\*\*.*/\1/p' "$log" | sort -u)
  rm -f "$log"
  return "$status"
}
phase tests run_tests "$root/build"
phase "sanitizer build" bash "$root/scripts/build-san.sh"
phase "sanitizer tests" run_tests "$root/build-san"
phase fuzz bash "$root/scripts/fuzz.sh"
printf 'time: %s\n' "${timings[@]}"
printf 'failed a try, passed the next: %s\n' "${retried[*]:-none}"
