#!/usr/bin/env bash
# Devices added at once while the live-view page is open reach its tree,
# in the real client from an install tree under Xvfb (1600 x 900), driven
# with xdotool as an operator would: the super user registers, opens the
# live-view page from the home panel, then the device page's Online device
# pane lists the site's devices, five are checked and added in one go with
# their groups; back on the live-view page the tree shows the five groups
# and the search finds a channel of the last one. The client reports no
# broken item model on the way.
#
#   tree-adds.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there;
# ATELON_E2E_LANGUAGE=1 runs the client in Chinese (0, English, by default).
set -euo pipefail

E2E_NAME=tree-adds
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"

prepare_client_run
set_client_language

# D3 answers the discovery too, and D7 names no cloud domain (it would be
# added through the cloud, which the site lacks): with D1, D2, D5 and D7
# five active devices stand in the pane that are added directly (D6 is
# inactive).
python3 - "$ATELON_SIM_SITE" <<'PY'
import json, sys
path = sys.argv[1]
site = json.load(open(path))
for d in site["devices"]:
    if d["id"] == "D3":
        d["discoverable"] = True
    if d["id"] == "D7":
        d["cloudDomains"] = ""
json.dump(site, open(path, "w"), indent=1)
PY

open_main_window_as_super_user
BROVIN_LOG="$PREFIX/UserData/Log/Brovin/Brovin.txt"
# The client's output and its log, where Qt's warnings end up.
CLIENT_OUTPUT=("$WORK/calvia-1.log" "$PREFIX/UserData/Log/Varnok Atelon/Varnok Atelon.txt")

