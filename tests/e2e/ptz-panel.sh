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
# stopped. While the disc is held the dome's state in the site's state file
# shows it turning right, and its pan is greater after the release. The
# tile's own PTZ (its menu's "Open PTZ control") turns the dome with a drag
# on the video's right part, and the panel's 3D positioning with a drag of a
# rectangle centres and zooms it (pan and tilt move, zoom grows). Last,
# Brovin is killed with SIGKILL while the panel is bound: the client shows
# its service connection window; after Connect and a new log-in the panel
# binds D2 again (preset 1 moves the dome back to preset 1's picture).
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
# The preset tab, the panel's 3D positioning button; the tile's menu (opened
# at TILE1_MIDDLE: an area it covers over the empty tile 3, and its "Open PTZ
# control" row); on the
# video a point of its right part and, for 3D positioning, a rectangle's
# corners (left to right, downwards: zoom in).
PRESET_TAB="47 466"
BUTTON_3D="41 368"
TILE_MENU="540 310 190 170"
MENU_OPEN_PTZ="631 377"
VIDEO_RIGHT="730 183"
VIDEO_RIGHT_DRAG="745 185"
RECT_FROM="600 150"
RECT_MIDDLE="640 180"
RECT_TO="680 210"

# D2's dome as the site's state file holds it (both programs of the run read
# and write it): "motion move pan tilt zoom", the view being the one at the
# last change (a running move starts from it).
STATE_FILE="$PREFIX/UserData/Sim/site-state.json"
D2_GUID=$(python3 -c 'import json,sys; print([d["guid"] for d in json.load(open(sys.argv[1]))["devices"] if d["id"] == "D2"][0])' "$WORK/site.json")
dome() {
  python3 - "$STATE_FILE" "$D2_GUID" <<'EOF'
import json, sys
try:
    d = json.load(open(sys.argv[1])).get("domes", {}).get(sys.argv[2], {})
except (OSError, ValueError):
    d = {}
v = d.get("view", [0.0, 0.0, 1.0])
print(d.get("motion", "none"), d.get("move", "none"), v[0], v[1], v[2])
EOF
}
# Whether the dome's state satisfies the Python condition COND over motion,
# move, pan, tilt and zoom (the look in DOME).
dome_is() { # cond
  DOME=$(dome)
  python3 -c 'import sys
motion, move, pan, tilt, zoom = sys.argv[2].split()
pan, tilt, zoom = float(pan), float(tilt), float(zoom)
sys.exit(0 if eval(sys.argv[1]) else 1)' "$1" "$DOME"
}
# Until it does.
wait_dome() { # cond bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($2) * E2E_SLACK))
  until dome_is "$1"; do
    [ $SECONDS -lt $end ] || { shot "stuck-$3"; fail "$3 within ${2}s (the dome: $DOME)"; }
    sleep 0.2
  done
}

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
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($5) * E2E_SLACK)) a b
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
wait_dome 'motion == "none" and (pan, tilt, zoom) == (0, 10, 1)' 10 "preset 1's view in the state file"
# Held for 2 s from the press, the state file read in between.
PRESSED=$(date +%s%N)
xdotool mousemove --window "$MAIN_WINDOW" $DISC_RIGHT mousedown 1
wait_dome 'motion == "move" and move == "right" and pan == 0' 10 "the dome turning right while the disc is held"
REST=$((2000 - ($(date +%s%N) - PRESSED) / 1000000))
[ "$REST" -le 0 ] || sleep "$((REST / 1000)).$(printf '%03d' $((REST % 1000)))"
xdotool mouseup 1
away
still $TILE1 30 "the dome after turning right"
wait_dome 'motion == "none" and pan > 0 and tilt == 10' 10 "a greater pan after the release"
log "the dome's pan grew to $(cut -d' ' -f3 <<<"$DOME")"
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

