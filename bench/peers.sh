#!/usr/bin/env bash
# Quillmoor beside two other tray programs, Flameshot and CopyQ, on one private test
# desktop (Xvfb, openbox, tint2 as the tray): start (exec until the tray icon is viewable,
# from X events), shared libraries mapped then, resident memory and threads 20 s after
# exec, wake-ups and CPU over the next idle window, SIGTERM until exit, and Quillmoor's
# second start handing over to the first. Runs are interleaved (the order rotates) and
# every program runs on folders of its own that a warm-up start already filled, so each
# figure is of a later start. Prints the medians, Quillmoor's ratios and the budgets.
# A bench, not a test: CI does not run it. The peers are Debian's `flameshot` and `copyq`
# (apt-get install flameshot copyq), never dependencies of the project.
# usage: bench/peers.sh [runs=5] [idle-seconds=30]
# QM_BASELINE=<an earlier build's quillmoor> adds it as a fourth program ("before").
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${QM_ON_TEST_DESKTOP:-}" ]; then
  QM_ON_TEST_DESKTOP=1 exec bash "$root/scripts/with-test-desktop.sh" bash "$0" "$@"
fi
runs=${1:-5}
idle_s=${2:-30}
rss_at_s=20
program=${QM_PROGRAM:-$root/build/main/quillmoor}
probe=${QM_PEER_FIGURES:-$root/build/bench/peer_figures}
[ -x "$program" ] || { echo "build first: $program is missing" >&2; exit 2; }
[ -x "$probe" ] || { echo "build first: $probe is missing (target peer_figures)" >&2; exit 2; }
for peer in flameshot copyq; do
  command -v "$peer" >/dev/null || { echo "$peer is missing: apt-get install flameshot copyq" >&2; exit 2; }
done

names=(quillmoor flameshot copyq)
declare -A commands=([quillmoor]="$program" [flameshot]=flameshot [copyq]=copyq)
if [ -n "${QM_BASELINE:-}" ]; then
  names+=(before)
  commands[before]=$QM_BASELINE
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/qm-peers.XXXXXX")
trap 'rm -rf "$work"' EXIT

# One run of one program on its own folders; prints the probe's line.
run() {
  local name=$1; shift
  local home="$work/$name"
  mkdir -p "$home"/{home,config,data,cache,tmp}
  HOME="$home/home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    TMPDIR="$home/tmp" "$probe" "$@" ${commands[$name]}
}

echo "load before: $(uptime)"
for name in "${names[@]}"; do
  run "$name" 3 0 >/dev/null || { echo "$name did not show a tray icon" >&2; exit 1; }
done
for ((r = 0; r < runs; r++)); do
  for ((i = 0; i < ${#names[@]}; i++)); do
    name=${names[$(((i + r) % ${#names[@]}))]}
    case $name in quillmoor | before) extra=(--second) ;; *) extra=() ;; esac
    line=$(run "$name" "${extra[@]}" "$rss_at_s" "$idle_s") || { echo "$name: run failed" >&2; exit 1; }
    echo "run $((r + 1)) $name: $line"
    echo "$line" >> "$work/$name.figures"
  done
done
echo "load after: $(uptime)"

# The median of one figure of one program.
median() {
  tr ' ' '\n' < "$work/$1.figures" | awk -F= -v k="$2" '$1 == k { print $2 }' | sort -n |
    awk '{ a[NR] = $1 } END { if (NR == 0) print "-"; else if (NR % 2) print a[(NR + 1) / 2]; else print (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b + 0 == 0) print "-"; else printf "%.2f", a / b }'; }

echo
printf "%-12s %10s %10s %10s %12s %12s" "median of $runs" quillmoor flameshot copyq "÷ flameshot" "÷ copyq"
[ -n "${QM_BASELINE:-}" ] && printf " %10s" before
echo
for key in start_ms libs rss_mb tree_mb threads wakeups cpu_pct second_ms term_ms; do
  q=$(median quillmoor "$key"); f=$(median flameshot "$key"); c=$(median copyq "$key")
  printf "%-12s %10s %10s %10s %12s %12s" "$key" "$q" "$f" "$c" "$(ratio "$q" "$f")" "$(ratio "$q" "$c")"
  [ -n "${QM_BASELINE:-}" ] && printf " %10s" "$(median before "$key")"
  echo
done

echo
echo "budgets (Quillmoor, medians):"
echo "  start ≤ 0.6 × Flameshot: $(ratio "$(median quillmoor start_ms)" "$(median flameshot start_ms)") ×"
echo "  resident memory at ${rss_at_s} s ≤ 45 MB: $(median quillmoor rss_mb) MB"
echo "  idle wake-ups: none while nothing changes: $(median quillmoor wakeups) /s"
echo "  idle CPU ≤ 0.05 % and ≤ every peer: $(median quillmoor cpu_pct) %"
echo "  second start hands over ≤ 150 ms: $(median quillmoor second_ms) ms"
echo "  SIGTERM → exit ≤ 50 ms: $(median quillmoor term_ms) ms"
