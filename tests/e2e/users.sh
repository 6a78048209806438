#!/usr/bin/env bash
# The user administration page of the real client from an install tree under
# Xvfb (1600 x 900), driven with xdotool: the super user registers, calvia-demo
# adds the site devices with the same user so that the camera tree has
# cameras, the home panel's AccountManagement tile opens the page, an
# operator with preview on one camera is added and saved, and a switch of the
# user to the operator leaves the page's Add and Remove buttons disabled
# (read from the screen: the button area is compared with the same area
# while the super user is logged in).
#
#   users.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
set -euo pipefail

BUILD=$(cd "${1:?build folder}" && pwd)
SOURCE=$(cd "${2:?source folder}" && pwd)
HERE="$SOURCE/tests/e2e"
TMP_PARENT="${ATELON_TEST_TMP:-${TMPDIR:-/tmp}}"
mkdir -p "$TMP_PARENT"
WORK=$(mktemp -d "$TMP_PARENT/e2e-users.XXXXXX")
PREFIX="$WORK/prefix"
PRIVATE_TMP="$WORK/tmp"
SHOTS="${ATELON_E2E_SCREENSHOTS:-$WORK/shots}"
CLOSE_WINDOW="$BUILD/tests/e2e/e2e_close_window"
mkdir -p "$PRIVATE_TMP" "$WORK/home" "$SHOTS" "$WORK/pictures"

XVFB_PID=""
CALVIA_PID=""
CALVIA2_PID=""
DEMO_PID=""
FAILED=1
PASSWORD="Admin123"
OPERATOR="operator1"
OPERATOR_PASSWORD="Operator123"

log() { echo "e2e: [${SECONDS}s] $*"; }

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
  stop_pid "$DEMO_PID"
  stop_pid "$CALVIA2_PID"
  stop_pid "$CALVIA_PID"
  stop_pid "$(brovin_pid)"
  stop_pid "$XVFB_PID"
  if [ "$FAILED" -ne 0 ]; then
    for f in "$WORK"/calvia-*.log "$WORK"/demo.* "$PREFIX/UserData/Log/Varnok Atelon/Varnok Atelon.txt"; do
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
if pgrep -x Brovin >/dev/null || pgrep -x Calvia >/dev/null; then log "waiting for another Brovin or Calvia to end"; fi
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

# ---- the super user: Calvia starts Brovin, registration, main window -----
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

# ---- the site devices, added by the same user through the service --------
printf '%s\n' "$PASSWORD" >"$WORK/password"
chmod 600 "$WORK/password"
(cd "$WORK" && exec "$PREFIX/Client/calvia-demo" --user admin --password-file "$WORK/password" \
   --add D1,D2 --picture-dir "$WORK/pictures" login devices logout) >"$WORK/demo.txt" 2>"$WORK/demo.err" &
DEMO_PID=$!
wait_exit "$DEMO_PID" 120 || fail "calvia-demo did not end within 120s"
DEMO_PID=""
[ "$WAIT_STATUS" -eq 0 ] || fail "calvia-demo exited with $WAIT_STATUS: $(tail -n 3 "$WORK/demo.txt")"
grep -Eq '^devices: 2 listed' "$WORK/demo.txt" || fail "calvia-demo did not add D1 and D2: $(cat "$WORK/demo.txt")"
log "site devices added"

# ---- screen read-outs -------------------------------------------------------
# The area X Y W H inside the main window, cut from a picture of the screen.
region() { # x y w h -> file name on stdout
  local x=$1 y=$2 w=$3 h=$4 pos ox oy out
  pos=$(xdotool getwindowgeometry "$MAIN_WINDOW" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
  read -r ox oy <<<"$pos"
  # Called in a subshell: each look gets a file of its own.
  out=$(mktemp --suffix=.png "$WORK/region.XXXXXX")
  import -display "$DISPLAY" -window root "$out.screen.png"
  convert "$out.screen.png" -crop "${w}x${h}+$((ox + x))+$((oy + y))" +repage "$out"
  rm -f "$out.screen.png"
  echo "$out"
}
same() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = "0" ]; }
# Until the area differs from BEFORE and two looks in a row agree; the last
# look in SETTLED.
wait_changed() { # x y w h before bound what
  local before=$5 bound=$6 what=$7 last now
  local end=$((SECONDS + bound))
  last=$before
  while [ $SECONDS -lt $end ]; do
    sleep 0.3
    now=$(region "$1" "$2" "$3" "$4")
    if ! same "$now" "$before" && same "$now" "$last"; then
      SETTLED=$now
      return 0
    fi
    last=$now
  done
  shot "stuck-$what"
  fail "$what did not show within ${bound}s"
}
# Until the area looks like REF.
wait_same() { # x y w h ref bound what
  local end=$((SECONDS + $6)) now
  while [ $SECONDS -lt $end ]; do
    now=$(region "$1" "$2" "$3" "$4")
    same "$now" "$5" && return 0
    sleep 0.3
  done
  shot "stuck-$7"
  fail "$7 within ${6}s"
}
away() { xdotool mousemove 0 0; }

