#!/usr/bin/env bash
# The log pages of the real client from an install tree under Xvfb
# (1600 x 900), driven with xdotool, as a new user would go: the super user
# registers, calvia-demo adds D1 and D2, the home panel's LogManagement tile
# opens the log search page; today's logs are searched, the user column is
# filtered to the super user, the result is backed up to XML in the run's
# folder, opened from the file menu's OpenLogFile entry, and the viewer shows
# the rows of the backup (read from the file and from the screen).
#
#   logs.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
set -euo pipefail

E2E_NAME=logs
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
mkdir -p "$WORK/pictures" "$WORK/backup"

prepare_client_run
open_main_window_as_super_user

# ---- the site devices ---------------------------------------------------------
demo_add_devices D1,D2 2
log "site devices added"

BROVIN_LOG="$PREFIX/UserData/Log/Brovin/Brovin.txt"
wait_log() { # pattern count bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($3) * E2E_SLACK))
  until [ "$(grep -Ec "$1" "$BROVIN_LOG" || true)" -ge "$2" ]; do
    [ $SECONDS -lt $end ] || fail "$4 within ${3}s"
    sleep 0.2
  done
}
SEARCH_ROUTE='HTTP POST /atelon/v1/log/.*\[code-0-0\]'

# Places inside the 1280 x 800 main window: the home panel's LogManagement
# tile, the page, its Search button, the table (its rows) and the filter
# icon of the user column, the popup's Confirm button and an area inside the
# popup below the rows (the popup opens at the cursor), Back Up Logs, the
# backup dialog's path field, its Back Up button and an area of it, the title
# bar's main menu, areas of that menu and of its Files sub-menu.
LOG_TILE="1080 356"
PAGE_AREA="190 60 1080 700"
SEARCH_BUTTON="337 735"
ROWS_AREA="485 140 795 60"
# Every row of the day's search and the empty table below them.
ALL_ROWS_AREA="485 140 795 150"
USER_FILTER_ICON="780 131"
POPUP_CONFIRM="878 282"
POPUP_AREA="790 210 240 200"
BACKUP_BUTTON="571 93"
BACKUP_PATH="637 351"
BACKUP_CONFIRM="639 421"
BACKUP_DIALOG="460 290 320 140"
MAIN_MENU="1053 18"
MENU_AREA="1045 40 60 70"
SUBMENU_AREA="1125 40 100 70"
# On the screen: the viewer's Open File button (a click place and its area)
# and its table's rows; the viewer stands centred on the main window.
VIEWER_OPEN="390 181"
VIEWER_BUTTON="342 164 96 31"
VIEWER_ROWS="348 223 900 60"
screen_region() { # x y w h
  local out
  out=$(mktemp --suffix=.png "$WORK/screen.XXXXXX")
  import -display "$DISPLAY" -window root -crop "${3}x${4}+${1}+${2}" +repage "$out"
  echo "$out"
}
screen_wait_changed() { # x y w h before bound what: as wait_changed, on the screen
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($6) * E2E_SLACK)) last=$5 now
  while [ $SECONDS -lt $end ]; do
    sleep 0.3
    now=$(screen_region "$1" "$2" "$3" "$4")
    if ! same "$now" "$5" && same "$now" "$last"; then
      return 0
    fi
    last=$now
  done
  shot "stuck-$7"
  fail "$7 did not show within ${6}s"
}

# ---- 1. the tile opens the log page -----------------------------------------
away
HOME=$(region $PAGE_AREA)
click_at "$LOG_TILE"
wait_changed $PAGE_AREA "$HOME" 30 "the log search page"
log "log page open"

# ---- 2. today's logs: the devices' group and element records ----------------
EMPTY_ROWS=$(region $ROWS_AREA)
click_at "$SEARCH_BUTTON"
away
wait_changed $ROWS_AREA "$EMPTY_ROWS" 30 "the rows of the search"
wait_log 'HTTP POST /atelon/v1/log/logs.*\[code-0-0\]' 1 30 "the search's own log"
shot calvia-log-search
log "searched"

# ---- 3. the user column filtered to the super user ------------------------
# The filtered search is sorted by the user column, the day's search by time:
# rows that tie on one key may come in another order (records written within
# the same second), so the two are compared by the colours of their pixels,
# the same for the same rows in any order.
colours() { convert "$1" -format %c histogram:info:- | sort; }
same_colours() { [ "$(colours "$1")" = "$(colours "$2")" ]; }
# The rows are taken once their painting has settled (the wait dialog gone,
# the filter icons drawn): two captures a second apart that are the same.
SEARCHED=$(region $ALL_ROWS_AREA)
end=$((E2E_WAIT_AT = LINENO, SECONDS + (15) * E2E_SLACK))
while :; do
  sleep 1
  NEXT=$(region $ALL_ROWS_AREA)
  same "$NEXT" "$SEARCHED" && break
  SEARCHED=$NEXT
  [ $SECONDS -lt $end ] || fail "the searched rows did not settle within 15s"
