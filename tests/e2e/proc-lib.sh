# Process, port and wait helpers of the end-to-end runs and the bench
# scripts. The sourcing script defines fail (its message and exit).

# The bounds written beside the waits are what a quiet machine needs; every
# wait ends at the event it waits for, so its bound is that figure times
# E2E_SLACK: on a machine at load 50 a window or a log line comes several
# times later, and the slack only makes a real failure report later.
E2E_SLACK=${ATELON_E2E_SLACK:-3}

# The run's limit (ATELON_RUN_LIMIT, its CTest limit in seconds): the runner
# kills a run that reaches it without a word, so shortly before, the run
# ends itself as a failure that names the line it was waiting at. A watcher
# in the background signals this shell; it ends with the shell.
e2e_limit_reached() {
  local i file line where=""
  # A wait records the line its bound is set at (E2E_WAIT_AT, in the bound's
  # own arithmetic): the line of the innermost frame, which a trap does not
  # give.
  for ((i = 1; i < ${#FUNCNAME[@]}; i++)); do
    file=${BASH_SOURCE[$i]}
    line=${BASH_LINENO[$((i - 1))]}
    [ "$i" -gt 1 ] || line=${E2E_WAIT_AT:-0}
    where="$where
  ${FUNCNAME[$i]} at $(basename "$file"):$line"
    [ "$line" -gt 0 ] 2>/dev/null &&
      where="$where: $(sed -n "${line}{s/^ *//;p;}" "$file" 2>/dev/null | cut -c1-160 || true)"
  done
  fail "the run's limit of ${ATELON_RUN_LIMIT}s is near (${SECONDS}s in) while waiting at:$where"
}
if [[ "${ATELON_RUN_LIMIT:-}" =~ ^[0-9]+$ ]] && [ "$ATELON_RUN_LIMIT" -gt 60 ]; then
  trap e2e_limit_reached USR1
  (
    shell=$$
    stop_at=$((SECONDS + ATELON_RUN_LIMIT - 20))
    while kill -0 "$shell" 2>/dev/null; do
      if [ $SECONDS -ge $stop_at ]; then
        kill -USR1 "$shell" 2>/dev/null
        exit 0
      fi
      sleep 1
    done
  ) </dev/null >/dev/null 2>&1 &
fi

# TERM, then KILL after a bound; a child of this shell is reaped.
stop_pid() {
  local pid=$1
  [ -n "$pid" ] || return 0
  kill -0 "$pid" 2>/dev/null || return 0
  kill -TERM "$pid" 2>/dev/null || true
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# Stops PID (SIGSTOP) and returns once every thread of it has stopped: the
# signal stops a process only when one of its threads takes it up, and its
# other threads after that one, so until then (long, on a loaded machine)
# they still answer requests. Fails when that takes longer than the bound.
freeze_pid() { # PID BOUND
  local pid=$1 bound=$2 t state running
  kill -STOP "$pid" || fail "no process $pid to stop"
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (bound) * E2E_SLACK))
  while :; do
    running=0
    for t in /proc/"$pid"/task/*/stat; do
      # The state follows the command name, which is in parentheses.
      state=$(sed 's/.*) //' "$t" 2>/dev/null | cut -d' ' -f1) || continue
      case "$state" in T | t | "") ;; *) running=1 ;; esac
    done
    [ "$running" -eq 1 ] || return 0
    [ $SECONDS -lt $end ] || fail "process $pid did not stop within ${bound}s"
    sleep 0.05
  done
}

# Until PID ends (its status in WAIT_STATUS), or the bound (seconds): 1 then.
wait_exit() {
  local pid=$1 bound=$2
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (bound) * E2E_SLACK))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $end ] || return 1
    sleep 0.1
  done
  WAIT_STATUS=0
  wait "$pid" || WAIT_STATUS=$?
  return 0
}

# Until FILE holds a line matching the extended regex, or the bound
# (seconds); with a PID, fails as soon as that process has ended without it.
wait_line() {
  local file=$1 pattern=$2 bound=$3 pid=${4:-}
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (bound) * E2E_SLACK))
  while [ $SECONDS -lt $end ]; do
    if [ -f "$file" ] && grep -Eq -- "$pattern" "$file"; then
      return 0
    fi
    if [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; then
      grep -Eq -- "$pattern" "$file" 2>/dev/null && return 0
      fail "the process ended before \"$pattern\" appeared in $(basename "$file")"
    fi
    sleep 0.1
  done
  fail "no \"$pattern\" in $(basename "$file") within ${bound}s"
}

# The local ports of every TCP socket of this machine (listening, connected
# or in TIME_WAIT), as the kernel writes them: four hex digits, one a line.
# One pass over the kernel's tables: after a load test they hold tens of
# thousands of sockets, too many to read line by line in the shell.
used_ports() {
  local f tables=()
  for f in /proc/net/tcp /proc/net/tcp6; do
    [ -r "$f" ] && tables+=("$f")
  done
  awk 'FNR > 1 { n = split($2, a, ":"); if (!seen[a[n]]++) print a[n] }' "${tables[@]}"
}

# Whether something listens on 127.0.0.1:PORT: one pass, ended at the first
# match.
listening() {
  awk -v want="$(printf '0100007F:%04X' "$1")" \
    'FNR > 1 && $2 == want && $4 == "0A" { found = 1; exit } END { exit !found }' /proc/net/tcp
}

# A TCP port that nothing on this machine listens on or uses, and that this
# script has not picked before.
PICKED=""
# Sets the variable named NAME to such a port. It runs in this shell, not in
# a command substitution, so the ports it picked are remembered.
pick_port() { # NAME
  local used port
  used=$(used_ports)
  while :; do
    port=$((20000 + (RANDOM * 32768 + RANDOM) % 40000))
    grep -qx "$(printf '%04X' "$port")" <<<"$used" && continue
    grep -qw "$port" <<<"$PICKED" && continue
    PICKED="$PICKED $port"
    printf -v "$1" '%s' "$port"
    return
  done
}

# Free ports in HTTP_PORT, WS_PORT and WEB_PORT, written into the service's
# and the client's settings of the install tree in PREFIX before either
# program starts.
write_port_settings() {
  pick_port HTTP_PORT
  pick_port WS_PORT
  pick_port WEB_PORT
  local service="$PREFIX/UserData/Brovin" client="$PREFIX/UserData/Varnok Atelon"
  mkdir -p "$service" "$client"
  sed -e "s|<Http>[0-9]*</Http>|<Http>$HTTP_PORT</Http>|" \
      -e "s|<WebSocket>[0-9]*</WebSocket>|<WebSocket>$WS_PORT</WebSocket>|" \
      -e "s|<Web>[0-9]*</Web>|<Web>$WEB_PORT</Web>|" \
      "$PREFIX/Server/maintain/Setup.xml.benchmark" >"$service/Setup.xml"
  sed -e "/<HttpPort>/,/<\/HttpPort>/ s|<Value>[0-9]*</Value>|<Value>$HTTP_PORT</Value>|" \
      "$PREFIX/Client/maintain/Setup.xml.benchmark" >"$client/Setup.xml"
  grep -q "<Http>$HTTP_PORT</Http>" "$service/Setup.xml" || fail "service Setup.xml not written"
  grep -q "<Value>$HTTP_PORT</Value>" "$client/Setup.xml" || fail "client Setup.xml not written"
}

# Xvfb of screen GEOMETRY (e.g. 1600x900x24) on a display number it picks
# itself; XVFB_PID and DISPLAY are set. Its output goes to WORK/xvfb.log.
start_xvfb() { # GEOMETRY
  Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$WORK/display" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (30) * E2E_SLACK))
  until [ -s "$WORK/display" ]; do
    kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
    [ $SECONDS -lt $end ] || fail "Xvfb gave no display number"
    sleep 0.1
  done
  export DISPLAY=":$(head -n1 "$WORK/display")"
}

# Both programs refuse to start beside a process of their own name, whoever
# runs it: waits (up to five minutes) for other runs on this machine to end.
# A run in a PID namespace of its own (isolated.sh) sees only its own
# processes, so there this returns at once.
wait_for_other_runs() {
  local end=$((E2E_WAIT_AT = LINENO, SECONDS + (300) * E2E_SLACK))
  while pgrep -x Brovin >/dev/null || pgrep -x Calvia >/dev/null; do
    [ $SECONDS -lt $end ] || fail "another Brovin or Calvia kept running on this machine"
    sleep 1
  done
}

# Each pattern must match a line of FILE after the line the previous one
# matched; MODE is grep's -F (fixed texts) or -E (extended expressions).
check_order_by() { # MODE FILE PATTERN...
  local mode=$1 file=$2
  shift 2
  local from=0 n pattern
  for pattern in "$@"; do
    n=$(tail -n +$((from + 1)) "$file" | grep "$mode" -n -m1 -- "$pattern" | cut -d: -f1 || true)
    [ -n "$n" ] || fail "$(basename "$file"): no \"$pattern\" after line $from"
    from=$((from + n))
  done
}

# The median of the numbers on standard input, one per line.
median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
