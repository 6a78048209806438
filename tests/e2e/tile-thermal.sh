#!/usr/bin/env bash
# D1's thermal picture in a main-view tile of the real client from an install
# tree under Xvfb (1600 x 900), driven with xdotool as a new user would: the
# super user registers, calvia-demo adds D1 (its device shows no rules over
# the picture at first and holds at most two point rules, one of them its
# own), the home panel's main-view tile opens the page and a double click on
# D1 plays it in tile 1. From the tile's menu:
# - "Show temperature rules" sets the overlay flag in the run's site state
#   and the rules' green outlines come into the picture;
# - "Manual thermometry" and a click on the picture add a point rule to the
#   site state; the next click finds the device full ("No more rules are
#   allowed.");
# - "Hide temperature rules" clears the flag and the outlines go;
# - the display mode "Temperature mode" shows the table of D1's three rules,
#   filled from the service's pushes, and "Live view" brings the video back;
# - "Open raw data", "Raw data capture" and a 5-second raw recording write
#   files that the recorder's readers open; a click on the capture's notice
#   runs the analysis program (the tests' stand-in, copied into the tree as
#   "Analyzer Tool/Varnok Analyzer") with the file and the client's options.
# Then D1 is deleted on the service (a request with a calvia-demo SID, as
# another client would): its group leaves the tree and its tile closes; D1
# lost by the site's timeline later leaves the tile empty.
#
#   tile-thermal.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
set -euo pipefail

E2E_NAME=tile_thermal
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
mkdir -p "$WORK/pictures"
STUB_ANALYZER="$BUILD/tests/e2e/e2e_stub_analyzer"
RAW_READER="$BUILD/tests/e2e/e2e_raw_reader"
[ -x "$STUB_ANALYZER" ] || fail "e2e_stub_analyzer is not built"
[ -x "$RAW_READER" ] || fail "e2e_raw_reader is not built"

prepare_client_run
# The analysis program's stand-in beside the client's folder; it writes the
# arguments of each start to ANALYZER_ARGS.
mkdir -p "$PREFIX/Analyzer Tool"
cp "$STUB_ANALYZER" "$PREFIX/Analyzer Tool/Varnok Analyzer"
export ATELON_STUB_ANALYZER_ARGS="$WORK/analyzer.args"
ANALYZER_ARGS=$ATELON_STUB_ANALYZER_ARGS

# D1 of this run: no rules over the picture, room for one more point rule.
# D1 is lost by the timeline LOST_AFTER seconds from now, after it was
# deleted on the service: the steps before take some 60 s on a quiet
# machine, and the loss follows the waits' slack. A device lost earlier
# sends no temperatures, so the steps that wait for them say so.
LOST_AFTER=${E2E_LOST_AFTER:-$((70 * E2E_SLACK))}
python3 - "$ATELON_SIM_SITE" "$LOST_AFTER" <<'PY'
import datetime, json, sys
path, after = sys.argv[1], int(sys.argv[2])
site = json.load(open(path))
d1 = [d for d in site["devices"] if d["id"] == "D1"][0]
channel = d1["channels"][0]
channel["basic"]["streamOverlay"] = False
channel["capabilities"]["scene"]["maxPoints"] = 2
now = datetime.datetime.now(datetime.timezone.utc)
at = (now + datetime.timedelta(seconds=after)).strftime("%Y-%m-%dT%H:%M:%SZ")
site["timeline"] = [{"at": at, "target": "D1", "event": "offline"}]
json.dump(site, open(path, "w"), indent=1)
PY
LOST_AT=$((E2E_WAIT_AT = LINENO, SECONDS + LOST_AFTER))
D1_GUID=$(python3 -c 'import json,sys; print([d for d in json.load(open(sys.argv[1]))["devices"] if d["id"] == "D1"][0]["guid"])' "$ATELON_SIM_SITE")
STATE="$PREFIX/UserData/Sim/site-state.json"
# A value of D1's channel in the site state (KEY a path below the channel,
# dot-separated), "none" when not written.
d1_state() { # key
  python3 - "$STATE" "$D1_GUID" "$1" <<'PY'
import json, os, sys
path, guid, key = sys.argv[1:]
value = None
if os.path.exists(path):
    value = json.load(open(path)).get("devices", {}).get(guid, {}).get("channels", {}).get("1", {})
    for part in key.split("."):
        value = value.get(part) if isinstance(value, dict) else None
print("none" if value is None else json.dumps(value))
PY
}
wait_state() { # key predicate(python on v) bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($3) * E2E_SLACK)) v
  while :; do
    v=$(d1_state "$1")
    python3 -c "import json,sys; v=json.loads(sys.argv[1]) if sys.argv[1] != 'none' else None; sys.exit(0 if ($2) else 1)" "$v" && return 0
    [ $SECONDS -lt "$end" ] || { shot "stuck-$4"; fail "$4 within ${3}s (state: $v)"; }
    sleep 0.3
  done
}

