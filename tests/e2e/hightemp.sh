#!/usr/bin/env bash
# The high-temperature parameter dialog of the real client from an install
# tree under Xvfb, driven with xdotool as a new user would: the super user
# registers, calvia-demo adds the device at decoder address 1 of D5's serial
# bus ("D5:1"), which plays in a tile as a single read-out; the tile's menu
# opens the dialog after the wait dialog, with the device's emissivity 0.950
# and slope 1.005. An emissivity of 0.05 is refused with the range tip and
# writes nothing; an upper limit alarm of 1200.5 confirmed shows the saved
# notice, and the site's state then holds 1200500 with every other value as
# the device had it (the aiming laser and the alarm dead band among them).
# Opened again the dialog shows 1200.5; switched to Fahrenheit the six
# temperatures show converted, all with one new sign; Cancel writes nothing.
#
# An input shows a text when it looks the same after that text is typed into
# it: the client draws both.
#
#   hightemp.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there;
# ATELON_E2E_LANGUAGE=1 runs the client in Chinese (0, English, by default),
# its dialog grabs named with "-zh".
set -euo pipefail

E2E_NAME=hightemp
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
prepare_client_run
set_client_language
# The dialog's title, the range tip's lead and the saved notice in the
# client's language, each an extended expression of its translations.
{ read -r TITLE; read -r RANGE_IS; read -r SAVED_TEXT; } < <(python3 - "$TS" <<'PY'
import re, sys, xml.etree.ElementTree as ET
messages = list(ET.parse(sys.argv[1]).iter("message"))
for key in ("WechattestingparamName", "TheInputRangeIs", "SaveSuccess"):
    texts = {m.findtext("translation") for m in messages if m.findtext("source") == key} - {None, ""}
    print("|".join(sorted(re.escape(t).replace("\\ ", " ") for t in texts)) or key)
PY
)

# ---- the super user: Calvia starts Brovin, registration, main window -----
open_main_window_as_super_user

# ---- D5's first bus device, added by the same user through the service ----
demo_add_devices D5:1 1
log "D5:1 added"

viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# Places inside the 1280 x 800 main window: the home panel's Main view
# tile; on the page the tree's row of the bus device's group (its one
# channel then fills the play area) and a part of the play area.
MAINVIEW_TILE="268 256"
PAGE_AREA="0 60 1280 700"
GROUP_ROW="44 118"
TILE="300 76 470 210"
TILE_PLACE="535 181"

# ---- 1. the page; the device in a tile as a single read-out ----------------
open_live_view_page "$MAINVIEW_TILE" "$PAGE_AREA"
EMPTY=$(region $TILE)
xdotool mousemove --window "$MAIN_WINDOW" $GROUP_ROW click --repeat 2 --delay 80 1
away
end=$((E2E_WAIT_AT = LINENO, SECONDS + (20) * E2E_SLACK))
while same "$(region $TILE)" "$EMPTY"; do
  [ $SECONDS -lt $end ] || { shot stuck-read-out; fail "no read-out of D5:1 in its tile within 20s"; }
  sleep 0.3
done
shot high-temperature-tile
# No message came instead (a failed live view names itself).
for w in $(xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name '.' 2>/dev/null || true); do
  name=$(xdotool getwindowname "$w" 2>/dev/null || true)
  case "$name" in
    "Varnok Atelon" | Calvia | "") ;;
    *) fail "a window \"$name\" came with the tile of D5:1 (screenshot high-temperature-tile)" ;;
  esac
done
log "D5:1 shows in its tile"

