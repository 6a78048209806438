#!/usr/bin/env bash
# Temperature history of the real client from an install tree under Xvfb,
# driven with xdotool as a new user would, going on from the real-time
# curves: the super user registers and follows the temperature guide to
# switch temperature saving on at one second; calvia-demo adds D1, which
# plays in a tile with its first rule's curve; the curve panel's history
# button opens "History", which searches that rule for today and names it in
# the legend in the live curve's colour. With the rule's maximum ticked,
# "Export" opens the overlay, the path is typed and saved: "SaveSuccessful"
# shows and the CSV at that path holds the rule's header and the rows the
# service answers; "ExportOriginalRecord" writes its raw records, one a
# second. Then two minutes are compared by time: the stored minute before
# this one and this one, one legend entry each.
#
#   history.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there
# (temperature-history.png among them); ATELON_E2E_LANGUAGE=1 runs the
# client in Chinese (0, English, by default).
set -euo pipefail

E2E_NAME=history
E2E_GUIDES=1
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
mkdir -p "$WORK/pictures" "$WORK/exports"

prepare_client_run
set_client_language
# Only the temperature guide is followed: the picture guide stays away.
mkdir -p "$XDG_CONFIG_HOME/Varnok Atelon"
printf '[General]\nShowPicStore=false\n' >"$XDG_CONFIG_HOME/Varnok Atelon/Guide.ini"
BROVIN_LOG="$PREFIX/UserData/Log/Brovin/Brovin.txt"
open_main_window_as_super_user

# A visible window of the client of SIZE: "id x y" (the first one).
window_of_size() {
  local first
  first=$(client_windows_of_size "$1" | head -n1)
  [ -n "$first" ] && echo "$first"
}
notice_shown() { # pattern
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name '.' 2>/dev/null || true); do
    xdotool getwindowname "$w" 2>/dev/null | grep -Eq -- "$1" && return 0
  done
  return 1
}

# Places inside the 1280 x 800 main window. The general options: the
# temperature saving switch, the interval's minute and second fields, Save.
# The home button, the home panel's Main view tile, the live-view tree's D1
# row, tile 1, the curve panel's history button and its first legend
# square. The history page: its chart, its legend, the two export buttons;
# the overlay's path field and its Save button.
SAVE_SWITCH="736 164"
SAVE_MINUTES="752 216"
SAVE_SECONDS="889 216"
OPTIONS_SAVE="760 564"
HOME_BUTTON="26 50"
MAINVIEW_TILE="268 256"
PAGE_AREA="0 60 1280 700"
D1_ROW="44 118"
TILE1="300 76 470 210"
HISTORY_BUTTON="1223 546"
LIVE_LEGEND1="804 546"
HISTORY_LEGEND="520 100 640 40"
POINT1_MAX="104 288"
FIRST_DATE="130 666"
SECOND_DATE="130 704"
EXPORT_PATH="203 143"
EXPORT_SAVE="169 196"
COMPARE_COMBO="143 131"
INTERVAL_COMBO="143 591"
SEARCH_BUTTON="143 742"
EXPORT_BUTTON="342 93"
EXPORT_RAW_BUTTON="470 93"

# ---- 1. the temperature guide: saving on, one second --------------------------
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
until [ "$(client_windows_of_size 360x156 | wc -l)" -eq 1 ]; do
  [ $SECONDS -lt $end ] || { shot stuck-guides; fail "no first-use guides within 30s"; }
  sleep 0.3
done
sleep 1
# The temperature guide is the lower one; its link sits at its bottom right.
read -r _ GX GY < <(client_windows_of_size 360x156 | tail -n1)
xdotool mousemove $((GX + 303)) $((GY + 131)) click 1
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
until HIGHLIGHT=$(window_of_size 470x235); do
  [ $SECONDS -lt $end ] || { shot stuck-highlight; fail "no temperature highlight within 30s"; }
  sleep 0.3
done
read -r _ HX HY <<<"$HIGHLIGHT"
sleep 0.5
xdotool mousemove $((HX + 433)) $((HY + 209)) click 1
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
while window_of_size 470x235 >/dev/null; do
  [ $SECONDS -lt $end ] || { shot stuck-got-it; fail "the highlight stayed"; }
  sleep 0.3
