#!/usr/bin/env bash
# Real-time curves of the real client fed by a device that carries hostile
# rules: D1 of this run's site holds 200 rules on its preset, so every push
# of the service carries 200 rules in one message, and its first rule's name
# is value-box markup ("<*font=arialbd.ttf,size=40*>Hot<*br*>"). D1 plays in a
# tile; the panel draws the first rule's curve, and it grows; hovering shows
# the value box at the height of plain text (the name changes no font and
# breaks no line); the selection of 200 rules opens and closes; both
# programs live on.
#
#   curves-hostile.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
set -euo pipefail

E2E_NAME=curves-hostile
E2E_SITE=site-curves-hostile.json
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
mkdir -p "$WORK/pictures"

prepare_client_run

# ---- the super user: Calvia starts Brovin, registration, main window -----
open_main_window_as_super_user

# ---- D1 with its 200 rules, added by the same user through the service -----
demo_add_devices D1 1
log "D1 added"

# The height of what is black in the first picture and not in the second.
black_height() { # picture-with picture-without
  convert \( "$1" -fuzz 10% -fill white -opaque black -fill black +opaque white \) \
          \( "$2" -fuzz 10% -fill white -opaque black -fill black +opaque white -negate \) \
          -compose multiply -composite -trim -format '%h' info: 2>/dev/null || echo 0
}
alive() {
  kill -0 "$CALVIA_PID" 2>/dev/null || fail "Calvia ended $1"
  [ -n "$(brovin_pid)" ] || fail "Brovin ended $1"
}

MAINVIEW_TILE="268 256"
PAGE_AREA="0 60 1280 700"
D1_ROW="44 118"
TILE1="300 76 470 210"
SELECT_BUTTON="1197 546"
PLOT="352 588 872 66"
INSIDE_PLOT="1100 625"
# The panel from its plot to the overview, where the value box stands.
BOX_AREA="352 560 872 150"
DIALOG="344 192 570 134"

# ---- 1. D1 plays in a tile ---------------------------------------------------
open_live_view_page "$MAINVIEW_TILE" "$PAGE_AREA"
EMPTY=$(region $TILE1)
xdotool mousemove --window "$MAIN_WINDOW" $D1_ROW click --repeat 2 --delay 80 1
away
wait_differs $TILE1 "$EMPTY" 30 "a picture of D1 in tile 1"
log "D1 plays in tile 1"

# ---- 2. the first rule's curve grows from the pushes of 200 rules ------------
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
FIRST=$(region $PLOT)
while :; do
  sleep 2
  SECOND=$(region $PLOT)
  same "$FIRST" "$SECOND" || break
  [ $SECONDS -lt $end ] || { shot hostile-still; fail "the plot area did not change in 20 s"; }
  FIRST=$SECOND
done
alive "while 200 rules a second were pushed"
log "the plot grows"

# ---- 3. the value box of the markup-named rule: plain text height ----------
# Its two lines (the camera, then the curve's square, name and value) stand
# in the panel's small font, about 60 pixels high; a name that changed the
# font to size 40 and broke the line would make it well over 100.
xdotool mousemove --window "$MAIN_WINDOW" $INSIDE_PLOT
sleep 1.5
HOVER=$(region $BOX_AREA)
shot curves-hostile-box
away
sleep 1.5
AWAY=$(region $BOX_AREA)
n_hover=$(count_of "$HOVER" black)
h_hover=$(black_height "$HOVER" "$AWAY")
log "value box: $n_hover black pixels, $h_hover pixels high"
[ "$n_hover" -ge 2000 ] || fail "hovering shows no value box"
[ "$h_hover" -ge 30 ] && [ "$h_hover" -le 80 ] || fail "the value box is $h_hover pixels high: the rule name changed it"

# ---- 4. the selection of 200 rules opens and closes ---------------------------
windows() { xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name '.' 2>/dev/null | wc -l; }
SHOWN=$(windows)
BEFORE=$(region $DIALOG)
click_at $SELECT_BUTTON
wait_changed $DIALOG "$BEFORE" 20 "the curve selection"
shot curves-hostile-selection
xdotool key Escape
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
until [ "$(windows)" -le "$SHOWN" ]; do
  [ $SECONDS -lt $end ] || { shot hostile-dialog; fail "the selection did not close on Escape"; }
  sleep 0.3
done
alive "with the selection of 200 rules"
A=$(region $PLOT)
sleep 3
same "$A" "$(region $PLOT)" && { shot hostile-stopped; fail "the curve stopped after the selection"; }
alive "at the end"
log "the curve grows on; both programs live"

FAILED=0
log "passed"