# Places inside the 1280 x 800 main window. The home panel's Account
# management tile; the page's Add and Remove buttons (and the areas compared
# for their state); the user panel's fields, its function tree's Preview row
# and the resource tree's first camera; the title's user menu.
ACCOUNT_TILE="1098 265"
ADD_BUTTON="247 92"
ADD_AREA="218 81 66 24"
REMOVE_AREA="288 81 88 24"
NEW_USER_NAME="820 167"
NEW_USER_PASSWORD="820 210"
NEW_USER_VERIFY="820 282"
NEW_USER_PREVIEW="760 397"
NEW_USER_SAVE="749 733"
SAVED_USER_PREVIEW="740 319"
# The trees of a new user (with the password rows) and of a saved one.
NEW_FUNCTION_AREA="703 342 236 188"
NEW_RESOURCE_AREA="945 342 236 188"
SAVED_RESOURCE_AREA="923 265 236 225"
FIRST_CAMERA="994 367"
USER_MENU="1164 21"

click_at() { xdotool mousemove --window "$MAIN_WINDOW" $1 click 1; }

# ---- the page: the super user's own row ------------------------------------
away
HOME_ADD=$(region $ADD_AREA)
click_at "$ACCOUNT_TILE"
wait_changed $ADD_AREA "$HOME_ADD" 30 "the user management page"
ADD_ENABLED=$SETTLED
# The own row is selected: Remove is disabled.
REMOVE_DISABLED=$(region $REMOVE_AREA)
log "user management page open"

# ---- a new operator with preview on one camera ------------------------------
click_at "$ADD_BUTTON"
away
wait_changed $ADD_AREA "$ADD_ENABLED" 30 "the pending user (Add disabled)"
ADD_DISABLED=$SETTLED
same "$(region $REMOVE_AREA)" "$REMOVE_DISABLED" && fail "Remove stayed disabled for the pending user"
# The type list is before the name in the tab order: the arrow key picks the
# next type, Operator, with no popup to wait for.
click_at "$NEW_USER_NAME"
xdotool key shift+Tab
FUNCTIONS_BEFORE=$(region $NEW_FUNCTION_AREA)
xdotool key Down
away
wait_changed $NEW_FUNCTION_AREA "$FUNCTIONS_BEFORE" 30 "the operator's function tree"
click_at "$NEW_USER_NAME"
xdotool key ctrl+a
xdotool type --delay 20 "$OPERATOR"
click_at "$NEW_USER_PASSWORD"
xdotool type --delay 20 "$OPERATOR_PASSWORD"
click_at "$NEW_USER_VERIFY"
xdotool type --delay 20 "$OPERATOR_PASSWORD"
RESOURCES_BEFORE=$(region $NEW_RESOURCE_AREA)
click_at "$NEW_USER_PREVIEW"
away
wait_changed $NEW_RESOURCE_AREA "$RESOURCES_BEFORE" 30 "the camera tree of Preview"
RESOURCES_BEFORE=$SETTLED
click_at "$FIRST_CAMERA"
away
wait_changed $NEW_RESOURCE_AREA "$RESOURCES_BEFORE" 30 "the camera's check"
click_at "$NEW_USER_SAVE"
away
# A saved user gives Add back.
wait_same $ADD_AREA "$ADD_ENABLED" 30 "Add did not come back after Save"
BROVIN_LOG="$PREFIX/UserData/Log/Brovin/Brovin.txt"
end=$((SECONDS + 30))
until grep -Eq 'HTTP POST /atelon/v1/framework/users \[route-framework/users\] \[method-1\].*\[code-0-0\]' "$BROVIN_LOG"; do
  [ $SECONDS -lt $end ] || fail "the service logged no user created"
  sleep 0.2
done
log "operator saved"

# The saved operator stays selected; its Preview row shows the camera tree.
RESOURCES_BEFORE=$(region $SAVED_RESOURCE_AREA)
click_at "$SAVED_USER_PREVIEW"
away
wait_changed $SAVED_RESOURCE_AREA "$RESOURCES_BEFORE" 30 "the saved operator's camera tree"
shot calvia-user-management

# ---- switch the user to the operator ----------------------------------------
switched=""
for try in 1 2 3; do
  click_at "$USER_MENU"
  sleep 0.5
  # Change password, Switch user, ...
  xdotool key Down Down Return
  end=$((SECONDS + 10))
  while [ $SECONDS -lt $end ]; do
    w=$(xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name '^Confirm$' 2>/dev/null | head -n1 || true)
    if [ -n "$w" ]; then
      switched=$w
      break 2
    fi
    sleep 0.2
  done
  xdotool key Escape
done
[ -n "$switched" ] || fail "the user menu's switch entry gave no question"
# Its Confirm button.
xdotool mousemove --window "$switched" 230 172 click 1
wait_window "$CALVIA_PID" 860x500 60 "log-in window of the switch"
xdotool windowfocus --sync "$FOUND_WINDOW"
xdotool type --delay 20 "$OPERATOR"
xdotool key Tab
xdotool type --delay 20 "$OPERATOR_PASSWORD"
xdotool key Return
wait_window "$CALVIA_PID" 1280x800 60 "main window of the operator"
MAIN_WINDOW=$FOUND_WINDOW
away
wait_same $ADD_AREA "$ADD_DISABLED" 30 "Add is not disabled for the operator"
wait_same $REMOVE_AREA "$REMOVE_DISABLED" 30 "Remove is not disabled for the operator"
shot calvia-user-management-operator
log "the operator sees Add and Remove disabled"

FAILED=0
log "passed"
