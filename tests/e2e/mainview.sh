#!/usr/bin/env bash
# The live-view page of the real client from an install tree under Xvfb
# (1600 x 900), driven with xdotool as a new user would: the super user
# registers, calvia-demo adds D1 and D2 with a group each, the home panel's
# main-view tile opens the page; a double click on D2's group fills two
# tiles of the four-window division with pictures; full screen shows its
# notice and Escape leaves it; the stop-all button empties the tiles.
# Then reliability: D2 goes offline by the site's timeline while it plays and
# its tiles stop. A click on tile 3 and a double click on D1's camera play it
# in tile 3. Last, D1's camera dragged onto tile 2 plays there and its curve
# and legend come (a drop subscribes the tiles' temperatures as a double
# click does).
#
#   mainview.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
set -euo pipefail

E2E_NAME=mainview
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
mkdir -p "$WORK/pictures"

prepare_client_run

# D2 goes offline by the site's timeline 80 s after the start, while it
# plays, and comes back 40 s later.
python3 - "$ATELON_SIM_SITE" <<'PY'
import datetime, json, sys
path = sys.argv[1]
site = json.load(open(path))
now = datetime.datetime.now(datetime.timezone.utc)
iso = lambda s: (now + datetime.timedelta(seconds=s)).strftime("%Y-%m-%dT%H:%M:%SZ")
site["timeline"] = [{"at": iso(80), "target": "D2", "event": "offline"},
                    {"at": iso(120), "target": "D2", "event": "online"}]
json.dump(site, open(path, "w"), indent=1)
PY
OFFLINE_AT=$((E2E_WAIT_AT = LINENO, SECONDS + 80))

# ---- the super user: Calvia starts Brovin, registration, main window -----
open_main_window_as_super_user

# ---- the site devices, added by the same user through the service --------
demo_add_devices D1,D2 2
log "site devices added"

# Until the area differs from BEFORE (a live picture never settles).
wait_differs() { # x y w h before bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($6) * E2E_SLACK))
  until ! same "$(region "$1" "$2" "$3" "$4")" "$5"; do
    [ $SECONDS -lt $end ] || { shot "stuck-$7"; fail "$7 within ${6}s"; }
    sleep 0.3
  done
}

# Places inside the 1280 x 800 main window: the home panel's Main view
# tile; on the page the tree's D2 group row, the four tiles of the 2 x 2
# division (tile 3 stays empty until step 6, and is covered while the play
# area fills the screen) and the tool bar's stop-all and full-screen buttons.
MAINVIEW_TILE="268 256"
PAGE_AREA="0 60 1280 700"
D2_GROUP="44 171"
TILE1="300 76 470 210"
TILE2="792 76 470 210"
TILE3="300 306 470 210"
TILE3_MIDDLE="535 411"
TILE4="792 306 470 210"
D1_CAMERA="81 147"
LEGEND="780 536 260 20"
STOP_ALL="1207 748"
FULL_SCREEN="1250 748"

# ---- 1. the home panel's tile opens the page --------------------------------
away
HOME=$(region $PAGE_AREA)
HOME_TILE3=$(region $TILE3)
click_at "$MAINVIEW_TILE"
away
wait_changed $PAGE_AREA "$HOME" 30 "the live-view page"
# The page's first change may come before its tiles are painted: the empty
# tile is taken once tile 3's place no longer shows the home panel.
wait_differs $TILE3 "$HOME_TILE3" 30 "the page's empty tile 3"
# Then two looks a second apart must agree.
EMPTY=$(region $TILE3)
end=$((E2E_WAIT_AT = LINENO, SECONDS + (15) * E2E_SLACK))
while :; do
  sleep 1
  NEXT=$(region $TILE3)
  same "$NEXT" "$EMPTY" && break
  EMPTY=$NEXT
  [ $SECONDS -lt $end ] || fail "the empty tiles did not settle within 15s"
done
shot mainview-page-empty
log "live-view page open"

# ---- 2. a double click on D2's group fills two tiles with pictures ----------
BEFORE1=$(region $TILE1)
BEFORE2=$(region $TILE2)
double_click_at "$D2_GROUP"
away
wait_differs $TILE1 "$BEFORE1" 30 "D2's first channel in tile 1"
wait_differs $TILE2 "$BEFORE2" 30 "D2's second channel in tile 2"
same "$(region $TILE1)" "$EMPTY" && fail "tile 1 shows no picture"
same "$(region $TILE2)" "$EMPTY" && fail "tile 2 shows no picture"
# A tile that stays without a picture can still be mid-paint on a loaded
# machine; it must look empty within a few seconds.
wait_same $TILE3 "$EMPTY" 15 "tile 3 empty beside D2's tiles"
wait_same $TILE4 "$EMPTY" 15 "tile 4 empty beside D2's tiles"
shot mainview-page
log "D2's two channels play"

# ---- 3. full screen with its notice, Escape leaves it ----------------------
click_at "$FULL_SCREEN"
sleep 0.4
shot mainview-fullscreen-notice
wait_differs $TILE3 "$EMPTY" 10 "the play area on the whole screen"
sleep 1.5
xdotool key Escape
wait_same $TILE3 "$EMPTY" 10 "the page back from full screen"
log "full screen entered and left"

# ---- 4. reliability: D2 offline by the timeline stops its tiles ------------
while [ $SECONDS -lt $((OFFLINE_AT + 2)) ]; do sleep 0.5; done
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
until A=$(region $TILE1); sleep 1.2; same "$A" "$(region $TILE1)"; do
  [ $SECONDS -lt $end ] || { shot stuck-offline; fail "tile 1 still plays after D2 went offline"; }
done
shot mainview-d2-offline
log "D2 offline: its tiles stopped"

# ---- 5. stop all empties the tiles ------------------------------------------
click_at "$STOP_ALL"
away
wait_same $TILE1 "$EMPTY" 20 "tile 1 empty after stop all"
wait_same $TILE2 "$EMPTY" 20 "tile 2 empty after stop all"
log "stop all"

# ---- 6. tile 3 clicked, then a double click on D1's camera plays it there --
click_at "$TILE3_MIDDLE"
double_click_at "$D1_CAMERA"
away
wait_differs $TILE3 "$EMPTY" 30 "D1's camera in the clicked tile 3"
for tile in TILE1 TILE2 TILE4; do
  wait_same ${!tile} "$EMPTY" 15 "$tile empty after D1 went into tile 3"
done
shot mainview-d1-tile3
log "D1 plays in the clicked tile 3"
click_at "$STOP_ALL"
away
wait_same $TILE3 "$EMPTY" 20 "tile 3 empty after stop all"

# ---- 7. D1's camera dragged onto tile 2 plays there and gets its curve ------
LEGEND_BEFORE=$(region $LEGEND)
xdotool mousemove --window "$MAIN_WINDOW" $D1_CAMERA mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$MAIN_WINDOW" $((81 + step * 118)) $((147 + step * 5))
  sleep 0.05
done
xdotool mousemove --window "$MAIN_WINDOW" 1030 180 mouseup 1
away
wait_differs $TILE2 "$EMPTY" 30 "D1's camera in tile 2"
same "$(region $TILE1)" "$EMPTY" || fail "tile 1 is not empty after the drop"
wait_differs $LEGEND "$LEGEND_BEFORE" 30 "D1's curve legend after the drop"
shot mainview-d1-dropped
log "D1 dropped onto tile 2: it plays and its curve comes"
FAILED=0
