#!/usr/bin/env bash
# The alarm centre of the real client from an install tree under Xvfb
# (1600 x 900), driven with xdotool as a new user would: the super user
# registers, calvia-demo adds D1 and D2 (its log-in step turns alarm picture
# saving on, and temperature saving every second), the home panel's alarm
# tile opens the alarm centre; D1's hot spot crosses its alarm value every
# 20 s, so its alarm arrives in the list, and the selected row shows its
# picture and D1's live video; with the pop-up button on, the next alarm
# opens the pop-up, whose chart draws the red curve of the alarm's rule from
# the temperatures the service stored.
# Then reliability: Brovin killed (SIGKILL) while the pop-up shows an alarm;
# the client stays, offers its connect page, starts Brovin again, and after
# the new log-in new alarms arrive. "Quit" closes the pop-up; "Clear" and its
# confirmation empty the list; with the tab closed the bar blinks at the next
# alarm; from the tool menu, D2's switch in the arming window disarms it (the
# status shown is the service's answer); D1's alarm output is switched on and
# off in the alarm output window.
#
#   alarm-centre.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there;
# ATELON_E2E_DOCS=DIR also writes alarm-centre.png and alarm-popup.png there.
set -euo pipefail

E2E_NAME=alarm-centre
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"

prepare_client_run

# ---- the super user: Calvia starts Brovin, registration, main window -----
open_main_window_as_super_user
demo_add_devices D1,D2 2 --temp-save 1
log "site devices added"

docs_shot() { # name
  shot "$1"
  if [ -n "${ATELON_E2E_DOCS:-}" ]; then
    mkdir -p "$ATELON_E2E_DOCS"
    cp "$SHOTS/$1.png" "$ATELON_E2E_DOCS/$1.png"
  fi
}
# True while the area changes between two looks a little apart (live video,
# a blinking icon).
moving() { # x y w h
  local a
  a=$(region "$@")
  sleep 0.8
  ! same "$a" "$(region "$@")"
}
wait_moving() { # x y w h bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($5) * E2E_SLACK))
  until moving "$1" "$2" "$3" "$4"; do
    [ $SECONDS -lt $end ] || { shot "stuck-$6"; fail "$6 within ${5}s"; }
  done
}
# How many pixels of the area are near COLOUR.
count_in() { # x y w h colour
  count_of "$(region "$1" "$2" "$3" "$4")" "$5"
}

# Places inside the 1280 x 800 main window: the home panel's alarm tile;
# on the alarm centre's real-time tab (right of the page's side menu) its
# operation row's Clear and pop-up buttons, its list's first row and the
# picture pane of the details.
ALARM_TILE="627 255"
LIST_AREA="217 143 1048 290"
FIRST_ROW="217 143 1048 20"
FIRST_ROW_MIDDLE="601 152"
BTN_CLEAR="255 94"
BTN_POPUP="371 94"
PICTURE_AREA="670 560 270 210"
LOWER_ROWS="217 178 1048 60"
POPUP_QUIT="1061 742"
# The plot area of the pop-up's chart, in places of the pop-up.
POPUP_CHART="575 440 330 200"

# ---- 1. the home panel's tile opens the alarm centre ------------------------
away
BEFORE=$(region $LIST_AREA)
click_at "$ALARM_TILE"
away
wait_changed $LIST_AREA "$BEFORE" 30 "the alarm centre tab"
EMPTY_LOWER=$(region $LOWER_ROWS)
EMPTY_PICTURE=$(region $PICTURE_AREA)
shot alarm-centre-empty
log "alarm centre open"

# ---- 2. D1's alarm arrives with its picture ------------------------------------
wait_differs $FIRST_ROW "$(region $FIRST_ROW)" 60 "D1's alarm in the list"
# The newest row is selected by hand: its picture shows in the pane.
click_at "$FIRST_ROW_MIDDLE"
away
wait_differs $PICTURE_AREA "$EMPTY_PICTURE" 30 "D1's alarm picture in the pictures panel"
docs_shot alarm-centre
log "D1's alarm and its picture shown"

# ---- 3. the pop-up: the next alarm opens it with video, picture, curve -------
click_at "$BTN_POPUP"
away
poll_window "$CALVIA_PID" 960x736 60 || { shot stuck-popup; fail "no alarm pop-up at the next alarm"; }
POPUP=$FOUND_WINDOW
log "pop-up open"
# The chart's worker reads the alarm rule's stored temperatures: its red
# curve appears in the plot area.
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
until [ "$(MAIN_WINDOW=$POPUP count_in $POPUP_CHART '#ff0000')" -gt 20 ]; do
  [ $SECONDS -lt $end ] || { shot stuck-popup-curve; fail "no red curve in the pop-up's chart"; }
  sleep 0.5
done
log "the pop-up's chart draws the red curve"
sleep 2
docs_shot alarm-popup

# ---- 4. reliability: Brovin killed while the pop-up shows its alarm ---------
BROVIN=$(brovin_pid)
[ -n "$BROVIN" ] || fail "no Brovin of this run"
kill -KILL "$BROVIN"
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
while kill -0 "$BROVIN" 2>/dev/null; do
  [ $SECONDS -lt $end ] || fail "Brovin did not end after SIGKILL"
  sleep 0.2
done
log "Brovin killed while the pop-up showed D1's alarm"
kill -0 "$CALVIA_PID" 2>/dev/null || fail "the client ended when Brovin was killed"
reconnect_and_log_in alarm-after-kill
for w in $(xdotool search --all --onlyvisible --pid "$(brovin_pid)" --name '.' 2>/dev/null || true); do
  xdotool windowmove "$w" 1500 850 || true
