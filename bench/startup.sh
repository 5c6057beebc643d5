#!/usr/bin/env bash
# Whole-process figures of the tray application on the private test desktop, each
# printed with its budget:
#   - start to tray icon shown (exec until the icon is embedded in tint2), median of runs,
#     first start on empty folders (secondStart:0) and a later one (secondStart:1)
#   - start to hot keys held, on empty folders and beside a 65 MB Quillmoor.conf
#     (settingsMB:65), with the peak and kept resident memory; the reads of an undecodable
#     48 MB data file by one start
#   - idle CPU after start-up, percent of one core over the idle window
#   - resident memory when idle (VmRSS)
# usage: bench/startup.sh [runs=7] [idle-seconds=20]   (a 60 s idle window: pass 60)
# Starts its own test desktop unless one is already given (QM_ON_TEST_DESKTOP=1).
set -euo pipefail
. "$(dirname "$0")/program-on-desktop.sh" "$0" "$@"
runs=${1:-7}
idle_s=${2:-20}

median() { sort -n | awk '{ a[NR] = $1 } END { if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }

# Start to tray icon: the X server's own report of the icon's window entering tint2.
"$root/build/bench/tray_startup_bench" --benchmark_repetitions="$runs" 2>/dev/null | grep -E "_median|^budget"

# Idle figures of one more start.
launch
# Let start-up settle, then measure an idle window.
sleep 3
hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
c0=$(ticks); t0=$(date +%s%N)
sleep "$idle_s"
c1=$(ticks); t1=$(date +%s%N)
cpu=$(awk -v c=$((c1 - c0)) -v hz="$hz" -v ns=$((t1 - t0)) 'BEGIN { printf "%.3f", 100 * (c / hz) / (ns / 1e9) }')
rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")
rss_mb=$(awk -v k="$rss_kb" 'BEGIN { printf "%.1f", k / 1024 }')
quit

echo "idle CPU over ${idle_s} s: budget: ≤ 0.1 % of one core, measured: ${cpu} %"
echo "resident memory idle: budget: ≤ 60 MB, measured: ${rss_mb} MB"
