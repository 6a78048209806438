#!/usr/bin/env bash
# Three things of the live-view page of the real client from an install
# tree under Xvfb (1600 x 900) on the demo site, driven with xdotool as a
# new user would: the super user registers, calvia-demo adds D1, D2 and the
# pyrometer gateway D4, the home panel's main-view tile opens the page.
# 1. D1's thermal channel plays in tile 1; its menu's instant playback 30 s
#    back shows the playback state and a moving picture for 30 s, with no
#    message.
# 2. A double click on D4's channel Pyro1 shows its read-out in tile 2,
#    with no message and no rename of the tree row; its menu holds the
#    measuring parameters.
# 3. D2's optical channel in tile 3 and its thermal channel in tile 4; the
#    PTZ panel's disc held right for 3 s turns the dome: the thermal tile
#    then shows the turned view (a picture of a scene, not noise), and
#    still does 10 s after the dome stopped.
#
#   tile-playback-pyrometer-dome.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there;
# ATELON_E2E_LANGUAGE=1 runs the client in Chinese (0, English, by default),
# its grabs named with "-zh".
set -euo pipefail

E2E_NAME=tile_playback_pyrometer_dome
# The shipped demo site, with its pyrometer gateway.
E2E_SITE=../../resources/sim/site.json
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
mkdir -p "$WORK/pictures"

prepare_client_run
set_client_language
# The words of a finished playback's notice in the client's language.
COMPLETED_TEXT=$(python3 - "$TS" <<'PY'
import sys, xml.etree.ElementTree as ET
for m in ET.parse(sys.argv[1]).iter("message"):
    if m.findtext("source") == "PlaybackCompleted":
        print(m.findtext("translation"))
        break
PY
)
open_main_window_as_super_user
demo_add_devices D1,D2,D4 3
log "D1, D2 and D4 added"

# Places inside the 1280 x 800 main window: the home panel's Main view tile;
# on the page the tree's rows of D1's Thermal, D2's Optical and Thermal and
# D4's Pyro1; the four tiles of the division (their videos, and tile 1's
# state icons in its top right corner); the PTZ area's open arrow (closed,
# then with the disc shown) and the disc's right section.
MAINVIEW_TILE="268 256"
PAGE_AREA="0 60 1280 700"
D1_THERMAL="104 147"
D2_OPTICAL="104 195"
D2_THERMAL="104 219"
PYRO1="104 266"
TILE1="300 80 470 200"
TILE1_VIDEO="300 95 470 140"
TILE1_MIDDLE="537 183"
TILE1_STATE="690 70 90 26"
TILE2="793 80 470 200"
TILE2_MIDDLE="1030 183"
TILE3="300 310 470 200"
TILE3_MIDDLE="537 414"
TILE4="793 310 470 200"
TILE4_MIDDLE="1030 414"
PTZ_OPEN_CLOSED="266 747"
PTZ_OPEN_DISC="266 491"
# The PTZ panel's column left of the tiles, where no video plays.
PTZ_PANEL="20 60 270 720"
DISC_RIGHT="190 185"
# Tile 1's menu opened at its middle: a part of its rows, its "Instant
# playback" entry, that entry's sub-menu and its first time, 30 s.
TILE1_MENU_ROWS="560 300 150 100"
INSTANT_ENTRY="631 491"
RELAY_ROWS="770 480 60 60"
RELAY_30S="800 494"
# The Chinese menus are narrower.
[ -z "$ZH" ] || RELAY_30S="740 491"
# Pyro1's row in the tree, and a part of tile 2's menu opened at its middle.
PYRO1_ROW="20 256 240 20"
TILE2_MENU_ROWS="1040 190 100 40"