# ---- the super user: Calvia starts Brovin, registration, main window -----
open_main_window_as_super_user

# ---- D1, added by the same user through the service ------------------------
demo_add_devices D1 1
log "D1 added"

# Places inside the 1280 x 800 main window: the home panel's Main view tile;
# on the page the tree's D1 row and tile 1 with its picture.
MAINVIEW_TILE="268 256"
PAGE_AREA="0 60 1280 700"
D1_ROW="44 118"
TILE1="300 76 470 210"
# The tile's menu, opened with a right click at MENU_AT: an area it covers
# and its rows.
MENU_AT="535 181"
MENU_ROW="580 190 150 30"
ENTRY_MANUAL="647 228"
ENTRY_DISPLAY_MODE="647 256"
ENTRY_OPEN_RAW="647 349"
ENTRY_RAW_CAPTURE="647 377"
ENTRY_RAW_RECORD="647 405"
ENTRY_RULES="647 675"
# The display-mode sub-menu, right of its row: an area it covers, its
# "Temperatures" row (under "Live view").
SUB_ROW="780 245 100 50"
SUB_TEMPERATURE="830 284"
# Over the temperature table the menu is shorter and opens higher: an area
# it covers, its display-mode row and the sub-menu's live-view row.
TABLE_MENU_ROW="580 165 150 25"
TABLE_DISPLAY_MODE="647 204"
TABLE_SUB_ROW="780 195 100 40"
TABLE_SUB_LIVE="830 204"
# The table's header and its first two rows (the line's and the area's
# readings; a point rule's reading goes to the single read-out).
TABLE_HEADER="300 70 470 20"
TABLE_ROWS="300 96 470 50"
# A point on the picture for manual thermometry.
PICTURE_POINT="450 120"

# The number of rule-outline green pixels in a picture.
green_in() { convert "$1" -fx '(g > 0.7 && r < 0.35 && b < 0.35) ? 1 : 0' -format '%[fx:round(mean * w * h)]\n' info:; }
# True while the area changes between two looks a little apart (live video).
moving() { # x y w h
  local a
  a=$(region "$@")
  sleep 1.2
  ! same "$a" "$(region "$@")"
}
wait_moving() { # x y w h bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($5) * E2E_SLACK))
  until moving "$1" "$2" "$3" "$4"; do
    [ $SECONDS -lt $end ] || { shot "stuck-$6"; fail "$6 within ${5}s"; }
  done
}
# Opens the tile's menu (a right click at MENU_AT) until ROW shows.
open_menu() { # row(x y w h) what
  local before
  # shellcheck disable=SC2086
  before=$(region $1)
  # shellcheck disable=SC2086
  xdotool mousemove --window "$MAIN_WINDOW" $MENU_AT click 3
  # shellcheck disable=SC2086
  wait_changed $1 "$before" 15 "$2"
}
# The menu entry at "X Y" clicked in a menu opened first.
menu_entry() { # row entry what
  open_menu "$1" "$3"
  # shellcheck disable=SC2086
  click_at $2
  away
}
# A display-mode choice: the menu, its display-mode row, then CHOICE in the
# sub-menu that opens at SUB.
display_mode() { # row entry sub choice what
  local before
  open_menu "$1" "$5"
  # shellcheck disable=SC2086
  before=$(region $3)
  # shellcheck disable=SC2086
  click_at $2
  # shellcheck disable=SC2086
  wait_changed $3 "$before" 15 "the display-mode sub-menu ($5)"
  # shellcheck disable=SC2086
  click_at $4
  away
}
# Green pixels in tile 1 until PREDICATE (on n) holds.
wait_green() { # predicate bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($2) * E2E_SLACK)) n
  while :; do
    n=$(green_in "$(region $TILE1)")
    python3 -c "import sys; n=int(sys.argv[1]); sys.exit(0 if ($1) else 1)" "$n" && return 0
    [ $SECONDS -lt "$end" ] || { shot "stuck-$3"; fail "$3 within ${2}s ($n green pixels)"; }
    sleep 0.3
  done
}

# ---- 1. the page, D1 in tile 1 -----------------------------------------------
open_live_view_page "$MAINVIEW_TILE" "$PAGE_AREA"
# The empty tile's look, the reference of the closed tile below: the skin's
# black tile background. On a loaded machine the page can hold still for a
# moment before its tiles are drawn, so the look is waited for, not taken as
# the page first shows.
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
looks=1
until EMPTY=$(region $TILE1); [ "$(convert "$EMPTY" -format '%[fx:maxima]' info:)" = 0 ]; do
  [ $SECONDS -lt $end ] || { shot stuck-empty-tile; fail "no empty tile 1 on the page within 30s"; }
  [ $looks -gt 1 ] || shot tile-thermal-page-before-its-tiles
  looks=$((looks + 1))
  sleep 0.3
