#!/usr/bin/env bash
# Real-time temperature curves of the real client from an install tree under
# Xvfb, driven with xdotool as a new user would: the super user registers,
# calvia-demo adds D1, D1 plays in a tile, the curve button opens the panel
# and its selection, D1's area maximum and point are ticked and two curves
# grow in the panel (the point's one among them); hovering shows the value
# box; deleting a curve frees its colour, which the next pick takes. Brovin
# is then killed with SIGKILL: the client shows its connect page, and after
# the service is started again and the user logs in, the curves grow again.
#
#   curves.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there;
# ATELON_E2E_LANGUAGE=1 runs the client in Chinese (0, English, by default).
set -euo pipefail

E2E_NAME=curves
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
mkdir -p "$WORK/pictures"

prepare_client_run
set_client_language

# ---- the super user: Calvia starts Brovin, registration, main window -----
open_main_window_as_super_user

# ---- D1, added by the same user through the service ------------------------
demo_add_devices D1 1
log "D1 added"


MAINVIEW_TILE="268 256"
PAGE_AREA="0 60 1280 700"
D1_ROW="44 118"
TILE1="300 76 470 210"
# The curve panel below the tiles: its selection button, the first two
# legend squares, the plot area, a place inside it; in the selection dialog
# the max box of Area1 and of Line1, the first selected curve's delete
# button and Confirm; the dialog's rule table.
SELECT_BUTTON="1197 546"
LEGEND1="748 546"
LEGEND2="859 546"
PLOT="352 588 872 66"
INSIDE_PLOT="1100 625"
AREA1_MAX="510 241"
LINE1_MAX="510 275"
FIRST_DELETE="894 431"
CONFIRM="775 628"
DIALOG="344 192 570 134"

# ---- 1. D1 plays in a tile ---------------------------------------------------
open_live_view_page "$MAINVIEW_TILE" "$PAGE_AREA"
EMPTY=$(region $TILE1)
xdotool mousemove --window "$MAIN_WINDOW" $D1_ROW click --repeat 2 --delay 80 1
away
wait_differs $TILE1 "$EMPTY" 30 "a picture of D1 in tile 1"
log "D1 plays in tile 1"

# ---- 2. the selection: D1's area maximum beside its point ------------------
# The panel starts with the first rule's curve (Point1's point).
sleep 1
BEFORE=$(region $DIALOG)
click_at $SELECT_BUTTON
wait_changed $DIALOG "$BEFORE" 20 "the curve selection"
shot curves-selection
click_at $AREA1_MAX
sleep 0.5
click_at $CONFIRM
away
sleep 1

# ---- 3. two curves grow in the panel -----------------------------------------
sleep 3
AREA_COLOUR=$(pixel $LEGEND1)
POINT_COLOUR=$(pixel $LEGEND2)
log "legend colours: $AREA_COLOUR, $POINT_COLOUR"
[ "$AREA_COLOUR" != "$POINT_COLOUR" ] || fail "both curves have one colour"
FIRST=$(region $PLOT)
sleep 2
SECOND=$(region $PLOT)
same "$FIRST" "$SECOND" && { shot curves-still; fail "the plot area did not change in 2 s"; }
log "the plot grows"

# ---- 4. hovering shows the value box (black on the dark panel) with a line
# for each curve, led by a square of its colour (the area's maximum and the
# point lie close together, so their lines may cover each other) -------------
xdotool mousemove --window "$MAIN_WINDOW" $INSIDE_PLOT
sleep 1.5
HOVER=$(region $PLOT)
shot realtime-curves
away
sleep 1.5
n_hover=$(count_of "$HOVER" black)
n_away=$(count_of "$(region $PLOT)" black)
log "black pixels: $n_hover hovering, $n_away away"
[ "$n_hover" -ge 2000 ] && [ "$n_away" -lt 200 ] || fail "hovering shows no value box"
for c in "$AREA_COLOUR" "$POINT_COLOUR"; do
  n=$(count_of "$HOVER" "$c")
  log "pixels of $c while hovering: $n"
  [ "$n" -ge 40 ] || fail "the value box lacks the curve in $c"
done
log "two curves in the value box"