# ---- 5. the tile's own PTZ: a direction drag; then a 3D positioning drag ---
wait_dome 'motion == "none"' 10 "the dome at rest after the patrol"
read -r _ _ PAN TILT ZOOM <<<"$DOME"
MENU_AREA=$(region $TILE_MENU)
xdotool mousemove --window "$MAIN_WINDOW" $TILE1_MIDDLE click 3
wait_changed $TILE_MENU "$MENU_AREA" 15 "the tile's menu"
click_at "$MENU_OPEN_PTZ"
away
# The open menu holds the pointer: until the client has closed it, a press on
# the video goes to the menu and no drag starts. The area over the empty tile
# 3 looks as before once the menu is gone.
wait_same $TILE_MENU "$MENU_AREA" 15 "the tile's menu closed"
xdotool mousemove --window "$MAIN_WINDOW" $VIDEO_RIGHT mousedown 1
xdotool mousemove --window "$MAIN_WINDOW" $VIDEO_RIGHT_DRAG
wait_dome 'motion == "move" and move == "right"' 10 "the dome turning right while the video is dragged"
sleep 1
xdotool mouseup 1
away
wait_dome "motion == 'none' and pan != $PAN" 10 "the dome turned by the drag on the video"
read -r _ _ PAN TILT ZOOM <<<"$DOME"
log "direction drag on the video: P $PAN T $TILT Z $ZOOM"
BEFORE=$(region $TILE1)
click_at "$BUTTON_3D"
sleep 0.5
xdotool mousemove --window "$MAIN_WINDOW" $RECT_FROM mousedown 1
sleep 0.2
xdotool mousemove --window "$MAIN_WINDOW" $RECT_MIDDLE
sleep 0.2
xdotool mousemove --window "$MAIN_WINDOW" $RECT_TO
sleep 0.2
xdotool mouseup 1
away
wait_dome "zoom > $ZOOM and (pan, tilt) != ($PAN, $TILT)" 15 "the dome centred and zoomed by 3D positioning"
read -r _ _ PAN TILT ZOOM <<<"$DOME"
log "3D positioning drag: P $PAN T $TILT Z $ZOOM"
wait_differs $TILE1 "$BEFORE" 30 "the zoomed view in tile 1"
still $TILE1 30 "the dome after 3D positioning"
shot ptz-3d
# 3D positioning off again: later clicks on the video do nothing.
click_at "$BUTTON_3D"
away

# ---- 6. reliability: Brovin killed while the panel is bound ----------------
BROVIN=$(brovin_pid)
[ -n "$BROVIN" ] || fail "no Brovin of this run"
kill -KILL "$BROVIN"
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
while kill -0 "$BROVIN" 2>/dev/null; do
  [ $SECONDS -lt $end ] || fail "Brovin did not end after SIGKILL"
  sleep 0.2
done
log "Brovin killed while the panel was bound"
kill -0 "$CALVIA_PID" 2>/dev/null || fail "the client ended when Brovin was killed"
reconnect_and_log_in ptz-after-kill
[ "$FOUND_WINDOW" = "$MAIN_WINDOW" ] || fail "another main window came back after the new log-in"
# Brovin's own window stands over the main window: moved aside (no window
# manager here).
for w in $(xdotool search --all --onlyvisible --pid "$(brovin_pid)" --name '.' 2>/dev/null || true); do
  xdotool windowmove "$w" 1500 850 || true
done
away
log "logged in again"
click_at "$PRESET_TAB"
away
sleep 0.5
# The panel binds again once the tile plays again: preset 1 is called until
# the dome is there.
end=$((E2E_WAIT_AT = LINENO, SECONDS + (40) * E2E_SLACK))
CALLS=0
until dome_is '(pan, tilt, zoom) == (0, 10, 1)'; do
  CALLS=$((CALLS + 1))
  [ $SECONDS -lt $end ] || { shot stuck-rebind; fail "preset 1 did not move the dome after the restart (the dome: $DOME)"; }
  click_at "$PRESET1_CALL"
  away
  sleep 2
done
wait_dome 'motion == "none" and (pan, tilt, zoom) == (0, 10, 1)' 10 "preset 1 called after the restart"
wait_same $TILE1 "$AT_PRESET1" 30 "preset 1's view after the restart"
log "after the restart the panel moves D2 again (preset 1 called $CALLS times)"
FAILED=0
