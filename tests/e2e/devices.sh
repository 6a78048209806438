#!/usr/bin/env bash
# The device management page of the real client from an install tree under
# Xvfb (1600 x 900), driven with xdotool as a new user would: the super user
# registers, the home panel's DeviceManagement tile opens the page, its
# Online device button shows the discovery pane with the site's devices (D6
# inactive); D6 is activated and added singly, D1 and D2 as a batch, and they
# show online; D1 is renamed and D2 removed, and calvia-demo, logged in as
# the same user, lists what the page shows; D5's two devices are searched on
# the bus and added; voice broadcast from the tool menu to D1 starts. Then
# reliability: with Brovin stopped (SIGSTOP) an add is started and Brovin
# killed (SIGKILL); the page tells that the add failed, and after the connect
# page and a new log-in the device is not there and the new service logged
# no add. Bad input in the activation, discovered-add and add dialogs shows
# the dialog's tip and sends nothing. Notices and tips are read by their
# window names, in the client's language: the dialogs, tips and notices show
# their translated texts (or their keys where a translation is missing).
#
#   devices.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there;
# ATELON_E2E_LANGUAGE=1 runs the client in Chinese (0, English, by default).
set -euo pipefail

E2E_NAME=devices
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
SITE="$HERE/site.json"
BROVIN_LOG="$PREFIX/UserData/Log/Brovin/Brovin.txt"

prepare_client_run
set_client_language

# ---- the super user: Calvia starts Brovin, registration, main window -----
open_main_window_as_super_user
CLIENT_LOG_DIR="$PREFIX/UserData/Log/Varnok Atelon"

# ---- helpers ----------------------------------------------------------------
# A window name or notice as the client shows it: KEY's translation in
# CONTEXT, or KEY where the translation is missing; as an extended regular
# expression that matches either, blanks around the text left out.
shown_text() { # context key
  python3 - "$TS" "$1" "$2" <<'PY'
import re, sys, xml.etree.ElementTree as ET
ts, context, key = sys.argv[1:4]
# Extended regular expressions (grep -E, xdotool --name): only their own
# special characters are escaped.
def escape(text):
    return re.sub(r'([][.*+?{}()|^$\\])', r'\\\1', text)
text = key
for c in ET.parse(ts).iter("context"):
    if c.findtext("name") == context:
        for m in c.iter("message"):
            if m.findtext("source") == key and (m.findtext("translation") or "").strip():
                text = m.findtext("translation").strip()
print("(%s|%s)" % (escape(key), escape(text)))
PY
}
# Empties the field at X Y and types TEXT into it.
type_at() { # "x y" text
  click_at "$1"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 10 "$2"
}
guid_of() { # site id -> its GUID
  python3 -c 'import json,sys; print([d["guid"] for d in json.load(open(sys.argv[1]))["devices"] if d["id"] == sys.argv[2]][0])' \
    "$SITE" "$1"
}
serial_of() {
  python3 -c 'import json,sys; print([d["serial"] for d in json.load(open(sys.argv[1]))["devices"] if d["id"] == sys.argv[2]][0])' \
    "$SITE" "$1"
}
# The device routes the service answered, one line each: path, method, code
# ("/atelon/v1/deviceManagement/devices method-1 code-0-0"); from line FROM
# of its log on (1 when not given).
device_routes() {
  tail -n +"${ROUTES_FROM:-1}" "$BROVIN_LOG" 2>/dev/null |
    sed -n 's|.*HTTP POST \(/atelon/v1/deviceManagement/[^ ]*\) \[route-[^]]*\] \[\(method-[0-9]\)\].*\[\(code-[0-9-]*\)\].*|\1 \2 \3|p' || true
}
route_count() { device_routes | grep -Ec -- "$1" || true; }
ADD_OK='^/atelon/v1/deviceManagement/devices method-1 code-0-0$'
ANY_ADD='^/atelon/v1/deviceManagement/devices method-1 '
REMOVE_OK='^/atelon/v1/deviceManagement/devices method-3 code-0-0$'
# Until the service logged COUNT answers matching PATTERN.
wait_routes() { # pattern count bound what
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + ($3) * E2E_SLACK))
  until [ "$(route_count "$1")" -ge "$2" ]; do
    [ $SECONDS -lt $end ] || { shot "stuck-$4"; fail "$4: the service logged $(route_count "$1") of $2"; }
    sleep 0.2
  done
}
# calvia-demo, logged in as the super user: the service's device list.
demo_list() { # output file
  (cd "$WORK" && exec "$PREFIX/Client/calvia-demo" --user admin --password-file "$WORK/password" \
     login list logout) >"$1" 2>"$1.err" &
  DEMO_PID=$!
  wait_exit "$DEMO_PID" 120 || fail "calvia-demo did not end within 120s"
  DEMO_PID=""
  [ "$WAIT_STATUS" -eq 0 ] || fail "calvia-demo exited with $WAIT_STATUS: $(tail -n 3 "$1")"
}
printf '%s\n' "$PASSWORD" >"$WORK/password"
chmod 600 "$WORK/password"

