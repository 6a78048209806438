#!/usr/bin/env bash
# The real client from an install tree under Xvfb (1600 x 900), driven with
# xdotool as a new user would: Calvia alone starts Brovin, the first log-in
# creates the super user, the main window shows its home panel, two modules
# open from their tiles, a second Calvia is refused, and the quit dialog ends
# the client while the service goes on. The service's log search holds the
# client's log-in and log-out system logs. A second start logs in again and
# gets the tabs of the first run back; Brovin killed then, the client shows
# its connect page, starts Brovin again from there and comes back after a new
# log-in. A third start quits with the option to stop the service set, and
# Brovin closes on the client's request without the client reporting a lost
# session. The client's log must hold the start-up and
# shut-down lines in order, and no log folder the password or its digest.
#
#   calvia.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
set -euo pipefail

E2E_NAME=calvia
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"

# The frames of the view restore file as one line per window: its current
# index, then each frame's name and parameter in tab order.
restore_state() {
  python3 - "$1" <<'PY'
import sys
import xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
for views in root.iter("Views"):
    frames = ["%s|%s" % (v.get("FrameID", ""), v.get("PluginPID", "")) for v in views]
    print(views.get("CurrentIndex", ""), " ".join(frames))
PY
}

# Geometry "W H" of WINDOW.
window_size() {
  xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p'
}

# Clicks the quit dialog's Confirm button, the first of the two buttons at the
# bottom right (each 96 wide, 10 apart, 16 from the edge, bar 56 high).
confirm_quit() {
  local w h
  read -r w h < <(window_size "$1")
  xdotool mousemove --window "$1" $((w - 170)) $((h - 28)) click 1
}

prepare_client_run

# ---- 1. a new user: Calvia alone starts Brovin, registration, main window --
start_first_calvia
shot calvia-login-registration
register_super_user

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
xdotool mousemove --window "$MAIN_WINDOW" 268 430 click 1
sleep 1
xdotool mousemove --window "$MAIN_WINDOW" 26 51 click 1
sleep 1
xdotool mousemove --window "$MAIN_WINDOW" 628 256 click 1
sleep 1
# Each module opens as the first tab; the second tab (the one opened first)
# is made current, so that the restore must bring back more than the default.
xdotool mousemove --window "$MAIN_WINDOW" 440 51 click 1
sleep 1
close_until_quit_dialog "$CALVIA_PID" "$MAIN_WINDOW"
QUIT_WINDOW=$FOUND_WINDOW
# The dialog's Confirm button.
confirm_quit "$QUIT_WINDOW"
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

# The tabs the first run leaves: the two modules, the second one current.
RESTORE_FILE=$(find "$PREFIX/UserData" -name ClientRestore.xml -print -quit)
[ -n "$RESTORE_FILE" ] || fail "the quit wrote no ClientRestore.xml"
STATE_1=$(restore_state "$RESTORE_FILE")
log "tabs of the first run: $STATE_1"
[ "$(wc -l <<<"$STATE_1")" -eq 1 ] || fail "the first run saved more than one window"
read -r CURRENT_1 FRAMES_1 <<<"$STATE_1"
[ "$(wc -w <<<"$FRAMES_1")" -eq 2 ] || fail "the first run saved \"$FRAMES_1\", not its two tabs"
[ "$CURRENT_1" = 1 ] || fail "the first run saved the current tab $CURRENT_1, not the second one clicked"

# ---- 2. a second start logs in and gets the tabs back ----------------------
start_and_log_in 2 "the second start"
# The file was read when the main window was made; the quit below writes it
# from the tabs this run shows.
cp "$RESTORE_FILE" "$WORK/ClientRestore-1.xml"
rm -f "$RESTORE_FILE"
sleep 1
shot calvia-main-window-second-start

# ---- 4. Brovin killed while logged in: the connect page starts it again ----
BROVIN_KILLED=$(brovin_pid)
kill -KILL "$BROVIN_KILLED"
log "Brovin killed with SIGKILL"
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
while xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name '.' 2>/dev/null |
      while read -r w; do xdotool getwindowgeometry "$w" 2>/dev/null; done | grep -q "Geometry: 1280x800$"; do
  [ $SECONDS -lt $end ] || fail "the main window stayed shown after Brovin was killed"
  sleep 0.2
