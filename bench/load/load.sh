#!/usr/bin/env bash
# Loopback load figures: requests per second of Brovin (from an install tree)
# and of the echo server, and their ratio, for three routes, each with
# kept-alive connections and with one connection per request:
#   framework/users/time         no SID
#   framework/users/keepalive    a valid SID (calvia-demo logs in and writes a
#                                fresh SID, readable by the user only, before
#                                each run; the script removes it after)
#   deviceManagement/devices     the device list (MT=GET, SID, its body)
#
#   bench/load/load.sh [BUILD_DIR]     (default: build)
#
# LOAD_DURATION (10s), LOAD_THREADS (2) and LOAD_CONNECTIONS (8) set wrk's
# run; each figure is the median of LOAD_ROUNDS (3) runs; LOAD_ROUTES picks
# some of "time keepalive devices", LOAD_MODES some of "keep-alive close".
# Both servers run pinned to the same CPUs
# (LOAD_SERVER_CPUS, "0,1") and wrk to others (LOAD_CLIENT_CPUS, "2,3"), so
# the ratio compares the two on equal cores whatever else the machine runs.
#
# Targets 127.0.0.1 only; every run has a fixed duration and connection
# count and stops by itself. A benchmark, not a test: nothing here runs in CI.
set -euo pipefail

SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${1:-$SOURCE/build}" && pwd)
DURATION="${LOAD_DURATION:-10s}"
THREADS="${LOAD_THREADS:-2}"
CONNECTIONS="${LOAD_CONNECTIONS:-8}"
ROUNDS="${LOAD_ROUNDS:-3}"
IO_THREADS=2 # the service's default I/O pool
SERVER_CPUS="${LOAD_SERVER_CPUS:-0,1}"
CLIENT_CPUS="${LOAD_CLIENT_CPUS:-2,3}"

command -v wrk >/dev/null || { echo "load: wrk is not installed (scripts/setup.sh installs it)" >&2; exit 1; }
command -v taskset >/dev/null || { echo "load: taskset (util-linux) is not installed" >&2; exit 1; }
[ -x "$BUILD/bench/load_echo_server" ] || { echo "load: build load_echo_server first" >&2; exit 1; }

WORK=$(mktemp -d "${TMPDIR:-/tmp}/atelon-load.XXXXXX")
PREFIX="$WORK/prefix"
mkdir -p "$WORK/tmp" "$WORK/home"
XVFB_PID="" BROVIN_PID="" ECHO_PID="" DEMO_PID=""