done
writes=$(grep -c "System configuration changed" "$BROVIN_LOG" || true)
click_at "$SAVE_SWITCH"
sleep 0.5
click_at "$SAVE_MINUTES"
xdotool key ctrl+a
xdotool type --delay 20 0
click_at "$SAVE_SECONDS"
xdotool key ctrl+a
xdotool type --delay 20 1
away
shot history-saving-option
click_at "$OPTIONS_SAVE"
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
until [ "$(grep -c "System configuration changed" "$BROVIN_LOG" || true)" -gt "$writes" ]; do
  [ $SECONDS -lt $end ] || { shot stuck-options-save; fail "the Save reached no service within 20s"; }
  sleep 0.3
done
log "temperature saving on at one second"

# ---- 2. D1, added by the same user through the service; it plays ------------
demo_add_devices D1 1
log "D1 added"
click_at "$HOME_BUTTON"
sleep 1
open_live_view_page "$MAINVIEW_TILE" "$PAGE_AREA"
EMPTY=$(region $TILE1)
double_click_at "$D1_ROW"
away
wait_differs $TILE1 "$EMPTY" 30 "a picture of D1 in tile 1"
log "D1 plays in tile 1"
sleep 2
CURVE_COLOUR=$(pixel $LIVE_LEGEND1)
log "the live curve's colour: $CURVE_COLOUR"
shot history-live

# ---- 3. the history button: "History" searches the rule for today -----------
BEFORE=$(region $PAGE_AREA)
click_at "$HISTORY_BUTTON"
away
wait_changed $PAGE_AREA "$BEFORE" 30 "the history page"
# The relay's search: the legend names the rule in the live curve's colour.
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
until [ "$(count_of "$(region $HISTORY_LEGEND)" "$CURVE_COLOUR")" -ge 30 ]; do
  [ $SECONDS -lt $end ] || { shot stuck-history-legend; fail "no legend in the live curve's colour"; }
  sleep 0.3
done
shot history-today
log "History searched the rule for today"

# ---- 4. Export and ExportOriginalRecord through the overlay, for the day ----
# Point1's maximum ticked in the tree: today's search of it is exported.
click_at "$POINT1_MAX"
SAVED_TEXT=$([ "$LANGUAGE" = 0 ] && echo 'Saved\.' || echo '保存成功')
export_to() { # button file
  local before
  before=$(grep -c 'history/.*/export.*\[code-0-0\]' "$BROVIN_LOG" || true)
  click_at "$1"
  away
  sleep 1
  shot "history-export-$(basename "$2" .csv)"
  click_at "$EXPORT_PATH"
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  click_at "$EXPORT_SAVE"
  wait_notice "$SAVED_TEXT" 30 "the export's notice"
  [ -s "$2" ] || fail "nothing at $2"
  [ "$(grep -c 'history/.*/export.*\[code-0-0\]' "$BROVIN_LOG" || true)" -gt "$before" ] ||
    fail "the service answered no export request"
  # The notice goes before the next export, so that its own can be told.
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
  while notice_shown "$SAVED_TEXT"; do
    [ $SECONDS -lt $end ] || fail "the export's notice stays"
    sleep 0.3
  done
}
# A rule's header as the export writes it, in the run's language.
HEADER=$(python3 - "$TS" <<'PY'
import sys, xml.etree.ElementTree as ET
words = {}
for c in ET.parse(sys.argv[1]).iter("context"):
    if c.findtext("name") == "clientframework::TempSearchWidget":
        for m in c.iter("message"):
            words[m.findtext("source")] = (m.findtext("translation") or "").strip() or m.findtext("source")
print(",".join(words.get(k, k) for k in ("Camera", "Rule", "Time", "Max")))
PY
)
MINUTES="$WORK/exports/today.csv"
RAW="$WORK/exports/raw.csv"
export_to "$EXPORT_BUTTON" "$MINUTES"
# A spreadsheet reads the file as UTF-8 by its byte-order mark, before the header.
[ "$(head -c 3 "$MINUTES" | od -An -tx1 | tr -d ' \n')" = efbbbf ] || fail "the export starts without a UTF-8 byte-order mark"
[ "$(sed '1s/^\xEF\xBB\xBF//' "$MINUTES" | grep -cx "$HEADER")" -eq 1 ] || fail "the export lacks the rule's header: $(head -c 400 "$MINUTES")"
rows=$(grep -c ',Point1,' "$MINUTES" || true)
[ "$rows" -ge 1 ] || fail "the export holds no rows of Point1"
log "exported $rows rows"
export_to "$EXPORT_RAW_BUTTON" "$RAW"
raw=$(grep -c ',Point1,' "$RAW" || true)
[ "$(sed '1s/^\xEF\xBB\xBF//' "$RAW" | grep -cx "$HEADER")" -eq 1 ] || fail "the raw export lacks the rule's header"
[ "$raw" -ge 10 ] && [ "$raw" -gt "$rows" ] || fail "the raw export holds $raw rows, the export $rows"
# Raw records: one a second, no second twice.
[ "$(grep ',Point1,' "$RAW" | cut -d, -f3 | sort | uniq -d | wc -l)" -eq 0 ] || fail "a second twice in the raw records"
log "raw records exported: $raw"


