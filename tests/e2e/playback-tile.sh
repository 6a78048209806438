#!/usr/bin/env bash
# Instant playback in a tile of the real client from an install tree under
# Xvfb (1600 x 900), driven with xdotool as a new user would: the super user
# registers, calvia-demo adds the recorder D3, the home panel's main-view
# tile opens the page and a double click on D3 plays its three channels
# (Zero, IP1, IP2) in the first three tiles. The context menu of IP1's tile
# (channel 33, with a record plan) switches it to instant playback 3 minutes
# back: the playback state shows and the picture moves; over the tile its
# bar shows the time slider with the day's files, and a click on it jumps
# the playback (the play marker follows to the clicked time); Pause from the
# tile's playback menu freezes it (looks a second apart are equal) and Play
# moves it again; "Start recording" and then "Stop recording" of that menu
# save a clip of the playback (its notice names the file, which holds the
# clip); "Back to live view" ends the playback. Zero's tile plays live all
# the while.
#
#   playback-tile.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
set -euo pipefail

E2E_NAME=playback_tile
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
mkdir -p "$WORK/pictures"

prepare_client_run

# ---- the super user: Calvia starts Brovin, registration, main window -----
open_main_window_as_super_user

# ---- D3, added by the same user through the service ------------------------
demo_add_devices D3 1
log "D3 added"

# The number of orange pixels (the playback state icon) in a picture.
orange_in() { convert "$1" -fx '(r > 0.8 && g > 0.35 && g < 0.75 && b < 0.4) ? 1 : 0' -format '%[fx:round(mean * w * h)]\n' info:; }

# Places inside the 1280 x 800 main window: the home panel's Main view tile;
# on the page the tree's D3 row, the play area, tile 1 (Zero) and tile 2
# (IP1) with its state icons in the top right corner.
MAINVIEW_TILE="268 256"
PAGE_AREA="0 60 1280 700"
D3_ROW="44 118"
TILE1="300 76 470 210"
TILE2_VIDEO="790 100 480 190"
TILE2_STATE="1185 68 90 26"
# Tile 2's context menu opened at (1000, 180): its "Instant playback" row,
# and the "3 min" row of that entry's sub-menu.
LIVE_MENU_AT="1000 180"
LIVE_MENU_ROW="1010 400 150 40"
INSTANT_ENTRY="1093 431"
RELAY_MENU_ROW="1225 470 70 30"
RELAY_3MIN="1261 484"
# Tile 2's time slider (shown over the tile's bottom bar in playback): its
# marker's place in its middle, its record files left of that, and a quarter
# of the way along it, where it is clicked.
TILE2_INSIDE="1000 200"
MARKER_MIDDLE="1021 241 20 24"
FILES_BEFORE="800 255 150 8"
MARKER_CLICKED="898 241 20 24"
SLIDER_CLICK="908 252"
# The play marker's red, and the blue of continuous record files.
red_in() { convert "$1" -fx '(r > 0.9 && g < 0.4 && b < 0.4) ? 1 : 0' -format '%[fx:round(mean * w * h)]\n' info:; }
# Until the area holds a marker (gt: more than 4 red pixels) or none.
wait_red() { # x y w h gt|none bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($6) * E2E_SLACK)) n
  while :; do
    n=$(red_in "$(region "$1" "$2" "$3" "$4")")
    if [ "$5" = gt ]; then [ "$n" -gt 4 ] && return 0; else [ "$n" -eq 0 ] && return 0; fi
    [ $SECONDS -lt "$end" ] || { shot "stuck-$7"; fail "$7 within ${6}s ($n red pixels)"; }
    sleep 0.3
  done
}
blue_in() { convert "$1" -fx '(b > 0.8 && r < 0.3) ? 1 : 0' -format '%[fx:round(mean * w * h)]\n' info:; }
# The playback menu opened at (1000, 150): its Play, Pause and "Back to live
# view" rows.
PLAYBACK_MENU_AT="1000 150"
PLAYBACK_MENU_ROW="1010 185 150 25"
MENU_PLAY="1062 168"
MENU_PAUSE="1062 196"
MENU_RECORD="1062 401"
MENU_LIVE="1062 457"

# Opens a context menu with a right click at AT and waits until the menu's
# ROW (an area it covers) shows and stands still.
open_menu() { # at row(x y w h) what
  local at=$1 row=$2 before
  # shellcheck disable=SC2086
  before=$(region $row)
  # shellcheck disable=SC2086
  xdotool mousemove --window "$MAIN_WINDOW" $at click 3
  # shellcheck disable=SC2086
  wait_changed $row "$before" 15 "$3"
}
# Until two looks of tile 2's picture a second apart differ.
wait_moving() { # bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($1) * E2E_SLACK)) first second
  first=$(region $TILE2_VIDEO)
  while :; do
    sleep 1
    second=$(region $TILE2_VIDEO)
    same "$first" "$second" || return 0
    [ $SECONDS -lt "$end" ] || { shot "stuck-$2"; fail "$2: tile 2's picture stood still for ${1}s"; }
    first=$second
  done
}

# ---- 1. the page and D3's channels in the first three tiles -----------------
open_live_view_page "$MAINVIEW_TILE" "$PAGE_AREA"
EMPTY2=$(region $TILE2_VIDEO)
double_click_at "$D3_ROW"
away
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
while same "$(region $TILE2_VIDEO)" "$EMPTY2"; do
  [ $SECONDS -lt $end ] || { shot stuck-d3; fail "no picture of IP1 in tile 2 within 30s"; }
  sleep 0.3