# Places inside the 1280 x 800 main window. The home panel's Device
# management tile. The page's tool bar (Add, Online device, Remove) and the
# first two rows of the device list (their check boxes and edit icons). The
# pane's table, its count (a right click switches the discovery log) and its
# Refresh button. The add dialog in the panel at the right edge: its mode
# buttons, fields, the serial table's search icon and two rows, and its Add
# button (the panel ends above the docked alarm bar). Fields are
# clicked right of a tip that may still stand at their left corner.
DEVICE_TILE="1080 188"
TOOLBAR_AREA="182 80 560 26"
ADD_BUTTON="244 92"
ONLINE_BUTTON="351 92"
REMOVE_BUTTON="472 92"
# The tool bar's buttons are as wide as their texts: in Chinese Remove stands
# further left.
[ "$LANGUAGE" = 1 ] && REMOVE_BUTTON="425 92"
ROW1_CHECK="224 158"
ROW1_EDIT="1192 158"
LIST_AREA="190 150 1090 200"
PANE_TABLE_AREA="190 585 1090 150"
PANE_COUNT="971 543"
PANE_REFRESH="276 543"
MODE_ADDRESS="841 63"
MODE_SERIAL="1054 63"
[ "$LANGUAGE" = 1 ] && MODE_SERIAL="956 63"
# The fields start right of their labels, which are shorter in Chinese.
FIELD_X=1120
[ "$LANGUAGE" = 1 ] && FIELD_X=1000
FIELD_NAME="$FIELD_X 114"
FIELD_ADDRESS="$FIELD_X 158"
FIELD_USER="$FIELD_X 246"
FIELD_PASSWORD="$FIELD_X 290"
PANEL_AREA="660 40 600 300"
SERIAL_SEARCH="1245 109"
SERIAL_ROW1="751 129"
SERIAL_ROW2="751 144"
SERIAL_AREA="660 120 620 100"
DIALOG_ADD="1107 741"

D1_GUID=$(guid_of D1)

# ---- 1. the tile opens the device page --------------------------------------
away
HOME=$(region $TOOLBAR_AREA)
click_at "$DEVICE_TILE"
wait_changed $TOOLBAR_AREA "$HOME" 60 "the device page"
log "device page open"

# ---- 2. Online device: the pane lists the site's devices, D6 inactive -------
EMPTY_LIST=$(region $LIST_AREA)
BEFORE=$(region $PANE_TABLE_AREA)
click_at "$ONLINE_BUTTON"
away
wait_changed $PANE_TABLE_AREA "$BEFORE" 60 "the pane's found devices"
# The discovery log, switched on from the pane's count, shows every
# discoverable device of the site answering a new inquiry.
xdotool mousemove --window "$MAIN_WINDOW" $PANE_COUNT click 3
click_at "$PANE_REFRESH"
away
TAVO_LOG="$CLIENT_LOG_DIR/Tavo.log"
for id in D1 D2 D5 D6 D7; do
  serial=$(serial_of "$id")
  end=$((E2E_WAIT_AT = LINENO, SECONDS + (60) * E2E_SLACK))
  until grep -q "answer $serial " "$TAVO_LOG" 2>/dev/null; do
    [ $SECONDS -lt $end ] || { shot stuck-discovery; fail "discovery did not report $id"; }
    sleep 0.2
  done
