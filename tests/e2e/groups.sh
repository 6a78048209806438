#!/usr/bin/env bash
# The resource-management page of the real client from an install tree under
# Xvfb (1600 x 900), driven with xdotool: the super user registers,
# calvia-demo adds D1 to D3 without groups of their own (--no-group), the
# home panel's DeviceManagement tile and then the side menu's Group entry
# open the page behind the wait dialog; its Create Groups by Device Name
# panel makes the groups of D1 and D2 (the service answers exactly two group
# adds) and the tree shows them; D2's group is renamed in place with its
# row's rename icon, and a camera is removed from its encoding-channel node
# (the service answers the rename and the removal); D2's group is dragged
# above D1's (the service answers the new order), and after a restart of the
# client the page shows the same tree, as the service's store holds the
# groups in that order with those names and cameras. Places are read in the
# English texts of the page.
#
#   groups.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
set -euo pipefail

E2E_NAME=groups
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
mkdir -p "$WORK/pictures"

prepare_client_run

# ---- the super user: Calvia starts Brovin, registration, main window -----
open_main_window_as_super_user

# ---- the site devices, added without groups through the service ----------
demo_add_devices D1,D2,D3 3 --no-group
log "site devices added without groups"

away() { xdotool mousemove 0 0; }
click_at() { xdotool mousemove --window "$MAIN_WINDOW" $1 click 1; }

# Places inside the 1280 x 800 main window: the home panel's Device
# management tile, the side menu's Group entry, the page's tool bar and its
# group tree.
DEVICE_TILE="1080 188"
GROUP_ENTRY="${ATELON_E2E_GROUP_ENTRY:-90 110}"
TOOLBAR_AREA="182 80 560 26"
TREE_AREA="182 110 240 300"
CREATE_BY_NAME="581 94"
PANEL_ROW_D1="35 188"
PANEL_ROW_D2="35 203"
PANEL_CONFIRM="72 726"
TREE_ROW1="310 160"
TREE_ROW3="310 200"
TREE_ROW4="310 220"
D2_ROW_X=300
D2_ROW_Y=200
D2_ROW="$D2_ROW_X $D2_ROW_Y"
# The upper half of D1's row once the drag has collapsed the tree.
D1_UPPER_HALF="300 157"
D2_RENAME="404 200"
TITLE_AREA="880 84 240 22"
TABLE_AREA="460 120 800 100"
TABLE_ROW1_CHECK="469 153"
REMOVE_BUTTON="750 94"
BROVIN_LOG="$PREFIX/UserData/Log/Brovin/Brovin.txt"
# The group routes the service answered, one line each: path, method, code.
group_routes() {
  sed -n 's|.*HTTP POST \(/atelon/v1/resourceManagement/[^ ]*\) \[route-[^]]*\] \[\(method-[0-9]\)\].*\[\(code-[0-9-]*\)\].*|\1 \2 \3|p' \
    "$BROVIN_LOG" 2>/dev/null || true
}
# The groups in the service's store, in their order: "name|cameras" a line.
stored_groups() {
  python3 - "$(find "$PREFIX/UserData" -name ServiceData.db -print -quit)" <<'PY'
import sqlite3, sys
db = sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True)
for name, cameras in db.execute(
        "SELECT g.name, (SELECT count(*) FROM elements e WHERE e.group_guid = g.guid) "
        "FROM groups g ORDER BY g.sequence"):
    print("%s|%d" % (name, cameras))
PY
}
route_count() { group_routes | grep -Ec -- "$1" || true; }
GROUP_ADD_OK='^/atelon/v1/resourceManagement/groups method-1 code-0-0$'
GROUP_ADD_ANY='^/atelon/v1/resourceManagement/groups method-1 '
wait_routes() { # pattern count bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($3) * E2E_SLACK))
  until [ "$(route_count "$1")" -ge "$2" ]; do
    [ $SECONDS -lt $end ] || { shot "stuck-$4"; fail "$4: the service logged $(route_count "$1") of $2: $(group_routes | tail -n 5)"; }
    sleep 0.2
  done
}

# ---- 1. the tile opens the device page, the Group entry the group page ----
# The side menu's Group entry from the device page; the group page shows
# behind the wait dialog.
open_group_entry() { # start: first, second
  away
  local device_page tag=""
  [ "$1" = first ] || tag="-$1"
  device_page=$(region $TOOLBAR_AREA)
  click_at "$GROUP_ENTRY"
  away
  wait_changed $TOOLBAR_AREA "$device_page" 60 "the group page of the $1 start"
  shot calvia-group-page$tag
  kill -0 "$CALVIA_PID" || fail "Calvia went away when the group page opened"
  log "group page open ($1 start)"
}
away
HOME=$(region $TOOLBAR_AREA)
click_at "$DEVICE_TILE"
wait_changed $TOOLBAR_AREA "$HOME" 30 "the device page"
shot calvia-device-page
log "device page open"
away
DEVICE_PAGE=$(region $TOOLBAR_AREA)
open_group_entry first

