#!/usr/bin/env bash
# D2's dome steered through the client's PTZ command layer while the real
# Brovin, from a temporary install tree, renders D2's channel pictures: one
# site, its dome state shared by two processes. calvia-demo registers the
# super user and adds D2. e2e_ptz_dome_drive (a test program, never
# installed) calls preset 1, turns the dome right for 2 s, and calls preset
# 1 again; after each step a new picture of D2's optical channel is taken
# through the service (R20). The turned view differs from preset 1's, and
# the second picture at preset 1 equals the first outside the time text.
# Last, the test program is killed with SIGKILL while it writes the dome's
# state over and over: the service still reads the state file (a new
# picture, at the view the file holds) and a later call of preset 1 gives
# preset 1's picture again.
#
#   ptz-dome.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the pictures side by side there as
# ptz-dome-views.png.
set -euo pipefail

BUILD=$(cd "${1:?build folder}" && pwd)
SOURCE=$(cd "${2:?source folder}" && pwd)
HERE="$SOURCE/tests/e2e"
TMP_PARENT="${ATELON_TEST_TMP:-${TMPDIR:-/tmp}}"
mkdir -p "$TMP_PARENT"
WORK=$(mktemp -d "$TMP_PARENT/e2e-ptz-dome.XXXXXX")
PREFIX="$WORK/prefix"
PRIVATE_TMP=$(mktemp -d /tmp/atelon-e2e.XXXXXX)
SHOTS="${ATELON_E2E_SCREENSHOTS:-$WORK/shots}"
DRIVE="$BUILD/tests/e2e/e2e_ptz_dome_drive"
mkdir -p "$WORK/home" "$WORK/pictures" "$WORK/state" "$SHOTS"

XVFB_PID=""
BROVIN_PID=""
DEMO_PID=""
DRIVE_PID=""
FAILED=1
PASSWORD="Admin123"

log() { echo "e2e: [${SECONDS}s] $*"; }
. "$HERE/proc-lib.sh"

cleanup() {
  exec 4>&- 2>/dev/null || true
  stop_pid "$DRIVE_PID"
  stop_pid "$DEMO_PID"
  stop_pid "$BROVIN_PID"
  stop_pid "$XVFB_PID"
  if [ "$FAILED" -ne 0 ]; then
    for f in "$WORK"/drive-*.txt "$WORK"/demo*.txt "$WORK"/demo*.err "$WORK"/brovin.log \
      "$PREFIX/UserData/Log/Brovin/Brovin.txt"; do
      [ -f "$f" ] || continue
      echo "----- $(basename "$f") (last 40 lines)"
      tail -n 40 "$f" | cut -c1-240
    done
  fi
  rm -rf "$WORK" "$PRIVATE_TMP"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "e2e: FAILED: $*" >&2
  exit 1
}

# ---- install tree, site, state, display --------------------------------------
[ -x "$BUILD/stage/Server/Brovin" ] || fail "Server/Brovin is not built"
[ -x "$BUILD/stage/Client/calvia-demo" ] || fail "Client/calvia-demo is not built"
[ -f "$BUILD/stage/Client/maintain/ClientFramework" ] || fail "the client's maintain folder is not staged (stage_client_maintain)"
[ -x "$DRIVE" ] || fail "e2e_ptz_dome_drive is not built"
log "copying the staged install tree into a temporary prefix"
cp -a "$BUILD/stage" "$PREFIX"
rm -rf "$PREFIX/UserData"
write_port_settings
log "ports: http $HTTP_PORT, websocket $WS_PORT, web $WEB_PORT"
cp "$HERE/site.json" "$WORK/site.json"
# Both the service and the test program read this site and this state.
export ATELON_SIM_SITE="$WORK/site.json" ATELON_SIM_STATE="$WORK/state"
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" TMPDIR="$PRIVATE_TMP"
unset XDG_RUNTIME_DIR
export QT_QPA_PLATFORM=xcb
wait_for_other_runs
start_xvfb 1280x1024x24
log "display $DISPLAY"

