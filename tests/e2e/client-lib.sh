# Shared by the end-to-end runs of the real client (calvia.sh, users.sh,
# devices.sh): the run's folders, clean-up and helpers, the screen read-outs
# of the main window, and the set-up of a run. The
# sourcing script sets E2E_NAME and passes its two arguments:
#
#   E2E_NAME=name; . "$(dirname "$0")/client-lib.sh" BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
# E2E_SITE=file names the run's own site file in this folder (site.json
# unless set by the sourcing script).

BUILD=$(cd "${1:?build folder}" && pwd)
SOURCE=$(cd "${2:?source folder}" && pwd)
HERE="$SOURCE/tests/e2e"
TMP_PARENT="${ATELON_TEST_TMP:-${TMPDIR:-/tmp}}"
mkdir -p "$TMP_PARENT"
WORK=$(mktemp -d "$TMP_PARENT/e2e-$E2E_NAME.XXXXXX")
PREFIX="$WORK/prefix"
PRIVATE_TMP="$WORK/tmp"
SHOTS="${ATELON_E2E_SCREENSHOTS:-$WORK/shots}"
CLOSE_WINDOW="$BUILD/tests/e2e/e2e_close_window"
mkdir -p "$PRIVATE_TMP" "$WORK/home" "$SHOTS"

XVFB_PID=""
CALVIA_PID=""
CALVIA2_PID=""
DEMO_PID=""
FAILED=1
PASSWORD="Admin123"

log() { echo "e2e: [${SECONDS}s] $*"; }
. "$HERE/proc-lib.sh"

# The service this run's client started: found by its full path in the
# temporary tree, so no other process is ever touched.
brovin_pid() { pgrep -f "^$PREFIX/Server/Brovin" | head -n1 || true; }

cleanup() {
  exec 4>&-
  stop_pid "$DEMO_PID"
  stop_pid "$CALVIA2_PID"
  stop_pid "$CALVIA_PID"
  stop_pid "$(brovin_pid)"
  stop_pid "$XVFB_PID"
  if [ "$FAILED" -ne 0 ]; then
    for f in "$WORK"/calvia-*.log "$WORK"/demo.* "$PREFIX/UserData/Log/Varnok Atelon/Varnok Atelon.txt" \
      "$PREFIX/UserData/Log/Brovin/Brovin.txt"; do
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

# A visible window of PID whose geometry is WxH; its id in FOUND_WINDOW.
wait_window() {
  local pid=$1 size=$2 bound=$3 what=$4
  poll_window "$pid" "$size" "$bound" && return 0
  kill -0 "$pid" 2>/dev/null || fail "the client ended while waiting for $what"
  fail "no $what ($size) within ${bound}s"
}

# A visible window of PID of SIZE within BOUND seconds; its id in
# FOUND_WINDOW. False when none shows.
poll_window() {
  local pid=$1 size=$2 bound=$3 w
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (bound) * E2E_SLACK))
  while [ $SECONDS -lt $end ]; do
    for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '.' 2>/dev/null || true); do
      if xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: $size\$"; then
        FOUND_WINDOW=$w
        return 0
      fi
    done
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.2
  done
  return 1
}

# A visible window of PID named NAME within BOUND seconds; its id in
# FOUND_WINDOW. False when none shows.
poll_named_window() {
  local pid=$1 name=$2 bound=$3 w
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (bound) * E2E_SLACK))
  while [ $SECONDS -lt $end ]; do
    w=$(xdotool search --all --onlyvisible --pid "$pid" --name "^$name\$" 2>/dev/null | head -n1 || true)
    if [ -n "$w" ]; then
      FOUND_WINDOW=$w
      return 0
    fi
    sleep 0.2
  done
  return 1
}

# Until the keyboard focus leaves window FROM (a dialog took it, or the one
# that held it closed); the run fails when it stays there.
wait_focus_leaves() { # from bound what
  local from=$1 bound=$2 what=$3
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (bound) * E2E_SLACK))
  while [ "$(xdotool getwindowfocus 2>/dev/null)" = "$from" ]; do
    [ $SECONDS -lt $end ] || { shot "stuck-$what"; fail "$what: the focus stayed where it was"; }
    sleep 0.2
  done
  sleep 0.3
}

