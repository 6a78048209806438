#!/usr/bin/env bash
# Pyrometer history and the local file browsers of the real client from an
# install tree under Xvfb (1600 x 900), driven with xdotool as a new user
# would: the super user registers, calvia-demo adds D1 and the pyrometer
# gateway D4 (three days of history on the device). On the device page D4's
# storage icon lists the three days; one is downloaded and its chart opened;
# the raw-data page saves D4's raw bytes into a folder. The live view takes a
# snapshot and a recording of D1; the File menu's snapshot browser finds the
# picture and opens it, the recording browser opens the recording in the
# embedded stand-in player beside its curve, and Close ends the player.
# Reliability: a raw export into a read-only folder and, with D4 offline by
# the site's timeline while its storage page is open, a download both show
# "SaveFailed" and write nothing; a player killed from outside leaves the
# dialog closable.
#
#   localfiles.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
set -euo pipefail

E2E_NAME=localfiles
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
mkdir -p "$WORK/pictures"
STUB_PLAYER="$BUILD/tests/e2e/e2e_stub_player"
[ -x "$STUB_PLAYER" ] || fail "e2e_stub_player is not built"

prepare_client_run
# The stand-in player as both players of the tree; it writes its arguments
# to PLAYER_ARGS.
mkdir -p "$PREFIX/Client/Player"
cp "$STUB_PLAYER" "$PREFIX/Client/Player/Player"
cp "$STUB_PLAYER" "$PREFIX/Client/Player/Corvell"
export ATELON_STUB_PLAYER_ARGS="$WORK/player.args"
PLAYER_ARGS=$ATELON_STUB_PLAYER_ARGS

# D4, the demo site's pyrometer gateway, joins this run's site with three
# days of history; it goes offline by the timeline OFFLINE_AFTER seconds from
# now (the reliability step waits for it).
OFFLINE_AFTER=${E2E_OFFLINE_AFTER:-150}
python3 - "$ATELON_SIM_SITE" "$SOURCE/resources/sim/site.json" "$OFFLINE_AFTER" <<'PY'
import datetime, json, sys
path, demo, after = sys.argv[1], sys.argv[2], int(sys.argv[3])
site = json.load(open(path))
d4 = [d for d in json.load(open(demo))["devices"] if d["id"] == "D4"][0]
d4["historyEnabled"] = True
d4["historyFiles"] = ["20240601", "20240602", "20240603"]
d4["historySeconds"] = 120
d4["discoverable"] = False
site["devices"] = [d for d in site["devices"] if d["id"] != "D4"] + [d4]
now = datetime.datetime.now(datetime.timezone.utc)
at = (now + datetime.timedelta(seconds=after)).strftime("%Y-%m-%dT%H:%M:%SZ")
site["timeline"] = site.get("timeline", []) + [{"at": at, "target": "D4", "event": "offline"}]
json.dump(site, open(path, "w"), indent=1)
PY
OFFLINE_AT=$((E2E_WAIT_AT = LINENO, SECONDS + OFFLINE_AFTER))

# ---- the super user: Calvia starts Brovin, registration, main window -----
open_main_window_as_super_user

# ---- D1 and D4, added by the same user through the service ----------------
demo_add_devices D1,D4 2
log "D1 and D4 added"


DEVICE_TILE="1080 188"
TOOLBAR_AREA="182 80 560 26"