(cd "$PREFIX/Server" && exec ./Brovin) >"$WORK/brovin.log" 2>&1 &
BROVIN_PID=$!
end=$((E2E_WAIT_AT = LINENO, SECONDS + (90) * E2E_SLACK))
until listening "$HTTP_PORT"; do
  kill -0 "$BROVIN_PID" 2>/dev/null || fail "Brovin ended at start"
  [ $SECONDS -lt $end ] || fail "Brovin opened no HTTP port within 90s"
  sleep 0.1
done
log "Brovin listens"

# ---- D2 added by calvia-demo, then a session for the picture requests -------
printf '%s\n' "$PASSWORD" >"$WORK/password"
chmod 600 "$WORK/password"
(cd "$WORK" && exec "$PREFIX/Client/calvia-demo" --user admin --password-file "$WORK/password" \
   --add D2 --picture-dir "$WORK/pictures" login devices logout) >"$WORK/demo.txt" 2>"$WORK/demo.err" &
DEMO_PID=$!
wait_exit "$DEMO_PID" 120 || fail "calvia-demo did not end within 120s"
DEMO_PID=""
[ "$WAIT_STATUS" -eq 0 ] || fail "calvia-demo exited with $WAIT_STATUS: $(tail -n 3 "$WORK/demo.txt")"
grep -Eq '^devices: 1 listed: D2' "$WORK/demo.txt" || fail "calvia-demo did not add D2: $(cat "$WORK/demo.txt")"
log "D2 added"

D2_GUID=$(python3 -c 'import json,sys; print([d["guid"] for d in json.load(open(sys.argv[1]))["devices"] if d["id"] == "D2"][0])' "$WORK/site.json")
D2_QUERY=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$D2_GUID")

mkfifo "$WORK/demo.in"
exec 4<>"$WORK/demo.in"
(cd "$WORK" && exec "$PREFIX/Client/calvia-demo" --user admin --password-file "$WORK/password" \
   --sid-file "$WORK/sid" login sids logout) <"$WORK/demo.in" >"$WORK/demo-sids.txt" 2>"$WORK/demo-sids.err" &
DEMO_PID=$!
wait_line "$WORK/demo-sids.txt" '^sids: ready' 60 "$DEMO_PID" || fail "calvia-demo gave no session"

# A new picture of D2's optical channel through the service into FILE; each
# with a fresh SID from calvia-demo (its transcript counts them).
SIDS=0
picture() { # file
  local sid
  SIDS=$((SIDS + 1))
  echo sid >&4
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
  until [ "$(grep -Ec '^sid: (written|failed)' "$WORK/demo-sids.txt" || true)" -ge "$SIDS" ]; do
    kill -0 "$DEMO_PID" 2>/dev/null || fail "calvia-demo ended before SID $SIDS"
    [ $SECONDS -lt $end ] || fail "no SID $SIDS within 30s"
    sleep 0.1
  done
  [ "$(grep -c '^sid: written' "$WORK/demo-sids.txt" || true)" -ge "$SIDS" ] || fail "calvia-demo wrote no SID"
  sid=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(open(sys.argv[1]).read().strip(), safe=""))' "$WORK/sid")
  rm -f "$WORK/sid"
  curl -sS --max-time 30 -X POST --data '' -o "$1" \
    "http://127.0.0.1:$HTTP_PORT/atelon/v1/deviceManagement/devices/$D2_QUERY/channels/1/pictures?SID=$sid" ||
    fail "the picture request did not answer"
  [ "$(head -c 2 "$1" | od -An -tx1 | tr -d ' ')" = "ffd8" ] || fail "the service answered no JPEG: $(head -c 200 "$1")"
  log "picture $(basename "$1"): $(identify -format '%wx%h' "$1")"
}