# Until the keyboard focus is on window TO again (a dialog that took it has
# ended its modal run); false when it is not there within the bound.
wait_focus_returns() { # to bound
  local to=$1 bound=$2
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (bound) * E2E_SLACK))
  until [ "$(xdotool getwindowfocus 2>/dev/null)" = "$to" ]; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}

# The same, and the run fails when none shows.
wait_named_window() {
  poll_named_window "$@" || fail "no window \"$2\" within ${3}s"
}

# Asks WINDOW of PID to close until its quit dialog shows (a close that comes
# while the window still settles is not always seen); its id in FOUND_WINDOW.
# The dialog is named NAME ("Quit", its English title, unless given).
close_until_quit_dialog() {
  local pid=$1 window=$2 name=${3:-Quit} try
  for try in 1 2 3 4 5 6; do
    # The title bar's close button (top right of the 1280 x 800 window)
    # first; then the window manager's way.
    if [ "$try" -eq 1 ]; then
      xdotool mousemove --window "$window" 1264 18 click 1
    else
      "$CLOSE_WINDOW" "$window"
    fi
    poll_named_window "$pid" "$name" 5 && return 0
  done
  fail "no quit dialog after asking the main window to close"
}

shot() { import -display "$DISPLAY" -window root "$SHOTS/$1.png" && log "screenshot $1"; }

# The pointer out of the way, so that no hover look is in a grab; a click and
# a double click at "X Y" inside the main window (MAIN_WINDOW).
away() { xdotool mousemove 0 0; }
# shellcheck disable=SC2048,SC2086
click_at() { xdotool mousemove --window "$MAIN_WINDOW" $* click 1; }
double_click_at() { xdotool mousemove --window "$MAIN_WINDOW" $1 click --repeat 2 --delay 80 1; }