# ---- 2. the dialog from the tile's menu, after the wait dialog -------------
# The tile's menu opens at the pointer; its last entry is the dialog's
# title. The windows the client maps meanwhile are followed on the root
# window: the wait dialog (260 x 170) is mapped and gone before the
# parameter dialog (920 x 547) is mapped.
MENU_AREA="535 181 230 196"
# From the root window's events as xev wrote them: "after" when the wait
# dialog was mapped and gone before the parameter dialog was mapped,
# "without" when not, nothing before that map.
waited() { # file
  awk 'BEGIN { RS = "" }
    { split($0, line, "\n"); if (!match(line[2], /window 0x[0-9a-f]+/)) next; w = substr(line[2], RSTART + 7, RLENGTH - 7) }
    ($1 == "CreateNotify" || $1 == "ConfigureNotify") && match($0, /width [0-9]+, height [0-9]+/) {
      s = substr($0, RSTART, RLENGTH); gsub(/[^0-9,]/, "", s); size[w] = s }
    $1 == "MapNotify" && size[w] == "260,170" { wait = w }
    ($1 == "UnmapNotify" || $1 == "DestroyNotify") && w == wait { gone = 1 }
    $1 == "MapNotify" && size[w] == "920,547" { print (gone ? "after" : "without"); exit }' "$1"
}
open_dialog() {
  local before xev end verdict=""
  before=$(region $MENU_AREA)
  xev -root -event substructure >"$WORK/xev.txt" 2>/dev/null &
  xev=$!
  xdotool mousemove --window "$MAIN_WINDOW" $TILE_PLACE click 3
  wait_changed $MENU_AREA "$before" 15 "the tile's menu"
  # The parameter entry stands above the main view's full-screen entry, the
  # menu's last.
  xdotool key Up Up Return
  poll_window "$CALVIA_PID" 920x547 30 || { kill "$xev"; shot stuck-dialog; fail "no parameter dialog within 30s"; }
  DIALOG=$FOUND_WINDOW
  end=$((E2E_WAIT_AT = LINENO, SECONDS + (3) * E2E_SLACK))
  while [ -z "$verdict" ] && [ $SECONDS -lt $end ]; do
    verdict=$(waited "$WORK/xev.txt")
    [ -n "$verdict" ] || sleep 0.1
  done
  kill "$xev"
  wait "$xev" 2>/dev/null || true
  [ "$verdict" = after ] || fail "the parameter dialog was shown without the wait dialog before it ($verdict)"
  xdotool getwindowname "$DIALOG" | grep -Eqx -- "$TITLE" ||
    fail "the dialog is named \"$(xdotool getwindowname "$DIALOG")\", not \"$TITLE\""
  # Its place on the screen.
  read -r DSX DSY < <(xdotool getwindowgeometry "$DIALOG" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
}
closed_within() { # seconds
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($1) * E2E_SLACK))
  while viewable "$DIALOG"; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.2
  done
}
# The middles of the dialog's inputs inside it (rows 52 apart): column 1
# emissivity, slope, unit, response time, attenuation, upper and lower
# limit alarm; column 2 output 1 mode, span start 1, span end 1, output 2
# mode, span start 2, span end 2. Cancel and Confirm.
EMISSIVITY="313 87"
SLOPE="313 139"
UNIT="313 191"
RESPONSE="313 243"
UPPER="313 347"
LOWER="313 399"
START1="733 139"
END1="733 191"
START2="733 295"
END2="733 347"
CANCEL="746 514"
CONFIRM="852 514"
INPUT_W=213
INPUT_H=32
click_in() { xdotool mousemove --window "$DIALOG" "$1" "$2" click 1; }
# TEXT typed into the input, which is then left (Tab).
enter() { # x y text
  click_in "$1" "$2"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 10 "$3"
  xdotool key Tab
}
# One picture of the screen (GRAB), taken with the pointer away and the
# focus on the unit combo (the response time's input, then back), away from
# the inputs looked at and from any blinking cursor; the looks of inputs are
# cut from it.
grab() {
  click_in $RESPONSE
  xdotool key shift+Tab
  away
  sleep 0.3
  GRAB=$(mktemp --suffix=.png "$WORK/grab.XXXXXX")
  import -display "$DISPLAY" -window root "$GRAB"
}
cut_area() { # x y w h inside the dialog -> file
  local out
  out=$(mktemp --suffix=.png "$WORK/cut.XXXXXX")
  convert "$GRAB" -crop "${3}x${4}+$((DSX + $1))+$((DSY + $2))" +repage "$out"
  echo "$out"
}
# An input's whole box, and its unit text (its right end), by its middle.
input_look() { cut_area $(($1 - INPUT_W / 2)) $(($2 - INPUT_H / 2)) $INPUT_W $INPUT_H; }
unit_look() { cut_area $(($1 + INPUT_W / 2 - 40)) $(($2 - INPUT_H / 2 + 4)) 36 $((INPUT_H - 8)); }
# Each input named shows its text: it looks the same once that text is
# typed into it. GRAB is left with the typed texts.
shows() { # (input text)...
  local -a args=("$@") before=()
  local k
  grab
  for ((k = 0; k < ${#args[@]}; k += 2)); do
    before+=("$(input_look ${!args[k]})")
  done
  for ((k = 0; k < ${#args[@]}; k += 2)); do
    enter ${!args[k]} "${args[k + 1]}"
  done
  grab
  for ((k = 0; k < ${#args[@]}; k += 2)); do
    same "${before[k / 2]}" "$(input_look ${!args[k]})" ||
      { shot "stuck-${args[k]}"; fail "the input ${args[k]} does not show ${args[k + 1]}"; }
  done
}
# The dialog cut from GRAB into SHOTS.
dialog_shot() { # name
  mv "$(cut_area 0 0 920 547)" "$SHOTS/$1$ZH.png"
  log "screenshot $1$ZH"
}
STATE="$PREFIX/UserData/Sim/site-state.json"
written() { [ -f "$STATE" ] && grep -q '"tempParam"' "$STATE"; }

open_dialog
shows EMISSIVITY 0.950 SLOPE 1.005
dialog_shot high-temperature-parameters
log "the dialog shows the emissivity 0.950 and the slope 1.005"

# ---- 3. out of range: the tip, nothing written -------------------------------
# (The emissivity's input takes no text above its range: 0.05, below it.)
enter $EMISSIVITY 0.05
click_in $CONFIRM
wait_notice "^($RANGE_IS) ?\\[0\\.1-1\\.1\\]\$" 10 "the emissivity's range tip"
# Grabbed as it stands: the focus stays in the emissivity's input.
GRAB="$WORK/tip.png"
import -display "$DISPLAY" -window root "$GRAB"
dialog_shot high-temperature-range-tip
viewable "$DIALOG" || fail "the dialog closed on an emissivity of 0.05"
written && fail "an emissivity of 0.05 wrote to the device"
log "an emissivity of 0.05 is refused with [0.1-1.1]"

# ---- 4. the upper limit alarm saved ----------------------------------------
enter $EMISSIVITY 0.950
enter $UPPER 1200.5
grab
UPPER_1200_5=$(input_look $UPPER)
click_in $CONFIRM
wait_notice "^($SAVED_TEXT)\$" 20 "the saved notice"
closed_within 15 || { shot stuck-saved; fail "the dialog stayed open after the save"; }
python3 - "$ATELON_SIM_SITE" "$STATE" <<'PY' || fail "the site's state does not hold the saved parameters"
import json, sys
site, state = (json.load(open(p)) for p in sys.argv[1:])
d5 = [d for d in site["devices"] if d["id"] == "D5"][0]
expected = list(d5["ports"][0]["devices"][0]["tempParam"])
expected[7] = 1200500  # the upper limit alarm, in thousandths of a degree
written = state.get("serial", {}).get("/dev/ttyUSB0", {}).get("1", {}).get("tempParam")
if written != expected:
    sys.exit("written %s, expected %s" % (written, expected))
print("e2e: upperLimitAlarm 1200500; aimingLaserMode %d and alarmdeadbandcoefficientsetup %d as before"
      % (written[6], written[9]))
PY
SAVED=$(cksum <"$STATE")
log "1200.5 saved"

# ---- 5. opened again: 1200.5; in Fahrenheit ----------------------------------
open_dialog
grab
same "$(input_look $UPPER)" "$UPPER_1200_5" || { shot stuck-reopened; fail "the dialog opened again does not show 1200.5"; }
log "opened again, the upper limit alarm shows 1200.5"
TEMPERATURES="UPPER LOWER START1 END1 START2 END2"
CELSIUS=()
for f in $TEMPERATURES; do
  CELSIUS+=("$(unit_look ${!f})")
done
# "DegreeF", the unit combo's second entry.
click_in $UNIT
sleep 0.3
xdotool key Down Return
grab
i=0
for f in $TEMPERATURES; do
  now=$(unit_look ${!f})
  same "$now" "${CELSIUS[$i]}" && { shot stuck-fahrenheit; fail "$f still shows the Celsius sign"; }
  same "$now" "$(unit_look $UPPER)" || { shot stuck-fahrenheit; fail "$f shows another sign than UPPER"; }
  i=$((i + 1))
done
dialog_shot high-temperature-parameters-fahrenheit
# 1200.5 ℃ is 2192.9 ℉; the device's 600 and 1800 are 1112 and 3272.
shows UPPER 2192.9 LOWER 1112.0 START1 1112.0 END1 3272.0 START2 1112.0 END2 3272.0
log "in Fahrenheit the six temperatures show converted, all with one new sign"
click_in $CANCEL
closed_within 15 || fail "Cancel did not close the dialog"
[ "$(cksum <"$STATE")" = "$SAVED" ] || fail "Cancel wrote to the site's state"
log "Cancel writes nothing"

FAILED=0
log "passed"