# The pixels that differ between two pictures below the time text (the top
# band of the optical picture: glyphs 7 rows high at the picture's text
# scale, 4 rows of margin each side, rounded up to whole JPEG blocks).
differing() { # a b
  local h band n
  h=$(identify -format '%h' "$1")
  band=$(( ( (7 + 8) * (h / 240 > 1 ? h / 240 : 1) + 15) / 16 * 16 ))
  convert "$1" -crop "+0+$band" +repage "$WORK/cut-a.png"
  convert "$2" -crop "+0+$band" +repage "$WORK/cut-b.png"
  n=$(compare -metric AE -fuzz 6% "$WORK/cut-a.png" "$WORK/cut-b.png" null: 2>&1 || true)
  python3 -c 'import sys; print(int(float(sys.argv[1])))' "$n" || fail "pictures not comparable: $n"
}

drive() { # name steps...
  local name=$1
  shift
  "$DRIVE" D2 1 "$@" >"$WORK/drive-$name.txt" 2>&1 || fail "the test program failed: $(cat "$WORK/drive-$name.txt")"
  cat "$WORK/drive-$name.txt"
}

# ---- preset 1, turned right for 2 s, preset 1 again --------------------------
drive first preset:1
picture "$WORK/at-preset1.jpg"
drive turn right:2
picture "$WORK/turned.jpg"
drive back preset:1
picture "$WORK/back-at-preset1.jpg"

check_order_by -E "$WORK/drive-first.txt" '^bind: D2 channel 1' '^log: 300 D2 ' '^preset: 1 called view: P 0\.0 T 10\.0 Z 1\.0$'
check_order_by -E "$WORK/drive-turn.txt" '^log: 300 D2 ' '^right: done view: P [4-7][0-9]\.[0-9] T 10\.0 Z 1\.0$'
turned=$(differing "$WORK/at-preset1.jpg" "$WORK/turned.jpg")
back=$(differing "$WORK/at-preset1.jpg" "$WORK/back-at-preset1.jpg")
log "pixels differing from preset 1's picture: turned $turned, back at preset 1 $back"
[ "$turned" -gt 1000 ] || fail "the turned dome's picture looks like preset 1's ($turned pixels differ)"
[ "$back" -eq 0 ] || fail "preset 1's picture came back with $back pixels changed outside the time text"

# Labelled in a font of the machine when there is one (fontconfig names it).
FONT=$(fc-match -f '%{file}' sans 2>/dev/null || true)
montage ${FONT:+-font "$FONT"} -fill white -geometry 640x360+4+4 -tile 3x1 -background '#202020' \
  -label 'preset 1' "$WORK/at-preset1.jpg" -label 'turned right 2 s' "$WORK/turned.jpg" \
  -label 'preset 1 again' "$WORK/back-at-preset1.jpg" "$SHOTS/ptz-dome-views.png"
log "screenshot ptz-dome-views.png"

# ---- killed while it writes the state -----------------------------------------
"$DRIVE" D2 1 churn >"$WORK/drive-churn.txt" 2>&1 &
DRIVE_PID=$!
wait_line "$WORK/drive-churn.txt" '^churn: writing' 30 "$DRIVE_PID" || fail "the churn never wrote"
sleep 0.5
kill -KILL "$DRIVE_PID"
wait "$DRIVE_PID" 2>/dev/null || true
DRIVE_PID=""
log "test program killed while writing the dome's state"
STATE_FILE="$WORK/state/site-state.json"
python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$STATE_FILE" ||
  fail "the state file is not whole after the kill"
picture "$WORK/after-kill.jpg"
drive again preset:1
picture "$WORK/again-at-preset1.jpg"
again=$(differing "$WORK/at-preset1.jpg" "$WORK/again-at-preset1.jpg")
[ "$again" -eq 0 ] || fail "after the kill preset 1's picture has $again pixels changed"
log "after the kill the service reads the state and preset 1 looks as before"

echo quit >&4
exec 4>&-
wait_exit "$DEMO_PID" 30 || fail "calvia-demo did not end after its SIDs"
DEMO_PID=""
FAILED=0
log "passed"
