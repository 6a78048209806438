#!/usr/bin/env bash
# The measuring-rule editor of the real client from an install tree under
# Xvfb, driven with xdotool as a new user would: the super user registers,
# calvia-demo adds D1, D1 plays in a tile and the tile's menu opens the rule
# editor on D1's live picture with its rules. An emissivity out of range is
# refused and writes nothing; Cancel writes nothing; a confirmation writes
# the mode and both rule tables of preset 1 into the site's state, where
# D1's rules are found by name. A rectangle dragged on the picture becomes
# R4 with the alarm condition and temperature typed for it; Confirm shows
# the saved notice and writes it, the service's next push carries it (read
# by calvia-demo), the editor opened again lists it, and a second rule
# renamed R4 is refused and writes nothing, nor does Cancel.
#
#   rules.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there;
# ATELON_E2E_LANGUAGE=1 runs the client in Chinese (0, English, by default).
set -euo pipefail

E2E_NAME=rules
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

# Places inside the 1280 x 800 main window: the home panel's Main view tile;
# on the page the tree's D1 row and a part of the play area (D1's one
# channel then fills it).
MAINVIEW_TILE="268 256"
PAGE_AREA="0 60 1280 700"
D1_ROW="44 118"
TILE1="300 76 470 210"

# ---- 1. the page, D1 in tile 1 -----------------------------------------------
open_live_view_page "$MAINVIEW_TILE" "$PAGE_AREA"
EMPTY=$(region $TILE1)
xdotool mousemove --window "$MAIN_WINDOW" $D1_ROW click --repeat 2 --delay 80 1
away
wait_differs $TILE1 "$EMPTY" 30 "a picture of D1 in tile 1"
log "D1 plays"

# ---- 2. the editor from the tile's menu --------------------------------------
STATE="$PREFIX/UserData/Sim/site-state.json"
written() { [ -f "$STATE" ] && grep -q '"thermometry"' "$STATE"; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }
# The tile's menu entry "Edit temperature rules" and the editor's picture,
# inside the main window.
MENU_ENTRY="647 619"
MENU_AREA="480 600 330 40"
EDITOR_PICTURE="100 120 600 400"
open_editor() {
  local before
  before=$(region $MENU_AREA)
  xdotool mousemove --window "$MAIN_WINDOW" 535 181 click 3
  wait_changed $MENU_AREA "$before" 15 "the tile's menu"
  xdotool mousemove --window "$MAIN_WINDOW" $MENU_ENTRY click 1
  wait_window "$CALVIA_PID" 1130x700 30 "the rule editor"
  EDITOR=$FOUND_WINDOW
  # The live picture moves once the editor's stream has started (and the
  # editor has taken the device's state).
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK)) first
  while :; do
    first=$(region $EDITOR_PICTURE)
    sleep 0.5
    same "$first" "$(region $EDITOR_PICTURE)" || break
    [ $SECONDS -lt $end ] || { shot rules-no-picture; fail "no live picture in the editor within 30s"; }
  done
}
# Places on the 1600 x 900 screen: the editor's emissivity field, Cancel and
# Confirm.
EMISSIVITY="1214 429"
CANCEL="1195 735"
CONFIRM="1297 735"
closed_within() { # seconds
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($1) * E2E_SLACK))
  while viewable "$EDITOR"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.3
  done
}

open_editor
shot rules-editor
log "the rule editor shows D1"

# ---- 3. out of range: refused, nothing written --------------------------------
xdotool mousemove $EMISSIVITY click --repeat 3 1
xdotool type 2.0
xdotool mousemove $CONFIRM click 1
sleep 2
viewable "$EDITOR" || fail "the editor closed on an emissivity of 2.0"
written && fail "an emissivity of 2.0 wrote to the device"
shot rules-range-tip
log "an emissivity out of range is refused"

