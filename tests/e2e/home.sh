#!/usr/bin/env bash
# The home page and the maintenance module of the real client from an
# install tree under Xvfb (1600 x 900), driven with xdotool as a new user
# would: after the super user's registration the home page shows the three
# module tiles, with their pictures, under the group title, and the four
# maintenance tiles under theirs; the title bar's maximise button fills the
# screen and puts the three module tiles in one row, its restore button
# brings back two rows. calvia-demo adds D1 (with its group). Each
# maintenance tile opens its page in the maintenance tab: the device list
# with D1, the accounts with admin, the General options page, the log
# search. "Group" from the side menu loads the groups behind the wait
# dialog and lists D1's group; the temperature history tile opens
# "History". At the quit the client keeps the two tabs it shows:
# "History", current, and "MaintanceAndManagement".
#
# Places are read in the colours of the skin (BlackRedSkin): the page's
# ground #16181B, the maintenance panel's #1D1F22, the tiles' #25282C, the
# selection's #C8102E.
#
#   home.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there
# (home-page.png and maintenance-module.png among them);
# ATELON_E2E_LANGUAGE=1 runs the client in Chinese (0, English, by
# default), those two named with "-zh".
set -euo pipefail

E2E_NAME=home
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
prepare_client_run
set_client_language
# The quit dialog's title in the client's language.
QUIT_TITLE=$(python3 - "$TS" <<'PY'
import sys, xml.etree.ElementTree as ET
for context in ET.parse(sys.argv[1]).iter("context"):
    if context.findtext("name") == "clientframework::CQuitDialog":
        for m in context.iter("message"):
            if m.findtext("source") == "Quit":
                print(m.findtext("translation") or "Quit")
PY
)

GROUND="22,24,27"
PANEL_GROUND="29,31,34"
TILE="37,40,44"
SELECTED="200,16,46"

# ---- looks of the main window -------------------------------------------------
# Colours are "R,G,B"; two are near when no part differs by more than 8.
near() { # colour colour
  local a b k
  IFS=, read -r -a a <<<"$1"
  IFS=, read -r -a b <<<"$2"
  for k in 0 1 2; do
    [ $((a[k] - b[k])) -le 8 ] && [ $((b[k] - a[k])) -le 8 ] || return 1
  done
}
# Each "X Y COLOUR" (or "X Y !COLOUR": not near it) must hold for the pixel
# X Y inside the main window in one look of the screen; the first that does
# not in MISSED.
looks_hold() { # check...
  local look check x y want got
  look=$(region 0 0 1600 900)
  for check in "$@"; do
    read -r x y want <<<"$check"
    got=$(convert "$look" -format "%[fx:round(255*p{$x,$y}.r)],%[fx:round(255*p{$x,$y}.g)],%[fx:round(255*p{$x,$y}.b)]" info:)
    if [ "${want#!}" != "$want" ]; then
      ! near "$got" "${want#!}" || { MISSED="$check (it is $got)"; return 1; }
    else
      near "$got" "$want" || { MISSED="$check (it is $got)"; return 1; }
    fi
  done
}
wait_looks() { # bound what check...
  local bound=$1 what=$2 end
  shift 2
  end=$((E2E_WAIT_AT = LINENO, SECONDS + (bound) * E2E_SLACK))
  until looks_hold "$@"; do
    [ $SECONDS -lt $end ] || { shot "stuck-$what"; fail "$what: not within ${bound}s: $MISSED"; }
    sleep 0.3
  done
}
# How many pixels of the area X Y W H are not near its GROUND: those of the
# text or picture standing on it.
drawn_in() { # x y w h ground
  local area
  area=$(region "$1" "$2" "$3" "$4")
  echo $(($3 * $4 - $(count_of "$area" "rgb($5)")))
}
# Until the area shows at least LEAST such pixels.
wait_drawn() { # x y w h ground least bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($7) * E2E_SLACK)) n
  until n=$(drawn_in "$1" "$2" "$3" "$4" "$5") && [ "$n" -ge "$6" ]; do
    [ $SECONDS -lt $end ] || { shot "stuck-$8"; fail "$8: $n pixels drawn in $1 $2 $3 $4 after ${7}s, fewer than $6"; }
    sleep 0.3
  done
}
# The main window (cut from the screen) kept as the screenshot NAME.
window_shot() { # name
  mv "$(region 0 0 1280 800)" "$SHOTS/$1$ZH.png"
  chmod 644 "$SHOTS/$1$ZH.png"
  log "screenshot $1$ZH"
}