# The number of orange pixels (the playback state icon) in a picture.
orange_in() { convert "$1" -fx '(r > 0.8 && g > 0.35 && g < 0.75 && b < 0.4) ? 1 : 0' -format '%[fx:round(mean * w * h)]\n' info:; }
# How rough a picture is: the mean grey step between neighbouring pixels
# (0 to 1); a picture of a scene steps a few hundredths, magnified noise
# tenths.
roughness() { convert "$1" -colorspace gray \( +clone -roll +1+0 \) -compose difference -composite -crop +1+0 -format '%[fx:mean]\n' info:; }
# Until two looks of the area a second apart differ.
wait_moving() { # x y w h bound what
  local end=$((SECONDS + ($5) * E2E_SLACK)) first second
  first=$(region "$1" "$2" "$3" "$4")
  while :; do
    sleep 1
    second=$(region "$1" "$2" "$3" "$4")
    same "$first" "$second" || return 0
    [ $SECONDS -lt "$end" ] || { shot "stuck-$6"; fail "$6: the picture stood still for ${5}s"; }
    first=$second
  done
}
# Fails when a window other than the main window came (a failed start names
# itself in a message window).
no_message() { # what
  local w name
  for w in $(xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name '.' 2>/dev/null || true); do
    name=$(xdotool getwindowname "$w" 2>/dev/null || true)
    case "$name" in
      "Varnok Atelon" | Calvia | "") ;;
      *"$COMPLETED_TEXT") ;; # the notice of a playback that reached its end
      *) shot "message-$1$ZH"; fail "a window \"$name\" came with $1" ;;
    esac
  done
}
# The same, but a window WINDOW (a dialog the run opened) may be there.
no_message_but() { # what window
  local w name
  for w in $(xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name '.' 2>/dev/null || true); do
    [ "$w" = "$2" ] && continue
    name=$(xdotool getwindowname "$w" 2>/dev/null || true)
    case "$name" in
      "Varnok Atelon" | Calvia | "") ;;
      *"$COMPLETED_TEXT") ;;
      *) shot "message-$1$ZH"; fail "a window \"$name\" came with $1" ;;
    esac
  done
}
# Opens a context menu with a right click at AT; its look in SETTLED.
open_menu() { # at area(x y w h) what
  local before
  # shellcheck disable=SC2086
  before=$(region $2)
  # shellcheck disable=SC2086
  xdotool mousemove --window "$MAIN_WINDOW" $1 click 3
  # shellcheck disable=SC2086
  wait_changed $2 "$before" 15 "$3"
}

# ---- 1. D1's thermal channel in tile 1, instant playback 30 s back ----------
open_live_view_page "$MAINVIEW_TILE" "$PAGE_AREA"
EMPTY=$(region $TILE1)
double_click_at "$D1_THERMAL"
away
wait_differs $TILE1 "$EMPTY" 30 "D1's thermal channel in tile 1"
wait_moving $TILE1_VIDEO 15 "D1 live"
[ "$(orange_in "$(region $TILE1_STATE)")" -eq 0 ] || { shot "live-state$ZH"; fail "tile 1 shows a playback state while live"; }
no_message "D1's live view"
open_menu "$TILE1_MIDDLE" "$TILE1_MENU_ROWS" "tile 1's menu"
before=$(region $RELAY_ROWS)
click_at "$INSTANT_ENTRY"
wait_changed $RELAY_ROWS "$before" 15 "the instant-playback times"
shot "tile-menu$ZH"
click_at "$RELAY_30S"
away
STARTED=$SECONDS
# The playback state icon comes within a few seconds (the alarm bell next to
# it may blink, so the area is never waited on to settle).
end=$((SECONDS + (10) * E2E_SLACK))
until [ "$(orange_in "$(region $TILE1_STATE)")" -gt 20 ]; do
  [ $SECONDS -lt $end ] || { shot "playback-no-state$ZH"; fail "tile 1 shows no playback state icon"; }
  sleep 0.3
done
no_message "the instant playback"
wait_moving $TILE1_VIDEO 10 "instant playback"
shot "tile-playback$ZH"
log "tile 1 plays back"
# The 30 s: the state stays and the picture (the video, without the bars
# over and under it) keeps moving; the playback then reaches the time it
# was started at, and a notice says it completed.
end=$((STARTED + 28))
while [ $SECONDS -lt $end ]; do
  wait_moving $TILE1_VIDEO 5 "instant playback"
  [ "$(orange_in "$(region $TILE1_STATE)")" -gt 20 ] || { shot "playback-ended$ZH"; fail "tile 1 left its playback before 30 s"; }
  no_message "the instant playback"
done
shot "tile-playback-late$ZH"
end=$((SECONDS + (15) * E2E_SLACK))
until xdotool search --onlyvisible --pid "$CALVIA_PID" --name "$COMPLETED_TEXT\$" >/dev/null 2>&1; do
  [ $SECONDS -lt $end ] || { shot "playback-not-completed$ZH"; fail "no notice of the completed playback"; }
  sleep 0.3
