#!/usr/bin/env bash
# A new operator follows the first-use guides of the real client from an
# install tree under Xvfb (1600 x 900), driven with xdotool: a fresh install
# and the super user's registration show both guides in the screen's corner;
# the picture guide's link opens the picture storage page with its
# highlight; "Know" closes the highlight (its flag written false) and the
# other guide comes back; alarm picture saving on, the second storage root
# "Archive" (named in the tree's Brovin Setup.xml), Save: the service takes
# the options and only the temperature guide stays; after a restart only
# the temperature guide comes back. Then an option takes effect after a
# restart: the Files page's picture folder set to a new folder and saved
# (the notice says it takes effect after a restart); quit, start again; a
# snapshot of D1's live tile lands in that folder.
#
#   options.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there;
# ATELON_E2E_LANGUAGE=1 runs the client in Chinese (0, English, by default).
set -euo pipefail

E2E_NAME=options
E2E_GUIDES=1
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"

prepare_client_run
set_client_language
# The second picture root of the service.
mkdir -p "$WORK/archive"
SERVICE_SETUP="$PREFIX/UserData/Brovin/Setup.xml"
sed -i "s|</Configs>|<PictureDisks><Disk><Name>Archive</Name><Path>$WORK/archive</Path></Disk></PictureDisks></Configs>|" \
  "$SERVICE_SETUP"
grep -q "<Name>Archive</Name>" "$SERVICE_SETUP" || fail "the Archive root is not in the service settings"
BROVIN_LOG="$PREFIX/UserData/Log/Brovin/Brovin.txt"
GUIDE_FLAGS="$WORK/home/.config/Varnok Atelon/Guide.ini"

open_main_window_as_super_user

# The open guides (360 x 156 windows of the client), top to bottom: "id x y".
guides() { client_windows_of_size 360x156; }
wait_guides() { # count bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($2) * E2E_SLACK))
  until [ "$(guides | wc -l)" -eq "$1" ]; do
    [ $SECONDS -lt $end ] || { shot "stuck-guides"; fail "$3 within ${2}s (open: $(guides | wc -l))"; }
    sleep 0.3
  done
}

# ---- 1. both guides in the corner, 6 pixels apart ---------------------------
wait_guides 2 30 "two guides"
read -r UPPER UX UY < <(guides | head -n1)
read -r LOWER LX LY < <(guides | tail -n1)
[ "$LX" -eq $((1600 - 1 - 360)) ] && [ "$LY" -eq $((900 - 1 - 156)) ] || fail "the lower guide stands at $LX,$LY"
[ "$UX" -eq "$LX" ] && [ "$UY" -eq $((LY - 6 - 156)) ] || fail "the upper guide stands at $UX,$UY"
sleep 1
shot options-guides
log "both guides in the corner"

# A window of the client of SIZE: "id x y" (the first one).
window_of_size() {
  local w geo
  for w in $(xdotool search --all --onlyvisible --pid "$CALVIA_PID" 2>/dev/null || true); do
    geo=$(xdotool getwindowgeometry "$w" 2>/dev/null) || continue
    grep -q "Geometry: $1$" <<<"$geo" || continue
    sed -n "s/.*Position: \([0-9]*\),\([0-9]*\).*/$w \1 \2/p" <<<"$geo"
    return 0
  done
  return 1
}

# ---- 2. the picture guide's link: the storage page with its highlight -------
# The link sits at the guide's bottom right.
xdotool mousemove $((UX + 303)) $((UY + 131)) click 1
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
until HIGHLIGHT=$(window_of_size 335x167); do
  [ $SECONDS -lt $end ] || { shot stuck-highlight; fail "no picture highlight within 30s"; }
  sleep 0.3
done
read -r HW HX HY <<<"$HIGHLIGHT"
[ "$(guides | wc -l)" -eq 0 ] || fail "the guides stay while the highlight shows"
sleep 1
shot options-highlight
log "highlight at $HX,$HY"

