#!/usr/bin/env bash
# A new user's first start with the first-use guides still open. The screen
# is locked from the title bar and unlocked again: an empty and a wrong
# password each show their notice above the guides (neither hides the other)
# while the keyboard stays in the password bar, and the right one takes the
# lock and password bars away. The user menu's password change reports a
# wrong old password and then the change; the automatic log-in is switched
# on there. The title bar's close button opens the quit dialog, whose quit
# writes the view restore file and the shut-down lines, and the next start
# logs in by itself with the new password.
#
#   guides-open.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
set -euo pipefail

E2E_NAME=guides-open
E2E_GUIDES=1
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"

# The two guides (360 x 156, 6 apart) stacked in the corner of the 1600 x 900
# screen: the upper one's top row.
GUIDES_TOP=$((900 - 156 - 6 - 156))

# "X Y W H" of WINDOW.
window_box() {
  local geometry
  geometry=$(xdotool getwindowgeometry "$1" | tr '\n' ' ')
  sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2 \3 \4/p' <<<"$geometry"
}

# Visible windows of the client of exactly W x H; one id a line.
windows_of_size() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name '.' 2>/dev/null || true); do
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Geometry: $1\$" && echo "$w"
  done
}

# The notice named TEXT shows above the guides, and the keyboard is still in
# window FOCUS (unless empty).
expect_notice() { # text what focus
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + 10 * E2E_SLACK)) notice="" w x y h
  while [ -z "$notice" ]; do
    [ $SECONDS -lt $end ] || { shot "stuck-$2"; fail "$2: no notice \"$1\""; }
    for w in $(xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name '.' 2>/dev/null || true); do
      if [ "$(xdotool getwindowname "$w" 2>/dev/null || true)" = "$1" ]; then notice=$w; fi
    done
    sleep 0.2
  done
  read -r x y w h < <(window_box "$notice")
  log "$2: notice at $x,$y ${w}x$h"
  [ $((y + h)) -le "$GUIDES_TOP" ] || { shot "stuck-$2"; fail "$2: the notice ($x,$y ${w}x$h) lies under the guides"; }
  [ -z "$3" ] || [ "$(xdotool getwindowfocus)" = "$3" ] || { shot "stuck-$2"; fail "$2: the focus left its window"; }
}

prepare_client_run
open_main_window_as_super_user
# The guides come up with the main window.
sleep 2
shot guides-open-main

# The title bar's lock button: the lock bar over the top of the window.
xdotool mousemove --window "$MAIN_WINDOW" 1195 18 click 1
wait_window "$CALVIA_PID" 1280x70 30 "lock bar"
LOCK_BAR=$FOUND_WINDOW
sleep 0.5
shot guides-open-lock-bar
xdotool windowfocus --sync "$LOCK_BAR" 2>/dev/null || true
# Return acts as its Unlock button: the password bar over it.
xdotool key Return
end=$((E2E_WAIT_AT = LINENO, SECONDS + 20 * E2E_SLACK))
PASSWORD_BAR=""
while [ -z "$PASSWORD_BAR" ]; do
  [ $SECONDS -lt $end ] || { shot stuck-password-bar; fail "no password bar after Unlock"; }
  PASSWORD_BAR=$(windows_of_size 1280x70 | grep -vx "$LOCK_BAR" | head -n1 || true)
  sleep 0.2
done
sleep 0.5
shot guides-open-password-bar

xdotool key Return
expect_notice "The password cannot be empty." "empty password" "$PASSWORD_BAR"
shot guides-open-empty
xdotool type --delay 20 "Wrong-pass1"
xdotool key Return
expect_notice "Incorrect user name or password. Please try again." "wrong password" "$PASSWORD_BAR"
shot guides-open-wrong

xdotool type --delay 20 "$PASSWORD"
xdotool key Return
end=$((E2E_WAIT_AT = LINENO, SECONDS + 20 * E2E_SLACK))
until [ -z "$(windows_of_size 1280x70)" ]; do
  [ $SECONDS -lt $end ] || { shot stuck-unlock; fail "the lock and password bars stayed after the right password"; }
  sleep 0.2