done
wait_moving 15 "live view"
LIVE_STATE=$(region $TILE2_STATE)
log "D3 plays live"

# ---- 2. the tile's menu: instant playback 3 minutes back --------------------
open_menu "$LIVE_MENU_AT" "$LIVE_MENU_ROW" "tile 2's menu"
before=$(region $RELAY_MENU_ROW)
click_at "$INSTANT_ENTRY"
wait_changed $RELAY_MENU_ROW "$before" 15 "the instant-playback times"
shot playback-tile-menu
click_at "$RELAY_3MIN"
away
wait_changed $TILE2_STATE "$LIVE_STATE" 30 "the playback state of tile 2"
ORANGE=$(orange_in "$SETTLED")
log "tile 2's state icons: $ORANGE orange pixels (live: $(orange_in "$LIVE_STATE"))"
[ "$ORANGE" -gt 20 ] && [ "$(orange_in "$LIVE_STATE")" -eq 0 ] \
  || { shot playback-no-state; fail "tile 2 shows no playback state icon"; }
wait_moving 15 "instant playback"
shot playback-tile
log "tile 2 plays back"

# ---- 3. the time slider: a click jumps the playback -------------------------
# With the pointer over the tile its bottom bar holds the time slider, centred
# on the play position (the red marker in the middle) over twelve hours; a
# click a quarter of the way along plays from three hours earlier, and the
# marker follows the playback there.
xdotool mousemove --window "$MAIN_WINDOW" $TILE2_INSIDE
wait_red $MARKER_MIDDLE gt 15 "the time slider with its play marker over tile 2"
shot playback-tile-slider
[ "$(blue_in "$(region $FILES_BEFORE)")" -gt 20 ] || fail "the slider shows no record file before the marker"
[ "$(red_in "$(region $MARKER_CLICKED)")" -eq 0 ] || fail "a play marker a quarter along the slider before the click"
click_at $SLIDER_CLICK
wait_red $MARKER_CLICKED gt 15 "the play marker at the clicked time"
[ "$(red_in "$(region $MARKER_MIDDLE)")" -eq 0 ] || { shot stuck-slider; fail "the play marker stayed in the middle"; }
shot playback-tile-slider-clicked
away
wait_red $MARKER_CLICKED none 15 "the bar hidden once the pointer left tile 2"
wait_moving 15 "the playback after the click"
log "a click on the slider jumped the playback three hours back"

# ---- 4. Pause freezes the picture, Play moves it again ---------------------
open_menu "$PLAYBACK_MENU_AT" "$PLAYBACK_MENU_ROW" "the playback menu"
shot playback-tile-playback-menu
click_at "$MENU_PAUSE"
away
# The pause takes hold within a few frames: then looks a second apart agree.
end=$((E2E_WAIT_AT = LINENO, SECONDS + (15) * E2E_SLACK))
while :; do
  first=$(region $TILE2_VIDEO)
  sleep 1
  second=$(region $TILE2_VIDEO)
  same "$first" "$second" && break
  [ $SECONDS -lt $end ] || { shot stuck-pause; fail "tile 2's picture still moves after Pause"; }
done
sleep 1
same "$second" "$(region $TILE2_VIDEO)" || fail "tile 2's picture moved while paused"
log "Pause froze the picture"
open_menu "$PLAYBACK_MENU_AT" "$PLAYBACK_MENU_ROW" "the playback menu"
click_at "$MENU_PLAY"
away
wait_moving 10 "Play after Pause"
log "Play moves it again"

# ---- 4b. a clip of the playback ------------------------------------------------
PLAYING_STATE=$(region $TILE2_STATE)
open_menu "$PLAYBACK_MENU_AT" "$PLAYBACK_MENU_ROW" "the playback menu"
click_at "$MENU_RECORD"
away
# The recording icon joins the playback state while the clip runs.
wait_changed $TILE2_STATE "$PLAYING_STATE" 15 "the recording icon of the clip"
sleep 2
open_menu "$PLAYBACK_MENU_AT" "$PLAYBACK_MENU_ROW" "the playback menu"
shot playback-tile-clip-menu
click_at "$MENU_RECORD"
away
wait_notice '\.mp4$' 30 "the notice of the saved clip"
CLIP=$FOUND_NAME
[ -s "$CLIP" ] || fail "the clip's notice names no file with content: $CLIP"
log "a clip of the playback saved: $(basename "$CLIP") ($(stat -c %s "$CLIP") bytes)"
wait_moving 10 "the playback after the clip"

# ---- 5. back to live view ---------------------------------------------------
open_menu "$PLAYBACK_MENU_AT" "$PLAYBACK_MENU_ROW" "the playback menu"
click_at "$MENU_LIVE"
away
wait_same $TILE2_STATE "$LIVE_STATE" 30 "tile 2's live state after Back to live view"
wait_moving 15 "live view again"
log "tile 2 is back to live view"

# Tile 1 played live all the while.
FIRST=$(region $TILE1)
sleep 1
same "$FIRST" "$(region $TILE1)" && fail "tile 1 shows a still picture: no live video"

FAILED=0
log "passed"