# Places inside the main window. The module tiles (320 x 134, top left
# corners) in the 1280 x 800 window: two to a row, the third below the
# first; in the maximised window the third beside the second. The places
# looked at in a tile: two corners of its ground, its picture's own ground,
# its name.
MODULE_TILE1="108 189"
MODULE_TILE2="468 189"
MODULE_TILE3_BELOW="108 363"
MODULE_TILE3_BESIDE="828 189"
FREE_PLACE="468 363"
# The temperature history tile's middle (the third tile, below the first).
HISTORY_TILE="268 430"
tile_looks() { # x y colour: the tile's (or the free place's) ground there
  echo "$(($1 + 10)) $(($2 + 10)) $3"
  echo "$(($1 + 310)) $(($2 + 124)) $3"
}
tile_holds() { # x y what: the tile shows its picture and its name
  wait_drawn $(($1 + 34)) $(($2 + 39)) 56 56 "$TILE" 1500 10 "the picture of $3"
  wait_drawn $(($1 + 124)) $(($2 + 34)) 180 22 "$TILE" 100 10 "the name of $3"
}
MODULE_TITLE="108 134 300 20"
# The maintenance panel: its title, its tiles (the middle of each, in page
# order) and where each one's picture and name stand beside that middle.
MAINTAIN_TITLE="1030 124 240 24"
MAINTAIN_TILES=("1080 188" "1080 244" "1080 300" "1080 356")
MAINTAIN_NAMES=(device accounts options logs)
# The title bar's maximise button (its restore button when maximised, the
# same distance from the right edge) and the tab bar's home button.
MAXIMISE_BUTTON="1242 18"
RESTORE_BUTTON="1562 18"
HOME_BUTTON="26 50"
# The maintenance module's side menu: a place right in each entry's row.
MENU_X=190
MENU_DEVICE=98
MENU_GROUP=113
MENU_ACCOUNTS=132
MENU_OPTIONS=154
MENU_LOGS=176
MENU_ROWS="$MENU_DEVICE $MENU_GROUP $MENU_ACCOUNTS $MENU_OPTIONS $MENU_LOGS"
# The side menu with only the entry in row ROW selected.
menu_selects() { # row
  local row
  for row in $MENU_ROWS; do
    if [ "$row" = "$1" ]; then echo "$MENU_X $row $SELECTED"; else echo "$MENU_X $row !$SELECTED"; fi
  done
}

mapfile -t HOME_LOOKS < <(tile_looks $MODULE_TILE1 "$TILE"; tile_looks $MODULE_TILE2 "$TILE"
  tile_looks $MODULE_TILE3_BELOW "$TILE"; tile_looks $FREE_PLACE "$GROUND"; echo "60 200 $GROUND")

# ---- 1. after the registration: the module tiles and the maintenance tiles ----
open_main_window_as_super_user
away
wait_looks 30 "the home page's module tiles in two rows" "${HOME_LOOKS[@]}"
tile_holds $MODULE_TILE1 "the first module tile"
tile_holds $MODULE_TILE2 "the second module tile"
tile_holds $MODULE_TILE3_BELOW "the third module tile"
wait_drawn $MODULE_TITLE "$GROUND" 100 10 "the module group's title"
wait_drawn $MAINTAIN_TITLE "$PANEL_GROUND" 100 10 "the maintenance title"
for i in 0 1 2 3; do
  read -r x y <<<"${MAINTAIN_TILES[$i]}"
  wait_drawn $((x - 35)) $((y - 12)) 26 24 "$PANEL_GROUND" 40 10 "the picture of the ${MAINTAIN_NAMES[$i]} tile"
  wait_drawn $((x - 5)) $((y - 10)) 150 20 "$PANEL_GROUND" 20 10 "the name of the ${MAINTAIN_NAMES[$i]} tile"