# ---- 1. the device page: D4's storage icon lists three days ----------------
away
HOME_LOOK=$(region $TOOLBAR_AREA)
click_at "$DEVICE_TILE"
wait_changed $TOOLBAR_AREA "$HOME_LOOK" 30 "the device page"
# Places inside the 1280 x 800 main window: the operation icons of D4's
# row (the second; rows sort by name): storage and raw data.
D4_STORAGE="1219 193"
D4_RAW="1248 193"
PAGE_AREA="190 150 1090 500"
sleep 1
BEFORE=$(region $PAGE_AREA)
click_at "$D4_STORAGE"
away
wait_changed $PAGE_AREA "$BEFORE" 30 "D4's storage page"
sleep 2
shot calvia-pyrometer-storage
# The download icons of the page's three rows (the days sort by name).
DAY1="1230 179"
DAY2="1230 203"
DAYS_AREA="900 190 380 80"
# The history files downloaded so far, anywhere in the run's tree.
dat_files() { find "$WORK" -name '*.dat' -newer "$WORK/site.json" 2>/dev/null | sort; }
wait_dat() { # name bound
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($2) * E2E_SLACK))
  until dat_files | grep -q "/$1\.dat\$"; do
    [ $SECONDS -lt $end ] || { shot "stuck-download-$1"; fail "$1.dat was not downloaded within $2s"; }
    sleep 0.2
  done
}
# Three rows, each with its download icon; the fourth row is empty.
icon_at() { region $(($1 - 8)) $(($2 - 8)) 16 16; }
EMPTY_ROW=$(icon_at 1230 275)
same "$(icon_at 1230 251)" "$EMPTY_ROW" || fail "the storage page lists more than three days"
for row in 179 203 227; do
  same "$(icon_at 1230 $row)" "$EMPTY_ROW" && { shot stuck-days; fail "the storage page lists fewer than three days"; }
done
log "D4's storage page lists three days"
windows_of() { xdotool search --all --onlyvisible --pid "$1" --name '.' 2>/dev/null | sort || true; }
BEFORE=$(region $DAYS_AREA)
click_at "$DAY1"
away
wait_dat 20240601 30
DAT1=$(dat_files | grep '/20240601\.dat$')
log "downloaded: $DAT1"
wait_changed $DAYS_AREA "$BEFORE" 20 "the chart icon of the downloaded day"
click_at "$DAY1"
# The chart dialog is named after the day.
wait_named_window "$CALVIA_PID" 20240601 30
CHART=$FOUND_WINDOW
sleep 1
shot calvia-pyrometer-chart
xdotool mousemove --window "$CHART" 879 19 click 1
end=$((E2E_WAIT_AT = LINENO, SECONDS + (10) * E2E_SLACK))
while xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name '^20240601$' >/dev/null 2>&1; do
  [ $SECONDS -lt $end ] || fail "the chart dialog did not close"
  sleep 0.2
done
log "D4's first day downloaded and charted"
# The panel's close button (it stands where the title bar's own is).
OVERLAY_CLOSE="1264 19"
click_at "$OVERLAY_CLOSE"
away
sleep 1

# ---- 2. the raw-data page saves D4's raw bytes into a folder ----------------
BEFORE=$(region $PAGE_AREA)
click_at "$D4_RAW"
away
wait_changed $PAGE_AREA "$BEFORE" 30 "D4's raw-data page"
sleep 1
shot localfiles-raw
# The page's path field and its Save button.
RAW_PATH="1038 95"
RAW_SAVE="984 164"
raw_export() { # folder
  click_at "$RAW_PATH"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 10 "$1"
  click_at "$RAW_SAVE"
  away
}
mkdir -p "$WORK/raw"
raw_export "$WORK/raw"
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
until [ -n "$(find "$WORK/raw" -type f -size +0 2>/dev/null)" ]; do
  [ $SECONDS -lt $end ] || { shot stuck-raw; fail "no raw data saved into the folder within 30s"; }
  sleep 0.2
done
log "raw data saved: $(find "$WORK/raw" -type f -printf '%f %s bytes\n')"
wait_notice '^(SavedSuccessfully|Saved successfully\.)$' 20 "the raw export's notice"
shot localfiles-raw-saved
log "D4's raw data saved: $FOUND_NAME"

# ---- 3. reliability: a raw export into a read-only folder -------------------
# Root writes through a folder's modes: in the run's own mount table the
# folder is a read-only bind mount; elsewhere it lies below a plain file.
mkdir -p "$WORK/readonly"
RO_MOUNT=""
if [ "$(id -u)" -ne 0 ]; then
  chmod 555 "$WORK/readonly"
  READONLY="$WORK/readonly"
elif [ "${ATELON_E2E_ISOLATED:-}" = 1 ] && mount --bind "$WORK/readonly" "$WORK/readonly" &&
     mount -o remount,bind,ro "$WORK/readonly"; then
  RO_MOUNT="$WORK/readonly"
  READONLY="$WORK/readonly"