# ---- 5. a deleted curve's colour goes to the next pick -----------------------
LEGEND_TEXT=$(region 760 538 90 16)
BEFORE=$(region $DIALOG)
click_at $SELECT_BUTTON
wait_changed $DIALOG "$BEFORE" 20 "the curve selection again"
click_at $FIRST_DELETE
sleep 0.5
click_at $LINE1_MAX
sleep 0.5
shot curves-reselected
click_at $CONFIRM
away
sleep 3
[ "$(pixel $LEGEND1)" = "$AREA_COLOUR" ] || fail "Line1 did not get Area1's freed colour: $(pixel $LEGEND1)"
same "$(region 760 538 90 16)" "$LEGEND_TEXT" && fail "the first legend still names Area1"
[ "$(count_of "$(region $PLOT)" "$AREA_COLOUR")" -ge 20 ] || fail "no curve of Line1"
log "Line1 took the freed colour"

# ---- 6. Brovin killed with SIGKILL while the curves run --------------------
BROVIN_KILLED=$(brovin_pid)
kill -KILL "$BROVIN_KILLED"
log "Brovin killed with SIGKILL"
# The client takes its lost-service path: the main window goes, the connect
# page shows; the client lives on.
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
while xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name '.' 2>/dev/null |
      while read -r w; do xdotool getwindowgeometry "$w" 2>/dev/null; done | grep -q "Geometry: 1280x800$"; do
  [ $SECONDS -lt $end ] || { shot curves-kill-stuck; fail "the main window stayed shown after Brovin was killed"; }
  sleep 0.2
done
wait_window "$CALVIA_PID" 860x500 30 "connect page after the kill"
CONNECT_WINDOW=$FOUND_WINDOW
sleep 1
xdotool mousemove --window "$CONNECT_WINDOW" 710 178 click 1
end=$((E2E_WAIT_AT = LINENO, SECONDS + (60) * E2E_SLACK))
until [ -n "$(brovin_pid)" ] && [ "$(brovin_pid)" != "$BROVIN_KILLED" ]; do
  [ $SECONDS -lt $end ] || { shot curves-connect-stuck; fail "ConnectToServer did not start Brovin again"; }
  kill -0 "$CALVIA_PID" 2>/dev/null || fail "Calvia ended on the connect page"
  sleep 0.2
done
end=$((E2E_WAIT_AT = LINENO, SECONDS + (60) * E2E_SLACK))
until [ -n "$(ss -Hltn "( sport = :$HTTP_PORT )" 2>/dev/null)" ] &&
      [ -n "$(xdotool search --all --onlyvisible --pid "$(brovin_pid)" --name '.' 2>/dev/null || true)" ]; do
  [ $SECONDS -lt $end ] || fail "the new Brovin does not listen on $HTTP_PORT or shows no window"
  sleep 0.2
done
sleep 2
# The new Brovin's window may take the focus while the fields are typed
# into: the log-in is typed again while the window stays.
for attempt in 1 2 3; do
  xdotool windowraise "$CONNECT_WINDOW"
  xdotool windowfocus --sync "$CONNECT_WINDOW"
  xdotool mousemove --window "$CONNECT_WINDOW" 640 111 click 1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "admin"
  xdotool mousemove --window "$CONNECT_WINDOW" 640 154 click 1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "$PASSWORD"
  xdotool mousemove --window "$CONNECT_WINDOW" 699 244 click 1
  poll_window "$CALVIA_PID" 1280x800 20 && break
  log "log-in attempt $attempt after the restart shows no main window"
done
wait_window "$CALVIA_PID" 1280x800 30 "main window after the new log-in"
MAIN_WINDOW=$FOUND_WINDOW
log "the main window is back after the new log-in"
# The curves drawn before the kill stay, and the new service's pushes make
# both grow again.
sleep 2
A=$(region $PLOT)
sleep 5
B=$(region $PLOT)
for c in "$AREA_COLOUR" "$POINT_COLOUR"; do
  before=$(count_of "$A" "$c")
  after=$(count_of "$B" "$c")
  log "pixels of $c after the new log-in: $before, 5 s later $after"
  [ "$before" -ge 20 ] || { shot curves-lost; fail "the curve in $c was lost with the service"; }
  [ "$after" -gt $((before + 3)) ] || { shot curves-stopped; fail "the curve in $c does not grow after the restart"; }
done
log "the curves grow again after the restart"

FAILED=0
log "passed"
