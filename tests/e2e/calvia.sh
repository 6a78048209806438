#!/usr/bin/env bash
# The real client from an install tree under Xvfb (1600 x 900), driven with
# xdotool as a new user would: Calvia alone starts Brovin, the first log-in
# creates the super user, the main window shows its home panel, two modules
# open from their tiles, a second Calvia is refused, and the quit dialog ends
# the client while the service goes on. A second start logs in again. The
# client's log must hold the start-up and shut-down lines in order, and no
# log folder the password or its digest.
#
#   calvia.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
set -euo pipefail

BUILD=$(cd "${1:?build folder}" && pwd)
SOURCE=$(cd "${2:?source folder}" && pwd)
HERE="$SOURCE/tests/e2e"
TMP_PARENT="${ATELON_TEST_TMP:-${TMPDIR:-/tmp}}"
mkdir -p "$TMP_PARENT"
WORK=$(mktemp -d "$TMP_PARENT/e2e-calvia.XXXXXX")
PREFIX="$WORK/prefix"
PRIVATE_TMP="$WORK/tmp"
SHOTS="${ATELON_E2E_SCREENSHOTS:-$WORK/shots}"
CLOSE_WINDOW="$BUILD/tests/e2e/e2e_close_window"
mkdir -p "$PRIVATE_TMP" "$WORK/home" "$SHOTS"

XVFB_PID=""
CALVIA_PID=""
CALVIA2_PID=""
FAILED=1
PASSWORD="Admin123"

log() { echo "e2e: $*"; }

stop_pid() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
}

# The service this run's client started: found by its full path in the
# temporary tree, so no other process is ever touched.
brovin_pid() { pgrep -f "^$PREFIX/Server/Brovin" | head -n1 || true; }

cleanup() {
  stop_pid "$CALVIA2_PID"
  stop_pid "$CALVIA_PID"
  stop_pid "$(brovin_pid)"
  stop_pid "$XVFB_PID"
  if [ "$FAILED" -ne 0 ]; then
    for f in "$WORK"/calvia-*.log "$PREFIX/UserData/Log/Varnok Atelon/Varnok Atelon.txt"; do
      [ -f "$f" ] || continue
      echo "----- $(basename "$f") (last 40 lines)"
      tail -n 40 "$f" | cut -c1-240
    done
  fi
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "e2e: FAILED: $*" >&2
  exit 1
}

wait_exit() {
  local pid=$1 bound=$2
  local end=$((SECONDS + bound))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
  WAIT_STATUS=0
  wait "$pid" || WAIT_STATUS=$?
  return 0
}

used_ports() {
  local sl local_address rest
  cat /proc/net/tcp /proc/net/tcp6 2>/dev/null | while read -r sl local_address rest; do
    [ "$sl" = "sl" ] && continue
    echo $((16#${local_address##*:}))
  done | sort -u
}
PICKED=""
free_port() {
  local used port
  used=$(used_ports)
  while :; do
    port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    grep -qx "$port" <<<"$used" && continue
    grep -qw "$port" <<<"$PICKED" && continue
    PICKED="$PICKED $port"
    echo "$port"
    return
  done
}

# A visible window of PID whose geometry is WxH; its id in FOUND_WINDOW.
wait_window() {
  local pid=$1 size=$2 bound=$3 what=$4 w
  local end=$((SECONDS + bound))
  while [ $SECONDS -lt $end ]; do
    for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '.' 2>/dev/null || true); do
      if xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: $size\$"; then
        FOUND_WINDOW=$w
        return 0
      fi
    done
    kill -0 "$pid" 2>/dev/null || fail "the client ended while waiting for $what"
    sleep 0.2
  done
  fail "no $what ($size) within ${bound}s"
}

# A visible window of PID named NAME; its id in FOUND_WINDOW.
wait_named_window() {
  local pid=$1 name=$2 bound=$3 w
  local end=$((SECONDS + bound))
  while [ $SECONDS -lt $end ]; do
    w=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$name\$" 2>/dev/null | head -n1 || true)
    if [ -n "$w" ]; then
      FOUND_WINDOW=$w
      return 0
    fi
    sleep 0.2
  done
  fail "no window \"$name\" within ${bound}s"
}

# Asks WINDOW of PID to close until its quit dialog shows (a close that comes
# while the window still settles is not always seen); its id in FOUND_WINDOW.
close_until_quit_dialog() {
  local pid=$1 window=$2 w
  local try
  for try in 1 2 3 4 5 6; do
    # The title bar's close button (top right of the 1280 x 800 window)
    # first; then the window manager's way.
    if [ "$try" -eq 1 ]; then
      xdotool mousemove --window "$window" 1264 18 click 1
    else
      "$CLOSE_WINDOW" "$window"
    fi
    for _ in $(seq 1 25); do
      w=$(xdotool search --all --onlyvisible --pid "$pid" --name "^Quit\$" 2>/dev/null | head -n1 || true)
      if [ -n "$w" ]; then
        FOUND_WINDOW=$w
        return 0
      fi
      sleep 0.2
    done
  done
  fail "no quit dialog after asking the main window to close"
}

shot() { import -display "$DISPLAY" -window root "$SHOTS/$1.png" && log "screenshot $1"; }

# Each pattern must match a line after the line the previous one matched.
check_order() {
  local file=$1
  shift
  local from=0 n pattern
  for pattern in "$@"; do
    n=$(tail -n +$((from + 1)) "$file" | grep -Fn -m1 -- "$pattern" | cut -d: -f1 || true)
    [ -n "$n" ] || fail "$(basename "$file"): no \"$pattern\" after line $from"
    from=$((from + n))
  done
}

start_calvia() { # run name
  (cd "$PREFIX/Client" && exec ./Calvia) >"$WORK/calvia-$1.log" 2>&1 &
}

# ---- install tree -----------------------------------------------------------
[ -x "$BUILD/stage/Client/Calvia" ] || fail "Client/Calvia is not built"
[ -x "$BUILD/stage/Server/Brovin" ] || fail "Server/Brovin is not built"
[ -x "$CLOSE_WINDOW" ] || fail "e2e_close_window is not built"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup.sh installs it)"
log "copying the staged install tree into a temporary prefix"
cp -a "$BUILD/stage" "$PREFIX"
rm -rf "$PREFIX/UserData"