cleanup() {
  exec 5>&- 2>/dev/null || true
  stop_pid "$DEMO_PID"; stop_pid "$ECHO_PID"; stop_pid "$BROVIN_PID"; stop_pid "$XVFB_PID"
  rm -rf "$WORK"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() { echo "load: FAILED: $*" >&2; exit 1; }
. "$SOURCE/tests/e2e/proc-lib.sh"

percent_encode() {
  local s=$1 out="" c i
  for ((i = 0; i < ${#s}; i++)); do
    c=${s:i:1}
    case "$c" in [A-Za-z0-9._~-]) out+="$c" ;; *) out+=$(printf '%%%02X' "'$c") ;; esac
  done
  printf '%s' "$out"
}
# One POST over bash's /dev/tcp; prints the whole reply.
raw_post() { # port, path, body
  local body=${3:-}
  exec 7<>"/dev/tcp/127.0.0.1/$1"
  printf 'POST %s HTTP/1.1\r\nHost: 127.0.0.1:%s\r\nContent-Type: application/json; charset="UTF-8"\r\nContent-Length: %s\r\nConnection: close\r\n\r\n%s' \
    "$2" "$1" "${#body}" "$body" >&7
  cat <&7
  exec 7>&-
}

echo "load: installing into a temporary prefix"
cmake --install "$BUILD" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || fail "cmake --install failed"
write_port_settings
pick_port ECHO_PORT
export HOME="$WORK/home" XDG_CONFIG_HOME="$WORK/home/.config" TMPDIR="$WORK/tmp" QT_QPA_PLATFORM=xcb
unset XDG_RUNTIME_DIR

start_xvfb 1280x1024x24

# Brovin refuses to start while any process of its name runs.
for p in /proc/[0-9]*; do
  [ "$(cat "$p/comm" 2>/dev/null)" = "Brovin" ] && fail "another Brovin runs (pid ${p#/proc/}); stop it first"
done
(cd "$PREFIX/Server" && exec taskset -c "$SERVER_CPUS" ./Brovin) >"$WORK/brovin.log" 2>&1 &
BROVIN_PID=$!

# The demo holds a session and writes a fresh SID for every "sid" it reads.
printf '%s\n' "Load-bench-pass1" >"$WORK/password"
chmod 600 "$WORK/password"
SID_FILE="$WORK/sid"
mkfifo "$WORK/demo-in"
(cd "$WORK" && exec "$PREFIX/Client/calvia-demo" --user load-admin --password-file "$WORK/password" \
   --add D1,D2 --picture-dir "$WORK" --sid-file "$SID_FILE" login devices sids close logout) \
   <"$WORK/demo-in" >"$WORK/demo.txt" 2>"$WORK/demo.err" &
DEMO_PID=$!
exec 5>"$WORK/demo-in"
wait_line "$WORK/demo.txt" '^sids: ready' 120

SIDS=0
fresh_sid() {
  rm -f "$SID_FILE"
  SIDS=$((SIDS + 1))
  echo sid >&5
  local end=$((SECONDS + 30))
  until [ "$(grep -c '^sid: written' "$WORK/demo.txt")" -ge "$SIDS" ]; do
    [ $SECONDS -lt $end ] || fail "no fresh SID"
    sleep 0.05
  done
  SID=$(cat "$SID_FILE")
  rm -f "$SID_FILE"
}

TIME_PATH=/atelon/v1/framework/users/time
reply=$(raw_post "$HTTP_PORT" "$TIME_PATH")
BODY_LENGTH=$(grep -i '^content-length:' <<<"$reply" | tr -dc '0-9')
[ -n "$BODY_LENGTH" ] || fail "no users/time reply from Brovin"
taskset -c "$SERVER_CPUS" "$BUILD/bench/load_echo_server" "$ECHO_PORT" "$BODY_LENGTH" "$IO_THREADS" >"$WORK/echo.log" 2>&1 &
ECHO_PID=$!
wait_line "$WORK/echo.log" '^listening' 10

DEVICE_BODY='{"deviceQueryCondition":{"queryType":1,"deviceCategoryFilterList":[],"deviceFieldFilterList":[],"resourceFieldFilterList":[]}}'

# Requests per second of one wrk run.
run_wrk() { # port, path, body, connection-close (0/1)
  local lua="$WORK/run.lua"
  (umask 077 && {
    echo 'wrk.method = "POST"'
    printf 'wrk.path = "%s"\n' "$2"
    printf "wrk.body = '%s'\n" "$3"
    echo "wrk.headers[\"Content-Type\"] = 'application/json; charset=\"UTF-8\"'"
  } >"$lua")
  local extra=()
  [ "$4" -eq 1 ] && extra=(-H "Connection: close")
  local out
  out=$(taskset -c "$CLIENT_CPUS" wrk -t"$THREADS" -c"$CONNECTIONS" -d"$DURATION" "${extra[@]}" -s "$lua" "http://127.0.0.1:$1" 2>&1)
  rm -f "$lua"
  if grep -q "Non-2xx" <<<"$out"; then
    echo "load: non-2xx replies on $1 $2" >&2
  fi
  awk '/^Requests\/sec:/ { print $2 }' <<<"$out"
}

# Sets path and body for one run of a route; the SID routes take a fresh
# SID, which lies within the service's time window for the whole run.
route_request() {
  body=""
  case $1 in
    time) path=$TIME_PATH ;;
    keepalive) fresh_sid; path="/atelon/v1/framework/users/keepalive?SID=$(percent_encode "$SID")" ;;
    devices) fresh_sid; path="/atelon/v1/deviceManagement/devices?MT=GET&SID=$(percent_encode "$SID")"; body=$DEVICE_BODY ;;
  esac
  # The service must accept the request before it is measured.
  local code
  code=$(raw_post "$HTTP_PORT" "$path" "$body" | tail -n1 | sed -n 's/.*"code":"\([0-9]*-[0-9]*\)".*/\1/p')
  [ "$code" = "0-0" ] || fail "$1 answered ${code:-nothing}"
}

printf '\n%-28s %-10s %12s %12s %7s\n' "route" "connection" "Brovin req/s" "echo req/s" "ratio"
for route in ${LOAD_ROUTES:-time keepalive devices}; do
  for mode in ${LOAD_MODES:-keep-alive close}; do
    case $mode in keep-alive) close=0 ;; close) close=1 ;; *) fail "unknown mode $mode" ;; esac
    # Rounds alternate between the two servers, so that a change of the
    # machine's load falls on both; the medians are compared.
    brovin_runs="" echo_runs=""
    for _ in $(seq 1 "$ROUNDS"); do
      route_request "$route"
      brovin_runs+=" $(run_wrk "$HTTP_PORT" "$path" "$body" "$close")"
      echo_runs+=" $(run_wrk "$ECHO_PORT" "$path" "$body" "$close")"
      path="" SID=""
    done
    brovin=$(printf '%s\n' $brovin_runs | median)
    echo_rps=$(printf '%s\n' $echo_runs | median)
    ratio=$(awk -v a="$brovin" -v b="$echo_rps" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
    printf '%-28s %-10s %12s %12s %7s\n' "$route" "$([ "$close" -eq 1 ] && echo close || echo keep-alive)" \
      "$brovin" "$echo_rps" "$ratio"
    # Every round of both, for the spread of the figures.
    printf '  rounds: Brovin%s / echo%s\n' "$brovin_runs" "$echo_runs"
  done
done
echo
echo "load: servers on CPUs $SERVER_CPUS, wrk on CPUs $CLIENT_CPUS; $(uptime)"

echo quit >&5
exec 5>&-
end=$((SECONDS + 60))
while kill -0 "$DEMO_PID" 2>/dev/null; do [ $SECONDS -lt $end ] || break; sleep 0.1; done
wait_line "$WORK/demo.txt" '^exit: 0' 5
DEMO_PID=""
