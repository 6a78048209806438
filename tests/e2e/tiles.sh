#!/usr/bin/env bash
# The video tiles of the real client from an install tree under Xvfb
# (1600 x 900), driven with xdotool as a new user would: the super user
# registers, calvia-demo adds D1, D2 and D3, the home panel's main-view tile
# opens the page; a double click on D2's group plays both its channels in
# tiles 1 and 2, D1's camera plays in the clicked tile 3 and D3's zero
# channel in the clicked tile 4 (the grid); tile 1 dragged onto tile 2 swaps
# them.
# Then reliability: D1 goes offline by the site's timeline while it plays
# (its tile stops and shows the reconnect tip) and comes back (video again);
# with Brovin killed (SIGKILL) the client offers its connect page, starts
# Brovin again from there, and after a new log-in all four tiles still play
# (no tile closed by itself).
# D1's rules, temperature table and raw data are tile-thermal.sh's.
#
#   tiles.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
set -euo pipefail

E2E_NAME=tiles
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
mkdir -p "$WORK/pictures"

prepare_client_run

# D1 goes offline by the site's timeline OFFLINE_AFTER seconds after the
# start and comes back 40 s later. The run waits for what the screen shows
# before each step, so the times only need to lie after the grid is up, with
# room for a slow machine (two loaded cores).
OFFLINE_AFTER=${E2E_OFFLINE_AFTER:-150}
python3 - "$ATELON_SIM_SITE" "$OFFLINE_AFTER" <<'PY'
import datetime, json, sys
path, after = sys.argv[1], int(sys.argv[2])
site = json.load(open(path))
now = datetime.datetime.now(datetime.timezone.utc)
iso = lambda s: (now + datetime.timedelta(seconds=s)).strftime("%Y-%m-%dT%H:%M:%SZ")
site["timeline"] = [{"at": iso(after), "target": "D1", "event": "offline"},
                    {"at": iso(after + 40), "target": "D1", "event": "online"}]
json.dump(site, open(path, "w"), indent=1)
PY
OFFLINE_AT=$((E2E_WAIT_AT = LINENO, SECONDS + OFFLINE_AFTER))
ONLINE_AT=$((OFFLINE_AT + 40))

# ---- the super user: Calvia starts Brovin, registration, main window -----
open_main_window_as_super_user

# ---- the site devices, added by the same user through the service --------
demo_add_devices D1,D2,D3 3
log "site devices added"

# Until the area differs from BEFORE (a live picture never settles).
wait_differs() { # x y w h before bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($6) * E2E_SLACK))
  until ! same "$(region "$1" "$2" "$3" "$4")" "$5"; do
    [ $SECONDS -lt $end ] || { shot "stuck-$7"; fail "$7 within ${6}s"; }
    sleep 0.3
  done
}
# True while the area changes between two looks a little apart (live video).
moving() { # x y w h
  local a
  a=$(region "$@")
  sleep 1.2
  ! same "$a" "$(region "$@")"
}
# Until the area is a still picture (BOUND seconds at most).
wait_still() { # x y w h bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($5) * E2E_SLACK))
  while moving "$1" "$2" "$3" "$4"; do
    [ $SECONDS -lt $end ] || { shot "stuck-$6"; fail "$6 within ${5}s"; }
  done
}
# Until the area moves again (BOUND seconds at most).
wait_moving() { # x y w h bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($5) * E2E_SLACK))
  until moving "$1" "$2" "$3" "$4"; do
    [ $SECONDS -lt $end ] || { shot "stuck-$6"; fail "$6 within ${5}s"; }
  done
}

# Places inside the 1280 x 800 main window: the home panel's Main view
# tile; on the page the tree's D2 group row and D1's camera row, and the
# four tiles of the 2 x 2 division.
MAINVIEW_TILE="268 256"
PAGE_AREA="0 60 1280 700"
D2_GROUP="44 171"
D1_CAMERA="81 147"
# D3's zero channel (D2's group folds up at its double click).
D3_ZERO="81 219"
TILE1="300 76 470 210"
TILE2="792 76 470 210"
TILE3="300 306 470 210"
TILE3_MIDDLE="535 411"
TILE4="792 306 470 210"
TILE4_MIDDLE="1027 411"

# ---- 1. the home panel's tile opens the page --------------------------------
away
HOME=$(region $PAGE_AREA)
HOME_TILE3=$(region $TILE3)
click_at "$MAINVIEW_TILE"
away
wait_changed $PAGE_AREA "$HOME" 30 "the live-view page"
wait_differs $TILE3 "$HOME_TILE3" 30 "the page's empty tile 3"
EMPTY=$(region $TILE3)
log "live-view page open"