done
# D6 is the one the site holds inactive.
python3 -c 'import json,sys; d={x["id"]: x for x in json.load(open(sys.argv[1]))["devices"]}; sys.exit(0 if not d["D6"]["activated"] and all(d[i]["activated"] for i in ("D1","D2","D5","D7")) else 1)' \
  "$ATELON_SIM_SITE" || fail "the site does not hold D6 as the only inactive device"
shot calvia-device-page-pane
log "the pane lists the site's devices"

# ---- 3. D6 activated and added singly, D1 and D2 as a batch ---------------
# Opens the panel with the widget of a click at X Y: the panel's area leaves
# the look it had.
open_panel() { # "x y" what
  local before
  away
  before=$(region $PANEL_AREA)
  click_at "$1"
  away
  wait_changed $PANEL_AREA "$before" 60 "$2"
}
# Empties the field at X Y of WINDOW and types TEXT into it.
type_in() { # window "x y" text
  xdotool mousemove --window "$1" $2 click 1
  retype "$3"
}
# Empties the field that has the focus and types TEXT into it.
retype() { # text
  xdotool key ctrl+a BackSpace
  xdotool type --delay 10 "$1"
}
# The Confirm (or Add) button of a dialog with a bottom bar: the first of the
# bar's two 96 x 32 buttons at its right end, found from the dialog's size,
# which follows the length of the translated texts.
confirm_in() { # window
  local size w h
  size=$(xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
  read -r w h <<<"$size"
  xdotool mousemove --window "$1" $((w - 170)) $((h - 28)) click 1
}
PANE_ROW_D1="226 597"
PANE_ROW_D2="226 612"
PANE_ROW_D6="226 642"
PANE_ACTIVATE="1008 739"
PANE_ADD="1113 739"
D6_PASSWORD="Atelon2024x"
click_at "$PANE_ROW_D6"
click_at "$PANE_ACTIVATE"
wait_named_window "$CALVIA_PID" "$(shown_text TavoCommDialog::CActiveDeviceDialog Activate)" 60
ACTIVATE=$FOUND_WINDOW
# A confirmation unlike the password: the dialog's tip, no activation. The
# password rule under the first field wraps to as many lines as its
# translation needs, so the confirmation field is reached by Tab from the
# password field above the rule.
type_in "$ACTIVATE" "260 147" "$D6_PASSWORD"
xdotool key Tab
retype "${D6_PASSWORD}y"
confirm_in "$ACTIVATE"
wait_notice "^$(shown_text TavoCommDialog::CActiveDeviceDialog PasswordsDontMatch)\$" 60 "the mismatch tip of the activation dialog"
shot calvia-activation-tip
grep -q "activate $(serial_of D6)" "$TAVO_LOG" && fail "a mismatched confirmation activated D6"
type_in "$ACTIVATE" "260 147" "$D6_PASSWORD"
xdotool key Tab
retype "$D6_PASSWORD"
confirm_in "$ACTIVATE"
end=$((E2E_WAIT_AT = LINENO, SECONDS + (90) * E2E_SLACK))
until grep -q "activate $(serial_of D6): done" "$TAVO_LOG"; do
  [ $SECONDS -lt $end ] || { shot stuck-activation; fail "D6 was not activated"; }
  sleep 0.2
done
log "D6 activated"
# D6 alone checked: the single add dialog, bad input first (no name).
click_at "$PANE_ADD"
wait_named_window "$CALVIA_PID" "$(shown_text clientframework::AddDeviceDialogTavo Add)" 60
SINGLE=$FOUND_WINDOW
type_in "$SINGLE" "247 72" ""
type_in "$SINGLE" "247 204" admin
type_in "$SINGLE" "247 248" "$D6_PASSWORD"
confirm_in "$SINGLE"
wait_notice "^$(shown_text clientframework::AddDeviceDialogTavo TheNameIsRequired)\$" 60 "the name tip of the single add dialog"
[ "$(route_count "$ANY_ADD")" -eq 0 ] || fail "the single add dialog sent bad input"
type_in "$SINGLE" "247 72" D6
confirm_in "$SINGLE"
wait_routes "$ADD_OK" 1 60 "the add of D6"
log "D6 added"
# D1 and D2 checked: the batch dialog, bad input first (no password).
click_at "$PANE_ROW_D6"
click_at "$PANE_ROW_D1"
click_at "$PANE_ROW_D2"
click_at "$PANE_ADD"
end=$((E2E_WAIT_AT = LINENO, SECONDS + (60) * E2E_SLACK))
# The batch dialog is named as the single one was, which is gone by now.
BATCH_NAME="^$(shown_text clientframework::AddDeviceDialogTavoBatch Add)\$"
until BATCH=$(xdotool search --all --onlyvisible --pid "$CALVIA_PID" --name "$BATCH_NAME" 2>/dev/null | grep -vx "$SINGLE" | head -n1) &&
      [ -n "$BATCH" ]; do
  [ $SECONDS -lt $end ] || { shot stuck-batch; fail "no batch add dialog"; }
  sleep 0.2
done
type_in "$BATCH" "247 116" ""
confirm_in "$BATCH"
wait_notice "^$(shown_text clientframework::AddDeviceDialogTavoBatch ThePasswordCannotBeEmpty)\$" 60 "the password tip of the batch dialog"
[ "$(route_count "$ANY_ADD")" -eq 1 ] || fail "the batch dialog sent bad input"
type_in "$BATCH" "247 116" Atelon12345
confirm_in "$BATCH"
wait_routes "$ADD_OK" 3 60 "the batch add of D1 and D2"
away
wait_changed $LIST_AREA "$EMPTY_LIST" 60 "the added devices in the list"
shot calvia-device-list-online
log "D1 and D2 added as a batch; the list shows them online"

# ---- 4. D1 renamed, D2 removed; calvia-demo lists what the page shows -------
# Rows are sorted by name: D1, D2, D6.
open_panel "$ROW1_EDIT" "the modify dialog of D1"
type_at "$FIELD_NAME" "Gate"
click_at "$DIALOG_ADD"
D1_PATH="/atelon/v1/deviceManagement/devices/%7B${D1_GUID:1:36}%7D"
wait_routes "^$D1_PATH method-1 code-0-0\$" 1 60 "the rename of D1"
log "D1 renamed"
# Now D2 sorts first.
away
click_at "$ROW1_CHECK"
click_at "$REMOVE_BUTTON"
wait_named_window "$CALVIA_PID" "$(shown_text clientframework::CDeviceMgrFrame Confirm)" 60
xdotool mousemove --window "$FOUND_WINDOW" 230 172 click 1
wait_routes "$REMOVE_OK" 1 60 "the removal of D2"
log "D2 removed"
demo_list "$WORK/list1.txt"
# calvia-demo names the devices it knows by their site id, the others by GUID.
LISTED=$(grep '^devices:' "$WORK/list1.txt" | tail -n1)
case "$LISTED" in
  "devices: 2 listed: "*) ;;
  *) fail "calvia-demo does not list two devices: $LISTED" ;;