done
[ $looks -eq 1 ] || log "the empty tile 1 drawn at the look $looks after the page showed"
double_click_at "$D1_ROW"
away
wait_differs $TILE1 "$EMPTY" 30 "a picture of D1 in tile 1"
wait_moving $TILE1 20 "live video in tile 1"
[ "$(green_in "$(region $TILE1)")" -lt 20 ] || fail "rule outlines over D1's picture before they were shown"
log "D1 plays without its rules"

# ---- 2. the rules shown: the flag in the site state, outlines in the picture -
menu_entry "$MENU_ROW" "$ENTRY_RULES" "the tile's menu"
wait_state basic.streamOverlay 'v is True' 15 "the overlay flag set in the site state"
wait_green 'n > 100' 15 "D1's rule outlines in the picture"
shot tile-thermal-rules
log "the rules shown: flag set, outlines drawn"

# ---- 3. manual thermometry: one point fits, the next is refused --------------
menu_entry "$MENU_ROW" "$ENTRY_MANUAL" "the tile's menu"
click_at $PICTURE_POINT
away
wait_state manualPoints 'v is not None and len(v) == 1' 15 "the manual point in the site state"
xdotool mousemove --window "$MAIN_WINDOW" 600 200 click 1
away
wait_notice '^(NoMoreRulesAllowed|No more rules are allowed\.)$' 15 "NoMoreRulesAllowed"
shot tile-thermal-rules-full
[ "$(d1_state manualPoints | python3 -c 'import json,sys; print(len(json.load(sys.stdin)))')" = 1 ] \
  || fail "a second manual point was written at the limit"
log "manual thermometry: one point added, the next refused ($FOUND_NAME)"
# Manual thermometry off again.
menu_entry "$MENU_ROW" "$ENTRY_MANUAL" "the tile's menu"

# ---- 4. the rules hidden: the flag cleared, no outlines ---------------------
menu_entry "$MENU_ROW" "$ENTRY_RULES" "the tile's menu"
wait_state basic.streamOverlay 'v is False' 15 "the overlay flag cleared in the site state"
wait_green 'n < 20' 15 "D1's rule outlines gone from the picture"
shot tile-thermal-rules-hidden
log "the rules hidden: flag cleared, outlines gone"

# ---- 5. temperature mode: the table of D1's rules, then the video again -----
# Light pixels (text) in a picture.
text_in() { convert "$1" -colorspace Gray -fx 'u > 0.6 ? 1 : 0' -format '%[fx:round(mean * w * h)]\n' info:; }
HEADER=$(region $TABLE_HEADER)
display_mode "$MENU_ROW" "$ENTRY_DISPLAY_MODE" "$SUB_ROW" "$SUB_TEMPERATURE" "the tile's menu"
wait_changed $TABLE_HEADER "$HEADER" 15 "the temperature table's header in tile 1"
# Its rows fill from the service's pushes (one a second).
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
until [ "$(text_in "$(region $TABLE_ROWS)")" -gt 100 ]; do
  [ $SECONDS -lt "$LOST_AT" ] || fail "D1 was lost by the timeline (${LOST_AFTER}s) before its temperature table filled"
  [ $SECONDS -lt $end ] || { shot stuck-table-rows; fail "no rows in the temperature table within 20s"; }
  sleep 0.5
done
ROWS=$(region $TABLE_ROWS)
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
while same "$ROWS" "$(region $TABLE_ROWS)"; do
  [ $SECONDS -lt "$LOST_AT" ] || fail "D1 was lost by the timeline (${LOST_AFTER}s) before its table's readings changed"
  [ $SECONDS -lt $end ] || { shot stuck-table-pushes; fail "the table's readings did not change within 20s"; }
  sleep 0.5
done
shot tile-thermal-table
log "temperature mode: the table shows D1's rules with their readings"
display_mode "$TABLE_MENU_ROW" "$TABLE_DISPLAY_MODE" "$TABLE_SUB_ROW" "$TABLE_SUB_LIVE" "the table's menu"
wait_moving $TILE1 30 "live video in tile 1 after the temperature mode"
log "live view again"

