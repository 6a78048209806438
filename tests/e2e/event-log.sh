#!/usr/bin/env bash
# The device event log page of the real client from an install tree under
# Xvfb (1600 x 900), driven with xdotool as a new user would: the super user
# registers, calvia-demo adds D1, the home panel's alarm tile opens the alarm
# centre; its "DiagnosticEventQueName" entry shows the event log page, built
# on that first show; with D1's group checked, "Search" lists today's records
# of D1's event log (its seeds, one an hour and more, since midnight), newest
# first; "ExportAll" slides the export panel in over the main window's right
# edge, and a path typed into it receives the CSV: the title row and one line
# a record, the newest first.
#
#   event-log.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there;
# ATELON_E2E_DOCS=DIR also writes event-log.png there (event-log-zh.png with
# ATELON_E2E_LANGUAGE=1, the client in Chinese).
set -euo pipefail

E2E_NAME=event-log
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"

prepare_client_run
set_client_language

open_main_window_as_super_user
demo_add_devices D1 1
log "D1 added"

docs_shot() { # name
  shot "$1"
  if [ -n "${ATELON_E2E_DOCS:-}" ]; then
    mkdir -p "$ATELON_E2E_DOCS"
    cp "$SHOTS/$1.png" "$ATELON_E2E_DOCS/$1.png"
  fi
}

# Places inside the 1280 x 800 main window: the home panel's alarm tile, the
# alarm centre's side menu entry of the event log page, on that page the
# group row's check box of the tree, the search button, the result table,
# the export button; on the export panel its path field and export button.
ALARM_TILE="627 255"
EVENT_ENTRY="${E2E_EVENT_ENTRY:-87 133}"
PAGE_AREA="220 90 1040 690"
GROUP_CHECK="${E2E_GROUP_CHECK:-244 340}"
SEARCH_BTN="${E2E_SEARCH_BTN:-340 760}"
TABLE_AREA="${E2E_TABLE_AREA:-500 170 760 400}"
EXPORT_BTN="${E2E_EXPORT_BTN:-537 94}"
EXPORT_PATH="${E2E_EXPORT_PATH:-1000 94}"
EXPORT_GO="${E2E_EXPORT_GO:-962 160}"

# ---- 1. the alarm centre and its event log page ------------------------------
away
BEFORE=$(region $PAGE_AREA)
click_at "$ALARM_TILE"
away
wait_changed $PAGE_AREA "$BEFORE" 30 "the alarm centre tab"
shot event-alarm-centre
BEFORE=$(region $PAGE_AREA)
click_at "$EVENT_ENTRY"
away
wait_changed $PAGE_AREA "$BEFORE" 30 "the event log page"
shot event-log-empty
log "event log page shown"

# ---- 2. D1 checked, the search lists its event log -----------------------------
click_at "$GROUP_CHECK"
sleep 0.5
shot event-log-checked
BEFORE=$(region $TABLE_AREA)
click_at "$SEARCH_BTN"
away
wait_changed $TABLE_AREA "$BEFORE" 60 "D1's event log rows"
sleep 1
docs_shot "event-log$ZH"
log "D1's event log listed"

# ---- 3. exported to CSV --------------------------------------------------------
CSV="$WORK/events.csv"
click_at "$EXPORT_BTN"
sleep 1.5
shot event-log-export
click_at "$EXPORT_PATH"
xdotool type --delay 20 "$CSV"
sleep 0.3
shot event-log-path
click_at "$EXPORT_GO"
away
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
until [ -s "$CSV" ]; do
  [ $SECONDS -lt $end ] || { shot stuck-export; fail "no CSV at $CSV"; }
  sleep 0.3
done
sleep 1
shot event-log-exported
# The title row: the table's seven titles after "No.", in the language shown.
[ "$(head -n 1 "$CSV" | tr ',' '\n' | wc -l)" -eq 7 ] || fail "no title row of seven titles: $(head -n 1 "$CSV")"
ROWS=$(($(wc -l <"$CSV") - 1))
[ "$ROWS" -gt 0 ] || fail "no record in the CSV"
# Newest first: the time column never grows down the file.
tail -n +2 "$CSV" | cut -d, -f1 | sort -c -r || fail "the CSV is not newest first"
LOGIN="Remote: log in"
[ "$LANGUAGE" = 1 ] && LOGIN="远程登录"
grep -q ",$LOGIN,Thermal,1,admin,127.0.0.1\$" "$CSV" || fail "D1's log-in records missing: $(sed -n 2,4p "$CSV")"
log "exported $ROWS records to CSV"

FAILED=0
log "PASSED"
