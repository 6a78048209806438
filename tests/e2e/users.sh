#!/usr/bin/env bash
# The user administration page of the real client from an install tree under
# Xvfb (1600 x 900), driven with xdotool: the super user registers, calvia-demo
# adds the site devices with the same user so that the camera tree has
# cameras, the home panel's AccountManagement tile opens the page, an
# operator with preview on one camera is added and saved, and a switch of the
# user to the operator leaves the page's Add and Remove buttons disabled
# (read from the screen: the button area is compared with the same area
# while the super user is logged in).
#
#   users.sh BUILD_DIR SOURCE_DIR
#
# ATELON_E2E_SCREENSHOTS=DIR keeps the screenshots of the run there.
set -euo pipefail

E2E_NAME=users
# shellcheck source=tests/e2e/client-lib.sh
. "$(dirname "$0")/client-lib.sh" "$@"
mkdir -p "$WORK/pictures"
OPERATOR="operator1"
OPERATOR_PASSWORD="Operator123"

prepare_client_run

# ---- the super user: Calvia starts Brovin, registration, main window -----
open_main_window_as_super_user

# ---- the site devices, added by the same user through the service --------
demo_add_devices D1,D2 2
log "site devices added"


# Places inside the 1280 x 800 main window. The home panel's Account
# management tile; the page's Add and Remove buttons (and the areas compared
# for their state); the user panel's fields, its function tree's Preview row
# and the resource tree's first camera; the title's user menu.
ACCOUNT_TILE="1080 244"
ADD_BUTTON="247 92"
ADD_AREA="218 81 66 24"
REMOVE_AREA="288 81 88 24"
NEW_USER_NAME="820 167"
NEW_USER_PASSWORD="820 210"
NEW_USER_VERIFY="820 282"
NEW_USER_PREVIEW="760 397"
NEW_USER_SAVE="749 733"
SAVED_USER_PREVIEW="740 329"
# The trees of a new user (with the password rows) and of a saved one.
NEW_FUNCTION_AREA="703 342 236 188"
NEW_RESOURCE_AREA="945 342 236 188"
SAVED_RESOURCE_AREA="923 265 236 225"
FIRST_CAMERA="1005 368"
USER_MENU="1164 21"

# The brightest grey of a look: a disabled button paints its text and icon
# dimmer. Unlike a pixel-exact look it does not mind a button that the page
# moved by a pixel or two.
brightest() { convert "$1" -colorspace gray -format "%[fx:maxima]" info:; }
# Until the area is as dim as a disabled button: its brightest grey nearer
# to the disabled look DIM than to the enabled look LIT.
wait_dim() { # x y w h lit dim bound what
  local mid end=$((E2E_WAIT_AT = LINENO, SECONDS + ($7) * E2E_SLACK)) now
  mid=$(awk -v a="$(brightest "$5")" -v b="$(brightest "$6")" 'BEGIN { print (a + b) / 2 }')
  while [ $SECONDS -lt $end ]; do
    now=$(region "$1" "$2" "$3" "$4")
    awk -v v="$(brightest "$now")" -v m="$mid" 'BEGIN { exit !(v < m) }' && return 0
    sleep 0.3
  done
  shot "stuck-$8"
  fail "$8 within ${7}s"
}

# ---- the page: the super user's own row ------------------------------------
away
HOME_ADD=$(region $ADD_AREA)
click_at "$ACCOUNT_TILE"
wait_changed $ADD_AREA "$HOME_ADD" 30 "the user management page"
ADD_ENABLED=$SETTLED
# The own row is selected: Remove is disabled.
REMOVE_DISABLED=$(region $REMOVE_AREA)
log "user management page open"

