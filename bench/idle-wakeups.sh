#!/usr/bin/env bash
# Idle wake-ups and CPU of the tray application on the private test desktop, printed with
# their budgets. Starts the program on empty folders, waits until it has settled (three
# quiet seconds in a row, at least 5 s and at most 45 s after exec, which outlasts the 30 s
# a thread pool keeps a spare thread), then counts over the window the context switches of
# every thread (voluntary + involuntary, /proc/<pid>/task/*/status) and the CPU time.
# A thread that wakes is listed by name with its count.
# usage: bench/idle-wakeups.sh [window-seconds=30] [second-start=1]
#   second-start=1 measures a start on folders an earlier start has filled, onboarding
#   done; 0 measures a first start, with its onboarding window open.
# Starts its own test desktop unless one is already given (QM_ON_TEST_DESKTOP=1).
set -euo pipefail
. "$(dirname "$0")/program-on-desktop.sh" "$0" "$@"
window_s=${1:-30}
second_start=${2:-1}

# Per thread: "tid name switches", threads that ended are gone from the list.
switches() {
  local status tid
  for status in /proc/"$pid"/task/*/status; do
    tid=${status%/status}; tid=${tid##*/}
    awk -v tid="$tid" '/^Name:/ { name = $2 } /ctxt_switches:/ { n += $2 } END { if (name != "") print tid, name, n }' \
      "$status" 2>/dev/null || true
  done
}
total() { switches | awk '{ n += $3 } END { print n + 0 }'; }

if [ "$second_start" = 1 ]; then
  # The folders as an earlier start left them, with the onboarding done.
  launch
  for _ in $(seq 1 100); do [ -e "$work/data/Quillmoor" ] && break; sleep 0.1; done
  sleep 2
  quit
  conf="$work/config/Quillmoor/Quillmoor.conf"
  mkdir -p "${conf%/*}"
  if grep -q '^\[General\]' "$conf" 2>/dev/null; then
    sed -i '/^\[General\]/a com.quillmoor.onboarding.completed.v1=true' "$conf"
  else
    printf '[General]\ncom.quillmoor.onboarding.completed.v1=true\n' >> "$conf"
  fi
fi

launch
start_ns=$(date +%s%N)
quiet=0
last=$(total)
while :; do
  sleep 1
  now=$(total)
  if [ "$now" = "$last" ]; then quiet=$((quiet + 1)); else quiet=0; fi
  last=$now
  elapsed=$(( ($(date +%s%N) - start_ns) / 1000000000 ))
  { [ "$quiet" -ge 3 ] && [ "$elapsed" -ge 5 ]; } || [ "$elapsed" -ge 45 ] && break
done

hz=$(getconf CLK_TCK)
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
switches > "$work/before"
c0=$(ticks); t0=$(date +%s%N)
sleep "$window_s"
c1=$(ticks); t1=$(date +%s%N)
switches > "$work/after"
quit

seconds=$(awk -v ns=$((t1 - t0)) 'BEGIN { printf "%.3f", ns / 1e9 }')
woken=$(awk 'NR == FNR { before[$1] = $3; next } { n += $3 - before[$1] } END { print n + 0 }' "$work/before" "$work/after")
rate=$(awk -v n="$woken" -v s="$seconds" 'BEGIN { printf "%.2f", n / s }')
cpu=$(awk -v c=$((c1 - c0)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.3f", 100 * (c / hz) / s }')

echo "settled after ${elapsed} s; window ${seconds} s; $(wc -l < "$work/after") threads; load $(cut -d' ' -f1-3 /proc/loadavg)"
awk 'NR == FNR { before[$1] = $3; next } { d = $3 - before[$1]; if (d > 0) printf "  thread %s (%s): %d switches\n", $1, $2, d }' \
  "$work/before" "$work/after"
echo "idle wake-ups: budget: 0 /s while nothing changes, measured: ${rate} /s (${woken} in ${seconds} s)"
echo "idle CPU: budget: ≤ 0.05 % of one core, measured: ${cpu} %"