# Screen read-outs of the main window (MAIN_WINDOW, set by the script).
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
# The colour of the pixel X Y inside the main window.
pixel() { convert "$(region "$1" "$2" 1 1)" -format '%[pixel:p{0,0}]' info:; }
# How many pixels of the picture are near COLOUR.
count_of() { # picture colour
  local size differ
  size=$(identify -format '%wx%h' "$1")
  differ=$(compare -metric AE -fuzz 10% "$1" -size "$size" "xc:$2" null: 2>&1 || true)
  echo $(( ${size%x*} * ${size#*x} - ${differ%% *} ))
}
# The client's (CALVIA_PID) visible windows of SIZE ("WxH"), top to bottom:
# "id x y" a line.
client_windows_of_size() {
  local w geo
  for w in $(xdotool search --all --onlyvisible --pid "$CALVIA_PID" 2>/dev/null || true); do
    geo=$(xdotool getwindowgeometry "$w" 2>/dev/null) || continue
    grep -q "Geometry: $1$" <<<"$geo" || continue
    sed -n "s/.*Position: \([0-9]*\),\([0-9]*\).*/$w \1 \2/p" <<<"$geo"
  done | sort -k3 -n
}
# Until the area differs from BEFORE and two looks in a row agree; the last
# look in SETTLED.
wait_changed() { # x y w h before bound what
  local before=$5 bound=$6 what=$7 last now
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (bound) * E2E_SLACK))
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

# Until the area "X Y W H" of the main window looks the same in two looks
# 0.3 s apart: what a click or an opened page drew has been drawn. The last
# look is in SETTLED.
wait_settled() { # x y w h bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($5) * E2E_SLACK)) last now
  last=$(region "$1" "$2" "$3" "$4")
  while :; do
    sleep 0.3
    now=$(region "$1" "$2" "$3" "$4")
    if same "$now" "$last"; then
      SETTLED=$now
      return 0
    fi
    [ $SECONDS -lt $end ] || { shot "stuck-$6"; fail "$6 did not settle within ${5}s"; }
    last=$now
  done
}

# The same for a whole window of its own (a dialog or a tool window).
wait_window_settled() { # window bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($2) * E2E_SLACK)) last now
  last=$(mktemp --suffix=.png "$WORK/window.XXXXXX")
  import -display "$DISPLAY" -window "$1" "$last"
  while :; do
    sleep 0.3
    now=$(mktemp --suffix=.png "$WORK/window.XXXXXX")
    import -display "$DISPLAY" -window "$1" "$now"
    if same "$now" "$last"; then
      return 0
    fi
    [ $SECONDS -lt $end ] || { shot "stuck-$3"; fail "$3 did not settle within ${2}s"; }
    last=$now
  done
}

# The live-view page opened from the home panel's Main view tile at "X Y";
# the page area "X Y W H" changes when it shows.
open_live_view_page() { # "x y" of the tile, "x y w h" of the page area
  local home
  away
  # shellcheck disable=SC2086
  home=$(region $2)
  click_at $1
  away
  # shellcheck disable=SC2086
  wait_changed $2 "$home" 30 "the live-view page"
}
# Until a visible window of Calvia is named after the extended PATTERN (a
# notice or a field tip carries its text as its name); its name in
# FOUND_NAME.
wait_notice() { # pattern bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($2) * E2E_SLACK)) w name
  while [ $SECONDS -lt $end ]; do
    for w in $(xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name '.' 2>/dev/null || true); do
      name=$(xdotool getwindowname "$w" 2>/dev/null || true)
      if printf '%s\n' "$name" | grep -Eq -- "$1"; then
        FOUND_NAME=$name
        return 0
      fi
    done
    sleep 0.2
  done
  shot "stuck-$3"
  fail "no notice \"$1\" ($3) within ${2}s"
}
# Until the area looks like REF, told by COMPARE (two pictures; `same` for
# wait_same).
wait_same_by() { # compare x y w h ref bound what
  local compare=$1 now
  shift
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($6) * E2E_SLACK))
  while [ $SECONDS -lt $end ]; do
    now=$(region "$1" "$2" "$3" "$4")
    "$compare" "$now" "$5" && return 0
    sleep 0.3
  done
  shot "stuck-$7"
  fail "$7 within ${6}s"
}
wait_same() { wait_same_by same "$@"; } # x y w h ref bound what
# Until the area no longer looks like REF (a picture that keeps moving
# never settles, so no settling is waited for).
wait_differs() { # x y w h ref bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($6) * E2E_SLACK))
  while same "$(region "$1" "$2" "$3" "$4")" "$5"; do
    [ $SECONDS -lt $end ] || { shot "stuck-$7"; fail "$7 within ${6}s"; }
    sleep 0.3
  done
}

# Each text must stand in a line after the line the previous one stood in.
check_order() { check_order_by -F "$@"; }

start_calvia() { # run name
  (cd "$PREFIX/Client" && exec ./Calvia) >"$WORK/calvia-$1.log" 2>&1 &
}

# A later run RUN of Calvia, logged in as "admin" with PASSWORD, up to its
# main window (CALVIA_PID, MAIN_WINDOW); WHAT names the start in messages.
start_and_log_in() { # run what
  start_calvia "$1"
  CALVIA_PID=$!
  wait_window "$CALVIA_PID" 860x500 120 "log-in window of $2"
  xdotool windowfocus --sync "$FOUND_WINDOW"
  xdotool type --delay 20 "admin"
  xdotool key Tab
  xdotool type --delay 20 "$PASSWORD"
  xdotool key Return
  wait_window "$CALVIA_PID" 1280x800 60 "main window of $2"
  MAIN_WINDOW=$FOUND_WINDOW
}