done
log "unlocked"
shot guides-open-unlocked

# The user menu (its arrow right of the user name): Change password.
NEW_PASSWORD="Newpass12"
xdotool mousemove --window "$MAIN_WINDOW" 1164 21 click 1
sleep 1
xdotool key Down Return
wait_window "$CALVIA_PID" 420x340 20 "password change dialog"
CHANGE_DIALOG=$FOUND_WINDOW
xdotool type --delay 20 "Wrong-pass1"
xdotool key Tab
xdotool type --delay 20 "$NEW_PASSWORD"
xdotool key Tab
xdotool type --delay 20 "$NEW_PASSWORD"
xdotool key Return
expect_notice "Failed to change the password: The old password is incorrect." "wrong old password" "$CHANGE_DIALOG"
shot guides-open-wrong-old-password
# The fields stay as typed: only the old password is typed again.
xdotool key shift+Tab shift+Tab ctrl+a
xdotool type --delay 20 "$PASSWORD"
xdotool key Return
expect_notice "The password was changed." "password changed" ""
shot guides-open-password-changed
[ -z "$(windows_of_size 420x340)" ] || fail "the password change dialog stayed after the change"

# The user menu's third entry switches the automatic log-in on.
xdotool mousemove --window "$MAIN_WINDOW" 1164 21 click 1
sleep 1
xdotool key Down Down Down Return
expect_notice "Automatic log-in is on." "automatic log-in on" ""

close_until_quit_dialog "$CALVIA_PID" "$MAIN_WINDOW"
QUIT_WINDOW=$FOUND_WINDOW
shot guides-open-quit
read -r _ _ QW QH < <(window_box "$QUIT_WINDOW")
# Its Confirm button, the first of the two at the bottom right.
xdotool mousemove --window "$QUIT_WINDOW" $((QW - 170)) $((QH - 28)) click 1
wait_exit "$CALVIA_PID" 60 || fail "Calvia did not end after the quit was confirmed"
CALVIA_PID=""
[ "$WAIT_STATUS" -eq 0 ] || fail "Calvia exited with $WAIT_STATUS after the quit"

CLIENT_LOG="$PREFIX/UserData/Log/Varnok Atelon/Varnok Atelon.txt"
[ -f "$CLIENT_LOG" ] || fail "no client log"
check_order "$CLIENT_LOG" "InitGui Success." "InitFullScreenLockWidget Success." "UninitGui Success." \
  "UninitBase Success." "UnititLogical Success."
[ -n "$(find "$PREFIX/UserData" -name ClientRestore.xml -print -quit)" ] || fail "the quit wrote no ClientRestore.xml"
log "the quit after the unlock wrote its restore file and shut-down lines"

# The next start logs in by itself, with the changed password.
start_calvia 2
CALVIA_PID=$!
# Either the main window comes, or the log-in window asks again.
end=$((E2E_WAIT_AT = LINENO, SECONDS + 120 * E2E_SLACK))
MAIN_WINDOW=""
while [ -z "$MAIN_WINDOW" ]; do
  [ $SECONDS -lt $end ] || { shot stuck-automatic-log-in; fail "no main window after the automatic log-in"; }
  kill -0 "$CALVIA_PID" 2>/dev/null || fail "the second start ended before its main window"
  if [ -n "$(windows_of_size 860x500)" ]; then
    sleep 1
    shot stuck-automatic-log-in
    fail "the second start showed the log-in window: the automatic log-in failed"
  fi
  MAIN_WINDOW=$(windows_of_size 1280x800 | head -n1 || true)
  sleep 0.2
done
log "the second start logged in by itself"
sleep 1
shot guides-open-automatic-log-in
close_until_quit_dialog "$CALVIA_PID" "$MAIN_WINDOW"
read -r _ _ QW QH < <(window_box "$FOUND_WINDOW")
xdotool mousemove --window "$FOUND_WINDOW" $((QW - 170)) $((QH - 28)) click 1
wait_exit "$CALVIA_PID" 60 || fail "the second start did not end after its quit"
CALVIA_PID=""

FAILED=0