esac
printf '%s\n' "$LISTED" | grep -qF -- "D1 (" || fail "calvia-demo does not list D1: $LISTED"
printf '%s\n' "$LISTED" | grep -qF -e "D6 (" -e "$(guid_of D6) (" || fail "calvia-demo does not list D6: $LISTED"
log "calvia-demo lists D1 and D6"

add_by_address() { # name address
  click_at "$MODE_ADDRESS"
  type_at "$FIELD_NAME" "$1"
  type_at "$FIELD_ADDRESS" "$2"
  type_at "$FIELD_USER" admin
  type_at "$FIELD_PASSWORD" Atelon12345
}
# ---- 5. the add dialog: bad input shows its tip; D5's two devices added ----
open_panel "$ADD_BUTTON" "the add dialog"
add_by_address D7 ""
click_at "$DIALOG_ADD"
wait_notice "^$(shown_text clientframework::CAddDeviceDialog AddressCannotBeEmpty)\$" 60 "the address tip of the add dialog"
shot calvia-add-dialog-tip
[ "$(route_count "$ANY_ADD")" -eq 3 ] || fail "the add dialog sent bad input"
log "the add dialog's tip shows; nothing sent"
click_at "$MODE_SERIAL"
away
BEFORE=$(region $SERIAL_AREA)
click_at "$SERIAL_SEARCH"
away
wait_changed $SERIAL_AREA "$BEFORE" 60 "the devices found on the bus"
click_at "$SERIAL_ROW1"
click_at "$SERIAL_ROW2"
click_at "$DIALOG_ADD"
wait_routes "$ADD_OK" 5 60 "the adds of D5's devices"
demo_list "$WORK/list2.txt"
grep -Eq '^devices: 4 listed' "$WORK/list2.txt" || fail "calvia-demo does not list 4 devices: $(grep '^devices' "$WORK/list2.txt")"
log "D5's two devices added"

