#!/usr/bin/env bash
# The alarm log page of the real client from an install tree under Xvfb
# (1600 x 900), driven with xdotool as a new user would: the super user
# registers, calvia-demo adds D1 with alarm picture saving on, the home
# panel's alarm tile opens the alarm centre; after two of D1's alarms (its
# hot spot crosses the alarm value every 20 s) the side menu's alarm log
# entry opens the query page, D1's camera is checked in the source tree and
# "Search" lists today's alarms of the run; the first row shows its picture.
# Two rows checked and exported with their pictures into a file chosen in
# the save dialog give the CSV and the rows' picture files.
#
#   alarm-log.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there;
# ATELON_E2E_DOCS=DIR also writes alarm-log.png (alarm-log-zh.png in
# Chinese) there; ATELON_E2E_LANGUAGE=1 runs the client in Chinese.
set -euo pipefail

E2E_NAME=alarm-log
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"

prepare_client_run
set_client_language

# ---- the super user: Calvia starts Brovin, registration, main window -----
open_main_window_as_super_user
demo_add_devices D1 1
log "site device added"

docs_shot() { # name
  shot "$1"
  if [ -n "${ATELON_E2E_DOCS:-}" ]; then
    mkdir -p "$ATELON_E2E_DOCS"
    cp "$SHOTS/$1.png" "$ATELON_E2E_DOCS/$1.png"
  fi
}

# Places inside the 1280 x 800 main window: the home panel's alarm tile; on
# the alarm centre page its side menu's alarm log entry, the source tree's
# first group's check box and arrow, the search button, the results; the
# first two rows' check boxes and the "Export" button; on the export panel
# the path field's button and the panel's "Export".
ALARM_TILE="627 255"
ENTRY_ALARM_LOG="65 108"
PAGE_AREA="210 90 1060 700"
D1_GROUP_CHECK="245 275"
D1_GROUP_EXPAND="224 275"
SEARCH_BUTTON="333 769"
RESULTS_AREA="480 100 780 680"
ROW1_CHECK="485 151"
ROW2_CHECK="485 166"
EXPORT_BUTTON="517 94"
BROWSE_BUTTON="1149 132"
PANEL_EXPORT="967 336"

# ---- 1. the alarm centre, and two of D1's alarms -----------------------------
away
BEFORE=$(region $PAGE_AREA)
click_at "$ALARM_TILE"
away
wait_changed $PAGE_AREA "$BEFORE" 30 "the alarm centre page"
# Until the service has stored two of D1's alarms with their pictures: the
# search below must find both rows. On a loaded machine the second comes late.
stored_alarms_with_pictures() {
  python3 - "$(find "$PREFIX/UserData" -name ServiceData.db -print -quit)" <<'PY'
import sqlite3, sys
try:
    db = sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True, timeout=5)
    (n,) = db.execute("SELECT COUNT(DISTINCT a.guid) FROM alarms a JOIN alarm_pictures p ON p.alarm_guid = a.guid"
                      " WHERE a.device_name = 'D1' AND p.code = '0-0' AND p.picture_id != ''").fetchone()
    print(n)
except Exception:
    print(0)
PY
}
end=$((E2E_WAIT_AT = LINENO, SECONDS + (90) * E2E_SLACK))
until [ "$(stored_alarms_with_pictures)" -ge 2 ]; do
  [ $SECONDS -lt $end ] || { shot stuck-alarms; fail "the service did not store two of D1's alarms with pictures"; }
  sleep 0.5
done
shot alarm-centre-menu
log "alarm centre open, alarms raised"

# ---- 2. the alarm log page ------------------------------------------------------
BEFORE=$(region $PAGE_AREA)
click_at "$ENTRY_ALARM_LOG"
away
wait_changed $PAGE_AREA "$BEFORE" 30 "the alarm log page"
sleep 1
shot alarm-log-page
# The group of D1's channels checked: its camera is checked with it.
click_at "$D1_GROUP_CHECK"
sleep 0.5
click_at "$D1_GROUP_EXPAND"
sleep 0.5
shot alarm-log-tree
BEFORE=$(region $RESULTS_AREA)
click_at "$SEARCH_BUTTON"
away
wait_changed $RESULTS_AREA "$BEFORE" 30 "the search results"
sleep 2
docs_shot "alarm-log$ZH"

