#!/usr/bin/env bash
# Live view of the real client from an install tree under Xvfb (1600 x 900),
# driven with xdotool as a new user would: the super user registers,
# calvia-demo adds D1, the home panel's main-view tile opens the page and a
# double click on D1 in the tree plays its thermal channel in a tile: two
# looks a second apart differ and show the palette's colours. The service's
# log search (curl with a calvia-demo SID) lists the start of that live view
# (operation log 200).
#
#   liveview.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there;
# ATELON_E2E_LANGUAGE=1 runs the client in Chinese (0, English, by default).
set -euo pipefail

E2E_NAME=liveview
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

# The largest saturation (0..1) and mean lightness (0..1) of a picture.
colour_of() { convert "$1" -colorspace HSL -format '%[fx:maxima.g] %[fx:mean.b]\n' info:; }

# Places inside the 1280 x 800 main window: the home panel's Main view tile;
# on the page the tree's D1 row and a part of the play area (D1's one
# channel then fills it).
MAINVIEW_TILE="268 256"
PAGE_AREA="0 60 1280 700"
D1_ROW="44 118"
TILE1="300 76 470 210"

# ---- 1. the home panel's tile opens the page --------------------------------
open_live_view_page "$MAINVIEW_TILE" "$PAGE_AREA"
EMPTY=$(region $TILE1)
log "live-view page open"

# ---- 2. a double click on D1 plays its thermal channel ------------
xdotool mousemove --window "$MAIN_WINDOW" $D1_ROW click --repeat 2 --delay 80 1
away
wait_differs $TILE1 "$EMPTY" 30 "a picture of D1 in tile 1"
sleep 1
FIRST=$(region $TILE1)
sleep 1
SECOND=$(region $TILE1)
same "$FIRST" "$SECOND" && fail "tile 1 shows a still picture: no live video"
read -r SATURATION LIGHTNESS <<<"$(colour_of "$SECOND")"
log "tile 1: largest saturation $SATURATION, mean lightness $LIGHTNESS"
# The palette maps warm spots to saturated reds and yellows on a dark ground:
# neither a grey nor a blank picture.
python3 -c 'import sys; s, l = map(float, sys.argv[1:]); sys.exit(0 if s > 0.5 and 0.01 < l < 0.9 else 1)' \
  "$SATURATION" "$LIGHTNESS" || { shot liveview-not-palette; fail "tile 1 is not in palette colours"; }
shot liveview-tile
log "D1 plays thermal video"

# ---- 3. the log search lists the start of the live view (200) ---------------
mkfifo "$WORK/demo.in"
exec 4<>"$WORK/demo.in"
(cd "$WORK" && exec "$PREFIX/Client/calvia-demo" --user admin --password-file "$WORK/password" \
   --sid-file "$WORK/sid" login sids logout) <"$WORK/demo.in" >"$WORK/demo.out" 2>"$WORK/demo.err" &
DEMO_PID=$!
wait_line "$WORK/demo.out" '^sids: ready' 60 "$DEMO_PID"
echo sid >&4
wait_line "$WORK/demo.out" '^sid: (written|failed)' 30 "$DEMO_PID"
grep -q '^sid: written' "$WORK/demo.out" || fail "calvia-demo wrote no SID"
SID_QUERY=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(open(sys.argv[1]).read().strip(), safe=""))' "$WORK/sid")
# Operation logs (2), newest last.
curl -sS --max-time 30 -X POST -H 'Content-Type: application/json; charset=UTF-8' \
  --data '{"logCodition":{"isQuery":true,"logQueryCondition":{"userGUIDList":[],"logType":2},"logFilterCondition":{"pageSize":100,"pageNo":1,"sortRole":"time","descending":false}}}' \
  "http://127.0.0.1:$HTTP_PORT/atelon/v1/log/logs?MT=GET&SID=$SID_QUERY" >"$WORK/logs.json" ||
  fail "the log search did not answer"
rm -f "$WORK/sid"
echo quit >&4
exec 4>&-
wait_exit "$DEMO_PID" 30 || fail "calvia-demo did not end after its SIDs"
DEMO_PID=""
python3 - "$WORK/logs.json" <<'PY' || fail "the log search lacks the live view's start"
import json, sys
reply = json.load(open(sys.argv[1]))
if reply.get("code") != "0-0":
    sys.exit("log search: %s %s" % (reply.get("code"), reply.get("msg")))
rows = [(r.get("mainType"), r.get("logType"), r.get("userName"), r.get("deviceName"))
        for r in reply["data"].get("logDataList", [])]
print("e2e: operation logs found:", rows)
# The service names the log type (200) in its language.
start = ("Start Live View", "\u5f00\u59cb\u9884\u89c8")
if not any(t in start and u == "admin" and d == "D1" for (m, t, u, d) in rows):
    sys.exit("no live-view start (200) of admin on D1")
PY
log "the log search lists the live view's start"

FAILED=0