# ---- 5. two minutes by time: the stored minute before this one and this one --
# The number of Point1's samples the service has stored in the minute
# bucket that starts at START (UTC seconds).
stored_in_minute() { # start
  python3 - "$(find "$PREFIX/UserData" -name ServiceData.db -print -quit)" "$1" <<'PY'
import sqlite3, sys
try:
    db = sqlite3.connect("file:%s?mode=ro" % sys.argv[1], uri=True, timeout=5)
    (n,) = db.execute("SELECT COALESCE(SUM(n), 0) FROM temp_agg WHERE rule_name = 'Point1' AND kind = 0"
                      " AND bucket_start = ?", (int(sys.argv[2]),)).fetchone()
    print(n)
except Exception:
    print(0)
PY
}
# The search finds only what is stored: Point1's samples begin once D1 plays
# (after the saving was switched on), and on a loaded machine this minute's
# first one reaches the store late. So the run waits until the store holds
# samples of this minute and of the one before (at most two minute turns
# after D1's first sample).
end=$((E2E_WAIT_AT = LINENO, SECONDS + (130) * E2E_SLACK))
while THIS_START=$(($(date +%s) / 60 * 60)); [ "$(stored_in_minute $((THIS_START - 60)))" -eq 0 ] ||
  [ "$(stored_in_minute $THIS_START)" -eq 0 ]; do
  [ $SECONDS -lt $end ] || fail "the service stored no samples of Point1 in two minutes running within 130s"
  sleep 0.5
done
THIS_MINUTE=$(date -d "@$THIS_START" +'%Y-%m-%d %H:%M')
LAST_MINUTE=$(date -d "@$((THIS_START - 60))" +'%Y-%m-%d %H:%M')
log "stored samples of Point1 in $LAST_MINUTE and $THIS_MINUTE"
# The combos are turned with the wheel: "Time" after "Rule"; "Minute" two
# before "Day" (the second date shows below the first, moving the interval up).
xdotool mousemove --window "$MAIN_WINDOW" $COMPARE_COMBO click 5
sleep 0.5
xdotool mousemove --window "$MAIN_WINDOW" $INTERVAL_COMBO click 4
sleep 0.3
xdotool mousemove --window "$MAIN_WINDOW" $INTERVAL_COMBO click 4
sleep 0.5
click_at "$POINT1_MAX"
for edit in "$FIRST_DATE:$LAST_MINUTE" "$SECOND_DATE:$THIS_MINUTE"; do
  click_at "${edit%%:*}"
  xdotool key ctrl+a
  xdotool type --delay 20 "${edit#*:}"
done
away
shot history-form
LEGEND_BEFORE=$(region $HISTORY_LEGEND)
click_at "$SEARCH_BUTTON"
away
wait_changed $HISTORY_LEGEND "$LEGEND_BEFORE" 30 "the two minutes' legend"
# Two legend entries, one for each minute, in the first two colours. (The
# service answers a minute with its one minute bucket, a day with its day
# bucket: a single point each, which the chart draws as no line.)
for c in "#26BDEB" "#4D69F4"; do
  legend=$(count_of "$(region $HISTORY_LEGEND)" "$c")
  log "legend pixels of $c: $legend"
  [ "$legend" -ge 30 ] || { shot history-no-legend; fail "no legend entry in $c"; }
done
shot temperature-history
log "two minutes compared by time"

FAILED=0
log "passed"
