#!/usr/bin/env bash
# The PTZ panel of the real client from an install tree under Xvfb
# (1600 x 900), driven with xdotool as a new user would: the super user
# registers, calvia-demo adds D2, the home panel's main-view tile opens the
# page, a double click on D2's group plays its optical channel in tile 1;
# selecting the tile and opening the PTZ area shows the panel bound to it.
# Preset 1 is called and the tile grabbed; holding the disc's right section
# for 2 s turns the dome (the picture differs); preset 1 again brings back
# the first picture (outside the time text). A new position is saved as
# preset 9 and renamed in place. Patrol 1 is run (the dome moves) and
# stopped.
#
#   ptz-panel.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
set -euo pipefail

E2E_NAME=ptz-panel
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
mkdir -p "$WORK/pictures"

prepare_client_run
open_main_window_as_super_user
demo_add_devices D2 1
log "D2 added"

# Places inside the 1280 x 800 main window: the home panel's Main view
# tile; on the page D2's group row, tile 1 (its sky and buildings, below
# the time text and above the moving hot spot), the PTZ area's open arrow (closed, then with the disc shown); in the
# opened panel the disc's right section, preset 1's call icon, preset 9's
# save icon and name, the patrol tab and patrol 1's run icon.
MAINVIEW_TILE="268 256"
PAGE_AREA="0 60 1280 700"
D2_GROUP="44 147"
TILE1="300 90 470 110"
TILE1_MIDDLE="535 181"
PTZ_OPEN_CLOSED="266 747"
PTZ_OPEN_DISC="266 491"
DISC_RIGHT="190 185"
PRESET1_CALL="195 498"
PRESET9_SAVE="250 690"
PRESET9_NAME="87 690"
PRESET9_ROW="20 682 230 16"
PATROL_TAB="187 466"
PATROL1_RUN="190 499"
PATROL1_ROW="20 491 230 16"

# ---- 1. D2's optical channel plays in tile 1, selecting it opens the PTZ area
away
HOME=$(region $PAGE_AREA)
click_at "$MAINVIEW_TILE"
away
wait_changed $PAGE_AREA "$HOME" 30 "the live-view page"
EMPTY=$(region $TILE1)
double_click_at "$D2_GROUP"
away
wait_differs $TILE1 "$EMPTY" 30 "D2's optical channel in tile 1"
click_at "$TILE1_MIDDLE"
click_at "$PTZ_OPEN_CLOSED"
away
sleep 1
click_at "$PTZ_OPEN_DISC"
away
sleep 2
shot ptz-panel
log "the PTZ area shows the panel for D2's optical channel"

# ---- 2. preset 1, the disc's right section held for 2 s, preset 1 again ----
still() { # x y w h bound what: until two looks 1 s apart are the same
  local end=$((SECONDS + $5)) a b
  a=$(region "$1" "$2" "$3" "$4")
  while :; do
    sleep 1
    b=$(region "$1" "$2" "$3" "$4")
    same "$a" "$b" && return 0
    [ $SECONDS -lt $end ] || { shot "stuck-$6"; fail "$6 within ${5}s"; }
    a=$b
  done
}
click_at "$PRESET1_CALL"
away
still $TILE1 30 "the dome at preset 1"
AT_PRESET1=$(region $TILE1)
xdotool mousemove --window "$MAIN_WINDOW" $DISC_RIGHT mousedown 1
sleep 2
xdotool mouseup 1
away
still $TILE1 30 "the dome after turning right"
TURNED=$(region $TILE1)
same "$TURNED" "$AT_PRESET1" && { shot stuck-turn; fail "holding the right section did not turn the dome"; }
shot ptz-moved
log "held right for 2 s: the view turned"
click_at "$PRESET1_CALL"
away
wait_same $TILE1 "$AT_PRESET1" 30 "preset 1's view again"
log "preset 1 again: the first view"

# ---- 3. the turned view saved as preset 9 and renamed in place ------------
xdotool mousemove --window "$MAIN_WINDOW" $DISC_RIGHT mousedown 1
sleep 1
xdotool mouseup 1
away
still $TILE1 30 "the dome after a second turn"
ROW9=$(region $PRESET9_ROW)
click_at "$PRESET9_SAVE"
away
wait_differs $PRESET9_ROW "$ROW9" 20 "preset 9 saved (its row shows the call icon)"
ROW9=$(region $PRESET9_ROW)
double_click_at "$PRESET9_NAME"
sleep 0.5
xdotool key ctrl+a
xdotool type --delay 30 "North"
xdotool key Return
away
wait_differs $PRESET9_ROW "$ROW9" 20 "preset 9 renamed in place"
shot ptz-renamed
log "preset 9 saved and renamed"

# ---- 4. patrol 1 runs the dome through its presets and stops -------------
BEFORE=$(region $TILE1)
click_at "$PATROL_TAB"
away
sleep 1
ROW1=$(region $PATROL1_ROW)
click_at "$PATROL1_RUN"
away
wait_differs $PATROL1_ROW "$ROW1" 20 "patrol 1 running (its row shows the stop icon)"
wait_differs $TILE1 "$BEFORE" 30 "the dome on patrol 1"
shot ptz-patrol
log "patrol 1 runs"
click_at "$PATROL1_RUN"
away
wait_same $PATROL1_ROW "$ROW1" 20 "patrol 1 stopped (its row shows the run icon)"
still $TILE1 30 "the dome after the patrol stopped"
log "patrol 1 stopped"
FAILED=0