done
window_shot home-page
log "home page: three module tiles under their title, four maintenance tiles"

# ---- 2. maximised: the module tiles in one row; restored: two rows ------------
click_at $MAXIMISE_BUTTON
wait_window "$CALVIA_PID" 1600x900 20 "maximised main window"
away
mapfile -t ROW_LOOKS < <(tile_looks $MODULE_TILE1 "$TILE"; tile_looks $MODULE_TILE2 "$TILE"
  tile_looks $MODULE_TILE3_BESIDE "$TILE"; tile_looks $MODULE_TILE3_BELOW "$GROUND")
wait_looks 20 "the module tiles in one row" "${ROW_LOOKS[@]}"
tile_holds $MODULE_TILE3_BESIDE "the third module tile in the first row"
shot home-page-maximised$ZH
click_at $RESTORE_BUTTON
wait_window "$CALVIA_PID" 1280x800 20 "restored main window"
away
wait_looks 20 "the module tiles in two rows again" "${HOME_LOOKS[@]}"
log "maximised: one row of three tiles; restored: two rows"

# ---- D1, with its group, added through the service ----------------------------
demo_add_devices D1 1
log "D1 added"

# ---- 3. each maintenance tile opens its page in the maintenance tab -----------
# Each page by its side-menu entry and a place of its own: the device list's
# first row (D1's name), the accounts' first user (admin) selected, the
# options' first page (General) selected, the log search's Search button.
PAGE_ROWS=("$MENU_DEVICE" "$MENU_ACCOUNTS" "$MENU_OPTIONS" "$MENU_LOGS")
PAGE_LOOKS=("250 158 $SELECTED" "400 166 $SELECTED" "400 96 $SELECTED" "300 735 $SELECTED")
PAGE_TEXTS=("270 150 90 18 $SELECTED 20" "235 158 60 18 $SELECTED 20" "250 88 60 18 $SELECTED 20"
  "300 727 80 18 $SELECTED 20")
for i in 0 1 2 3; do
  what="the ${MAINTAIN_NAMES[$i]} page"
  if [ "$i" -gt 0 ]; then
    click_at $HOME_BUTTON
    away
    wait_looks 30 "the home page before $what" "${HOME_LOOKS[@]}"
  fi
  click_at "${MAINTAIN_TILES[$i]}"
  away
  mapfile -t LOOKS < <(menu_selects "${PAGE_ROWS[$i]}"; echo "${PAGE_LOOKS[$i]}")
  wait_looks 30 "$what from its tile" "${LOOKS[@]}"
  read -r x y w h ground least <<<"${PAGE_TEXTS[$i]}"
  wait_drawn "$x" "$y" "$w" "$h" "$ground" "$least" 30 "the text of $what"
  [ "$i" -gt 0 ] || window_shot maintenance-module
  shot "maintenance-${MAINTAIN_NAMES[$i]}$ZH"
  log "$what open in the maintenance tab"
done