# ---- 2. the grid: D2's two channels in tiles 1 and 2, D1 in tile 3 ----------
double_click_at "$D2_GROUP"
away
wait_differs $TILE1 "$EMPTY" 30 "D2's first channel in tile 1"
wait_differs $TILE2 "$EMPTY" 30 "D2's second channel in tile 2"
click_at "$TILE3_MIDDLE"
double_click_at "$D1_CAMERA"
away
wait_differs $TILE3 "$EMPTY" 30 "D1's camera in the clicked tile 3"
# D3's zero channel in the clicked tile 4.
click_at "$TILE4_MIDDLE"
double_click_at "$D3_ZERO"
away
wait_differs $TILE4 "$EMPTY" 30 "D3's zero channel in the clicked tile 4"
for tile in TILE1 TILE2 TILE3 TILE4; do
  wait_moving ${!tile} 20 "live video in $tile"
done
shot tiles-grid
log "the grid: four tiles play"

# ---- 2b. tile 1 (D2's optical channel: a light sky) dragged onto tile 2 ---
lightness() { convert "$1" -colorspace HSL -format '%[fx:mean.b]' info:; }
light() { python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > 0.3 else 1)' "$(lightness "$(region "$@")")"; }
TILE1_SKY="300 90 470 60"
TILE2_SKY="792 90 470 60"
light $TILE1_SKY || fail "tile 1 does not show the optical channel's sky"
light $TILE2_SKY && fail "tile 2 shows a light picture before the drag"
xdotool mousemove --window "$MAIN_WINDOW" 535 181 mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$MAIN_WINDOW" $((535 + step * 60)) 181
  sleep 0.05
done
xdotool mousemove --window "$MAIN_WINDOW" 1027 181 mouseup 1
away
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
until light $TILE2_SKY && ! light $TILE1_SKY; do
  [ $SECONDS -lt $end ] || { shot stuck-swap; fail "tiles 1 and 2 not swapped by the drag"; }
  sleep 0.3
done
wait_moving $TILE1 20 "live video in tile 1 after the swap"
wait_moving $TILE2 20 "live video in tile 2 after the swap"
log "tile 1 dragged onto tile 2: swapped"

# ---- 3. D1 offline by the timeline: its tile stops and shows the tip --------
[ $SECONDS -lt $OFFLINE_AT ] || fail "the grid came after D1's offline time (${OFFLINE_AFTER}s is too short)"
while [ $SECONDS -lt $OFFLINE_AT ]; do sleep 0.5; done
wait_still $TILE3 45 "D1's tile stopped after D1 went offline"
TIP=$(region $TILE3)
same "$TIP" "$EMPTY" && { shot tiles-d1-closed; fail "D1's tile closed when D1 went offline"; }
moving $TILE1 || fail "D2's tile 1 stopped when D1 went offline"
shot tiles-reconnect-tip
log "D1 offline: its tile stopped with the tip"

# ---- 4. D1 back online: video again ------------------------------------------
while [ $SECONDS -lt $ONLINE_AT ]; do sleep 0.5; done
wait_moving $TILE3 60 "D1's video again after D1 came back"
log "D1 online: its tile plays again"

# ---- 5. Brovin killed: the client asks to connect again, no tile closed ----
BROVIN=$(brovin_pid)
[ -n "$BROVIN" ] || fail "no Brovin of this run"
kill -KILL "$BROVIN"
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
while kill -0 "$BROVIN" 2>/dev/null; do
  [ $SECONDS -lt $end ] || fail "Brovin did not end after SIGKILL"
  sleep 0.2
done
log "Brovin killed"
# The client stays and offers its service connection window.
reconnect_and_log_in tiles-after-kill
[ "$FOUND_WINDOW" = "$MAIN_WINDOW" ] || fail "another main window came back after the new log-in"
# Brovin's own window stands over the tiles: moved aside (no window manager
# here), then every tile still plays.
for w in $(xdotool search --all --onlyvisible --pid "$(brovin_pid)" --name '.' 2>/dev/null || true); do
  xdotool windowmove "$w" 1500 850 || true
done
away
for tile in TILE1 TILE2 TILE3 TILE4; do
  wait_moving ${!tile} 30 "live video in $tile after the new log-in"
done
shot tiles-after-relogin
log "the main window is back after the new log-in, the four tiles play"
FAILED=0
