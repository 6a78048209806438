#!/usr/bin/env bash
# Instant playback of a tile under Xvfb, driven with xdotool as a new user
# would: e2e_playback_host shows the window a tile holds while it plays
# back, over the run's site with D3's record plan, on D3's IP channel 1
# (channel 33). The last day's search fills the slider with the plan's
# hour files; the playback starts 3 minutes before the end; Pause from the
# window's menu freezes the picture (grabs a second apart are equal) and
# Play moves it again; a click on the slider moves the OSD time there; a
# clip recorded for 5 s has its row and opens with the local player.
#
#   playback.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
set -euo pipefail

E2E_NAME=playback
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"

HOST_BIN="$BUILD/tests/e2e/e2e_playback_host"
[ -x "$HOST_BIN" ] || fail "e2e_playback_host is not built"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/setup.sh installs it)"
cp "$HERE/site.json" "$WORK/site.json"
export ATELON_SIM_SITE="$WORK/site.json"
export HOME="$WORK/home" TMPDIR="$PRIVATE_TMP" QT_QPA_PLATFORM=xcb
unset XDG_RUNTIME_DIR
start_xvfb 1024x768x24
log "display $DISPLAY"

HOST_PID=""
stop_host() { stop_pid "$HOST_PID"; HOST_PID=""; }
trap 'stop_host; cleanup' EXIT

# The host in LANG (English or Chinese); its window in MAIN_WINDOW, its
# lines in $WORK/host-LANG.txt.
start_host() {
  mkdir -p "$WORK/data-$1"
  "$HOST_BIN" D3 33 --lang "$1" --data "$WORK/data-$1" >"$WORK/host-$1.txt" 2>"$WORK/host-$1.err" &
  HOST_PID=$!
  wait_window "$HOST_PID" 640x416 30 "playback window"
  MAIN_WINDOW=$FOUND_WINDOW
  OUT="$WORK/host-$1.txt"
}
# Until a line matching PATTERN is in the host's output.
wait_line() { # pattern bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($2) * E2E_SLACK))
  until grep -Eq "$1" "$OUT"; do
    [ $SECONDS -lt $end ] || { shot "stuck-$3"; fail "$3 within ${2}s: $(tail -n 3 "$OUT")"; }
    kill -0 "$HOST_PID" 2>/dev/null || fail "the host ended while waiting for $3"
    sleep 0.2
  done
}
last_osd() { grep -E '^osd: ' "$OUT" | tail -n1 | cut -d' ' -f2; }
# Opens the window's menu at (200, 100) and picks the entry at DY below it.
MENU_AT="200 100"
menu_pick() { # dy
  xdotool mousemove --window "$MAIN_WINDOW" $MENU_AT click 3
  sleep 0.6
  xdotool mousemove --window "$MAIN_WINDOW" 240 $((100 + $1)) click 1
  sleep 0.3
}
MENU_PLAY=12
MENU_PAUSE=37
MENU_RECORD=214
VIDEO="0 20 640 340"

# ---- search and start --------------------------------------------------------
T0=$(date +%s)
start_host English
wait_line '^files: ' 20 "the search"
FILES=$(grep -E '^files: ' "$OUT" | cut -d' ' -f2)
# One-hour files over the last 24 hours: 24, or 25 when the window cuts one.
[ "$FILES" -ge 24 ] && [ "$FILES" -le 25 ] || fail "the search found $FILES files, not the plan's 24 or 25"
wait_line '^osd: ' 20 "the first OSD time"
OSD=$(last_osd)
[ $((OSD - (T0 - 180))) -ge -2 ] && [ $((OSD - (T0 - 180))) -le 30 ] \
  || fail "the playback started at $OSD, not 3 minutes before $T0"
log "$FILES files, playing from $OSD"
# The slider row: recorded up to the play marker in the middle, nothing after.
SLIDER=$(region 0 374 640 8)
colour() { convert "$SLIDER" -crop "1x1+$1+4" -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:; }
read -r R G B <<<"$(colour 100)"
[ "$B" -gt $((R + 60)) ] || fail "the slider shows no record file before the marker ($R $G $B)"
read -r R G B <<<"$(colour 500)"
[ "$B" -lt $((R + 30)) ] || fail "the slider shows a record file after now ($R $G $B)"
shot playback-window-en

# ---- pause and play ----------------------------------------------------------
xdotool mousemove --window "$MAIN_WINDOW" $MENU_AT click 3
sleep 0.8
shot playback-menu-en
xdotool key Escape
sleep 0.3
menu_pick $MENU_PAUSE
sleep 0.8
A=$(region $VIDEO)
sleep 1
B=$(region $VIDEO)
same "$A" "$B" || { shot stuck-pause; fail "the picture moved while paused"; }
log "paused: the picture stands"
menu_pick $MENU_PLAY
wait_differs() { # x y w h before bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($6) * E2E_SLACK))
  until ! same "$(region "$1" "$2" "$3" "$4")" "$5"; do
    [ $SECONDS -lt $end ] || { shot "stuck-$7"; fail "$7 within ${6}s"; }
    sleep 0.3
  done
}
wait_differs $VIDEO "$B" 5 "the picture moving again after Play"
log "playing again"

# ---- a click on the slider ---------------------------------------------------
# The slider centred the start time T0 - 180 at x = 320 and shows twelve
# hours across 640 pixels: x = 160 is three hours earlier.
xdotool mousemove --window "$MAIN_WINDOW" 160 378 click 1
WANT=$((T0 - 180 - 3 * 3600))
end=$((E2E_WAIT_AT = LINENO, SECONDS + (10) * E2E_SLACK))
until OSD=$(last_osd) && [ $((OSD - WANT)) -ge -120 ] && [ $((OSD - WANT)) -le 120 ]; do
  [ $SECONDS -lt $end ] || { shot stuck-slider; fail "the OSD time is $OSD, not about $WANT after the click"; }
  sleep 0.3
done
log "the click moved the playback to $OSD"

# ---- a clip of 5 s -----------------------------------------------------------
menu_pick $MENU_RECORD
wait_line '^recording$' 5 "the recording"
sleep 5
menu_pick $MENU_RECORD
wait_line '^clip: ' 10 "the end of the recording"
CLIP=$(grep -E '^clip: ' "$OUT")
echo "$CLIP" | grep -Eq '^clip: 1 rows, opens yes, [1-9][0-9]* frames, ([4-9]|1[0-9]) s$' \
  || fail "the clip: $CLIP"
log "$CLIP"
stop_host

# ---- the window and its menu in Chinese --------------------------------------
start_host Chinese
wait_line '^osd: ' 20 "the first OSD time (Chinese)"
sleep 0.5
xdotool mousemove --window "$MAIN_WINDOW" $MENU_AT click 3
sleep 0.8
shot playback-menu-zh
stop_host

FAILED=0
log "passed"