done
wait_window "$CALVIA_PID" 860x500 30 "connect page after the kill"
CONNECT_WINDOW=$FOUND_WINDOW
sleep 1
shot calvia-connect-page
# The ConnectToServer button, below the port field of the connect page.
xdotool mousemove --window "$CONNECT_WINDOW" 710 178 click 1
end=$((E2E_WAIT_AT = LINENO, SECONDS + (60) * E2E_SLACK))
until [ -n "$(brovin_pid)" ] && [ "$(brovin_pid)" != "$BROVIN_KILLED" ]; do
  [ $SECONDS -lt $end ] || { shot calvia-connect-stuck; fail "ConnectToServer did not start Brovin again"; }
  kill -0 "$CALVIA_PID" 2>/dev/null || fail "Calvia ended on the connect page"
  sleep 0.2
done
log "ConnectToServer started Brovin again (pid $(brovin_pid))"
# The log-in page follows once the service answers; Brovin started this way
# shows its own window above it, so the log-in window is raised first. The
# name field and the password field are each clicked and emptied.
sleep 2
xdotool windowraise "$CONNECT_WINDOW"
sleep 0.5
shot calvia-relogin
xdotool windowfocus --sync "$CONNECT_WINDOW"
xdotool mousemove --window "$CONNECT_WINDOW" 640 111 click 1
xdotool key ctrl+a BackSpace
xdotool type --delay 20 "admin"
xdotool mousemove --window "$CONNECT_WINDOW" 640 154 click 1
xdotool key ctrl+a BackSpace
xdotool type --delay 20 "$PASSWORD"
# The Log in button (Return on the password field is not taken here).
xdotool mousemove --window "$CONNECT_WINDOW" 699 244 click 1
wait_window "$CALVIA_PID" 1280x800 60 "main window after the new log-in"
[ "$FOUND_WINDOW" = "$MAIN_WINDOW" ] || fail "another main window came back after the new log-in"
log "the main window is back after the new log-in"

close_until_quit_dialog "$CALVIA_PID" "$MAIN_WINDOW"
confirm_quit "$FOUND_WINDOW"
wait_exit "$CALVIA_PID" 60 || fail "the second start did not end after its quit"
CALVIA_PID=""
[ "$WAIT_STATUS" -eq 0 ] || fail "the second start exited with $WAIT_STATUS"

# ---- 2. continued: the same tabs, in order, with the same current tab -----
[ -f "$RESTORE_FILE" ] || fail "the second run wrote no ClientRestore.xml"
STATE_2=$(restore_state "$RESTORE_FILE")
log "tabs of the second run: $STATE_2"
[ "$STATE_2" = "$STATE_1" ] || fail "the second run showed \"$STATE_2\", not the first run's \"$STATE_1\""

# ---- 6. the system logs of the second run in the service's log search -----
# calvia-demo logs in as the same user and hands out a SID (in a file only the
# user can read); curl searches the system logs with it.
printf '%s\n' "$PASSWORD" >"$WORK/password"
chmod 600 "$WORK/password"
mkfifo "$WORK/demo.in"
exec 4<>"$WORK/demo.in"
(cd "$WORK" && exec "$PREFIX/Client/calvia-demo" --user admin --password-file "$WORK/password" \
   --sid-file "$WORK/sid" login sids logout) <"$WORK/demo.in" >"$WORK/demo.out" 2>"$WORK/demo.err" &
