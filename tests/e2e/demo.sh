#!/usr/bin/env bash
# The client's service steps against Brovin, both run from an install tree:
# calvia-demo logs in, adds D1 and D2, receives pushes, survives Brovin being
# killed and started again, and logs out; the device at decoder address 1 of
# D5's serial bus is added, an unknown bus address is refused; a last run
# closes the service the orderly way. The transcripts are checked in order,
# and the service's log folder for the secrets of the run.
#
#   demo.sh BUILD_DIR SOURCE_DIR
#
# Every wait is for an event (a transcript line, a process end, a file) with
# a generous bound; ports and the X display are picked free; everything this
# script starts is stopped on exit. Brovin runs once per process list: the
# script waits for a Brovin of someone else to end before it starts its own
# (in a namespace of its own, isolated.sh, there is none to wait for).
# ATELON_E2E_SCREENSHOT=FILE keeps a screenshot of Brovin's window taken while
# the demo is logged in; ATELON_E2E_KEEP=1 keeps the run's folder.
set -euo pipefail

BUILD=$(cd "${1:?build folder}" && pwd)
SOURCE=$(cd "${2:?source folder}" && pwd)
HERE="$SOURCE/tests/e2e"
TMP_PARENT="${ATELON_TEST_TMP:-${TMPDIR:-/tmp}}"
mkdir -p "$TMP_PARENT"
WORK=$(mktemp -d "$TMP_PARENT/e2e-demo.XXXXXX")
PREFIX="$WORK/prefix"
# The single-instance lock and socket of this run only; a short path, since
# a local socket's path is limited to 107 bytes.
PRIVATE_TMP=$(mktemp -d /tmp/atelon-e2e.XXXXXX)
mkdir -p "$WORK/home" "$WORK/pictures"

XVFB_PID=""
BROVIN_PID=""
DEMO_PID=""
FAILED=1

log() { echo "e2e: $*"; }
. "$HERE/proc-lib.sh"

cleanup() {
  stop_pid "$DEMO_PID"
  stop_pid "$BROVIN_PID"
  stop_pid "$XVFB_PID"
  if [ "$FAILED" -ne 0 ]; then
    for f in "$WORK"/transcript-*.txt "$WORK"/brovin-*.log "$WORK"/demo-*.err; do
      [ -f "$f" ] || continue
      echo "----- $(basename "$f") (last 60 lines)"
      tail -n 60 "$f"
    done
  fi
  if [ -n "${ATELON_E2E_KEEP:-}" ]; then
    echo "e2e: kept $WORK"
  else
    rm -rf "$WORK"
  fi
  rm -rf "$PRIVATE_TMP"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "e2e: FAILED: $*" >&2
  exit 1
}

# ---- install tree -----------------------------------------------------------
log "installing into a temporary prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 ||
  { cat "$WORK/install.log"; fail "cmake --install failed (build Brovin, calvia-demo and the resources first)"; }
[ -x "$PREFIX/Server/Brovin" ] || fail "no Server/Brovin in the install tree"
[ -x "$PREFIX/Client/calvia-demo" ] || fail "no Client/calvia-demo in the install tree"

write_port_settings
log "ports: http $HTTP_PORT, websocket $WS_PORT, web $WEB_PORT"

# The test site: D1 and D2, D1's hot spot above its alarm value a few seconds
# in every 20.
cp "$HERE/site.json" "$WORK/site.json"
export ATELON_SIM_SITE="$WORK/site.json"
# Nothing of the run reaches the user's own settings, autostart or temp.
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" TMPDIR="$PRIVATE_TMP"
unset XDG_RUNTIME_DIR
export QT_QPA_PLATFORM=xcb

# ---- display ----------------------------------------------------------------
# Xvfb picks a free display number itself and writes it to fd 3.
start_xvfb 1280x1024x24
log "display $DISPLAY"