# ---- 4. "Group" from the side menu: the groups behind the wait dialog ---------
# The root window's events, as xev writes them, tell whether the wait dialog
# (260 x 170) was mapped and gone again: "gone" when so.
wait_dialog_came() { # file
  awk 'BEGIN { RS = "" }
    { split($0, line, "\n"); if (!match(line[2], /window 0x[0-9a-f]+/)) next; w = substr(line[2], RSTART + 7, RLENGTH - 7) }
    ($1 == "CreateNotify" || $1 == "ConfigureNotify") && match($0, /width [0-9]+, height [0-9]+/) {
      s = substr($0, RSTART, RLENGTH); gsub(/[^0-9,]/, "", s); size[w] = s }
    $1 == "MapNotify" && size[w] == "260,170" { wait = w }
    ($1 == "UnmapNotify" || $1 == "DestroyNotify") && wait != "" && w == wait { print "gone"; exit }' "$1"
}
# The group tree's first two rows: D1's group and its channel node.
GROUP_TREE_ROWS="220 154 200 34"
xev -root -event substructure -event property >"$WORK/xev.txt" 2>/dev/null &
XEV_PID=$!
# xev listens once it tells of a property set on the root window.
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
until grep -q _ATELON_E2E_PROBE "$WORK/xev.txt"; do
  [ $SECONDS -lt $end ] || fail "xev did not listen within 20s"
  xprop -root -f _ATELON_E2E_PROBE 8s -set _ATELON_E2E_PROBE 1
  sleep 0.2
done
click_at 90 $MENU_GROUP
away
mapfile -t LOOKS < <(menu_selects $MENU_GROUP)
wait_looks 30 "the group page from the side menu" "${LOOKS[@]}"
wait_drawn $GROUP_TREE_ROWS "$GROUND" 100 30 "D1's group in the group tree"
verdict=""
end=$((E2E_WAIT_AT = LINENO, SECONDS + (5) * E2E_SLACK))
while [ -z "$verdict" ] && [ $SECONDS -lt $end ]; do
  verdict=$(wait_dialog_came "$WORK/xev.txt")
  [ -n "$verdict" ] || sleep 0.2
done
kill "$XEV_PID"
wait "$XEV_PID" 2>/dev/null || true
[ "$verdict" = gone ] || fail "the group page showed without the wait dialog before it"
shot "maintenance-group$ZH"
log "the group page read the groups behind the wait dialog and lists D1's group"

# ---- 5. the temperature history tile opens "History" --------------------------
# Its page: the Search button below its search panel, in a tab of its own.
click_at $HOME_BUTTON
away
wait_looks 30 "the home page before the history tile" "${HOME_LOOKS[@]}"
click_at $HISTORY_TILE
away
# (The maintenance tab, with its side menu, is no longer the current one.)
wait_looks 30 "the history page from its tile" "30 742 $SELECTED" "$MENU_X $MENU_DEVICE !$SELECTED"
shot "history-from-tile$ZH"
log "the temperature history tile opened its page"

# ---- the tabs the client keeps at its quit -------------------------------------
close_until_quit_dialog "$CALVIA_PID" "$MAIN_WINDOW" "$QUIT_TITLE"
read -r QW QH < <(xdotool getwindowgeometry "$FOUND_WINDOW" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
# The quit dialog's Confirm button: the first of the two at its bottom right.
xdotool mousemove --window "$FOUND_WINDOW" $((QW - 170)) $((QH - 28)) click 1
wait_exit "$CALVIA_PID" 60 || fail "Calvia did not end after the quit was confirmed"
CALVIA_PID=""
RESTORE_FILE=$(find "$PREFIX/UserData" -name ClientRestore.xml -print -quit)
[ -n "$RESTORE_FILE" ] || fail "the quit wrote no ClientRestore.xml"
TABS=$(python3 - "$RESTORE_FILE" <<'PY'
import sys, xml.etree.ElementTree as ET
for views in ET.parse(sys.argv[1]).getroot().iter("Views"):
    print(views.get("CurrentIndex", ""), " ".join(v.get("FrameID", "") for v in views))
PY
)
[ "$TABS" = "0 History MaintanceAndManagement" ] ||
  fail "the client kept the tabs \"$TABS\", not History (current) and MaintanceAndManagement"
log "the client kept History, current, and MaintanceAndManagement"

FAILED=0
log "passed"