DEMO_PID=$!
wait_line "$WORK/demo.out" '^sids: ready' 60 "$DEMO_PID"
echo sid >&4
wait_line "$WORK/demo.out" '^sid: (written|failed)' 30 "$DEMO_PID"
grep -q '^sid: written' "$WORK/demo.out" || fail "calvia-demo wrote no SID"
[ "$(stat -c %a "$WORK/sid")" = 600 ] || fail "the SID file is readable by others"
SID_QUERY=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(open(sys.argv[1]).read().strip(), safe=""))' "$WORK/sid")
curl -sS --max-time 30 -X POST -H 'Content-Type: application/json; charset=UTF-8' \
  --data '{"logCodition":{"isQuery":true,"logQueryCondition":{"userGUIDList":[],"logType":1},"logFilterCondition":{"pageSize":100,"pageNo":1,"sortRole":"time","descending":false}}}' \
  "http://127.0.0.1:$HTTP_PORT/atelon/v1/log/logs?MT=GET&SID=$SID_QUERY" >"$WORK/logs.json" ||
  fail "the log search did not answer"
rm -f "$WORK/sid"
echo quit >&4
exec 4>&-
wait_exit "$DEMO_PID" 30 || fail "calvia-demo did not end after its SIDs"
DEMO_PID=""
[ "$WAIT_STATUS" -eq 0 ] || fail "calvia-demo exited with $WAIT_STATUS: $(tail -n 3 "$WORK/demo.out")"
# The second run's log-in (0) comes before its log-out (1), both of "admin"
# (the first run registered the user: a registration writes no log-in log).
python3 - "$WORK/logs.json" <<'PY' || fail "the log search lacks the second run's system logs"
import json, sys
reply = json.load(open(sys.argv[1]))
if reply.get("code") != "0-0":
    sys.exit("log search: %s %s" % (reply.get("code"), reply.get("msg")))
rows = [(r.get("mainType"), r.get("logType"), r.get("userName"))
        for r in reply["data"].get("logDataList", [])]
print("e2e: system logs found:", rows)
ours = [t for (m, t, u) in rows if m in ("1", "System Log") and u == "admin"]
# The service names the log types ("Log In" is 0, "Log Out" 1).
if "Log In" not in ours or "Log Out" not in ours[ours.index("Log In"):]:
    sys.exit("no log-in then log-out of admin")
PY

# ---- 5. a third start quits with the option to stop the service ----------
start_and_log_in 3 "the third start"
sleep 1
BROVIN_BEFORE=$(brovin_pid)
close_until_quit_dialog "$CALVIA_PID" "$MAIN_WINDOW"
QUIT_WINDOW=$FOUND_WINDOW
read -r QW QH < <(window_size "$QUIT_WINDOW")
# The option's box, at the left of its text; checking it shows the tip and
# makes the dialog larger, which moves the buttons.
xdotool mousemove --window "$QUIT_WINDOW" 122 118 click 1
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
until [ "$(window_size "$QUIT_WINDOW")" != "$QW $QH" ]; do
  [ $SECONDS -lt $end ] || { shot calvia-quit-option-stuck; fail "the quit dialog did not grow when its option was set"; }
  sleep 0.2
done
sleep 0.5
shot calvia-quit-stop-service
confirm_quit "$QUIT_WINDOW"
# The client must end without showing its log-in window again, which is how
# it reports a lost session.
end=$((E2E_WAIT_AT = LINENO, SECONDS + (60) * E2E_SLACK))
while kill -0 "$CALVIA_PID" 2>/dev/null; do
  for w in $(xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name '.' 2>/dev/null || true); do
    if xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: 860x500\$"; then
      shot calvia-lost-session
      fail "the client reported a lost session after closing the service"
    fi
  done
  [ $SECONDS -lt $end ] || { shot calvia-quit-stuck; fail "the client did not end after the quit with the service"; }
  sleep 0.2
done
wait_exit "$CALVIA_PID" 5 || true
CALVIA_PID=""
[ "$WAIT_STATUS" -eq 0 ] || fail "the quit with the service exited with $WAIT_STATUS"
end=$((E2E_WAIT_AT = LINENO, SECONDS + (60) * E2E_SLACK))
while kill -0 "$BROVIN_BEFORE" 2>/dev/null; do
  [ $SECONDS -lt $end ] || fail "Brovin did not close on the client's request"
  sleep 0.2
done
grep -rqF "The service is closing on request." "$PREFIX/UserData/Log" ||
  fail "Brovin ended without logging the close request"
log "the quit with the option closed Brovin through its close request"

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