# ---- 5b. voice broadcast from the tool menu to D1 (now "Gate") -------------
# The title bar's main menu, its Tool entry, and Voice broadcast; the window
# (named as the menu entry) opens centred on the main window, its device
# rows below "All", its Confirm button under the list (places inside the
# window: the window is as wide as its texts, so they count from its left
# edge). Devices without a voice channel (the RS-485 ones) are not listed.
away
click_at "1054 18"
click_at "1078 76"
click_at "1190 76"
away
wait_named_window "$CALVIA_PID" "$(shown_text clientframework::CToolMenu Broadcast)" 60
BROADCAST_WINDOW=$FOUND_WINDOW
wait_window_settled "$BROADCAST_WINDOW" 20 "the broadcast window"
broadcast_at() { xdotool mousemove --window "$BROADCAST_WINDOW" "$1" "$2" click 1; }
broadcast_to() { # y of the row inside the window
  broadcast_at 35 "$1"
  broadcast_at 296 436
  wait_notice "$(shown_text clientframework::CBroadcastDlg StartingBroadcastingSucceeded)" 60 "StartingBroadcastingSucceeded"
}
# The rows: D6, then Gate (D1).
broadcast_to 102
case "$FOUND_NAME" in Gate*) ;; *) fail "the broadcast went to another device: $FOUND_NAME" ;; esac
shot calvia-broadcast
log "broadcast to D1: $FOUND_NAME"
# The window's close button (the broadcast goes on).
broadcast_at 348 20

# ---- 6. reliability: Brovin stopped, an add started, Brovin killed ----------
open_panel "$ADD_BUTTON" "the add dialog"
add_by_address D7 127.0.10.17
BROVIN_STOPPED=$(brovin_pid)
freeze_pid "$BROVIN_STOPPED" 10
log "Brovin stopped with SIGSTOP"
click_at "$DIALOG_ADD"
# The request waits in the stopped service's receive queue.
end=$((E2E_WAIT_AT = LINENO, SECONDS + (60) * E2E_SLACK))
until ss -Htn "( sport = :$HTTP_PORT )" 2>/dev/null | awk '$2 > 0 { found = 1 } END { exit !found }'; do
  [ $SECONDS -lt $end ] || { kill -CONT "$BROVIN_STOPPED"; fail "the add never reached the stopped service"; }
  sleep 0.2