# The first run of Calvia, with no Brovin running: waits for the Brovin it
# starts and for its log-in window (CALVIA_PID, LOGIN_WINDOW).
start_first_calvia() {
  start_calvia 1
  CALVIA_PID=$!
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (60) * E2E_SLACK))
  until [ -n "$(brovin_pid)" ]; do
    [ $SECONDS -lt $end ] || fail "Calvia did not start Brovin"
    kill -0 "$CALVIA_PID" 2>/dev/null || fail "Calvia ended before Brovin ran"
    sleep 0.2
  done
  log "Calvia started Brovin (pid $(brovin_pid))"
  wait_window "$CALVIA_PID" 860x500 120 "log-in window"
  LOGIN_WINDOW=$FOUND_WINDOW
  sleep 1
}

# The registration of the super user "admin" with PASSWORD, typed into the
# log-in window.
register_super_user() {
  xdotool windowfocus --sync "$LOGIN_WINDOW"
  xdotool type --delay 20 "admin"
  xdotool key Tab
  xdotool type --delay 20 "$PASSWORD"
  xdotool key Tab
  xdotool type --delay 20 "$PASSWORD"
  xdotool key Return
  log "super user typed"
}

# A new user's first start: Calvia starts Brovin, the super user registers
# and the main window opens (MAIN_WINDOW).
open_main_window_as_super_user() {
  start_first_calvia
  register_super_user
  wait_window "$CALVIA_PID" 1280x800 60 "main window"
  MAIN_WINDOW=$FOUND_WINDOW
}

# The client's language (LANGUAGE) from ATELON_E2E_LANGUAGE, 0 English by
# default or 1 Chinese, written into its settings before it starts.
# Also sets ZH, the suffix of the run's grabs ("-zh" in Chinese), and TS, the
# client's translation file of that language, to read the texts shown.
set_client_language() {
  LANGUAGE=${ATELON_E2E_LANGUAGE:-0}
  sed -i "/<Translator>/,/<\/Translator>/ s|<Value>[0-9]*</Value>|<Value>$LANGUAGE</Value>|" "$CLIENT_DATA/Setup.xml"
  ZH=""
  TS="$SOURCE/resources/Client/translations/English/Calvia.ts"
  if [ "$LANGUAGE" = 1 ]; then
    ZH=-zh
    TS="$SOURCE/resources/Client/translations/Chinese/Calvia.ts"
  fi
}

# calvia-demo adds the site devices DEVICES (comma-separated) for the super
# user through the service, with the run's picture folder, and must list
# COUNT devices afterwards. Further arguments go to calvia-demo before its
# steps. The password file it reads stays for later calvia-demo steps.
# After Brovin was killed: the service connection window's "Connect" starts the
# service again, then the same user logs in and the main window comes back.
# The shot's name is taken of the connection window first.
# Brovin's log holds a "ready" line after its first LINES lines (from the
# start of the file when it was rolled over since).
service_ready_since() { # log lines
  local now from=$2
  now=$(wc -l <"$1" 2>/dev/null || echo 0)
  [ "$now" -ge "$from" ] || from=0
  tail -n +"$((from + 1))" "$1" 2>/dev/null | grep -q "The service is ready"
}

reconnect_and_log_in() { # shot
  wait_window "$CALVIA_PID" 860x500 60 "service connection window after Brovin was killed"
  CONNECT_WINDOW=$FOUND_WINDOW
  shot "$1"
  local brovin_log="$PREFIX/UserData/Log/Brovin/Brovin.txt" log_lines
  log_lines=$(wc -l <"$brovin_log" 2>/dev/null || echo 0)
  xdotool mousemove --window "$CONNECT_WINDOW" 710 183 click 1
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (60) * E2E_SLACK))
  until [ -n "$(brovin_pid)" ]; do
    [ $SECONDS -lt $end ] || { shot stuck-reconnect; fail "Connect did not start Brovin again"; }
    sleep 0.2
  done
  log "Brovin started again (pid $(brovin_pid))"
  # The log-in page follows only once the new service answers: on a loaded
  # machine its start outlasts any fixed pause, and credentials typed before
  # the page shows go nowhere. So the run waits for its "ready" line first.
  end=$((E2E_WAIT_AT = LINENO, SECONDS + (60) * E2E_SLACK))
  until service_ready_since "$brovin_log" "$log_lines"; do
    [ $SECONDS -lt $end ] || { shot stuck-reconnect-ready; fail "the new Brovin was not ready within $((60 * E2E_SLACK))s"; }
    sleep 0.2
  done
  log "the new Brovin is ready"
  # The client's next poll (every 500 ms) then shows the log-in page; Brovin
  # started this way shows its own window above it, so the log-in window is
  # raised first.
  sleep 2
  xdotool windowraise "$CONNECT_WINDOW"
  sleep 0.5
  xdotool windowfocus --sync "$CONNECT_WINDOW"
  xdotool mousemove --window "$CONNECT_WINDOW" 640 111 click 1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "admin"
  xdotool mousemove --window "$CONNECT_WINDOW" 640 154 click 1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "$PASSWORD"
  xdotool mousemove --window "$CONNECT_WINDOW" 699 244 click 1
  wait_window "$CALVIA_PID" 1280x800 60 "main window after the new log-in"
}