HTTP_PORT=$(free_port)
WS_PORT=$(free_port)
WEB_PORT=$(free_port)
log "ports: http $HTTP_PORT, websocket $WS_PORT, web $WEB_PORT"
CLIENT_DATA="$PREFIX/UserData/Varnok Atelon"
mkdir -p "$PREFIX/UserData/Brovin" "$CLIENT_DATA"
sed -e "s|<Http>[0-9]*</Http>|<Http>$HTTP_PORT</Http>|" \
    -e "s|<WebSocket>[0-9]*</WebSocket>|<WebSocket>$WS_PORT</WebSocket>|" \
    -e "s|<Web>[0-9]*</Web>|<Web>$WEB_PORT</Web>|" \
    "$PREFIX/Server/maintain/Setup.xml.benchmark" >"$PREFIX/UserData/Brovin/Setup.xml"
sed -e "/<HttpPort>/,/<\/HttpPort>/ s|<Value>[0-9]*</Value>|<Value>$HTTP_PORT</Value>|" \
    "$PREFIX/Client/maintain/Setup.xml.benchmark" >"$CLIENT_DATA/Setup.xml"
grep -q "<Http>$HTTP_PORT</Http>" "$PREFIX/UserData/Brovin/Setup.xml" || fail "service Setup.xml not written"
grep -q "<Value>$HTTP_PORT</Value>" "$CLIENT_DATA/Setup.xml" || fail "client Setup.xml not written"

cp "$HERE/site.json" "$WORK/site.json"
export ATELON_SIM_SITE="$WORK/site.json"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" TMPDIR="$PRIVATE_TMP"
unset XDG_RUNTIME_DIR
export QT_QPA_PLATFORM=xcb

# Both programs refuse to start beside a process of their own name, whoever
# runs it: wait for other runs on this machine to end first.
end=$((SECONDS + 300))
while pgrep -x Brovin >/dev/null || pgrep -x Calvia >/dev/null; do
  [ $SECONDS -lt $end ] || fail "another Brovin or Calvia kept running on this machine"
  sleep 1
done

# ---- display ----------------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
XVFB_PID=$!
end=$((SECONDS + 30))
until [ -s "$WORK/display" ]; do
  kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  [ $SECONDS -lt $end ] || fail "Xvfb gave no display number"
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$WORK/display")"
log "display $DISPLAY"

# ---- 1. a new user: Calvia alone starts Brovin, registration, main window --
start_calvia 1
CALVIA_PID=$!
end=$((SECONDS + 60))
until [ -n "$(brovin_pid)" ]; do
  [ $SECONDS -lt $end ] || fail "Calvia did not start Brovin"
  kill -0 "$CALVIA_PID" 2>/dev/null || fail "Calvia ended before Brovin ran"
  sleep 0.2
done
log "Calvia started Brovin (pid $(brovin_pid))"

wait_window "$CALVIA_PID" 860x500 120 "log-in window"
LOGIN_WINDOW=$FOUND_WINDOW
sleep 1
shot calvia-login-registration
xdotool windowfocus --sync "$LOGIN_WINDOW"
xdotool type --delay 20 "admin"
xdotool key Tab
xdotool type --delay 20 "$PASSWORD"
xdotool key Tab
xdotool type --delay 20 "$PASSWORD"
xdotool key Return
log "super user typed"

