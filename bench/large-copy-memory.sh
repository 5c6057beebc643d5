#!/usr/bin/env bash
# Resident memory of the tray application before and after large clipboard images, on
# the private test desktop, printed with its budget: three 3000 × 2000 photographs of
# noise (about 13 MB of PNG, 24 MB decoded) are copied one after another, each recorded
# into the history, and the memory is read once the last has settled. What was needed
# to read, decode and store them goes back to the system.
# usage: bench/large-copy-memory.sh [copies=3]
# Starts its own test desktop unless one is already given (QM_ON_TEST_DESKTOP=1).
set -euo pipefail
. "$(dirname "$0")/program-on-desktop.sh" "$0" "$@"
copies=${1:-3}
budget_mb=5

rss_mb() { awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status"; }
recorded() { [ "$(find "$work/data/Quillmoor/clipboard_blobs" -type f 2>/dev/null | wc -l)" -ge "$1" ]; }
# Polls "$@" every 100 ms for up to 30 s.
within_30s() { for _ in $(seq 1 300); do "$@" && return 0; sleep 0.1; done; return 1; }
settled_cpu() {
  local before after
  before=$(awk '{ print $14 + $15 }' "/proc/$pid/stat"); sleep 2
  after=$(awk '{ print $14 + $15 }' "/proc/$pid/stat"); [ "$before" = "$after" ]
}

launch
within_30s test -e "$work/data/Quillmoor/clipboard.sqlite3"
within_30s settled_cpu
idle=$(rss_mb)
for ((i = 1; i <= copies; i++)); do
  convert -size 3000x2000 xc:gray +noise Random -seed "$i" "$work/photo.png"
  xclip -selection clipboard -t image/png -i "$work/photo.png" &
  owner=$!
  within_30s recorded "$i" || { echo "copy $i was not recorded" >&2; exit 1; }
  kill "$owner" 2>/dev/null || true
  wait "$owner" 2>/dev/null || true
done
within_30s settled_cpu
after=$(rss_mb)
quit

echo "resident memory idle: ${idle} MB; after ${copies} large image copies: ${after} MB"
echo "large copies leave behind: budget: ≤ ${budget_mb} MB, measured: $(awk -v a="$after" -v b="$idle" 'BEGIN { printf "%.1f", a - b }') MB"