# ---- 4. Cancel writes nothing ---------------------------------------------------
xdotool mousemove $CANCEL click 1
closed_within 15 || fail "Cancel did not close the editor"
written && fail "Cancel wrote to the device"
log "Cancel writes nothing"

# ---- 5. a confirmation writes the mode and both tables ------------------------
open_editor
xdotool mousemove $CONFIRM click 1
closed_within 30 || { shot rules-not-saved; fail "the editor stayed open after Confirm"; }
python3 - "$STATE" <<'PY' || fail "the site's state lacks D1's saved rules"
import json, sys
state = json.load(open(sys.argv[1]))
found = None
for guid, device in state.get("devices", {}).items():
    channel = device.get("channels", {}).get("1", {})
    if "thermometry" in channel:
        found = channel
if not found:
    sys.exit("no device channel holds written rules")
tables = found["thermometry"].get("1", {})
for table in ("ruleTable", "alarmTable"):
    block = bytes.fromhex(tables.get(table, ""))
    for name in (b"Point1", b"Line1", b"Area1"):
        if name not in block:
            sys.exit("%s of preset 1 lacks %s" % (table, name.decode()))
print("e2e: mode", found.get("roiMode"), "and both tables of preset 1 hold Point1, Line1 and Area1")
PY
log "the confirmation wrote both rule tables"

