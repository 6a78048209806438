#!/usr/bin/env bash
# Channels moved between groups in the real client from an install tree
# under Xvfb (1600 x 900), driven with xdotool as an administrator would:
# the super user registers and calvia-demo adds D2 without a group of its
# own (--no-group). On the group page a group "Yard" is made, and the import
# panel, switched to its thumbnails, shows D2's two channels with their
# rendered pictures; both are ticked and imported. The second is dragged
# above the first, the other one removed from "Yard" and imported from the
# panel's device tree into a second group "Gate". The camera editor of the
# camera left in "Yard" sets "Sub-stream" and copies it to the camera in
# "Gate" (the copy writes the stream type; the target keeps its automatic
# switching). After each step the service's store holds the groups, their
# cameras in order and the cameras' stream settings as the client showed
# them.
#
#   channels.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there;
# ATELON_E2E_LANGUAGE=1 runs the client in Chinese (0, English, by default),
# its grabs of the thumbnails and of the editor named with "-zh".
set -euo pipefail

E2E_NAME=channels
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
prepare_client_run
set_client_language
ZH=""
[ "$LANGUAGE" = 1 ] && ZH=-zh

# ---- the super user: Calvia starts Brovin, registration, main window -----
open_main_window_as_super_user

# ---- D2, added without a group of its own through the service ------------
demo_add_devices D2 1 --no-group
log "D2 added without a group"

# Places inside the 1280 x 800 main window. The home panel's Device
# management tile and the side menu's Group entry; the page's Add group
# and Import buttons (their places differ with the language's texts), its
# group tree's rows (the first group, its encoding-channel node, the second
# group, its node) and the first row's Modify icon in the camera table.
DEVICE_TILE="1098 196"
GROUP_ENTRY="90 110"
if [ "$LANGUAGE" = 1 ]; then
  ADD_GROUP="${ATELON_E2E_ADD_GROUP:-265 94}"
  IMPORT_BUTTON="${ATELON_E2E_IMPORT_BUTTON:-615 94}"
else
  ADD_GROUP="271 94"
  IMPORT_BUTTON="655 94"
fi
YARD_CHANNELS="330 181"
GATE_CHANNELS="330 220"
CAMERA_MODIFY="1220 152"
PAGE_AREA="182 110 1098 640"
# The import panel: its view switch, the first two thumbnails' ticks and
# pictures, its Import and Close buttons; its element list (rows 24 apart,
# the Remove icon at the row's right end); the device tree's first channel.
SWITCH_VIEW="1221 174"
TICK_1="732 242"
TICK_2="863 242"
PICTURE_1="726 245 108 70"
PICTURE_2="854 245 108 70"
THUMBNAILS_AREA="640 195 620 560"
IMPORT_SELECT="761 732"
CLOSE_PANEL="862 732"
ELEMENT_X=560
ELEMENT_ROW0=162
ELEMENT_ROW1=186
ELEMENT_REMOVE_X=678
ELEMENTS_AREA="460 150 215 100"
TREE_FIRST_CHANNEL="765 252"
DEVICE_TREE_AREA="640 225 620 100"
# The camera editor: its video stream list, Copy to and OK.
EDITOR_AREA="0 100 600 560"
VIDEO_STREAM="347 437"
EDITOR_COPY="383 613"
EDITOR_OK="275 613"

# The service's store.
store() { find "$PREFIX/UserData" -name ServiceData.db -print -quit; }
# The groups in the service's store, in their order, each with its cameras
# in their order: "group:camera,camera" joined by "|".
stored_groups() {
  python3 - "$(store)" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True, timeout=5)
out = []
for guid, name in db.execute("SELECT guid, name FROM groups ORDER BY sequence"):
    cameras = [n for (n,) in db.execute(
        "SELECT name FROM elements WHERE group_guid = ? AND type = 1 ORDER BY sequence", (guid,))]
    out.append("%s:%s" % (name, ",".join(cameras)))