# ---- 3. two rows checked, "Export" with their pictures ---------------------------
click_at "$ROW1_CHECK"
click_at "$ROW2_CHECK"
sleep 0.5
click_at "$EXPORT_BUTTON"
away
sleep 1.5
shot alarm-log-export-panel
# The path chosen in the save dialog of the path field's button.
EXPORT_DIR="$WORK/export"
mkdir -p "$EXPORT_DIR"
PANEL_FOCUS=$(xdotool getwindowfocus)
click_at "$BROWSE_BUTTON"
# The save dialog takes the keyboard focus once it stands, and gives it back
# when it closes.
wait_focus_leaves "$PANEL_FOCUS" 30 "the save dialog"
SAVE_FOCUS=$(xdotool getwindowfocus)
shot alarm-log-save-dialog
xdotool type --delay 20 "$EXPORT_DIR/alarms.csv"
xdotool key Return
wait_focus_leaves "$SAVE_FOCUS" 30 "the save dialog's close"
# The focus comes back before the dialog has left the screen; a click meant
# for the panel below would still reach the dialog.
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
while xwininfo -id "$SAVE_FOCUS" 2>/dev/null | grep -q IsViewable; do
  [ $SECONDS -lt $end ] || { shot stuck-save-dialog; fail "the save dialog stayed on screen"; }
  sleep 0.2
done
# The main window takes the focus back once the dialog's modal run has ended;
# a click before that is refused by the modality. Where it does not come
# back, the lost click is made good below.
wait_focus_returns "$PANEL_FOCUS" 10 || log "the focus did not come back to the main window"
sleep 0.5
shot alarm-log-path-chosen
click_at "$PANEL_EXPORT"
away
# A click that the window system lost starts nothing: no wait dialog, no file.
# Once the export runs, its wait dialog takes a second click, and after it the
# file is there, so clicking once more is only done when neither happened.
end=$((E2E_WAIT_AT = LINENO, SECONDS + (15) * E2E_SLACK))
while [ ! -f "$EXPORT_DIR/alarms.csv" ] && [ $SECONDS -lt $end ]; do
  sleep 0.5
done
if [ ! -f "$EXPORT_DIR/alarms.csv" ]; then
  shot alarm-log-export-click-lost
  log "no export after the click; clicking Export once more"
  click_at "$PANEL_EXPORT"
  away
fi
end=$((E2E_WAIT_AT = LINENO, SECONDS + (60) * E2E_SLACK))
until [ -f "$EXPORT_DIR/alarms.csv" ] && [ "$(ls "$EXPORT_DIR/alarms" 2>/dev/null | grep -c '\.jpg$')" -ge 2 ]; do
  [ $SECONDS -lt $end ] || { shot stuck-export; fail "no CSV with two pictures in $EXPORT_DIR"; }
  sleep 0.5
done
sleep 1
shot alarm-log-exported
LINES=$(wc -l <"$EXPORT_DIR/alarms.csv")
[ "$LINES" -eq 3 ] || fail "the CSV holds $LINES lines, not the header and the two rows: $(cat "$EXPORT_DIR/alarms.csv")"
if [ -z "$ZH" ]; then
  head -n1 "$EXPORT_DIR/alarms.csv" | grep -q '^Picture path,No\.,Device name,Event type,Event time,Current group,Object name,Event details' \
    || fail "the CSV's header: $(head -n1 "$EXPORT_DIR/alarms.csv")"
fi
while IFS= read -r png; do
  [ -s "$png" ] || fail "the CSV lists $png, which is not there"
done < <(tail -n 2 "$EXPORT_DIR/alarms.csv" | cut -d, -f1)
log "two rows exported with their pictures: $(ls "$EXPORT_DIR/alarms" | tr '\n' ' ')"

FAILED=0
log "PASSED"