# ---- 3. "Know" closes the highlight; the guides come back --------------------
xdotool mousemove $((HX + 224)) $((HY + 141)) click 1
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
while window_of_size 335x167 >/dev/null; do
  [ $SECONDS -lt $end ] || { shot stuck-know; fail "the highlight stayed after Know"; }
  sleep 0.3
done
wait_guides 1 20 "the temperature guide back"
grep -q "ShowPicStoreHighlight=false" "$GUIDE_FLAGS" || fail "Know left the highlight flag: $(cat "$GUIDE_FLAGS")"
grep -q "ShowPicStore=true" "$GUIDE_FLAGS" || fail "the link did not keep the guide's flag: $(cat "$GUIDE_FLAGS")"
log "highlight closed"

# ---- 4. saving on, disk "Archive", Save --------------------------------------
# On the screen: the page's switch, the "Archive" tile (the first in name
# order) and the Save button below the disk area.
SWITCH="895 148"
ARCHIVE_TILE="967 330"
SAVE_BUTTON="920 516"
xdotool mousemove $SWITCH click 1
sleep 1.5
writes=$(grep -c "System configuration changed" "$BROVIN_LOG" || true)
xdotool mousemove $ARCHIVE_TILE click 1
sleep 0.5
shot options-disks
xdotool mousemove $SAVE_BUTTON click 1
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
until [ "$(grep -c "System configuration changed" "$BROVIN_LOG" || true)" -gt "$writes" ]; do
  [ $SECONDS -lt $end ] || { shot stuck-save; fail "the Save reached no service within 20s"; }
  sleep 0.3
done
# The picture guide stays closed; the temperature guide stays open.
wait_guides 1 10 "only the temperature guide"
log "saving on, disk Archive saved"

# ---- 5. a restart brings back only the temperature guide ---------------------
# The quit dialog is found by its English title: a Chinese run (screenshots)
# ends here.
if [ "$LANGUAGE" != 0 ]; then
  FAILED=0
  exit 0