print("|".join(out))
PY
}
# The stream settings the store holds for the camera NAME: "streamType
# enableAutoSwitchStreamType", or "-" when it holds none.
stored_stream() { # name
  python3 - "$(store)" "$1" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True, timeout=5)
row = db.execute("SELECT ext_info FROM elements WHERE name = ?", (sys.argv[2],)).fetchone()
try:
    info = json.loads(row[0]).get("cameraExtInfo", {}) if row and row[0] else {}
except ValueError:
    info = {}
print("%s %s" % (info.get("streamType", "-"), str(info.get("enableAutoSwitchStreamType", "-")).lower()))
PY
}
# Until the store holds EXPECTED (compared by COMMAND with its arguments).
wait_store() { # expected bound what command...
  local expected=$1 bound=$2 what=$3 now=""
  shift 3
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (bound) * E2E_SLACK))
  while [ $SECONDS -lt $end ]; do
    now=$("$@" 2>/dev/null || true)
    [ "$now" = "$expected" ] && { log "$what: the service holds $now"; return 0; }
    sleep 0.3
  done
  shot "stuck-$what"
  fail "$what: the service holds \"$now\", not \"$expected\""
}
# The number of colours in a picture: a rendered channel picture has
# hundreds, the no-picture image a handful.
colours() { identify -format '%k' "$1"; }
# The main window cut from the screen into SHOTS.
window_shot() { # name
  mv "$(region 0 0 1280 800)" "$SHOTS/$1$ZH.png"
  log "screenshot $1$ZH"
}
# A drag in the main window from "X Y" to "X Y2", in small steps past the
# start distance.
drag_up() { # x y y2
  local y
  xdotool mousemove --window "$MAIN_WINDOW" "$1" "$2" mousedown 1
  sleep 0.2
  for ((y = $2 - 4; y > $3; y -= 4)); do
    xdotool mousemove --window "$MAIN_WINDOW" "$1" "$y"
    sleep 0.05
  done
  xdotool mousemove --window "$MAIN_WINDOW" "$1" "$3"
  sleep 0.3
  xdotool mouseup 1
}
# A new group: Add group opens the new group's name in place, NAME is typed
# over it.
add_group() { # name expected-store
  click_at $ADD_GROUP
  sleep 1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "$1"
  xdotool key Return
  away
  wait_store "$2" 30 "the group $1" stored_groups
}
# The page's Import button opens the import panel of the current group.
open_import_panel() { # what
  local before
  away
  before=$(region $PAGE_AREA)
  click_at $IMPORT_BUTTON
  away
  wait_changed $PAGE_AREA "$before" 30 "$1"
}

# ---- the group page ------------------------------------------------------
away
BEFORE=$(region $PAGE_AREA)
click_at $DEVICE_TILE
away
wait_changed $PAGE_AREA "$BEFORE" 30 "the device page"
BEFORE=$(region $PAGE_AREA)
click_at $GROUP_ENTRY
away
wait_changed $PAGE_AREA "$BEFORE" 60 "the group page"
log "group page open"

# ---- 1. "Yard" gets D2's two channels by their thumbnails -----------------
add_group Yard "Yard:"
click_at $YARD_CHANNELS
open_import_panel "the import panel of Yard"
BEFORE=$(region $THUMBNAILS_AREA)
click_at $SWITCH_VIEW
away
wait_changed $THUMBNAILS_AREA "$BEFORE" 30 "the thumbnails"
# The pictures come in from the pool and the group reloads: both
# thumbnails show a rendered picture, not the no-picture image.
end=$((E2E_WAIT_AT = LINENO, SECONDS + (40) * E2E_SLACK))
until [ "$(colours "$(region $PICTURE_1)")" -gt 120 ] && [ "$(colours "$(region $PICTURE_2)")" -gt 120 ]; do
  [ $SECONDS -lt $end ] || { shot stuck-pictures; fail "the thumbnails show no rendered pictures within 40s"; }
  sleep 0.5