done
shot "tile-playback-completed$ZH"
log "tile 1 played back the 30 s in $((SECONDS - STARTED)) s"

# ---- 2. D4's Pyro1: a double click shows its read-out in tile 2 -------------
# A double click fills the selected tile: tile 2 is selected first.
click_at "$TILE2_MIDDLE"
wait_settled $TILE2 20 "tile 2 selected"
EMPTY=$SETTLED
double_click_at "$PYRO1"
away
wait_differs $TILE2 "$EMPTY" 20 "Pyro1's read-out in tile 2"
# Longer than a double click lasts: a rename it had started would show its
# editor, a light field over the row.
sleep 2
no_message "Pyro1's read-out"
shot "pyrometer-tile$ZH"
[ "$(count_of "$(region $PYRO1_ROW)" white)" -lt 100 ] || fail "the double click started a rename of Pyro1's row (screenshot pyrometer-tile$ZH)"
log "Pyro1 shows its read-out in tile 2"
# Its menu: the entries of a device without video, the measuring
# parameters above the main view's full-screen entry, the menu's last.
open_menu "$TILE2_MIDDLE" "$TILE2_MENU_ROWS" "tile 2's menu"
shot "pyrometer-menu$ZH"
xdotool key Up Up Return
poll_window "$CALVIA_PID" 920x547 30 || { shot "stuck-parameters$ZH"; fail "no parameter dialog of Pyro1 within 30s"; }
DIALOG=$FOUND_WINDOW
wait_window_settled "$DIALOG" 20 "the parameter dialog"
shot "pyrometer-parameters$ZH"
no_message_but "the parameter dialog" "$DIALOG"
xdotool key --window "$DIALOG" Escape
end=$((SECONDS + (10) * E2E_SLACK))
while xwininfo -id "$DIALOG" 2>/dev/null | grep -q IsViewable; do
  [ $SECONDS -lt $end ] || fail "the parameter dialog stayed after Escape"
  sleep 0.2
done
log "Pyro1's menu opens its measuring parameters"

# ---- 3. D2's dome turned: its thermal channel shows the turned view ---------
click_at "$TILE3_MIDDLE"
wait_settled $TILE3 20 "tile 3 selected"
EMPTY=$SETTLED
double_click_at "$D2_OPTICAL"
away
wait_differs $TILE3 "$EMPTY" 30 "D2's optical channel in tile 3"
click_at "$TILE4_MIDDLE"
wait_settled $TILE4 20 "tile 4 selected"
EMPTY=$SETTLED
double_click_at "$D2_THERMAL"
away
wait_differs $TILE4 "$EMPTY" 30 "D2's thermal channel in tile 4"
sleep 2
HOME_VIEW=$(region $TILE4)
log "D2's thermal view at home: roughness $(roughness "$HOME_VIEW")"
click_at "$TILE3_MIDDLE"
click_at "$PTZ_OPEN_CLOSED"
away
wait_settled $PTZ_PANEL 20 "the PTZ panel"
click_at "$PTZ_OPEN_DISC"
away
wait_settled $PTZ_PANEL 20 "the PTZ disc"
xdotool mousemove --window "$MAIN_WINDOW" $DISC_RIGHT mousedown 1
sleep 3
xdotool mouseup 1
away
sleep 2
TURNED=$(region $TILE4)
shot "dome-turned$ZH"
rough=$(roughness "$TURNED")
log "D2's thermal view turned: roughness $rough"
same "$TURNED" "$HOME_VIEW" && fail "D2's thermal tile did not follow the dome"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 0.08 else 1)" "$rough" \
  || fail "D2's thermal tile shows noise after the turn (roughness $rough; screenshot dome-turned$ZH)"
sleep 10
rough=$(roughness "$(region $TILE4)")
shot "dome-turned-later$ZH"
log "D2's thermal view 10 s later: roughness $rough"
python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) < 0.08 else 1)" "$rough" \
  || fail "D2's thermal tile shows noise 10 s after the turn (roughness $rough)"
no_message "the dome's turn"
log "D2's thermal channel shows the turned view"

FAILED=0
log "PASSED"