done
log "logged in again"

# ---- 5. after the restart new alarms arrive ----------------------------------
BEFORE=$(region $FIRST_ROW)
wait_differs $FIRST_ROW "$BEFORE" 60 "a new alarm after the restart"
shot alarm-after-restart
log "new alarms arrive after the restart"

# ---- 6. "Quit" closes the pop-up -------------------------------------------
click_at "$POPUP_QUIT"
away
end=$((E2E_WAIT_AT = LINENO, SECONDS + (10) * E2E_SLACK))
while xdotool getwindowgeometry "$POPUP" 2>/dev/null | grep -q 'Geometry: 960x736' \
  && xdotool search --onlyvisible --pid "$CALVIA_PID" 2>/dev/null | grep -qx "$POPUP"; do
  [ $SECONDS -lt $end ] || { shot stuck-quit; fail "Quit did not close the pop-up"; }
  sleep 0.2
done
log "Quit closed the pop-up"

# ---- 7. Clear and its confirmation empty the list ----------------------------
# Return confirms once the confirmation holds the keyboard (a window of the
# client that was not there before the click has the input focus); a key
# pressed earlier goes to the list.
SHOWN=$(xdotool search --all --onlyvisible --pid "$CALVIA_PID" 2>/dev/null | sort || true)
click_at "$BTN_CLEAR"
end=$((E2E_WAIT_AT = LINENO, SECONDS + (10) * E2E_SLACK))
while :; do
  FOCUS=$(xdotool getwindowfocus 2>/dev/null || true)
  [ -z "$FOCUS" ] || grep -qx -- "$FOCUS" <<<"$SHOWN" || break
  [ $SECONDS -lt $end ] || { shot stuck-clear-confirmation; fail "no confirmation of Clear with the keyboard within 10s"; }
  sleep 0.2
done
log "Clear's confirmation has the keyboard"
xdotool key Return
away
wait_same $LOWER_ROWS "$EMPTY_LOWER" 5 "the list emptied by Clear"
log "Clear emptied the list"

# ---- 8. the tab closed: the bar blinks at the next alarm ----------------------
click_at "242 50"
away
sleep 2
shot alarm-bar
BAR_ICON="16 772 28 24"
wait_moving $BAR_ICON 40 "the closed bar's blinking warning icon"
log "the closed bar blinks"

# ---- 9. arming from the tool menu ---------------------------------------------
# The tool windows open centred on the main window, named as their menu
# entries; places inside them count from their top left corner.
in_window() { xdotool mousemove --window "$1" "$2" "$3" click 1; }
# The area X Y W H inside WINDOW, in main-window places (for count_in).
window_area() { # window x y w h
  local pos wx wy mx my
  pos=$(xdotool getwindowgeometry "$1" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
  read -r wx wy <<<"$pos"
  pos=$(xdotool getwindowgeometry "$MAIN_WINDOW" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
  read -r mx my <<<"$pos"
  echo "$((wx - mx + $2)) $((wy - my + $3)) $4 $5"
}
click_at "1054 18"
sleep 0.5
click_at "1078 76"
sleep 0.5
shot alarm-toolmenu
click_at "1190 106"
wait_named_window "$CALVIA_PID" "Device arming" 20
ARMING=$FOUND_WINDOW
sleep 2
# D2's row second, its switch and its status (green while armed).
D2_STATUS=$(window_area "$ARMING" 350 148 70 16)
# shellcheck disable=SC2086
[ "$(count_in $D2_STATUS '#22b14c')" -gt 0 ] || { shot stuck-arming; fail "D2 is not shown armed"; }
in_window "$ARMING" 122 156
away
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
# shellcheck disable=SC2086
until [ "$(count_in $D2_STATUS '#22b14c')" -eq 0 ]; do
  [ $SECONDS -lt $end ] || { shot stuck-disarm; fail "D2 was not disarmed by its switch"; }
  sleep 0.3
done
shot alarm-arming
log "D2 disarmed from the arming window"
# Its close button (top right of the window).
in_window "$ARMING" 614 20
sleep 0.5

# ---- 10. D1's alarm output switched on and off ---------------------------------
click_at "1054 18"
sleep 0.5
click_at "1078 76"
sleep 0.5
click_at "1190 136"
wait_named_window "$CALVIA_PID" "Alarm output control" 20
OUTPUTS=$FOUND_WINDOW
sleep 2
# The window lists D1's one output, off; the state lamp of its operation
# cell (green while on).
OUTPUT_LAMP=$(window_area "$OUTPUTS" 581 111 20 20)
# shellcheck disable=SC2086
[ "$(count_in $OUTPUT_LAMP '#22b14c')" -eq 0 ] || { shot stuck-outputs; fail "D1's output is on before the switch"; }
for state in on off; do
  in_window "$OUTPUTS" 591 121
  away
  end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
  # shellcheck disable=SC2086
  until { [ "$state" = on ] && [ "$(count_in $OUTPUT_LAMP '#22b14c')" -gt 0 ]; } \
    || { [ "$state" = off ] && [ "$(count_in $OUTPUT_LAMP '#22b14c')" -eq 0 ]; }; do
    [ $SECONDS -lt $end ] || { shot "stuck-output-$state"; fail "D1's alarm output not switched $state"; }
    sleep 0.3
  done
  shot "alarm-output-$state"
  log "D1's alarm output switched $state"
done

FAILED=0
log "PASSED"