# ---- a new operator with preview on one camera ------------------------------
click_at "$ADD_BUTTON"
away
wait_changed $ADD_AREA "$ADD_ENABLED" 30 "the pending user (Add disabled)"
ADD_DISABLED=$SETTLED
same "$(region $REMOVE_AREA)" "$REMOVE_DISABLED" && fail "Remove stayed disabled for the pending user"
# The type list is before the name in the tab order: the arrow key picks the
# next type, Operator, with no popup to wait for.
click_at "$NEW_USER_NAME"
xdotool key shift+Tab
FUNCTIONS_BEFORE=$(region $NEW_FUNCTION_AREA)
xdotool key Down
away
wait_changed $NEW_FUNCTION_AREA "$FUNCTIONS_BEFORE" 30 "the operator's function tree"
click_at "$NEW_USER_NAME"
xdotool key ctrl+a
xdotool type --delay 20 "$OPERATOR"
click_at "$NEW_USER_PASSWORD"
xdotool type --delay 20 "$OPERATOR_PASSWORD"
click_at "$NEW_USER_VERIFY"
xdotool type --delay 20 "$OPERATOR_PASSWORD"
RESOURCES_BEFORE=$(region $NEW_RESOURCE_AREA)
click_at "$NEW_USER_PREVIEW"
away
wait_changed $NEW_RESOURCE_AREA "$RESOURCES_BEFORE" 30 "the camera tree of Preview"
RESOURCES_BEFORE=$SETTLED
click_at "$FIRST_CAMERA"
away
wait_changed $NEW_RESOURCE_AREA "$RESOURCES_BEFORE" 30 "the camera's check"
click_at "$NEW_USER_SAVE"
away
# A saved user gives Add back: the area leaves its disabled look (the page
# may have moved its buttons by a pixel or two since it opened, so the
# enabled look of the open page is no reference).
wait_changed $ADD_AREA "$ADD_DISABLED" 30 "Add did not come back after Save"
BROVIN_LOG="$PREFIX/UserData/Log/Brovin/Brovin.txt"
end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
until grep -Eq 'HTTP POST /atelon/v1/framework/users \[route-framework/users\] \[method-1\].*\[code-0-0\]' "$BROVIN_LOG"; do
  [ $SECONDS -lt $end ] || fail "the service logged no user created"
  sleep 0.2
done
log "operator saved"

# The saved operator stays selected; its Preview row shows the camera tree.
RESOURCES_BEFORE=$(region $SAVED_RESOURCE_AREA)
click_at "$SAVED_USER_PREVIEW"
away
wait_changed $SAVED_RESOURCE_AREA "$RESOURCES_BEFORE" 30 "the saved operator's camera tree"
shot calvia-user-management

# ---- switch the user to the operator ----------------------------------------
switched=""
for try in 1 2 3; do
  click_at "$USER_MENU"
  sleep 0.5
  # Change password, Switch user, ...
  xdotool key Down Down Return
  if poll_named_window "$CALVIA_PID" Confirm 10; then
    switched=$FOUND_WINDOW
    break
  fi
  xdotool key Escape
done
[ -n "$switched" ] || fail "the user menu's switch entry gave no question"
# Its Confirm button.
xdotool mousemove --window "$switched" 230 172 click 1
wait_window "$CALVIA_PID" 860x500 60 "log-in window of the switch"
xdotool windowfocus --sync "$FOUND_WINDOW"
xdotool type --delay 20 "$OPERATOR"
xdotool key Tab
xdotool type --delay 20 "$OPERATOR_PASSWORD"
xdotool key Return
wait_window "$CALVIA_PID" 1280x800 60 "main window of the operator"
MAIN_WINDOW=$FOUND_WINDOW
away
wait_dim $ADD_AREA "$ADD_ENABLED" "$ADD_DISABLED" 30 "Add is not disabled for the operator"
wait_dim $REMOVE_AREA "$ADD_ENABLED" "$REMOVE_DISABLED" 30 "Remove is not disabled for the operator"
shot calvia-user-management-operator
log "the operator sees Add and Remove disabled"

FAILED=0
log "passed"