demo_add_devices() { # devices count [calvia-demo options...]
  local devices=$1 count=$2
  shift 2
  mkdir -p "$WORK/pictures"
  printf '%s\n' "$PASSWORD" >"$WORK/password"
  chmod 600 "$WORK/password"
  (cd "$WORK" && exec "$PREFIX/Client/calvia-demo" --user admin --password-file "$WORK/password" \
     --add "$devices" --picture-dir "$WORK/pictures" "$@" login devices logout) >"$WORK/demo.txt" 2>"$WORK/demo.err" &
  DEMO_PID=$!
  wait_exit "$DEMO_PID" 120 || fail "calvia-demo did not end within 120s"
  DEMO_PID=""
  [ "$WAIT_STATUS" -eq 0 ] || fail "calvia-demo exited with $WAIT_STATUS: $(tail -n 3 "$WORK/demo.txt")"
  grep -Eq "^devices: $count listed" "$WORK/demo.txt" || fail "calvia-demo did not add $devices: $(cat "$WORK/demo.txt")"
}

# The install tree copied into a temporary prefix with free ports in both
# settings files, a private home, and Xvfb (1600 x 900) on a free display.
prepare_client_run() {
  [ -x "$BUILD/stage/Client/Calvia" ] || fail "Client/Calvia is not built"
  [ -x "$BUILD/stage/Server/Brovin" ] || fail "Server/Brovin is not built"
  [ -x "$CLOSE_WINDOW" ] || fail "e2e_close_window is not built"
  command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup.sh installs it)"
  log "copying the staged install tree into a temporary prefix"
  cp -a "$BUILD/stage" "$PREFIX"
  rm -rf "$PREFIX/UserData"

  write_port_settings
  log "ports: http $HTTP_PORT, websocket $WS_PORT, web $WEB_PORT"
  CLIENT_DATA="$PREFIX/UserData/Varnok Atelon"

  cp "$HERE/${E2E_SITE:-site.json}" "$WORK/site.json"
  export ATELON_SIM_SITE="$WORK/site.json"
  export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" TMPDIR="$PRIVATE_TMP"
  unset XDG_RUNTIME_DIR
  export QT_QPA_PLATFORM=xcb
  # The first-use guides stand in the screen's corner over the main window:
  # dismissed for this user unless the run is about them (E2E_GUIDES=1).
  if [ "${E2E_GUIDES:-0}" != 1 ]; then
    mkdir -p "$XDG_CONFIG_HOME/Varnok Atelon"
    printf '[General]\nShowTempStore=false\nShowPicStore=false\n' >"$XDG_CONFIG_HOME/Varnok Atelon/Guide.ini"
  fi

  # Both programs refuse to start beside a process of their own name, whoever
  # runs it: wait for other runs on this machine to end first.
  if pgrep -x Brovin >/dev/null || pgrep -x Calvia >/dev/null; then log "waiting for another Brovin or Calvia to end"; fi
  wait_for_other_runs

  # ---- display ----------------------------------------------------------------
  start_xvfb 1600x900x24
  log "display $DISPLAY"
}