else
  : >"$WORK/plain-file"
  READONLY="$WORK/plain-file/raw"
fi
sleep 2
BEFORE=$(region $PAGE_AREA)
click_at "$D4_RAW"
away
wait_changed $PAGE_AREA "$BEFORE" 30 "D4's raw-data page, again"
sleep 1
raw_export "$READONLY"
wait_notice '^(SaveFailed|Saving failed\.)$' 20 "the failed raw export's notice"
[ -z "$(find "$WORK/readonly" -type f 2>/dev/null)" ] || fail "the failed raw export wrote a file"
shot localfiles-raw-failed
log "a raw export into a read-only folder: $FOUND_NAME"
[ -z "$RO_MOUNT" ] || umount "$RO_MOUNT"
# The page closes after its Save, whatever the outcome.
sleep 1

# ---- 4. reliability: D4 offline while its storage page is open ---------------
[ $SECONDS -lt $((OFFLINE_AT - 5)) ] || fail "the run reached the storage page after D4's offline time (${OFFLINE_AFTER}s): too slow"
BEFORE=$(region $PAGE_AREA)
click_at "$D4_STORAGE"
away
wait_changed $PAGE_AREA "$BEFORE" 30 "D4's storage page, again"
log "waiting for D4's offline time"
# The raw export's notice has gone by then.
while [ -n "$(xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name '^(SaveFailed|Saving failed\.)$' 2>/dev/null || true)" ]; do
  [ $SECONDS -le $((OFFLINE_AT + 30)) ] || fail "the failed raw export's notice stays"
  sleep 0.5
done
while [ $SECONDS -le $((OFFLINE_AT + 1)) ]; do sleep 0.5; done
click_at "$DAY2"
away
wait_notice '^(SaveFailed|Saving failed\.)$' 30 "the failed download's notice"
shot localfiles-download-offline
sleep 1
dat_files | grep -q '/20240602\.dat$' && fail "the download from the offline D4 wrote a file"
log "a download from the offline D4: $FOUND_NAME, nothing written"
click_at "$OVERLAY_CLOSE"
away
sleep 1