fi
# Quits the client through its quit dialog, starts it again (run N) and
# logs the super user in; the new main window in MAIN_WINDOW.
restart_client() { # run
  close_until_quit_dialog "$CALVIA_PID" "$MAIN_WINDOW"
  local quit=$FOUND_WINDOW qw qh
  # The dialog's Confirm button: the first of the two at its bottom right.
  read -r qw qh < <(xdotool getwindowgeometry "$quit" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
  xdotool mousemove --window "$quit" $((qw - 170)) $((qh - 28)) click 1
  wait_exit "$CALVIA_PID" 60 || fail "Calvia did not end after the quit was confirmed"
  CALVIA_PID=""
  start_and_log_in "$1" "start $1"
}
restart_client 2
wait_guides 1 30 "the temperature guide after the restart"
sleep 2
[ "$(guides | wc -l)" -eq 1 ] || fail "the picture guide came back after the restart"
read -r _ RX RY < <(guides)
[ "$RX" -eq "$LX" ] && [ "$RY" -eq "$LY" ] || fail "the guide after the restart stands at $RX,$RY"
log "after the restart only the temperature guide"

# ---- 6. a new picture folder, saved on the Files page ------------------------
# Places inside the 1280 x 800 main window: the home button and the home
# panel's Main view tile; the maintenance tree's System settings entry; on
# the configuration page the Files entry, the picture folder's field and the
# Files page's Save; on the live-view page the tree's D1 row and a part of
# the play area.
HOME_BUTTON="26 50"
SETTINGS_ENTRY="80 154"
MAINVIEW_TILE="268 256"
PAGE_AREA="0 60 1280 700"
FILES_ENTRY="263 168"
PICTURE_FOLDER="884 143"
FILES_SAVE="765 258"
D1_ROW="44 118"
TILE1="300 76 470 210"
NEW_PICTURES="$WORK/new-pictures"
DEFAULT_PICTURES="$PREFIX/UserData/Capture"
mkdir -p "$NEW_PICTURES"

# D1, added through the service.
printf '%s\n' "$PASSWORD" >"$WORK/password"
chmod 600 "$WORK/password"
(cd "$WORK" && exec "$PREFIX/Client/calvia-demo" --user admin --password-file "$WORK/password" \
   --add D1 login devices logout) >"$WORK/demo.txt" 2>"$WORK/demo.err" &
DEMO_PID=$!
wait_exit "$DEMO_PID" 120 || fail "calvia-demo did not end within 120s"
DEMO_PID=""
[ "$WAIT_STATUS" -eq 0 ] || fail "calvia-demo exited with $WAIT_STATUS: $(tail -n 3 "$WORK/demo.txt")"
grep -Eq '^devices: 1 listed' "$WORK/demo.txt" || fail "calvia-demo did not add D1: $(cat "$WORK/demo.txt")"
log "D1 added"

# The start brings back the tab the guide's link opened (the maintenance
# module, on its device list): its tree's System settings entry.
away
BEFORE=$(region $PAGE_AREA)
click_at "$SETTINGS_ENTRY"
away
wait_changed $PAGE_AREA "$BEFORE" 30 "the system settings page"
BEFORE=$SETTLED
click_at "$FILES_ENTRY"
away
wait_changed $PAGE_AREA "$BEFORE" 20 "the Files page"
click_at "$PICTURE_FOLDER"
xdotool key ctrl+a
xdotool type --delay 10 "$NEW_PICTURES"
away
shot options-files
click_at "$FILES_SAVE"
wait_notice "They take effect after a restart" 20 "the restart sentence of the Files page"
log "picture folder $NEW_PICTURES saved"

# ---- 7. after a restart a snapshot of D1's tile lands in the new folder ------
restart_client 3
# The maintenance tab is back; the home button, then the Main view tile.
away
BEFORE=$(region $PAGE_AREA)
click_at "$HOME_BUTTON"
away
wait_changed $PAGE_AREA "$BEFORE" 30 "the home panel"
BEFORE=$SETTLED
click_at "$MAINVIEW_TILE"
away
wait_changed $PAGE_AREA "$BEFORE" 30 "the live-view page"
EMPTY=$(region $TILE1)
xdotool mousemove --window "$MAIN_WINDOW" $D1_ROW click --repeat 2 --delay 80 1
away
wait_differs $TILE1 "$EMPTY" 30 "a picture of D1 in tile 1"
before_default=$(find "$DEFAULT_PICTURES" -type f 2>/dev/null | wc -l)
# The tile's menu opens at the pointer; "Snapshot" is its fourth entry,
# 112 pixels below the menu's top.
read -r WX WY < <(xdotool getwindowgeometry "$MAIN_WINDOW" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
MX=$((WX + 600))
MY=$((WY + 300))
xdotool mousemove "$MX" "$MY" click 3
# A visible window of the client whose top left corner is X Y.
window_at() { # x y
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$CALVIA_PID" 2>/dev/null || true); do
    xdotool getwindowgeometry "$w" 2>/dev/null | grep -q "Position: $1,$2 " && return 0
  done
  return 1
}
end=$((E2E_WAIT_AT = LINENO, SECONDS + (10) * E2E_SLACK))
until window_at "$MX" "$MY"; do
  [ $SECONDS -lt $end ] || { shot stuck-menu; fail "no menu of the tile at $MX,$MY"; }
  sleep 0.2
done
xdotool mousemove $((MX + 72)) $((MY + 112)) click 1
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
until [ -n "$(find "$NEW_PICTURES" -type f -name '*.jpg' 2>/dev/null)" ]; do
  [ $SECONDS -lt $end ] || { shot stuck-snapshot; fail "no snapshot in $NEW_PICTURES within 20s"; }
  sleep 0.3
done
[ "$(find "$DEFAULT_PICTURES" -type f 2>/dev/null | wc -l)" -eq "$before_default" ] ||
  fail "the snapshot went to the old picture folder too"
log "snapshot in the new folder: $(cd "$NEW_PICTURES" && ls)"
FAILED=0