# Brovin refuses to start (and shows a modal warning) while any process of
# its name runs on the machine. Another one is waited for before each start;
# one that appears in between makes the start refused, and then it is tried
# again.
other_brovins() {
  local p
  for p in /proc/[0-9]*; do
    [ "$(cat "$p/comm" 2>/dev/null)" = "Brovin" ] && echo "${p#/proc/}"
  done
  return 0
}
refusals() {
  cat "$PREFIX"/UserData/Log/Brovin/*.txt 2>/dev/null | grep -c "The service is already running" || true
}
BROVIN_RUN=0
# Starts Brovin from the install tree and waits until it listens on its
# HTTP port; true when it does.
start_brovin_once() {
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (120) * E2E_SLACK)) others refused
  while others=$(other_brovins) && [ -n "$others" ]; do
    [ $SECONDS -lt $end ] || fail "another Brovin runs on this machine (pid $(echo $others)); it must end first"
    sleep 0.2
  done
  refused=$(refusals)
  BROVIN_RUN=$((BROVIN_RUN + 1))
  (cd "$PREFIX/Server" && exec ./Brovin) >"$WORK/brovin-$BROVIN_RUN.log" 2>&1 &
  BROVIN_PID=$!
  log "Brovin started (run $BROVIN_RUN)"
  end=$((E2E_WAIT_AT = LINENO, SECONDS + (90) * E2E_SLACK))
  until listening "$HTTP_PORT"; do
    if [ "$(refusals)" -gt "$refused" ]; then
      log "Brovin refused to start: another Brovin ran on this machine"
      stop_pid "$BROVIN_PID"
      BROVIN_PID=""
      return 1
    fi
    kill -0 "$BROVIN_PID" 2>/dev/null ||
      fail "Brovin ended at start; its log: $(tail -n 5 "$PREFIX/UserData/Log/Brovin/Brovin.txt" 2>/dev/null)"
    [ $SECONDS -lt $end ] || fail "Brovin opened no HTTP port within 90s"
    sleep 0.1
  done
}
start_brovin() {
  local attempt
  for attempt in 1 2 3; do
    start_brovin_once && return 0
  done
  fail "Brovin was refused three times: other Brovin processes keep running on this machine"
}

printf '%s\n' "E2e-demo-pass1" >"$WORK/password"
chmod 600 "$WORK/password"
SECRETS="$WORK/secrets"

run_demo() { # name, devices to add, steps...
  local name=$1 add=$2
  shift 2
  (cd "$WORK" && exec "$PREFIX/Client/calvia-demo" --user demo-admin --password-file "$WORK/password" \
     --add "$add" --picture-dir "$WORK/pictures" --secrets-file "$SECRETS" "$@") \
     >"$WORK/transcript-$name.txt" 2>"$WORK/demo-$name.err" &
  DEMO_PID=$!
}

# ---- first run: log in, devices, pushes, a killed service, log out ---------
# The demo first: it waits for the service as the client does, and sees it
# initialising when it asks early enough.
run_demo 1 D1,D2 login devices pushes survive logout
T1="$WORK/transcript-1.txt"
start_brovin

wait_line "$T1" '^devices: 2 listed' 90 "$DEMO_PID"
if [ -n "${ATELON_E2E_SCREENSHOT:-}" ]; then
  import -display "$DISPLAY" -window root "$ATELON_E2E_SCREENSHOT" && log "screenshot $ATELON_E2E_SCREENSHOT"
fi

wait_line "$T1" '^survive: waiting' 120 "$DEMO_PID"
log "killing Brovin with SIGKILL"
kill -KILL "$BROVIN_PID"
wait "$BROVIN_PID" 2>/dev/null || true
BROVIN_PID=""
wait_line "$T1" '^probe: failed' 60 "$DEMO_PID"
# Started again from the install tree: its single-instance lock was left by
# the killed process and must not stop it.
start_brovin
wait_exit "$DEMO_PID" 150 || fail "the first demo run did not end"
DEMO_PID=""
[ "$WAIT_STATUS" -eq 0 ] || fail "the first demo run exited with $WAIT_STATUS"

# ---- bus devices: D5's device at decoder address 1 added; an address
# nobody answers at, a device without a bus and a malformed entry refused ---
run_bus() { # name, devices to add, expected exit status
  run_demo "$1" "$2" login devices logout
  wait_exit "$DEMO_PID" 90 || fail "the demo run $1 did not end"
  DEMO_PID=""
  [ "$WAIT_STATUS" -eq "$3" ] || fail "the demo run $1 exited with $WAIT_STATUS, expected $3"
}
run_bus bus D5:1 0
run_bus bus-unknown D5:9 1
run_bus bus-none D1:1 1
run_bus bus-malformed D5:one 2
TB="$WORK/transcript-bus.txt"
check_order_by -E "$TB" \
  '^devices: 2 listed' \
  '^add: D5:1 0-0$' \
  '^devices: 3 listed: (.*, )?D5:1 \(1 channels\)(, |$)' \
  '^exit: 0$'
check_order_by -E "$WORK/transcript-bus-unknown.txt" '^add: D5:9 [0-9]+-[1-9][0-9]*$' '^exit: 1$'
check_order_by -E "$WORK/transcript-bus-none.txt" '^add: D1:1 failed, D1 has no serial bus present in the site file$' '^exit: 1$'
grep -q '"D5:one" is neither a site device id' "$WORK/demo-bus-malformed.err" ||
  fail "a malformed --add entry was not refused: $(cat "$WORK/demo-bus-malformed.err")"
log "bus devices: D5:1 added, D5:9, D1:1 and D5:one refused"

# ---- last run: the service closed on request --------------------------------
run_demo 2 D1,D2 login list close logout
T2="$WORK/transcript-2.txt"
wait_exit "$DEMO_PID" 90 || fail "the second demo run did not end"
DEMO_PID=""
[ "$WAIT_STATUS" -eq 0 ] || fail "the second demo run exited with $WAIT_STATUS"
# Brovin ends through its close callback, within its delay.
wait_exit "$BROVIN_PID" 30 || fail "Brovin did not end after the close request"
BROVIN_PID=""
[ "$WAIT_STATUS" -eq 0 ] || fail "Brovin ended with $WAIT_STATUS after the close request"
log "Brovin ended after the close request"

# ---- transcripts ------------------------------------------------------------
# Each extended expression must match a line after the line the previous one
# matched.
check_order() { check_order_by -E "$@"; }
check_count() { # file, pattern, count
  local n
  n=$(grep -Ec -- "$2" "$1" || true)
  [ "$n" -eq "$3" ] || fail "$(basename "$1"): \"$2\" appears $n times, expected $3"
}

check_order "$T1" \
  '^service: reached, needRegister=1$' \
  '^register: first user demo-admin 0-0$' \
  '^login: demo-admin 0-0, session key agreed' \
  '^system configuration: read' \
  '^devices: 0 listed$' \
  '^add: D1 0-0$' \
  '^add: D2 0-0$' \
  '^devices: 2 listed: D1 \([1-9][0-9]* channels\), D2 \([1-9][0-9]* channels\)$' \
  '^push: RealTempMessage D1 channel 1 rules Point1,Line1,Area1$' \
  '^push: alarmMessage D1 ' \
  '^push: alarmImage 0-0$' \
  '^picture: fetched [0-9]+ bytes, decoded [1-9][0-9]*x[1-9][0-9]*, written ' \
  '^survive: waiting' \
  '^session: keep-alive abnormal$' \
  '^probe: failed ' \
  '^probe: answered, needRegister=0$' \
  '^login: demo-admin 0-0, session key agreed' \
  '^devices: 2 listed: D1 \([1-9][0-9]* channels\), D2 \([1-9][0-9]* channels\)$' \
  '^push: RealTempMessage D1 ' \
  '^push: alarmMessage D1 ' \
  '^push: alarmImage 0-0$' \
  '^picture: fetched ' \
  '^survive: 1 abnormal report, nothing lost$' \
  '^logout: done$' \
  '^exit: 0$'
check_count "$T1" '^session: keep-alive abnormal$' 1
check_count "$T1" '^register:' 1

check_order "$T2" \
  '^service: reached, needRegister=0$' \
  '^login: demo-admin 0-0' \
  '^devices: 3 listed' \
  '^close: 0-0$' \
  '^close: no abnormal session$' \
  '^logout: done$' \
  '^exit: 0$'
check_count "$T2" '^session: keep-alive abnormal$' 0
for n in 1 2; do
  [ -s "$WORK/pictures/alarm-$n.jpg" ] || fail "alarm picture $n not written"
done

# ---- secrets ----------------------------------------------------------------
SERVICE_LOGS="$PREFIX/UserData/Log/Brovin"
CLIENT_LOGS="$PREFIX/UserData/Log/Varnok Atelon"
[ -d "$SERVICE_LOGS" ] && [ -n "$(ls -A "$SERVICE_LOGS")" ] || fail "no service log in $SERVICE_LOGS"
grep -rq "route-framework/system/close" "$SERVICE_LOGS" || fail "the service logged no close request"
[ -s "$SECRETS" ] || fail "the demo kept no secrets to look for"
checked=0
while IFS= read -r secret; do
  [ ${#secret} -ge 16 ] || continue
  checked=$((checked + 1))
  if grep -rqF -- "$secret" "$SERVICE_LOGS"; then
    fail "the service's log folder holds a secret of ${#secret} characters"
  fi
  # The demo logs through the client's own code: its log must be as clean.
  if [ -d "$CLIENT_LOGS" ] && grep -rqF -- "$secret" "$CLIENT_LOGS"; then
    fail "the client's log folder holds a secret of ${#secret} characters"
  fi
  for t in "$T1" "$TB" "$T2"; do
    grep -qF -- "$secret" "$t" && fail "a transcript holds a secret of ${#secret} characters"
  done
done <"$SECRETS"
log "secret scan: $checked secrets, none in the service's or the client's log folder or the transcripts"

for t in "$T1" "$TB" "$T2"; do
  echo "----- $(basename "$t")"
  cat "$t"
done
FAILED=0
log "passed"
