#!/usr/bin/env bash
# A private X11 desktop for end-to-end tests: Xvfb (RECORD, XTEST, Composite) on a
# free display, openbox with the project's rc.xml, tint2 as tray host along the
# bottom edge, and a private D-Bus session bus.
#
#   test-desktop.sh start [WIDTHxHEIGHT]  prints the state folder; "$dir/env" holds
#                                         the variables a client needs (DISPLAY, ...)
#   test-desktop.sh stop <state folder>   ends every process it started, by pid
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
desktop_conf="$root/tests/e2e/desktop"
timeout_s="${QM_DESKTOP_TIMEOUT:-20}"

log() { echo "test-desktop: $*" >&2; }

# Polls "$@" every 50 ms until it succeeds or the time-out passes.
wait_for() {
  local what=$1; shift
  local deadline=$(( $(date +%s%N) + timeout_s * 1000000000 ))
  until "$@" >/dev/null 2>&1; do
    if [ "$(date +%s%N)" -ge "$deadline" ]; then
      log "timed out waiting for $what"
      return 1
    fi
    sleep 0.05
  done
}

# Alive = exists and is not a zombie (the starter's shell is gone, so nobody may reap it).
alive() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  [ "${stat%% *}" != Z ]
}

record_pid() { echo "$1 $2" >> "$dir/pids"; }

stop_desktop() {
  local state=$1
  [ -f "$state/pids" ] || { rm -rf "$state"; return 0; }
  # Newest first: tray host, window manager, bus, then the X server.
  local lines pid name
  mapfile -t lines < <(tac "$state/pids")
  for line in "${lines[@]}"; do
    pid=${line%% *}; name=${line#* }
    alive "$pid" || continue
    kill -TERM "$pid" 2>/dev/null || continue
    local deadline=$(( $(date +%s%N) + 5000000000 ))
    while alive "$pid"; do
      if [ "$(date +%s%N)" -ge "$deadline" ]; then
        log "$name ($pid) ignored TERM; killing"
        kill -KILL "$pid" 2>/dev/null || true
        break
      fi
      sleep 0.02
    done
  done
  rm -rf "$state"
}

has_workarea_strut() {
  # The tray host's strut has reached the window manager once the work area is
  # shorter than the screen.
  local area screen_h
  area=$(xprop -root -notype _NET_WORKAREA 2>/dev/null) || return 1
  screen_h=$(xdpyinfo | awk '/dimensions:/ { split($2, d, "x"); print d[2] }')
  [[ "$area" =~ =\ ([0-9]+),\ ([0-9]+),\ ([0-9]+),\ ([0-9]+) ]] || return 1
  [ "${BASH_REMATCH[4]}" -lt "$screen_h" ]
}

has_wm() { [[ "$(xprop -root -notype _NET_SUPPORTING_WM_CHECK 2>/dev/null)" == *"window id"* ]]; }

start_desktop() {
  local size=${1:-1280x800}
  dir=$(mktemp -d "${TMPDIR:-/tmp}/qm-desktop.XXXXXX")
  : > "$dir/pids"
  # Any failure from here on tears down what was already started.
  trap 'stop_desktop "$dir"' EXIT
  mkdir -m 0700 "$dir/runtime" "$dir/config" "$dir/cache" "$dir/data"

  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
    +extension RECORD +extension XTEST +extension Composite \
    3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
  record_pid $! Xvfb
  wait_for "Xvfb" grep -q '[0-9]' "$dir/display"
  export DISPLAY=":$(tr -dc '0-9' < "$dir/display")"

  local ext extensions
  extensions=$(xdpyinfo -queryExtensions)
  for ext in RECORD XTEST Composite; do
    grep -q "^    $ext " <<< "$extensions" || { log "Xvfb lacks $ext"; exit 1; }
  done

  export XDG_RUNTIME_DIR="$dir/runtime" XDG_CONFIG_HOME="$dir/config" XDG_CACHE_HOME="$dir/cache" \
         XDG_DATA_HOME="$dir/data" XDG_SESSION_TYPE=x11
  unset WAYLAND_DISPLAY
  eval "$(dbus-launch --sh-syntax)"
  record_pid "$DBUS_SESSION_BUS_PID" dbus-daemon

  openbox --config-file "$desktop_conf/rc.xml" --sm-disable >"$dir/openbox.log" 2>&1 &
  record_pid $! openbox
  wait_for "openbox" has_wm

  tint2 -c "$desktop_conf/tint2rc" >"$dir/tint2.log" 2>&1 &
  record_pid $! tint2
  wait_for "tint2's strut" has_workarea_strut

  {
    echo "export DISPLAY='$DISPLAY'"
    echo "export DBUS_SESSION_BUS_ADDRESS='$DBUS_SESSION_BUS_ADDRESS'"
    echo "export XDG_RUNTIME_DIR='$dir/runtime'"
    echo "export XDG_SESSION_TYPE=x11"
    echo "export QT_QPA_PLATFORM=xcb"
    echo "unset WAYLAND_DISPLAY"
  } > "$dir/env"
  trap - EXIT
  echo "$dir"
}

case "${1:-}" in
  start) shift; start_desktop "$@" ;;
  stop) [ $# -eq 2 ] || { log "usage: $0 stop <state folder>"; exit 2; }; stop_desktop "$2" ;;
  *) log "usage: $0 start [WIDTHxHEIGHT] | stop <state folder>"; exit 2 ;;
esac