wait_window "$CALVIA_PID" 1280x800 60 "main window"
MAIN_WINDOW=$FOUND_WINDOW
sleep 1
shot calvia-main-window

# ---- 3. a second Calvia is refused and ends nothing -------------------------
BROVIN_BEFORE=$(brovin_pid)
start_calvia second
CALVIA2_PID=$!
wait_named_window "$CALVIA2_PID" "Varnok Atelon" 30
sleep 0.5
shot calvia-second-instance
# Its Confirm button, at the bottom right of the warning.
read -r WARN_W WARN_H < <(xdotool getwindowgeometry "$FOUND_WINDOW" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
xdotool mousemove --window "$FOUND_WINDOW" $((WARN_W - 65)) $((WARN_H - 27)) click 1
if ! wait_exit "$CALVIA2_PID" 30; then
  shot calvia-second-instance-stuck
  xdotool getwindowgeometry "$FOUND_WINDOW" || true
  fail "the second Calvia did not end"
fi
CALVIA2_PID=""
[ "$WAIT_STATUS" -eq 255 ] || fail "the second Calvia exited with $WAIT_STATUS, not -1"
kill -0 "$CALVIA_PID" 2>/dev/null || fail "the second Calvia ended the first"
[ "$(brovin_pid)" = "$BROVIN_BEFORE" ] || fail "the second Calvia ended Brovin"
log "second instance refused"

# ---- 1. continued: History and Alarm from their tiles, then quit -----------
# Positions inside the 1280 x 800 main window: the tiles of the home panel and
# the home button of the tab bar.
xdotool mousemove --window "$MAIN_WINDOW" 405 122 click 1
sleep 1
xdotool mousemove --window "$MAIN_WINDOW" 26 51 click 1
sleep 1
xdotool mousemove --window "$MAIN_WINDOW" 709 122 click 1
sleep 1
close_until_quit_dialog "$CALVIA_PID" "$MAIN_WINDOW"
QUIT_WINDOW=$FOUND_WINDOW
# The dialog's Confirm button.
xdotool mousemove --window "$QUIT_WINDOW" 189 194 click 1
wait_exit "$CALVIA_PID" 60 || fail "Calvia did not end after the quit was confirmed"
CALVIA_PID=""
[ "$WAIT_STATUS" -eq 0 ] || fail "Calvia exited with $WAIT_STATUS after the quit"
[ -n "$(brovin_pid)" ] || fail "Brovin did not survive the client's quit"
log "Calvia quit with 0; Brovin still runs"

CLIENT_LOG="$PREFIX/UserData/Log/Varnok Atelon/Varnok Atelon.txt"
[ -f "$CLIENT_LOG" ] || fail "no client log"
check_order "$CLIENT_LOG" "LoadConfigFile Success." "LoadSkin Success." "LoadStyle Success." \
  "InitGuiToolKit Success." "Init Base Success." "ShowLogin Success." "CSystemStatusMonitor Create Instance." \
  "InitGui Success." "InitFullScreenLockWidget Success." "UninitGui Success." "UninitBase Success." \
  "UnititLogical Success." "UninitLibxml2 Success."

# ---- 2. a second start logs in ---------------------------------------------
start_calvia 2
CALVIA_PID=$!
wait_window "$CALVIA_PID" 860x500 120 "log-in window of the second start"
xdotool windowfocus --sync "$FOUND_WINDOW"
xdotool type --delay 20 "admin"
xdotool key Tab
xdotool type --delay 20 "$PASSWORD"
xdotool key Return
wait_window "$CALVIA_PID" 1280x800 60 "main window of the second start"
sleep 1
shot calvia-main-window-second-start
close_until_quit_dialog "$CALVIA_PID" "$FOUND_WINDOW"
xdotool mousemove --window "$FOUND_WINDOW" 189 194 click 1
wait_exit "$CALVIA_PID" 60 || fail "the second start did not end after its quit"
CALVIA_PID=""
[ "$WAIT_STATUS" -eq 0 ] || fail "the second start exited with $WAIT_STATUS"

# ---- 6. no secret in any log folder ------------------------------------------
DIGEST=$(printf '%s' "$PASSWORD" | python3 -c '
import base64, hashlib, sys
d = sys.stdin.buffer.read()
for _ in range(100):
    d = hashlib.sha256(d).digest()
print(base64.b64encode(d).decode())')
if grep -rqF -- "$PASSWORD" "$PREFIX/UserData/Log"; then fail "a log holds the password"; fi
if grep -rqF -- "$DIGEST" "$PREFIX/UserData/Log"; then fail "a log holds the password digest"; fi

FAILED=0
log "passed"