done
sleep 0.5
window_shot channels-thumbnails
log "the thumbnails show D2's rendered pictures ($(colours "$(region $PICTURE_1)") and $(colours "$(region $PICTURE_2)") colours)"
click_at $TICK_1
click_at $TICK_2
click_at $IMPORT_SELECT
away
wait_store "Yard:Optical,Thermal" 30 "the thumbnails' import" stored_groups

# ---- 2. the second camera dragged above the first --------------------------
click_at $ELEMENT_X $ELEMENT_ROW1
drag_up $ELEMENT_X $ELEMENT_ROW1 $((ELEMENT_ROW0 - 4))
away
wait_store "Yard:Thermal,Optical" 30 "the drag of Thermal above Optical" stored_groups

# ---- 3. Optical out of "Yard" and into "Gate" ------------------------------
# The row's icons show on the selected row.
click_at $ELEMENT_X $ELEMENT_ROW1
sleep 0.3
click_at $ELEMENT_REMOVE_X $ELEMENT_ROW1
away
wait_store "Yard:Thermal" 30 "the removal of Optical" stored_groups
click_at $CLOSE_PANEL
sleep 1
add_group Gate "Yard:Thermal|Gate:"
click_at $GATE_CHANNELS
open_import_panel "the import panel of Gate"
# Back to the device tree: D2 with both channels, none held by "Gate".
BEFORE=$(region $DEVICE_TREE_AREA)
click_at $SWITCH_VIEW
away
wait_changed $DEVICE_TREE_AREA "$BEFORE" 30 "the device tree"
click_at $TREE_FIRST_CHANNEL
click_at $IMPORT_SELECT
away
wait_store "Yard:Thermal|Gate:Optical" 30 "the import of Optical into Gate" stored_groups
click_at $CLOSE_PANEL
sleep 1

# ---- 4. Thermal's editor: Sub-stream, copied to Optical ---------------------
BEFORE_COPY=$(stored_stream Optical)
[ "$BEFORE_COPY" != "1 false" ] || fail "Optical is on the sub-stream before the copy"
log "Optical's stream before the copy: $BEFORE_COPY"
click_at $YARD_CHANNELS
sleep 1
BEFORE=$(region $EDITOR_AREA)
click_at $CAMERA_MODIFY
away
wait_changed $EDITOR_AREA "$BEFORE" 30 "the camera editor"
# The list's entries: main stream, sub-stream, automatic (current).
click_at $VIDEO_STREAM
sleep 0.5
xdotool key Up Return
away
sleep 0.5
window_shot camera-editor
click_at $EDITOR_COPY
poll_window "$CALVIA_PID" 650x500 30 || { shot stuck-copy; fail "no copy dialog within 30s"; }
COPY_DIALOG=$FOUND_WINDOW
sleep 0.5
shot camera-copy-dialog$ZH
# Its target tree: Yard (Thermal is the edited camera, not offered), Gate
# and Gate's Optical; then Confirm.
xdotool mousemove --window "$COPY_DIALOG" 65 185 click 1
sleep 0.3
xdotool mousemove --window "$COPY_DIALOG" 479 472 click 1
end=$((E2E_WAIT_AT = LINENO, SECONDS + (15) * E2E_SLACK))
while xwininfo -id "$COPY_DIALOG" 2>/dev/null | grep -q IsViewable; do
  [ $SECONDS -lt $end ] || { shot stuck-copy; fail "the copy dialog stayed open"; }
  sleep 0.2
done
click_at $EDITOR_OK
away
wait_store "1 false" 30 "Thermal's sub-stream" stored_stream Thermal
# A copy carries the stream type, not the edited camera's automatic
# switching: Optical keeps its own (on, as the service keeps it by default).
wait_store "1 true" 30 "the sub-stream copied to Optical" stored_stream Optical

# ---- 5. the service holds all of it ------------------------------------------
FINAL=$(stored_groups)
[ "$FINAL" = "Yard:Thermal|Gate:Optical" ] || fail "the service holds $FINAL at the end"
kill -0 "$CALVIA_PID" || fail "Calvia went away"
log "the service holds $FINAL, both cameras with the sub-stream"

FAILED=0
log "passed"