done
LOG_LINES=$(wc -l <"$BROVIN_LOG")
kill -KILL "$BROVIN_STOPPED"
log "Brovin killed with SIGKILL while it held the add"
ADD_FAILED="^ ?($(shown_text DeviceManagementComm AddingDeviceFailed)|$(shown_text clientframework::CDeviceMgrFrame AddingDeviceFailed))"
wait_notice "$ADD_FAILED" 60 "AddingDeviceFailed"
log "notice: $FOUND_NAME"
wait_window "$CALVIA_PID" 860x500 60 "connect page after the kill"
CONNECT_WINDOW=$FOUND_WINDOW
# The connect page's form, read out of the log-in window.
MAIN_WINDOW=$CONNECT_WINDOW
FORM_AREA="500 60 340 300"
wait_changed $FORM_AREA "$(region 0 0 1 1)" 60 "the connect page"
CONNECT_LOOK=$SETTLED
# The ConnectToServer button, then the log-in page once the service answers.
xdotool mousemove --window "$CONNECT_WINDOW" 710 178 click 1
end=$((E2E_WAIT_AT = LINENO, SECONDS + (60) * E2E_SLACK))
until [ -n "$(brovin_pid)" ] && [ "$(brovin_pid)" != "$BROVIN_STOPPED" ]; do
  [ $SECONDS -lt $end ] || { shot devices-connect-stuck; fail "ConnectToServer did not start Brovin again"; }
  sleep 0.2
done
# The log-in page follows once the new service listens; Brovin started this
# way shows its own window above it, so the log-in window is raised after
# that window showed.
end=$((E2E_WAIT_AT = LINENO, SECONDS + (60) * E2E_SLACK))
until [ -n "$(ss -Hltn "( sport = :$HTTP_PORT )" 2>/dev/null)" ] &&
      [ -n "$(xdotool search --all --onlyvisible --pid "$(brovin_pid)" --name '.' 2>/dev/null || true)" ]; do
  [ $SECONDS -lt $end ] || fail "the new Brovin does not listen on $HTTP_PORT or shows no window"
  sleep 0.2
done
xdotool windowraise "$CONNECT_WINDOW"
wait_changed $FORM_AREA "$CONNECT_LOOK" 60 "the log-in page after the connect page"
# The new Brovin's window may still take the focus while the fields are
# typed into (keys then go astray and the log-in is refused): the log-in is
# typed again, as a user would, while the window stays.
for attempt in 1 2 3; do
  xdotool windowraise "$CONNECT_WINDOW"
  xdotool windowfocus --sync "$CONNECT_WINDOW"
  xdotool mousemove --window "$CONNECT_WINDOW" 640 111 click 1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "admin"
  xdotool mousemove --window "$CONNECT_WINDOW" 640 154 click 1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "$PASSWORD"
  shot devices-relogin-$attempt
  xdotool mousemove --window "$CONNECT_WINDOW" 699 244 click 1
  poll_window "$CALVIA_PID" 1280x800 20 && break
  log "log-in attempt $attempt after the restart shows no main window"
done
wait_window "$CALVIA_PID" 1280x800 60 "main window after the new log-in"
MAIN_WINDOW=$FOUND_WINDOW
demo_list "$WORK/list3.txt"
grep -Eq '^devices: 4 listed' "$WORK/list3.txt" || fail "after the kill the service lists: $(grep '^devices' "$WORK/list3.txt")"
if grep '^devices:' "$WORK/list3.txt" | grep -qF -e " D7 (" -e "$(guid_of D7) ("; then fail "D7 was added although the service was killed holding its add"; fi
# The new service's log (appended to the old one, or a new file) holds no
# device add.
[ "$(wc -l <"$BROVIN_LOG")" -ge "$LOG_LINES" ] && ROUTES_FROM=$((LOG_LINES + 1))
[ "$(route_count "$ANY_ADD")" -eq 0 ] || fail "the new service logged a device add"
log "after the kill and a new log-in D7 is absent, nothing half added"

FAILED=0
log "passed"