# ---- 5. the live view takes a snapshot and a recording of D1 ----------------
# The home button left of the tabs, the home panel's Main view tile; on the
# live-view page the tree's D1 row and a part of the first tile.
HOME_BUTTON="25 50"
MAINVIEW_TILE="268 256"
D1_ROW="44 118"
TILE1="300 76 470 210"
WIDE_AREA="0 60 1280 700"
away
BEFORE=$(region $WIDE_AREA)
click_at "$HOME_BUTTON"
away
wait_changed $WIDE_AREA "$BEFORE" 30 "the home panel"
BEFORE=$(region $WIDE_AREA)
click_at "$MAINVIEW_TILE"
away
wait_changed $WIDE_AREA "$BEFORE" 30 "the live-view page"
shot localfiles-liveview-page
EMPTY=$(region $TILE1)
double_click_at "$D1_ROW"
away
wait_differs $TILE1 "$EMPTY" 30 "a picture of D1 in tile 1"
log "D1 plays in tile 1"
sleep 2
# The tile's menu, opened at 500 200: Snapshot and Start (Stop) recording.
tile_menu() { # dy of the entry below the click
  xdotool mousemove --window "$MAIN_WINDOW" 500 200 click 3
  sleep 1
  xdotool mousemove --window "$MAIN_WINDOW" 572 $((200 + $1)) click 1
  away
}
MENU_SNAPSHOT=112
MENU_RECORD=140
# The client's own pictures and recordings (the service keeps its alarm
# pictures in a folder of its own).
media_files() {
  find "$PREFIX/UserData" -newer "$WORK/site.json" -name "*.$1" -not -path "$PREFIX/UserData/Brovin/*" 2>/dev/null | sort
}
wait_media() { # suffix bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($2) * E2E_SLACK))
  until [ -n "$(media_files "$1")" ]; do
    [ $SECONDS -lt $end ] || { shot "stuck-$3"; fail "no $3 within $2s"; }
    sleep 0.3
  done
}
tile_menu $MENU_SNAPSHOT
wait_media jpg 20 "snapshot of D1"
SNAPSHOT=$(media_files jpg)
log "snapshot: $SNAPSHOT"
tile_menu $MENU_RECORD
sleep 4
tile_menu $MENU_RECORD
wait_media mp4 30 "recording of D1"
log "recording: $(media_files mp4)"
sleep 2
shot localfiles-recorded
# The live view stops (the menu's first entry), so the page stands still.
tile_menu 19
sleep 2
xdotool mousemove --window "$MAIN_WINDOW" 1054 18 click 1
sleep 1
# The title bar's main menu, its Files entry and the two browsers.
# Until a window of Calvia shows that was not there before; its id in
# NEW_WINDOW. False when none shows within BOUND seconds.
poll_new_window() { # before-list bound
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($2) * E2E_SLACK))
  while [ $SECONDS -lt $end ]; do
    NEW_WINDOW=$(windows_of "$CALVIA_PID" | comm -13 "$1" - | head -n1)
    [ -n "$NEW_WINDOW" ] && return 0
    sleep 0.3
  done
  return 1
}
# Picks the entry at Y of the Files menu until the window it opens shows (a
# click that comes while the title bar still settles is not always seen); its
# id in NEW_WINDOW.
files_menu() { # y of the entry, what
  local try
  windows_of "$CALVIA_PID" >"$WORK/windows-before"
  for try in 1 2 3 4; do
    click_at "1054 18"
    sleep 1
    click_at "1078 48"
    sleep 1
    click_at "1230 $1"
    away
    poll_new_window "$WORK/windows-before" 10 && return 0
    log "the Files menu did not open $2 (try $try)"
    xdotool key Escape Escape
  done
  shot "stuck-$2"
  fail "the Files menu did not open $2"
}
OPEN_PICTURES=50
OPEN_RECORDINGS=78
files_menu $OPEN_PICTURES "the snapshot browser"
BROWSER=$NEW_WINDOW
sleep 2
# Inside the 930 x 615 browser: the Search button under the tree (D1 is
# the tree's current row), the list of thumbnails and its first one.
in_browser() { xdotool mousemove --window "$BROWSER" $1 click ${2:-1}; }
BROWSER_SEARCH="98 588"
BROWSER_LIST="200 70 720 500"
FIRST_THUMB="291 140"
browser_region() { # x y w h of the browser
  local pos ox oy out
  pos=$(xdotool getwindowgeometry "$BROWSER" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
  read -r ox oy <<<"$pos"
  out=$(mktemp --suffix=.png "$WORK/region.XXXXXX")
  import -display "$DISPLAY" -window root "$out.screen.png"
  convert "$out.screen.png" -crop "$3x$4+$((ox + $1))+$((oy + $2))" +repage "$out"
  rm -f "$out.screen.png"
  echo "$out"
}
search_in_browser() { # what
  local before end
  before=$(browser_region $BROWSER_LIST)
  in_browser "$BROWSER_SEARCH"
  away
  end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
  while same "$(browser_region $BROWSER_LIST)" "$before"; do
    [ $SECONDS -lt $end ] || { shot "stuck-$1"; fail "the browser found no $1 within 20s"; }
    sleep 0.3
  done
  sleep 1
}
search_in_browser "picture of D1"
shot calvia-snapshot-browser
log "the snapshot browser finds D1's picture"
windows_of "$CALVIA_PID" >"$WORK/windows-before"
xdotool mousemove --window "$BROWSER" $FIRST_THUMB click --repeat 2 --delay 80 1
away
poll_new_window "$WORK/windows-before" 20 || { shot stuck-viewer; fail "the picture did not open"; }
VIEWER=$NEW_WINDOW
sleep 1
# The viewer is named after the picture.
[ "$(xdotool getwindowname "$VIEWER")" = "$(basename "$SNAPSHOT")" ] ||
  fail "the viewer shows $(xdotool getwindowname "$VIEWER"), not $(basename "$SNAPSHOT")"
log "the picture opens in the viewer"
shot localfiles-picture-viewer
"$CLOSE_WINDOW" "$VIEWER"
sleep 1
"$CLOSE_WINDOW" "$BROWSER"
sleep 1

# ---- 6. the recording browser: the embedded player beside the curve -------
files_menu $OPEN_RECORDINGS "the recording browser"
BROWSER=$NEW_WINDOW
sleep 2
search_in_browser "recording of D1"
shot localfiles-recordings
# The recorded-video dialog (1100 x 595) and its close button; the player's
# process id is the first line it writes.
DIALOG_CLOSE="1079 20"
player_pid() { sed -n 's/^pid //p' "$PLAYER_ARGS" 2>/dev/null | tail -n1; }
open_recording() { # what
  local runs end pid
  runs=$(grep -c '^pid ' "$PLAYER_ARGS" 2>/dev/null || true)
  xdotool mousemove --window "$BROWSER" $FIRST_THUMB click --repeat 2 --delay 80 1
  away
  # The dialog has no title: found by its size among the client's windows.
  end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
  DIALOG=""
  while [ -z "$DIALOG" ]; do
    for w in $(xdotool search --all --onlyvisible --pid "$CALVIA_PID" --class '.' 2>/dev/null || true); do
      xdotool getwindowgeometry "$w" 2>/dev/null | grep -q 'Geometry: 1100x595$' && DIALOG=$w
    done
    [ -n "$DIALOG" ] && break
    [ $SECONDS -lt $end ] || { shot "stuck-dialog-$1"; fail "no recorded-video dialog ($1) within 30s"; }
    sleep 0.3
  done
  end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
  until [ "$(grep -c '^pid ' "$PLAYER_ARGS" 2>/dev/null || true)" -gt "${runs:-0}" ]; do
    [ $SECONDS -lt $end ] || { shot "stuck-player-$1"; fail "the player did not start ($1)"; }
    sleep 0.2
  done
  PLAYER_PID=$(player_pid)
  # The player's window is held inside the dialog: its parent is no longer
  # the screen's root.
  end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
  while :; do
    PLAYER_WINDOW=$(xdotool search --all --pid "$PLAYER_PID" --name '^Stub player$' 2>/dev/null | head -n1 || true)
    if [ -n "$PLAYER_WINDOW" ] && ! xwininfo -id "$PLAYER_WINDOW" -tree | grep -q 'Parent window id: .*(the root window)'; then
      break
    fi
    [ $SECONDS -lt $end ] || { shot "stuck-embed-$1"; fail "the player's window was not embedded ($1)"; }
    sleep 0.3
  done
}
close_dialog() { # what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
  xdotool mousemove --window "$DIALOG" $DIALOG_CLOSE click 1
  away
  while xdotool search --all --onlyvisible --pid "$CALVIA_PID" --class '.' 2>/dev/null | grep -qx "$DIALOG"; do
    [ $SECONDS -lt $end ] || { shot "stuck-close-$1"; fail "the recorded-video dialog did not close ($1)"; }
    sleep 0.2
  done
}
RECORDING=$(media_files mp4)
open_recording "first"
# Language, "0" and the recording's path, each one argument.
[ "$(tail -n 3 "$PLAYER_ARGS" | tail -n 1)" = "$RECORDING" ] || fail "the player was not given the recording: $(cat "$PLAYER_ARGS")"
sleep 2
shot calvia-recorded-video-player
log "the recording plays in the embedded player (pid $PLAYER_PID) beside its curve"
close_dialog "first"
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
while kill -0 "$PLAYER_PID" 2>/dev/null; do
  [ $SECONDS -lt $end ] || fail "Close did not end the player"
  sleep 0.2
done
log "Close ended the player"

# ---- 7. reliability: a player killed from outside ---------------------------
open_recording "again"
kill -KILL "$PLAYER_PID"
log "the player killed with SIGKILL"
sleep 1
close_dialog "after the kill"
kill -0 "$CALVIA_PID" 2>/dev/null || fail "the client ended after the player was killed"
log "the dialog closes after the player was killed"
"$CLOSE_WINDOW" "$BROWSER"

FAILED=0
log "passed"
