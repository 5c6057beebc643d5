#!/usr/bin/env bash
# Whole-process figures of the tray application on the private test desktop, each
# printed with its budget:
#   - start to tray icon shown (exec until the icon is embedded in tint2), median of runs
#   - idle CPU after start-up, percent of one core over the idle window
#   - resident memory when idle (VmRSS)
# usage: bench/startup.sh [runs=7] [idle-seconds=20]   (a 60 s idle window: pass 60)
# Starts its own test desktop unless one is already given (QM_ON_TEST_DESKTOP=1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${QM_ON_TEST_DESKTOP:-}" ]; then
  QM_ON_TEST_DESKTOP=1 exec bash "$root/scripts/with-test-desktop.sh" bash "$0" "$@"
fi
program=${QM_PROGRAM:-$root/build/main/quillmoor}
runs=${1:-7}
idle_s=${2:-20}
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qm-bench.XXXXXX")
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Every window inside tint2's panels (the tray host embeds icons there).
tray_children() {
  local panel
  for panel in $(xdotool search --class tint2 2>/dev/null); do
    xwininfo -tree -id "$panel" 2>/dev/null | awk '/^ +0x/ { print $1 }'
  done | sort
}

median() { sort -n | awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

start_program() { # $1 = run folder; sets pid
  mkdir -p "$1/data" "$1/config" "$1/home" "$1/tmp"
  HOME="$1/home" XDG_DATA_HOME="$1/data" XDG_CONFIG_HOME="$1/config" TMPDIR="$1/tmp" "$program" &
  pid=$!
}

stop_program() {
  kill -TERM "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  pid=""
}

times=()
for ((i = 1; i <= runs; i++)); do
  run="$work/run$i"
  before=$(tray_children)
  t0=$(date +%s%N)
  start_program "$run"
  shown=""
  while [ $(( $(date +%s%N) - t0 )) -lt 10000000000 ]; do
    if [ "$(tray_children)" != "$before" ]; then shown=$(date +%s%N); break; fi
  done
  [ -n "$shown" ] || { echo "run $i: the tray icon never appeared" >&2; exit 1; }
  times+=( $(( (shown - t0) / 1000000 )) )
  if [ "$i" -lt "$runs" ]; then stop_program; sleep 0.3; fi
done
start_ms=$(printf '%s\n' "${times[@]}" | median)

# The last run stays up: let start-up settle, then measure an idle window.
sleep 2
hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
c0=$(ticks); t0=$(date +%s%N)
sleep "$idle_s"
c1=$(ticks); t1=$(date +%s%N)
cpu=$(awk -v c=$((c1 - c0)) -v hz="$hz" -v ns=$((t1 - t0)) 'BEGIN { printf "%.3f", 100 * (c / hz) / (ns / 1e9) }')
rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
rss_mb=$(awk -v k="$rss_kb" 'BEGIN { printf "%.1f", k / 1024 }')
stop_program

echo "start to tray icon: runs (ms): ${times[*]}"
echo "start to tray icon: budget: ≤ 150 ms, median: ${start_ms} ms"
echo "idle CPU over ${idle_s} s: budget: ≤ 0.1 % of one core, measured: ${cpu} %"
echo "resident memory idle: budget: ≤ 60 MB, measured: ${rss_mb} MB"