# ---- 6. raw data: a capture, its notice opens the analysis program ---------
# A visible notice of Calvia whose name (the file's path) matches PATTERN is
# clicked at once (notices close after 3 s); its name in FOUND_NAME.
click_notice() { # pattern bound what
  wait_notice "$1" "$2" "$3"
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name '.' 2>/dev/null || true); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null || true)" = "$FOUND_NAME" ] || continue
    xdotool mousemove --window "$w" 30 20 click 1
    return 0
  done
  fail "the notice of $3 closed before it was clicked"
}
# Until the stand-in analysis program was started COUNT times.
wait_analyzer_starts() { # count bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($2) * E2E_SLACK))
  until [ -f "$ANALYZER_ARGS" ] && [ "$(grep -c '^start$' "$ANALYZER_ARGS")" -ge "$1" ]; do
    [ $SECONDS -lt "$end" ] || { shot "stuck-$3"; fail "$3 within ${2}s"; }
    sleep 0.3
  done
}
menu_entry "$MENU_ROW" "$ENTRY_OPEN_RAW" "the tile's menu"
menu_entry "$MENU_ROW" "$ENTRY_RAW_CAPTURE" "the tile's menu"
click_notice '/TR_[^/]*\.jpeg$' 30 "the raw capture"
CAPTURE=$FOUND_NAME
"$RAW_READER" picture "$CAPTURE" >"$WORK/reader.txt" 2>&1 || fail "the recorder's reader cannot open the raw capture $CAPTURE: $(tail -n 3 "$WORK/reader.txt")"
wait_analyzer_starts 1 30 "the analysis program started from the capture's notice"
# The arguments of its start: the file, the user-data folder's parent and
# the client's fixed options, English (-L 31 -S 0).
python3 - "$ANALYZER_ARGS" "$CAPTURE" "$PREFIX" <<'PY' || fail "the analysis program's arguments: $(tr '\n' ' ' <"$ANALYZER_ARGS")"
import os, sys
path, capture, prefix = sys.argv[1:]
starts = open(path).read().split("start\n")[1:]
args = starts[0].splitlines()
expected = ["-t", "-F", capture, "-H", None, "--UT", "0", "--UD", "0", "--openFrom", "atelon", "-L", "31", "-S", "0"]
assert len(args) == len(expected), args
for got, want in zip(args, expected):
    assert want is None or got == want, (got, want)
assert os.path.isdir(args[4]) and os.path.realpath(args[4]).startswith(os.path.realpath(prefix)), args[4]
PY
log "raw capture $(basename "$CAPTURE"): read back; its notice started the analysis program"

# ---- 7. a 5-second raw recording ---------------------------------------------
menu_entry "$MENU_ROW" "$ENTRY_RAW_RECORD" "the tile's menu"
sleep 5
menu_entry "$MENU_ROW" "$ENTRY_RAW_RECORD" "the tile's menu"
click_notice '/TR_[^/]*\.rv$' 60 "the raw recording"
RECORDING=$FOUND_NAME
"$RAW_READER" video "$RECORDING" >"$WORK/reader.txt" 2>&1 || fail "the recorder's reader cannot open the raw recording: $(tail -n 3 "$WORK/reader.txt")"
FRAMES=$(grep '^video ' "$WORK/reader.txt")
wait_analyzer_starts 2 30 "the analysis program started from the recording's notice"
grep -qxF "$RECORDING" "$ANALYZER_ARGS" || fail "the analysis program was not given the raw recording"
log "raw recording $(basename "$RECORDING"): $FRAMES"

# ---- 8. D1 deleted on the service, then lost: its tile closes --------------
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
curl -sS --max-time 30 -X POST -H 'Content-Type: application/json; charset=UTF-8' \
  --data "{\"deviceList\":{\"guidList\":[\"$D1_GUID\"]}}" \
  "http://127.0.0.1:$HTTP_PORT/atelon/v1/deviceManagement/devices?MT=DELETE&SID=$SID_QUERY" >"$WORK/delete.json" ||
  fail "the service did not answer the deletion of D1"
rm -f "$WORK/sid"
echo quit >&4
exec 4>&-
wait_exit "$DEMO_PID" 30 || fail "calvia-demo did not end after its SIDs"
DEMO_PID=""
grep -q '"code" *: *"0-0"' "$WORK/delete.json" || fail "the deletion of D1 was refused: $(head -c 300 "$WORK/delete.json")"
log "D1 deleted on the service"
# The service's notice takes D1's group out of the tree, and its tile
# closes: the empty tile again.
wait_same $TILE1 "$EMPTY" 30 "D1's tile closed after D1 was deleted"
log "D1's tile closed after the deletion"
# D1 lost by the timeline afterwards: the closed tile stays empty.
[ $SECONDS -lt "$LOST_AT" ] || log "D1 was lost before its deletion (${LOST_AFTER}s is short here)"
while [ $SECONDS -lt $((LOST_AT + 5)) ]; do sleep 0.5; done
same "$(region $TILE1)" "$EMPTY" || { shot tile-thermal-after-loss; fail "D1's closed tile changed when D1 was lost"; }
log "D1 lost by the timeline: its closed tile stays empty"

FAILED=0
log "passed"