# ---- 6. a rectangle drawn, its alarm entered, saved ----------------------------
# Places on the screen: the rectangle tool, the alarm condition and the
# alarm temperature, the rule's name; rectangles inside dark parts of the
# picture, away from D1's rules and warm spots. The editor draws the
# selected rule's outline in yellow (the others in green, as the device's
# own picture does), which the picture's palette lacks there.
SELECT_TOOL="1037 193"
RECT_TOOL="1152 193"
NAME_FIELD="1214 236"
CONDITION="1214 278"
ALARM="1203 362"
R4_FROM="264 593"; R4_TO="462 670"; R4_EDGE="300 590 120 7"
R5_FROM="264 154"; R5_TO="440 220"; R5_EDGE="300 151 100 7"
screen_region() { # x y w h -> file name on stdout
  local out
  out=$(mktemp --suffix=.png "$WORK/region.XXXXXX")
  import -display "$DISPLAY" -window root "$out.screen.png"
  convert "$out.screen.png" -crop "${3}x${4}+$1+$2" +repage "$out"
  rm -f "$out.screen.png"
  echo "$out"
}
yellow_in() { # x y w h: the number of selected-outline pixels there
  convert "$(screen_region "$@")" -fx 'r > 0.8 && g > 0.8 && b < 0.3 ? 1 : 0' \
    -format '%[fx:round(mean*w*h)]' info:
}
wait_selected() { # x y w h bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($5) * E2E_SLACK))
  until [ "$(yellow_in "$1" "$2" "$3" "$4")" -ge 20 ]; do
    [ $SECONDS -lt $end ] || { shot "stuck-$6"; fail "$6 within ${5}s"; }
    sleep 0.3
  done
}
drag() { # x1 y1 x2 y2
  xdotool mousemove "$1" "$2" mousedown 1
  xdotool mousemove $((($1 + $3) / 2)) $((($2 + $4) / 2))
  xdotool mousemove "$3" "$4"
  sleep 0.2
  xdotool mouseup 1
}
tables_digest() { python3 -c '
import json, sys
state = json.load(open(sys.argv[1]))
print(json.dumps({g: d.get("channels", {}) for g, d in state.get("devices", {}).items()}, sort_keys=True))
' "$STATE" | sha256sum; }

open_editor
[ "$(yellow_in $R4_EDGE)" -lt 20 ] || fail "the picture has an outline where R4 is to go"
xdotool mousemove $RECT_TOOL click 1
drag $R4_FROM $R4_TO
wait_selected $R4_EDGE 15 "the rectangle drawn"
# The new rule is selected: its alarm condition (the second of the list)
# and its alarm temperature.
xdotool mousemove $CONDITION click 1
sleep 0.5
xdotool key Down Return
xdotool mousemove $ALARM click --repeat 3 1
xdotool type 60.0
xdotool key Tab
shot rules-r4
xdotool mousemove $CONFIRM click 1
wait_notice '^(SaveSuccess|Saved|保存成功)$' 30 "the saved notice"
closed_within 30 || { shot rules-r4-not-saved; fail "the editor stayed open after saving R4"; }
python3 - "$STATE" <<'PY' || fail "the site's state lacks R4"
import json, struct, sys
state = json.load(open(sys.argv[1]))
for device in state.get("devices", {}).values():
    tables = device.get("channels", {}).get("1", {}).get("thermometry", {}).get("1")
    if tables:
        break
else:
    sys.exit("no device channel holds written rules")
rules = bytes.fromhex(tables["ruleTable"])
if b"R4\0" not in rules:
    sys.exit("the rule table of preset 1 lacks R4")
alarms = bytes.fromhex(tables["alarmTable"])
for i in range(40):
    entry = alarms[4 + 112 * i: 4 + 112 * (i + 1)]
    if entry[4:36].split(b"\0")[0] == b"R4":
        condition, alarm = entry[2], struct.unpack_from("<f", entry, 40)[0]
        if condition != 1 or abs(alarm - 60.0) > 0.01:
            sys.exit("R4 is stored with condition %d and alarm %.2f" % (condition, alarm))
        print("e2e: R4 stored in both tables of preset 1, condition 1, alarm 60.0")
        break
else:
    sys.exit("the alarm table of preset 1 lacks R4")
PY
log "R4 saved"
# The service's next pushes carry R4: calvia-demo, logged in beside the
# client, prints the rules of the next real-time temperature push.
(cd "$WORK" && exec "$PREFIX/Client/calvia-demo" --user admin --password-file "$WORK/password" \
   login temps logout) >"$WORK/temps.txt" 2>"$WORK/temps.err" &
DEMO_PID=$!
wait_exit "$DEMO_PID" 120 || fail "calvia-demo did not end within 120s"
DEMO_PID=""
[ "$WAIT_STATUS" -eq 0 ] || fail "calvia-demo exited with $WAIT_STATUS: $(tail -n 3 "$WORK/temps.txt")"
grep -Eq '^temps: RealTempMessage .* rules (.*,)?R4(,|$)' "$WORK/temps.txt" ||
  fail "the next push lacks R4: $(grep '^temps:' "$WORK/temps.txt")"
log "the next push carries R4"

# ---- 7. reopened: R4 is there; a repeated name is refused ----------------------
open_editor
# R4 is one of the editor's rules when the arrow selects it.
xdotool mousemove $SELECT_TOOL click 1
xdotool mousemove 360 630 click 1
wait_selected $R4_EDGE 15 "R4 selected in the editor opened again"
log "the editor opened again lists R4"
BEFORE=$(tables_digest)
xdotool mousemove $RECT_TOOL click 1
drag $R5_FROM $R5_TO
wait_selected $R5_EDGE 15 "the second rectangle drawn"
xdotool mousemove $NAME_FIELD click --repeat 3 1
xdotool key ctrl+a
xdotool type R4
xdotool key Tab
xdotool mousemove $CONFIRM click 1
wait_notice '^(NameAlreadyExists|.*name already exists.*|名称已存在。?)$' 15 "the repeated-name tip"
shot rules-repeated-name
viewable "$EDITOR" || fail "the editor closed on a repeated name"
[ "$(tables_digest)" = "$BEFORE" ] || fail "a repeated name wrote to the device"
log "a repeated name is refused and writes nothing"
xdotool mousemove $CANCEL click 1
closed_within 15 || fail "Cancel did not close the editor"
[ "$(tables_digest)" = "$BEFORE" ] || fail "Cancel after edits wrote to the device"
log "Cancel after edits writes nothing"

# ---- 7. a camera in temperature display mode: its own settings kept --------
# D1's tile switched to the temperature table through its display-mode menu;
# the editor opened from the table's menu starts its own stream (its live
# picture moves) and takes D1's state; Confirm leaves D1's channel settings
# (alert and alarm temperatures, distance, emissivity) as the device has
# them. Places as in the tile's menu: the display-mode row, its sub-menu and
# its "Temperatures" row; over the table the menu opens higher, its
# rule-editor row under the display-mode row.
DISPLAY_MODE_ROW="580 190 150 30"
ENTRY_DISPLAY_MODE="647 256"
SUB_ROW="780 245 100 50"
SUB_TEMPERATURE="830 284"
TABLE_HEADER="300 70 470 20"
TABLE_MENU_AREA="580 165 150 25"
TABLE_MENU_RULES="647 362"
channel_settings() {
  python3 - "$STATE" "$ATELON_SIM_SITE" <<'PY'
import json, os, sys
state_path, site_path = sys.argv[1:]
site = json.load(open(site_path))
d1 = [d for d in site["devices"] if d["id"] == "D1"][0]
basic = dict(d1["channels"][0].get("basic", {}))
if os.path.exists(state_path):
    written = json.load(open(state_path)).get("devices", {}).get(d1["guid"], {})
    basic.update(written.get("channels", {}).get("1", {}).get("basic", {}))
print("alert %.1f alarm %.1f distance %.1f emissivity %.2f"
      % (basic.get("alert", 0), basic.get("alarm", 0), basic.get("distance", 0), basic.get("emissivity", 0)))
PY
}
SETTINGS_BEFORE=$(channel_settings)
log "D1's channel before: $SETTINGS_BEFORE"
before=$(region $DISPLAY_MODE_ROW)
xdotool mousemove --window "$MAIN_WINDOW" 535 181 click 3
wait_changed $DISPLAY_MODE_ROW "$before" 60 "the tile's menu"
before=$(region $SUB_ROW)
click_at $ENTRY_DISPLAY_MODE
wait_changed $SUB_ROW "$before" 60 "the display-mode sub-menu"
HEADER=$(region $TABLE_HEADER)
click_at $SUB_TEMPERATURE
away
wait_changed $TABLE_HEADER "$HEADER" 60 "the temperature table in tile 1"
shot rules-table-mode
log "D1's tile shows the temperature table"
before=$(region $TABLE_MENU_AREA)
xdotool mousemove --window "$MAIN_WINDOW" 535 181 click 3
wait_changed $TABLE_MENU_AREA "$before" 60 "the table's menu"
shot rules-table-menu
click_at $TABLE_MENU_RULES
wait_window "$CALVIA_PID" 1130x700 60 "the rule editor over the temperature table"
EDITOR=$FOUND_WINDOW
end=$((E2E_WAIT_AT = LINENO, SECONDS + (60) * E2E_SLACK))
while :; do
  first=$(region $EDITOR_PICTURE)
  sleep 0.5
  same "$first" "$(region $EDITOR_PICTURE)" || break
  [ $SECONDS -lt $end ] || { shot rules-table-no-picture; fail "no live picture in the editor of a table tile within 60s"; }
done
shot rules-table-editor
log "the editor of a table tile plays D1 live"
xdotool mousemove $CONFIRM click 1
closed_within 60 || { shot rules-table-not-saved; fail "the editor of a table tile stayed open after Confirm"; }
SETTINGS_AFTER=$(channel_settings)
[ "$SETTINGS_AFTER" = "$SETTINGS_BEFORE" ] \
  || fail "Confirm on a table tile changed D1's channel: $SETTINGS_BEFORE -> $SETTINGS_AFTER"
log "Confirm on a table tile keeps D1's channel: $SETTINGS_AFTER"

FAILED=0