# ---- 2. groups by device name for D1 and D2 --------------------------------
PANEL_AREA="660 40 600 300"
BEFORE=$(region $PANEL_AREA)
click_at "$CREATE_BY_NAME"
away
wait_changed $PANEL_AREA "$BEFORE" 30 "the create-groups-by-device-name panel"
shot calvia-group-by-name-panel
# The panel's device rows (sorted by name: D1, D2, D3) and its Confirm button.
TREE_BEFORE=$(region $TREE_AREA)
click_at "$PANEL_ROW_D1"
click_at "$PANEL_ROW_D2"
click_at "$PANEL_CONFIRM"
away
wait_routes "$GROUP_ADD_OK" 2 60 "the groups of D1 and D2"
wait_changed $TREE_AREA "$TREE_BEFORE" 30 "the new groups in the tree"
shot calvia-groups-by-device-name
[ "$(route_count "$GROUP_ADD_ANY")" -eq 2 ] || fail "more than two groups were asked for"
kill -0 "$CALVIA_PID" || fail "Calvia went away while the groups were made"
log "groups made by device name for D1 and D2"

# ---- 3. D2's group renamed in place ------------------------------------------
# Rows of the tree: D1, its channel node, D2, its channel node; the rename
# icon of D2's row.
ORDER_OK='^/atelon/v1/resourceManagement/groups/[^ /]+ method-1 code-0-0$'
click_at "$D2_RENAME"
sleep 0.5
xdotool key ctrl+a BackSpace
xdotool type --delay 20 "Porch"
xdotool key Return
wait_routes "$ORDER_OK" 1 30 "the rename of D2's group"
shot calvia-group-renamed
log "D2's group renamed in place"

# ---- 4. a camera removed from its encoding-channel node ----------------------
REMOVE_OK='^/atelon/v1/resourceManagement/groups/[^ /]+/elements method-3 code-0-0$'
TITLE_BEFORE=$(region $TITLE_AREA)
click_at "$TREE_ROW4"
away
wait_changed $TITLE_AREA "$TITLE_BEFORE" 30 "the channel node's title"
click_at "$TABLE_ROW1_CHECK"
click_at "$REMOVE_BUTTON"
away
wait_routes "$REMOVE_OK" 1 30 "the removal of a camera"
shot calvia-group-camera-removed
log "a camera removed from the channel node"

# ---- 5. D2's group dragged above D1's ----------------------------------------
# A drag needs a press, then several moves beyond the start distance; the
# drag collapses the tree (D1's row, then D2's), and the drop on the upper
# half of D1's row puts D2's group first.
ORDER_SENT=$(route_count "$ORDER_OK")
TREE_BEFORE=$(region $TREE_AREA)
xdotool mousemove --window "$MAIN_WINDOW" $D2_ROW mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$MAIN_WINDOW" $D2_ROW_X $((D2_ROW_Y - step * 5))
  sleep 0.05
done
xdotool mousemove --window "$MAIN_WINDOW" $D1_UPPER_HALF
sleep 0.2
xdotool mouseup 1
away
wait_routes "$ORDER_OK" $((ORDER_SENT + 1)) 30 "the new order of the groups"
wait_changed $TREE_AREA "$TREE_BEFORE" 30 "the tree in its new order"
shot calvia-groups-reordered
[ "$(route_count "$ORDER_OK")" -eq $((ORDER_SENT + 1)) ] || fail "the drop asked for more than one move"
GROUPS_BEFORE=$(stored_groups)
log "groups at the service: $GROUPS_BEFORE"
[ "$(printf '%s\n' "$GROUPS_BEFORE" | cut -d'|' -f1 | tr '\n' ' ')" = "Porch D1 " ] ||
  fail "the service holds the groups as $GROUPS_BEFORE, not Porch before D1"
# The tree as a fresh page shows it: both groups expanded (the drag
# collapsed them; the Right key opens the current row), the first current.
click_at "$TREE_ROW1"
xdotool key Right
sleep 0.3
click_at "$TREE_ROW3"
xdotool key Right
sleep 0.3
click_at "$TREE_ROW1"
away
sleep 1
TREE_ORDERED=$(region $TREE_AREA)
# The first group's title and cameras in the table.
TITLE_ORDERED=$(region $TITLE_AREA)
TABLE_ORDERED=$(region $TABLE_AREA)
log "D2's group dragged above D1's"

# ---- 6. after a client restart the groups stay as they were --------------------
close_until_quit_dialog "$CALVIA_PID" "$MAIN_WINDOW"
QUIT_WINDOW=$FOUND_WINDOW
read -r QW QH < <(xdotool getwindowgeometry "$QUIT_WINDOW" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
# The quit dialog's Confirm button: the first of the two at its bottom right.
xdotool mousemove --window "$QUIT_WINDOW" $((QW - 170)) $((QH - 28)) click 1
wait_exit "$CALVIA_PID" 60 || fail "Calvia did not end after the quit was confirmed"
CALVIA_PID=""
start_and_log_in 2 "the second start"
# The client brings back its maintenance tab on the device page.
wait_same $TOOLBAR_AREA "$DEVICE_PAGE" 60 "the device page brought back by the second start"
shot calvia-second-start
open_group_entry second
click_at "$TREE_ROW1"
away
wait_same $TREE_AREA "$TREE_ORDERED" 30 "the tree after the restart as before it"
wait_same $TITLE_AREA "$TITLE_ORDERED" 30 "the first group's title after the restart as before it"
wait_same $TABLE_AREA "$TABLE_ORDERED" 30 "the first group's cameras after the restart as before"
shot calvia-groups-after-restart
GROUPS_AFTER=$(stored_groups)
[ "$GROUPS_AFTER" = "$GROUPS_BEFORE" ] || fail "the service holds $GROUPS_AFTER after the restart, not $GROUPS_BEFORE"
log "after the restart: the same tree, and the service holds $GROUPS_AFTER"

FAILED=0
log "passed"