# The devices the service has added, one line each.
add_count() { grep -c 'Device added\. \[by-' "$BROVIN_LOG" 2>/dev/null || true; }
# Empties the field at X Y of WINDOW and types TEXT into it.
type_in() { # window "x y" text
  xdotool mousemove --window "$1" $2 click 1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 10 "$3"
}
# The first of the two buttons at the right end of a dialog's bottom bar.
confirm_in() { # window
  local size w h
  size=$(xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
  read -r w h <<<"$size"
  xdotool mousemove --window "$1" $((w - 170)) $((h - 28)) click 1
}
# The text shown for KEY of CONTEXT: its translation, or the key where the
# translation is missing; as an extended regular expression.
shown_text() { # context key
  python3 - "$TS" "$1" "$2" <<'PY'
import re, sys, xml.etree.ElementTree as ET
ts, context, key = sys.argv[1:4]
text = key
for c in ET.parse(ts).iter("context"):
    if c.findtext("name") == context:
        for m in c.iter("message"):
            if m.findtext("source") == key and (m.findtext("translation") or "").strip():
                text = m.findtext("translation").strip()
print("(%s|%s)" % tuple(re.sub(r'([][.*+?{}()|^$\\])', r'\\\1', t) for t in (key, text)))
PY
}

# Places inside the 1280 x 800 main window: the home panel's Main view and
# Device management tiles, the tab bar's home button; on the live-view page
# the tree and the search field above it; on the device page its Online
# device button, the pane's table with one row per found device (sorted by
# address: D1, D2, D3, D5, D6, D7) and the pane's Add button.
MAINVIEW_TILE="268 256"
DEVICE_TILE="1080 188"
HOME_BUTTON="26 51"
PAGE_AREA="0 60 1280 700"
TREE_AREA="5 100 280 560"
SEARCH_FIELD="140 85"
TOOLBAR_AREA="182 80 560 26"
ONLINE_BUTTON="351 92"
PANE_TABLE_AREA="190 585 1090 150"
PANE_ADD="1113 739"
PANE_ROWS="226 597|226 612|226 627|226 642|226 672"

# ---- 1. the live-view page opens, its tree empty ----------------------------
open_live_view_page "$MAINVIEW_TILE" "$PAGE_AREA"
sleep 2
shot tree-adds-empty$ZH
EMPTY_TREE=$(region $TREE_AREA)
log "live-view page open"

# ---- 2. the device page's pane lists the site's devices ---------------------
click_at "$HOME_BUTTON"
away
HOME=$(region $TOOLBAR_AREA)
click_at "$DEVICE_TILE"
wait_changed $TOOLBAR_AREA "$HOME" 60 "the device page"
BEFORE=$(region $PANE_TABLE_AREA)
click_at "$ONLINE_BUTTON"
away
wait_changed $PANE_TABLE_AREA "$BEFORE" 60 "the pane's found devices"
# Every discoverable device of the site has answered once the table holds
# its sixth row.
end=$((SECONDS + (60) * E2E_SLACK))
SIXTH="190 665 1090 14"
EMPTY_ROW=$(region 190 700 1090 14)
until ! same "$(region $SIXTH)" "$EMPTY_ROW"; do
  [ $SECONDS -lt $end ] || { shot stuck-pane; fail "the pane did not list six devices"; }
  sleep 0.3
done
wait_window_settled "$MAIN_WINDOW" 20 "the online device pane"
shot tree-adds-pane$ZH
log "the pane lists the site's devices"

# ---- 3. five devices checked and added in one go ----------------------------
IFS='|' read -r -a rows <<<"$PANE_ROWS"
for row in "${rows[@]}"; do
  click_at "$row"
done
click_at "$PANE_ADD"
BATCH_NAME="^$(shown_text clientframework::AddDeviceDialogTavoBatch Add)\$"
wait_named_window "$CALVIA_PID" "$BATCH_NAME" 60
BATCH=$FOUND_WINDOW
type_in "$BATCH" "247 72" admin
type_in "$BATCH" "247 116" Atelon12345
shot tree-adds-batch$ZH
confirm_in "$BATCH"
end=$((SECONDS + (90) * E2E_SLACK))
until [ "$(add_count)" -ge 5 ]; do
  [ $SECONDS -lt $end ] || { shot stuck-adds; fail "the service added $(add_count) of the five devices"; }
  sleep 0.3
done
sleep 2
shot tree-adds-list$ZH
log "five devices added"

# ---- 4. back on the live-view page its tree shows them ----------------------
click_at "$HOME_BUTTON"
away
wait_window_settled "$MAIN_WINDOW" 20 "the home page"
click_at "$MAINVIEW_TILE"
away
wait_differs $TREE_AREA "$EMPTY_TREE" 60 "the added devices' groups in the tree"
# Then two looks two seconds apart must agree.
SHOWN=$(region $TREE_AREA)
end=$((SECONDS + (30) * E2E_SLACK))
while :; do
  sleep 2
  NEXT=$(region $TREE_AREA)
  same "$NEXT" "$SHOWN" && break
  SHOWN=$NEXT
  [ $SECONDS -lt $end ] || fail "the tree did not settle within 30s"
done
shot tree-adds-tree$ZH
# The search selects the row it finds, one keystroke after another: after
# D1's address the whole address of D7, added last, selects another row,
# and then IP2, a channel of D3 added in the middle, another one again.
settled_tree() {
  local shown next end=$((SECONDS + (30) * E2E_SLACK))
  shown=$(region $TREE_AREA)
  while :; do
    sleep 1.5
    next=$(region $TREE_AREA)
    same "$next" "$shown" && break
    shown=$next
    [ $SECONDS -lt $end ] || fail "the tree did not settle within 30s"
  done
  printf '%s' "$shown"
}
search_for() { # text
  click_at "$SEARCH_FIELD"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "$1"
  away
}
search_for 127.0.10.11
FOUND=$(settled_tree)
for text in 127.0.10.17 IP2; do
  search_for "$text"
  NEXT=$(settled_tree)
  ! same "$NEXT" "$FOUND" || { shot stuck-search; fail "the search did not find $text in the tree"; }
  FOUND=$NEXT
done
wait_window_settled "$MAIN_WINDOW" 20 "the searched tree"
shot tree-adds-search$ZH
if grep -qs "invalid inserted rows" "${CLIENT_OUTPUT[@]}"; then
  fail "the client's tree models broke: $(grep -hs -m1 "invalid inserted rows" "${CLIENT_OUTPUT[@]}")"
fi
log "the tree shows the added devices and the search finds their channels"
FAILED=0