done
# The popup must stand before its Confirm button is pressed: on a loaded
# machine it can take longer than a fixed pause, and a press that comes too
# early leaves it open over the rows.
BEFORE_POPUP=$(region $POPUP_AREA)
click_at "$USER_FILTER_ICON"
wait_changed $POPUP_AREA "$BEFORE_POPUP" 30 "the user column's filter popup"
xdotool mousemove --window "$MAIN_WINDOW" $POPUP_CONFIRM click 1
away
wait_same_by same_colours $ALL_ROWS_AREA "$SEARCHED" 30 "the rows of the filtered search"
log "user column filtered"

# ---- 4. backed up to XML -----------------------------------------------------
BACKUP="$WORK/backup/today.xml"
BEFORE_DIALOG=$(region $BACKUP_DIALOG)
click_at "$BACKUP_BUTTON"
wait_changed $BACKUP_DIALOG "$BEFORE_DIALOG" 30 "the backup dialog"
xdotool mousemove --window "$MAIN_WINDOW" $BACKUP_PATH click 1
xdotool type --delay 10 "$BACKUP"
xdotool mousemove --window "$MAIN_WINDOW" $BACKUP_CONFIRM click 1
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
until [ -s "$BACKUP" ] && grep -q '</LogTypes>' "$BACKUP"; do
  [ $SECONDS -lt $end ] || fail "no backup file within 30s"
  sleep 0.2
done
ROWS=$(grep -c '<Log>' "$BACKUP")
[ "$ROWS" -ge 4 ] || fail "the backup holds $ROWS records"
# The root carries no attributes; each record holds its fields in this order,
# its log type under LogType and its detail under both LogDescription and
# Detail (the section element stands for the main type).
grep -q '^<LogTypes>' "$BACKUP" || fail "the backup's root is not a plain LogTypes"
BAD=$(awk '
  BEGIN { want = "OperationTime UserName LogType LogDescription ServerName ServerType Detail GroupName ObjectName ObjectType Operation" }
  /<Log>/ { seen = ""; desc = ""; detail = ""; inlog = 1; next }
  /<\/Log>/ {
    if (seen != " " want) print "fields:" seen
    if (desc != detail) print "description " desc " is not the detail " detail
    inlog = 0; next
  }
  inlog && match($0, /<[A-Za-z]+/) {
    name = substr($0, RSTART + 1, RLENGTH - 1); seen = seen " " name
    text = $0; sub(/^[^>]*>/, "", text); sub(/<.*$/, "", text)
    if (name == "LogDescription") desc = text
    if (name == "Detail") detail = text
  }' "$BACKUP")
[ -z "$BAD" ] || fail "the backup's records do not hold their fields as written: $(echo "$BAD" | head -3)"
grep -q '<LogType>Group Created for Device</LogType>' "$BACKUP" || fail "the backup lacks the group records"
if grep -Eq '<LogType>(Operation Log|System Log)</LogType>' "$BACKUP"; then
  fail "the backup holds a main type under LogType"
fi
log "backed up $ROWS records"

# ---- 5. the file menu's OpenLogFile shows the same rows -----------------------
# Each step waits for what it opens: a key or click that comes before its
# menu or window stands goes elsewhere on a loaded machine.
BEFORE_VIEWER=$(screen_region $VIEWER_BUTTON)
BEFORE_MENU=$(region $MENU_AREA)
xdotool mousemove --window "$MAIN_WINDOW" $MAIN_MENU click 1
wait_changed $MENU_AREA "$BEFORE_MENU" 30 "the main menu"
# Files, its sub-menu: captured pictures, videos, log files.
BEFORE_MENU=$(region $SUBMENU_AREA)
xdotool key Down Right
wait_changed $SUBMENU_AREA "$BEFORE_MENU" 30 "the Files sub-menu"
xdotool key Down Down Return
screen_wait_changed $VIEWER_BUTTON "$BEFORE_VIEWER" 30 "the log file viewer"
VIEWER_EMPTY=$(screen_region $VIEWER_ROWS)
VIEWER_FOCUS=$(xdotool getwindowfocus)
xdotool mousemove $VIEWER_OPEN click 1
# The file dialog takes the keyboard focus once it stands.
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
while [ "$(xdotool getwindowfocus)" = "$VIEWER_FOCUS" ]; do
  [ $SECONDS -lt $end ] || { shot stuck-file-dialog; fail "the viewer's file dialog did not open within 30s"; }
  sleep 0.3
done
sleep 0.5
xdotool type --delay 10 "$BACKUP"
xdotool key Return
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
while same "$(screen_region $VIEWER_ROWS)" "$VIEWER_EMPTY"; do
  [ $SECONDS -lt $end ] || { shot stuck-viewer; fail "the viewer showed no rows within 30s"; }
  sleep 0.3
done
# The load is logged as an operation of its own (1300 after the search's).
wait_log 'HTTP POST /atelon/v1/log/logs.*\[code-0-0\]' 3 30 "the viewer's log"
sleep 1
shot calvia-log-viewer
log "the viewer shows the backup"

FAILED=0
log "passed"
