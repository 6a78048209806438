#!/usr/bin/env bash
# Start-up time under Xvfb: from starting Calvia with automatic log-in against
# a running Brovin to its main window mapped, against bench_bare_mainwindow (a
# QApplication with a QMainWindow shown) started the same way. Prints the
# median of N runs of each and their ratio; nothing is asserted.
#
#   startup.sh BUILD_DIR [N]      (build Calvia, Brovin, e2e_close_window,
#                                  bench_bare_mainwindow and the staged files)
set -euo pipefail

BUILD=$(cd "${1:?build folder}" && pwd)
RUNS=${2:-10}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/bench-startup.XXXXXX")
PREFIX="$WORK/prefix"
CLOSE_WINDOW="$BUILD/tests/e2e/e2e_close_window"
BARE="$BUILD/bench/bench_bare_mainwindow"
PASSWORD="Bench-pass1"
XVFB_PID=""
RUN_PID=""

fail() { echo "startup: FAILED: $*" >&2; exit 1; }
. "$(cd "$(dirname "$0")/../.." && pwd)/tests/e2e/proc-lib.sh"

brovin_pid() { pgrep -f "^$PREFIX/Server/Brovin" | head -n1 || true; }
cleanup() {
  stop_pid "$RUN_PID"
  stop_pid "$(brovin_pid)"
  stop_pid "$XVFB_PID"
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

for f in "$BUILD/stage/Client/Calvia" "$BUILD/stage/Server/Brovin" "$CLOSE_WINDOW" "$BARE"; do
  [ -x "$f" ] || fail "$f is not built"
done

cp -a "$BUILD/stage" "$PREFIX"
rm -rf "$PREFIX/UserData"
write_port_settings
CLIENT_DATA="$PREFIX/UserData/Varnok Atelon"
mkdir -p "$WORK/home" "$WORK/tmp"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" TMPDIR="$WORK/tmp" QT_QPA_PLATFORM=xcb
unset XDG_RUNTIME_DIR

wait_for_other_runs

start_xvfb 1600x900x24

# A visible window of PID of geometry SIZE (or any, when SIZE is empty); its
# id in FOUND_WINDOW. Polls as fast as xdotool answers.
wait_window() {
  local pid=$1 size=$2 bound=$3 w
  local end=$((SECONDS + bound))
  while [ $SECONDS -lt $end ]; do
    for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '.' 2>/dev/null || true); do
      if [ -z "$size" ] || xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: $size\$"; then
        FOUND_WINDOW=$w
        return 0
      fi
    done
    kill -0 "$pid" 2>/dev/null || fail "pid $pid ended while its window was awaited"
  done
  fail "no window ${size:-of pid $pid} within ${bound}s"
}

start_calvia() { (cd "$PREFIX/Client" && exec ./Calvia) >>"$WORK/calvia.log" 2>&1 & RUN_PID=$!; }

# Closes the main window, confirms the quit dialog and waits for the exit.
quit_calvia() {
  local window=$1 w=""
  for _ in $(seq 1 10); do
    "$CLOSE_WINDOW" "$window"
    for _ in $(seq 1 25); do
      w=$(xdotool search --all --onlyvisible --pid "$RUN_PID" --name '^Quit$' 2>/dev/null | head -n1 || true)
      [ -n "$w" ] && break 2
      sleep 0.2
    done
  done
  [ -n "$w" ] || fail "no quit dialog"
  read -r qw qh < <(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
  xdotool mousemove --window "$w" $((qw - 170)) $((qh - 28)) click 1
  for _ in $(seq 1 600); do
    kill -0 "$RUN_PID" 2>/dev/null || { wait "$RUN_PID" || true; RUN_PID=""; return 0; }
    sleep 0.1
  done
  fail "Calvia did not end after its quit"
}

# First start: Calvia starts Brovin; the super user is registered with the
# automatic log-in set (name, password, repeat, then the Auto-Login box;
# Return logs in from a field, so the focus goes back to the repeat field).
start_calvia
wait_window "$RUN_PID" 860x500 180
sleep 1
xdotool windowfocus --sync "$FOUND_WINDOW"
xdotool type --delay 20 "admin"
xdotool key Tab
xdotool type --delay 20 "$PASSWORD"
xdotool key Tab
xdotool type --delay 20 "$PASSWORD"
xdotool key Tab space shift+Tab Return
wait_window "$RUN_PID" 1280x800 120
sleep 1
quit_calvia "$FOUND_WINDOW"
[ -n "$(brovin_pid)" ] || fail "Brovin did not keep running"

now_ms() { echo $(($(date +%s%N) / 1000000)); }

CALVIA_TIMES=()
BARE_TIMES=()
for i in $(seq 1 "$RUNS"); do
  t0=$(now_ms)
  start_calvia
  wait_window "$RUN_PID" 1280x800 120
  t1=$(now_ms)
  CALVIA_TIMES+=($((t1 - t0)))
  sleep 1
  quit_calvia "$FOUND_WINDOW"

  t0=$(now_ms)
  "$BARE" >>"$WORK/bare.log" 2>&1 &
  RUN_PID=$!
  wait_window "$RUN_PID" 1280x800 60
  t1=$(now_ms)
  BARE_TIMES+=($((t1 - t0)))
  stop_pid "$RUN_PID"
  wait "$RUN_PID" 2>/dev/null || true
  RUN_PID=""
  echo "run $i: Calvia ${CALVIA_TIMES[-1]} ms, bare ${BARE_TIMES[-1]} ms"
done

C=$(printf '%s\n' "${CALVIA_TIMES[@]}" | median)
B=$(printf '%s\n' "${BARE_TIMES[@]}" | median)
echo "median of $RUNS: Calvia $C ms, bare QMainWindow $B ms, ratio $(awk -v c="$C" -v b="$B" 'BEGIN {printf "%.2f", c / b}')"
